// The main menu obj_mm on the real engine and the game's data: its set-up
// (state, scene, camera rails, first entry, quick start), the first part of
// its Step (counters, loading gate, debug keys, start and main pages, backing
// out with Escape and B, the exit confirmation) and its room end.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/base/console.h"
#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/world/run_state.h"
#include "game/menu/menu_step.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/game_harness_suite.h"
#include "tests/support/debug_capture.h"
#include "tests/support/error_capture.h"
#include "tests/support/menu_pads.h"

void kwl_Object_obj_ctrlp_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_ctrlp_Other_10(CInstance*, CInstance*);
void kwl_Object_obj_mm_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_mm_Step_0(CInstance*, CInstance*);
void kwl_Object_obj_mm_Other_5(CInstance*, CInstance*);

using namespace kwl;

namespace {

class MenuTest : public GameHarnessSuite {
protected:
    void SetUp() override
    {
        GameHarnessSuite::SetUp();
        if (HasFatalFailure()) return;
        pads.emplace();
        menu = harness->Create(Obj::obj_mm);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        kwl_Object_obj_ctrlp_Create_0(ctrlp, ctrlp);
    }
    void TearDown() override
    {
        pads.reset();
        for (int32_t object : {Obj::obj_ctrlp, Obj::obj_mm, Obj::obj_statichud, Obj::obj_rejoinmenu})
            for (CInstance* i : Instances(object)) RoomInstances_Delete(ActiveRoom, i);
    }

    static std::vector<CInstance*> Instances(int32_t object)
    {
        std::vector<CInstance*> out;
        Ctx c(nullptr, nullptr, "test");
        for (With w(c, object); w; w.Next()) out.push_back(c.self);
        return out;
    }
    static void ClearInput() { MenuPads::Clear(); }
    static void Key(int32_t key) { StepInput.keyDown[key] = StepInput.keyPressed[key] = 1; }
    static void Pad(int32_t pad, int32_t button) { GamepadSlots[pad]->buttons[Gamepad_MapButtonCode(pad, button)] = 1; }
    // A key (`key` at least 0) or a pad's button, for the tables of presses made in one step.
    struct Press {
        int32_t key, pad, button;
    };
    static void PressAll(const std::vector<Press>& list)
    {
        for (const Press& p : list) p.key >= 0 ? Key(p.key) : Pad(p.pad, p.button);
    }
    // A left or right stick held at value (kept until set back to 0).
    static void Stick(int32_t pad, int32_t axis, float value)
    {
        const int32_t code = Gamepad_MapAxisCode(pad, axis);
        GamepadSlots[pad]->axes[code & 0x7fff] = (code & 0x8000) ? -value : value;
    }
    // The sounds started on the menu's emitters, in order.
    static std::vector<int32_t> Sounds(const BuiltinRecorder& r)
    {
        std::vector<int32_t> out;
        for (const auto& call : r.Of("audio_play_sound_on")) out.push_back(int32_t(call.args[1]));
        return out;
    }

    // The menu set up as after start-up (first) or coming back from a match,
    // with the models loaded and the opening over.
    void EnterMenu(bool first = false)
    {
        Write(ctrlp, V::splashscreened, first ? 0 : 1);
        kwl_Object_obj_mm_Create_0(menu, menu);
        Write(ctrlp, V::done_loading, 1);
        SetGlobal(V::saving, 1);  // the quit's save starts nothing, as while a load runs
    }
    // The page `goIn` opens, with the second map and `chosen` as its
    // difficulty so far.
    void OnSecondMapPage(double goIn, double chosen)
    {
        Write(menu, V::go_in, goIn);
        Write(menu, V::level_selected, 2);
        Write(menu, V::diff_selected, chosen);
    }
    void OnDifficultyPage(double chosen = 0) { OnSecondMapPage(8, chosen); }
    void OnReadyPage(double chosen) { OnSecondMapPage(9, chosen); }
    // One menu step with this input; the input is gone afterwards.
    void Step()
    {
        kwl_Object_obj_mm_Step_0(menu, menu);
        ClearInput();
    }
    static void Write(CInstance* i, VariableId id, Val v)
    {
        Ctx c(i, i, "test");
        Set(c, id, std::move(v));
    }
    static void WriteAt(CInstance* i, VariableId id, int32_t index, Val v)
    {
        Ctx c(i, i, "test");
        Set(c, id, index, std::move(v));
    }
    double M(const char* name, int32_t index = -1)
    {
        return GameHarness::Read(menu, name, index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index)).real();
    }
    double P(const char* name) { return GameHarness::Read(ctrlp, name).real(); }
    double G(const char* name, int32_t index = -1)
    {
        return index < 0 ? GetGlobal(GameHarness::VariableIdOf(name)).real()
                         : GetGlobal(GameHarness::VariableIdOf(name), 0, index).real();
    }

    CInstance* ctrlp = nullptr;
    CInstance* menu = nullptr;
    std::optional<MenuPads> pads;
};

}  // namespace

TEST_F(MenuTest, CreateSetsTheStateAndPlacesTheCameraOnRailOne)
{
    SetGlobal(V::option_musictog, 0);
    Write(ctrlp, V::fps_mode, 1);
    EnterMenu();
    const struct {
        const char* name;
        int32_t index;
        double value;
    } expected[] = {
        {"go_in", -1, 0},          {"sel_which_2", -1, 1},   {"sel_which_4", -1, 2},    {"keyed", -1, 0},
        {"plyr_head", 1, 1},       {"plyr_head", 2, 4},      {"plyr_head", 3, 2},       {"plyr_head", 4, 3},
        {"plyr_joined", 1, 0},     {"gp_can_press", 3, 1},   {"char_on", 4, 1},         {"char_on", 5, 0},
        {"char_on", 9, 0},         {"map_on", 1, 1},         {"map_on", 4, 0},          {"map_col", 1, 16777215},
        {"map_col", 2, 4210752},   {"wearable_on", 0, 1},    {"wearable_on", 6, 0},     {"numb_wearables", -1, 6},
        {"sg_offset_x", 9, -18},   {"ph_offset_z", 6, 34},   {"uxb_fd", -1, 1},         {"shop_first_unlock", -1, 0},
        {"which_shop_item_color", -1, 16777215}, {"i", -1, 5}, {"sz", -1, 1},           {"huey", -1, 95},
        {"cam_splash", -1, 0},     {"cam_splash_delay", -1, 0}, {"announced", -1, 1},   {"start_game_now", -1, 0},
        // A menu reached from a match: eye (0, 220, 115), look-at (0, 0, 80), 63.1 degrees.
        {"cam_yfrom", -1, 220},    {"cam_zfrom", -1, 115},   {"cam_xto", -1, 0},        {"cam_zto", -1, 80},
        {"cam_xfrom2", -1, 50},    {"cam_zfrom2", -1, 135},  {"cam_xto2", -1, 50},      {"cam_zto2", -1, 100},
        {"cam_yfrom_target", -1, 220},
    };
    for (const auto& e : expected) EXPECT_NEAR(M(e.name, e.index), e.value, 1e-4) << e.name << "[" << e.index << "]";
    EXPECT_NEAR(M("cam_xfrom"), 0, 1e-4);
    EXPECT_NEAR(M("cam_angle"), 63.1, 1e-9);
    EXPECT_EQ(G("option_musictog"), 1);
    EXPECT_EQ(G("numberofrealplayers"), 1);
    EXPECT_EQ(P("fps_mode"), 0);
    EXPECT_EQ(Instances(Obj::obj_statichud).size(), 1u);
    // Character 9 has a dragon's head on a red turtle's body.
    const Val head = GameHarness::Read(menu, "tex_h", ArrayIndex_Make(0, 9));
    const Val body = GameHarness::Read(menu, "tex", ArrayIndex_Make(0, 9));
    EXPECT_FALSE(head.isUndefined());
    EXPECT_FALSE(Eq(head, body));
    EXPECT_FALSE(GameHarness::Read(menu, "tut_tex2").isUndefined());
    EXPECT_FALSE(GameHarness::Read(menu, "tex_controller", ArrayIndex_Make(0, 4)).isUndefined());
}

