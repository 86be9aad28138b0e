// obj_enemy_abe Step: the axe man turns and walks at its target, raises its
// axe through a swing and smashes the ground ahead, hurting and throwing the
// players and boomboxes there; frozen it still swings.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

void Strike(Ctx& c)
{
    Set(c, V::axe_swing, 0);
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double dx = LengthdirX(80, facing);
    const double dy = LengthdirY(80, facing);
    const double sx = X(c) + dx;
    const double sy = Y(c) + dy;
    const Val flash = InstanceCreate(c, sx, sy, Obj::obj_explosion);
    SetOn(flash.i32(), V::size, 32);
    const Val inward = InstanceCreate(c, sx, sy, Obj::obj_implosion);
    SetOn(inward.i32(), V::size, 32);
    InstanceCreate(c, sx, sy, Obj::obj_groundcrack);
    Enemy_Sfx4(c, Snd::snd_abe_axesmash, Val(0.85) + Random(c, 0.15));
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!(PointDistance(c, X(c), Y(c), sx, sy) < 90 - Tolerance)) continue;
        ApplyImpulse(c, X(c), Y(c), 175 * dx, 175 * dy);
        Enemy_HurtPlayer(c, 25);
    }
    for (With w(c, Obj::obj_boombox); w; w.Next()) {
        if (!(PointDistance(c, X(c), Y(c), sx, sy) < 90 - Tolerance)) continue;
        Set(c, V::timer, Get(c, V::timer) - Val(100));
        if (!Above(Get(c, V::timer), 0)) InstanceDestroy(c);
    }
}

}  // namespace

void kwl_Object_obj_enemy_abe_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Enemy_StepBegins(c)) return;
    c.At(2);
    CallScript(c, Scr::scr_enemy_step_def, {});
    c.At(3);
    const double speed = GetB(c, KWL_BVAR("phy_speed")).real();
    if (Above(Get(c, V::recentlyhitwall), 0)) {
        Set(c, V::recentlyhitwall, Get(c, V::recentlyhitwall) - Val(0.02));
        if (Gt(speed, 2)) Set(c, V::recentlyhitwall, 0);
    } else if (Lt(speed, 0.2)) {
        Set(c, V::recentlyhitwall, 1);
    }
    c.At(4);
    if (Is(Get(c, V::dead), 0)) {
        if (!Above(Get(c, V::frozen), 0)) {
            SetB(c, KWL_BVAR("phy_fixed_rotation"), 0);
            Set(c, V::target_rot, -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
            Enemy_TorqueToTargetRot(c, Val(0.8) + Val(0.2) * Get(c, V::recentlyhitwall));
            const Val step = Val(0.125) * Get(c, V::spd) + Val(0.5) * Get(c, V::lunge) * Get(c, V::spd);
            Enemy_WalkToTarget(c, step);
        }
        c.At(5);
        if (Is(Get(c, V::axe_swing), 0)) {
            Set(c, V::axe_timer, Get(c, V::axe_timer) - Val(1));
            if (Above(Get(c, V::axe_swing_rot), 0)) Set(c, V::axe_swing_rot, Get(c, V::axe_swing_rot) - Val(0.025));
        } else if (Is(Get(c, V::axe_swing), 1)) {
            if (Below(Get(c, V::axe_swing_rot), 1))
                Set(c, V::axe_swing_rot, Get(c, V::axe_swing_rot) + Val(0.25));
            else
                Strike(c);
        }
        CallScript(c, Scr::scr_enemy_footstep_halfspeed, {});
    } else if (Is(Get(c, V::dead), 1)) {
        c.At(6);
        Enemy_DyingBurn(c);
    }
    c.At(7);
    Enemy_GivePhysicsPosition(c);
}
