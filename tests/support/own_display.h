// A display of a test's own: an X server with no window manager (Xvfb),
// started for the test and ended with it; a window manager can be started on
// it too. A window on it takes a size asked
// of the server at once, and what the window shows can be read back, so a
// test can size a window behind the program's back (as a window manager or a
// user dragging its edge does: the program hears of it at its next look at
// its events) and see the picture the window shows then.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// True when the X server for it is installed (Xvfb on the PATH).
bool OwnDisplay_Available();
// True when the window manager StartWindowManager runs is installed (openbox).
bool OwnDisplay_WindowManagerAvailable();

class OwnDisplay {
public:
    OwnDisplay() = default;
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    ~OwnDisplay() { Stop(); }

    // Starts the server with one screen of width x height at 24 bits; false
    // when it did not come up within half a minute (Error() says why).
    bool Start(int32_t width, int32_t height);
    // Starts a window manager on the running server (openbox, with a home,
    // settings and cache in a folder of the test's own, never the user's):
    // it frames the windows and places, moves and sizes them by its own
    // rules, and Alt+F7 and Alt+F8 move and size the focused window by the
    // keyboard (the arrows, then Enter). Returns once it has taken the display and answers what comes
    // to it (it has framed the windows there); false when not within half a
    // minute.
    bool StartWindowManager();
    // The window manager busy elsewhere, or back: while held it answers
    // nothing that comes to it, and takes it all in turn once let go (false
    // when none runs).
    bool HoldWindowManager(bool held);
    // Ends the window manager and the server (nothing when not running).
    void Stop();
    // The display's name for DISPLAY (":n").
    const std::string& Name() const { return name; }
    // Points this process at the display: DISPLAY, and a desktop-bus address
    // that leads nowhere, so that SDL's look for the session bus neither
    // starts a bus for the display (that writes its address into the user's
    // home folder) nor reaches the user's own session.
    void MakeCurrent() const;
    const std::string& Error() const { return error; }

private:
    pid_t server = -1, windowManager = -1;
    std::string name, error, home;  // home: the window manager's folder
};

// The window behind an SDL window (an OsWindow's native handle) on such a
// display: sized there to width x height, and the server done with it before
// the call returns; SDL is not told.
bool OwnDisplay_ResizeWindow(void* sdlWindow, int32_t width, int32_t height);
// The window behind an SDL window moved on such a display: its client area's
// corner to (x, y), as a user's tool moves it (a window manager has its say,
// as over any move), the server done with it before the call returns; SDL is
// not told.
bool OwnDisplay_MoveWindow(void* sdlWindow, int32_t x, int32_t y);
// The user maximises the window behind an SDL window, or restores it, by the
// window manager (its title bar's button asks as this does), on both axes or
// on one (openbox's vertical or horizontal maximise: the window holds the
// screen's height or width and keeps its size on the other axis); returns
// once the window manager has taken it (false: not within ten seconds, or no
// window).
enum class OwnDisplayAxes { Both, Vertical, Horizontal };
bool OwnDisplay_Maximise(void* sdlWindow, bool maximised, OwnDisplayAxes axes = OwnDisplayAxes::Both);
// The window manager, when one runs, has taken all that was asked of it
// before, by any program (false: not within ten seconds).
bool OwnDisplay_WindowManagerTookAll();
// Where the server has the window: its client area's corner on the screen,
// its size, and the frame a window manager drew round it (none without one).
struct OwnDisplayPlace {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
};
bool OwnDisplay_WindowPlace(void* sdlWindow, OwnDisplayPlace* place);
// What the window shows: its size and its pixels as 0xRRGGBB, rows top first.
bool OwnDisplay_ReadWindow(void* sdlWindow, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels);

// Another program's window on the current display (DISPLAY), on a connection
// of its own: its client area of width x height at (x, y) (a window manager
// frames it there), shown above the others. It takes no focus, as a notice or
// a window raised by another program leaves the focus where it was; one that
// takes input is given the focus by a window manager when clicked (not as it
// shows). Returns
// once the window shows (0: it did not within ten seconds).
unsigned long OwnDisplay_OpenWindow(int32_t x, int32_t y, int32_t width, int32_t height, bool takesInput = false);
// Returns once the window is gone, and with it the frame a window manager
// drew round it.
void OwnDisplay_CloseWindow(unsigned long window);
// The other program gives a window the focus, as a program does on a click
// where no window manager gives it (0: none has it). The server is done with
// it before the call returns.
bool OwnDisplay_Focus(unsigned long window);
// The user's hand on the current display, as the input devices give it (the
// server's test extension): the pointer to (x, y) on the desktop, a button
// (1 left) down or up. The server is done with each before the call returns,
// and a window manager, when one runs, has taken it (false: not within ten
// seconds).
bool OwnDisplay_PointerTo(int32_t x, int32_t y);
bool OwnDisplay_Button(int32_t button, bool down);
// The same, the server done with it but the window manager not waited for
// (one held busy elsewhere takes it once let go).
bool OwnDisplay_ButtonNow(int32_t button, bool down);
// A key of the user's keyboard, by its X name ("Escape"), down or up.
bool OwnDisplay_Key(const char* name, bool down);
// Where the server has the pointer on the desktop now.
bool OwnDisplay_PointerAt(int32_t* x, int32_t* y);
