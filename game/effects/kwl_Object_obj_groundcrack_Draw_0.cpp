// obj_groundcrack Draw: a half-transparent square lying flat at z, seen
// from both sides.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_groundcrack_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha")) * Val(0.5)});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(5);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), size = Get(c, V::size);
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - size, y - size, z, x + size, y + size, z, Effect_Texture(c, Bg::bg_groundcrack2), 1, 1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}
