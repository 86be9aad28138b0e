// obj_footdust Step: empty (a foot dust never lives to a step).
#include "game/kwl/kwl.h"

void kwl_Object_obj_footdust_Step_0(CInstance*, CInstance*) {}
