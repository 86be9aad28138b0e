// The first thing a new player sees: the title and the main page of a fresh
// start must be lit as they are when the menu is entered again after a
// match. The program starts as it does on a desktop: full screen asked, the
// window system keeps it in a window, so the device is reset in the first
// frames, after the menu's Create event has defined its light; the user then
// sizes the window to 1280 x 720 (a reset in the menu). The pictures are
// compared with the background: the title's prompt and the main page's rows
// must stand out from the dark screen behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/os/window.h"
#include "engine/world/room_switch.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/key_codes.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

using Picture = SavedPicture;

double Channel(int c)
{
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(const uint8_t* p) { return 0.2126 * Channel(p[0]) + 0.7152 * Channel(p[1]) + 0.0722 * Channel(p[2]); }


// A region given in fractions of the picture.
struct Region {
    const char* what;
    double x0, y0, x1, y1;
};

// The region's luminances, sorted.
std::vector<double> Luminances(const Picture& p, const Region& r)
{
    std::vector<double> out;
    const int32_t x0 = int32_t(r.x0 * p.width), x1 = int32_t(r.x1 * p.width);
    const int32_t y0 = int32_t(r.y0 * p.height), y1 = int32_t(r.y1 * p.height);
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) out.push_back(Luminance(&p.rgb[(size_t(y) * p.width + x) * 3]));
    std::sort(out.begin(), out.end());
    return out;
}

// The brightest strokes in the region (its 98th percentile) against its
// ground (the median): light words on a dark screen.
void ExpectLightOnDark(const Picture& p, const Region& r, double least, const std::string& when)
{
    SCOPED_TRACE(when + ": " + r.what);
    ASSERT_GT(p.width, 0u);
    const std::vector<double> l = Luminances(p, r);
    ASSERT_FALSE(l.empty());
    const double ground = l[l.size() / 2], strokes = l[l.size() * 98 / 100];
    const double contrast = (strokes + 0.05) / (ground + 0.05);
    EXPECT_GE(contrast, least) << "strokes " << strokes << " on ground " << ground;
}

void Press(MatchRunner& runner, int32_t key)
{
    IO_OnKeyDown(key, 0, false);
    runner.Step();
    IO_OnKeyUp(key, 0);
    for (int32_t f = 0; f < 20; ++f) runner.Step();
}

void Frames(MatchRunner& runner, int32_t frames, bool drawing)
{
    MatchRunner::SetDrawing(drawing);
    for (int32_t f = 0; f < frames; ++f) runner.Step();
    MatchRunner::SetDrawing(false);
}

// Frames drawn, the last of them read back and saved as `name`.png: only it
// is filled in.
Picture Looked(MatchRunner& runner, int32_t frames, const std::string& name)
{
    {
        const UnseenFrames unseen;
        Frames(runner, frames - 1, true);
    }
    {
        const SeenFrames seen;
        Frames(runner, 1, true);
    }
    return SaveScreen(name);
}

// The title (after its opening) and the main page, looked at.
void LookAtTitleAndMainPage(MatchRunner& runner, const std::string& when)
{
    CInstance* menu = MatchRunner::Find(Obj::obj_mm);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(MatchRunner::Read(menu, V::go_in).real(), 0);
    const Picture title = Looked(runner, 120, "first_start_" + when + "_title");
    ExpectLightOnDark(title, {"the prompt", 0.40, 0.80, 0.60, 0.95}, 3.0, when);
    MatchRunner::Write(menu, V::go_in, 2);
    const Picture main = Looked(runner, 90, "first_start_" + when + "_main");
    ExpectLightOnDark(main, {"the rows below the selected one", 0.47, 0.645, 0.53, 0.715}, 3.0, when);
    MatchRunner::Write(menu, V::go_in, 0);
    Frames(runner, 30, false);
}

TEST(FirstStart, TheTitleAndTheMainPageAreLitAsOnReturnFromAMatch)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    DesktopStart desktop;
    ASSERT_TRUE(desktop.Start());
    {
        const UnseenFrames unseen;  // but for the frames read
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(runner.EnterMenu()) << runner.Error();
        // The opening's camera flight and the window's resets.
        Frames(runner, 240, false);
        ASSERT_EQ(BackBufferWidth, 1863);
        LookAtTitleAndMainPage(runner, "default_window_first");

        // The user sizes the window: the device is reset again, in the menu.
        DesktopStart::Resize(1280, 720);
        Frames(runner, 100, false);
        ASSERT_EQ(BackBufferWidth, 1280);
        LookAtTitleAndMainPage(runner, "1280x720_first");

        // A match, left through the pause menu's "main menu".
        MatchSetup setup;
        setup.bots = 3;  // player 1 stands idle and opens the pause menu
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        Frames(runner, 120, false);
        const int32_t matchRoom = ActiveRoomIndex;
        {
            // The pause menu as the match opens it for a player's Escape.
            Ctx c(nullptr, nullptr, "test");
            SetGlobal(V::game_pause, 1);
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_ingamemenu});
        }
        Frames(runner, 30, false);
        CInstance* pause = MatchRunner::Find(Obj::obj_ingamemenu);
        ASSERT_NE(pause, nullptr);
        MatchRunner::Write(pause, V::sel_which_1, 4);
        Press(runner, VkEnter);
        Press(runner, VkEnter);
        for (int32_t f = 0; f < 600 && ActiveRoomIndex == matchRoom; ++f) runner.Step();
        ASSERT_NE(ActiveRoomIndex, matchRoom);
        Frames(runner, 240, false);
        LookAtTitleAndMainPage(runner, "1280x720_again");
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

}  // namespace
