// obj_tallfence Destroy: declared without code.
#include "game/kwl/kwl.h"

void kwl_Object_obj_tallfence_Destroy_0(CInstance*, CInstance*) {}
