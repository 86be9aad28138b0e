// obj_superarrow_fx2 Draw: the cube as the last unpaused step decided.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx2_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::do_draw), 1)) return;
    c.At(2);
    Effect_SparkCube(c, Get(c, V::draw_scl));
}
