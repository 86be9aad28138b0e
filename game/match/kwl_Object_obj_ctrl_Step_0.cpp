// obj_ctrl Step: the heartbeat of a match. Keeps the match-wide counts, lets
// a human player open the pause menu, and while the match is not paused runs
// the wave director, the screen shake, the water, the match timer, the day
// and night light and fog, the Friend Zone and the banners; the menu zooms
// and the panels of the HUD move even while paused. The stages run in a
// fixed order: later ones see what earlier ones wrote in the same step.
#include "game/match/match_support.h"

using namespace match;

namespace {

constexpr int32_t VkEnter = 13, VkAlt = 18, VkEscape = 27, VkF4 = 115;
constexpr int32_t GpShoulderLb = 32775, GpSelect = 32777, GpStart = 32778, GpPadL = 32783;

bool KeyPressed(Ctx& c, int32_t key)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {Val(key)}));
}
bool PadPressed(Ctx& c, int32_t pad, int32_t button)
{
    return IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_button_check_pressed"), {Val(pad), Val(button)}));
}
bool Cheats() { return EqN(Ctrlp(V::cheats_enable), 1); }
void Ease(Ctx& c, VariableId v, double target, double rate) { Set(c, v, Lerp(GetReal(c, v), target, rate)); }
void DestroyAll(Ctx& c, int32_t object)
{
    for (With w(c, object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}
// Toggles a 0/1 switch: 1 when it is 0, otherwise `otherwise`.
double Flip(const Val& v, double whenZero, double otherwise) { return EqN(v, 0) ? whenZero : otherwise; }

void CountLivingPlayers(Ctx& c)
{
    const Val n = Get(c, V::numbofrealplayers);
    const VariableId ids[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
    for (int32_t count = 4; count >= 1; --count) {
        if (!EqN(n, count)) continue;
        Val down = GetOf(GetGlobal(ids[0]).i32(), V::dead);
        for (int32_t k = 1; k < count; ++k) down = down + GetOf(GetGlobal(ids[k]).i32(), V::dead);
        SetGlobal(V::players_alive, Val(count) - down);
    }
}

// Stage 5: debug camera, pause without a menu, next track, music on and off.
void DebugFirstBlock(Ctx& c)
{
    if (!Exists(c, Obj::obj_endgamemenu) && !Exists(c, Obj::obj_ingamemenu) && !Exists(c, Obj::obj_upgrade_screen))
        CallScript(c, Scr::scr_camera_controls, {});
    if (KeyPressed(c, 'P')) {
        SetGlobal(V::game_pause, Flip(GetGlobal(V::game_pause), 1, 0));
        CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
    }
    if (KeyPressed(c, 'N')) {
        const Val track = Ctrlp(V::music_current_track);
        CallBuiltin(c, KWL_BUILTIN("audio_stop_sound"),
                    {GetOf(Obj::obj_ctrlp, V::music_track, ArrayIndex_Make(0, track.i32()))});
        if (Lt(Num(track), Num(Ctrlp(V::music_numberoftracks))))
            SetOn(Obj::obj_ctrlp, V::music_current_track, track + Val(1));
        else
            SetOn(Obj::obj_ctrlp, V::music_current_track, 1);
        const Val next = Ctrlp(V::music_current_track);
        CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"),
                    {Get(c, V::sfx_music), GetOf(Obj::obj_ctrlp, V::music_track, ArrayIndex_Make(0, next.i32())),
                     Val(1), Val(0)});
    }
    if (KeyPressed(c, 'B')) {
        SetGlobal(V::option_musictog, EqN(GetGlobal(V::option_musictog), 1) ? 0 : 1);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"),
                    {Ctrl(V::sfx_music), Val(0.35) * GetGlobal(V::option_musictog)});
    }
}

// Stage 6: the first pad (in pad order) whose player may pause and presses
// Start, or Escape, opens the pause menu for a human who has fully joined.
void PauseMenu(Ctx& c)
{
    if (Exists(c, Obj::obj_endgamemenu) || Exists(c, Obj::obj_ingamemenu) || Exists(c, Obj::obj_rejoinmenu)) return;
    for (int32_t i = 0; i <= 3; ++i) {
        const Val slot = GetGlobal(V::gp_w, 0, i);
        if (EqN(slot, -1)) continue;
        const int32_t player = Get(c, V::plyrid, 0, (slot + Val(1)).i32()).i32();
        if (!Lt(Num(GetOf(player, V::just_joined_fd)), 0.1)) continue;
        const bool start = PadPressed(c, i, GpStart);
        const bool escape = KeyPressed(c, VkEscape);
        if (!start && !escape) continue;
        if (EqN(GetOf(player, V::ai_on), 0) && EqN(GetOf(player, V::just_joined_fd), 0)) {
            SetGlobal(V::game_pause, 1);
            if (!Exists(c, Obj::obj_ingamemenu)) InstanceCreate(c, 0, 0, Obj::obj_ingamemenu);
        }
        CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
        break;
    }
}

// Stages A and B: zoom toward the pause and end menus and the choice screens.
void MenuZooms(Ctx& c)
{
    if (Exists(c, Obj::obj_ingamemenu) || Exists(c, Obj::obj_endgamemenu)) {
        const double z = GetReal(c, V::menuzoom);
        Set(c, V::menuzoom, Lt(z, 1) ? z + 0.02 + 0.08 * z : 1.0);
    } else if (Gt(GetReal(c, V::menuzoom), 0)) {
        Ease(c, V::menuzoom, 0, 0.1);
    }
    for (int32_t screen : {Obj::obj_upgrade_screen, Obj::obj_dream_screen}) {
        if (!Exists(c, screen)) continue;
        if (EqN(GetOf(screen, V::screen_end), 0)) {
            if (Lt(GetReal(c, V::menuzoom2), 1)) Ease(c, V::menuzoom2, 1, 0.01);
        } else if (Gt(GetReal(c, V::menuzoom2), 0)) {
            Ease(c, V::menuzoom2, 0, 0.1);
        }
    }
}

void ScreenShake(Ctx& c)
{
    if (Gt(GetReal(c, V::screenshake), 0)) {
        Set(c, V::screenshake, GetReal(c, V::screenshake) - 0.01);
        const double amplitude = GetReal(c, V::screenshake) * (8 + GetReal(c, V::player_dist) * 0.004);
        const double dx = Random(c, 2);
        Set(c, V::screenshake_offset_x, (dx - 1) * amplitude);
        const double dy = Random(c, 2);
        Set(c, V::screenshake_offset_y, (dy - 1) * amplitude);
    } else {
        Set(c, V::screenshake, 0);
        Set(c, V::screenshake_offset_x, 0);
        Set(c, V::screenshake_offset_y, 0);
    }
}

void WaterPulse(Ctx& c)
{
    const Val dir = Get(c, V::water_pulsedir);
    if (EqN(dir, 1)) {
        const double p = GetReal(c, V::water_pulse);
        if (Lt(p, 1))
            Set(c, V::water_pulse, p + (0.004 - 0.001 * std::fabs(1 - p)));
        else
            Set(c, V::water_pulsedir, -1);
    } else if (EqN(dir, -1)) {
        const double p = GetReal(c, V::water_pulse);
        if (Gt(p, 0))
            Set(c, V::water_pulse, p - (0.004 - 0.001 * std::fabs(p)));
        else
            Set(c, V::water_pulsedir, 1);
    }
}

// Stage 8.5: per-pad debug keys; only pad 0 (and the keyboard) works the
// first two, every pad its own direction-pad left for god mode.
void DebugSecondBlock(Ctx& c)
{
    for (int32_t i = 0; i <= 3; ++i) {
        if (!Cheats()) continue;
        const bool spawnToggle = PadPressed(c, 0, GpSelect) || KeyPressed(c, '0');
        if (spawnToggle && i == 0) {
            const Val s = Get(c, V::spawning);
            if (EqN(s, 1))
                Set(c, V::spawning, 0);
            else if (EqN(s, 0))
                Set(c, V::spawning, 1);
        }
        const bool skip = PadPressed(c, i, GpShoulderLb) || KeyPressed(c, 'Y');
        if (skip && i == 0) {
            const double delay = Num(Ctrl(V::waveend_delay));
            if (Gt(delay, 0) && Lt(delay, 180))
                Set(c, V::portal_schedule_period, Get(c, V::portal_schedule_period) + Val(1));
            DestroyAll(c, Obj::obj_portal);
            if (Exists(c, Obj::obj_enemy))
                DestroyAll(c, Obj::obj_enemy);
            else
                CallScript(c, Scr::scr_waveend, {});
            Set(c, V::game_started, 1);
            SetOn(Obj::obj_ctrl, V::enemy_introed, 0);
        }
        const bool god = (KeyPressed(c, '2') && i == 0) || PadPressed(c, i, GpPadL);
        if (god) SetGlobal(V::godmode, Flip(GetGlobal(V::godmode), 1, 0));
        if (KeyPressed(c, VkEnter) && i == 0) {
            Set(c, V::day_dir, Get(c, V::day_dir) * Val(-1));
            Set(c, V::day_change, 1);
        }
    }
}

// Stage 8.6: the day and night blend, the boss and victory tints, and the
// light and fog they give.
void DayAndNight(Ctx& c)
{
    if (GeN(Num(Get(c, V::day_change)), 1)) {
        const Val dir = Get(c, V::day_dir);
        const double day = GetReal(c, V::day_var);
        if (EqN(dir, 1)) {
            if (Lt(day, 1)) Set(c, V::day_var, day + 0.0333333333333333);
        } else if (EqN(dir, -1)) {
            if (Gt(day, 0))
                Set(c, V::day_var, day - 0.0166666666666667 * (0.1 + 0.9 * GetReal(c, V::in_between_waves)));
        }
    }
    Set(c, V::day_var, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::day_var), Val(0), Val(1)}));

    const double bossFd = GetReal(c, V::is_boss_wave_fd);
    if (EqN(Get(c, V::is_boss_wave), 1)) {
        if (Lt(bossFd, 1)) Set(c, V::is_boss_wave_fd, bossFd + 0.005);
    } else if (Gt(bossFd, 0)) {
        Set(c, V::is_boss_wave_fd, bossFd - 0.05);
    }
    if (EqN(Get(c, V::game_won), 1) && Lt(GetReal(c, V::game_won_fd), 1))
        Set(c, V::game_won_fd, GetReal(c, V::game_won_fd) + 0.005);

    const double t = GetReal(c, V::is_boss_wave_fd) - GetReal(c, V::game_won_fd);
    const double day = GetReal(c, V::day_var);
    const double huey = GetReal(c, V::huey);
    Set(c, V::light_hue_1, huey + 64 - 124 * day - 150 * t);
    Set(c, V::light_sat_1, 195 - 50 * day + 30 * t);
    Set(c, V::light_val_1, 145 + 110 * day);
    Set(c, V::light_col_1, CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"),
                                       {Get(c, V::light_hue_1), Get(c, V::light_sat_1), Get(c, V::light_val_1)}));
    Set(c, V::fog_col_1, CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"),
                                     {Val(huey + 15 + 45 * day - 150 * t), Val(185 - 80 * day + 60 * t),
                                      Val(100 + 155 * day)}));
    const double spread = GetReal(c, V::player_dist);
    Set(c, V::fog_dist_start, -400 + 300 * day + 1.5 * spread);
    Set(c, V::fog_dist_end, 5000 - 2 * GetReal(c, V::cam_dist_test) + 2000 * day + 1.5 * spread);
}

