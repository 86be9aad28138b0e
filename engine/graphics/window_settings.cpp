#include "engine/graphics/window_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/window.h"
#include "engine/os/window.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

ViewPortEntry ViewPorts[VIEWPORT_COUNT];
int32_t WindowMinWidth = 0, WindowMaxWidth = 0, WindowMinHeight = 0, WindowMaxHeight = 0;
uint32_t WindowColour = 0xFF000000u;
int32_t CursorConstant = 0;
int32_t CursorEntry = 0;

namespace {

char* caption = nullptr;

constexpr float Pi = 3.1415927f;

// Conversions to int32 saturate (NaN gives 0): a far-off point must not be
// undefined behaviour.
int32_t Truncate(double v)
{
    if (!(v == v)) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

int32_t Nearest(double v)
{
    return Truncate(std::nearbyint(v));
}

// The room position each mouse device last had: with no client area to
// convert through, the mouse stays where it was in the room.
struct RoomPoint {
    int32_t x, y;
};
RoomPoint lastMouseRoom[10];

// The cursor-table entry of a cursor constant 0 .. -22.
int32_t CursorEntryOf(int32_t constant)
{
    switch (constant) {
    case 0: case -2: return 0;
    case -1: case -5: return 1;
    case -3: return 2;
    case -4: return 3;
    case -6: return 4;
    case -7: return 5;
    case -8: return 6;
    case -9: return 7;
    case -10: return 8;
    case -11: return 9;
    case -12: case -21: return 10;
    case -19: return 12;
    case -20: return 13;  // the one constant without an entry of its own shows help
    case -22: return 14;
    default: return 11;   // -13 .. -18
    }
}

// True when the window shows some of the application surface: a window 0
// wide or 0 high (minimised, or no window at all) has nothing to convert
// through.
bool ClientAreaShown()
{
    int32_t left, top, right, bottom;
    AppSurface_GetScreenRect(&left, &top, &right, &bottom);
    return ClientWidth - 2 * left > 0 && ClientHeight - 2 * top > 0;
}

// Window position to application-surface pixels (the first stage of every
// conversion); false, nothing written, when the client area is empty.
bool WindowToSurface(int32_t x, int32_t y, int32_t* ux, int32_t* uy)
{
    if (!ClientAreaShown()) return false;
    int32_t left, top, right, bottom;
    AppSurface_GetScreenRect(&left, &top, &right, &bottom);
    float aw = static_cast<float>(AppSurfaceWidth), ah = static_cast<float>(AppSurfaceHeight);
    *ux = Truncate(aw / static_cast<float>(ClientWidth - 2 * left) / ViewScaleX * static_cast<float>(x - left));
    *uy = Truncate(ah / static_cast<float>(ClientHeight - 2 * top) / ViewScaleY * static_cast<float>(y - top));
    return true;
}

// Records that qualify for hit tests: active, a visible room view without a surface.
bool Qualifies(int32_t index)
{
    const ViewPortEntry& entry = ViewPorts[index];
    if (!entry.active || index >= ROOM_VIEW_COUNT || !ActiveRoom) return false;
    RoomView* view = ActiveRoom->views[index];
    return view && view->visible && entry.surfaceId == -1;
}

}  // namespace

void Window_SetFullscreen(bool flag)
{
    if (flag == DisplayFullscreen) return;
    if (flag) {
        RestoreWidth = BackBufferWidth;
        RestoreHeight = BackBufferHeight;
        RestoreIsHeaderSize = false;
    }
    DisplayFullscreen = flag;
    DisplayResetCountdown = 1;
}

bool Window_GetFullscreen()
{
    return DisplayFullscreen;
}

void Window_CenteredClientPosition(int32_t displayW, int32_t displayH, int32_t outerW, int32_t outerH,
                                   int32_t frameLeft, int32_t frameTop, int32_t* x, int32_t* y)
{
    *x = (displayW - outerW) / 2 + frameLeft;
    *y = (displayH - outerH) / 2 + frameTop;
}

bool Window_IsFullscreen()
{
    if (!DisplayFullscreen) return false;
    // Asked for and not yet applied counts; once applied, the window says.
    return DisplayResetCountdown > 0 || !MainWindow || OS_WindowIsFullscreen(MainWindow);
}

void Window_SetPosition(int32_t x, int32_t y)
{
    OS_WindowSetClientPosition(MainWindow, x, y);
}

int32_t Window_GetX()
{
    int32_t x = 0, y = 0;
    OS_WindowGetClientPosition(MainWindow, &x, &y);
    return x;
}

int32_t Window_GetY()
{
    int32_t x = 0, y = 0;
    OS_WindowGetClientPosition(MainWindow, &x, &y);
    return y;
}

int32_t Window_GetWidth()
{
    int32_t w = 0, h = 0;
    if (!MainWindow) return ClientWidth;
    if (!OS_WindowGetClientSize(MainWindow, &w, &h)) {
        RunnerConsole->Print("GetClientRect failed (%d)\n", 0);
        return 0;
    }
    return w;
}

int32_t Window_GetHeight()
{
    int32_t w = 0, h = 0;
    if (!MainWindow) return ClientHeight;
    if (!OS_WindowGetClientSize(MainWindow, &w, &h)) return 0;
    return h;
}

void Window_SetSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return;
    PendingWidth = width;
    PendingHeight = height;
    if ((width != Window_GetWidth() || height != Window_GetHeight()) && !DisplayFullscreen &&
        DisplayResetCountdown <= 10 && DisplayResetCountdown != 1)
        DisplayResetCountdown = 10;
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    UserResized = true;
}

