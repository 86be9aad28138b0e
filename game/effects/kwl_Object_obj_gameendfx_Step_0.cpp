// obj_gameendfx Step: empty; the celebration runs on its alarm alone.
#include "game/kwl/kwl.h"

void kwl_Object_obj_gameendfx_Step_0(CInstance*, CInstance*) {}
