#include "engine/graphics/window.h"

#include <algorithm>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/messages.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/message_box.h"
#include "engine/os/window.h"
#include "engine/world/run_state.h"
#include "engine/world/step_dispatch.h"

OsWindow* MainWindow = nullptr;
uint32_t WindowOptionFlags = 0;
bool ChainedGamePrepared = false;
bool WindowHasFocus = true;
bool WindowSizing = false;
bool SkipNextSize = true;
int32_t MouseCaptureCount = 0;
int32_t RightShiftScanCode = 0;
int32_t LiveMouseX = 0, LiveMouseY = 0;

namespace {

enum : int32_t {
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_RETURN = 0x0D, VK_F4 = 0x73,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
};

int32_t Modifiers()
{
    return (OS_KeyIsDown(VK_SHIFT) ? 1 : 0) | (OS_KeyIsDown(VK_MENU) ? 2 : 0) | (OS_KeyIsDown(VK_CONTROL) ? 4 : 0);
}

void KeyDown(const OsEvent& event)
{
    int32_t key = event.key;
    if (key == VK_F4 && OS_KeyIsDown(VK_MENU)) {
        // Alt+F4: ends a game that was about to start another; otherwise the
        // window system closes the window as usual.
        if (ChainedGamePrepared) {
            Game_End();
            IO_OnKeyDown(VK_F4, Modifiers(), event.repeat);
        }
        return;
    }
    // Mend: a held Alt+Enter switches once. Each of its key repeats (some 30
    // a second) would switch the display again, each switch a device reset,
    // and leave it in whichever state the release happened to catch.
    if (key == VK_RETURN && OS_KeyIsDown(VK_MENU) && (GameOptions.flags & GAME_OPTION_ALT_ENTER) &&
        !event.repeat) {
        Window_SetFullscreen(!Window_GetFullscreen());
    }
    int32_t modifiers = Modifiers();
    IO_OnKeyDown(key, modifiers, event.repeat);
    switch (key) {
    case VK_MENU: IO_OnKeyDown(event.extended ? VK_RMENU : VK_LMENU, Modifiers(), event.repeat); break;
    case VK_CONTROL: IO_OnKeyDown(event.extended ? VK_RCONTROL : VK_LCONTROL, Modifiers(), event.repeat); break;
    case VK_SHIFT:
        if (OS_KeyIsDown(VK_RSHIFT)) {
            RightShiftScanCode = event.scanCode;
            IO_OnKeyDown(VK_RSHIFT, Modifiers(), event.repeat);
        } else {
            IO_OnKeyDown(VK_LSHIFT, Modifiers(), event.repeat);
        }
        break;
    default: break;
    }
}

void KeyUp(const OsEvent& event)
{
    int32_t key = event.key;
    IO_OnKeyUp(key, Modifiers());
    switch (key) {
    case VK_MENU: IO_OnKeyUp(event.extended ? VK_RMENU : VK_LMENU, Modifiers()); break;
    case VK_CONTROL: IO_OnKeyUp(event.extended ? VK_RCONTROL : VK_LCONTROL, Modifiers()); break;
    case VK_SHIFT:
        IO_OnKeyUp(event.scanCode == RightShiftScanCode && RightShiftScanCode != 0 ? VK_RSHIFT : VK_LSHIFT,
                   Modifiers());
        break;
    default: break;
    }
}

// Frames in a row that a full-screen game's window has not covered the display.
int32_t FramesKeptInWindow = 0;

// The window made before it had a frame, and the corner its client area was
// given then; none once it has been placed by its frame.
OsWindow* UnframedWindow = nullptr;
int32_t UnframedX = 0, UnframedY = 0;

// Mend: the window's making centres its frame on the screen, but a window
// manager gives a window its frame only as it shows it, putting the frame's
// corner where the client area was asked for (openbox does): the window stood
// right of and below its place, the game's 1309 x 736 on a 1366 x 768 screen
// 4 pixels past the screen's foot under a frame 20 high above and 5 below,
// until a reset placed it again. The first frame the window has, it is
// centred by it as its making centres it, as far as the frame lies on the
// screen. A window that no longer stands where it was made (moved by a
// script, the user or the window manager's own placement, or full screen)
// stays where it is, and so does one a reset has placed by its frame since.
void CentreOnceFramed()
{
    if (!UnframedWindow || UnframedWindow != MainWindow) return;
    int32_t frameLeft = 0, frameTop = 0;
    if (!OS_WindowGetFrame(MainWindow, &frameLeft, &frameTop) || (frameLeft == 0 && frameTop == 0)) return;
    UnframedWindow = nullptr;
    int32_t x = 0, y = 0, outerW = 0, outerH = 0;
    if (!OS_WindowGetClientPosition(MainWindow, &x, &y) || !OS_WindowGetOuterSize(MainWindow, &outerW, &outerH))
        return;
    const bool asMade =
        (x == UnframedX && y == UnframedY) || (x - frameLeft == UnframedX && y - frameTop == UnframedY);
    if (!asMade) return;
    Window_CenteredClientPosition(Display_GetWidth(), Display_GetHeight(), outerW, outerH, frameLeft, frameTop, &x,
                                  &y);
    OS_WindowSetClientPosition(MainWindow, x, y);
    Window_MoveOnScreen();
}

// The game asked for full screen but the window system keeps (or has put
// back) the window in a window, as one that cannot or will not go full screen
// does, or a user who sizes the window does: the device follows the window
// instead of drawing a screen-sized picture into it, and the game reads the
// window's size (window_get_fullscreen is already false).
void LeaveFullscreenKeptByWindowSystem()
{
    DisplayFullscreen = false;
    RestoreWidth = RestoreHeight = -1;
    OS_WindowLeaveFullscreen(MainWindow);
    int32_t width = 0, height = 0;
    OS_WindowGetClientSize(MainWindow, &width, &height);
    SkipNextSize = false;
    FramesKeptInWindow = 0;
    UserResized = true;
    PendingWidth = width > 0 ? width : 1;
    PendingHeight = height > 0 ? height : 1;
    DisplayResetCountdown = 10;
}

void Resized(int32_t width, int32_t height)
{
    if (WindowSizing) return;
    if (DisplayFullscreen) {
        // Mend: only a window that has been shown can have been kept in a
        // window by the window system. The notice of the size the window was
        // made with comes before the first frame shows it, while a window
        // asked full screen is still hidden and no window manager has had it:
        // taken as the window system's answer, a game asking full screen in
        // its header never went full screen under one that gives it (openbox).
        if (DisplayResetCountdown == 0 && MainWindow && !WindowNotShown && !OS_WindowIsFullscreen(MainWindow))
            LeaveFullscreenKeptByWindowSystem();
        return;
    }
    // The notice that comes with the window's first showing carries the size
    // the device was made with; SDL sends none, so the first notice of
    // another size is a real change.
    if (SkipNextSize) {
        SkipNextSize = false;
        if (width == BackBufferWidth && height == BackBufferHeight) return;
    }
    UserResized = true;
    if (width != 0 && height != 0) {
        PendingWidth = width;
        PendingHeight = height;
    } else {
        PendingWidth = PendingHeight = -1;
    }
    DisplayResetCountdown = 10;
}

}  // namespace

