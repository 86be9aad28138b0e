#include "engine/input/interaction_builtins.h"

#include "engine/base/timing.h"
#include "engine/graphics/messages.h"
#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/os/gamepad_backend.h"
#include "engine/os/window.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/archive.h"

namespace {

KeyboardBackend* keyboard = nullptr;
uint8_t doubleClickEnabled = 1;

KeyboardBackend* Keyboard()
{
    if (!keyboard) keyboard = KeyboardBackend_Sdl();
    return keyboard;
}

void Answer(RValue& result, bool value) { result = Value_Real(value ? 1 : 0); }

// Key 0: no key (0..255) has the state; key 1: any key has it; 2..255 the key's own.
template <typename State>
bool KeyCheck(int32_t key, State state)
{
    if (key == 0 || key == 1) {
        bool any = false;
        for (int32_t k = 0; k < 256 && !any; ++k) any = state(k);
        return key == 1 ? any : !any;
    }
    return key >= 2 && key <= 255 && state(key);
}

template <typename State>
bool MouseCheck(int32_t device, int32_t button, State state)
{
    if (button >= 1 && button <= 3) return state(button, device);
    if (button == -1 || button == 0) {
        const bool any = state(1, device) || state(2, device) || state(3, device);
        return button == -1 ? any : !any;
    }
    return false;
}

// The WinMM joystick of a script id: 2 selects the second, anything else the first.
int32_t WinmmId(RValue* args) { return VTGI32(args, 0) == 2 ? 1 : 0; }

void F_KeyboardGetNumlock(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Answer(result, Keyboard()->NumLockOn());
}

void F_KeyboardSetNumlock(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VTGB(args, 0) == Keyboard()->NumLockOn()) return;
    Keyboard()->SendKey(0x90, true);
    Keyboard()->SendKey(0x90, false);
}

void F_KeyboardKeyPress(RValue&, CInstance*, CInstance*, int, RValue* args) { Keyboard()->SendKey(VTGI32(args, 0), true); }
void F_KeyboardKeyRelease(RValue&, CInstance*, CInstance*, int, RValue* args) { Keyboard()->SendKey(VTGI32(args, 0), false); }

void F_KeyboardSetMap(RValue&, CInstance*, CInstance*, int, RValue* args) { IO_SetKeyMap(VTGI32(args, 0), VTGI32(args, 1)); }

void F_KeyboardGetMap(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(IO_GetKeyMap(VTGI32(args, 0)));
}

void F_KeyboardUnsetMap(RValue&, CInstance*, CInstance*, int, RValue*)
{
    for (int32_t k = 0; k < 256; ++k) IO_SetKeyMap(k, k);
}

void F_KeyboardCheck(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Answer(result, Interaction_KeyboardCheck(VTGI32(args, 0)));
}

void F_KeyboardCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Answer(result, KeyCheck(VTGI32(args, 0), IO_KeyPressed));
}

void F_KeyboardCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Answer(result, KeyCheck(VTGI32(args, 0), IO_KeyReleased));
}

void F_KeyboardCheckDirect(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Answer(result, Keyboard()->KeyIsDown(VTGI32(args, 0)));
}

void F_MouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Answer(result, Mouse_CheckButton(0, VTGI32(args, 0)));
}

void F_MouseCheckButtonPressed(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Answer(result, Mouse_CheckButtonPressed(0, VTGI32(args, 0)));
}

void F_MouseCheckButtonReleased(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Answer(result, Mouse_CheckButtonReleased(0, VTGI32(args, 0)));
}

void F_MouseWheelUp(RValue& result, CInstance*, CInstance*, int, RValue*) { Answer(result, IO_WheelUp(0)); }
void F_MouseWheelDown(RValue& result, CInstance*, CInstance*, int, RValue*) { Answer(result, IO_WheelDown(0)); }

void F_JoystickExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyInfo info;
    Answer(result, Gamepad_GetBackend()->WinmmGetPos(WinmmId(args), &info));
}

void F_JoystickDirection(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Joystick_Direction(VTGI32(args, 0)));
}

void F_JoystickName(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyCaps caps;
    Value_SetString(&result, Gamepad_GetBackend()->WinmmGetCaps(WinmmId(args), &caps) ? caps.name : "");
}

void F_JoystickAxes(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyCaps caps;
    result = Value_Real(Gamepad_GetBackend()->WinmmGetCaps(WinmmId(args), &caps) ? caps.axes : 0);
}

