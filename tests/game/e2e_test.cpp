// The matches run without drawing (drawing on the recording device costs
// tens of milliseconds a step); the pictures are drawn offscreen on GL.
// Whole matches on the real engine and the game's data, started from the
// main menu as a player starts them: bots-only matches on each map, a longer
// run through the first waves, every weapon in bot hands, and pictures of a
// match, the pause menu, a choice screen and the end screen drawn offscreen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <png.h>

#include "engine/assets/font.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/text.h"
#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/services/file_io.h"
#include "game/weapons/weapon_shot.h"
#include "tests/support/match_runner.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/page_pixels.h"
#include "tests/support/replaced_builtin.h"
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
        // READY? names the difficulty chosen: normal, "(for cool kids)".
        MatchRunner::Write(menu, V::diff_selected, 2);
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
        // menus' font drawn with fuller edges; with the face's own, the p of
        // "map", its stem falling between two pixels, showed its descender
        // at three quarters).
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

// ---- Small labels, letter by letter -------------------------------------------------

// A line of the menus' font as a call drew it, and where the texels of its
// glyphs land in the picture through the projection it was drawn with.
struct DrawnLine {
    std::string text;
    int32_t call = 0;  // the frame's draw_text_transformed calls before it
    Matrix44 toClip;
    float depth = 0;
    const CFontKW* font = nullptr;
    std::vector<const FontGlyph*> glyphs;
    std::vector<double> lefts;  // each glyph cell's left edge, in the plane
    double top = 0, xs = 1, ys = 1;

    // The picture pixel (not its centre) texel (u, v) of glyph k lands on.
    void Pixel(size_t k, double u, double v, double* px, double* py) const
    {
        const double x = lefts[k] + u * xs, y = top + v * ys, z = depth;
        const float(&m)[4][4] = toClip.m;
        const double cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        const double cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        const double cw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
        *px = (cx / cw + 1) / 2 * BackBufferWidth;
        *py = (1 - cy / cw) / 2 * BackBufferHeight;
    }
};

// While it lives the lines of the menus' font are caught into `lines` (when
// set), and the lines of the calls `hidden` are not drawn.
struct LineCatch {
    static inline std::vector<DrawnLine>* lines = nullptr;
    static inline std::set<int32_t> hidden;
    static inline int32_t calls = 0;
    static inline BuiltinFunction original = nullptr;

    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        const int32_t call = calls++;
        if (hidden.count(call)) return;
        original(result, self, other, argc, args);
        CFontKW* font = Text_CurrentFont();
        const char* text = Value_Kind(&args[2]) == VALUE_STRING ? Value_StringText(&args[2]) : nullptr;
        if (!lines || !text || !*text || font != Font_FromIndex(Fnt::fnt_upg) || Draw_GetAlpha() <= 0.01f) return;
        const std::vector<std::u16string> split = Text_SplitLines(text, -1, font);
        if (split.size() != 1) return;
        DrawnLine d;
        d.text = text;
        d.call = call;
        d.toClip = DeviceMatrices[4];
        d.depth = Draw_Depth;
        d.font = font;
        d.xs = Value_ToReal(&args[3]);
        d.ys = Value_ToReal(&args[4]);
        if (Value_ToReal(&args[5]) != 0) return;
        const auto* t = reinterpret_cast<const uint16_t*>(split[0].c_str());
        const double w = font->TextWidth(t) * d.xs, step = font->GetLineHeight() * d.ys;
        const double x = Value_ToReal(&args[0]), y = Value_ToReal(&args[1]);
        d.top = y - (TextVAlign == 1 ? step / 2 : TextVAlign == 2 ? step : 0);
        double pen = x - (TextHAlign == 1 ? w / 2 : TextHAlign == 2 ? w : 0);
        for (; *t; ++t) {
            const FontGlyph* g = font->FindGlyph(*t);
            if (!g) return;
            d.glyphs.push_back(g);
            d.lefts.push_back(pen + g->offset * d.xs);
            pen += g->shift * d.xs;
        }
        lines->push_back(std::move(d));
    }
    LineCatch() { original = ReplaceBuiltin("draw_text_transformed", Hook); }
    ~LineCatch() { Code_Function_Replace("draw_text_transformed", original); }
};