void Window_HoldAsMade(int32_t* width, int32_t* height, uint32_t optionFlags)
{
    const bool keepAspect = (optionFlags & WINOPT_KEEP_ASPECT) != 0;
    const int32_t screenW = Display_GetWidth(), screenH = Display_GetHeight();
    if (*width > screenW) {
        if (keepAspect) *height = static_cast<int32_t>(static_cast<float>(screenW) / *width * *height);
        *width = screenW;
    }
    const int32_t frame = (optionFlags & WINOPT_BORDERLESS) ? 0 : OS_CaptionHeight() + 2 * OS_FrameThickness();
    if (*height > screenH - frame) {
        if (keepAspect) *width = static_cast<int32_t>(static_cast<float>(screenH - frame) / *height * *width);
        *height = screenH - frame;
    }
}

void Window_Create(int32_t width, int32_t height, uint32_t optionFlags)
{
    WindowOptionFlags = optionFlags;
    bool borderless = (optionFlags & WINOPT_BORDERLESS) != 0;
    bool fullscreen = (optionFlags & WINOPT_FULLSCREEN) != 0;
    BorderlessWindow = borderless;
    DInput_CreatePadPool();
    int32_t headerWidth = width, headerHeight = height;
    int32_t screenW = Display_GetWidth(), screenH = Display_GetHeight();
    Window_HoldAsMade(&width, &height, optionFlags);
    ClientWidth = WindowOuterWidth = width;
    ClientHeight = WindowOuterHeight = height;
    MainWindow = nullptr;
    // A new window (each game of the process makes its own): not shown yet,
    // its first frame shows it, and it has no size limits; a chained game's
    // window would stay hidden otherwise, and the first game's limits would
    // come back with the next limit set.
    WindowNotShown = true;
    WindowMinWidth = WindowMaxWidth = WindowMinHeight = WindowMaxHeight = 0;
    SavedWindowedWidth = HeaderWindowWidth = headerWidth;
    SavedWindowedHeight = HeaderWindowHeight = headerHeight;
    if (fullscreen) {
        RestoreWidth = headerWidth;
        RestoreHeight = headerHeight;
        RestoreIsHeaderSize = true;
    }
    int32_t left = (screenW - width) / 2, top = (screenH - height) / 2;
    RunnerConsole->Print("AdjustWindowRectEx\n");
    // The class's icons: the program's icon at the big and the small size.
    OsIconImage bigIcon, smallIcon;
    const bool haveBig = OS_LoadIcon(ProgramIconResource, OS_LargeIconSize(), &bigIcon);
    if (!haveBig) RunnerConsole->Print("Unable to load icon\n");
    const bool haveSmall = OS_LoadIcon(ProgramIconResource, OS_SmallIconSize(), &smallIcon);
    if (!haveSmall) RunnerConsole->Print("Unable to load small icon\n");
    RunnerConsole->Print("RegisterClassEx\n");
    RunnerConsole->Print("CreateWindowEx\n");
    uint32_t flags = OSWIN_OPENGL | OSWIN_HIDDEN;
    if (borderless) flags |= OSWIN_BORDERLESS;
    if ((optionFlags & WINOPT_RESIZABLE) && !borderless) flags |= OSWIN_RESIZABLE;
    if (fullscreen) flags |= OSWIN_FULLSCREEN;
    Messages_SetWindowProcedure(Window_Proc);
    MainWindow = OS_WindowCreate("", left, top, width, height, flags);
    if (!MainWindow) {
        RunnerConsole->Print("Failed to create mainwindow\n");
        return;
    }
    // A window the window system could not make (no display, one that could
    // not be opened, or SDL refused it) is a failed creation, said as one;
    // the game still goes on offscreen, which the headless device draws into.
    if (!OS_WindowCanBeSeen(MainWindow) && !OS_NoWindowAsked())
        RunnerConsole->Print("Failed to create mainwindow\n");
    OS_WindowGetOuterSize(MainWindow, &WindowOuterWidth, &WindowOuterHeight);
    // The window goes where its frame, title bar and all, is centred on the
    // screen; the frame is known once the window system has made the window.
    // A full-screen or borderless window has none.
    int32_t frameLeft = 0, frameTop = 0;
    OS_WindowGetFrame(MainWindow, &frameLeft, &frameTop);
    if (!fullscreen && !borderless) {
        int32_t x = left, y = top;
        Window_CenteredClientPosition(screenW, screenH, WindowOuterWidth, WindowOuterHeight, frameLeft, frameTop, &x,
                                      &y);
        if (x != left || y != top) OS_WindowSetClientPosition(MainWindow, x, y);
    }
    // A window manager gives the window its frame only as it shows the
    // window: it is centred by that frame once it has one (Window_FollowWindowSystem).
    UnframedWindow = nullptr;
    if (!borderless && frameLeft == 0 && frameTop == 0 && OS_WindowCanBeSeen(MainWindow)) {
        UnframedWindow = MainWindow;
        OS_WindowGetClientPosition(MainWindow, &UnframedX, &UnframedY);
    }
    Window_SetCaption(Window_GetCaption());
    OS_WindowSetIcons(MainWindow, haveBig ? &bigIcon : nullptr, haveSmall ? &smallIcon : nullptr);
    if ((optionFlags & WINOPT_SHOW_CURSOR) && (GameOptions.flags & GAME_OPTION_SHOW_CURSOR)) {
        CursorEntry = 0;
        CursorConstant = 0;
        OS_CursorSet(0);
    } else {
        CursorEntry = -1;
        CursorConstant = -1;
        OS_CursorSet(-1);
    }
    // With -nodirectinput this makes the four XInput slots only.
    DInput_Init();
}

