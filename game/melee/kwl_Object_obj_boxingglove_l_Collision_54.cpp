// obj_boxingglove_l Collision_54: empty; having it makes gloves and walls touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_boxingglove_l_Collision_54(CInstance*, CInstance*) {}
