// obj_enemy_boss_worm Step: seven seconds of birth, the arrival with its
// shock wave, then the chase (turning, backing off props, thrusting and
// dashing, bursts of flame, walking) and the dying with its explosions.
#include "game/bosses/boss_common.h"

using namespace kwl;

namespace {

// The worm's remaining life, 1 whole and falling by a seventh per lost segment.
Val LifeFraction(Ctx& c) { return Get(c, V::my_hp) / Get(c, V::my_max_hp); }

void Flame(Ctx& c)
{
    const double f = LifeFraction(c).real();
    if (!Is(Get(c, V::am_shooting), 1)) {
        if (Gt(Random(c, 1).real(), 0.94 + 0.045 * f)) {
            Set(c, V::just_shot, 1);
            Set(c, V::am_shooting, 1);
            Set(c, V::burst, 8);
        }
        return;
    }
    if (Lt(Get(c, V::shoot_now).real(), Get(c, V::shoot_rate).real()))
        Set(c, V::shoot_now, Get(c, V::shoot_now) + (Val(1) + (Val(1) - LifeFraction(c))));
    if (!Lt(Get(c, V::shoot_now).real(), Get(c, V::shoot_rate).real())) {
        const Val pitch = Val(0.9) + Random(c, 0.1);
        Enemy_Sfx4(c, Snd::snd_wizshootsm, pitch);
        const int32_t shot = InstanceCreate(c, X(c), Y(c), Obj::obj_flame_bullet_dragon).i32();
        const Val aim = GetB(c, KWL_BVAR("phy_rotation")) - Val(5);
        for (With w(c, shot); w; w.Next()) {
            const Val spread = Random(c, 10);
            SetB(c, KWL_BVAR("phy_rotation"), aim + spread);
            const Val force = Val(600) + Random(c, 300);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, force, 0});
        }
        Set(c, V::shoot_now, 0);
        Set(c, V::burst, Get(c, V::burst) - Val(1));
    }
    if (!Above(Get(c, V::burst), 0)) Set(c, V::am_shooting, 0);
}

// The back-off pushes backwards and to the left of the head's facing (its
// local -y), and the head faces its target, so along a house or a rock
// between them it goes always the same way; every touch of a house starts it
// again. Where a second wall closes the way on that side (the suburb's
// north-east house with the potted plant at its corner, the north house with
// the plant by its south wall), the back-off pressed the head against the
// plant and its thrust against the house, turn by turn, for good: the tail's
// end could not be reached and the wave never ended. Pressed so (the
// back-off's push with a part into a static body the head touches, the head
// at rest or barely moving: under BackOffHeld pixels a second), it backs off
// to the other side (its local +y; its turn kept) from then on, until it
// sees its target past the walls again with no back-off running; juke_dir,
// the side the back-off takes, keeps it (-1; unset, the left), as the wizard
// boss's sidestep keeps its own. Held in those corners, the head stands
// (at rest where a soak left it) or comes off the plant under 90 a second;
// a back-off into a lone house wall at a slant slides it along the wall far
// faster (200 to 400), and there it keeps its side: with the push alone
// tested, the side changed at every slanting touch of a house where no worm
// was held (suburb soaks from seed 7000), and a head sliding down a house's
// wall changed it nearly every step. The test is of the back-off's own push
// against one body at a time: the head, knocked about by its thrust and its
// tail, touches the house and the plant in turn, never both at once, so a
// push between two bodies is never met there; and the step's whole push
// with the thrust, the same along the facing on either side, presses both
// sides into a house ahead once the thrust outweighs the back-off (with
// three segments lost, 1281 against 1100; in flight, from the first segment
// lost on), and the side would change every step while the head stays at
// the house.
constexpr double BackOffHeld = 120;