// The frame as the last step left the game, drawn again (no step runs), the
// lines of the calls `hidden` left out; the lines drawn are caught into `lines`.
// Each such frame draws the same random numbers (a flicker or a jitter the
// drawing draws), and from the second on each starts from the state the one
// before left (the first, from what the step's own frame left: the texture
// interpolation the picture is laid into the window with, among others), so
// two of them differ only by what one leaves out.
SavedPicture Redraw(const std::set<int32_t>& hidden, std::vector<DrawnLine>* lines)
{
    const SeenFrames seen;
    LineCatch::hidden = hidden;
    LineCatch::calls = 0;
    LineCatch::lines = lines;
    {
        Ctx c(nullptr, nullptr, "test");
        CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {1});
    }
    Frame_Begin();
    Render_DrawFrame();
    Frame_End(false);
    SavedPicture picture = ReadScreen();
    LineCatch::lines = nullptr;
    LineCatch::hidden.clear();
    return picture;
}

// A glyph's cover (0 to 255) at texel (u, v) of its cell.
int32_t Cover(const CFontKW* font, const FontGlyph* g, int32_t u, int32_t v)
{
    if (u < 0 || v < 0 || u >= g->width || v >= g->height) return 0;
    return PagePixel(font->entry, g->x + u, g->y + v)[3];
}

// A box of a glyph's cell, in texels: [u0, u1) x [v0, v1).
struct CellBox {
    double u0, v0, u1, v1;
};

// What a letter of a line shows, read from the line's own ink (the picture
// with the line less the picture without it, the largest channel's change).
// The cell's texels map to the picture through the call's projection and the
// line's own move, found to a quarter of a pixel: each look takes that much
// room where it can without reaching another part of the letter.
class LetterReader {
public:
    // How far a texel may land from where the reader puts it, in pixels.
    static constexpr double Slack = 0.25;

    LetterReader(const DrawnLine& line, const SavedPicture& with, const SavedPicture& without)
        : line(line), with(with), without(without)
    {
        // The lines of the lower case: the top of an x and its foot.
        const FontGlyph* x = line.font->FindGlyph('x');
        xTop = x->height, base = 0;
        for (int32_t v = 0; v < x->height; ++v)
            for (int32_t u = 0; u < x->width; ++u)
                if (Cover(line.font, x, u, v) >= 128) xTop = std::min(xTop, v), base = std::max(base, v + 1);
        // Where the picture holds the line, against where the projection
        // lays it (the drawing's own rounding moves it by a pixel or less):
        // the move, in quarters of a pixel, that best lays the glyphs' cover
        // over the line's ink. Drawn far below its size a line shows a
        // texel here and there, so no edge of the ink says where it lies.
        PixelRange all{1 << 30, -1, 1 << 30, -1};
        struct Cell {
            double x0, y0, ux, uy, vx, vy, det;  // pixel of texel (0, 0) and the texel axes
        };
        std::vector<Cell> cells;
        for (size_t k = 0; k < line.glyphs.size(); ++k) {
            const FontGlyph* g = line.glyphs[k];
            Cell c{};
            double x1, y1, x2, y2;
            line.Pixel(k, 0, 0, &c.x0, &c.y0);
            line.Pixel(k, 1, 0, &x1, &y1);
            line.Pixel(k, 0, 1, &x2, &y2);
            c.ux = x1 - c.x0, c.uy = y1 - c.y0, c.vx = x2 - c.x0, c.vy = y2 - c.y0;
            c.det = c.ux * c.vy - c.uy * c.vx;
            cells.push_back(c);
            const PixelRange r = Range(k, {0, 0, double(g->width), double(g->height)}, 2, 2, 2, 2);
            all = {std::min(all.c0, r.c0), std::max(all.c1, r.c1), std::min(all.r0, r.r0), std::max(all.r1, r.r1)};
        }
        strongest = Most(all);
        // The cover the glyphs lay at a point of the picture.
        const auto coverAt = [&](double px, double py) {
            int32_t most = 0;
            for (size_t k = 0; k < cells.size(); ++k) {
                const Cell& c = cells[k];
                const double dx = px - c.x0, dy = py - c.y0;
                const double u = (dx * c.vy - dy * c.vx) / c.det, v = (c.ux * dy - c.uy * dx) / c.det;
                most = std::max(most, Cover(line.font, line.glyphs[k], int32_t(std::floor(u)), int32_t(std::floor(v))));
            }
            return most;
        };
        std::vector<std::array<int32_t, 3>> inked;  // x, y, ink
        for (int32_t y = all.r0; y <= all.r1; ++y)
            for (int32_t x = all.c0; x <= all.c1; ++x)
                if (const int32_t i = Ink(x, y); i * 8 >= strongest) inked.push_back({x, y, i});
        double best = -1;
        int32_t bestMove = 0;
        for (int32_t sy = -6; sy <= 6; ++sy)
            for (int32_t sx = -6; sx <= 6; ++sx) {
                double score = 0;
                for (const auto& [x, y, i] : inked)
                    score += double(i) * coverAt(x + 0.5 - sx / 4.0, y + 0.5 - sy / 4.0);
                // Of equal ones, the smallest move.
                const int32_t move = sx * sx + sy * sy;
                if (score > best || (score == best && move < bestMove))
                    best = score, bestMove = move, shiftX = sx / 4.0, shiftY = sy / 4.0;
            }
    }

