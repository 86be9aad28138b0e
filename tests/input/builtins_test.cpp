// The input built-ins called through the built-in table: keyboard, mouse,
// joystick and io rows, the gamepad group and the gesture settings; the
// options.ini virtual buttons and the file dialogs' filters.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/timing.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/builtins/game_builtins.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/messages.h"
#include "engine/graphics/window.h"
#include "engine/input/file_dialogs.h"
#include "engine/input/gamepad_builtins.h"
#include "engine/input/gestures.h"
#include "engine/input/interaction_builtins.h"
#include "engine/input/virtual_buttons.h"
#include "engine/os/window.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/file_io.h"
#include "engine/services/platform_builtins.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/run_state.h"
#include "engine/world/variable_access.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/input/input_fixture.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/instance_world.h"
#include "tests/support/test_game.h"
#include "tests/support/text_console.h"
#include "tests/support/kept_values.h"

namespace {

// A window event of the kind, queued for the next pump.
void QueueWindowEvent(OsEventKind kind, int32_t key = 0, int32_t button = 0, int32_t x = 0, int32_t y = 0)
{
    OsEvent event{};
    event.kind = kind;
    event.key = key;
    event.button = button;
    event.x = x;
    event.y = y;
    OS_PushEvent(event);
}

class InputBuiltins : public testing::Test {
protected:
    void SetUp() override
    {
        if (Code_Function_Find("keyboard_check") < 0) Input_RegisterInteractionBuiltins();
        if (Code_Function_Find("gamepad_button_check") < 0) Gamepad_RegisterFunctions();
        if (Code_Function_Find("gesture_drag_time") < 0) {
            const bool savedLayers = LayersMode;
            LayersMode = true;  // games of the layer format have the gesture settings
            Gesture_RegisterFunctions();
            LayersMode = savedLayers;
        }
        // Another test may have played back a frame with every pointer device down.
        StepInput = KeyMouseState{};
        LiveInput = KeyMouseState{};
        IO_Init();
        IO_Update();
    }
    void TearDown() override { IO_End(); }

    static RValue Call(const char* name, std::initializer_list<double> args = {})
    {
        const int index = Code_Function_Find(name);
        EXPECT_GE(index, 0) << name;
        RValue values[4];
        int n = 0;
        for (double a : args) values[n++] = Value_Real(a);
        RValue result = Value_Undefined();
        Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, n, values);
        return result;
    }
    static double Real(const char* name, std::initializer_list<double> args = {}) { return Call(name, args).real; }
};

TEST_F(InputBuiltins, KeyboardChecksWithNoKeyAndAnyKey)
{
    EXPECT_EQ(Real("keyboard_check", {0}), 1);
    EXPECT_EQ(Real("keyboard_check", {1}), 0);
    IO_OnKeyDown(65, 0, false);
    IO_Update();
    EXPECT_EQ(Real("keyboard_check", {0}), 0);
    EXPECT_EQ(Real("keyboard_check", {1}), 1);
    EXPECT_EQ(Real("keyboard_check", {65}), 1);
    EXPECT_EQ(Real("keyboard_check_pressed", {65}), 1);
    EXPECT_EQ(Real("keyboard_check_pressed", {1}), 1);
    EXPECT_EQ(Real("keyboard_check", {300}), 0);
    EXPECT_EQ(Real("keyboard_check", {-1}), 0);
    IO_Update();
    EXPECT_EQ(Real("keyboard_check_pressed", {65}), 0);  // held over steps: pressed once
    EXPECT_EQ(Real("keyboard_check_pressed", {0}), 1);

    Call("keyboard_set_map", {67, 68});
    EXPECT_EQ(Real("keyboard_get_map", {67}), 68);
    IO_OnKeyDown(67, 0, false);
    IO_Update();
    EXPECT_EQ(Real("keyboard_check", {68}), 1);
    Call("keyboard_unset_map");
    EXPECT_EQ(Real("keyboard_get_map", {67}), 67);
    EXPECT_EQ(Real("keyboard_get_map", {400}), 400);
}

// The kinds an author reads with typeof, each row through the table by name
// as compiled code calls it: the tests answer numbers, the rest nothing.
TEST_F(InputBuiltins, KeyboardMouseAndIoRowsAnswerTheirKinds)
{
    ExpectResultKinds(nullptr, {
        {"keyboard_set_map", {65, 65}, "undefined"},
        {"keyboard_get_map", {65}, "number"},
        {"keyboard_get_map", {400}, "number"},
        {"keyboard_unset_map", {}, "undefined"},
        {"keyboard_check", {0}, "number"},
        {"keyboard_check", {300}, "number"},
        {"keyboard_check_pressed", {1}, "number"},
        {"keyboard_check_pressed", {-1}, "number"},
        {"keyboard_check_released", {65}, "number"},
        {"mouse_wheel_up", {}, "number"},
        {"mouse_wheel_down", {}, "number"},
        {"keyboard_clear", {65}, "undefined"},
        {"mouse_clear", {-1}, "undefined"},
        {"io_clear", {}, "undefined"},
        {"io_handle", {}, "undefined"},
        {"device_mouse_dbclick_enable", {1}, "undefined"},
        {"browser_input_capture", {1}, "undefined"},
        {"gpio_set", {1, 1}, "undefined"},
        {"gpio_clear", {1}, "undefined"},
        {"gpio_get", {1}, "undefined"},
        {"gpio_set_mode", {1, 1}, "undefined"},
        {"F_GPIO_Set_Function", {1, 1}, "undefined"},
    });
}

