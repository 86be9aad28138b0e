// obj_mm Draw GUI: vignette, how-to sheet, start flash and the achievement
// caption over the menu's room.
#include "tests/game/mm_draw_fixture.h"

using namespace kwl;

void kwl_Object_obj_mm_Draw_64(CInstance*, CInstance*);

namespace {

const std::vector<std::string> kGuiCalls = {
    "d3d_set_lighting", "draw_set_blend_mode",  "draw_background_ext", "make_colour_hsv", "make_colour_rgb",
    "draw_set_alpha",   "draw_set_colour",      "draw_set_font",       "draw_set_halign", "draw_set_valign",
    "draw_rectangle",   "draw_sprite_ext",      "texture_set_interpolation", "draw_text_transformed",
};

class MenuGuiTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        SetGlobal(V::sw, 1920);
        SetGlobal(V::sh, 1080);
        SetGlobal(V::scaley, 1);
        Write(ctrlp, V::use_vig, 0);
        Write(ctrlp, V::mouseandkeys, 0);
        Write(menu, V::huey, 95);
        Write(menu, V::howto_triggered, 0);
        Write(menu, V::howto_fd2, 0);
        Write(menu, V::howto_fd3, 0);
        Write(menu, V::cam_start_game_now_2, 0);
        Write(menu, V::go_in, 2);
        Write(menu, V::ach_fd2, 0);
        Write(menu, V::which_ach_item_selected, 3);
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::ach_pool, 3, 1, Val("Three"));
        Set(c, V::ach_pool, 3, 2, Val(0));
        Set(c, V::ach_pool, 3, 4, Val("win three times"));
    }
    void Gui() { kwl_Object_obj_mm_Draw_64(menu, menu); }
    std::string Back() { return Num(GameHarness::Read(ctrlp, "icon_spr_back").i32()); }
};

TEST_F(MenuGuiTest, NothingIsDrawnUntilTheModelsAreLoaded)
{
    BuiltinRecorder rec(kGuiCalls);
    Write(menu, V::go_in, 40);
    for (Val loading : {Val(0), Val(), Val("1")}) {
        Write(ctrlp, V::done_loading, loading);
        rec.Clear();
        Gui();
        EXPECT_TRUE(rec.Calls().empty()) << rec.Log();
    }
}

// Nothing on: only the text state and the closing reset.
TEST_F(MenuGuiTest, PlainFrameSetsTheTextStateAndEndsLit)
{
    BuiltinRecorder rec(kGuiCalls);
    Write(menu, V::howto_triggered, 1);  // triggered, but the sheet has not moved in: nothing of it
    Gui();
    EXPECT_EQ(rec.Log(),
              "d3d_set_lighting 0\n"
              "draw_set_colour 16777215\n"
              "draw_set_font " + Num(Fnt::fnt_essay_80) + "\n"
              "draw_set_halign 0\n"
              "draw_set_valign 1\n"
              "draw_set_alpha 1\n"
              "draw_set_colour 16777215\n"
              "draw_set_alpha 1\n"
              "d3d_set_lighting 1\n");
}

