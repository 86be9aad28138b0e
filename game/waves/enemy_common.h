// Helpers the wave director, the enemy framework and the enemy kinds share:
// the built-ins they call most, with one side effect per call, and the rules
// several events repeat (the target choice, the gated hurt cry, the battle
// cry, the line-of-sight check).
#pragma once

#include "game/kwl/kwl.h"

namespace kwl {

// A value equal to a number: only numbers within the tolerance.
inline bool Is(const Val& v, double d) { return v.isReal() && Eq(v.real(), d); }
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
double PointDirection(Ctx& c, double x1, double y1, double x2, double y2);
double PointDistance(Ctx& c, double x1, double y1, double x2, double y2);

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
// The target's position (0, 0 when it no longer exists).
double TargetX(Ctx& c);
double TargetY(Ctx& c);
// Superpower k has been chosen (obj_ctrl's dream_pool[k, 2] is 1).
bool SuperpowerActive(int32_t k);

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
        if (form != 'E') Set(c, V::state, Enemy_WallToTarget(c) ? 1 : 2);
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
inline void Enemy_TakePhysicsPosition(Ctx& c)
{
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
}
inline void Enemy_GivePhysicsPosition(Ctx& c)
{
    SetB(c, KWL_BVAR("phy_position_x"), GetB(c, KWL_BVAR("x")));
    SetB(c, KWL_BVAR("phy_position_y"), GetB(c, KWL_BVAR("y")));
}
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
