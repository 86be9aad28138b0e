// obj_boxingglove_r Collision_54: empty; having it makes gloves and walls touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_boxingglove_r_Collision_54(CInstance*, CInstance*) {}
