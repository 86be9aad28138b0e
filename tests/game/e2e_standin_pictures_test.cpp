// The stand-in pictures where the game draws them, as a player sees them at
// 1280 x 720 and at the default window (1863 x 1048): the credits page, the
// tutorial, the HUD's loadout strip, both choice screens with a loadout,
// the end screen, the void map by day with a call for help, the bots' signs
// from the match camera, every enemy introduction card and the pause menu
// over the last. The saved pictures are the ones looked at; a few facts are
// read back from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/texture.h"
#include "engine/graphics/device_matrices.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"
#include "tests/support/replaced_builtin.h"

using namespace kwl;

namespace {

constexpr PictureWindow StandInWindows[] = {{"720p", 1280, 720}, {"default", 1863, 1048}};

// A frame of the running game read as RGB rows, as a screenshot of it reads
// back, and saved as `name`.png to be looked at.
SavedPicture SaveStandInPicture(MatchRunner& runner, const std::string& name)
{
    MatchRunner::SetDrawing(true);
    for (int32_t f = 0; f < 3; ++f) runner.Step();
    MatchRunner::SetDrawing(false);
    const SavedPicture picture = ReadScreen();
    WritePicture(name, picture);
    return picture;
}

// Pixels of rows [y0, y1) reddish as the defeat title's ink: red well above
// green and blue.
int RedInk(const SavedPicture& p, uint32_t y0, uint32_t y1)
{
    int n = 0;
    for (uint32_t y = y0; y < y1 && y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[0] > 110 && c[0] > c[1] + 60 && c[0] > c[2] + 60;
        }
    return n;
}

// An introduction card where the HUD shows it, settled in the middle: its
// picture (800 x 1080) stands on the bottom edge at 0.85 x the GUI's scale.
// Its text lies in the picture's rows 100 to 390 (under the band at the
// top), its figure in the rows below, down to the feet (row 982).
struct CardOnScreen {
    const SavedPicture& shot;
    double k = 0.85 * shot.height / 1080.0;

