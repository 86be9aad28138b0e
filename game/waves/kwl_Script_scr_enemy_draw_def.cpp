// scr_enemy_draw_def: the indicator square floating above an enemy while its
// pulse is not 0 (the tutorial's robot dummy). Leaves the transform at the
// identity.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_draw_def(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (Is(Get(c, V::pulse), 0)) return result;
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(7);
    const double top =
        2 * Get(c, V::size).real() * Get(c, V::height).real() + 60 + 10 * Get(c, V::pulse_sz).real();
    c.At(8);
    const double x = X(c);
    c.At(9);
    const double y = Y(c);
    c.At(10);
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_enemyindicator});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_wall"), {x - 8, y - 9, top, x + 9, y + 8, top - 24, tex, 1, 1});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    return result;
}
