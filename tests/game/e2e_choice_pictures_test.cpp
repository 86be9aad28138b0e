// The choice screens as a player sees them at 1280 x 720 and at the default
// window (1863 x 1047): the weapon and superpower screens with one, three
// and six items held (six scrolled to both ends), browsed to every card that
// stays in view, the bonus card's row, the tutorial's strip over a weapon
// screen, and the "NEXT ENEMY!" card. Each state is saved as the player sees
// it (to be looked at), and then drawn with the GUI at 0.8 of its size in
// the middle of the picture: anything laid out past the window's edges
// shows in the band around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/views.h"
#include "engine/world/instance.h"
#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

constexpr PictureWindow ChoiceWindows[] = {{"720p", 1280, 720}, {"default", 1863, 1047}};

// The GUI's scale and place in the framed pictures.
constexpr double Frame = 0.8;

void Destroy(int32_t object)
{
    Ctx c(nullptr, nullptr, "test");
    for (With w(c, object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

CInstance* Open(int32_t screen)
{
    Ctx c(nullptr, nullptr, "test");
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, screen});
    return MatchRunner::Find(screen);
}

// Closes the screen as a choice does (its match runs on).
void Close(MatchRunner& runner, int32_t screen)
{
    Destroy(screen);
    Ctx c(nullptr, nullptr, "test");
    SetGlobal(V::game_pause, 0);
    runner.Run(30, false);
}

// The match controller holds the first `n` weapons (or superpowers) of a
// fixed list, in slots 1 on, and nothing else.
void Hold(bool weapons, int32_t n)
{
    static const int32_t kinds[] = {16, 2, 3, 4, 5, 6, 7, 8};
    const VariableId pool = weapons ? V::wep_pool : V::dream_pool;
    for (int32_t k = 1; k <= 41; ++k) {
        SetOn(Obj::obj_ctrl, pool, 0, ArrayIndex_Make(k, 2));
        SetOn(Obj::obj_ctrl, pool, 0, ArrayIndex_Make(k, 3));
    }
    for (int32_t s = 0; s < n; ++s) {
        SetOn(Obj::obj_ctrl, pool, 1, ArrayIndex_Make(kinds[s], 2));
        SetOn(Obj::obj_ctrl, pool, double(s + 1), ArrayIndex_Make(kinds[s], 3));
    }
    SetOn(Obj::obj_ctrl, weapons ? V::wep_pool_amount : V::dream_pool_amount, double(n));
    // The HUD's strip of what is held, as a choice makes it.
    Ctx c(nullptr, nullptr, "test");
    for (With w(c, Obj::obj_ctrl); w; w.Next())
        CallScript(c, weapons ? Scr::scr_get_loadout : Scr::scr_get_dreamloadout, {});
}

// The highlight on card `q`, settled there.
void Highlight(CInstance* screen, int32_t q, int32_t cards)
{
    MatchRunner::Write(screen, V::which_choose, q);
    MatchRunner::Write(screen, V::which_choose_smoove, q);
    Ctx c(screen, screen, "test");
    for (int32_t k = 1; k <= cards; ++k) Set(c, V::upgrade, k, 1, Val(k == q ? 1 : 0));
}

// Where the band may differ all the same.
struct Allowed {
    // The columns (GUI x about the centre, in design pixels) of a choice
    // screen's backdrop sheet, which hangs from the top edge with most of
    // its rows above it; they come into view as a long loadout scrolls down.
    double sheetHalfWidth = 0;
    // The tutorial's guide, drawn through a projection of its own at the
    // window's lower left corner, in colours drawn anew every frame.
    bool guide = false;
};

// Shows or hides every instance of the objects.
std::function<void(bool)> Drawers(std::vector<int32_t> objects)
{
    return [objects](bool on) {
        for (int32_t object : objects)
            for (int32_t n = 0; CInstance* i = MatchRunner::Find(object, n); ++n) i->visible = on ? 1 : 0;
    };
}

// Draws the player's picture and saves it as `name`; then draws the GUI at
// 0.8 of its size in the middle of the picture, with only the objects `keep`
// drawing, once as they are and once with what is looked at taken away
// (`show` false), and counts the pixels of the band around it that differ,
// but where `allowed` says. The framed pictures are read from the frame
// itself, and saved only where some differ.
int DrawnOutside(MatchRunner& runner, const std::string& name, const std::vector<int32_t>& keep,
                 const std::function<void(bool)>& show, Allowed allowed = {})
{
    MatchRunner::SetDrawing(true);
    for (int32_t f = 0; f < 2; ++f) runner.Step();
    WritePicture(name, ReadScreen());
    const float w = static_cast<float>(BackBufferWidth), h = static_cast<float>(BackBufferHeight);
    // The band shows the room's picture as it stands, unchanging: nothing
    // but what is looked at (and what it needs to be drawn) is drawn.
    std::vector<CInstance*> hidden;
    {
        Ctx c(nullptr, nullptr, "test");
        for (With all(c, -3); all; all.Next())
            if (c.self->visible && std::find(keep.begin(), keep.end(), c.self->object_index) == keep.end()) {
                c.self->visible = 0;
                hidden.push_back(c.self);
            }
    }
    {
        Ctx c(nullptr, nullptr, "test");
        CallBuiltin(c, KWL_BUILTIN("display_set_gui_maximise"),
                    {Frame, Frame, std::floor(w * (1 - Frame) / 2), std::floor(h * (1 - Frame) / 2)});
    }
    runner.Step();
    const SavedPicture framed = ReadScreen();
    show(false);
    runner.Step();
    const SavedPicture without = ReadScreen();
    show(true);
    {
        Ctx c(nullptr, nullptr, "test");
        CallBuiltin(c, KWL_BUILTIN("display_set_gui_size"), {-1, -1});
    }
    for (CInstance* i : hidden) i->visible = 1;
    MatchRunner::SetDrawing(false);
    EXPECT_EQ(framed.width, uint32_t(w)) << name;
    EXPECT_EQ(without.width, uint32_t(w)) << name;
    if (framed.width != uint32_t(w) || without.width != uint32_t(w)) return -1;
    // The band, less two pixels of the rectangle's own edge (it covers one
    // pixel past the GUI's size) and of smoothing.
    const double x0 = std::floor(w * (1 - Frame) / 2) - 2, y0 = std::floor(h * (1 - Frame) / 2) - 2;
    const double x1 = x0 + Frame * w + 4, y1 = y0 + Frame * h + 4;
    int lit = 0;
    for (uint32_t y = 0; y < framed.height; ++y)
        for (uint32_t x = 0; x < framed.width; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            if (allowed.guide && std::hypot(x - 155.0, y - (h - 155.0)) < 330) continue;
            if (y < y0 && std::abs(x - w / 2) < Frame * allowed.sheetHalfWidth * h / 1080 + 2) continue;
            const uint8_t *a = framed.At(x, y), *b = without.At(x, y);
            lit += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
        }
    EXPECT_EQ(lit, 0) << name << ": drawn past the window's edge";
    if (lit) {
        WritePicture(name + "_framed", framed);
        WritePicture(name + "_framed_without", without);
    }
    return lit;
}

TEST(ChoicePictures, TheChoiceScreensLieInsideTheWindow)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    for (const PictureWindow& window : ChoiceWindows) {
        SCOPED_TRACE(window.name);
        const std::string tag = std::string("_") + window.name;
        ClientSizeKept kept;
        ASSERT_TRUE(StartPictureDevice(window.width, window.height));
        {
            MatchRunner runner(KW_GAME_DATA);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.skipTutorial = false;
            setup.bots = 3;  // player 1 stands idle: no screen closes by itself
            ASSERT_TRUE(runner.Start(setup)) << runner.Error();
            runner.Run(120, false);
            ASSERT_EQ(BackBufferWidth, window.width);
            ASSERT_EQ(BackBufferHeight, window.height);

            // The tutorial at its choosing lesson over the weapon screen,
            // its reels stopped.
            CInstance* tutorial = MatchRunner::Find(Obj::obj_tutorial);
            ASSERT_NE(tutorial, nullptr);
            // The controller diagram has slid away past the left edge, as
            // the lesson takes it.
            MatchRunner::Write(tutorial, V::tut_pt, 4);
            Open(Obj::obj_upgrade_screen);
            runner.Run(130, false);
            MatchRunner::Write(tutorial, V::tut_fd4, 0);
            DrawnOutside(runner, "choice_tutorial" + tag, {Obj::obj_upgrade_screen, Obj::obj_tutorial},
                         Drawers({Obj::obj_upgrade_screen}), {860, true});
            Close(runner, Obj::obj_upgrade_screen);
            Destroy(Obj::obj_tutorial);

            for (const bool weapons : {true, false}) {
                const int32_t object = weapons ? Obj::obj_upgrade_screen : Obj::obj_dream_screen;
                const std::string kind = weapons ? "weapon" : "superpower";
                for (const int32_t held : {1, 3, 6}) {
                    SCOPED_TRACE(kind + " screen, " + std::to_string(held) + " held");
                    Hold(weapons, held);
                    CInstance* screen = Open(object);
                    ASSERT_NE(screen, nullptr);
                    runner.Run(130, false);
                    const std::string name = "choice_" + kind + "_" + std::to_string(held) + tag;
                    // Browsed to each card with three held; the first card
                    // highlighted (as it opens) otherwise.
                    for (int32_t q = held == 3 ? 1 : 2; q <= (held == 3 ? 3 : 2); ++q) {
                        Highlight(screen, q, 3);
                        runner.Run(2, false);
                        DrawnOutside(runner, name + "_card" + std::to_string(q), {object}, Drawers({object}), {860});
                    }
                    if (held == 6) {
                        // Scrolled down to the first row.
                        MatchRunner::Write(screen, V::stacking_y_goto, 135);
                        runner.Run(60, false);
                        DrawnOutside(runner, name + "_scrolled", {object}, Drawers({object}), {860});
                    }
                    Close(runner, object);
                }
            }

            // Four weapon cards (superpower 23 held): the sheet of four and
            // the row slid to the second and third card. Further on (the
            // fourth card) the row slides its first card past the left edge,
            // as it is laid out.
            Hold(true, 3);
            SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(23, 2));
            CInstance* four = Open(Obj::obj_upgrade_screen);
            ASSERT_NE(four, nullptr);
            EXPECT_EQ(MatchRunner::Read(four, V::choice_amt).real(), 4);
            runner.Run(160, false);
            for (int32_t q = 2; q <= 3; ++q) {
                Highlight(four, q, 4);
                runner.Run(2, false);
                DrawnOutside(runner, "choice_weapon_four_card" + std::to_string(q) + tag, {Obj::obj_upgrade_screen},
                             Drawers({Obj::obj_upgrade_screen}), {860});
            }
            Close(runner, Obj::obj_upgrade_screen);

            // "NEXT ENEMY!": the introduction settled in the middle.
            CInstance* ctrl = runner.Ctrl();
            MatchRunner::Write(ctrl, V::tutorial_over, 1);
            MatchRunner::Write(ctrl, V::is_boss_wave, 0);
            MatchRunner::Write(ctrl, V::introduction_which, 3);
            MatchRunner::Write(ctrl, V::introduction_fd, 0.9);
            MatchRunner::Write(ctrl, V::introduction_fd2, 1);
            MatchRunner::Write(ctrl, V::introduction_fd3, 1);
            DrawnOutside(runner, "next_enemy" + tag, {Obj::obj_hud},
                         [ctrl](bool on) { MatchRunner::Write(ctrl, V::introduction_fd, on ? 0.9 : 0); });
            EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
        }
        StopPictureDevice();
    }
}

}  // namespace
