#include "engine/os/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/os/message_box.h"

struct OsWindow {
    SDL_Window* sdl;   // null offscreen
    int32_t width, height;
    int32_t x, y;
    bool fullscreen;
    bool focus;
    int32_t iconWidth = 0;  // the shown icon's, 0 for none
    unsigned long systemRoot = 0;  // the window system's root window the window is on, once asked
    unsigned long grabProbe = 0;   // a window never shown, asked for the pointer (OS_PointerHeldElsewhere)
    // Full screen the program carried out itself (no window manager runs to
    // do it): the window covers its display, and goes back to the client
    // place and size it had.
    bool placedFullscreen = false;
    int32_t windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
};

namespace {

bool videoStarted = false;
bool videoFailed = false;
bool videoShowsNothing = false;  // SDL fell back on a driver that shows no window, unasked

// The offscreen display's size (OS_DisplayCurrentMode).
int32_t OffscreenDisplayWidth = 1920, OffscreenDisplayHeight = 1080;
int32_t OffscreenFrame[4] = {0, 0, 0, 0};  // left, top, right, bottom
// The longest wait for the window manager to give a window that left full
// screen its frame back.
constexpr uint32_t FrameWaitMillis = 250;
std::deque<OsEvent> pending;
// Boxes of this program's own that stop the game and are up.
int32_t ownBoxes = 0;
// The helper program showing a box beside the running game (0: none), and
// the tests' stand-in for the window system's focus answer.
int32_t boxProgram = 0;
int32_t (*focusOwnerQuery)() = nullptr;
bool keyDown[256];
OsIconLoader iconLoader = nullptr;
bool numLockToggled = false;  // without the window system: only keys the program sends change it
SDL_Cursor* cursors[15];
bool cursorsLoaded = false;
int32_t shownCursor = 0;
// The window through whose window system the desktop's pointer is asked
// for and moved (the last one made on screen), null without one.
OsWindow* desktopWindow = nullptr;

// SIGINT, SIGTERM and SIGHUP ask the game to close, as the window's close
// button would, and the run ends through its normal shutdown. Caught here
// from the program's start (SDL then leaves them alone), so that a signal
// during the start-up, before any window or SDL, is not the default sudden
// death. SIGHUP is the system's close of the terminal the game was started
// from (the mend: it ended the process on the spot, its last save lost); a
// program started to outlive its terminal (nohup) has it ignored, and it
// stays ignored.
// The request stands until the process ends: a close handled during start-up
// (before the main loop runs) must not be lost, so every round of polling
// ends with it again.
volatile std::sig_atomic_t closeSignalled = 0;
bool closeGivenThisRound = false;

void OnCloseSignal(int)
{
    closeSignalled = 1;
}


bool StartVideo()
{
    if (videoStarted) return true;
    if (videoFailed || !OS_HasDisplay()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video could not start (%s); drawing offscreen\n", SDL_GetError());
        videoFailed = true;
        return false;
    }
    videoStarted = true;
    // SDL takes a driver that shows nothing when no display named can be
    // opened: the user who asked for a window is told why there is none.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        videoShowsNothing = true;
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr,
                     "No display could be opened (DISPLAY %s%s, WAYLAND_DISPLAY %s%s); drawing offscreen (SDL's %s "
                     "driver), with no window\n",
                     x11 && *x11 ? "is " : "not set", x11 && *x11 ? x11 : "", wayland && *wayland ? "is " : "not set",
                     wayland && *wayland ? wayland : "", driver);
    }
    return true;
}

// The keys that the PC keyboard reports with the extended-key flag.
bool IsExtended(SDL_Scancode code)
{
    switch (code) {
    case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_RALT: case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE: case SDL_SCANCODE_HOME: case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN: case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION: case SDL_SCANCODE_PRINTSCREEN:
        return true;
    default:
        return false;
    }
}

int32_t PcScanCode(SDL_Scancode code)
{
    switch (code) {
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 0x1D;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 0x38;
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 0x1C;
    case SDL_SCANCODE_SPACE: return 0x39;
    default: return static_cast<int32_t>(code);
    }
}

void SetKey(int32_t vk, bool down)
{
    if (vk > 0 && vk < 256) keyDown[vk] = down;
}

// Updates the held-key table, including the sided codes of shift, control and alt.
void TrackKey(SDL_Scancode code, bool numLock, bool down)
{
    int32_t vk = OS_VirtualKeyOfScanCode(code, numLock);
    SetKey(vk, down);
    switch (code) {
    case SDL_SCANCODE_LSHIFT: SetKey(0xA0, down); break;
    case SDL_SCANCODE_RSHIFT: SetKey(0xA1, down); break;
    case SDL_SCANCODE_LCTRL: SetKey(0xA2, down); break;
    case SDL_SCANCODE_RCTRL: SetKey(0xA3, down); break;
    case SDL_SCANCODE_LALT: SetKey(0xA4, down); break;
    case SDL_SCANCODE_RALT: SetKey(0xA5, down); break;
    default: break;
    }
    // The generic code stays down while either side is.
    keyDown[0x10] = keyDown[0xA0] || keyDown[0xA1];
    keyDown[0x11] = keyDown[0xA2] || keyDown[0xA3];
    keyDown[0x12] = keyDown[0xA4] || keyDown[0xA5];
}

// The buttons' own virtual keys, held for keyboard_check_direct as Windows
// holds them: left 1, right 2, middle 4, the two side buttons 5 and 6.
int32_t VirtualKeyOfButton(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0x01;
    case SDL_BUTTON_RIGHT: return 0x02;
    case SDL_BUTTON_MIDDLE: return 0x04;
    case SDL_BUTTON_X1: return 0x05;
    case SDL_BUTTON_X2: return 0x06;
    default: return 0;
    }
}