double BackOffSide(Ctx& c)
{
    double side;
    if (!RealIn(c, V::juke_dir, &side) || side != -1) side = 1;
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    const double vx = GetB(c, KWL_BVAR("phy_linear_velocity_x")).real();
    const double vy = GetB(c, KWL_BVAR("phy_linear_velocity_y")).real();
    if (std::hypot(vx, vy) < BackOffHeld && Boss_PushIntoWall(c, facing + 135 * side)) {
        side = -side;
        Set(c, V::juke_dir, side);
    }
    return side;
}

// The head thrusts along its facing, at its target, far harder than it walks
// around the walls between (690 a step against a walk of 1.25); only its
// back-off takes it off a wall, and only a touch of a house, a rock or a
// table starts one. Against any other wall across its way it pressed on to
// the point nearest its target and stayed there for good (the suburb's south
// road, seed 7154: the head under the middle of the concrete barrier 100372,
// its target straight beyond it; an older build's soak found it so at the
// toll barrier). Pressed so (a wall on the line to its target, and its
// thrust more into a wall it touches than along it), it backs off as a touch
// of a prop makes it.
bool ThrustHeld(Ctx& c)
{
    const double facing = -GetB(c, KWL_BVAR("phy_rotation")).real();
    return Boss_PushIntoWall(c, facing, std::sqrt(0.5), Obj::obj_wall) && Enemy_WallToTarget(c);
}

void Chase(Ctx& c)
{
    if (Above(Get(c, V::frozen), 0)) return;
    Boss_TurnToTarget(c, 0.66);
    if (!Gt(PointDistance(c, X(c), Y(c), TargetX(c), TargetY(c)), 0)) return;
    if (Above(Get(c, V::strafe), 0)) {
        Set(c, V::strafe, Get(c, V::strafe) - Val(0.03));
        if (Above(Get(c, V::strafe), 0.15)) {
            const double side = BackOffSide(c);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {50});
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, -1100, -1100 * side});
        }
    }
    const double k = 1 + 2 * (1 - LifeFraction(c).real());
    if (Above(Get(c, V::runaway), 0)) {
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 950 * k, 0});
    } else {
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 690 * k, 0});
        if (Gt(Random(c, 1).real(), 0.98))
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 10000 * k, 0});
    }
    Flame(c);
    const double spd = Get(c, V::spd).real();
    Boss_WalkToTarget(c, spd * 0.125 + Get(c, V::lunge).real() * spd * 0.2);
    double side;
    if (RealIn(c, V::juke_dir, &side) && side == -1 && !Above(Get(c, V::strafe), 0) && !Enemy_WallToTarget(c))
        Set(c, V::juke_dir, 1);
    if (!Above(Get(c, V::strafe), 0) && ThrustHeld(c)) Boss_StartStrafe(c);
}

}  // namespace

void kwl_Object_obj_enemy_boss_worm_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    Enemy_TakePhysicsPosition(c);
    if (Is(Get(c, V::onfire), 1)) Set(c, V::onfire, 0);
    c.At(4);
    if (Is(Get(c, V::born), 0) && Below(Get(c, V::born_fd), 1)) {
        Boss_Materialise(c, false, true);
    } else if (Is(Get(c, V::born), 0)) {
        Boss_Arrive(c, true);
    } else if (Is(Get(c, V::born), 1)) {
        Boss_HitJolt(c, 0.98, -1, 1, 21000);
        CallScript(c, Scr::scr_enemy_step_bosswiz, {});
        CallScript(c, Scr::scr_enemy_footstep, {});
        if (Above(Get(c, V::runaway), 0)) Set(c, V::runaway, Get(c, V::runaway) - Val(0.04));
        if (Above(Get(c, V::just_shot), 0)) Set(c, V::just_shot, Get(c, V::just_shot) - Val(0.05));
        if (Is(Get(c, V::dead), 0))
            Chase(c);
        else if (Is(Get(c, V::dead), 1))
            Boss_DyingBlasts(c, -1, 1);
    }
    c.At(5);
    Enemy_GivePhysicsPosition(c);
}
