// obj_mancannon Draw: a low block over the pad's square.
#include "game/scenery/prop_fade.h"
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_mancannon_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Prop_DrawBegin(c);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                {Get(c, V::x1), Get(c, V::y1), 0, Get(c, V::x2), Get(c, V::y2), 5, Get(c, V::tex), 1, 1});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
