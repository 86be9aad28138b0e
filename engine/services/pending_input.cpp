// The input module until it lands: the window's input is not recorded, no
// key or mouse button is ever down, keyboard_string stays empty, no pad or
// joystick is found and no pause is raised. A mouse device 0..9 reads the
// live window position of the system mouse (device 0) or the origin.
#include "engine/graphics/neighbours.h"
#include "engine/graphics/window.h"
#include "engine/world/neighbour_services.h"

int32_t EventDataMap = -1;

int32_t IO_GetMouseButton(int32_t) { return 0; }
int32_t IO_GetLastMouseButton(int32_t) { return 0; }
void IO_SetMouseButton(int32_t, int32_t) {}
void IO_SetLastMouseButton(int32_t, int32_t) {}
int32_t IO_GetCurrentKey() { return 0; }
int32_t IO_GetLastKey() { return 0; }
void IO_SetCurrentKey(int32_t) {}
void IO_SetLastKey(int32_t) {}
uint32_t IO_GetLastChar() { return 0; }
void IO_SetLastChar(uint32_t) {}
const char* IO_GetKeyboardString() { return ""; }
void IO_SetKeyboardString(const char*) {}

void IO_OnKeyDown(int32_t, int32_t, bool) {}
void IO_OnKeyUp(int32_t, int32_t) {}
void IO_OnChar(uint32_t) {}
void IO_OnMouseDown(int32_t, int32_t, int32_t) {}
void IO_OnMouseUp(int32_t, int32_t, int32_t) {}
void IO_OnWheelUp(int32_t, int32_t, int32_t, bool*) {}
void IO_OnWheelDown(int32_t, int32_t, int32_t, bool*) {}
void IO_Clear() {}
void OS_RaisePauseEvent() {}
void XInput_PollConnections() {}
void DInput_RefreshDevices() {}
void DInput_CreatePadPool() {}
void DInput_Init() {}

bool IO_GetWindowMouse(int32_t device, int32_t* x, int32_t* y)
{
    if (device < 0 || device > 9) return false;
    *x = device == 0 ? LiveMouseX : 0;
    *y = device == 0 ? LiveMouseY : 0;
    return true;
}
