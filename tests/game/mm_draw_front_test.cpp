// The menu's front pages as drawn: the title page, the main list, the
// character heading with the map page, the difficulty page and the READY?
// summary. Golden logs of each page open and of the title page; the texts,
// positions and alphas the pages must show; two pages drawn while one closes
// and the other opens.
#include "tests/game/mm_draw_fixture.h"

#include <map>
#include <set>
#include <string>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

const std::vector<std::string> Drawing = {
    "draw_set_alpha", "draw_set_blend_mode", "d3d_set_lighting", "draw_set_alpha_test", "draw_set_halign",
    "draw_set_colour", "draw_set_font", "texture_set_interpolation", "d3d_transform_set_identity",
    "d3d_transform_add_rotation_x", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_z",
    "d3d_transform_add_scaling", "d3d_transform_add_translation", "draw_sprite_ext", "draw_text",
    "draw_text_transformed", "choose", "clamp"};

// A drawn text with the draw alpha and lighting in force when it was drawn.
struct Shown {
    double x, y, xscale, yscale, alpha;
    bool lit;
};

class MenuFrontTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        // At rest: no bump, no nudge, the beat at its middle, the prompt in place.
        for (VariableId v : {V::uxb_fd, V::uxb_fd2, V::sel_ux_fd, V::show_pressany_delay})
            Write(menu, v, 0);
        Write(menu, V::pulse_sz, 0.5);
        Write(ctrlp, V::icon_spr_a, 70);
        Write(ctrlp, V::icon_spr_x, 72);
        Write(ctrlp, V::icon_spr_back, 63);
        Write(ctrlp, V::icon_spr_shop, 64);
    }

    std::string Run(void (*section)(Ctx&))
    {
        BuiltinRecorder rec(Drawing);
        Ctx c(menu, menu, "test");
        section(c);
        return rec.Log();
    }

    // Every text drawn by the sections, by its text.
    std::map<std::string, Shown> Texts(std::initializer_list<void (*)(Ctx&)> sections)
    {
        BuiltinRecorder rec({"draw_set_alpha", "d3d_set_lighting", "draw_text_transformed", "draw_text"});
        Ctx c(menu, menu, "test");
        for (auto* s : sections) s(c);
        std::map<std::string, Shown> out;
        double alpha = 1;
        bool lit = true;
        for (const auto& call : rec.Calls()) {
            if (call.name == "draw_set_alpha") alpha = call.args[0];
            if (call.name == "d3d_set_lighting") lit = call.args[0] != 0;
            if (call.name == "draw_text") out[call.texts[2]] = {call.args[0], call.args[1], 1, 1, alpha, lit};
            if (call.name == "draw_text_transformed")
                out[call.texts[2]] = {call.args[0], call.args[1], call.args[3], call.args[4], alpha, lit};
        }
        return out;
    }

    std::vector<BuiltinRecorder::Call> Sprites(void (*section)(Ctx&))
    {
        BuiltinRecorder rec({"draw_sprite_ext"});
        Ctx c(menu, menu, "test");
        section(c);
        return rec.Calls();
    }

    static void PrintIfDifferent(const std::string& got, const std::string& want, const char* name)
    {
        if (got == want) return;
        if (FILE* f = std::fopen((std::string("/tmp/mm/") + name + ".log").c_str(), "w")) {
            std::fputs(got.c_str(), f);
            std::fclose(f);
        }
    }
};

using mm_draw::Difficulty;
using mm_draw::MainList;
using mm_draw::MapSelect;
using mm_draw::Ready;
using mm_draw::StartPrompts;

// The log of a page's sheet turned upright to face the camera, then scaled
// alike on every axis and placed at "x y z".
std::string Facing(const char* scale, const char* at, int turnZ = 90)
{
    return std::string("d3d_transform_add_rotation_y 90\n"
                       "d3d_transform_add_rotation_x 90\n"
                       "d3d_transform_add_rotation_z ") +
           std::to_string(turnZ) + "\nd3d_transform_add_scaling " + scale + " " + scale + " " + scale +
           "\nd3d_transform_add_translation " + at + "\n";
}