TEST_F(MenuTest, OnlyTheFirstMenuFliesInAndTheQuickStartStartsAMatch)
{
    EnterMenu(true);
    EXPECT_EQ(P("splashscreened"), 1);
    EXPECT_EQ(M("cam_splash"), 1);
    EXPECT_EQ(M("cam_splash_delay"), 80);
    EXPECT_EQ(M("announced"), 0);
    EXPECT_EQ(M("announced_delay"), 60);
    EXPECT_NEAR(M("cam_zfrom"), 515, 1e-9);
    EXPECT_NEAR(M("cam_zto"), 480, 1e-9);

    SetGlobal(V::quick_start, 1);
    SetGlobal(V::quick_start_lvl, 3);
    SetGlobal(V::capturemode, 1);
    EnterMenu();  // the second menu
    SetGlobal(V::quick_start, 0);
    SetGlobal(V::capturemode, 0);
    EXPECT_EQ(M("cam_splash"), 0);
    EXPECT_EQ(M("plyr_joined", 1), 1);
    EXPECT_EQ(M("plyr_done", 1), 1);
    EXPECT_EQ(M("level_selected"), 3);
    EXPECT_EQ(M("start_game_now"), 1);
    EXPECT_EQ(G("difficulty_level"), 2);
    const double chars[4] = {G("p1_char"), G("p2_char"), G("p3_char"), G("p4_char")};
    EXPECT_EQ(chars[0], 1);
    EXPECT_EQ(chars[1], 4);
    EXPECT_EQ(chars[2], 2);
    EXPECT_EQ(chars[3], 3);
}

TEST_F(MenuTest, TheMusicEmittersExistForTheControllersUserEventAndRoomEndFreesThem)
{
    EnterMenu();
    for (const char* e : {"sfx_mm", "sfx_mm_music", "sfx_mm_music2"})
        EXPECT_TRUE(GameHarness::Read(menu, e).isReal()) << e;
    DebugCapture console;
    kwl_Object_obj_ctrlp_Other_10(ctrlp, ctrlp);
    kwl_Object_obj_mm_Other_5(menu, menu);
    EXPECT_EQ(console.text.find("rror"), std::string::npos) << console.text;
}

// User event 0 sets the two music gains of every menu from what the menu
// holds, a menu whose own set-up has not run included.
TEST_F(MenuTest, UserEventZeroSetsBothMusicGainsOfEveryMenu)
{
    EnterMenu();
    CInstance* bare = harness->Create(Obj::obj_mm);
    SetGlobal(V::option_mastervolume, 0.5);
    SetGlobal(V::option_musictog, 1);
    const double first = GameHarness::Read(menu, "sfx_mm_music").real();
    const double second = GameHarness::Read(menu, "sfx_mm_music2").real();
    BuiltinRecorder audio({"audio_master_gain", "audio_emitter_gain"},
                          BuiltinRecorder::Answering{0, BuiltinRecorder::AnswerByFraction});
    kwl_Object_obj_ctrlp_Other_10(ctrlp, ctrlp);
    // The newest menu first, as with visits them; the bare menu's emitters are unset.
    std::string expected = "audio_master_gain 0.5\naudio_emitter_gain 0 1\naudio_emitter_gain 0 0\n";
    for (const double e : {first, second})
        expected += "audio_emitter_gain " + std::to_string(int(e)) + (e == first ? " 1\n" : " 0\n");
    EXPECT_EQ(audio.Log(), expected);
    RoomInstances_Delete(ActiveRoom, bare);
}

TEST_F(MenuTest, CountersRunWhileLoadingButNothingElseDoes)
{
    EnterMenu();
    Write(ctrlp, V::done_loading, 0);
    for (int32_t s = 1; s <= 14; ++s) {
        Key(menu::VkEnter);
        Key(menu::VkEscape);
        Step();
        if (s == 6) {
            EXPECT_EQ(M("port_timey"), 0);
        }
        if (s == 7) {
            EXPECT_EQ(M("port_timey"), 1);
        }
    }
    EXPECT_EQ(M("timey"), 14);
    EXPECT_EQ(M("port_timey"), 2);
    EXPECT_EQ(M("go_in"), 0);
    EXPECT_EQ(M("fd_static"), 0);
    EXPECT_EQ(P("room_protocol"), 0);
}

TEST_F(MenuTest, EnterOpensTheMainPageOnceTheOpeningIsOverAndLatchesTheInput)
{
    EnterMenu();
    Write(menu, V::cam_splash_delay, 3);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("go_in"), 0);
    Write(menu, V::cam_splash_delay, 0);
    Key(menu::VkEnter);
    Key(menu::VkSpace);
    Write(menu, V::uxb_fd, 0);
    kwl_Object_obj_mm_Step_0(menu, menu);
    EXPECT_EQ(M("go_in"), 2);
    EXPECT_EQ(Instances(Obj::obj_statichud).size(), 2u);  // one from the set-up, one from Enter
    EXPECT_EQ(G("playing_index"), 0);
    EXPECT_EQ(G("gp_w", 0), 0);
    // The closing part re-armed the latches; the prompt flash is lowered once.
    EXPECT_EQ(M("keyed"), 0);
    EXPECT_EQ(M("gp_can_press", 0), 1);
    EXPECT_EQ(M("uxb_fd"), 0.75);
    EXPECT_NEAR(M("fd_static"), 0.1, 1e-12);  // two steps past the loading gate
}

TEST_F(MenuTest, MainPageItemsOpenTheirPagesAndBackOutReturns)
{
    const struct {
        double item;
        double page;
    } items[] = {{1, 3}, {2, 20}, {3, 4}, {4, 40}, {5, 5}};
    EnterMenu();
    for (const auto& it : items) {
        Write(menu, V::go_in, 2);
        Write(menu, V::sel_which_1, it.item);
        Write(menu, V::ach_cheat, 7);
        Key(menu::VkEnter);
        Step();
        EXPECT_EQ(M("go_in"), it.page) << it.item;
        EXPECT_EQ(M("ach_cheat"), it.item == 4 ? 0 : 7);
        Write(menu, V::ach_cheat, 7);
        Key(menu::VkEscape);
        Step();
        // The how-to page's own handler takes Escape too.
        EXPECT_EQ(M("go_in"), 2) << it.item;
        if (it.page != 3) {
            EXPECT_EQ(M("ach_cheat"), 0);
        }
    }
    // Escape from the main page clears the players; B on the start page does nothing.
    Write(menu, V::go_in, 2);
    WriteAt(menu, V::plyr_joined, 3, 1);
    Key(menu::VkEscape);
    Step();
    EXPECT_EQ(M("go_in"), 0);
    EXPECT_EQ(M("plyr_joined", 3), 0);
    Pad(1, GP_FACE2);
    Step();
    EXPECT_EQ(M("go_in"), 0);
    // Two pads' B on the shop page in one step: shop to main, then main to start.
    Write(menu, V::go_in, 20);
    Pad(0, GP_FACE2);
    Pad(2, GP_FACE2);
    Step();
    EXPECT_EQ(M("go_in"), 0);
    // Nothing backs out while a match is being started.
    Write(menu, V::go_in, 4);
    Write(menu, V::start_game_now, 1);
    Key(menu::VkEscape);
    Pad(0, GP_FACE2);
    Step();
    EXPECT_EQ(M("go_in"), 4);
}

TEST_F(MenuTest, PlayGameJoinsPlayerOneOnTheKeyboardAndFreesTheOtherPads)
{
    EnterMenu();
    for (int32_t j = 0; j < 4; ++j) SetGlobal(V::gp_w, 0, j, j);
    for (int32_t n = 1; n <= 4; ++n) WriteAt(menu, V::plyr_joined, n, 1);
    Write(ctrlp, V::fps_mode, 1);
    Write(menu, V::go_in, 2);
    Key(menu::VkSpace);
    Step();
    EXPECT_EQ(M("go_in"), 6);
    EXPECT_EQ(P("fps_mode"), 0);
    const double expectedW[4] = {0, -1, -1, -1};
    const double expectedJoined[4] = {1, 0, 0, 0};
    for (int32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(G("gp_w", j), expectedW[j]) << j;
        EXPECT_EQ(M("plyr_joined", j + 1), expectedJoined[j]) << j;
    }
}

