// obj_doodoofumes Draw End: an upright fading quad on the horizontal
// diagonal through the puff.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_doodoofumes_Draw_73(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Val(1) - Get(c, V::time)});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(4);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), size = Get(c, V::size);
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {x - size, y - size, z + Val(2) * size, x + size, y + size,
                                                  z - Val(2) * size, Effect_Texture(c, Bg::bg_doodoofumes), 1, 1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
