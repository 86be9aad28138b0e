// obj_ctrlp Create: sets up the session once per run (platform, options,
// prompts, the save-exists check, the content tables, Steam, display size,
// gamepads, records, banners and the model loader's counters).
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

constexpr double OsWindows = 0, OsMacOsX = 1, OsPs4 = 14, OsXboxOne = 15;

struct Prompt {
    VariableId variable;
    int32_t standard;
    int32_t ps4;
};
const Prompt prompts[] = {
    {V::icon_bg_a, Spr::spr_btn_shop, Spr::spr_shop_ekey},
    {V::icon_bg_b, Spr::spr_btn_esc, Spr::spr_btn_back_ps},
    {V::icon_bg_x, Spr::spr_btn_a, Spr::spr_btn_x},
    {V::icon_spr_x, Spr::spr_btn_x, Spr::spr_btn_ps_square},
    {V::icon_spr_a, Spr::spr_btn_a, Spr::spr_btn_ps_x},
    {V::icon_spr_b_skip, Spr::spr_btn_dialouge_skip_2, Spr::spr_btn_dialouge_skip_ps},
    {V::icon_spr_back, Spr::spr_btn_back, Spr::spr_btn_back_ps},
    {V::icon_spr_shop, Spr::spr_btn_shop, Spr::spr_btn_shop_ps},
};

struct Colour {
    VariableId variable;
    int32_t red, green, blue;
};
const Colour colours[] = {
    {V::col_sketch, 0, 48, 138},
    {V::col_sketch_red, 205, 37, 37},
    {V::col_paper, 240, 240, 226},
    {V::col_ticketyellow, 255, 217, 60},
};

Val OsType(Ctx& c) { return GetB(c, KWL_BVAR("os_type")); }
bool GlobalIs(VariableId id, double k) { return Eq(GetGlobal(id), Val(k)); }

void ScanGamepads(Ctx& c)
{
    for (int32_t i = 0; i <= 3; ++i) {
        SetGlobal(V::gp, 0, i, 0);
        SetGlobal(V::gp_w, 0, i, -1);
    }
    SetGlobal(V::gp_num, CallBuiltin(c, KWL_BUILTIN("gamepad_get_device_count"), {}));
    for (int32_t i = 0; Lt(double(i), GetGlobal(V::gp_num).real()); ++i) {
        const bool connected = IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_is_connected"), {i}));
        SetGlobal(V::gp, 0, i, connected ? 1 : 0);
        SetGlobal(V::gp_w, 0, i, -1);
    }
}

}  // namespace

