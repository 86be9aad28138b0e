// scr_player_ai_OLD: the older bot step, kept though nothing calls it. Its
// blocks are independent tests run one after another on the player's own
// variables, so a block sees what the earlier ones wrote in the same call:
// the mode 1 movement and revive choice, the approach to a downed teammate,
// the body's facing, the mode switching with the goal errands, then the
// targeting and the gates in front of the firing rules.
#include "game/ai/ai_common.h"
#include "game/ai/ai_old_bot.h"

using namespace kwl;
using namespace ai;

namespace {

constexpr double WithGroup = 1, Drawing = 2.1, Seeking = 2.2, ToCrate = 2.4, ToPickup = 3;

Val Period() { return GetOf(Obj::obj_ctrl, V::portal_schedule_period); }

double GroupGap(Ctx& c)
{
    const Val ax = GetOf(Obj::obj_ctrl, V::xaliveAVG);
    const Val ay = GetOf(Obj::obj_ctrl, V::yaliveAVG);
    return CallBuiltin(c, KWL_BUILTIN("distance_to_point"), {ax, ay}).real();
}

double NearestEnemyGap(Ctx& c) { return DistanceToObject(c, Nearest(c, Obj::obj_enemy)); }

// Near the group with something to go for, the bot drifts toward what it aims
// at; each component takes its own spread, in draw order.
void Advance(Ctx& c)
{
    c.At(40);
    const bool crateToOpen = Exists(c, Val(Obj::obj_crate)) && !More(Get(c, V::weapon), 0);
    if (!crateToOpen && !Exists(c, Val(Obj::obj_enemy))) return;
    c.At(41);
    const double length = MoveLength(c, 0.5);
    const double spreadX = Random(c, 40);
    const double angleX = Get(c, V::shoot_rot).real() + 180 - 20 + spreadX;
    const double spreadY = Random(c, 40);
    const double angleY = Get(c, V::shoot_rot).real() + 180 - 20 + spreadY;
    Impulse(c, length, angleX, angleY);
}

// Mode 1: the waypoint when one is set, else the slot's corner of the group
// when away from it, else the advance.
void KeepWithGroup(Ctx& c)
{
    c.At(16);
    const Val waypoint = Get(c, V::waypoint_id);
    if (!Is(waypoint, -1)) {
        c.At(18);
        const Val w(waypoint.i32());
        if (Exists(c, w)) {
            c.At(19);
            ImpulseToward(c, w, 1.7);
        }
        return;
    }
    c.At(22);
    if (Gt(GroupGap(c), 150)) {
        ToCorner(c, 1.5);
        return;
    }
    c.At(30);
    if (Gt(GroupGap(c), 90)) {
        ToCorner(c, 0.9);
        return;
    }
    Advance(c);
}

// Now and then, with no enemy near, the nearest teammate in order of
// nearness that is down decides: reached for when within 600.
void ChooseTeammate(Ctx& c)
{
    c.At(60);
    if (!Chance(c, 0.975)) return;
    c.At(61);
    if (!Gt(NearestEnemyGap(c), 500)) return;
    static const int lines[3] = {63, 70, 77};
    for (int n = 2; n <= 4; ++n) {
        c.At(lines[n - 2]);
        const Val candidate =
            CallScript(c, Scr::instance_nth_nearest, {Val(X(c)), Val(Y(c)), Val(Obj::obj_player), Val(n)});
        if (!Is(GetOf(candidate.i32(), V::dead), 1)) continue;
        c.At(lines[n - 2] + 1);
        const Val again =
            CallScript(c, Scr::instance_nth_nearest, {Val(X(c)), Val(Y(c)), Val(Obj::obj_player), Val(n)});
        if (Lt(DistanceToObject(c, again), 600)) {
            c.At(lines[n - 2] + 2);
            Set(c, V::ai_player_target,
                CallScript(c, Scr::instance_nth_nearest, {Val(X(c)), Val(Y(c)), Val(Obj::obj_player), Val(n)}));
            c.At(lines[n - 2] + 3);
            Set(c, V::ai_trytorevive, 1);
        }
        return;
    }
    c.At(84);
    if (Is(Get(c, V::ai_trytorevive), 1)) {
        c.At(85);
        Set(c, V::ai_trytorevive, 0);
    }
}

// Toward the chosen teammate; within reach a small chance per step to revive.
// An enemy close by ends the errand from the next step on.
void GoToTeammate(Ctx& c)
{
    c.At(110);
    const Val target = Get(c, V::ai_player_target);
    if (!Exists(c, Val(target.i32()))) return;
    c.At(112);
    if (Lt(NearestEnemyGap(c), 50)) {
        c.At(113);
        Set(c, V::ai_trytorevive, 0);
    }
    c.At(116);
    if (Gt(DistanceToObject(c, target), 28)) {
        c.At(118);
        ImpulseToward(c, target, 1.5);
        return;
    }
    c.At(122);
    ImpulseToward(c, target, 0.8);
    c.At(124);
    if (Chance(c, 0.93)) {
        c.At(125);
        CallScript(c, Scr::scr_ai_revive, {});
    }
}

void SetGoal(Ctx& c, const Val& goal, double mode)
{
    Set(c, V::ai_goto_target, goal);
    Set(c, V::ai_mode, mode);
    SetB(c, KWL_BVAR("alarm"), Val(60), 2);
}

// A pickup when the nearest one lies within 240, else the nearest crate at
// any distance, else nothing yet.
void ChooseGoal(Ctx& c)
{
    c.At(177);
    if (Exists(c, Val(Obj::obj_pickup))) {
        const Val pickup = Nearest(c, Obj::obj_pickup);
        if (Lt(DistanceToObject(c, pickup), 240)) {
            c.At(179);
            SetGoal(c, Nearest(c, Obj::obj_pickup), ToPickup);
            return;
        }
    }
    c.At(183);
    if (Exists(c, Val(Obj::obj_crate))) {
        c.At(184);
        SetGoal(c, Nearest(c, Obj::obj_crate), ToCrate);
    }
}

void GoToCrate(Ctx& c)
{
    c.At(189);
    const Val crate = Get(c, V::ai_goto_target);
    if (!Exists(c, crate)) {
        c.At(219);
        Set(c, V::ai_mode, Seeking);
        return;
    }
    c.At(190);
    if (Gt(DistanceToObject(c, crate), 80)) {
        const Val waypoint = Get(c, V::waypoint_id);
        if (!Is(waypoint, -1)) {
            c.At(192);
            if (Exists(c, waypoint)) {
                c.At(193);
                ImpulseToward(c, waypoint, 1.7);
            }
        } else {
            c.At(196);
            ImpulseToward(c, crate, 1.5);
            // A dash now and then; seldom while the first period runs.
            c.At(197);
            if (Chance(c, 0.98)) {
                c.At(198);
                const bool dash = !Is(Period(), 1) || Chance(c, 0.9);
                if (dash) {
                    c.At(199);
                    Sprint(c);
                }
            }
        }
        c.At(203);
        TurnAimToward(c, crate, 0.1);
        return;
    }
    c.At(207);
    Walk(c, crate, 209, 212);
    c.At(214);
    TurnAimToward(c, crate, 0.1);
    c.At(215);
    if (Chance(c, 0.9)) {
        // A dash and two punches; the choose among their results is a dropped
        // pick, but it still takes its draw after the three calls.
        c.At(216);
        const Val dash = CallScript(c, Scr::scr_player_sprint, {});
        const Val punch1 = Shoot(c);
        const Val punch2 = Shoot(c);
        CallBuiltin(c, KWL_BUILTIN("choose"), {dash, punch1, punch2});
    }
}

void GoToPickup(Ctx& c)
{
    c.At(223);
    const Val pickup = Get(c, V::ai_goto_target);
    if (!Exists(c, pickup)) {
        c.At(238);
        Set(c, V::ai_mode, Seeking);
        return;
    }
    c.At(225);
    Walk(c, pickup);
    c.At(231);
    TurnAimToward(c, pickup, 0.1);
    c.At(232);
    if (Is(Get(c, V::pickup_id), 0)) return;
    if (Chance(c, 0.96)) {
        c.At(233);
        CallScript(c, Scr::scr_pickup_do, {});
    }
}

// Without a weapon the bot leaves the group now and then to look for one.
void SwitchUnarmed(Ctx& c)
{
    c.At(170);
    const Val mode = Get(c, V::ai_mode);
    if (Is(mode, WithGroup) || More(mode, 3)) Set(c, V::ai_mode, Drawing);
    c.At(172);
    if (Is(Get(c, V::ai_mode), Drawing)) {
        c.At(173);
        Set(c, V::ai_mode, Chance(c, 0.975) ? Seeking : WithGroup);
    }
    c.At(176);
    if (Is(Get(c, V::ai_mode), Seeking)) ChooseGoal(c);
    c.At(188);
    if (Is(Get(c, V::ai_mode), ToCrate)) GoToCrate(c);
    c.At(222);
    if (Is(Get(c, V::ai_mode), ToPickup)) GoToPickup(c);
}

}  // namespace

