// Helpers the wave director, the enemy framework and the enemy kinds share:
// the built-ins they call most, with one side effect per call, and the rules
// several events repeat (the target choice, the gated hurt cry, the battle
// cry, the line-of-sight check).
#pragma once

#include <cmath>

#include "game/kwl/kwl.h"

namespace kwl {

// Is(Get(c, id), d) on self's variable (Is is kwl's one equality), a real
// cell compared on the spot.
inline bool Holds(Ctx& c, VariableId id, double d)
{
    double v;
    if (RealIn(c, id, &v)) return Eq(v, d);
    return Is(Get(c, id), d);
}
// Greater or less than a number with the runtime's margin; a value that holds
// no number compares as its real conversion.
inline bool Above(const Val& v, double d) { return Gt(v.real(), d); }
inline bool Below(const Val& v, double d) { return Lt(v.real(), d); }

inline double X(Ctx& c) { return GetBuiltinReal(c, KWL_BVAR("x")); }
inline double Y(Ctx& c) { return GetBuiltinReal(c, KWL_BVAR("y")); }
inline double SelfId(Ctx& c) { return GetB(c, KWL_BVAR("id")).real(); }
inline void SetAlarm(Ctx& c, int32_t n, Val steps) { SetB(c, KWL_BVAR("alarm"), std::move(steps), n); }

// random(n), irandom(n): one draw of the shared generator each.
Val Random(Ctx& c, double n);
Val Irandom(Ctx& c, double n);
// instance_create(x, y, object): the new instance's id (its Create has run).
Val InstanceCreate(Ctx& c, double x, double y, int32_t object);
bool InstanceExists(Ctx& c, int32_t target);
double InstanceNumber(Ctx& c, int32_t object);
void InstanceDestroy(Ctx& c);
// physics_apply_impulse at (px, py) with the vector (ix, iy) on self.
void ApplyImpulse(Ctx& c, double px, double py, double ix, double iy);
// Plays sound once on an emitter with the priority.
void PlayOn(Ctx& c, const Val& emitter, int32_t sound, double priority = 0);
// point_direction's own entry: numbers need none of the call's conversions.
inline double PointDirection(Ctx&, double x1, double y1, double x2, double y2)
{
    return Math_PointDirection(float(x1), float(y1), float(x2), float(y2));
}
double PointDistance(Ctx& c, double x1, double y1, double x2, double y2);

// A sound once on obj_ctrl's sfx4, its pitch set just before.
inline void Enemy_Sfx4(Ctx& c, int32_t sound, const Val& pitch)
{
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx4);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    PlayOn(c, emitter, sound);
}

