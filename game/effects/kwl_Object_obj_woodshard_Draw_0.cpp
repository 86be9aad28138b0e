// obj_woodshard Draw: the square in the blend mode and alpha in force.
#include "game/effects/shard_family.h"

using namespace kwl;

void kwl_Object_obj_woodshard_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Shard_DrawSquare(c, false);
}
