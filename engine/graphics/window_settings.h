// The script-facing settings of the game window (caption, position, size,
// full screen, size limits, cursor, colour) and the conversions between
// window and room coordinates through the views and the letterboxed
// application surface.
#pragma once

#include <cstdint>

struct ViewPortEntry {
    bool active;
    float viewX, viewY, viewWidth, viewHeight;
    float portX, portY, portWidth, portHeight;
    float angle;
    int32_t surfaceId;
    int32_t cameraId;
};
constexpr int32_t VIEWPORT_COUNT = 32;
extern ViewPortEntry ViewPorts[VIEWPORT_COUNT];

extern int32_t WindowMinWidth, WindowMaxWidth, WindowMinHeight, WindowMaxHeight;
extern uint32_t WindowColour;   // with alpha 0xFF
extern int32_t CursorConstant;
extern int32_t CursorEntry;     // the cursor-table entry shown, -1 none

void Window_SetFullscreen(bool flag);
bool Window_GetFullscreen();  // the full-screen flag as asked for
// Full screen on or pending: the window's own state once the request was
// applied (a window manager may refuse it).
bool Window_IsFullscreen();
// window_center: the client position that puts the outer rectangle at
// ((display - outer) / 2) in integer division, given the frame's left width
// and top height.
void Window_CenteredClientPosition(int32_t displayW, int32_t displayH, int32_t outerW, int32_t outerH,
                                   int32_t frameLeft, int32_t frameTop, int32_t* x, int32_t* y);
void Window_SetPosition(int32_t x, int32_t y);
int32_t Window_GetX();
int32_t Window_GetY();
int32_t Window_GetWidth();
int32_t Window_GetHeight();
void Window_SetSize(int32_t width, int32_t height);
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_SetMinWidth(int32_t value);
void Window_SetMaxWidth(int32_t value);
void Window_SetMinHeight(int32_t value);
void Window_SetMaxHeight(int32_t value);
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
void Window_SetCaption(const char* text);
void Window_ApplyCaption();
const char* Window_GetCaption();
void Window_SetCursor(int32_t constant);
int32_t Window_GetCursor();
void Window_SetMouse(int32_t x, int32_t y);
// Per monitor 8 values into out (capacity in values): the intersection, then
// the monitor rectangle. Returns the monitor count.
int32_t Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out, int32_t capacity);
int32_t Window_GetSavedWidth();
int32_t Window_GetSavedHeight();
void Device_ApplyViewport(int32_t x, int32_t y, int32_t width, int32_t height);

void ViewPort_Set(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX,
                  float viewY, float viewWidth, float viewHeight, float angle, int32_t surfaceId, int32_t cameraId);
void ViewPort_Clear(int32_t index);
void ViewPorts_ClearAll();

void AppSurface_GetScreenRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// False (nothing written) for a record that is not active or has an empty
// port, and when the window's client area is empty (0 wide or 0 high).
bool View_WindowToRoom(int32_t view, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
void View_RoomToWindow(int32_t view, float x, float y, int32_t* outX, int32_t* outY);
// -1 also when the client area is empty.
int32_t Views_FindAtWindowPoint(int32_t x, int32_t y);
// False (nothing written) when there is a room but the client area is empty,
// and when every view it walks has a port 0 wide or high.
bool Views_WindowToRoom(int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
// A mouse over an empty client area keeps the room position it last had.
void Window_DeviceMouseToRoom(int32_t device, int32_t* roomX, int32_t* roomY);
double Window_DeviceMouseRoomX(int32_t device);
double Window_DeviceMouseRoomY(int32_t device);
int32_t Window_ViewMouseX(int32_t view);
int32_t Window_ViewMouseY(int32_t view);
int32_t Window_MouseX();
int32_t Window_MouseY();
