// obj_pillow Destroy_0: owns nothing to free.
#include "game/kwl/kwl.h"

void kwl_Object_obj_pillow_Destroy_0(CInstance*, CInstance*) {}