const std::string TitleGolden =
    "draw_set_alpha 1\n"
    "draw_set_blend_mode 0\n"
    "d3d_set_lighting 1\n"
    "draw_set_alpha 1\n"
    "draw_set_alpha_test 1\n"
    "draw_set_halign 1\n"
    "draw_set_colour 16777215\n"
    "d3d_transform_set_identity\n"
    + Facing("0.13", "0 130 500") +
    "draw_sprite_ext 0 0 0 0 0.38 0.38 0 16777215 0\n"
    "draw_set_alpha 1\n"
    "d3d_transform_set_identity\n"
    + Facing("0.07", "0 130 56") +
    "draw_set_font 1\n"
    "draw_set_halign 2\n"
    "draw_text -160 0 \"press\"\n"
    "draw_sprite_ext 70 0 -75 0 1.75 1.75 0 16777215 1\n"
    "draw_set_halign 0\n"
    "draw_text 10 0 \"to start\"\n"
    "d3d_transform_set_identity\n"
    + Facing("0.07", "0 130 46") +
    "draw_set_halign 1\n"
    "draw_set_alpha 1\n"
    "d3d_transform_set_identity\n"
    + Facing("0.13", "0 180 124") +
    "draw_sprite_ext 45 0 0 0 0.365 0.365 0 16777215 1\n"
    "d3d_transform_set_identity\n"
    "draw_set_font 0\n"
    "choose 0 0 0\n"
    "clamp 0 0 1\n"
    "draw_set_alpha 0\n"
    "d3d_set_lighting 0\n"
    + Facing("0.038", "1 -19 30") +
    "choose 0 0 0\n"
    "clamp 0 0 1.01\n"
    "draw_sprite_ext 105 0 -1 -305 0.8 0 0 16777215 0\n"
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "d3d_set_lighting 0\n"
    "draw_text_transformed 0 25 \"play game\" 2.1 0 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 106 \"how to\" 1 0 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 172 \"shop\" 1 0 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 238 \"options\" 1 0 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 304 \"the wall\" 1 0 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 370 \"credits\" 1 0 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 436 \"exit\" 1 0 0\n"
    "d3d_set_lighting 0\n"
    "draw_text_transformed 0 25 \">                     <\" 2.1 0 0\n"
    "d3d_transform_set_identity\n"
    + Facing("0.1", "1 30 140", -90) +
    "draw_set_alpha 0\n"
    "draw_set_font 1\n"
    "draw_text_transformed 0 0 \"character select\" 2 2 0\n"
    "draw_set_font 0\n"
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "draw_set_alpha 0\n"
    "texture_set_interpolation 0\n"
    "draw_text_transformed 0 -340 \"map select\" 2 2 0\n"
    "texture_set_interpolation 1\n"
    "draw_set_colour 16777215\n"
    "draw_text_transformed 0 150 \"zuzozoror\" 1.7 1.7 0\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 53 0 -360 -100 3 0 0 16777215 0\n"
    "draw_sprite_ext 53 1 -120 -100 2.4 0 0 4210752 0\n"
    "draw_sprite_ext 53 2 120 -100 2.4 0 0 4210752 0\n"
    "draw_sprite_ext 53 3 360 -100 2.4 0 0 4210752 0\n"
    "texture_set_interpolation 1\n"
    "draw_sprite_ext 70 0 -360 40 0.8 0.8 0 16777215 0\n"
    "d3d_transform_add_translation 0 1 0\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 92 0 -120 -100 3.5 0 0 12632256 0\n"
    "draw_sprite_ext 92 0 120 -100 3.5 0 0 12632256 0\n"
    "draw_sprite_ext 92 0 360 -100 3.5 0 0 12632256 0\n"
    "texture_set_interpolation 1\n"
    "d3d_transform_add_translation 0 -1 0\n"
    "draw_set_colour 16777215\n"
    "draw_text_transformed 0 350 \"< select >\" 1 1 0\n"
    "d3d_set_lighting 0\n"
    "draw_sprite_ext 63 0 -450 490 1 1 0 16777215 0\n"
    "draw_set_font 0\n"
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "draw_set_alpha 0\n"
    "draw_set_colour 16777215\n"
    "texture_set_interpolation 0\n"
    "draw_text_transformed 0 -340 \"difficulty select\" 1.65 0 0\n"
    "texture_set_interpolation 1\n"
    "draw_set_alpha 0\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 97 0 -200 -128 1.3 0 0 16777215 0\n"
    "texture_set_interpolation 1\n"
    "draw_text_transformed -200 -1 \"easy\" 1.5 0 0\n"
    "draw_set_alpha 0\n"
    "draw_text_transformed -200 59 \"(for babies)\" 0.8 0 0\n"
    "draw_set_alpha 0\n"
    "draw_text_transformed -200 94 \"(no tickets)\" 0.5 0 0\n"
    "draw_set_alpha 0\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 97 1 200 -150 1.7 0 0 16777215 0\n"
    "texture_set_interpolation 1\n"
    "draw_text_transformed 200 -1 \"normal\" 2 0 0\n"
    "draw_set_alpha 0\n"
    "draw_text_transformed 200 59 \"(for cool kids)\" 0.8 0 0\n"
    "draw_set_alpha 0\n"
    "draw_sprite_ext 70 0 200 149 0.8 0 0 16777215 0\n"
    "draw_text_transformed 0 350 \"< select >\" 1 1 0\n"
    "d3d_set_lighting 0\n"
    "draw_sprite_ext 63 0 -450 490 1 1 0 16777215 0\n"
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "draw_set_alpha 0\n"
    "draw_set_colour 16777215\n"
    "texture_set_interpolation 0\n"
    "draw_text_transformed 0 -280 \"READY?\" 3 3 0\n"
    "texture_set_interpolation 1\n"
    "draw_set_alpha 0\n"
    "draw_text_transformed 0 -140 \"map\" 0.5 0.5 0\n"
    "draw_set_alpha 0\n"
    "draw_set_alpha 0\n"
    "draw_text_transformed 0 10 \"difficulty\" 0.5 0 0\n"
    "draw_set_alpha 0\n"
    "draw_set_alpha 0\n"
    "draw_sprite_ext 70 0 0 330 1 1 0 16777215 0\n"
    "draw_text_transformed 0 400 \"to start game\" 1 1 0\n"
    "d3d_set_lighting 0\n"
    "draw_sprite_ext 63 0 -450 490 1 1 0 16777215 0\n"
    "d3d_transform_set_identity\n";
