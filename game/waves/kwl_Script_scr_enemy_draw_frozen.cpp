// scr_enemy_draw_frozen: the ice shell of a frozen enemy, a coarse additive
// cyan ellipsoid that narrows and fades as the enemy thaws. Draw alpha and
// texture repeat are left as set.
#include <algorithm>

#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_draw_frozen(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (!Above(Get(c, V::frozen), 0)) return result;
    c.At(2);
    const double frozen = Get(c, V::frozen).real();
    c.At(3);
    const double size = Get(c, V::size).real();
    c.At(4);
    const double hurtHt = Get(c, V::hurt_ht).real();
    c.At(5);
    const double h = std::clamp(Get(c, V::height).real(), 0.0, 2.0);
    c.At(6);
    const double r = 25 + size / 8 + 4 * frozen;
    c.At(7);
    const double x = X(c);
    c.At(8);
    const double y = Y(c);
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {frozen + 0.5});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(12);
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_cyan});
    c.At(13);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - r, y - r, hurtHt - (25 + size * 0.05 + 4 * frozen), x + r, y + r, hurtHt + 34 + 0.9 * size * h,
                 tex, 1, 1, 4});
    c.At(14);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    return result;
}