// The target rule: the nearest boombox, else the nearest player passing over
// down ones up to the fourth nearest. Nothing while the match is paused. The
// dragon also records whether it chose a boombox.
void Enemy_ChooseTarget(Ctx& c, bool recordBoombox = false);
// The hurt cry gate of obj_ctrl: at most one cry in two steps.
void Enemy_HurtSound(Ctx& c);
// The first enemy created in a wave cries on obj_ctrl's sfx1 (and on the
// pads of human players on the PS4 platform).
void Enemy_BattleCry(Ctx& c, int32_t sound);
// True when an obj_wall crosses the line from self to its target.
bool Enemy_WallToTarget(Ctx& c);
// A push or step, the vector (px, py) in room axes (the whole of what moves
// self in a step, in any unit), is held: it lies between the normals of two
// static bodies self's body touches (on the side where they are less than
// half a turn apart), so it presses the body into the corner they make and
// moves it nowhere. A push outside them slides the body along one of them
// and is not held, nor is no push at all. With an object index, only the
// bodies of instances of that object and its descendants count (obj_wall:
// the walls a walk steers around); with edges, the room's edges beside them.
bool Enemy_PushHeld(Ctx& c, double px, double py, int32_t walls = -1, bool edges = false);
// Self's body is at rest along a static body it touches, the contact's normal
// (nx, ny) pointing into that body: it moves along it slower than a body at
// rest (a hundredth of a pixel a step) and not into it. Its speed out of it
// counts for nothing: a body a step presses in is pushed back out.
bool Enemy_AtRestAlong(Ctx& c, double nx, double ny);
// The room's edges hold an enemy whose centre a step carried past one (its
// walks move the body by its position) outside for good, its walks too short
// to carry it back, and its wave never ends: it is put back one pixel inside
// (Room_BackInside), its body with it; not the ghost, whose sensor body the
// edges let pass. The common steps put it back first, and the step's close
// (Enemy_GivePhysicsPosition) again where the rest of the step moved it.
void Enemy_BackIntoRoom(Ctx& c);
// The step's close for a body that lies in the room (where the physics world
// left it, or the step's put-back put it): a centre the rest of the step
// (a sidestep after a hit, a walk, a slip through a prop) carried past an
// edge is put back inside as Enemy_BackIntoRoom puts it, so that the body
// stays in through its step. A body still beyond (a boss materialising
// there) is left where its step put it.
void Enemy_KeepInRoom(Ctx& c);
// One step of length towards (tx, ty) around obj_wall and its children
// (mp_potential_step_object). The walk tests places by the masks, while the
// walls hold the bodies, and a mask may reach well past its body (the
// flagpole's box is four times its body's, an enemy's turned box reaches
// past its round body): a push can leave an enemy clear of a wall's body
// but deep in its mask, where no way one step ahead is free, and the walk
// then only turns it on the spot, for good while that wall stays between it
// and its target, so its wave never ends. When the walk left it where it
// stood, at rest, its mask in a wall's and no way free in any direction, it
// takes the step towards the nearest place out of the walls' masks instead.
// A body can also be wider than its mask (the dragon's circle is 55.4 across
// over a box of 32): the walk leads it into a gap between two walls that the
// mask passes and the body does not (the 47 between the suburb's north house
// and the car below it), and each step pushes the body into the corner of
// the two, for good while they stand between it and its target. Where the
// walk's step goes so into the corner of two walls' bodies its body touches
// (or of a wall's and the room's edge, which hold the body as walls do), or
// square into one of them, carrying the body along it less than one at rest,
// or into an edge at all (the walk knows no edges, and beside one takes the
// way past it as free), these two where the body is at rest along it too,
// the enemy takes the walk's step tested by its body against the walls'
// bodies and the edges as well as by its mask (stepping out of the walls'
// masks at rest as the walk does), and goes on so (stuck 1) until it sees its
// target past the walls again. Props that are no walls (fences, hedges) the
// walk does not steer around, and neither does this. A walk whose turns add
// up to a whole turn one way (walk_turned) has gone round in a pocket of the
// walls: it turns on the spot the other way (walk_side -1) until it sees its
// target past the walls again.
void Enemy_WalkAroundWalls(Ctx& c, double tx, double ty, const Val& length);
// A walk held where its mask passes and its body does not walks by its body
// (stuck 1) until it sees its target past the walls again: seen, stuck is 0.
inline void Enemy_SawTarget(Ctx& c)
{
    if (Holds(c, V::stuck, 1)) Set(c, V::stuck, 0);
    // A walk gone round turns on the spot the other way until then.
    if (Holds(c, V::walk_side, -1)) Set(c, V::walk_side, 1);
    double turned;
    if (RealIn(c, V::walk_turned, &turned) && turned != 0) Set(c, V::walk_turned, 0);
}
// The target's position (0, 0 when it no longer exists).
double TargetX(Ctx& c);
double TargetY(Ctx& c);
// Superpower k has been chosen (obj_ctrl's dream_pool[k, 2] is 1).
bool SuperpowerActive(int32_t k);
// The bursts a closing wave leaves where self stands: a large implosion and
// five smaller ones scattered up to 120 units around it.
void Wave_ClosingBursts(Ctx& c);

}  // namespace kwl

