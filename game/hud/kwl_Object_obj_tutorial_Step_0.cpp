// obj_tutorial Step: the hold-to-skip meter, the opening delay and the
// fairy's arrival, continue presses and the lesson changes they make, the
// goals of lessons 2, 5 and 7 (which also drives the robots' countdown and
// portal), the panel's fades, its pulse and the ready chime.
#include <cmath>

#include "game/hud/tutorial_support.h"
#include "game/kwl/gamepad_codes.h"
#include "game/match/match_support.h"

using namespace kwl;
using match::EqN;
using match::Num;
using tutorial::Is;
using tutorial::N;
using tutorial::RandomColourTexture;

namespace {

constexpr int32_t VkSpace = 32;

bool Call(Ctx& c, Builtin& b, Args args) { return IsTrue(CallBuiltin(c, b, args)); }
double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// True when the scan counted the space bar and no pad held its button.
bool SkipMeter(Ctx& c)
{
    bool padHeld = false, spaceHeld = false;
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        const bool pad = Call(c, KWL_BUILTIN("gamepad_button_check"), {i, GpFace1});
        const bool space = !pad && Call(c, KWL_BUILTIN("keyboard_check"), {VkSpace}) && Is(c, V::keypressed, 0);
        if (pad || space) {
            Set(c, V::keypressed, 1);
            Set(c, V::holding_skip, 1);
        }
        padHeld = padHeld || pad;
        spaceHeld = spaceHeld || space;
    }
    Set(c, V::i, 4);
    if (Gt(N(c, V::proceed_delay), 0)) Set(c, V::proceed_delay, N(c, V::proceed_delay) - 1);
    if (Is(c, V::holding_skip, 1)) {
        if (Lt(N(c, V::held_end), 1)) {
            Set(c, V::held_end, N(c, V::held_end) + 0.01);
        } else if (Is(c, V::tut_on, 1)) {
            Set(c, V::tut_skipped, 1);
            CallScript(c, Scr::scr_endtutorial, {});
        }
    } else {
        Set(c, V::held_end, Gt(N(c, V::held_end), 0) ? N(c, V::held_end) - 0.1 : 0.0);
    }
    Set(c, V::holding_skip, 0);
    return spaceHeld && !padHeld;
}

void Advance(Ctx& c)
{
    const Val lesson = Get(c, V::tut_pt);
    if (EqN(lesson, 3) && Is(c, V::tut_skipped, 0))
        CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_upgrade_screen});
    if (EqN(lesson, 6)) {
        SetOn(Obj::obj_ctrl, V::tut_show_hud, 1);
        SetOn(Obj::obj_ctrl, V::portal_schedule_timer, 300);
    }
    if ((EqN(lesson, 2) && !Is(c, V::tut_2_canproceed, 1)) || EqN(lesson, 4) ||
        (EqN(lesson, 5) && !Is(c, V::tut_5_canproceed, 1)) || EqN(lesson, 7))
        return;
    if (EqN(lesson, 5)) {
        SetGlobal(V::show_hp, 1);
        for (With p(c, Obj::obj_player); p; p.Next()) Set(c, V::hp, std::ceil(N(c, V::max_hp) / 10));
    }
    Set(c, V::tut_pt, N(c, V::tut_pt) + 1);
    Set(c, V::tut_fd3, 0);
    if (Is(c, V::tut_pt, 3)) {
        Set(c, V::boop_fd, 1);
        Set(c, V::proceed_delay, 90);
    }
    if (Is(c, V::tut_pt, 6)) {
        Set(c, V::boop_fd, 1);
        Set(c, V::proceed_delay, 180);
    }
    if (EqN(GetGlobal(V::option_skiptut), 0)) {
        tutorial::Sound(c, Snd::snd_menublip2, true);
        const Val talk = tutorial::TalkSound(c);
        tutorial::Sound(c, talk, true);
        tutorial::SparkBurst(c);
    }
}

