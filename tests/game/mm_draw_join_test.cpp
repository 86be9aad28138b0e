// The menu draw's join panels: the panel row's frame, the four slot states,
// how many panels show for the join count and the first-person mode, and the
// panels' alphas.
#include "tests/game/mm_draw_fixture.h"

#include <array>
#include <string>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

const std::vector<std::string> PanelCalls = {
    "d3d_transform_set_identity", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_x",
    "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "d3d_transform_add_translation",
    "draw_set_halign", "texture_set_interpolation", "draw_set_font", "draw_set_alpha",
    "draw_text_transformed", "draw_sprite_ext"};

class JoinPanelsTest : public MenuDrawTest {
protected:
    void SetSlots(const std::array<int, 4>& joined, const std::array<int, 4>& done)
    {
        int n = 1;
        for (int j : joined) WriteAt(menu, V::plyr_joined, n++, j);
        n = 1;
        for (int d : done) WriteAt(menu, V::plyr_done, n++, d);
    }
    void OwnNoWearable()
    {
        for (int k = 0; k <= 6; ++k) WriteAt(menu, V::wearable_on, k, 0);
    }
    void Run()
    {
        Ctx c(menu, menu, "test");
        mm_draw::JoinPanels(c);
    }
    // The labels drawn, in order ("p1" ... "p4").
    static std::string Labels(const BuiltinRecorder& rec)
    {
        std::string out;
        for (const auto& call : rec.Of("draw_text_transformed"))
            if (call.texts[2].size() == 2 && call.texts[2][0] == 'p') out += call.texts[2] + " ";
        return out;
    }
    // The prompt texts drawn, in order (everything but the labels).
    static std::string Prompts(const BuiltinRecorder& rec)
    {
        std::string out;
        for (const auto& call : rec.Of("draw_text_transformed"))
            if (!(call.texts[2].size() == 2 && call.texts[2][0] == 'p')) out += call.texts[2] + "|";
        return out;
    }
    int32_t Icon(const char* name) { return GameHarness::Read(ctrlp, name).i32(); }
};

TEST_F(JoinPanelsTest, GoldenLogOfEveryStateOnTheOpenPage)
{
    // Slot 1 ready, slot 2 choosing with a wearable owned, slot 3 the next
    // free slot; the pulse half-way.
    OwnNoWearable();
    WriteAt(menu, V::wearable_on, 4, 1);
    SetSlots({1, 1, 0, 0}, {1, 0, 0, 0});
    Write(menu, V::fd_player, 1);
    Write(menu, V::pulse_sz, 0.5);
    Write(menu, V::cam_start_game_now, 0);
    Write(ctrlp, V::fps_mode, 0);
    Write(ctrlp, V::icon_spr_a, 70);
    Write(ctrlp, V::icon_spr_x, 72.9);  // taken as a whole sprite index
    const size_t errors = quiet->Count();
    BuiltinRecorder rec(PanelCalls);
    Run();
    EXPECT_EQ(quiet->Count(), errors) << quiet->Last();
    // The shop page before the panels leaves the frame reset, the text
    // centred and the interpolation on: the panels begin with their font.
    EXPECT_EQ(rec.Log(),
              "draw_set_font 1\n"
              "d3d_transform_add_rotation_y 90\n"
              "d3d_transform_add_rotation_x 90\n"
              "d3d_transform_add_rotation_z -90\n"
              "d3d_transform_add_scaling 0.1 0.1 0.1\n"
              "d3d_transform_add_translation 0 40 100\n"
              // slot 1, ready: no bob, alpha 1.8
              "draw_set_alpha 1.8\n"
              "draw_set_halign 1\n"
              "draw_text_transformed -800 0 \"p1\" 1.1 1.1 0\n"
              "draw_set_halign 1\n"
              "draw_text_transformed -800 -100 \"ready!\" 0.5 0.5 0\n"
              // slot 2, choosing: bobs by 5, customise row then confirm row
              "draw_set_alpha 1.3\n"
              "draw_set_halign 1\n"
              "draw_text_transformed -400 -5 \"p2\" 1.1 1.1 0\n"
              "draw_set_halign 0\n"
              "draw_sprite_ext 72 0 -510 -205 1.2 1.2 0 16777215 1.3\n"
              "draw_text_transformed -450 -205 \"to customize\" 0.3 0.3 0\n"
              "draw_sprite_ext 70 0 -510 -105 1.2 1.2 0 16777215 1.3\n"
              "draw_text_transformed -450 -105 \"to confirm\" 0.3 0.3 0\n"
              // slot 3, free: a label of zero size and "to join"
              "draw_set_alpha 1\n"
              "draw_set_halign 1\n"
              "draw_text_transformed 400 -5 \"p3\" 0 0 0\n"
              "draw_set_halign 0\n"
              "draw_sprite_ext 70 0 290 -105 1.2 1.2 0 16777215 1\n"
              "draw_text_transformed 350 -105 \"to join\" 0.3 0.3 0\n"
              "draw_set_halign 1\n"
              "d3d_transform_set_identity\n");
}

