// obj_ctrl Create: builds a match when a play room is entered: textures,
// music, emitters, content tables, the four players, the camera focus
// objects, the tutorial and HUD, 3D and physics state, the first crates and
// the controller's alarms. The objects created here run their own Create
// events before the set-up goes on.
#include <cstdio>
#include <string>

#include "game/match/match_support.h"
#include "game/match/unstated_values.h"
#include "game/session/sizing.h"

using namespace match;

namespace {

struct SlotVars {
    VariableId xx, yy, isme, chr, custom;
    double gotoDx, gotoDy;
};
const SlotVars Slots[4] = {
    {V::xx_p1, V::yy_p1, V::player1isme, V::p1_char, V::p1_custom, -80, -80},
    {V::xx_p2, V::yy_p2, V::player2isme, V::p2_char, V::p2_custom, 80, -80},
    {V::xx_p3, V::yy_p3, V::player3isme, V::p3_char, V::p3_custom, 80, 80},
    {V::xx_p4, V::yy_p4, V::player4isme, V::p4_char, V::p4_custom, -80, 80},
};

void DebugMessage(Ctx& c, Val v) { CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {std::move(v)}); }

Val NewEmitter(Ctx& c) { return CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}); }
void EmitterGain(Ctx& c, const Val& e, Val g) { CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {e, std::move(g)}); }
void EmitterPitch(Ctx& c, const Val& e, Val p) { CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {e, std::move(p)}); }

// No pad drives the slot's player (self). Mend: the menus give slot 1 pad 0
// on the keyboard's path as well, connected or not; a pad that is not
// connected drives nobody, so its slot counts as having no pad. A connected
// pad keeps the slot.
bool NoPadDrives(Ctx& c)
{
    const Val pad = Get(c, V::controller_id);
    if (EqN(pad, -1)) return true;
    return !IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_is_connected"), {pad}));
}

// The slot's player: ids, pad, tutorial meeting point, character, models,
// computer control and (slot 1) keyboard and mouse. Self is the new player,
// other the controller.
void SetUpPlayer(Ctx& c, int32_t n)
{
    const SlotVars& s = Slots[n - 1];
    Set(c, V::controller_id, -1);
    Set(c, V::player_id, n);
    for (int32_t i = 0; i <= 3; ++i)
        if (Eq(GetGlobal(V::gp_w, 0, i), Get(c, V::player_id) - Val(1))) Set(c, V::controller_id, i);
    const Val self = Val(double(c.self->id));
    Variable_SetById(Obj_(c.other), V::plyrid, ArrayIndex_Make(0, n), const_cast<RValue*>(self.raw()));
    SetGlobal(s.isme, self);
    Set(c, V::goto_xx, GetOther(c, V::xx_p) + Val(s.gotoDx));
    Set(c, V::goto_yy, GetOther(c, V::yy_p) + Val(s.gotoDy));
    Set(c, V::animal_choose, GetGlobal(s.chr) + Val(1));
    const bool capture = EqN(GetGlobal(V::capturemode), 1);
    if (n >= 2 && capture) Set(c, V::animal_choose, n + 1);
    Set(c, V::customization, Ctrlp(s.custom));
    CallScript(c, Scr::scr_player_assign_models, {});
    Set(c, V::ai_on, EqN(Get(c, V::animal_choose), 1) ? 1 : 0);
    if (n >= 2 && capture) Set(c, V::ai_on, 1);
    if (n == 1 && EqN(GetGlobal(V::is_console), 0)) {
        if (NoPadDrives(c)) {
            const bool padPrompts = !EqN(Ctrlp(V::mouseandkeys), 1);
            SetOn(Obj::obj_ctrlp, V::mouseandkeys, 1);
            Set(c, V::controller, 0);
            // Mend: the button prompts are chosen only when the control mode
            // changes, so a player switched to the keyboard here would go on
            // seeing a pad's buttons.
            if (padPrompts) CallScript(c, Scr::scr_iconset_assign, {});
        }
        if (EqN(Ctrlp(V::mouseandkeys), 1)) Set(c, V::controller, 0);
    }
}