namespace kwl {

// A projectile's one hit (other): when its hit flag is still 0 it is set,
// self loses damage and flashes; false when the hit was already taken.
inline bool Enemy_TakeHit(Ctx& c, const Val& damage)
{
    if (!Is(GetOther(c, V::hit), 0)) return false;
    SetOther(c, V::hit, 1);
    Set(c, V::hp, Get(c, V::hp) - damage);
    Set(c, V::hitflash, 1);
    return true;
}

// A push of size force along the projectile's (other's) heading.
inline void Enemy_KnockAlongOther(Ctx& c, double force)
{
    const double heading = -GetOtherB(c, KWL_BVAR("phy_rotation")).real();
    ApplyImpulse(c, X(c), Y(c), LengthdirX(force, heading), LengthdirY(force, heading));
}

// The melee push: K times the offset from the weapon (other) to self.
inline void Enemy_KnockFromOther(Ctx& c, double k)
{
    const double x = X(c);
    const double y = Y(c);
    const double ox = GetOtherB(c, KWL_BVAR("x")).real();
    const double oy = GetOtherB(c, KWL_BVAR("y")).real();
    ApplyImpulse(c, x, y, k * (x - ox), k * (y - oy));
}

}  // namespace kwl

namespace kwl {

// The melee superpowers: 13 may set the enemy on fire, 14 may freeze it;
// no draw is made for a superpower not chosen.
inline void Enemy_MeleeSuperpowers(Ctx& c)
{
    if (SuperpowerActive(13) && Gt(Random(c, 1).real(), 0.4)) Set(c, V::onfire, 1);
    if (SuperpowerActive(14) && Gt(Random(c, 1).real(), 0.4)) Set(c, V::frozen, 1);
}

// A swung weapon's (other's) timed hit: arms its cool-down and charges its
// owner's ammunition; false while the cool-down runs.
inline bool Enemy_TimedHit(Ctx& c, VariableId timer, VariableId ammo, double cost)
{
    if (!Is(GetOther(c, timer), 1)) return false;
    SetOther(c, timer, 0);
    SetOtherB(c, KWL_BVAR("alarm"), 15, 0);
    const int32_t owner = GetOther(c, V::player_id).i32();
    SetOn(owner, ammo, GetOf(owner, ammo) - Val(cost));
    return true;
}

}  // namespace kwl

namespace kwl {

// The kinds' shared alarm events; each re-arms its alarm last, paused or not.
// Alarm 0: the target choice, again after `rearm` (+ random(spread)).
inline void Enemy_AlarmTarget(Ctx& c, double rearm, double spread = 0, bool recordBoombox = false)
{
    Enemy_ChooseTarget(c, recordBoombox);
    SetAlarm(c, 0, spread > 0 ? Val(rearm) + Random(c, spread) : Val(rearm));
}
// Alarm 1: the lunge, again after a + random(b).
inline void Enemy_AlarmLunge(Ctx& c, double a, double b)
{
    if (Is(GetGlobal(V::game_pause), 0)) Set(c, V::lunge, 1);
    SetAlarm(c, 1, Val(a) + Random(c, b));
}
// Alarm 3: the line-of-sight check in its forms: 'A' the wall test even while
// paused, 'B' the wall test, 'C' the wall test and target_distance (the
// ninja: distanceVar target_dist), 'D' the wall test and target_rot, 'E' only
// target_distance.
inline void Enemy_AlarmSight(Ctx& c, char form, double rearm, VariableId distanceVar = V::target_distance)
{
    if (form == 'A' || Is(GetGlobal(V::game_pause), 0)) {
        if (form != 'E') {
            const bool wall = Enemy_WallToTarget(c);
            Set(c, V::state, wall ? 1 : 2);
            if (!wall) Enemy_SawTarget(c);
        }
        if (form == 'C' || form == 'E')
            Set(c, distanceVar, PointDistance(c, X(c), Y(c), TargetX(c), TargetY(c)));
        if (form == 'D') Set(c, V::target_rot, -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    }
    SetAlarm(c, 3, rearm);
}

}  // namespace kwl

namespace kwl {

// The kind's physics body: a fixture shaped by `shape` (box half-size or
// circle radius), bound to self; the template is deleted after binding.
struct FixtureSpec {
    bool box;
    double extent;
    double density, restitution, linearDamping, angularDamping, friction;
    bool sensor = false;
    double extentY = -1;  // a box's half-height when it differs from its half-width
};
inline void Enemy_MakeBody(Ctx& c, const FixtureSpec& s)
{
    Set(c, V::fix, CallBuiltin(c, KWL_BUILTIN("physics_fixture_create"), {}));
    const Val fix = Get(c, V::fix);
    if (s.box)
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_box_shape"),
                    {fix, s.extent, s.extentY < 0 ? s.extent : s.extentY});
    else
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_circle_shape"), {fix, s.extent});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_density"), {fix, s.density});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_restitution"), {fix, s.restitution});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_linear_damping"), {fix, s.linearDamping});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_angular_damping"), {fix, s.angularDamping});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_friction"), {fix, s.friction});
    if (s.sensor) CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_sensor"), {fix, 1});
    Set(c, V::my_fix, CallBuiltin(c, KWL_BUILTIN("physics_fixture_bind"), {fix, SelfId(c)}));
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {fix});
}

