// obj_bullet_alien Destroy_0: empty; a bolt leaves nothing behind.
#include "game/kwl/kwl.h"

void kwl_Object_obj_bullet_alien_Destroy_0(CInstance*, CInstance*) {}
