// The shared helpers of the wave and enemy code (see enemy_common.h).
#include "game/waves/enemy_common.h"

#include "engine/physics/physics_queries.h"
#include "game/scenery/room_boundaries.h"

namespace kwl {

Val Random(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("random"), {n});
}
Val Irandom(Ctx& c, double n)
{
    return CallBuiltin(c, KWL_BUILTIN("irandom"), {n});
}

Val InstanceCreate(Ctx& c, double x, double y, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object});
}

bool InstanceExists(Ctx& c, int32_t target) { return IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {target})); }

double InstanceNumber(Ctx& c, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_number"), {object}).real();
}

void InstanceDestroy(Ctx& c) { CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {}); }

void ApplyImpulse(Ctx& c, double px, double py, double ix, double iy)
{
    CallBuiltin(c, KWL_BUILTIN("physics_apply_impulse"), {px, py, ix, iy});
}

void PlayOn(Ctx& c, const Val& emitter, int32_t sound, double priority)
{
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, priority});
}

double PointDistance(Ctx& c, double x1, double y1, double x2, double y2)
{
    return CallBuiltin(c, KWL_BUILTIN("point_distance"), {x1, y1, x2, y2}).real();
}

// A target that no longer exists reads as the room origin, without a report.
static double TargetCoordinate(Ctx& c, BuiltinVar& axis)
{
    const Val target = Get(c, V::target_id);
    if (!target.isReal()) return 0;
    const Val v = GetOfB(target.i32(), axis);
    return v.isUndefined() ? 0 : v.real();
}
double TargetX(Ctx& c) { return TargetCoordinate(c, KWL_BVAR("x")); }
double TargetY(Ctx& c) { return TargetCoordinate(c, KWL_BVAR("y")); }

bool SuperpowerActive(int32_t k) { return Is(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(k, 2)), 1); }

void Enemy_ChooseTarget(Ctx& c, bool recordBoombox)
{
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    const double x = X(c);
    const double y = Y(c);
    if (InstanceExists(c, Obj::obj_boombox)) {
        Set(c, V::target_id, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_boombox}));
        if (recordBoombox) Set(c, V::target_is_boombox, 1);
        return;
    }
    if (recordBoombox) Set(c, V::target_is_boombox, 0);
    Set(c, V::target_id, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_player}));
    // Down players are passed over; the fourth nearest stands whatever its state.
    for (int32_t n = 2; n <= 4; ++n) {
        if (!Is(GetOf(int32_t(Get(c, V::target_id).real()), V::dead), 1)) break;
        Set(c, V::target_id, CallScript(c, Scr::instance_nth_nearest, {x, y, Obj::obj_player, n}));
    }
}

void Enemy_HurtSound(Ctx& c)
{
    if (!Is(GetOf(Obj::obj_ctrl, V::anticlip2), 0)) return;
    Enemy_Sfx4(c, Snd::snd_monster_hurt, Val(0.7) + Random(c, 0.4));
    SetOn(Obj::obj_ctrl, V::anticlip2, 1);
    SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 2);
}

void Enemy_BattleCry(Ctx& c, int32_t sound)
{
    if (!Is(GetOf(Obj::obj_ctrl, V::battlecried), 0)) return;
    SetOn(Obj::obj_ctrl, V::battlecried, 1);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, 1});
    PlayOn(c, emitter, sound);
    if (!Is(GetGlobal(V::is_ps4), 1)) return;
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!Is(Get(c, V::ai_on), 0)) continue;
        const Val pad = GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, Get(c, V::controller_id).i32()));
        PlayOn(c, pad, sound, 1);
    }
}

namespace {

// Puts self's centre back inside where it lies beyond an edge; true when it did.
bool PutBackInside(Ctx& c)
{
    double x = X(c);
    double y = Y(c);
    if (!Room_BackInside(c, &x, &y)) return false;
    // The ghost's sensor body passes the edges both ways.
    if (Is(GetB(c, KWL_BVAR("object_index")), Obj::obj_enemy_ghost)) return false;
    SetB(c, KWL_BVAR("x"), x);
    SetB(c, KWL_BVAR("y"), y);
    return true;
}

}  // namespace