bool Window_IsActive() { return WindowHasFocus; }

void Window_FollowWindowSystem()
{
    CentreOnceFramed();
    if (!DisplayFullscreen || !MainWindow || DisplayResetCountdown != 0 || OS_WindowIsFullscreen(MainWindow)) {
        FramesKeptInWindow = 0;
        return;
    }
    // A window manager takes a moment to carry out the request: half a second.
    if (++FramesKeptInWindow >= 30) LeaveFullscreenKeptByWindowSystem();
}

void Window_Proc(const OsEvent& event)
{
    switch (event.kind) {
    case OSEV_CLOSE:
        Message_PostQuit();
        break;
    case OSEV_RESIZED:
        Resized(event.width, event.height);
        break;
    case OSEV_FOCUS_GAINED:
        IO_Clear();
        WindowHasFocus = true;
        break;
    case OSEV_FOCUS_LOST:
        // The pause event only when another program took the activation, not
        // one of this program's own boxes. The input is cleared for a box of
        // the program too: the box takes the key and button releases, so a key
        // held as it opened would read held until some later clear.
        if (!event.toOwnWindow) OS_RaisePauseEvent();
        IO_Clear();
        WindowHasFocus = false;
        break;
    case OSEV_KEYDOWN:
        KeyDown(event);
        break;
    case OSEV_KEYUP:
        KeyUp(event);
        break;
    case OSEV_CHAR:
        IO_OnChar(event.character);
        break;
    case OSEV_MOUSEMOVE:
        LiveMouseX = event.x;
        LiveMouseY = event.y;
        break;
    case OSEV_MOUSEDOWN:
        ++MouseCaptureCount;
        IO_OnMouseDown(event.button, event.x, event.y);
        break;
    case OSEV_MOUSEUP:
        if (--MouseCaptureCount <= 0) MouseCaptureCount = 0;
        IO_OnMouseUp(event.button, event.x, event.y);
        break;
    case OSEV_WHEEL: {
        uint32_t buttons = OS_MouseButtons();
        int32_t modifiers = (OS_KeyIsDown(VK_SHIFT) ? 1 : 0) | (OS_KeyIsDown(VK_MENU) ? 2 : 0) |
                            (OS_KeyIsDown(VK_CONTROL) ? 4 : 0) | (buttons & 1 ? 8 : 0) | (buttons & 2 ? 16 : 0) |
                            (buttons & 4 ? 32 : 0);
        bool handled = false;
        if (event.wheel > 0) IO_OnWheelUp(modifiers, event.x, event.y, &handled);
        else if (event.wheel < 0) IO_OnWheelDown(modifiers, event.x, event.y, &handled);
        break;
    }
    case OSEV_DEVICECHANGE:
        Joystick_PollConnected();
        XInput_PollConnections();
        if (!DirectInputDisabled) DInput_RefreshDevices();
        break;
    default:
        break;
    }
}

