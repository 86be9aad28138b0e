// The matches run without drawing (drawing on the recording device costs
// tens of milliseconds a step); the pictures are drawn offscreen on GL.
// Whole matches on the real engine and the game's data, started from the
// main menu as a player starts them: bots-only matches on each map, a longer
// run through the first waves, every weapon in bot hands, and pictures of a
// match, the pause menu, a choice screen and the end screen drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <png.h>

#include "engine/graphics/display.h"
#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/services/file_io.h"
#include "game/weapons/weapon_shot.h"
#include "tests/support/match_runner.h"
#include "tests/support/e2e_pictures.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/content_manifest.h"

using namespace kwl;

namespace {

// Steps per map: past the opening break, through the first night wave and
// the choice after it, into the first day wave.
constexpr int64_t MapSteps = 2000;
// The longer run on one map: as many steps as a minute allows on this machine.
constexpr int64_t LongSteps = 9000;

class MatchOnMap : public ::testing::TestWithParam<int32_t> {};

TEST_P(MatchOnMap, BotsOnlyOnNormalSpawnKillAndAdvanceWithoutARuntimeError)
{
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = GetParam();
    ASSERT_TRUE(runner.Start(setup)) << runner.Error();
    EXPECT_EQ(MatchRunner::Count(Obj::obj_player), 4);
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(MatchRunner::Read(runner.Player(n), V::ai_on).real(), 1) << n;
    EXPECT_EQ(GetGlobal(V::difficulty_level).real(), 2);
    runner.Run(MapSteps);
    const MatchReport& r = runner.Report();
    SCOPED_TRACE(r.Summary());
    EXPECT_TRUE(r.errors.empty());
    // Bots can lose early by the draw of the waves; a lost match ends the run.
    EXPECT_TRUE(r.steps == MapSteps || r.defeat);
    EXPECT_GT(r.mostEnemies, 0);
    EXPECT_GT(r.enemiesKilled, 0);
    EXPECT_GE(r.regularWaves, 2);
    std::printf("[ map %s ] %s\n", MapNames[GetParam()], r.Summary().c_str());
}

INSTANTIATE_TEST_SUITE_P(EachMap, MatchOnMap, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::string(MapNames[info.param]); });

TEST(MatchLongRun, BotsOnlyOnNormalGoOnThroughTheFirstWavesAndChoices)
{
    // Now and then the bots lose the second wave by the draw of its enemies:
    // up to three matches, none with a runtime error, one of them reaching
    // the third wave after two choices.
    bool reached = false;
    for (int32_t attempt = 0; attempt < 3 && !reached; ++attempt) {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
        runner.Run(LongSteps);
        const MatchReport& r = runner.Report();
        EXPECT_TRUE(r.errors.empty()) << r.Summary();
        reached = r.regularWaves >= 3 && r.choiceScreens >= 2 && r.enemiesKilled > 10;
        std::printf("[ long run ] %s\n", r.Summary().c_str());
    }
    EXPECT_TRUE(reached);
}

// Runs until enemies are out and the wave schedule no longer counts down;
// false when that does not come within a wave's length.
bool RunUntilFighting(MatchRunner& runner)
{
    for (int32_t step = 0; step < 3000; ++step) {
        if (MatchRunner::Count(Obj::obj_enemy) > 0 &&
            !(MatchRunner::Read(runner.Ctrl(), V::portal_schedule_timer).real() > 0))
            return true;
        runner.Run(1, false);
        if (!runner.Report().errors.empty()) return false;
    }
    return false;
}

// Whether the bot has used the kind it was armed with: its ammunition fell, or
// the weapon left its hands (spent, or thrown like the boomerang).
bool HasFired(CInstance* bot, int32_t kind)
{
    return MatchRunner::Read(bot, V::weapon).real() != kind ||
           MatchRunner::Read(bot, Weapons::AmmoVar(kind)).real() <
               GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(kind, 4)).real();
}

