// The movement impulse a living player steers with, from its boosts, the
// weapon in hand, three superpowers and the Friend Zone; and the throw of a
// launch pad, which goes on for downed players too.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

constexpr int32_t SuperSonic = 22;
constexpr int32_t ZoneRunner = 29;   // extra speed out of the Friend Zone
constexpr int32_t MeleeRunner = 30;  // extra speed with a melee weapon
constexpr int32_t LightUpShoes = 34;

// A lone player always counts as out of the zone.
bool OutOfZone()
{
    const double alive = Num(GetGlobal(V::players_alive));
    const double radius = Num(GetOf(Obj::obj_ctrl, V::friendzone_radius)) *
                          (1 + Num(GetOf(Obj::obj_ctrl, V::friendzone_radius_multiplier)) *
                                   Num(GetOf(Obj::obj_ctrl, V::day_var))) *
                          alive;
    return !Lt(Num(GetOf(Obj::obj_ctrl, V::player_alive_dist)), radius) || Lt(alive, 2);
}

bool MeleeInHand(const Val& weapon)
{
    for (double kind : {0, 3, 11, 16, 22, 26, 32})
        if (Eq(weapon, Val(kind))) return true;
    return false;
}

double BaseSpeed(Ctx& c)
{
    const Val weapon = Get(c, V::weapon);
    if (Is(c, V::super_2, 1) || Gt(Num(c, V::ultraed), 0) || Is(weapon, LightUpShoes)) return 115;
    const bool sonic = DreamActive(SuperSonic);
    const bool zoneRunner = DreamActive(ZoneRunner) && OutOfZone();
    const bool meleeRunner = DreamActive(MeleeRunner) && MeleeInHand(weapon);
    if (sonic && (zoneRunner || meleeRunner)) return 98;
    if (sonic) return 78;
    if (zoneRunner || meleeRunner) return 87;
    return 58;
}

}  // namespace

void MovementSpeed(Ctx& c)
{
    c.At(250);
    const double base = BaseSpeed(c);
    Set(c, V::movespd, base + 15 * Num(GetOf(Obj::obj_ctrl, V::fd_h)));
}

void LaunchPad(Ctx& c)
{
    c.At(304);
    // The test compares as compiled code does: a value that is no number
    // orders above every number, so it passes and the -= below complains.
    if (Value_Compare(Get(c, V::mc_power).raw(), Val(0).raw(), Tolerance) <= 0) return;
    SubtractFrom(c, V::mc_power, 250);
    const double power = Num(c, V::mc_power);
    const double dir = Num(c, V::mc_dir);
    ApplyImpulse(c, X(c), Y(c), LengthdirX(power, dir), LengthdirY(power, dir));
}

}  // namespace player::step
