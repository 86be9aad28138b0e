// obj_enemy_ninja Step: turns towards a slanted approach, dashes and walks,
// sways its feet and sword, and now and then winds its sword up and strikes
// the players just ahead.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

void Strike(Ctx& c)
{
    Set(c, V::axe_swing, 0);
    Set(c, V::just_struck_delay, 20);
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double dx = LengthdirX(40, facing);
    const double dy = LengthdirY(40, facing);
    const double sx = X(c) + dx;
    const double sy = Y(c) + dy;
    const Val flash = InstanceCreate(c, sx, sy, Obj::obj_explosion);
    SetOn(flash.i32(), V::size, 16);
    const Val inward = InstanceCreate(c, sx, sy, Obj::obj_implosion);
    SetOn(inward.i32(), V::size, 16);
    Enemy_Sfx4(c, Snd::snd_ninja_chop, Val(0.9) + Random(c, 0.2));
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!(PointDistance(c, X(c), Y(c), sx, sy) < 60 - Tolerance)) continue;
        ApplyImpulse(c, X(c), Y(c), dx * 50, dy * 50);
        Enemy_HurtPlayer(c, 16);
    }
}

}  // namespace

void kwl_Object_obj_enemy_ninja_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    CallScript(c, Scr::scr_enemy_step_def, {});
    if (Above(Get(c, V::dash), 0)) Set(c, V::dash, Get(c, V::dash) - Val(0.015));
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        if (Is(Get(c, V::frozen), 0)) {
            Set(c, V::target_rot, Val(-PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c))) +
                                      Val(45) * Get(c, V::juke_dir));
            Enemy_TorqueToTargetRot(c, 0.2);
            if (Above(Get(c, V::dash), 0))
                CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 160, 0});
            c.At(5);
            const Val spd = Get(c, V::spd);
            const Val step = spd * Val(0.125) + Get(c, V::lunge) * spd * Val(0.5);
            Enemy_WalkToTarget(c, step);
            c.At(6);
            Enemy_Sway(c, 60, Val(9) * Get(c, V::move_dir_2) * (Val(0.6) + Get(c, V::lunge) + Get(c, V::dash)));
        }
        c.At(7);
        if (Above(Get(c, V::just_struck_delay), 0)) Set(c, V::just_struck_delay, Get(c, V::just_struck_delay) - Val(1));
        c.At(8);
        if (Is(Get(c, V::axe_swing), 0)) {
            Set(c, V::axe_timer, Get(c, V::axe_timer) - Val(1));
            if (Above(Get(c, V::axe_swing_rot), 0)) Set(c, V::axe_swing_rot, Get(c, V::axe_swing_rot) - Val(0.025));
            if (Below(Get(c, V::target_dist), 100) && !Above(Get(c, V::axe_timer), 0)) {
                const bool start = Gt(Random(c, 1).real(), 0.8);
                if (start) {
                    Set(c, V::axe_swing, 1);
                    Set(c, V::axe_timer, Val(60) + Random(c, 10));
                }
            }
        } else if (Is(Get(c, V::axe_swing), 1) && !Above(Get(c, V::just_struck_delay), 0)) {
            if (Below(Get(c, V::axe_swing_rot), 1))
                Set(c, V::axe_swing_rot, Get(c, V::axe_swing_rot) + Val(0.25));
            else
                Strike(c);
        }
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(9);
        Enemy_DyingBurn(c);
    }
    c.At(10);
    Enemy_GivePhysicsPosition(c);
}