// A room's physics world has 32 collision categories and never frees one, so
// every projectile kind of the 41 weapons cannot share one room: each group
// of kinds plays in a match of its own.
constexpr int32_t KindsPerMatch = 8;
// Bots fire only at enemies in their weapon's range; a kind is held until it
// has fired, and for a while after so that its shots play out.
constexpr int32_t StepsPerGroup = 6000;
constexpr int32_t StepsAfterFiring = 60;

TEST(MatchWeapons, EveryWeaponInBotHandsFiresInAMatchWithoutARuntimeError)
{
    bool fired[42] = {};
    for (int32_t first = 1; first <= 41; first += KindsPerMatch) {
        SCOPED_TRACE("kinds from " + std::to_string(first));
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
        const int32_t last = std::min(first + KindsPerMatch - 1, 41);
        int32_t next = first;
        int32_t kind[5] = {};     // per bot: the kind held, 0 for none
        int32_t holding[5] = {};  // steps held since it fired
        for (int32_t step = 0; step < StepsPerGroup; ++step) {
            bool busy = false;
            for (int32_t n = 1; n <= 4; ++n) {
                CInstance* bot = runner.Player(n);
                ASSERT_NE(bot, nullptr);
                if (kind[n] != 0 && (fired[kind[n]] || HasFired(bot, kind[n]))) {
                    fired[kind[n]] = true;
                    if (++holding[n] > StepsAfterFiring) kind[n] = 0;
                }
                if (kind[n] == 0 && next <= last) {
                    kind[n] = next++;
                    holding[n] = 0;
                }
                if (kind[n] == 0) continue;
                busy = true;
                // Kept up and refilled so that every kind keeps firing.
                if (step % 60 == 0 || MatchRunner::Read(bot, V::weapon).real() == 0) {
                    MatchRunner::Write(bot, V::dead, 0);
                    MatchRunner::Write(bot, V::hp, 100);
                    if (!fired[kind[n]]) MatchRunner::Arm(bot, kind[n]);
                }
            }
            if (!busy) break;
            runner.Run(1, false);
            ASSERT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
        }
        int32_t categories = 0;
        for (const CollisionCategory& c : ActiveRoom->physicsWorld->categories) categories += c.key != -1;
        std::printf("[ weapons %d-%d ] %d collision categories; %s\n", first, last, categories,
                    runner.Report().Summary().c_str());
    }
    for (int32_t kind = 1; kind <= 41; ++kind) EXPECT_TRUE(fired[kind]) << "kind " << kind;
}

// ---- Pictures ----------------------------------------------------------------------

// The menus' text font as the build rasterises it.
FontDescription MenuTextFont()
{
    Manifest manifest;
    std::string error;
    FontDescription font;
    EXPECT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    for (const ManifestFont& f : manifest.fonts)
        if (f.name == "fnt_upg") {
            EXPECT_TRUE(Manifest_BuildFont(f, ManifestBuildOptions(), &font, &error)) << error;
        }
    return font;
}

// A letter of a label drawn small: the longest column of its ink shown
// nearly full, and the longest upright stroke its glyph holds, in pixels.
struct LabelLetter {
    char letter;
    int32_t shown;
    double stroke;
};