void Window_PumpMessages()
{
    Messages_Pump();
}

namespace {

// The screen the window is on (a window on a second monitor stays there),
// the window's client position and size, and its frame: the frame's size and
// its width on the left and height above the client area.
struct WindowPlace {
    OsDisplayMode screen;
    int32_t x, y, width, height, frameW, frameH, frameLeft, frameTop;
};

bool ReadWindowPlace(WindowPlace* place)
{
    if (!MainWindow || !OS_DisplayCurrentMode(OS_WindowDisplay(MainWindow), &place->screen) ||
        place->screen.width <= 0 || place->screen.height <= 0)
        return false;
    int32_t outerW = 0, outerH = 0;
    if (!OS_WindowGetClientSize(MainWindow, &place->width, &place->height) ||
        !OS_WindowGetOuterSize(MainWindow, &outerW, &outerH) ||
        !OS_WindowGetClientPosition(MainWindow, &place->x, &place->y))
        return false;
    place->frameLeft = place->frameTop = 0;
    OS_WindowGetFrame(MainWindow, &place->frameLeft, &place->frameTop);
    place->frameW = outerW - place->width;
    place->frameH = outerH - place->height;
    return true;
}

// Brings the frame of a client area of width x height onto the screen along
// the axes `wholeX` and `wholeY`: there the frame reaches no farther than the
// screen's right or bottom edge and its corner lies on the screen (when the
// frame is wider or taller than the screen, it stays at the left or top
// edge). Along any other axis the window keeps its corner, as the script or
// the user put it.
void PlaceFrameOnScreen(const WindowPlace& place, int32_t width, int32_t height, bool wholeX, bool wholeY)
{
    const OsDisplayMode& screen = place.screen;
    const int32_t lastLeft = screen.x + screen.width - (width + place.frameW);
    const int32_t lastTop = screen.y + screen.height - (height + place.frameH);
    const int32_t x = place.x - place.frameLeft, y = place.y - place.frameTop;
    const int32_t left = wholeX ? std::max(screen.x, std::min(x, lastLeft)) : x;
    const int32_t top = wholeY ? std::max(screen.y, std::min(y, lastTop)) : y;
    if (left + place.frameLeft != place.x || top + place.frameTop != place.y)
        OS_WindowSetClientPosition(MainWindow, left + place.frameLeft, top + place.frameTop);
}

}  // namespace