void Enemy_BackIntoRoom(Ctx& c)
{
    // The body goes in at once: the step's close tells a body put back
    // from one its step leaves beyond by where the body lies.
    if (PutBackInside(c)) {
        SetB(c, KWL_BVAR("phy_position_x"), X(c));
        SetB(c, KWL_BVAR("phy_position_y"), Y(c));
    }
}

void Enemy_KeepInRoom(Ctx& c)
{
    // Nearly every body ends its step inside: nothing more is read for it.
    const double x = X(c), y = Y(c);
    const double w = GetBuiltinReal(c, KWL_BVAR("room_width"));
    const double h = GetBuiltinReal(c, KWL_BVAR("room_height"));
    if (x >= 0 && x <= w && y >= 0 && y <= h) return;
    double bx, by;
    if (!GetBuiltinNumber(c, KWL_BVAR("phy_position_x"), &bx) || !GetBuiltinNumber(c, KWL_BVAR("phy_position_y"), &by))
        return;
    if (bx < 0 || bx > w || by < 0 || by > h) return;
    PutBackInside(c);
}

namespace {

// The walk's settings (the match controller's mp_potential_settings):
// directions 10 degrees apart and at most 20 from its motion direction, a
// way free for two steps ahead, else a turn of 20 on the spot.
constexpr double WalkTurnStep = 10;
constexpr double WalkAhead = 2;
constexpr double WalkMostTurn = 20;
// How far out, and how finely, the way out of the walls' masks is looked
// for: past the farthest a wall's mask reaches beyond the body that holds
// the enemy (the flagpole's and the hoops' boxes 12 past their bodies, with
// an enemy's turned box up to 22.6 from its centre).
constexpr double OutReach = 64;
constexpr double OutStep = 4;
// A body at rest: slower than a hundredth of a pixel a step (phy_speed).
constexpr double AtRest = 0.01;

bool IsAtRest(Ctx& c)
{
    return GetBuiltinReal(c, KWL_BVAR("phy_speed")) < AtRest;
}

bool MaskMeetsWall(Ctx& c, double x, double y)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {x, y, Obj::obj_wall}));
}

// The walk's directions from (x, y) in its order: towards the goal, then
// turning away from it to either side by the turn step, up to 170 degrees.
template <typename Try>
bool ForWalkDirections(double goal, Try&& tryDirection)
{
    for (double m = 0; m < 180; m += WalkTurnStep)
        for (double side : {-1.0, 1.0})
            if (tryDirection(goal + side * m)) return true;
    return false;
}

// The walk finds a way from (x, y) in some direction, whatever its heading:
// the places one step and the steps ahead along it meet no wall.
bool WalkHasAWay(Ctx& c, double x, double y, double goal, double length)
{
    return ForWalkDirections(goal, [&](double t) {
        return !MaskMeetsWall(c, x + LengthdirX(length, t), y + LengthdirY(length, t)) &&
               !MaskMeetsWall(c, x + LengthdirX(WalkAhead * length, t), y + LengthdirY(WalkAhead * length, t));
    });
}

// The step of length from where self stands towards the nearest place its
// mask meets no wall, looked for along the walk's directions (the nearest
// place wins, the walk's order between places as near); the motion
// direction turns to it, as the walk's steps turn it. Nothing when no such
// place lies within OutReach.
void StepOutOfWalls(Ctx& c, double x, double y, double goal, double length)
{
    for (double d = OutStep; d <= OutReach; d += OutStep)
        if (ForWalkDirections(goal, [&](double t) {
                if (MaskMeetsWall(c, x + LengthdirX(d, t), y + LengthdirY(d, t))) return false;
                SetB(c, KWL_BVAR("direction"), t);
                SetB(c, KWL_BVAR("x"), x + LengthdirX(length, t));
                SetB(c, KWL_BVAR("y"), y + LengthdirY(length, t));
                return true;
            }))
            return;
}

