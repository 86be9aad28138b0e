// obj_bullet_alien Collision_153: empty; having it makes bolt and crate touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_bullet_alien_Collision_153(CInstance*, CInstance*) {}