void Window_KeepOnScreen(int32_t* width, int32_t* height)
{
    WindowPlace place;
    if (!ReadWindowPlace(&place)) return;
    const int32_t asked[2] = {*width, *height};
    const int32_t roomW = place.screen.width - place.frameW, roomH = place.screen.height - place.frameH;
    // Mend (the hold, finished): where the options keep the picture's aspect,
    // a size held keeps the shape asked for, as the window's making holds the
    // header's size. Held along one axis only, the 16:9 the game asks of a
    // window as wide as the screen (1364 x 767 on a 1366 x 768 screen under a
    // frame 25 high) became 1364 x 743, a window of another shape than the
    // picture, with bands beside it; it is 1321 x 743.
    if (WindowOptionFlags & WINOPT_KEEP_ASPECT) {
        if (*width > roomW && *width > 0) {
            *height = static_cast<int32_t>(static_cast<float>(roomW) / *width * *height);
            *width = roomW;
        }
        if (*height > roomH && *height > 0) {
            *width = static_cast<int32_t>(static_cast<float>(roomH) / *height * *width);
            *height = roomH;
        }
    }
    *width = std::max(1, std::min(*width, roomW));
    *height = std::max(1, std::min(*height, roomH));
    PlaceFrameOnScreen(place, *width, *height, *width != asked[0], *height != asked[1]);
}

void Window_MoveOnScreen()
{
    WindowPlace place;
    if (ReadWindowPlace(&place)) PlaceFrameOnScreen(place, place.width, place.height, true, true);
}

void Window_ResizeToPending()
{
    if (DisplayFullscreen || PendingWidth == -1 || PendingHeight == -1 || !MainWindow) return;
    Device_CompletePresent();  // the last frame is swapped at the size it was drawn for
    // Mend: the window keeps its top-left corner as it takes the new size
    // (a script's window_set_size and window_set_rectangle, and the game's
    // own sizing, which holds a window 16:9 of its width, all come here), and
    // a size past the screen put the title bar out of reach. Such a size is
    // held to the screen less the frame, and along each axis held the frame
    // is brought onto the screen; the reset then takes the size as it is.
    // Along an axis whose size fits the window keeps the corner it was given,
    // wherever the script or the user put it.
    Window_KeepOnScreen(&PendingWidth, &PendingHeight);
    OS_WindowSetClientSize(MainWindow, PendingWidth, PendingHeight);
    // Mend: the pending size is the size the window took, as the window's
    // size notice gives it, which comes only at the next look at the events.
    // A window manager may hold the window at another size (one maximised on
    // one axis holds it there): drawn for the size asked until that notice,
    // and asked it again each frame, the window was drawn for a size it did
    // not have and the game waited for the window manager's refusal each time.
    OS_WindowGetClientSize(MainWindow, &PendingWidth, &PendingHeight);
    Render_SetSize(PendingWidth, PendingHeight);
}

void Window_ApplyPendingSize()
{
    Window_ResizeToPending();
}

void Window_BringToFront()
{
    if (!MainWindow) return;
    OS_WindowShow(MainWindow);
    OS_WindowRaise(MainWindow);
}

void Window_PlacedWithFrame()
{
    UnframedWindow = nullptr;
}

void Window_Destroy(OsWindow* window)
{
    if (window == MainWindow) MainWindow = nullptr;
    if (window == UnframedWindow) UnframedWindow = nullptr;
    OS_WindowDestroy(window);
}
