// obj_superarrow_fx Draw: shown or hidden and sized afresh each frame,
// paused or not.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::rando_var, Random(c, 1));
    c.At(2);
    if (!Effect_SparkShows(c)) return;
    c.At(3);
    Effect_SparkCube(c, Val(1) + Get(c, V::rando_var) * Val(4) * Get(c, V::fd));
}