// The walk's step tested by the body as well as the mask: the potential
// step with the walk's settings (mp_potential_step_object's own order and
// turn on the spot), a place free where the mask meets no wall's mask and
// the body no wall's body.
bool PlaceFreeForBody(Ctx& c, double x, double y)
{
    return !MaskMeetsWall(c, x, y) && !Physics_BodyMeetsStaticBodyAt(c.self, float(x), float(y), Obj::obj_wall) &&
           !Physics_BodyMeetsStaticBodyAt(c.self, float(x), float(y), Obj::obj_roomboundaries);
}
void WalkByBody(Ctx& c, double tx, double ty, double length, double side)
{
    const double x = X(c);
    const double y = Y(c);
    const double heading = GetBuiltinReal(c, KWL_BVAR("direction"));
    const double goal = PointDirection(c, x, y, tx, ty);
    if (PointDistance(c, x, y, tx, ty) <= length) {
        if (PlaceFreeForBody(c, tx, ty)) {
            SetB(c, KWL_BVAR("direction"), goal);
            SetB(c, KWL_BVAR("x"), tx);
            SetB(c, KWL_BVAR("y"), ty);
        }
        return;
    }
    const bool stepped = ForWalkDirections(goal, [&](double t) {
        double turn = std::fabs(std::fmod(t - heading, 360.0));
        if (turn > 180) turn = 360 - turn;
        if (turn > WalkMostTurn) return false;
        if (!PlaceFreeForBody(c, x + LengthdirX(WalkAhead * length, t), y + LengthdirY(WalkAhead * length, t)) ||
            !PlaceFreeForBody(c, x + LengthdirX(length, t), y + LengthdirY(length, t)))
            return false;
        SetB(c, KWL_BVAR("direction"), t);
        SetB(c, KWL_BVAR("x"), x + LengthdirX(length, t));
        SetB(c, KWL_BVAR("y"), y + LengthdirY(length, t));
        return true;
    });
    if (stepped) return;
    // Pushed in to rest with its mask in a wall's, it finds no place free
    // where it stands and turned on the spot for good (an enemy wizard pushed
    // under the suburb's toll booth barrier, its mask in the barrier's, seed
    // 70144): it steps out of the walls' masks, as the walk does.
    if (MaskMeetsWall(c, x, y) && IsAtRest(c)) {
        StepOutOfWalls(c, x, y, goal, length);
        return;
    }
    SetB(c, KWL_BVAR("direction"), heading + side * WalkMostTurn);
}

