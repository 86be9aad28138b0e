// obj_bullet_wiz Destroy_0: empty; a bolt leaves nothing behind.
#include "game/kwl/kwl.h"

void kwl_Object_obj_bullet_wiz_Destroy_0(CInstance*, CInstance*) {}
