// Keyboard and mouse state: the window's messages, the per-step refresh and
// its one-step edges, keyboard_string, key remapping and the queries' ranges.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/builtins/dialog_builtins.h"
#include "engine/builtins/game_builtins.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/input/interaction_builtins.h"
#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"
#include "engine/os/dialog_provider.h"
#include "engine/os/window.h"
#include "engine/runner/command_line.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/ibuffer.h"
#include "engine/services/platform_step.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/error_display.h"
#include "engine/world/game_step.h"
#include "engine/world/variable_access.h"
#include "tests/support/kept_values.h"
#include "tests/support/own_display.h"
#include "tests/support/run_game.h"
#include "tests/support/text_console.h"

namespace {

class IoState : public testing::Test {
protected:
    void SetUp() override
    {
        // Another test may have played back a frame with every pointer device down.
        StepInput = KeyMouseState{};
        LiveInput = KeyMouseState{};
        IO_Init();
        IO_Update();  // the first snapshot
    }
    void TearDown() override { IO_End(); }

    static void Step() { IO_Update(); }
    struct Edges {
        bool down, pressed, released;
        bool operator==(const Edges& o) const
        {
            return down == o.down && pressed == o.pressed && released == o.released;
        }
    };
    static Edges Key(int32_t key) { return {IO_KeyDown(key), IO_KeyPressed(key), IO_KeyReleased(key)}; }
    static Edges Mouse(int32_t b) { return {IO_MouseDown(b, 0), IO_MousePressed(b, 0), IO_MouseReleased(b, 0)}; }
};


TEST_F(IoState, KeyEdgesLastOneStep)
{
    IO_OnKeyDown(65, 0, false);
    Step();
    EXPECT_TRUE((Key(65) == Edges{true, true, false}));
    IO_OnKeyDown(65, 0, true);  // auto-repeat: no new press, but last and current key
    Step();
    EXPECT_TRUE((Key(65) == Edges{true, false, false}));
    EXPECT_EQ(IO_GetLastKey(), 65);
    EXPECT_EQ(IO_GetCurrentKey(), 65);
    IO_OnKeyUp(65, 0);
    Step();
    EXPECT_TRUE((Key(65) == Edges{false, false, true}));
    Step();
    EXPECT_TRUE((Key(65) == Edges{false, false, false}));

    // Pressed and released between two steps: both edges, not down.
    IO_OnKeyDown(66, 0, false);
    IO_OnKeyUp(66, 0);
    Step();
    EXPECT_TRUE((Key(66) == Edges{false, true, true}));
}

TEST_F(IoState, MouseButtonPressedAndReleasedInOneStepShowsOnlyReleased)
{
    IO_OnMouseDown(2, 10, 10);
    Step();
    EXPECT_TRUE((Mouse(2) == Edges{true, true, false}));
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    IO_OnMouseUp(2, 10, 10);
    IO_OnMouseDown(1, 10, 10);
    IO_OnMouseUp(1, 10, 10);
    Step();
    EXPECT_TRUE((Mouse(2) == Edges{false, false, true}));
    EXPECT_TRUE((Mouse(1) == Edges{false, false, true}));
    EXPECT_EQ(IO_GetLastMouseButton(0), 1);
    EXPECT_EQ(IO_GetMouseButton(0), 0);

    bool handled = false;
    IO_OnWheelDown(0, 0, 0, &handled);
    EXPECT_TRUE(handled);
    Step();
    EXPECT_TRUE(IO_WheelDown(0));
    EXPECT_FALSE(IO_WheelUp(0));
    Step();
    EXPECT_FALSE(IO_WheelDown(0));
}

// The left button's touch record: each place that writes it (a press, a
// release, the step's refresh) takes the position and sets the record's
// fifth word to 0; the fourth stays as it was.
TEST_F(IoState, TheLeftButtonsTouchRecordZeroesItsFifthWord)
{
    const struct {
        const char* what;
        void (*write)();
        uint32_t state;
    } writers[] = {
        {"a press", [] { IO_OnMouseDown(1, 7, 9); }, TOUCH_DOWN},
        {"a release", [] { IO_OnMouseUp(1, 7, 9); }, 0},
        {"the step's refresh", [] { Step(); }, 0},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        LiveTouchPoints[0] = TouchPoint{0, 0, 0, {44, 55}};
        w.write();
        EXPECT_EQ(LiveTouchPoints[0].state, w.state);
        EXPECT_EQ(LiveTouchPoints[0].extra[0], 44);
        EXPECT_EQ(LiveTouchPoints[0].extra[1], 0);
    }
    EXPECT_EQ(LiveTouchPoints[0].x, LiveInput.mouseX);  // the refresh: the live mouse position
    IO_OnMouseUp(1, 7, 9);
    Step();
    LiveTouchPoints[0] = TouchPoint{};
}

TEST_F(IoState, CurrentKeyFallsBackToTheKeyHeldBefore)
{
    IO_OnKeyDown(65, 0, false);
    IO_OnKeyDown(66, 0, false);
    IO_OnKeyUp(66, 0);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 65);
    EXPECT_EQ(IO_GetLastKey(), 66);
    IO_OnKeyUp(65, 0);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 0);
}

