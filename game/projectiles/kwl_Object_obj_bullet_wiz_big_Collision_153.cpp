// obj_bullet_wiz_big Collision_153: empty; having it makes bolt and crate touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_bullet_wiz_big_Collision_153(CInstance*, CInstance*) {}