    // The strongest ink of the line.
    int32_t Ink() const { return strongest; }

    int32_t Ink(int32_t px, int32_t py) const
    {
        if (px < 0 || py < 0 || px >= int32_t(with.width) || py >= int32_t(with.height)) return 0;
        const uint8_t *a = with.At(uint32_t(px), uint32_t(py)), *b = without.At(uint32_t(px), uint32_t(py));
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    }

    // What letter k fails to show, one line each: an i's (or j's) dot apart
    // from its stem, an m's counters open, the part of a b, d, h, k or l
    // above the lower case and of a g, p, q or y below its foot; and the
    // ground between two letters the face sets a pixel apart or more.
    // Ground that should be clear (a dot's gap, a counter, the ground between
    // two letters) is filled once its ink reaches a quarter of the strokes'
    // beside it: an m whose counters showed 45 against stems of 94, grey
    // between its stems, read as a block.
    std::vector<std::string> Faults(size_t k) const
    {
        std::vector<std::string> out;
        const FontGlyph* g = line.glyphs[k];
        const char letter = char(g->character);
        const double h = base - xTop, middle = (xTop + base) / 2.0;
        const auto say = [&](const std::string& what, int32_t shown, int32_t against) {
            out.push_back(std::string("'") + letter + "' (letter " + std::to_string(k + 1) + "): " + what + " (" +
                          std::to_string(shown) + " against " + std::to_string(against) + ")");
        };
        if (letter == 'i' || letter == 'j') {
            // Up the stem from the lower case's middle: its top, the gap,
            // the dot.
            const auto runs = Runs(k, int32_t(middle));
            if (runs.empty()) return {std::string("'") + letter + "': no stem"};
            const int32_t s0 = runs.back().first, s1 = runs.back().second, su = (s0 + s1) / 2;
            int32_t v = int32_t(middle);
            while (v > 0 && Cover(line.font, g, su, v - 1) >= 128) --v;
            const int32_t stemTop = v;
            while (v > 0 && Cover(line.font, g, su, v - 1) < 128) --v;
            const int32_t dotBottom = v;
            while (v > 0 && Cover(line.font, g, su, v - 1) >= 128) --v;
            const int32_t dotTop = v;
            if (dotTop == dotBottom) {
                say("the face sets no dot apart from the stem", 0, 0);
            } else {
                const double d0 = s0, d1 = s1;
                const int32_t dot = Most(Range(k, {d0, double(dotTop), d1, double(dotBottom)}, 0, 0.5, 0, 0));
                const int32_t stem = Most(Range(k, {d0, double(stemTop), d1, middle}));
                const int32_t gap =
                    LeastRow(Range(k, {d0 + 1, double(dotBottom), d1 - 1, double(stemTop)}, 0, Slack, 0, Slack));
                if (dot * 2 < strongest) say("its dot does not show", dot, strongest);
                else if (gap * 4 > std::min(dot, stem)) say("its dot joins the stem", gap, std::min(dot, stem));
            }
        }
        if (letter == 'm') {
            // The counters under the arches.
            const auto runs = Runs(k, int32_t(xTop + 0.7 * h));
            if (runs.size() != 3) return {"'m': not three stems"};
            const double low = xTop + 0.45 * h, high = base - 0.2 * h;
            for (size_t s = 0; s + 1 < runs.size(); ++s) {
                const auto stem = [&](size_t r) {
                    return Most(Range(k, {double(runs[r].first), low, double(runs[r].second), high}));
                };
                const int32_t walls = std::min(stem(s), stem(s + 1));
                const CellBox box{double(runs[s].second), low, double(runs[s + 1].first), high};
                const int32_t counter = LeastColumn(Range(k, box, Slack, 0, Slack, 0));
                if (counter * 4 > walls) say("counter " + std::to_string(s + 1) + " is filled", counter, walls);
            }
        }
        // The glyph's ink in rows [from, to), past the lower case's lines.
        const auto part = [&](int32_t from, int32_t to, const char* what) {
            double u0 = 1e9, u1 = -1e9, v0 = 1e9, v1 = -1e9;
            for (int32_t v = from; v < to; ++v)
                for (const auto& run : Runs(k, v))
                    u0 = std::min(u0, double(run.first)), u1 = std::max(u1, double(run.second)),
                    v0 = std::min(v0, double(v)), v1 = std::max(v1, double(v + 1));
            if (u1 < u0) return say(std::string("the face gives it no ") + what, 0, 0);
            // Clear of the lower case by a texel (what a sample there mixes
            // in) and the mapping's slack.
            const bool up = from < xTop;
            double x0, y0, x1, y1;
            line.Pixel(k, 0, 0, &x0, &y0);
            line.Pixel(k, 0, 1, &x1, &y1);
            const double clear = std::max(std::fabs(y1 - y0), Slack);
            const int32_t shown = Most(Range(k, {u0, v0, u1, v1}, 0, up ? 0.5 : -clear, 0, up ? -clear : 0.5));
            // Shown at two thirds of the line's strongest ink: a stem whose
            // column the picture's squeeze into a smaller window dropped
            // shows only by the faint edge beside it, near half (the d of
            // "difficulty" at 55 against 107, a whole stem at 93 and more).
            if (shown * 3 < strongest * 2) say(std::string("its ") + what + " does not show", shown, strongest);
        };
        if (std::string("bdhkl").find(letter) != std::string::npos) part(0, xTop, "ascender");
        if (std::string("gpqy").find(letter) != std::string::npos) part(base, g->height, "descender");
        if (k + 1 < line.glyphs.size()) {
            // Two upright stems side by side (a d and an i, the two l's):
            // the ground the face leaves between them, where it is a pixel
            // wide or more.
            int32_t right = -1, left = 1 << 30;
            bool upright = true;
            const int32_t next = int32_t(std::lround((line.lefts[k + 1] - line.lefts[k]) / line.xs));
            for (int32_t v = xTop; v < base && upright; ++v) {
                const auto a = Runs(k, v), b = Runs(k + 1, v);
                upright = !a.empty() && !b.empty() &&
                          (right < 0 || (a.back().second == right && next + b.front().first == left));
                if (upright) right = a.back().second, left = next + b.front().first;
            }
            double x0, x1, y;
            line.Pixel(k, right, middle, &x0, &y);
            line.Pixel(k, left, middle, &x1, &y);
            if (upright && x1 - x0 >= 1) {
                const CellBox box{double(right), xTop + 0.15 * h, double(left), base - 0.15 * h};
                const int32_t ground = LeastColumn(Range(k, box, Slack, 0, Slack, 0));
                if (ground * 4 > strongest)
                    say(std::string("joins the '") + char(line.glyphs[k + 1]->character) + "' after it", ground,
                        strongest);
            }
        }
        return out;
    }

private:
    // The pixels whose centres lie in a box of glyph k's cell as it lands in
    // the picture, grown by the margins (pixels; negative shrinks), or the
    // one under the box's centre where none does: columns c0..c1, rows
    // r0..r1.
    struct PixelRange {
        int32_t c0, c1, r0, r1;
    };
    PixelRange Range(size_t k, const CellBox& b, double left = 0, double top = 0, double right = 0,
                     double bottom = 0) const
    {
        double x0, y0, x1, y1;
        line.Pixel(k, b.u0, b.v0, &x0, &y0);
        line.Pixel(k, b.u1, b.v1, &x1, &y1);
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        x0 += shiftX, x1 += shiftX, y0 += shiftY, y1 += shiftY;
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        x0 -= left, y0 -= top, x1 += right, y1 += bottom;
        PixelRange r{int32_t(std::ceil(x0 - 0.5)), int32_t(std::floor(x1 - 0.5)), int32_t(std::ceil(y0 - 0.5)),
                     int32_t(std::floor(y1 - 0.5))};
        if (r.c1 < r.c0) r.c0 = r.c1 = int32_t(std::floor(cx));
        if (r.r1 < r.r0) r.r0 = r.r1 = int32_t(std::floor(cy));
        return r;
    }
    int32_t Most(const PixelRange& r) const
    {
        int32_t most = 0;
        for (int32_t c = r.c0; c <= r.c1; ++c)
            for (int32_t y = r.r0; y <= r.r1; ++y) most = std::max(most, Ink(c, y));
        return most;
    }
    // The least, over the columns, of a column's most: ground that runs
    // down the whole range shows in some column (a counter, the ground
    // between letters).
    int32_t LeastColumn(const PixelRange& r) const
    {
        int32_t least = 1 << 30;
        for (int32_t c = r.c0; c <= r.c1; ++c) least = std::min(least, Most({c, c, r.r0, r.r1}));
        return least;
    }
    // The same over the rows: ground across the whole range (a dot's gap).
    int32_t LeastRow(const PixelRange& r) const
    {
        int32_t least = 1 << 30;
        for (int32_t y = r.r0; y <= r.r1; ++y) least = std::min(least, Most({r.c0, r.c1, y, y}));
        return least;
    }
    // Glyph k's runs of cover (half or more) along row v, [start, end) texels.
    std::vector<std::pair<int32_t, int32_t>> Runs(size_t k, int32_t v) const
    {
        std::vector<std::pair<int32_t, int32_t>> runs;
        const FontGlyph* g = line.glyphs[k];
        for (int32_t u = 0; u < g->width; ++u)
            if (Cover(line.font, g, u, v) >= 128) {
                if (!runs.empty() && runs.back().second == u) ++runs.back().second;
                else runs.push_back({u, u + 1});
            }
        return runs;
    }