// The Step's frame: the position the physics world moved the body to.
// A body's position is a number; without a body the value doors hand on what
// the read gives, as the assignment does.
inline void Enemy_TakePhysicsPosition(Ctx& c)
{
    double d;
    if (GetBuiltinNumber(c, KWL_BVAR("phy_position_x"), &d))
        SetB(c, KWL_BVAR("x"), d);
    else
        SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    if (GetBuiltinNumber(c, KWL_BVAR("phy_position_y"), &d))
        SetB(c, KWL_BVAR("y"), d);
    else
        SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
}
// The Step's close: the body goes where the step moved the instance, kept in
// the room where it lay inside (Enemy_KeepInRoom).
inline void Enemy_GivePhysicsPosition(Ctx& c)
{
    Enemy_KeepInRoom(c);
    SetB(c, KWL_BVAR("phy_position_x"), GetB(c, KWL_BVAR("x")));
    SetB(c, KWL_BVAR("phy_position_y"), GetB(c, KWL_BVAR("y")));
}
// A regular enemy's Step opens alike: nothing at all while the match is
// paused (false), else the position the physics world moved the body to.
inline bool Enemy_StepBegins(Ctx& c)
{
    if (!Is(GetGlobal(V::game_pause), 0)) return false;
    Enemy_TakePhysicsPosition(c);
    return true;
}
// Faces the target at once: -phy_rotation becomes the direction towards it.
inline void Enemy_FaceTarget(Ctx& c)
{
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
}
// One straight step: godir and gospd record it, x and y advance by it.
inline void Enemy_WalkStraight(Ctx& c, const Val& direction, const Val& length)
{
    Set(c, V::godir, direction);
    Set(c, V::gospd, length);
    const double go = GetReal(c, V::gospd);
    const double dir = GetReal(c, V::godir);
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(go, dir));
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(go, dir));
}
inline void Enemy_WalkStraight(Ctx& c, double direction, double length)
{
    Set(c, V::godir, direction);
    Set(c, V::gospd, length);
    const double go = GetReal(c, V::gospd);
    const double dir = GetReal(c, V::godir);
    SetB(c, KWL_BVAR("x"), X(c) + LengthdirX(go, dir));
    SetB(c, KWL_BVAR("y"), Y(c) + LengthdirY(go, dir));
}
// A step of length towards the target: around the walls while one blocks
// the line (state 1), else straight along the facing.
template <typename Length>
inline void Enemy_WalkToTarget(Ctx& c, const Length& length)
{
    if (Holds(c, V::state, 1))
        Enemy_WalkAroundWalls(c, TargetX(c), TargetY(c), Val(length));
    else
        Enemy_WalkStraight(c, -GetBuiltinReal(c, KWL_BVAR("phy_rotation")), length);
}
// Turns the body towards target_rot by torque (gain times the wrapped
// difference to its opposite), then keeps phy_rotation within [-360, 360].
inline void Enemy_TorqueToTargetRot(Ctx& c, const Val& gain)
{
    const Val turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                 {GetB(c, KWL_BVAR("phy_rotation")), Get(c, V::target_rot) + Val(180)});
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {turn * gain});
    if (Above(GetB(c, KWL_BVAR("phy_rotation")), 360))
        SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) - Val(360));
    if (Below(GetB(c, KWL_BVAR("phy_rotation")), -360))
        SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + Val(360));
}
// A dying enemy burns where it stands: a flame puff every step, smoke on
// about half of them, and it sinks by `sink` while its height is above 0.1.
inline void Enemy_DyingBurn(Ctx& c, double sink = 0.1)
{
    InstanceCreate(c, X(c), Y(c), Obj::obj_flame_expl);
    const bool smoke = Gt(Random(c, 1).real(), 0.5);
    if (smoke) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
    if (Gt(GetReal(c, V::height), 0.1)) SubtractFrom(c, V::height, sink);
}
// How a ranged kind keeps its distance, facing its target: after a hit it
// steps off at runTurn - phy_rotation while runaway decays by runDecay;
// else beyond `near` it walks at its target, within it backs straight away.
// Each length is base x spd + factor x lunge x spd (the approach's base is
// 0.125 for every kind).
struct RangedGait {
    double runDecay, runTurn, runBase, runLunge;
    double near, approachLunge;
    double backBase, backLunge;
};
inline void Enemy_KeepDistance(Ctx& c, const RangedGait& g)
{
    Enemy_FaceTarget(c);
    const double rot = GetB(c, KWL_BVAR("phy_rotation")).real();
    const Val spd = Get(c, V::spd);
    const Val lunge = Get(c, V::lunge);
    // Each length's terms in their written order: each may raise an error.
    if (Above(Get(c, V::runaway), 0)) {
        Set(c, V::runaway, Get(c, V::runaway) - Val(g.runDecay));
        const Val base = Val(g.runBase) * spd;
        Enemy_WalkStraight(c, g.runTurn - rot, base + Val(g.runLunge) * lunge * spd);
    } else if (Above(Get(c, V::target_distance), g.near)) {
        const Val base = Val(0.125) * spd;
        Enemy_WalkToTarget(c, base + Val(g.approachLunge) * lunge * spd);
    } else {
        const Val base = Val(g.backBase) * spd;
        Enemy_WalkStraight(c, 180 - rot, base + Val(g.backLunge) * lunge * spd);
    }
}
// The pulse: pulse_sz rises to 1 while pulse is 1 and falls to 0 while it is
// -1, by 0.05 x pulse_rt a step; at either end pulse turns instead.
inline void Enemy_Pulse(Ctx& c)
{
    double way, size, rate;
    if (RealIn(c, V::pulse, &way) && RealIn(c, V::pulse_sz, &size) && RealIn(c, V::pulse_rt, &rate)) {
        if (Eq(way, 1)) {
            if (Lt(size, 1))
                Set(c, V::pulse_sz, size + 0.05 * rate);
            else
                Set(c, V::pulse, -way);
        } else if (Eq(way, -1)) {
            if (Gt(size, 0))
                Set(c, V::pulse_sz, size - 0.05 * rate);
            else
                Set(c, V::pulse, -way);
        }
        return;
    }
    const Val bob = Get(c, V::pulse);
    if (Is(bob, 1)) {
        if (Below(Get(c, V::pulse_sz), 1))
            Set(c, V::pulse_sz, Get(c, V::pulse_sz) + Val(0.05) * Get(c, V::pulse_rt));
        else
            Set(c, V::pulse, bob * Val(-1));
    } else if (Is(bob, -1)) {
        if (Above(Get(c, V::pulse_sz), 0))
            Set(c, V::pulse_sz, Get(c, V::pulse_sz) - Val(0.05) * Get(c, V::pulse_rt));
        else
            Set(c, V::pulse, bob * Val(-1));
    }
}
// The lower body's sway: move_dir swings by increment while short of
// limit x move_dir_2, and move_dir_2 turns at each end.
inline void Enemy_Sway(Ctx& c, double limit, const Val& increment);
inline void Enemy_Sway(Ctx& c, double limit, double increment)
{
    double way, sway;
    if (!RealIn(c, V::move_dir_2, &way) || !RealIn(c, V::move_dir, &sway)) return Enemy_Sway(c, limit, Val(increment));
    if (Eq(way, 1)) {
        if (Lt(sway, limit * way))
            AddTo(c, V::move_dir, increment);
        else
            Set(c, V::move_dir_2, -way);
    } else if (Eq(way, -1)) {
        if (Gt(sway, limit * way))
            AddTo(c, V::move_dir, increment);
        else
            Set(c, V::move_dir_2, -way);
    }
}
inline void Enemy_Sway(Ctx& c, double limit, const Val& increment)
{
    const Val way = Get(c, V::move_dir_2);
    const Val sway = Get(c, V::move_dir);
    if (Is(way, 1)) {
        if (Lt(sway.real(), limit * way.real()))
            Set(c, V::move_dir, sway + increment);
        else
            Set(c, V::move_dir_2, way * Val(-1));
    } else if (Is(way, -1)) {
        if (Gt(sway.real(), limit * way.real()))
            Set(c, V::move_dir, sway + increment);
        else
            Set(c, V::move_dir_2, way * Val(-1));
    }
}
// The shot charge counts up by one a step to shoot_rate.
inline void Enemy_Charge(Ctx& c)
{
    if (Below(Get(c, V::shoot_now), Get(c, V::shoot_rate).real())) Set(c, V::shoot_now, Get(c, V::shoot_now) + Val(1));
}
inline bool Enemy_Charged(Ctx& c) { return Get(c, V::shoot_now).real() >= Get(c, V::shoot_rate).real() - Tolerance; }
inline Val Model(VariableId id) { return GetOf(Obj::obj_ctrlp, id); }
inline Val Texture(Ctx& c, int32_t background)
{
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {background});
}

}  // namespace kwl