// A key mapped to a negative code is dropped on its way down and up, as a
// code above 255 is: it has no slot in the key arrays (recorded, its release
// would land on the pressed byte of key 255 and its press before the arrays).
TEST_F(InputBuiltins, KeysMappedOutsideTheKeyArraysAreDropped)
{
    for (const double code : {-1.0, -256.0, 300.0}) {
        SCOPED_TRACE(code);
        Call("keyboard_set_map", {65, code});
        EXPECT_EQ(Real("keyboard_get_map", {65}), code);
        IO_OnKeyDown(65, 0, false);
        IO_OnKeyUp(65, 0);
        IO_Update();
        EXPECT_EQ(IO_GetLastKey(), 0);
        EXPECT_EQ(IO_GetCurrentKey(), 0);
        EXPECT_EQ(Real("keyboard_check", {0}), 1);
        EXPECT_EQ(Real("keyboard_check_pressed", {1}), 0);
        EXPECT_EQ(Real("keyboard_check_released", {1}), 0);
        EXPECT_EQ(Real("keyboard_check_pressed", {255}), 0);
        EXPECT_EQ(Real("keyboard_check_released", {255}), 0);
    }
    Call("keyboard_unset_map");
}

// The device forms take the same checks for any pointer device: one outside
// 0..9 has no button down, so mb_none holds for it and mb_any does not.
// (The device forms answered 0 to everything for such a device.)
TEST_F(InputBuiltins, MouseButtonsAnyNoneAndClearing)
{
    if (Code_Function_Find("device_mouse_check_button") < 0) Vantoo_Functions_Register();
    EXPECT_EQ(Real("mouse_check_button", {0}), 1);
    EXPECT_EQ(Real("mouse_check_button", {-1}), 0);
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseDown(2, 0, 0);
    IO_Update();
    EXPECT_EQ(Real("mouse_check_button", {0}), 0);
    EXPECT_EQ(Real("mouse_check_button", {-1}), 1);
    EXPECT_EQ(Real("mouse_check_button", {4}), 0);
    EXPECT_EQ(Real("mouse_check_button_pressed", {2}), 1);
    const struct {
        double device, button, held, pressed, released;
    } devices[] = {
        {0, 0, 0, 0, 1}, {0, -1, 1, 1, 0}, {0, 2, 1, 1, 0}, {0, 3, 0, 0, 0}, {0, 4, 0, 0, 0},
        {9, 0, 1, 1, 1}, {9, -1, 0, 0, 0}, {10, 0, 1, 1, 1}, {10, -1, 0, 0, 0}, {-1, 0, 1, 1, 1},
        {-1, 1, 0, 0, 0},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(std::to_string(d.device) + " " + std::to_string(d.button));
        EXPECT_EQ(Real("device_mouse_check_button", {d.device, d.button}), d.held);
        EXPECT_EQ(Real("device_mouse_check_button_pressed", {d.device, d.button}), d.pressed);
        EXPECT_EQ(Real("device_mouse_check_button_released", {d.device, d.button}), d.released);
    }
    Call("mouse_clear", {0});
    EXPECT_EQ(Real("mouse_check_button", {1}), 1);
    Call("mouse_clear", {-1});
    EXPECT_EQ(Real("mouse_check_button", {1}), 0);
    EXPECT_EQ(Real("mouse_check_button", {2}), 0);
    IO_OnWheelUp(0, 0, 0, nullptr);
    IO_Update();
    EXPECT_EQ(Real("mouse_wheel_up"), 1);
    EXPECT_EQ(Real("mouse_wheel_down"), 0);
}