    uint32_t X(double x) const { return uint32_t(shot.width / 2.0 + (x - 400) * k); }
    uint32_t Y(double y) const { return uint32_t(shot.height - (1080 - y) * k); }
    // The card's own colour, beside its text and above its figure.
    const uint8_t* Card() const { return shot.At(X(50), Y(130)); }
};

double Distance(const uint8_t* a, const double* b)
{
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(d);
}

double Distance(const uint8_t* a, const uint8_t* b)
{
    const double bb[3] = {double(b[0]), double(b[1]), double(b[2])};
    return Distance(a, bb);
}

// How far each part of the figure's outline stands out from the card: met
// from the card along each row of the figure's rows (from the left and from
// the right) and down each column, the strongest difference from the card
// within a few pixels past the outline. 60 and more reads at a glance.
std::vector<double> OutlineContrasts(const CardOnScreen& card)
{
    const SavedPicture& p = card.shot;
    const uint8_t* ground = card.Card();
    const int32_t x0 = int32_t(card.X(30)), x1 = int32_t(card.X(770));
    const int32_t y0 = int32_t(card.Y(400)), y1 = int32_t(card.Y(1000));
    std::vector<double> out;
    auto scan = [&](int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t steps) {
        for (int32_t n = 0; n < steps; ++n, x += dx, y += dy) {
            if (Distance(p.At(uint32_t(x), uint32_t(y)), ground) <= 12) continue;
            double most = 0;
            for (int32_t m = 0; m < 6 && n + m < steps; ++m)
                most = std::max(most, Distance(p.At(uint32_t(x + m * dx), uint32_t(y + m * dy)), ground));
            out.push_back(most);
            return;
        }
    };
    for (int32_t y = y0; y < y1; ++y) {
        scan(x0, y, 1, 0, x1 - x0);
        scan(x1 - 1, y, -1, 0, x1 - x0);
    }
    for (int32_t x = x0; x < x1; ++x) scan(x, y0, 0, 1, y1 - y0);
    return out;
}

// Pixels of the card's text rows that are neither card nor text: off the
// blends of the card's colour with the white and the light grey ink.
int FigureInTextRows(const CardOnScreen& card)
{
    const SavedPicture& p = card.shot;
    const uint8_t* ground = card.Card();
    int n = 0;
    for (uint32_t y = card.Y(108); y < card.Y(390); ++y)
        for (uint32_t x = card.X(30); x < card.X(770); ++x) {
            const uint8_t* c = p.At(x, y);
            double off = 1e9;
            for (double ink : {255.0, 200.0}) {
                double along = 0, length = 0;
                for (int i = 0; i < 3; ++i) {
                    along += (c[i] - ground[i]) * (ink - ground[i]);
                    length += (ink - ground[i]) * (ink - ground[i]);
                }
                const double t = std::clamp(along / length, 0.0, 1.0);
                double blend[3];
                for (int i = 0; i < 3; ++i) blend[i] = ground[i] + t * (ink - ground[i]);
                off = std::min(off, Distance(c, blend));
            }
            n += off > 16;
        }
    return n;
}

// Figures standing apart on the card: runs of columns with figure in the
// figure's rows, a gap of at least three columns of bare card between.
int FiguresApart(const CardOnScreen& card)
{
    const SavedPicture& p = card.shot;
    const uint8_t* ground = card.Card();
    int runs = 0, bare = 3;
    for (uint32_t x = card.X(30); x < card.X(770); ++x) {
        int marked = 0;
        for (uint32_t y = card.Y(400); y < card.Y(1000); ++y) marked += Distance(p.At(x, y), ground) > 12;
        if (marked < 3) {
            ++bare;
            continue;
        }
        runs += bare >= 3;
        bare = 0;
    }
    return runs;
}

// The match controller holds `kinds` as its weapons, in slots 1 on.
void HoldWeapons(const std::vector<int32_t>& kinds)
{
    Ctx c(nullptr, nullptr, "test");
    for (size_t n = 0; n < kinds.size(); ++n) {
        SetOn(Obj::obj_ctrl, V::wep_pool, 1, ArrayIndex_Make(kinds[n], 2));
        SetOn(Obj::obj_ctrl, V::wep_pool, double(n + 1), ArrayIndex_Make(kinds[n], 3));
    }
    SetOn(Obj::obj_ctrl, V::wep_pool_amount, double(kinds.size()));
    for (With w(c, Obj::obj_ctrl); w; w.Next()) CallScript(c, Scr::scr_get_loadout, {});
}

void HoldSuperpowers(const std::vector<int32_t>& kinds)
{
    Ctx c(nullptr, nullptr, "test");
    for (size_t n = 0; n < kinds.size(); ++n) {
        SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(kinds[n], 2));
        SetOn(Obj::obj_ctrl, V::dream_pool, double(n + 1), ArrayIndex_Make(kinds[n], 3));
    }
    SetOn(Obj::obj_ctrl, V::dream_pool_amount, double(kinds.size()));
    for (With w(c, Obj::obj_ctrl); w; w.Next()) CallScript(c, Scr::scr_get_dreamloadout, {});
}

