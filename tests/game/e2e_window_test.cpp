// The whole picture fits the window at any size: the game starts in full
// screen as its options say, the window system keeps it in a window of the
// screen's size less the frame (as one without a window manager, or one that
// refuses, does), and the window is then sized by the user during the match.
// After each change the back buffer takes the window's size, the game lays
// its GUI out for it (sw x sh), and the GUI's corners land on the back
// buffer's, so that items aligned to the right edge (the tutorial's skip
// prompt, the ticket badge: sw less a margin) lie inside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/window.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// Where GUI point (x, y) lands in the back buffer, in pixels from its top-left.
void GuiToBackBuffer(double x, double y, double* px, double* py)
{
    Matrix44 view, inverse;
    float sx, sy, ox, oy;
    Gui_ComputeMatrices(&view, &inverse, &sx, &sy, &ox, &oy);
    *px = x * sx + ox + BackBufferWidth * 0.5;
    *py = y * sy + oy + BackBufferHeight * 0.5;
}

double Global(VariableId id)
{
    Ctx c(nullptr, nullptr, "test");
    return GetGlobal(id).real();
}

// The back buffer has the window's size, the game lays out for it, and the
// GUI's corners (0, 0) and (sw, sh) are the back buffer's corners.
void ExpectPictureFitsWindow(const std::string& when)
{
    SCOPED_TRACE(when);
    EXPECT_EQ(BackBufferWidth, Window_GetWidth());
    EXPECT_EQ(BackBufferHeight, Window_GetHeight());
    EXPECT_FALSE(Window_GetFullscreen());
    const double sw = Global(V::sw), sh = Global(V::sh);
    EXPECT_EQ(sw, BackBufferWidth);
    EXPECT_EQ(sh, BackBufferHeight);
    EXPECT_NEAR(Global(V::scaley), sh / 1080, 1e-9);
    double left, top, right, bottom;
    GuiToBackBuffer(0, 0, &left, &top);
    GuiToBackBuffer(sw, sh, &right, &bottom);
    // The application surface keeps its aspect: a bar of a pixel or two at most.
    EXPECT_NEAR(left, 0, 2);
    EXPECT_NEAR(top, 0, 2);
    EXPECT_NEAR(right, BackBufferWidth, 2);
    EXPECT_NEAR(bottom, BackBufferHeight, 2);
    // The skip prompt's right edge (sw - 15 scaley) and the ticket badge's
    // column lie inside the back buffer.
    double promptX, promptY;
    GuiToBackBuffer(sw - 15 * Global(V::scaley), 0.767 * sh, &promptX, &promptY);
    EXPECT_GT(promptX, 0);
    EXPECT_LT(promptX, BackBufferWidth);
    EXPECT_LT(promptY, BackBufferHeight);
}

void RunFrames(MatchRunner& runner, int32_t frames)
{
    MatchRunner::SetDrawing(true);
    for (int32_t f = 0; f < frames; ++f) runner.Step();
    MatchRunner::SetDrawing(false);
}

// The window sizes the user gives the window in turn during one match; the
// game then holds each at 16:9 of its width.
struct Resize {
    const char* name;
    int32_t width, height;
};
constexpr Resize Resizes[] = {
    {"1280x720", 1280, 720}, {"800x1000", 800, 1000}, {"320x240", 320, 240}, {"1920x1080", 1920, 1080}};

