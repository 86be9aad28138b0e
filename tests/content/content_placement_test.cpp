// Stand-in pictures drawn at a place, scale and origin the game states must
// fit that place: painted at the manifest's size and origin and laid where
// the game draws them at 1280 x 720, at the window a 1366 x 768 screen gives
// (1309 x 736) and at the default window (1863 x 1048), their opaque pixels
// lie inside the window (or the cell given to them) and clear of the words
// and the figures the game draws over them; a ground that the game writes
// on is plain there and sets the words' colour off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/lib/content_manifest.h"
#include "tools/lib/content_pictures.h"

namespace {

const PictureText& PlacementText()
{
    static const PictureText text(ManifestBuildOptions().fontFolder);
    return text;
}

const Manifest& PlacementManifest()
{
    static const Manifest manifest = [] {
        Manifest m;
        std::string error;
        EXPECT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &m, &error)) << error;
        return m;
    }();
    return manifest;
}

const ManifestSprite& SpriteRow(const std::string& name)
{
    static const ManifestSprite none;
    for (const ManifestSprite& s : PlacementManifest().sprites)
        if (s.name == name) return s;
    ADD_FAILURE() << name << " is not in the manifest";
    return none;
}

struct Window {
    double w, h, s;  // the GUI's width and height, and its scale (h / 1080)
};
constexpr Window Windows[] = {{1280, 720, 720 / 1080.0}, {1309, 736, 736 / 1080.0}, {1863, 1048, 1048 / 1080.0}};

