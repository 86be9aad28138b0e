// obj_bullet_wiz Collision_153: empty; having it makes bolt and crate touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_bullet_wiz_Collision_153(CInstance*, CInstance*) {}
