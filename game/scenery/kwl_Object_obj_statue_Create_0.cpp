// obj_statue Create: nothing: the drawing reads only built-in variables.
#include "game/kwl/kwl.h"

void kwl_Object_obj_statue_Create_0(CInstance*, CInstance*) {}