TEST_F(IoState, KeyboardStringLimits)
{
    IO_OnChar(8);  // backspace on an empty string
    IO_OnChar('a');
    IO_OnChar(9);  // control characters are never added
    IO_OnChar(27);
    IO_OnChar(0x00E9);
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a\xC3\xA9");
    EXPECT_EQ(IO_GetLastChar(), 0x00E9u);
    IO_OnChar(8);
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");

    // The 1024th character restarts the string with the 1023rd and the new one.
    IO_SetKeyboardString(nullptr);
    for (int i = 0; i < 1022; ++i) IO_OnChar('x');
    IO_OnChar('y');
    EXPECT_EQ(KeyboardStringLength, 1023);
    IO_OnChar('z');
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "yz");

    IO_SetKeyboardString(std::string(1500, 'q').c_str());
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'q'));
    EXPECT_EQ(KeyboardStringLength, 1024);
    Step();  // the live copy holds it too
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u);

    IO_Clear();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
}

TEST_F(IoState, OutOfRangeCodesAndRemapping)
{
    EXPECT_FALSE(IO_KeyDown(256));
    EXPECT_FALSE(IO_KeyDown(-1));
    EXPECT_FALSE(IO_MouseDown(0, 0));
    EXPECT_FALSE(IO_MouseDown(1, 10));
    EXPECT_EQ(IO_GetMouseButton(10), 0);
    EXPECT_EQ(IO_GetKeyMap(300), 300);
    IO_OnKeyDown(300, 0, false);  // ignored, no crash
    IO_SetMouseButton(4, 0);
    EXPECT_EQ(IO_GetMouseButton(0), 0);

    IO_SetKeyMap(65, 66);
    IO_OnKeyDown(65, 0, false);
    Step();
    EXPECT_TRUE(IO_KeyPressed(66));
    EXPECT_FALSE(IO_KeyDown(65));
    IO_SetKeyMap(65, 65);
}

TEST_F(IoState, ClearingKeysButtonsAndEverything)
{
    IO_OnKeyDown(70, 0, false);
    IO_OnKeyDown(71, 0, false);
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseDown(3, 0, 0);
    Step();
    IO_ClearKey(70);
    IO_ClearMouseButton(1, 0);
    EXPECT_FALSE(IO_KeyDown(70));
    EXPECT_FALSE(IO_MouseDown(1, 0));
    EXPECT_TRUE(IO_MouseDown(3, 0));
    Step();  // the live copies were cleared too
    EXPECT_FALSE(IO_KeyDown(70));
    EXPECT_FALSE(IO_MouseDown(1, 0));
    EXPECT_EQ(IO_GetCurrentKey(), 71);
    IO_Clear();
    EXPECT_EQ(IO_GetCurrentKey(), 0);  // keyboard_key, though 71 is still held
    Step();
    EXPECT_FALSE(IO_MouseDown(3, 0));
    EXPECT_FALSE(IO_KeyDown(71));
    EXPECT_EQ(IO_GetLastKey(), 0);
    EXPECT_EQ(IO_GetCurrentKey(), 0);
}

// Answers every box at once with Yes.
class AnsweringDialogs final : public OsDialogProvider {
public:
    void Open(const OsDialogRequest&) override {}
    OsDialogState Poll(OsDialogAnswer*) override { return OsDialogState::Answered; }
};