// The labels drawn in white, one under another, in a strip of the picture
// (x0..x1, y0..y1), below the first text at least 15 rows high (the page's
// title): each letter of each, as its glyph of `font` lies. The ink is the
// smallest channel over the row's own ground (the most common value along a
// stretch of the row seven strips wide: the screen's scanlines change it from
// row to row, and its blues leave the smallest channel alone). The label's
// ink, found to the quarter of its strongest, gives its scale against the
// glyphs' own cover; a letter's column counts where the ink reaches three
// quarters of the strongest. A glyph's upright stroke is its longest run of
// full cover held by three columns side by side: a stem, not the edge of a
// curve.
std::vector<std::vector<LabelLetter>> SmallLabels(const SavedPicture& picture, const FontDescription& font,
                                                  int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                                                  const std::vector<std::string>& texts)
{
    const auto value = [&](int32_t x, int32_t y) {
        const uint8_t* c = picture.At(uint32_t(x), uint32_t(y));
        return int32_t(std::min({c[0], c[1], c[2]}));
    };
    const int32_t strip = x1 - x0;
    std::vector<int32_t> ground(size_t(y1), 0);
    for (int32_t y = y0; y < y1; ++y) {
        std::vector<int32_t> count(256, 0);
        for (int32_t x = std::max(0, x0 - 3 * strip); x < std::min(int32_t(picture.width), x1 + 3 * strip); ++x)
            ++count[size_t(value(x, y))];
        ground[size_t(y)] = int32_t(std::max_element(count.begin(), count.end()) - count.begin());
    }
    const auto ink = [&](int32_t x, int32_t y) { return value(x, y) - ground[size_t(y)]; };
    // The rows holding ink, gaps of up to three rows closed.
    std::vector<std::pair<int32_t, int32_t>> bands;
    for (int32_t y = y0; y < y1; ++y) {
        bool any = false;
        for (int32_t x = x0; x < x1 && !any; ++x) any = ink(x, y) > 30;
        if (!any) continue;
        if (!bands.empty() && y - bands.back().second <= 4) bands.back().second = y;
        else bands.push_back({y, y});
    }
    while (!bands.empty() && bands.front().second - bands.front().first < 15) bands.erase(bands.begin());
    std::vector<std::vector<LabelLetter>> labels;
    for (size_t t = 0; t < texts.size() && t + 1 < bands.size(); ++t) {
        const int32_t top = bands[t + 1].first - 1, bottom = bands[t + 1].second + 1;
        int32_t strongest = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = x0; x < x1; ++x) strongest = std::max(strongest, ink(x, y));
        int32_t left = x1, right = -1, high = bottom, low = -1;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = x0; x < x1; ++x)
                if (ink(x, y) > strongest / 4)
                    left = std::min(left, x), right = std::max(right, x), high = std::min(high, y), low = std::max(low, y);
        // The glyphs laid out along the pen: each one's cover and stroke.
        struct Laid {
            char letter;
            int32_t left, right;
            int32_t stroke;
        };
        std::vector<Laid> laid;
        int32_t pen = 0, coverLeft = 1 << 30, coverRight = -1, coverTop = 1 << 30, coverBottom = -1;
        for (const char letter : texts[t]) {
            const FontGlyphDescription* glyph = nullptr;
            for (const FontGlyphDescription& g : font.glyphs)
                if (g.character == uint16_t(uint8_t(letter))) glyph = &g;
            if (!glyph) return {};
            const int32_t w = glyph->image.width, h = glyph->image.height;
            const auto cover = [&](int32_t x, int32_t y) { return glyph->image.pixels[size_t(y) * size_t(w) + size_t(x)] >> 24; };
            Laid l{letter, 1 << 30, -1, 0};
            std::vector<int32_t> column(size_t(w), 0);
            for (int32_t x = 0; x < w; ++x)
                for (int32_t y = 0, run = 0; y < h; ++y) {
                    run = cover(x, y) >= 250 ? run + 1 : 0;
                    column[size_t(x)] = std::max(column[size_t(x)], run);
                    if (cover(x, y) > 64) {
                        l.left = std::min(l.left, x), l.right = std::max(l.right, x);
                        coverTop = std::min(coverTop, y), coverBottom = std::max(coverBottom, y);
                    }
                }
            for (int32_t x = 0; x + 3 <= w; ++x)
                l.stroke = std::max(l.stroke, std::min({column[size_t(x)], column[size_t(x) + 1], column[size_t(x) + 2]}));
            l.left += pen + glyph->offset, l.right += pen + glyph->offset;
            coverLeft = std::min(coverLeft, l.left), coverRight = std::max(coverRight, l.right);
            laid.push_back(l);
            pen += glyph->shift;
        }
        if (right < left || low < high) return labels;
        const double sx = double(right - left + 1) / (coverRight - coverLeft + 1);
        const double sy = double(low - high + 1) / (coverBottom - coverTop + 1);
        std::vector<LabelLetter> letters;
        for (const Laid& l : laid) {
            const int32_t from = int32_t(std::floor(left + (l.left - coverLeft) * sx));
            const int32_t to = int32_t(std::ceil(left + (l.right + 1 - coverLeft) * sx));
            int32_t shown = 0;
            for (int32_t x = from; x < to; ++x)
                for (int32_t y = top, run = 0; y <= bottom; ++y) {
                    run = ink(x, y) * 4 >= strongest * 3 ? run + 1 : 0;
                    shown = std::max(shown, run);
                }
            letters.push_back({l.letter, shown, l.stroke * sy});
        }
        labels.push_back(letters);
    }
    return labels;
}

