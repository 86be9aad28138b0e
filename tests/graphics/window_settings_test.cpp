// Window settings and the conversions between window and room coordinates.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/options.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/messages.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/os/window.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/fresh_death_test_child.h"
#include "tests/support/kept_values.h"
#include "tests/support/own_display.h"

namespace {

class WindowCoordinates : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        room = new CRoomData();
        ActiveRoom = room;
        BackBufferWidth = ClientWidth = 1280;
        BackBufferHeight = ClientHeight = 720;
        AppSurfaceWidth = 640;
        AppSurfaceHeight = 480;
        AppSurfaceInUse = true;
        ViewScaleX = ViewScaleY = 1;
    }
    void TearDown() override
    {
        NullGraphicsTest::TearDown();
        ActiveRoom = nullptr;
        delete room;
    }
    void View(int32_t index, float viewX, float viewY, int32_t portX, int32_t portY, int32_t size)
    {
        RoomView* v = room->views[index];
        v->visible = 1;
        v->viewX = viewX, v->viewY = viewY, v->viewW = static_cast<float>(size), v->viewH = static_cast<float>(size);
        v->portX = portX, v->portY = portY, v->portW = size, v->portH = size;
        v->surfaceId = -1;
        v->follow = -1;
    }
    CRoomData* room = nullptr;
};

TEST_F(WindowCoordinates, LetterboxRectangle)
{
    KeepAspectRatio = true;
    int32_t l, t, r, b;
    AppSurface_GetScreenRect(&l, &t, &r, &b);
    EXPECT_EQ(l, 160);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r, 1120);
    EXPECT_EQ(b, 720);
    KeepAspectRatio = false;
    AppSurface_GetScreenRect(&l, &t, &r, &b);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 1280);
}

