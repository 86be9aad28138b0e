// The menu draw's opening: render state, the menu camera and the fixed set of
// the living room.
#include "tests/game/mm_draw_fixture.h"

#include "game/menu/draw/mm_draw.h"

#include <cmath>

#include "engine/assets/background.h"
#include "engine/assets/sprite.h"

using namespace kwl;

namespace {

const std::vector<std::string> kRoomCalls = {
    "draw_enable_alphablend", "draw_set_alpha_test", "draw_set_valign", "texture_set_interpolation",
    "d3d_set_projection_ext", "d3d_set_lighting", "texture_set_repeat", "background_get_texture",
    "sprite_get_texture", "d3d_draw_floor", "d3d_draw_wall", "d3d_draw_block", "d3d_model_draw",
};

class MenuRoomTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        const double camera[] = {10, 400, 120, 20, -150, 90, 45};
        const VariableId ids[] = {V::cam_xfrom, V::cam_yfrom, V::cam_zfrom, V::cam_xto,
                                  V::cam_yto,   V::cam_zto,   V::cam_angle};
        for (size_t k = 0; k < 7; ++k) Write(menu, ids[k], camera[k]);
        SetGlobal(V::aspectratio, 1.5);
        SetGlobal(V::spr_gamerpicture, -1);
        SetGlobal(V::is_xbone, 0);
        SetGlobal(V::xbone_inited, 0);
        Write(menu, V::fd_player, 0);
        // The fixture does not run the step-wise model loader: model indices by hand.
        Write(ctrlp, V::mdl_doorknob, 3);
        Write(ctrlp, V::mdl_sofa, 4);
    }
    void Room()
    {
        Ctx c(menu, menu, "test");
        mm_draw::Room(c);
    }
    // The log of a primitive drawn with the background's texture, fetched
    // just before it, repeated once each way.
    static std::string OnBackground(int32_t background, const char* primitive)
    {
        return "background_get_texture " + Num(background) + "\n" + primitive + " 0 1 1\n";
    }
};

// Textures are pointers, which the log shows as 0; the texture fetched just
// before each primitive names its picture.
TEST_F(MenuRoomTest, OpeningSetsTheStateAndCameraAndDrawsTheSetInOrder)
{
    BuiltinRecorder rec(kRoomCalls);
    Room();
    const std::string knob = Num(GameHarness::Read(ctrlp, "mdl_doorknob").i32());
    EXPECT_EQ(rec.Log(),
              "draw_enable_alphablend 1\n"
              "draw_set_alpha_test 1\n"
              "draw_set_valign 1\n"
              "texture_set_interpolation 1\n"
              "d3d_set_projection_ext 10 400 120 20 -150 90 0 0 1 45 1.5 1 30000\n"
              "d3d_set_lighting 1\n"
              "texture_set_repeat 1\n" +
                  OnBackground(Bg::bg_black, "d3d_draw_floor -10000 -150 0 10000 10000 0") +
              "texture_set_repeat 1\n" +
                  OnBackground(Bg::bg_grey75, "d3d_draw_wall -10000 -150 0 10000 -150 5000") +
              "texture_set_repeat 1\n" +
                  OnBackground(Bg::bg_gray66, "d3d_draw_wall -10000 -149 0 10000 -149 10") +
              "texture_set_repeat 1\n" +
                  OnBackground(Bg::bg_black, "d3d_draw_block -331 -150 157 -239 -149 0") +
                  OnBackground(Bg::bg_dktan, "d3d_draw_block -330 -150 156 -240 -147 1") +
                  OnBackground(Bg::bg_dktan2, "d3d_draw_wall -320 -146 146 -250 -146 83") +
                  OnBackground(Bg::bg_dktan2, "d3d_draw_wall -320 -146 73 -250 -146 11") +
              "d3d_model_draw " + knob + " -245 -147 78 0\n" +
                  OnBackground(Bg::bg_norobos, "d3d_draw_wall -307.5 -145 130 -262.5 -145 95") +
                  OnBackground(Bg::bg_gray66, "d3d_draw_block -285.5 -143 129 -284.5 -150 128") +
                  OnBackground(Bg::bg_dkbrown, "d3d_draw_block -172.5 -150 130 -127.5 -148 85") +
                  OnBackground(Bg::bg_gray66, "d3d_draw_block -150.5 -146 129 -149.5 -150 128") +
              "texture_set_interpolation 0\n"
              "sprite_get_texture " + Num(Spr::spr_deerportrait) + " 0\n"
              "d3d_draw_block -168 -182 125.5 -132 -146 89.5 0 1 1\n"
              "texture_set_interpolation 1\n"
              "sprite_get_texture " + Num(Spr::spr_thewalltitle) + " 0\n"
              "d3d_draw_wall 156 -145 160 184 -145 153 0 1 1\n");
}

