// obj_enemy_boss_wizard Step: seven seconds of materialising, the birth with
// its shock wave, then the fight (stomps, turning, walking, bolt fans and
// homing bolts) and the dying with its explosions.
#include "game/bosses/boss_common.h"

using namespace kwl;

namespace {

void Stomp(Ctx& c)
{
    if (Above(Get(c, V::stomping_timer), 0)) {
        Set(c, V::stomping_timer, Get(c, V::stomping_timer) - Val(1));
    } else {
        Set(c, V::stomping, 0);
        Set(c, V::z, 0);
        const Val pitch = Val(0.8) + Random(c, 0.2);
        Enemy_Sfx4(c, Snd::snd_shotgun_shoot_old, pitch);
        const double x = X(c);
        const double y = Y(c);
        for (Set(c, V::i, 1); Below(Get(c, V::i), 30); Set(c, V::i, Get(c, V::i) + Val(1)))
            Boss_Launch(c, Obj::obj_bullet_wiz, x, y, Val(12) * Get(c, V::i), 800);
        Boss_Blast(c, Obj::obj_implosion, x, y, 90, 0);
        InstanceCreate(c, x, y, Obj::obj_groundcrack);
        Boss_SmokeRing(c, x, y, 5);
        Boss_ShockWave(c, 160, 16000, 35);
    }
    if (Below(Get(c, V::z), 7.5)) Set(c, V::z, Get(c, V::z) + Val(0.25));
}

// The sidestep goes at right angles to the target's direction, always to
// its left, and every touch of a prop starts it again: where a second prop
// closes the way along the first on that side (the camp's log cabin with the
// potted plant at its corner, the suburb's north-east house with its plant),
// it presses the body into the corner they make, touching both, for good,
// and the wave never ends. Held so (the step's whole push, its walk and its
// sidestep, between the directions of two static bodies its body touches),
// the wizard sidesteps to the other side from then on, until it sees its
// target past the walls again with no sidestep running; juke_dir, the side
// a sidestep takes, keeps it (-1; unset, the left). A push that lies outside
// those two slides the body along one of them, as a wizard walking along a
// house wall slides on when a rock touches it from behind: that is not held.
//
//
// Against one wall alone the sidestep can undo the walk as well: where the
// target lies beyond the wall at a slant, the walk slides the body along the
// wall and the sidestep, at right angles to the target's direction, presses
// it into the wall and back along it; as the sidestep is the longer, the two
// left the body where it stood, every touch of the house starting the
// sidestep again (the suburb's north house from the north, the west house
// from the east; seeds 20455 and 30084). Where the step's whole push presses
// into a static body its body touches and carries it along that body no way
// or against the way the walk slides it, it is held as well, where its body
// is at rest along that body: one a push carries along the wall moves on by
// the push (the wizard boss a blast carried along a wall of the school's at
// 2.14 pixels a step turned its sidestep twice, seed 7001).
bool UndoesTheSlide(Ctx& c, double walkX, double walkY, double pushX, double pushY)
{
    constexpr int Most = 8;
    float nx[Most], ny[Most];
    const int n = Physics_StaticContactNormals(c.self, nx, ny, Most);
    for (int i = 0; i < n; ++i) {
        const double walkIn = walkX * nx[i] + walkY * ny[i];
        const double pushIn = pushX * nx[i] + pushY * ny[i];
        const double slideX = walkX - walkIn * nx[i], slideY = walkY - walkIn * ny[i];
        if (pushIn <= 0 || slideX * slideX + slideY * slideY < 1e-12 || !Enemy_AtRestAlong(c, nx[i], ny[i])) continue;
        if ((pushX - pushIn * nx[i]) * slideX + (pushY - pushIn * ny[i]) * slideY <= 0) return true;
    }
    return false;
}

// The side of this step's sidestep of length towards the target's
// direction, after a walk of (walkX, walkY) in this step.
double SidestepSide(Ctx& c, double towardsTarget, double length, double walkX, double walkY)
{
    double side;
    if (!RealIn(c, V::juke_dir, &side) || side != -1) side = 1;
    const double dir = towardsTarget + 90 * side;
    const double pushX = walkX + LengthdirX(length, dir), pushY = walkY + LengthdirY(length, dir);
    if (Enemy_PushHeld(c, pushX, pushY) || UndoesTheSlide(c, walkX, walkY, pushX, pushY)) {
        side = -side;
        Set(c, V::juke_dir, side);
    }
    return side;
}

void TurnAndWalk(Ctx& c)
{
    Boss_TurnToTarget(c, 20);
    if (!Gt(PointDistance(c, X(c), Y(c), TargetX(c), TargetY(c)), 150)) return;
    const double spd = Get(c, V::spd).real();
    const double lunge = Get(c, V::lunge).real();
    const double fromX = X(c);
    const double fromY = Y(c);
    Boss_WalkToTarget(c, spd * 0.125 + lunge * spd * 0.2);
    if (Above(Get(c, V::strafe), 0)) {
        const double x = X(c);
        const double y = Y(c);
        Set(c, V::godir, PointDirection(c, x, y, TargetX(c), TargetY(c)));
        Set(c, V::gospd, spd * 0.2 + lunge * spd * 0.2);
        const double towards = Get(c, V::godir).real();
        const double gospd = Get(c, V::gospd).real();
        const double dir = towards + 90 * SidestepSide(c, towards, gospd, x - fromX, y - fromY);
        SetB(c, KWL_BVAR("x"), x + LengthdirX(gospd, dir));
        SetB(c, KWL_BVAR("y"), y + LengthdirY(gospd, dir));
    }
    double side;
    if (RealIn(c, V::juke_dir, &side) && side == -1 && !Above(Get(c, V::strafe), 0) && !Enemy_WallToTarget(c))
        Set(c, V::juke_dir, 1);
}

// A charge grows faster as health falls: 1 per step at full health, 2 at none.
void Charge(Ctx& c, VariableId now, VariableId rate)
{
    if (Lt(Get(c, now).real(), Get(c, rate).real()))
        Set(c, now, Get(c, now) + (Val(1) + (Val(1) - Get(c, V::hp) / Get(c, V::max_hp))));
}

void Fire(Ctx& c)
{
    if (!Is(Get(c, V::am_shooting), 1)) {
        if (Gt(Random(c, 1).real(), 0.9)) Set(c, V::am_shooting, 1);
        return;
    }
    Charge(c, V::shoot_now, V::shoot_rate);
    if (!Lt(Get(c, V::shoot_now).real(), Get(c, V::shoot_rate).real())) {
        const Val pitch = Val(0.9) + Random(c, 0.3);
        Enemy_Sfx4(c, Snd::snd_wizshootsm, pitch);
        Set(c, V::shoot_rot, Get(c, V::shoot_rot) + Val(12) * Get(c, V::shoot_dir_dir));
        Boss_Launch(c, Obj::obj_bullet_wiz, X(c), Y(c), Get(c, V::shoot_rot), 800);
        Set(c, V::shoot_now, 0);
    }
    Charge(c, V::shoot_now2, V::shoot_rate2);
    if (!Lt(Get(c, V::shoot_now2).real(), Get(c, V::shoot_rate2).real())) {
        const Val pitch = Val(0.95) + Random(c, 0.1);
        Enemy_Sfx4(c, Snd::snd_wizshootbig, pitch);
        const int32_t bolt = InstanceCreate(c, X(c), Y(c), Obj::obj_bullet_wiz_big).i32();
        const Val target = Get(c, V::target_id);
        const Val side = CallBuiltin(c, KWL_BUILTIN("choose"), {40, -40});
        const Val rotation = GetB(c, KWL_BVAR("phy_rotation")) + side;
        for (With w(c, bolt); w; w.Next()) {
            Set(c, V::target, target);
            SetB(c, KWL_BVAR("phy_rotation"), rotation);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 6200, 0});
        }
        Set(c, V::shoot_now2, 0);
    }
}

}  // namespace

void kwl_Object_obj_enemy_boss_wizard_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    Enemy_TakePhysicsPosition(c);
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
    c.At(4);
    if (Is(Get(c, V::born), 0) && Below(Get(c, V::born_fd), 1)) {
        Boss_Materialise(c, true, true);
    } else if (Is(Get(c, V::born), 0)) {
        Boss_Arrive(c, true);
    } else if (Is(Get(c, V::born), 1)) {
        Boss_HitJolt(c, 0.98, 1, -1, 18000);
        CallScript(c, Scr::scr_enemy_step_bosswiz, {});
        CallScript(c, Scr::scr_enemy_footstep_halfspeed, {});
        if (Is(Get(c, V::dead), 0) && Is(Get(c, V::stomping), 1)) Stomp(c);
        if (Is(Get(c, V::dead), 0)) {
            if (!Above(Get(c, V::frozen), 0)) TurnAndWalk(c);
            if (Above(Get(c, V::strafe), 0)) Set(c, V::strafe, Get(c, V::strafe) - Val(0.02));
            Fire(c);
        } else if (Is(Get(c, V::dead), 1)) {
            Boss_DyingBlasts(c, 1, -1);
        }
    }
    c.At(5);
    Enemy_GivePhysicsPosition(c);
}
