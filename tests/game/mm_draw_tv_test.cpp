// The menu draw's last section: the character page's prompts and back icon,
// the TV head with its crown and screen, and the render state the event
// leaves behind.
#include "tests/game/mm_draw_fixture.h"

#include <array>
#include <cstdio>
#include <string>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

const std::vector<std::string> TvCalls = {
    "d3d_transform_set_identity", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_x",
    "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "d3d_transform_add_translation",
    "draw_set_alpha", "draw_sprite_ext", "draw_text", "texture_set_interpolation", "texture_set_repeat",
    "background_get_texture", "sprite_get_texture", "random", "choose", "d3d_model_draw", "d3d_draw_wall",
    "draw_set_blend_mode", "d3d_set_lighting"};

// The recorder's log with texture pointers shown as "tex" (their numbers
// change from run to run); background_get_texture and sprite_get_texture
// lines show which texture each wall gets.
std::string Log(const BuiltinRecorder& rec)
{
    std::string out;
    for (const auto& c : rec.Calls()) {
        out += c.name;
        for (size_t i = 0; i < c.args.size(); ++i) {
            const bool texture = (c.name == "d3d_draw_wall" && i == 6) || (c.name == "d3d_model_draw" && i == 4);
            if (texture) {
                out += " tex";
            } else if (std::isnan(c.args[i])) {
                out += " \"" + c.texts[i] + "\"";
            } else {
                out += ' ';
                BuiltinRecorder::AppendNumber(out, c.args[i]);
            }
        }
        out += '\n';
    }
    return out;
}

class PromptsAndTvTest : public MenuDrawTest {
protected:
    void SetSlots(const std::array<int, 4>& joined, const std::array<int, 4>& done)
    {
        for (int n = 1; n <= 4; ++n) {
            WriteAt(menu, V::plyr_joined, n, joined[n - 1]);
            WriteAt(menu, V::plyr_done, n, done[n - 1]);
        }
    }
    void Fades(double player, double any, double stat, double start)
    {
        Write(menu, V::fd_player, player);
        Write(menu, V::fd_any, any);
        Write(menu, V::fd_static, stat);
        Write(menu, V::cam_start_game_now, start);
    }
    void Seed(int seed)
    {
        Ctx c(menu, menu, "test");
        CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {seed});
    }
    void Run()
    {
        Ctx c(menu, menu, "test");
        mm_draw::PromptsAndTv(c);
    }
    static std::string Texts(const BuiltinRecorder& rec)
    {
        std::string out;
        for (const auto& call : rec.Of("draw_text")) out += call.texts[2] + "|";
        return out;
    }
};