const std::string MainGolden =
    "choose 0 0 0\n"
    "clamp 5 0 1\n"
    "draw_set_alpha 1\n"
    "d3d_set_lighting 0\n"
    + Facing("0.038", "1 -19 30") +
    "choose 0 0 0\n"
    "clamp 1 0 1.01\n"
    "draw_sprite_ext 105 0 -1 -305 0.8 0.8 0 16777215 5\n"
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "d3d_set_lighting 0\n"
    "draw_text_transformed 0 25 \"play game\" 2.1 2.1 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 106 \"how to\" 1 1 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 172 \"shop\" 1 1 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 238 \"options\" 1 1 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 304 \"the wall\" 1 1 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 370 \"credits\" 1 1 0\n"
    "d3d_set_lighting 1\n"
    "draw_text_transformed 0 436 \"exit\" 1 1 0\n"
    "d3d_set_lighting 0\n"
    "draw_text_transformed 0 25 \">                     <\" 2.1 2.1 0\n";
const std::string MapGolden =
    "d3d_transform_set_identity\n"
    + Facing("0.1", "1 30 140", -90) +
    "draw_set_alpha 0\n"
    "draw_set_font 1\n"
    "draw_text_transformed 0 0 \"character select\" 2 2 0\n"
    "draw_set_font 0\n"
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "draw_set_alpha 1\n"
    "texture_set_interpolation 0\n"
    "draw_text_transformed 0 -340 \"map select\" 2 2 0\n"
    "texture_set_interpolation 1\n"
    "draw_set_colour 16777215\n"
    "draw_text_transformed 0 150 \"zuzozoror\" 1.7 1.7 0\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 53 0 -360 -100 3 3 0 16777215 1\n"
    "draw_sprite_ext 53 1 -120 -100 2.4 2.4 0 4210752 0.5\n"
    "draw_sprite_ext 53 2 120 -100 2.4 2.4 0 4210752 0.5\n"
    "draw_sprite_ext 53 3 360 -100 2.4 2.4 0 4210752 0.5\n"
    "texture_set_interpolation 1\n"
    "draw_sprite_ext 70 0 -360 40 0.8 0.8 0 16777215 1\n"
    "d3d_transform_add_translation 0 1 0\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 92 0 -120 -100 3.5 3.5 0 12632256 0.5\n"
    "draw_sprite_ext 92 0 120 -100 3.5 3.5 0 12632256 0.5\n"
    "draw_sprite_ext 92 0 360 -100 3.5 3.5 0 12632256 0.5\n"
    "texture_set_interpolation 1\n"
    "d3d_transform_add_translation 0 -1 0\n"
    "draw_set_colour 16777215\n"
    "draw_text_transformed 0 350 \"< select >\" 1 1 0\n"
    "d3d_set_lighting 0\n"
    "draw_sprite_ext 63 0 -450 490 1 1 0 16777215 0.8\n";