// Mend: a key is still down in the step its press is reported, so the skip
// scan has always counted the space bar by then and a tap of Space could
// never move a line on. Space counted by the scan alone does not hold the
// press back: its first step of holding is a press, as a pad's button's is.
void ContinuePresses(Ctx& c, bool spaceHeldAlone)
{
    if (match::Exists(c, Obj::obj_ingamemenu) || Gt(N(c, V::proceed_delay), 0)) return;
    for (int32_t i = 0; i < 4; ++i) {
        Set(c, V::i, i);
        const bool press = Call(c, KWL_BUILTIN("gamepad_button_check_pressed"), {i, GpFace1}) ||
                           (Call(c, KWL_BUILTIN("keyboard_check_pressed"), {VkSpace}) &&
                            (Is(c, V::keypressed, 0) || spaceHeldAlone) && i == 0);
        if (!press) continue;
        Set(c, V::keypressed, 1);
        Set(c, V::proceed_delay, 60);
        if (!Is(c, V::boop_fd, -1)) continue;
        if (Lt(N(c, V::tut_pt), 8))
            Advance(c);
        else
            CallScript(c, Scr::scr_endtutorial, {});
    }
    Set(c, V::i, 4);
}

void DashGoal(Ctx& c)
{
    const Val count = GetOf(Obj::obj_ctrl, V::numbofrealplayers);
    if (!(EqN(count, 1) || EqN(count, 2) || EqN(count, 3) || EqN(count, 4))) return;
    const VariableId players[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
    for (int32_t k = 1; k <= count.i32(); ++k) {
        const bool done = EqN(Get(c, V::tut_sprinted, 0, k), 1) ||
                          EqN(GetOf(GetGlobal(players[k - 1]).i32(), V::ai_on), 1);
        if (!done) return;
    }
    if (Is(c, V::tut_sprinted_complete, 0)) {
        Set(c, V::tut_sprinted_complete, 1);
        match::SetAlarm(c, 2, 60);
    }
}

void WeaponGoal(Ctx& c)
{
    Set(c, V::tut_weapon_count, 0);
    for (With p(c, Obj::obj_player); p; p.Next())
        if (!EqN(Get(c, V::weapon), 0) && EqN(Get(c, V::ai_on), 0))
            SetOther(c, V::tut_weapon_count, GetOther(c, V::tut_weapon_count) + Val(1));
    if (match::GeN(N(c, V::tut_weapon_count), Num(GetGlobal(V::numberofrealplayers))) &&
        Is(c, V::tut_pickup_complete, 0)) {
        Set(c, V::tut_pickup_complete, 1);
        match::SetAlarm(c, 5, 60);
    }
}

void RobotLesson(Ctx& c)
{
    struct Voice {
        double timer;
        int32_t sound;
    };
    static const Voice voices[] = {{599, Snd::sound38_10}, {540, Snd::sound37_9}, {480, Snd::sound36_8},
                                   {420, Snd::sound35_7},  {360, Snd::sound34_6}, {299, Snd::sound33_5},
                                   {240, Snd::sound32_4},  {180, Snd::sound42_3}, {120, Snd::sound41_2},
                                   {60, Snd::sound40_1}};
    const Val timer = GetOf(Obj::obj_ctrl, V::portal_schedule_timer);
    for (const Voice& v : voices) {
        if (!EqN(timer, v.timer)) continue;
        CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {GetOf(Obj::obj_ctrl, V::sfx8), v.sound, 0, 0});
        break;
    }
    SetOn(Obj::obj_ctrl, V::portal_schedule_timer, GetOf(Obj::obj_ctrl, V::portal_schedule_timer) - Val(1));
    if (Gt(Num(GetOf(Obj::obj_ctrl, V::portal_schedule_timer)), 0)) return;
    if (Is(c, V::tut_portaled, 0)) {
        Set(c, V::tut_portaled, 1);
        for (With ctrl(c, Obj::obj_ctrl); ctrl; ctrl.Next()) {
            Set(c, V::introduction_string, Val("INTRODUCING THE ROBO!"));
            Set(c, V::introduction_fd2, 0);
            Set(c, V::introduction_which, 0);
            Set(c, V::portalcreate_x, Get(c, V::xx_p));
            Set(c, V::portalcreate_y, Get(c, V::yy_p));
            const Val portal = CallBuiltin(c, KWL_BUILTIN("instance_create"),
                                           {Get(c, V::portalcreate_x), Get(c, V::portalcreate_y), Obj::obj_portal});
            SetOn(portal.i32(), V::spawn_amt, 5);
            SetOn(portal.i32(), V::spawn_timer, 160);
            SetOn(portal.i32(), V::spawn_rate, 180);
            SetOn(portal.i32(), V::delay, 120);
        }
        return;
    }
    if (match::Exists(c, Obj::obj_enemy) || match::Exists(c, Obj::obj_portal)) return;
    if (Is(c, V::tut_killed_complete, 0)) {
        Set(c, V::tut_killed_complete, 1);
        match::SetAlarm(c, 7, 40);
    }
    if (EqN(GetOf(Obj::obj_ctrl, V::day_dir), 1)) {
        SetOn(Obj::obj_ctrl, V::day_change, 1);
        SetOn(Obj::obj_ctrl, V::in_between_waves, 1);
    }
}