    const DrawnLine& line;
    const SavedPicture &with, &without;
    int32_t xTop = 0, base = 0, strongest = 0;
    double shiftX = 0, shiftY = 0;  // the line's move from where the projection lays it
};

// The picture's box a line's glyph cells land in, grown by `margin` pixels:
// x0, y0, x1, y1.
std::array<double, 4> LineBox(const DrawnLine& line, double margin)
{
    std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
    for (size_t k = 0; k < line.glyphs.size(); ++k)
        for (const double u : {0.0, double(line.glyphs[k]->width)})
            for (const double v : {0.0, double(line.glyphs[k]->height)}) {
                double x, y;
                line.Pixel(k, u, v, &x, &y);
                box = {std::min(box[0], x - margin), std::min(box[1], y - margin), std::max(box[2], x + margin),
                       std::max(box[3], y + margin)};
            }
    return box;
}

// Every fault of the lines `texts` of the menus' font in the frame the last
// step left, each named by its line and what it is, and each of them the
// frame does not show; the frame is saved as `picture`.png, to be looked at.
// Lines that lie apart are left out of one frame together and each is read
// against it (every frame drawn costs the whole scene); a line over another
// one read is left out of a frame of its own.
std::vector<std::string> LineFaults(const std::string& where, const std::set<std::string>& texts,
                                    const std::string& picture)
{
    std::vector<DrawnLine> lines;
    Redraw({}, nullptr);
    const SavedPicture with = Redraw({}, &lines);
    WritePicture(picture, with);
    struct Frame {
        std::set<int32_t> calls;
        std::vector<const DrawnLine*> lines;
        std::vector<std::array<double, 4>> boxes;
    };
    std::vector<Frame> frames;
    for (size_t n = 0; n < lines.size(); ++n) {
        const DrawnLine& line = lines[n];
        if (!texts.count(line.text)) continue;
        // A line drawn again at once over itself was its shadow.
        if (n + 1 < lines.size() && lines[n + 1].text == line.text && lines[n + 1].call == line.call + 1) continue;
        // Clear of everything a reader looks at: two pixels round the cells
        // and the line's move of up to a pixel and a half.
        const std::array<double, 4> box = LineBox(line, 4);
        const auto apart = [&box](const std::array<double, 4>& b) {
            return box[2] < b[0] || b[2] < box[0] || box[3] < b[1] || b[3] < box[1];
        };
        auto frame = std::find_if(frames.begin(), frames.end(),
                                  [&](const Frame& f) { return std::all_of(f.boxes.begin(), f.boxes.end(), apart); });
        if (frame == frames.end()) frame = frames.insert(frames.end(), Frame{});
        frame->calls.insert(line.call);
        frame->lines.push_back(&line);
        frame->boxes.push_back(box);
    }
    std::vector<std::string> out;
    std::set<std::string> unread = texts;
    for (const Frame& frame : frames) {
        const SavedPicture without = Redraw(frame.calls, nullptr);
        for (const DrawnLine* line : frame.lines) {
            const LetterReader reader(*line, with, without);
            // A line that changes no pixel (drawn under what comes after
            // it) shows no letter: read, it would pass every test.
            if (reader.Ink() == 0) continue;
            unread.erase(line->text);
            for (size_t k = 0; k < line->glyphs.size(); ++k)
                for (const std::string& fault : reader.Faults(k))
                    out.push_back(where + ", \"" + line->text + "\": " + fault);
        }
    }
    for (const std::string& text : unread) out.push_back(where + ", \"" + text + "\": not shown");
    return out;
}