void Window_SetMinWidth(int32_t value) { WindowMinWidth = value; OS_WindowSetSizeLimits(MainWindow, WindowMinWidth, WindowMinHeight, WindowMaxWidth, WindowMaxHeight); }
void Window_SetMaxWidth(int32_t value) { WindowMaxWidth = value; OS_WindowSetSizeLimits(MainWindow, WindowMinWidth, WindowMinHeight, WindowMaxWidth, WindowMaxHeight); }
void Window_SetMinHeight(int32_t value) { WindowMinHeight = value; OS_WindowSetSizeLimits(MainWindow, WindowMinWidth, WindowMinHeight, WindowMaxWidth, WindowMaxHeight); }
void Window_SetMaxHeight(int32_t value) { WindowMaxHeight = value; OS_WindowSetSizeLimits(MainWindow, WindowMinWidth, WindowMinHeight, WindowMaxWidth, WindowMaxHeight); }

void Window_SetColour(uint32_t colour)
{
    WindowColour = colour | 0xFF000000u;
}

uint32_t Window_GetColour()
{
    return WindowColour & 0xFFFFFFu;
}

void Window_SetCaption(const char* text)
{
    // The text may be the caption itself (a window made again applies its
    // own): copy it before the old block is freed.
    size_t length = text ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(MemoryManager_AllocBlock(length + 1, __FILE__, __LINE__, false));
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    if (caption) MemoryManager_FreeBlock(caption);
    caption = copy;
    Window_ApplyCaption();
}

void Window_ApplyCaption()
{
    OS_WindowSetTitle(MainWindow, caption ? caption : "");
}

const char* Window_GetCaption()
{
    return caption ? caption : "";
}

void Window_SetCursor(int32_t constant)
{
    CursorConstant = constant;
    if (constant > 0 || constant < -22) return;
    CursorEntry = CursorEntryOf(constant);
    // The window system keeps the cursor it was last given, where the window
    // procedure would set it again on every move over the window: none while
    // the show-cursor option is off. So the option off hides it here.
    const bool shown = (GameOptions.flags & GAME_OPTION_SHOW_CURSOR) != 0;
    OS_CursorSet(shown && CursorEntry != 1 ? CursorEntry : -1);
}

int32_t Window_GetCursor()
{
    return CursorConstant;
}

void Window_SetMouse(int32_t x, int32_t y)
{
    if (MainWindow && OS_WindowHasFocus(MainWindow)) OS_WindowWarpMouse(MainWindow, x, y);
}

int32_t Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out, int32_t capacity)
{
    int32_t count = OS_DisplayCount();
    for (int32_t i = 0; i < count && (i + 1) * 8 <= capacity; ++i) {
        OsDisplayMode mode;
        if (!OS_DisplayCurrentMode(i, &mode)) mode = OsDisplayMode{0, 0, 0, 0, 0, 0, false};
        const double left = mode.x, top = mode.y, right = double(mode.x) + mode.width,
                     bottom = double(mode.y) + mode.height;
        double* r = out + i * 8;
        if (x2 > left && x1 < right && y2 > top && y1 < bottom) {
            r[0] = std::max(x1, left), r[1] = std::max(y1, top), r[2] = std::min(x2, right), r[3] = std::min(y2, bottom);
        } else {
            r[0] = r[1] = r[2] = r[3] = 0;
        }
        r[4] = left, r[5] = top, r[6] = right, r[7] = bottom;
    }
    return count;
}

int32_t Window_GetSavedWidth()
{
    return SavedWindowedWidth;
}

int32_t Window_GetSavedHeight()
{
    return SavedWindowedHeight;
}

void Device_ApplyViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (GfxDevice) GfxDevice->SetViewport(DeviceViewport{x, y, width, height, 0.0f, 1.0f});
}