int32_t ButtonOf(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

// Appends the UTF-16 units of a UTF-8 text as character events.
void PushText(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code = 0;
        int more = 0;
        if (*p < 0x80) { code = *p; }
        else if ((*p & 0xE0) == 0xC0) { code = *p & 0x1F; more = 1; }
        else if ((*p & 0xF0) == 0xE0) { code = *p & 0x0F; more = 2; }
        else if ((*p & 0xF8) == 0xF0) { code = *p & 0x07; more = 3; }
        else { ++p; continue; }
        ++p;
        for (int i = 0; i < more; ++i) {
            if ((*p & 0xC0) != 0x80) break;
            code = (code << 6) | (*p & 0x3F);
            ++p;
        }
        OsEvent event{};
        event.kind = OSEV_CHAR;
        if (code >= 0x10000) {
            code -= 0x10000;
            event.character = 0xD800 + (code >> 10);
            pending.push_back(event);
            event.character = 0xDC00 + (code & 0x3FF);
        } else {
            event.character = code;
        }
        pending.push_back(event);
    }
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The Xlib calls that find the focused window's process, reached through the
// library SDL loaded. A window can vanish between two calls: its errors are
// caught for the time of the query, so they do not end the program.
struct X11FocusCalls {
    int (*getInputFocus)(Display*, ::Window*, int*);
    Status (*queryTree)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned int*);
    Atom (*internAtom)(Display*, const char*, Bool);
    int (*getWindowProperty)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    int (*free)(void*);
    int (*sync)(Display*, Bool);
    XErrorHandler (*setErrorHandler)(XErrorHandler);
};

const X11FocusCalls* X11Focus()
{
    static const X11FocusCalls calls = [] {
        X11FocusCalls c{};
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!library) return c;
        c.getInputFocus = reinterpret_cast<decltype(c.getInputFocus)>(dlsym(library, "XGetInputFocus"));
        c.queryTree = reinterpret_cast<decltype(c.queryTree)>(dlsym(library, "XQueryTree"));
        c.internAtom = reinterpret_cast<decltype(c.internAtom)>(dlsym(library, "XInternAtom"));
        c.getWindowProperty = reinterpret_cast<decltype(c.getWindowProperty)>(dlsym(library, "XGetWindowProperty"));
        c.free = reinterpret_cast<decltype(c.free)>(dlsym(library, "XFree"));
        c.sync = reinterpret_cast<decltype(c.sync)>(dlsym(library, "XSync"));
        c.setErrorHandler = reinterpret_cast<decltype(c.setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
        return c;
    }();
    const X11FocusCalls& c = calls;
    const bool complete = c.getInputFocus && c.queryTree && c.internAtom && c.getWindowProperty && c.free &&
                          c.sync && c.setErrorHandler;
    return complete ? &calls : nullptr;
}

int IgnoreX11Error(Display*, XErrorEvent*) { return 0; }

// The process whose top-level window holds the focus (its _NET_WM_PID), 0
// when the window system cannot say.
int32_t X11FocusOwner(uint32_t windowId)
{
    SDL_Window* sdl = SDL_GetWindowFromID(windowId);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const X11FocusCalls* x = X11Focus();
    if (!sdl || !x || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    Display* display = info.info.x11.display;
    const Atom pidAtom = x->internAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    x->sync(display, False);
    const XErrorHandler previous = x->setErrorHandler(IgnoreX11Error);
    ::Window window = None;
    int revert = 0;
    x->getInputFocus(display, &window, &revert);
    int32_t owner = 0;
    // From the focused window up to its top-level (PointerRoot is 1).
    for (int depth = 0; owner == 0 && window > PointerRoot && depth < 32; ++depth) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (x->getWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                 &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && count == 1)
                owner = int32_t(*reinterpret_cast<unsigned long*>(data));
            x->free(data);
        }
        ::Window root = None, parent = None, *children = nullptr;
        unsigned int childCount = 0;
        if (owner != 0 || !x->queryTree(display, window, &root, &parent, &children, &childCount)) break;
        if (children) x->free(children);
        if (parent == root) break;
        window = parent;
    }
    x->sync(display, False);
    x->setErrorHandler(previous);
    return owner;
}
#endif

// Whether the focus the game window lost may be with the box shown beside
// the game: its program or this one has the focused window, or the window
// system cannot say (the box's own appearance is what takes the focus then).
bool FocusMayBeWithBox(uint32_t windowId)
{
    int32_t owner = 0;
    if (focusOwnerQuery) owner = focusOwnerQuery();
#if defined(SDL_VIDEO_DRIVER_X11)
    else owner = X11FocusOwner(windowId);
#else
    (void)windowId;
#endif
    return owner <= 0 || owner == boxProgram || owner == int32_t(getpid());
}

