// obj_ctrlp Create: sets up the session once per run (platform, options,
// prompts, the save-exists check, the content tables, Steam, display size,
// gamepads, records, banners and the model loader's counters).
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"
#include "game/session/sizing.h"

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

// Runs of plain assignments, each on its own line: to self, a global or
// obj_ctrlp, a number or (with text) a string.
enum class Scope { Self, Global, Ctrlp };
struct Assignment {
    int32_t line;
    Scope scope;
    VariableId variable;
    double number;
    const char* text = nullptr;
};

const Assignment platformRows[] = {
    {3, Scope::Global, V::is_ps4, 0},
    {4, Scope::Global, V::is_xbone, 0},
    {5, Scope::Global, V::is_console, 0},
    {6, Scope::Global, V::spr_gamerpicture, -1},
    {7, Scope::Global, V::playing_index, 0},
    {8, Scope::Global, V::xbone_inited, 0},
    {9, Scope::Self, V::gp_lost_on, -1},
    {10, Scope::Self, V::gp_lost_string, 0, "disconnected!"},
};

const Assignment optionRows[] = {
    {15, Scope::Global, V::option_mastervolume, 1},
    {16, Scope::Global, V::option_musictog, 1},
    {17, Scope::Global, V::option_skiptut, 1},
};

const Assignment saveStateRows[] = {
    {21, Scope::Self, V::saveid, -1},
    {22, Scope::Self, V::loadid, -1},
    {23, Scope::Global, V::saving, 0},
    {24, Scope::Global, V::loading, 0},
    {25, Scope::Global, V::loading_exists, 0},
    {26, Scope::Global, V::quick_start, 0},
    {27, Scope::Global, V::quick_start_lvl, 1},
    {28, Scope::Self, V::mouseandkeys, 0},
};

const Assignment sessionRows[] = {
    {34, Scope::Self, V::is_newgame, 0},
    {35, Scope::Self, V::is_gamestart, 0},
    {36, Scope::Self, V::room_protocol, 0},
    {37, Scope::Self, V::room_protocol_string, 0, ""},
};

const Assignment characterRows[] = {
    {47, Scope::Global, V::p1_char, 0},
    {48, Scope::Global, V::p2_char, 0},
    {49, Scope::Global, V::p3_char, 0},
    {50, Scope::Global, V::p4_char, 0},
};

const Assignment flagRows[] = {
    {52, Scope::Self, V::cheats_enable, 0},
    {53, Scope::Self, V::splashscreened, 0},
    {54, Scope::Self, V::use_vig, 1},
};

const Assignment recordRows[] = {
    {58, Scope::Self, V::stat_daygotto, 0},
    {59, Scope::Self, V::stat_daygotto_record, 13},
    {60, Scope::Self, V::stat_timelasted, 0},
    {61, Scope::Self, V::stat_timelasted_record, 0, "13:37"},
    {62, Scope::Self, V::stat_timelasted_minutes, 0},
    {63, Scope::Self, V::stat_timelasted_seconds, 0},
    {64, Scope::Self, V::stat_timelasted_formatted, 0},
    {65, Scope::Ctrlp, V::p1_custom, 0},
    {66, Scope::Ctrlp, V::p2_custom, 0},
    {67, Scope::Ctrlp, V::p3_custom, 0},
    {68, Scope::Ctrlp, V::p4_custom, 0},
    {69, Scope::Self, V::show_debug_hud, 0},
    {70, Scope::Global, V::capturemode, 0},
    // The two statements of this event whose numbers are known keep them.
    {235, Scope::Self, V::fps_mode, 0},
    {72, Scope::Global, V::show_hp, 1},
    {73, Scope::Global, V::show_ighud, 1},
};

const Assignment bannerRows[] = {
    {76, Scope::Self, V::unlock_fd, 0},
    {77, Scope::Self, V::unlock_fd2, 0},
    {78, Scope::Self, V::unlock_fd3, 0},
    {79, Scope::Self, V::unlock_which, 1},
    {80, Scope::Self, V::gp_lost_fd, 0},
};

const Assignment loaderRows[] = {
    {266, Scope::Self, V::done_loading, 0},
    {82, Scope::Self, V::done_loading_fd, 1},
    {83, Scope::Self, V::progress, 0},
    {84, Scope::Self, V::progress_fd, 0},
    {85, Scope::Self, V::prog_world_offset, 42},
    {86, Scope::Self, V::prog_world_offset_2, 15},
    {87, Scope::Self, V::prog_step, 0},
};

template <size_t N>
void AssignAll(Ctx& c, const Assignment (&rows)[N])
{
    for (const Assignment& a : rows) {
        c.At(a.line);
        switch (a.scope) {
        case Scope::Self:
            if (a.text) Set(c, a.variable, Val(a.text));
            else Set(c, a.variable, a.number);
            break;
        case Scope::Global:
            SetGlobal(a.variable, a.text ? Val(a.text) : Val(a.number));
            break;
        case Scope::Ctrlp:
            SetOn(Obj::obj_ctrlp, a.variable, a.text ? Val(a.text) : Val(a.number));
            break;
        }
    }
}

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

    // Platform.
    AssignAll(c, platformRows);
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

    // Options and button prompts.
    AssignAll(c, optionRows);
    c.At(18);
    SetGlobal(V::gp_type, ps4 ? 2 : 1);
    c.At(19);
    SetGlobal(V::tickets_total, 0);
    c.At(20);
    for (const Prompt& p : prompts) Set(c, p.variable, ps4 ? p.ps4 : p.standard);

    // Save and load state, then the save-exists check.
    AssignAll(c, saveStateRows);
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
    AssignAll(c, sessionRows);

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
    Sizing_Start();
    if (Eq(OsType(c), Val(OsWindows)) || Eq(OsType(c), Val(OsMacOsX))) SetAlarm(c, 2, 30);

    c.At(44);
    // Match defaults, colours, flags.
    SetGlobal(V::difficulty_level, 1);
    c.At(45);
    SetGlobal(V::game_pause, 0);
    c.At(46);
    CallBuiltin(c, KWL_BUILTIN("window_set_cursor"), {-1});
    AssignAll(c, characterRows);
    c.At(51);
    for (const Colour& k : colours)
        Set(c, k.variable, CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {k.red, k.green, k.blue}));
    AssignAll(c, flagRows);
    c.At(55);
    Set(c, V::var_build_date, CallBuiltin(c, KWL_BUILTIN("date_datetime_string"), {42881.8682504611}));

    c.At(56);
    ScanGamepads(c);
    c.At(57);
    SetAlarm(c, 0, 180);

    // Records.
    AssignAll(c, recordRows);

    c.At(74);
    CallScript(c, Scr::scr_init_musicplaylist, {});
    c.At(75);
    CallBuiltin(c, KWL_BUILTIN("audio_master_gain"), {1});

    // Banners.
    AssignAll(c, bannerRows);

    // The model loader.
    AssignAll(c, loaderRows);
    c.At(88);
    Set(c, V::numb_of_models,
        Get(c, V::prog_world_offset) + Get(c, V::prog_world_offset_2) + Val(29) + Val(12) + Val(74) + Val(37));

    c.At(89);
    if (GlobalIs(V::is_ps4, 1)) CallScript(c, Scr::scr_init_ps4_padaudio, {});
}
