// The match controller, the day and night cycle, the Friend Zone and the
// camera objects on the real engine: the game's data.win, its play rooms
// entered from the menu room as the game does, graphics on the recording
// null device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/texture.h"
#include "engine/base/launch_switches.h"
#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/runner/run_loop.h"
#include "engine/services/save_area_guard.h"
#include "engine/world/collision_tree.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/game_data.h"
#include "engine/world/game_step.h"
#include "engine/world/object_lists.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "game/content/save_request.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/debug_capture.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"
#include "tests/support/menu_pads.h"
#include "tests/support/null_device_game.h"
#include "tests/support/page_pixels.h"
#include "tests/support/pinned_random.h"
#include "tests/support/world_reset.h"
#include "tests/support/replaced_builtin.h"
#include "tools/lib/content_pictures.h"

void kwl_Object_obj_ctrl_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_ctrl_Draw_0(CInstance*, CInstance*);
void kwl_Object_obj_ctrl_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_ctrl_Alarm_3(CInstance*, CInstance*);
void kwl_Object_obj_ctrl_Alarm_4(CInstance*, CInstance*);
void kwl_Object_obj_ctrl_Alarm_8(CInstance*, CInstance*);
void kwl_Object_obj_ctrl_Other_5(CInstance*, CInstance*);
void kwl_Object_obj_avgplayerpos_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_camfoc_avg_Step_0(CInstance*, CInstance*);

using namespace kwl;

namespace {

// Every report made while the match runs, one a line.
std::string AllErrors(const ErrorCapture& errors)
{
    std::string out;
    for (const ErrorCapture::Report& r : errors.All()) out += r.message + "\n";
    return out;
}

// What the menu leaves for a match: the persistent controller's playlist
// and options, the joined slots and their pads.
struct MatchChoice {
    int32_t room = Rm::room0;
    double chars[4] = {0, 0, 0, 0};
    double pads[4] = {-1, -1, -1, -1};  // gp_w by pad: slot - 1 or -1
    bool connected[4] = {false, false, false, false};  // the pads that are plugged in
    double capture = 0;
    double console = 0;
    double fpsMode = 0;
    double track = 0;
    // The window's size, given it since the session's sizing last looked (0:
    // sw x sh, as the sizing read it), and the sizing's alarm (0: as the
    // session armed it).
    int32_t windowWidth = 0, windowHeight = 0;
    double sizingAlarm = 0;
    // The sizing's alarm runs in the step that asks for the room, before it.
    bool sizingRunsFirst = false;
};

class MatchTest : public NullDeviceGameTest {
protected:
    void SetUp() override
    {
        NullDeviceGameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Runner_PrepareSteps());
        savedWait = TimingWaitEnabled;
        TimingWaitEnabled = false;  // no frame sleep
    }
    void TearDown() override
    {
        World_FreeRunning();
        RunServices_Reset();
        TimingWaitEnabled = savedWait;
        NullDeviceGameTest::TearDown();
    }

    // Starts the game in the menu room, sets what the menu would have set,
    // and enters the play room: the controller's Create builds the match.
    void Enter(const MatchChoice& m)
    {
        Run_Start();
        Run_FrameTick();  // a menu frame: the application surface exists from here
        CInstance* ctrlp = First(Obj::obj_ctrlp);
        ASSERT_NE(ctrlp, nullptr);
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_musicplaylist, ctrlp));
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::music_current_track, m.track);
        Set(c, V::fps_mode, m.fpsMode);
        Set(c, V::mouseandkeys, 0);
        Set(c, V::cheats_enable, 0);
        Set(c, V::gp_lost_on, -1);
        // The model loader is another subsystem's: its models and textures
        // are empty here (-1).
        for (VariableId v : {V::mdl_mountains, V::mdl_mountains_m, V::mdl_mountains3, V::mdl_beach, V::mdl_bridge,
                             V::mdl_bridge45, V::mdl_forestedge1, V::mdl_schoolfacade1, V::mdl_schoolfacade2,
                             V::mdl_schoolfacade3, V::tex_mountains, V::tex_beach, V::tex_bridge, V::tex_forestedge,
                             V::tex_schoolfacade})
            Set(c, v, -1);
        // The player parts and held weapons are drawn from models too.
        for (int32_t i = 0; i < KwlVariableRecordCount; ++i)
            if (std::string(KwlVariableRecords[i].name).rfind("mdl_", 0) == 0) Set(c, 100000 + i, -1);
        const VariableId custom[4] = {V::p1_custom, V::p2_custom, V::p3_custom, V::p4_custom};
        const VariableId chars[4] = {V::p1_char, V::p2_char, V::p3_char, V::p4_char};
        for (int32_t i = 0; i < 4; ++i) {
            Set(c, custom[i], 0);
            SetGlobal(chars[i], m.chars[i]);
            SetGlobal(V::gp_w, 0, i, m.pads[i]);
        }
        for (int32_t p = 0; p < 4; ++p) GamepadSlots[p]->connected = m.connected[p];
        SetGlobal(V::gp_type, 1);
        SetGlobal(V::capturemode, m.capture);
        SetGlobal(V::is_console, m.console);
        SetGlobal(V::option_musictog, 1);
        SetGlobal(V::tickets_total, 25);
        SetGlobal(V::sw, 1920);
        SetGlobal(V::sh, 1080);
        SetGlobal(V::aspectratio, 16.0 / 9.0);
        ClientWidth = m.windowWidth ? m.windowWidth : 1920;
        ClientHeight = m.windowHeight ? m.windowHeight : 1080;
        if (m.sizingAlarm != 0) SetB(c, KWL_BVAR("alarm"), m.sizingAlarm, ArrayIndex_Make(0, 2));
        if (m.sizingRunsFirst) Instance_PerformEvent(ctrlp, ctrlp, EVENT_ALARM, 2);
        SwitchRoom(m.room);
        ctrl = First(Obj::obj_ctrl);
        ASSERT_NE(ctrl, nullptr);
        // The superpower table comes from the content scripts; without them
        // every superpower is off.
        if (GameHarness::Read(ctrl, "dream_pool").kind() != VALUE_ARRAY) {
            Ctx cc(ctrl, ctrl, "test");
            for (int32_t row = 1; row <= 41; ++row) Set(cc, V::dream_pool, row, 2, Val(0));
        }
        // Give the players the state the match reads as the match leaves it
        // (hud_col is the model assignment's slot colour).
        for (int32_t n = 1; n <= 4; ++n) {
            CInstance* p = Player(n);
            ASSERT_NE(p, nullptr);
            Ctx pc(p, p, "test");
            Set(pc, V::dead, 0);
            Set(pc, V::hp, 100);
            Set(pc, V::max_hp, 100);
            Set(pc, V::hphealfd, 1.6);
            Set(pc, V::just_joined_fd, 0);
            Set(pc, V::just_healed_fd, 0);
            Set(pc, V::hud_col, 0xFFFFFF);
            for (VariableId v : {V::sfx_p_1, V::sfx_p_2})
                Set(pc, v, CallBuiltin(pc, KWL_BUILTIN("audio_emitter_create"), {}));
        }
    }

    static CInstance* First(int32_t object, int32_t n = 0)
    {
        Ctx c(nullptr, nullptr, "test");
        const Val id = CallBuiltin(c, KWL_BUILTIN("instance_find"), {Val(object), Val(n)});
        return InstanceIdMap_Get().Find(id.i32());
    }
    static int32_t Count(int32_t object)
    {
        Ctx c(nullptr, nullptr, "test");
        return CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(object)}).i32();
    }
    CInstance* Player(int32_t n) const
    {
        return InstanceIdMap_Get().Find(GameHarness::Read(ctrl, "plyrid", ArrayIndex_Make(0, n)).i32());
    }
    static double R(CInstance* i, const char* name, int32_t index = -1)
    {
        return GameHarness::Read(i, name, index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index)).real();
    }
    static void W(CInstance* i, VariableId v, Val value)
    {
        Ctx c(i, i, "test");
        Set(c, v, std::move(value));
    }
    static double BuiltinVar(CInstance* i, const char* name, int32_t index = -1)
    {
        RValue v = Value_Undefined();
        Variable_GetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name),
                         index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), &v);
        const double d = Value_ToReal(&v);
        Value_Clear(&v);
        return d;
    }
    static double Hsv(double h, double s, double v)
    {
        Ctx c(nullptr, nullptr, "test");
        return CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {Val(h), Val(s), Val(v)}).real();
    }
    void Step() { kwl_Object_obj_ctrl_Step_0(ctrl, ctrl); }
    // A match in the room, w by h, seen from the match camera.
    void EnterSeenFromTheMatchCamera(int32_t room, double w, double h)
    {
        MatchChoice m;
        m.room = room;
        Enter(m);
        EXPECT_EQ(BuiltinVar(ctrl, "room_width"), w);
        EXPECT_EQ(BuiltinVar(ctrl, "room_height"), h);
        W(ctrl, V::cam_fpsmode, 0);
    }

    CInstance* ctrl = nullptr;
    bool savedWait = true;
    MenuPads pads;  // four pad slots; each row says which are plugged in
};

// The session's first start saves a new game, and it lands in the test's own
// save area: in the test program's data folder it was loaded by every later
// game test and kept aside as unreadable by the session tests.
TEST_F(MatchTest, TheSessionsNewGameSaveStaysInTheTestsOwnSaveArea)
{
    Run_Start();
    for (int32_t f = 0; f < 60 && File_EntryInSaveArea(SaveRequest::PathInSaveArea) != SAVE_ENTRY_FILE; ++f)
        Run_FrameTick();
    ASSERT_EQ(File_EntryInSaveArea(SaveRequest::PathInSaveArea), SAVE_ENTRY_FILE);
    const char* programFolder = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(programFolder, nullptr);
    EXPECT_FALSE(std::filesystem::exists(std::string(programFolder) + "/Lawnsiege/" + SaveRequest::PathInSaveArea));
}