void Translate(const SDL_Event& e)
{
    OsEvent event{};
    switch (e.type) {
    case SDL_QUIT:
        event.kind = OSEV_CLOSE;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: event.kind = OSEV_CLOSE; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event.kind = OSEV_RESIZED;
            event.width = e.window.data1;
            event.height = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED: event.kind = OSEV_MAXIMIZED; break;
        case SDL_WINDOWEVENT_RESTORED: event.kind = OSEV_RESTORED; break;
        case SDL_WINDOWEVENT_MINIMIZED: event.kind = OSEV_MINIMIZED; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: event.kind = OSEV_FOCUS_GAINED; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.kind = OSEV_FOCUS_LOST;
            event.toOwnWindow = ownBoxes > 0 || (boxProgram > 0 && FocusMayBeWithBox(e.window.windowID));
            break;
        default: return;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        const bool numLock = (e.key.keysym.mod & KMOD_NUM) != 0;
        TrackKey(e.key.keysym.scancode, numLock, down);
        event.kind = down ? OSEV_KEYDOWN : OSEV_KEYUP;
        event.key = OS_VirtualKeyOfScanCode(e.key.keysym.scancode, numLock);
        event.scanCode = PcScanCode(e.key.keysym.scancode);
        event.extended = IsExtended(e.key.keysym.scancode);
        event.repeat = e.key.repeat != 0;
        if (event.key == 0) return;
        pending.push_back(event);
        // SDL's text input carries no control characters; the window system
        // also types backspace, tab, enter and escape (repeating with the key).
        if (down) {
            switch (event.key) {
            case 0x08: case 0x09: case 0x0D: case 0x1B: {
                OsEvent typed{};
                typed.kind = OSEV_CHAR;
                typed.character = uint32_t(event.key);
                pending.push_back(typed);
                break;
            }
            default: break;
            }
        }
        return;
    }
    case SDL_TEXTINPUT:
        PushText(e.text.text);
        return;
    case SDL_MOUSEMOTION:
        event.kind = OSEV_MOUSEMOVE;
        event.x = e.motion.x;
        event.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.kind = e.type == SDL_MOUSEBUTTONDOWN ? OSEV_MOUSEDOWN : OSEV_MOUSEUP;
        SetKey(VirtualKeyOfButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        event.button = ButtonOf(e.button.button);
        event.x = e.button.x;
        event.y = e.button.y;
        if (event.button == 0) return;
        break;
    case SDL_MOUSEWHEEL: {
        event.kind = OSEV_WHEEL;
        event.wheel = e.wheel.y * 120;
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        event.x = gx;
        event.y = gy;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // The window feeds one pointer, the mouse: a touch screen's first
        // finger comes again as SDL's emulated mouse events (its touch-mouse
        // hint is left at its default, on); the fingers themselves give nothing.
        return;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        event.kind = OSEV_DEVICECHANGE;
        break;
    default:
        return;
    }
    pending.push_back(event);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// An Xlib call (SDL_syswm.h brings Xlib's declarations), reached through the
// library SDL loaded rather than linked for a few calls; null without it.
template <typename Call>
Call X11Call(const char* name)
{
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<Call>(dlsym(library, name)) : nullptr;
}

// X11's geometry query: the size alone, in one round trip to the server.
using X11GetGeometry = int (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);

X11GetGeometry X11GeometryQuery()
{
    static const X11GetGeometry query = X11Call<X11GetGeometry>("XGetGeometry");
    return query;
}

// X11's translation of a point of one window into another's coordinates.
using X11TranslateCoordinates = Bool (*)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*);

X11TranslateCoordinates X11TranslateQuery()
{
    static const X11TranslateCoordinates query = X11Call<X11TranslateCoordinates>("XTranslateCoordinates");
    return query;
}
#endif

// Where the window system has the client area's corner on the screen, asked
// of it. SDL keeps the corner from the window's move notices and passes over
// a notice of the corner it last took from one, which starts as (0, 0): a
// window made elsewhere (the game's, centred) and first moved to exactly
// (0, 0) (no window manager sends a notice as the window shows) stayed where
// SDL had it, and a size change put it back there. False where the window
// system cannot say (SDL's corner is all there is).
bool WindowSystemClientPosition(OsWindow* window, int32_t* x, int32_t* y)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    const X11GetGeometry geometry = X11GeometryQuery();
    const X11TranslateCoordinates translate = X11TranslateQuery();
    if (!geometry || !translate) return false;
    Display* display = info.info.x11.display;
    if (window->systemRoot == 0) {
        ::Window root = 0;
        int gx = 0, gy = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!geometry(display, info.info.x11.window, &root, &gx, &gy, &w, &h, &border, &depth)) return false;
        window->systemRoot = root;
    }
    int rx = 0, ry = 0;
    ::Window child = 0;
    if (!translate(display, info.info.x11.window, window->systemRoot, 0, 0, &rx, &ry, &child)) return false;
    *x = rx;
    *y = ry;
    return true;
#else
    (void)window, (void)x, (void)y;
    return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The window system's connection (SDL's) and the root window the window is
// on; false where the window is not on X11.
bool X11DisplayAndRoot(OsWindow* window, Display** display, ::Window* root)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !window->sdl || !SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    if (window->systemRoot == 0) {
        const X11GetGeometry geometry = X11GeometryQuery();
        ::Window top = 0;
        int gx = 0, gy = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!geometry || !geometry(*display, info.info.x11.window, &top, &gx, &gy, &w, &h, &border, &depth))
            return false;
        window->systemRoot = top;
    }
    *root = window->systemRoot;
    return true;
}

using X11QueryPointer = Bool (*)(Display*, ::Window, ::Window*, ::Window*, int*, int*, int*, int*, unsigned*);
using X11WarpPointer = int (*)(Display*, ::Window, ::Window, int, int, unsigned, unsigned, int, int);
using X11GrabPointer = int (*)(Display*, ::Window, Bool, unsigned, int, int, ::Window, Cursor, Time);
using X11CreateWindow = ::Window (*)(Display*, ::Window, int, int, unsigned, unsigned, unsigned, int, unsigned,
                                     Visual*, unsigned long, XSetWindowAttributes*);
using X11DestroyWindow = int (*)(Display*, ::Window);
#endif

void DestroyGrabProbe(OsWindow* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    static const X11DestroyWindow destroy = X11Call<X11DestroyWindow>("XDestroyWindow");
    Display* display = nullptr;
    ::Window root = 0;
    if (window->grabProbe != 0 && destroy && X11DisplayAndRoot(window, &display, &root))
        destroy(display, window->grabProbe);
#endif
    window->grabProbe = 0;
}

// Where the window system has the pointer on the desktop at this moment.
// SDL's own answer is the place it asked for last, until the notice of a
// move of the hand comes in with the window's events: a step that asked
// before those were taken had the pointer where it lay before the move.
void DesktopPointer(int32_t* x, int32_t* y)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    static const X11QueryPointer query = X11Call<X11QueryPointer>("XQueryPointer");
    Display* display = nullptr;
    ::Window root = 0;
    if (query && X11DisplayAndRoot(desktopWindow, &display, &root)) {
        ::Window under = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        if (query(display, root, &under, &child, &rx, &ry, &wx, &wy, &mask)) {
            *x = rx;
            *y = ry;
            return;
        }
    }
#endif
    SDL_GetGlobalMouseState(x, y);
}

}  // namespace