TEST_F(PromptsAndTvTest, GoldenLogOnTheCharacterPageWithTwoReadyPlayers)
{
    // Slots 1 and 3 ready: "to continue" twice; the page open, so the head,
    // the portrait and the title static are drawn at alpha 0, slid by 110.
    SetSlots({1, 0, 1, 0}, {1, 0, 1, 0});
    Fades(1, 1, 1, 0);
    Write(menu, V::uxb_fd2, 0.5);
    Write(menu, V::port_timey, 3);
    WriteAt(menu, V::wearable_on, 6, 1);
    Write(ctrlp, V::icon_spr_a, 70);
    Write(ctrlp, V::icon_spr_back, 63);
    Write(ctrlp, V::mdl_head_tvbig, 5);
    Write(ctrlp, V::mdl_crown, 6);
    // Drawn once unrecorded: the section reports no error (the recorder
    // itself complains when it reads a texture pointer as a number).
    const size_t errors = quiet->Count();
    Run();
    EXPECT_EQ(quiet->Count(), errors) << quiet->Last();
    Seed(7);
    BuiltinRecorder rec(TvCalls);
    Run();
    const std::string prompt =
        "d3d_transform_add_rotation_y 90\n"
        "d3d_transform_add_rotation_x 90\n"
        "d3d_transform_add_rotation_z -90\n"
        "d3d_transform_add_scaling 0.03 0.03 0.03\n"
        "d3d_transform_add_translation 0 -40 10\n";
    const std::string continuePrompt = prompt +
                                       "draw_set_alpha 1\n"
                                       "draw_sprite_ext 70 0 0 -130 2.75 2.75 0 16777215 1\n"
                                       "draw_text 0 0 \"to continue\"\n"
                                       "d3d_transform_set_identity\n";
    EXPECT_EQ(Log(rec), continuePrompt + continuePrompt + prompt +
                            "draw_sprite_ext 63 0 -2200 0 2.5 2.5 0 16777215 1\n"
                            "d3d_transform_set_identity\n"
                            "texture_set_interpolation 0\n"
                            "draw_set_alpha 1\n"
                            "d3d_transform_set_identity\n"
                            "d3d_transform_add_translation 0 0 0\n"
                            "d3d_transform_add_rotation_z 90\n"
                            "d3d_transform_add_translation 0 0 0\n"
                            "draw_set_alpha 0\n"
                            "texture_set_repeat 1\n"
                            "background_get_texture 232\n"
                            "d3d_model_draw 5 130 -8 4 tex\n"
                            "texture_set_repeat 1\n"
                            "d3d_model_draw 6 150 -8 52 tex\n"
                            "draw_set_blend_mode 0\n"
                            "draw_set_alpha 0\n"
                            "texture_set_repeat 1\n"
                            "background_get_texture 28\n"
                            "d3d_draw_wall 134 -19 9.5 134 21 46.5 tex 1 1\n"
                            "random 0.1\n"
                            "draw_set_alpha 0\n"
                            "texture_set_interpolation 0\n"
                            "texture_set_repeat 1\n"
                            "sprite_get_texture 106 3\n"
                            "d3d_draw_wall 133.5 -19 46.5 133.5 21 9.5 tex 1 1\n"
                            "texture_set_interpolation 1\n"
                            "draw_set_blend_mode 1\n"
                            "random 0.25\n"
                            "draw_set_alpha 0\n"
                            "texture_set_repeat 1\n"
                            "background_get_texture 28\n"
                            "d3d_draw_wall 134 -19 9.5 134 21 46.5 tex 1 1\n"
                            "texture_set_repeat 1\n"
                            "choose 45 46 47\n"
                            "background_get_texture 45\n"
                            "d3d_draw_wall 133.5 -19 9.5 133.5 21 46.5 tex 1 1\n"
                            "draw_set_blend_mode 1\n"
                            "draw_set_alpha 0\n"
                            "texture_set_repeat 1\n"
                            "choose 45 46 47\n"
                            "background_get_texture 47\n"
                            "d3d_draw_wall 133.5 -19 9.5 133.5 21 46.5 tex 1 1\n"
                            "texture_set_interpolation 0\n"
                            "draw_set_alpha 0\n"
                            "texture_set_repeat 1\n"
                            "choose 45 46 47\n"
                            "background_get_texture 47\n"
                            "d3d_draw_wall 133.5 -19 9.5 133.5 21 46.5 tex 1 1\n"
                            "texture_set_interpolation 1\n"
                            "draw_set_blend_mode 0\n"
                            "draw_set_alpha 1\n"
                            "d3d_transform_set_identity\n"
                            "texture_set_interpolation 0\n"
                            "d3d_set_lighting 1\n"
                            "draw_set_alpha 1\n");
    EXPECT_EQ(GameHarness::Read(menu, "i").real(), 4);
}

TEST_F(PromptsAndTvTest, TitlePageScreenShowsFlickeringStaticAndNoPortrait)
{
    SetSlots({0, 0, 0, 0}, {0, 0, 0, 0});
    Fades(0, 0, 1, 0);
    Write(menu, V::port_timey, 13);
    Seed(11);
    for (int frame = 0; frame < 20; ++frame) {
        BuiltinRecorder rec(TvCalls);
        Run();
        // Nobody joined and the page closed: no prompt, no back icon.
        EXPECT_EQ(Texts(rec), "");
        EXPECT_TRUE(rec.Of("draw_sprite_ext").empty());
        const auto alphas = rec.Of("draw_set_alpha");
        // 1, head 1, backing 1, portrait, title static, opening static,
        // start static, then the two resets.
        ASSERT_EQ(alphas.size(), 9u);
        EXPECT_EQ(alphas[1].args[0], 1);
        EXPECT_EQ(alphas[2].args[0], 1);
        EXPECT_EQ(alphas[3].args[0], 0);
        EXPECT_GE(alphas[4].args[0], 0.75);
        EXPECT_LT(alphas[4].args[0], 1.0);
        EXPECT_EQ(alphas[5].args[0], 0);
        EXPECT_EQ(alphas[6].args[0], 0);
        // The static picks one of the three noise images per layer.
        const auto backgrounds = rec.Of("background_get_texture");
        ASSERT_EQ(backgrounds.size(), 6u);
        for (size_t k = 3; k < 6; ++k) {
            EXPECT_GE(backgrounds[k].args[0], Bg::bg_static1_3);
            EXPECT_LE(backgrounds[k].args[0], Bg::bg_static3_3);
        }
        EXPECT_EQ(rec.Of("d3d_draw_wall").size(), 6u);
        EXPECT_EQ(rec.Of("sprite_get_texture")[0].args[1], 13);
    }
}

