// The menu draw's achievements wall, render reset, couch and flush.
#include "tests/game/mm_draw_fixture.h"

#include <algorithm>
#include <map>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

const std::vector<std::string> kWallCalls = {
    "draw_set_alpha",     "d3d_set_lighting",  "texture_set_repeat",         "draw_set_alpha_test_ref_value",
    "background_get_texture", "d3d_draw_wall", "draw_set_blend_mode",        "d3d_transform_set_identity",
    "d3d_model_draw",     "draw_flush",
};

class MenuWallTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        SetGlobal(V::is_xbone, 0);
        SetGlobal(V::xbone_inited, 0);
        for (int n = 1; n <= 14; ++n) Complete(n, 0);
        Write(menu, V::go_in, 0);
        Write(menu, V::ach_fd, 0);
        Write(menu, V::ach_fd2, 0);
        Write(menu, V::uxa_fd, 0);
        Write(menu, V::fd_player, 0);
        Write(menu, V::which_ach_item_selected, 1);
        Write(menu, V::cam_start_game_now, 0);
        // The fixture does not run the step-wise model loader: model indices by hand.
        Write(ctrlp, V::mdl_doorknob, 3);
        Write(ctrlp, V::mdl_sofa, 4);
    }
    void Complete(int n, Val flag)
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::ach_pool, n, 2, std::move(flag));
    }
    void OpenPage(double selected)
    {
        Write(menu, V::go_in, 40);
        Write(menu, V::ach_fd, 1);
        Write(menu, V::ach_fd2, 1);
        Write(menu, V::which_ach_item_selected, selected);
    }
    void Wall()
    {
        Ctx c(menu, menu, "test");
        mm_draw::Wall(c);
    }
    // The plaque a wall quad shows, from its corners at rest.
    static int PlaqueAt(const BuiltinRecorder::Call& wall)
    {
        const int column = int((wall.args[0] - 32.5) / 40) + 1;
        return column + (wall.args[2] == 150 ? 0 : 7);
    }
    std::string Num(int32_t n) { return std::to_string(n); }
};

TEST_F(MenuWallTest, RoomAndWallDrawWithoutRuntimeErrors)
{
    Complete(2, 1);
    OpenPage(2);
    const size_t before = quiet->Count();
    Ctx c(menu, menu, "test");
    mm_draw::Room(c);
    mm_draw::Wall(c);
    EXPECT_EQ(quiet->Count(), before) << quiet->Last();
}

TEST_F(MenuWallTest, PlaquesAreVisitedColumnByColumnAndLeaveTheCounters)
{
    BuiltinRecorder rec({"d3d_draw_wall"});
    Write(menu, V::i, "left over");
    Write(menu, V::ii, Val());
    Wall();
    std::vector<int> order;
    for (const auto& w : rec.Calls()) order.push_back(PlaqueAt(w));
    EXPECT_EQ(order, (std::vector<int>{1, 8, 2, 9, 3, 10, 4, 11, 5, 12, 6, 13, 7, 14}));
    EXPECT_EQ(GameHarness::Read(menu, "i").real(), 8);
    EXPECT_EQ(GameHarness::Read(menu, "ii").real(), 3);
}

// Achievements 9 and 10, 11 and 12 hang each other's pictures, as the table
// says; the wall takes the picture from the table, not from the number.
TEST_F(MenuWallTest, CompletedPlaquesShowTheirTablesPicture)
{
    for (int n = 1; n <= 14; ++n) Complete(n, 1);
    BuiltinRecorder rec({"background_get_texture", "d3d_draw_wall"});
    Wall();
    std::map<int, double> picture;
    const auto& calls = rec.Calls();
    ASSERT_EQ(calls.size(), 28u);
    for (size_t k = 0; k < calls.size(); k += 2) picture[PlaqueAt(calls[k + 1])] = calls[k].args[0];
    const std::map<int, double> expected = {
        {1, Bg::bg_poster1},   {2, Bg::bg_poster2},   {3, Bg::bg_poster3},   {4, Bg::bg_poster4},
        {5, Bg::bg_poster5},   {6, Bg::bg_poster6},   {7, Bg::bg_poster7},   {8, Bg::bg_poster8},
        {9, Bg::bg_poster10},  {10, Bg::bg_poster9},  {11, Bg::bg_poster12}, {12, Bg::bg_poster11},
        {13, Bg::bg_poster13}, {14, Bg::bg_poster14},
    };
    EXPECT_EQ(picture, expected);
    EXPECT_EQ(Bg::bg_poster10, 216);
    EXPECT_EQ(Bg::bg_poster9, 215);
}

