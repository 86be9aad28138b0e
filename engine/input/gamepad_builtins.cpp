#include "engine/input/gamepad_builtins.h"

#include "engine/base/console.h"
#include "engine/input/gamepad.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/error_display.h"

namespace {

// Every result starts as the real 0: a pad number out of range answers 0 and changes nothing.
CGamepadDevice* Pad(RValue& result, RValue* args)
{
    result = Value_Real(0);
    return Gamepad_Get(VTGI32(args, 0));
}

void F_IsSupported(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(XInput_IsAvailable() ? 1 : 0);
}

void F_GetDeviceCount(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(GamepadCount);
}

void F_IsConnected(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CGamepadDevice* pad = Pad(result, args)) result = Value_Real(pad->connected ? 1 : 0);
}

void F_GetDescription(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CGamepadDevice* pad = Pad(result, args);
    Value_SetString(&result, pad ? pad->description : "");
}

void F_GetButtonThreshold(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CGamepadDevice* pad = Pad(result, args)) result = Value_Real(pad->buttonThreshold);
}

void F_SetButtonThreshold(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CGamepadDevice* pad = Pad(result, args);
    if (!pad) return;
    const float value = VTGF(args, 1);
    if (value >= 0.0f && value <= 1.0f) pad->buttonThreshold = value;
    else Error_Display("Button threshold is outside the accepted range", false);
}

void F_GetAxisDeadzone(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CGamepadDevice* pad = Pad(result, args)) result = Value_Real(pad->axisDeadZone);
}

void F_SetAxisDeadzone(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CGamepadDevice* pad = Pad(result, args);
    if (!pad) return;
    const float value = VTGF(args, 1);
    if (value >= 0.0f && value <= 1.0f) pad->axisDeadZone = value;
    else Error_Display("Axis dead zone is outside the accepted range", false);
}

void F_ButtonCount(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CGamepadDevice* pad = Pad(result, args)) result = Value_Real(pad->ButtonCount());
}

void F_AxisCount(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CGamepadDevice* pad = Pad(result, args)) result = Value_Real(pad->AxisCount());
}

// The button built-ins: (pad, button) with the button mapped for the slot.
template <typename Read>
void ButtonBuiltin(RValue& result, RValue* args, Read read)
{
    XInput_WarnMissing();
    CGamepadDevice* pad = Pad(result, args);
    if (!pad) return;
    const int32_t slot = VTGI32(args, 0);
    result = Value_Real(read(pad, Gamepad_MapButtonCode(slot, VTGI32(args, 1))));
}

void F_ButtonCheck(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    ButtonBuiltin(result, args, [](CGamepadDevice* p, int32_t c) { return p->ButtonCheck(c) ? 1.0 : 0.0; });
}

void F_ButtonCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    ButtonBuiltin(result, args, [](CGamepadDevice* p, int32_t c) { return p->ButtonPressed(c) ? 1.0 : 0.0; });
}

void F_ButtonCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    ButtonBuiltin(result, args, [](CGamepadDevice* p, int32_t c) { return p->ButtonReleased(c) ? 1.0 : 0.0; });
}

void F_ButtonValue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    ButtonBuiltin(result, args, [](CGamepadDevice* p, int32_t c) { return double(p->ButtonValue(c)); });
}

void F_AxisValue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    XInput_WarnMissing();
    CGamepadDevice* pad = Pad(result, args);
    if (!pad) return;
    result = Value_Real(pad->AxisValue(Gamepad_MapAxisCode(VTGI32(args, 0), VTGI32(args, 1))));
}

void F_SetVibration(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    XInput_WarnMissing();
    if (CGamepadDevice* pad = Pad(result, args)) pad->SetVibration(VTGF(args, 1), VTGF(args, 2));
}

void F_SetColour(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    XInput_WarnMissing();
    CGamepadDevice* pad = Pad(result, args);
    if (!pad) return;
    // Script colours are 0xBBGGRR; the pad's light takes 0x01RRGGBB.
    const uint32_t colour = uint32_t(VTGI32(args, 1));
    const uint32_t rgb = 0x01000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    RunnerConsole->Print("setting pad color to 0x%x\n", rgb);
    pad->SetColour(rgb);
}

}  // namespace

void Gamepad_RegisterFunctions()
{
    Code_Function_Register("gamepad_is_supported", F_IsSupported, 0, 1);
    Code_Function_Register("gamepad_get_device_count", F_GetDeviceCount, 0, 1);
    Code_Function_Register("gamepad_is_connected", F_IsConnected, 1, 1);
    Code_Function_Register("gamepad_get_description", F_GetDescription, 1, 1);
    Code_Function_Register("gamepad_get_button_threshold", F_GetButtonThreshold, 1, 1);
    Code_Function_Register("gamepad_set_button_threshold", F_SetButtonThreshold, 2, 1);
    Code_Function_Register("gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1, 1);
    Code_Function_Register("gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2, 1);
    Code_Function_Register("gamepad_button_count", F_ButtonCount, 1, 1);
    Code_Function_Register("gamepad_button_check", F_ButtonCheck, 2, 1);
    Code_Function_Register("gamepad_button_check_pressed", F_ButtonCheckPressed, 2, 1);
    Code_Function_Register("gamepad_button_check_released", F_ButtonCheckReleased, 2, 1);
    Code_Function_Register("gamepad_button_value", F_ButtonValue, 2, 1);
    Code_Function_Register("gamepad_axis_count", F_AxisCount, 1, 1);
    Code_Function_Register("gamepad_axis_value", F_AxisValue, 2, 1);
    Code_Function_Register("gamepad_set_vibration", F_SetVibration, 3, 1);
    Code_Function_Register("gamepad_set_colour", F_SetColour, 2, 1);
    Code_Function_Register("gamepad_set_color", F_SetColour, 2, 1);
    XInput_Load();
}
