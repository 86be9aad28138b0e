// The whole picture fits the window at any size: the game starts in full
// screen as its options say, the window system keeps it in a window of the
// screen's size less the frame (as one without a window manager, or one that
// refuses, does), and the window is then sized by the user during the match.
// After each change the back buffer takes the window's size, the game lays
// its GUI out for it (sw x sh), and the GUI's corners land on the back
// buffer's, so that items aligned to the right edge (the tutorial's skip
// prompt, the ticket badge: sw less a margin) lie inside the picture. And the
// mouse aims about the window's centre wherever the window stands, or where
// the screen shows only part of the window, about the centre of that part.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>

#include "engine/builtins/math_builtins.h"
#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/messages.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/os/window.h"
#include "engine/services/platform_step.h"
#include "engine/world/run_services.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/fresh_death_test_child.h"
#include "tests/support/match_runner.h"
#include "tests/support/own_display.h"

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
    // The world's picture (the application surface and view 0) is made at
    // that size too, not stretched over the window from another.
    EXPECT_EQ(AppSurfaceWidth, sw);
    EXPECT_EQ(AppSurfaceHeight, sh);
    Ctx c(MatchRunner::Find(Obj::obj_ctrlp), nullptr, "test");
    EXPECT_EQ(GetB(c, KWL_BVAR("view_wview"), ArrayIndex_Make(0, 0)).real(), sw);
    EXPECT_EQ(GetB(c, KWL_BVAR("view_hview"), ArrayIndex_Make(0, 0)).real(), sh);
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