// A point for a crate: inside the room's playing area, clear of walls by
// 100, farther than 600 from the living players' centre, inside a portal
// zone. False when the draw limit ran out.
bool PlaceFirstCrate(Ctx& c)
{
    const double w = BGet(c, VarRoomWidth()).real();
    const double h = BGet(c, VarRoomHeight()).real();
    for (int32_t draw = 0; draw < MatchUnstated::PlacementDrawLimit; ++draw) {
        const double cx = Random(c, w - 200) + 100;
        Set(c, V::crate_x, cx);
        const double cy = Random(c, h - 200) + 100;
        Set(c, V::crate_y, cy);
        const Val wall = CallBuiltin(c, KWL_BUILTIN("collision_circle"),
                                     {Val(cx), Val(cy), Val(100), Val(Obj::obj_wall), Val(1), Val(0)});
        if (!EqN(wall, -4)) continue;
        const Val d = CallBuiltin(c, KWL_BUILTIN("point_distance"),
                                  {Val(cx), Val(cy), Get(c, V::xaliveAVG), Get(c, V::yaliveAVG)});
        if (!Gt(d.real(), 600)) continue;
        const Val zone = CallBuiltin(c, KWL_BUILTIN("collision_point"),
                                     {Val(cx), Val(cy), Val(Obj::obj_portalzone), Val(1), Val(0)});
        if (EqN(zone, -4)) continue;
        return true;
    }
    return false;
}