namespace kwl {

// An enemy's blow on a player (self, other the enemy): only a player who is up
// and not already hurt loses damage; at 0 it goes down, else it cries and a
// human's pad rumbles.
inline void Enemy_HurtPlayer(Ctx& c, double damage)
{
    if (!Is(Get(c, V::dead), 0) || !Is(Get(c, V::hurt), 0)) return;
    Set(c, V::hurt, 1);
    Set(c, V::hp, Get(c, V::hp) - Val(damage));
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
    if (!Above(Get(c, V::hp), 0)) {
        CallScript(c, Scr::scr_player_die, {});
        return;
    }
    const Val pitch = Val(0.45) + Val(0.55) * Get(c, V::hp) / Get(c, V::max_hp);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {Get(c, V::sfx_p_2), pitch});
    PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_hurt);
    if (Is(Get(c, V::ai_on), 0)) {
        CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {Get(c, V::controller_id), 0.5, 0.5});
        SetAlarm(c, 0, 8);
    }
}

}  // namespace kwl

namespace kwl {

// The upkeep the regular enemies' and the bosses' step scripts share.
// Fading in while alive; while dying fading out, and destroyed once faded
// (the caller's upkeep still runs on the instance being destroyed).
inline void Enemy_Fade(Ctx& c, double out, double in)
{
    if (Is(Get(c, V::dead), 1)) {
        if (Gt(GetReal(c, V::dead_fd), 0))
            SubtractFrom(c, V::dead_fd, out);
        else
            InstanceDestroy(c);
    } else if (Lt(GetReal(c, V::dead_fd), 1)) {
        AddTo(c, V::dead_fd, in);
    }
}
// A burn tick on every tenth step: a flame, one point of damage, the hit
// flash, and the kill rule while still alive.
inline void Enemy_BurnTick(Ctx& c)
{
    if (!Eq(std::fmod(GetReal(c, V::my_timer), 10.0), 0)) return;
    InstanceCreate(c, X(c), Y(c), Obj::obj_flame);
    SubtractFrom(c, V::hp, 1);
    Set(c, V::hitflash, 1);
    if (Is(Get(c, V::dead), 0)) CallScript(c, Scr::scr_enem_kill, {});
}
// The model tint: pale cyan while frozen, else red from burning and the hit
// flash (components not limited to 0..255), else white.
inline void Enemy_Tint(Ctx& c)
{
    const double frozen = GetReal(c, V::frozen);
    const double hitflash = GetReal(c, V::hitflash);
    const double onfire = GetReal(c, V::onfire);
    Val colour(16777215);
    if (Gt(frozen, 0)) {
        colour = CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {150, 255, 255});
    } else if (Gt(hitflash, 0) || Gt(onfire, 0)) {
        const double red = 255 - 80 * onfire;
        const double green = 255 - 170 * (hitflash - 0.7 * onfire) - 80 * onfire;
        colour = CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {red, green, green});
    }
    Set(c, V::mdl_col, colour);
}