// The windows a new player's program draws the menus in: the whole screen
// at 1280 x 720, 1366 x 768 and 1920 x 1080, the window a 1366 x 768
// screen keeps it in, less the frame, 1309 x 736, and a window of
// 1366 x 768 on a 1920 x 1080 screen. In a window smaller than the screen
// the first menu's picture, made at the screen's size, is made again at the
// window's once the game's sizing finds it.
struct LetterWindow {
    const char* name;
    DesktopStart::Screen screen;
};
constexpr LetterWindow LetterWindows[] = {{"1280x720", {1280, 720, 1280, 720}},
                                          {"1309x736", {1366, 768, 1309, 736}},
                                          {"1366x768", {1366, 768, 1366, 768}},
                                          {"1920x1080", {1920, 1080, 1920, 1080}},
                                          {"1366x768in1920x1080", {1920, 1080, 1366, 768}}};

void PrintTo(const LetterWindow& window, std::ostream* out) { *out << window.name; }

class MenuLetters : public ::testing::TestWithParam<LetterWindow> {};

// The menus' pages, their lines read letter by letter where the camera comes
// to rest on each: the main list, the difficulty page and READY?.
TEST_P(MenuLetters, TheMenuPagesReadLetterByLetter)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    const LetterWindow& window = GetParam();
    DisplayResetCountdown = 1;
    DesktopStart desktop(window.screen);
    ASSERT_TRUE(desktop.Start());
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        {
            const UnseenFrames unseen;
            ASSERT_TRUE(runner.EnterMenu()) << runner.Error();
        }
        CInstance* menu = MatchRunner::Find(Obj::obj_mm);
        ASSERT_NE(menu, nullptr);
        const LineCatch caught;
        const struct {
            const char* name;
            const char* file;
            int32_t page;
            std::set<std::string> lines;
        } pages[] = {
            {"main list", "main", 2, {"how to", "shop", "options", "the wall", "credits", "exit"}},
            {"difficulty", "difficulty", 8, {"difficulty select", "(for babies)", "(for cool kids)", "(no tickets)"}},
            {"READY?", "ready", 9, {"map", "difficulty", "(for cool kids)", "to start game"}}};
        // READY? names the difficulty chosen: normal, "(for cool kids)".
        MatchRunner::Write(menu, V::diff_selected, 2);
        for (const auto& p : pages) {
            MatchRunner::Write(menu, V::go_in, p.page);
            {
                const UnseenFrames unseen;
                for (int32_t f = 0; f < 250; ++f) runner.Step();
            }
            for (const std::string& fault :
                 LineFaults(p.name, p.lines, std::string("letters_") + window.name + "_" + p.file))
                ADD_FAILURE() << fault;
        }
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLetters, ::testing::ValuesIn(LetterWindows),
                         [](const ::testing::TestParamInfo<LetterWindow>& info) {
                             return std::string(info.param.name);
                         });

