// The input module's entries in the services table the world reads.
#include "engine/input/gamepad.h"
#include "engine/os/gamepad_backend.h"
#include "engine/input/gestures.h"
#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"
#include "engine/world/run_services.h"

namespace {

void Update()
{
    // The main loop's per-frame copy of the touch points, taken just before the step.
    IO_CopyTouchPoints();
    IO_Update();
}

bool MouseDown(int32_t button) { return IO_MouseDown(button, 0); }
bool MousePressed(int32_t button) { return IO_MousePressed(button, 0); }
bool MouseReleased(int32_t button) { return IO_MouseReleased(button, 0); }
bool WheelUp() { return IO_WheelUp(0); }
bool WheelDown() { return IO_WheelDown(0); }

// The classic joysticks the joystick events read (pads 0 and 1).
bool JoystickRead(int32_t pad, JoystickState* out)
{
    WinmmJoyInfo info;
    if (!Gamepad_GetBackend()->WinmmGetPos(pad, &info)) return false;
    *out = JoystickState{info.x, info.y, info.buttons};
    return true;
}

}  // namespace

void Input_InstallRunServices()
{
    RunServices& s = Run_Services;
    s.ioUpdate = Update;
    s.ioClear = IO_Clear;
    s.ioClearVirtualButtons = IO_ClearVirtualButtons;
    s.ioDrawVirtualButtons = IO_DrawVirtualButtons;
    s.keyDown = IO_KeyDown;
    s.keyPressed = IO_KeyPressed;
    s.keyReleased = IO_KeyReleased;
    s.mouseDown = MouseDown;
    s.mousePressed = MousePressed;
    s.mouseReleased = MouseReleased;
    s.wheelUp = WheelUp;
    s.wheelDown = WheelDown;
    s.joystickRead = JoystickRead;
    s.gamepadPostDiscoveredForAll = Gamepad_PostDiscoveredForAll;
    s.gestureProcessStep = Gesture_ProcessStep;
}