TEST_F(MatchTest, EachPlayRoomPlacesPlayersCratesAndCameraObjectsInOrder)
{
    const struct {
        int32_t room;
        double cx, cy;
        double points[4][2];
    } rooms[] = {
        {Rm::room0, 1064, 1064, {{1088, 656}, {1408, 864}, {928, 1440}, {656, 1104}}},
        {Rm::rm_forest, 1450, 575, {{1450, 425}, {1600, 575}, {1450, 725}, {1300, 575}}},
        {Rm::rm_recess, 1600, 2000, {{1600, 1850}, {1750, 2000}, {1600, 2150}, {1450, 2000}}},
        {Rm::rm_void, 1280, 1280, {{1280, 1130}, {1430, 1280}, {1280, 1430}, {1130, 1280}}},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        ErrorCapture errors;
        MatchChoice m;
        m.room = r.room;
        Enter(m);
        EXPECT_EQ(R(ctrl, "xx_p"), r.cx);
        EXPECT_EQ(R(ctrl, "yy_p"), r.cy);
        EXPECT_EQ(BuiltinVar(ctrl, "x"), r.cx);
        EXPECT_EQ(R(ctrl, "xaliveAVG"), r.cx);
        EXPECT_EQ(Count(Obj::obj_player), 4);
        const VariableId isme[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
        int32_t previous = 0;
        for (int32_t n = 1; n <= 4; ++n) {
            CInstance* p = Player(n);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->x, r.points[n - 1][0]) << n;
            EXPECT_EQ(p->y, r.points[n - 1][1]) << n;
            EXPECT_EQ(GetGlobal(isme[n - 1]).i32(), p->id);
            EXPECT_GT(p->id, previous) << "players are made in slot order";
            previous = p->id;
            EXPECT_EQ(R(p, "player_id"), n);
            EXPECT_EQ(R(p, "animal_choose"), 1);  // nobody joined: computer players
            EXPECT_EQ(R(p, "ai_on"), 1);
            EXPECT_EQ(R(p, "goto_xx"), r.cx + (n == 1 || n == 4 ? -80 : 80));
        }
        // Then the camera objects, tutorial, HUD, crates and the static overlay, in that order.
        const int32_t order[] = {Obj::obj_camfoc_avg, Obj::obj_avgplayerpos, Obj::obj_tutorial, Obj::obj_hud,
                                 Obj::obj_crate, Obj::obj_statichud};
        for (int32_t object : order) {
            CInstance* i = First(object);
            ASSERT_NE(i, nullptr) << object;
            EXPECT_GT(i->id, previous) << object;
            previous = i->id;
        }
        EXPECT_EQ(First(Obj::obj_camfoc_avg)->x, r.cx);
        EXPECT_EQ(Count(Obj::obj_crate), 15);
        Ctx c(ctrl, ctrl, "test");
        for (int32_t k = 0; k < Count(Obj::obj_crate); ++k) {
            CInstance* crate = First(Obj::obj_crate, k);
            EXPECT_GT(std::hypot(crate->x - r.cx, crate->y - r.cy), 600);
            EXPECT_NE(CallBuiltin(c, KWL_BUILTIN("collision_point"),
                                  {Val(crate->x), Val(crate->y), Val(Obj::obj_portalzone), Val(1), Val(0)})
                          .real(),
                      -4);
            // The water tower's and the swing set's posts and the trees' random size come
            // from the props' own Create events, after the controller has placed the crates.
            const int32_t wall = CallBuiltin(c, KWL_BUILTIN("collision_circle"),
                                             {Val(crate->x), Val(crate->y), Val(100), Val(Obj::obj_wall), Val(1), Val(0)})
                                     .i32();
            if (wall != -4) {
                const int32_t object = InstanceIdMap_Get().Find(wall)->object_index;
                EXPECT_TRUE(object == Obj::obj_watertower_wall || object == Obj::obj_tree) << object;
            }
        }
        EXPECT_EQ(BuiltinVar(ctrl, "alarm", 3), 200);
        EXPECT_EQ(BuiltinVar(ctrl, "alarm", 6), 15);
        EXPECT_EQ(BuiltinVar(ctrl, "alarm", 8), 220);
        EXPECT_EQ(R(ctrl, "water_pulsedir"), r.room == Rm::room0 ? 1 : 0);
        EXPECT_EQ(GetGlobalReal(V::game_timer), -600);
        EXPECT_EQ(R(ctrl, "tickets_display"), 25);
        EXPECT_EQ(R(ctrl, "fog_dist_start"), 4400);
        EXPECT_EQ(R(ctrl, "fog_dist_end"), 11500);
        EXPECT_EQ(R(ctrl, "light_col_1"), Hsv(35, 145, 255));
        EXPECT_EQ(R(ctrl, "fog_col_1"), Hsv(155, 105, 255));
        EXPECT_EQ(AllErrors(errors), "");
        TearDown();
        SetUp();
    }
}

TEST_F(MatchTest, SlotsTakeTheirPadsCharactersAndControlModes)
{
    constexpr bool On = true, Off = false;
    const struct {
        const char* what;
        MatchChoice m;
        double controllerId[4], animal[4], ai[4], controller1;
        double mouseAndKeys, advanceIcon;  // obj_ctrlp's after the set-up
    } cases[] = {
        // Pads 1 and 3 both name slot 2: the later pad wins. Slot 1 plays on
        // pad 2, so it keeps the gamepad its Create gave it.
        {"pads", {Rm::room0, {2, 4, 0, 0}, {-1, 1, 0, 1}, {On, On, On, On}}, {2, 3, -1, -1}, {3, 5, 1, 1}, {0, 0, 1, 1},
         1, 0, Spr::spr_btn_dialouge_skip_2},
        // No pad for slot 1: keyboard and mouse, with the keys' prompts.
        {"keyboard", {Rm::room0, {2, 4, 0, 0}, {1, 1, -1, -1}, {On, On, Off, Off}}, {-1, 1, -1, -1}, {3, 5, 1, 1},
         {0, 0, 1, 1}, 0, 1, Spr::spr_btn_dialouge_skip_esc},
        // The menus' keyboard path gives slot 1 pad 0: with no pad plugged in
        // that is no pad at all; with pad 0 plugged in, it is slot 1's pad.
        {"pad 0 not connected", {Rm::room0, {2, 0, 0, 0}, {0, -1, -1, -1}}, {0, -1, -1, -1}, {3, 1, 1, 1},
         {0, 1, 1, 1}, 0, 1, Spr::spr_btn_dialouge_skip_esc},
        {"pad 0 connected", {Rm::room0, {2, 0, 0, 0}, {0, -1, -1, -1}, {On, Off, Off, Off}}, {0, -1, -1, -1},
         {3, 1, 1, 1}, {0, 1, 1, 1}, 1, 0, Spr::spr_btn_dialouge_skip_2},
        {"capture", {Rm::room0, {2, 4, 6, 0}, {0, -1, -1, -1}, {On, Off, Off, Off}, 1}, {0, -1, -1, -1},
         {3, 3, 4, 5}, {0, 1, 1, 1}, -1, 0, Spr::spr_btn_dialouge_skip_2},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Enter(t.m);
        for (int32_t n = 1; n <= 4; ++n) {
            EXPECT_EQ(R(Player(n), "controller_id"), t.controllerId[n - 1]) << n;
            EXPECT_EQ(R(Player(n), "animal_choose"), t.animal[n - 1]) << n;
            EXPECT_EQ(R(Player(n), "ai_on"), t.ai[n - 1]) << n;
        }
        // Slot 1 without a pad plays with keyboard and mouse (not on a console).
        const Val keyboard = GameHarness::Read(Player(1), "controller");
        if (t.controller1 >= 0)
            EXPECT_EQ(keyboard.real(), t.controller1);
        else
            EXPECT_FALSE(keyboard.isReal() && keyboard.real() == 0);
        EXPECT_EQ(R(First(Obj::obj_ctrlp), "mouseandkeys"), t.mouseAndKeys);
        EXPECT_EQ(R(First(Obj::obj_ctrlp), "icon_spr_b_skip"), t.advanceIcon);
        TearDown();
        SetUp();
    }
}

TEST_F(MatchTest, MusicTakesTurnsAndTheFpsModeSelectsTheFirstPersonCamera)
{
    MatchChoice m;
    m.track = 4;  // the last of four
    m.fpsMode = 1;
    Enter(m);
    EXPECT_EQ(R(First(Obj::obj_ctrlp), "music_current_track"), 1);
    EXPECT_EQ(R(ctrl, "cam_fpsmode"), 1);
}

// A match's start reads the window as it is now before it makes its picture
// and resets the device (a mend: it read the size the session's sizing last
// read, up to 30 steps before, and the reset gave a window the player had
// sized since the picture's old size back). The sizing's look, as its alarm
// looks: a new size is asked of the window at 16:9, which the reset then
// gives it, and the picture is made at it; a window of the size read is
// asked the size it has (the saved size the reset would give it may be the
// picture's from before the last start); a sizing that does not run (its
// alarm is armed only on some systems) leaves all as it is.
TEST_F(MatchTest, TheMatchsStartReadsTheWindowAsItIsNow)
{
    const struct {
        const char* what;
        int32_t windowWidth, windowHeight;
        double sizingAlarm;
        bool sizingRunsFirst;
        double sw, sh;           // afterwards
        double askedW, askedH;   // of window_set_size before display_reset; 0: none asked
    } rows[] = {
        {"a window the player sized", 1364, 743, 0, false, 1364, 743, 1364, 767.25},
        {"a window of the size read", 0, 0, 0, false, 1920, 1080, 1920, 1080},
        {"a window the player sized, the sizing not run", 1364, 743, -1, false, 1920, 1080, 0, 0},
        // The alarm asks its 16:9 in the room's own step: that size stays
        // asked (a mend: asked the window's size after it, the 16:9 was lost).
        {"a window the player sized, the sizing's alarm asking first", 1364, 743, 0, true, 1364, 743, 1364, 767.25},
        // After the row above, a new session's alarm, just armed, has asked
        // nothing: the window is asked its size.
        {"a window of the size read, the sizing armed anew", 0, 0, 30, false, 1920, 1080, 1920, 1080},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BuiltinRecorder rec({"window_set_size", "display_reset"});
        MatchChoice m;
        m.windowWidth = row.windowWidth;
        m.windowHeight = row.windowHeight;
        m.sizingAlarm = row.sizingAlarm;
        m.sizingRunsFirst = row.sizingRunsFirst;
        Enter(m);
        EXPECT_EQ(GetGlobalReal(V::sw), row.sw);
        EXPECT_EQ(GetGlobalReal(V::sh), row.sh);
        EXPECT_EQ(GetGlobalReal(V::scaley), row.sh / 1080);
        EXPECT_EQ(BuiltinVar(ctrl, "view_wview", 0), row.sw);
        EXPECT_EQ(BuiltinVar(ctrl, "view_hview", 0), row.sh);
        std::string calls;
        for (const BuiltinRecorder::Call& call : rec.Calls()) {
            calls += call.name;
            for (const double a : call.args) calls += " " + std::to_string(a);
            calls += "\n";
        }
        const std::string asked = row.askedW == 0 ? ""
                                                  : "window_set_size " + std::to_string(row.askedW) + " " +
                                                        std::to_string(row.askedH) + "\n";
        EXPECT_EQ(calls, asked + "display_reset 0.000000 1.000000\n");
        TearDown();
        SetUp();
    }
}