const std::string DifficultyGolden =
    "draw_set_font 0\n"
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "draw_set_alpha 1\n"
    "draw_set_colour 16777215\n"
    "texture_set_interpolation 0\n"
    "draw_text_transformed 0 -340 \"difficulty select\" 1.65 1.65 0\n"
    "texture_set_interpolation 1\n"
    "draw_set_alpha 0.4\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 97 0 -200 -128 1.3 1.3 0 16777215 0.4\n"
    "texture_set_interpolation 1\n"
    "draw_text_transformed -200 -1 \"easy\" 1.5 1.5 0\n"
    "draw_set_alpha 0.3\n"
    "draw_text_transformed -200 59 \"(for babies)\" 0.8 0.8 0\n"
    "draw_set_alpha 0.2\n"
    "draw_text_transformed -200 94 \"(no tickets)\" 0.5 0.5 0\n"
    "draw_set_alpha 0.9\n"
    "texture_set_interpolation 0\n"
    "draw_sprite_ext 97 1 200 -150 1.7 1.7 0 16777215 1\n"
    "texture_set_interpolation 1\n"
    "draw_text_transformed 200 -1 \"normal\" 2 2 0\n"
    "draw_set_alpha 0.66\n"
    "draw_text_transformed 200 59 \"(for cool kids)\" 0.8 0.8 0\n"
    "draw_set_alpha 1\n"
    "draw_sprite_ext 70 0 200 149 0.8 0.8 0 16777215 1\n"
    "draw_text_transformed 0 350 \"< select >\" 1 1 0\n"
    "d3d_set_lighting 0\n"
    "draw_sprite_ext 63 0 -450 490 1 1 0 16777215 0.8\n";
const std::string ReadyGolden =
    "d3d_transform_set_identity\n"
    + Facing("0.03", "1 -19 30") +
    "draw_set_alpha 1\n"
    "draw_set_colour 16777215\n"
    "texture_set_interpolation 0\n"
    "draw_text_transformed 0 -280 \"READY?\" 3 3 0\n"
    "texture_set_interpolation 1\n"
    "draw_set_alpha 0.3\n"
    "draw_text_transformed 0 -140 \"map\" 0.5 0.5 0\n"
    "draw_set_alpha 0.6\n"
    "draw_text_transformed 0 -100 \"viva dezoz\" 1.5 1.5 0\n"
    "draw_set_alpha 0.3\n"
    "draw_text_transformed 0 10 \"difficulty\" 0.5 0.5 0\n"
    "draw_set_alpha 0.6\n"
    "draw_text_transformed 0 50 \"easy\" 1.5 1.5 0\n"
    "draw_text_transformed 0 110 \"(for babies)\" 0.8 0.8 0\n"
    "draw_set_alpha 1\n"
    "draw_sprite_ext 70 0 0 330 1 1 0 16777215 1\n"
    "draw_text_transformed 0 400 \"to start game\" 1 1 0\n"
    "d3d_set_lighting 0\n"
    "draw_sprite_ext 63 0 -450 490 1 1 0 16777215 0.8\n"
    "d3d_transform_set_identity\n";

TEST_F(MenuFrontTest, TitlePageGoldenLog)
{
    // All page fades 0, the prompt in place: only the prompt and the title
    // logo can show; every page after them is drawn at alpha 0.
    std::string log;
    for (auto* s : {StartPrompts, MainList, MapSelect, Difficulty, Ready}) log += Run(s);
    PrintIfDifferent(log, TitleGolden, "title");
    EXPECT_EQ(log, TitleGolden);
}

TEST_F(MenuFrontTest, EachPageOpenGoldenLog)
{
    struct Case {
        VariableId fade;
        void (*section)(Ctx&);
        std::string golden;
        const char* name;
    };
    Write(menu, V::level_selected, 2);
    Write(menu, V::diff_selected, 1);
    for (const Case& k : {Case{V::fd_main, MainList, MainGolden, "main"}, Case{V::fd_level, MapSelect, MapGolden, "map"},
                          Case{V::fd_diff, Difficulty, DifficultyGolden, "difficulty"},
                          Case{V::fd_ready, Ready, ReadyGolden, "ready"}}) {
        Write(menu, V::fd_any, 1);
        Write(menu, k.fade, 1);
        const std::string log = Run(k.section);
        PrintIfDifferent(log, k.golden, k.name);
        EXPECT_EQ(log, k.golden) << k.name;
        Write(menu, k.fade, 0);
    }
}