TEST_F(PromptsAndTvTest, PromptFollowsWhoIsStillChoosing)
{
    Fades(0.5, 1, 1, 0);
    struct Case {
        std::array<int, 4> joined, done;
        const char* texts;
        int continueIcons;
        double i;  // the loop counter after the section (9 = untouched)
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, "", 0, 4},
        {{1, 0, 0, 0}, {0, 0, 0, 0}, "select your character with 'left stick'|", 0, 9},
        {{1, 1, 0, 0}, {1, 0, 0, 0}, "select your character with 'left stick'|", 0, 9},
        {{1, 0, 1, 0}, {1, 0, 1, 0}, "to continue|to continue|", 2, 4},
        // a ready flag on a free slot still counts for the continue prompt
        {{0, 1, 0, 0}, {1, 1, 0, 0}, "to continue|to continue|", 2, 4},
    };
    for (const Case& k : cases) {
        SetSlots(k.joined, k.done);
        Write(menu, V::i, 9);
        BuiltinRecorder rec(TvCalls);
        Run();
        EXPECT_EQ(Texts(rec), k.texts);
        const auto sprites = rec.Of("draw_sprite_ext");
        // the continue icons at alpha 1, then the back icon at the page fade
        ASSERT_EQ(sprites.size(), size_t(k.continueIcons) + 1);
        for (int n = 0; n < k.continueIcons; ++n) EXPECT_EQ(sprites[n].args[8], 1);
        EXPECT_EQ(sprites.back().args[2], -2200);
        EXPECT_EQ(sprites.back().args[8], 0.5);
        EXPECT_EQ(GameHarness::Read(menu, "i").real(), k.i);
    }
    // The back icon only while the page is up at all.
    Write(menu, V::fd_player, 1e-11);
    SetSlots({0, 0, 0, 0}, {0, 0, 0, 0});
    BuiltinRecorder rec(TvCalls);
    Run();
    EXPECT_TRUE(rec.Of("draw_sprite_ext").empty());
}

TEST_F(PromptsAndTvTest, CrownOnlyWhenOwnedAndTheProfileIsReady)
{
    Fades(0, 1, 1, 0);
    struct Case {
        Val isXbone, inited, owned;
        bool crown;
    };
    const Case cases[] = {
        {Val(0), Val(0), Val(1), true},
        {Val(0), Val(0), Val(0), false},
        {Val(1), Val(0), Val(1), false},
        {Val(1), Val(1), Val(1), true},
        {Val("0"), Val(1), Val(1), true},  // a flag that is no number hands over to the next
        {Val(0), Val(0), Val(1 + 1e-11), true},
        {Val(0), Val(0), Val(1.001), false},
    };
    for (const Case& k : cases) {
        Ctx c(menu, menu, "test");
        SetGlobal(V::is_xbone, k.isXbone);
        SetGlobal(V::xbone_inited, k.inited);
        WriteAt(menu, V::wearable_on, 6, k.owned);
        BuiltinRecorder rec(TvCalls);
        Run();
        EXPECT_EQ(rec.Of("d3d_model_draw").size(), k.crown ? 2u : 1u);
        EXPECT_EQ(rec.Of("texture_set_repeat").size(), k.crown ? 8u : 7u);
    }
}

TEST_F(PromptsAndTvTest, EventEndsWithTheSameRenderStateOnEveryPage)
{
    const std::string reset =
        "draw_set_blend_mode 0\n"
        "draw_set_alpha 1\n"
        "d3d_transform_set_identity\n"
        "texture_set_interpolation 0\n"
        "d3d_set_lighting 1\n"
        "draw_set_alpha 1\n";
    for (double go : {0.0, 2.0, 6.0, 20.0}) {
        Write(menu, V::go_in, go);
        Fades(go == 6 ? 1.004 : 0, go == 0 ? 0 : 1, 0.5, go == 20 ? 1.05 : 0);
        SetSlots({1, 1, 0, 0}, {1, 0, 0, 0});
        BuiltinRecorder rec({"draw_set_blend_mode", "draw_set_alpha", "d3d_transform_set_identity",
                             "texture_set_interpolation", "d3d_set_lighting"});
        Draw();
        const std::string log = rec.Log();
        ASSERT_GE(log.size(), reset.size());
        EXPECT_EQ(log.substr(log.size() - reset.size()), reset) << "go_in " << go;
    }
}

}  // namespace
