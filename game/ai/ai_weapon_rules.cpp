// The bot's rule for each weapon kind: a chance per step, a range, for most a
// clear line past the static scenery, then the shot through scr_shoot or the
// state a human's press would write. The magnifying glass keeps a hold of
// its own, since the weapon script holds the glass only for a human.
#include "game/ai/ai_common.h"

namespace ai {

namespace {

enum class Act { Shoot, Sword, Bow, Slingshot, Hammer, Soaker, SodaCan, Laser, Shoes, Glass, Football };

struct Rule {
    double chance;  // random(1) must exceed it
    double range;   // the target strictly nearer
    bool sight;     // needs a clear line
    Act act;
    int32_t line;   // the case's first statement (its chance gate)
};

// By weapon kind, 0 (the fists) to 41.
constexpr Rule Rules[42] = {
    {0.92, 160, false, Act::Shoot, 390},      // fists: range before chance
    {0.96, 500, true, Act::Shoot, 408},       // flash camera
    {0.3, 600, true, Act::Shoot, 433},        // marshmallow gun
    {0.95, 500, false, Act::Sword, 399},      // wooden sword
    {0.98, 800, true, Act::Bow, 418},         // bow n arrow
    {0.3, 240, true, Act::Shoot, 443},        // hair dryer
    {0.97, 700, true, Act::Shoot, 453},       // bottle rocket
    {0.97, 700, false, Act::Shoot, 463},      // boombox
    {0.3, 450, true, Act::Shoot, 473},        // electric guitar
    {0.98, 340, true, Act::Shoot, 483},       // boomerang
    {0.98, 700, true, Act::Slingshot, 493},   // slingshot
    {0.95, 400, false, Act::Hammer, 508},     // squeaky hammer
    {0.97, 600, false, Act::Shoot, 517},      // bubble gum
    {0.96, 500, true, Act::Shoot, 528},       // water pistol
    {0.982, 800, true, Act::Soaker, 539},     // mega soaker
    {0.985, 700, false, Act::Shoot, 556},     // dog doo
    {0.9, 150, false, Act::Shoot, 567},       // boxing gloves
    {0.96, 600, false, Act::Shoot, 576},      // paper airplane
    {0.95, 500, false, Act::Shoot, 588},      // confetti popper
    {0.985, 500, false, Act::SodaCan, 599},   // soda can
    {0.98, 400, true, Act::Shoot, 613},       // mom's pie
    {0.98, 400, true, Act::Shoot, 624},       // firecrackers
    {0.96, 200, true, Act::Shoot, 635},       // baseball bat
    {0.98, 550, true, Act::Shoot, 646},       // bowling ball
    {0.97, 400, true, Act::Shoot, 657},       // water balloon
    {0.98, 550, true, Act::Shoot, 667},       // mortar launcher
    {0.95, 200, true, Act::Shoot, 677},       // pillow
    {0.95, 280, false, Act::Shoot, 687},      // cymbal
    {0.96, 280, true, Act::Shoot, 697},       // snowball
    {0.96, 500, true, Act::Shoot, 707},       // fastball
    {0.96, 500, true, Act::Shoot, 717},       // toaster
    {0.96, 500, true, Act::Shoot, 727},       // frisbee
    {0.3, 210, true, Act::Shoot, 737},        // pinwheel
    {0.96, 700, true, Act::Laser, 747},       // laser pointer
    {0.96, 250, false, Act::Shoes, 758},      // light-up shoes
    {0.35, 700, true, Act::Shoot, 768},       // gumball machine
    {0.25, 600, true, Act::Shoot, 778},       // narf gun
    {0.96, 700, true, Act::Shoot, 788},       // potato cannon
    {0.8, 700, true, Act::Glass, 798},        // magnifying glass
    {0.96, 500, true, Act::Football, 822},    // football pads
    {0.7, 550, false, Act::Shoot, 833},       // trumpet
    {0.985, 450, true, Act::Shoot, 843},      // kite
};

// One projectile in most shots, now and then a volley of 2 to 8.
void Volley(Ctx& c, VariableId charge, int32_t line)
{
    c.At(line);
    Set(c, charge, 1);
    c.At(line + 1);
    if (Chance(c, 0.9)) {
        c.At(line + 2);
        Set(c, charge, CallBuiltin(c, KWL_BUILTIN("choose"), {2, 3, 4, 5, 6, 7, 8}));
    }
}

// `line` is the test's number; the clear is the next statement.
void ClearFocus(Ctx& c, int32_t line)
{
    c.At(line);
    if (More(Get(c, V::mag_distance), 0)) {
        c.At(line + 1);
        Set(c, V::mag_distance, 0);
    }
}

// The glass: a decision in one step in five, then the hold shoots in every
// step while it lasts; where a human would let go, the focus is cleared.
void MagnifyingGlass(Ctx& c, const Val& target)
{
    c.At(798);
    if (Chance(c, 0.8)) {
        c.At(799);
        if (Lt(TargetDistance(c, target), 700)) {
            c.At(800);
            if (ClearLine(c, target)) {
                c.At(801);
                Set(c, V::ai_mag_hold, CallBuiltin(c, KWL_BUILTIN("choose"), {0.5, 1}));
            } else {
                ClearFocus(c, 802);
            }
        } else {
            ClearFocus(c, 805);
        }
    }
    c.At(810);
    if (More(Get(c, V::ai_mag_hold), 0)) {
        c.At(811);
        Set(c, V::ai_mag_hold, Get(c, V::ai_mag_hold) - Val(0.05));
        c.At(812);
        Shoot(c);
    } else {
        ClearFocus(c, 814);
    }
}

void Act_(Ctx& c, const Rule& rule, int32_t line)
{
    switch (rule.act) {
    case Act::Shoot:
        break;
    case Act::Sword: {
        c.At(401);
        const Val turn = CallBuiltin(c, KWL_BUILTIN("choose"), {-120, -70, 70, 120});
        Set(c, V::shoot_rot, Get(c, V::shoot_rot) + turn);
        break;
    }
    case Act::Bow:
        Volley(c, V::ammo_4_charge, 422);
        break;
    case Act::Slingshot:
        Volley(c, V::ammo_10_charge, 497);
        break;
    case Act::Hammer: {
        c.At(510);
        const Val turn = CallBuiltin(c, KWL_BUILTIN("choose"), {-10, -5, 5, 10});
        Set(c, V::shoot_rot, Get(c, V::shoot_rot) + turn);
        break;
    }
    case Act::Soaker:
        // The spray itself is the weapon script's, as after a human's release.
        c.At(543);
        Set(c, V::ammo_14_charge, 5);
        c.At(544);
        if (Chance(c, 0.8)) {
            c.At(545);
            Set(c, V::ammo_14_charge, CallBuiltin(c, KWL_BUILTIN("choose"), {10, 15, 20}));
        }
        c.At(548);
        Set(c, V::supersoaking, 1);
        return;
    case Act::SodaCan:
        c.At(602);
        Set(c, V::ammo_19_charge, 0.4);
        c.At(603);
        if (Chance(c, 0.9)) {
            c.At(604);
            Set(c, V::ammo_19_charge, CallBuiltin(c, KWL_BUILTIN("choose"), {0.3, 0.4, 0.5, 0.7, 1}));
        }
        break;
    case Act::Laser:
        c.At(751);
        Set(c, V::laserbursting, 3);
        return;
    case Act::Shoes:
        c.At(761);
        Sprint(c);
        return;
    case Act::Football:
        c.At(825);
        Set(c, V::footballcharge_delay, 100);
        c.At(826);
        Set(c, V::footballcharging, 30);
        return;
    case Act::Glass:
        return;
    }
    c.At(line);
    Shoot(c);
}

// The source line of the shot of each kind (after the case's writes).
int32_t ShotLine(int32_t kind, const Rule& rule)
{
    switch (kind) {
    case 0: return 392;
    case 3: return 402;
    case 4: return 426;
    case 7: return 466;
    case 10: return 501;
    case 11: return 511;
    case 12: return 520;
    case 15: return 559;
    case 17: return 579;
    case 18: return 591;
    case 19: return 606;
    case 27: return 690;
    case 40: return 836;
    default: return rule.line + (rule.sight ? 3 : 2);
    }
}

}  // namespace

void UseWeapon(Ctx& c, const Val& target)
{
    c.At(389);
    const Val weapon = Get(c, V::weapon);
    int32_t kind = -1;
    for (int32_t k = 0; k <= 41; ++k)
        if (Is(weapon, k)) {
            kind = k;
            break;
        }
    if (kind < 0) return;  // not a weapon kind: nothing fires
    const Rule& rule = Rules[kind];
    if (rule.act == Act::Glass) {
        MagnifyingGlass(c, target);
        return;
    }
    if (kind == 0) {
        c.At(390);
        if (!Lt(TargetDistance(c, target), rule.range)) return;
        c.At(391);
        if (!Chance(c, rule.chance)) return;
    } else {
        c.At(rule.line);
        if (!Chance(c, rule.chance)) return;
        c.At(kind == 7 || kind == 12 ? rule.line + 2 : rule.line + 1);
        if (!Lt(TargetDistance(c, target), rule.range)) return;
        if (rule.sight) {
            c.At(rule.line + 2);
            if (!ClearLine(c, target)) return;
        }
    }
    Act_(c, rule, ShotLine(kind, rule));
}

}  // namespace ai
