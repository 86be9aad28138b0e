// obj_fist Step_0: empty; only the two hands exist, each with its own Step.
#include "game/kwl/kwl.h"

void kwl_Object_obj_fist_Step_0(CInstance*, CInstance*) {}
