// The robot and the tutorial's robot dummy walk and look alike; the dummy
// also bobs its indicator, has its own texture and a wider lunge glow.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// Step: the common step, then every second step it faces its target and
// walks (around walls while one blocks the line), its lower body swings; a
// dying robot burns and sinks.
inline void Robot_Step(Ctx& c, bool dummy)
{
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    CallScript(c, Scr::scr_enemy_step_def, {});
    if (dummy) Enemy_Pulse(c);
    c.At(3);
    // Numbers on the typed doors; any other value takes the value doors'
    // conversions and operators, errors included.
    if (Holds(c, V::dead, 0)) {
        if (Holds(c, V::frozen, 0)) {
            if (Eq(FmodBy2(GetReal(c, V::my_timer)), 0)) {
                Enemy_FaceTarget(c);
                double spd, lunge;
                if (RealIn(c, V::spd, &spd) && RealIn(c, V::lunge, &lunge))
                    Enemy_WalkToTarget(c, spd * 0.25 + lunge * spd);
                else {
                    // Operands in their written order: each may raise an error.
                    const Val quarter = Get(c, V::spd) * Val(0.25);
                    Enemy_WalkToTarget(c, quarter + Get(c, V::lunge) * Get(c, V::spd));
                }
            }
            c.At(4);
            double way;
            if (RealIn(c, V::move_dir_2, &way))
                Enemy_Sway(c, 50, 9 * way);
            else
                Enemy_Sway(c, 50, Val(9) * Get(c, V::move_dir_2));
        }
    } else if (Holds(c, V::dead, 1)) {
        c.At(5);
        Enemy_DyingBurn(c);
    }
    c.At(6);
    Enemy_GivePhysicsPosition(c);
}

// Draw: the ground shadow, the upper body facing the target (spinning out of
// or into the ground while it fades), the lunge glow, the hurt flash and ice
// shell, and the swinging lower body.
inline void Robot_Draw(Ctx& c, bool dummy)
{
    const double x = X(c);
    const double y = Y(c);
    const double size = Get(c, V::size).real();
    Enemy_Shadow(c, size);
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    c.At(4);
    const double fade = Get(c, V::dead_fd).real();
    const double turn = -GetB(c, KWL_BVAR("phy_rotation")).real() + 300 * (1 - fade);
    const double height = (0.95 + 0.1 * GetOf(Obj::obj_ctrl, V::pulse_bounce_sz).real()) * fade;
    Enemy_ModelTransform(c, turn, 1, 1, height);
    c.At(5);
    const Val texture = dummy ? Get(c, V::bg) : Model(V::tex_enemy_robo);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_robo_top), x, y, 0, texture});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(7);
    const double lunge = Get(c, V::lunge).real();
    if (Gt(lunge, 0.25)) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                    {x - (dummy ? 3 : 4) - 6 * lunge, y + 1 - 6 * lunge, 70 - 6 * lunge, x - 3 + 6 * lunge, y + 1 + 6 * lunge,
                     70 + 6 * lunge, Texture(c, Bg::bg_red2), 1, 1, dummy ? 8 : 6});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    }
    c.At(8);
    CallScript(c, Scr::scr_enemy_draw_hurt, {});
    CallScript(c, Scr::scr_enemy_draw_frozen, {});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::move_dir)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_robo_bottom), x, y, 0, texture});
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    if (dummy) CallScript(c, Scr::scr_enemy_draw_def, {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}

}  // namespace kwl
