// Texts the game draws in fixed colours over stand-in pictures must read: the
// screens are drawn offscreen and, at the places where such a text lies, the
// text's colour is compared with the background around it (the region's
// most common colour), and some pixels of the text's own colour must be there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

struct Rgb {
    int r, g, b;
};

// The game's colours are 0xBBGGRR.
Rgb GameColour(int32_t bgr) { return {bgr & 255, bgr >> 8 & 255, bgr >> 16 & 255}; }

double Channel(int c)
{
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

double Contrast(Rgb a, Rgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The picture's colour at a pixel.
Rgb At(const SavedPicture& p, int x, int y)
{
    const uint8_t* c = p.At(uint32_t(x), uint32_t(y));
    return {c[0], c[1], c[2]};
}

// A text in a stated colour, somewhere inside a rectangle of the picture.
struct Place {
    const char* what;
    int x0, y0, x1, y1;
    Rgb text;
};

// The background is the region's most common colour (coarsely binned). The
// text's strokes are the pixels on its colour's side of the background (darker
// or lighter); the cores of the strokes (the 90th percentile of their
// contrast with the background) must stand out by `least`. What is measured
// is the picture as drawn, with whatever the game lays over it.
// A text drawn small must also keep some strokes whole: `ink` pixels of it
// at least stand out by `least`.
void ExpectReadable(const SavedPicture& picture, const Place& place, double least = 3.0, size_t ink = 0)
{
    SCOPED_TRACE(place.what);
    ASSERT_GT(picture.width, 0u);
    std::map<int, int> bins;
    std::map<int, Rgb> sample;
    for (int y = place.y0; y < place.y1; ++y)
        for (int x = place.x0; x < place.x1; ++x) {
            const Rgb c = At(picture, x, y);
            const int bin = (c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16);
            ++bins[bin];
            sample[bin] = c;
        }
    const auto most = std::max_element(bins.begin(), bins.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const Rgb background = sample[most->first];
    const bool darker = Luminance(place.text) < Luminance(background);
    std::vector<double> strokes;
    for (int y = place.y0; y < place.y1; ++y)
        for (int x = place.x0; x < place.x1; ++x) {
            const Rgb c = At(picture, x, y);
            if ((Luminance(c) < Luminance(background)) != darker) continue;
            const double k = Contrast(c, background);
            if (k >= 1.2) strokes.push_back(k);
        }
    ASSERT_GE(strokes.size(), 20u) << "no text on the background " << background.r << "," << background.g << ","
                                   << background.b;
    std::sort(strokes.begin(), strokes.end());
    const double core = strokes[strokes.size() * 9 / 10];
    const size_t standing = size_t(strokes.end() - std::lower_bound(strokes.begin(), strokes.end(), least));
    EXPECT_GE(standing, ink) << "pixels of the text standing out by " << least;
    EXPECT_GE(core, least) << "text " << place.text.r << "," << place.text.g << "," << place.text.b
                           << " on background " << background.r << "," << background.g << "," << background.b
                           << " (stated colour's contrast " << Contrast(place.text, background) << ")";
}

// A few steps for the page to settle, then a picture of it saved as `name`
// and read back.
SavedPicture SettledPicture(MatchRunner& runner, const std::string& name, int32_t frames = 90)
{
    for (int32_t f = 0; f < frames; ++f) runner.Step();
    Picture(runner, name);
    return ReadPicture(name);
}

constexpr int32_t Locked = 4210752;  // a map not owned: dark grey
constexpr int32_t Green = 32768;     // "already purchased"
constexpr int32_t White = 16777215;
constexpr int32_t Silver = 12632256;  // an item's category
// A locked map's dark grey is lighter than the TV's near-black screen, the
// ground every light word on the TV needs: black gives it about 2:1, the most
// any ground darker than it can.
constexpr double OnBlack = 1.8;

TEST(TextContrast, MenuPagesAndTheTutorialReadOverTheirPictures)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    {
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
        CInstance* menu = MatchRunner::Find(Obj::obj_mm);
        ASSERT_NE(menu, nullptr);

        // The map page with the second map, not yet bought, highlighted.
        MatchRunner::Write(menu, V::go_in, 7);
        MatchRunner::Write(menu, V::sel_which_2, 2);
        const SavedPicture map = SettledPicture(runner, "contrast_map_locked");
        ExpectReadable(map, {"a locked map's name", 590, 428, 708, 450, GameColour(Locked)}, OnBlack);
        ExpectReadable(map, {"-locked-", 622, 447, 676, 459, GameColour(Locked)}, OnBlack);
        ExpectReadable(map, {"map select", 580, 296, 720, 330, GameColour(White)});
        ExpectReadable(map, {"< select >", 615, 478, 685, 496, GameColour(White)});

        // The credits card's back prompt, drawn small in its lower left corner:
        // a word of strokes a pixel wide (about 70 pixels standing out) went
        // dark grey; the prompt's button and word fill its height.
        MatchRunner::Write(menu, V::go_in, 5);
        const SavedPicture credits = SettledPicture(runner, "contrast_credits");
        ExpectReadable(credits, {"(B) back", 440, 550, 512, 576, GameColour(White)}, 3.0, 150);

        // The main list: its unlit entries lie in the rows of the map names.
        // Each place reaches past its word, so that the ground is its most
        // common colour ("shop", the shortest, reaches 10 pixels to each side).
        MatchRunner::Write(menu, V::go_in, 2);
        const SavedPicture main = SettledPicture(runner, "contrast_main");
        ExpectReadable(main, {"how to", 620, 409, 688, 424, GameColour(White)});
        ExpectReadable(main, {"shop", 616, 436, 682, 450, GameColour(White)});
        ExpectReadable(main, {"credits", 620, 484, 676, 498, GameColour(White)});

        // The options page: its rows cross the same rows of the screen.
        MatchRunner::Write(menu, V::go_in, 4);
        const SavedPicture options = SettledPicture(runner, "contrast_options");
        ExpectReadable(options, {"controller type", 574, 422, 736, 438, GameColour(White)});
        ExpectReadable(options, {"p1 use mouse+kb", 580, 452, 730, 467, GameColour(White)});

        // The shop with its first item bought and the cursor on it.
        {
            Ctx c(nullptr, nullptr, "test");
            SetOn(Obj::obj_ctrlp, V::shop_item, 1, ArrayIndex_Make(1, 2));
        }
        MatchRunner::Write(menu, V::go_in, 20);
        MatchRunner::Write(menu, V::which_shop_item_selected, 1);
        const SavedPicture shop = SettledPicture(runner, "contrast_shop_bought");
        ExpectReadable(shop, {"already purchased", 586, 482, 720, 502, GameColour(Green)});
        ExpectReadable(shop, {"the item's name", 610, 438, 698, 466, GameColour(White)});
        ExpectReadable(shop, {"its category", 616, 469, 692, 481, GameColour(Silver)});
        ExpectReadable(shop, {"shop", 428, 178, 504, 210, GameColour(White)});

        // The next item, affordable: its price in the tickets' yellow and the
        // prompt that buys it.
        {
            Ctx c(nullptr, nullptr, "test");
            SetGlobal(V::tickets_total, 500);
        }
        MatchRunner::Write(menu, V::which_shop_item_selected, 2);
        MatchRunner::Write(menu, V::shop_column, 2);
        const SavedPicture price = SettledPicture(runner, "contrast_shop_price", 30);
        const Val yellow = GetOf(Obj::obj_ctrlp, V::col_ticketyellow);
        ExpectReadable(price, {"the price", 596, 482, 712, 502, GameColour(yellow.i32())});
        ExpectReadable(price, {"to purchase", 600, 552, 720, 574, GameColour(White)});
    }
    {
        // The tutorial's words on their paper strip.
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.skipTutorial = false;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        runner.Run(300, false);
        ASSERT_EQ(MatchRunner::Count(Obj::obj_tutorial), 1);
        Picture(runner, "contrast_tutorial");
        const SavedPicture tutorial = ReadPicture("contrast_tutorial");
        Ctx c(nullptr, nullptr, "test");
        const Val text = CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {153, 211.65, 170.85});
        ExpectReadable(tutorial, {"the lesson", 330, 602, 930, 688, GameColour(text.i32())});
        const Val name = CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {153, 211.65, 114.75});
        ExpectReadable(tutorial, {"the guide's name", 330, 566, 480, 594, GameColour(name.i32())});
    }
    StopPictureDevice();
}

}  // namespace