// SDL scan codes to Windows virtual keys.
int32_t OS_VirtualKeyOfScanCode(int32_t scanCode, bool numLock)
{
    const SDL_Scancode code = SDL_Scancode(scanCode);
    // Without Num Lock the keypad's digits and point are the keys printed
    // beside them, as Windows sends them.
    if (!numLock) {
        switch (code) {
        case SDL_SCANCODE_KP_7: return 0x24;       // Home
        case SDL_SCANCODE_KP_8: return 0x26;       // Up
        case SDL_SCANCODE_KP_9: return 0x21;       // Page Up
        case SDL_SCANCODE_KP_4: return 0x25;       // Left
        case SDL_SCANCODE_KP_5: return 0x0C;       // Clear
        case SDL_SCANCODE_KP_6: return 0x27;       // Right
        case SDL_SCANCODE_KP_1: return 0x23;       // End
        case SDL_SCANCODE_KP_2: return 0x28;       // Down
        case SDL_SCANCODE_KP_3: return 0x22;       // Page Down
        case SDL_SCANCODE_KP_0: return 0x2D;       // Insert
        case SDL_SCANCODE_KP_PERIOD: return 0x2E;  // Delete
        default: break;
        }
    }
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 0x41 + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return 0x31 + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return 0x70 + (code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) return 0x7C + (code - SDL_SCANCODE_F13);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return 0x61 + (code - SDL_SCANCODE_KP_1);
    switch (code) {
    case SDL_SCANCODE_0: return 0x30;
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 0x0D;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_SPACE: return 0x20;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 0x10;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 0x11;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 0x12;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_LEFT: return 0x25;
    case SDL_SCANCODE_UP: return 0x26;
    case SDL_SCANCODE_RIGHT: return 0x27;
    case SDL_SCANCODE_DOWN: return 0x28;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    // The media, browser and launch keys of PC keyboards, and the conversion
    // keys of Japanese and Korean ones: Windows sends their keys like any other.
    case SDL_SCANCODE_AC_BACK: return 0xA6;
    case SDL_SCANCODE_AC_FORWARD: return 0xA7;
    case SDL_SCANCODE_AC_REFRESH: return 0xA8;
    case SDL_SCANCODE_AC_STOP: return 0xA9;
    case SDL_SCANCODE_AC_SEARCH: return 0xAA;
    case SDL_SCANCODE_AC_BOOKMARKS: return 0xAB;
    case SDL_SCANCODE_AC_HOME: return 0xAC;
    case SDL_SCANCODE_MUTE: case SDL_SCANCODE_AUDIOMUTE: return 0xAD;
    case SDL_SCANCODE_VOLUMEDOWN: return 0xAE;
    case SDL_SCANCODE_VOLUMEUP: return 0xAF;
    case SDL_SCANCODE_AUDIONEXT: return 0xB0;
    case SDL_SCANCODE_AUDIOPREV: return 0xB1;
    case SDL_SCANCODE_AUDIOSTOP: return 0xB2;
    case SDL_SCANCODE_AUDIOPLAY: return 0xB3;
    case SDL_SCANCODE_MAIL: return 0xB4;
    case SDL_SCANCODE_MEDIASELECT: return 0xB5;
    case SDL_SCANCODE_COMPUTER: return 0xB6;
    case SDL_SCANCODE_CALCULATOR: return 0xB7;
    case SDL_SCANCODE_SLEEP: return 0x5F;
    case SDL_SCANCODE_LANG1: return 0x15;          // Hangul/English
    case SDL_SCANCODE_LANG2: return 0x19;          // Hanja
    case SDL_SCANCODE_INTERNATIONAL4: return 0x1C; // Henkan
    case SDL_SCANCODE_INTERNATIONAL5: return 0x1D; // Muhenkan
    default: return 0;
    }
}

bool OS_SDLWindowSystemSize(SDL_Window* sdl, int* width, int* height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    X11GetGeometry query = X11GeometryQuery();
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!query || !query(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) ||
        w == 0 || h == 0)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
#else
    (void)sdl, (void)width, (void)height;
    return false;
#endif
}

// SDL reports the display's size for a window it has asked to be full
// screen, whether or not the window system did so (one without a window
// manager, or one that refuses, keeps the window as it was): the window
// system is asked for the size it gave.
void OS_SDLWindowRealSize(SDL_Window* sdl, int* width, int* height)
{
    SDL_GetWindowSize(sdl, width, height);
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN)) return;
    int w = 0, h = 0;
    if (OS_SDLWindowSystemSize(sdl, &w, &h)) *width = w, *height = h;
}

namespace {

// Mend: a window asked for a size has the size the window system gave it, and
// SDL is told so. SDL waits a moment for the window system's answer and, when
// the window is then as it was, takes the size asked as the window's all the
// same: a window manager that holds an axis (openbox's vertical or horizontal
// maximise, which SDL does not count as maximised) or holds the whole size
// with no hint of it refuses the game's 16:9, and the window of 1000 x 743 was
// seen as 1000 x 562, its picture drawn for that and stretched over it. Once
// SDL has its answer the window system is asked the window's size, and where
// it differs from SDL's, that size is asked of SDL: the window has it already,
// so SDL takes it at once and tells of the new size as of any other.
void TakeWindowSystemSize(OsWindow* window)
{
    if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) return;
    int width = 0, height = 0, sdlWidth = 0, sdlHeight = 0;
    if (!OS_SDLWindowSystemSize(window->sdl, &width, &height)) return;
    SDL_GetWindowSize(window->sdl, &sdlWidth, &sdlHeight);
    if (width != sdlWidth || height != sdlHeight) SDL_SetWindowSize(window->sdl, width, height);
    SDL_GetWindowSize(window->sdl, &window->width, &window->height);
}

#if defined(SDL_VIDEO_DRIVER_X11)
using X11GetWindowAttributes = Status (*)(Display*, ::Window, XWindowAttributes*);
#endif

// Whether no window manager runs on the window's screen: none holds the
// redirection of the root window's children, as the one window manager of an
// X11 screen holds it. False where the window system cannot say.
bool NoWindowManager(OsWindow* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    static const X11GetWindowAttributes query = X11Call<X11GetWindowAttributes>("XGetWindowAttributes");
    Display* display = nullptr;
    ::Window root = 0;
    XWindowAttributes seen{};
    if (!query || !X11DisplayAndRoot(window, &display, &root) || !query(display, root, &seen)) return false;
    return (seen.all_event_masks & SubstructureRedirectMask) == 0;
#else
    (void)window;
    return false;
#endif
}

// Mend: full screen is asked of the window manager, and without one nobody
// carries it out: the window stayed in its window, and Alt+Enter or
// window_set_fullscreen did nothing the user could see. There the program
// puts the window over its display itself, its client place and size kept
// (once: a reset in full screen asks again), and gives them back as it
// leaves. False, and nothing done, where the display cannot be read.
bool PlaceOverDisplay(OsWindow* window)
{
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window->sdl);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return false;
    if (!window->placedFullscreen) {
        if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window->sdl, 0);
        OS_WindowGetClientPosition(window, &window->windowedX, &window->windowedY);
        OS_WindowGetClientSize(window, &window->windowedWidth, &window->windowedHeight);
        window->placedFullscreen = true;
    }
    SDL_SetWindowSize(window->sdl, bounds.w, bounds.h);
    SDL_SetWindowPosition(window->sdl, bounds.x, bounds.y);
    TakeWindowSystemSize(window);
    window->x = bounds.x;
    window->y = bounds.y;
    return true;
}