// Stage C: the tutorial's camera offset.
void TutorialOffset(Ctx& c)
{
    if (EqN(Get(c, V::tutorial_over), 0)) {
        if (Exists(c, Obj::obj_tutorial) && LeN(Num(GetOf(Obj::obj_tutorial, V::tut_delay)), 0) &&
            Lt(GetReal(c, V::tutcamoffset), 79.9))
            Ease(c, V::tutcamoffset, 80, 0.02);
    } else if (Gt(GetReal(c, V::tutcamoffset), 0.01)) {
        Ease(c, V::tutcamoffset, 0, 0.02);
    }
}

double ZoneRadius(Ctx& c)
{
    return GetReal(c, V::friendzone_radius) *
           (1 + GetReal(c, V::friendzone_radius_multiplier) * GetReal(c, V::day_var)) *
           (GetGlobalReal(V::players_alive) / 2 + 2);
}

bool Active(Ctx& c, int32_t superpower) { return EqN(Get(c, V::dream_pool, superpower, 2), 1); }

// Whether the enemy (self) stands within the given distance of the living
// players' centre.
bool EnemyInRing(Ctx& c, double reach)
{
    const Val d = CallBuiltin(c, KWL_BUILTIN("point_distance"),
                              {BGet(c, MATCH_BUILTIN_VAR("phy_position_x")),
                               BGet(c, MATCH_BUILTIN_VAR("phy_position_y")), Ctrl(V::xaliveAVG),
                               Ctrl(V::yaliveAVG)});
    return Lt(d.real(), reach);
}