TEST_F(WindowCoordinates, WindowPointThroughALetterboxedView)
{
    KeepAspectRatio = true;
    room->viewsEnabled = 1;
    View(0, 100, 50, 0, 0, 480);
    Views_Update();
    ViewScaleX = ViewScaleY = 1;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(View_WindowToRoom(0, 160, 0, &x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    int32_t wx, wy;
    View_RoomToWindow(0, 110.0f, 60.0f, &wx, &wy);
    EXPECT_EQ(wx, 10);
    EXPECT_EQ(wy, 10);
}

TEST_F(WindowCoordinates, OverlaidViewsAndPointsOutsideEveryView)
{
    room->viewsEnabled = 1;
    View(0, 0, 0, 0, 0, 400);
    View(1, 1000, 1000, 0, 0, 200);
    Views_Update();
    ViewScaleX = ViewScaleY = 1;
    KeepAspectRatio = false;
    BackBufferWidth = ClientWidth = 640;
    BackBufferHeight = ClientHeight = 480;
    EXPECT_EQ(Views_FindAtWindowPoint(50, 50), 1);  // both cover it: the higher view wins
    EXPECT_EQ(Views_FindAtWindowPoint(300, 300), 0);
    EXPECT_EQ(Views_FindAtWindowPoint(600, 450), -1);
    int32_t x, y;
    Views_WindowToRoom(600, 450, &x, &y);  // converted through the lowest view
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 450);
    // A view above them whose port has no width shows none of the window:
    // the point over view 0 is converted through view 0, whatever room
    // position the conversion started from.
    View(2, 2000, 2000, 0, 0, 100);
    room->views[2]->portW = 0;
    Views_Update();
    ViewScaleX = ViewScaleY = 1;
    x = y = 2050;  // inside view 2's room
    EXPECT_TRUE(Views_WindowToRoom(300, 300, &x, &y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(Views_FindAtWindowPoint(300, 300), 0);
}

TEST_F(WindowCoordinates, DeviceMouseAboveNineIsZero)
{
    EXPECT_EQ(Window_DeviceMouseRoomX(10), 0.0);
}

// A window 0 wide or 0 high (minimised, or none at all) shows nothing to
// convert through: the mouse keeps the room position it last had, and no view
// is under it. So does a visible view whose port is 0 wide or high (a
// split-screen view growing from nothing), which converts nothing.
TEST_F(WindowCoordinates, AnEmptyClientAreaKeepsTheMouseWhereItWasInTheRoom)
{
    KeepAspectRatio = false;
    room->width = 640;
    room->height = 480;
    int32_t& mouseX = StepInput.deviceMouseX[0];  // where the step took the mouse
    int32_t& mouseY = StepInput.deviceMouseY[0];
    const int32_t savedX = mouseX, savedY = mouseY;
    struct Case {
        int32_t width, height;
        bool views;
        int32_t portWidth = 480, portHeight = 480;  // the view's port once the mouse was read
    };
    const Case cases[] = {{0, 720, false},       {1280, 0, false},        {0, 0, false},
                          {0, 720, true},        {1280, 0, true},         {1280, 720, true, 0, 480},
                          {1280, 720, true, 480, 0}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + ", port " +
                                 std::to_string(c.portWidth) + "x" + std::to_string(c.portHeight);
        BackBufferWidth = ClientWidth = 1280;
        BackBufferHeight = ClientHeight = 720;
        room->viewsEnabled = c.views;
        if (c.views) View(0, 0, 0, 0, 0, 480);
        Views_Update();
        ViewScaleX = ViewScaleY = 1;
        mouseX = 640, mouseY = 360;
        const double roomX = Window_DeviceMouseRoomX(0), roomY = Window_DeviceMouseRoomY(0);
        EXPECT_EQ(roomX, 320.0);
        EXPECT_EQ(roomY, 240.0);

        ClientWidth = c.width;
        ClientHeight = c.height;
        if (c.views) {
            room->views[0]->portW = c.portWidth;
            room->views[0]->portH = c.portHeight;
            Views_Update();
            ViewScaleX = ViewScaleY = 1;
        }
        mouseX = 0, mouseY = 0;  // 0 / 0 with the old division
        EXPECT_EQ(Window_DeviceMouseRoomX(0), roomX) << what;
        EXPECT_EQ(Window_DeviceMouseRoomY(0), roomY) << what;
        int32_t x = -7, y = -7;
        EXPECT_FALSE(View_WindowToRoom(0, 0, 0, &x, &y));
        EXPECT_FALSE(Views_WindowToRoom(0, 0, &x, &y));
        EXPECT_EQ(x, -7);
        EXPECT_EQ(Views_FindAtWindowPoint(0, 0), -1);
    }
    mouseX = savedX, mouseY = savedY;
}

TEST(WindowSettings, CursorColourAndSize)
{
    Window_SetCursor(-3);
    EXPECT_EQ(CursorEntry, 2);
    Window_SetCursor(5);
    EXPECT_EQ(Window_GetCursor(), 5);
    EXPECT_EQ(CursorEntry, 2);
    Window_SetColour(0x123456);
    EXPECT_EQ(Window_GetColour(), 0x123456u);
    EXPECT_EQ(WindowColour, 0xFF123456u);

    DisplayResetCountdown = 0;
    ClientWidth = 300;
    ClientHeight = 200;
    Window_SetSize(300, 200);
    EXPECT_EQ(DisplayResetCountdown, 0);
    EXPECT_EQ(PendingWidth, 300);
    Window_SetSize(400, 200);
    EXPECT_EQ(DisplayResetCountdown, 10);
    DisplayResetCountdown = 0;
    DisplayFullscreen = true;
    Window_SetSize(500, 200);
    EXPECT_EQ(DisplayResetCountdown, 0);
    DisplayFullscreen = false;
    PendingWidth = PendingHeight = -1;
}

TEST(WindowSettings, FullscreenChangeResetsAtTheNextFrame)
{
    BackBufferWidth = 640;
    BackBufferHeight = 480;
    DisplayResetCountdown = 0;
    Window_SetFullscreen(true);
    EXPECT_EQ(DisplayResetCountdown, 1);
    EXPECT_EQ(RestoreWidth, 640);
    DisplayResetCountdown = 0;
    Window_SetFullscreen(true);
    EXPECT_EQ(DisplayResetCountdown, 0);
    DisplayFullscreen = false;
    RestoreWidth = RestoreHeight = -1;

    // Alt+Enter through the window procedure switches full screen while the
    // options' flag word has its Alt+Enter flag, the word the options chunk
    // fills. Held, it switches once: its key repeats switch nothing (mend:
    // each would switch the display back and forth again).
    KeptValues<uint32_t> flags{GameOptions.flags};
    OS_SendKey(0xA4, true);  // left Alt held
    for (const bool altEnter : {false, true}) {
        GameOptions.flags = altEnter ? GAME_OPTION_ALT_ENTER : 0;
        DisplayResetCountdown = 0;
        OsEvent enter{};
        enter.kind = OSEV_KEYDOWN;
        enter.key = 0x0D;
        Window_Proc(enter);
        EXPECT_EQ(DisplayFullscreen, altEnter) << altEnter;
        EXPECT_EQ(DisplayResetCountdown, altEnter ? 1 : 0) << altEnter;
        enter.repeat = true;
        for (int i = 0; i < 3; ++i) Window_Proc(enter);
        EXPECT_EQ(DisplayFullscreen, altEnter) << altEnter << ", held";
        enter.kind = OSEV_KEYUP;
        enter.repeat = false;
        Window_Proc(enter);
    }
    OS_SendKey(0xA4, false);
    IO_Clear();
    DisplayFullscreen = false;
    DisplayResetCountdown = 0;
    RestoreWidth = RestoreHeight = -1;
}

TEST(WindowSettings, FullScreenIsAnsweredFromTheWindowOnceApplied)
{
    // A window that stayed a window (as when the window manager refuses the
    // request) is not reported full screen; a pending request is.
    OsWindow* saved = MainWindow;
    MainWindow = OS_WindowCreate("t", 0, 0, 320, 240, OSWIN_HIDDEN);
    struct Case {
        bool asked;
        int32_t countdown;
        bool windowFullscreen;
        bool answer;
    } cases[] = {
        {false, 0, false, false}, {true, 1, false, true},  {true, 0, false, false},
        {true, 0, true, true},    {false, 0, true, false},
    };
    for (const Case& c : cases) {
        DisplayFullscreen = c.asked;
        DisplayResetCountdown = c.countdown;
        OS_WindowSetFullscreen(MainWindow, c.windowFullscreen);
        EXPECT_EQ(Window_IsFullscreen(), c.answer) << c.asked << c.countdown << c.windowFullscreen;
    }
    OS_WindowDestroy(MainWindow);
    MainWindow = saved;
    DisplayFullscreen = false;
    DisplayResetCountdown = 0;
}

TEST(WindowSettings, CentringPlacesTheOuterRectangleInTheMiddle)
{
    struct Case {
        int32_t displayW, displayH, outerW, outerH, frameLeft, frameTop, x, y;
    } cases[] = {
        {1920, 1080, 1281, 721, 0, 0, 319, 179},
        {1920, 1080, 1281, 721, 3, 30, 322, 209},  // the client area inside the frame
        {800, 600, 1000, 700, 5, 20, -95, -30},
    };
    for (const Case& c : cases) {
        int32_t x = 0, y = 0;
        Window_CenteredClientPosition(c.displayW, c.displayH, c.outerW, c.outerH, c.frameLeft, c.frameTop, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace

namespace {

TEST(WindowSettings, AFullScreenWindowKeptInAWindowGoesOnAtItsSize)
{
    // The window system keeps the window at 1863 x 1048 (the screen less the
    // frame), or the user sizes it: the device is to follow the window. The
    // notice of the size a window was made with, which comes before the first
    // frame shows it, is no answer of the window system's yet.
    struct Case {
        const char* how;
        int32_t width, height;
        bool sizeNotice;     // a size notice comes (the user's sizing)
        int32_t frames;      // frames run before the check
        bool leaves;
        bool shown = true;   // the first frame has shown the window
    } cases[] = {
        {"kept, a moment", 1863, 1048, false, 29, false},
        {"kept, half a second", 1863, 1048, false, 30, true},
        {"sized by the user", 1280, 720, true, 0, true},
        {"really full screen", 1920, 1080, false, 60, false},
        {"really full screen, a notice", 1920, 1080, true, 0, false},
        {"the notice of the size made with, not shown yet", 1309, 736, true, 0, false, false},
    };
    OsWindow* saved = MainWindow;
    const bool notShown = WindowNotShown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MainWindow = OS_WindowCreate("t", 0, 0, 1920, 1080, OSWIN_FULLSCREEN | OSWIN_HIDDEN);
        OS_WindowSetClientSize(MainWindow, c.width, c.height);
        DisplayFullscreen = true;
        DisplayResetCountdown = 0;
        PendingWidth = PendingHeight = -1;
        RestoreWidth = 1920;
        RestoreHeight = 1080;
        WindowNotShown = !c.shown;
        if (c.sizeNotice) {
            OsEvent event{};
            event.kind = OSEV_RESIZED;
            event.width = c.width;
            event.height = c.height;
            Window_Proc(event);
        }
        for (int32_t f = 0; f < c.frames; ++f) Window_FollowWindowSystem();
        EXPECT_EQ(DisplayFullscreen, !c.leaves);
        if (c.leaves) {
            EXPECT_EQ(PendingWidth, c.width);
            EXPECT_EQ(PendingHeight, c.height);
            EXPECT_EQ(DisplayResetCountdown, 10);
            EXPECT_EQ(RestoreWidth, -1) << "the reset keeps the window's size, not the header's";
            EXPECT_FALSE(OS_WindowIsFullscreen(MainWindow));
        } else {
            EXPECT_EQ(DisplayResetCountdown, 0);
        }
        OS_WindowDestroy(MainWindow);
    }
    MainWindow = saved;
    DisplayFullscreen = false;
    DisplayResetCountdown = 0;
    PendingWidth = PendingHeight = RestoreWidth = RestoreHeight = -1;
    UserResized = false;
    WindowNotShown = notShown;
}

// The window is made with its outer rectangle, frame and all, in the middle
// of the screen: a frame with its title bar on top puts the client area
// lower than the middle, and a window nearly the screen's height keeps its
// title bar on the screen.
TEST(WindowSettings, TheWindowIsMadeWithItsFrameInTheMiddle)
{
    struct Case {
        const char* what;
        int32_t frameLeft, frameTop, frameRight, frameBottom;
        int32_t width, height;
        uint32_t options;      // the header's option word
        bool showCursor;       // the options chunk's switch
        int32_t cursor;        // the system cursor the window starts with, -1 none
    } cases[] = {
        {"no frame", 0, 0, 0, 0, 1280, 720, WINOPT_SHOW_CURSOR, false, -1},
        {"a title bar and thin sides", 1, 28, 1, 1, 1280, 720, WINOPT_SHOW_CURSOR, true, 0},
        {"nearly the screen's height", 1, 28, 1, 1, 1863, 1048, 0, true, -1},
    };
    // A program's window is made before its options chunk is read: it finds
    // the cursor switch as the defaults have it, on (a fresh program shows it).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MainWindow = nullptr;
            Window_Create(640, 480, WINOPT_SHOW_CURSOR);
            std::_Exit(OS_CursorShown() == 0 && Window_GetCursor() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    KeptValues<uint32_t> flags{GameOptions.flags};
    OsWindow* saved = MainWindow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OS_SetOffscreenWindowFrame(c.frameLeft, c.frameTop, c.frameRight, c.frameBottom);
        MainWindow = nullptr;
        GameOptions.flags = c.showCursor ? GAME_OPTION_SHOW_CURSOR : 0;
        Window_Create(c.width, c.height, c.options);
        ASSERT_NE(MainWindow, nullptr);
        EXPECT_EQ(OS_CursorShown(), c.cursor);
        EXPECT_EQ(Window_GetCursor(), c.cursor);
        int32_t x = 0, y = 0, width = 0, height = 0;
        OS_WindowGetClientPosition(MainWindow, &x, &y);
        OS_WindowGetClientSize(MainWindow, &width, &height);
        const int32_t outerW = width + c.frameLeft + c.frameRight, outerH = height + c.frameTop + c.frameBottom;
        EXPECT_EQ(x - c.frameLeft, (1920 - outerW) / 2);
        EXPECT_EQ(y - c.frameTop, (1080 - outerH) / 2);
        EXPECT_GE(y - c.frameTop, 0) << "the title bar above the screen";
        OS_WindowDestroy(MainWindow);
        Gamepad_Shutdown();  // the pads Window_Create made
    }
    OS_SetOffscreenWindowFrame(0, 0, 0, 0);
    MainWindow = saved;
}

// A script's window_set_size or window_set_rectangle, taken at the next
// frame by a window whose client area stands at (placeX, placeY) in a frame
// 1 wide at the sides, 20 above and 5 below: the reset countdown the call
// set, and the client area's size and place after the frame.
struct TakenSize {
    int32_t countdown, width, height, x, y;
};
TakenSize TakeScriptSize(const char* name, const std::vector<Val>& args, int32_t placeX, int32_t placeY,
                         bool keepAspect = false)
{
    if (Code_Function_Find("window_set_size") < 0) Graphic_RegisterBuiltins();
    OsWindow* saved = MainWindow;
    const uint32_t savedOptions = WindowOptionFlags;
    WindowOptionFlags = keepAspect ? WindowOptionFlags | WINOPT_KEEP_ASPECT : WindowOptionFlags & ~WINOPT_KEEP_ASPECT;
    OS_SetOffscreenWindowFrame(1, 20, 1, 5);
    MainWindow = OS_WindowCreate("t", 300, 200, 640, 480, OSWIN_HIDDEN);
    OS_WindowSetClientPosition(MainWindow, placeX, placeY);
    DisplayFullscreen = false;
    DisplayResetCountdown = 0;
    Call(name, args);
    TakenSize taken{DisplayResetCountdown, 0, 0, 0, 0};
    Window_ApplyPendingSize();
    OS_WindowGetClientSize(MainWindow, &taken.width, &taken.height);
    OS_WindowGetClientPosition(MainWindow, &taken.x, &taken.y);
    EXPECT_EQ(PendingWidth, taken.width);
    EXPECT_EQ(PendingHeight, taken.height);
    OS_WindowDestroy(MainWindow);
    OS_SetOffscreenWindowFrame(0, 0, 0, 0);
    MainWindow = saved;
    WindowOptionFlags = savedOptions;
    DisplayResetCountdown = 0;
    PendingWidth = PendingHeight = -1;
    UserResized = false;
    return taken;
}

// A size a script asks for (window_set_size, window_set_rectangle) is taken
// at the next frame as the frame tick takes any pending size, by a window
// whose client area stands at (300, 200) on the 1920 x 1080 screen: a size
// past the screen less the window's frame is held to it, and along each axis
// held the frame comes onto the screen (the mend of the hold: the window kept
// its corner and took any size, its title bar out of reach). A size that fits
// keeps the corner the window has or the script gave it, also past the
// screen's right or bottom edge. Where the options keep the aspect, the size
// held keeps the shape asked, as the window's making holds the header's size
// (the mend of the hold along one axis: the game's 16:9 of a window as wide
// as the screen came out of another shape than its picture); both axes move
// then, the one that fitted too.
TEST(WindowSettings, AScriptsSizeIsTakenAtTheNextFrameOnTheScreen)
{
    struct Row {
        const char* name;
        std::vector<Val> args;
        int32_t width, height;  // the client size taken
        int32_t x, y;           // where the client area is
        bool keepAspect = false;
    } rows[] = {
        {"window_set_size", {800, 600}, 800, 600, 300, 200},
        {"window_set_size", {2500, 1400}, 1918, 1055, 1, 20},          // past the screen: mend
        {"window_set_size", {2500, 600}, 1918, 600, 1, 200},           // past it in width alone: mend
        {"window_set_rectangle", {100, 120, 1024, 576}, 1024, 576, 100, 120},
        {"window_set_rectangle", {1500, 900, 1024, 576}, 1024, 576, 1500, 900},  // across the right and bottom edges
        {"window_set_rectangle", {1500, 900, 2500, 576}, 1918, 576, 1, 900},     // past the screen in width: mend
        {"window_set_rectangle", {0, 0, 1920, 1080}, 1918, 1055, 1, 20},        // the screen's size in a frame: mend
        // The aspect kept: the shape asked, each axis held in turn (mend).
        {"window_set_size", {1918, 1079}, 1875, 1055, 44, 20, true},   // 16:9 as wide as the room: too tall
        {"window_set_size", {2500, 600}, 1918, 460, 1, 200, true},     // too wide alone: shorter too
        {"window_set_size", {2500, 1400}, 1884, 1055, 35, 20, true},   // too wide, then still too tall
        {"window_set_size", {800, 600}, 800, 600, 300, 200, true},     // a size that fits is not touched
    };
    for (const Row& row : rows) {
        std::string args;
        for (const Val& v : row.args) args += " " + std::to_string(int32_t(v.Real()));
        SCOPED_TRACE(row.name + args);
        SCOPED_TRACE(row.keepAspect ? "aspect kept" : "aspect free");
        const TakenSize t = TakeScriptSize(row.name, row.args, 300, 200, row.keepAspect);
        EXPECT_EQ(t.countdown, 10);
        EXPECT_EQ(t.width, row.width);
        EXPECT_EQ(t.height, row.height);
        EXPECT_EQ(t.x, row.x);
        EXPECT_EQ(t.y, row.y);
    }
}

// A new size that fits on the screen leaves the window where it is, its
// corner kept as it takes the size: a window a script or the user put partly
// past an edge stays there. Only a size past the screen moves it.
TEST(WindowSettings, ASizeThatFitsKeepsTheWindowsCornerPastTheLeftOrTopEdge)
{
    struct Row {
        const char* name;
        std::vector<Val> args;
        int32_t placeX, placeY;  // where the client area is before the call
        int32_t x, y;            // where it is after the next frame
    } rows[] = {
        {"window_set_rectangle", {-300, 100, 1024, 576}, 300, 200, -300, 100},
        {"window_set_rectangle", {200, -10, 1024, 576}, 300, 200, 200, -10},
        {"window_set_size", {800, 600}, -300, 100, -300, 100},
        {"window_set_size", {800, 600}, 1500, 900, 1500, 900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.args[0].Real()) + " " +
                     std::to_string(row.args[1].Real()));
        const TakenSize t = TakeScriptSize(row.name, row.args, row.placeX, row.placeY);
        EXPECT_EQ(t.x, row.x);
        EXPECT_EQ(t.y, row.y);
    }
}

// The same sizes taken under a window manager, on a display of the test's
// own, by the game's window with its device: the window manager places a
// window by its own rules, and one (openbox, as others) brings a window that
// only resizes itself onto the screen, while a window moved where the script
// puts it stays there.
namespace managed {

int32_t failures = 0;

void Expect(bool holds, const std::string& row, const std::string& what)
{
    if (holds) return;
    std::fprintf(stderr, "%s: %s\n", row.c_str(), what.c_str());
    ++failures;
}

// Takes the window's events for at most `frames` short frames, or until `done`.
template <typename Done>
void Frames(int32_t frames, Done done)
{
    for (int32_t f = 0; f < frames && !done(); ++f) {
        Window_PumpMessages();
        usleep(5000);
    }
    Window_PumpMessages();
}

struct Row {
    const char* name;
    std::vector<Val> args;
    int32_t placeX, placeY;  // where the client area is before the call
    int32_t width, height;   // the client size taken; Screen: the screen's less the frame
    int32_t x, y;            // where the client area is after; Edge: the frame at the left or top edge
};
constexpr int32_t Screen = -1, Edge = INT32_MIN;

[[noreturn]] void TakeScriptSizesUnderAWindowManager(uint32_t options)
{
    OwnDisplay display;
    if (!display.Start(1920, 1080) || !display.StartWindowManager()) {
        std::fprintf(stderr, "no display of our own with a window manager: %s\n", display.Error().c_str());
        std::_Exit(2);
    }
    display.MakeCurrent();
    setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    if (Code_Function_Find("window_set_size") < 0) Graphic_RegisterBuiltins();
    Messages_SetWindowProcedure(Window_Proc);
    Window_Create(640, 480, options);
    Display_PlatformFactory = GLPlatform_Create;
    if (!MainWindow || !OS_WindowNativeHandle(MainWindow) || !GR_D3D_Init(MainWindow, 640, 480, options)) {
        std::fprintf(stderr, "no window with a device on the display\n");
        std::_Exit(2);
    }
    Window_BringToFront();
    int32_t frameLeft = 0, frameTop = 0;
    Frames(2000, [&] { return OS_WindowGetFrame(MainWindow, &frameLeft, &frameTop) && frameTop > 0; });
    int32_t outerW = 0, outerH = 0;
    OS_WindowGetOuterSize(MainWindow, &outerW, &outerH);
    const int32_t frameW = outerW - Window_GetWidth(), frameH = outerH - Window_GetHeight();
    if (frameTop <= 0) {
        std::fprintf(stderr, "the window manager gave the window no frame\n");
        std::_Exit(2);
    }
    const Row rows[] = {
        {"window_set_rectangle", {1500, 900, 1024, 576}, 300, 200, 1024, 576, 1500, 900},  // across two edges
        {"window_set_rectangle", {-300, 100, 1024, 576}, 300, 200, 1024, 576, -300, 100},
        {"window_set_size", {800, 600}, 1500, 900, 800, 600, 1500, 900},
        {"window_set_rectangle", {1500, 900, 2500, 576}, 300, 200, Screen, 576, Edge, 900},  // past the screen in width
    };
    for (const Row& row : rows) {
        std::string name = row.name;
        for (const Val& v : row.args) name += " " + std::to_string(int32_t(v.Real()));
        // The window stands at the row's place at 640 x 480, its device reset to that size.
        OS_WindowSetClientSize(MainWindow, 640, 480);
        Frames(1000, [] { return Window_GetWidth() == 640 && Window_GetHeight() == 480; });
        UserResized = true;
        PendingWidth = 640, PendingHeight = 480;
        Display_ResetDevice();
        OS_WindowSetClientPosition(MainWindow, row.placeX, row.placeY);
        Frames(1000, [&] { return Window_GetX() == row.placeX && Window_GetY() == row.placeY; });
        DisplayResetCountdown = 0;
        PendingWidth = PendingHeight = -1;
        Expect(Window_GetX() == row.placeX && Window_GetY() == row.placeY && Window_GetWidth() == 640, name,
               "the window does not stand at its place before the call");
        Call(row.name, row.args);
        // The frames as the frame tick takes the countdown: the pending size
        // while it is above 1, the display reset at 1.
        while (DisplayResetCountdown > 0) {
            if (DisplayResetCountdown > 1) Window_ApplyPendingSize();
            else Display_ResetDevice();
            --DisplayResetCountdown;
            Frames(1, [] { return false; });
        }
        const int32_t width = row.width == Screen ? 1920 - frameW : row.width;
        const int32_t height = row.height == Screen ? 1080 - frameH : row.height;
        const int32_t x = row.x == Edge ? frameLeft : row.x, y = row.y == Edge ? frameTop : row.y;
        // The window manager has its say in its own time (on a busy machine
        // too): the window comes to its place, and stays there a moment.
        Frames(400, [&] { return Window_GetX() == x && Window_GetY() == y; });
        Frames(10, [] { return false; });
        const std::string at = std::to_string(Window_GetWidth()) + " x " + std::to_string(Window_GetHeight()) +
                               " at (" + std::to_string(Window_GetX()) + ", " + std::to_string(Window_GetY()) + ")";
        Expect(Window_GetWidth() == width && Window_GetHeight() == height, name, "the window is " + at);
        Expect(BackBufferWidth == width && BackBufferHeight == height, name,
               "the back buffer is " + std::to_string(BackBufferWidth) + " x " + std::to_string(BackBufferHeight));
        Expect(Window_GetX() == x && Window_GetY() == y, name,
               "the window is " + at + ", not at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    }
    display.Stop();
    std::_Exit(failures ? 1 : 0);
}

}  // namespace managed

TEST(WindowSettings, UnderAWindowManagerAScriptsRectangleKeepsTheCornerItAsksFor)
{
    if (!OwnDisplay_Available() || !OwnDisplay_WindowManagerAvailable())
        GTEST_SKIP() << "no Xvfb and openbox for a display of the test's own with a window manager";
    // A clean process: SDL's video starts afresh on that display.
    const FreshDeathTestChild fresh;
    // The game's window as its options make it: one the user may size, and one the user may not.
    for (const uint32_t options : {WINOPT_RESIZABLE, 0u}) {
        SCOPED_TRACE(options ? "resizable" : "of a fixed size");
        EXPECT_EXIT(managed::TakeScriptSizesUnderAWindowManager(options), testing::ExitedWithCode(0), "");
    }
}

TEST(WindowSettings, TheFirstSizeNoticeIsSkippedOnlyWhenItCarriesTheDevicesSize)
{
    OsWindow* saved = MainWindow;
    MainWindow = OS_WindowCreate("t", 0, 0, 1280, 720, OSWIN_HIDDEN);
    BackBufferWidth = 1280;
    BackBufferHeight = 720;
    for (int32_t width : {1280, 1000}) {
        SkipNextSize = true;
        DisplayResetCountdown = 0;
        PendingWidth = PendingHeight = -1;
        OsEvent event{};
        event.kind = OSEV_RESIZED;
        event.width = width;
        event.height = 720;
        Window_Proc(event);
        EXPECT_FALSE(SkipNextSize);
        EXPECT_EQ(DisplayResetCountdown, width == 1280 ? 0 : 10) << width;
        EXPECT_EQ(PendingWidth, width == 1280 ? -1 : width);
    }
    OS_WindowDestroy(MainWindow);
    MainWindow = saved;
    DisplayResetCountdown = 0;
    PendingWidth = PendingHeight = -1;
    UserResized = false;
    SkipNextSize = true;
}

}  // namespace
