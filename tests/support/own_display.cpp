#include "tests/support/own_display.h"

#include "tests/support/hang_report.h"

// Before the X headers, whose macros its names would meet.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

bool X11Of(void* sdlWindow, Display** display, Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

bool OnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string program = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(program.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// A window manager has taken the display: the root window names the window
// it keeps for the check.
bool WindowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

// The window manager has taken everything that came to it before: it takes
// what comes in turn, and a move asked for a window it does not manage
// (`probe`, never shown, at *probeX) comes to it as a request, which it
// carries out. It looks for what comes only when something new reaches it:
// what it read while busy elsewhere (as it starts) waits in a queue of its
// own until then. So each look here asks again, and the answer to any of the
// moves asked says it has taken all before them; false when none came by
// `end`.
bool WindowManagerAnswers(Display* display, Window probe, int32_t* probeX, std::chrono::steady_clock::time_point end)
{
    // Places within a coordinate's range, each away from the last.
    if (*probeX > 30000) *probeX = 0;
    const int32_t first = *probeX + 1;
    for (;;) {
        XMoveWindow(display, probe, ++*probeX, 0);
        XFlush(display);
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 10);
        XEvent event;
        while (XCheckTypedWindowEvent(display, probe, ConfigureNotify, &event))
            if (event.xconfigure.x >= first && event.xconfigure.x <= *probeX) return true;
        if (std::chrono::steady_clock::now() > end) return false;
    }
}

Window NewProbe(Display* display)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    return probe;
}