// Page open, plaque 3 (locked) under the cursor, plaque 4 completed: the
// whole section once, reviewed by eye.
TEST_F(MenuWallTest, GoldenLogWithThePageOpenOnALockedPlaque)
{
    Complete(4, 1);
    OpenPage(3);
    Write(menu, V::cam_start_game_now, 1);
    BuiltinRecorder rec(kWallCalls);
    Wall();
    const std::string sofa = Num(GameHarness::Read(ctrlp, "mdl_sofa").i32());
    const std::string blank = "background_get_texture " + Num(Bg::bg_poster0) + "\n";
    auto locked = [&](const char* wall) {
        return "draw_set_alpha 0.2\nd3d_set_lighting 1\ntexture_set_repeat 1\n" + blank + wall;
    };
    EXPECT_EQ(rec.Log(),
              locked("d3d_draw_wall 32.5 -145 150 67.5 -145 105 0 1 1\n") +
                  locked("d3d_draw_wall 32.5 -145 100 67.5 -145 55 0 1 1\n") +
                  locked("d3d_draw_wall 72.5 -145 150 107.5 -145 105 0 1 1\n") +
                  locked("d3d_draw_wall 72.5 -145 100 107.5 -145 55 0 1 1\n") +
                  "draw_set_alpha 0.85\nd3d_set_lighting 0\ntexture_set_repeat 1\n"
                  "background_get_texture " + Num(Bg::bg_poster0_sel) + "\n"
                  "d3d_draw_wall 112.5 -145 150 147.5 -145 105 0 1 1\n" +
                  locked("d3d_draw_wall 112.5 -145 100 147.5 -145 55 0 1 1\n") +
                  "draw_set_alpha 0.5\nd3d_set_lighting 1\n"
                  "draw_set_alpha_test_ref_value 60\ntexture_set_repeat 1\n"
                  "background_get_texture " + Num(Bg::bg_poster4) + "\n"
                  "d3d_draw_wall 152.5 -145 150 187.5 -145 105 0 1 1\n"
                  "draw_set_alpha_test_ref_value 0\n" +
                  locked("d3d_draw_wall 152.5 -145 100 187.5 -145 55 0 1 1\n") +
                  locked("d3d_draw_wall 192.5 -145 150 227.5 -145 105 0 1 1\n") +
                  locked("d3d_draw_wall 192.5 -145 100 227.5 -145 55 0 1 1\n") +
                  locked("d3d_draw_wall 232.5 -145 150 267.5 -145 105 0 1 1\n") +
                  locked("d3d_draw_wall 232.5 -145 100 267.5 -145 55 0 1 1\n") +
                  locked("d3d_draw_wall 272.5 -145 150 307.5 -145 105 0 1 1\n") +
                  locked("d3d_draw_wall 272.5 -145 100 307.5 -145 55 0 1 1\n") +
                  "draw_set_alpha_test_ref_value 0\n"
                  "draw_set_alpha 1\n"
                  "draw_set_blend_mode 0\n"
                  "d3d_set_lighting 1\n"
                  "d3d_transform_set_identity\n"
                  "texture_set_repeat 1\n"
                  "d3d_model_draw " + sofa + " 0 540 0 0\n"
                  "draw_flush\n");
}