RValue Text(const char* text)
{
    RValue v = Value_Undefined();
    Value_SetString(&v, text);
    return v;
}

void CallNamed(const char* name, std::initializer_list<RValue> args = {})
{
    const int index = Code_Function_Find(name);
    ASSERT_GE(index, 0) << name;
    std::vector<RValue> values(args);
    RValue result = Value_Undefined();
    Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, int(values.size()), values.data());
    Value_Clear(&result);
    for (RValue& v : values) Value_Clear(&v);
}

double KeyboardKey()
{
    RValue result = Value_Undefined();
    EXPECT_TRUE(Variable_GetById(GlobalObject, BuiltinVariable_Find("keyboard_key"), ARRAY_INDEX_NONE, &result));
    const double key = Value_ToReal(&result);
    Value_Clear(&result);
    return key;
}

void Focus(OsEventKind kind, bool toOwnWindow)
{
    OsEvent event{};
    event.kind = kind;
    event.toOwnWindow = toOwnWindow;
    Window_Proc(event);
}

// keyboard_key after every way the input state is cleared, in a running game:
// 0 at once (the step copy scripts read) and after the next step (the live
// copy it takes), though the key is still held. Entering a room that is not
// the game's first clears nothing: the key stays.
TEST_F(IoState, KeyboardKeyAfterEveryClear)
{
    if (Code_Function_Find("io_clear") < 0) Input_RegisterInteractionBuiltins();
    if (Code_Function_Find("show_question") < 0) Interaction_RegisterBuiltins();
    if (Code_Function_Find("room_goto") < 0) Game_RegisterBuiltins();
    BuiltinVariables_Init();
    KeptValues kept(ErrorDialogsDisabled, TimingWaitEnabled, WindowHasFocus);
    ErrorDialogsDisabled = true;  // the error report's dialog, not the clear after it
    TimingWaitEnabled = false;    // ticks without sleeps
    AnsweringDialogs dialogs;
    OS_SetDialogProvider(&dialogs);
    TextConsole console;  // the error report's and the dialogs' lines
    tagIConsole* const savedRunner = RunnerConsole;
    tagIConsole* const savedGame = GameConsole;
    RunnerConsole = GameConsole = &console;

    const ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {})},
        {RunGame::Room("room0", {RunGame::Placed(0, 100001)}), RunGame::Room("room1", {RunGame::Placed(0, 100002)})});
    ASSERT_TRUE(RunGame::Load(game));
    Input_InstallRunServices();
    IO_OnKeyDown(70, 0, false);
    Step();
    ASSERT_EQ(KeyboardKey(), 70);
    Run_Start();  // the game's first room
    EXPECT_EQ(KeyboardKey(), 0) << "first room";
    Run_FrameTick();
    EXPECT_EQ(KeyboardKey(), 0) << "first room, next step";
    IO_OnKeyUp(70, 0);

    struct ClearPath {
        const char* name;
        std::function<void()> clear;
        double keyboardKey;
    };
    const ClearPath paths[] = {
        {"io_clear", [] { CallNamed("io_clear"); }, 0},
        {"focus gained", [] { Focus(OSEV_FOCUS_GAINED, false); }, 0},
        {"focus lost to another program", [] { Focus(OSEV_FOCUS_LOST, false); }, 0},
        // Cleared too, though only another program's activation would clear
        // it: the box takes the releases of what was held as it opened.
        {"focus lost to a box of the program", [] { Focus(OSEV_FOCUS_LOST, true); }, 0},
        {"show_question", [] { CallNamed("show_question", {Text("?")}); }, 0},
        {"show_message_async", [] { CallNamed("show_message_async", {Text("!")}); }, 0},
        {"show_info", [] { CallNamed("show_info"); }, 0},
        {"the error report", [] { CallNamed("show_error", {Text("boom"), Value_Real(0)}); }, 0},
        {"game_restart",
         [] {
             CallNamed("game_restart");
             Run_FrameTick();
         },
         0},
        {"a saved game loaded by the tick",
         [] {
             Run_SetPendingLoad("saved.dat");
             PendingRoomCode = -300;
             Run_FrameTick();
         },
         0},
        {"room_goto",
         [] {
             CallNamed("room_goto", {Value_Real(ActiveRoomIndex == 0 ? 1 : 0)});
             Run_FrameTick();
         },
         70},
    };
    for (const ClearPath& path : paths) {
        SCOPED_TRACE(path.name);
        IO_OnKeyDown(70, 0, false);
        Run_FrameTick();
        ASSERT_EQ(KeyboardKey(), 70);
        path.clear();
        EXPECT_EQ(KeyboardKey(), path.keyboardKey);
        Run_FrameTick();
        EXPECT_EQ(KeyboardKey(), path.keyboardKey) << "next step";
        IO_OnKeyUp(70, 0);
        Run_FrameTick();
    }

    OS_ResetPauseEvent();
    RunGame::Unload();
    RunnerConsole = savedRunner;
    GameConsole = savedGame;
    OS_SetDialogProvider(nullptr);
    BuiltinVariable_FreeAll();
}

