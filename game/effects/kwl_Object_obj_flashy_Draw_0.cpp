// obj_flashy Draw: empty; the flash draws in Draw End, and this keeps the
// default sprite drawing off.
#include "game/kwl/kwl.h"

void kwl_Object_obj_flashy_Draw_0(CInstance*, CInstance*) {}
