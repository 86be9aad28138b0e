// The old bot's last blocks: the aim test against target_enem, then one
// firing rule per weapon kind 0 to 17 in the script's order. A rule tests the
// held weapon, then a chance, a range and, for some kinds, a clear line past
// the static scenery or a crowd of enemies; when all pass it may turn the aim
// or set a charge, then asks scr_shoot for the shot (which keeps its own
// cool-down and ammunition). Kinds 18 and up have no rule here.
#include "game/ai/ai_old_bot.h"

#include "game/ai/ai_common.h"

using namespace kwl;
using namespace ai;

namespace {

enum class Prep { None, SwordSpread, HammerSpread, BowCharge, SlingshotCharge, SoakerCharge };

struct FireRule {
    int32_t kind;
    int32_t line;     // the statement of its weapon test; the tests follow one per statement
    double chance;    // random(1) must exceed it
    double range;     // the target strictly nearer
    bool rangeFirst;  // the fists measure before they draw
    bool crowd;       // five or more enemies (bosses and tail segments count)
    bool sight;       // no obj_wall (or child) on the line to the target
    Prep prep;
};

// In the order the script tests them: 0, 3, 1, 4, 2, then 5 to 17.
constexpr FireRule Rules[] = {
    {0, 314, 0.95, 160, true, false, false, Prep::None},             // fists
    {3, 323, 0.95, 500, false, false, false, Prep::SwordSpread},     // wooden sword
    {1, 332, 0.96, 500, false, false, true, Prep::None},             // flash camera
    {4, 342, 0.98, 800, false, false, true, Prep::BowCharge},        // bow n arrow
    {2, 357, 0.3, 500, false, false, true, Prep::None},              // marshmallow gun
    {5, 367, 0.3, 200, false, false, true, Prep::None},              // hair dryer
    {6, 377, 0.97, 700, false, false, true, Prep::None},             // bottle rocket
    {7, 387, 0.97, 700, false, true, false, Prep::None},             // boombox
    {8, 397, 0.3, 400, false, false, true, Prep::None},              // electric guitar
    {9, 407, 0.98, 200, false, false, true, Prep::None},             // boomerang
    {10, 417, 0.98, 800, false, false, true, Prep::SlingshotCharge}, // slingshot
    {11, 432, 0.95, 500, false, false, false, Prep::HammerSpread},   // squeaky hammer
    {12, 441, 0.97, 700, false, true, false, Prep::None},            // bubble gum
    {13, 452, 0.96, 500, false, false, true, Prep::None},            // water pistol
    {14, 463, 0.98, 800, false, false, true, Prep::SoakerCharge},    // mega soaker
    {15, 479, 0.98, 700, false, false, false, Prep::None},           // dog doo
    {16, 490, 0.95, 150, false, false, false, Prep::None},           // boxing gloves
    {17, 499, 0.98, 600, false, false, false, Prep::None},           // paper airplane
};

// The target's position, read afresh through target_enem each time. A
// target that is gone reads as undefined, so the built-in that gets it
// reports the bad argument instead of aiming at the room's corner.
Val TargetX(Ctx& c) { return GetOfB(Get(c, V::target_enem).i32(), KWL_BVAR("x")); }
Val TargetY(Ctx& c) { return GetOfB(Get(c, V::target_enem).i32(), KWL_BVAR("y")); }

// The aim test: the signed gap from the aim to the direction from the target
// to the bot must lie below 20 degrees; an aim far behind passes.
bool AimOnTarget(Ctx& c)
{
    c.At(311);
    const Val aim = CallBuiltin(c, KWL_BUILTIN("point_direction"),
                                {TargetX(c), TargetY(c), GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y"))});
    const Val gap = CallBuiltin(c, KWL_BUILTIN("angle_difference"), {Get(c, V::shoot_rot), aim});
    return Lt(gap.real(), 20);
}

bool InRange(Ctx& c, double range)
{
    const Val d = CallBuiltin(c, KWL_BUILTIN("point_distance"),
                              {GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), TargetX(c), TargetY(c)});
    return Lt(d.real(), range);
}

bool LineClear(Ctx& c)
{
    const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_line"),
                                {GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), TargetX(c), TargetY(c),
                                 Val(Obj::obj_wall), Val(1), Val(1)});
    return !IsTrue(hit);
}

bool Crowd(Ctx& c)
{
    const Val n = CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(Obj::obj_enemy)});
    return !Lt(n.real(), 5);
}

// The aim thrown off by one of the offsets; it stays, and the aiming of the
// next steps works it off.
void Spread(Ctx& c, Args offsets)
{
    const Val turn = CallBuiltin(c, KWL_BUILTIN("choose"), offsets);
    Val aim = Get(c, V::shoot_rot);
    Value_AddAssign(aim.raw(), const_cast<RValue*>(turn.raw()));
    Set(c, V::shoot_rot, aim);
}

// The base charge, now and then raised to one of the listed values. The
// statements follow the line-of-sight test `line` with one left empty.
void Charge(Ctx& c, int32_t line, VariableId charge, double base, double reroll, Args values)
{
    c.At(line + 2);
    Set(c, charge, base);
    c.At(line + 3);
    if (Chance(c, reroll)) {
        c.At(line + 4);
        Set(c, charge, CallBuiltin(c, KWL_BUILTIN("choose"), values));
    }
}

void RunRule(Ctx& c, const FireRule& rule)
{
    int32_t line = rule.line;
    c.At(line);
    if (!Is(Get(c, V::weapon), rule.kind)) return;
    if (rule.rangeFirst) {
        c.At(++line);
        if (!InRange(c, rule.range)) return;
        c.At(++line);
        if (!Chance(c, rule.chance)) return;
    } else {
        c.At(++line);
        if (!Chance(c, rule.chance)) return;
        if (rule.crowd) {
            c.At(++line);
            if (!Crowd(c)) return;
        }
        c.At(++line);
        if (!InRange(c, rule.range)) return;
        if (rule.sight) {
            c.At(++line);
            if (!LineClear(c)) return;
        }
    }
    switch (rule.prep) {
    case Prep::None:
        break;
    case Prep::SwordSpread:
        c.At(++line);
        Spread(c, {-120, -70, 70, 120});
        break;
    case Prep::HammerSpread:
        c.At(++line);
        Spread(c, {-10, -5, 5, 10});
        break;
    case Prep::BowCharge:
        Charge(c, line, V::ammo_4_charge, 1, 0.9, {2, 3, 4, 5, 6, 7, 8});
        line += 5;
        break;
    case Prep::SlingshotCharge:
        Charge(c, line, V::ammo_10_charge, 1, 0.9, {2, 3, 4, 5, 6, 7, 8});
        line += 5;
        break;
    case Prep::SoakerCharge:
        // Only the charge: the stream itself needs supersoaking, which this
        // bot never sets.
        Charge(c, line, V::ammo_14_charge, 5, 0.8, {10, 15, 20});
        line += 5;
        break;
    }
    c.At(++line);
    Shoot(c);
}

}  // namespace

void OldBot_AimAndFire(Ctx& c)
{
    if (!AimOnTarget(c)) return;
    // Separate tests, each on weapon as it is at its turn: scr_shoot only
    // ever empties it to 0, whose rule came first, so one rule at most fires.
    for (const FireRule& rule : Rules) RunRule(c, rule);
}