// The mouse holds still through a step: a built-in that pumps the window's
// messages in the middle of it moves the live mouse, but every reader of the
// mouse (the variables, the window's, the views' and the devices' built-ins)
// answers where the step took it until the next step takes the new place.
TEST_F(InputBuiltins, TheMouseStaysWhereTheStepTookItWhileMessagesArePumped)
{
    if (Code_Function_Find("window_mouse_get_x") < 0) Graphic_RegisterBuiltins();
    if (Code_Function_Find("device_mouse_raw_x") < 0) Vantoo_Functions_Register();
    if (Code_Function_Find("sleep") < 0) Game_RegisterBuiltins();
    BuiltinVariables_Init();
    InstanceWorld world;
    CInstance* self = world.Create(world.AddObject());
    // A 640 x 480 room shown in a window of that size.
    KeptValues kept(ClientWidth, ClientHeight, BackBufferWidth, BackBufferHeight, LiveMouseX, LiveMouseY);
    world.room->width = BackBufferWidth = ClientWidth = 640;
    world.room->height = BackBufferHeight = ClientHeight = 480;
    // As the window and the runner set them up: the window's procedure takes
    // the messages, and a wait pumps them.
    const WindowEventHandler previous = Messages_SetWindowProcedure(Window_Proc);
    Timing_SetWaitHandler([] { Messages_Pump(); });
    auto moveTo = [](int32_t x, int32_t y) { QueueWindowEvent(OSEV_MOUSEMOVE, 0, 0, x, y); };
    struct Named {
        const char* name;
        std::vector<double> args;
        bool variable = false;  // a built-in variable, read from the instance
    };
    auto get = [self](const Named& n) {
        RValue result = Value_Undefined();
        if (n.variable) {
            EXPECT_TRUE(Variable_GetById(self, BuiltinVariable_Find(n.name), ARRAY_INDEX_NONE, &result)) << n.name;
        } else {
            const int index = Code_Function_Find(n.name);
            EXPECT_GE(index, 0) << n.name;
            RValue values[2];
            for (size_t i = 0; i < n.args.size(); ++i) values[i] = Value_Real(n.args[i]);
            Code_Function_Entry(index)->entryPoint(result, self, self, int(n.args.size()), values);
        }
        const double real = Value_ToReal(&result);
        Value_Clear(&result);
        return real;
    };
    const Named readers[] = {
        {"mouse_x", {}, true},           {"mouse_y", {}, true},
        {"window_mouse_get_x", {}},      {"window_mouse_get_y", {}},
        {"window_view_mouse_get_x", {0}}, {"window_view_mouse_get_y", {0}},
        {"window_views_mouse_get_x", {}}, {"window_views_mouse_get_y", {}},
        {"device_mouse_x", {0}},         {"device_mouse_y", {0}},
        {"device_mouse_raw_x", {0}},     {"device_mouse_raw_y", {0}},
        {"device_mouse_x_to_gui", {0}},  {"device_mouse_y_to_gui", {0}},
    };
    auto read = [&] {
        std::vector<double> values;
        for (const Named& r : readers) values.push_back(get(r));
        return values;
    };
    const Named pumps[] = {{"io_handle", {}}, {"io_clear", {}}, {"keyboard_clear", {65}}, {"mouse_clear", {1}},
                           {"sleep", {1}}};
    for (const Named& pump : pumps) {
        SCOPED_TRACE(pump.name);
        moveTo(100, 40);
        Messages_Pump();  // between two steps
        IO_Update();
        const std::vector<double> taken = read();
        moveTo(300, 140);
        get(pump);
        EXPECT_EQ(LiveMouseX, 300);  // the message was taken
        const std::vector<double> during = read();
        IO_Update();
        const std::vector<double> next = read();
        for (size_t i = 0; i < std::size(readers); ++i) {
            EXPECT_EQ(during[i], taken[i]) << readers[i].name;
            EXPECT_NE(next[i], taken[i]) << readers[i].name;
        }
    }
    Timing_SetWaitHandler(nullptr);
    Messages_SetWindowProcedure(previous);
    BuiltinVariable_FreeAll();
}

class ScriptedKeyboard final : public KeyboardBackend {
public:
    bool numLock = false;
    int32_t held = 0;
    std::vector<std::pair<int32_t, bool>> sent;
    bool KeyIsDown(int32_t key) override { return key == held; }
    bool NumLockOn() override { return numLock; }
    void SendKey(int32_t key, bool down) override { sent.emplace_back(key, down); }
};

TEST_F(InputBuiltins, DirectKeysAndNumLockGoThroughTheKeyboard)
{
    ScriptedKeyboard keyboard;
    Interaction_SetKeyboardBackend(&keyboard);
    keyboard.held = 81;
    EXPECT_EQ(Real("keyboard_check_direct", {81}), 1);
    EXPECT_EQ(Real("keyboard_check", {81}), 0);  // the step state knows nothing of it
    EXPECT_EQ(Real("keyboard_get_numlock"), 0);
    Call("keyboard_set_numlock", {0});
    EXPECT_TRUE(keyboard.sent.empty());
    Call("keyboard_set_numlock", {1});
    EXPECT_EQ(keyboard.sent, (std::vector<std::pair<int32_t, bool>>{{0x90, true}, {0x90, false}}));
    Call("keyboard_key_press", {70});
    Call("keyboard_key_release", {70});
    EXPECT_EQ(keyboard.sent.size(), 4u);
    EXPECT_EQ(keyboard.sent[3], std::make_pair(70, false));
    Interaction_SetKeyboardBackend(nullptr);
}