// The window manager's settings in its folder: the system's own, with the
// keys many desktops bind for a move and a resize by the keyboard (Alt+F7,
// Alt+F8), which openbox's own settings leave out. Nothing is written when
// the system's cannot be read: openbox then starts with those.
void WriteWindowManagerSettings(const std::string& home)
{
    std::FILE* in = std::fopen("/etc/xdg/openbox/rc.xml", "rb");
    if (!in) return;
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    std::fclose(in);
    const size_t end = text.find("</keyboard>");
    if (end == std::string::npos) return;
    text.insert(end, "  <keybind key=\"A-F7\"><action name=\"Move\"/></keybind>\n"
                     "  <keybind key=\"A-F8\"><action name=\"Resize\"/></keybind>\n");
    const std::string folder = home + "/openbox";
    mkdir(folder.c_str(), 0700);
    if (std::FILE* out = std::fopen((folder + "/rc.xml").c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
}

}  // namespace

bool OwnDisplay_Available() { return OnPath("Xvfb"); }

bool OwnDisplay_WindowManagerAvailable() { return OnPath("openbox"); }

bool OwnDisplay::StartWindowManager()
{
    if (server <= 0 || windowManager > 0) return windowManager > 0;
    // Its home, settings, cache and data in a folder of the test's own.
    home = testing::TempDir() + "own-display-wm-" + std::to_string(getpid());
    mkdir(home.c_str(), 0700);
    WriteWindowManagerSettings(home);
    const pid_t parent = getpid();
    windowManager = fork();
    if (windowManager == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("DISPLAY", name.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            setenv(folder, home.c_str(), 1);
        unsetenv("SESSION_MANAGER");
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (windowManager < 0) {
        error = "no process for the window manager";
        return false;
    }
    Display* display = XOpenDisplay(name.c_str());
    if (!display) {
        error = "the display cannot be opened";
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool running = false;
    while (!(running = WindowManagerRuns(display)) && std::chrono::steady_clock::now() < end) {
        if (waitpid(windowManager, nullptr, WNOHANG) == windowManager) {
            windowManager = -1;
            break;
        }
        usleep(10000);
    }
    // Done starting once it answers: it has framed the windows there and
    // takes what comes next. The game's ask for the focus, sent as soon as
    // its window had a frame, while the window manager still started, now
    // and then never gave it the focus (the window manager idle after).
    int32_t probeX = 0;
    running = running && WindowManagerAnswers(display, NewProbe(display), &probeX, end);
    XCloseDisplay(display);
    if (!running) error = "the window manager did not start";
    return running;
}

bool OwnDisplay::HoldWindowManager(bool held)
{
    return windowManager > 0 && kill(windowManager, held ? SIGSTOP : SIGCONT) == 0;
}

bool OwnDisplay::Start(int32_t width, int32_t height)
{
    Stop();
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe";
        return false;
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t parent = getpid();
    server = fork();
    if (server == 0) {
        // The server goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // -displayfd: the server takes a free display number and writes it there.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (server < 0) {
        close(fds[0]);
        error = "no process for the server";
        return false;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty() || c != '\n') {
        error = "the server did not start";
        Stop();
        return false;
    }
    name = ":" + number;
    HangReport_Watch();
    return true;
}

void OwnDisplay::Stop()
{
    if (windowManager > 0) {
        kill(windowManager, SIGTERM);
        kill(windowManager, SIGCONT);  // one held still ends
        waitpid(windowManager, nullptr, 0);
        windowManager = -1;
    }
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        home.clear();
    }
    if (server <= 0) return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    server = -1;
}

void OwnDisplay::MakeCurrent() const
{
    setenv("DISPLAY", name.c_str(), 1);
    const std::string nowhere = "unix:path=" + testing::TempDir() + "no-session-bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
}

bool OwnDisplay_ResizeWindow(void* sdlWindow, int32_t width, int32_t height)
{
    Display* display = nullptr;
    Window window = 0;
    if (!X11Of(sdlWindow, &display, &window)) return false;
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.width == width &&
           attributes.height == height;
}

bool OwnDisplay_MoveWindow(void* sdlWindow, int32_t x, int32_t y)
{
    Display* display = nullptr;
    Window window = 0;
    if (!X11Of(sdlWindow, &display, &window)) return false;
    XMoveWindow(display, window, x, y);
    XSync(display, False);
    return true;
}

bool OwnDisplay_WindowPlace(void* sdlWindow, OwnDisplayPlace* place)
{
    Display* display = nullptr;
    Window window = 0, child = 0;
    XWindowAttributes attributes{};
    *place = OwnDisplayPlace();
    if (!X11Of(sdlWindow, &display, &window) || !XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &place->x, &place->y, &child))
        return false;
    place->width = attributes.width;
    place->height = attributes.height;
    // The frame's widths, left, right, top and bottom, as the window manager says them.
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (extents != None &&
        XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
        const auto* sides = reinterpret_cast<const unsigned long*>(data);
        place->frameLeft = int32_t(sides[0]), place->frameRight = int32_t(sides[1]);
        place->frameTop = int32_t(sides[2]), place->frameBottom = int32_t(sides[3]);
    }
    if (data) XFree(data);
    return true;
}

bool OwnDisplay_ReadWindow(void* sdlWindow, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels)
{
    Display* display = nullptr;
    Window window = 0;
    XWindowAttributes attributes{};
    if (!X11Of(sdlWindow, &display, &window) || !XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    *width = attributes.width;
    *height = attributes.height;
    pixels->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height), 0);
    for (int32_t y = 0; y < *height; ++y)
        for (int32_t x = 0; x < *width; ++x)
            (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(*width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
    return true;
}

namespace {

// The hand's and the other program's connection to the current display,
// opened again when the display changes, and a window of its own there that
// is never shown (see WindowManagerTook), made when first needed.
Display* handDisplay = nullptr;
Window handProbe = 0;
int32_t handProbeX = 0;  // where it stands

Display* Hand()
{
    static std::string name;
    const char* current = std::getenv("DISPLAY");
    if (!current) return nullptr;
    if (handDisplay && name == current) return handDisplay;
    if (handDisplay) XCloseDisplay(handDisplay);
    handDisplay = XOpenDisplay(current);
    name = handDisplay ? current : "";
    handProbe = 0;
    return handDisplay;
}

// The window manager, when one runs, has taken everything the hand did
// before (false: not within ten seconds), as it has a user's hand by the
// time the user does the next thing. Late on a loaded machine it found the
// hand's moves all waiting and kept only the last (it folds a window's
// waiting moves into the first, even across a press): it saw the pointer
// come onto the title bar where the drag ends and no move after the press,
// or began the drag on a move that took the later ones with it, and the
// window stayed put; and a window closed under the pointer left its frame
// over the game's centre for a while, where the game does not pull the
// pointer.
bool WindowManagerTook(Display* display)
{
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) == None) return true;
    if (!handProbe) {
        handProbe = NewProbe(display);
        handProbeX = 0;
    }
    return WindowManagerAnswers(display, handProbe, &handProbeX,
                                std::chrono::steady_clock::now() + std::chrono::seconds(10));
}

}  // namespace

unsigned long OwnDisplay_OpenWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool takesInput)
{
    Display* display = Hand();
    if (!display) return 0;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    // Placed where it asks; given the focus only when it takes input.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x, size.y = y, size.width = width, size.height = height;
    XSetWMNormalHints(display, window, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = takesInput ? True : False;
    XSetWMHints(display, window, &hints);
    // One that takes input is not given the focus as it shows either (no
    // user time yet): only a click gives it.
    if (takesInput) {
        const long never = 0;
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
    }
    XMapRaised(display, window);
    XSync(display, False);
    XWindowAttributes attributes{};
    for (int32_t i = 0; i < 2000; ++i) {
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return window;
        usleep(5000);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    return 0;
}

void OwnDisplay_CloseWindow(unsigned long window)
{
    Display* display = Hand();
    if (!display || !window) return;
    XDestroyWindow(display, window);
    XSync(display, False);
    WindowManagerTook(display);
}

bool OwnDisplay_Focus(unsigned long window)
{
    Display* display = Hand();
    if (!display) return false;
    XSetInputFocus(display, window ? window : None, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    return true;
}

bool OwnDisplay_PointerTo(int32_t x, int32_t y)
{
    Display* display = Hand();
    if (!display || !XTestFakeMotionEvent(display, -1, x, y, CurrentTime)) return false;
    XSync(display, False);
    return WindowManagerTook(display);
}

bool OwnDisplay_PointerAt(int32_t* x, int32_t* y)
{
    Display* display = Hand();
    if (!display) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask))
        return false;
    *x = rootX, *y = rootY;
    return true;
}

bool OwnDisplay_ButtonNow(int32_t button, bool down)
{
    Display* display = Hand();
    if (!display || !XTestFakeButtonEvent(display, static_cast<unsigned>(button), down, CurrentTime)) return false;
    XSync(display, False);
    return true;
}

bool OwnDisplay_Button(int32_t button, bool down)
{
    return OwnDisplay_ButtonNow(button, down) && WindowManagerTook(Hand());
}

bool OwnDisplay_Key(const char* name, bool down)
{
    Display* display = Hand();
    const KeySym symbol = XStringToKeysym(name);
    const KeyCode code = display && symbol != NoSymbol ? XKeysymToKeycode(display, symbol) : 0;
    if (!code || !XTestFakeKeyEvent(display, code, down, CurrentTime)) return false;
    XSync(display, False);
    return WindowManagerTook(display);
}

bool OwnDisplay_Maximise(void* sdlWindow, bool maximised, OwnDisplayAxes axes)
{
    Display* sdlDisplay = nullptr;
    Window window = 0;
    Display* display = Hand();
    if (!display || !X11Of(sdlWindow, &sdlDisplay, &window)) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximised ? 1 : 0;  // add, remove
    const long vertical = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long horizontal = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[1] = axes == OwnDisplayAxes::Horizontal ? horizontal : vertical;
    event.xclient.data.l[2] = axes == OwnDisplayAxes::Both ? horizontal : 0;
    event.xclient.data.l[3] = 2;  // asked by the user
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    return WindowManagerTook(display);
}

bool OwnDisplay_WindowManagerTookAll()
{
    Display* display = Hand();
    return display && WindowManagerTook(display);
}
