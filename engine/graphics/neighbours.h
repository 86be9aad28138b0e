// What graphics needs of its neighbours: the draw colour, until the drawing
// built-ins land (pending_draw_colour.cpp), the input module's window-input
// entry points (input/io_state.cpp, gamepad.cpp) and two file-path helpers
// (services/file_io.cpp).
#pragma once

#include <cstdint>

#include "engine/assets/texture.h"

// The draw colour state.
uint32_t Draw_GetColour();
float Draw_GetAlpha();
void Draw_SetColour(uint32_t colour);
void Draw_SetAlpha(float alpha);
// Clears the current render target with the colour (alpha in the top byte).
void Draw_Clear(uint32_t colour);

// The input module: the window procedure records window input into its live
// state, and coordinate conversions read the mouse of devices 0..9.
void IO_OnKeyDown(int32_t key, int32_t modifiers, bool repeat);
void IO_OnKeyUp(int32_t key, int32_t modifiers);
void IO_OnChar(uint32_t character);
void IO_OnMouseDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseUp(int32_t button, int32_t x, int32_t y);
void IO_OnWheelUp(int32_t modifiers, int32_t x, int32_t y, bool* handled);
void IO_OnWheelDown(int32_t modifiers, int32_t x, int32_t y, bool* handled);
void IO_Clear();
void OS_RaisePauseEvent();
void XInput_PollConnections();
void DInput_RefreshDevices();
void DInput_CreatePadPool();
void DInput_Init();
// The window position of a mouse device; false for a device above 9.
bool IO_GetWindowMouse(int32_t device, int32_t* x, int32_t* y);

// Files: the path under which a file may be written, and the folders of a path.
void Path_MapToSaveArea(char* out, int32_t size, const char* path);
void File_CreatePathFolders(const char* path);