void DestroyAll(int32_t object)
{
    Ctx c(nullptr, nullptr, "test");
    for (With w(c, object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

void Create(int32_t object)
{
    Ctx c(nullptr, nullptr, "test");
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, object});
}

// The enemy introduction cards by frame, the figures each shows and the
// colour most of its figure shows: its enemy's body as the match draws it
// (its texture's colour, or abe's suit, the texture times its part's colour;
// the ghost's glow, white where both sides of its head add up).
struct IntroductionCard {
    int32_t frame;
    const char* name;
    int figures;
    uint32_t body;
};
constexpr IntroductionCard IntroductionCards[] = {
    {0, "robots", 1, 0x9AA4B0},       {1, "dodgeball", 1, 0xD0402E},   {2, "ghost", 1, 0xFFFFFF},
    {3, "lunchlady", 1, 0xF08CB4},    {4, "dragon", 1, 0x3FA83F},      {5, "wizard", 1, 0x5A3CC8},
    {6, "abe", 1, 0x1A1109},          {7, "snowman", 1, 0xFAFAFA},     {8, "ninja", 1, 0x24242C},
    {9, "foot", 1, 0xE8B48C},         {10, "wizard_boss", 1, 0xC0302C}, {11, "worm_boss", 1, 0x3FA83F},
    {12, "alien_boss", 1, 0x8CE43C},  {13, "final_fight", 3, 0xC0302C},
};

// The share of the figure's pixels (those off the card's colour in its
// figure's rows) in the given colour, as the HUD draws the card.
double FigureShare(const CardOnScreen& card, uint32_t rgb)
{
    const SavedPicture& p = card.shot;
    const uint8_t* ground = card.Card();
    const double want[3] = {double(rgb >> 16 & 0xFF), double(rgb >> 8 & 0xFF), double(rgb & 0xFF)};
    int figure = 0, in = 0;
    for (uint32_t y = card.Y(400); y < card.Y(1000); ++y)
        for (uint32_t x = card.X(30); x < card.X(770); ++x) {
            const uint8_t* c = p.At(x, y);
            if (Distance(c, ground) <= 12) continue;
            ++figure;
            in += Distance(c, want) <= 4;
        }
    return figure ? double(in) / figure : 0;
}

// The bot signs the players' Draw draws while it lives: each wall textured
// with bg_play_ind_bot, its corners and the world x view x projection it is
// drawn through, the last frame's.
class BotSignWatch {
public:
    struct Sign {
        double x1, y1, z1, x2, y2, z2;
        Matrix44 m;
    };
    BotSignWatch()
    {
        Current = this;
    }
    ~BotSignWatch()
    {
        Current = nullptr;
    }
    BotSignWatch(const BotSignWatch&) = delete;
    BotSignWatch& operator=(const BotSignWatch&) = delete;
    // What the next frame draws replaces what the last one drew.
    void NextFrame() { signs.clear(); }
    std::vector<Sign> signs;

private:
    static void Wall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        if (argc >= 7 && Value_Kind(&args[6]) == VALUE_PTR &&
            TPageEntry_FromValue(intptr_t(args[6].ptr)) == Background_FromIndex(Bg::bg_play_ind_bot)->entry) {
            double a[6];
            for (int k = 0; k < 6; ++k) a[k] = Value_ToReal(&args[k]);
            Current->signs.push_back({a[0], a[1], a[2], a[3], a[4], a[5], DeviceMatrices[4]});
        }
        Current->original_(result, self, other, argc, args);
    }
    static inline BotSignWatch* Current = nullptr;
    ReplacedBuiltin original_{"d3d_draw_wall", Wall};
};