TEST_F(MenuFrontTest, PromptReadsByPlatformAndProfile)
{
    struct Case {
        Val xbone, inited;
        const char* closing;
        double centre;  // of the first line's icon
        bool profileLine;
    };
    for (const Case& k : {Case{0, 0, "to start", -75, false}, Case{0, 1, "to start", -75, false},
                          Case{1, 0, "to start", -75, false}, Case{1, 1, "to continue", -170, true},
                          Case{1, 2, "to continue", -170, false}, Case{"1", 1, "to start", -75, false}}) {
        SetGlobal(V::is_xbone, k.xbone);
        SetGlobal(V::xbone_inited, k.inited);
        const auto texts = Texts({StartPrompts});
        const std::string what = std::string(k.closing) + " " + std::to_string(k.centre);
        ASSERT_TRUE(texts.count(k.closing)) << what;
        EXPECT_DOUBLE_EQ(texts.at(k.closing).x, k.centre + 85) << what;
        EXPECT_EQ(texts.count("to switch profile"), k.profileLine ? 1u : 0u) << what;
        const auto sprites = Sprites(StartPrompts);
        // Splash, first icon, (profile icon,) title logo.
        ASSERT_EQ(sprites.size(), k.profileLine ? 4u : 3u) << what;
        EXPECT_EQ(sprites[1].args[0], 70) << what;
        EXPECT_EQ(sprites[1].args[2], k.centre) << what;
        if (k.profileLine) {
            EXPECT_EQ(sprites[2].args[0], 72);
            EXPECT_EQ(sprites[2].args[2], -415);
            EXPECT_DOUBLE_EQ(texts.at("press").x, -500);  // the last "press" drawn is the profile line's
        }
    }
}

TEST_F(MenuFrontTest, SplashAndPromptFollowTheOpeningSequence)
{
    struct Case {
        double delay, splash, held, any;
        double scale, splashAlpha, promptAlpha, promptZ;
    };
    for (const Case& k : {Case{80, 1, 1, 0, 0.30, 0, 0, -6}, Case{30, 1, 1, 0, 0.35, 1, 0, -6},
                          Case{0, 1, 0.5, 0, 0.38, 1.6, 0.5, 25}, Case{0, 0, 0, 0, 0.38, 0, 1, 56},
                          Case{0, 0, 0, 1, 0.38, 0, 0, 56}, Case{0, 0.625, 0, 0.5, 0.38, 1, 0.5, 56}}) {
        Write(menu, V::cam_splash_delay, k.delay);
        Write(menu, V::cam_splash, k.splash);
        Write(menu, V::show_pressany_delay, k.held);
        Write(menu, V::fd_any, k.any);
        BuiltinRecorder rec({"draw_sprite_ext", "d3d_transform_add_translation"});
        Ctx c(menu, menu, "test");
        StartPrompts(c);
        const auto sprites = rec.Of("draw_sprite_ext");
        const auto moves = rec.Of("d3d_transform_add_translation");
        ASSERT_EQ(sprites.size(), 3u);
        ASSERT_EQ(moves.size(), 4u);
        EXPECT_EQ(sprites[0].args[0], Spr::spr_quilllogo);
        EXPECT_NEAR(sprites[0].args[4], k.scale, 1e-9) << k.delay;
        EXPECT_NEAR(sprites[0].args[8], k.splashAlpha, 1e-9) << k.delay;
        EXPECT_NEAR(sprites[1].args[8], k.promptAlpha, 1e-9) << k.held;
        EXPECT_NEAR(moves[1].args[2], k.promptZ, 1e-9) << k.held;
        EXPECT_NEAR(moves[2].args[2], k.promptZ - 10, 1e-9) << k.held;
        EXPECT_EQ(sprites[2].args[0], Spr::spr_logo1424);
        EXPECT_NEAR(sprites[2].args[8], 1 - k.any, 1e-9);
        EXPECT_NEAR(sprites[2].args[4], 0.365, 1e-9);
    }
}