TEST_F(IoState, VirtualButtonDrivesAKeyWhileThePointerHoldsIt)
{
    VirtualButton* button = IO_NewVirtualButton();
    ASSERT_NE(button, nullptr);
    *button = VirtualButton{VB_IN_USE, button->index, 0, 0, 100000, 100000, 100000, 100000, 0, 0, 32, 0};
    // A button at record 32 or above never responds (the hit mask has 32 bits).
    VirtualButtons[40] = VirtualButton{VB_IN_USE, 40, 0, 0, 100000, 100000, 100000, 100000, 0, 0, 81, 0};
    IO_OnMouseDown(1, 5, 5);
    std::vector<Edges> seen;
    for (int i = 0; i < 3; ++i) {
        IO_CopyTouchPoints();
        Step();
        seen.push_back(Key(32));
        EXPECT_FALSE(IO_KeyDown(81) || IO_KeyPressed(81));
    }
    IO_OnMouseUp(1, 5, 5);
    IO_CopyTouchPoints();
    Step();
    seen.push_back(Key(32));
    const std::vector<Edges> expected = {{false, true, false}, {true, false, false}, {true, false, false},
                                         {false, false, true}};
    EXPECT_TRUE(seen == expected);
}

// The window's keys are Windows virtual keys: every key a PC keyboard sends
// the game on Windows has its code here; keys without one are not passed on.
TEST(WindowKeys, ScanCodesGiveTheWindowsVirtualKeys)
{
    const struct {
        SDL_Scancode code;
        int32_t key;
    } cases[] = {
        {SDL_SCANCODE_A, 0x41},           {SDL_SCANCODE_0, 0x30},           {SDL_SCANCODE_KP_0, 0x60},
        {SDL_SCANCODE_KP_9, 0x69},        {SDL_SCANCODE_KP_ENTER, 0x0D},    {SDL_SCANCODE_F13, 0x7C},
        {SDL_SCANCODE_F24, 0x87},         {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
        {SDL_SCANCODE_AC_BACK, 0xA6},     {SDL_SCANCODE_AC_FORWARD, 0xA7},  {SDL_SCANCODE_AC_REFRESH, 0xA8},
        {SDL_SCANCODE_AC_STOP, 0xA9},     {SDL_SCANCODE_AC_SEARCH, 0xAA},   {SDL_SCANCODE_AC_BOOKMARKS, 0xAB},
        {SDL_SCANCODE_AC_HOME, 0xAC},     {SDL_SCANCODE_MUTE, 0xAD},        {SDL_SCANCODE_AUDIOMUTE, 0xAD},
        {SDL_SCANCODE_VOLUMEDOWN, 0xAE},  {SDL_SCANCODE_VOLUMEUP, 0xAF},    {SDL_SCANCODE_AUDIONEXT, 0xB0},
        {SDL_SCANCODE_AUDIOPREV, 0xB1},   {SDL_SCANCODE_AUDIOSTOP, 0xB2},   {SDL_SCANCODE_AUDIOPLAY, 0xB3},
        {SDL_SCANCODE_MAIL, 0xB4},        {SDL_SCANCODE_MEDIASELECT, 0xB5}, {SDL_SCANCODE_COMPUTER, 0xB6},
        {SDL_SCANCODE_CALCULATOR, 0xB7},  {SDL_SCANCODE_SLEEP, 0x5F},       {SDL_SCANCODE_LANG1, 0x15},
        {SDL_SCANCODE_LANG2, 0x19},       {SDL_SCANCODE_INTERNATIONAL4, 0x1C},
        {SDL_SCANCODE_INTERNATIONAL5, 0x1D},
        // No virtual key: the event is dropped.
        {SDL_SCANCODE_UNKNOWN, 0},        {SDL_SCANCODE_BRIGHTNESSUP, 0},   {SDL_SCANCODE_EJECT, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OS_VirtualKeyOfScanCode(c.code, true), c.key) << "scan code " << int(c.code);
    // Without Num Lock the keypad gives the keys printed beside its digits;
    // its other keys stay.
    const struct {
        SDL_Scancode code;
        int32_t key;
    } withoutNumLock[] = {
        {SDL_SCANCODE_KP_7, 0x24}, {SDL_SCANCODE_KP_8, 0x26},      {SDL_SCANCODE_KP_9, 0x21},
        {SDL_SCANCODE_KP_4, 0x25}, {SDL_SCANCODE_KP_5, 0x0C},      {SDL_SCANCODE_KP_6, 0x27},
        {SDL_SCANCODE_KP_1, 0x23}, {SDL_SCANCODE_KP_2, 0x28},      {SDL_SCANCODE_KP_3, 0x22},
        {SDL_SCANCODE_KP_0, 0x2D}, {SDL_SCANCODE_KP_PERIOD, 0x2E}, {SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_DIVIDE, 0x6F}, {SDL_SCANCODE_A, 0x41},
    };
    for (const auto& c : withoutNumLock)
        EXPECT_EQ(OS_VirtualKeyOfScanCode(c.code, false), c.key) << "scan code " << int(c.code) << ", no Num Lock";
}

// In a child with a display of its own: SDL's key and button events, as the
// window system delivers them, come out of the window's events as Windows
// virtual keys, and the buttons' own keys are held for keyboard_check_direct.
[[noreturn]] void KeysAndButtonsThroughTheWindowsEvents()
{
    OwnDisplay display;
    if (!display.Start(160, 120)) {
        std::fprintf(stderr, "no display of our own: %s\n", display.Error().c_str());
        std::_Exit(2);
    }
    display.MakeCurrent();
    setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    OsWindow* window = OS_WindowCreate("keys", 0, 0, 64, 64, 0);
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    check(window != nullptr, "a window on the display");
    auto push = [](Uint32 type, SDL_Scancode code, Uint8 button, Uint16 modifiers = KMOD_NUM) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.mod = modifiers;
        } else {
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.button = button;
        }
        SDL_PushEvent(&e);
    };
    // Everything queued, as a frame's pump takes it: polling until the first
    // "none". SDL's round of polls ends at a mark it queues behind what it
    // finds when it pumps, so the events pushed before the round all come.
    auto drain = [] {
        std::vector<OsEvent> events;
        OsEvent got{};
        while (OS_PollEvent(&got)) events.push_back(got);
        return events;
    };
    auto next = [&](OsEventKind kind) {
        for (const OsEvent& got : drain())
            if (got.kind == kind) return got;
        return OsEvent{};
    };
    drain();
    push(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY, 0);
    check(next(OSEV_KEYDOWN).key == 0xB3, "play/pause gives 0xB3");
    check(OS_KeyIsDown(0xB3), "play/pause held");
    push(SDL_KEYUP, SDL_SCANCODE_AUDIOPLAY, 0);
    check(next(OSEV_KEYUP).key == 0xB3 && !OS_KeyIsDown(0xB3), "play/pause released");
    // The keypad's 8 by the Num Lock state its event carries.
    push(SDL_KEYDOWN, SDL_SCANCODE_KP_8, 0, KMOD_NONE);
    check(next(OSEV_KEYDOWN).key == 0x26 && OS_KeyIsDown(0x26), "keypad 8 without Num Lock: Up");
    push(SDL_KEYUP, SDL_SCANCODE_KP_8, 0, KMOD_NONE);
    check(next(OSEV_KEYUP).key == 0x26 && !OS_KeyIsDown(0x26), "keypad 8 without Num Lock released");
    push(SDL_KEYDOWN, SDL_SCANCODE_KP_8, 0, KMOD_NUM);
    check(next(OSEV_KEYDOWN).key == 0x68, "keypad 8 with Num Lock: numpad 8");
    push(SDL_KEYUP, SDL_SCANCODE_KP_8, 0, KMOD_NUM);
    drain();
    // keyboard_check_direct, as a script asks it.
    if (Code_Function_Find("keyboard_check_direct") < 0) Input_RegisterInteractionBuiltins();
    Interaction_SetKeyboardBackend(nullptr);
    auto direct = [](int32_t key) {
        RValue result = Value_Undefined();
        RValue argument = Value_Real(key);
        Code_Function_Entry(Code_Function_Find("keyboard_check_direct"))->entryPoint(result, nullptr, nullptr, 1, &argument);
        return Value_ToReal(&result);
    };
    push(SDL_MOUSEBUTTONDOWN, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_LEFT);
    check(next(OSEV_MOUSEDOWN).button == 1 && direct(1) == 1, "left button: button 1, keyboard_check_direct(1)");
    push(SDL_MOUSEBUTTONUP, SDL_SCANCODE_UNKNOWN, SDL_BUTTON_LEFT);
    check(next(OSEV_MOUSEUP).button == 1 && direct(1) == 0, "left button released");
    const struct {
        Uint8 button;
        int32_t key;
    } keys[] = {{SDL_BUTTON_RIGHT, 0x02}, {SDL_BUTTON_MIDDLE, 0x04}, {SDL_BUTTON_X1, 0x05}, {SDL_BUTTON_X2, 0x06}};
    for (const auto& k : keys) {
        push(SDL_MOUSEBUTTONDOWN, SDL_SCANCODE_UNKNOWN, k.button);
        drain();
        check(OS_KeyIsDown(k.key), "a button's key held");
        push(SDL_MOUSEBUTTONUP, SDL_SCANCODE_UNKNOWN, k.button);
        drain();
        check(!OS_KeyIsDown(k.key), "a button's key released");
    }
    OS_WindowDestroy(window);
    display.Stop();
    std::_Exit(failures ? 1 : 0);
}