// What a bot sign reads in the frame: its letters' block (the texels from
// (4, 6) to (60, 46) of the 64 x 64 picture, a texel of the dark tag round
// them on the right) taken back from the frame texel by texel, each texel
// the pixel it falls on; ink is the light grey letters' (over the tag's
// dark). The letters are the runs of columns with ink; of each, the holes
// (dark regions its ink closes in) and whether the ink of its top rows spans
// half as much again as any row of its lower half (a T's bar over its
// stem). "BOT" reads as 2, 1 and 0 holes, the last a T. The font's "BOT"
// under the tag's band read as one letter (band and letters ran together),
// and below the band as one to three letters, holes lost or gained.
struct SignReading {
    std::vector<int> holes;
    bool lastIsT = false;
    std::string Text() const
    {
        std::string t = std::to_string(holes.size()) + " letters, holes";
        for (int h : holes) t += " " + std::to_string(h);
        return t + (lastIsT ? ", the last a T" : ", the last no T");
    }
};
SignReading ReadBotSign(const SavedPicture& shot, const BotSignWatch::Sign& s)
{
    constexpr int32_t U0 = 4, U1 = 60, V0 = 6, V1 = 46, W = U1 - U0, H = V1 - V0;
    std::vector<uint8_t> ink(size_t(W) * H);
    for (int32_t v = 0; v < H; ++v)
        for (int32_t u = 0; u < W; ++u) {
            const double a = (U0 + u + 0.5) / 64, b = (V0 + v + 0.5) / 64;
            const double x = s.x1 + a * (s.x2 - s.x1), y = s.y1 + a * (s.y2 - s.y1), z = s.z1 + b * (s.z2 - s.z1);
            double c[4];
            for (int k = 0; k < 4; ++k) c[k] = x * s.m.m[0][k] + y * s.m.m[1][k] + z * s.m.m[2][k] + s.m.m[3][k];
            const double px = (c[0] / c[3] + 1) / 2 * shot.width, py = (1 - c[1] / c[3]) / 2 * shot.height;
            if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return {};
            const uint8_t* rgb = shot.At(uint32_t(px), uint32_t(py));
            ink[size_t(v) * W + size_t(u)] = (rgb[0] + rgb[1] + rgb[2]) / 3 >= 115;
        }
    SignReading reading;
    const auto inkAt = [&](int32_t u, int32_t v) { return ink[size_t(v) * W + size_t(u)] != 0; };
    for (int32_t u = 0; u < W;) {
        const auto column = [&](int32_t at) {
            for (int32_t v = 0; v < H; ++v)
                if (inkAt(at, v)) return true;
            return false;
        };
        if (!column(u)) {
            ++u;
            continue;
        }
        int32_t u1 = u;
        while (u1 < W && column(u1)) ++u1;
        int32_t v0 = H, v1 = 0;
        for (int32_t v = 0; v < H; ++v)
            for (int32_t x = u; x < u1; ++x)
                if (inkAt(x, v)) v0 = std::min(v0, v), v1 = std::max(v1, v + 1);
        // The dark regions of the letter's box its ink closes in (4 ways).
        const int32_t bw = u1 - u, bh = v1 - v0;
        std::vector<uint8_t> seen(size_t(bw) * bh);
        int holes = 0;
        for (int32_t sv = 0; sv < bh; ++sv)
            for (int32_t su = 0; su < bw; ++su) {
                if (seen[size_t(sv) * bw + size_t(su)] || inkAt(u + su, v0 + sv)) continue;
                bool closed = true;
                std::vector<std::pair<int32_t, int32_t>> todo{{su, sv}};
                seen[size_t(sv) * bw + size_t(su)] = 1;
                while (!todo.empty()) {
                    const auto [pu, pv] = todo.back();
                    todo.pop_back();
                    if (pu == 0 || pv == 0 || pu == bw - 1 || pv == bh - 1) closed = false;
                    for (const auto& [du, dv] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        const int32_t qu = pu + du, qv = pv + dv;
                        if (qu < 0 || qv < 0 || qu >= bw || qv >= bh) continue;
                        uint8_t& mark = seen[size_t(qv) * bw + size_t(qu)];
                        if (mark || inkAt(u + qu, v0 + qv)) continue;
                        mark = 1;
                        todo.push_back({qu, qv});
                    }
                }
                holes += closed;
            }
        reading.holes.push_back(holes);
        // A T, or another letter (the reading keeps the last's).
        const auto span = [&](int32_t v) {
            int32_t n = 0;
            for (int32_t x = u; x < u1; ++x) n += inkAt(x, v);
            return n;
        };
        int32_t top = 0, lower = 0;
        for (int32_t v = v0; v < v0 + std::max(1, bh / 4); ++v) top = std::max(top, span(v));
        for (int32_t v = v0 + bh / 2; v < v1; ++v) lower = std::max(lower, span(v));
        reading.lastIsT = bh > 2 && lower > 0 && 2 * top >= 3 * lower;
        u = u1;
    }
    return reading;
}