RValue& kwl_Script_scr_player_ai_OLD(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_player_ai_OLD");
    Value_Clear(&result);
    result = Value_Real(0);
    c.At(0);
    if (!Is(Get(c, V::dead), 0)) return result;
    c.At(10);
    if (Is(Get(c, V::ai_mode), WithGroup)) {
        KeepWithGroup(c);
        ChooseTeammate(c);
    }
    c.At(108);
    if (Is(Get(c, V::ai_trytorevive), 1)) GoToTeammate(c);
    TurnBody(c);
    c.At(168);
    if (Is(Get(c, V::weapon), 0)) {
        SwitchUnarmed(c);
    } else {
        c.At(247);
        Set(c, V::ai_mode, WithGroup);
    }
    // Only a bot with the group aims and fires.
    c.At(260);
    const Val mode = Get(c, V::ai_mode);
    if (!Is(mode, WithGroup) && !Is(mode, Drawing)) return result;
    c.At(293);
    if (!Exists(c, Val(Obj::obj_enemy))) return result;
    c.At(295);
    Set(c, V::target_enem, Nearest(c, Obj::obj_enemy));
    c.At(301);
    TurnAimToward(c, Get(c, V::target_enem), 0.1);
    // While the first period runs, a bot fires in one step in ten.
    c.At(309);
    if (Is(Period(), 1) && !Chance(c, 0.9)) return result;
    OldBot_AimAndFire(c);
    return result;
}