TEST_F(MatchTest, DayAndNightGiveTheLightAndFogOfTheirBlend)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    const struct {
        double dayVar, bossFd, wonFd;
        double light[3], fog[3], fogStart, fogEnd;
    } rows[] = {
        {1, 0, 0, {35, 145, 255}, {155, 105, 255}, -100, 7000},
        {0, 0, 0, {159, 195, 145}, {110, 185, 100}, -400, 5000},
        {1, 1, 0, {-115, 175, 255}, {5, 165, 255}, -100, 7000},
        {1, 1, 1, {35, 145, 255}, {155, 105, 255}, -100, 7000},
    };
    for (const auto& r : rows) {
        W(ctrl, V::day_var, r.dayVar);
        W(ctrl, V::day_change, 0);
        W(ctrl, V::is_boss_wave, r.bossFd);  // holds a full tint where it is
        W(ctrl, V::is_boss_wave_fd, r.bossFd);
        W(ctrl, V::game_won, 0);
        W(ctrl, V::game_won_fd, r.wonFd);
        W(ctrl, V::player_dist, 0);
        Step();
        EXPECT_EQ(R(ctrl, "light_hue_1"), r.light[0]) << r.dayVar;
        EXPECT_EQ(R(ctrl, "light_sat_1"), r.light[1]) << r.dayVar;
        EXPECT_EQ(R(ctrl, "light_col_1"), Hsv(r.light[0], r.light[1], r.light[2])) << r.dayVar;
        EXPECT_EQ(R(ctrl, "fog_col_1"), Hsv(r.fog[0], r.fog[1], r.fog[2])) << r.dayVar;
        EXPECT_EQ(R(ctrl, "fog_dist_start"), r.fogStart);
        EXPECT_EQ(R(ctrl, "fog_dist_end"), r.fogEnd);
    }
    EXPECT_EQ(Hsv(-115, 175, 255), Hsv(141, 175, 255));

    // The blend: day to night in 600 steps during a wave, 60 between waves,
    // night to day in 30; nothing moves before the first change.
    W(ctrl, V::is_boss_wave, 0);
    W(ctrl, V::day_var, 1);
    W(ctrl, V::day_dir, -1);
    Step();
    EXPECT_EQ(R(ctrl, "day_var"), 1);
    W(ctrl, V::day_change, 1);
    W(ctrl, V::in_between_waves, 0);
    for (int32_t s = 0; s < 300; ++s) Step();
    EXPECT_NEAR(R(ctrl, "day_var"), 0.5, 1e-9);
    W(ctrl, V::in_between_waves, 1);
    for (int32_t s = 0; s < 31; ++s) Step();
    EXPECT_EQ(R(ctrl, "day_var"), 0);
    W(ctrl, V::day_dir, 1);
    for (int32_t s = 0; s < 29; ++s) Step();
    EXPECT_LT(R(ctrl, "day_var"), 1);
    Step();
    EXPECT_NEAR(R(ctrl, "day_var"), 1, 1e-9);
    // Written out of range elsewhere: clamped in the next unpaused step.
    W(ctrl, V::day_change, 0);
    W(ctrl, V::day_var, 1.7);
    Step();
    EXPECT_EQ(R(ctrl, "day_var"), 1);
    EXPECT_EQ(AllErrors(errors), "");
}

TEST_F(MatchTest, FriendZoneHealsTheStandingPlayersEveryHundredStepsWhileTheyKeepTogether)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    // Two players up (the others down), close together.
    W(Player(3), V::dead, 1);
    W(Player(4), V::dead, 1);
    W(Player(1), V::hp, 50);
    W(Player(3), V::hp, 10);
    W(Player(2), V::hphealfd, 2);
    W(ctrl, V::player_alive_dist, 288);  // exactly the radius of two: the zone holds
    W(ctrl, V::fd_h, 0);
    const int32_t sparkles = Count(Obj::obj_hpfx);
    for (int32_t s = 0; s < 99; ++s) {
        W(ctrl, V::player_alive_dist, 288);
        Step();
    }
    EXPECT_NEAR(R(ctrl, "fd_h"), 1, 1e-9);  // ten rises of 0.1
    EXPECT_EQ(R(Player(1), "hp"), 50);
    W(ctrl, V::player_alive_dist, 288);
    Step();
    EXPECT_EQ(GetGlobalReal(V::players_alive), 2);
    EXPECT_EQ(R(Player(1), "hp"), 62);      // 4 x (2 / 2 + 2)
    EXPECT_EQ(R(Player(1), "hphealfd"), 3);
    EXPECT_EQ(R(Player(2), "hp"), 100);     // full health: not healed ...
    EXPECT_EQ(R(Player(2), "hphealfd"), 1.95);  // ... but its heal display settles
    EXPECT_EQ(R(Player(3), "hp"), 10);      // down: untouched
    EXPECT_EQ(Count(Obj::obj_hpfx) - sparkles, 4);
    EXPECT_EQ(R(ctrl, "heal_timer"), 0);
    EXPECT_NEAR(R(ctrl, "pulse_hc"), 0.975, 1e-12);  // the pulse sounded and began to fade

    // One player up: no zone, the ring fades out, the charge is kept.
    W(Player(2), V::dead, 1);
    for (int32_t s = 0; s < 5; ++s) Step();
    EXPECT_NEAR(R(ctrl, "heal_timer"), 0, 1e-12);
    for (int32_t s = 0; s < 10; ++s) Step();
    EXPECT_LE(R(ctrl, "fd_h"), 1e-9);
    EXPECT_EQ(R(Player(1), "hp"), 62);
    EXPECT_EQ(AllErrors(errors), "");
}

TEST_F(MatchTest, PauseStopsTheMatchButNotTheMenuZoomAndPanels)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    W(ctrl, V::screenshake, 1);
    Step();
    EXPECT_NEAR(R(ctrl, "screenshake"), 0.99, 1e-12);
    const double timer = GetGlobalReal(V::game_timer);
    SetGlobal(V::game_pause, 1);
    {
        Ctx c(ctrl, ctrl, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(0), Val(0), Val(Obj::obj_ingamemenu)});
    }
    W(ctrl, V::tix_fd, 1);
    Step();
    Step();
    EXPECT_EQ(GetGlobalReal(V::game_timer), timer);
    EXPECT_NEAR(R(ctrl, "screenshake"), 0.99, 1e-12);
    EXPECT_NEAR(R(ctrl, "menuzoom"), 0.02 + (0.02 + 0.08 * 0.02), 1e-12);
    EXPECT_NEAR(R(ctrl, "tix_fd"), 1 - 2 * 0.00125, 1e-12);
    // In the pause menu with no pad lost the challenge panel shows.
    EXPECT_GT(R(ctrl, "challenge_justcompleted_fd2"), 0.4);
    SetGlobal(V::game_pause, 0);
    // 0.99 runs out in 99 steps; the offsets are 0 from the step after.
    for (int32_t s = 0; s < 100; ++s) Step();
    EXPECT_EQ(R(ctrl, "screenshake"), 0);
    EXPECT_EQ(R(ctrl, "screenshake_offset_x"), 0);
    EXPECT_EQ(GetGlobalReal(V::game_timer), timer + 100);
    EXPECT_EQ(AllErrors(errors), "");
}

// One controller step of the banners' timers and slides and of the
// between-waves panel, sliding in and sliding out.
TEST_F(MatchTest, BannersAndTheBetweenWavesPanelSlideByTheirOwnRates)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    const struct {
        const char* what;
        std::vector<std::pair<VariableId, double>> before;
        std::vector<std::pair<const char*, double>> after;
    } rows[] = {
        {"in",
         {{V::introduction_string_fd, 1}, {V::introduction_fd, 0.8}, {V::introduction_fd2, 0}, {V::introduction_fd3, 0},
          {V::unlock_fd, 0.8}, {V::unlock_fd2, 0}, {V::unlock_fd3, 0}, {V::just_joined_fd, 1}, {V::just_joined_fd2, 0},
          {V::just_downed_fd, 1}, {V::just_downed_fd2, 0}, {V::portal_schedule_timer, 100}, {V::game_start_delay, 0},
          {V::inbetween_fd, 0.5}, {V::inbetween_fd2, 0.5}, {V::inbetween_fd3, 0.5}},
         {{"introduction_string_fd", 0.9975}, {"introduction_fd", 0.796}, {"introduction_fd2", 0.1},
          {"introduction_fd3", 0.15}, {"unlock_fd", 0.797}, {"unlock_fd2", 0.15}, {"unlock_fd3", 0.08},
          {"just_joined_fd", 0.997}, {"just_joined_fd2", 0.15}, {"just_downed_fd", 0.997}, {"just_downed_fd2", 0.15},
          // introduction_fd2 is not above 1: the panel slides out
          {"inbetween_on", 0}, {"inbetween_fd", 0.455}, {"inbetween_fd2", 0.475}, {"inbetween_fd3", 0.46}}},
        {"out",
         {{V::introduction_fd, 0.4}, {V::introduction_fd2, 1}, {V::introduction_fd3, 1}, {V::unlock_fd, 0.4},
          {V::unlock_fd2, 1}, {V::unlock_fd3, 1}, {V::just_joined_fd, 0.501}, {V::just_joined_fd2, 1},
          {V::just_downed_fd, 0.501}, {V::just_downed_fd2, 1}, {V::portal_schedule_timer, 100}, {V::game_start_delay, 0},
          {V::inbetween_fd, 0.99}, {V::inbetween_fd2, 0}, {V::inbetween_fd3, 0}},
         {{"introduction_fd", 0.396}, {"introduction_fd2", 1.1}, {"introduction_fd3", 0.85}, {"unlock_fd", 0.397},
          {"unlock_fd2", 0.85}, {"unlock_fd3", 0.92}, {"just_joined_fd", 0.498}, {"just_joined_fd2", 0.85},
          {"just_downed_fd", 0.498}, {"just_downed_fd2", 0.85},
          // the leaving wave banner opens the panel
          {"inbetween_on", 1}, {"inbetween_fd", 0.992}, {"inbetween_fd2", 0.2}, {"inbetween_fd3", 0.15}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& [id, value] : row.before) W(ctrl, id, value);
        Step();
        for (const auto& [name, value] : row.after) EXPECT_NEAR(R(ctrl, name), value, 1e-9) << name;
    }
    EXPECT_EQ(AllErrors(errors), "");
}

// One step with the key pressed (held keys stay down until released).
void PressKey(int32_t key)
{
    IO_OnKeyDown(key, 0, false);
    IO_Update();
}
void ReleaseKey(int32_t key)
{
    IO_OnKeyUp(key, 0);
    IO_Update();
}