// Look of a plaque by completion and selection, and its face by whether the
// page is open (ach_fd) and the selection.
TEST_F(MenuWallTest, PlaqueStyleFollowsCompletionSelectionAndFade)
{
    struct Case {
        const char* what;
        Val flag;
        double goIn, achFd, achFd2, selected;
        double alpha, lighting, thisAch;
        int32_t face;
    };
    const int32_t own = Bg::bg_poster5;
    const Case cases[] = {
        {"locked at rest", 0, 0, 0, 0, 5, 0.5, 1, 0, Bg::bg_poster00},
        {"locked, page open", 0, 40, 1, 1, 1, 0.2, 1, 0, Bg::bg_poster0},
        {"locked, selected", 0, 40, 1, 1, 5, 0.85, 0, 0, Bg::bg_poster0_sel},
        {"locked, selected, first frame", 0, 40, 1, 0, 5, 0.85, 0, 0, Bg::bg_poster0_sel},
        {"locked, selected, page closing", 0, 40, 0, 0.5, 5, 0.85, 0, 0, Bg::bg_poster00},
        {"selected off the page", 0, 2, 1, 1, 5, 0.2, 1, 0, Bg::bg_poster0},
        {"completed at rest", 1, 0, 0, 0, 5, 1, 1, 0, own},
        {"completed, page half open", 1, 40, 1, 0.5, 1, 0.75, 1, 0, own},
        {"completed, selected", 1, 40, 1, 1, 5, 1, 0, 1, own},
        {"flag near 0 counts as 0", 1e-11, 0, 0, 0, 5, 0.5, 1, 0, Bg::bg_poster00},
        {"flag held as text counts as completed", "0", 0, 0, 0, 5, 1, 1, 0, own},
        {"selection within the tolerance", 0, 40, 1, 1, 5 + 5e-11, 0.85, 0, 0, Bg::bg_poster0_sel},
        {"selection beyond the tolerance", 0, 40, 1, 1, 5 + 1e-9, 0.2, 1, 0, Bg::bg_poster0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Complete(5, k.flag);
        Write(menu, V::go_in, k.goIn);
        Write(menu, V::ach_fd, k.achFd);
        Write(menu, V::ach_fd2, k.achFd2);
        Write(menu, V::which_ach_item_selected, k.selected);
        BuiltinRecorder rec({"draw_set_alpha", "d3d_set_lighting", "background_get_texture"});
        Wall();
        // Plaque 5 is the wall's ninth visit.
        const auto alphas = rec.Of("draw_set_alpha");
        const auto lights = rec.Of("d3d_set_lighting");
        const auto faces = rec.Of("background_get_texture");
        ASSERT_EQ(faces.size(), 14u);
        EXPECT_NEAR(alphas[8].args[0], k.alpha, 1e-12);
        EXPECT_EQ(lights[8].args[0], k.lighting);
        EXPECT_EQ(faces[8].args[0], k.face);
    }
}

// this_ach is set per plaque before it is drawn: only the selected completed
// plaque reads 1, and the pulled-out spot is the same from every place.
TEST_F(MenuWallTest, SelectedCompletedPlaqueSlidesToOneSpotInFrontOfColumnFour)
{
    for (int n = 1; n <= 14; ++n) Complete(n, 1);
    BuiltinRecorder rec({"d3d_draw_wall"});
    const int visit[] = {1, 8, 2, 9, 3, 10, 4, 11, 5, 12, 6, 13, 7, 14};
    for (int n : {1, 7, 8, 14}) {
        SCOPED_TRACE(n);
        OpenPage(n);
        rec.Clear();
        Wall();
        const size_t at = std::find(std::begin(visit), std::end(visit), n) - std::begin(visit);
        const auto& a = rec.Calls().at(at).args;
        EXPECT_EQ((std::vector<double>(a.begin(), a.begin() + 6)),
                  (std::vector<double>{152.5, -47, 105, 187.5, -47, 60}));
    }
    // Halfway: ach_fd2 0.5 and uxa_fd 0.5 give a quarter of the way.
    OpenPage(1);
    Write(menu, V::ach_fd2, 0.5);
    Write(menu, V::uxa_fd, 0.5);
    Write(menu, V::fd_player, 1);
    rec.Clear();
    Wall();
    const auto& a = rec.Calls().at(0).args;
    EXPECT_EQ((std::vector<double>(a.begin(), a.begin() + 6)),
              (std::vector<double>{62.5, -220.5, 138.75, 97.5, -220.5, 93.75}));
    // Right after a move the new plaque starts from its place on the wall.
    Write(menu, V::uxa_fd, 1);
    Write(menu, V::fd_player, 0);
    rec.Clear();
    Wall();
    EXPECT_EQ(rec.Calls().at(0).args[0], 32.5);
    EXPECT_EQ(GameHarness::Read(menu, "this_ach").real(), 0);  // plaque 14, last drawn
}

// Before a console user is set up, every plaque is drawn as not completed.
TEST_F(MenuWallTest, ConsoleBeforeUserSetUpShowsEveryPlaqueLocked)
{
    for (int n = 1; n <= 14; ++n) Complete(n, 1);
    OpenPage(4);
    SetGlobal(V::is_xbone, 1);
    BuiltinRecorder rec({"background_get_texture", "draw_set_alpha_test_ref_value"});
    Wall();
    for (const auto& call : rec.Of("background_get_texture"))
        EXPECT_TRUE(call.args[0] == Bg::bg_poster0 || call.args[0] == Bg::bg_poster0_sel);
    EXPECT_EQ(rec.Of("draw_set_alpha_test_ref_value").size(), 1u);  // the reset after the wall
    SetGlobal(V::xbone_inited, 1);
    rec.Clear();
    Wall();
    EXPECT_EQ(rec.Of("draw_set_alpha_test_ref_value").size(), 29u);
}

}  // namespace