// The program's own keyboard: a key the script presses is held at once for
// keyboard_check_direct, and pressing Num Lock toggles it; the keys' events
// follow in the window's queue.
TEST_F(InputBuiltins, KeysTheScriptSendsReachTheKeyStateAndNumLock)
{
    Interaction_SetKeyboardBackend(nullptr);
    struct Row {
        int32_t key;
        int32_t held;  // a further key held with it
    };
    for (const Row& row : {Row{70, 70}, Row{0xA1, 0x10}, Row{0x90, 0x90}}) {
        SCOPED_TRACE(row.key);
        Call("keyboard_key_press", {double(row.key)});
        EXPECT_EQ(Real("keyboard_check_direct", {double(row.key)}), 1);
        EXPECT_EQ(Real("keyboard_check_direct", {double(row.held)}), 1);
        Call("keyboard_key_release", {double(row.key)});
        EXPECT_EQ(Real("keyboard_check_direct", {double(row.key)}), 0);
        EXPECT_EQ(Real("keyboard_check_direct", {double(row.held)}), 0);
    }
    const double first = Real("keyboard_get_numlock");  // the line above pressed it once
    for (double wanted : {1.0 - first, first, first, 1.0 - first}) {
        Call("keyboard_set_numlock", {wanted});
        EXPECT_EQ(Real("keyboard_get_numlock"), wanted);
    }
    Call("keyboard_set_numlock", {first});
    std::vector<std::pair<int32_t, bool>> queued;
    OsEvent event{};
    while (OS_PollEvent(&event))
        if (event.kind == OSEV_KEYDOWN || event.kind == OSEV_KEYUP) queued.emplace_back(event.key, event.kind == OSEV_KEYDOWN);
    ASSERT_GE(queued.size(), 2u);
    EXPECT_EQ(queued[0], std::make_pair(70, true));
    EXPECT_EQ(queued[1], std::make_pair(70, false));
}

// A close asked for by a signal, counted as the window procedure gets it: the
// wait's own input follows the second close, for a wait that would go on.
int signalledCloses = 0;
OsEvent inputAfterCloses{};

void CountClosesThenGiveTheInput(const OsEvent& event)
{
    if (event.kind != OSEV_CLOSE) {
        Window_Proc(event);
        return;
    }
    Message_PostQuit();
    if (++signalledCloses == 2) OS_PushEvent(inputAfterCloses);
}

// The waits return only for the key or the button: a close of the window
// meanwhile does not end them (the game ends once it goes on). Mend: a close
// asked for by a signal ends them at once; without a window no key would come
// and the program could only be killed (the child counts the closes it took).
TEST_F(InputBuiltins, WaitsLastUntilTheirKeyOrButtonThroughAClose)
{
    for (const char* wait : {"keyboard_wait", "mouse_wait"}) {
        for (int signal : {SIGTERM, SIGINT}) {
            EXPECT_EXIT(
                {
                    inputAfterCloses.kind = std::string(wait) == "keyboard_wait" ? OSEV_KEYDOWN : OSEV_MOUSEDOWN;
                    inputAfterCloses.key = 65;
                    inputAfterCloses.button = 1;
                    Messages_SetWindowProcedure(CountClosesThenGiveTheInput);
                    OS_CatchCloseSignals();
                    std::raise(signal);
                    Call(wait);
                    std::_Exit(signalledCloses);
                },
                testing::ExitedWithCode(1), "")
                << wait << " " << signal;
        }
    }

    KeptValues kept(GameRunning);
    const WindowEventHandler previous = Messages_SetWindowProcedure(Window_Proc);
    const struct {
        const char* name;
        OsEventKind kind;
        int32_t key, button;
    } waits[] = {{"keyboard_wait", OSEV_KEYDOWN, 65, 0}, {"mouse_wait", OSEV_MOUSEDOWN, 0, 1}};
    for (const auto& w : waits) {
        SCOPED_TRACE(w.name);
        GameRunning = true;
        QueueWindowEvent(OSEV_CLOSE);
        QueueWindowEvent(w.kind, w.key, w.button);
        Call(w.name);
        EXPECT_FALSE(GameRunning);  // the close was taken
        EXPECT_EQ(LiveInput.lastKey, w.key);
        EXPECT_EQ(LiveInput.currentMouseButton[0], w.button);
        IO_Clear();
    }
    Messages_SetWindowProcedure(previous);
}