void HealingTick(Ctx& c, double radius)
{
    Set(c, V::heal_timer, 0);
    const double alive = GetGlobalReal(V::players_alive);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!EqN(Get(c, V::dead), 0)) continue;
        const double fd = GetReal(c, V::hphealfd);
        if (Gt(fd, 1.6))
            Set(c, V::hphealfd, fd - 0.05);
        else if (Lt(fd, 1.6))
            Set(c, V::hphealfd, fd + 0.2);
        if (Lt(GetReal(c, V::hp), GetReal(c, V::max_hp))) {
            Set(c, V::hphealfd, 3);
            SetOn(Obj::obj_ctrl, V::pulse_hc, 1);
            Set(c, V::hp, GetReal(c, V::hp) + 4 * (alive / 2 + 2));
            Set(c, V::just_healed_fd, 1);
            for (int32_t k = 0; k < 2 * alive; ++k) {
                const double ry = Random(c, 60);
                const double rx = Random(c, 60);
                const Val sparkle = InstanceCreate(c, SelfX(c) - 30 + rx, SelfY(c) - 30 + ry, Obj::obj_hpfx);
                SetOn(sparkle.i32(), V::z, 0);
            }
        }
        Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), Val(0), Get(c, V::max_hp)}));
    }
    if (Active(c, 3) && Gt(Random(c, 1), 0.5)) {
        for (With w(c, Obj::obj_enemy); w; w.Next())
            if (EnemyInRing(c, 0.65 * radius)) Set(c, V::onfire, 0.5);
    }
    if (Active(c, 38) && Gt(Random(c, 1), 0.3)) {
        for (With w(c, Obj::obj_enemy); w; w.Next()) {
            if (!EnemyInRing(c, 0.65 * radius)) continue;
            if (!Gt(Random(c, 1), 0.6)) continue;
            const double frost = Random(c, 0.2) + 0.1;
            Set(c, V::frozen, frost);
        }
    }
}

