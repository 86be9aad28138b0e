// The bot in a fight: the nearest enemy (the worm's tail end in place of any
// part of the worm), the aim turned toward it, and the three gates that let
// the weapon rule act; the idle aim when there is nothing to fight.
#include "game/ai/ai_common.h"

namespace ai {

namespace {

// The worm is fought at the end of its tail.
Val ChooseTarget(Ctx& c)
{
    c.At(348);
    Set(c, V::target_enem, Nearest(c, Obj::obj_enemy));
    c.At(352);
    if (Exists(c, Val(Obj::obj_enemy_boss_worm))) {
        const Val kind = GetOfB(Get(c, V::target_enem).i32(), KWL_BVAR("object_index"));
        if (Eq(kind, GetOfB(Obj::obj_enemy_boss_worm, KWL_BVAR("object_index"))) ||
            Eq(GetOfB(Get(c, V::target_enem).i32(), KWL_BVAR("object_index")),
               GetOfB(Obj::obj_enemy_boss_worm_tail, KWL_BVAR("object_index")))) {
            c.At(356);
            Set(c, V::target_enem, GetOf(Obj::obj_enemy_boss_worm, V::end_id));
        }
    }
    return Get(c, V::target_enem);
}

// The aim stays put during a football-pads charge.
void Aim(Ctx& c, const Val& target)
{
    c.At(367);
    if (More(Get(c, V::footballcharging), 0)) return;
    c.At(368);
    if (Lt(TargetDistance(c, target), 800)) {
        c.At(369);
        TurnAimToward(c, target, 0.1);
    } else {
        c.At(371);
        IdleAim(c);
    }
}

// Before the first enemy period a bot fires in one step in ten; the aim must
// not lie 20 degrees or more ahead of the target (the signed difference);
// nothing fires while the schedule counts down.
bool MayFire(Ctx& c, const Val& target)
{
    c.At(381);
    if (Is(GetOf(Obj::obj_ctrl, V::portal_schedule_period), 0)) {
        if (!Is(GetOf(Obj::obj_ctrl, V::portal_schedule_period), 0) || !Chance(c, 0.9)) return false;
    }
    c.At(383);
    const double back = PointDirection(c, XOf(target), YOf(target), X(c), Y(c));
    if (!Lt(AngleDifference(c, Get(c, V::shoot_rot).real(), back), 20)) return false;
    c.At(385);
    return !More(GetOf(Obj::obj_ctrl, V::portal_schedule_timer), 0);
}

}  // namespace

void Fight(Ctx& c)
{
    c.At(313);
    const Val mode = Get(c, V::ai_mode);
    if (!Is(mode, 1) && !Is(mode, 2.1)) {
        c.At(876);
        IdleAim(c);
        return;
    }
    c.At(346);
    if (!Exists(c, Val(Obj::obj_enemy))) {
        c.At(866);
        IdleAim(c);
        c.At(868);
        if (More(Get(c, V::mag_distance), 0)) {
            c.At(869);
            Set(c, V::mag_distance, 0);
        }
        return;
    }
    const Val target = ChooseTarget(c);
    Aim(c, target);
    if (!MayFire(c, target)) return;
    UseWeapon(c, target);
}

}  // namespace ai
