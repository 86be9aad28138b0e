// obj_goobubbles Draw End: a fading sphere inscribed in its box.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_goobubbles_Draw_73(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_DrawFading(c, [&c] {
        c.At(4);
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {Get(c, V::x1), Get(c, V::y1), Get(c, V::z1), Get(c, V::x2),
                                                           Get(c, V::y2), Get(c, V::z2), Get(c, V::my_tex), 1, 1, 8});
    });
}
