// What the bot's step shares between its sections: the tests as its source
// makes them, the few built-ins it calls many times, and the sections
// themselves in the order the step runs them.
#pragma once

#include "game/kwl/kwl.h"

namespace ai {

using namespace kwl;

// ---- Tests ------------------------------------------------------------------------

inline bool IsNumber(const Val& v) { return v.isNumber(); }
// v == k: kwl's one equality.
using kwl::Is;
// v > k, v < k: after the runtime's conversion (which reports a bad kind).
inline bool More(const Val& v, double k) { return Gt(v.real(), k); }
inline bool Less(const Val& v, double k) { return Lt(v.real(), k); }

// ---- Built-ins ----------------------------------------------------------------------

inline double X(Ctx& c) { return GetBuiltinReal(c, KWL_BVAR("x")); }
inline double Y(Ctx& c) { return GetBuiltinReal(c, KWL_BVAR("y")); }
inline double XOf(const Val& who) { return GetOfB(who.i32(), KWL_BVAR("x")).real(); }
inline double YOf(const Val& who) { return GetOfB(who.i32(), KWL_BVAR("y")).real(); }

inline double Random(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("random"), {Val(n)}).real();
}
// random(1) > p: a chance of 1 - p, one draw.
inline bool Chance(Ctx& c, double p) { return Gt(Random(c, 1), p); }
inline bool Exists(Ctx& c, const Val& what) { return IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {what})); }
inline Val Nearest(Ctx& c, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {Val(X(c)), Val(Y(c)), Val(object)});
}
inline double DistanceToObject(Ctx& c, const Val& what)
{
    return CallBuiltin(c, KWL_BUILTIN("distance_to_object"), {what}).real();
}
inline double PointDistance(Ctx& c, double x1, double y1, double x2, double y2)
{
    return CallBuiltin(c, KWL_BUILTIN("point_distance"), {Val(x1), Val(y1), Val(x2), Val(y2)}).real();
}
inline double PointDirection(Ctx& c, double x1, double y1, double x2, double y2)
{
    return CallBuiltin(c, KWL_BUILTIN("point_direction"), {Val(x1), Val(y1), Val(x2), Val(y2)}).real();
}
inline double AngleDifference(Ctx& c, double a, double b)
{
    return CallBuiltin(c, KWL_BUILTIN("angle_difference"), {Val(a), Val(b)}).real();
}
// The distance from self to the target of this step (target_enem).
inline double TargetDistance(Ctx& c, const Val& target)
{
    return PointDistance(c, X(c), Y(c), XOf(target), YOf(target));
}
// True when no static scenery (obj_wall and its children) lies on the line to the target.
inline bool ClearLine(Ctx& c, const Val& target)
{
    const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_line"), {Val(X(c)), Val(Y(c)), Val(XOf(target)),
                                                                    Val(YOf(target)), Val(Obj::obj_wall), Val(1), Val(1)});
    return !IsTrue(hit);
}

// An impulse of length `length` at the bot's own position; the direction is
// given once for each component, as the script writes it.
inline void Impulse(Ctx& c, double length, double directionX, double directionY)
{
    const double x = X(c), y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("physics_apply_impulse"),
                {Val(x), Val(y), Val(LengthdirX(length, directionX)), Val(LengthdirY(length, directionY))});
}
// movespd * factor, the length of every push, by the runtime's product of a
// value and a real: a movespd that is no number raises its type error there.
inline double MoveLength(Ctx& c, double factor) { return (Get(c, V::movespd) * Val(factor)).real(); }
// An impulse of movespd * factor from the bot toward an instance.
inline void ImpulseToward(Ctx& c, const Val& where, double factor)
{
    const double length = MoveLength(c, factor);
    const double dx = PointDirection(c, X(c), Y(c), XOf(where), YOf(where));
    const double dy = PointDirection(c, X(c), Y(c), XOf(where), YOf(where));
    Impulse(c, length, dx, dy);
}
// Turns the aim a fraction of the way toward the direction from `what` to
// the bot, so that shoot_rot + 180 points at it.
inline void TurnAimToward(Ctx& c, const Val& what, double rate)
{
    const double aim = GetReal(c, V::shoot_rot);
    const double back = PointDirection(c, XOf(what), YOf(what), X(c), Y(c));
    Set(c, V::shoot_rot, aim + AngleDifference(c, -aim, -back) * rate);
}
// The resting aim: a twentieth of the way toward -(move_rot + 180).
inline void IdleAim(Ctx& c)
{
    const double aim = GetReal(c, V::shoot_rot);
    const double heading = GetReal(c, V::move_rot);
    Set(c, V::shoot_rot, aim + AngleDifference(c, -aim, heading + 180) * 0.05);
}

// A push of movespd * factor toward the corner of the bot's slot beside the
// living players' average (none for a slot outside 1 to 4). With
// `firstLine`, the slot tests post firstLine, +2, +4, +6 and each impulse the
// number after its test.
void ToCorner(Ctx& c, double factor, int32_t firstLine = 0);
// A push toward the detour waypoint when one is set (none when it is gone),
// else toward the goal. A caller that numbers them passes the statement
// numbers of the two pushes.
void Walk(Ctx& c, const Val& goal, int32_t waypointLine = 0, int32_t goalLine = 0);

inline void Sprint(Ctx& c) { CallScript(c, Scr::scr_player_sprint, {}); }
inline Val Shoot(Ctx& c) { return CallScript(c, Scr::scr_shoot, {}); }

// The revive ticks' reach test, inside a with over the players with the
// reviver as other: true for a downed teammate within 80 of the reviver,
// which is marked revive_me; one out of reach is unmarked.
inline bool DownedWithinReach(Ctx& c)
{
    if (!Is(Get(c, V::dead), 1)) return false;
    if (Eq(GetB(c, KWL_BVAR("id")), GetOtherB(c, KWL_BVAR("id")))) return false;
    const double gap =
        PointDistance(c, X(c), Y(c), GetOtherB(c, KWL_BVAR("x")).real(), GetOtherB(c, KWL_BVAR("y")).real());
    if (!Lt(gap, 80)) {
        Set(c, V::revive_me, 0);
        return false;
    }
    Set(c, V::revive_me, 1);
    return true;
}

// ---- The sections, in the order of the step ----------------------------------------------

// Mode 1: waypoint, strafing and the group's corner; then the choice of a
// downed teammate (source lines 15-91).
void MoveWithGroup(Ctx& c);
// Going to the teammate being revived (lines 114-142).
void ApproachRevive(Ctx& c);
// The body turned to the direction of travel (lines 163-165).
void TurnBody(Ctx& c);
// Without a weapon: the far give-up, the goal choice, the crate and the
// pickup errands (lines 170-294).
void FetchWeapon(Ctx& c);
// Modes 1 and 2.1: target choice, aim, firing gates and the weapon rule;
// other modes the idle aim (lines 313-876).
void Fight(Ctx& c);
// The weapon rule of the held weapon (lines 389-846).
void UseWeapon(Ctx& c, const Val& target);

}  // namespace ai