TEST_F(MenuTest, ExitAsksOnceThenQuitsAndEscapeOnTheStartPageQuits)
{
    EnterMenu();
    Write(menu, V::go_in, 2);
    Write(menu, V::sel_which_1, 6);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("exit_confirm"), 1);
    EXPECT_EQ(P("room_protocol"), 0);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(P("room_protocol"), 3);

    EnterMenu();
    Write(ctrlp, V::room_protocol, 0);
    Write(menu, V::cam_splash_delay, 50);  // the opening does not hold Escape back
    DebugCapture console;
    Key(menu::VkEscape);
    Step();
    EXPECT_NE(console.text.find("ENDING GAME FROM MM\n"), std::string::npos);
    EXPECT_EQ(P("room_protocol"), 3);
}

TEST_F(MenuTest, DebugKeysNeedCheatsAndTheRejoinMenuHoldsInputBack)
{
    EnterMenu();
    SetGlobal(V::tickets_total, 500);
    Key(84);
    Step();
    EXPECT_EQ(G("tickets_total"), 500);
    Write(ctrlp, V::cheats_enable, 1);
    Key(84);
    Key(menu::VkShift);
    Step();
    EXPECT_EQ(G("tickets_total"), -500);
    Pad(1, GP_STICKR);
    Step();
    EXPECT_EQ(G("tickets_total"), -500);
    Pad(0, GP_STICKR);
    Step();
    EXPECT_EQ(G("tickets_total"), 4500);

    harness->Create(Obj::obj_rejoinmenu);
    const double fade = M("fd_static");
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("go_in"), 0);
    EXPECT_NEAR(M("fd_static"), fade + 0.05, 1e-12);
}

TEST_F(MenuTest, TheMainPageCursorWrapsAndEveryMoveDisarmsTheExit)
{
    EnterMenu();
    Write(menu, V::go_in, 2);
    Write(menu, V::exit_confirm, 1);
    Key(87);  // W on the first entry: to exit
    Step();
    EXPECT_EQ(M("sel_which_1"), 6);
    EXPECT_EQ(M("exit_confirm"), 0);
    Key(83);  // S on the last entry: to the first
    Step();
    EXPECT_EQ(M("sel_which_1"), 0);
    Key(83);
    Key(87);  // up and down in one step: the up test latches the keyboard first
    Step();
    EXPECT_EQ(M("sel_which_1"), 6);
    Pad(1, GP_PADU);
    Pad(1, GP_PADD);
    Step();
    EXPECT_EQ(M("sel_which_1"), 6);
    SetGlobal(V::is_console, 1);
    Write(menu, V::sel_which_1, 0);
    Key(87);
    Step();
    SetGlobal(V::is_console, 0);
    EXPECT_EQ(M("sel_which_1"), 5);

    // A held stick moves once; it moves again after coming back inside 0.3.
    Write(menu, V::sel_which_1, 0);
    const int32_t code = Gamepad_MapAxisCode(2, GP_AXISLV);
    const int32_t lv = code & 0x7fff;
    const float sign = (code & 0x8000) ? -1.0f : 1.0f;
    const double pushes[] = {1, 1, 0.5, 0.29, 1};
    const double cursor[] = {1, 1, 1, 1, 2};
    for (int32_t s = 0; s < 5; ++s) {
        GamepadSlots[2]->axes[lv] = sign * float(pushes[s]);
        Step();
        EXPECT_EQ(M("sel_which_1"), cursor[s]) << s;
    }
    GamepadSlots[2]->axes[lv] = 0;
}

TEST_F(MenuTest, PadConfirmsActInSlotOrderOnThePageTheEarlierPadLeft)
{
    EnterMenu();
    Write(menu, V::sel_which_1, 5);
    Pad(0, GP_START);
    Pad(1, GP_FACE1);
    Step();
    // Pad 0 left the start page silently; pad 1 then opened the credits.
    EXPECT_EQ(M("go_in"), 5);
    EXPECT_EQ(G("playing_index"), 0);
    EXPECT_EQ(Instances(Obj::obj_statichud).size(), 1u);

    // Play from pad 2 keeps only the main player's pad assigned.
    SetGlobal(V::playing_index, 3);
    for (int32_t j = 0; j < 4; ++j) SetGlobal(V::gp_w, 0, j, 0);
    Write(menu, V::go_in, 2);
    Write(menu, V::sel_which_1, 0);
    Pad(2, GP_FACE1);
    Step();
    EXPECT_EQ(M("go_in"), 6);
    const double expectedW[4] = {-1, -1, -1, 0};
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(G("gp_w", j), expectedW[j]) << j;
    EXPECT_EQ(M("plyr_joined", 1), 1);
    EXPECT_EQ(M("plyr_joined", 2), 0);
}

TEST_F(MenuTest, TheHowToPageClosesOnTheNextPressOnly)
{
    EnterMenu();
    Write(menu, V::go_in, 2);
    Write(menu, V::sel_which_1, 1);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("go_in"), 3);
    Pad(3, GP_FACE2);
    Step();
    EXPECT_EQ(M("go_in"), 2);
    EXPECT_NEAR(M("uxb_fd2"), 0.9, 1e-12);
}

TEST_F(MenuTest, StartOrFace1OnTheHowToRowOpensThePageAndKeepsItOpen)
{
    EnterMenu();
    BuiltinRecorder r({"audio_play_sound_on"});
    // The press that opened the page spent its pad's guard, which the how-to
    // page tests for Start as for face1: the page stays open, one blip.
    for (int32_t button : {GP_START, GP_FACE1}) {
        SCOPED_TRACE(button);
        r.Clear();
        Write(menu, V::go_in, 2);
        Write(menu, V::sel_which_1, 1);
        Write(menu, V::uxb_fd2, 0);
        Pad(2, button);
        Step();
        EXPECT_EQ(M("go_in"), 3);
        EXPECT_EQ(M("uxb_fd2"), 0);
        EXPECT_EQ(Sounds(r), (std::vector<int32_t>{Snd::snd_menublip2}));
    }

    // A face1 or Start of a pad whose guard is spent does nothing; its B
    // carries no guard and leaves.
    r.Clear();
    for (int32_t button : {GP_FACE1, GP_START}) {
        WriteAt(menu, V::gp_can_press, 1, 0);
        Pad(1, button);
        Step();
        EXPECT_EQ(M("go_in"), 3) << button;
    }
    WriteAt(menu, V::gp_can_press, 1, 0);
    Pad(1, GP_FACE2);
    Step();
    EXPECT_EQ(M("go_in"), 2);
    Write(menu, V::go_in, 3);
    Pad(0, GP_START);  // the next Start of a pad with its guard leaves
    Step();
    EXPECT_EQ(M("go_in"), 2);
    EXPECT_EQ(Sounds(r), (std::vector<int32_t>{Snd::snd_menublip2, Snd::snd_menublip2}));
}

// Opening the wall spends the keyboard for the step on either path, so a
// key held in that step does not move the wall's selection. Items 1 to 3
// opened by a pad leave the keyboard to the page opened.
TEST_F(MenuTest, OpeningTheWallSpendsTheKeyboardOnThePadAndTheKeyboardPath)
{
    const struct {
        const char* name;
        bool pad;  // pad 1's face1, else Enter
        double item;
        int32_t key;
        VariableId cursor;
        double before, after;
    } cases[] = {
        {"wall by pad, left held", true, 4, menu::VkLeft, V::ach_column, 4, 4},
        {"wall by keyboard, left held", false, 4, menu::VkLeft, V::ach_column, 4, 4},
        {"options by pad, S held", true, 3, 83, V::sel_which_3, 0, 1},
        {"options by keyboard, S held", false, 3, 83, V::sel_which_3, 0, 0},
    };
    EnterMenu();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Write(menu, V::go_in, 2);
        Write(menu, V::sel_which_1, k.item);
        Write(menu, V::ach_row, 1);
        Write(menu, k.cursor, k.before);
        if (k.pad)
            Pad(1, GP_FACE1);
        else
            Key(menu::VkEnter);
        Key(k.key);
        Step();
        EXPECT_EQ(M("go_in"), k.item == 4 ? 40 : 4);
        EXPECT_EQ(M(k.cursor == V::ach_column ? "ach_column" : "sel_which_3"), k.after);
        EXPECT_EQ(M("sel_which_1"), k.item);
    }
}