// Every layer at once: vignette, the how-to sheet fully in, the start flash
// at half strength and a locked achievement's caption at full fade.
TEST_F(MenuGuiTest, GoldenLogWithEveryLayerShowing)
{
    Write(ctrlp, V::use_vig, 1);
    Write(menu, V::howto_triggered, 1);
    Write(menu, V::howto_fd2, 1);
    Write(menu, V::howto_fd3, 1);
    Write(menu, V::cam_start_game_now_2, 0.5);
    Write(menu, V::go_in, 40);
    Write(menu, V::ach_fd2, 1);
    // huey 95 + 54 makes the vignette's tint the flash's own, 149.
    Ctx c(menu, menu, "test");
    char glowTint[32];
    std::snprintf(glowTint, sizeof glowTint, "%.0f", CallBuiltin(c, KWL_BUILTIN("make_colour_hsv"), {149, 245, 250}).real());
    // The vignette and the sun rays added unlit in that tint.
    const auto Glow = [&](const char* vignette, const char* rays) {
        return "d3d_set_lighting 0\n"
               "draw_set_blend_mode 1\n"
               "make_colour_hsv 149 245 250\n"
               "draw_background_ext " + Num(Bg::bg_vig) + " 0 -420 3.75 3.75 0 " + glowTint + " " + vignette +
               "\n"
               "draw_background_ext " + Num(Bg::bg_sunray) + " 0 -420 3.75 3.75 0 " + glowTint + " " + rays +
               "\n"
               "draw_set_blend_mode 0\n";
    };
    BuiltinRecorder rec(kGuiCalls);
    Gui();
    EXPECT_EQ(rec.Log(),
              Glow("0.6", "0.42") +
              "draw_set_colour 16777215\n"
              "draw_set_font " + Num(Fnt::fnt_essay_80) + "\n"
              "draw_set_halign 0\n"
              "draw_set_valign 1\n"
              "draw_set_alpha 1\n"
              "draw_set_alpha 0.9\n"
              "make_colour_rgb 10 10 10\n"
              "draw_set_colour 657930\n"
              "draw_rectangle 0 0 1920 1080 0\n"
              "draw_set_alpha 1\n"
              "draw_set_colour 16777215\n"
              "draw_sprite_ext " + Num(Spr::spr_howtopaper) + " 0 960 0 1 1 0 16777215 1\n"
              "d3d_set_lighting 0\n"
              "draw_sprite_ext " + Back() + " 0 288 922 1 1 0 16777215 0.8\n"
              "texture_set_interpolation 0\n"
              "draw_set_blend_mode 0\n" +
              Glow("0.375", "0.3") +
              "d3d_set_lighting 1\n"
              "draw_set_alpha 1\n"
              "draw_set_colour 16777215\n"
              "draw_set_colour 16777215\n"
              "draw_set_halign 1\n"
              "draw_set_valign 2\n"
              "d3d_set_lighting 0\n"
              "draw_set_alpha 0.8\n"
              "draw_set_font " + Num(Fnt::fnt_essay_80) + "\n"
              "draw_text_transformed 960 918 \"???\" 1 1 0\n"
              "draw_set_alpha 0.7\n"
              "draw_set_font " + Num(Fnt::fnt_dialouge) + "\n"
              "draw_text_transformed 960 978 \"win three times\" 0.7 0.7 0\n"
              "draw_sprite_ext " + Back() + " 0 192 972 1 1 0 16777215 0.8\n"
              "draw_set_colour 16777215\n"
              "draw_set_alpha 1\n"
              "d3d_set_lighting 1\n");
}

// The caption of a completed achievement shows its title; the how-to sheet
// is the keyboard one unless player 1 plays with a pad.
TEST_F(MenuGuiTest, CaptionTitleAndSheetFollowTheirFlags)
{
    BuiltinRecorder rec({"draw_text_transformed", "draw_sprite_ext", "draw_set_alpha"});
    Write(menu, V::go_in, 40);
    Write(menu, V::ach_fd2, 0.5);
    Ctx c(ctrlp, ctrlp, "test");
    Set(c, V::ach_pool, 3, 2, Val(1));
    Gui();
    const auto texts = rec.Of("draw_text_transformed");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].texts[2], "Three");
    EXPECT_EQ(texts[1].texts[2], "win three times");
    const auto alphas = rec.Of("draw_set_alpha");
    EXPECT_EQ(alphas[1].args[0], 0.5);
    EXPECT_DOUBLE_EQ(alphas[2].args[0], 0.45);

    Write(menu, V::go_in, 3);
    Write(menu, V::howto_triggered, 1);
    Write(menu, V::howto_fd2, 0.5);
    for (Val keys : {Val(0), Val(1), Val("0")}) {
        Write(ctrlp, V::mouseandkeys, keys);
        rec.Clear();
        Gui();
        const auto sheet = rec.Of("draw_sprite_ext").at(0);
        EXPECT_EQ(sheet.args[0], Eq(keys, Val(0)) && keys.isReal() ? Spr::spr_howtopaper : Spr::spr_howtopaper_kb);
        EXPECT_EQ(sheet.args[2], 0);  // halfway in: the sheet's middle at the layer's left edge
    }
}

}  // namespace