// The turn from one direction to another, within half a turn either way
// (positive anticlockwise).
double SignedTurn(double from, double to)
{
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// The walk's step of length along the unit vector (ux, uy) presses the body
// square into a wall's body (or an edge) it touches, carrying it along that
// body less than a body at rest moves. A body wider than its mask slides
// along a wall across its way, the walk's steps pressing it in, towards the
// point of the wall nearest its target, and comes to rest there, the walk
// still finding the way ahead free by its mask, for good (the wizard boss
// under the middle barrier of the suburb's south road, its target beyond,
// seed 40196). Only a body at rest along that body is held so: one a push
// carries along it or away from it moves on by the push (a foot minion
// carried 2.15 pixels a step off a wall of the suburb walked by its body,
// seed 7008). Its speed away from the wall counts for nothing: a body the
// walk presses in is pushed back out by the wall, as fast as the walk's
// step or faster.
bool PressedSquare(Ctx& c, double ux, double uy, double length)
{
    constexpr int Most = 8;
    float nx[Most], ny[Most];
    int n = Physics_StaticContactNormals(c.self, nx, ny, Most, Obj::obj_wall);
    n += Physics_StaticContactNormals(c.self, nx + n, ny + n, Most - n, Obj::obj_roomboundaries);
    for (int i = 0; i < n; ++i) {
        const double in = ux * nx[i] + uy * ny[i];
        if (in > 0 && length * std::fabs(ux * ny[i] - uy * nx[i]) < AtRest && Enemy_AtRestAlong(c, nx[i], ny[i]))
            return true;
    }
    return false;
}

// The walk's step along the unit vector (ux, uy) presses into a room's edge
// the body touches. The walk knows no edges: beside one it takes a way past
// it as free, and each step pressed the body into the edge for good while a
// wall stood between it and its target inside (a robot at the suburb's east
// edge north of the big rock 100374 that runs past it, its target south of
// the rock, seed 50447). Only a body at rest along the edge is held so: one
// a push carries along it moves on by the push (a foot minion carried east
// along the school's south edge walked by its body for some ninety steps,
// seed 7000).
bool IntoAnEdge(Ctx& c, double ux, double uy)
{
    constexpr int Most = 4;
    float nx[Most], ny[Most];
    const int n = Physics_StaticContactNormals(c.self, nx, ny, Most, Obj::obj_roomboundaries);
    for (int i = 0; i < n; ++i)
        if (ux * nx[i] + uy * ny[i] > 0 && Enemy_AtRestAlong(c, nx[i], ny[i])) return true;
    return false;
}

void WalkAroundWallsOnce(Ctx& c, double tx, double ty, const Val& length, double side)
{
    const double x = X(c);
    const double y = Y(c);
    // Held where its mask passes and its body does not, it walks by its body
    // until it sees its target past the walls again.
    if (Holds(c, V::stuck, 1)) {
        if (Enemy_WallToTarget(c)) {
            if (length.isReal() && length.real() > 0) WalkByBody(c, tx, ty, length.real(), side);
            return;
        }
        Set(c, V::stuck, 0);
    }
    const double heading = GetBuiltinReal(c, KWL_BVAR("direction"));
    CallBuiltin(c, KWL_BUILTIN("mp_potential_step_object"), {tx, ty, length, Obj::obj_wall});
    // The walk's turn on the spot, to the side the walk keeps.
    if (side < 0 && X(c) == x && Y(c) == y && GetBuiltinReal(c, KWL_BVAR("direction")) != heading)
        SetB(c, KWL_BVAR("direction"), heading - WalkMostTurn);
    // Its step (along the motion direction the walk turned it to) went into
    // the corner of two walls' bodies its body touches: held so, it walks by
    // its body from this step on instead. The room's edges hold its body as
    // the walls do, while the walk, which steers around walls alone, finds
    // every place beyond them free: it led bodies wider than their masks
    // into the corner of the suburb's toll booth and the south edge, on its
    // way under the booth past the edge, for good (a snowman, an abe, a
    // dragon, the worm boss; seeds 10350 and 30282). An edge counts here
    // with the walls, and in the walk by body.
    const double stepDirection = GetBuiltinReal(c, KWL_BVAR("direction"));
    const double stepX = LengthdirX(1, stepDirection), stepY = LengthdirY(1, stepDirection);
    if ((X(c) != x || Y(c) != y) && length.isReal() &&
        (Enemy_PushHeld(c, stepX, stepY, Obj::obj_wall, true) || PressedSquare(c, stepX, stepY, length.real()) ||
         IntoAnEdge(c, stepX, stepY))) {
        SetB(c, KWL_BVAR("direction"), heading);
        SetB(c, KWL_BVAR("x"), x);
        SetB(c, KWL_BVAR("y"), y);
        Set(c, V::stuck, 1);
        WalkByBody(c, tx, ty, length.real(), side);
        return;
    }
    // Only where the walk is held for good: it left the enemy where it stood,
    // in a wall's mask, at rest, with no way free in any direction; where one
    // is free, the walk's own turning on the spot finds it. A body a push
    // still carries through a wall's mask is left to the push, as the walk
    // leaves it: it is held only while the push lasts (robots knocked into
    // a mask in the school's and the suburb's first waves walked on by
    // themselves two steps later).
    if (X(c) != x || Y(c) != y || !length.isReal() || !(length.real() > 0) || !MaskMeetsWall(c, x, y) ||
        !IsAtRest(c))
        return;
    const double goal = PointDirection(c, x, y, tx, ty);
    if (!WalkHasAWay(c, x, y, goal, length.real())) StepOutOfWalls(c, x, y, goal, length.real());
}

}  // namespace