TEST_F(MenuTest, FlashesDecayEveryStep)
{
    EnterMenu();
    Write(menu, V::uxz_fd, 1);
    Write(menu, V::uxa_fd, 1);
    Write(menu, V::uxb_fd, 0.1);
    Step();
    EXPECT_NEAR(M("uxz_fd"), 0.975, 1e-12);
    EXPECT_NEAR(M("uxz_fd2"), 0.039, 1e-12);
    EXPECT_NEAR(M("uxa_fd"), 0.75, 1e-12);
    EXPECT_NEAR(M("uxb_fd"), -0.15, 1e-12);
    Step();
    EXPECT_EQ(M("uxb_fd"), 0);
}

TEST_F(MenuTest, TheMapPageChoosesAPlayableMapOrSendsALockedOneToTheShop)
{
    EnterMenu();
    const auto onMap = [&](double cursor) {
        Write(menu, V::go_in, 7);
        Write(menu, V::level_selected, 0);
        Write(menu, V::sel_which_2, cursor);
    };
    // Bounds do not wrap; the pulse still shows the direction.
    onMap(1);
    Key(65);
    Step();
    EXPECT_EQ(M("sel_which_2"), 1);
    EXPECT_NEAR(M("sel_ux_fd"), -0.8, 1e-12);
    Key(68);
    Key(39);  // D and the right arrow are one test: one move
    Step();
    EXPECT_EQ(M("sel_which_2"), 2);
    Key(65);
    Key(68);  // left then right in one step: both act
    Step();
    EXPECT_EQ(M("sel_which_2"), 2);

    // A locked map is refused; the alternate opens the shop on its item.
    onMap(3);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("go_in"), 7);
    EXPECT_EQ(M("level_selected"), 0);
    Pad(1, 32771);  // gp_face3
    Step();
    EXPECT_EQ(M("go_in"), 20);
    EXPECT_EQ(M("shop_column"), 2);
    EXPECT_EQ(M("shop_row"), 2);

    // A playable map opens the difficulty page; a back in the same step wins the page.
    onMap(1);
    Pad(0, GP_FACE2);
    Pad(1, GP_FACE1);
    Step();
    EXPECT_EQ(M("go_in"), 8);
    EXPECT_EQ(M("level_selected"), 1);
    onMap(1);
    Key(menu::VkEnter);
    Key(menu::VkEscape);
    Step();
    EXPECT_EQ(M("go_in"), 6);
    EXPECT_EQ(M("level_selected"), 1);
    // Once chosen, nothing moves the cursor.
    Write(menu, V::go_in, 7);
    Key(68);
    Step();
    EXPECT_EQ(M("sel_which_2"), 1);
}

TEST_F(MenuTest, TheDifficultyPageConfirmsTakesBackAndReturnsToTheMapPage)
{
    EnterMenu();
    const auto onPage = [&](double cursor) {
        OnDifficultyPage();
        Write(menu, V::sel_which_4, cursor);
    };
    onPage(2);
    Key(65);
    Key(68);  // left then right: back where it was
    Step();
    EXPECT_EQ(M("sel_which_4"), 2);
    Key(37);
    Step();
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("diff_selected"), 1);
    EXPECT_EQ(M("go_in"), 9);

    // Enter and Escape in one step: confirmed, then the choice is taken back on the ready page.
    onPage(2);
    Key(menu::VkSpace);
    Key(menu::VkEscape);
    Step();
    EXPECT_EQ(M("go_in"), 9);
    EXPECT_EQ(M("diff_selected"), 0);
    EXPECT_EQ(M("level_selected"), 2);

    // Pad 0 backs out to the map page, pad 1 then confirms: the back stands
    // (the mend: a confirm acts only while the page holds its map; without it
    // the ready page opened with no map).
    onPage(2);
    Pad(0, GP_FACE2);
    Pad(1, GP_FACE1);
    Step();
    EXPECT_EQ(M("go_in"), 7);
    EXPECT_EQ(M("level_selected"), 0);
    EXPECT_EQ(M("diff_selected"), 0);

    // One pad's confirm spends its guard: its back in the same step is ignored.
    onPage(2);
    Pad(2, GP_FACE1);
    Pad(2, GP_FACE2);
    Step();
    EXPECT_EQ(M("diff_selected"), 2);
    onPage(2);
    Key(menu::VkEscape);
    Step();
    EXPECT_EQ(M("go_in"), 7);
    EXPECT_EQ(M("level_selected"), 0);
}

TEST_F(MenuTest, AHandedOverStartRequestsTheChosenMapsRoomAfterItsTwoPhases)
{
    const struct {
        double level;
        int32_t room;
    } cases[] = {{3, Rm::rm_recess}, {99, Rm::rm_test}, {0, Rm::room0}, {5, Rm::room0}};
    const int32_t saved = PendingRoomCode;
    for (const auto& k : cases) {
        EnterMenu();
        Write(menu, V::level_selected, k.level);
        Write(menu, V::start_game_now, 1);
        PendingRoomCode = saved;
        for (int32_t s = 1; s <= 164; ++s) Step();
        EXPECT_EQ(PendingRoomCode, saved) << k.level;
        EXPECT_GE(M("cam_start_game_now"), 1);
        EXPECT_GE(M("cam_start_game_now_2"), 1);
        Step();
        EXPECT_EQ(PendingRoomCode, k.room) << k.level;
    }
    PendingRoomCode = saved;
}

TEST_F(MenuTest, TheReadyPageHandsTheChoicesOverOnce)
{
    EnterMenu();
    OnReadyPage(1);
    const double heads[5] = {0, 5, 6, 7, 8};
    const double joined[5] = {0, 1, 0, 1, 0};
    for (int32_t n = 1; n <= 4; ++n) {
        WriteAt(menu, V::plyr_head, n, heads[n]);
        WriteAt(menu, V::plyr_joined, n, joined[n]);
        WriteAt(menu, V::plyr_wearable, n, n + 1);
    }
    Write(ctrlp, V::p2_custom, 9);
    Key(menu::VkEnter);
    Key(menu::VkSpace);
    Pad(0, GP_FACE1);
    Step();
    EXPECT_EQ(M("start_game_now"), 1);
    EXPECT_EQ(M("go_in"), 9);
    EXPECT_EQ(G("difficulty_level"), 1);
    EXPECT_EQ(G("numberofrealplayers"), 2);
    const double chars[4] = {G("p1_char"), G("p2_char"), G("p3_char"), G("p4_char")};
    const double expectChars[4] = {5, 0, 7, 0};
    for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(chars[n], expectChars[n]) << n;
    EXPECT_EQ(P("p1_custom"), 2);
    EXPECT_EQ(P("p2_custom"), 9);
    EXPECT_EQ(P("p3_custom"), 4);
    // Started: backs do nothing.
    Key(menu::VkEscape);
    Pad(1, GP_FACE2);
    Step();
    EXPECT_EQ(M("go_in"), 9);
    EXPECT_EQ(M("diff_selected"), 1);

    // A back before a confirm in the same step stands: no match without a difficulty.
    EnterMenu();
    OnReadyPage(2);
    Key(menu::VkEscape);
    Pad(1, GP_FACE1);
    Step();
    EXPECT_EQ(M("go_in"), 8);
    EXPECT_EQ(M("start_game_now"), 0);
    EXPECT_EQ(M("diff_selected"), 0);

    // No match without a map either (the mend: a start needs a map as it
    // needs a difficulty), here as the difficulty page left its back before
    // another pad's confirm: the start is refused and the back leaves.
    EnterMenu();
    OnReadyPage(2);
    Write(menu, V::level_selected, 0);
    SetGlobal(V::difficulty_level, 5);
    Key(menu::VkEnter);
    Pad(0, GP_FACE1);
    Step();
    EXPECT_EQ(M("start_game_now"), 0);
    EXPECT_EQ(G("difficulty_level"), 5);
    Pad(1, GP_FACE2);
    Step();
    EXPECT_EQ(M("go_in"), 8);
    EXPECT_EQ(M("diff_selected"), 0);
}