void PlaceBackInWindow(OsWindow* window)
{
    window->placedFullscreen = false;
    SDL_SetWindowSize(window->sdl, window->windowedWidth, window->windowedHeight);
    SDL_SetWindowPosition(window->sdl, window->windowedX, window->windowedY);
    TakeWindowSystemSize(window);
    window->x = window->windowedX;
    window->y = window->windowedY;
}

}  // namespace

void OS_TranslateSdlEvent(const SDL_Event& event)
{
    Translate(event);
}

int32_t OS_DisplayCount()
{
    if (!StartVideo()) return 1;
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 1;
}

void OS_SetOffscreenDisplaySize(int32_t width, int32_t height)
{
    OffscreenDisplayWidth = width;
    OffscreenDisplayHeight = height;
}

void OS_SetOffscreenWindowFrame(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    OffscreenFrame[0] = left;
    OffscreenFrame[1] = top;
    OffscreenFrame[2] = right;
    OffscreenFrame[3] = bottom;
}

bool OS_DisplayCurrentMode(int32_t display, OsDisplayMode* out)
{
    if (!StartVideo()) {
        if (display != 0) return false;
        *out = OsDisplayMode{OffscreenDisplayWidth, OffscreenDisplayHeight, 32, 60, 0, 0, false};
        return true;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
    SDL_Rect bounds{0, 0, mode.w, mode.h};
    SDL_GetDisplayBounds(display, &bounds);
    *out = OsDisplayMode{mode.w, mode.h, static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8, mode.refresh_rate,
                         bounds.x, bounds.y, false};
    return true;
}

int32_t OS_WindowDisplay(OsWindow* window)
{
    if (!window || !window->sdl) return 0;
    const int index = SDL_GetWindowDisplayIndex(window->sdl);
    return index > 0 ? index : 0;
}

int32_t OS_DisplayModeCount(int32_t display)
{
    if (!StartVideo()) return display == 0 ? 1 : 0;
    int n = SDL_GetNumDisplayModes(display);
    return n > 0 ? n : 0;
}

bool OS_DisplayMode(int32_t display, int32_t index, OsDisplayMode* out)
{
    if (!StartVideo()) {
        if (display != 0 || index != 0) return false;
        return OS_DisplayCurrentMode(0, out);
    }
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, index, &mode) != 0) return false;
    *out = OsDisplayMode{mode.w, mode.h, static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8, mode.refresh_rate,
                         0, 0, false};
    return true;
}

const char* OS_DisplayName(int32_t display)
{
    if (!StartVideo()) return "offscreen";
    const char* name = SDL_GetDisplayName(display);
    return name ? name : "display";
}

bool OS_DisplaySetMode(int32_t display, int32_t width, int32_t height, int32_t frequency, int32_t bits, bool test)
{
    // Desktops are not switched from under the user: a request succeeds when
    // the display has such a mode, and changes nothing.
    (void)test;
    OsDisplayMode current;
    if (!OS_DisplayCurrentMode(display, &current)) return false;
    int32_t count = OS_DisplayModeCount(display);
    for (int32_t i = 0; i < count; ++i) {
        OsDisplayMode mode;
        if (!OS_DisplayMode(display, i, &mode)) continue;
        if ((width <= 0 || mode.width == width) && (height <= 0 || mode.height == height) &&
            (frequency <= 0 || mode.refreshRate == frequency) && (bits <= 0 || mode.bitsPerPixel == bits))
            return true;
    }
    return false;
}

int32_t OS_CaptionHeight()
{
    return videoStarted ? 24 : 0;
}

int32_t OS_FrameThickness()
{
    return videoStarted ? 4 : 0;
}

OsWindow* OS_WindowCreate(const char* title, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags)
{
    auto* window = new OsWindow{nullptr, width, height, x, y, (flags & OSWIN_FULLSCREEN) != 0, true, 0};
    if (!StartVideo()) {
        // A user who started the program without a display gets no window
        // and would otherwise not know why: said once a process. SDL's own
        // failure was said as it came; the offscreen mode asked for is not.
        static bool noDisplaySaid = false;
        if (!OS_NoWindowAsked() && !OS_HasDisplay() && !noDisplaySaid) {
            std::fprintf(stderr, "No display found (DISPLAY and WAYLAND_DISPLAY are not set); drawing offscreen, "
                                 "with no window\n");
            noDisplaySaid = true;
        }
        OS_CatchCloseSignals();
        return window;
    }
    uint32_t sdlFlags = SDL_WINDOW_HIDDEN;
    if (flags & OSWIN_OPENGL) {
        sdlFlags |= SDL_WINDOW_OPENGL;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    }
    if (flags & OSWIN_BORDERLESS) sdlFlags |= SDL_WINDOW_BORDERLESS;
    if (flags & OSWIN_RESIZABLE) sdlFlags |= SDL_WINDOW_RESIZABLE;
    if (flags & OSWIN_FULLSCREEN) sdlFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window->sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, sdlFlags);
    if (!window->sdl) {
        std::fprintf(stderr, "SDL could not create the window (%s); drawing offscreen\n", SDL_GetError());
        OS_CatchCloseSignals();
        return window;
    }
    if ((flags & OSWIN_FULLSCREEN) && NoWindowManager(window)) PlaceOverDisplay(window);
    SDL_StartTextInput();
    desktopWindow = window;
    return window;
}

void OS_WindowDestroy(OsWindow* window)
{
    if (!window) return;
    DestroyGrabProbe(window);
    if (desktopWindow == window) desktopWindow = nullptr;
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    delete window;
}

bool OS_WindowIsOffscreen(const OsWindow* window)
{
    return !window || !window->sdl;
}

bool OS_WindowCanBeSeen(const OsWindow* window)
{
    return window && window->sdl && !videoShowsNothing;
}

void OS_WindowShow(OsWindow* window)
{
    if (window && window->sdl) SDL_ShowWindow(window->sdl);
}

void OS_WindowRaise(OsWindow* window)
{
    if (window && window->sdl) SDL_RaiseWindow(window->sdl);
}

void OS_WindowSetTitle(OsWindow* window, const char* utf8)
{
    if (window && window->sdl) SDL_SetWindowTitle(window->sdl, utf8 ? utf8 : "");
}

