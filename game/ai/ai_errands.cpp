// An unarmed bot fetches a weapon: now and then it leaves the group for a
// pickup close by or a crate, walks there, punches the crate open and takes
// what lies within reach. A bot with a weapon is back with the group.
#include "game/ai/ai_common.h"

#include <cmath>

namespace ai {

namespace {

constexpr double WithGroup = 1, Drawing = 2.1, Seeking = 2.2, ToCrate = 2.4, ToPickup = 3;

Val Period() { return GetOf(Obj::obj_ctrl, V::portal_schedule_period); }

// The goal, then the mode and the alarm; `modeLine` numbers those two (0:
// they stay under the goal's number).
void Choose(Ctx& c, const Val& goal, double mode, int32_t modeLine = 0)
{
    Set(c, V::ai_goto_target, goal);
    if (modeLine) c.At(modeLine);
    Set(c, V::ai_mode, mode);
    if (modeLine) c.At(modeLine + 1);
    SetB(c, KWL_BVAR("alarm"), Val(30), 2);
}

// Goal seeking: a pickup within 240, else a crate (the bot's own crate while
// the tutorial's first period has not begun).
void ChooseGoal(Ctx& c)
{
    c.At(191);
    if (Exists(c, Val(Obj::obj_pickup))) {
        const Val pickup = Nearest(c, Obj::obj_pickup);
        if (Lt(DistanceToObject(c, pickup), 240)) {
            c.At(195);
            Choose(c, Nearest(c, Obj::obj_pickup), ToPickup);
        } else {
            c.At(199);
            if (Exists(c, Val(Obj::obj_crate))) {
                c.At(200);
                Choose(c, Nearest(c, Obj::obj_crate), ToCrate, 201);
            }
        }
        return;
    }
    c.At(208);
    if (!Exists(c, Val(Obj::obj_crate))) return;
    c.At(209);
    if (!Exists(c, Val(Obj::obj_tutorial))) {
        c.At(215);
        Set(c, V::ai_goto_target, Nearest(c, Obj::obj_crate));
    } else {
        c.At(211);
        const Val first = Get(c, V::ai_firstcrate_id);
        if (Is(Period(), 0) && Is(GetOf(Obj::obj_tutorial, V::tut_skipped), 0) && !Is(first, -1)) {
            c.At(212);
            if (Exists(c, first)) {
                c.At(213);
                Set(c, V::ai_goto_target, first);
            } else {
                c.At(220);
                Set(c, V::ai_goto_target, Nearest(c, Obj::obj_crate));
            }
        }
    }
    c.At(222);
    Set(c, V::ai_mode, ToCrate);
    c.At(223);
    SetB(c, KWL_BVAR("alarm"), Val(30), 2);
}

// A landed crate: a dash and a punch every 10 steps once the schedule runs,
// before that a punch every 30 steps.
void OpenCrate(Ctx& c, const Val& crate)
{
    c.At(261);
    if (!Is(GetOf(crate.i32(), V::born), 1)) return;
    c.At(262);
    const double timer = Get(c, V::my_timer).real();
    if (!Eq(std::fmod(timer, 10.0), 0)) return;
    c.At(264);
    if (More(Period(), 0)) {
        // The four results only feed a choose whose pick is dropped.
        const Val dash = CallScript(c, Scr::scr_player_sprint, {});
        const Val punch1 = Shoot(c);
        const Val punch2 = Shoot(c);
        const Val punch3 = Shoot(c);
        CallBuiltin(c, KWL_BUILTIN("choose"), {dash, punch1, punch2, punch3});
    } else {
        c.At(265);
        if (Eq(std::fmod(timer, 30.0), 0)) {
            c.At(266);
            Shoot(c);
        }
    }
}

void GoToCrate(Ctx& c)
{
    c.At(227);
    const Val crate = Get(c, V::ai_goto_target);
    if (!Exists(c, crate)) {
        c.At(272);
        Set(c, V::ai_mode, Seeking);
        return;
    }
    c.At(230);
    if (Gt(DistanceToObject(c, crate), 80)) {
        c.At(232);
        if (!Is(Get(c, V::waypoint_id), -1)) {
            Walk(c, crate);
        } else {
            c.At(240);
            ImpulseToward(c, crate, 1.5);
            c.At(242);
            if (Chance(c, 0.98) && More(Period(), 1)) Sprint(c);
        }
        c.At(248);
        TurnAimToward(c, crate, 0.1);
        return;
    }
    c.At(252);
    Walk(c, crate);
    c.At(259);
    TurnAimToward(c, crate, 0.1);
    OpenCrate(c, crate);
}

void GoToPickup(Ctx& c)
{
    c.At(277);
    const Val pickup = Get(c, V::ai_goto_target);
    if (!Exists(c, pickup)) {
        c.At(294);
        Set(c, V::ai_mode, Seeking);
        return;
    }
    c.At(279);
    Walk(c, pickup, 281, 284);
    c.At(286);
    TurnAimToward(c, pickup, 0.1);
    c.At(287);
    if (!Is(Get(c, V::pickup_id), 0) && Chance(c, 0.94)) {
        c.At(290);
        CallScript(c, Scr::scr_pickup_do, {});
    }
}

}  // namespace

void Walk(Ctx& c, const Val& goal, int32_t waypointLine, int32_t goalLine)
{
    const Val waypoint = Get(c, V::waypoint_id);
    if (!Is(waypoint, -1)) {
        if (Exists(c, waypoint)) {
            if (waypointLine) c.At(waypointLine);
            ImpulseToward(c, waypoint, 1.7);
        }
    } else {
        if (goalLine) c.At(goalLine);
        ImpulseToward(c, goal, 1.5);
    }
}

void FetchWeapon(Ctx& c)
{
    // A revive that lies too far is given up.
    c.At(170);
    if (Is(Get(c, V::ai_trytorevive), 1) && Gt(DistanceToObject(c, Get(c, V::ai_player_target)), 400)) {
        c.At(172);
        Set(c, V::ai_trytorevive, 0);
    }
    c.At(177);
    const Val mode = Get(c, V::ai_mode);
    if (Is(mode, WithGroup) || More(mode, 3)) {
        c.At(178);
        Set(c, V::ai_mode, Drawing);
    }
    c.At(182);
    if (Is(Get(c, V::ai_mode), Drawing)) {
        c.At(183);
        if (Chance(c, 0.975)) {
            c.At(184);
            Set(c, V::ai_mode, Seeking);
        } else {
            c.At(186);
            Set(c, V::ai_mode, WithGroup);
        }
    }
    c.At(190);
    if (Is(Get(c, V::ai_mode), Seeking)) ChooseGoal(c);
    c.At(227);
    if (Is(Get(c, V::ai_mode), ToCrate)) GoToCrate(c);
    c.At(275);
    if (Is(Get(c, V::ai_mode), ToPickup)) GoToPickup(c);
}

}  // namespace ai