// A confirm and a back in one step on the difficulty page open the ready
// page with no difficulty, from the keyboard or from two pads: no start is
// made there (a match at 0 would leave every player's health unset), its
// back returns to the difficulty page, and a new choice there starts at it.
// A back before the confirm stands (the mend: the confirm acts only while
// the page holds its map): the map page with nothing chosen, and the start
// that follows has a map, chosen again.
TEST_F(MenuTest, TheReadyPageOpenedWithNoDifficultyStartsNothingAndGoesBack)
{
    struct Press {
        int32_t key, pad, button;
    };
    const auto press = [](const std::vector<Press>& list) {
        for (const Press& p : list) p.key >= 0 ? Key(p.key) : Pad(p.pad, p.button);
    };
    const Press space{menu::VkSpace, -1, 0}, enter{menu::VkEnter, -1, 0}, escape{menu::VkEscape, -1, 0};
    const Press padA{-1, 0, GP_FACE1}, padB{-1, 1, GP_FACE2};
    const Press pad0B{-1, 0, GP_FACE2}, pad1A{-1, 1, GP_FACE1}, pad2A{-1, 2, GP_FACE1}, pad3A{-1, 3, GP_FACE1};
    const struct {
        const char* what;
        std::vector<Press> both, start, back;
        std::vector<int32_t> backSounds;
        bool backFirst = false;
    } cases[] = {
        {"Space with Escape", {space, escape}, {space}, {escape}, {Snd::snd_menublip2}},
        {"Enter with Escape", {enter, escape}, {enter}, {escape}, {Snd::snd_menublip2}},
        {"one pad's A with another's B", {padA, padB}, {padA}, {padB}, {Snd::snd_menublip2, Snd::snd_mmwoosh}},
        // Out by Escape and a pad's B at once: the first back acts, the second finds none to act on.
        {"Enter with Escape, out by both", {enter, escape}, {enter}, {escape, padB}, {Snd::snd_menublip2}},
        {"pad 0's B with pad 1's A", {pad0B, pad1A}, {pad1A}, {}, {}, true},
        {"four pads, three A and one B", {pad0B, pad1A, pad2A, pad3A}, {pad1A}, {}, {}, true},
        {"Escape with pad 1's A", {escape, pad1A}, {pad1A}, {}, {}, true},
    };
    BuiltinRecorder r({"audio_play_sound_on"});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EnterMenu();
        OnDifficultyPage();
        Write(menu, V::sel_which_4, 2);
        SetGlobal(V::difficulty_level, 5);
        press(k.both);
        Step();
        if (k.backFirst) {
            EXPECT_EQ(M("go_in"), 7);
            EXPECT_EQ(M("level_selected"), 0);
            EXPECT_EQ(M("diff_selected"), 0);
            // Map, difficulty, start: the match has the map under the map page's cursor.
            for (int32_t page = 7; page <= 9; ++page) {
                EXPECT_EQ(M("start_game_now"), 0) << page;
                press(k.start);
                Step();
            }
            EXPECT_EQ(M("start_game_now"), 1);
            EXPECT_EQ(M("level_selected"), 1);
            EXPECT_EQ(G("difficulty_level"), 2);
            continue;
        }
        EXPECT_EQ(M("go_in"), 9);
        EXPECT_EQ(M("diff_selected"), 0);
        // No match at difficulty 0: the start is refused, silently.
        r.Clear();
        press(k.start);
        Step();
        EXPECT_EQ(M("start_game_now"), 0);
        EXPECT_EQ(G("difficulty_level"), 5);
        EXPECT_TRUE(Sounds(r).empty());
        // The way out: the back returns to the difficulty page, as any back.
        r.Clear();
        press(k.back);
        Step();
        EXPECT_EQ(M("go_in"), 8);
        EXPECT_EQ(M("diff_selected"), 0);
        EXPECT_EQ(M("level_selected"), 2);
        EXPECT_EQ(Sounds(r), k.backSounds);
        press(k.start);
        Step();
        EXPECT_EQ(M("go_in"), 9);
        EXPECT_EQ(M("diff_selected"), 2);
        press(k.start);
        Step();
        EXPECT_EQ(M("start_game_now"), 1);
        EXPECT_EQ(G("difficulty_level"), 2);
    }
}

// The keyboard's start and back latch no pad: the four pads' latches stay
// armed, and the table keeps its four (the step's earlier pad loops leave the
// shared counter past the last pad).
TEST_F(MenuTest, TheReadyPagesKeyboardTouchesNoPadLatch)
{
    const struct {
        int32_t key;
        double started, difficulty, page;
    } cases[] = {{menu::VkEnter, 1, 2, 9}, {menu::VkSpace, 1, 2, 9}, {menu::VkEscape, 0, 0, 8}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        EnterMenu();
        OnReadyPage(2);
        Key(k.key);
        Step();
        EXPECT_EQ(M("start_game_now"), k.started);
        EXPECT_EQ(M("diff_selected"), k.difficulty);
        EXPECT_EQ(M("go_in"), k.page);
        Ctx c(menu, menu, "test");
        EXPECT_EQ(CallBuiltin(c, KWL_BUILTIN("array_length_1d"), {Get(c, V::gp_can_press)}).real(), 4);
        for (int32_t pad = 0; pad < 4; ++pad) EXPECT_EQ(M("gp_can_press", pad), 1) << pad;
    }
}

// The difficulty page's keyboard moves, confirm and backs latch no pad
// either: both latch tables keep their four, each pad's latch still armed
// (the step's earlier pad loops leave the shared counter past the last pad).
TEST_F(MenuTest, TheDifficultyPagesKeyboardTouchesNoPadLatch)
{
    const struct {
        int32_t key;
        double chosen, page;  // diff_selected at entry, go_in after
    } cases[] = {{65, 0, 8}, {37, 0, 8}, {68, 0, 8}, {39, 0, 8}, {menu::VkEnter, 0, 9},
                 {menu::VkSpace, 0, 9}, {menu::VkEscape, 0, 7}, {menu::VkEscape, 2, 8}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "key " << k.key << ", difficulty " << k.chosen);
        // A fresh menu each case: a grown table stays grown.
        RoomInstances_Delete(ActiveRoom, menu);
        menu = harness->Create(Obj::obj_mm);
        EnterMenu();
        OnDifficultyPage(k.chosen);
        Write(menu, V::sel_which_4, 1);
        Key(k.key);
        Step();
        EXPECT_EQ(M("go_in"), k.page);
        Ctx c(menu, menu, "test");
        for (const VariableId latch : {V::gp_can_press, V::gp_can_choose_2}) {
            const char* name = latch == V::gp_can_press ? "gp_can_press" : "gp_can_choose_2";
            EXPECT_EQ(CallBuiltin(c, KWL_BUILTIN("array_length_1d"), {Get(c, latch)}).real(), 4) << name;
            for (int32_t pad = 0; pad < 4; ++pad) EXPECT_EQ(Get(c, latch, 0, pad).real(), 1) << name << " " << pad;
        }
    }
}