void OS_SetIconLoader(OsIconLoader loader) { iconLoader = loader; }

bool OS_LoadIcon(int32_t resource, int32_t size, OsIconImage* out)
{
    *out = OsIconImage();
    if (!iconLoader || !iconLoader(resource, size, out)) return false;
    return out->width > 0 && out->height > 0 && out->pixels.size() == size_t(out->width) * size_t(out->height);
}

int32_t OS_LargeIconSize() { return 32; }
int32_t OS_SmallIconSize() { return 16; }

void OS_WindowSetIcons(OsWindow* window, const OsIconImage* big, const OsIconImage* small)
{
    if (!window) return;
    const OsIconImage* shown = big ? big : small;
    window->iconWidth = shown ? shown->width : 0;
    if (!shown || !window->sdl) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(shown->pixels.data()), shown->width,
                                                    shown->height, 32, shown->width * 4, 0x00FF0000u, 0x0000FF00u,
                                                    0x000000FFu, 0xFF000000u);
    if (!surface) return;
    SDL_SetWindowIcon(window->sdl, surface);
    SDL_FreeSurface(surface);
}

int32_t OS_WindowIconWidth(const OsWindow* window) { return window ? window->iconWidth : 0; }

bool OS_WindowGetClientSize(OsWindow* window, int32_t* width, int32_t* height)
{
    if (!window) return false;
    if (window->sdl) OS_SDLWindowRealSize(window->sdl, &window->width, &window->height);
    *width = window->width;
    *height = window->height;
    return true;
}

bool OS_WindowGetOuterSize(OsWindow* window, int32_t* width, int32_t* height)
{
    if (!OS_WindowGetClientSize(window, width, height)) return false;
    if (window->sdl) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0) {
            *width += left + right;
            *height += top + bottom;
        }
    } else if (!window->fullscreen) {
        *width += OffscreenFrame[0] + OffscreenFrame[2];
        *height += OffscreenFrame[1] + OffscreenFrame[3];
    }
    return true;
}

bool OS_WindowGetClientPosition(OsWindow* window, int32_t* x, int32_t* y)
{
    if (!window) return false;
    if (window->sdl && !WindowSystemClientPosition(window, &window->x, &window->y))
        SDL_GetWindowPosition(window->sdl, &window->x, &window->y);
    *x = window->x;
    *y = window->y;
    return true;
}

void OS_WindowSetClientPosition(OsWindow* window, int32_t x, int32_t y)
{
    if (!window) return;
    // Mend (full screen without a window manager, PlaceOverDisplay): a move
    // asked of the window the program holds over its display took it off the
    // display's corner; the place is kept for the window's return, as the
    // window system keeps a full-screen window's.
    if (window->placedFullscreen) {
        window->windowedX = x;
        window->windowedY = y;
        return;
    }
    window->x = x;
    window->y = y;
    if (window->sdl) SDL_SetWindowPosition(window->sdl, x, y);
}

void OS_WindowSetClientSize(OsWindow* window, int32_t width, int32_t height)
{
    if (!window || width < 1 || height < 1) return;
    // A maximised window has the size its window manager gives it, which
    // refuses another (openbox does); SDL would wait a while for its answer
    // and then take the size asked as the window's all the same, and the
    // window would be seen, and drawn for, at a size it does not have. It is
    // not asked.
    if (OS_WindowIsMaximised(window)) return;
    window->width = width;
    window->height = height;
    // Offscreen, a size short of the display's stands for a window system
    // that keeps the window in a window.
    if (!window->sdl && (width < OffscreenDisplayWidth || height < OffscreenDisplayHeight)) window->fullscreen = false;
    if (!window->sdl) return;
    int oldWidth = 0, oldHeight = 0;
    int32_t x = 0, y = 0;
    SDL_GetWindowSize(window->sdl, &oldWidth, &oldHeight);
    OS_WindowGetClientPosition(window, &x, &y);
    SDL_SetWindowSize(window->sdl, width, height);
    TakeWindowSystemSize(window);
    // The window keeps its corner as it takes a new size. A window manager
    // may move a window that only resizes itself (one brings it onto the
    // screen: a window put across the right edge went back inside it), but
    // leaves one where a move puts it: the corner is asked for again, once
    // a size change, and stays where the window manager allows it.
    const uint32_t flags = SDL_GetWindowFlags(window->sdl);
    if ((oldWidth != width || oldHeight != height) &&
        !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN)))
        SDL_SetWindowPosition(window->sdl, x, y);
}