// The menu's living room on each page, drawn offscreen with the models
// loaded: the saved pictures are the ones looked at.
TEST(MenuPictures, EachPageOfTheLivingRoom)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    {
        MatchRunner runner(KW_GAME_DATA);
        ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
        CInstance* menu = MatchRunner::Find(Obj::obj_mm);
        ASSERT_NE(menu, nullptr);
        const struct {
            const char* name;
            int32_t page;
        } pages[] = {{"title", 0}, {"main", 2}, {"players", 6}, {"map", 7}, {"difficulty", 8},
                     {"ready", 9}, {"options", 4}, {"credits", 5}, {"shop", 20}, {"wall", 40}};
        for (const auto& p : pages) {
            MatchRunner::Write(menu, V::go_in, p.page);
            MatchRunner::SetDrawing(false);
            for (int32_t f = 0; f < 90; ++f) runner.Step();  // the camera and the fades settle
            Picture(runner, std::string("menu_") + p.name);
        }
        // The wall with every achievement won: each plaque shows its poster's
        // stored picture over its whole face, the fourth pulled out.
        CInstance* ctrlp = MatchRunner::Find(Obj::obj_ctrlp);
        ASSERT_NE(ctrlp, nullptr);
        for (int32_t n = 1; n <= 14; ++n) MatchRunner::Write(ctrlp, V::ach_pool, 1, ArrayIndex_Make(n, 2));
        MatchRunner::Write(menu, V::which_ach_item_selected, 4);
        for (int32_t f = 0; f < 90; ++f) runner.Step();
        Picture(runner, "menu_wall_won");
        // The players page with four players in: a TV head with a crown, a
        // deer in a party hat, a bear in nerd glasses and a ram with a
        // mohawk, their heads above their bodies.
        const int32_t heads[4] = {0, 1, 3, 4}, wearables[4] = {6, 3, 2, 5};
        for (int32_t n = 1; n <= 4; ++n) {
            MatchRunner::Write(menu, V::plyr_joined, 1, n);
            MatchRunner::Write(menu, V::plyr_head, heads[n - 1], n);
            MatchRunner::Write(menu, V::plyr_wearable, wearables[n - 1], n);
        }
        MatchRunner::Write(menu, V::go_in, 6);
        for (int32_t f = 0; f < 90; ++f) runner.Step();
        Picture(runner, "menu_players_four");
        // The bought characters: a duck with a hair bow, a lion in sunglasses,
        // a turtle with a crown and a dragon in a party hat.
        const int32_t boughtHeads[4] = {5, 6, 7, 9}, boughtWearables[4] = {1, 4, 6, 3};
        for (int32_t n = 1; n <= 4; ++n) {
            MatchRunner::Write(menu, V::plyr_head, boughtHeads[n - 1], n);
            MatchRunner::Write(menu, V::plyr_wearable, boughtWearables[n - 1], n);
        }
        for (int32_t f = 0; f < 30; ++f) runner.Step();
        Picture(runner, "menu_players_bought");
        // READY?'s small labels ("map", "difficulty", half the size of the
        // page's text), as the page opens and once the camera has come to
        // rest on it: each letter keeps its upright stroke, less a pixel (the
        // menus' font drawn heavier; with the face's own weight a stem
        // falling between the pixels went, "cifficulty", and the p of "map"
        // lost its descender).
        MatchRunner::Write(menu, V::go_in, 9);
        for (int32_t f = 0; f < 250; ++f) runner.Step();
        Picture(runner, "menu_ready_settled");
        const FontDescription font = MenuTextFont();
        for (const char* name : {"menu_ready", "menu_ready_settled"}) {
            SCOPED_TRACE(name);
            const auto labels = SmallLabels(ReadPicture(name), font, 591, 689, 144, 540, {"map", "difficulty"});
            ASSERT_EQ(labels.size(), 2u);
            for (const auto& label : labels) {
                // Found at the size drawn: its tallest stem some pixels long.
                double tallest = 0;
                for (const LabelLetter& l : label) tallest = std::max(tallest, l.stroke);
                EXPECT_GE(tallest, 4.0);
                for (const LabelLetter& l : label)
                    EXPECT_GE(l.shown, int32_t(l.stroke) - 1) << "'" << l.letter << "': a stroke of " << l.stroke
                                                               << " pixels shows " << l.shown;
            }
        }
    }
    StopPictureDevice();
}