// A pad's move on the difficulty page, by stick or D-pad, spends that pad's
// stick latch and no other pad's: a stick held on moves the cursor once, and
// a pad's D-pad left leaves its own stick pushed right in the same step no
// move, a later pad's stick moving all the same. Each step starts on 2.
TEST_F(MenuTest, TheDifficultyPagesPadMovesSpendTheirOwnStickLatch)
{
    const struct {
        const char* what;
        int32_t dpadPad, stickPad;  // -1: none
        float stick;
        std::vector<double> cursors;  // sel_which_4 after each step
    } cases[] = {{"a stick held left", -1, 1, -0.9f, {1, 2, 2}},
                 {"D-pad left and the same pad's stick right", 3, 3, 0.9f, {1}},
                 {"D-pad left and a later pad's stick right", 2, 3, 0.9f, {2}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EnterMenu();
        OnDifficultyPage();
        for (size_t s = 0; s < k.cursors.size(); ++s) {
            Write(menu, V::sel_which_4, 2);
            if (k.dpadPad >= 0) Pad(k.dpadPad, GP_PADL);
            Stick(k.stickPad, GP_AXISLH, k.stick);
            Step();
            EXPECT_EQ(M("sel_which_4"), k.cursors[s]) << "step " << s + 1;
        }
        Stick(k.stickPad, GP_AXISLH, 0);
        EXPECT_EQ(M("go_in"), 8);
    }
}

TEST_F(MenuTest, TheCameraRigFollowsThePageTheStartAndTheRightStick)
{
    const struct {
        double goIn, camGoIn, cs, cs2;
        double eye[3], look[3], angle;
    } cases[] = {
        {0, 0, 0, 0, {0, 220, 115}, {0, 0, 80}, 63.1},   // title screen
        {4, 1, 0, 0, {0, 8, 34}, {0, 0, 33}, 83.1},      // any page
        {9, 1, 1, 0, {0, 1508, 234}, {0, 0, 213}, 41.1}, // first phase of a start done
        {9, 1, 1, 1, {0, 8, 34}, {0, 0, 33}, 41.1},      // second phase done
    };
    EnterMenu();
    Write(menu, V::pulse, 0);  // a frozen pulse keeps its share of the angle
    for (const auto& k : cases) {
        Write(menu, V::go_in, k.goIn);
        Write(menu, V::cam_go_in, k.camGoIn);
        Write(menu, V::cam_start_game_now, k.cs);
        Write(menu, V::cam_start_game_now_2, k.cs2);
        Step();
        const double eye[3] = {M("cam_xfrom"), M("cam_yfrom"), M("cam_zfrom")};
        const double look[3] = {M("cam_xto"), M("cam_yto"), M("cam_zto")};
        for (int32_t a = 0; a < 3; ++a) {
            EXPECT_NEAR(eye[a], k.eye[a], 1e-3) << k.goIn << " eye " << a;
            EXPECT_NEAR(look[a], k.look[a], 1e-3) << k.goIn << " look " << a;
        }
        EXPECT_NEAR(M("cam_angle"), k.angle, 1e-9) << k.goIn;
    }
    // One pad's right stick turns the orbit; the three pads at rest pull it back.
    Write(menu, V::cam_rot, 0);
    const int32_t code = Gamepad_MapAxisCode(0, GP_AXISRH);
    GamepadSlots[0]->axes[code & 0x7fff] = (code & 0x8000) ? -1.0f : 1.0f;
    Step();
    GamepadSlots[0]->axes[code & 0x7fff] = 0;
    EXPECT_NEAR(M("cam_rot"), -4 * 0.95 * 0.95 * 0.95, 1e-9);
}

TEST_F(MenuTest, TheFirstMenuWaitsDropsAndAnnouncesBeforeTakingEnter)
{
    EnterMenu(true);
    for (int32_t s = 1; s <= 80; ++s) {
        Key(menu::VkEnter);
        Step();
    }
    EXPECT_EQ(M("go_in"), 0);
    EXPECT_EQ(M("cam_splash"), 1);
    Step();  // step 81: the drop begins
    EXPECT_NEAR(M("cam_splash"), 0.97, 1e-12);
    EXPECT_EQ(M("announced_delay"), 59);
    for (int32_t s = 82; s <= 140; ++s) Step();
    EXPECT_EQ(M("announced"), 0);
    EXPECT_EQ(M("show_pressany_shown"), 1);
    Step();
    EXPECT_EQ(M("announced"), 1);
    EXPECT_NEAR(M("show_pressany_delay_2"), 0.99, 1e-12);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("go_in"), 2);
}

TEST_F(MenuTest, FourPadsJoinChooseCharactersLockInAndLeave)
{
    EnterMenu();
    // As the main page's play leaves it: pad 0 on slot 1, the other pads free.
    Write(menu, V::go_in, 6);
    SetGlobal(V::gp_w, 0, 0, 0);
    for (int32_t pad = 1; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, -1);
    WriteAt(menu, V::plyr_joined, 1, 1);
    const auto heads = [&] {
        return std::vector<double>{M("plyr_head", 1), M("plyr_head", 2), M("plyr_head", 3), M("plyr_head", 4)};
    };

    // Three pads join in pad order, each on the slot after the joined count.
    Pad(1, GP_FACE1);
    Pad(2, GP_FACE1);
    Pad(3, GP_FACE1);
    Step();
    for (int32_t pad = 0; pad < 4; ++pad) {
        EXPECT_EQ(G("gp_w", pad), pad);
        EXPECT_EQ(M("plyr_joined", pad + 1), 1);
    }
    EXPECT_EQ(heads(), (std::vector<double>{1, 4, 2, 3}));

    // Characters 5 to 9 are not bought: right from 4 passes them and wraps to
    // 1, which a choosing slot may share; left from 2 gives 1.
    Pad(1, GP_PADR);
    Pad(2, GP_PADL);
    Step();
    EXPECT_EQ(heads(), (std::vector<double>{1, 1, 1, 3}));
    EXPECT_EQ(M("plyrsel_ux_fd", 1), 0.8);  // +1, eased once by the step's tail

    // Slot 1 locks in on 1: the slots sharing it move up.
    Pad(0, GP_FACE1);
    Step();
    EXPECT_EQ(M("plyr_done", 1), 1);
    EXPECT_EQ(heads(), (std::vector<double>{1, 2, 2, 3}));

    // Left from 2 passes the done slot's 1 and the locked 9..5; slot 4 leaves.
    Pad(2, GP_PADL);
    Pad(3, GP_FACE2);
    Step();
    EXPECT_EQ(M("plyr_head", 3), 4);
    EXPECT_EQ(M("plyr_joined", 4), 0);
    EXPECT_EQ(G("gp_w", 3), -1);

    // A done slot's confirm waits while others still choose.
    Pad(0, GP_FACE1);
    Step();
    EXPECT_EQ(M("go_in"), 6);
    Pad(1, GP_FACE1);
    Pad(2, GP_FACE1);
    Step();
    EXPECT_EQ(M("plyr_done", 2), 1);
    EXPECT_EQ(M("plyr_done", 3), 1);
    EXPECT_EQ(M("go_in"), 6);
    Write(menu, V::level_selected, 3);
    Key(menu::VkSpace);
    Step();
    EXPECT_EQ(M("go_in"), 7);
    EXPECT_EQ(M("level_selected"), 0);

    // Back on the page: the first back takes slot 1's lock-in back, the second
    // returns to the main page and frees the slots of pads 1 to 3.
    Write(menu, V::go_in, 6);
    Key(menu::VkEscape);
    Step();
    EXPECT_EQ(M("plyr_done", 1), 0);
    EXPECT_EQ(M("go_in"), 6);
    Key(menu::VkEscape);
    Step();
    EXPECT_EQ(M("go_in"), 2);
    const double joined[4] = {1, 0, 0, 0};
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(M("plyr_joined", n), joined[n - 1]) << n;
    EXPECT_EQ(M("plyr_done", 2), 0);
}

// An entry that is not a number ranks above numb_chars: the next character
// restarts at 1, with one blip and no error. Adding 1 to it failed, and where
// the lock table's element 0 is locked, as the menu sets it, the skip never
// ended (the first row stops the test before that one).
TEST_F(MenuTest, TheNextCharacterOfAnEntryThatIsNotANumberIsTheFirst)
{
    EnterMenu();
    Write(menu, V::go_in, 6);
    SetGlobal(V::gp_w, 0, 0, 0);
    for (int32_t pad = 1; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, -1);
    WriteAt(menu, V::plyr_joined, 1, 1);
    WriteAt(menu, V::plyr_done, 1, 0);
    BuiltinRecorder r({"audio_play_sound_on"});
    for (const double lockZero : {1.0, 0.0}) {
        SCOPED_TRACE(lockZero);
        r.Clear();
        WriteAt(menu, V::char_on, 0, lockZero);
        WriteAt(menu, V::plyr_head, 1, "deer");
        ErrorCapture errors;
        Key(menu::KeyD);
        Step();
        ASSERT_EQ(M("plyr_head", 1), 1);
        EXPECT_EQ(M("ii"), 5);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        EXPECT_EQ(Sounds(r), (std::vector<int32_t>{Snd::snd_menublip1}));
    }
}