struct Box {
    double x0, y0, x1, y1;
    bool Holds(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Where the game draws the sprite: the GUI point its origin lands on and
// the scale.
struct Placement {
    double x, y, scale;
};

enum class Keep {
    Clear,  // no opaque pixel in the box
    Plain,  // one ground colour in the box, opaque, setting `ink` off by 3:1 or more
};

struct Words {
    const char* what;
    Box box;
    Keep keep;
    uint32_t ink = 0;                             // RRGGBB, for Plain
    std::function<bool(double, double)> within = nullptr;  // where it lies, when not a box
    bool Holds(double x, double y) const { return within ? within(x, y) : box.Holds(x, y); }
};

double Channel(uint32_t c)
{
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgb)
{
    return 0.2126 * Channel(rgb >> 16 & 255) + 0.7152 * Channel(rgb >> 8 & 255) + 0.0722 * Channel(rgb & 255);
}

double Contrast(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

enum class Bounds {
    Window,    // every opaque pixel inside the window
    Sideways,  // inside the window's width (it slides in from above)
    Cell,      // inside `cell`, the room the game leaves it beside its neighbours
};

// One way the game draws a stand-in: where, and the words over it.
struct Drawn {
    const char* how;
    std::vector<std::string> sprites;
    std::vector<int32_t> frames;  // empty: every frame but 0 (a sheet whose frame 0 is never drawn)
    std::function<std::vector<Placement>(const Window&)> places;
    Bounds bounds;
    std::function<Box(const Window&, const Placement&)> cell;  // for Bounds::Cell
    std::function<std::vector<Words>(const Window&)> words;
};

// Each picture painted once for all the places and windows it is tried at.
const ImageDescription& Painted(const std::string& name, const ManifestSprite& row, int32_t frame)
{
    static std::map<std::pair<std::string, int32_t>, ImageDescription> painted;
    auto [it, added] = painted.try_emplace({name, frame});
    if (added) {
        EXPECT_TRUE(ContentPictures_Sprite(PlacementText(), name, row.width, row.height, frame, &it->second)) << name;
    }
    return it->second;
}

// An opaque pixel: a quarter opaque or more (the faintest edges of a shape
// may spill over by their antialiasing).
constexpr uint32_t Opaque = 64;

void CheckDrawn(const Drawn& d, const Window& win)
{
    for (const std::string& name : d.sprites) {
        const ManifestSprite& row = SpriteRow(name);
        std::vector<int32_t> frames = d.frames;
        if (frames.empty())
            for (int32_t f = 1; f < row.frames; ++f) frames.push_back(f);
        for (int32_t frame : frames) {
            const ImageDescription& image = Painted(name, row, frame);
            ASSERT_EQ(image.width, row.width) << name;
            for (const Placement& at : d.places(win)) {
                SCOPED_TRACE(name + " frame " + std::to_string(frame) + " at " + std::to_string(at.x) + "," +
                             std::to_string(at.y));
                const Box cell = d.cell ? d.cell(win, at) : Box{0, 0, win.w, win.h};
                const std::vector<Words> words = d.words ? d.words(win) : std::vector<Words>{};
                int outside = 0;
                std::vector<int> marked(words.size(), 0), seen(words.size(), 0);
                std::vector<uint32_t> ground(words.size(), 0);
                // Only a plain ground looks at the pixels that are not opaque.
                const bool plain =
                    std::any_of(words.begin(), words.end(), [](const Words& w) { return w.keep == Keep::Plain; });
                for (int32_t v = 0; v < image.height; ++v)
                    for (int32_t u = 0; u < image.width; ++u) {
                        const uint32_t p = image.pixels[size_t(v) * size_t(image.width) + size_t(u)];
                        const bool opaque = (p >> 24) >= Opaque;
                        if (!opaque && !plain) continue;
                        // The pixel's centre in the GUI.
                        const double x = at.x + (u + 0.5 - row.originX) * at.scale;
                        const double y = at.y + (v + 0.5 - row.originY) * at.scale;
                        if (opaque) {
                            const bool inside = d.bounds == Bounds::Sideways ? x >= 0 && x < win.w
                                                : d.bounds == Bounds::Cell  ? cell.Holds(x, y)
                                                                            : x >= 0 && x < win.w && y >= 0 && y < win.h;
                            outside += !inside;
                        }
                        for (size_t k = 0; k < words.size(); ++k) {
                            if (words[k].keep == Keep::Clear && !opaque) continue;
                            if (!words[k].Holds(x, y)) continue;
                            if (words[k].keep == Keep::Clear) {
                                ++marked[k];
                            } else {
                                if (seen[k]++ == 0) ground[k] = p;
                                marked[k] += p != ground[k];
                            }
                        }
                    }
                EXPECT_EQ(outside, 0) << "opaque pixels outside the room the game gives it (" << d.how << ")";
                for (size_t k = 0; k < words.size(); ++k) {
                    EXPECT_EQ(marked[k], 0) << "marks under " << words[k].what << " (" << d.how << ")";
                    if (words[k].keep != Keep::Plain) continue;
                    EXPECT_GT(seen[k], 0) << words[k].what << ": the sprite does not reach the words";
                    EXPECT_GE(ground[k] >> 24, 230u) << words[k].what << ": no ground under the words";
                    EXPECT_GE(Contrast(ground[k] & 0xFFFFFF, words[k].ink), 3.0)
                        << words[k].what << " on the ground " << std::hex << (ground[k] & 0xFFFFFF);
                }
            }
        }
    }
}

// The choice screens' banner at each stacking of the loadout rows (0 to 2
// extra rows, the banner lowered 135 design pixels a row), with the
// caption at 50 and the rows of icons, all at full fade.
std::vector<Placement> BannerPlaces(const Window& win)
{
    std::vector<Placement> places;
    for (int stacking = 0; stacking <= 2; ++stacking) places.push_back({win.w / 2, 135.0 * stacking * win.s, win.s});
    return places;
}

// The caption and the icon rows over the banner, for the banner placed at
// stacking `stacking`: half pitch P and icon half size (hw, hh) in design
// pixels; the caption about `captionHalf` either side of the centre.
std::vector<Words> BannerWords(const Window& win, int stacking, double P, double hw, double hh, double captionHalf,
                               uint32_t ink)
{
    const double s = win.s, sy = 135.0 * stacking * s;
    std::vector<Words> words = {
        {"the caption", {win.w / 2 - captionHalf * s, 20 * s, win.w / 2 + captionHalf * s, 80 * s}, Keep::Plain, ink}};
    for (int j = 0; j <= stacking; ++j) {
        const double y = 0.175 * win.h + (stacking ? sy : 0) - 0.14 * win.h * j;
        words.push_back({"a row of icons",
                         {win.w / 2 - (4 * P + hw) * s, y - hh * s, win.w / 2 + (4 * P + hw) * s, y + hh * s},
                         Keep::Plain,
                         ink});
    }
    return words;
}

// Where the tutorial's guide figure reaches over the GUI: its three shapes
// turn about (155, h - 155) in plain GUI pixels, none of their corners
// farther than 180 from it (the ellipsoids' poles at twice the cube's half
// size, under 90), and are drawn through the perspective whose eye stands at
// (w / 2, h / 2, w) over the GUI's plane: a pixel is reached when the line
// from the eye through it meets that ball. A window of the same height
// reaches farther right the wider it is (the eye draws back, and the ball's
// far side is pulled towards the middle): the reach at any width from the
// window's own up.
bool FigureReaches(const Window& win, double x, double y)
{
    for (const double wider : {1.0, 1.5, 2.0, 3.0, 5.0, 10.0, 1000.0}) {
        const double w = win.w * wider, ex = w / 2, ey = win.h / 2, ez = w;
        const double dx = x - ex, dy = y - ey, cx = 155 - ex, cy = win.h - 155 - ey;
        const double along = (cx * dx + cy * dy + ez * ez) / (dx * dx + dy * dy + ez * ez);
        const double ax = cx - along * dx, ay = cy - along * dy, az = -ez + along * ez;
        if (ax * ax + ay * ay + az * az <= 180 * 180) return true;
    }
    return false;
}

TEST(ContentPlacementTest, StandInsFitWhereTheGameDrawsThemAndKeepClearOfItsWords)
{
    ASSERT_TRUE(PlacementText().HasFont());
    const std::vector<Drawn> table = {
        // The end screen's title sheet hangs from the top edge, its origin
        // there; the players' rows and the stats start at 0.34 of the height.
        {"end screen title",
         {"spr_gameover_paper"},
         {0, 1},
         [](const Window& w) { return std::vector<Placement>{{w.w / 2, 0, w.s}}; },
         Bounds::Window,
         nullptr,
         [](const Window& w) {
             return std::vector<Words>{{"the players' rows and the stats", {0, 0.34 * w.h, w.w, w.h}, Keep::Clear}};
         }},
        // The tutorial's advance icon, centred 76 (pulsing by 5 %) from the
        // right edge at 0.9 of the height, under neither the lesson's three
        // lines (from 360 at 0.838 of the height, up to 52 characters of the
        // monospaced 36-pixel face at 0.96) nor the hold-to-skip line.
        {"tutorial advance icon",
         {"spr_btn_dialouge_skip_2", "spr_btn_dialouge_skip_ps", "spr_btn_dialouge_skip_esc"},
         {0},
         [](const Window& w) {
             return std::vector<Placement>{{w.w - 76 * 0.95 * w.s, 0.9 * w.h, w.s},
                                           {w.w - 76 * 1.05 * w.s, 0.9 * w.h, w.s}};
         },
         Bounds::Window,
         nullptr,
         [](const Window& w) {
             const double s = w.s;
             return std::vector<Words>{
                 {"the lesson", {360 * s, 0.838 * w.h, (360 + 52 * 36 * 0.61 * 0.96) * s, 0.838 * w.h + 3 * 48 * 0.96 * s},
                  Keep::Clear},
                 {"hold to skip", {w.w - 520 * s, 0.767 * w.h - 60 * s, w.w - 15 * s, 0.767 * w.h}, Keep::Clear}};
         }},
        // The HUD's loadout strip: weapons from the top left at 0.16, 85
        // apart from 50, rows 76 apart; superpower badges on paper cards
        // from the top right at 0.3, as far apart. Each keeps to its cell.
        {"HUD weapon strip",
         {"spr_weps"},
         {},
         [](const Window& w) {
             return std::vector<Placement>{{50 * w.s, 50 * w.s, 0.16 * w.s}, {50 * w.s + 85 * 6 * w.s, 126 * w.s, 0.16 * w.s}};
         },
         Bounds::Cell,
         [](const Window& w, const Placement& at) {
             return Box{std::max(0.0, at.x - 42.5 * w.s), std::max(0.0, at.y - 38 * w.s), at.x + 42.5 * w.s,
                        at.y + 38 * w.s};
         },
         nullptr},
        {"HUD superpower strip",
         {"spr_dreams", "spr_paper_back"},
         {},
         [](const Window& w) {
             return std::vector<Placement>{{w.w - 50 * w.s, 50 * w.s, 0.3 * w.s}};
         },
         Bounds::Cell,
         [](const Window& w, const Placement& at) {
             return Box{at.x - 42.5 * w.s, std::max(0.0, at.y - 38 * w.s), std::min(w.w, at.x + 42.5 * w.s),
                        at.y + 38 * w.s};
         },
         nullptr},
        // The choice screens' rows of held icons: weapons at 0.32, 210
        // apart; superpowers at 0.8, 160 apart. Each keeps to its cell.
        {"choice screen weapon row",
         {"spr_weps"},
         {},
         [](const Window& w) { return std::vector<Placement>{{w.w / 2, 0.175 * w.h, 0.32 * w.s}}; },
         Bounds::Cell,
         [](const Window& w, const Placement& at) {
             return Box{at.x - 105 * w.s, at.y - 70 * w.s, at.x + 105 * w.s, at.y + 70 * w.s};
         },
         nullptr},
        // The weapon screen's cards (the picture of each candidate at 0.45,
        // the highlighted one lifted 42 and at 0.55, at most 0.65 held), 350
        // apart about the centre: they keep above the tutorial's strip (from
        // 0.774 of the height), which is drawn over the screen while the
        // tutorial asks for the first weapon. Their ground shadows lie on the
        // sheet at 0.92, inside the window.
        {"choice screen weapon cards",
         {"spr_weps"},
         {},
         [](const Window& w) {
             std::vector<Placement> places;
             for (double dx : {-350.0, 0.0, 350.0}) {
                 places.push_back({w.w / 2 + dx * w.s, 0.72 * w.h, 0.45 * w.s});
                 places.push_back({w.w / 2 + dx * w.s, 0.72 * w.h - 42 * w.s, 0.55 * w.s});
                 places.push_back({w.w / 2 + dx * w.s, 0.72 * w.h - 50 * w.s, 0.65 * w.s});
             }
             return places;
         },
         Bounds::Cell,
         [](const Window& w, const Placement&) { return Box{0, 0, w.w, 0.774 * w.h}; },
         nullptr},
        {"choice screen weapon shadows",
         {"spr_weps"},
         {},
         [](const Window& w) {
             return std::vector<Placement>{{w.w / 2 - 350 * w.s, 0.92 * w.h, 0.45 * w.s},
                                           {w.w / 2 + 350 * w.s, 0.92 * w.h, 0.45 * w.s}};
         },
         Bounds::Window,
         nullptr,
         nullptr},
        // The panel's first row of held weapons at 0.035 of the height (six
        // to ten held, before the panel is scrolled) stays inside the window.
        {"choice screen weapon first row",
         {"spr_weps"},
         {},
         [](const Window& w) { return std::vector<Placement>{{w.w / 2, 0.035 * w.h, 0.32 * w.s}}; },
         Bounds::Window,
         nullptr,
         nullptr},
        // What stands on the window's bottom edge (its origin there) shows
        // whole: the sticker sheets at the GUI scale, the enemy introduction
        // card at 0.85 of it; the last rows of the window stay clear.
        {"sheets standing on the bottom edge",
         {"spr_weapons_stickersheet", "spr_weapons_stickersheet_4"},
         {0},
         [](const Window& w) { return std::vector<Placement>{{w.w / 2, w.h, w.s}}; },
         Bounds::Cell,
         [](const Window& w, const Placement&) { return Box{0, 0, w.w, w.h - 5 * w.s}; },
         nullptr},
        {"introduction card standing on the bottom edge",
         {"spr_enemintro"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         [](const Window& w) { return std::vector<Placement>{{w.w / 2, w.h, 0.85 * w.s}}; },
         Bounds::Cell,
         [](const Window& w, const Placement&) { return Box{0, 0, w.w, w.h - 5 * w.s}; },
         nullptr},
        // The tutorial's controls sheets (pad and keyboard), slid fully in:
        // the origin, 56 in from the sheet's left edge, at 20 from the
        // window's left edge and at 0.78 of the height, drawn at 0.8. The
        // sheet's first columns lie past the left edge; what it shows lies
        // inside the window, and none of its keys, sticks, buttons and
        // labels where the guide figure turns over its lower left, which
        // the figure (added at 0.85) washes out to white: at 1280 x 720 and
        // 1309 x 736 the label "dash: left Shift" lay all under it, the
        // Shift key, D and the pad's sticks up to two thirds.
        {"tutorial controls sheets",
         {"spr_controller_diagram", "spr_controller_diagram_kb"},
         {0},
         [](const Window& w) { return std::vector<Placement>{{20 * w.s, 0.78 * w.h, 0.8 * w.s}}; },
         Bounds::Window,
         nullptr,
         [](const Window& w) {
             return std::vector<Words>{{"the guide figure's reach", {}, Keep::Clear, 0,
                                        [w](double x, double y) { return FigureReaches(w, x, y); }}};
         }},
        {"choice screen superpower row",
         {"spr_dreams"},
         {},
         [](const Window& w) { return std::vector<Placement>{{w.w / 2, 0.175 * w.h, 0.8 * w.s}}; },
         Bounds::Cell,
         [](const Window& w, const Placement& at) {
             return Box{at.x - 80 * w.s, at.y - 0.07 * w.h, at.x + 80 * w.s, at.y + 0.07 * w.h};
         },
         nullptr},
    };
    for (const Window& win : Windows) {
        SCOPED_TRACE(std::to_string(int(win.w)) + "x" + std::to_string(int(win.h)));
        for (const Drawn& d : table) {
            SCOPED_TRACE(d.how);
            Drawn once = d;
            if (once.frames.empty() && SpriteRow(d.sprites[0]).frames == 1) once.frames = {0};
            CheckDrawn(once, win);
        }
        // The choice screens' banners, one stacking at a time: the caption
        // ("YOUR WEAPONS" white; "YOUR SUPERPOWERS" dark blue) and the rows
        // of icons lie on a plain ground.
        for (int stacking = 0; stacking <= 2; ++stacking) {
            SCOPED_TRACE("stacking " + std::to_string(stacking));
            const Placement at = BannerPlaces(win)[size_t(stacking)];
            CheckDrawn({"weapon choice banner",
                        {"spr_weapon_back"},
                        {0},
                        [&](const Window&) { return std::vector<Placement>{at}; },
                        Bounds::Sideways,
                        nullptr,
                        [&](const Window& w) { return BannerWords(w, stacking, 105, 80, 67, 260, 0xFFFFFF); }},
                       win);
            CheckDrawn({"superpower choice banner",
                        {"spr_superpower_back"},
                        {0},
                        [&](const Window&) { return std::vector<Placement>{at}; },
                        Bounds::Sideways,
                        nullptr,
                        [&](const Window& w) { return BannerWords(w, stacking, 80, 100, 100, 330, 0x00308A); }},
                       win);
        }
    }
}

// The credits card and the menu's logo stand in the same page frame, the
// logo at 0.038 where the card is at 0.03 and turned up to 1.5 degrees
// about the page's upright axis through its origin: the card, drawn after
// the logo, keeps clear of where the logo lies in its plane, or it dims
// the half of the logo in front of it.
TEST(ContentPlacementTest, TheCreditsCardLeavesTheMenuLogoClear)
{
    ASSERT_TRUE(PlacementText().HasFont());
    const Manifest& m = PlacementManifest();
    double mx = 0, my = 0;
    bool found = false;
    for (const ManifestRoom& room : m.rooms)
        for (const ManifestPlacement& p : room.instances)
            if (room.name == "rm_mm" && p.object == "obj_mm") mx = p.x, my = p.y, found = true;
    ASSERT_TRUE(found);
    const ManifestSprite& card = SpriteRow("spr_credits");
    const ManifestSprite& logo = SpriteRow("spr_lslogofortv_full");
    ImageDescription image;
    ASSERT_TRUE(ContentPictures_Sprite(PlacementText(), card.name, card.width, card.height, 0, &image));
    // The logo at (x - 1, y - 305), scales 0.8 and 0.8, carried into the
    // card's frame (its turn only narrows it there); the card at (x, y - 292), 1.4.
    const double ratio = 0.038 / 0.03;
    const double left = ratio * (mx - 1 - 0.8 * logo.originX), right = ratio * (mx - 1 + 0.8 * (logo.width - logo.originX));
    const double top = ratio * (my - 305 - 0.8 * logo.originY), bottom = ratio * (my - 305 + 0.8 * (logo.height - logo.originY));
    int under = 0, card_pixels = 0;
    for (int32_t v = 0; v < image.height; ++v)
        for (int32_t u = 0; u < image.width; ++u) {
            if ((image.pixels[size_t(v) * size_t(image.width) + size_t(u)] >> 24) < Opaque) continue;
            ++card_pixels;
            const double x = mx + (u + 0.5 - card.originX) * 1.4, y = my - 292 + (v + 0.5 - card.originY) * 1.4;
            under += x >= left && x < right && y >= top && y < bottom;
        }
    EXPECT_EQ(under, 0) << "card pixels under the logo, rows to " << (bottom - (my - 292)) / 1.4;
    EXPECT_GT(card_pixels, card.width * card.height / 2) << "a card is still there for the words";
}

}  // namespace