TEST(MatchPictures, EachMapWithArmedBotsTheHudAChoiceScreenAndTheEndScreen)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(StartPictureDevice());
    const int32_t weapons[4][4] = {{1, 12, 23, 30}, {5, 15, 25, 35}, {8, 18, 28, 38}, {3, 13, 33, 41}};
    for (int32_t map = 1; map <= 4; ++map) {
        SCOPED_TRACE(MapNames[map]);
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = map;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        ASSERT_TRUE(RunUntilFighting(runner)) << runner.Report().Summary();
        runner.Run(200, false);  // the first wave under way
        for (int32_t n = 1; n <= 4; ++n) MatchRunner::Arm(runner.Player(n), weapons[map - 1][n - 1]);
        runner.Run(30, false);
        Picture(runner, std::string("match_") + MapNames[map]);
        if (map == 2) {
            // The pause menu over the match: the TV frame drawn over it at the
            // GUI centre leaves its rows to be read (an opaque square there hid
            // "how to" and "options").
            {
                Ctx c(nullptr, nullptr, "test");
                CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_ingamemenu});
            }
            runner.Run(60, false);
            Picture(runner, "pause_menu");
            png_image png{};
            png.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_file(&png, (PictureFolder() + "/pause_menu.png").c_str()));
            png.format = PNG_FORMAT_RGB;
            std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
            ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr));
            std::set<uint32_t> colours;
            for (uint32_t y = 365; y < 440; ++y)
                for (uint32_t x = 560; x < 720; ++x) {
                    const uint8_t* p = &pixels[(size_t(y) * png.width + x) * 3];
                    colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
                }
            EXPECT_GT(colours.size(), 20u) << "the area below the GUI centre is one flat colour";
        }
        if (map == 1) {
            // On to the first choice between waves.
            MatchRunner::SetDrawing(false);
            for (int32_t s = 0; s < 4000 && runner.Report().choiceScreens == 0; s += 10) runner.Run(10, false);
            EXPECT_GT(runner.Report().choiceScreens, 0) << runner.Report().Summary();
            runner.Run(40, false);
            Picture(runner, "choice_screen");
            // The end screen, as the last player down brings it up.
            MatchRunner::SetDrawing(false);
            for (int32_t n = 1; n <= 4; ++n) {
                CInstance* p = runner.Player(n);
                if (MatchRunner::Read(p, V::dead).real() != 0) continue;
                Ctx c(p, p, "test");
                CallScript(c, Scr::scr_player_die, {});
                runner.Run(2, false);
            }
            EXPECT_EQ(MatchRunner::Count(Obj::obj_endgamemenu), 1);
            runner.Run(120, false);
            Picture(runner, "end_screen");
        }
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
    StopPictureDevice();
}

}  // namespace