TEST_F(MenuTest, ACharacterStepWhoseReadGivesNoElementEndsItsSkip)
{
    EnterMenu();
    Write(menu, V::go_in, 6);
    SetGlobal(V::gp_w, 0, 0, 0);
    for (int32_t pad = 1; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, -1);
    WriteAt(menu, V::plyr_joined, 1, 1);
    // No lock table: each read of it reports and gives no element, which must
    // not pass for "locked" (the skip would never end).
    Write(menu, V::char_on, 0);
    for (const int32_t key : {menu::KeyD, menu::KeyA}) {
        WriteAt(menu, V::plyr_head, 1, 3);
        ErrorCapture errors;
        Key(key);
        Step();
        EXPECT_EQ(M("plyr_head", 1), key == menu::KeyD ? 4 : 2) << key;
        EXPECT_EQ(M("ii"), 5) << key;
        ASSERT_EQ(errors.Count(), 4u) << key;  // one ended skip per slot
        for (const auto& r : errors.All()) EXPECT_EQ(r.message, "trying to index variable that is not an array");
    }
}

// A player who leaves can join again, and any free pad can take the slot
// left (the mend: a join takes the first free slot; the slot after the number
// joined was taken when a lower one had been left, and no pad could join).
TEST_F(MenuTest, PlayersPageAJoinTakesTheFirstFreeSlot)
{
    const Press pad1A{-1, 1, GP_FACE1}, pad2A{-1, 2, GP_FACE1}, pad3A{-1, 3, GP_FACE1};
    const Press pad1B{-1, 1, GP_FACE2}, pad2B{-1, 2, GP_FACE2};
    const struct {
        const char* what;
        std::vector<Press> joins, leaves, rejoins;
        double joined[4];
        double gpW[4];
    } rows[] = {
        {"three joined, pad 1 leaves and joins again", {pad1A, pad2A}, {pad1B}, {pad1A}, {1, 1, 1, 0}, {0, 1, 2, -1}},
        {"three joined, pad 1 leaves, pad 3 takes its slot", {pad1A, pad2A}, {pad1B}, {pad3A}, {1, 1, 1, 0},
         {0, -1, 2, 1}},
        {"four joined, pad 2 leaves and joins again", {pad1A, pad2A, pad3A}, {pad2B}, {pad2A}, {1, 1, 1, 1},
         {0, 1, 2, 3}},
        {"four joined, pads 1 and 2 leave, both join again in pad order", {pad1A, pad2A, pad3A}, {pad1B, pad2B},
         {pad2A, pad1A}, {1, 1, 1, 1}, {0, 1, 2, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EnterMenu();
        Write(menu, V::go_in, 6);
        SetGlobal(V::gp_w, 0, 0, 0);
        for (int32_t pad = 1; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, -1);
        WriteAt(menu, V::plyr_joined, 1, 1);
        for (const auto* presses : {&row.joins, &row.leaves, &row.rejoins}) {
            PressAll(*presses);
            Step();
        }
        for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(M("plyr_joined", n), row.joined[n - 1]) << n;
        for (int32_t pad = 0; pad < 4; ++pad) EXPECT_EQ(G("gp_w", pad), row.gpW[pad]) << pad;
        EXPECT_EQ(M("go_in"), 6);
    }
}

TEST_F(MenuTest, PlayersPageJoinRulesWearablesAndFirstPersonMode)
{
    EnterMenu();
    Write(menu, V::go_in, 6);
    for (int32_t pad = 0; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, pad == 0 ? 0 : pad == 1 ? 2 : -1);
    WriteAt(menu, V::plyr_joined, 1, 1);
    WriteAt(menu, V::plyr_joined, 3, 1);

    // Wearables: with only 3 owned, presses give 3, 0, 3; with none, an error.
    WriteAt(menu, V::wearable_on, 3, 1);
    const double expected[3] = {3, 0, 3};
    for (double w : expected) {
        Key(69);
        Step();
        EXPECT_EQ(M("plyr_wearable", 1), w);
    }
    WriteAt(menu, V::wearable_on, 3, 0);
    {
        BuiltinRecorder r({"audio_play_sound_on"});
        Pad(0, GP_FACE3);
        Step();
        EXPECT_EQ(Sounds(r), (std::vector<int32_t>{Snd::snd_menu_error}));
    }
    EXPECT_EQ(M("plyr_wearable", 1), 3);

    // In first-person mode only pad 0 and the keyboard are served.
    WriteAt(menu, V::plyr_joined, 3, 0);
    SetGlobal(V::gp_w, 0, 1, -1);
    Write(ctrlp, V::fps_mode, 1);
    Pad(1, GP_FACE1);
    Step();
    EXPECT_EQ(G("gp_w", 1), -1);
    EXPECT_EQ(M("plyr_joined", 2), 0);
}

TEST_F(MenuTest, TheTailEasesThePageFadesMusicPulsesAndFog)
{
    EnterMenu();
    Write(ctrlp, V::is_gamestart, 0);
    SetGlobal(V::option_musictog, 0);
    Write(menu, V::go_in, 2);
    Write(menu, V::keyed, 1);
    WriteAt(menu, V::gp_can_press, 2, 0);
    BuiltinRecorder r({"audio_emitter_gain", "audio_emitter_pitch", "d3d_set_fog"});
    Step();
    EXPECT_DOUBLE_EQ(M("fd_any"), 0.02);
    EXPECT_DOUBLE_EQ(M("fd_main"), 0.4);
    EXPECT_EQ(M("keyed"), 0);
    EXPECT_EQ(M("gp_can_press", 2), 1);
    // The pulse starts full and turns first; the bounce rises; the logo spins.
    EXPECT_EQ(M("pulse"), -1);
    EXPECT_EQ(M("pulse_sz"), 1);
    EXPECT_DOUBLE_EQ(M("pulse_bounce_sz"), 0.05);
    EXPECT_EQ(M("logo_rot"), 2);
    // Before the save is known the music ignores the option.
    const auto gains = r.Of("audio_emitter_gain");
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_DOUBLE_EQ(gains[0].args[1], 1 - M("cam_go_in"));
    EXPECT_DOUBLE_EQ(gains[1].args[1], M("cam_go_in"));
    const auto fog = r.Of("d3d_set_fog");
    ASSERT_EQ(fog.size(), 1u);
    EXPECT_EQ(fog[0].args[2], -200);
    EXPECT_EQ(fog[0].args[3], 3000);

    // With the save known, the option off mutes both tracks.
    Write(ctrlp, V::is_gamestart, 1);
    r.Clear();
    Write(menu, V::go_in, 6);
    Step();
    for (const auto& g : r.Of("audio_emitter_gain")) EXPECT_EQ(g.args[1], 0);
    EXPECT_DOUBLE_EQ(M("fd_main"), 0.2);
    EXPECT_DOUBLE_EQ(M("fd_player"), 0.055);

    // The wall's eased copies follow its flag one step late.
    Write(menu, V::go_in, 40);
    Step();
    EXPECT_EQ(M("ach_fd"), 1);
    EXPECT_EQ(M("ach_fd2"), 0);
    Step();
    EXPECT_DOUBLE_EQ(M("ach_fd2"), 0.1);
    EXPECT_DOUBLE_EQ(M("ach_fd3"), 0.097);

    // The how-to sheet's fades and its once-only trigger.
    Write(menu, V::go_in, 3);
    Step();
    EXPECT_EQ(M("howto_triggered"), 1);
    EXPECT_DOUBLE_EQ(M("howto_fd2"), 0.1);
    EXPECT_DOUBLE_EQ(M("howto_fd3"), 0.15);
}

TEST_F(MenuTest, TheShopSellsForTicketsRefusesWithoutAndStartsFirstPersonMode)
{
    EnterMenu();
    Write(menu, V::go_in, 20);
    SetGlobal(V::tickets_total, 50);
    BuiltinRecorder r({"audio_play_sound_on"});
    // The cursor starts on item 1, the duck, 50 tickets: a balance equal to the price buys it.
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(G("tickets_total"), 0);
    EXPECT_EQ(GameHarness::Read(ctrlp, "shop_item", ArrayIndex_Make(1, 2)).real(), 1);
    EXPECT_EQ(M("char_on", 5), 1);
    EXPECT_EQ(Sounds(r), (std::vector<int32_t>{Snd::snd_challengecomplete, Snd::snd_menublip2}));

    // The lion costs 100: refused without tickets; an owned item is refused too.
    r.Clear();
    Key(68);
    Step();
    EXPECT_EQ(M("which_shop_item_selected"), 2);
    Pad(3, GP_FACE1);
    Step();
    EXPECT_EQ(M("char_on", 6), 0);
    EXPECT_EQ(GameHarness::Read(ctrlp, "shop_item", ArrayIndex_Make(2, 2)).real(), 0);
    SetGlobal(V::tickets_total, 500);
    Key(37);
    Step();
    Key(menu::VkSpace);
    Step();
    EXPECT_EQ(G("tickets_total"), 500);
    EXPECT_EQ(Sounds(r), (std::vector<int32_t>{Snd::snd_menublip1, Snd::snd_menu_error, Snd::snd_menublip1,
                                               Snd::snd_menu_error}));

    // A held stick moves one cell; the edge stops the cursor.
    Stick(2, GP_AXISLV, 0.9f);
    Step();
    Step();
    EXPECT_EQ(M("shop_row"), 2);
    Stick(2, GP_AXISLV, 0);
    Key(65);
    Step();
    EXPECT_EQ(M("shop_column"), 1);
    EXPECT_EQ(M("which_shop_item_selected"), 6);

    // The special item: bought like any other, then confirmed it starts the one-player mode.
    Write(menu, V::shop_column, 5);
    Write(menu, V::shop_row, 3);
    SetGlobal(V::tickets_total, 9001);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(G("tickets_total"), 0);
    EXPECT_EQ(M("go_in"), 20);
    EXPECT_EQ(P("fps_mode"), 0);
    SetGlobal(V::gp_w, 0, 2, 1);
    WriteAt(menu, V::plyr_joined, 2, 1);
    Pad(1, GP_FACE1);
    Step();
    EXPECT_EQ(P("fps_mode"), 1);
    EXPECT_EQ(M("go_in"), 6);
    EXPECT_EQ(M("plyr_joined", 1), 1);
    EXPECT_EQ(M("plyr_joined", 2), 0);
    EXPECT_EQ(G("gp_w", 0), 0);
    EXPECT_EQ(G("gp_w", 2), -1);
}

TEST_F(MenuTest, EachOfTheShopsEightKeysMovesTheCursorOneCell)
{
    EnterMenu();
    Write(menu, V::go_in, 20);
    const struct {
        int32_t key;
        double column;
        double row;
    } keys[] = {{65, 2, 2}, {37, 2, 2}, {68, 4, 2}, {39, 4, 2}, {87, 3, 1}, {38, 3, 1}, {83, 3, 3}, {40, 3, 3}};
    for (const auto& k : keys) {
        Write(menu, V::shop_column, 3);
        Write(menu, V::shop_row, 2);
        Key(k.key);
        Step();
        EXPECT_EQ(M("shop_column"), k.column) << k.key;
        EXPECT_EQ(M("shop_row"), k.row) << k.key;
        EXPECT_EQ(M("which_shop_item_selected"), k.column + (k.row - 1) * 5) << k.key;
    }
}

TEST_F(MenuTest, OptionsChangeSaveAndTheDeleteRowCountsToAReset)
{
    EnterMenu();
    Write(menu, V::go_in, 4);
    Write(menu, V::sel_which_3, 0);
    SetGlobal(V::is_console, 0);
    SetGlobal(V::option_mastervolume, 1);
    // Volume: right at full is refused, left lowers, confirm at full wraps to 0.
    Key(39);
    Step();
    EXPECT_EQ(G("option_mastervolume"), 1);
    Pad(0, GP_PADL);
    Step();
    EXPECT_DOUBLE_EQ(G("option_mastervolume"), 0.9);
    Pad(1, GP_FACE1);
    Step();
    EXPECT_NEAR(G("option_mastervolume"), 1, 1e-12);
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(G("option_mastervolume"), 0);

    // Up from row 0 wraps to the delete row: four warnings, then the reset.
    SetGlobal(V::option_musictog, 0);
    Key(87);
    Step();
    EXPECT_EQ(M("sel_which_3"), 6);
    for (double stage : {1.0, 2.0}) {
        Key(menu::VkEnter);
        Step();
        EXPECT_EQ(M("delete_save_safe"), stage);
    }
    // Any move starts the warnings over.
    Key(83);
    Step();
    Key(87);
    Step();
    EXPECT_EQ(M("delete_save_safe"), 0);
    // The reset's full volume is applied at once, as a start applies it (the
    // mend: the gain of before played on until the next start).
    SetGlobal(V::option_mastervolume, 0.7);
    {
        BuiltinRecorder gain({"audio_master_gain"});
        for (double stage : {1.0, 2.0, 3.0, 4.0, -1.0, -1.0}) {
            Pad(2, GP_PADR);
            Step();
            EXPECT_EQ(M("delete_save_safe"), stage);
        }
        const auto applied = gain.Of("audio_master_gain");
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0].args[0], 1);
    }
    EXPECT_EQ(G("option_musictog"), 1);

    // Toggles flip on any of confirm, left and right, and save at once.
    const struct {
        double row;
        const char* option;
    } toggles[] = {{1, "option_musictog"}, {2, "option_skiptut"}, {3, "show_ighud"}, {4, "gp_type"}};
    for (const auto& t : toggles) {
        Write(menu, V::sel_which_3, t.row);
        const double before = G(t.option);
        SetGlobal(V::saving, 0);
        SetGlobal(V::loading, 0);
        DebugCapture console;
        Key(65);
        Step();
        EXPECT_NE(G(t.option), before) << t.option;
        EXPECT_NE(console.text.find("saving..."), std::string::npos) << t.option;
        SetGlobal(V::saving, 1);
    }
    Write(menu, V::sel_which_3, 5);
    Write(ctrlp, V::mouseandkeys, 0);
    Pad(3, GP_FACE1);
    Step();
    EXPECT_EQ(P("mouseandkeys"), 1);
}

