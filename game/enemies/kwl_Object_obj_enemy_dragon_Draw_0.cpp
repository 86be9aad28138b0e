// obj_enemy_dragon Draw: the shadow, the body swelling with the charge, the
// head drawn back as it charges with the jaw dropped after a fire wall, the
// hurt flash and ice block, and the swinging feet.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dragon_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double shadow = 0.75 * Get(c, V::size).real();
    const double fade = Get(c, V::dead_fd).real();
    const double turn = -GetB(c, KWL_BVAR("phy_rotation")).real() + 300 * (1 - fade);
    const double pulse = GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real();
    const double charge = Get(c, V::shoot_now).real();
    const double foot = Get(c, V::footmove).real();
    const double z = Get(c, V::z).real();
    const Val texture = Get(c, V::bg);
    Enemy_Shadow(c, shadow);
    c.At(3);
    Enemy_ModelState(c);
    c.At(4);
    auto place = [&](double sy, double sz) {
        Enemy_ModelTransform(c, turn, 1.5, sy, sz * fade);
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    };
    place(1.5 + 0.0005 * charge, 1.45 + 0.1 * pulse);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_dragon_body), x + foot, y, z - 0.1 * foot, texture});
    place(1.5, 1.45 + 0.15 * pulse);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_enemy_dragon_head_top), x - 5 - 0.03 * charge, y, z + 6 + 0.24 * std::fabs(foot), texture});
    place(1.5, 1.45 + 0.15 * pulse);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_enemy_dragon_head_bottom), x - 5 - 0.03 * charge, y,
                 z + 6 + 0.16 * std::fabs(foot) - 7 * Get(c, V::just_walled).real(), texture});
    c.At(5);
    Enemy_DrawOverlays(c);
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {30 * foot});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_dragon_feet), x + std::fabs(foot), y, z, texture});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