TEST(WindowKeys, KeyAndButtonEventsOfTheWindowSystemGiveVirtualKeys)
{
    if (!OwnDisplay_Available()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    // A clean process: SDL's video starts afresh on that display.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(KeysAndButtonsThroughTheWindowsEvents(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(VirtualButtonHits, WindowPointsReachTheGuiThroughItsProjection)
{
    // A 400 x 200 window and back buffer showing a 200 x 200 application
    // surface letterboxed at x 100 .. 300.
    KeptValues kept(BackBufferWidth, BackBufferHeight, ClientWidth, ClientHeight, GuiWidth, GuiHeight, AppSurfaceWidth,
                    AppSurfaceHeight, KeepAspectRatio, AppSurfaceInUse, GuiMaximise);
    BackBufferWidth = ClientWidth = 400;
    BackBufferHeight = ClientHeight = 200;
    AppSurfaceWidth = AppSurfaceHeight = 200;
    KeepAspectRatio = AppSurfaceInUse = true;
    struct Case {
        bool maximise;
        int32_t guiW, guiH;
        float scale;
        double offset;
        int32_t x, y, gx, gy;
    } cases[] = {
        // Without a GUI size the GUI is the back buffer's size at a pixel a
        // unit and lies over the whole window, the bands too (from the band
        // on it ran past the window's far edge): the window's own pixels.
        {false, -1, -1, 1, GUI_OFFSET_NOT_SET, 150, 50, 150, 50},
        {false, 100, 50, 1, GUI_OFFSET_NOT_SET, 150, 50, 25, 12},    // a GUI of its own size
        {true, -1, -1, 1, GUI_OFFSET_NOT_SET, 150, 50, 150, 50},     // maximised: the whole window
        {true, -1, -1, 2, GUI_OFFSET_NOT_SET, 150, 50, 75, 25},      // maximised at scale 2
        {true, -1, -1, 1, 40, 150, 50, 110, 10},                     // maximised with an offset
    };
    for (const Case& c : cases) {
        GuiMaximise = c.maximise;
        GuiWidth = c.guiW;
        GuiHeight = c.guiH;
        GuiScaleX = GuiScaleY = c.scale;
        GuiOffsetX = GuiOffsetY = c.offset;
        int32_t gx = 0, gy = 0;
        IO_WindowToGui(c.x, c.y, &gx, &gy);
        EXPECT_EQ(gx, c.gx) << c.maximise << " " << c.guiW << " " << c.scale << " " << c.offset;
        EXPECT_EQ(gy, c.gy) << c.maximise << " " << c.guiW << " " << c.scale << " " << c.offset;
    }
    GuiScaleX = GuiScaleY = 1;
    GuiOffsetX = GuiOffsetY = GUI_OFFSET_NOT_SET;
}

}  // namespace

namespace {

// A buffer of typed little-endian items, enough for the save block.
class VectorBuffer final : public IBuffer {
public:
    std::vector<uint8_t> bytes;
    size_t position = 0;
    int Write(Buffer_DataType type, const RValue* value) override
    {
        const int64_t v = int64_t(value->real);
        const int size = type == BUFFER_S16 ? 2 : 4;
        for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return 0;
    }
    size_t reads = 0;
    int Read(Buffer_DataType type, RValue* value) override
    {
        ++reads;
        const size_t size = type == BUFFER_S16 ? 2 : 4;
        if (position + size > bytes.size()) return -1;
        uint32_t u = 0;
        for (size_t i = 0; i < size; ++i) u |= uint32_t(bytes[position + i]) << (8 * i);
        position += size;
        *value = Value_Real(size == 2 ? double(int16_t(u)) : double(int32_t(u)));
        return 0;
    }
    void WriteString(const char*) override {}
    char* ReadString() override { return nullptr; }
};

TEST(VirtualButtonSave, RestoresTheTableRecordForRecord)
{
    IO_CreateVirtualButtons();
    VirtualButtons[0] = VirtualButton{VB_IN_USE | VB_VISIBLE, 0, 1, 2, 11, 22, 10, 20, 5, 6, 65, 0};
    VirtualButtons[2] = VirtualButton{VB_IN_USE, 2, -5, -6, 5, 6, 10, 12, 0, 0, 0, 3};
    VectorBuffer buffer;
    IO_SaveVirtualButtons(&buffer);
    EXPECT_EQ(buffer.bytes.size(), 8u + 128u * (4 + 40));
    std::vector<VirtualButton> saved(VirtualButtons, VirtualButtons + VirtualButtonCount);

    IO_ClearVirtualButtons();
    VirtualButtons[1].flags = VB_IN_USE;
    ASSERT_TRUE(IO_LoadVirtualButtons(&buffer));
    for (int32_t i = 0; i < VirtualButtonCount; ++i)
        EXPECT_EQ(std::memcmp(&VirtualButtons[i], &saved[size_t(i)], sizeof(VirtualButton)), 0) << "record " << i;

    // A wrong tag: false, the table unchanged.
    VectorBuffer foreign;
    foreign.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    VirtualButtons[5].flags = VB_IN_USE;
    EXPECT_FALSE(IO_LoadVirtualButtons(&foreign));
    EXPECT_EQ(VirtualButtons[5].flags, VB_IN_USE);
    IO_FreeVirtualButtons();
}

// A damaged save whose record count outruns its bytes: reading stops at the
// end of the bytes (not after 2^31 records), and a record cut short is not used.
TEST(VirtualButtonSave, CountBeyondTheBytesStopsAtTheirEnd)
{
    IO_CreateVirtualButtons();
    VirtualButtons[0] = VirtualButton{VB_IN_USE, 0, 1, 2, 11, 22, 10, 20, 5, 6, 65, 0};
    VectorBuffer whole;
    IO_SaveVirtualButtons(&whole);

    VectorBuffer damaged;
    damaged.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + 8 + 44 + 20);  // record 0, then part of 1
    damaged.bytes[4] = damaged.bytes[5] = damaged.bytes[6] = 0xFF;
    damaged.bytes[7] = 0x7F;  // count 2^31 - 1
    IO_ClearVirtualButtons();
    VirtualButtons[1].flags = VB_IN_USE | VB_VISIBLE;
    EXPECT_TRUE(IO_LoadVirtualButtons(&damaged));
    EXPECT_LE(damaged.reads, 2u + 2 * 12 + 1);
    EXPECT_EQ(VirtualButtons[0].flags, VB_IN_USE);
    EXPECT_EQ(VirtualButtons[0].keyCode, 65);
    EXPECT_EQ(VirtualButtons[1].flags, VB_IN_USE | VB_VISIBLE);
    IO_FreeVirtualButtons();
}

}  // namespace