void ViewPort_Set(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX,
                  float viewY, float viewWidth, float viewHeight, float angle, int32_t surfaceId, int32_t cameraId)
{
    if (index < 0 || index >= VIEWPORT_COUNT) return;
    ViewPorts[index] = ViewPortEntry{true,     viewX,     viewY,      viewWidth, viewHeight, portX,
                                     portY,    portWidth, portHeight, angle,     surfaceId,  cameraId};
}

void ViewPort_Clear(int32_t index)
{
    if (index >= 0 && index < VIEWPORT_COUNT) ViewPorts[index].active = false;
}

void ViewPorts_ClearAll()
{
    for (auto& entry : ViewPorts) entry.active = false;
}

void AppSurface_GetScreenRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    int32_t w = BackBufferWidth, h = BackBufferHeight;
    *left = 0, *top = 0, *right = w, *bottom = h;
    if (!KeepAspectRatio || !AppSurfaceInUse || AppSurfaceWidth <= 0 || AppSurfaceHeight <= 0) return;
    float aw = static_cast<float>(AppSurfaceWidth), ah = static_cast<float>(AppSurfaceHeight);
    float ratio = aw / ah;
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (fh > fw / ratio) {
        float scaled = ah / aw * fw;
        *top = Truncate((fh - scaled) * 0.5f);
        *bottom = Truncate(static_cast<float>(*top) + scaled);
    } else {
        float scaled = fh * ratio;
        *left = Truncate((fw - scaled) * 0.5f);
        *right = Truncate(static_cast<float>(*left) + scaled);
    }
}

bool View_WindowToRoom(int32_t view, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY)
{
    if (view < 0 || view >= VIEWPORT_COUNT) return false;
    const ViewPortEntry& entry = ViewPorts[view];
    if (!entry.active || entry.portWidth == 0 || entry.portHeight == 0) return false;
    int32_t ux, uy;
    if (!WindowToSurface(x, y, &ux, &uy)) return false;
    ux -= Truncate(entry.portX);
    uy -= Truncate(entry.portY);
    if (LayersMode) {
        ViewCamera* camera = CameraRegistry_Find(entry.cameraId);
        if (!camera) {
            *roomX = ux, *roomY = uy;
            return true;
        }
        float cx = static_cast<float>(ux) / entry.portWidth * 2 - 1, cy = static_cast<float>(uy) / entry.portHeight * 2 - 1;
        const Matrix44& ivp = camera->inverseViewProjection;
        *roomX = Truncate(ivp.m[0][0] * cx + ivp.m[1][0] * cy + ivp.m[3][0]);
        *roomY = Truncate(ivp.m[0][1] * cx + ivp.m[1][1] * cy + ivp.m[3][1]);
        return true;
    }
    float ex = static_cast<float>(ux) * entry.viewWidth / entry.portWidth;
    float ey = static_cast<float>(uy) * entry.viewHeight / entry.portHeight;
    if (std::fabs(entry.angle) < 0.0001f) {
        *roomX = Nearest(entry.viewX + ex);
        *roomY = Nearest(entry.viewY + ey);
        return true;
    }
    float a = -entry.angle * Pi / 180.0f;
    float dx = ex - entry.viewWidth / 2, dy = ey - entry.viewHeight / 2;
    *roomX = Nearest(std::sin(a) * dy + std::cos(a) * dx + entry.viewX + entry.viewWidth / 2);
    *roomY = Nearest(std::cos(a) * dy + entry.viewY + entry.viewHeight / 2 - std::sin(a) * dx);
    return true;
}

void View_RoomToWindow(int32_t view, float x, float y, int32_t* outX, int32_t* outY)
{
    *outX = Nearest(x);
    *outY = Nearest(y);
    if (view < 0 || view >= VIEWPORT_COUNT) return;
    const ViewPortEntry& entry = ViewPorts[view];
    if (!entry.active || entry.viewWidth == 0 || entry.viewHeight == 0) return;
    if (LayersMode) {
        ViewCamera* camera = CameraRegistry_Find(entry.cameraId);
        if (!camera) return;
        const Matrix44& vp = camera->viewProjection;
        float w = vp.m[0][3] * x + vp.m[1][3] * y + vp.m[3][3];
        *outX = Truncate(((vp.m[0][0] * x + vp.m[1][0] * y + vp.m[3][0]) / w * 0.5f + 0.5f) * entry.portWidth +
                         entry.portX);
        *outY = Truncate(((vp.m[0][1] * x + vp.m[1][1] * y + vp.m[3][1]) / w * 0.5f + 0.5f) * entry.portHeight +
                         entry.portY);
        return;
    }
    float cx = (x - entry.viewX) * entry.portWidth / entry.viewWidth;
    float cy = (y - entry.viewY) * entry.portHeight / entry.viewHeight;
    if (std::fabs(entry.angle) < 0.01f) {
        *outX = Nearest(entry.portX + cx);
        *outY = Nearest(entry.portY + cy);
        return;
    }
    float a = entry.angle * Pi / 180.0f;
    float dx = cx - entry.portWidth / 2, dy = cy - entry.portHeight / 2;
    *outX = Nearest(std::sin(a) * dy + std::cos(a) * dx + entry.portX + entry.portWidth / 2);
    *outY = Nearest(std::cos(a) * dy + entry.portY + entry.portHeight / 2 - std::sin(a) * dx);
}

