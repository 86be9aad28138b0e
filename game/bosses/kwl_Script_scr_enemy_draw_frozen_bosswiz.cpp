// scr_enemy_draw_frozen_bosswiz: the ice shell of a frozen boss, a faceted
// additive cyan ellipsoid under the boss's model transform that shrinks as it
// thaws. Draw alpha and texture repeat are left as set.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_draw_frozen_bosswiz(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Value_Assign(&result, Val(0).raw());
    c.At(2);
    if (!Above(Get(c, V::frozen), 0)) return result;
    c.At(3);
    const double frozen = Get(c, V::frozen).real();
    c.At(4);
    const double size = Get(c, V::size).real();
    c.At(5);
    const double height = Get(c, V::height).real();
    c.At(6);
    const double hurtHt = Get(c, V::hurt_ht).real();
    c.At(7);
    const double x = X(c);
    c.At(8);
    const double y = Y(c);
    c.At(9);
    const double w = (15 + size * 0.08) + (1 + frozen * 16);
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {frozen + 0.5});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(13);
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_cyan});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - w, y - w, hurtHt - ((8 + size * 0.05) + (1 + frozen * 16)), x + w, y + w,
                 hurtHt + ((32 + size * 0.45 * 2 * height) + 4), tex, 1, 1, 4});
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    return result;
}