void Fades(Ctx& c)
{
    if (Is(c, V::tut_on, 0)) {
        const std::pair<VariableId, double> falls[] = {
            {V::tut_fd, 0.1}, {V::tut_fd2, 0.05}, {V::tut_fd3, 0.05}, {V::tut_fd4, 0.05}};
        for (const auto& [fd, by] : falls)
            if (Gt(N(c, fd), 0)) Set(c, fd, N(c, fd) - by);
        return;
    }
    if (!Is(c, V::tut_on, 1)) return;
    const std::pair<VariableId, double> rises[] = {{V::tut_fd, 0.3}, {V::tut_fd2, 0.15}, {V::tut_fd3, 0.21}};
    for (const auto& [fd, by] : rises)
        if (Lt(N(c, fd), 1)) Set(c, fd, Lerp(N(c, fd), 1, by));
    if (!match::GeN(N(c, V::tut_pt), 2)) return;
    if (Is(c, V::tut_pt, 4)) {
        if (Gt(N(c, V::tut_fd4), 0)) Set(c, V::tut_fd4, N(c, V::tut_fd4) - 0.05);
    } else if (Lt(N(c, V::tut_fd4), 1)) {
        Set(c, V::tut_fd4, Lerp(N(c, V::tut_fd4), 1, 0.15));
    }
}

void EveryStep(Ctx& c)
{
    if (Is(c, V::pulse, 1)) {
        if (Lt(N(c, V::sz), 1))
            Set(c, V::sz, N(c, V::sz) + 0.005);
        else
            Set(c, V::pulse, N(c, V::pulse) * -1);
    } else if (Is(c, V::pulse, -1)) {
        if (Gt(N(c, V::sz), 0.95))
            Set(c, V::sz, N(c, V::sz) - 0.005);
        else
            Set(c, V::pulse, N(c, V::pulse) * -1);
    }
    if (Gt(N(c, V::boop_fd), 0)) Set(c, V::boop_fd, N(c, V::boop_fd) - 0.02);
    if (Is(c, V::boop_fd, 0)) {
        Set(c, V::boop_fd, -1);
        if (Is(c, V::tut_skipped, 0)) tutorial::Sound(c, Snd::snd_menublip1, false);
    }
    Set(c, V::keypressed, 0);
    Set(c, V::spin, N(c, V::spin) + 8);
    Set(c, V::tut_tex, RandomColourTexture(c));
    Set(c, V::tut_tex2, RandomColourTexture(c));
}

}  // namespace

void kwl_Object_obj_tutorial_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const bool spaceHeldAlone = SkipMeter(c);
    c.At(2);
    if (Gt(N(c, V::tut_delay), 0)) {
        Set(c, V::tut_delay, N(c, V::tut_delay) - 1);
        if (Lt(N(c, V::tut_delay), 100) && Is(c, V::made_fairy, 0)) {
            Set(c, V::made_fairy, 1);
            CallBuiltin(c, KWL_BUILTIN("instance_create"),
                        {GetOf(Obj::obj_ctrl, V::xx_p), GetOf(Obj::obj_ctrl, V::yy_p), Obj::obj_tutfairy});
            Set(c, V::boop_fd, 1);
            Set(c, V::proceed_delay, 60);
        }
    } else {
        ContinuePresses(c, spaceHeldAlone);
        if (Is(c, V::tut_pt, 2)) DashGoal(c);
        if (Is(c, V::tut_pt, 5)) WeaponGoal(c);
        if (Is(c, V::tut_pt, 7)) RobotLesson(c);
        Fades(c);
    }
    c.At(3);
    EveryStep(c);
}