TEST_F(MatchTest, EscapeOpensThePauseMenuOnlyForAJoinedHuman)
{
    MatchChoice m;
    m.chars[1] = 2;  // slot 2 joined, on pad 1
    m.pads[1] = 1;
    Enter(m);
    ErrorCapture errors;
    // Still joining: the pad answers Escape but its player may not pause yet.
    W(Player(2), V::just_joined_fd, 0.05);
    PressKey(27);
    Step();
    ReleaseKey(27);
    EXPECT_EQ(GetGlobalReal(V::game_pause), 0);
    EXPECT_EQ(Count(Obj::obj_ingamemenu), 0);
    W(Player(2), V::just_joined_fd, 0);
    PressKey(27);
    Step();
    ReleaseKey(27);
    EXPECT_EQ(GetGlobalReal(V::game_pause), 1);
    EXPECT_EQ(Count(Obj::obj_ingamemenu), 1);
    EXPECT_EQ(AllErrors(errors), "");
}

TEST_F(MatchTest, DebugKeysWorkOnlyWithCheatsOn)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    for (double cheats : {0.0, 1.0}) {
        SCOPED_TRACE(cheats);
        W(First(Obj::obj_ctrlp), V::cheats_enable, cheats);
        SetGlobal(V::game_pause, 0);
        SetGlobal(V::godmode, 0);
        W(ctrl, V::day_dir, 1);
        W(ctrl, V::cam_dist_test, 0);
        // Enter and 2 act in the unpaused block, before P pauses: press them first.
        for (int32_t key : {int32_t('2'), 13, 38}) IO_OnKeyDown(key, 0, false);
        IO_Update();
        Step();
        for (int32_t key : {int32_t('2'), 13}) ReleaseKey(key);
        Step();  // the up arrow held for a second step
        ReleaseKey(38);
        PressKey('P');
        Step();
        ReleaseKey('P');
        EXPECT_EQ(GetGlobalReal(V::godmode), cheats);
        EXPECT_EQ(R(ctrl, "day_dir"), cheats ? -1 : 1);
        EXPECT_EQ(R(ctrl, "cam_dist_test"), cheats ? -20 : 0);
        EXPECT_EQ(GetGlobalReal(V::game_pause), cheats);
        EXPECT_EQ(Count(Obj::obj_ingamemenu), 0);
    }
    EXPECT_EQ(AllErrors(errors), "");
}

// Off until the wave director and the match step are reconciled: with the
// schedule in, the tutorial's wave-end pause counts down twice per step.
TEST_F(MatchTest, StepCountersTierWaterAndBounce)
{
    Enter(MatchChoice{});
    const struct {
        double period, tier;
    } tiers[] = {{0, 1}, {1, 1.5}, {3, 2.5}, {10, 4}};
    for (const auto& t : tiers) {
        W(ctrl, V::portal_schedule_period, t.period);
        Step();
        EXPECT_EQ(R(ctrl, "current_tier"), t.tier) << t.period;
    }
    W(Player(2), V::dead, 1);
    Step();
    EXPECT_EQ(GetGlobalReal(V::players_alive), 3);
    W(ctrl, V::water_pulse, 0);
    W(ctrl, V::water_pulsedir, 1);
    W(ctrl, V::pulse_bounce, 1);
    W(ctrl, V::pulse_bounce_sz, 0);
    Step();
    EXPECT_NEAR(R(ctrl, "water_pulse"), 0.003, 1e-15);
    int32_t steps = 1;
    while (R(ctrl, "pulse_bounce") == 1 && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 11);  // ten moves and the turning step
    // The tutorial runs: the wave-end pause counts down here.
    W(ctrl, V::waveend_delay, 5);
    Step();
    EXPECT_EQ(R(ctrl, "waveend_delay"), 4);
    // After the tutorial the match step leaves it alone: only the wave
    // director, between waves, counts it (once).
    W(ctrl, V::tutorial_over, 1);
    Step();
    EXPECT_EQ(R(ctrl, "waveend_delay"), 3);
}

TEST_F(MatchTest, CameraFocusObjectsMeasureThePlayersAndTheLivingCentre)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    CInstance* alive = First(Obj::obj_avgplayerpos);
    CInstance* camera = First(Obj::obj_camfoc_avg);
    const double start = alive->x;
    // Players on the corners of a 300 x 400 box; player 4 down far away.
    const double spots[4][2] = {{1000, 1000}, {1300, 1000}, {1000, 1400}, {3000, 3000}};
    for (int32_t n = 1; n <= 4; ++n) {
        Player(n)->x = float(spots[n - 1][0]);
        Player(n)->y = float(spots[n - 1][1]);
    }
    W(Player(4), V::dead, 1);
    kwl_Object_obj_avgplayerpos_Step_0(alive, alive);
    kwl_Object_obj_camfoc_avg_Step_0(camera, camera);
    // The living box is 300 x 400 with its middle at (1150, 1200).
    EXPECT_EQ(R(ctrl, "player_alive_dist"), 500);
    EXPECT_NEAR(R(ctrl, "xaliveAVG"), start + (1150 - start) * 0.05, 1e-3);
    // The downed player sits at the previous middle; the camera keeps its
    // distance while the match has not started.
    EXPECT_NEAR(R(ctrl, "xAVG"), start + (1150 - start) * 0.075, 1e-3);
    EXPECT_EQ(R(ctrl, "player_dist"), 3000);
    W(ctrl, V::game_start_delay, 0);
    kwl_Object_obj_camfoc_avg_Step_0(camera, camera);
    EXPECT_NEAR(R(ctrl, "player_dist"), 3000 + (R(camera, "dist") - 3000) * 0.0125, 1e-9);
    // Paused: nothing moves.
    SetGlobal(V::game_pause, 1);
    const double x = R(ctrl, "xaliveAVG");
    kwl_Object_obj_avgplayerpos_Step_0(alive, alive);
    EXPECT_EQ(R(ctrl, "xaliveAVG"), x);
    EXPECT_EQ(AllErrors(errors), "");
}

// The view matrix the projection left: eye position and look direction.
struct Camera {
    double eye[3], forward[3], fovScaleY;
};
Camera ReadCamera()
{
    Ctx c(nullptr, nullptr, "test");
    const Val view = CallBuiltin(c, KWL_BUILTIN("matrix_get"), {Val(0)});
    const Val projection = CallBuiltin(c, KWL_BUILTIN("matrix_get"), {Val(1)});
    double m[16];
    for (int32_t i = 0; i < 16; ++i) m[i] = view.at(0, i).real();
    // Row-vector layout: rows 0..2 hold the axes in columns, row 3 the translation.
    Camera cam{};
    for (int32_t k = 0; k < 3; ++k) {
        cam.eye[k] = -(m[12] * m[k * 4 + 0] + m[13] * m[k * 4 + 1] + m[14] * m[k * 4 + 2]);
        cam.forward[k] = m[k * 4 + 2];
    }
    cam.fovScaleY = projection.at(0, 5).real();
    return cam;
}

TEST_F(MatchTest, ProjectionFollowsTheCameraMode)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    W(ctrl, V::xAVG, 1000);
    W(ctrl, V::yAVG, 1000);
    W(ctrl, V::player_dist, 0);
    W(ctrl, V::cam_fpsmode, 0);
    kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
    Camera top = ReadCamera();
    EXPECT_NEAR(top.eye[0], 1000 - 848.53, 0.05);
    EXPECT_NEAR(top.eye[1], 1000 + 848.53, 0.05);
    EXPECT_NEAR(top.eye[2], 840, 0.05);
    EXPECT_NEAR(top.fovScaleY, 1 / std::tan(7.5 * M_PI / 180), 1e-3);

    // First person at player 1's head looking along its aim + 180.
    CInstance* p1 = Player(1);
    p1->x = 500;
    p1->y = 600;
    W(p1, V::z, 0);
    W(p1, V::shoot_rot, 180);  // looks east
    W(p1, V::footmove, 0);
    W(p1, V::dead_fd, 1);
    W(ctrl, V::cam_fpsmode, 1);
    kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
    Camera fps = ReadCamera();
    EXPECT_NEAR(fps.eye[0], 500, 1e-3);
    EXPECT_NEAR(fps.eye[1], 600, 1e-3);
    EXPECT_NEAR(fps.eye[2], 25, 1e-3);  // 60 - 35 while down

    W(ctrl, V::cam_fpsmode, 2);
    kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
    Camera chase = ReadCamera();
    EXPECT_NEAR(chase.eye[0], 420, 1e-2);  // 80 behind, ignoring the downed fade
    EXPECT_NEAR(chase.eye[2], 120, 1e-3);

    // Another mode sets no projection: the chase camera stays.
    W(ctrl, V::cam_fpsmode, 3);
    kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
    EXPECT_NEAR(ReadCamera().eye[0], 420, 1e-2);
    EXPECT_EQ(AllErrors(errors), "");
}

// The tree-line walls of each map where they stand: the suburb's five rows
// turn south along the east side; the forest's stop at x 1072 and go on from
// x 1197, leaving the opening at the river, and none turns south; the school
// has one along its east side. Each shows its picture once per repeat along
// its length and once up its height, and every texel of it spans a unit or
// less along and up every wall (at 64 x 64 a texel spanned up to 9.2 along a
// wall and 7.6 up it, and the firs' tops were coarse steps from a player's
// eyes).
TEST_F(MatchTest, TreeLinesStandAsStatedAndShowTheirPictureFinely)
{
    const TPageEntry* picture = Background_FromIndex(Bg::bg_forestline)->entry;
    ASSERT_NE(picture, nullptr);
    const TextureRecord* page = Texture_Get(picture->textureId);
    ASSERT_NE(page, nullptr);
    const double across = 1 / page->texelWidth, high = 1 / page->texelHeight;
    // Clear along its top and bottom rows, which the filtering joins at a
    // wall's top edge: an opaque bottom row drew a dark line along every
    // wall's top against the sky.
    int opaque = 0;
    for (int32_t x = 0; x < picture->targetWidth; ++x)
        for (const int32_t y : {0, picture->targetHeight - 1}) opaque += PagePixel(picture, x, y)[3] > 0;
    EXPECT_EQ(opaque, 0) << "texels of the top and bottom rows not clear";
    const double w = 2560, h = 2560;
    // x1, y1, top, x2, y2, bottom, hrepeat
    const struct {
        int32_t room;
        const char* name;
        std::vector<std::vector<double>> walls;
    } rooms[] = {
        {Rm::room0, "room0",
         {{-500, -500, 480, w + 500, -500, -3, 9}, {w + 500, -500, 480, w + 500, h - 712, -3, 8},
          {-500, -350, 480, w + 350, -350, -3, 9}, {w + 350, -350, 480, w + 350, h - 712, -3, 8},
          {-500, -250, 340, w + 250, -250, -3, 8}, {w + 250, -250, 340, w + 250, h - 712, -3, 7},
          {-500, -100, 340, w + 100, -100, -3, 9}, {w + 100, -100, 340, w + 100, h - 712, -3, 8},
          {-500, 0, 240, w, 0, -3, 13},           {w, 0, 240, w, h - 712, -3, 12}}},
        {Rm::rm_forest, "rm_forest",
         {{-500, -500, 480, 1072, -500, -3, 4}, {1197, -500, 480, w + 1000, -500, -3, 4},
          {-500, -350, 480, 1072, -350, -3, 4}, {1197, -350, 480, w + 850, -350, -3, 4},
          {-500, -250, 340, 1072, -250, -3, 4}, {1197, -250, 340, w + 750, -250, -3, 4},
          {-500, -100, 340, 1072, -100, -3, 4}, {1197, -100, 340, w + 600, -100, -3, 4},
          {-500, 0, 240, 1072, 0, -3, 6},       {1197, 0, 240, w + 500, 0, -3, 6}}},
        {Rm::rm_recess, "rm_recess", {{w + 500, 1472, 240, w + 500, h + 500, -3, 9}}},
    };
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.name);
        EnterSeenFromTheMatchCamera(room.room, w, h);
        ErrorCapture errors;
        std::vector<std::vector<double>> lines;
        {
            BuiltinRecorder rec({"background_get_texture", "d3d_draw_wall"});
            kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
            double background = -1;
            for (const BuiltinRecorder::Call& call : rec.Calls()) {
                if (call.name == "background_get_texture") background = call.args.at(0);
                else if (background == Bg::bg_forestline) lines.push_back(call.args);
            }
        }
        ASSERT_EQ(lines.size(), room.walls.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const std::vector<double>& wall = room.walls[i];
            ASSERT_GE(lines[i].size(), 9u);
            EXPECT_EQ(std::vector<double>(lines[i].begin(), lines[i].begin() + 6),
                      std::vector<double>(wall.begin(), wall.begin() + 6));
            EXPECT_EQ(lines[i][7], wall[6]);
            EXPECT_EQ(lines[i][8], 1);
            const double length = std::hypot(lines[i][3] - lines[i][0], lines[i][4] - lines[i][1]);
            const double height = lines[i][2] - lines[i][5];
            EXPECT_LE(length / (lines[i][7] * across), 1) << "units a texel spans along the wall";
            EXPECT_LE(height / (lines[i][8] * high), 1) << "units a texel spans up the wall";
        }
        EXPECT_EQ(AllErrors(errors), "");
    }
}