TEST_F(JoinPanelsTest, PanelsFollowTheJoinCountAndTheFirstPersonMode)
{
    struct Case {
        std::array<int, 4> joined;
        int fpsMode;
        const char* labels;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, "p1 "},
        {{1, 0, 0, 0}, 0, "p1 p2 "},
        {{1, 1, 0, 0}, 0, "p1 p2 p3 "},
        {{1, 1, 1, 0}, 0, "p1 p2 p3 p4 "},
        {{1, 1, 1, 1}, 0, "p1 p2 p3 p4 "},
        // the count decides, not which slots joined
        {{0, 0, 1, 0}, 0, "p1 p2 "},
        {{1, 0, 1, 0}, 0, "p1 p2 p3 "},
        // first-person mode serves slot 1 alone
        {{1, 1, 1, 1}, 1, "p1 "},
        {{1, 0, 0, 0}, 1, "p1 "},
    };
    for (const Case& k : cases) {
        SetSlots(k.joined, {0, 0, 0, 0});
        Write(ctrlp, V::fps_mode, k.fpsMode);
        BuiltinRecorder rec(PanelCalls);
        Run();
        EXPECT_EQ(Labels(rec), k.labels) << "fps_mode " << k.fpsMode;
    }
    // A first-person mode that is not a number counts as not off.
    SetSlots({1, 1, 0, 0}, {0, 0, 0, 0});
    Write(ctrlp, V::fps_mode, "0");
    BuiltinRecorder rec(PanelCalls);
    Run();
    EXPECT_EQ(Labels(rec), "p1 ");
}

TEST_F(JoinPanelsTest, EachSlotStateShowsItsPrompts)
{
    Write(ctrlp, V::fps_mode, 0);
    struct Case {
        int joined;
        Val done;
        bool wearable;
        const char* prompts;
    };
    const Case cases[] = {
        {0, Val(0), true, "to join|"},
        {1, Val(0), false, "to confirm|"},
        {1, Val(0), true, "to customize|to confirm|"},
        {1, Val(1), true, "ready!|"},
        // a ready flag of another value or kind leaves only the label
        {1, Val(0.5), true, ""},
        {1, Val("1"), true, ""},
        // a free slot is free whatever its ready flag says
        {0, Val(1), false, "to join|"},
    };
    for (const Case& k : cases) {
        OwnNoWearable();
        if (k.wearable) WriteAt(menu, V::wearable_on, 6, 1);
        WriteAt(menu, V::plyr_joined, 1, k.joined);
        WriteAt(menu, V::plyr_done, 1, k.done);
        for (int n = 2; n <= 4; ++n) WriteAt(menu, V::plyr_joined, n, 0);
        Write(ctrlp, V::fps_mode, 1);  // slot 1 alone
        BuiltinRecorder rec(PanelCalls);
        Run();
        EXPECT_EQ(Prompts(rec), k.prompts) << "joined " << k.joined << " wearable " << k.wearable;
    }
    // A wearable flag that is not a number does not count as owned.
    OwnNoWearable();
    WriteAt(menu, V::wearable_on, 1, "1");
    SetSlots({1, 0, 0, 0}, {0, 0, 0, 0});
    BuiltinRecorder rec(PanelCalls);
    Run();
    EXPECT_EQ(Prompts(rec), "to confirm|");
}

TEST_F(JoinPanelsTest, AlphaAddsJoinedAndReadySharesAndTheStartTakesItAway)
{
    Write(ctrlp, V::fps_mode, 0);
    SetSlots({1, 1, 0, 0}, {1, 0, 0, 0});  // ready, choosing, free
    struct Case {
        double fdPlayer, start;
        double ready, choosing, free;
        double rowY;  // the panel row's translation along y
    };
    const Case cases[] = {
        {0, 0, 0.8, 0.3, 0, 40},        // another page: joined slots stay faintly
        {1, 0, 1.8, 1.3, 1, 40},        // the open page: every panel opaque
        {1, 0.225, 0, -0.5, -0.8, 152.5},  // the start: gone by 0.225
    };
    for (const Case& k : cases) {
        Write(menu, V::fd_player, k.fdPlayer);
        Write(menu, V::cam_start_game_now, k.start);
        BuiltinRecorder rec(PanelCalls);
        Run();
        const auto alphas = rec.Of("draw_set_alpha");
        ASSERT_EQ(alphas.size(), 3u);
        EXPECT_NEAR(alphas[0].args[0], k.ready, 1e-9);
        EXPECT_NEAR(alphas[1].args[0], k.choosing, 1e-9);
        EXPECT_NEAR(alphas[2].args[0], k.free, 1e-9);
        // the icons carry the same unclamped alpha as the texts
        const auto icons = rec.Of("draw_sprite_ext");
        ASSERT_FALSE(icons.empty());
        EXPECT_NEAR(icons.back().args[8], k.free, 1e-9);
        EXPECT_NEAR(rec.Of("d3d_transform_add_translation")[0].args[1], k.rowY, 1e-9);
    }
}

}  // namespace
