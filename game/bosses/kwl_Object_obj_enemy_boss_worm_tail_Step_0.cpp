// obj_enemy_boss_worm_tail Step: the segment's birth and burst, its hit
// jolt and shared upkeep, and its six-step death that sends the head fleeing.
// Only the tail end shows burning and hit colours.
#include "game/bosses/boss_common.h"

using namespace kwl;

namespace {

void Dying(Ctx& c)
{
    for (With w(c, Obj::obj_enemy_boss_worm); w; w.Next()) Set(c, V::runaway, 1);
    if (Is(Get(c, V::dead_snd), 0)) {
        Set(c, V::dead_snd, 1);
        Enemy_Sfx4(c, Snd::snd_wormtaildie, 1);
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, -240000, 0});
    }
    if (Gt(Random(c, 1).real(), 0.85)) {
        const Val a = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        const Val b = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, a * Val(800), b * Val(800)});
        const Val t = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {t * Val(800)});
        const Scatter p1 = Boss_Scatter(c, X(c), Y(c), 200);
        const Val z1 = Random(c, 40) + Val(20);
        Boss_Blast(c, Obj::obj_implosion, p1.x, p1.y, 30, z1);
        const Scatter p2 = Boss_Scatter(c, X(c), Y(c), 200);
        const Val z2 = Random(c, 40) + Val(20);
        Boss_Blast(c, Obj::obj_explosion, p2.x, p2.y, 20, z2);
    }
    InstanceCreate(c, X(c), Y(c), Obj::obj_flame_expl);
    const bool smoke = Gt(Random(c, 1).real(), 0.5);
    if (smoke) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
    if (Above(Get(c, V::height), 0.1))
        Set(c, V::height, Get(c, V::height) - Val(0.1));
    else
        InstanceDestroy(c);
}

// A segment caught on a prop: the two it is jointed to, its leader and the
// one it leads, both lie beyond a wall's body it touches, each more into that
// body than along it. The links pass over props the segments cannot pass: a
// head that went round the suburb's north-east house's potted plant the way
// its tail had not drew a segment into the notch under the plant, the link
// ahead through the slit between plant and house, the one behind over the
// plant; every pull of the head drew that segment into the plant, and its
// thrust at its target, in plain sight, was held there for good (seed 9025).
// Caught so for five seconds on end (stuck counts the steps; a chain that
// only slides round a prop's end is caught for well under one), the segment
// goes through that body as its links do: it is put at the first place on
// the way to them where its body is clear of the walls.
// One link over a prop holds the worm as well: the chain lay across the
// camp's mossy log, a segment on either side, each pulled into the log by
// the other, the head short of its target and the tail's end behind the log
// out of every player's line (seed 20670429, map 2); it wrapped round a
// scaled rock with three segments in its mask, the head still with its
// target in sight (seed 20470237, from step 9000 to 86000). Touching a wall's
// body with the link to its leader through a static body, five seconds on
// end, the segment goes through towards its leader alike; the next one, its
// link then over the prop, follows in turn. And the first segment, which the
// head's thrust pressed through their link into the corner of the suburb's
// north house and the potted plant by its south wall, held the head short of
// the house, which it never touched, so its back-off never started, the
// tail's end beyond the house, for good (seed 20471040, map 1): the head
// facing it and it between the head and a wall's body it touches (each
// within an eighth of a turn), five seconds on end, the head's line to its
// target blocked, the head backs off as a touch of a prop makes it.
bool LinkOverProp(Ctx& c, double x, double y, double lx, double ly)
{
    const double d = std::hypot(lx - x, ly - y);
    for (double t = 4; t < d - 4; t += 4)
        if (Physics_PointInStaticBody(c.self, float(x + (lx - x) * t / d), float(y + (ly - y) * t / d))) return true;
    return false;
}