void kwl_Object_obj_ctrlp_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Builtin& print = KWL_BUILTIN("show_debug_message");
    CallBuiltin(c, print, {"HELLO! obj_ctrlp HERE!"});

    // Platform.
    SetGlobal(V::is_ps4, 0);
    SetGlobal(V::is_xbone, 0);
    SetGlobal(V::is_console, 0);
    SetGlobal(V::spr_gamerpicture, -1);
    SetGlobal(V::playing_index, 0);
    SetGlobal(V::xbone_inited, 0);
    Set(c, V::gp_lost_on, -1);
    Set(c, V::gp_lost_string, "disconnected!");
    if (Eq(OsType(c), Val(OsPs4))) SetGlobal(V::is_ps4, 1);
    if (Eq(OsType(c), Val(OsXboxOne))) {
        SetGlobal(V::is_xbone, 1);
        SetGlobal(V::xbone_inited, 0);
        SetGlobal(V::display_name, "nobody yet");
        SetGlobal(V::xbone_suspended, 0);
        SetGlobal(V::xbone_rejoinactive, 0);
        SetGlobal(V::showing_account_picker, 0);
        SetGlobal(V::xbone_checkactivesigned, 0);
    }
    if (GlobalIs(V::is_xbone, 1) || GlobalIs(V::is_ps4, 1)) SetGlobal(V::is_console, 1);
    const bool ps4 = GlobalIs(V::is_ps4, 1);

    // Options and button prompts.
    SetGlobal(V::option_mastervolume, 1);
    SetGlobal(V::option_musictog, 1);
    SetGlobal(V::option_skiptut, 1);
    SetGlobal(V::gp_type, ps4 ? 2 : 1);
    SetGlobal(V::tickets_total, 0);
    for (const Prompt& p : prompts) Set(c, p.variable, ps4 ? p.ps4 : p.standard);

    // Save and load state, then the save-exists check.
    Set(c, V::saveid, -1);
    Set(c, V::loadid, -1);
    SetGlobal(V::saving, 0);
    SetGlobal(V::loading, 0);
    SetGlobal(V::loading_exists, 0);
    SetGlobal(V::quick_start, 0);
    SetGlobal(V::quick_start_lvl, 1);
    Set(c, V::mouseandkeys, 0);
    CallBuiltin(c, KWL_BUILTIN("randomize"), {});
    CallScript(c, Scr::scr_loadsaveexists_ini, {});

    // Content tables: the menu's shop (on each obj_mm), achievements.
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_mm}))) {
        for (With w(c, Obj::obj_mm); w; w.Next()) CallScript(c, Scr::scr_init_shop, {});
    }
    CallScript(c, Scr::scr_init_ach, {});
    CallScript(c, Scr::scr_ach_tracker_init, {});
    Set(c, V::is_newgame, 0);
    Set(c, V::is_gamestart, 0);
    Set(c, V::room_protocol, 0);
    Set(c, V::room_protocol_string, "");

    CallScript(c, Scr::scr_init_steam_api, {});

    // Display.
    SetGlobal(V::sw, CallBuiltin(c, KWL_BUILTIN("display_get_width"), {}));
    SetGlobal(V::sh, CallBuiltin(c, KWL_BUILTIN("display_get_height"), {}));
    SetGlobal(V::scaley, GetGlobal(V::sh) / Val(1080));
    SetGlobal(V::aspectratio, GetGlobal(V::sw) / GetGlobal(V::sh));
    if (Eq(OsType(c), Val(OsWindows)) || Eq(OsType(c), Val(OsMacOsX))) SetAlarm(c, 2, 30);

    // Match defaults, colours, flags.
    SetGlobal(V::difficulty_level, 1);
    SetGlobal(V::game_pause, 0);
    CallBuiltin(c, KWL_BUILTIN("window_set_cursor"), {-1});
    SetGlobal(V::p1_char, 0);
    SetGlobal(V::p2_char, 0);
    SetGlobal(V::p3_char, 0);
    SetGlobal(V::p4_char, 0);
    for (const Colour& k : colours)
        Set(c, k.variable, CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {k.red, k.green, k.blue}));
    Set(c, V::cheats_enable, 0);
    Set(c, V::splashscreened, 0);
    Set(c, V::use_vig, 1);
    Set(c, V::var_build_date, CallBuiltin(c, KWL_BUILTIN("date_datetime_string"), {42881.8682504611}));

    ScanGamepads(c);
    SetAlarm(c, 0, 180);

    // Records.
    Set(c, V::stat_daygotto, 0);
    Set(c, V::stat_daygotto_record, 13);
    Set(c, V::stat_timelasted, 0);
    Set(c, V::stat_timelasted_record, "13:37");
    Set(c, V::stat_timelasted_minutes, 0);
    Set(c, V::stat_timelasted_seconds, 0);
    Set(c, V::stat_timelasted_formatted, 0);
    SetOn(Obj::obj_ctrlp, V::p1_custom, 0);
    SetOn(Obj::obj_ctrlp, V::p2_custom, 0);
    SetOn(Obj::obj_ctrlp, V::p3_custom, 0);
    SetOn(Obj::obj_ctrlp, V::p4_custom, 0);
    Set(c, V::show_debug_hud, 0);
    SetGlobal(V::capturemode, 0);
    Set(c, V::fps_mode, 0);
    SetGlobal(V::show_hp, 1);
    SetGlobal(V::show_ighud, 1);

    CallScript(c, Scr::scr_init_musicplaylist, {});
    CallBuiltin(c, KWL_BUILTIN("audio_master_gain"), {1});

    // Banners.
    Set(c, V::unlock_fd, 0);
    Set(c, V::unlock_fd2, 0);
    Set(c, V::unlock_fd3, 0);
    Set(c, V::unlock_which, 1);
    Set(c, V::gp_lost_fd, 0);

    // The model loader.
    Set(c, V::done_loading, 0);
    Set(c, V::done_loading_fd, 1);
    Set(c, V::progress, 0);
    Set(c, V::progress_fd, 0);
    Set(c, V::prog_world_offset, 42);
    Set(c, V::prog_world_offset_2, 15);
    Set(c, V::prog_step, 0);
    Set(c, V::numb_of_models,
        Get(c, V::prog_world_offset) + Get(c, V::prog_world_offset_2) + Val(29) + Val(12) + Val(74) + Val(37));

    if (GlobalIs(V::is_ps4, 1)) CallScript(c, Scr::scr_init_ps4_padaudio, {});
}