// The feet swing: footmove runs between -1 and 1 by stride a step and
// footstep turns at each end; a footstep of neither 1 nor -1 never swings.
inline void Enemy_SwingFeet(Ctx& c, const Val& stride)
{
    if (Is(Get(c, V::footstep), 1)) {
        if (Below(Get(c, V::footmove), 1))
            Set(c, V::footmove, Get(c, V::footmove) + stride);
        else
            Set(c, V::footstep, -1);
    } else if (Is(Get(c, V::footstep), -1)) {
        c.At(2);
        if (Above(Get(c, V::footmove), -1))
            Set(c, V::footmove, Get(c, V::footmove) - stride);
        else
            Set(c, V::footstep, 1);
    }
}

// A fast boxing glove (other) of either hand: while alive self loses 8, is
// pushed, may catch a melee superpower, flashes, and a small explosion shows
// at the glove; then the kill rule.
inline void Enemy_GloveHit(Ctx& c)
{
    if (!Is(GetOther(c, V::fast), 1)) return;
    if (Is(Get(c, V::dead), 0)) {
        Set(c, V::hp, Get(c, V::hp) - Val(8));
        Set(c, V::hitflash, 1);
        Enemy_KnockFromOther(c, 7);
        Enemy_MeleeSuperpowers(c);
        c.At(2);
        const Val flash =
            InstanceCreate(c, GetOtherB(c, KWL_BVAR("x")).real(), GetOtherB(c, KWL_BVAR("y")).real(), Obj::obj_explosion);
        SetOn(flash.i32(), V::size, 15);
    }
    c.At(3);
    CallScript(c, Scr::scr_enem_kill, {});
}

}  // namespace kwl