// Whether a picture, stretched `unitsX` by `unitsY` a texel where it is
// drawn, shows no pattern coarser than `most` units: it is one colour over
// the texels `kept`, or made of aligned cells of at most `most` units each
// way whose colours average alike (to a level of each channel) over every
// whole cell kept. Answers what it found.
std::string PatternCoarserThan(const std::vector<uint32_t>& texels, int32_t width, int32_t height,
                               const std::vector<uint8_t>& kept, double unitsX, double unitsY, double most)
{
    uint32_t first = 0;
    bool plain = true, any = false;
    for (size_t k = 0; k < texels.size(); ++k) {
        if (!kept[k]) continue;
        if (any && texels[k] != first) plain = false;
        if (!any) first = texels[k], any = true;
    }
    if (!any) return "no texel kept";
    if (plain) return "";
    const int32_t mostX = int32_t(std::floor(most / unitsX)), mostY = int32_t(std::floor(most / unitsY));
    if (mostX * mostY < 2)
        return "a pattern in texels of " + std::to_string(unitsX) + " by " + std::to_string(unitsY) + " units";
    std::string found = "no cells of " + std::to_string(mostX) + " by " + std::to_string(mostY) + " texels or less";
    for (int32_t cw = mostX; cw >= 1; --cw)
        for (int32_t ch = mostY; ch >= 1; --ch) {
            if (cw * ch == 1) continue;
            int64_t low[3] = {INT64_MAX, INT64_MAX, INT64_MAX}, high[3] = {INT64_MIN, INT64_MIN, INT64_MIN};
            int64_t cells = 0, whole = 0;
            for (int32_t y0 = 0; y0 + ch <= height; y0 += ch)
                for (int32_t x0 = 0; x0 + cw <= width; x0 += cw) {
                    ++whole;
                    int64_t sum[3] = {0, 0, 0};
                    bool all = true;
                    for (int32_t y = y0; y < y0 + ch && all; ++y)
                        for (int32_t x = x0; x < x0 + cw && all; ++x) {
                            const size_t k = size_t(y) * size_t(width) + size_t(x);
                            all = kept[k];
                            for (int c = 0; c < 3; ++c) sum[c] += texels[k] >> (8 * c) & 0xFF;
                        }
                    if (!all) continue;
                    ++cells;
                    for (int c = 0; c < 3; ++c) low[c] = std::min(low[c], sum[c]), high[c] = std::max(high[c], sum[c]);
                }
            // Most of the picture is in cells kept, and their averages are one.
            bool alike = cells * 3 >= whole;
            for (int c = 0; c < 3; ++c) alike = alike && high[c] - low[c] <= cw * ch;
            if (alike) return "";
            if (cw == mostX && ch == mostY) {
                found += " (in cells of " + std::to_string(cw) + " by " + std::to_string(ch) + ", averages from";
                for (int c = 2; c >= 0; --c) found += " " + std::to_string(double(low[c]) / (cw * ch));
                found += " to";
                for (int c = 2; c >= 0; --c) found += " " + std::to_string(double(high[c]) / (cw * ch));
                found += ")";
            }
        }
    return found;
}

// How far a picture's neighbouring texels (along and across, both kept)
// lie apart: the most levels of a channel between two, and the share of the
// pairs that differ at all.
std::pair<int, double> NeighboursApart(const std::vector<uint32_t>& texels, int32_t width, int32_t height,
                                       const std::vector<uint8_t>& kept)
{
    int most = 0;
    int64_t pairs = 0, differ = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t k = size_t(y) * size_t(width) + size_t(x);
            if (!kept[k]) continue;
            for (const size_t n : {x + 1 < width ? k + 1 : k, y + 1 < height ? k + size_t(width) : k}) {
                if (n == k || !kept[n]) continue;
                ++pairs;
                int apart = 0;
                for (int c = 0; c < 3; ++c) {
                    const int a = int(texels[k] >> (8 * c) & 0xFF), b = int(texels[n] >> (8 * c) & 0xFF);
                    apart = std::max(apart, std::abs(a - b));
                }
                most = std::max(most, apart);
                differ += apart > 0;
            }
        }
    return {most, pairs ? double(differ) / double(pairs) : 0};
}