int32_t Views_FindAtWindowPoint(int32_t x, int32_t y)
{
    if (!ActiveRoom) return -1;
    for (int32_t i = VIEWPORT_COUNT - 1; i >= 0; --i) {
        if (!Qualifies(i)) continue;
        const ViewPortEntry& entry = ViewPorts[i];
        if (LayersMode) {
            int32_t ux, uy;
            if (!WindowToSurface(x, y, &ux, &uy)) return -1;
            if (entry.portX <= ux && ux < entry.portX + entry.portWidth && entry.portY <= uy &&
                uy < entry.portY + entry.portHeight)
                return i;
        } else {
            int32_t rx = 0, ry = 0;
            if (!View_WindowToRoom(i, x, y, &rx, &ry)) continue;
            if (entry.viewX <= rx && rx < entry.viewX + entry.viewWidth && entry.viewY <= ry &&
                ry < entry.viewY + entry.viewHeight)
                return i;
        }
    }
    return -1;
}

bool Views_WindowToRoom(int32_t x, int32_t y, int32_t* roomX, int32_t* roomY)
{
    int32_t left, top, right, bottom;
    AppSurface_GetScreenRect(&left, &top, &right, &bottom);
    if (ActiveRoom && !ClientAreaShown()) return false;
    bool any = false, converted = false;
    if (ActiveRoom) {
        for (int32_t i = VIEWPORT_COUNT - 1; i >= 0; --i) {
            if (!Qualifies(i)) continue;
            any = true;
            const ViewPortEntry& entry = ViewPorts[i];
            // A view whose port is 0 wide or high converts nothing: it shows
            // no part of the window, so the point lies in none of its room.
            // What the out-values held before (another view's conversion, the
            // caller's start) must not decide that it does.
            if (!View_WindowToRoom(i, x, y, roomX, roomY)) continue;
            converted = true;
            if (entry.viewX <= *roomX && *roomX < entry.viewX + entry.viewWidth && entry.viewY <= *roomY &&
                *roomY < entry.viewY + entry.viewHeight)
                return true;
        }
    }
    // The conversion through the last record tried stands; when none of the
    // records converted the point, nothing was written.
    if (any) return converted;
    if (ActiveRoom) {
        *roomX = Truncate(static_cast<double>(x - left) * ActiveRoom->width / (ClientWidth - 2 * left));
        *roomY = Truncate(static_cast<double>(y - top) * ActiveRoom->height / (ClientHeight - 2 * top));
    } else {
        *roomX = x - left;
        *roomY = y - top;
    }
    return true;
}

void Window_DeviceMouseToRoom(int32_t device, int32_t* roomX, int32_t* roomY)
{
    *roomX = *roomY = 0;
    int32_t x = 0, y = 0;
    if (device < 0 || device > 9 || !IO_GetWindowMouse(device, &x, &y)) return;
    RoomPoint& last = lastMouseRoom[device];
    if (!ActiveRoom) {
        last = {x, y};
    } else {
        // Starts from where the mouse was: views of no size leave it there.
        RoomPoint converted = last;
        if (Views_WindowToRoom(x, y, &converted.x, &converted.y)) last = converted;
    }
    *roomX = last.x, *roomY = last.y;
}

double Window_DeviceMouseRoomX(int32_t device)
{
    int32_t x, y;
    Window_DeviceMouseToRoom(device, &x, &y);
    return x;
}

double Window_DeviceMouseRoomY(int32_t device)
{
    int32_t x, y;
    Window_DeviceMouseToRoom(device, &x, &y);
    return y;
}

int32_t Window_ViewMouseX(int32_t view)
{
    // An inactive view gives the mouse's window position.
    int32_t x = 0, y = 0, rx, ry;
    IO_GetWindowMouse(0, &x, &y);
    return View_WindowToRoom(view, x, y, &rx, &ry) ? rx : x;
}

int32_t Window_ViewMouseY(int32_t view)
{
    int32_t x = 0, y = 0, rx, ry;
    IO_GetWindowMouse(0, &x, &y);
    return View_WindowToRoom(view, x, y, &rx, &ry) ? ry : y;
}

int32_t Window_MouseX()
{
    int32_t x = 0, y = 0;
    IO_GetWindowMouse(0, &x, &y);
    return x;
}

int32_t Window_MouseY()
{
    int32_t x = 0, y = 0;
    IO_GetWindowMouse(0, &x, &y);
    return y;
}