TEST_F(MenuFrontTest, MainListTextsAndPositions)
{
    Write(menu, V::fd_main, 1);
    Write(menu, V::sel_which_1, 2);
    auto texts = Texts({MainList});
    const struct {
        const char* text;
        double y, scale;
    } rows[] = {{"play game", 25, 2.1}, {"how to", 106, 1},   {"shop", 172, 1}, {"options", 238, 1},
                {"the wall", 304, 1},   {"credits", 370, 1}, {"exit", 436, 1}};
    for (const auto& r : rows) {
        ASSERT_TRUE(texts.count(r.text)) << r.text;
        const Shown& t = texts.at(r.text);
        EXPECT_EQ(t.x, 0) << r.text;
        EXPECT_EQ(t.y, r.y) << r.text;
        EXPECT_DOUBLE_EQ(t.xscale, r.scale) << r.text;
        EXPECT_DOUBLE_EQ(t.yscale, r.scale) << r.text;
        EXPECT_EQ(t.alpha, 1) << r.text;
        EXPECT_EQ(t.lit, std::string(r.text) != "shop") << r.text;  // the cursor's entry is unlit
    }
    const char* narrow = ">                          <";
    ASSERT_TRUE(texts.count(narrow));
    EXPECT_EQ(texts.at(narrow).y, 172);
    EXPECT_FALSE(texts.at(narrow).lit);

    // A move's bump widens the arrows; on "play game" they are the wide pair.
    Write(menu, V::sel_which_1, 0);
    Write(menu, V::uxb_fd, 0.75);
    texts = Texts({MainList});
    const char* wide = ">                     <";
    ASSERT_TRUE(texts.count(wide));
    EXPECT_EQ(texts.at(wide).y, 25);
    EXPECT_DOUBLE_EQ(texts.at(wide).xscale, 2.1 + 0.25 * 0.75);
    EXPECT_DOUBLE_EQ(texts.at(wide).yscale, 2.1);
    EXPECT_FALSE(texts.at("play game").lit);
    EXPECT_TRUE(texts.at("exit").lit);

    // Half open: the entries are half their height, the list already opaque.
    Write(menu, V::fd_main, 0.5);
    texts = Texts({MainList});
    EXPECT_DOUBLE_EQ(texts.at("credits").yscale, 0.5);
    EXPECT_EQ(texts.at("credits").alpha, 1);
    // Options fading in take the list away at once.
    Write(menu, V::fd_options, 0.6);
    EXPECT_EQ(Texts({MainList}).at("credits").alpha, 0);
}

TEST_F(MenuFrontTest, ExitEntryAsksAgainAndIsLeftOutOnConsoles)
{
    Write(menu, V::fd_main, 1);
    Write(menu, V::sel_which_1, 6);
    Write(menu, V::exit_confirm, 1);
    auto texts = Texts({MainList});
    EXPECT_EQ(texts.count("exit"), 0u);
    ASSERT_TRUE(texts.count("exit really?"));
    EXPECT_EQ(texts.at("exit really?").y, 436);
    EXPECT_FALSE(texts.at("exit really?").lit);
    EXPECT_EQ(texts.at(">                          <").y, 436);

    struct Case {
        Val console, confirm;
        size_t lightingCalls;  // one per entry, one before the arrows
        bool anyExitText;
    };
    for (const Case& k : {Case{0, 2, 8, false}, Case{1, 0, 7, false}, Case{"0", 0, 7, false}, Case{0, 0, 8, true}}) {
        SetGlobal(V::is_console, k.console);
        Write(menu, V::exit_confirm, k.confirm);
        BuiltinRecorder rec({"d3d_set_lighting", "draw_text_transformed"});
        Ctx c(menu, menu, "test");
        MainList(c);
        // One switch for the logo, one per entry drawn, one before the arrows.
        EXPECT_EQ(rec.Of("d3d_set_lighting").size(), k.lightingCalls + 1);
        bool exitText = false;
        for (const auto& t : rec.Of("draw_text_transformed"))
            exitText = exitText || t.texts[2].rfind("exit", 0) == 0;
        EXPECT_EQ(exitText, k.anyExitText);
    }
}

TEST_F(MenuFrontTest, ListAndLogoFlickerByTheirOwnDraws)
{
    Write(menu, V::fd_main, 0.3);
    Write(menu, V::fd_player, 1);
    BuiltinRecorder rec({"choose", "draw_set_alpha", "draw_sprite_ext"});
    std::set<double> listAlphas;
    for (int frame = 0; frame < 60; ++frame) {
        rec.Clear();
        Ctx c(menu, menu, "test");
        MainList(c);
        const auto draws = rec.Of("choose");
        ASSERT_EQ(draws.size(), 2u);
        for (const auto& d : draws) EXPECT_EQ(d.args, (std::vector<double>{0, 1, 1}));
        listAlphas.insert(rec.Of("draw_set_alpha").at(0).args[0]);
    }
    // clamp(1.5 - 0, 0, 1) or clamp(1.5 - 1, 0, 1).
    EXPECT_EQ(listAlphas, (std::set<double>{0.5, 1}));
}