// Runs `frames` frames and draws the last few, which the checks and the
// saved picture read: the sizing before them (the window's events, the
// game's own sizing every 30 steps, the device's resets) runs undrawn as well,
// and a drawn frame at 1920 x 1080 costs a tenth of a second.
void RunFrames(MatchRunner& runner, int32_t frames)
{
    constexpr int32_t Drawn = 3;
    for (int32_t f = 0; f < frames; ++f) {
        MatchRunner::SetDrawing(f >= frames - Drawn);
        runner.Step();
    }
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
        MatchRunner::SetDrawing(false);  // nothing reads the menu's frames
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
        MatchRunner::SetDrawing(false);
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
// or a maximised window) refuses the 16:9 the game asks for: until the game's
// sizing (every 30 steps) makes the picture anew at the window's size, the
// title's picture keeps its shape in a window taller than it, and the bars
// above and below it are the game's window colour, black, not a bright white
// that looks part of the picture. The sizing is held off for the frames
// drawn here, and the title's vignette, laid out until then for the size the
// game knew and so over the bars, is left out.
TEST(WindowFit, TheBarsBesideAPictureOfAnotherShapeAreBlack)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    DisplayResetCountdown = 1;
    DesktopStart desktop;
    ASSERT_TRUE(desktop.Start());
    {
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
        {
            Ctx c(MatchRunner::Find(Obj::obj_ctrlp), nullptr, "test");
            SetB(c, KWL_BVAR("alarm"), 1000.0, ArrayIndex_Make(0, 2));
        }
        MatchRunner::Write(MatchRunner::Find(Obj::obj_ctrlp), V::use_vig, 0);
        // The last frames drawn, which the picture shows.
        for (int32_t f = 0; f < 150; ++f) {
            MatchRunner::SetDrawing(f >= 147);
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
        // The title's GUI (its prompts) may lie over a bar, so the bars need
        // not be black throughout: none of them is near white.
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

// A window manager (openbox) on a 1366 x 768 screen of the test's own, the
// game made in a window of its header's size (held to 1309 x 736), and in turn
// the ways the window manager gives the window a size of its own: the user's
// 1920 x 1080, which it holds to 1364 x 743; a maximise, which it holds at
// 1366 x 749 whatever is asked; a restore; and a maximise on one axis, which
// it holds on that axis whatever is asked; in the menu, then in a match
// entered while maximised, then, back in the menu, in a match entered from
// the menu's window; then in that match and the same match begun again (its
// end screen's TRY AGAIN) a size a program gives, the user's drag of the
// frame's corner, a maximise and Alt+Enter to full screen and back. After
// each the device draws for the size the window has (never for one asked of
// it that it did not take), the whole GUI lies in the window, and the picture
// fills it, made at the window's size. The game's sizing makes the picture
// anew at each size it reads (a mend: a picture the window shrank was
// squeezed into it, dropping a pixel column in every few, and one it grew
// was stretched over it, point sampled, until the next room), and a room's
// start, which gives the window the picture's size, so keeps the window's
// size; a window the player grew past the size the making holds, up to the
// largest the window manager allows, keeps it (held at 16:9 by the sizing)
// whether or not the sizing has heard of it when the room starts (a mend).
// The game's 16:9, held to the screen, keeps its shape.
namespace managed {

constexpr int32_t ScreenW = 1366, ScreenH = 768;
int32_t failures = 0;

void Expect(bool ok, const std::string& row, const std::string& what)
{
    if (ok) return;
    std::fprintf(stderr, "%s: %s\n", row.c_str(), what.c_str());
    ++failures;
}

void* Native() { return OS_WindowNativeHandle(MainWindow); }

OwnDisplayPlace Place()
{
    OwnDisplayPlace place;
    OwnDisplay_WindowPlace(Native(), &place);
    return place;
}

std::string Size(int32_t width, int32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string Text(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// True when the game's sizing (obj_ctrlp's alarm 2) runs in the coming step
// and finds a size it does not have: it then asks the application surface
// for a new size, which the frame's own drawing gives it.
bool SizingAsksANewSize()
{
    CInstance* ctrlp = MatchRunner::Find(Obj::obj_ctrlp);
    if (!ctrlp) return false;
    Ctx c(ctrlp, nullptr, "test");
    return GetB(c, KWL_BVAR("alarm"), ArrayIndex_Make(0, 2)).real() == 1 &&
           (Window_GetWidth() != Global(V::sw) || Window_GetHeight() != Global(V::sh));
}

// One frame of the program, drawn where drawing changes what the rows read,
// as every frame is drawn in the program: the application surface made again
// after a device reset (which also makes its size the saved windowed size) or
// given the size the game asked, before this frame's step or in it (drawn
// only from the next frame on, a size the sizing asked just before the
// device's reset was given after the reset had made the surface again at its
// old size, which the program never does).
void Frame(MatchRunner& runner)
{
    MatchRunner::SetDrawing(!Surface_Exists(ApplicationSurfaceId) || AppSurfaceResizePending || SizingAsksANewSize());
    runner.Step();
    MatchRunner::SetDrawing(false);
}

// Frames until the game has the window's size: the window manager has taken
// all the window was asked, and the game's sizing (every 30 steps) and the
// device's reset after it have run, then a whole sizing period changes
// nothing more.
bool Settle(MatchRunner& runner)
{
    int32_t quiet = 0;
    OwnDisplayPlace last;
    for (int32_t f = 0; f < 1200; ++f) {
        Frame(runner);
        if (DisplayResetCountdown != 0) {
            quiet = 0;
            continue;
        }
        if (quiet == 0) {
            // What the game asked of the window has been answered and heard.
            OwnDisplay_WindowManagerTookAll();
            Messages_Pump();
        }
        const OwnDisplayPlace now = Place();
        const bool same = now.width == last.width && now.height == last.height && DisplayResetCountdown == 0;
        quiet = same ? quiet + 1 : 0;
        last = now;
        if (quiet > 40) return true;
    }
    return false;
}

enum class Picture { Fills, KeepsItsShape };

// The window at width x height, the device and the game at its size, the GUI
// whole in it, and the picture filling it or with even bands on one axis.
void ExpectFits(const std::string& row, int32_t width, int32_t height, Picture picture)
{
    const OwnDisplayPlace p = Place();
    Expect(p.width == width && p.height == height, row, "the window is " + Size(p.width, p.height));
    Expect(BackBufferWidth == p.width && BackBufferHeight == p.height, row,
           "the device draws for " + Size(BackBufferWidth, BackBufferHeight) + " in a window of " +
               Size(p.width, p.height));
    Expect(Window_GetWidth() == p.width && Window_GetHeight() == p.height, row,
           "the game sees a window of " + Size(Window_GetWidth(), Window_GetHeight()));
    const double sw = Global(V::sw), sh = Global(V::sh);
    Expect(sw == BackBufferWidth && sh == BackBufferHeight, row,
           "the game lays out for " + Size(int32_t(sw), int32_t(sh)));
    double left, top, right, bottom;
    GuiToBackBuffer(0, 0, &left, &top);
    GuiToBackBuffer(sw, sh, &right, &bottom);
    Expect(std::fabs(left) <= 1 && std::fabs(top) <= 1 && std::fabs(right - BackBufferWidth) <= 1 &&
               std::fabs(bottom - BackBufferHeight) <= 1,
           row,
           "the GUI runs from (" + Text(left) + ", " + Text(top) + ") to (" + Text(right) + ", " + Text(bottom) +
               ") in " + Size(BackBufferWidth, BackBufferHeight));
    int32_t x1, y1, x2, y2;
    AppSurface_GetScreenRect(&x1, &y1, &x2, &y2);
    const int32_t bands[4] = {x1, y1, BackBufferWidth - x2, BackBufferHeight - y2};
    const std::string at = "the picture of " + Size(AppSurfaceWidth, AppSurfaceHeight) + " stands at (" +
                           std::to_string(x1) + ", " + std::to_string(y1) + ") to (" + std::to_string(x2) + ", " +
                           std::to_string(y2) + ")";
    if (picture == Picture::Fills) {
        Expect(*std::max_element(bands, bands + 4) <= 1, row, at);
        // And it is made at the window's size (view 0 and the application
        // surface), not one of another size stretched over the window.
        Ctx c(MatchRunner::Find(Obj::obj_ctrlp), nullptr, "test");
        const ArrayIndex view0 = ArrayIndex_Make(0, 0);
        const double wview = GetB(c, KWL_BVAR("view_wview"), view0).real();
        const double hview = GetB(c, KWL_BVAR("view_hview"), view0).real();
        Expect(AppSurfaceWidth == p.width && AppSurfaceHeight == p.height && wview == p.width && hview == p.height,
               row,
               "the picture is made at " + Size(AppSurfaceWidth, AppSurfaceHeight) + ", view 0 at " +
                   Size(int32_t(wview), int32_t(hview)));
        return;
    }
    // Bands of more than a pixel on one axis, alike on both sides (each edge
    // of the picture is cut to a whole pixel), none on the other; the picture
    // as the surface's shape.
    const bool sides = bands[0] > 1;
    const int32_t a = sides ? bands[0] : bands[1], b = sides ? bands[2] : bands[3];
    const int32_t across = sides ? std::max(bands[1], bands[3]) : std::max(bands[0], bands[2]);
    const double shape = double(AppSurfaceWidth) / AppSurfaceHeight;
    Expect((a > 1 || b > 1) && std::abs(a - b) <= 2 && across <= 1 &&
               std::fabs((x2 - x1) - (y2 - y1) * shape) <= 1.5,
           row, at);
}

void ToTheSize(MatchRunner&) { OwnDisplay_ResizeWindow(Native(), 1920, 1080); }
void Maximise(MatchRunner&) { OwnDisplay_Maximise(Native(), true); }
void Restore(MatchRunner&) { OwnDisplay_Maximise(Native(), false); }
// The user sizes the window smaller and maximises it vertically: 1000 wide,
// the screen's height.
void MaximiseVertically(MatchRunner&)
{
    OwnDisplay_ResizeWindow(Native(), 1000, 562);
    OwnDisplay_Maximise(Native(), true, OwnDisplayAxes::Vertical);
}
void RestoreVertically(MatchRunner&) { OwnDisplay_Maximise(Native(), false, OwnDisplayAxes::Vertical); }
void MaximiseHorizontally(MatchRunner&) { OwnDisplay_Maximise(Native(), true, OwnDisplayAxes::Horizontal); }
void RestoreHorizontally(MatchRunner&) { OwnDisplay_Maximise(Native(), false, OwnDisplayAxes::Horizontal); }
// Then restores it, sizes it as large as the screen lets it (the game's 16:9
// fills the height) and maximises it horizontally: the screen's width.
void MaximiseHorizontallyInstead(MatchRunner&)
{
    OwnDisplay_Maximise(Native(), false, OwnDisplayAxes::Vertical);
    OwnDisplay_ResizeWindow(Native(), 1920, 1080);
    OwnDisplay_Maximise(Native(), true, OwnDisplayAxes::Horizontal);
}
void Play(MatchRunner& runner)
{
    MatchSetup setup;
    setup.measuredDisplay = true;
    Expect(runner.Start(setup), "the match", runner.Error());
}
void MaximiseAndPlay(MatchRunner& runner)
{
    OwnDisplay_Maximise(Native(), true);
    Expect(Settle(runner), "the menu maximised", "the window never stood still");
    Play(runner);
}
// Back from the match to the menu.
void ToTheMenu(MatchRunner& runner) { Expect(runner.ReturnToMenu(), "the menu again", runner.Error()); }
// Back from the match to the menu, in the maximised window, and restored there.
void ToTheMenuAndRestore(MatchRunner& runner)
{
    ToTheMenu(runner);
    Restore(runner);
}

// The end screen's TRY AGAIN, once its save is written: the match's room
// starts again.
void TryAgain(MatchRunner&)
{
    Ctx c(nullptr, nullptr, "test");
    CallBuiltin(c, KWL_BUILTIN("room_restart"), {});
}
// A program sizes the window: smaller than the match's picture, then larger.
void ToTheSmallerSize(MatchRunner&) { OwnDisplay_ResizeWindow(Native(), 1000, 562); }
void ToTheLargerSize(MatchRunner&) { OwnDisplay_ResizeWindow(Native(), 1280, 720); }
// The user drags the frame's bottom-right corner 200 right and 113 down, the
// window first moved where the screen has room for that.
void GrowByTheCorner(MatchRunner&)
{
    OwnDisplay_MoveWindow(Native(), 20, 30);
    OwnDisplay_WindowManagerTookAll();
    const OwnDisplayPlace p = Place();
    const int32_t x = p.x + p.width + p.frameRight - 1, y = p.y + p.height + p.frameBottom - 1;
    Expect(OwnDisplay_PointerTo(x, y) && OwnDisplay_Button(1, true), "the corner", "not taken");
    for (int32_t s = 1; s <= 4; ++s) OwnDisplay_PointerTo(x + 200 * s / 4, y + 113 * s / 4);
    Expect(OwnDisplay_Button(1, false), "the corner", "not let go");
    // The program hears of the size at its next look at its events, and the
    // game's sizing (every 30 frames) comes round before the device's reset
    // takes the size, as it does whenever it falls in the 10 frames the reset
    // waits: a picture left at the room's first size then gave the room's
    // next start the window's first size back.
    Messages_Pump();
    Ctx c(MatchRunner::Find(Obj::obj_ctrlp), nullptr, "test");
    SetB(c, KWL_BVAR("alarm"), 2.0, ArrayIndex_Make(0, 2));
}
// The user presses Alt+Enter; the program takes it at its next look at its
// events, as its main loop looks every frame.
void AltEnter(MatchRunner& runner)
{
    const bool was = Window_GetFullscreen();
    OwnDisplay_Key("Alt_L", true);
    OwnDisplay_Key("Return", true);
    for (int32_t f = 0; f < 300 && Window_GetFullscreen() == was; ++f) {
        Messages_Pump();
        Frame(runner);
    }
    OwnDisplay_Key("Return", false);
    OwnDisplay_Key("Alt_L", false);
    Messages_Pump();
    Expect(Window_GetFullscreen() != was, "Alt+Enter", "the program did not switch");
}

// The game's sizing (obj_ctrlp's alarm 2) comes round in `steps` steps.
void SizingIn(double steps)
{
    Ctx c(MatchRunner::Find(Obj::obj_ctrlp), nullptr, "test");
    SetB(c, KWL_BVAR("alarm"), steps, ArrayIndex_Make(0, 2));
}

// Frames of the program, which looks at its events each frame, until the
// device's reset has taken the window's size and the application surface is
// made again after it.
void UntilTheResetTookTheSize(MatchRunner& runner)
{
    Messages_Pump();
    for (int32_t f = 0; f < 120 && (f < 2 || DisplayResetCountdown != 0 || !Surface_Exists(ApplicationSurfaceId));
         ++f) {
        Frame(runner);
        Messages_Pump();
    }
}

// The window grows while the game's sizing is held off, and TRY AGAIN comes
// once the device's reset has taken the size, before the sizing hears of it:
// the picture, made again after that reset, has the size the sizing last
// read, not the window's. The room's start keeps the size the window was
// given, as the sizing holds it at 16:9 (a mend: the room's start has the
// sizing look first), `width` x `height`.
void TryAgainBeforeTheSizingHears(MatchRunner& runner, const char* row, void (*grow)(), int32_t width,
                                  int32_t height)
{
    SizingIn(1000);
    grow();
    OwnDisplay_WindowManagerTookAll();
    UntilTheResetTookTheSize(runner);
    const OwnDisplayPlace grown = Place();
    Expect(AppSurfaceWidth != grown.width && SavedWindowedWidth != grown.width, row,
           "the picture has the window's size already: " + Size(AppSurfaceWidth, AppSurfaceHeight));
    TryAgain(runner);
    UntilTheResetTookTheSize(runner);
    OwnDisplay_WindowManagerTookAll();
    const OwnDisplayPlace kept = Place();
    Expect(kept.width == width && kept.height == height, row,
           "the room's start gave the window " + Size(kept.width, kept.height) + " for " +
               Size(grown.width, grown.height));
    SizingIn(1);
}

// TRY AGAIN once the sizing has heard of the window's size and the device's
// reset has taken it: no size is pending.
void TryAgainWithNoSizePending(MatchRunner& runner)
{
    Expect(PendingWidth == -1, "TRY AGAIN with no size pending", "a size is pending");
    TryAgain(runner);
}

// The user moves the window to the screen's top-left corner, where it can
// grow the most.
void ToTheScreensCorner()
{
    OwnDisplay_MoveWindow(Native(), 0, 0);
    OwnDisplay_WindowManagerTookAll();
}

// In the menu, maximised: restored, then a program sizes the window past the
// screen; the window manager holds it, the game holds its 16:9 to the screen.
// The game's sizing comes round before the device's reset takes the size.
void RestoreAndToTheSize(MatchRunner& runner)
{
    Restore(runner);
    Expect(Settle(runner), "the menu restored", "the window never stood still");
    OwnDisplay_ResizeWindow(Native(), 1920, 1080);
    Messages_Pump();
    SizingIn(2);
}
// The user maximises the window and restores it (the picture is made at the
// maximised size meanwhile).
void MaximiseRestoreAndTryAgain(MatchRunner& runner)
{
    Maximise(runner);
    Expect(Settle(runner), "the match maximised", "the window never stood still");
    TryAgainBeforeTheSizingHears(
        runner, "TRY AGAIN restored", [] { OwnDisplay_Maximise(Native(), false); }, 1321, 743);
}
// The user moves the window to the screen's corner and drags the frame's
// bottom-right corner to the screen's.
void GrowToTheScreensCorner()
{
    ToTheScreensCorner();
    const OwnDisplayPlace p = Place();
    const int32_t x = p.x + p.width + p.frameRight - 1, y = p.y + p.height + p.frameBottom - 1;
    Expect(OwnDisplay_PointerTo(x, y) && OwnDisplay_Button(1, true), "the corner", "not taken");
    for (int32_t s = 1; s <= 4; ++s) OwnDisplay_PointerTo(x + (ScreenW - x) * s / 4, y + (ScreenH - y) * s / 4);
    Expect(OwnDisplay_Button(1, false), "the corner", "not let go");
}
// A program sizes the window to 1000 x 562, then the user moves it to the
// screen's corner and drags the frame's bottom-right corner to the screen's:
// the largest the window manager allows, 1364 x 743, not 16:9; the sizing
// holds it at 1321 x 743.
void GrowByTheCornerAndTryAgain(MatchRunner& runner)
{
    ToTheSmallerSize(runner);
    Expect(Settle(runner), "1000 x 562 for the corner", "the window never stood still");
    TryAgainBeforeTheSizingHears(runner, "TRY AGAIN grown by the corner", GrowToTheScreensCorner, 1321, 743);
}
// In the menu, the window grown by the corner to the largest, 1364 x 743,
// and taken by the device's reset while the game's sizing is held off; then
// the match is started and the sizing comes round in the very step the menu
// asks for the match's room (its step, after the alarms): the sizing asks its
// 16:9 of the window, which the room's start must leave asked.
void PlayAsTheSizingAsks(MatchRunner& runner)
{
    ToTheMenu(runner);
    Expect(Settle(runner), "the menu for the corner", "the window never stood still");
    SizingIn(1000);
    GrowToTheScreensCorner();
    OwnDisplay_WindowManagerTookAll();
    UntilTheResetTookTheSize(runner);
    const OwnDisplayPlace grown = Place();
    Expect(grown.width == 1364 && grown.height == 743, "the match as the sizing asks",
           "the corner gave " + Size(grown.width, grown.height));
    // The menu's ready page, as MatchRunner::Start hands it over.
    CInstance* menu = MatchRunner::Find(Obj::obj_mm);
    MatchRunner::Write(menu, V::level_selected, 1);
    MatchRunner::Write(menu, V::diff_selected, 2);
    for (int32_t n = 1; n <= 4; ++n) MatchRunner::Write(menu, V::plyr_joined, 0, n);
    MatchRunner::Write(menu, V::go_in, 9);
    SetGlobal(V::option_skiptut, 1);
    IO_OnKeyDown(13, 0, false);
    Frame(runner);
    IO_OnKeyUp(13, 0);
    // Until the camera's swoop has ended: the menu asks for the room in the
    // next step.
    for (int32_t f = 0; f < 600 && MatchRunner::Read(menu, V::cam_start_game_now_2).real() < 1; ++f)
        Frame(runner);
    SizingIn(1);
    Expect(runner.EnterMatch(), "the match as the sizing asks", runner.Error());
}
// A program sizes the window to 1000 x 562, then the user grows it by the
// corner to the largest the window manager allows, and the game's sizing asks
// its 16:9 of it in the frame before the device's reset takes the window's
// size, too late for the frames that give the window a size asked before the
// reset.
void GrowByTheCornerAsTheResetComes(MatchRunner& runner)
{
    ToTheSmallerSize(runner);
    Expect(Settle(runner), "1000 x 562 for the corner", "the window never stood still");
    SizingIn(1000);
    GrowToTheScreensCorner();
    OwnDisplay_WindowManagerTookAll();
    Messages_Pump();
    bool asked = false, askedLate = false;
    for (int32_t f = 0; f < 120 && DisplayResetCountdown != 0; ++f) {
        // The frame's tick takes the countdown to 1 before its step.
        const bool now = !asked && DisplayResetCountdown == 2;
        if (now) SizingIn(1), asked = true;
        Frame(runner);
        if (now) askedLate = DisplayResetCountdown == 1 && PendingHeight != Window_GetHeight();
        Messages_Pump();
    }
    Expect(askedLate, "the sizing as the reset comes", "it asked no size the window did not have");
    SizingIn(1);
}

struct Row {
    const char* what;
    void (*act)(MatchRunner&);
    int32_t width, height;
    Picture picture;
};
const Row Rows[] = {
    // The menu's first picture, made at the screen's size, is made anew at
    // the smaller window's: from then on it follows the window in the menu.
    {"the window as made", nullptr, 1309, 736, Picture::Fills},
    // The window manager gives 1364 x 743; the game holds its 16:9 to the screen.
    {"the menu sized to 1920 x 1080", ToTheSize, 1321, 743, Picture::Fills},
    {"the menu maximised", Maximise, 1366, 749, Picture::Fills},
    {"the menu restored", Restore, 1321, 743, Picture::Fills},
    // Maximised on one axis the window is not maximised to SDL, and the
    // window manager holds that axis whatever the game's 16:9 asks: the size
    // the window system gives after a size is asked is taken as the window's,
    // and the device draws for the size held, not for the size asked.
    {"the menu maximised vertically", MaximiseVertically, 1000, 743, Picture::Fills},
    {"the menu maximised horizontally", MaximiseHorizontallyInstead, 1366, 743, Picture::Fills},
    // The room's start fits the picture to the maximised window.
    {"a match begun maximised", MaximiseAndPlay, 1366, 749, Picture::Fills},
    // Smaller than the maximised picture: made anew at the window's size, and
    // from then on it follows the window in the match.
    {"the match restored", Restore, 1321, 743, Picture::Fills},
    {"the match maximised horizontally", MaximiseHorizontally, 1366, 743, Picture::Fills},
    {"the match restored horizontally", RestoreHorizontally, 1321, 743, Picture::Fills},
    {"the match maximised vertically", MaximiseVertically, 1000, 743, Picture::Fills},
    {"the match restored vertically", RestoreVertically, 1000, 562, Picture::Fills},
    {"the match sized to 1920 x 1080", ToTheSize, 1321, 743, Picture::Fills},
    {"the match maximised", Maximise, 1366, 749, Picture::Fills},
    // The menu's room again: its Create makes the picture, and the window
    // smaller than it has it made anew.
    {"the menu again, restored", ToTheMenuAndRestore, 1321, 743, Picture::Fills},
    {"the menu maximised vertically again", MaximiseVertically, 1000, 743, Picture::Fills},
    {"the menu restored vertically", RestoreVertically, 1000, 562, Picture::Fills},
    {"the menu sized to 1920 x 1080 again", ToTheSize, 1321, 743, Picture::Fills},
    // The room's start resets the device, which gives the window the
    // application surface's size as last made: the picture followed the
    // window, so the match keeps the window's size (a mend: left at the
    // 1000 x 562 it was made anew at, it dropped the window to that). That
    // size is the window's own, not the header's: it is not held as the
    // window's making holds the header's size (a mend: it came back at
    // 1308 x 735).
    {"a match begun in the window", Play, 1321, 743, Picture::Fills},
    {"that match maximised", Maximise, 1366, 749, Picture::Fills},
    {"that match restored", Restore, 1321, 743, Picture::Fills},
    // Each way the window grows gives the world its picture at the window's
    // size at once, also in a room whose picture only its start has made (a
    // mend: it stayed stretched, point sampled, until the next room), and a
    // room's start keeps the window it is given.
    {"that match sized to 1000 x 562", ToTheSmallerSize, 1000, 562, Picture::Fills},
    {"TRY AGAIN in that window", TryAgain, 1000, 562, Picture::Fills},
    {"the match begun again maximised", Maximise, 1366, 749, Picture::Fills},
    {"the match begun again restored", Restore, 1000, 562, Picture::Fills},
    {"TRY AGAIN in the restored window", TryAgain, 1000, 562, Picture::Fills},
    {"the match begun again grown by its corner", GrowByTheCorner, 1200, 675, Picture::Fills},
    // A mend: the room's start gave back the window's first size, 1000 x 562.
    {"TRY AGAIN in the grown window", TryAgain, 1200, 675, Picture::Fills},
    {"TRY AGAIN once more", TryAgain, 1200, 675, Picture::Fills},
    {"the match begun again full screen by Alt+Enter", AltEnter, ScreenW, ScreenH, Picture::Fills},
    {"the match begun again windowed by Alt+Enter", AltEnter, 1200, 675, Picture::Fills},
    {"TRY AGAIN after full screen", TryAgain, 1200, 675, Picture::Fills},
    {"the match begun again sized to 1280 x 720", ToTheLargerSize, 1280, 720, Picture::Fills},
    {"the menu from that window", ToTheMenu, 1280, 720, Picture::Fills},
    {"that menu maximised", Maximise, 1366, 749, Picture::Fills},
    // A room's start keeps every window the player gave a size past the
    // making's hold (1309 x 736 here), up to the largest the window manager
    // allows, whether or not the game's sizing has heard of that size when
    // the room starts (a mend: the start gave the window the making's hold,
    // 1308 x 735, and, before the sizing had heard, the picture's size from
    // before the window grew).
    {"that menu restored and sized to 1920 x 1080", RestoreAndToTheSize, 1321, 743, Picture::Fills},
    {"a match begun in the largest window", Play, 1321, 743, Picture::Fills},
    {"TRY AGAIN in the largest window", TryAgainWithNoSizePending, 1321, 743, Picture::Fills},
    {"TRY AGAIN as that window is maximised and restored", MaximiseRestoreAndTryAgain, 1321, 743, Picture::Fills},
    // The picture made anew at that start, the surface made again after its
    // reset had its size from before (a mend: the next start gave the window
    // the maximised picture's size held to the screen, 1356 x 743, which the
    // sizing then held at 1322 x 743).
    {"TRY AGAIN once more in that window", TryAgain, 1321, 743, Picture::Fills},
    {"TRY AGAIN as the corner grows the window to the largest", GrowByTheCornerAndTryAgain, 1321, 743,
     Picture::Fills},
    {"the corner grows the window as the reset comes", GrowByTheCornerAsTheResetComes, 1321, 743, Picture::Fills},
    {"TRY AGAIN in the window so grown", TryAgain, 1321, 743, Picture::Fills},
    // The room's start leaves the size the sizing asked in its step (a mend:
    // asked the size the window had, the window stayed 1364 x 743, of
    // another shape than the game's 16:9, for the whole match).
    {"a match begun as the sizing asks its 16:9", PlayAsTheSizingAsks, 1321, 743, Picture::Fills},
};

[[noreturn]] void UnderAWindowManager()
{
    OwnDisplay display;
    if (!display.Start(ScreenW, ScreenH) || !display.StartWindowManager()) {
        std::fprintf(stderr, "no display of our own: %s\n", display.Error().c_str());
        std::_Exit(2);
    }
    display.MakeCurrent();
    setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    // The game's header: 1920 x 1080, the aspect kept, resizable; a window
    // asked, without the wait for the display's refresh.
    constexpr uint32_t Options = 0x8F3u & ~0x03u;
    Window_Create(1920, 1080, Options);
    Display_PlatformFactory = GLPlatform_Create;
    if (!MainWindow || !Native() || !GR_D3D_Init(MainWindow, 1920, 1080, Options)) {
        std::fprintf(stderr, "no window or device on the display\n");
        std::_Exit(2);
    }
    // The program's first frame shows the window.
    Window_ShowFirstFrame();
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        if (!runner.EnterMenu()) {
            std::fprintf(stderr, "no menu: %s\n", runner.Error().c_str());
            std::_Exit(2);
        }
        for (const Row& row : Rows) {
            if (row.act) row.act(runner);
            OwnDisplay_WindowManagerTookAll();
            Expect(Settle(runner), row.what, "the window never stood still");
            ExpectFits(row.what, row.width, row.height, row.picture);
        }
        Expect(runner.Report().errors.empty(), "the match", runner.Report().Summary());
        Expect(runner.Report().menuErrors.empty(), "the menu", "errors");
    }
    display.Stop();
    std::_Exit(failures ? 1 : 0);
}

}  // namespace managed

TEST(WindowFit, ThePictureAndTheWholeGuiFitEachSizeAWindowManagerGives)
{
    if (!OwnDisplay_Available() || !OwnDisplay_WindowManagerAvailable())
        GTEST_SKIP() << "no Xvfb and openbox for a display of the test's own";
    const FreshDeathTestChild fresh;
    EXPECT_EXIT(managed::UnderAWindowManager(), testing::ExitedWithCode(0), "");
}

// The mouse aims and looks about the display area's centre wherever the
// window stands on the desktop: the game reads the pointer in the window's
// pixels and sets it on the desktop. On a display of the test's own, in a
// process of its own: no window manager, so the window stands where it is
// put and is given the focus as a window manager gives it, and the pointer is
// moved on the display as the user's mouse moves it; the last rows start one
// (another window over the game, a drag by the title bar). The window is the
// default one, 1863 wide (the game holds it at 1863 x 1047), whose centre
// lies between two pixels both ways.
namespace mouse {

struct Corner {
    int32_t x, y;
};
// The last stands low on the right of a 4K screen, where the pointer about
// the window's centre lies beyond the display area's size on the desktop.
constexpr Corner Corners[] = {{0, 0}, {28, 16}, {100, 50}, {1000, 560}};

int32_t failures = 0;

void Expect(bool ok, const std::string& row, const std::string& what)
{
    if (ok) return;
    std::fprintf(stderr, "%s: %s\n", row.c_str(), what.c_str());
    ++failures;
}

std::string Text(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// Takes the window's events until `done` holds or ten seconds pass.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        Messages_Pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        SDL_Delay(5);
    }
}

bool ChoiceOpen()
{
    return MatchRunner::Count(Obj::obj_upgrade_screen) + MatchRunner::Count(Obj::obj_dream_screen) > 0;
}

// One frame of the program, its tick and then its look at the window's
// events; player 1 takes what a choice screen offers.
void Frame(MatchRunner& runner)
{
    MatchRunner::HoldSpaceWhileAChoiceIsOpen();
    runner.Step();
    Messages_Pump();
}

// One step of the players (the match offers no choice meanwhile: see
// OnADisplay).
void PlayerStep(MatchRunner& runner) { Frame(runner); }

// The pointer in the window's pixels, as the desktop has it (SDL's own
// answer is the place it asked for last).
void Pointer(const Corner& corner, int32_t* x, int32_t* y)
{
    OwnDisplay_PointerAt(x, y);
    *x -= corner.x;
    *y -= corner.y;
}

// The user's mouse puts the pointer at window point (x, y).
void MoveTo(const Corner& corner, int32_t x, int32_t y)
{
    SDL_WarpMouseGlobal(corner.x + x, corner.y + y);
    PumpUntil([&] { return LiveMouseX == x && LiveMouseY == y; });
}

double Degrees(double from, double to) { return std::remainder(to - from, 360.0); }

// One pull of the top-down leash (Leash, below) on a pointer at window point
// (x, y): false where it lies inside the ring.
bool LeashStep(double cx, double cy, double ring, int32_t* x, int32_t* y)
{
    const float dx = float(cx) - float(*x), dy = float(cy) - float(*y);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d - ring <= 1e-10) return false;
    const double toCentre = Math_PointDirection(float(*x), float(*y), float(cx), float(cy));
    *x = int32_t(std::trunc(*x + double(Math_LengthdirX(float(d * 0.25), float(toCentre)))));
    *y = int32_t(std::trunc(*y + double(Math_LengthdirY(float(d * 0.25), float(toCentre)))));
    return true;
}

// Where the top-down leash leaves a pointer put at window point (x, y), with
// the window at the desktop's corner: while it lies more than `ring` from the
// centre, a quarter of that way back toward it each step, the fraction cut.
// The distance, the way and the pull are the game's own, in single precision.
void Leash(double cx, double cy, double ring, int32_t* x, int32_t* y)
{
    while (LeashStep(cx, cy, ring, x, y)) {
    }
}

// Where `steps` first-person steps leave a pointer put at window point
// (x, y), with the window at the desktop's corner, and how far they turn the
// aim: each turns it by a twentieth of the offset it reads across while that
// lies beyond 4 pixels, and takes the pointer a fifth of the way back to the
// centre, on the nearest pixel, a half going toward the centre (cut to the
// pixel below as the set cuts it, a pointer from the left or above rested 3.5
// to 4 pixels out and one from the right or below at the centre).
int32_t RecentredPixel(int32_t m, double centre)
{
    const double to = m + (centre - m) * 0.2;
    const double below = std::floor(to);
    if (std::fabs(to - below - 0.5) < 1e-9) return int32_t(centre > m ? below + 1 : below);
    return int32_t(std::floor(to + 0.5));
}

// One of those steps, the pointer read at (x, y): the turn it gives.
double RecentreStep(double cx, double cy, int32_t* x, int32_t* y)
{
    const double turn = std::fabs(cx - *x) - 4 > 1e-10 ? (cx - *x) * 0.05 : 0;
    *x = RecentredPixel(*x, cx);
    *y = RecentredPixel(*y, cy);
    return turn;
}

double Recentre(double cx, double cy, int32_t steps, int32_t* x, int32_t* y)
{
    double turn = 0;
    for (int32_t s = 0; s < steps; ++s) turn += RecentreStep(cx, cy, x, y);
    return turn;
}

// What 60 steps leave: the aim and the pitch after 40 and after 60 steps, the
// pitch's largest value, and where the pointer rests.
struct Rest {
    double aim40 = 0, aim = 0, pitch40 = 0, pitch = 0, highestPitch = 0, lowestPitch = 0;
    int32_t x40 = 0, y40 = 0, x = 0, y = 0;
};

Rest SixtySteps(MatchRunner& runner, const Corner& corner, CInstance* player, CInstance* ctrl)
{
    Rest rest;
    for (int32_t s = 1; s <= 60; ++s) {
        PlayerStep(runner);
        const double pitch = MatchRunner::Read(ctrl, V::cam_fps_pitch).real();
        rest.highestPitch = std::max(rest.highestPitch, pitch);
        rest.lowestPitch = std::min(rest.lowestPitch, pitch);
        if (s == 40) {
            rest.aim40 = MatchRunner::Read(player, V::shoot_rot).real();
            rest.pitch40 = pitch;
            Pointer(corner, &rest.x40, &rest.y40);
        }
    }
    rest.aim = MatchRunner::Read(player, V::shoot_rot).real();
    rest.pitch = MatchRunner::Read(ctrl, V::cam_fps_pitch).real();
    Pointer(corner, &rest.x, &rest.y);
    return rest;
}

// Where the window stands and where the pointer comes to rest in it, in the
// window's pixels: the display area's centre, or, where the screen shows only
// part of the window, the centre of that part. The moves go the way (-1 or 1
// each way) that keeps the pointer on the screen; the top-down one goes
// leashX and leashY from the rest point, inside the part the screen shows
// (the window hears the pointer only over it).
struct Spot {
    Corner corner;
    double restX, restY;
    int32_t wayX = -1, wayY = -1;
    int32_t leashX = 450, leashY = 180;
};

// One row: the window at spot.corner, in one camera: the pointer left alone
// where it rests, the hand moved and then still, and in the top-down camera
// the hand still off the rest point but inside the leash's ring.
void AimAt(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const Spot& spot, bool firstPerson,
           const std::string& row)
{
    const Corner& corner = spot.corner;
    Expect(Window_GetX() == corner.x && Window_GetY() == corner.y, row, "the window stands there");
    MatchRunner::Write(ctrl, V::cam_fpsmode, firstPerson ? 1 : 0);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    const double cx = GetGlobal(V::sw).real() / 2, cy = GetGlobal(V::sh).real() / 2;
    Expect(cx * 2 == Window_GetWidth() && cy * 2 == Window_GetHeight(), row, "the display area is the window");
    const double rx = spot.restX, ry = spot.restY;

    // Left alone where it rests: nothing moves.
    const int32_t homeX = int32_t(rx), homeY = int32_t(ry);
    MoveTo(corner, homeX, homeY);
    double aim = MatchRunner::Read(p1, V::shoot_rot).real();
    Rest rest = SixtySteps(runner, corner, p1, ctrl);
    std::string phase = row + ", left alone";
    Expect(rest.aim == aim, phase, "the aim moved from " + Text(aim) + " to " + Text(rest.aim));
    Expect(rest.pitch == 0, phase, "the pitch moved to " + Text(rest.pitch));
    Expect(rest.x == homeX && rest.y == homeY, phase,
           "the pointer went from " + Text(homeX - cx) + ", " + Text(homeY - cy) + " off the centre to " +
               Text(rest.x - cx) + ", " + Text(rest.y - cy));
    // The game reads the pointer in the window's pixels: the desktop's
    // less the window's corner it is given.
    Expect(LiveMouseX == rest.x && LiveMouseY == rest.y, phase, "the window reads the pointer off the corner");

    // The mouse moved (up and to the left where the screen lets it), and
    // then left still.
    phase = row + ", moved";
    aim = rest.aim;
    if (firstPerson) {
        // The view turns and looks up or down by the move, once: each step
        // pulls the pointer a fifth of the way back, until it rests inside
        // the 4-pixel dead zone, and turns the view by what the steps read;
        // the look then eases back to level.
        const int32_t toX = homeX + 150 * spot.wayX, toY = homeY + 60 * spot.wayY;
        MoveTo(corner, toX, toY);
        rest = SixtySteps(runner, corner, p1, ctrl);
        int32_t recentredX = toX, recentredY = toY;
        const double turned = Recentre(rx, ry, 60, &recentredX, &recentredY);
        Expect(std::fabs(rx - rest.x) <= 4 && std::fabs(ry - rest.y) <= 4, phase,
               "the pointer rests at " + Text(rest.x - rx) + ", " + Text(rest.y - ry) + " from the rest point");
        Expect(rest.x == recentredX && rest.y == recentredY, phase,
               "the pointer rests at " + Text(rest.x - rx) + ", " + Text(rest.y - ry) +
                   " from the rest point, the steps leave it at " + Text(recentredX - rx) + ", " +
                   Text(recentredY - ry));
        const double turn = rest.aim - aim;
        Expect(std::fabs(turn - turned) < 1e-9, phase,
               "the view turned " + Text(turn) + ", the steps turn it " + Text(turned));
        Expect(rest.aim == rest.aim40, phase, "the view still turns: " + Text(rest.aim - rest.aim40));
        Expect(spot.wayY < 0 ? rest.highestPitch > 0 : rest.lowestPitch < 0, phase, "the view never looked that way");
        Expect(std::fabs(rest.pitch) < 0.01 && std::fabs(rest.pitch) <= std::fabs(rest.pitch40), phase,
               "the look stays at " + Text(rest.pitch) + " (" + Text(rest.pitch40) + " 20 steps before)");
    } else {
        // The leash pulls the pointer a quarter of the way back each step
        // while it lies beyond 100 x scaley, cut to whole pixels as the set
        // cuts them with the window at the desktop's corner: it rests on
        // that ring's inner side, where the same steps leave it with the
        // window there, and the aim points at it.
        const int32_t toX = homeX + spot.leashX * spot.wayX, toY = homeY + spot.leashY * spot.wayY;
        MoveTo(corner, toX, toY);
        rest = SixtySteps(runner, corner, p1, ctrl);
        int32_t leashedX = toX, leashedY = toY;
        Leash(rx, ry, 100 * GetGlobal(V::scaley).real(), &leashedX, &leashedY);
        const double restWay = std::atan2(ry - rest.y, rest.x - rx) * 180 / std::numbers::pi;
        Expect(rest.x == rest.x40 && rest.y == rest.y40, phase, "the pointer still moves");
        Expect(rest.x == leashedX && rest.y == leashedY, phase,
               "the pointer rests at " + Text(rest.x - rx) + ", " + Text(rest.y - ry) +
                   " from the rest point, the leash leaves it at " + Text(leashedX - rx) + ", " +
                   Text(leashedY - ry));
        Expect(std::fabs(Degrees(restWay + 135, rest.aim)) < 1e-3, phase,
               "the aim is " + Text(rest.aim) + ", the pointer at " + Text(restWay));
        Expect(rest.aim == rest.aim40, phase, "the aim still turns");
        Expect(rest.highestPitch == 0 && rest.lowestPitch == 0, phase, "the pitch moved");

        // The hand put 30 and 20 pixels off the rest point, inside the
        // ring, and held still: the aim points at it and stays, and so does
        // the pointer.
        phase = row + ", held still inside the ring";
        const int32_t heldX = homeX + 30 * spot.wayX, heldY = homeY + 20 * spot.wayY;
        MoveTo(corner, heldX, heldY);
        rest = SixtySteps(runner, corner, p1, ctrl);
        const double heldWay = std::atan2(ry - heldY, heldX - rx) * 180 / std::numbers::pi;
        Expect(std::fabs(Degrees(heldWay + 135, rest.aim40)) < 1e-3 && rest.aim == rest.aim40, phase,
               "the aim went to " + Text(rest.aim40) + " and then " + Text(rest.aim) + ", the hand points at " +
                   Text(heldWay + 135));
        Expect(rest.x == heldX && rest.y == heldY, phase,
               "the pointer went from " + Text(heldX - rx) + ", " + Text(heldY - ry) + " off the rest point to " +
                   Text(rest.x - rx) + ", " + Text(rest.y - ry));
    }
    Expect(MatchRunner::Read(p1, V::dead).real() == 0, phase, "player 1 stayed up");
}

// On a display of width x height of the test's own, the game's window of
// windowWidth x windowHeight at the display's corner with the focus, and a
// match past its first weapon choice with player 1 on keyboard and mouse,
// held between waves: `rows` then runs (given the display, to start a window
// manager on it), and the process ends, with 0 when every row held.
[[noreturn]] void OnADisplay(int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight,
                             const std::function<void(OwnDisplay&, MatchRunner&, CInstance*, CInstance*)>& rows)
{
    OwnDisplay display;
    if (!display.Start(width, height)) {
        std::fprintf(stderr, "no display of our own: %s\n", display.Error().c_str());
        std::_Exit(2);
    }
    display.MakeCurrent();
    setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    MainWindow = OS_WindowCreate("mouse", 0, 0, windowWidth, windowHeight, 0);
    SDL_Window* sdl = static_cast<SDL_Window*>(OS_WindowNativeHandle(MainWindow));
    if (!sdl) {
        std::fprintf(stderr, "no window on the display\n");
        std::_Exit(2);
    }
    Messages_SetWindowProcedure(Window_Proc);
    OS_WindowShow(MainWindow);
    // The pointer is set only while the window has the focus.
    SDL_SetWindowInputFocus(sdl);
    if (!PumpUntil([] { return OS_WindowHasFocus(MainWindow); })) {
        std::fprintf(stderr, "the window never had the focus\n");
        std::_Exit(2);
    }
    MatchRunner runner(KW_GAME_DATA);
    MatchSetup setup;
    setup.bots = 3;  // player 1 on keyboard and mouse
    // The aim is the players' steps: nothing here reads a drawn frame.
    MatchRunner::SetDrawing(false);
    if (!runner.Start(setup)) {
        std::fprintf(stderr, "no match: %s\n", runner.Error().c_str());
        std::_Exit(2);
    }
    CInstance* ctrl = runner.Ctrl();
    CInstance* p1 = runner.Player(1);
    Expect(MatchRunner::Read(p1, V::controller).real() == 0, "player 1", "on keyboard and mouse");
    // Past the first weapon choice; the game has held the window at 16:9 of
    // its width (every 30 steps) by then.
    bool seen = false;
    for (int32_t f = 0; f < 600 && !(seen && !ChoiceOpen()); ++f) {
        Frame(runner);
        seen = seen || ChoiceOpen();
    }
    // No choice screen opens in a row: the players' aim goes on under one,
    // and a row counts every step the aim takes. The enemies and portals go,
    // and the match's schedule waits while its start delay runs (no wave
    // starts, no choice is offered), so nothing downs player 1 either.
    {
        Ctx c(nullptr, nullptr, "test");
        for (const int32_t object : {Obj::obj_enemy, Obj::obj_portal})
            for (With w(c, object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    MatchRunner::Write(ctrl, V::game_start_delay, 1e9);
    rows(display, runner, ctrl, p1);
    Expect(runner.Report().errors.empty(), "the match", runner.Report().Summary());
    display.Stop();
    std::_Exit(failures ? 1 : 0);
}

void PutWindow(const Corner& corner)
{
    OS_WindowSetClientPosition(MainWindow, corner.x, corner.y);
    PumpUntil([&] { return Window_GetX() == corner.x && Window_GetY() == corner.y; });
}

std::string RowName(bool firstPerson, const Corner& corner)
{
    return std::string(firstPerson ? "first person" : "top-down") + ", window at (" + std::to_string(corner.x) +
           ", " + std::to_string(corner.y) + ")";
}

// A move of d spread over n steps: the share of step s (0 first), whole
// pixels that add up to the move.
int32_t HandShareOf(double d, int32_t s, int32_t n)
{
    return int32_t(std::lround(d * (s + 1) / n) - std::lround(d * s / n));
}

// The window under the pointer is the game's, as the window system says it.
bool PointerOverTheGame()
{
    return SDL_GetMouseFocus() == static_cast<SDL_Window*>(OS_WindowNativeHandle(MainWindow));
}

// Steps with a still hand off the game's window: the aim and the pitch stay
// (the pitch from level) and the pointer stays where the hand left it.
void StillOffTheWindow(MatchRunner& runner, CInstance* ctrl, CInstance* p1, int32_t handX, int32_t handY,
                       int32_t steps, const std::string& phase)
{
    const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
    double pitched = 0;
    for (int32_t s = 0; s < steps; ++s) {
        PlayerStep(runner);
        pitched = std::max(pitched, std::fabs(MatchRunner::Read(ctrl, V::cam_fps_pitch).real()));
    }
    const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    Expect(turn == 0, phase, "the view turned " + Text(turn));
    Expect(pitched == 0, phase, "the look went to " + Text(pitched));
    int32_t x = 0, y = 0;
    OwnDisplay_PointerAt(&x, &y);
    Expect(x == handX && y == handY, phase,
           "the pointer went from where the hand left it by " + Text(x - handX) + ", " + Text(y - handY));
}

// Another program's window over the game's centre, which leaves the game the
// focus (a notice, a window another program raises): the hand comes from
// over the game onto it, 120 right of and 60 below the centre, and stays
// there. The game hears the pointer last where it crossed onto the other
// window and nothing after; the re-centring's moves, over that window, go
// unheard too, so the view turned by that offset every step, 6 degrees a
// step, and the top-down leash pulled the pointer away from the user.
void AnotherWindowOverTheCentre(MatchRunner& runner, CInstance* ctrl, CInstance* p1, bool firstPerson,
                                const std::string& row)
{
    const std::string phase = row + ", " + (firstPerson ? "first person" : "top-down");
    const Corner corner{Window_GetX(), Window_GetY()};
    const int32_t cx = int32_t(GetGlobal(V::sw).real() / 2), cy = int32_t(GetGlobal(V::sh).real() / 2);
    MatchRunner::Write(ctrl, V::cam_fpsmode, firstPerson ? 1 : 0);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    MatchRunner::Write(p1, V::shoot_rot, 45);
    MoveTo(corner, cx + 250, cy + 60);
    const unsigned long other = OwnDisplay_OpenWindow(corner.x + cx - 200, corner.y + cy - 150, 400, 300);
    Expect(other != 0, phase, "the other window shows");
    Expect(OS_WindowHasFocus(MainWindow), phase, "the game keeps the focus");
    const int32_t handX = corner.x + cx + 120, handY = corner.y + cy + 60;
    OwnDisplay_PointerTo(handX, handY);
    Expect(PumpUntil([] { return !PointerOverTheGame(); }), phase, "the pointer left the game's window");
    StillOffTheWindow(runner, ctrl, p1, handX, handY, 30, phase + ", the pointer on another window over the centre");
    OwnDisplay_CloseWindow(other);
}

// The hand moves the pointer by (dx, dy) on the desktop, as the input
// devices give it; the window hears it only where it lies over the game.
void HandBy(const Corner& corner, int32_t dx, int32_t dy)
{
    int32_t x = 0, y = 0;
    OwnDisplay_PointerAt(&x, &y);
    OwnDisplay_PointerTo(x + dx, y + dy);
    PumpUntil([&] {
        return !PointerOverTheGame() || (LiveMouseX == x + dx - corner.x && LiveMouseY == y + dy - corner.y);
    });
}

// First person, player 1 up, facing 45 degrees and looking level, the pointer
// at the client area's centre (cx, cy) for two steps: the aim it rests at.
double AtRestInFirstPerson(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const Corner& corner, int32_t cx,
                           int32_t cy)
{
    MatchRunner::Write(ctrl, V::cam_fpsmode, 1);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    MatchRunner::Write(p1, V::shoot_rot, 45);
    MoveTo(corner, cx, cy);
    for (int32_t s = 0; s < 2; ++s) PlayerStep(runner);
    return MatchRunner::Read(p1, V::shoot_rot).real();
}

// First person, another window over the game's centre, which leaves the game
// the focus, takes the pointer at rest there; the hand then moves off it onto
// the game, 260 right over five steps, stays, and that window closes under
// the still hand. Nothing turns or looks, and the pointer stays where the
// hand left it until the window is gone; then it rests at the centre. The
// pointer coming onto the game 208 right of the centre turned the view by
// that offset, the pull toward the centre put it back inside the other
// window, and when that closed its offset there turned the view again.
void AWindowClosedOverThePointer(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const std::string& row)
{
    const std::string phase = row + ", first person, another window over the centre closed over the pointer";
    const Corner corner{Window_GetX(), Window_GetY()};
    const int32_t cx = int32_t(GetGlobal(V::sw).real() / 2), cy = int32_t(GetGlobal(V::sh).real() / 2);
    const double aim = AtRestInFirstPerson(runner, ctrl, p1, corner, cx, cy);
    const unsigned long other = OwnDisplay_OpenWindow(corner.x + cx - 200, corner.y + cy - 150, 400, 300);
    Expect(other != 0, phase, "the other window shows");
    Expect(PumpUntil([] { return !PointerOverTheGame(); }), phase, "the other window took the pointer");
    double pitched = 0;
    const auto steps = [&](int32_t n) {
        for (int32_t s = 0; s < n; ++s) {
            PlayerStep(runner);
            pitched = std::max(pitched, std::fabs(MatchRunner::Read(ctrl, V::cam_fps_pitch).real()));
        }
    };
    steps(3);
    for (int32_t s = 0; s < 5; ++s) {
        HandBy(corner, HandShareOf(260, s, 5), 0);
        steps(1);
    }
    steps(10);
    int32_t x = 0, y = 0;
    OwnDisplay_PointerAt(&x, &y);
    Expect(x == corner.x + cx + 260 && y == corner.y + cy, phase,
           "with the other window there the pointer went from where the hand left it by " +
               Text(x - corner.x - cx - 260) + ", " + Text(y - corner.y - cy));
    const double moved = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    OwnDisplay_CloseWindow(other);
    Expect(PumpUntil([] { return PointerOverTheGame(); }), phase, "the pointer lies over the game again");
    steps(20);
    const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    Expect(moved == 0 && turn == 0, phase,
           "the view turned " + Text(moved) + " as the hand came onto the game and " + Text(turn - moved) +
               " once the other window closed");
    Expect(pitched == 0, phase, "the look went to " + Text(pitched));
    Pointer(corner, &x, &y);
    Expect(x == cx && y == cy, phase, "the pointer rests at " + Text(x - cx) + ", " + Text(y - cy) + " from the centre");
}

// First person: the user clicks on another program's window beside the game,
// which takes the focus (a window manager gives it; without one the program
// takes it), so the game pauses; the hand comes back onto the game 283 right
// of the centre and clicks there (the focus comes back), and Escape closes
// the pause menu. The match plays on with the hand still: nothing turns, and
// the pointer rests at the centre. The first step read the pointer's offset
// as a move, and the steps after it what the pull left of it: 72.4 degrees.
void AResumeAfterAClickElsewhere(MatchRunner& runner, CInstance* ctrl, CInstance* p1, bool windowManager,
                                 const std::string& row)
{
    const std::string phase = row + ", first person, a resume after a click elsewhere";
    // The focus lost to another program pauses the game, as in the program:
    // the platform's step registers the pause event (for this row alone: the
    // others hold the focus).
    struct PlatformStep {
        RunServices saved = Run_Services;
        PlatformStep()
        {
            OS_ResetPauseEvent();
            Platform_InstallRunServices();
        }
        ~PlatformStep()
        {
            Run_Services = saved;
            OS_ResetPauseEvent();
        }
    } platformStep;
    const Corner corner{Window_GetX(), Window_GetY()};
    const int32_t cx = int32_t(GetGlobal(V::sw).real() / 2), cy = int32_t(GetGlobal(V::sh).real() / 2);
    SDL_Window* game = static_cast<SDL_Window*>(OS_WindowNativeHandle(MainWindow));
    const double aim = AtRestInFirstPerson(runner, ctrl, p1, corner, cx, cy);
    const int32_t otherX = corner.x + Window_GetWidth() + 100, otherY = corner.y + 100;
    const unsigned long other = OwnDisplay_OpenWindow(otherX, otherY, 300, 200, true);
    Expect(other != 0, phase, "the other window shows");
    const auto click = [] {
        OwnDisplay_Button(1, true);
        OwnDisplay_Button(1, false);
    };
    OwnDisplay_PointerTo(otherX + 150, otherY + 100);
    click();
    if (!windowManager) OwnDisplay_Focus(other);
    Expect(PumpUntil([] { return !OS_WindowHasFocus(MainWindow); }), phase, "the other window took the focus");
    const auto paused = [] {
        return GetGlobal(V::game_pause).real() == 1 && MatchRunner::Count(Obj::obj_ingamemenu) == 1;
    };
    for (int32_t f = 0; f < 600 && !paused(); ++f) Frame(runner);
    Expect(paused(), phase, "the game paused");
    OwnDisplay_PointerTo(corner.x + cx + 283, corner.y + cy);
    click();
    // Without a window manager nothing gives the focus on a click: the game
    // takes it back as one would give it.
    if (!windowManager) SDL_SetWindowInputFocus(game);
    Expect(PumpUntil([&] { return OS_WindowHasFocus(MainWindow) && PointerOverTheGame() && LiveMouseX == cx + 283; }),
           phase, "the game has the focus back and the pointer 283 right of the centre");
    // The menu takes keys once it has shown ten steps.
    for (int32_t f = 0; f < 12; ++f) Frame(runner);
    OwnDisplay_Key("Escape", true);
    PumpUntil([] { return LiveInput.keyDown[0x1B] != 0; });
    Frame(runner);
    OwnDisplay_Key("Escape", false);
    PumpUntil([] { return LiveInput.keyDown[0x1B] == 0; });
    for (int32_t f = 0; f < 60 && paused(); ++f) Frame(runner);
    Expect(GetGlobal(V::game_pause).real() == 0, phase, "Escape closed the pause menu");
    const double resumed = MatchRunner::Read(p1, V::shoot_rot).real();
    for (int32_t s = 0; s < 30; ++s) PlayerStep(runner);
    const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - resumed;
    Expect(resumed == aim && turn == 0, phase,
           "the view turned " + Text(resumed - aim) + " while paused and " + Text(turn) + " on the resume");
    int32_t x = 0, y = 0;
    Pointer(corner, &x, &y);
    Expect(x == cx && y == cy, phase, "the pointer rests at " + Text(x - cx) + ", " + Text(y - cy) + " from the centre");
    OwnDisplay_CloseWindow(other);
}

// Under a window manager the user drags the window by its title bar, 160
// right and 90 down over a fifth of a second, in either camera, the hand
// still on the button between moves: the window goes where the drag takes
// it and the view does not turn. The game pulled the pointer back toward the
// centre (the re-centring, the leash, the display's edges) as the window
// manager moved the window by the pointer, so the window stayed put and the
// view turned.
void DragByTheTitleBar(MatchRunner& runner, CInstance* ctrl, CInstance* p1, bool firstPerson, const std::string& row)
{
    const std::string phase = row + ", " + (firstPerson ? "first person" : "top-down") + ", a drag by the title bar";
    OwnDisplayPlace place;
    OwnDisplay_WindowPlace(OS_WindowNativeHandle(MainWindow), &place);
    Expect(place.frameTop > 0, phase, "the window manager gave the window a title bar");
    const Corner corner{place.x, place.y};
    MatchRunner::Write(ctrl, V::cam_fpsmode, firstPerson ? 1 : 0);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    MatchRunner::Write(p1, V::shoot_rot, 45);
    MoveTo(corner, place.width / 2, place.height / 2);
    PlayerStep(runner);
    const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
    // Onto the title bar, a third of the way along it; a few steps go by
    // before the press.
    int32_t x = corner.x + place.width / 3, y = corner.y - place.frameTop / 2;
    OwnDisplay_PointerTo(x, y);
    PumpUntil([] { return !PointerOverTheGame(); });
    for (int32_t s = 0; s < 3; ++s) PlayerStep(runner);
    {
        int32_t px = 0, py = 0, top = 0, left = 0, bottom = 0, right = 0;
        OwnDisplay_PointerAt(&px, &py);
        SDL_GetWindowBordersSize(static_cast<SDL_Window*>(OS_WindowNativeHandle(MainWindow)), &top, &left, &bottom,
                                 &right);
        Expect(px == x && py == y, phase,
               "before the press the pointer went from the title bar by " + Text(px - x) + ", " + Text(py - y) +
                   " (the window at " + Text(Window_GetX()) + ", " + Text(Window_GetY()) + " to the game, its frame " +
                   Text(top) + " high to the game, " + Text(place.frameTop) + " to the server)");
    }
    OwnDisplay_Button(1, true);
    constexpr int32_t DragX = 160, DragY = 90, DragSteps = 12;
    for (int32_t s = 0; s < DragSteps; ++s) {
        x += HandShareOf(DragX, s, DragSteps), y += HandShareOf(DragY, s, DragSteps);
        OwnDisplay_PointerTo(x, y);
        PlayerStep(runner);
    }
    // The hand lets go once the window stands where it took it, as a user's
    // does: the window manager, scheduled late on a loaded machine, may not
    // yet have begun the move when the moves and the release are all sent.
    const auto where = [&](bool heard) {
        OwnDisplayPlace now;
        return OwnDisplay_WindowPlace(OS_WindowNativeHandle(MainWindow), &now) && now.x == corner.x + DragX &&
               now.y == corner.y + DragY && (!heard || (Window_GetX() == now.x && Window_GetY() == now.y));
    };
    const bool carried = PumpUntil([&] { return where(false); });
    OwnDisplayPlace held;
    OwnDisplay_WindowPlace(OS_WindowNativeHandle(MainWindow), &held);
    OwnDisplay_Button(1, false);
    const bool moved = carried && PumpUntil([&] { return where(true); });
    OwnDisplayPlace now;
    OwnDisplay_WindowPlace(OS_WindowNativeHandle(MainWindow), &now);
    Expect(moved, phase,
           "the window went from " + Text(corner.x) + ", " + Text(corner.y) + " to " + Text(held.x) + ", " +
               Text(held.y) + " with the button held and to " + Text(now.x) + ", " + Text(now.y) +
               " after, the drag took it " + Text(DragX) + ", " + Text(DragY));
    PlayerStep(runner);
    const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    Expect(turn == 0, phase, "the view turned " + Text(turn));
}

// A quick move of the hand, right over three steps, that carries the pointer
// past the window's right edge and its frame onto the desktop, with the fire
// button held from a press over the game and without it: the steps pull the
// pointer back onto the window as they pull it anywhere (the window hears
// where it crossed, and with the button held, where it went), so the first
// person view turns on by the move and the pointer comes to rest again, and
// the top-down leash brings it back inside its ring. Taken for a pointer at
// rest there, the view stopped at the edge and the pointer stayed off the
// window, where the next move back onto it turned the view the wrong way.
void PastTheEdge(MatchRunner& runner, CInstance* ctrl, CInstance* p1, bool firstPerson, bool held,
                 const std::string& row)
{
    const std::string phase = row + ", " + (firstPerson ? "first person" : "top-down") +
                              ", a quick move past the window's edge" + (held ? ", the fire button held" : "");
    const Corner corner{Window_GetX(), Window_GetY()};
    const double cx = GetGlobal(V::sw).real() / 2, cy = GetGlobal(V::sh).real() / 2;
    const int32_t width = Window_GetWidth();
    MatchRunner::Write(ctrl, V::cam_fpsmode, firstPerson ? 1 : 0);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    MatchRunner::Write(p1, V::shoot_rot, 45);
    MoveTo(corner, int32_t(cx), int32_t(cy));
    PlayerStep(runner);
    if (held) {
        OwnDisplay_Button(1, true);
        PumpUntil([] { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; });
    }
    const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
    for (const int32_t x : {int32_t(cx) + 250, int32_t(cx) + 500, width + 150}) {
        OwnDisplay_PointerTo(corner.x + x, corner.y + int32_t(cy));
        PumpUntil([&] { return LiveMouseX == std::min(x, width - 1) || (x >= width && LiveMouseX >= width - 1); });
        PlayerStep(runner);
    }
    const double atTheEdge = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    for (int32_t s = 0; s < 40; ++s) PlayerStep(runner);
    const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    int32_t x = 0, y = 0;
    Pointer(corner, &x, &y);
    if (firstPerson) {
        Expect(std::fabs(cx - x) <= 4 && std::fabs(cy - y) <= 4, phase,
               "the pointer stays at " + Text(x - cx) + ", " + Text(y - cy) + " from the centre");
        Expect(turn < atTheEdge - 1, phase,
               "the view turned " + Text(atTheEdge) + " to the edge and then " + Text(turn - atTheEdge));
    } else {
        Expect(std::hypot(x - cx, y - cy) <= 100 * GetGlobal(V::scaley).real() + 1, phase,
               "the pointer stays at " + Text(x - cx) + ", " + Text(y - cy) + " from the centre");
    }
    if (held) {
        OwnDisplay_Button(1, false);
        PumpUntil([] { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0; });
    }
}

// Along one axis, from the window's corner: the centre of the part of the
// window, `size` long, that the screen shows.
double ShownCentre(int32_t corner, int32_t size, int32_t screen)
{
    return (std::max(corner, 0) + std::min(corner + size, screen)) / 2.0 - corner;
}

// First person, the hand at rest at the centre and still: the window moves
// under the pointer (a window manager's keyboard move, a snap, a tool),
// half off the screen's right edge and back, and is sized smaller and back,
// by another program and by the game, and moved after each size. No step
// turns or looks, and the pointer rests at the new rest point each time. The
// window heard the pointer against its old corner and the rest point moved
// with the window, so the steps read the still pointer's offset from the new
// rest point as a move of the hand: half off the edge turned the view 81
// degrees, back 76, the smaller size 34 and back 71. Moved after a size
// with the pointer staying over it, the window never heard the pointer put
// back to the rest (the window system dropped that move, to the window point
// it had last told): the next step read the move, 15 degrees for (300, 0).
void AWindowMovedUnderAStillPointer(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const std::string& row)
{
    void* sdl = OS_WindowNativeHandle(MainWindow);
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    const Corner home{Window_GetX(), Window_GetY()};
    const int32_t width = Window_GetWidth(), height = Window_GetHeight();
    AtRestInFirstPerson(runner, ctrl, p1, home, width / 2, height / 2);
    struct Change {
        const char* what;
        int32_t x, y, width, height;
        bool byTheGame = false;  // sized by the game's window_set_size
    };
    const Change changes[] = {{"moved half off the screen's right edge", screen.w - width / 2, home.y, width, height},
                              {"moved back", home.x, home.y, width, height},
                              {"sized to 1600 x 900", home.x, home.y, 1600, 900},
                              {"sized back", home.x, home.y, width, height},
                              {"moved by (300, 0) after the size", home.x + 300, home.y, width, height},
                              {"moved by (72, 43)", home.x + 372, home.y + 43, width, height},
                              {"moved back", home.x, home.y, width, height},
                              {"sized to 1600 x 900 by the game", home.x, home.y, 1600, 900, true},
                              {"moved by (300, 0) after the game's size", home.x + 300, home.y, 1600, 900},
                              {"sized back by the game", home.x + 300, home.y, width, height, true},
                              {"moved back after the game's size", home.x, home.y, width, height}};
    // A window manager puts a moved window by its frame: the shift the
    // first move shows is taken off the way back.
    Corner shift{0, 0};
    // The program's window can be sized, as the game's options ask.
    SDL_SetWindowResizable(static_cast<SDL_Window*>(sdl), SDL_TRUE);
    for (const Change& change : changes) {
        const std::string phase = row + ", first person, the window " + change.what + " under a still pointer";
        const Corner before{Window_GetX(), Window_GetY()};
        const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
        int32_t handX = 0, handY = 0;
        OwnDisplay_PointerAt(&handX, &handY);
        double pitched = 0, stepTurn = 0;
        const auto step = [&] {
            const double was = MatchRunner::Read(p1, V::shoot_rot).real();
            PlayerStep(runner);
            pitched = std::max(pitched, std::fabs(MatchRunner::Read(ctrl, V::cam_fps_pitch).real()));
            const double turned = MatchRunner::Read(p1, V::shoot_rot).real() - was;
            if (std::fabs(turned) > std::fabs(stepTurn)) stepTurn = turned;
        };
        if (change.byTheGame) {
            // The game sizes its window at its next frame.
            Ctx c(nullptr, nullptr, "test");
            CallBuiltin(c, KWL_BUILTIN("window_set_size"), {Val(change.width), Val(change.height)});
            for (int32_t s = 0; s < 60 && Window_GetWidth() != change.width; ++s) step();
            Expect(Window_GetWidth() == change.width, phase,
                   "the window took the size: " + Text(Window_GetWidth()) + " x " + Text(Window_GetHeight()));
        } else if (change.width != Window_GetWidth()) {
            OwnDisplay_ResizeWindow(sdl, change.width, change.height);
            Expect(PumpUntil([&] { return Window_GetWidth() == change.width; }), phase,
                   "the window took the size: " + Text(Window_GetWidth()) + " x " + Text(Window_GetHeight()));
        } else {
            OwnDisplay_MoveWindow(sdl, change.x - shift.x, change.y - shift.y);
            Expect(PumpUntil([&] { return Window_GetX() != before.x || Window_GetY() != before.y; }), phase,
                   "the window moved");
            if (&change == &changes[0]) shift = {Window_GetX() - change.x, Window_GetY() - change.y};
        }
        for (int32_t s = 0; s < 40; ++s) step();
        const Corner corner{Window_GetX(), Window_GetY()};
        Expect(GetGlobal(V::sw).real() == Window_GetWidth() && GetGlobal(V::sh).real() == Window_GetHeight(), phase,
               "the display area is the window");
        const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
        Expect(turn == 0 && stepTurn == 0, phase,
               "the view turned " + Text(turn) + ", in one step " + Text(stepTurn));
        Expect(pitched == 0, phase, "the look went to " + Text(pitched));
        const double restX = ShownCentre(corner.x - screen.x, Window_GetWidth(), screen.w);
        const double restY = ShownCentre(corner.y - screen.y, Window_GetHeight(), screen.h);
        int32_t x = 0, y = 0;
        Pointer(corner, &x, &y);
        Expect(x == int32_t(restX) && y == int32_t(restY), phase,
               "the pointer went from " + Text(handX - corner.x - restX) + ", " + Text(handY - corner.y - restY) +
                   " off the rest point to " + Text(x - restX) + ", " + Text(y - restY));
    }
    SDL_SetWindowResizable(static_cast<SDL_Window*>(sdl), SDL_FALSE);
    Expect(Window_GetX() == home.x && Window_GetY() == home.y && Window_GetWidth() == width, row,
           "the window stands at " + Text(Window_GetX()) + ", " + Text(Window_GetY()) + ", " +
               Text(Window_GetWidth()) + " wide, where it stood at " + Text(home.x) + ", " + Text(home.y) + ", " +
               Text(width));
}

// The window's client corner put at `corner` by another program, as a
// user's tool puts it (a window manager puts it by its frame: asked again
// where the first ask fell short).
void PlaceWindow(const Corner& corner)
{
    void* sdl = OS_WindowNativeHandle(MainWindow);
    Corner asked = corner;
    for (int32_t i = 0; i < 3; ++i) {
        OwnDisplayPlace place;
        OwnDisplay_WindowPlace(sdl, &place);
        if (place.x == corner.x && place.y == corner.y) break;
        OwnDisplay_MoveWindow(sdl, asked.x, asked.y);
        OwnDisplay_WindowManagerTookAll();
        OwnDisplay_WindowPlace(sdl, &place);
        asked.x += corner.x - place.x, asked.y += corner.y - place.y;
    }
    PumpUntil([&] { return Window_GetX() == corner.x && Window_GetY() == corner.y; });
}

// The window at client corner `corner` and width x height, and the game's
// display area its size.
void SizeWindow(MatchRunner& runner, const Corner& corner, int32_t width, int32_t height, const std::string& row)
{
    OS_WindowSetClientSize(MainWindow, width, height);
    PumpUntil([&] { return Window_GetWidth() == width && Window_GetHeight() == height; });
    PlaceWindow(corner);
    for (int32_t f = 0; f < 600 && !(GetGlobal(V::sw).real() == width && GetGlobal(V::sh).real() == height); ++f)
        Frame(runner);
    Expect(Window_GetX() == corner.x && Window_GetY() == corner.y && GetGlobal(V::sw).real() == width &&
               GetGlobal(V::sh).real() == height,
           row,
           "the window stands at " + Text(Window_GetX()) + ", " + Text(Window_GetY()) + ", " +
               Text(GetGlobal(V::sw).real()) + " x " + Text(GetGlobal(V::sh).real()) + " to the game");
}

// Top-down, the hand still 40 right of the centre, inside the leash's ring:
// the window is moved under it, 20 right and 15 up, and back. The pointer
// stays where the hand left it and the aim points at it where it now lies in
// the window. The window hears no move of a pointer a window moves under: it
// had it against the old corner, and the aim kept pointing there, 37 degrees
// off where the pointer lay.
void AWindowMovedUnderAStillPointerTopDown(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const std::string& row)
{
    const Corner home{Window_GetX(), Window_GetY()};
    const double cx = GetGlobal(V::sw).real() / 2, cy = GetGlobal(V::sh).real() / 2;
    MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    MoveTo(home, int32_t(cx) + 40, int32_t(cy));
    for (int32_t s = 0; s < 2; ++s) PlayerStep(runner);
    int32_t handX = 0, handY = 0;
    OwnDisplay_PointerAt(&handX, &handY);
    for (const Corner& to : {Corner{home.x + 20, home.y - 15}, home}) {
        const std::string phase = row + ", top-down, the window moved to (" + std::to_string(to.x) + ", " +
                                  std::to_string(to.y) + ") under a still pointer";
        PlaceWindow(to);
        Expect(Window_GetX() == to.x && Window_GetY() == to.y, phase, "the window moved there");
        for (int32_t s = 0; s < 10; ++s) PlayerStep(runner);
        int32_t x = 0, y = 0;
        OwnDisplay_PointerAt(&x, &y);
        Expect(x == handX && y == handY, phase,
               "the pointer went from where the hand left it by " + Text(x - handX) + ", " + Text(y - handY));
        const double way = std::atan2(cy - (y - to.y), (x - to.x) - cx) * 180 / std::numbers::pi;
        const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
        Expect(std::fabs(Degrees(way + 135, aim)) < 1e-3, phase,
               "the aim is " + Text(aim - 135) + ", the pointer lies at " + Text(way));
    }
}

// Without a window manager the user presses Alt+Enter, and once the game has
// the display again, in first person with the hand still at the rest point:
// the window covers the display, the device and the game draw for it and the
// picture fills it, also once a script has asked the window to move (the
// place is kept for the window's return, as a window manager's full screen
// keeps it), and the pointer aims where it is there, top-down and in first
// person; then the window is back at its size and place (the reset that
// leaves full screen centres it, and it stood centred), the picture filling
// it again. Full screen once more, another program sizes the window: the
// game gives full screen up and keeps the window as it was sized, where a
// script then moves it. Full screen again, another program moves the
// window: it no longer covers the display, and the game gives full screen up
// and keeps the window where it was moved (held full screen, part of the
// display stood bare). Nothing turns or looks, and the pointer rests at the
// rest point each time. Full screen is asked of a window manager, and without
// one nobody carried it out: the window stayed as it was, and half a second
// later the program gave full screen up.
void FullScreenByAltEnterAndBack(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const std::string& row)
{
    void* native = OS_WindowNativeHandle(MainWindow);
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    // The device reports the display it runs on, as the program's does.
    if (auto* device = dynamic_cast<NullDevice*>(GfxDevice))
        device->displayMode.width = screen.w, device->displayMode.height = screen.h;
    const Corner away{Window_GetX(), Window_GetY()};
    const int32_t width = Window_GetWidth(), height = Window_GetHeight();
    const Corner home{screen.x + (screen.w - width) / 2, screen.y + (screen.h - height) / 2};
    PlaceWindow(home);
    double aim = AtRestInFirstPerson(runner, ctrl, p1, home, width / 2, height / 2);
    const int32_t failedBefore = managed::failures;
    double pitched = 0;
    const auto step = [&] {
        managed::Frame(runner);
        Messages_Pump();
        pitched = std::max(pitched, std::fabs(MatchRunner::Read(ctrl, V::cam_fps_pitch).real()));
    };
    const auto moveByScript = [] {
        Ctx c(nullptr, nullptr, "test");
        CallBuiltin(c, KWL_BUILTIN("window_set_position"), {Val(100), Val(50)});
    };
    const auto altEnter = [&] { managed::AltEnter(runner); };
    // Full screen by Alt+Enter, and once the window covers the display,
    // another program's change of it.
    const auto altEnterThenByAnother = [&](const std::function<void()>& change) {
        managed::AltEnter(runner);
        for (int32_t f = 0; f < 300 && (DisplayResetCountdown != 0 || !OS_WindowIsFullscreen(MainWindow)); ++f)
            step();
        change();
        OwnDisplay_WindowManagerTookAll();
    };
    const auto altEnterAndSizeByAnother = [&] {
        altEnterThenByAnother([&] { OwnDisplay_ResizeWindow(native, 1600, 900); });
    };
    const auto altEnterAndMoveByAnother = [&] {
        altEnterThenByAnother([&] { OwnDisplay_MoveWindow(native, 40, 30); });
    };
    struct Stage {
        const char* what;
        std::function<void()> act, then;
        bool fullScreen;
        Corner corner;
        int32_t width, height;
    };
    const Stage stages[] = {
        {"full screen by Alt+Enter, a script's move asked", altEnter, moveByScript, true, {screen.x, screen.y},
         screen.w, screen.h},
        {"back in its window by Alt+Enter", altEnter, nullptr, false, home, width, height},
        {"full screen by Alt+Enter, sized by another program, a script's move asked", altEnterAndSizeByAnother,
         moveByScript, false, {100, 50}, 1600, 900},
        {"full screen by Alt+Enter, moved by another program", altEnterAndMoveByAnother, nullptr, false, {40, 30},
         screen.w, screen.h}};
    for (const Stage& stage : stages) {
        const std::string phase = row + ", first person, " + stage.what + ", the hand still";
        OwnDisplayPlace place;
        const auto settled = [&] {
            OwnDisplay_WindowPlace(native, &place);
            return DisplayResetCountdown == 0 && place.width == stage.width && place.height == stage.height &&
                   GetGlobal(V::sw).real() == stage.width && GetGlobal(V::sh).real() == stage.height &&
                   AppSurfaceWidth == stage.width && AppSurfaceHeight == stage.height &&
                   Window_GetFullscreen() == stage.fullScreen && OS_WindowIsFullscreen(MainWindow) == stage.fullScreen;
        };
        pitched = 0;
        stage.act();
        for (int32_t f = 0; f < 300 && !settled(); ++f) step();
        if (stage.then) stage.then();
        for (int32_t s = 0; s < 40; ++s) step();
        const bool there = settled() && place.x == stage.corner.x && place.y == stage.corner.y;
        Expect(there, phase,
               "the window is " + managed::Size(place.width, place.height) + " at " + std::to_string(place.x) +
                   ", " + std::to_string(place.y) +
                   (OS_WindowIsFullscreen(MainWindow) ? ", full screen" : ", in a window") +
                   (Window_GetFullscreen() ? ", full screen to the game" : ", in a window to the game"));
        managed::ExpectFits(phase, stage.width, stage.height, managed::Picture::Fills);
        const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
        Expect(turn == 0, phase, "the view turned " + Text(turn));
        Expect(pitched == 0, phase, "the look went to " + Text(pitched));
        // The rest point is the centre of what the screen shows of the window.
        const Corner corner{Window_GetX(), Window_GetY()};
        const auto restX = int32_t(ShownCentre(corner.x - screen.x, Window_GetWidth(), screen.w));
        const auto restY = int32_t(ShownCentre(corner.y - screen.y, Window_GetHeight(), screen.h));
        int32_t x = 0, y = 0;
        Pointer(corner, &x, &y);
        Expect(x == restX && y == restY, phase,
               "the pointer rests at " + Text(x - restX) + ", " + Text(y - restY) + " from the rest point");
        // Over the display the pointer aims where it is, top-down as in first person.
        if (&stage == &stages[0]) {
            for (const bool firstPerson : {false, true})
                AimAt(runner, ctrl, p1, Spot{corner, double(restX), double(restY)}, firstPerson, phase);
            aim = AtRestInFirstPerson(runner, ctrl, p1, corner, restX, restY);
        }
    }
    Expect(managed::failures == failedBefore, row + ", full screen by Alt+Enter", "the picture fits no window (above)");
    SizeWindow(runner, away, width, height, row + ", full screen by Alt+Enter, put back");
}

// Under a window manager the user moves or sizes the window by the keyboard
// (Alt+F7 or Alt+F8, the right arrow six times, Enter) or drags its right
// edge 30 pixels right, in first person with the hand still at the rest
// point: the window goes only the way the keys or the drag take it (right or
// wider at each press, or wider by the drag, to the drag's end), nothing
// turns or looks, and once the window stands the pointer rests at the rest
// point again. The keyboard move starts 28 pixels from the screen's right
// edge, which holds the window a moment as it comes to it. The window
// manager moves the pointer with the window and follows it, and the window
// hears none of its moves: the steps read the pointer where the window heard
// it last, and their pulls moved the pointer the window manager followed:
// the keyboard move took the window back left once the screen's edge had held
// it, ending 20 pixels left of where it started, the keyboard size turned the
// view 6 degrees and shrank the window between the presses, and the drag
// shrank the window to 320 pixels and turned the view 216 degrees.
enum class ByTheWindowManager { KeyboardMove, KeyboardSize, EdgeDrag };
struct WindowManagerChange {
    const char* what;
    ByTheWindowManager how;
};
constexpr WindowManagerChange WindowManagerChanges[] = {{"a keyboard move", ByTheWindowManager::KeyboardMove},
                                                        {"a keyboard size", ByTheWindowManager::KeyboardSize},
                                                        {"a drag of the right edge", ByTheWindowManager::EdgeDrag}};

void ChangedByTheWindowManager(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const WindowManagerChange& change,
                               const std::string& row)
{
    const std::string phase = row + ", first person, " + change.what + " with the hand still";
    SDL_Window* sdl = static_cast<SDL_Window*>(OS_WindowNativeHandle(MainWindow));
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    SDL_SetWindowResizable(sdl, SDL_TRUE);
    const Corner home{Window_GetX(), Window_GetY()};
    const int32_t width = Window_GetWidth(), height = Window_GetHeight();
    OwnDisplayPlace start;
    OwnDisplay_WindowPlace(sdl, &start);
    if (change.how == ByTheWindowManager::KeyboardMove) {
        PlaceWindow({screen.w - 28 - start.frameRight - width, home.y});
        OwnDisplay_WindowPlace(sdl, &start);
    }
    const Corner corner{Window_GetX(), Window_GetY()};
    const double aim = AtRestInFirstPerson(runner, ctrl, p1, corner, width / 2, height / 2);
    OwnDisplayPlace last = start;
    double pitched = 0;
    std::string against;
    const auto steps = [&](int32_t n) {
        for (int32_t s = 0; s < n; ++s) {
            PlayerStep(runner);
            pitched = std::max(pitched, std::fabs(MatchRunner::Read(ctrl, V::cam_fps_pitch).real()));
            OwnDisplayPlace now;
            OwnDisplay_WindowPlace(sdl, &now);
            // The game's own hold of the window at 16:9 sets its height.
            const bool went = change.how == ByTheWindowManager::KeyboardMove
                                  ? now.x < last.x || now.y != last.y || now.width != last.width
                                  : now.x != last.x || now.y != last.y || now.width < last.width;
            if (went && against.empty())
                against = "the window went from " + Text(last.x) + ", " + Text(last.y) + ", " + Text(last.width) +
                          " wide to " + Text(now.x) + ", " + Text(now.y) + ", " + Text(now.width) + " wide";
            last = now;
        }
    };
    const auto key = [&](const char* name) {
        OwnDisplay_Key(name, true);
        OwnDisplay_Key(name, false);
    };
    if (change.how == ByTheWindowManager::EdgeDrag) {
        int32_t x = start.x + start.width + start.frameRight / 2, y = start.y + start.height / 2;
        OwnDisplay_PointerTo(x, y);
        steps(3);
        OwnDisplay_Button(1, true);
        steps(3);
        for (int32_t m = 0; m < 6; ++m) {
            x += 5;
            OwnDisplay_PointerTo(x, y);
            steps(3);
        }
        // The hand lets go once the window has the size the drag gives, as a
        // user's does: the window manager sizes it some moves behind the hand.
        for (int32_t s = 0; s < 300 && last.width != start.width + 30; ++s) steps(1);
        OwnDisplay_Button(1, false);
        steps(5);
        Expect(last.width == start.width + 30, phase,
               "the drag took the edge 30 right, the window went from " + Text(start.width) + " to " +
                   Text(last.width) + " wide");
        // Back onto the game, where the pointer comes into play.
        MoveTo(corner, width / 2, height / 2);
    } else {
        OwnDisplay_Key("Alt_L", true);
        key(change.how == ByTheWindowManager::KeyboardMove ? "F7" : "F8");
        OwnDisplay_Key("Alt_L", false);
        steps(4);
        // The next key once the window has gone where the last took it, as a
        // user presses them: the window manager sizes the window some
        // moments after the key. In a keyboard size the first key picks the
        // edge that moves.
        const bool moving = change.how == ByTheWindowManager::KeyboardMove;
        for (int32_t m = 0; m < 6; ++m) {
            const OwnDisplayPlace before = last;
            key("Right");
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while ((moving || m > 0) && last.x == before.x && last.width == before.width &&
                   std::chrono::steady_clock::now() < end)
                steps(1);
            steps(4);
        }
        key("Return");
        steps(2);
        const bool went = change.how == ByTheWindowManager::KeyboardMove ? last.x > start.x + 8 * 3
                                                                          : last.width > start.width + 8 * 3;
        Expect(went, phase,
               "the keys took the window right or wider, it went from " + Text(start.x) + ", " + Text(start.width) +
                   " wide to " + Text(last.x) + ", " + Text(last.width) + " wide");
    }
    // The display area takes the window's size within 30 steps.
    steps(40);
    Expect(against.empty(), phase, against + ", against the way the user took it");
    const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    Expect(turn == 0, phase, "the view turned " + Text(turn));
    Expect(pitched == 0, phase, "the look went to " + Text(pitched));
    const Corner now{Window_GetX(), Window_GetY()};
    const int32_t sw = int32_t(GetGlobal(V::sw).real()), sh = int32_t(GetGlobal(V::sh).real());
    const double restX = ShownCentre(now.x - screen.x, sw, screen.w), restY = ShownCentre(now.y - screen.y, sh, screen.h);
    int32_t x = 0, y = 0;
    Pointer(now, &x, &y);
    Expect(x == int32_t(restX) && y == int32_t(restY), phase,
           "the pointer rests at " + Text(x - restX) + ", " + Text(y - restY) + " from the rest point");
    SDL_SetWindowResizable(sdl, SDL_FALSE);
    SizeWindow(runner, home, width, height, phase + ", put back");
}

// First person under a window manager, the hand turning the view right, 10
// pixels before each of eight steps but the fifth: before the fifth the left
// button goes down on the game (the weapon fires) and is held, the window
// manager answering the press at once, and late. It holds the pointer a
// moment to answer every press on a window before the window has the press
// (its click to focus), and one busy elsewhere holds it still at the next
// step. The view turns as far as the steps turn it, and the pointer rests
// where they leave it; the step that finds the pointer held neither turns nor
// pulls, and the one after measures from the rest as the others do. The
// hold, taken for another program's, made the step after it take the pointer
// as coming into play: the hand's offset from the rest, which the pulls had
// not yet taken back, turned nothing (the view turned 7.4 degrees of 15.45).
void APressOnTheGameWhileTheHandTurns(OwnDisplay& display, MatchRunner& runner, CInstance* ctrl, CInstance* p1,
                                      bool late, const std::string& row)
{
    const std::string phase = row + ", first person, a press on the game while the hand turns, the window manager " +
                              (late ? "answering late" : "answering at once");
    const Corner corner{Window_GetX(), Window_GetY()};
    const int32_t cx = int32_t(GetGlobal(V::sw).real() / 2), cy = int32_t(GetGlobal(V::sh).real() / 2);
    const double aim = AtRestInFirstPerson(runner, ctrl, p1, corner, cx, cy);
    int32_t freeX = cx, freeY = cy;
    double turned = 0;
    for (int32_t s = 0; s < 40; ++s) {
        const bool press = s == 4;
        if (s < 8 && !press) {
            HandBy(corner, 10, 0);
            freeX += 10;
        }
        if (press && late) {
            Expect(display.HoldWindowManager(true), phase, "the window manager held");
            OwnDisplay_ButtonNow(1, true);
            Expect(OS_PointerHeldElsewhere(MainWindow), phase, "the window manager holds the pointer");
        } else if (press) {
            OwnDisplay_Button(1, true);
        }
        if (!(press && late)) turned += RecentreStep(cx, cy, &freeX, &freeY);
        PlayerStep(runner);
        if (press && late) {
            display.HoldWindowManager(false);
            OwnDisplay_WindowManagerTookAll();
            Expect(PumpUntil([] { return LiveInput.mouseDown[0][0] != 0; }), phase, "the game has the press");
        }
    }
    OwnDisplay_Button(1, false);
    const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
    Expect(std::fabs(turn - turned) < 1e-9, phase, "the view turned " + Text(turn) + ", the steps turn it " + Text(turned));
    int32_t x = 0, y = 0;
    Pointer(corner, &x, &y);
    Expect(x == freeX && y == freeY, phase,
           "the pointer rests at " + Text(x - cx) + ", " + Text(y - cy) + " from the centre, the steps leave it at " +
               Text(freeX - cx) + ", " + Text(freeY - cy));
    PlayerStep(runner);
}

[[noreturn]] void AimAboutTheCentreAtEachCorner()
{
    OnADisplay(3840, 2160, 1863, 1048, [](OwnDisplay& display, MatchRunner& runner, CInstance* ctrl, CInstance* p1) {
        const auto centre = [](const Corner& corner) {
            return Spot{corner, GetGlobal(V::sw).real() / 2, GetGlobal(V::sh).real() / 2};
        };
        for (const Corner& corner : Corners) {
            PutWindow(corner);
            for (const bool firstPerson : {true, false})
                AimAt(runner, ctrl, p1, centre(corner), firstPerson, RowName(firstPerson, corner));
        }
        // A window of even width and height has its centre on a pixel: from
        // 150 left and 60 above it the pointer rests 2 from it both ways.
        OS_WindowSetClientPosition(MainWindow, 0, 0);
        OS_WindowSetClientSize(MainWindow, 1280, 720);
        PumpUntil([] { return Window_GetX() == 0 && Window_GetY() == 0 && Window_GetWidth() == 1280; });
        for (int32_t f = 0; f < 600 && !(GetGlobal(V::sw).real() == 1280 && GetGlobal(V::sh).real() == 720); ++f)
            Frame(runner);
        AimAt(runner, ctrl, p1, centre({0, 0}), true, RowName(true, {0, 0}) + ", 1280 x 720");

        // Another window over the centre, without a window manager and under
        // one, and a drag by the title bar under one.
        PutWindow({400, 300});
        for (const bool firstPerson : {true, false}) {
            AnotherWindowOverTheCentre(runner, ctrl, p1, firstPerson, "no window manager");
            for (const bool held : {false, true}) PastTheEdge(runner, ctrl, p1, firstPerson, held, "no window manager");
        }
        AWindowClosedOverThePointer(runner, ctrl, p1, "no window manager");
        AResumeAfterAClickElsewhere(runner, ctrl, p1, false, "no window manager");
        AWindowMovedUnderAStillPointer(runner, ctrl, p1, "no window manager");
        AWindowMovedUnderAStillPointerTopDown(runner, ctrl, p1, "no window manager");
        FullScreenByAltEnterAndBack(runner, ctrl, p1, "no window manager");
        if (!display.StartWindowManager()) {
            Expect(false, "the window manager", display.Error());
            return;
        }
        PumpUntil([] {
            OwnDisplayPlace place;
            return OwnDisplay_WindowPlace(OS_WindowNativeHandle(MainWindow), &place) && place.frameTop > 0;
        });
        SDL_RaiseWindow(static_cast<SDL_Window*>(OS_WindowNativeHandle(MainWindow)));
        Expect(PumpUntil([] { return OS_WindowHasFocus(MainWindow); }), "the window manager", "the game has the focus");
        // A focus the window manager takes as it starts and gives back is
        // none the user gave away: no pause.
        OS_ResetPauseEvent();
        for (const bool firstPerson : {true, false}) {
            AnotherWindowOverTheCentre(runner, ctrl, p1, firstPerson, "under a window manager");
            DragByTheTitleBar(runner, ctrl, p1, firstPerson, "under a window manager");
            for (const bool held : {false, true})
                PastTheEdge(runner, ctrl, p1, firstPerson, held, "under a window manager");
        }
        AWindowClosedOverThePointer(runner, ctrl, p1, "under a window manager");
        AResumeAfterAClickElsewhere(runner, ctrl, p1, true, "under a window manager");
        AWindowMovedUnderAStillPointer(runner, ctrl, p1, "under a window manager");
        AWindowMovedUnderAStillPointerTopDown(runner, ctrl, p1, "under a window manager");
        for (const WindowManagerChange& change : WindowManagerChanges)
            ChangedByTheWindowManager(runner, ctrl, p1, change, "under a window manager");
        for (const bool late : {false, true})
            APressOnTheGameWhileTheHandTurns(display, runner, ctrl, p1, late, "under a window manager");
    });
}

// A 1309 x 736 window on a 1366 x 768 screen, moved where the screen does
// not show its centre (654.5, 368 in the window): off each side, and off two
// at once. The pointer cannot reach the centre there; without a rest point
// of its own every step read the pointer held at the screen's edge as a
// move, and a still hand turned the first-person view by itself (at (800,
// 500) some 270 degrees a second, tilting to the sky) and dragged the
// top-down aim into the screen's corner. The pointer rests at the centre of
// the part of the window the screen shows, and moves count from there. The
// top-down move goes 240 x 96 (450 x 180 would leave the window the screen
// shows at (800, 16), 566 wide).
struct OffScreen {
    const char* side;
    Corner corner;
};
constexpr OffScreen OffScreens[] = {{"right", {800, 16}},  {"bottom", {28, 500}},
                                    {"left", {-700, 16}},  {"top", {28, -420}},
                                    {"right and bottom", {800, 500}}, {"left and top", {-700, -420}}};
constexpr int32_t SmallScreenWidth = 1366, SmallScreenHeight = 768;

Spot ShownSpot(const Corner& corner)
{
    Spot spot{corner, ShownCentre(corner.x, Window_GetWidth(), SmallScreenWidth),
              ShownCentre(corner.y, Window_GetHeight(), SmallScreenHeight)};
    // Moves go toward the screen's middle.
    spot.wayX = corner.x + spot.restX < SmallScreenWidth / 2 ? 1 : -1;
    spot.wayY = corner.y + spot.restY < SmallScreenHeight / 2 ? 1 : -1;
    spot.leashX = 240, spot.leashY = 96;
    return spot;
}

// A hand move of (dx, dy) spread over HandSteps steps: the share of step s
// (0 first), whole pixels that add up to the move.
constexpr int32_t HandSteps = 15;

int32_t HandShare(double d, int32_t s) { return HandShareOf(d, s, HandSteps); }

// The user's mouse moves the pointer by (dx, dy) on the desktop, which holds
// it on the screen; the window hears it only while it lies over the window.
void HandMove(const Corner& corner, int32_t dx, int32_t dy)
{
    int32_t x = 0, y = 0;
    OwnDisplay_PointerAt(&x, &y);
    x = std::clamp(x + dx, 0, SmallScreenWidth - 1);
    y = std::clamp(y + dy, 0, SmallScreenHeight - 1);
    SDL_WarpMouseGlobal(x, y);
    x -= corner.x, y -= corner.y;
    if (x >= 0 && y >= 0 && x < Window_GetWidth() && y < Window_GetHeight())
        PumpUntil([&] { return LiveMouseX == x && LiveMouseY == y; });
    else
        Messages_Pump();
}

// Windows the screen shows in part, where a rest point at the shown pixel
// nearest the centre lay on the screen's edge: off the right and the bottom
// (the first person could not turn right or look down), off the top (nor
// look up), and off the left with the centre shown 54 pixels from the edge
// (left turns a quarter short, the top-down aim bent on the left).
constexpr Corner PartShown[] = {{800, 500}, {-600, 100}, {300, -500}};
constexpr int32_t HandMoves = 6, HandLength = 250, MoveSteps = 32;

// Six 250-pixel moves of the hand each way, each over a quarter of a second
// and then held still: in first person each turns the view as far as the
// steps turn it where nothing holds the pointer, and about as far each way,
// and each looks up or down about as far as every other; top-down, a move
// from the rest point in each of eight directions leaves the aim within a
// few degrees of that direction.
void MovesEveryWay(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const Spot& spot, const std::string& row)
{
    const Corner& corner = spot.corner;
    Expect(Window_GetX() == corner.x && Window_GetY() == corner.y, row, "the window stands there");
    const double rx = spot.restX, ry = spot.restY;
    const auto stayUp = [&] { MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp)); };

    MatchRunner::Write(ctrl, V::cam_fpsmode, 1);
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    MoveTo(corner, int32_t(rx), int32_t(ry));
    // The hand starts once a step has seen the window stand there: the step
    // that finds the window moved leaves the pointer alone, and the step
    // after it takes the pointer's place as the new rest.
    for (int32_t s = 0; s < 2; ++s) PlayerStep(runner);
    struct Way {
        const char* name;
        int32_t x, y;
    };
    constexpr Way Ways[] = {{"right", 1, 0}, {"left", -1, 0}, {"up", 0, -1}, {"down", 0, 1}};
    double firstTurn = 0, firstLook = 0;
    for (const Way& way : Ways) {
        for (int32_t m = 1; m <= HandMoves; ++m) {
            const std::string phase = row + ", first person, move " + std::to_string(m) + " " + way.name;
            stayUp();
            // Where the steps put the pointer with nothing holding it, and
            // what they turn; the look they give, from where the window
            // heard the pointer: every other player standing eases the
            // shared pitch toward level in its own step, so how far it goes
            // depends on how many stand, but from level it only goes the
            // way the pointer went.
            int32_t freeX = 0, freeY = 0;
            Pointer(corner, &freeX, &freeY);
            const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
            MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
            double turned = 0, look = 0, pitched = 0;
            std::string unheard;
            for (int32_t s = 0; s < MoveSteps; ++s) {
                if (s < HandSteps) {
                    const int32_t dx = HandShare(way.x * HandLength, s), dy = HandShare(way.y * HandLength, s);
                    HandMove(corner, dx, dy);
                    freeX += dx, freeY += dy;
                }
                if (unheard.empty() && (LiveMouseX != freeX || LiveMouseY != freeY))
                    unheard = "in step " + std::to_string(s + 1) + " the window heard the pointer at " +
                              Text(LiveMouseX - rx) + ", " + Text(LiveMouseY - ry) + " from the rest point, not " +
                              Text(freeX - rx) + ", " + Text(freeY - ry);
                if (std::fabs(ry - LiveMouseY) - 4 > 1e-10) look += (ry - LiveMouseY) * 0.005;
                turned += RecentreStep(rx, ry, &freeX, &freeY);
                PlayerStep(runner);
                const double pitch = MatchRunner::Read(ctrl, V::cam_fps_pitch).real();
                if (std::fabs(pitch) > std::fabs(pitched)) pitched = pitch;
            }
            Expect(unheard.empty(), phase, unheard);
            const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
            Expect(std::fabs(turn - turned) < 1e-9, phase,
                   "the view turned " + Text(turn) + ", the steps turn it " + Text(turned));
            // Where the pointer rests after a move depends on the rest
            // point's place between pixels: the moves turn or look about as
            // far each way, not exactly as far.
            if (way.x != 0) {
                if (firstTurn == 0) firstTurn = turn;
                Expect(std::fabs(std::fabs(turn) - std::fabs(firstTurn)) <= 0.15 * std::fabs(firstTurn) &&
                           turn * way.x < 0,
                       phase, "the view turned " + Text(turn) + ", the first move right " + Text(firstTurn));
            } else {
                if (firstLook == 0) firstLook = look;
                Expect(std::fabs(std::fabs(look) - std::fabs(firstLook)) <= 0.15 * std::fabs(firstLook) &&
                           look * way.y < 0 && pitched * way.y < 0,
                       phase, "the view looked " + Text(look) + " (the pitch went " + Text(pitched) +
                                  "), the first move up " + Text(firstLook));
            }
        }
    }

    MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
    for (int32_t k = 0; k < 8; ++k) {
        const std::string phase = row + ", top-down, a move toward " + std::to_string(k * 45) + " degrees";
        stayUp();
        MoveTo(corner, int32_t(rx), int32_t(ry));
        const double way = k * 45 * std::numbers::pi / 180;
        const double dx = HandLength * std::cos(way), dy = -HandLength * std::sin(way);
        for (int32_t s = 0; s < HandSteps + 5; ++s) {
            if (s < HandSteps) HandMove(corner, HandShare(dx, s), HandShare(dy, s));
            PlayerStep(runner);
        }
        const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
        Expect(std::fabs(Degrees(k * 45 + 135, aim)) <= 3, phase, "the aim is " + Text(aim - 135));
    }
    Expect(MatchRunner::Read(p1, V::dead).real() == 0, row, "player 1 stayed up");
}

// The hand moves the pointer by (dx, dy) on the desktop, as the input
// devices give it, after the window last took its events and before the
// step that pulls it: the window hears it only after that step, as a move
// that comes in while a step runs.
void HandWhileTheStepRuns(int32_t dx, int32_t dy)
{
    int32_t x = 0, y = 0;
    OwnDisplay_PointerAt(&x, &y);
    OwnDisplay_PointerTo(x + dx, y + dy);
}

// A first-person turn begins with the player whole, the view level and the
// pointer at rest at the window's centre; gives the aim it rests at.
double RestAtTheCentre(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const Corner& corner, double cx,
                       double cy)
{
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    MatchRunner::Write(ctrl, V::cam_fps_pitch, 0);
    MoveTo(corner, int32_t(cx), int32_t(cy));
    PlayerStep(runner);
    return MatchRunner::Read(p1, V::shoot_rot).real();
}

// The same slow move of the hand right and then left, 102 pixels in 6-pixel
// moves, one a step, from the rest point of a window the screen shows whole
// (1309 wide: its centre lies between two pixels): every step reads the
// hand's move and pulls the pointer to the nearest pixel, so each turns the
// view as far as those steps turn it, the left 23.775 degrees and the right
// 23.475 (the pointer comes to rest 1.5 from this centre either way; cut to
// the pixel below, 0.5 left of it from the right and 3.5 from the left, the
// left turned 27.3 and the right 21.025). Each move comes in before the
// window's look at its events that precedes its step, and again while the
// step runs: there the pull moves the pointer from where the hand has it,
// the window hears the move after the step, and the next step reads it, so
// the move turns the view as far (put where the step's reading said, the
// pointer lost every such move, and the view did not turn at all).
void TheSameSlowMoveEitherWay(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const std::string& row)
{
    const Corner corner{Window_GetX(), Window_GetY()};
    const double cx = GetGlobal(V::sw).real() / 2, cy = GetGlobal(V::sh).real() / 2;
    MatchRunner::Write(ctrl, V::cam_fpsmode, 1);
    double turns[2] = {0, 0};
    for (const bool whileTheStepRuns : {false, true})
        for (const int32_t way : {1, -1}) {
            const std::string phase = row + ", first person, a slow move " + (way > 0 ? "right" : "left") +
                                      (whileTheStepRuns ? ", each move while a step runs" : "");
            const double aim = RestAtTheCentre(runner, ctrl, p1, corner, cx, cy);
            int32_t freeX = int32_t(cx), freeY = int32_t(cy);
            double turned = 0;
            for (int32_t s = 0; s < 60; ++s) {
                const bool moves = s < 17;
                if (moves && !whileTheStepRuns) {
                    HandMove(corner, 6 * way, 0);
                    freeX += 6 * way;
                }
                if (moves && whileTheStepRuns) HandWhileTheStepRuns(6 * way, 0);
                turned += RecentreStep(cx, cy, &freeX, &freeY);
                if (moves && whileTheStepRuns) freeX += 6 * way;
                PlayerStep(runner);
            }
            const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
            Expect(std::fabs(turn - turned) < 1e-9, phase,
                   "the view turned " + Text(turn) + ", the steps turn it " + Text(turned));
            int32_t x = 0, y = 0;
            Pointer(corner, &x, &y);
            Expect(x == freeX && y == freeY, phase,
                   "the pointer rests at " + Text(x - cx) + ", " + Text(y - cy) +
                       " from the centre, the steps leave it at " + Text(freeX - cx) + ", " + Text(freeY - cy));
            // The game asks for the pointer where the desktop has it.
            Expect(Display_GetMouseX() == corner.x + x && Display_GetMouseY() == corner.y + y, phase,
                   "the game has the pointer at " + Text(Display_GetMouseX() - corner.x - cx) + ", " +
                       Text(Display_GetMouseY() - corner.y - cy) + " from the centre");
            double& heard = turns[way > 0 ? 0 : 1];
            if (!whileTheStepRuns)
                heard = turn;
            else
                Expect(std::fabs(turn - heard) < 1e-9, phase,
                       "the view turned " + Text(turn) + ", " + Text(heard) + " when the window heard each move first");
        }
    Expect(std::fabs(turns[0] + 23.475) < 1e-9 && std::fabs(turns[1] - 23.775) < 1e-9, row + ", a slow move either way",
           "the view turned " + Text(-turns[0]) + " right and " + Text(turns[1]) + " left");
}

// Ten moves of the hand of 10 pixels each way from the rest point, settled
// (each let come to rest: eight steps apart turn as far as a quarter of a
// second) and brisk (one every third step), and one quick move of 100
// pixels, in a window of odd width
// (its centre between two pixels) and one of even width: each turns the view
// or looks as far as the steps turn it, and the same hand turns right as far
// as left, and looks up as far as down, within 5 %. The re-centring cut to
// the pixel below took up to a pixel off each pull of a pointer right of or
// below the centre and added up to one to each pull from the left or above,
// so a pointer from the left rested 3.5 to 4 pixels out where one from the
// right rested at the centre: each settled nudge left started farther out,
// and each right one ended in the dead zone sooner (1309 wide, settled, right
// 11.25 and left 32.3 degrees; brisk 19.5 and 28.275; quick 22.725 and 26.5).
// Rounded, with a half going toward the centre, it rests 1.5 from a centre
// between two pixels either way, and 2 from one on a pixel.
enum class Pace { Settled, Brisk, Quick };
struct TurnRow {
    int32_t width, height;
    Pace pace;
    double right, left, up, down;  // degrees of turn, and of the look's pitch
};
constexpr TurnRow TurnRows[] = {{1309, 736, Pace::Settled, 18.675, 19.1, 1.99, 1.99},
                                {1309, 736, Pace::Brisk, 22.8, 23.05, 2.365, 2.365},
                                {1309, 736, Pace::Quick, 23.875, 24.325, 2.425, 2.425},
                                {1280, 720, Pace::Settled, 19.9, 19.9, 1.99, 1.99},
                                {1280, 720, Pace::Brisk, 23.65, 23.65, 2.365, 2.365},
                                {1280, 720, Pace::Quick, 24.25, 24.25, 2.425, 2.425}};

void TurnsEitherWay(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const std::string& row)
{
    const Corner corner{Window_GetX(), Window_GetY()};
    const double cx = GetGlobal(V::sw).real() / 2, cy = GetGlobal(V::sh).real() / 2;
    MatchRunner::Write(ctrl, V::cam_fpsmode, 1);
    struct Way {
        const char* name;
        int32_t x, y;
    };
    constexpr Way Ways[] = {{"right", 1, 0}, {"left", -1, 0}, {"up", 0, -1}, {"down", 0, 1}};
    for (const TurnRow& turnRow : TurnRows) {
        if (turnRow.width != Window_GetWidth() || turnRow.height != Window_GetHeight()) continue;
        const char* pace = turnRow.pace == Pace::Settled ? "settled" : turnRow.pace == Pace::Brisk ? "brisk" : "quick";
        const int32_t apart = turnRow.pace == Pace::Settled ? 8 : 3, moves = turnRow.pace == Pace::Quick ? 1 : 10;
        const int32_t steps = moves * apart + 25;
        double figures[4] = {0, 0, 0, 0};
        for (const Way& way : Ways) {
            const std::string phase = row + ", " + std::to_string(turnRow.width) + " x " +
                                      std::to_string(turnRow.height) + ", first person, " + pace + ", " + way.name;
            const double aim = RestAtTheCentre(runner, ctrl, p1, corner, cx, cy);
            int32_t freeX = int32_t(cx), freeY = int32_t(cy);
            double turned = 0, look = 0;
            std::string unheard;
            for (int32_t s = 0; s < steps; ++s) {
                if (s % apart == 0 && s / apart < moves) {
                    const int32_t length = 100 / moves;
                    HandMove(corner, length * way.x, length * way.y);
                    freeX += length * way.x, freeY += length * way.y;
                }
                if (unheard.empty() && (LiveMouseX != freeX || LiveMouseY != freeY))
                    unheard = "in step " + std::to_string(s + 1) + " the window heard the pointer at " +
                              Text(LiveMouseX - cx) + ", " + Text(LiveMouseY - cy) + " from the centre, not " +
                              Text(freeX - cx) + ", " + Text(freeY - cy);
                if (std::fabs(cy - freeY) - 4 > 1e-10) look += (cy - freeY) * 0.005;
                turned += RecentreStep(cx, cy, &freeX, &freeY);
                PlayerStep(runner);
            }
            Expect(unheard.empty(), phase, unheard);
            const double turn = MatchRunner::Read(p1, V::shoot_rot).real() - aim;
            const size_t index = size_t(&way - Ways);
            const double stated[] = {-turnRow.right, turnRow.left, turnRow.up, -turnRow.down};
            const double figure = way.x != 0 ? turn : look;
            figures[index] = std::fabs(figure);
            Expect(std::fabs(turn - turned) < 1e-9 && std::fabs(figure - stated[index]) < 1e-9, phase,
                   "the view turned " + Text(turn) + " and looked " + Text(look) + ", the steps turn it " +
                       Text(turned) + ", the row says " + Text(stated[index]));
            int32_t x = 0, y = 0;
            Pointer(corner, &x, &y);
            Expect(x == freeX && y == freeY, phase,
                   "the pointer rests at " + Text(x - cx) + ", " + Text(y - cy) +
                       " from the centre, the steps leave it at " + Text(freeX - cx) + ", " + Text(freeY - cy));
        }
        const auto within = [](double a, double b) { return std::fabs(a - b) <= 0.05 * std::max(a, b); };
        const std::string phase = row + ", " + std::to_string(turnRow.width) + " x " + std::to_string(turnRow.height) +
                                  ", first person, " + pace;
        Expect(within(figures[0], figures[1]), phase,
               "the view turned " + Text(figures[0]) + " right and " + Text(figures[1]) + " left");
        Expect(within(figures[2], figures[3]), phase,
               "the view looked " + Text(figures[2]) + " up and " + Text(figures[3]) + " down");
    }
}

// Top-down, the hand 300 pixels right of the centre, beyond the leash's
// ring, moves 240 down in eight moves, each while a step runs: the leash
// pulls the pointer from where the hand has it, the window hears each move
// after its step, and the pointer comes to rest where those steps leave it,
// the aim at it. Put where the step's reading said, the pointer lost each
// move that came while the leash pulled it and came to rest 27 degrees
// short of where the hand went.
void AMoveWhileTheLeashPulls(MatchRunner& runner, CInstance* ctrl, CInstance* p1, const std::string& row)
{
    const std::string phase = row + ", top-down, a move down while the leash pulls the pointer";
    const Corner corner{Window_GetX(), Window_GetY()};
    const double cx = GetGlobal(V::sw).real() / 2, cy = GetGlobal(V::sh).real() / 2;
    const double ring = 100 * GetGlobal(V::scaley).real();
    MatchRunner::Write(ctrl, V::cam_fpsmode, 0);
    MatchRunner::Write(p1, V::hp, MatchRunner::Read(p1, V::max_hp));
    int32_t x = int32_t(cx) + 300, y = int32_t(cy);
    MoveTo(corner, x, y);
    for (int32_t s = 0; s < 60; ++s) {
        if (s < 8) HandWhileTheStepRuns(0, 30);
        LeashStep(cx, cy, ring, &x, &y);
        if (s < 8) y += 30;
        PlayerStep(runner);
    }
    int32_t restX = 0, restY = 0;
    Pointer(corner, &restX, &restY);
    Expect(restX == x && restY == y, phase,
           "the pointer rests at " + Text(restX - cx) + ", " + Text(restY - cy) +
               " from the centre, the steps leave it at " + Text(x - cx) + ", " + Text(y - cy));
    const double way = std::atan2(cy - y, x - cx) * 180 / std::numbers::pi;
    const double aim = MatchRunner::Read(p1, V::shoot_rot).real();
    Expect(std::fabs(Degrees(way + 135, aim)) < 1e-3, phase,
           "the aim is " + Text(aim - 135) + ", the hand points at " + Text(way));
}

[[noreturn]] void StillAndEveryWayWhereTheScreenShowsPartOfTheWindow()
{
    OnADisplay(SmallScreenWidth, SmallScreenHeight, 1309, 736, [](OwnDisplay&, MatchRunner& runner, CInstance* ctrl,
                                                                  CInstance* p1) {
        Expect(GetGlobal(V::sw).real() == 1309 && GetGlobal(V::sh).real() == 736, "the window", "is 1309 x 736");
        PutWindow({28, 16});
        TheSameSlowMoveEitherWay(runner, ctrl, p1, "window at (28, 16)");
        TurnsEitherWay(runner, ctrl, p1, "window at (28, 16)");
        AMoveWhileTheLeashPulls(runner, ctrl, p1, "window at (28, 16)");
        for (const OffScreen& off : OffScreens) {
            PutWindow(off.corner);
            for (const bool firstPerson : {true, false})
                AimAt(runner, ctrl, p1, ShownSpot(off.corner), firstPerson,
                      RowName(firstPerson, off.corner) + ", centre off the " + off.side);
        }
        for (const Corner& corner : PartShown) {
            PutWindow(corner);
            MovesEveryWay(runner, ctrl, p1, ShownSpot(corner),
                          "window at (" + std::to_string(corner.x) + ", " + std::to_string(corner.y) + ")");
        }
        // A window of even width, whose centre lies on a pixel.
        SizeWindow(runner, {28, 16}, 1280, 720, "the window sized to 1280 x 720");
        TurnsEitherWay(runner, ctrl, p1, "window at (28, 16)");
    });
}
}  // namespace mouse

TEST(WindowFit, TheMouseAimsAboutTheWindowsCentreWhereverTheWindowStands)
{
    if (!OwnDisplay_Available()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    // A clean process: SDL's video starts afresh on that display.
    const FreshDeathTestChild fresh;
    EXPECT_EXIT(mouse::AimAboutTheCentreAtEachCorner(), testing::ExitedWithCode(0), "");
}

TEST(WindowFit, AStillHandTurnsNothingAndAMoveTurnsEveryWayWhereTheScreenShowsPartOfTheWindow)
{
    if (!OwnDisplay_Available()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    const FreshDeathTestChild fresh;
    EXPECT_EXIT(mouse::StillAndEveryWayWhereTheScreenShowsPartOfTheWindow(), testing::ExitedWithCode(0), "");
}

}  // namespace