// Stage 8.8: the zone holds while two or more players are up and their
// spread fits its radius; it then charges and heals.
void FriendZone(Ctx& c)
{
    const double radius = ZoneRadius(c);
    const bool holds = LeN(GetReal(c, V::player_alive_dist), radius) && GeN(GetGlobalReal(V::players_alive), 2);
    if (holds) {
        if (Lt(GetReal(c, V::fd_h), 1)) Set(c, V::fd_h, GetReal(c, V::fd_h) + 0.1);
        Set(c, V::heal_timer, GetReal(c, V::heal_timer) + 0.01);
        if (Active(c, 7)) Set(c, V::heal_timer, GetReal(c, V::heal_timer) + 0.01);
        if (GeN(GetReal(c, V::heal_timer), 1)) HealingTick(c, radius);
    } else if (Gt(GetReal(c, V::fd_h), 0)) {
        Set(c, V::fd_h, GetReal(c, V::fd_h) - 0.1);
    }
}

void HealingPulse(Ctx& c)
{
    if (EqN(Get(c, V::pulse_hc), 1))
        CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"),
                    {Get(c, V::sfx9), Val(Snd::snd_healing_pulse), Val(0), Val(0)});
    if (Gt(GetReal(c, V::pulse_hc), 0)) Set(c, V::pulse_hc, GetReal(c, V::pulse_hc) - 0.025);
}

