// obj_portal_beam Draw: a flickering cube 32 above the ground.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_portal_beam_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {Get(c, V::mode).i32()});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {GetB(c, KWL_BVAR("image_alpha"))});
    c.At(4);
    Set(c, V::rando, Random(c, 8 * Get(c, V::sz).real()));
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(6);
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), r = Get(c, V::rando);
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                {x - r, y - r, Val(32) - r, x + r, y + r, Val(32) + r, Get(c, V::tex), 1, 1});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
}
