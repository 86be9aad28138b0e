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
    c.At(1);
    Builtin& print = KWL_BUILTIN("show_debug_message");
    c.At(2);
    CallBuiltin(c, print, {"HELLO! obj_ctrlp HERE!"});

    c.At(3);
    // Platform.
    SetGlobal(V::is_ps4, 0);
    c.At(4);
    SetGlobal(V::is_xbone, 0);
    c.At(5);
    SetGlobal(V::is_console, 0);
    c.At(6);
    SetGlobal(V::spr_gamerpicture, -1);
    c.At(7);
    SetGlobal(V::playing_index, 0);
    c.At(8);
    SetGlobal(V::xbone_inited, 0);
    c.At(9);
    Set(c, V::gp_lost_on, -1);
    c.At(10);
    Set(c, V::gp_lost_string, "disconnected!");
    c.At(11);
    if (Eq(OsType(c), Val(OsPs4))) SetGlobal(V::is_ps4, 1);
    c.At(12);
    if (Eq(OsType(c), Val(OsXboxOne))) {
        SetGlobal(V::is_xbone, 1);
        SetGlobal(V::xbone_inited, 0);
        SetGlobal(V::display_name, "nobody yet");
        SetGlobal(V::xbone_suspended, 0);
        SetGlobal(V::xbone_rejoinactive, 0);
        SetGlobal(V::showing_account_picker, 0);
        SetGlobal(V::xbone_checkactivesigned, 0);
    }
    c.At(13);
    if (GlobalIs(V::is_xbone, 1) || GlobalIs(V::is_ps4, 1)) SetGlobal(V::is_console, 1);
    c.At(14);
    const bool ps4 = GlobalIs(V::is_ps4, 1);

    c.At(15);
    // Options and button prompts.
    SetGlobal(V::option_mastervolume, 1);
    c.At(16);
    SetGlobal(V::option_musictog, 1);
    c.At(17);
    SetGlobal(V::option_skiptut, 1);
    c.At(18);
    SetGlobal(V::gp_type, ps4 ? 2 : 1);
    c.At(19);
    SetGlobal(V::tickets_total, 0);
    c.At(20);
    for (const Prompt& p : prompts) Set(c, p.variable, ps4 ? p.ps4 : p.standard);

    c.At(21);
    // Save and load state, then the save-exists check.
    Set(c, V::saveid, -1);
    c.At(22);
    Set(c, V::loadid, -1);
    c.At(23);
    SetGlobal(V::saving, 0);
    c.At(24);
    SetGlobal(V::loading, 0);
    c.At(25);
    SetGlobal(V::loading_exists, 0);
    c.At(26);
    SetGlobal(V::quick_start, 0);
    c.At(27);
    SetGlobal(V::quick_start_lvl, 1);
    c.At(28);
    Set(c, V::mouseandkeys, 0);
    c.At(29);
    CallBuiltin(c, KWL_BUILTIN("randomize"), {});
    c.At(30);
    CallScript(c, Scr::scr_loadsaveexists_ini, {});

    c.At(31);
    // Content tables: the menu's shop (on each obj_mm), achievements.
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_mm}))) {
        for (With w(c, Obj::obj_mm); w; w.Next()) CallScript(c, Scr::scr_init_shop, {});
    }
    c.At(32);
    CallScript(c, Scr::scr_init_ach, {});
    c.At(33);
    CallScript(c, Scr::scr_ach_tracker_init, {});
    c.At(34);
    Set(c, V::is_newgame, 0);
    c.At(35);
    Set(c, V::is_gamestart, 0);
    c.At(36);
    Set(c, V::room_protocol, 0);
    c.At(37);
    Set(c, V::room_protocol_string, "");

    c.At(38);
    CallScript(c, Scr::scr_init_steam_api, {});

    c.At(39);
    // Display.
    SetGlobal(V::sw, CallBuiltin(c, KWL_BUILTIN("display_get_width"), {}));
    c.At(40);
    SetGlobal(V::sh, CallBuiltin(c, KWL_BUILTIN("display_get_height"), {}));
    c.At(41);
    SetGlobal(V::scaley, GetGlobal(V::sh) / Val(1080));
    c.At(42);
    SetGlobal(V::aspectratio, GetGlobal(V::sw) / GetGlobal(V::sh));
    c.At(43);
    if (Eq(OsType(c), Val(OsWindows)) || Eq(OsType(c), Val(OsMacOsX))) SetAlarm(c, 2, 30);

    c.At(44);
    // Match defaults, colours, flags.
    SetGlobal(V::difficulty_level, 1);
    c.At(45);
    SetGlobal(V::game_pause, 0);
    c.At(46);
    CallBuiltin(c, KWL_BUILTIN("window_set_cursor"), {-1});
    c.At(47);
    SetGlobal(V::p1_char, 0);
    c.At(48);
    SetGlobal(V::p2_char, 0);
    c.At(49);
    SetGlobal(V::p3_char, 0);
    c.At(50);
    SetGlobal(V::p4_char, 0);
    c.At(51);
    for (const Colour& k : colours)
        Set(c, k.variable, CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {k.red, k.green, k.blue}));
    c.At(52);
    Set(c, V::cheats_enable, 0);
    c.At(53);
    Set(c, V::splashscreened, 0);
    c.At(54);
    Set(c, V::use_vig, 1);
    c.At(55);
    Set(c, V::var_build_date, CallBuiltin(c, KWL_BUILTIN("date_datetime_string"), {42881.8682504611}));

    c.At(56);
    ScanGamepads(c);
    c.At(57);
    SetAlarm(c, 0, 180);

    c.At(58);
    // Records.
    Set(c, V::stat_daygotto, 0);
    c.At(59);
    Set(c, V::stat_daygotto_record, 13);
    c.At(60);
    Set(c, V::stat_timelasted, 0);
    c.At(61);
    Set(c, V::stat_timelasted_record, "13:37");
    c.At(62);
    Set(c, V::stat_timelasted_minutes, 0);
    c.At(63);
    Set(c, V::stat_timelasted_seconds, 0);
    c.At(64);
    Set(c, V::stat_timelasted_formatted, 0);
    c.At(65);
    SetOn(Obj::obj_ctrlp, V::p1_custom, 0);
    c.At(66);
    SetOn(Obj::obj_ctrlp, V::p2_custom, 0);
    c.At(67);
    SetOn(Obj::obj_ctrlp, V::p3_custom, 0);
    c.At(68);
    SetOn(Obj::obj_ctrlp, V::p4_custom, 0);
    c.At(69);
    Set(c, V::show_debug_hud, 0);
    c.At(70);
    SetGlobal(V::capturemode, 0);
    c.At(71);
    Set(c, V::fps_mode, 0);
    c.At(72);
    SetGlobal(V::show_hp, 1);
    c.At(73);
    SetGlobal(V::show_ighud, 1);

    c.At(74);
    CallScript(c, Scr::scr_init_musicplaylist, {});
    c.At(75);
    CallBuiltin(c, KWL_BUILTIN("audio_master_gain"), {1});

    c.At(76);
    // Banners.
    Set(c, V::unlock_fd, 0);
    c.At(77);
    Set(c, V::unlock_fd2, 0);
    c.At(78);
    Set(c, V::unlock_fd3, 0);
    c.At(79);
    Set(c, V::unlock_which, 1);
    c.At(80);
    Set(c, V::gp_lost_fd, 0);

    c.At(81);
    // The model loader.
    Set(c, V::done_loading, 0);
    c.At(82);
    Set(c, V::done_loading_fd, 1);
    c.At(83);
    Set(c, V::progress, 0);
    c.At(84);
    Set(c, V::progress_fd, 0);
    c.At(85);
    Set(c, V::prog_world_offset, 42);
    c.At(86);
    Set(c, V::prog_world_offset_2, 15);
    c.At(87);
    Set(c, V::prog_step, 0);
    c.At(88);
    Set(c, V::numb_of_models,
        Get(c, V::prog_world_offset) + Get(c, V::prog_world_offset_2) + Val(29) + Val(12) + Val(74) + Val(37));

    c.At(89);
    if (GlobalIs(V::is_ps4, 1)) CallScript(c, Scr::scr_init_ps4_padaudio, {});
}