bool OS_WindowIsMaximised(OsWindow* window)
{
    return window && window->sdl && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool OS_WindowIsFullscreen(OsWindow* window)
{
    if (!window) return false;
    if (!window->sdl) return window->fullscreen;
    if (!window->placedFullscreen && !(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN)) return false;
    // A window manager may refuse the request and leave the flag set: the
    // window is full screen only when it covers its display.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window->sdl);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return true;
    int width = 0, height = 0;
    OS_SDLWindowRealSize(window->sdl, &width, &height);
    if (!window->placedFullscreen) return width >= bounds.w && height >= bounds.h;
    // Mend (PlaceOverDisplay, finished): a window manager's full-screen
    // window stays at its display's corner whoever asks it to move, but
    // nobody holds the one the program put there: moved by another program
    // (or framed by a window manager started since) it no longer covered the
    // display, and the game held it full screen all the same, part of the
    // display bare. Such a window is in a window, as one sized away is.
    int32_t x = 0, y = 0;
    OS_WindowGetClientPosition(window, &x, &y);
    return x <= bounds.x && y <= bounds.y && x + width >= bounds.x + bounds.w && y + height >= bounds.y + bounds.h;
}

bool OS_WindowGetFrame(OsWindow* window, int32_t* left, int32_t* top)
{
    *left = *top = 0;
    if (!window) return false;
    if (!window->sdl) {
        // A full-screen window has no frame, as a window manager draws none.
        if (window->fullscreen) return false;
        *left = OffscreenFrame[0];
        *top = OffscreenFrame[1];
        return OffscreenFrame[0] != 0 || OffscreenFrame[1] != 0;
    }
    int t = 0, l = 0, b = 0, r = 0;
    if (SDL_GetWindowBordersSize(window->sdl, &t, &l, &b, &r) != 0) return false;
    *left = l;
    *top = t;
    return true;
}

void OS_WindowSetFullscreen(OsWindow* window, bool fullscreen)
{
    if (!window) return;
    window->fullscreen = fullscreen;
    if (!window->sdl) return;
    if (window->placedFullscreen && !fullscreen) return PlaceBackInWindow(window);
    if (fullscreen && (window->placedFullscreen || NoWindowManager(window)) && PlaceOverDisplay(window)) return;
    const uint32_t flags = SDL_GetWindowFlags(window->sdl);
    SDL_SetWindowFullscreen(window->sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A full-screen window has no frame; the window manager gives the frame
    // back a moment after the window leaves full screen, and until SDL takes
    // in that notice the window reports none. A caller sizing or placing the
    // window by its frame right away would count it as 0: wait for the frame
    // (a window manager that draws none lets the wait run out).
    if (fullscreen || !(flags & SDL_WINDOW_FULLSCREEN) || (flags & SDL_WINDOW_BORDERLESS)) return;
    const uint32_t until = SDL_GetTicks() + FrameWaitMillis;
    for (;;) {
        SDL_PumpEvents();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0) return;
        if (top || left || bottom || right || SDL_TICKS_PASSED(SDL_GetTicks(), until)) return;
        SDL_Delay(1);
    }
}

void OS_WindowLeaveFullscreen(OsWindow* window)
{
    if (!window) return;
    int32_t width = window->width, height = window->height;
    OS_WindowGetClientSize(window, &width, &height);
    window->fullscreen = false;
    if (!window->sdl) return;
    window->placedFullscreen = false;
    SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_SetWindowSize(window->sdl, width, height);
    TakeWindowSystemSize(window);
}

void OS_WindowSetBorderless(OsWindow* window, bool borderless)
{
    if (window && window->sdl) SDL_SetWindowBordered(window->sdl, borderless ? SDL_FALSE : SDL_TRUE);
}

void OS_WindowSetSizeLimits(OsWindow* window, int32_t minW, int32_t minH, int32_t maxW, int32_t maxH)
{
    if (!window || !window->sdl) return;
    SDL_SetWindowMinimumSize(window->sdl, minW > 0 ? minW : 1, minH > 0 ? minH : 1);
    SDL_SetWindowMaximumSize(window->sdl, maxW > 0 ? maxW : 16384, maxH > 0 ? maxH : 16384);
}

bool OS_WindowHasFocus(OsWindow* window)
{
    if (!window) return false;
    if (!window->sdl) return window->focus;
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

namespace {

// A desktop point beside the window's client area there.
struct PointOnClient {
    int32_t px = 0, py = 0, x = 0, y = 0, width = 0, height = 0;
    bool Inside() const { return px >= x && py >= y && px < x + width && py < y + height; }
};
bool PointAgainstClient(OsWindow* window, int32_t px, int32_t py, PointOnClient* at)
{
    at->px = px, at->py = py;
    return OS_WindowGetClientPosition(window, &at->x, &at->y) &&
           OS_WindowGetClientSize(window, &at->width, &at->height);
}
bool PointerAgainstClient(OsWindow* window, PointOnClient* at)
{
    int32_t px = 0, py = 0;
    DesktopPointer(&px, &py);
    return PointAgainstClient(window, px, py, at);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Whether the window system would give a pointer at desktop point (x, y) to
// the window itself: the deepest window there, as it picks the pointer's
// window (mapped windows taking input there, from the top of the stack), is
// the window, not a window above it, its frame, or the desktop. The
// compositing manager's overlay takes no input and so hides nothing. -1
// where the window system cannot say. A window can vanish on the way down:
// its errors are caught for the time of the query, as the focus query's.
int32_t X11WindowGetsPoint(OsWindow* window, int32_t x, int32_t y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const X11GetGeometry geometry = X11GeometryQuery();
    const X11TranslateCoordinates translate = X11TranslateQuery();
    const X11FocusCalls* calls = X11Focus();
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11 || !geometry || !translate ||
        !calls)
        return -1;
    Display* display = info.info.x11.display;
    if (window->systemRoot == 0) {
        ::Window root = 0;
        int gx = 0, gy = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!geometry(display, info.info.x11.window, &root, &gx, &gy, &w, &h, &border, &depth)) return -1;
        window->systemRoot = root;
    }
    const ::Window root = window->systemRoot;
    calls->sync(display, False);
    const XErrorHandler previous = calls->setErrorHandler(IgnoreX11Error);
    // Down from the root through the child that holds the point.
    ::Window deepest = root;
    bool answered = true;
    for (int level = 0; level < 32; ++level) {
        int wx = 0, wy = 0;
        ::Window child = 0;
        if (!translate(display, root, deepest, x, y, &wx, &wy, &child)) {
            answered = false;
            break;
        }
        if (child == 0) break;
        deepest = child;
    }
    calls->sync(display, False);
    calls->setErrorHandler(previous);
    if (!answered) return -1;
    return deepest == info.info.x11.window ? 1 : 0;
}
#endif

}  // namespace

bool OS_WindowHasMouse(OsWindow* window)
{
    if (!window) return false;
    if (!window->sdl) return true;
    // SDL's mouse focus follows the window system's crossings; a button held
    // from a press in the window keeps it where the pointer has left the
    // client area, so the pointer's place is asked too.
    if (SDL_GetMouseFocus() != window->sdl) return false;
    PointOnClient at;
    return PointerAgainstClient(window, &at) && at.Inside();
}

bool OS_WindowShowsPoint(OsWindow* window, int32_t x, int32_t y)
{
    if (!window) return false;
    PointOnClient at;
    if (!PointAgainstClient(window, x, y, &at) || !at.Inside()) return false;
    if (!window->sdl) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    const int32_t gets = X11WindowGetsPoint(window, x, y);
    if (gets >= 0) return gets == 1;
#endif
    return true;
}

namespace {

bool OffFrame(OsWindow* window, const PointOnClient& at)
{
    // No window manager: no frame.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    return at.px < at.x - left || at.py < at.y - top || at.px >= at.x + at.width + right ||
           at.py >= at.y + at.height + bottom;
}

}  // namespace

bool OS_WindowMouseOffFrame(OsWindow* window)
{
    if (!window || !window->sdl) return false;
    PointOnClient at;
    return PointerAgainstClient(window, &at) && OffFrame(window, at);
}

bool OS_WindowPointOffFrame(OsWindow* window, int32_t x, int32_t y)
{
    if (!window || !window->sdl) return false;
    PointOnClient at;
    return PointAgainstClient(window, x, y, &at) && OffFrame(window, at);
}

void OS_WindowWarpMouse(OsWindow* window, int32_t x, int32_t y)
{
    if (window && window->sdl) SDL_WarpMouseInWindow(window->sdl, x, y);
}

void* OS_WindowNativeHandle(OsWindow* window)
{
    return window ? window->sdl : nullptr;
}

bool OS_PollEvent(OsEvent* event)
{
    if (pending.empty() && videoStarted) {
        SDL_Event e;
        while (pending.empty() && SDL_PollEvent(&e)) Translate(e);
    }
    if (pending.empty() && closeSignalled && !closeGivenThisRound) {
        OsEvent close{};
        close.kind = OSEV_CLOSE;
        pending.push_back(close);
        closeGivenThisRound = true;
    }
    if (pending.empty()) {
        closeGivenThisRound = false;
        return false;
    }
    *event = pending.front();
    pending.pop_front();
    return true;
}

void OS_OwnBoxOpened() { ++ownBoxes; }

void OS_OwnBoxClosed()
{
    if (videoStarted) {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
    }
    if (ownBoxes > 0) --ownBoxes;
}

void OS_OwnBoxProgramStarted(int32_t processId) { boxProgram = processId; }

void OS_OwnBoxProgramEnded()
{
    if (videoStarted) {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
    }
    boxProgram = 0;
}

void OS_SetFocusOwnerQuery(int32_t (*query)()) { focusOwnerQuery = query; }

void OS_PushEvent(const OsEvent& event)
{
    pending.push_back(event);
}

void OS_CatchCloseSignals()
{
    // Installed again at each call (the same handler, so harmless): a child
    // forked from a process that installed them, and that has put a signal
    // back to its default since, catches it again.
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

bool OS_CloseSignalled()
{
    return closeSignalled != 0;
}

bool OS_KeyIsDown(int32_t virtualKey)
{
    return virtualKey > 0 && virtualKey < 256 && keyDown[virtualKey];
}

void OS_SendKey(int32_t virtualKey, bool down)
{
    const int32_t key = virtualKey & 0xFF;
    if (key == 0) return;
    SetKey(key, down);
    if (key >= 0xA0 && key <= 0xA5) {
        // A sided shift, control or alt key holds its generic key, as a typed one does.
        keyDown[0x10] = keyDown[0xA0] || keyDown[0xA1];
        keyDown[0x11] = keyDown[0xA2] || keyDown[0xA3];
        keyDown[0x12] = keyDown[0xA4] || keyDown[0xA5];
    }
    if (key == 0x90 && down) {
        if (videoStarted)
            SDL_SetModState(SDL_Keymod(SDL_GetModState() ^ KMOD_NUM));
        else
            numLockToggled = !numLockToggled;
    }
    OsEvent event{};
    event.kind = down ? OSEV_KEYDOWN : OSEV_KEYUP;
    event.key = key;
    pending.push_back(event);
}

bool OS_NumLockToggled()
{
    if (videoStarted) return (SDL_GetModState() & KMOD_NUM) != 0;
    return numLockToggled;
}

uint32_t OS_MouseButtons()
{
    if (!videoStarted) return 0;
    uint32_t state = SDL_GetMouseState(nullptr, nullptr);
    uint32_t result = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT)) result |= 1;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT)) result |= 2;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) result |= 4;
    return result;
}