TEST_F(MenuFrontTest, MapNamesLocksAndShopIcon)
{
    const char* names[] = {"zuzozoror", "Viva Dezoz", "Zuzi Vuvavi", "Rud Uzez"};
    Write(menu, V::fd_level, 1);
    // A new save: only the first map is owned.
    for (int k = 1; k <= 4; ++k) {
        Write(menu, V::sel_which_2, k);
        const auto texts = Texts({MapSelect});
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(texts.count(names[j - 1]), j == k ? 1u : 0u) << k;
        EXPECT_EQ(texts.at(names[k - 1]).y, 150);
        EXPECT_EQ(texts.count("-locked-"), k == 1 ? 0u : 1u) << k;
        const auto sprites = Sprites(MapSelect);
        // Four pictures, the confirm icon, three padlocks, back, and shop while locked.
        ASSERT_EQ(sprites.size(), k == 1 ? 9u : 10u) << k;
        const double column = -360 + 240 * (k - 1);
        EXPECT_EQ(sprites[k - 1].args[2], column);
        EXPECT_EQ(sprites[k - 1].args[4], 3);
        EXPECT_EQ(sprites[k - 1].args[7], k == 1 ? 16777215 : 4210752);  // dark grey while locked
        EXPECT_EQ(sprites[4].args[0], 70);
        EXPECT_EQ(sprites[4].args[2], column);
        EXPECT_EQ(sprites[4].args[7], k == 1 ? 16777215 : 4210752);
        for (int lock = 5; lock < 8; ++lock) {
            EXPECT_EQ(sprites[lock].args[0], Spr::spr_shop_lock);
            EXPECT_EQ(sprites[lock].args[2], -360 + 240 * (lock - 4));
            EXPECT_EQ(sprites[lock].args[7], 12632256);
        }
        EXPECT_EQ(sprites[8].args[0], 63);
        if (k != 1) {
            EXPECT_EQ(sprites[9].args[0], 64);
        }
    }
    // Everything owned: no padlock, no "-locked-", no shop icon.
    for (int k = 1; k <= 4; ++k) {
        WriteAt(menu, V::map_on, k, 1);
        WriteAt(menu, V::map_col, k, 16777215);
    }
    Write(menu, V::sel_which_2, 4);
    EXPECT_EQ(Texts({MapSelect}).count("-locked-"), 0u);
    EXPECT_EQ(Sprites(MapSelect).size(), 6u);
}

TEST_F(MenuFrontTest, DifficultyTexts)
{
    Write(menu, V::fd_diff, 1);
    struct Case {
        int selected;
        double easyScale, easyAlpha, normalScale, normalAlpha, noteAlpha, iconX;
    };
    for (const Case& k : {Case{1, 2, 0.9, 1.5, 0.4, 0.4, -200}, Case{2, 1.5, 0.4, 2, 0.9, 0.2, 200}}) {
        Write(menu, V::sel_which_4, k.selected);
        const auto texts = Texts({Difficulty});
        EXPECT_EQ(texts.at("difficulty select").y, -340);
        EXPECT_DOUBLE_EQ(texts.at("difficulty select").xscale, 1.65);
        EXPECT_EQ(texts.at("easy").x, -200);
        EXPECT_EQ(texts.at("easy").y, -1);
        EXPECT_EQ(texts.at("easy").xscale, k.easyScale);
        EXPECT_DOUBLE_EQ(texts.at("easy").alpha, k.easyAlpha);
        EXPECT_EQ(texts.at("normal").x, 200);
        EXPECT_EQ(texts.at("normal").xscale, k.normalScale);
        EXPECT_DOUBLE_EQ(texts.at("normal").alpha, k.normalAlpha);
        EXPECT_EQ(texts.at("(for babies)").y, 59);
        EXPECT_EQ(texts.at("(for cool kids)").x, 200);
        EXPECT_EQ(texts.at("(no tickets)").x, -200);
        EXPECT_EQ(texts.at("(no tickets)").y, 94);
        EXPECT_DOUBLE_EQ(texts.at("(no tickets)").alpha, k.noteAlpha);
        EXPECT_EQ(texts.at("< select >").y, 350);
        const auto sprites = Sprites(Difficulty);
        ASSERT_EQ(sprites.size(), 4u);
        EXPECT_EQ(sprites[2].args[0], 70);
        EXPECT_EQ(sprites[2].args[2], k.iconX);
        EXPECT_EQ(sprites[2].args[3], 149);
        EXPECT_EQ(sprites[3].args[0], 63);
    }
    // Neither difficulty highlighted: the title, "< select >" and the back icon.
    for (Val odd : {Val(0), Val(1.5), Val("1")}) {
        Write(menu, V::sel_which_4, odd);
        const auto texts = Texts({Difficulty});
        EXPECT_EQ(texts.size(), 2u);
        EXPECT_EQ(Sprites(Difficulty).size(), 1u);
    }
}

