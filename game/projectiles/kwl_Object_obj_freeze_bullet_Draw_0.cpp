// obj_freeze_bullet Draw_0: empty; a pellet is never drawn.
#include "game/kwl/kwl.h"

void kwl_Object_obj_freeze_bullet_Draw_0(CInstance*, CInstance*) {}