namespace kwl {

// The floor shadow, size to each side, drawn with blending on and culling off.
inline void Enemy_Shadow(Ctx& c, double size)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_floor"),
                {x - size, y - size, 1, x + size, y + size, 1, Texture(c, Bg::bg_shadow), 1, 1});
}

// The state the models are drawn in: culled, unlit, opaque, tinted mdl_col.
inline void Enemy_ModelState(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
}

// The transform a model is drawn under: turned by angle and scaled about
// (x, y) at height 0.
inline void Enemy_ModelTransform(Ctx& c, double angle, double sx, double sy, double sz)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {sx, sy, sz});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

// The hurt flash and the ice shell under the transform in force, blending
// on; the draw alpha back to 1 after them.
inline void Enemy_DrawOverlays(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    CallScript(c, Scr::scr_enemy_draw_hurt, {});
    CallScript(c, Scr::scr_enemy_draw_frozen, {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

// The Draw's close: identity transform, white, lighting on.
inline void Enemy_DrawEnds(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}

// A wall's push: the enemy pushed off the first contact point through its
// centre, k per pixel.
inline void Enemy_PushOffWall(Ctx& c, double k)
{
    const double x = X(c);
    const double y = Y(c);
    const double cx = GetB(c, KWL_BVAR("phy_collision_x"), 0).real();
    const double cy = GetB(c, KWL_BVAR("phy_collision_y"), 0).real();
    ApplyImpulse(c, x, y, (x - cx) * k, (y - cy) * k);
}

}  // namespace kwl