TEST_F(MenuFrontTest, ReadySummaryNamesTheChoice)
{
    Write(menu, V::fd_ready, 1);
    const char* maps[] = {"zuzozoror", "viva dezoz", "zuzi vuvavi", "void"};
    for (int level = 1; level <= 4; ++level) {
        Write(menu, V::level_selected, level);
        const auto texts = Texts({Ready});
        ASSERT_TRUE(texts.count(maps[level - 1])) << level;
        EXPECT_EQ(texts.at(maps[level - 1]).y, -100);
        EXPECT_DOUBLE_EQ(texts.at(maps[level - 1]).alpha, 0.6);
    }
    for (Val none : {Val(0), Val(99)}) {
        Write(menu, V::level_selected, none);
        const auto texts = Texts({Ready});
        for (const char* m : maps) EXPECT_EQ(texts.count(m), 0u);
        EXPECT_EQ(texts.count("map"), 1u);
    }
    struct Case {
        int diff;
        const char* label;
        const char* caption;
    };
    Write(menu, V::uxb_fd, 1);
    for (const Case& k : {Case{1, "easy", "(for babies)"}, Case{2, "normal", "(for cool kids)"}}) {
        Write(menu, V::diff_selected, k.diff);
        const auto texts = Texts({Ready});
        EXPECT_EQ(texts.at(k.label).y, 50);
        EXPECT_DOUBLE_EQ(texts.at(k.label).xscale, 1.75);
        EXPECT_EQ(texts.at(k.caption).y, 110);
        EXPECT_EQ(texts.count("(no tickets)"), 0u);
    }
    Write(menu, V::diff_selected, 0);
    EXPECT_EQ(Texts({Ready}).count("easy") + Texts({Ready}).count("normal"), 0u);

    // Closed: names and "difficulty" fold, "READY?" and "map" keep their height.
    Write(menu, V::fd_ready, 0);
    Write(menu, V::diff_selected, 2);
    const auto texts = Texts({Ready});
    EXPECT_EQ(texts.at("READY?").yscale, 3);
    EXPECT_EQ(texts.at("map").yscale, 0.5);
    EXPECT_EQ(texts.at("difficulty").yscale, 0);
    EXPECT_EQ(texts.at("normal").yscale, 0);
    EXPECT_EQ(texts.at("to start game").alpha, 0);
}

TEST_F(MenuFrontTest, ClosingAndOpeningPagesDrawTogether)
{
    // The step after confirming a difficulty: the difficulty page folds away
    // while the summary unfolds; the whole event draws both.
    Write(menu, V::fd_any, 1);
    Write(menu, V::fd_diff, 0.584);
    Write(menu, V::fd_ready, 0.4);
    Write(menu, V::level_selected, 1);
    Write(menu, V::diff_selected, 2);
    BuiltinRecorder rec({"draw_set_alpha", "draw_text_transformed"});
    Draw();
    std::map<std::string, Shown> texts;
    double alpha = 1;
    for (const auto& call : rec.Calls()) {
        if (call.name == "draw_set_alpha") alpha = call.args[0];
        if (call.name == "draw_text_transformed")
            texts[call.texts[2]] = {call.args[0], call.args[1], call.args[3], call.args[4], alpha, true};
    }
    ASSERT_TRUE(texts.count("difficulty select"));
    ASSERT_TRUE(texts.count("READY?"));
    EXPECT_DOUBLE_EQ(texts.at("difficulty select").alpha, 0.584);
    EXPECT_DOUBLE_EQ(texts.at("difficulty select").yscale, 1.65 * 0.584);
    EXPECT_DOUBLE_EQ(texts.at("READY?").alpha, 0.4);
    EXPECT_EQ(texts.at("READY?").yscale, 3);
    EXPECT_DOUBLE_EQ(texts.at("zuzozoror").yscale, 1.5 * 0.4);
    // The pages drawn earlier in the frame stay invisible.
    EXPECT_EQ(texts.at("map select").alpha, 0);
    EXPECT_EQ(texts.at("play game").alpha, 0);
}

}  // namespace
