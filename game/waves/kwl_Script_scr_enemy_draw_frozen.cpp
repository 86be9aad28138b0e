// scr_enemy_draw_frozen: the ice shell of a frozen enemy, a coarse additive
// cyan ellipsoid that narrows and fades as the enemy thaws. Draw alpha and
// texture repeat are left as set.
#include <algorithm>

#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_draw_frozen(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    if (!Above(Get(c, V::frozen), 0)) return result;
    const double frozen = Get(c, V::frozen).real();
    const double size = Get(c, V::size).real();
    const double hurtHt = Get(c, V::hurt_ht).real();
    const double h = std::clamp(Get(c, V::height).real(), 0.0, 2.0);
    const double r = 25 + size / 8 + 4 * frozen;
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {frozen + 0.5});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_cyan});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - r, y - r, hurtHt - (25 + size * 0.05 + 4 * frozen), x + r, y + r, hurtHt + 34 + 0.9 * size * h,
                 tex, 1, 1, 4});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    return result;
}