// Every floor and wall of the world drawing, with the picture it is drawn
// with, where it lies: the water under the suburb, the grounds and the
// fields of each map, and the camp's stream, cliff, valley, waterfall, river
// ramp, slope and ledge (the tree-line walls stand apart: they show their
// firs, a unit a texel or less, above). Each picture is drawn once over its
// floor or wall (the cliff's and the valley's in parts, each its share of
// the whole), so its pattern spans it whole: it is of one colour, or made
// of cells 16 units across or less along and across every floor and wall it
// is drawn on, the cells alike, so that nothing coarser than 16 units shows
// (a 64 x 64 weave's 8-texel squares were a board of squares 320 to 640
// units wide on the grounds, the water and the school's sand, and the
// river's ramp a tiled lawn). Left out of an outer ground: its clear
// texels, the ring along the field's edge that the field's floor covers,
// painted in the field's colours, and the camp's texels over the tops its
// forest's edge lays at the ground's height, painted in theirs. Left out of
// the rock: its spots, texels of the school's and the camp's grass that the
// far ground of the school's mountains and of the camp's east range take
// (where the camp lays the rock, under its slope, ledge and far wall).
TEST_F(MatchTest, FloorsAndWallsShowNoPatternCoarserThanSixteenUnits)
{
    const double w = 2560, h = 2560;
    // The floors (false) and walls (true) of each map, in the order drawn.
    const struct {
        int32_t room;
        const char* name;
        std::vector<std::pair<bool, const char*>> draws;
    } rooms[] = {
        {Rm::room0, "room0", {{false, "bg_water"}, {false, "bg_map6_2"}, {false, "bg_map6_3"}}},
        {Rm::rm_forest,
         "rm_forest",
         {{false, "bg_map_forest_out"},
          {false, "bg_map_forest"},
          {false, "bg_riverflow"},
          // The cliff face beside the waterfall (west, east, the top and the
          // sides of the 2 between them), the valley floor along the face
          // (west and east of the gap: an eye on the field's side has the
          // face and the floor whole), the strip under the field's edge east
          // of the gap, the floor beside the pool, and the 2 under the
          // pool's sides.
          {true, "bg_mountain"},
          {true, "bg_mountain"},
          {false, "bg_mountain"},
          {true, "bg_mountain"},
          {true, "bg_mountain"},
          {false, "bg_mountain"},
          {false, "bg_mountain"},
          {false, "bg_mountain"},
          {false, "bg_mountain"},
          {false, "bg_mountain"},
          {true, "bg_mountain"},
          {true, "bg_mountain"},
          {true, "bg_riverflow90"},
          {false, "bg_riverflow90"},
          {false, "bg_riverflow"},
          {false, "bg_mountain"},
          {false, "bg_mountain"}}},
        {Rm::rm_recess, "rm_recess", {{false, "bg_map_recess_out"}, {false, "bg_map_recess"}}},
        {Rm::rm_void, "rm_void", {{false, "bg_gray10"}, {false, "bg_white"}}},
    };
    // The most units a texel of each picture spans along and across, over
    // every floor and wall it is drawn on.
    std::map<std::string, std::pair<double, double>> units;
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.name);
        EnterSeenFromTheMatchCamera(room.room, w, h);
        ErrorCapture errors;
        std::vector<std::pair<bool, const char*>> drawn;
        {
            BuiltinRecorder rec({"background_get_texture", "d3d_draw_floor", "d3d_draw_wall"});
            kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
            double background = -1;
            for (const BuiltinRecorder::Call& call : rec.Calls()) {
                if (call.name == "background_get_texture") {
                    background = call.args.at(0);
                    continue;
                }
                ASSERT_GE(background, 0);
                ASSERT_GE(call.args.size(), 9u);
                const char* name = Background_GetName(int32_t(background));
                if (background == Bg::bg_forestline) continue;
                const bool wall = call.name == "d3d_draw_wall";
                drawn.push_back({wall, name});
                const std::vector<double>& a = call.args;
                // A floor's height runs along x; a wall's texture runs along it and down it.
                const double along = wall ? std::hypot(a[3] - a[0], a[4] - a[1]) : std::hypot(a[3] - a[0], a[5] - a[2]);
                const double across = wall ? std::fabs(a[5] - a[2]) : std::fabs(a[4] - a[1]);
                const int32_t index = int32_t(background);
                auto& most = units[name];
                most.first = std::max(most.first, along / std::fabs(a[7]) / Background_GetWidth(index));
                most.second = std::max(most.second, across / std::fabs(a[8]) / Background_GetHeight(index));
            }
        }
        std::vector<std::pair<bool, std::string>> got(drawn.begin(), drawn.end()), expected;
        for (const auto& [wall, name] : room.draws) expected.push_back({wall, name});
        EXPECT_EQ(got, expected) << "the floors and walls drawn, but for the tree line";
        EXPECT_EQ(AllErrors(errors), "");
    }
    const std::set<std::string> outer = {"bg_map6_2", "bg_map_forest_out", "bg_map_recess_out"};
    const std::set<std::string> grounds = {"bg_map6_2",     "bg_map6_3",     "bg_map_forest", "bg_map_forest_out",
                                           "bg_map_recess", "bg_map_recess_out"};
    for (const auto& [name, most] : units) {
        SCOPED_TRACE(name);
        const int32_t index = Background_IndexOfName(name.c_str());
        const TPageEntry* e = Background_FromIndex(index)->entry;
        ASSERT_NE(e, nullptr);
        const int32_t pw = e->targetWidth, ph = e->targetHeight;
        ASSERT_EQ(pw, Background_GetWidth(index));
        ASSERT_EQ(ph, Background_GetHeight(index));
        const std::vector<uint32_t> texels = PageRectangle(e);
        ASSERT_EQ(texels.size(), size_t(pw) * size_t(ph));
        // An outer ground spans -W/2 .. 1.5 W each way, the field 0 .. W.
        const bool isOuter = outer.count(name) != 0;
        const auto underField = [&](int32_t t, int32_t size, double room) {
            const double texel = 2 * room / size, at = -room / 2 + (t + 0.5) * texel;
            return isOuter && at > -texel && at < room + texel;
        };
        std::vector<uint8_t> fieldX(static_cast<size_t>(pw)), fieldY(static_cast<size_t>(ph));
        for (int32_t x = 0; x < pw; ++x) fieldX[size_t(x)] = underField(x, pw, w);
        for (int32_t y = 0; y < ph; ++y) fieldY[size_t(y)] = underField(y, ph, h);
        // The camp's ground a texel in over the tops of the valley's west
        // wall and the stream's south bank, painted in the colours those tops
        // show (the clear texels beginning at their edges missed them by a
        // little): room units, x1, y1, x2, y2.
        struct Top {
            double x1, y1, x2, y2;
        };
        const std::vector<Top> tops =
            name == "bg_map_forest_out" ? std::vector<Top>{{0, h, 5, h + 900}, {-900, h - 25, -5, h - 20}}
                                        : std::vector<Top>{};
        const auto overTop = [&](int32_t x, int32_t y) {
            const double cx = -w / 2 + (x + 0.5) * 2 * w / pw, cy = -h / 2 + (y + 0.5) * 2 * h / ph;
            for (const Top& t : tops)
                if (cx > t.x1 && cx < t.x2 && cy > t.y1 && cy < t.y2) return true;
            return false;
        };
        std::vector<uint8_t> kept(texels.size());
        for (int32_t y = 0; y < ph; ++y)
            for (int32_t x = 0; x < pw; ++x) {
                const size_t k = size_t(y) * size_t(pw) + size_t(x);
                kept[k] = texels[k] >> 24 == 0xFF && !(fieldX[size_t(x)] && fieldY[size_t(y)]) && !overTop(x, y);
            }
        // A painted picture's spots, where it keeps the colours of models
        // drawn with it (the rock's texels of the school's and the camp's
        // grass, for their far ground): the texels a filtered read at each
        // takes.
        for (const auto& [u, v] : ContentPictures_SpotPlaces(name)) {
            const int32_t sx = int32_t(std::floor(u * float(pw) - 0.5f)), sy = int32_t(std::floor(v * float(ph) - 0.5f));
            for (int32_t y = std::max(sy, 0); y <= std::min(sy + 1, ph - 1); ++y)
                for (int32_t x = std::max(sx, 0); x <= std::min(sx + 1, pw - 1); ++x)
                    kept[size_t(y) * size_t(pw) + size_t(x)] = 0;
        }
        EXPECT_EQ(PatternCoarserThan(texels, pw, ph, kept, most.first, most.second, 16), "")
            << "texels of " << most.first << " by " << most.second << " units where drawn";
        // The grounds players walk on and see round them: from a player's
        // eyes their far texels are smaller than a pixel and the one a pixel
        // shows changes at every step, so neighbours differ little (8 levels
        // of a channel at most) and most are alike (a grain of three or four
        // shades in every cell, two in three neighbours unlike, the fields'
        // by up to 22 to 34 levels, sparkled).
        if (grounds.count(name)) {
            const auto [apart, differ] = NeighboursApart(texels, pw, ph, kept);
            EXPECT_LE(apart, 8) << "levels between neighbouring texels";
            EXPECT_LE(differ, 0.25) << "of the neighbouring texels differ";
        }
    }
}

// The camp's cliff face and valley floor are drawn in parts round the
// waterfall and its pool; each part in the face's plane (y = H) or the
// floor's (z = -1000) shows the picture where the whole face (0..W, its
// picture once along and once down) and the whole floor (0..W + 1000 by
// H..H + 900, once each way) show it: at each end of a part its texture
// coordinates are the whole's, to a whole repeat, and they run as fast.
// Drawn from x 1199 on, the parts east of the water showed the picture's
// west part there (a shift of 1199 units: 44,000 of the frame's pixels over
// the east cliff differed by 3 to 25 levels from the whole face's). The
// parts cover the whole but for the water's stretch. From an eye up to the
// waterfall's plane (the chase camera on the face's), the face and the
// floor are drawn whole: the floor under the gap between the face
// and the waterfall (2 deep, from x 968 to 1199), left out of the parts,
// shows there (a strip drawn under the gap alone covered the floor but for
// the pool's 231 by 898); and a strip under the field's edge, drawn from the
// floor's north edge back, lays the picture as the floor does. From the
// match camera (past the waterfall's plane) a strip under the field's edge
// east of the gap, 2 wide, shares the floor's edge there, whose corners the
// face's foot does not share (it ends at the field's east edge): single
// pixels of sky showed along the cliff's foot.
TEST_F(MatchTest, TheCampsCliffAndValleyPartsShowThePictureWhereTheWholeFaceAndFloorShowIt)
{
    const double w = 2560, h = 2560;
    EnterSeenFromTheMatchCamera(Rm::rm_forest, w, h);
    ErrorCapture errors;
    // Whole repeats apart.
    const auto same = [](double a, double b) { return std::fabs(a - b - std::round(a - b)) < 1e-9; };
    // The area the rectangles (a1, b1, a2, b2) cover together.
    const auto covered = [](const std::vector<std::array<double, 4>>& parts) {
        std::vector<double> as, bs;
        for (const auto& r : parts) as.insert(as.end(), {r[0], r[2]}), bs.insert(bs.end(), {r[1], r[3]});
        std::sort(as.begin(), as.end()), std::sort(bs.begin(), bs.end());
        double area = 0;
        for (size_t i = 0; i + 1 < as.size(); ++i)
            for (size_t j = 0; j + 1 < bs.size(); ++j) {
                const double a = (as[i] + as[i + 1]) / 2, b = (bs[j] + bs[j + 1]) / 2;
                for (const auto& r : parts)
                    if (a > std::min(r[0], r[2]) && a < std::max(r[0], r[2]) && b > std::min(r[1], r[3]) &&
                        b < std::max(r[1], r[3])) {
                        area += (as[i + 1] - as[i]) * (bs[j + 1] - bs[j]);
                        break;
                    }
            }
        return area;
    };
    const struct {
        const char* eye;
        int32_t mode;       // the camera mode
        double face, floor; // the area the parts of each cover
    } eyes[] = {
        {"the match camera", 0, (w - (1199 - 968)) * 1000,
         (w + 1000) * 900 - (1199 - 968) * 900 + (w + 1000 - 1199) * 2},
        // The floor whole, and the strip under the field's edge, 2 wide.
        {"the chase camera on the face's plane", 2, w * 1000, (w + 1000) * (900 + 2)},
    };
    for (const auto& eye : eyes) {
        SCOPED_TRACE(eye.eye);
        if (eye.mode == 2) {
            // 80 behind player 1, who faces north 80 from the field's edge.
            CInstance* p1 = Player(1);
            p1->x = 1083;
            p1->y = h - 80;
            W(p1, V::z, 0);
            W(p1, V::shoot_rot, -90);
            W(p1, V::footmove, 0);
            W(p1, V::dead_fd, 0);
        }
        W(ctrl, V::cam_fpsmode, eye.mode);
        std::vector<BuiltinRecorder::Call> rock;
        {
            BuiltinRecorder rec({"background_get_texture", "d3d_draw_floor", "d3d_draw_wall"});
            kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
            double background = -1;
            for (const BuiltinRecorder::Call& call : rec.Calls()) {
                if (call.name == "background_get_texture") background = call.args.at(0);
                else if (background == Bg::bg_mountain) rock.push_back(call);
            }
        }
        if (eye.mode == 2) {
            EXPECT_NEAR(ReadCamera().eye[1], h, 0.01) << "the eye on the face's plane";
        }
        const struct {
            const char* plane;
            bool wall;
            // The whole's texture coordinates at a point (x, y, z) of its plane.
            double (*u)(double x, double y, double z);
            double (*v)(double x, double y, double z);
            double parts;  // the area the parts cover
        } planes[] = {
            {"the cliff face", true, [](double x, double, double) { return x / 2560; },
             [](double, double, double z) { return -z / 1000; }, eye.face},
            {"the valley floor", false, [](double x, double, double) { return x / 3560; },
             [](double, double y, double) { return (y - 2560) / 900; }, eye.floor},
        };
        for (const auto& plane : planes) {
            SCOPED_TRACE(plane.plane);
            std::vector<std::array<double, 4>> parts;
            for (const BuiltinRecorder::Call& call : rock) {
                const std::vector<double>& a = call.args;
                ASSERT_GE(a.size(), 9u);
                const bool wall = call.name == "d3d_draw_wall";
                const bool in =
                    wall ? plane.wall && a[1] == h && a[4] == h : !plane.wall && a[2] == -1000 && a[5] == -1000;
                if (!in) continue;
                SCOPED_TRACE(call.name + " from (" + std::to_string(a[0]) + ", " + std::to_string(a[1]) + ") to (" +
                             std::to_string(a[3]) + ", " + std::to_string(a[4]) + ")");
                parts.push_back(wall ? std::array<double, 4>{a[0], a[2], a[3], a[5]}
                                     : std::array<double, 4>{a[0], a[1], a[3], a[4]});
                // The part's coordinates: u 0 at its first end (x1) and hrepeat
                // at its second; v 0 at z1 (a floor: y1) and vrepeat at z2 (y2).
                const double u1 = plane.u(a[0], a[1], a[2]), u2 = plane.u(a[3], a[4], a[5]);
                const double v1 = plane.v(a[0], a[1], a[2]), v2 = plane.v(a[3], a[4], a[5]);
                EXPECT_TRUE(same(u1, 0)) << "u at its first end: the whole's is " << u1;
                EXPECT_NEAR(a[7], u2 - u1, 1e-9) << "u at its second end";
                EXPECT_TRUE(same(v1, 0)) << "v at its first edge: the whole's is " << v1;
                EXPECT_NEAR(a[8], v2 - v1, 1e-9) << "v at its second edge";
            }
            EXPECT_EQ(covered(parts), plane.parts) << "the parts cover the whole but for the water's stretch";
        }
    }
    EXPECT_EQ(AllErrors(errors), "");
}

