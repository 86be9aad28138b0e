// obj_doodoofumes Draw End: an upright fading quad on the horizontal
// diagonal through the puff.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_doodoofumes_Draw_73(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_DrawFading(c, [&c] {
        c.At(4);
        const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), size = Get(c, V::size);
        c.At(5);
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {x - size, y - size, z + Val(2) * size, x + size, y + size,
                                                      z - Val(2) * size, Effect_Texture(c, Bg::bg_doodoofumes), 1, 1});
    });
}