void F_JoystickButtons(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyCaps caps;
    result = Value_Real(Gamepad_GetBackend()->WinmmGetCaps(WinmmId(args), &caps) ? caps.buttons : 0);
}

// Any capability flag answers true, a z axis as well as a hat.
void F_JoystickHasPov(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyCaps caps;
    Answer(result, Gamepad_GetBackend()->WinmmGetCaps(WinmmId(args), &caps) && caps.flags != 0);
}

void F_JoystickCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyInfo info;
    const int32_t button = VTGI32(args, 1);
    const bool read = Gamepad_GetBackend()->WinmmGetPos(WinmmId(args), &info);
    Answer(result, read && button >= 1 && button <= 32 && (info.buttons >> (button - 1) & 1));
}

template <uint32_t WinmmJoyInfo::*Axis>
void F_JoystickAxis(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyInfo info;
    // 0 reads -1, 32767 reads 0, 65534 reads 1.
    result = Value_Real(Gamepad_GetBackend()->WinmmGetPos(WinmmId(args), &info) ? double(info.*Axis) / 32767.0 - 1.0 : 0.0);
}

void F_JoystickPov(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    WinmmJoyInfo info;
    double pov = -1;
    if (Gamepad_GetBackend()->WinmmGetPos(WinmmId(args), &info)) {
        pov = double(info.pov) / 100.0;
        if (pov > 360) pov = -1;
    }
    result = Value_Real(pov);
}

void F_KeyboardClear(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Messages_Pump();
    IO_ClearKey(VTGI32(args, 0));
}

void F_MouseClear(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Messages_Pump();
    const int32_t button = VTGI32(args, 0);
    if (button == -1) {
        for (int32_t b = 1; b <= 3; ++b) IO_ClearMouseButton(b, 0);
    } else {
        IO_ClearMouseButton(button, 0);
    }
}

void F_IoClear(RValue&, CInstance*, CInstance*, int, RValue*)
{
    Messages_Pump();
    IO_Clear();
}

void F_IoHandle(RValue&, CInstance*, CInstance*, int, RValue*) { Messages_Pump(); }

void F_DbClickEnable(RValue&, CInstance*, CInstance*, int, RValue* args) { doubleClickEnabled = VTGB(args, 0) ? 1 : 0; }

// Waiting pumps the messages every 50 ms until the key or the button comes;
// a close of the window meanwhile takes effect when the game goes on. A
// close asked for by a signal (SIGTERM, SIGINT, SIGHUP) ends the wait too: no
// key may ever come (a run without a window has none), and the program, deaf
// to the request, could then only be killed.
bool WaitEnded(bool inputCame) { return inputCame || OS_CloseSignalled(); }

void F_KeyboardWait(RValue&, CInstance*, CInstance*, int, RValue*)
{
    IO_SetLastKey(0);
    for (;;) {
        Messages_Pump();
        if (WaitEnded(LiveInput.lastKey != 0)) return;
        Timing_SleepMicros(50000);
    }
}

void F_MouseWait(RValue&, CInstance*, CInstance*, int, RValue*)
{
    for (;;) {
        Messages_Pump();
        if (WaitEnded(LiveInput.currentMouseButton[0] != 0)) return;
        Timing_SleepMicros(50000);
    }
}

void F_NoEffect(RValue&, CInstance*, CInstance*, int, RValue*) {}

}  // namespace

bool Interaction_KeyboardCheck(int32_t key) { return KeyCheck(key, IO_KeyDown); }

bool Mouse_CheckButton(int32_t device, int32_t button) { return MouseCheck(device, button, IO_MouseDown); }
bool Mouse_CheckButtonPressed(int32_t device, int32_t button) { return MouseCheck(device, button, IO_MousePressed); }
bool Mouse_CheckButtonReleased(int32_t device, int32_t button) { return MouseCheck(device, button, IO_MouseReleased); }

int32_t Joystick_Direction(int32_t id)
{
    WinmmJoyInfo info;
    if (!Gamepad_GetBackend()->WinmmGetPos(id == 2 ? 1 : 0, &info)) return 101;
    const int32_t row = info.y < 20000 ? 6 : info.y > 44000 ? 0 : 3;
    if (info.x < 20000) return 97 + row;
    if (info.x > 44000) return 99 + row;
    return 98 + row;
}

