// obj_watertower_wall Draw: nothing; the post is never seen.
#include "game/kwl/kwl.h"

void kwl_Object_obj_watertower_wall_Draw_0(CInstance*, CInstance*) {}