void Enemy_WalkAroundWalls(Ctx& c, double tx, double ty, const Val& length)
{
    // The walk turns on the spot always the same way, anticlockwise, and
    // takes the way free nearest its target within its turn: where a wall
    // across the way to the target has a pocket on that side (a potted plant
    // by a house's corner closing the way along its wall), the walk follows
    // the wall into the pocket, turns away from its end, comes round to the
    // wall again and goes round so for good (a dodgeball west of the
    // suburb's north-east house, the plant at its north-west corner, seeds
    // 20028 and 30013). Once its turns in one step after another add up to
    // a whole turn one way, it has gone round: it turns on the spot the
    // other way from then on, until it sees its target past the walls again.
    // Only the turns of the steps it takes count: one turning on the spot
    // for good is held, not going round. Nor do the turns of a step a push
    // carries, the body faster than the walk's own step: a ninja dashing at
    // 3.6 pixels a step turned the other way, its walk's turns added up since
    // it last saw its target (the suburb, seed 7001); after such a step its
    // walk around walls begins anew, its turns from nothing.
    double side;
    if (!RealIn(c, V::walk_side, &side) || side != -1) side = 1;
    const double x = X(c);
    const double y = Y(c);
    const double heading = GetBuiltinReal(c, KWL_BVAR("direction"));
    WalkAroundWallsOnce(c, tx, ty, length, side);
    if (X(c) == x && Y(c) == y) return;
    double turned;
    if (!RealIn(c, V::walk_turned, &turned)) turned = 0;
    if (!length.isReal() || GetBuiltinReal(c, KWL_BVAR("phy_speed")) > length.real()) {
        if (turned != 0) Set(c, V::walk_turned, 0);
        return;
    }
    turned += SignedTurn(heading, GetBuiltinReal(c, KWL_BVAR("direction")));
    if (std::fabs(turned) >= 360) {
        turned = 0;
        Set(c, V::walk_side, -side);
    }
    Set(c, V::walk_turned, turned);
}

bool Enemy_PushHeld(Ctx& c, double px, double py, int32_t walls, bool edges)
{
    if (px == 0 && py == 0) return false;
    constexpr int Most = 8;
    float nx[Most], ny[Most];
    int n = Physics_StaticContactNormals(c.self, nx, ny, Most, walls);
    if (edges) n += Physics_StaticContactNormals(c.self, nx + n, ny + n, Most - n, Obj::obj_roomboundaries);
    const auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // Between the two normals, on the side where they are less than
            // half a turn apart.
            const double between = cross(nx[i], ny[i], nx[j], ny[j]);
            if (std::fabs(between) < 1e-6) continue;
            const double a = cross(nx[i], ny[i], px, py) / between;
            const double b = cross(px, py, nx[j], ny[j]) / between;
            if (a >= 0 && b >= 0) return true;
        }
    return false;
}

bool Enemy_AtRestAlong(Ctx& c, double nx, double ny)
{
    const double vx = GetBuiltinReal(c, KWL_BVAR("phy_speed_x"));
    const double vy = GetBuiltinReal(c, KWL_BVAR("phy_speed_y"));
    return std::fabs(vx * ny - vy * nx) < AtRest && vx * nx + vy * ny <= 0;
}

bool Enemy_WallToTarget(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    const double tx = TargetX(c);
    const double ty = TargetY(c);
    const Val wall = CallBuiltin(c, KWL_BUILTIN("collision_line"), {x, y, tx, ty, Obj::obj_wall, 1, 1});
    return Gt(wall.real(), 0.5);
}

void Wave_ClosingBursts(Ctx& c)
{
    const Val centre = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion);
    SetOn(centre.i32(), V::size, 48);
    SetOn(centre.i32(), V::z, 40);
    for (int32_t i = 0; i < 5; ++i) {
        c.At(4);
        Set(c, V::randomdir, Random(c, 360));
        Set(c, V::randomdist, Random(c, 100));
        const double dist = 20 + Get(c, V::randomdist).real();
        const double dir = Get(c, V::randomdir).real();
        const Val flash = InstanceCreate(c, X(c) + LengthdirX(dist, dir), Y(c) + LengthdirY(dist, dir), Obj::obj_implosion);
        SetOn(flash.i32(), V::size, Val(16) + Val(0.1) * Get(c, V::randomdist));
        SetOn(flash.i32(), V::z, Val(20) + Random(c, 60));
    }
}

}  // namespace kwl