// The pause menu and a choice screen's weapon cards over a match, drawn in
// the GUI, read letter by letter at each window size the menus' pages are:
// the window sized by its user in one match.
TEST(MatchPictures, ThePauseMenuAndTheWeaponCardsReadLetterByLetter)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    DisplayResetCountdown = 1;
    DesktopStart desktop;
    ASSERT_TRUE(desktop.Start());
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.bots = 3;  // player 1 stands idle: no screen closes by itself
        {
            const UnseenFrames unseen;
            ASSERT_TRUE(runner.Start(setup)) << runner.Error();
            runner.Run(120, false);
        }
        // The weapons the cards offer, by name.
        int32_t sling = 0, pie = 0;
        for (int32_t k = 1; k <= 41; ++k) {
            const std::string name = GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(k, 1)).text();
            if (name == "slingshot") sling = k;
            if (name == "mom's pie") pie = k;
        }
        ASSERT_TRUE(sling && pie);
        const LineCatch caught;
        for (const LetterWindow& window : LetterWindows) {
            SCOPED_TRACE(window.name);
            const int32_t width = window.screen.windowWidth, height = window.screen.windowHeight;
            {
                const UnseenFrames unseen;
                DesktopStart::Resize(width, height);
                runner.Run(100, false);
            }
            ASSERT_EQ(BackBufferWidth, width);
            ASSERT_EQ(BackBufferHeight, height);
            const std::string size = std::string(" at ") + window.name;
            Ctx c(nullptr, nullptr, "test");
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_ingamemenu});
            {
                const UnseenFrames unseen;
                runner.Run(60, false);
            }
            const std::set<std::string> rows = {"resume", "restart", "how to", "options", "main menu", "exit game"};
            for (const std::string& fault :
                 LineFaults("the pause menu" + size, rows, std::string("letters_pause_") + window.name))
                ADD_FAILURE() << fault;
            for (With w(c, Obj::obj_ingamemenu); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
            SetGlobal(V::game_pause, 0);
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_upgrade_screen});
            CInstance* screen = MatchRunner::Find(Obj::obj_upgrade_screen);
            ASSERT_NE(screen, nullptr);
            {
                const UnseenFrames unseen;
                runner.Run(130, false);
            }
            // The reels stopped on the slingshot, the pie and the slingshot
            // again, the pie's card highlighted.
            {
                Ctx s(screen, screen, "test");
                const int32_t kinds[3] = {sling, pie, sling};
                for (int32_t ii = 1; ii <= 3; ++ii) {
                    Set(s, V::upgrade, ii, 0, Val(kinds[ii - 1]));
                    Set(s, V::upgrade, ii, 1, Val(ii == 2 ? 1 : 0));
                    Set(s, V::slotmachine, 0, ii, Val(0));
                }
            }
            for (const std::string& fault : LineFaults("the weapon cards" + size, {"slingshot", "mom's pie"},
                                                       std::string("letters_cards_") + window.name))
                ADD_FAILURE() << fault;
            for (With w(c, Obj::obj_upgrade_screen); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
            SetGlobal(V::game_pause, 0);
        }
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// While it lives, the GUI pass's draw_sprite_ext leaves out the sprite
// `hidden` (-1: none); the world's drawing draws it as ever.
struct SpriteHide {
    static inline int32_t hidden = -1;
    static inline BuiltinFunction original = nullptr;
    static void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        if (GuiPass && hidden >= 0 && int32_t(Value_ToReal(&args[0])) == hidden) return;
        original(result, self, other, argc, args);
    }
    SpriteHide() { original = ReplaceBuiltin("draw_sprite_ext", Hook); }
    ~SpriteHide()
    {
        Code_Function_Replace("draw_sprite_ext", original);
        hidden = -1;
    }
};

