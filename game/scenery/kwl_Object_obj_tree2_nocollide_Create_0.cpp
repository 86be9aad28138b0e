// obj_tree2_nocollide Create: nothing to set: the drawing reads only built-in variables.
#include "game/kwl/kwl.h"

void kwl_Object_obj_tree2_nocollide_Create_0(CInstance*, CInstance*) {}