// The pictures painted for one face of the room (the door's sign, the wall's
// title, the portrait) have that face's shape, so they show unstretched: the
// face is the primitive drawn right after the picture's texture is fetched.
TEST_F(MenuRoomTest, PicturesOnTheRoomsFacesHaveTheirFacesShape)
{
    BuiltinRecorder rec(kRoomCalls);
    Room();
    struct Case {
        bool sprite;
        int32_t index;
    } cases[] = {{false, Bg::bg_norobos}, {true, Spr::spr_thewalltitle}, {true, Spr::spr_deerportrait}};
    const std::vector<BuiltinRecorder::Call>& calls = rec.Calls();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sprite ? Sprite_GetName(k.index) : Background_GetName(k.index));
        const char* fetch = k.sprite ? "sprite_get_texture" : "background_get_texture";
        size_t at = 0;
        while (at < calls.size() && !(calls[at].name == fetch && calls[at].args[0] == k.index)) ++at;
        ASSERT_LT(at + 1, calls.size()) << "not drawn";
        const BuiltinRecorder::Call& face = calls[at + 1];
        const auto& a = face.args;
        // A wall spans (x1, y1) to (x2, y2) and z1 to z2; a block shows its
        // front, x across and z up.
        double across = 0, up = 0;
        if (face.name == "d3d_draw_wall") {
            across = std::hypot(a[3] - a[0], a[4] - a[1]), up = std::fabs(a[5] - a[2]);
        } else {
            ASSERT_EQ(face.name, "d3d_draw_block");
            across = std::fabs(a[3] - a[0]), up = std::fabs(a[5] - a[2]);
        }
        const double width = k.sprite ? Sprite_FromIndex(k.index)->width : Background_GetWidth(k.index);
        const double height = k.sprite ? Sprite_FromIndex(k.index)->height : Background_GetHeight(k.index);
        EXPECT_NEAR(width / height, across / up, 0.02 * across / up) << face.name;
    }
}

// The character page pushes the back wall and all on it 100 units back; the
// floor's far edge stays.
TEST_F(MenuRoomTest, CharacterPageMovesTheBackWallBack)
{
    BuiltinRecorder rec({"d3d_draw_floor", "d3d_draw_wall", "d3d_draw_block", "d3d_model_draw"});
    Room();
    const std::vector<BuiltinRecorder::Call> atRest = rec.Calls();
    rec.Clear();
    Write(menu, V::fd_player, 1);
    Room();
    ASSERT_EQ(rec.Calls().size(), atRest.size());
    for (size_t k = 0; k < atRest.size(); ++k) {
        const auto& moved = rec.Calls()[k].args;
        const auto& rest = atRest[k].args;
        SCOPED_TRACE(atRest[k].name + " #" + std::to_string(k));
        if (atRest[k].name == "d3d_model_draw") {
            EXPECT_EQ(moved[2], rest[2] - 100);
            continue;
        }
        EXPECT_EQ(moved[1], rest[1] - 100);
        EXPECT_EQ(moved[4], k == 0 ? 10000.0 : rest[4] - 100);
        EXPECT_EQ(moved[0], rest[0]);
        EXPECT_EQ(moved[5], rest[5]);
    }
    EXPECT_EQ(rec.Of("d3d_draw_wall")[0].args[1], -250);
}

// The portrait: the user's picture when there is one, except while a
// console user's set-up is not done; the deer otherwise.
TEST_F(MenuRoomTest, PortraitShowsTheUsersPictureOnlyWhenItCan)
{
    const int32_t picture = Spr::spr_howtopaper;
    struct Case {
        Val gamerPicture, isXbone, xboneInited;
        int32_t shown;
    };
    const Case cases[] = {
        {-1, 0, 0, Spr::spr_deerportrait}, {picture, 0, 0, picture},          {picture, 1, 0, Spr::spr_deerportrait},
        {picture, 1, 1, picture},           {picture, 1, Val(), picture},     {-1, 1, 1, Spr::spr_deerportrait},
    };
    BuiltinRecorder rec({"sprite_get_texture"});
    for (const Case& k : cases) {
        SetGlobal(V::spr_gamerpicture, k.gamerPicture);
        SetGlobal(V::is_xbone, k.isXbone);
        SetGlobal(V::xbone_inited, k.xboneInited);
        rec.Clear();
        Room();
        ASSERT_EQ(rec.Calls().size(), 2u);
        EXPECT_EQ(rec.Calls()[0].args[0], k.shown) << k.gamerPicture.real() << " " << k.isXbone.real();
    }
}

// The projection follows the menu camera whatever it holds: field of view,
// aspect and clip planes pass through unchanged.
TEST_F(MenuRoomTest, ProjectionTakesTheCameraFieldOfViewAndFixedClipPlanes)
{
    BuiltinRecorder rec({"d3d_set_projection_ext"});
    Write(menu, V::cam_angle, 60);
    SetGlobal(V::aspectratio, 16.0 / 9.0);
    Room();
    ASSERT_EQ(rec.Calls().size(), 1u);
    const auto& a = rec.Calls()[0].args;
    ASSERT_EQ(a.size(), 13u);
    EXPECT_EQ(a[9], 60);
    EXPECT_DOUBLE_EQ(a[10], 16.0 / 9.0);
    EXPECT_EQ(a[11], 1);
    EXPECT_EQ(a[12], 30000);
    EXPECT_EQ((std::vector<double>{a[6], a[7], a[8]}), (std::vector<double>{0, 0, 1}));
}

}  // namespace