TEST_F(InputBuiltins, ClassicJoysticks)
{
    ScriptedPadTable table;
    EXPECT_EQ(Real("joystick_direction", {1}), 101);
    EXPECT_EQ(Real("joystick_exists", {1}), 0);
    table.pads.winmmPresent[0] = true;
    struct Case {
        uint32_t x, y;
        double direction;
    };
    for (const Case& c : {Case{10000, 10000, 103}, Case{32767, 50000, 98}, Case{50000, 32767, 102},
                          Case{20000, 44000, 101}, Case{50000, 50000, 99}}) {
        table.pads.winmm[0] = WinmmJoyInfo{c.x, c.y, 0, 0, 0, 0, 0b101, 65535};
        EXPECT_EQ(Real("joystick_direction", {1}), c.direction) << c.x << "," << c.y;
    }
    table.pads.winmm[0].x = 0;
    EXPECT_EQ(Real("joystick_xpos", {1}), -1);
    table.pads.winmm[0].x = 32767;
    EXPECT_EQ(Real("joystick_xpos", {1}), 0);
    EXPECT_EQ(Real("joystick_pov", {1}), -1);
    table.pads.winmm[0].pov = 9000;
    EXPECT_EQ(Real("joystick_pov", {1}), 90);
    EXPECT_EQ(Real("joystick_check_button", {1, 3}), 1);
    EXPECT_EQ(Real("joystick_check_button", {1, 2}), 0);
    EXPECT_EQ(Real("joystick_check_button", {1, 33}), 0);
    EXPECT_EQ(Real("joystick_exists", {2}), 0);  // id 2 is the second joystick
    // joystick_has_pov answers whether the joystick has any capability flag:
    // a z axis without a hat counts.
    const struct {
        bool present;
        uint32_t flags;
        double hasPov;
    } caps[] = {{true, JOYCAPS_HASPOV | JOYCAPS_POVCTS, 1}, {true, JOYCAPS_HASZ, 1}, {true, 0, 0}, {false, JOYCAPS_HASPOV, 0}};
    for (const auto& c : caps) {
        table.pads.winmmPresent[0] = c.present;
        table.pads.winmmCapsFlags[0] = c.flags;
        EXPECT_EQ(Real("joystick_has_pov", {1}), c.hasPov) << c.present << " " << c.flags;
    }
}

TEST_F(InputBuiltins, GamepadRowsOnSlotsInAndOutOfRange)
{
    ScriptedPadTable table;
    table.pads.present[0] = true;
    table.Create();
    EXPECT_EQ(Real("gamepad_get_device_count"), 12);
    EXPECT_EQ(Real("gamepad_is_supported"), 1);
    EXPECT_EQ(Real("gamepad_is_connected", {0}), 1);
    EXPECT_EQ(Real("gamepad_is_connected", {12}), 0);
    RValue description = Call("gamepad_get_description", {-1});
    EXPECT_STREQ(Value_StringText(&description), "");
    Value_Clear(&description);
    EXPECT_EQ(Real("gamepad_button_count", {0}), 16);
    EXPECT_EQ(Real("gamepad_button_count", {1}), 0);
    EXPECT_EQ(Real("gamepad_button_check", {1, GP_FACE1}), 0);

    table.pads.xinput[0].leftY = -32768;  // stick pulled down
    table.pads.xinput[0].buttons = 0x1000;
    IO_Update();
    EXPECT_EQ(Real("gamepad_button_check", {0, GP_FACE1}), 1);
    EXPECT_EQ(Real("gamepad_button_check_pressed", {0, GP_FACE1}), 1);
    EXPECT_EQ(Real("gamepad_axis_value", {0, GP_AXISLV}), 1);

    {
        TextConsole console;
        tagIConsole* previous = GameConsole;
        const bool headless = HeadlessMode;
        GameConsole = &console;
        HeadlessMode = true;  // no dialog
        Call("gamepad_set_button_threshold", {0, 1.5});
        GameConsole = previous;
        HeadlessMode = headless;
        EXPECT_NE(console.text.find("Button threshold is outside the accepted range"), std::string::npos);
    }
    EXPECT_EQ(Real("gamepad_get_button_threshold", {0}), 0.5);
    Call("gamepad_set_button_threshold", {0, 1});
    EXPECT_EQ(Real("gamepad_get_button_threshold", {0}), 1);
    Call("gamepad_set_axis_deadzone", {0, 0.25});
    EXPECT_EQ(Real("gamepad_get_axis_deadzone", {0}), 0.25);
    Call("gamepad_set_vibration", {0, 0.5, 2});
    EXPECT_EQ(Gamepad_Get(0)->vibrationRight, 1.0f);
    Call("gamepad_set_vibration", {40, 0.5, 2});  // out of range: nothing
    {
        // Both spellings print the script's 0xBBGGRR colour as the pad's 0x01RRGGBB.
        ConsoleCapture console;
        Call("gamepad_set_colour", {0, 0x123456});
        Call("gamepad_set_color", {0, 0x123456});
        Call("gamepad_set_color", {12, 0x123456});  // out of range: nothing
        EXPECT_EQ(console.Runner(), "setting pad color to 0x1563412\nsetting pad color to 0x1563412\n");
    }
}

