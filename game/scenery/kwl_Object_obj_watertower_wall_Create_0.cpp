// obj_watertower_wall Create: nothing: the post is an invisible body.
#include "game/kwl/kwl.h"

void kwl_Object_obj_watertower_wall_Create_0(CInstance*, CInstance*) {}