// Stage D: banners slide in for the first half of their timer, out after.
void Banners(Ctx& c)
{
    if (Gt(GetReal(c, V::introduction_string_fd), 0))
        Set(c, V::introduction_string_fd, GetReal(c, V::introduction_string_fd) - 0.0025);
    if (Gt(GetReal(c, V::introduction_fd), 0)) {
        const bool in = Gt(GetReal(c, V::introduction_fd), 0.5);
        Ease(c, V::introduction_fd2, in ? 1 : 2, 0.1);
        Ease(c, V::introduction_fd3, in ? 1 : 0, 0.15);
        Set(c, V::introduction_fd, GetReal(c, V::introduction_fd) - 0.004);
    }
    if (Gt(GetReal(c, V::unlock_fd), 0)) {
        const bool in = Gt(GetReal(c, V::unlock_fd), 0.5);
        Ease(c, V::unlock_fd2, in ? 1 : 0, 0.15);
        Ease(c, V::unlock_fd3, in ? 1 : 0, 0.08);
        Set(c, V::unlock_fd, GetReal(c, V::unlock_fd) - 0.003);
    }
    const VariableId pairs[2][2] = {{V::just_joined_fd, V::just_joined_fd2}, {V::just_downed_fd, V::just_downed_fd2}};
    for (const auto& p : pairs) {
        if (Gt(GetReal(c, p[0]), 0)) Set(c, p[0], GetReal(c, p[0]) - 0.003);
        Ease(c, p[1], Gt(GetReal(c, p[0]), 0.5) ? 1 : 0, 0.15);
    }
}

// Stage 8.12: a living players' centre inside a wall is pushed by the
// nearest wall's offset.
void CentreOutOfWalls(Ctx& c)
{
    const bool inWall = IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"),
                                           {Get(c, V::xaliveAVG), Get(c, V::yaliveAVG), Val(Obj::obj_wall)}));
    if (!inWall) return;
    CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {Val("avg in wall")});
    const Val nearX = CallBuiltin(c, KWL_BUILTIN("instance_nearest"),
                                  {Get(c, V::xaliveAVG), Get(c, V::yaliveAVG), Val(Obj::obj_wall)});
    Set(c, V::xaliveAVG, Get(c, V::xaliveAVG) + (GetOfB(nearX.i32(), VarX()) - BGet(c, VarX())) * Val(10));
    const Val nearY = CallBuiltin(c, KWL_BUILTIN("instance_nearest"),
                                  {Get(c, V::xaliveAVG), Get(c, V::yaliveAVG), Val(Obj::obj_wall)});
    Set(c, V::yaliveAVG, Get(c, V::yaliveAVG) + (GetOfB(nearY.i32(), VarY()) - BGet(c, VarY())) * Val(10));
}

void PulseBounce(Ctx& c)
{
    const Val dir = Get(c, V::pulse_bounce);
    const double sz = GetReal(c, V::pulse_bounce_sz);
    if (EqN(dir, 1)) {
        if (Lt(sz, 1))
            Set(c, V::pulse_bounce_sz, sz + 0.1);
        else
            Set(c, V::pulse_bounce, dir * Val(-1));
    } else if (EqN(dir, -1)) {
        if (Gt(sz, 0))
            Set(c, V::pulse_bounce_sz, sz - 0.1);
        else
            Set(c, V::pulse_bounce, 1);
    }
}