void LetThrough(Ctx& c)
{
    constexpr double HeldSteps = 300;
    constexpr int Most = 8;
    float nx[Most], ny[Most];
    const int n = Physics_StaticContactNormals(c.self, nx, ny, Most, Obj::obj_wall);
    double held = 0;
    const bool counting = RealIn(c, V::stuck, &held) && held > 0;
    const int32_t self = int32_t(SelfId(c));
    const int32_t leader = Get(c, V::connect_id).i32();
    const bool led = n > 0 && InstanceExists(c, leader);
    int32_t follower = -1;
    if (led)
        for (With w(c, Obj::obj_enemy_boss_worm_tail); w; w.Next())
            if (Is(Get(c, V::connect_id), self)) follower = int32_t(SelfId(c));
    const double x = X(c), y = Y(c);
    double to[2][2] = {};
    bool linked[2] = {false, false};
    for (int side = 0; side < 2 && led; ++side) {
        const int32_t next = side ? follower : leader;
        if (next < 0) continue;
        const double dx = GetOfB(next, KWL_BVAR("x")).real() - x;
        const double dy = GetOfB(next, KWL_BVAR("y")).real() - y;
        const double d = std::hypot(dx, dy);
        linked[side] = d > 0;
        if (linked[side]) {
            to[side][0] = dx / d;
            to[side][1] = dy / d;
        }
    }
    const double least = std::sqrt(0.5);
    bool caught = false, pressed = false;
    for (int i = 0; i < n && linked[0] && linked[1] && !caught; ++i)
        caught = to[0][0] * nx[i] + to[0][1] * ny[i] > least && to[1][0] * nx[i] + to[1][1] * ny[i] > least;
    // The head's facing, at its target, towards its first segment.
    bool thrust = false;
    if (linked[0] && Is(Get(c, V::numb), 1)) {
        const double facing = -GetOfB(leader, KWL_BVAR("phy_rotation")).real();
        thrust = -(LengthdirX(1, facing) * to[0][0] + LengthdirY(1, facing) * to[0][1]) > least;
    }
    for (int i = 0; i < n && thrust && !caught && !pressed; ++i)
        pressed = to[0][0] * nx[i] + to[0][1] * ny[i] < -least;
    const bool across = linked[0] && !caught && !pressed &&
                        LinkOverProp(c, x, y, GetOfB(leader, KWL_BVAR("x")).real(), GetOfB(leader, KWL_BVAR("y")).real());
    if (!caught && !pressed && !across) {
        if (counting) Set(c, V::stuck, 0);
        return;
    }
    Set(c, V::stuck, held + 1);
    if (held + 1 < HeldSteps) return;
    if (pressed) {
        Set(c, V::stuck, 0);
        for (With w(c, leader); w; w.Next())
            if (Enemy_WallToTarget(c)) Boss_StartStrafe(c);
        return;
    }
    const double ux = caught ? to[0][0] + to[1][0] : to[0][0], uy = caught ? to[0][1] + to[1][1] : to[0][1];
    const double u = std::hypot(ux, uy);
    if (!(u > 0)) return;
    // Within two links: through the prop and past its far side.
    for (int d = 2; d <= 120; ++d) {
        const double px = x + ux / u * d, py = y + uy / u * d;
        if (Physics_BodyMeetsStaticBodyAt(c.self, float(px), float(py))) continue;
        SetB(c, KWL_BVAR("x"), px);
        SetB(c, KWL_BVAR("y"), py);
        Set(c, V::stuck, 0);
        return;
    }
}

void ClampHealth(Ctx& c)
{
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
}

}  // namespace

void kwl_Object_obj_enemy_boss_worm_tail_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    Enemy_TakePhysicsPosition(c);
    ClampHealth(c);
    const bool tailEnd = Is(Get(c, V::amend), 1);
    if (!tailEnd && Is(Get(c, V::onfire), 1)) Set(c, V::onfire, 0);
    c.At(5);
    if (Is(Get(c, V::born), 0)) {
        if (Below(Get(c, V::born_fd), 1))
            Boss_Materialise(c, false, false);
        else
            Boss_Arrive(c, false);
    } else if (Is(Get(c, V::born), 1)) {
        Boss_HitJolt(c, 0.9, -1, 1, 180000);
        CallScript(c, Scr::scr_enemy_step_bosswiz, {});
        if (!Is(Get(c, V::amend), 1)) Set(c, V::mdl_col, 16777215);
        if (Is(Get(c, V::dead), 1))
            Dying(c);
        else
            LetThrough(c);
    }
    c.At(6);
    Enemy_GivePhysicsPosition(c);
    ClampHealth(c);
}
