// The session controller obj_ctrlp on the real engine and the game's data:
// its set-up, the save/load results, gamepad loss and discovery, the room
// start's pad release, the reset alarm and the step's overlay values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/console.h"
#include "engine/input/io_state.h"
#include "engine/services/async_requests.h"
#include "engine/services/async_save_load.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/room_switch.h"
#include "engine/world/step_dispatch.h"
#include "game/session/builtin_variable.h"
#include "tests/services/io_test_support.h"
#include "tests/support/game_harness_suite.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/debug_capture.h"
#include "tests/support/menu_pads.h"

void kwl_Object_obj_ctrlp_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Alarm_3(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Other_4(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Other_72(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Other_75(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_KeyPress_57(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_KeyPress_56(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_KeyPress_123(CInstance*, CInstance*);

using namespace kwl;

namespace {

// A save area of its own: the probes find, keep aside and write saves there,
// and "a missing save" is missing whatever an earlier test saved.
class SessionTest : public GameHarnessSuiteOn<SaveAreaTest> {
protected:
    void SetUp() override
    {
        GameHarnessSuiteOn::SetUp();
        if (HasFatalFailure()) return;
        menu = harness->Create(Obj::obj_mm);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        kwl_Object_obj_ctrlp_Create_0(ctrlp, ctrlp);
        // The music emitters the menu's own Create makes right after, before
        // any save or load result can arrive (user event 0 sets their gains).
        Ctx c(menu, menu, "test");
        for (VariableId e : {V::sfx_mm_music, V::sfx_mm_music2})
            Set(c, e, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    }
    void TearDown() override
    {
        if (menu) {
            Ctx c(menu, menu, "test");
            for (VariableId e : {V::sfx_mm_music, V::sfx_mm_music2})
                CallBuiltin(c, KWL_BUILTIN("audio_emitter_free"), {Get(c, e)});
        }
        for (int32_t object : {Obj::obj_player, Obj::obj_ctrlp, Obj::obj_mm, Obj::obj_ingamemenu, Obj::obj_ctrl})
            for (CInstance* i : Instances(object)) RoomInstances_Delete(ActiveRoom, i);
        AsyncLoadMap = -1;
        // The reset alarm's room_goto: the suite's later tests run events.
        PendingRoomCode = -1;
        // A new game's save left queued must not write into a later test's save area.
        AsyncRequest_ForgetAll();
        AsyncSaveLoad_Reset();
        SaveAreaTest::TearDown();
    }

    static std::vector<CInstance*> Instances(int32_t object)
    {
        std::vector<CInstance*> out;
        Ctx c(nullptr, nullptr, "test");
        for (With w(c, object); w; w.Next()) out.push_back(c.self);
        return out;
    }
    Val Call(const char* name, Args args)
    {
        Ctx c(ctrlp, ctrlp, "test");
        Builtin b(name);
        return CallBuiltin(c, b, args);
    }
    Val Read(const char* name, ArrayIndex index = ARRAY_INDEX_NONE) { return GameHarness::Read(ctrlp, name, index); }
    void Write(VariableId id, Val v)
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, id, std::move(v));
    }
    double Alarm(int32_t n)
    {
        Ctx c(ctrlp, ctrlp, "test");
        return GetB(c, KWL_BVAR("alarm"), ArrayIndex_Make(0, n)).real();
    }
    // An async result map in async_load, as the engine posts it.
    void AsyncResult(std::initializer_list<std::pair<const char*, Val>> entries)
    {
        const Val map = Call("ds_map_create", {});
        for (const auto& e : entries) Call("ds_map_add", {map, e.first, e.second});
        AsyncLoadMap = map.i32();
    }
    // A buffer holding text, read from its start as a finished load leaves it.
    Val LoadedBuffer(const char* text)
    {
        const Val buffer = Call("buffer_create", {1, 1, 1});
        Call("buffer_write", {buffer, 11, text});
        Call("buffer_seek", {buffer, 0, 0});
        return buffer;
    }

    CInstance* ctrlp = nullptr;
    CInstance* menu = nullptr;
};

}  // namespace

TEST_F(SessionTest, SetUpLeavesTheSessionStateAndArmsTheAlarms)
{
    const struct {
        const char* name;
        double value;
    } globals[] = {{"is_ps4", 0},         {"is_xbone", 0},      {"is_console", 0},        {"spr_gamerpicture", -1},
                   {"playing_index", 0},  {"option_mastervolume", 1}, {"option_musictog", 1}, {"option_skiptut", 1},
                   {"gp_type", 1},        {"tickets_total", 0}, {"saving", 0},            {"quick_start", 0},
                   {"quick_start_lvl", 1}, {"difficulty_level", 1}, {"game_pause", 0},    {"p4_char", 0},
                   {"capturemode", 0},    {"show_hp", 1},       {"show_ighud", 1}};
    for (const auto& g : globals) {
        const Val v = GetGlobal(GameHarness::VariableIdOf(g.name));
        EXPECT_TRUE(v.isReal() && v.real() == g.value) << g.name;
    }
    const struct {
        const char* name;
        double value;
    } own[] = {{"gp_lost_on", -1},  {"saveid", -1},        {"mouseandkeys", 0},   {"is_newgame", 0},
               {"is_gamestart", 0}, {"room_protocol", 0},  {"cheats_enable", 0},  {"use_vig", 1},
               {"stat_daygotto_record", 13}, {"unlock_which", 1}, {"done_loading", 0}, {"done_loading_fd", 1},
               {"progress", 0},     {"prog_world_offset", 42}, {"prog_world_offset_2", 15}, {"prog_step", 0},
               {"numb_of_models", 209}, {"col_sketch", 0 + 48 * 256 + 138 * 65536},
               {"col_sketch_red", 205 + 37 * 256 + 37 * 65536}, {"p1_custom", 0}};
    for (const auto& o : own) EXPECT_EQ(Read(o.name).real(), o.value) << o.name;
    EXPECT_STREQ(Read("gp_lost_string").text(), "disconnected!");
    EXPECT_STREQ(Read("stat_timelasted_record").text(), "13:37");
    EXPECT_STREQ(Read("room_protocol_string").text(), "");
    EXPECT_EQ(Read("icon_spr_shop").real(), Spr::spr_btn_shop);

    const double sw = GetGlobal(GameHarness::VariableIdOf("sw")).real();
    const double sh = GetGlobal(GameHarness::VariableIdOf("sh")).real();
    EXPECT_DOUBLE_EQ(GetGlobal(GameHarness::VariableIdOf("scaley")).real(), sh / 1080);
    EXPECT_DOUBLE_EQ(GetGlobal(GameHarness::VariableIdOf("aspectratio")).real(), sw / sh);
    // The pad arrays always reach index 3.
    for (int32_t i = 0; i <= 3; ++i)
        EXPECT_EQ(GetGlobal(GameHarness::VariableIdOf("gp_w"), 0, i).real(), -1) << i;
    EXPECT_EQ(Alarm(0), 180);
    EXPECT_EQ(Alarm(2), 30);  // the engine reports Windows

    // The menu's shop table was filled with the menu as self.
    EXPECT_STREQ(GameHarness::Read(menu, "shop_item", ArrayIndex_Make(1, 1)).text(), "ducky");
    EXPECT_EQ(Read("shop_item", ArrayIndex_Make(15, 2)).real(), 0);
}

// The pad poll (alarm 0): when the number of pad slots has changed it
// re-reads which pads are connected, and the first pad arriving takes player
// 1 (and only player 1) off mouse and keyboard. Rows: a pad arrives (in a
// match and in the menu), the keyboard stays (no pad connected, the first
// pad already known, the slot count unchanged, a console).
TEST_F(SessionTest, ThePadPollHandsPlayerOneToTheFirstPadThatArrives)
{
    const struct {
        const char* name;
        bool firstPad;      // pad 0 (of four pad slots) is connected
        double knownSlots;  // gp_num before
        double firstKnown;  // gp[0] before
        double console;
        bool players;  // a match: players 1 and 2 exist, both on keys (controller 0)
        double keysAfter, controllerAfter;
        double firstAfter;  // gp[0] after
    } rows[] = {
        {"a pad arrives in a match", true, 0, 0, 0, true, 0, 1, 1},
        {"a pad arrives in the menu", true, 0, 0, 0, false, 0, 0, 1},
        {"no pad connected", false, 0, 0, 0, true, 1, 0, 0},
        {"the first pad known before", true, 0, 1, 0, true, 1, 0, 1},
        {"the slot count unchanged", true, 4, 0, 0, true, 1, 0, 0},
        {"a console", true, 0, 0, 1, true, 1, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MenuPads pads;
        for (int32_t p = 0; p < 4; ++p) GamepadSlots[p]->connected = p == 0 && row.firstPad;
        SetGlobal(V::gp_num, row.knownSlots);
        for (int32_t i = 0; i < 4; ++i) SetGlobal(V::gp, 0, i, i == 0 ? row.firstKnown : 0);
        SetGlobal(V::is_console, row.console);
        Write(V::mouseandkeys, 1);
        CInstance* players[2] = {nullptr, nullptr};
        if (row.players)
            for (int32_t n = 0; n < 2; ++n) {
                players[n] = harness->Create(Obj::obj_player);
                Ctx c(players[n], players[n], "test");
                Set(c, V::player_id, n + 1);
                Set(c, V::controller, 0);
            }

        Instance_PerformEvent(ctrlp, ctrlp, EVENT_ALARM, 0);

        EXPECT_EQ(Read("mouseandkeys").real(), row.keysAfter);
        if (row.players) {
            EXPECT_EQ(GameHarness::Read(players[0], "controller").real(), row.controllerAfter);
            EXPECT_EQ(GameHarness::Read(players[1], "controller").real(), 0);  // player 2 is never handed over
        }
        EXPECT_EQ(GetGlobal(V::gp, 0, 0).real(), row.firstAfter);
        EXPECT_EQ(GetGlobal(V::gp_num).real(), 4);
        EXPECT_EQ(Alarm(0), 300);
        for (CInstance* p : players)
            if (p) RoomInstances_Delete(ActiveRoom, p);
    }
    SetGlobal(V::is_console, 0);
}

// The screen check re-arms itself every 30 steps.
TEST_F(SessionTest, TheScreenCheckReArmsItselfEvery30Steps)
{
    Instance_PerformEvent(ctrlp, ctrlp, EVENT_ALARM, 2);
    EXPECT_EQ(Alarm(2), 30);
}

TEST_F(SessionTest, AProbeOfAMissingSaveStartsANewGame)
{
    DebugCapture console;
    Write(V::loadid, 7);
    Write(V::loadbuff, Call("buffer_create", {1, 1, 1}));  // the single zero byte of a failed load
    SetGlobal(V::loading, 1);
    SetGlobal(V::loading_exists, 1);
    AsyncResult({{"id", 7}, {"status", 0}, {"error", 0}});
    kwl_Object_obj_ctrlp_Other_72(ctrlp, ctrlp);
    EXPECT_NE(console.text.find("load the exists data\nsave exists: 0\n"), std::string::npos) << console.text;
    // Nothing was there to keep aside (a save an earlier test left was).
    EXPECT_EQ(console.text.find("could not be read"), std::string::npos) << console.text;
    EXPECT_EQ(Read("saveexists").real(), 0);
    EXPECT_EQ(Read("is_newgame").real(), 1);
    EXPECT_EQ(GetGlobalReal(V::loading), 0);
    EXPECT_EQ(GetGlobalReal(V::loading_exists), 0);
    // The failed load's buffer is deleted; the new game's save may take its id again.
    const Val loadbuff = Read("loadbuff");
    EXPECT_TRUE(!IsTrue(Call("buffer_exists", {loadbuff})) || Eq(Read("savebuff"), loadbuff));
}

TEST_F(SessionTest, AProbeThatFindsASaveLeavesTheFlagsToTheFullLoad)
{
    DebugCapture console;
    Write(V::loadid, 8);
    Write(V::loadbuff, LoadedBuffer("[exists]\r\nini_saveexists=1\r\n"));
    SetGlobal(V::loading, 1);
    SetGlobal(V::loading_exists, 1);
    AsyncResult({{"id", 8}, {"status", 1}, {"error", 0}});
    kwl_Object_obj_ctrlp_Other_72(ctrlp, ctrlp);
    EXPECT_NE(console.text.find("save exists: 1\n"), std::string::npos);
    EXPECT_EQ(Read("saveexists").real(), 1);
    EXPECT_EQ(Read("is_newgame").real(), 0);
    EXPECT_EQ(console.text.find("load normal"), std::string::npos);  // the probe never reaches the full load
}

TEST_F(SessionTest, AFullLoadStoresEveryKeyWithItsDefaults)
{
    DebugCapture console;
    Write(V::loadid, 9);
    Write(V::loadbuff, LoadedBuffer("[save]\r\nini_option_mastervolume=0.5\r\nini_tickets_total=1234\r\n"
                                    "[shop]\r\nini_shop_item_3_on=1\r\n[ach]\r\nini_ach_14_completed=1\r\n"
                                    "[achtracker]\r\nini_ach_41_tracker_wep=6\r\nini_ach_41_tracker_super=9\r\n"
                                    "ini_ach_kills_total=77\r\n"));
    SetGlobal(V::loading, 1);
    SetGlobal(V::loading_exists, 0);
    SetGlobal(V::option_skiptut, 1);
    Write(V::ach_tracker_super, Val());
    AsyncResult({{"id", 9}, {"status", 1}, {"error", 0}});
    kwl_Object_obj_ctrlp_Other_72(ctrlp, ctrlp);
    EXPECT_NE(console.text.find("load normal\nload complete.\nglobals set from ini\n"), std::string::npos);
    EXPECT_EQ(GetGlobalReal(V::option_mastervolume), 0.5);
    EXPECT_EQ(GetGlobalReal(V::option_musictog), 1);
    EXPECT_EQ(GetGlobalReal(V::option_skiptut), 0);  // missing key: its default
    EXPECT_EQ(GetGlobalReal(V::gp_type), 1);
    EXPECT_EQ(GetGlobalReal(V::tickets_total), 1234);
    EXPECT_EQ(Read("shop_item", ArrayIndex_Make(3, 2)).real(), 1);
    EXPECT_EQ(Read("shop_item", ArrayIndex_Make(4, 2)).real(), 0);
    EXPECT_EQ(Read("ach_pool", ArrayIndex_Make(14, 2)).real(), 1);
    EXPECT_EQ(Read("ach_tracker_wep", ArrayIndex_Make(0, 41)).real(), 1);  // tracked is 0 or 1
    EXPECT_EQ(Call("array_length_1d", {Read("ach_tracker_super")}).real(), 41);  // trackers stop at 40
    EXPECT_EQ(Read("ach_kills_total").real(), 77);
    EXPECT_EQ(Read("is_gamestart").real(), 1);
    EXPECT_EQ(GetGlobalReal(V::loading), 0);
    EXPECT_FALSE(IsTrue(Call("buffer_exists", {Read("loadbuff")})));
}

TEST_F(SessionTest, AConsoleFailureClearsTheFlagsAndKeepsTheBuffer)
{
    const struct {
        double error;
        const char* line;
    } cases[] = {{1001, "user cancelled operation\n"}, {1002, "slot contained corrupt data\n"}};
    for (const auto& k : cases) {
        DebugCapture console;
        const Val buffer = Call("buffer_create", {1, 1, 1});
        Write(V::loadid, 10);
        Write(V::loadbuff, buffer);
        SetGlobal(V::saving, 1);
        SetGlobal(V::loading, 1);
        SetGlobal(V::loading_exists, 1);
        AsyncResult({{"id", 10}, {"status", -1}, {"error", k.error}});
        kwl_Object_obj_ctrlp_Other_72(ctrlp, ctrlp);
        EXPECT_NE(console.text.find(k.line), std::string::npos);
        EXPECT_EQ(GetGlobalReal(V::saving), 0);
        EXPECT_EQ(GetGlobalReal(V::loading), 0);
        EXPECT_EQ(GetGlobalReal(V::loading_exists), 1);
        EXPECT_TRUE(IsTrue(Call("buffer_exists", {buffer})));
    }
}

TEST_F(SessionTest, AFinishedSaveCarriesOutTheQueuedAction)
{
    DebugCapture console;
    Write(V::saveid, 11);
    Write(V::savebuff, Call("buffer_create", {1, 1, 1}));
    Write(V::room_protocol, 3);
    SetGlobal(V::saving, 1);
    AsyncResult({{"id", 11}, {"status", 0}, {"error", 0}});  // a failed write finishes the same way, but says so
    kwl_Object_obj_ctrlp_Other_72(ctrlp, ctrlp);
    EXPECT_NE(console.text.find("save failed: the progress was not written.\n"), std::string::npos);
    EXPECT_EQ(console.text.find("save complete."), std::string::npos);
    EXPECT_EQ(GetGlobalReal(V::saving), 0);
    EXPECT_EQ(Read("is_newgame").real(), 1);
    EXPECT_EQ(Read("is_gamestart").real(), 1);
    EXPECT_EQ(Alarm(1), 5);
    EXPECT_EQ(Read("room_protocol").real(), 3);

    // A save result while no save runs is ignored; its buffer survives.
    const Val buffer = Call("buffer_create", {1, 1, 1});
    Write(V::savebuff, buffer);
    Write(V::room_protocol, 4);
    AsyncResult({{"id", 11}, {"status", 1}, {"error", 0}});
    kwl_Object_obj_ctrlp_Other_72(ctrlp, ctrlp);
    EXPECT_TRUE(IsTrue(Call("buffer_exists", {buffer})));
    EXPECT_EQ(Alarm(3), -1);
}

TEST_F(SessionTest, PadLossNamesThePlayerAndDiscoveryForgetsIt)
{
    DebugCapture console;
    SetGlobal(V::gp_w, 0, 1, 0);
    CInstance* player = harness->Create(Obj::obj_player);
    {
        Ctx c(player, player, "test");
        Set(c, V::controller_id, 1);
        Set(c, V::player_id, 2);
    }
    // Not joined: only the debug lines.
    AsyncResult({{"event_type", "gamepad lost"}, {"pad_index", 2}});
    kwl_Object_obj_ctrlp_Other_75(ctrlp, ctrlp);
    EXPECT_EQ(Read("gp_lost_on").real(), -1);
    EXPECT_NE(console.text.find("lost gamepad not assigned yet, forget this\n"), std::string::npos);
    // A pad index beyond the array drives nobody either.
    AsyncResult({{"event_type", "gamepad lost"}, {"pad_index", 9}});
    kwl_Object_obj_ctrlp_Other_75(ctrlp, ctrlp);
    EXPECT_EQ(Read("gp_lost_on").real(), -1);

    AsyncResult({{"event_type", "gamepad lost"}, {"pad_index", 1}});
    kwl_Object_obj_ctrlp_Other_75(ctrlp, ctrlp);
    EXPECT_EQ(Read("gp_lost_on").real(), 1);
    EXPECT_STREQ(Read("gp_lost_string").text(), "P2's CONTROLLER IS DISCONNECTED!");
    EXPECT_NE(console.text.find("not in main game, just show message until reconnected\n"), std::string::npos);
    EXPECT_TRUE(Instances(Obj::obj_ingamemenu).empty());

    // In a match the loss opens the pause menu once (on the match
    // controller's interface emitter, which its Create makes).
    CInstance* match = harness->Create(Obj::obj_ctrl);
    Ctx m(match, match, "test");
    Set(m, V::sfx10, CallBuiltin(m, KWL_BUILTIN("audio_emitter_create"), {}));
    kwl_Object_obj_ctrlp_Other_75(ctrlp, ctrlp);
    kwl_Object_obj_ctrlp_Other_75(ctrlp, ctrlp);
    EXPECT_EQ(Instances(Obj::obj_ingamemenu).size(), 1u);

    AsyncResult({{"event_type", "gamepad discovered"}, {"pad_index", 3}});
    kwl_Object_obj_ctrlp_Other_75(ctrlp, ctrlp);
    EXPECT_EQ(Read("gp_lost_on").real(), 1);
    AsyncResult({{"event_type", "gamepad discovered"}, {"pad_index", 1}});
    kwl_Object_obj_ctrlp_Other_75(ctrlp, ctrlp);
    EXPECT_EQ(Read("gp_lost_on").real(), -1);
    EXPECT_EQ(GetGlobal(V::gp_w, 0, 1).real(), 0);  // never touched
    CallBuiltin(m, KWL_BUILTIN("audio_emitter_free"), {Get(m, V::sfx10)});
}

TEST_F(SessionTest, StepEasesTheOverlaysAndTheLostPadBannerOnlyInAMatch)
{
    Write(V::done_loading, 1);
    Write(V::prog_step, 8);  // keep the loader out of it
    Write(V::progress, 100);
    Write(V::progress_fd, 0);
    Write(V::unlock_fd, 1);
    Write(V::gp_lost_on, 0);
    kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
    EXPECT_DOUBLE_EQ(Read("done_loading_fd").real(), 0.9);
    EXPECT_DOUBLE_EQ(Read("progress_fd").real(), 20);
    EXPECT_DOUBLE_EQ(Read("unlock_fd2").real(), 0.15);
    EXPECT_DOUBLE_EQ(Read("unlock_fd3").real(), 0.08);
    EXPECT_DOUBLE_EQ(Read("unlock_fd").real(), 0.997);
    EXPECT_EQ(Read("gp_lost_fd").real(), 0);  // no match: no fade-in
    for (int32_t i = 0; i < 10; ++i) kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
    EXPECT_LE(Read("done_loading_fd").real(), 1e-10);
    EXPECT_GT(Read("progress_fd").real(), 90);

    harness->Create(Obj::obj_ctrl);
    kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
    EXPECT_DOUBLE_EQ(Read("gp_lost_fd").real(), 0.2);
    Write(V::gp_lost_on, -1);
    Write(V::gp_lost_fd, 1);
    for (int32_t i = 0; i < 11; ++i) kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
    EXPECT_LE(Read("gp_lost_fd").real(), 0);
}

TEST_F(SessionTest, RoomStartInTheMenuReleasesEveryPadButTheMainPlayers)
{
    SetGlobal(V::playing_index, 2);
    for (int32_t i = 0; i <= 4; ++i) SetGlobal(V::gp_w, 0, i, i);
    const int32_t savedRoom = ActiveRoomIndex;
    ActiveRoomIndex = 2;  // a match room keeps every slot
    kwl_Object_obj_ctrlp_Other_4(ctrlp, ctrlp);
    for (int32_t i = 0; i <= 4; ++i) EXPECT_EQ(GetGlobal(V::gp_w, 0, i).real(), i) << i;
    ActiveRoomIndex = 0;
    kwl_Object_obj_ctrlp_Other_4(ctrlp, ctrlp);
    ActiveRoomIndex = savedRoom;
    const double expected[] = {-1, -1, 2, -1, 4};
    for (int32_t i = 0; i <= 4; ++i) EXPECT_EQ(GetGlobal(V::gp_w, 0, i).real(), expected[i]) << i;
}

TEST_F(SessionTest, TheResetAlarmClearsTheStartFlagsAndKeepsTheOptions)
{
    Write(V::is_gamestart, 1);
    Write(V::is_newgame, 1);
    Write(V::saveexists, 1);
    Write(V::room_protocol, 4);
    SetGlobal(V::playing_index, 3);
    SetGlobal(V::option_mastervolume, 0.25);
    kwl_Object_obj_ctrlp_Alarm_3(ctrlp, ctrlp);
    EXPECT_EQ(Read("is_gamestart").real(), 0);
    EXPECT_EQ(Read("is_newgame").real(), 0);
    EXPECT_EQ(Read("saveexists").real(), 0);
    EXPECT_EQ(Read("room_protocol").real(), 0);
    EXPECT_EQ(GetGlobalReal(V::playing_index), 0);
    EXPECT_EQ(GetGlobalReal(V::option_mastervolume), 0.25);
    EXPECT_EQ(GetGlobalReal(V::is_ps4), 0);
}

TEST_F(SessionTest, KeyNineSwitchesTheReadoutsOnlyWithCheatsOn)
{
    kwl_Object_obj_ctrlp_KeyPress_57(ctrlp, ctrlp);
    EXPECT_EQ(Read("show_debug_hud").real(), 0);
    Write(V::cheats_enable, 1);
    kwl_Object_obj_ctrlp_KeyPress_57(ctrlp, ctrlp);
    EXPECT_EQ(Read("show_debug_hud").real(), 1);
    kwl_Object_obj_ctrlp_KeyPress_57(ctrlp, ctrlp);
    EXPECT_EQ(Read("show_debug_hud").real(), 0);
    Write(V::show_debug_hud, "on");
    kwl_Object_obj_ctrlp_KeyPress_57(ctrlp, ctrlp);
    EXPECT_EQ(Read("show_debug_hud").real(), 0);
}

TEST_F(SessionTest, KeyEightStepsTheMatchCameraModeOnlyWithCheatsOn)
{
    CInstance* ctrl = harness->Create(Obj::obj_ctrl);
    SetOn(Obj::obj_ctrl, V::cam_fpsmode, 0);
    kwl_Object_obj_ctrlp_KeyPress_56(ctrlp, ctrlp);
    EXPECT_EQ(GameHarness::Read(ctrl, "cam_fpsmode").real(), 0);
    Write(V::cheats_enable, 1);
    for (const double next : {1, 2, 0}) {
        kwl_Object_obj_ctrlp_KeyPress_56(ctrlp, ctrlp);
        EXPECT_EQ(GameHarness::Read(ctrl, "cam_fpsmode").real(), next);
    }
    SetOn(Obj::obj_ctrl, V::cam_fpsmode, 7);
    kwl_Object_obj_ctrlp_KeyPress_56(ctrlp, ctrlp);
    EXPECT_EQ(GameHarness::Read(ctrl, "cam_fpsmode").real(), 0);
}

// F12 saves under the lowest number that has no file yet.
TEST_F(SessionTest, F12SavesTheScreenUnderTheFirstFreeNumber)
{
    BuiltinRecorder r({"directory_exists", "directory_create", "screen_save", "file_exists"},
                      BuiltinRecorder::Answering{0, [](RValue& result, const BuiltinRecorder::Call& call, int, RValue*) {
                          const std::string& path = call.texts.at(0);
                          const bool taken = path.find("Screen_0.png") != std::string::npos ||
                                             path.find("Screen_1.png") != std::string::npos;
                          result = Value_Real(call.name == "file_exists" && taken ? 1 : 0);
                      }});
    kwl_Object_obj_ctrlp_KeyPress_123(ctrlp, ctrlp);
    ASSERT_EQ(r.Of("file_exists").size(), 3u);
    ASSERT_EQ(r.Of("screen_save").size(), 1u);
    const std::string saved = r.Of("screen_save")[0].texts[0];
    const std::string name = "Screenshots\\Screen_2.png";
    ASSERT_GE(saved.size(), name.size());
    EXPECT_EQ(saved.substr(saved.size() - name.size()), name);
    EXPECT_EQ(r.Of("directory_create").size(), 1u);
}

TEST_F(SessionTest, TheHiddenKeyboardCombinationTogglesTheCheats)
{
    Write(V::prog_step, 8);  // keep the loader out of it
    const auto press = [](bool withModifiers) {
        std::memset(StepInput.keyDown, 0, sizeof StepInput.keyDown);
        std::memset(StepInput.keyPressed, 0, sizeof StepInput.keyPressed);
        constexpr int32_t keyC = 'C';  // the key's code is its capital letter
        StepInput.keyDown[keyC] = StepInput.keyPressed[keyC] = 1;
        if (withModifiers) StepInput.keyDown[16] = StepInput.keyDown[17] = 1;  // shift, control
    };
    press(false);
    kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
    EXPECT_EQ(Read("cheats_enable").real(), 0);
    press(true);
    kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
    EXPECT_EQ(Read("cheats_enable").real(), 1);
    kwl_Object_obj_ctrlp_Step_0(ctrlp, ctrlp);
    EXPECT_EQ(Read("cheats_enable").real(), 0);
    std::memset(StepInput.keyDown, 0, sizeof StepInput.keyDown);
    std::memset(StepInput.keyPressed, 0, sizeof StepInput.keyPressed);
}
