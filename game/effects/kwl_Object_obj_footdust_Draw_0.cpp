// obj_footdust Draw: empty; having it keeps the default sprite drawing off.
#include "game/kwl/kwl.h"

void kwl_Object_obj_footdust_Draw_0(CInstance*, CInstance*) {}