// The input built-ins answer the kinds their rows name, as an author reads
// them: typeof of the answer, both called by name through the table. Checks
// and values are numbers on every path (a pad out of range answers the real
// 0), names are strings (empty for a pad out of range or no joystick), and
// the setters and actions that answer nothing leave the answer undefined.
TEST_F(InputBuiltins, AnswersAreOfTheKindsTheirRowsName)
{
    ScriptedPadTable table;
    table.pads.present[0] = true;
    table.Create();
    const struct {
        const char* name;
        std::vector<double> args;
        const char* kind;
    } rows[] = {
        {"gamepad_is_supported", {}, "number"},
        {"gamepad_get_device_count", {}, "number"},
        {"gamepad_is_connected", {0}, "number"},
        {"gamepad_is_connected", {40}, "number"},
        {"gamepad_get_description", {0}, "string"},
        {"gamepad_get_description", {-1}, "string"},
        {"gamepad_get_button_threshold", {40}, "number"},
        {"gamepad_set_axis_deadzone", {0, 0.2}, "number"},
        {"gamepad_button_check", {0, GP_FACE1}, "number"},
        {"gamepad_button_check_released", {40, GP_FACE1}, "number"},
        {"gamepad_button_value", {0, GP_FACE1}, "number"},
        {"gamepad_axis_value", {0, GP_AXISLV}, "number"},
        {"gamepad_axis_count", {40}, "number"},
        {"gamepad_set_vibration", {0, 0, 0}, "number"},
        {"keyboard_get_numlock", {}, "number"},
        {"keyboard_check_direct", {65}, "number"},
        {"mouse_check_button", {0}, "number"},
        {"mouse_wheel_down", {}, "number"},
        {"keyboard_clear", {65}, "undefined"},
        {"io_clear", {}, "undefined"},
        {"joystick_exists", {1}, "number"},
        {"joystick_name", {1}, "string"},
        {"joystick_axes", {1}, "number"},
        {"joystick_check_button", {1, 33}, "number"},
        {"joystick_xpos", {1}, "number"},
        {"joystick_pov", {1}, "number"},
        {"joystick_direction", {1}, "number"},
        {"gesture_get_drag_time", {}, "number"},
        {"gesture_get_tap_count", {}, "number"},
        {"gesture_drag_distance", {0.1}, "undefined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<RValue> args;
        for (double a : row.args) args.push_back(Value_Real(a));
        EXPECT_EQ(Builtin_ResultKind(row.name, args), row.kind);
    }
}

TEST_F(InputBuiltins, GestureSettingsStoreAndReturn)
{
    Call("gesture_double_tap_time", {0.3});
    EXPECT_DOUBLE_EQ(Real("gesture_get_double_tap_time"), 0.3);
    Call("gesture_flick_speed", {4});
    EXPECT_EQ(Real("gesture_get_flick_speed"), 4);
    Call("gesture_tap_count", {0});
    EXPECT_EQ(Real("gesture_get_tap_count"), 0);
    Call("gesture_tap_count", {1});
    // Times are kept in 64-bit microseconds, truncated as script reals are: a
    // time too long for them is the most negative count.
    for (const char* time : {"gesture_drag_time", "gesture_double_tap_time", "gesture_rotate_time"}) {
        Call(time, {1e20});
        EXPECT_EQ(Real((std::string("gesture_get_") + (time + 8)).c_str()), double(INT64_MIN) / 1000000.0) << time;
    }
    Call("gesture_drag_time", {0.16});
    Call("gesture_double_tap_time", {0.1});
    Call("gesture_rotate_time", {0.16});
}

TEST_F(InputBuiltins, OnlyGamesOfTheLayerFormatRegisterTheGestureSettings)
{
    const bool savedLayers = LayersMode;
    LayersMode = false;
    const int before = Code_Function_Count();
    Gesture_RegisterFunctions();
    EXPECT_EQ(Code_Function_Count(), before);
    LayersMode = true;
    Gesture_RegisterFunctions();
    EXPECT_EQ(Code_Function_Count(), before + 22);
    LayersMode = savedLayers;
}

TEST_F(InputBuiltins, VirtualButtonsFromOptionsIni)
{
    Code_Constant_RegisterAll(false, false);
    const char* ini =
        "[IO_VIRTUAL_BUTTONS]\r\nNUM_BUTTONS=9\r\n"
        "[IO_BUTTON_0]\r\nX=10\r\nY=20\r\nW=30\r\nH=40\r\nU=1\r\nV=2\r\nKEY=A\r\n"
        "[IO_BUTTON_1]\r\nKEY=a\r\n"
        "[IO_BUTTON_2]\r\nKEY=\" x\"\r\n"
        "[IO_BUTTON_3]\r\nKEY=VK_LEFT\r\n"
        "[IO_BUTTON_4]\r\nBUTTON=MB_RIGHT\r\n"
        // Read as the INI service reads any document: quotes are taken off,
        // blanks after "=" skipped, comments dropped, names case-sensitive,
        // and of two sections of one name only the later one counts.
        "[IO_BUTTON_5]\r\nX=\"12\"\r\nW=8 ; wide\r\nKEY=\"B\"\r\n"
        "[IO_BUTTON_6]\r\nKEY= x\r\n"
        "[io_button_7]\r\nKEY=C\r\n"
        "[IO_BUTTON_8]\r\nKEY=D\r\n[IO_BUTTON_8]\r\nKEY=E\r\n";
    IO_ReadVirtualButtons(ini);
    EXPECT_EQ(VirtualButtons[0].keyCode, 65);
    EXPECT_EQ(VirtualButtons[0].right, 40);
    EXPECT_EQ(VirtualButtons[0].bottom, 60);
    EXPECT_EQ(VirtualButtons[0].flags, VB_IN_USE);
    EXPECT_EQ(VirtualButtons[1].keyCode, 97);
    EXPECT_EQ(VirtualButtons[2].keyCode, 0);
    EXPECT_EQ(VirtualButtons[3].keyCode, 37);
    EXPECT_EQ(VirtualButtons[4].mouseButton, 2);
    EXPECT_EQ(VirtualButtons[5].x, 12);
    EXPECT_EQ(VirtualButtons[5].right, 20);
    EXPECT_EQ(VirtualButtons[5].keyCode, 66);
    EXPECT_EQ(VirtualButtons[6].keyCode, 120);
    EXPECT_EQ(VirtualButtons[7].keyCode, 0);
    EXPECT_EQ(VirtualButtons[7].flags, VB_IN_USE);
    EXPECT_EQ(VirtualButtons[8].keyCode, 69);
    EXPECT_EQ(VirtualButtons[9].flags, 0);
    Code_Constant_FreeAll();
}

TEST(FileDialogs, DefaultExtensionAndNoDisplay)
{
    EXPECT_EQ(Dialog_DefaultExtension("Text|*.txt|All|*.*"), "txt");
    EXPECT_EQ(Dialog_DefaultExtension("Images|*.png;*.jpg"), "png");
    EXPECT_EQ(Dialog_DefaultExtension("All|*.*"), "");
    EXPECT_EQ(Dialog_DefaultExtension("Nothing"), "");
    EXPECT_EQ(Dialog_DefaultExtension(nullptr), "");
    // Tests run offscreen: the dialog answers cancelled.
    EXPECT_EQ(Dialog_GetOpenFileName("Text|*.txt", "a.txt", nullptr, nullptr), nullptr);
    EXPECT_EQ(Dialog_GetSaveFileName(nullptr, nullptr, nullptr, nullptr), nullptr);
}

// A stand-in zenity on PATH records the arguments of every call and answers
// from the list it is given: a path the chooser picks, or "exit n" (a
// question's No is 1).
class StandInZenity {
public:
    StandInZenity()
    {
        char folder[] = "/tmp/file_dialog_test_XXXXXX";
        if (!mkdtemp(folder)) ADD_FAILURE() << "no folder";
        dir = folder;
        {
            std::ofstream script(dir + "/zenity");
            script << "#!/bin/sh\nd=" << dir << "\nn=$(cat $d/count 2>/dev/null || echo 0)\necho $((n+1)) > $d/count\n"
                   << "for a in \"$@\"; do echo \"$a\"; done > $d/arguments.$n\n"
                   << "line=$(sed -n \"$((n+1))p\" $d/answers)\n"
                   << "case \"$line\" in exit*) exit ${line#exit } ;; *) echo \"$line\" ;; esac\n";
        }
        chmod((dir + "/zenity").c_str(), 0755);
        for (Saved& s : saved)
            if (const char* v = std::getenv(s.name)) s.value = v, s.set = true;
        setenv("PATH", (dir + ":" + saved[0].value).c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    }
    ~StandInZenity()
    {
        for (const Saved& s : saved) {
            if (s.set) setenv(s.name, s.value.c_str(), 1);
            else unsetenv(s.name);
        }
        std::filesystem::remove_all(dir);
    }
    void Answers(const std::vector<std::string>& lines) const
    {
        std::ofstream list(dir + "/answers");
        for (const std::string& line : lines) list << line << "\n";
    }
    // The arguments of each call in order, one text each (lines joined by "\n").
    std::vector<std::vector<std::string>> Calls() const
    {
        std::vector<std::vector<std::string>> calls;
        for (int n = 0;; ++n) {
            std::ifstream in(dir + "/arguments." + std::to_string(n));
            if (!in) break;
            calls.emplace_back();
            for (std::string line; std::getline(in, line);) calls.back().push_back(line);
        }
        return calls;
    }

    std::string dir;

private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[3] = {{"PATH", "", false}, {"DISPLAY", "", false}, {"LAWNSIEGE_OFFSCREEN", "", false}};
};

// The chooser does not ask: the question names the file that will be
// written, the typed name with its extension, and No goes back to the chooser.
TEST(FileDialogs, TheSaveChooserAsksBeforeOverwritingAndTheNameGetsTheExtension)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    const std::vector<std::string> firstChooser = {"--file-selection", "--save", "--title=Keep", "--filename=a.txt",
                                                   "--file-filter=Text | *.[tT][xX][tT]", "--file-filter=All | *"};
    {
        // Nothing of that name: no question.
        StandInZenity zenity;
        const std::string picked = zenity.dir + "/picked";
        zenity.Answers({picked});
        const char* chosen = Dialog_GetSaveFileName("Text|*.txt|All|*.*", "a.txt", nullptr, "Keep");
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::string(chosen), picked + ".txt");
        const auto calls = zenity.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], firstChooser);
    }
    {
        // The chooser answers "save", "save.txt" exists: the question is
        // about "save.txt"; Yes replaces it.
        StandInZenity zenity;
        const std::string save = zenity.dir + "/save";
        std::ofstream(save + ".txt") << "kept";
        zenity.Answers({save, "exit 0"});
        const char* chosen = Dialog_GetSaveFileName("Text|*.txt|All|*.*", "a.txt", nullptr, "Keep");
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::string(chosen), save + ".txt");
        const auto calls = zenity.Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], firstChooser);
        ASSERT_GE(calls[1].size(), 4u);
        EXPECT_EQ(calls[1][0], "--question");
        EXPECT_EQ(calls[1][2], "--title=Keep");
        EXPECT_EQ(calls[1][3], "--text=save.txt already exists.");
    }
    {
        // No: the chooser again, at the name that was refused; a name
        // nothing holds is then taken without a question.
        StandInZenity zenity;
        const std::string save = zenity.dir + "/save";
        std::ofstream(save + ".txt") << "kept";
        zenity.Answers({save, "exit 1", zenity.dir + "/other"});
        const char* chosen = Dialog_GetSaveFileName("Text|*.txt|All|*.*", "a.txt", nullptr, "Keep");
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::string(chosen), zenity.dir + "/other.txt");
        const auto calls = zenity.Calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1][0], "--question");
        ASSERT_GE(calls[2].size(), 4u);
        EXPECT_EQ(calls[2][3], "--filename=" + save + ".txt");
    }
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
}

