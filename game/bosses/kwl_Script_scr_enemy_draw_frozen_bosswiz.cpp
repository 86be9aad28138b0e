// scr_enemy_draw_frozen_bosswiz: the ice shell of a frozen boss, a faceted
// additive cyan ellipsoid under the boss's model transform that shrinks as it
// thaws. Draw alpha and texture repeat are left as set.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_draw_frozen_bosswiz(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    Value_Assign(&result, Val(0).raw());
    if (!Above(Get(c, V::frozen), 0)) return result;
    const double frozen = Get(c, V::frozen).real();
    const double size = Get(c, V::size).real();
    const double height = Get(c, V::height).real();
    const double hurtHt = Get(c, V::hurt_ht).real();
    const double x = X(c);
    const double y = Y(c);
    const double w = (15 + size * 0.08) + (1 + frozen * 16);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {frozen + 0.5});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_cyan});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                {x - w, y - w, hurtHt - ((8 + size * 0.05) + (1 + frozen * 16)), x + w, y + w,
                 hurtHt + ((32 + size * 0.45 * 2 * height) + 4), tex, 1, 1, 4});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    return result;
}