TEST(StandInPictures, TheScreensWithStandInsAtTwoWindowSizes)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    for (const PictureWindow& window : StandInWindows) {
        SCOPED_TRACE(window.name);
        const std::string tag = std::string("_") + window.name;
        ClientSizeKept kept;
        ASSERT_TRUE(StartPictureDevice(window.width, window.height));
        {
            MatchRunner runner(KW_GAME_DATA);
            ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
            CInstance* menu = MatchRunner::Find(Obj::obj_mm);
            ASSERT_NE(menu, nullptr);
            MatchRunner::Write(menu, V::go_in, 5);
            for (int32_t f = 0; f < 90; ++f) runner.Step();
            const SavedPicture credits = SaveStandInPicture(runner, "standin_credits" + tag);
            ASSERT_EQ(credits.width, uint32_t(window.width));
        }
        {
            MatchRunner runner(KW_GAME_DATA);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.skipTutorial = false;
            ASSERT_TRUE(runner.Start(setup)) << runner.Error();
            runner.Run(300, false);
            ASSERT_EQ(MatchRunner::Count(Obj::obj_tutorial), 1);
            SaveStandInPicture(runner, "standin_tutorial" + tag);
            // The lesson with the controls sheet slid fully in, for a
            // keyboard player and for a pad player.
            {
                CInstance* tutorial = MatchRunner::Find(Obj::obj_tutorial);
                CInstance* players = MatchRunner::Find(Obj::obj_ctrlp);
                ASSERT_NE(players, nullptr);
                const kwl::Val keys = MatchRunner::Read(players, V::mouseandkeys);
                MatchRunner::Write(tutorial, V::tut_pt, 3);
                MatchRunner::Write(tutorial, V::tut_fd4, 1);
                for (const auto& [mouse, name] : {std::pair{1, "keys"}, std::pair{0, "pad"}}) {
                    MatchRunner::Write(players, V::mouseandkeys, mouse);
                    SaveStandInPicture(runner, std::string("standin_tutorial_") + name + tag);
                }
                MatchRunner::Write(players, V::mouseandkeys, keys);
            }
            DestroyAll(Obj::obj_tutorial);

            // Nine weapons (two rows of the strip) and four superpowers.
            HoldWeapons({16, 1, 2, 3, 4, 5, 6, 7, 8});
            HoldSuperpowers({1, 2, 3, 4});
            runner.Run(30, false);
            SaveStandInPicture(runner, "standin_loadout" + tag);

            // Each choice screen faded in, before the bots have chosen.
            for (const auto& [screen, name] : {std::pair{Obj::obj_upgrade_screen, "weapon"},
                                                std::pair{Obj::obj_dream_screen, "superpower"}}) {
                Create(screen);
                runner.Run(45, false);
                SaveStandInPicture(runner, std::string("standin_choice_") + name + tag);
                DestroyAll(screen);
                {
                    Ctx c(nullptr, nullptr, "test");
                    SetGlobal(V::game_pause, 0);
                }
                runner.Run(60, false);
            }

            for (int32_t n = 1; n <= 4; ++n) {
                CInstance* p = runner.Player(n);
                if (MatchRunner::Read(p, V::dead).real() != 0) continue;
                Ctx c(p, p, "test");
                CallScript(c, Scr::scr_player_die, {});
                runner.Run(2, false);
            }
            ASSERT_EQ(MatchRunner::Count(Obj::obj_endgamemenu), 1);
            runner.Run(300, false);  // the title settled at the top edge
            const SavedPicture end = SaveStandInPicture(runner, "standin_end" + tag);
            ASSERT_EQ(end.width, uint32_t(window.width));
            // "DEFEAT" lies whole inside the window: its red ink is there,
            // and none of it at the top edge.
            EXPECT_GT(RedInk(end, 0, end.height / 3), 2000);
            EXPECT_EQ(RedInk(end, 0, 3), 0);
        }
        {
            MatchRunner runner(KW_GAME_DATA);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.map = 4;
            ASSERT_TRUE(runner.Start(setup)) << runner.Error();
            runner.Run(400, false);
            // By day: the floor's tint white, the wave's caption at the top.
            MatchRunner::Write(runner.Ctrl(), V::day_var, 1);
            MatchRunner::Write(runner.Ctrl(), V::day_dir, 1);
            MatchRunner::Write(runner.Ctrl(), V::day_change, 1);
            MatchRunner::Write(runner.Ctrl(), V::game_farthestwave_string, "DAY 2");
            runner.Run(200, false);
            CInstance* p = runner.Player(1);
            MatchRunner::Write(p, V::help_me_fd, 1);
            MatchRunner::Write(p, V::help_me_fd2, 1);
            SaveStandInPicture(runner, "standin_void_day" + tag);
        }
        {
            // A quiet match: the pause before the first wave, held (no wave
            // comes with an introduction of its own, no enemy downs a
            // player), the start flash faded.
            MatchRunner runner(KW_GAME_DATA);
            MatchRunner::SetDrawing(false);
            ASSERT_TRUE(runner.Start(MatchSetup{})) << runner.Error();
            runner.Run(10, false);
            MatchRunner::Write(runner.Ctrl(), V::waveend_delay, 100000);
            runner.Run(120, false);
            // The four bots' signs from the match camera: each reads "BOT".
            {
                BotSignWatch watch;
                MatchRunner::SetDrawing(true);
                for (int32_t f = 0; f < 3; ++f) {
                    watch.NextFrame();
                    runner.Step();
                }
                MatchRunner::SetDrawing(false);
                const SavedPicture shot = ReadScreen();
                WritePicture("standin_bot_signs" + tag, shot);
                ASSERT_EQ(watch.signs.size(), 4u);
                for (const BotSignWatch::Sign& sign : watch.signs) {
                    const SignReading read = ReadBotSign(shot, sign);
                    EXPECT_TRUE(read.holes == std::vector<int>({2, 1, 0}) && read.lastIsT)
                        << "the sign over (" << sign.x1 + 8 << ", " << sign.y1 + 9 << "): " << read.Text();
                }
            }
            // Every introduction card, settled in the middle (a boss's under
            // its own caption).
            CInstance* ctrl = runner.Ctrl();
            for (const IntroductionCard& card : IntroductionCards) {
                SCOPED_TRACE(card.name);
                for (const auto& [id, value] :
                     {std::pair{V::introduction_fd, 1}, std::pair{V::introduction_fd2, 0}, std::pair{V::introduction_fd3, 0},
                      std::pair{V::introduction_which, card.frame}, std::pair{V::is_boss_wave, int(card.frame >= 10)}})
                    MatchRunner::Write(ctrl, id, value);
                runner.Run(60, false);
                const SavedPicture shot = SaveStandInPicture(runner, std::string("standin_intro_") + card.name + tag);
                ASSERT_EQ(shot.width, uint32_t(window.width));
                ASSERT_EQ(MatchRunner::Read(ctrl, V::introduction_which).real(), card.frame);
                // The figure reads against the card all round its outline,
                // keeps out of the card's text, where there are more stands
                // apart from the others, and shows its enemy's body colour.
                const CardOnScreen on{shot};
                const std::vector<double> outline = OutlineContrasts(on);
                ASSERT_GT(outline.size(), 300u);
                const auto faint = std::count_if(outline.begin(), outline.end(), [](double d) { return d < 60; });
                EXPECT_LE(double(faint) / double(outline.size()), 0.05) << faint << " of " << outline.size();
                EXPECT_EQ(FigureInTextRows(on), 0);
                EXPECT_EQ(FiguresApart(on), card.figures);
                EXPECT_GE(FigureShare(on, card.body), 0.2) << "of the figure in its enemy's body colour";
            }

            // Paused there (as the match controller pauses): the TV frame
            // covers the window to its edges, also when the window is a
            // pixel wider than 16:9 (1863 x 1047).
            {
                Ctx c(nullptr, nullptr, "test");
                SetGlobal(V::game_pause, 1);
            }
            Create(Obj::obj_ingamemenu);
            runner.Run(60, false);
            const SavedPicture paused = SaveStandInPicture(runner, "standin_paused" + tag);
            ASSERT_EQ(paused.width, uint32_t(window.width));
            for (uint32_t x : {0u, paused.width - 1})
                for (uint32_t y = 0; y < paused.height; ++y) {
                    const uint8_t* rgb = paused.At(x, y);
                    ASSERT_LE(int(std::max({rgb[0], rgb[1], rgb[2]})), 20) << "the frame leaves pixel " << x << "," << y;
                }
        }
        StopPictureDevice();
    }
}

}  // namespace