// Stages E to H: the challenge and ticket panels, the ticket counter, the
// between-waves panel and the pause-menu delay.
void Panels(Ctx& c)
{
    if (Gt(GetReal(c, V::challenge_justcompleted_fd), 0))
        Set(c, V::challenge_justcompleted_fd, GetReal(c, V::challenge_justcompleted_fd) - 0.002);
    if (Gt(GetReal(c, V::challenge_justcompleted_fd3), 0))
        Set(c, V::challenge_justcompleted_fd3, GetReal(c, V::challenge_justcompleted_fd3) - 0.01);
    Ease(c, V::challenge_justcompleted_fd4, Gt(GetReal(c, V::challenge_justcompleted_fd3), 0.5) ? 1 : 0, 0.25);
    if (Gt(GetReal(c, V::challenge_justcompleted_fd), 0.5))
        Ease(c, V::challenge_justcompleted_fd2, 1, 0.15);
    else if (Exists(c, Obj::obj_ingamemenu) && !Exists(c, Obj::obj_rejoinmenu) && EqN(Ctrlp(V::gp_lost_on), -1))
        Ease(c, V::challenge_justcompleted_fd2, 1, 0.25);
    else
        Ease(c, V::challenge_justcompleted_fd2, 0, 0.15);

    if (Gt(GetReal(c, V::tix_fd), 0)) Set(c, V::tix_fd, GetReal(c, V::tix_fd) - 0.00125);
    Ease(c, V::tix_fd2, Gt(GetReal(c, V::tix_fd), 0.5) ? 1 : 0, 0.1);
    Set(c, V::tix_show_fd_combo,
        CallBuiltin(c, KWL_BUILTIN("clamp"),
                    {Get(c, V::tix_fd2) + Get(c, V::challenge_justcompleted_fd2), Val(0), Val(1)}));
    const double total = GetGlobalReal(V::tickets_total);
    if (Lt(GetReal(c, V::tickets_display), total)) Ease(c, V::tickets_display, total, 0.045);

    const bool on = Gt(GetReal(c, V::portal_schedule_timer), 59) && LeN(GetReal(c, V::game_start_delay), 0) &&
                    Gt(GetReal(c, V::introduction_fd2), 1);
    Set(c, V::inbetween_on, on ? 1 : 0);
    if (on) {
        Ease(c, V::inbetween_fd, 1, 0.2);
        Ease(c, V::inbetween_fd2, 1, 0.2);
        if (Gt(GetReal(c, V::inbetween_fd), 0.98)) Ease(c, V::inbetween_fd3, 1, 0.15);
    } else {
        if (Gt(GetReal(c, V::inbetween_fd), 0.001))
            Ease(c, V::inbetween_fd, 0, 0.09);
        else
            Set(c, V::inbetween_fd, 0);
        if (Gt(GetReal(c, V::inbetween_fd2), 0.001))
            Ease(c, V::inbetween_fd2, 0, 0.05);
        else
            Set(c, V::inbetween_fd2, 0);
        if (Gt(GetReal(c, V::inbetween_fd3), 0)) Set(c, V::inbetween_fd3, GetReal(c, V::inbetween_fd3) - 0.04);
    }
    if (Gt(GetReal(c, V::igm_delay), 0)) Set(c, V::igm_delay, GetReal(c, V::igm_delay) - 0.04);
}

}  // namespace

void kwl_Object_obj_ctrl_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::current_tier,
        CallBuiltin(c, KWL_BUILTIN("clamp"), {(Get(c, V::portal_schedule_period) + Val(2)) / Val(2), Val(1), Val(4)}));
    c.At(2);
    CountLivingPlayers(c);
    c.At(3);
    if (EqN(Get(c, V::tutorial_over), 0) && Gt(GetReal(c, V::waveend_delay), 0))
        Set(c, V::waveend_delay, GetReal(c, V::waveend_delay) - 1);
    c.At(4);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check"), {Val(VkAlt)})) && KeyPressed(c, VkF4))
        CallBuiltin(c, KWL_BUILTIN("game_end"), {});
    c.At(5);
    if (Cheats()) DebugFirstBlock(c);
    c.At(6);
    PauseMenu(c);
    c.At(7);
    MenuZooms(c);

    c.At(8);
    if (EqN(GetGlobal(V::game_pause), 0)) {
        CallScript(c, Scr::scr_enemy_schedule, {});
        ScreenShake(c);
        WaterPulse(c);
        SetGlobal(V::game_timer, GetGlobal(V::game_timer) + Val(1));
        DebugSecondBlock(c);
        DayAndNight(c);
        TutorialOffset(c);
        FriendZone(c);
        BSet(c, VarX(), Get(c, V::xaliveAVG));
        BSet(c, VarY(), Get(c, V::yaliveAVG));
        HealingPulse(c);
        Banners(c);
        CentreOutOfWalls(c);
        PulseBounce(c);
    }
    c.At(9);
    Panels(c);
}