TEST_F(MenuTest, TheWallMovesWithoutWrapAndCountsItsHiddenSequence)
{
    EnterMenu();
    Write(menu, V::go_in, 40);
    Write(menu, V::ach_cheat, 0);
    // At the top-left corner up and left move nothing; D and a stick right in one step move twice.
    Key(87);
    Step();
    Key(65);
    Step();
    EXPECT_EQ(M("which_ach_item_selected"), 1);
    Key(68);
    Stick(1, GP_AXISLH, 0.9f);
    Step();
    Stick(1, GP_AXISLH, 0);
    EXPECT_EQ(M("ach_column"), 3);
    EXPECT_EQ(M("which_ach_item_selected"), 3);

    DebugCapture console;
    Key(menu::VkEnter);
    Step();
    EXPECT_EQ(M("ach_cheat"), 0);
    EXPECT_NE(console.text.find("reset ach_cheat"), std::string::npos);
    const struct {
        double column, row;
    } tiles[] = {{1, 1}, {7, 1}, {7, 2}, {1, 2}};
    BuiltinRecorder r({"audio_play_sound_on"});
    for (const auto& t : tiles) {
        Write(menu, V::ach_column, t.column);
        Write(menu, V::ach_row, t.row);
        Pad(2, GP_FACE1);
        Step();
    }
    EXPECT_EQ(M("ach_cheat"), 4);
    EXPECT_NE(console.text.find("ach_cheat = 4, TAHDAH!"), std::string::npos);
    EXPECT_EQ(Sounds(r), (std::vector<int32_t>{Snd::snd_ting, Snd::snd_tut_ding}));
}
