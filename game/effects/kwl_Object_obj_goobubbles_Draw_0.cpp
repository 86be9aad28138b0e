// obj_goobubbles Draw: empty; the bubble draws in Draw End, and this keeps
// the default sprite drawing off.
#include "game/kwl/kwl.h"

void kwl_Object_obj_goobubbles_Draw_0(CInstance*, CInstance*) {}
