// obj_enemy_ghost Draw: a shadow that follows the pulse and the glowing,
// translucent head, swelling with the pulse and with a bite.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ghost_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double pulse = Get(c, V::pulse_sz).real();
    const double bite = Get(c, V::hurt_fd).real();
    const double alpha = 0.95 * pulse - 0.35;
    const double swell = 1.6 + 0.2 * bite + 0.2 * pulse;
    const double shadow = Get(c, V::fix_size).real() * pulse;
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - shadow, y - shadow, 1, x + shadow, y + shadow, 1, Texture(c, Bg::bg_shadow), 1, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(5);
    const double fade = Get(c, V::dead_fd).real();
    const double turn = (180 - GetB(c, KWL_BVAR("phy_rotation")).real()) + 300 * (1 - fade);
    const double tall = (swell + 0.1 * GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real()) * fade;
    Enemy_ModelTransform(c, turn, swell, swell, tall);
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val model = Get(c, V::my_mdl);
    const Val texture = Get(c, V::bg);
    const double z = 25 + 2 * pulse;
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x, y, z, texture});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    if (Gt(bite, 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {bite});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {model, x, y, z, texture});
    }
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallScript(c, Scr::scr_enemy_draw_hurt, {});
    CallScript(c, Scr::scr_enemy_draw_frozen, {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    c.At(12);
    Enemy_DrawEnds(c);
}