// Through the built-ins by name: "*.*" reaches the chooser as every file
// (its glob "*.*" hides names without a dot), other patterns whatever the
// letter case of a name (its glob tells cases apart) and '[' as itself; the
// path chosen comes back whole, however long (the system's 260-character
// buffers would refuse a longer one as an error, and a shorter one could
// outgrow 260 bytes in UTF-8), and is allowed for reading or saving.
TEST(FileDialogs, TheChoosersShowTheFilesAFilterMeansAndGiveThePathWhole)
{
    if (Code_Function_Find("get_open_filename") < 0) Interaction_RegisterBuiltins();
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "\xE6\x97\xA5";  // 100 characters, 300 bytes
    struct Row {
        const char* builtin;
        const char* filter;
        std::string chosenName;  // in the stand-in's folder
        std::string filterArgument;
    };
    const Row rows[] = {
        {"get_open_filename", "All Files (*.*)|*.*", "game", "--file-filter=All Files (*.*) | *"},
        {"get_open_filename", "Images|*.png;*.JPG;[1]?.gif", std::string(150, 'p') + "/" + std::string(200, 'q') + ".png",
         "--file-filter=Images | *.[pP][nN][gG] *.[jJ][pP][gG] [[]1]?.[gG][iI][fF]"},
        {"get_save_filename", "All|*.*", wide, "--file-filter=All | *"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.builtin) + " " + row.filter);
        StandInZenity zenity;
        const std::string chosen = zenity.dir + "/" + row.chosenName;
        zenity.Answers({chosen});
        RValue args[2] = {Value_Undefined(), Value_Undefined()};
        Value_SetString(&args[0], row.filter);
        Value_SetString(&args[1], "");
        RValue result = Value_Undefined();
        Code_Function_Entry(Code_Function_Find(row.builtin))->entryPoint(result, nullptr, nullptr, 2, args);
        const char* text = Value_StringText(&result);
        EXPECT_EQ(text ? std::string(text) : std::string("<none>"), chosen);
        const auto calls = zenity.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(std::find(calls[0].begin(), calls[0].end(), row.filterArgument), calls[0].end())
            << testing::PrintToString(calls[0]);
        for (RValue& a : args) Value_Clear(&a);
        Value_Clear(&result);
    }
    Path_ClearWhitelists();
}

}  // namespace
