// The main menu's draw event: its gate and the frame the page sections share.
#include "tests/game/mm_draw_fixture.h"

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

TEST_F(MenuDrawTest, NothingIsDrawnUntilTheModelsAreLoaded)
{
    BuiltinRecorder rec({"d3d_set_projection_ext", "d3d_model_draw", "draw_text_transformed"});
    for (Val loading : {Val(0), Val(1.5), Val(), Val("1")}) {
        Write(ctrlp, V::done_loading, loading);
        rec.Clear();
        Draw();
        EXPECT_TRUE(rec.Calls().empty()) << rec.Log();
    }
}

TEST_F(MenuDrawTest, PageFrameStandsUprightAndSlidesWithTheCharacterPage)
{
    BuiltinRecorder rec({"d3d_transform_set_identity", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_x",
                         "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "d3d_transform_add_translation",
                         "draw_sprite_ext", "d3d_set_lighting"});
    Write(menu, V::fd_player, 0.5);
    Ctx c(menu, menu, "test");
    mm_draw::PageTransform(c);
    mm_draw::BackIcon(c, Val(0.5));
    const int32_t back = GameHarness::Read(ctrlp, "icon_spr_back").i32();
    EXPECT_EQ(rec.Log(),
              "d3d_transform_set_identity\n"
              "d3d_transform_add_rotation_y 90\n"
              "d3d_transform_add_rotation_x 90\n"
              "d3d_transform_add_rotation_z 90\n"
              "d3d_transform_add_scaling 0.03 0.03 0.03\n"
              "d3d_transform_add_translation 1 -74 30\n"
              "d3d_set_lighting 0\n"
              "draw_sprite_ext " + std::to_string(back) + " 0 -450 490 1 1 0 16777215 0.4\n");
}

}  // namespace