void Interaction_SetKeyboardBackend(KeyboardBackend* backend) { keyboard = backend; }

void Input_RegisterInteractionBuiltins()
{
    Code_Function_Register("keyboard_get_numlock", F_KeyboardGetNumlock, 0, 0);
    Code_Function_Register("keyboard_set_numlock", F_KeyboardSetNumlock, 1, 0);
    Code_Function_Register("keyboard_key_press", F_KeyboardKeyPress, 1, 0);
    Code_Function_Register("keyboard_key_release", F_KeyboardKeyRelease, 1, 0);
    Code_Function_Register("keyboard_set_map", F_KeyboardSetMap, 2, 0);
    Code_Function_Register("keyboard_get_map", F_KeyboardGetMap, 1, 0);
    Code_Function_Register("keyboard_unset_map", F_KeyboardUnsetMap, 0, 0);
    Code_Function_Register("keyboard_check", F_KeyboardCheck, 1, 0);
    Code_Function_Register("keyboard_check_pressed", F_KeyboardCheckPressed, 1, 0);
    Code_Function_Register("keyboard_check_released", F_KeyboardCheckReleased, 1, 0);
    Code_Function_Register("keyboard_check_direct", F_KeyboardCheckDirect, 1, 0);
    Code_Function_Register("mouse_check_button", F_MouseCheckButton, 1, 0);
    Code_Function_Register("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, 0);
    Code_Function_Register("mouse_check_button_released", F_MouseCheckButtonReleased, 1, 0);
    Code_Function_Register("mouse_wheel_up", F_MouseWheelUp, 0, 0);
    Code_Function_Register("mouse_wheel_down", F_MouseWheelDown, 0, 0);
    // The classic joysticks exist only for games without the layer format.
    if (!LayersMode) {
        Code_Function_Register("joystick_exists", F_JoystickExists, 1, 0);
        Code_Function_Register("joystick_direction", F_JoystickDirection, 1, 0);
        Code_Function_Register("joystick_name", F_JoystickName, 1, 0);
        Code_Function_Register("joystick_axes", F_JoystickAxes, 1, 0);
        Code_Function_Register("joystick_buttons", F_JoystickButtons, 1, 0);
        Code_Function_Register("joystick_has_pov", F_JoystickHasPov, 1, 0);
        Code_Function_Register("joystick_check_button", F_JoystickCheckButton, 2, 0);
        Code_Function_Register("joystick_xpos", F_JoystickAxis<&WinmmJoyInfo::x>, 1, 0);
        Code_Function_Register("joystick_ypos", F_JoystickAxis<&WinmmJoyInfo::y>, 1, 0);
        Code_Function_Register("joystick_zpos", F_JoystickAxis<&WinmmJoyInfo::z>, 1, 0);
        Code_Function_Register("joystick_rpos", F_JoystickAxis<&WinmmJoyInfo::r>, 1, 0);
        Code_Function_Register("joystick_upos", F_JoystickAxis<&WinmmJoyInfo::u>, 1, 0);
        Code_Function_Register("joystick_vpos", F_JoystickAxis<&WinmmJoyInfo::v>, 1, 0);
        Code_Function_Register("joystick_pov", F_JoystickPov, 1, 0);
    }
    Code_Function_Register("keyboard_clear", F_KeyboardClear, 1, 0);
    Code_Function_Register("mouse_clear", F_MouseClear, 1, 0);
    Code_Function_Register("io_clear", F_IoClear, 0, 0);
    Code_Function_Register("io_handle", F_IoHandle, 0, 0);
    Code_Function_Register("device_mouse_dbclick_enable", F_DbClickEnable, 1, 0);
    Code_Function_Register("keyboard_wait", F_KeyboardWait, 0, 0);
    Code_Function_Register("mouse_wait", F_MouseWait, 0, 0);
    Code_Function_Register("browser_input_capture", F_NoEffect, 1, 0);
    Code_Function_Register("gpio_set", F_NoEffect, 2, 0);
    Code_Function_Register("gpio_clear", F_NoEffect, 1, 0);
    Code_Function_Register("gpio_get", F_NoEffect, 1, 0);
    Code_Function_Register("gpio_set_mode", F_NoEffect, 2, 0);
    Code_Function_Register("F_GPIO_Set_Function", F_NoEffect, 2, 0);
}
