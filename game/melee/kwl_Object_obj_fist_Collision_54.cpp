// obj_fist Collision_54: empty; having it makes fists and walls touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_fist_Collision_54(CInstance*, CInstance*) {}