void OS_CursorSet(int32_t cursor)
{
    const bool hidden = cursor < 0 || cursor == 1 || cursor > 14;
    shownCursor = hidden ? -1 : cursor;
    if (!videoStarted) return;
    if (hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (!cursorsLoaded) {
        static const SDL_SystemCursor kinds[15] = {
            SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR,
            SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,
            SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_ARROW,
            SDL_SYSTEM_CURSOR_WAIT,     SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
            SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_SIZEALL};
        for (int i = 0; i < 15; ++i) cursors[i] = SDL_CreateSystemCursor(kinds[i]);
        cursorsLoaded = true;
    }
    if (cursors[cursor]) SDL_SetCursor(cursors[cursor]);
    SDL_ShowCursor(SDL_ENABLE);
}

int32_t OS_CursorShown() { return shownCursor; }

bool OS_DesktopMouse(int32_t* x, int32_t* y)
{
    if (!videoStarted) {
        *x = *y = 0;
        return false;
    }
    DesktopPointer(x, y);
    return true;
}

void OS_DesktopMouseSet(int32_t x, int32_t y)
{
    if (videoStarted) SDL_WarpMouseGlobal(x, y);
}

void OS_DesktopMouseMoveBy(int32_t dx, int32_t dy)
{
    if (!videoStarted) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    static const X11WarpPointer warp = X11Call<X11WarpPointer>("XWarpPointer");
    const X11FocusCalls* calls = X11Focus();
    Display* display = nullptr;
    ::Window root = 0;
    if (warp && calls && X11DisplayAndRoot(desktopWindow, &display, &root)) {
        // With neither a window to move from nor one to move to, the window
        // system moves the pointer from where it has it when it takes the
        // request; done before the call returns.
        warp(display, None, None, 0, 0, 0, 0, dx, dy);
        calls->sync(display, False);
        return;
    }
#endif
    int32_t x = 0, y = 0;
    DesktopPointer(&x, &y);
    SDL_WarpMouseGlobal(x + dx, y + dy);
}

bool OS_PointerHeldElsewhere(OsWindow* window)
{
    if (!window || !window->sdl) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    static const X11GrabPointer grab = X11Call<X11GrabPointer>("XGrabPointer");
    static const X11CreateWindow create = X11Call<X11CreateWindow>("XCreateWindow");
    Display* display = nullptr;
    ::Window root = 0;
    if (!grab || !create || !X11DisplayAndRoot(window, &display, &root)) return false;
    if (window->grabProbe == 0)
        window->grabProbe = create(display, root, -1, -1, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
    if (window->grabProbe == 0) return false;
    // The window system says who holds the pointer only to a program that
    // asks to hold it. Asked for a window never shown, it answers that
    // another program holds it before it looks at the window, and otherwise
    // refuses for the window not shown: the ask never takes the pointer.
    return grab(display, window->grabProbe, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
           AlreadyGrabbed;
#else
    return false;
#endif
}