void RunSetUp(Ctx& c)
{
    c.At(1);
    DebugMessage(c, Val("START GAME! ") + String(BGet(c, MATCH_BUILTIN_VAR("current_time"))));
    Set(c, V::numbofrealplayers, 4);
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Val(16777215)});
    BSet(c, MATCH_BUILTIN_VAR("view_surface_id"), BGet(c, MATCH_BUILTIN_VAR("application_surface")), 0);
    // Mend: the window as it is now, not as the sizing last read it (see
    // Sizing_FitAtRoomStart).
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) Sizing_FitAtRoomStart(c);
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("display_reset"), {Val(0), Val(1)});

    c.At(4);
    for (With w(c, Obj::obj_ctrlp); w; w.Next()) {
        CallScript(c, Scr::scr_init_load_misc, {});
        CallScript(c, Scr::scr_init_load_weapons, {});
        CallScript(c, Scr::scr_player_load_models, {});
        CallScript(c, Scr::scr_init_load_enemies, {});
        CallScript(c, Scr::scr_init_load_world, {});
    }

    c.At(5);
    const Val room = BGet(c, VarRoom());
    if (EqN(room, 1)) {
        Set(c, V::water_pulsedir, 1);
        Set(c, V::water_pulse, 0);
    } else {
        Set(c, V::water_pulsedir, 0);
    }
    CallBuiltin(c, KWL_BUILTIN("audio_channel_num"), {Val(128)});

    c.At(7);
    if (GeN(Num(Ctrlp(V::music_current_track)), Num(Ctrlp(V::music_numberoftracks))))
        SetOn(Obj::obj_ctrlp, V::music_current_track, 1);
    else
        SetOn(Obj::obj_ctrlp, V::music_current_track, Ctrlp(V::music_current_track) + Val(1));
    const Val music = NewEmitter(c);
    Set(c, V::sfx_music, music);
    EmitterPitch(c, music, 1);
    EmitterGain(c, music, Val(0.35) * GetGlobal(V::option_musictog));
    DebugMessage(c, "current track is");
    const Val track = Ctrlp(V::music_current_track);
    DebugMessage(c, track);
    DebugMessage(c, "which is");
    DebugMessage(c, GetOf(Obj::obj_ctrlp, V::music_track, ArrayIndex_Make(0, track.i32())));
    DebugMessage(c, "---");
    SetAlarm(c, 6, 15);

    c.At(11);
    const VariableId emitters[] = {V::sfx1, V::sfx3, V::sfx4, V::sfx5, V::sfx6, V::sfx7, V::sfx8, V::sfx9, V::sfx10};
    for (VariableId e : emitters) {
        const Val made = NewEmitter(c);
        Set(c, e, made);
        if (e == V::sfx1 || e == V::sfx3) {
            EmitterGain(c, made, 1);
            EmitterPitch(c, made, 1);
        } else if (e == V::sfx8) {
            EmitterGain(c, made, 0.1);
            EmitterPitch(c, made, 0.85);
        } else if (e == V::sfx10) {
            EmitterPitch(c, made, 1);
        }
    }
    Set(c, V::anticlip, 0);
    Set(c, V::anticlip2, 0);
    Set(c, V::anticlip7, 0);

    c.At(13);
    CallScript(c, Scr::scr_init_weapons, {});
    CallScript(c, Scr::scr_init_dreams, {});
    CallScript(c, Scr::scr_init_enemies, {});
    CallScript(c, Scr::scr_init_enemies_boss, {});
    Set(c, V::is_boss_wave, 0);
    Set(c, V::is_boss_wave_fd, 0);
    Set(c, V::has_upgraded, 0);
    Set(c, V::has_dreamed, 0);
    Set(c, V::current_tier, 1);
    Set(c, V::battlecried, 0);
    Set(c, V::max_enemies, 120);
    InstanceCreate(c, 0, 0, Obj::obj_roomboundaries);

    c.At(16);
    Set(c, V::animal_choose_number, 10);
    for (int32_t i = 1; i < Num(Get(c, V::animal_choose_number)) + 1; ++i) Set(c, V::animal_taken, i, Val(0));

    c.At(17);
    if (EqN(room, 1)) {
        Set(c, V::xx_p, 1064);
        Set(c, V::yy_p, 1064);
    } else if (EqN(room, 2)) {
        Set(c, V::xx_p, 1450);
        Set(c, V::yy_p, 575);
    } else if (EqN(room, 3)) {
        Set(c, V::xx_p, 1600);
        Set(c, V::yy_p, 2000);
    } else {
        Set(c, V::xx_p, BGet(c, VarRoomWidth()) / Val(2));
        Set(c, V::yy_p, BGet(c, VarRoomHeight()) / Val(2));
    }
    if (EqN(room, 1)) {
        const double fixed[4][2] = {{1088, 656}, {1408, 864}, {928, 1440}, {656, 1104}};
        for (int32_t n = 0; n < 4; ++n) {
            Set(c, Slots[n].xx, fixed[n][0]);
            Set(c, Slots[n].yy, fixed[n][1]);
        }
    } else {
        const double xp = GetReal(c, V::xx_p);
        const double yp = GetReal(c, V::yy_p);
        const double diamond[4][2] = {{xp, yp - 150}, {xp + 150, yp}, {xp, yp + 150}, {xp - 150, yp}};
        for (int32_t n = 0; n < 4; ++n) {
            Set(c, Slots[n].xx, diamond[n][0]);
            Set(c, Slots[n].yy, diamond[n][1]);
        }
    }

    c.At(19);
    for (int32_t n = 1; n <= 4; ++n) {
        if (!GeN(Num(Get(c, V::numbofrealplayers)), n)) continue;
        const Val player =
            InstanceCreate(c, Num(Get(c, Slots[n - 1].xx)), Num(Get(c, Slots[n - 1].yy)), Obj::obj_player);
        for (With w(c, player.i32()); w; w.Next()) SetUpPlayer(c, n);
    }

    c.At(20);
    const VariableId zeroed[] = {V::just_joined_fd, V::just_joined_fd2, V::just_joined_plyr, V::just_downed_fd,
                                 V::just_downed_fd2, V::just_downed_plyr, V::challenge_justcompleted_fd,
                                 V::challenge_justcompleted_fd2, V::challenge_justcompleted_fd3,
                                 V::challenge_justcompleted_fd4, V::tix_add_value, V::tix_fd, V::tix_fd2,
                                 V::tix_show_fd_combo};
    for (VariableId v : zeroed) Set(c, v, 0);
    Set(c, V::tickets_display, GetGlobal(V::tickets_total));
    Set(c, V::ticket_base_reward, 0);
    Set(c, V::new_wep_forsure, 1);
    SetGlobal(V::godmode, 0);
    for (int32_t i = 0; i <= 3; ++i) CallBuiltin(c, KWL_BUILTIN("gamepad_set_axis_deadzone"), {Val(i), Val(0.14)});
    Set(c, V::view_look_ang, 45);

    c.At(24);
    InstanceCreate(c, GetReal(c, V::xx_p), GetReal(c, V::yy_p), Obj::obj_camfoc_avg);
    InstanceCreate(c, GetReal(c, V::xx_p), GetReal(c, V::yy_p), Obj::obj_avgplayerpos);
    BSet(c, MATCH_BUILTIN_VAR("view_visible"), 1, 0);
    BSet(c, MATCH_BUILTIN_VAR("view_wview"), GetGlobal(V::sw), 0);
    BSet(c, MATCH_BUILTIN_VAR("view_hview"), GetGlobal(V::sh), 0);
    CallBuiltin(c, KWL_BUILTIN("surface_resize"),
                {BGet(c, MATCH_BUILTIN_VAR("application_surface")), GetGlobal(V::sw), GetGlobal(V::sh)});
    CallBuiltin(c, KWL_BUILTIN("physics_world_update_speed"), {Val(60)});
    CallBuiltin(c, KWL_BUILTIN("physics_world_update_iterations"), {Val(6)});
    SetGlobal(V::camz1, 800);
    Set(c, V::z, 0);

    c.At(28);
    for (VariableId v : {V::zoomy, V::fishy, V::menuzoom, V::menuzoom2}) Set(c, v, 0);
    Set(c, V::cam_dist, 1200);
    Set(c, V::cam_dist_test, 0);
    Set(c, V::cam_rot, 0);
    Set(c, V::cam_fpsmode, 0);
    if (EqN(Ctrlp(V::fps_mode), 1)) Set(c, V::cam_fpsmode, 1);
    Set(c, V::cam_fps_pitch, 0);
    SetGlobal(V::game_pause, 0);
    SetGlobal(V::game_timer, -600);
    SetGlobal(V::enemies_killed, 0);
    SetGlobal(V::players_alive, 0);
    Set(c, V::friendzone_radius, 96);
    Set(c, V::friendzone_radius_multiplier, 0);

    c.At(31);
    for (VariableId v : {V::tutorial_over, V::tut_show_hud, V::tutorial_ai_on, V::tutcamoffset, V::game_started})
        Set(c, v, 0);
    Set(c, V::game_start_delay, 20);
    Set(c, V::spawning, 1);
    Set(c, V::portal_schedule_period, 0);
    Set(c, V::portal_schedule_timer, 301);
    Set(c, V::portal_period_timer, 0);
    Set(c, V::in_between_waves, 1);
    Set(c, V::regular_wave, 1);
    Set(c, V::boss_wave, 0);
    Set(c, V::boss_waves_beat, 0);
    Set(c, V::boss_type, 1);
    Set(c, V::boss_achdo, 0);
    Set(c, V::reg_waves_beat, 0);
    Set(c, V::enemy_introed, 1);
    Set(c, V::game_farthestwave_string, "DAY 1");
    Set(c, V::waveend_delay, 300);
    for (VariableId v : {V::wed_fd_1, V::wed_fd_2, V::game_won, V::game_won_end_delay, V::game_won_ended,
                         V::game_won_fd, V::wavestart_fd, V::screenshake, V::screenshake_offset_x,
                         V::screenshake_offset_y})
        Set(c, v, 0);

    c.At(32);
    Set(c, V::day_var, 1);
    Set(c, V::day_dir, 1);
    Set(c, V::day_change, 0);
    Set(c, V::is_day, 1);
    Set(c, V::player_dist, 3000);
    Set(c, V::player_alive_dist, 3000);
    Set(c, V::huey, 95);
    const double dayVar = GetReal(c, V::day_var);
    const double huey = GetReal(c, V::huey);
    Set(c, V::light_hue_1, huey + 64 - 124 * dayVar);
    Set(c, V::light_sat_1, 195 - 50 * dayVar);
    Set(c, V::light_val_1, 105 + 150 * dayVar);
    Set(c, V::light_col_1, CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"),
                                       {Get(c, V::light_hue_1), Get(c, V::light_sat_1), Get(c, V::light_val_1)}));
    Set(c, V::fog_col_1, CallBuiltin(c, KWL_BUILTIN("make_color_hsv"),
                                     {Val((huey + 15) - dayVar * -45), Val(185 - 80 * dayVar),
                                      Val(100 + 155 * dayVar)}));
    const double playerDist = GetReal(c, V::player_dist);
    Set(c, V::fog_dist_start, (-500 + dayVar * 400) + playerDist * 1.5);
    Set(c, V::fog_dist_end, ((4000 + GetReal(c, V::cam_dist_test) * -2) + dayVar * 3000) + playerDist * 1.5);

    c.At(34);
    InstanceCreate(c, 0, 0, Obj::obj_tutorial);
    InstanceCreate(c, 0, 0, Obj::obj_hud);
    CallBuiltin(c, KWL_BUILTIN("d3d_start"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_hidden"), {Val(1)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {Val(1)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_shading"), {Val(1)});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {Val(1)});

    c.At(36);
    const Val xp = Get(c, V::xx_p);
    const Val yp = Get(c, V::yy_p);
    BSet(c, VarX(), xp);
    BSet(c, VarY(), yp);
    Set(c, V::xAVG, xp);
    Set(c, V::yAVG, yp);
    Set(c, V::xaliveAVG, xp);
    Set(c, V::yaliveAVG, yp);
    Set(c, V::fd_h, 1);
    Set(c, V::pulse_hc, 0);
    Set(c, V::heal_timer, 0);
    for (VariableId v : {V::introduction_string_fd, V::introduction_fd, V::introduction_fd2, V::introduction_fd3,
                         V::introduction_which, V::unlock_fd, V::unlock_fd2, V::unlock_fd3})
        Set(c, v, 0);
    Set(c, V::pulse_bounce, 1);
    Set(c, V::pulse_bounce_sz, 0);
    Set(c, V::shootrate, 4);
    Set(c, V::shootrate_f, 2);
    Set(c, V::shootrate_g, 10);
    Set(c, V::shootrate_pinwheel, 5);
    Set(c, V::shootrate_gbmg, 2);
    Set(c, V::shootrate_narf, 9);
    CallBuiltin(c, KWL_BUILTIN("mp_potential_settings"), {Val(20), Val(10), Val(2), Val(1)});

    c.At(41);
    SetAlarm(c, 8, 220);
    SetAlarm(c, 3, 200);
    Set(c, V::first_wep_chosen, 0);
    for (int32_t k = 0; k < 15; ++k) {
        // Every crate's place passes the same tests (the crates are no
        // walls), so where one finds none the ones after it would not
        // either: they are skipped with it, and the set-up goes on.
        if (!PlaceFirstCrate(c)) {
            const std::string skipped = std::to_string(15 - k) + " of the first 15 crates are skipped";
            NoPlaceFound(c, "obj_crate", skipped.c_str());
            break;
        }
        InstanceCreate(c, GetReal(c, V::crate_x), GetReal(c, V::crate_y), Obj::obj_crate);
    }

    c.At(43);
    for (VariableId v : {V::inbetween_on, V::inbetween_fd, V::inbetween_fd2, V::inbetween_fd3, V::igm_delay})
        Set(c, v, 0);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound"), {Val(Snd::snd_staticwoosh), Val(0), Val(0)});
    InstanceCreate(c, 0, 0, Obj::obj_statichud);
}

}  // namespace

void kwl_Object_obj_ctrl_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    // The code runs as one with over other, which the room entry makes the
    // controller itself.
    for (With w(c, -2); w; w.Next()) RunSetUp(c);
}