// The GUI's mirrored pictures over a match, each drawn with one scale below 0
// (its triangles wound the other way round while the world pass leaves
// culling on): the downed notice's badge standing on the bottom edge under its
// text, the ticket counter's shade in the lower right corner and the lost
// pad's banner on the bottom edge. Each changes the picture where it lies:
// the frame drawn with it against the frame drawn without it.
TEST(MatchPictures, TheGuisMirroredPicturesShowOverAMatch)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    DisplayResetCountdown = 1;
    DesktopStart desktop({1280, 720, 1280, 720});
    ASSERT_TRUE(desktop.Start());
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        {
            const UnseenFrames unseen;
            ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
            runner.Run(120, false);
        }
        ASSERT_EQ(BackBufferWidth, 1280);
        const double w = 1280, h = 720, s = h / 1080;
        const auto tickets = [](double on) {
            SetOn(Obj::obj_ctrl, V::tix_fd2, on);
            SetOn(Obj::obj_ctrl, V::tix_show_fd_combo, on);
        };
        const struct {
            const char* what;
            int32_t sprite;
            std::function<void(double)> show;
            double x0, y0, x1, y1;  // where it lies
        } rows[] = {{"the downed notice's badge, under its text", Spr::spr_circbg,
                     [](double on) {
                         SetOn(Obj::obj_ctrl, V::just_downed_fd2, on);
                         SetOn(Obj::obj_ctrl, V::just_downed_plyr, 2);
                     },
                     w / 2 - 300 * s, h - 100 * s, w / 2 + 300 * s, h - 10 * s},
                    {"the ticket counter's shade", Spr::sprite39, tickets, w - 200 * s, 0.98 * h - 150 * s, w, h},
                    {"the lost pad's banner", Spr::spr_circbg,
                     [](double on) { SetOn(Obj::obj_ctrlp, V::gp_lost_fd, on); }, w / 2 - 400 * s, h - 200 * s,
                     w / 2 + 400 * s, h - 10 * s}};
        const SpriteHide hide;
        Redraw({}, nullptr);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            row.show(1);
            const SavedPicture with = Redraw({}, nullptr);
            SpriteHide::hidden = row.sprite;
            const SavedPicture without = Redraw({}, nullptr);
            SpriteHide::hidden = -1;
            row.show(0);
            WritePicture(std::string("mirrored_") + std::to_string(&row - rows), with);
            ASSERT_EQ(with.width, 1280u);
            ASSERT_EQ(without.width, 1280u);
            int32_t changed = 0, all = 0;
            for (int32_t y = int32_t(row.y0); y < int32_t(row.y1); ++y)
                for (int32_t x = int32_t(row.x0); x < int32_t(row.x1); ++x, ++all) {
                    const uint8_t *a = with.At(uint32_t(x), uint32_t(y)), *b = without.At(uint32_t(x), uint32_t(y));
                    changed += std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) >= 4;
                }
            EXPECT_GE(changed * 2, all) << changed << " of " << all << " pixels where it lies";
        }
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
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
