// The menu's credits page: the picture and the back icon fade but keep their
// size, and the page frame is built once between the options page and it.
#include "tests/game/mm_draw_fixture.h"

#include <string>

#include "game/menu/draw/mm_draw.h"

using namespace kwl;

namespace {

const std::vector<std::string> CreditsBuiltins = {
    "d3d_transform_set_identity", "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_x",
    "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "d3d_transform_add_translation",
    "draw_set_alpha", "d3d_set_lighting", "draw_sprite_ext"};

TEST_F(MenuDrawTest, CreditsGoldenLogHalfFadedWithTheCharacterPageOpen)
{
    BuiltinRecorder rec(CreditsBuiltins);
    Write(menu, V::fd_cred, 0.5);
    Write(menu, V::fd_player, 1);
    Ctx c(menu, menu, "test");
    mm_draw::Credits(c);
    const std::string back = std::to_string(GameHarness::Read(ctrlp, "icon_spr_back").i32());
    EXPECT_EQ(rec.Log(),
              "d3d_transform_add_rotation_y 90\n"
              "d3d_transform_add_rotation_x 90\n"
              "d3d_transform_add_rotation_z 90\n"
              "d3d_transform_add_scaling 0.03 0.03 0.03\n"
              "d3d_transform_add_translation 1 -129 30\n"
              "draw_set_alpha 0.5\n"
              "d3d_set_lighting 0\n"
              "draw_sprite_ext " + std::to_string(Spr::spr_credits) + " 0 0 -292 1.4 1.4 0 16777215 0.5\n"
              "d3d_set_lighting 0\n"
              "draw_sprite_ext " + back + " 0 -450 490 1 1 0 16777215 0.4\n"
              "d3d_transform_set_identity\n");
}

// The options page hands over the identity: the credits page stands in the
// same frame as the pages that build it from a reset.
TEST_F(MenuDrawTest, CreditsFollowTheOptionsPageInOnePageFrame)
{
    BuiltinRecorder rec({"d3d_transform_set_identity", "d3d_transform_add_rotation_y", "draw_sprite_ext"});
    Write(menu, V::fd_cred, 1);
    Ctx c(menu, menu, "test");
    mm_draw::Options(c);
    rec.Clear();
    mm_draw::Credits(c);
    mm_draw::Shop(c);
    const auto& calls = rec.Calls();
    ASSERT_GE(calls.size(), 7u);
    // credits: frame, picture, back icon, reset; then the shop's own frame,
    // built after two resets of its own.
    EXPECT_EQ(calls[0].name, "d3d_transform_add_rotation_y");
    EXPECT_EQ(calls[1].args[8], 1);
    EXPECT_EQ(calls[2].args[8], 0.8);
    EXPECT_EQ(calls[3].name, "d3d_transform_set_identity");
    EXPECT_EQ(calls[4].name, "d3d_transform_set_identity");
    EXPECT_EQ(calls[5].name, "d3d_transform_set_identity");
    EXPECT_EQ(calls[6].name, "d3d_transform_add_rotation_y");
}

}  // namespace
