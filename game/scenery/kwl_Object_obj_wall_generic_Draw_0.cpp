// obj_wall_generic Draw: no code; the wall is invisible.
#include "game/kwl/kwl.h"

void kwl_Object_obj_wall_generic_Draw_0(CInstance*, CInstance*) {}