TEST_F(MatchTest, AlarmsDropCratesAfterTheTutorialAndStompOnlyWithAFootMinion)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    const int32_t crates = Count(Obj::obj_crate);
    kwl_Object_obj_ctrl_Alarm_3(ctrl, ctrl);  // tutorial running: none, re-armed all the same
    EXPECT_EQ(Count(Obj::obj_crate), crates);
    EXPECT_EQ(BuiltinVar(ctrl, "alarm", 3), 70 + std::floor(crates * 1.4));
    W(ctrl, V::tutorial_over, 1);
    kwl_Object_obj_ctrl_Alarm_3(ctrl, ctrl);
    EXPECT_EQ(Count(Obj::obj_crate), crates + 1);
    EXPECT_EQ(BuiltinVar(ctrl, "alarm", 3), 70 + std::floor((crates + 1) * 1.4));
    // With B-DAY they fall within 320 of the living players' centre, x drawn
    // first: crate_x = xaliveAVG - 320 + random(640), crate_y alike. The
    // centre is set for each pair of draws so that the crate lands at the
    // middle of the suburb's east portal zone, clear of walls.
    {
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::dream_pool, 37, 2, Val(1));
    }
    const double landX = 1980, landY = 1480;
    for (const auto& [fx, fy] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{0.5, 0.5}, std::pair{0.25, 0.75}}) {
        SCOPED_TRACE(std::to_string(fx) + " " + std::to_string(fy));
        W(ctrl, V::xaliveAVG, landX + 320 - 640 * fx);
        W(ctrl, V::yaliveAVG, landY + 320 - 640 * fy);
        const int32_t before = Count(Obj::obj_crate);
        {
            PinnedRandom draws({fx, fy});
            kwl_Object_obj_ctrl_Alarm_3(ctrl, ctrl);
        }
        ASSERT_EQ(Count(Obj::obj_crate), before + 1);
        EXPECT_NEAR(R(ctrl, "crate_x"), landX, 1e-9);
        EXPECT_NEAR(R(ctrl, "crate_y"), landY, 1e-9);
        CInstance* dropped = First(Obj::obj_crate, before);
        EXPECT_NEAR(BuiltinVar(dropped, "x"), landX, 1e-3);
        EXPECT_NEAR(BuiltinVar(dropped, "y"), landY, 1e-3);
        EXPECT_EQ(BuiltinVar(ctrl, "alarm", 3), 60 + std::floor((before + 1) * 0.5));
    }
    // With B-DAY the crates come more often, up to 40: at 40 none drops and
    // the next try is 60 + floor(40 x 0.5) steps away.
    {
        Ctx c(ctrl, ctrl, "test");
        while (Count(Obj::obj_crate) < 40)
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(1200), Val(1200), Val(Obj::obj_crate)});
    }
    kwl_Object_obj_ctrl_Alarm_3(ctrl, ctrl);
    EXPECT_EQ(Count(Obj::obj_crate), 40);
    EXPECT_EQ(BuiltinVar(ctrl, "alarm", 3), 80);
    const int32_t stomps = Count(Obj::obj_footstomp);
    kwl_Object_obj_ctrl_Alarm_8(ctrl, ctrl);
    EXPECT_EQ(Count(Obj::obj_footstomp), stomps);
    EXPECT_GE(BuiltinVar(ctrl, "alarm", 8), 300);
    EXPECT_LT(BuiltinVar(ctrl, "alarm", 8), 551);
    EXPECT_EQ(AllErrors(errors), "");
}

// The crate and portal placements draw again until a point passes. Mend: in
// a room with no free place that would hang the game, so after 100000 draws
// the placement is given up and the match goes on without it: no runtime
// error, nothing placed, the console naming the object and what is skipped,
// and the event going on with its next step. Each placement in turn: a
// B-DAY crate while the living players' centre lies beyond the void's
// corner (its drawing box about the centre never reaches the void's zone),
// then, the zones gone (a zone holds every crate), the crates dropped later
// and the first fifteen, and the portal (clear of the houses, which here
// cover the room).
TEST_F(MatchTest, APlacementWithNoFreePlaceIsSkippedAndTheMatchGoesOn)
{
    const auto noPlace = [](const char* object, const std::string& skipped) {
        return std::string(object) + " found no free place in 100000 draws: " + skipped + "\n";
    };
    MatchChoice m;
    m.room = Rm::rm_void;
    Enter(m);
    W(ctrl, V::tutorial_over, 1);
    Ctx c(ctrl, ctrl, "test");
    {
        SCOPED_TRACE("a B-DAY crate, the centre beyond the void's corner");
        Set(c, V::dream_pool, 37, 2, Val(1));
        W(ctrl, V::xaliveAVG, 77);
        W(ctrl, V::yaliveAVG, -55);
        while (Count(Obj::obj_crate) < 19)
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(1200), Val(1200), Val(Obj::obj_crate)});
        ASSERT_EQ(Count(Obj::obj_crate), 19);
        ErrorCapture errors;
        DebugCapture console;
        kwl_Object_obj_ctrl_Alarm_3(ctrl, ctrl);
        EXPECT_EQ(AllErrors(errors), "");
        EXPECT_EQ(console.text, noPlace("obj_crate", "this drop is skipped"));
        EXPECT_EQ(Count(Obj::obj_crate), 19);
        EXPECT_EQ(BuiltinVar(ctrl, "alarm", 3), 60 + std::floor(19 * 0.5));
        Set(c, V::dream_pool, 37, 2, Val(0));
    }
    for (With w(c, Obj::obj_portalzone); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    const int32_t crates = Count(Obj::obj_crate);
    for (const auto& [event, name] : {std::pair{&kwl_Object_obj_ctrl_Alarm_3, "Alarm 3"},
                                      std::pair{&kwl_Object_obj_ctrl_Create_0, "Create"}}) {
        SCOPED_TRACE(name);
        const bool create = name == std::string("Create");
        SetB(c, KWL_BVAR("alarm"), -1, 3);
        const int32_t overlays = Count(Obj::obj_statichud);
        ErrorCapture errors;
        DebugCapture console;
        event(ctrl, ctrl);
        EXPECT_EQ(AllErrors(errors), "");
        EXPECT_NE(console.text.find(noPlace("obj_crate", create ? "15 of the first 15 crates are skipped"
                                                                 : "this drop is skipped")),
                  std::string::npos)
            << console.text;
        EXPECT_EQ(Count(Obj::obj_crate), crates);
        // Alarm 3 arms itself again by the crates present; the Create sets
        // its crate alarm before the crates and goes on past them to its
        // last step, the static overlay.
        EXPECT_EQ(BuiltinVar(ctrl, "alarm", 3), create ? 200 : 70 + std::floor(crates * 1.4));
        EXPECT_EQ(Count(Obj::obj_statichud), overlays + (create ? 1 : 0));
    }
    const Val house = CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(0), Val(0), Val(Obj::obj_house1)});
    SetOnB(house.i32(), KWL_BVAR("image_xscale"), 1000);
    SetOnB(house.i32(), KWL_BVAR("image_yscale"), 1000);
    const int32_t portals = Count(Obj::obj_portal);
    ErrorCapture errors;
    DebugCapture console;
    kwl_Object_obj_ctrl_Alarm_4(ctrl, ctrl);
    EXPECT_EQ(AllErrors(errors), "");
    EXPECT_EQ(console.text, noPlace("obj_portal", "no portal is placed"));
    EXPECT_EQ(Count(Obj::obj_portal), portals);
}

// A BLINKY dash jumps 100 ahead wherever the landing lies within 110 of a
// portal zone. Zones 100 from the room's edges let a player 91 to 99 from an
// edge land 1 to 9 beyond it, its body across the edge, whose contact then
// pushed it out of the room for good: in the camp three bots ended outside
// and a B-DAY crate, which falls about their centre, found no place.
TEST_F(MatchTest, ABlinkyDashNeverTakesAPlayerOutOfTheRoom)
{
    for (const int32_t room : {Rm::room0, Rm::rm_forest, Rm::rm_recess, Rm::rm_void}) {
        SCOPED_TRACE(room);
        ErrorCapture errors;
        MatchChoice m;
        m.room = room;
        Enter(m);
        {
            Ctx c(ctrl, ctrl, "test");
            Set(c, V::dream_pool, 31, 2, Val(1));
        }
        const double w = BuiltinVar(ctrl, "room_width"), h = BuiltinVar(ctrl, "room_height");
        CInstance* p = Player(1);
        Ctx pc(p, p, "test");
        int jumps = 0;
        // Each edge by its outward facing (phy_rotation) and the point at
        // depth d inside it, at a along it.
        const struct {
            const char* edge;
            double rotation;
            double (*x)(double a, double d, double w), (*y)(double a, double d, double h);
        } edges[] = {{"west", 180, [](double, double d, double) { return d; }, [](double a, double, double) { return a; }},
                     {"east", 0, [](double, double d, double w) { return w - d; }, [](double a, double, double) { return a; }},
                     {"north", -90, [](double a, double, double) { return a; }, [](double, double d, double) { return d; }},
                     {"south", 90, [](double a, double, double) { return a; }, [](double, double d, double h) { return h - d; }}};
        // One dash from (x, y) facing `rotation`, then a physics step; says
        // whether it jumped.
        auto dash = [&](double x, double y, double rotation) {
            SetB(pc, KWL_BVAR("phy_position_x"), Val(x));
            SetB(pc, KWL_BVAR("phy_position_y"), Val(y));
            SetB(pc, KWL_BVAR("phy_rotation"), Val(rotation));
            SetB(pc, KWL_BVAR("phy_linear_velocity_x"), Val(0));
            SetB(pc, KWL_BVAR("phy_linear_velocity_y"), Val(0));
            Set(pc, V::sprint_timer, 0);
            EXPECT_TRUE(harness->RunScript(Scr::scr_player_sprint, p));
            const bool jumped = std::hypot(BuiltinVar(p, "phy_position_x") - x, BuiltinVar(p, "phy_position_y") - y) > 50;
            ActiveRoom->physicsWorld->Step(60, false);
            return jumped;
        };
        for (const auto& e : edges)
            for (double a = 160; a <= 2400; a += 160) {
                // Facing inwards it jumps, at least where a zone lies ahead.
                jumps += dash(e.x(a, 95, w), e.y(a, 95, h), e.rotation + 180);
                for (double d = 91; d <= 99; d += 2) {
                    const double x = e.x(a, d, w), y = e.y(a, d, h);
                    dash(x, y, e.rotation);
                    const double px = BuiltinVar(p, "phy_position_x"), py = BuiltinVar(p, "phy_position_y");
                    EXPECT_TRUE(px >= 0 && px <= w && py >= 0 && py <= h)
                        << e.edge << " edge, from " << x << "," << y << " to " << px << "," << py;
                }
            }
        EXPECT_GT(jumps, 30);
        EXPECT_EQ(AllErrors(errors), "");
        TearDown();
        SetUp();
    }
}

