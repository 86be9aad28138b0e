// The game's top-level window and the displays, on SDL2. Without a display
// (or with LAWNSIEGE_OFFSCREEN=1) a window is a record of a client size that
// nothing shows: the device then draws offscreen.
#pragma once

#include <cstdint>
#include <vector>

struct OsWindow;

struct OsDisplayMode {
    int32_t width, height;
    int32_t bitsPerPixel;
    int32_t refreshRate;  // 0 when unknown
    int32_t x, y;         // desktop position of the display
    bool interlaced;
};

// Displays. Offscreen there is one 1920 x 1080, 32-bit, 60 Hz display.
int32_t OS_DisplayCount();
bool OS_DisplayCurrentMode(int32_t display, OsDisplayMode* out);
// The display the window lies on most (0 offscreen or when the system cannot say).
int32_t OS_WindowDisplay(OsWindow* window);
// The size the display reports when there is no window system (offscreen):
// 1920 x 1080 unless a test gives another.
void OS_SetOffscreenDisplaySize(int32_t width, int32_t height);
// The frame an offscreen window reports (left, top with the caption, right,
// bottom): none unless a test gives one, as a window manager would draw it,
// and none while the window is full screen.
void OS_SetOffscreenWindowFrame(int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t OS_DisplayModeCount(int32_t display);
bool OS_DisplayMode(int32_t display, int32_t index, OsDisplayMode* out);
const char* OS_DisplayName(int32_t display);
// Asks for a display mode change (test only: nothing is changed). Zero fields keep the current value.
bool OS_DisplaySetMode(int32_t display, int32_t width, int32_t height, int32_t frequency, int32_t bits, bool test);
// Height of a caption bar and width of a sizing frame (0 offscreen).
int32_t OS_CaptionHeight();
int32_t OS_FrameThickness();

// An icon image, rows top-down, each pixel 0xAARRGGBB.
struct OsIconImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
// The program's own icons, as the program image carries them: the icon of a
// resource number at a size in pixels; false when it carries no such icon.
using OsIconLoader = bool (*)(int32_t resource, int32_t size, OsIconImage* out);
// The program installs its loader; none (null) means the program carries no icons.
void OS_SetIconLoader(OsIconLoader loader);
bool OS_LoadIcon(int32_t resource, int32_t size, OsIconImage* out);
// The sizes of big and small icons.
int32_t OS_LargeIconSize();
int32_t OS_SmallIconSize();

enum : uint32_t {
    OSWIN_BORDERLESS = 1,
    OSWIN_RESIZABLE = 2,
    OSWIN_FULLSCREEN = 4,
    OSWIN_HIDDEN = 8,
    OSWIN_OPENGL = 16,
};

// Creates a window with a client area of width x height at the client
// position (x, y); offscreen when no display is available. Offscreen, SIGINT,
// SIGTERM and SIGHUP then come as a close event, as they do with a display.
// Unless the offscreen mode was asked for, a window that cannot be shown is
// said on standard error, with the reason, once a process.
OsWindow* OS_WindowCreate(const char* title, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
void OS_WindowDestroy(OsWindow* window);
bool OS_WindowIsOffscreen(const OsWindow* window);
// The window shows on a display: it is no offscreen record, nor one of a
// driver that shows nothing which SDL took unasked (no display could be opened).
bool OS_WindowCanBeSeen(const OsWindow* window);
void OS_WindowShow(OsWindow* window);
void OS_WindowRaise(OsWindow* window);
void OS_WindowSetTitle(OsWindow* window, const char* utf8);
// The window's big and small icons (null: none). The window system shows one
// image and scales it: the big one, else the small one.
void OS_WindowSetIcons(OsWindow* window, const OsIconImage* big, const OsIconImage* small);
// The width of the icon the window shows, 0 for none.
int32_t OS_WindowIconWidth(const OsWindow* window);
bool OS_WindowGetClientSize(OsWindow* window, int32_t* width, int32_t* height);
// The outer size including the frame.
bool OS_WindowGetOuterSize(OsWindow* window, int32_t* width, int32_t* height);
bool OS_WindowGetClientPosition(OsWindow* window, int32_t* x, int32_t* y);
void OS_WindowSetClientPosition(OsWindow* window, int32_t x, int32_t y);
// A new client size; the window keeps its corner where the window manager
// allows it. A maximised window keeps the size its window manager gives it,
// and any window has, to SDL and to the client size read after, the size the
// window system gave it, which may not be the size asked.
void OS_WindowSetClientSize(OsWindow* window, int32_t width, int32_t height);
// Leaving full screen returns once the window has its frame again (or the
// window manager has given none within a quarter of a second). Where no
// window manager runs, which would carry out the request, the window itself
// is put over its display (so too a window made full screen), and back at its
// client place and size as it leaves; a client place asked meanwhile is kept
// for that return.
void OS_WindowSetFullscreen(OsWindow* window, bool fullscreen);
// Whether the window is full screen now (covering its display), not only asked to be.
bool OS_WindowIsFullscreen(OsWindow* window);
// Whether the window manager holds the window maximised (never offscreen).
bool OS_WindowIsMaximised(OsWindow* window);
// Gives up full screen where the window system kept the window in a window,
// keeping the size the window has.
void OS_WindowLeaveFullscreen(OsWindow* window);
// The size an SDL window has on the screen (for the GL context's drawable).
struct SDL_Window;
void OS_SDLWindowRealSize(SDL_Window* sdl, int* width, int* height);
// The size the window system gives the window at this moment, asked of it
// (SDL's own figure is the one of the last notice it took in); false when
// the window system cannot say.
bool OS_SDLWindowSystemSize(SDL_Window* sdl, int* width, int* height);
// The frame's width on the left and height above the client area (caption
// included); false (and 0, 0) when unknown or offscreen.
bool OS_WindowGetFrame(OsWindow* window, int32_t* left, int32_t* top);
void OS_WindowSetBorderless(OsWindow* window, bool borderless);
void OS_WindowSetSizeLimits(OsWindow* window, int32_t minW, int32_t minH, int32_t maxW, int32_t maxH);
bool OS_WindowHasFocus(OsWindow* window);
// Whether the pointer lies over the window's client area where the window
// shows it, as the window system says: not over its frame, another window
// above it, or off it. Offscreen nothing is above the window: true.
bool OS_WindowHasMouse(OsWindow* window);
// Whether the pointer lies off the window and its frame on the desktop (false
// offscreen).
bool OS_WindowMouseOffFrame(OsWindow* window);
// The same two questions of a pointer put at desktop point (x, y), asked of
// the window system before the pointer goes there: whether the window would
// hear it there (over its client area, and no other window above it there,
// nor its frame; offscreen, inside the client area), and whether it would
// lie off the window and its frame (false offscreen).
bool OS_WindowShowsPoint(OsWindow* window, int32_t x, int32_t y);
bool OS_WindowPointOffFrame(OsWindow* window, int32_t x, int32_t y);
// Whether another program holds the pointer at this moment, as the window
// system says: a window manager moving or sizing a window (by the keyboard,
// an edge or the title bar), a press held on another program's window. The
// pointer then goes where that program takes it, and the window hears none
// of its moves. A press held on this program's own window is not another
// program's, once a window manager that answers the press first (its click
// to focus) has let it go. False offscreen and where the window system
// cannot say.
bool OS_PointerHeldElsewhere(OsWindow* window);
void OS_WindowWarpMouse(OsWindow* window, int32_t x, int32_t y);
// The SDL window behind an on-screen window (for the GL context), else null.
void* OS_WindowNativeHandle(OsWindow* window);

// Events of the window, translated for the window procedure. Keys are Windows
// virtual-key codes; scan codes follow the PC set 1 numbering.
enum OsEventKind : int32_t {
    OSEV_NONE,
    OSEV_CLOSE,
    OSEV_RESIZED,     // width, height: the new client size
    OSEV_MAXIMIZED,
    OSEV_RESTORED,
    OSEV_FOCUS_GAINED,
    OSEV_FOCUS_LOST,
    OSEV_KEYDOWN,     // key, scanCode, extended, repeat
    OSEV_KEYUP,
    OSEV_CHAR,        // character (UTF-16 unit)
    OSEV_MOUSEMOVE,   // x, y
    OSEV_MOUSEDOWN,   // button (1 left, 2 right, 3 middle), x, y
    OSEV_MOUSEUP,
    OSEV_WHEEL,       // wheel (+ up), x, y (screen)
    OSEV_DEVICECHANGE,
    OSEV_MINIMIZED,
};

struct OsEvent {
    OsEventKind kind;
    int32_t key;
    int32_t scanCode;
    bool extended;
    bool repeat;
    int32_t x, y;
    int32_t button;
    int32_t wheel;
    int32_t width, height;
    uint32_t character;
    bool toOwnWindow;  // OSEV_FOCUS_LOST: the focus went to a box of this program
};

// A box of this program's own that stops the game is up (a message box, the
// error dialog, a modal question or input box, shown here or by a helper
// program): the focus the game window loses meanwhile goes to that box, not
// to another program. Calls nest. Closing takes in the window events waiting
// so far, so that a loss of focus the box caused is still counted as going
// to it.
void OS_OwnBoxOpened();
void OS_OwnBoxClosed();
// A box shown by the helper program of that process id while the game runs
// on (one at a time). The player can go back to the game and on to another
// program meanwhile, so a loss of focus counts as going to the box only when
// the window system says the box's program (or this one) has the focus now,
// or cannot say who has it. Closing takes in the waiting window events first.
void OS_OwnBoxProgramStarted(int32_t processId);
void OS_OwnBoxProgramEnded();
// Replaces the window system's answer to "which process has the focused
// window" (0: cannot say); null returns to the window system (tests).
void OS_SetFocusOwnerQuery(int32_t (*query)());

// Translates one SDL event as the poll does and queues what it gives, if
// anything (tests: the window's events without a display).
union SDL_Event;
void OS_TranslateSdlEvent(const SDL_Event& event);

// Takes the next event, false when none is waiting.
bool OS_PollEvent(OsEvent* event);
// Puts an event into the queue (offscreen windows and tests).
void OS_PushEvent(const OsEvent& event);
// From the program's start SIGINT, SIGTERM and SIGHUP (the terminal closed;
// unless the program was started with it ignored) ask the game to close, as
// the window's close button does: the next poll gives a close event, and
// every later round of polling gives it again.
void OS_CatchCloseSignals();
// True once such a signal came: the long stages of the start-up (reading the
// game, decoding its pages, preparing its sounds, starting its first room)
// look at it and stop early, so that a close is prompt at any stage.
bool OS_CloseSignalled();

// The Windows virtual key that the window's key events carry for an SDL scan
// code, with Num Lock on or off; 0 for a key that has none (its events are
// not passed on).
int32_t OS_VirtualKeyOfScanCode(int32_t scanCode, bool numLock);
// Windows virtual-key state as of the last pumped event.
bool OS_KeyIsDown(int32_t virtualKey);
// A key press or release made by the program, as if typed: the key's held
// state (and, on a press of Num Lock, its toggle) changes at once, and the
// key's event is queued like a real one. Keys are taken modulo 256.
void OS_SendKey(int32_t virtualKey, bool down);
// Num Lock's toggle: the keyboard's when the window system runs, else the
// program's own, which only OS_SendKey changes.
bool OS_NumLockToggled();
// Mouse buttons held (bit 0 left, 1 right, 2 middle).
uint32_t OS_MouseButtons();

// System cursors 0..14 in the order arrow, none, cross, I-beam, size NE-SW,
// size N-S, size NW-SE, size W-E, up arrow, wait, hand, no, app starting,
// help, size all; -1 hides the cursor.
void OS_CursorSet(int32_t cursor);
// The system cursor last set, -1 when hidden; kept without a display too.
int32_t OS_CursorShown();
// The pointer's place on the desktop, asked of the window system at this
// moment (false, and 0, 0, without a display).
bool OS_DesktopMouse(int32_t* x, int32_t* y);
void OS_DesktopMouseSet(int32_t x, int32_t y);
// Moves the pointer by (dx, dy) from where it lies when the window system
// takes the move: a move of the hand that came in before is kept.
void OS_DesktopMouseMoveBy(int32_t dx, int32_t dy);