TEST(WindowFit, TheWholePictureFillsTheWindowAtEverySizeItIsGiven)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    // Full screen on a 1920 x 1080 display: the device is made at the
    // display's size; the window stays at 1863 x 1048, the header's size
    // clamped to the screen less a 32-pixel frame.
    // A game run before without a device (its match controller asks for a
    // display reset) leaves the request standing: the new device must not
    // take it, or its first frame resets it in full screen and the window
    // system's refusal is never seen.
    DisplayResetCountdown = 1;
    DesktopStart desktop;
    ASSERT_TRUE(desktop.Start());
    EXPECT_EQ(DisplayResetCountdown, 0);
    ASSERT_TRUE(DisplayFullscreen);
    ASSERT_EQ(BackBufferWidth, 1920);
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchSetup setup;
        setup.bots = 3;  // player 1 stands idle
        setup.skipTutorial = false;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        // Half a second for the window system, ten frames to the reset, then
        // the game's own sizing (every 30 steps, holding 16:9) and its reset.
        RunFrames(runner, 120);
        ExpectPictureFitsWindow("the default window, with the tutorial up");
        EXPECT_EQ(BackBufferWidth, 1863);
        SaveScreen("window_default_tutorial");

        for (const Resize& resize : Resizes) {
            DesktopStart::Resize(resize.width, resize.height);
            RunFrames(runner, 100);
            ExpectPictureFitsWindow(std::string("after the resize to ") + resize.name);
            EXPECT_EQ(BackBufferWidth, resize.width);
            EXPECT_EQ(BackBufferHeight, static_cast<int32_t>(resize.width * 0.5625));
            SaveScreen(std::string("window_") + resize.name);
            if (resize.width == 800) {
                // The tutorial skipped: the HUD alone from here on.
                Ctx c(nullptr, nullptr, "test");
                for (With w(c, Obj::obj_tutorial); w; w.Next())
                    CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
            }
        }
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// A screen smaller than the default window (1366 x 768, the window kept at
// 1309 x 736 by the frame): the user moves the window and sizes it so that
// the 16:9 the game holds it at reaches past the screen's bottom, then is
// past the screen's size. A size that fits is taken where the user put the
// window (its title bar is on the screen), also across the bottom edge; one
// past the screen is held to it, the window moved onto it; the picture fills
// the window each time.
TEST(WindowFit, TheWindowStaysOnASmallScreen)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    DisplayResetCountdown = 1;
    DesktopStart desktop({1366, 768, 1309, 736});
    ASSERT_TRUE(desktop.Start());
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchSetup setup;
        setup.bots = 3;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        RunFrames(runner, 120);
        ExpectPictureFitsWindow("the window on a small screen");
        struct Moved {
            const char* name;
            int32_t x, y, width, height;  // where the user puts the window and the size given
            int32_t expectWidth, expectHeight;
            bool held;  // the size is held to the screen: the window is moved onto it
        };
        const Moved moves[] = {{"1200x600 at 100,200", 100, 200, 1200, 600, 1200, 675, false},
                               {"1366x700 at 300,50", 300, 50, 1366, 700, 1366, 768, true}};
        for (const Moved& m : moves) {
            SCOPED_TRACE(m.name);
            DesktopStart::Move(m.x, m.y);
            DesktopStart::Resize(m.width, m.height);
            RunFrames(runner, 100);
            ExpectPictureFitsWindow(std::string("after the resize to ") + m.name);
            EXPECT_EQ(Window_GetWidth(), m.expectWidth);
            EXPECT_EQ(Window_GetHeight(), m.expectHeight);
            int32_t x = 0, y = 0;
            OS_WindowGetClientPosition(MainWindow, &x, &y);
            if (m.held) {
                EXPECT_GE(x, 0);
                EXPECT_GE(y, 0);
                EXPECT_LE(x + Window_GetWidth(), 1366);
                EXPECT_LE(y + Window_GetHeight(), 768);
            } else {
                EXPECT_EQ(x, m.x);
                EXPECT_EQ(y, m.y);
            }
            SaveScreen(std::string("window_small_screen_") + std::to_string(m.width));
        }
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// A window system that keeps the window at a size of its own (a tiling one,
// or a maximised window) refuses the 16:9 the game asks for: the title's
// picture keeps its shape in a window taller than it, and the bars above and
// below it are the game's window colour, black, not a bright white that looks
// part of the picture.
TEST(WindowFit, TheBarsBesideAPictureOfAnotherShapeAreBlack)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    DisplayResetCountdown = 1;
    DesktopStart desktop;
    ASSERT_TRUE(desktop.Start());
    {
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
        MatchRunner::SetDrawing(true);
        for (int32_t f = 0; f < 150; ++f) {
            runner.Step();
            if (Window_GetWidth() != 800 || Window_GetHeight() != 1000) DesktopStart::Resize(800, 1000);
        }
        MatchRunner::SetDrawing(false);
        ASSERT_EQ(BackBufferWidth, 800);
        ASSERT_EQ(BackBufferHeight, 1000);
        int32_t left, top, right, bottom;
        AppSurface_GetScreenRect(&left, &top, &right, &bottom);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(right, 800);
        ASSERT_GT(top, 200) << "the picture keeps its shape: bars above and below";
        ASSERT_LT(bottom, 800);
        const SavedPicture picture = SaveScreen("window_tall_bars");
        ASSERT_EQ(picture.height, 1000u);
        // The title's GUI (its vignette) lies over the lower bar too, so the
        // bars need not be black throughout: none of them is near white.
        int32_t white = 0, seen = 0;
        for (uint32_t y = 0; y < picture.height; y += 5) {
            if (int32_t(y) >= top - 2 && int32_t(y) < bottom + 2) continue;
            for (uint32_t x = 0; x < picture.width; x += 5, ++seen) {
                const uint8_t* p = picture.At(x, y);
                if (p[0] >= 230 && p[1] >= 230 && p[2] >= 230) ++white;
            }
        }
        EXPECT_GT(seen, 0);
        EXPECT_EQ(white, 0) << "of " << seen << " points of the bars";
        const uint8_t* corner = picture.At(0, 0);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << "the top bar's corner is the window colour";
        EXPECT_TRUE(runner.Report().menuErrors.empty());
    }
}

}  // namespace