TEST_F(MatchTest, RoomEndKeepsTheTimeLastedOnThePersistentController)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    CInstance* ctrlp = First(Obj::obj_ctrlp);
    W(ctrlp, V::stat_timelasted_formatted, "3:07");
    W(ctrlp, V::stat_timelasted, 11220);
    const double music = R(ctrl, "sfx_music");
    const double p1 = R(Player(1), "sfx_p_2");
    kwl_Object_obj_ctrl_Other_5(ctrl, ctrl);
    {
        Ctx c(ctrl, ctrl, "test");
        for (double e : {music, p1})
            EXPECT_FALSE(IsTrue(CallBuiltin(c, KWL_BUILTIN("audio_emitter_exists"), {Val(e)}))) << e;
    }
    EXPECT_STREQ(GameHarness::Read(ctrlp, "stat_timelasted_record").text(), "3:07");
    EXPECT_EQ(R(ctrlp, "stat_timelasted"), 0);
    EXPECT_EQ(R(ctrlp, "stat_timelasted_formatted"), 0);
    EXPECT_EQ(AllErrors(errors), "");
}

// A match of four computer players runs a minute of frames (steps, alarms,
// drawing) without an error in room0, and ten seconds in each other map.
TEST_F(MatchTest, AMatchOfFourBotsRunsAMinuteOfFramesWithoutAnError)
{
    const struct {
        int32_t room, frames;
    } runs[] = {{Rm::room0, 3600}, {Rm::rm_forest, 600}, {Rm::rm_recess, 600}, {Rm::rm_void, 600}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.room);
        ErrorCapture errors;
        MatchChoice m;
        m.room = r.room;
        Enter(m);
        const double timer = GetGlobalReal(V::game_timer);
        for (int32_t frame = 0; frame < r.frames && AllErrors(errors).empty(); ++frame) Frame();
        EXPECT_EQ(AllErrors(errors), "");
        // The world is drawn: the last frame's ground, tree lines and ring.
        NullDevice* device = static_cast<NullDevice*>(GfxDevice);
        device->ClearLog();
        Run_FrameTick();
        EXPECT_GE(device->Count(NULLCALL_DRAW), 1);
        EXPECT_EQ(GetGlobalReal(V::game_timer), timer + r.frames + 1);
        EXPECT_EQ(ActiveRoomIndex, r.room);
        // Crates drop only after the tutorial, which is another subsystem's:
        // none is added to the placed ones (a stray shot may break one).
        EXPECT_LE(Count(Obj::obj_crate), 15);
        TearDown();
        SetUp();
    }
}

// Four bots left to themselves once the tutorial is over: they keep to the
// group, fetch weapons, fight a few robots and go to a downed teammate,
// for 3000 frames without a runtime error (whether the revive completes in
// that time depends on the draws; the revive itself is tested in ai_test).
TEST_F(MatchTest, FourBotsPlayOnTheirOwnWithoutAnError)
{
    ErrorCapture errors;
    Enter(MatchChoice{});
    W(ctrl, V::tutorial_over, 1);
    W(ctrl, V::tutorial_ai_on, 1);
    const double kinds[4] = {0, 2, 14, 38};
    double startX[4] = {};
    for (int32_t n = 1; n <= 4; ++n) {
        CInstance* p = Player(n);
        ASSERT_EQ(R(p, "ai_on"), 1);
        W(p, V::weapon, kinds[n - 1]);
        if (kinds[n - 1] > 0)
            W(p, GameHarness::VariableIdOf(("ammo_" + std::to_string(int(kinds[n - 1]))).c_str()), 500);
        startX[n - 1] = double(p->x);
    }
    Ctx c(ctrl, ctrl, "test");
    for (int32_t frame = 0; frame < 3000 && AllErrors(errors).empty(); ++frame) {
        // The melee and scenery subsystems give the fists their strike and the
        // breakable scenery its health; until they land the test does.
        for (With w(c, Obj::obj_fist); w; w.Next())
            if (Get(c, V::gogogo).kind() != VALUE_REAL) Set(c, V::gogogo, 0);
        for (With w(c, Obj::obj_worldbreakable); w; w.Next())
            if (Get(c, V::hp).kind() != VALUE_REAL) Set(c, V::hp, 100);
        if (frame % 300 == 0 && Count(Obj::obj_enemy) < 3) {
            CInstance* lead = Player(1);
            CallBuiltin(c, KWL_BUILTIN("instance_create"),
                        {Val(double(lead->x) + 250), Val(double(lead->y)), Val(Obj::obj_enemy_robo)});
        }
        if (frame == 1000) W(Player(4), V::dead, 1);
        Frame();
    }
    EXPECT_EQ(AllErrors(errors), "");
    double moved = 0;
    for (int32_t n = 1; n <= 4; ++n) moved += std::fabs(double(Player(n)->x) - startX[n - 1]);
    EXPECT_GT(moved, 10);
}

}  // namespace

namespace {

int32_t heldKey = -1;
void HeldKeyOnly(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Value_Clear(&result);
    result = Value_Real(argc > 0 && Value_ToReal(&args[0]) == heldKey ? 1 : 0);
}

}  // namespace

TEST(CameraKeys, EachHeldKeyMovesOnlyItsAdjustment)
{
    GameHarness harness(KW_GAME_DATA);
    ASSERT_EQ(harness.Error(), "");
    CInstance* ctrl = harness.Create(Obj::obj_ctrl);
    const char* const names[] = {"cam_dist_test", "cam_rot", "zoomy", "fishy"};
    const struct {
        int32_t key;
        int changed;  // index into names
        double change;
    } rows[] = {
        {38, 0, -10}, {40, 0, 10}, {37, 1, -1}, {39, 1, 1}, {73, 2, -5}, {79, 2, 5}, {75, 3, -0.1}, {76, 3, 0.1},
    };
    const BuiltinFunction original = ReplaceBuiltin("keyboard_check", HeldKeyOnly);
    for (const auto& row : rows) {
        for (const char* n : names) {
            Val zero(0);
            Variable_SetById(reinterpret_cast<VTObjectBase*>(ctrl), GameHarness::VariableIdOf(n), ARRAY_INDEX_NONE,
                             zero.raw());
        }
        heldKey = row.key;
        ASSERT_TRUE(harness.RunScript(Scr::scr_camera_controls, ctrl));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(GameHarness::Read(ctrl, names[i]).real(), i == row.changed ? row.change : 0, 1e-12)
                << "key " << row.key << ", " << names[i];
    }
    Code_Function_Replace("keyboard_check", original);
}

// The Friend Zone ring's two cylinders: the zone radius from the base size,
// its daytime enlargement, the players up and the zone's presence and pulse;
// the outer ring's height and alpha, the inner ring shrinking with the pulse.
TEST_F(MatchTest, FriendZoneRingsFollowTheZoneItsPulseAndThePlayersUp)
{
    Enter(MatchChoice{});
    ErrorCapture errors;
    W(ctrl, V::cam_fpsmode, 0);
    W(ctrl, V::xaliveAVG, 1000);
    W(ctrl, V::yaliveAVG, 800);
    W(ctrl, V::friendzone_radius, 96);
    struct Ring {
        double radius, top, alpha;
    };
    const struct {
        double alive, multiplier, day, pulse, presence;  // presence: the zone's fd_h
        std::vector<Ring> rings;                         // outer, inner; none while fewer than two are up
    } rows[] = {
        {4, 0, 0, 0, 1, {{222, 3, 0.7}, {55.5, -5, 0}}},
        {4, 0, 0, 1, 1, {{227, 15, 1.1}, {227, 8, 0.5}}},
        {4, 1.5, 1, 0, 1, {{510, 3, 0.7}, {127.5, -5, 0}}},
        {4, 1.5, 0.5, 0, 1, {{366, 3, 0.7}, {91.5, -5, 0}}},
        {2, 0, 0, 0, 1, {{174, 3, 0.7}, {43.5, -5, 0}}},
        {1, 0, 0, 1, 1, {}},
        // Players apart: the outer ring lies flat, faint and 20 wider.
        {4, 0, 0, 0, 0, {{242, -5, 0.1}, {60.5, -5, 0}}},
        {4, 0, 0, 1, 0.5, {{237, 11, 0.8}, {237, 8, 0.25}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.alive << " up, multiplier " << row.multiplier << ", day "
                                        << row.day << ", pulse " << row.pulse << ", presence " << row.presence);
        W(ctrl, V::fd_h, row.presence);
        SetGlobal(V::players_alive, row.alive);
        W(ctrl, V::friendzone_radius_multiplier, row.multiplier);
        W(ctrl, V::day_var, row.day);
        W(ctrl, V::pulse_hc, row.pulse);
        BuiltinRecorder rec({"d3d_draw_cylinder", "draw_set_alpha"});
        kwl_Object_obj_ctrl_Draw_0(ctrl, ctrl);
        std::vector<Ring> drawn;
        double alpha = -1;
        for (const BuiltinRecorder::Call& call : rec.Calls()) {
            if (call.name == "draw_set_alpha") alpha = call.args[0];
            if (call.name != "d3d_draw_cylinder") continue;
            const double r = (call.args[3] - call.args[0]) / 2;
            EXPECT_DOUBLE_EQ(call.args[0], 1000 - r);
            EXPECT_DOUBLE_EQ(call.args[1], 800 - r);
            EXPECT_DOUBLE_EQ(call.args[4], 800 + r);
            EXPECT_DOUBLE_EQ(call.args[2], -5);
            EXPECT_EQ(call.args[10], 64);
            drawn.push_back({r, call.args[5], alpha});
        }
        ASSERT_EQ(drawn.size(), row.rings.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(i == 0 ? "outer" : "inner");
            EXPECT_NEAR(drawn[i].radius, row.rings[i].radius, 1e-9);
            EXPECT_NEAR(drawn[i].top, row.rings[i].top, 1e-9);
            EXPECT_NEAR(drawn[i].alpha, row.rings[i].alpha, 1e-9);
        }
    }
    EXPECT_EQ(AllErrors(errors), "");
}
