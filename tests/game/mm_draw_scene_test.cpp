// The menu room's props and the keepsakes of owned shop items.
#include <cmath>
#include <string>

#include "tests/game/mm_draw_fixture.h"

#include "game/menu/draw/mm_draw.h"
#include "tests/support/replaced_builtin.h"

using namespace kwl;

namespace {

// Background textures as plain numbers (1000 + the background's index), so a
// log shows which one was asked for; random answers half its range.
void FakeBackgroundTexture(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(1000 + Value_ToReal(&args[0]));
}
void HalfRandom(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = Value_Real(Value_ToReal(&args[0]) / 2); }

const std::vector<std::string> Drawing = {
    "d3d_set_lighting", "draw_set_alpha", "d3d_transform_set_identity", "d3d_transform_add_translation",
    "d3d_transform_add_rotation_x", "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "texture_set_repeat",
    "d3d_model_draw", "d3d_draw_floor", "background_get_texture", "sqr", "random", "d3d_set_culling",
    "draw_set_alpha_test", "draw_enable_alphablend", "draw_set_blend_mode", "d3d_draw_ellipsoid"};

// Models 201.. and textures 301.. name nothing, so the null device draws
// nothing for them and the log shows which model went with which texture.
const std::pair<VariableId, int> Models[] = {
    {V::mdl_dresser, 201},    {V::mdl_boombox, 202},       {V::mdl_skateboard, 203},   {V::mdl_machinegun, 204},
    {V::mdl_hairbow, 205},    {V::mdl_sunglasses, 206},    {V::mdl_basketball, 207},   {V::mdl_mohawk, 208},
    {V::mdl_helicopter, 209}, {V::mdl_helicopterblade, 210}, {V::mdl_nerdglasses, 211}, {V::mdl_partyhat, 212},
    {V::mdl_lantern, 213}};
const std::pair<VariableId, int> Textures[] = {
    {V::tex_dresser, 301},    {V::tex_boombox, 302},    {V::tex_skateboard, 303},  {V::tex_marshmallow_gun, 304},
    {V::tex_hairbow, 305},    {V::tex_sunglasses, 306}, {V::tex_basketball, 307},  {V::tex_mohawk, 308},
    {V::tex_helicopter, 309}, {V::tex_nerdglasses, 311}, {V::tex_partyhat, 312},   {V::tex_lantern, 313}};

class SceneModelsTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        for (const auto& [id, model] : Models) Write(ctrlp, id, model);
        for (const auto& [id, texture] : Textures) Write(menu, id, texture);
        Ctx c(menu, menu, "test");
        SetB(c, KWL_BVAR("x"), 10);
        SetB(c, KWL_BVAR("y"), 20);
        Write(menu, V::pulse_sz, 0.5);
        Write(menu, V::pulse_bounce_sz, 0.5);
        Write(menu, V::timey, 90);
        SetGlobal(V::is_xbone, 0);
        SetGlobal(V::xbone_inited, 0);
    }

    void Own(double wearables, double maps)
    {
        for (int32_t k = 1; k <= 6; ++k) WriteAt(menu, V::wearable_on, k, wearables);
        for (int32_t k = 2; k <= 4; ++k) WriteAt(menu, V::map_on, k, maps);
    }

    void DrawScene()
    {
        Ctx c(menu, menu, "test");
        mm_draw::SceneModels(c);
    }
};

// The log of a transform made about the menu object (10, 20): to the origin,
// the given calls, and back.
std::string AboutTheMenu(const char* turns)
{
    return std::string("d3d_transform_set_identity\n"
                       "d3d_transform_add_translation -10 -20 0\n") +
           turns + "d3d_transform_add_translation 10 20 0\n";
}

// The four props under their turns about the menu object (10, 20); boombox
// squash 1.025 - 0.05 * 0.5, which in doubles falls just short of 1.
const std::string PropsLog =
    "d3d_set_lighting 1\n"
    "draw_set_alpha 1\n"
    + AboutTheMenu("d3d_transform_add_rotation_z 0\n") +
    "texture_set_repeat 1\n"
    "d3d_model_draw 201 -140 -120 1 301\n"
    + AboutTheMenu("d3d_transform_add_rotation_z 90\nd3d_transform_add_scaling 1 1 0.9999999999999999\n") +
    "texture_set_repeat 1\n"
    "d3d_model_draw 202 110 120 2 302\n"
    + AboutTheMenu("d3d_transform_add_rotation_z 80\n") +
    "texture_set_repeat 1\n"
    "d3d_model_draw 203 110 160 2 303\n"
    + AboutTheMenu("d3d_transform_add_rotation_x 90\nd3d_transform_add_rotation_z 30\n") +
    "texture_set_repeat 1\n"
    "d3d_model_draw 204 -80 16 -150 304\n"
    "d3d_transform_set_identity\n";

TEST_F(SceneModelsTest, WithNothingOwnedOnlyThePropsAreDrawnButEveryTransformIsSet)
{
    ReplacedBuiltin textures("background_get_texture", FakeBackgroundTexture);
    BuiltinRecorder rec(Drawing);
    Own(0, 0);
    DrawScene();
    EXPECT_EQ(rec.Log(), PropsLog +
                             // hair bow: the boombox's transform rebuilt
                             AboutTheMenu("d3d_transform_add_rotation_z 90\nd3d_transform_add_scaling 1 1 0.9999999999999999\n") +
                             // sunglasses
                             AboutTheMenu("d3d_transform_add_rotation_z 90\n") +
                             // basketball: sqr(2 * 0.5) = 1, so the squash is 1.1 - 0.1
                             AboutTheMenu("sqr 1\nd3d_transform_add_scaling 1 1 1\nd3d_transform_add_rotation_z 80\n") +
                             // mohawk
                             AboutTheMenu("d3d_transform_add_rotation_z 0\n") +
                             // helicopter: identity only
                             "d3d_transform_set_identity\n"
                             // nerd glasses, party hat, lantern
                             + AboutTheMenu("d3d_transform_add_rotation_z 90\n") +
                             "d3d_transform_set_identity\n");
    EXPECT_EQ(quiet->Count(), 0u) << quiet->Last();
}

TEST_F(SceneModelsTest, WithEverythingOwnedEveryKeepsakeStandsInPlace)
{
    ReplacedBuiltin textures("background_get_texture", FakeBackgroundTexture);
    ReplacedBuiltin random("random", HalfRandom);
    BuiltinRecorder rec(Drawing);
    Own(1, 1);
    DrawScene();
    EXPECT_EQ(rec.Log(), PropsLog +
                             AboutTheMenu("d3d_transform_add_rotation_z 90\nd3d_transform_add_scaling 1 1 0.9999999999999999\n") +
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 205 110 120 25 305\n"
                             + AboutTheMenu("d3d_transform_add_rotation_z 90\n") +
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 206 80 -81 1 306\n"
                             + AboutTheMenu("sqr 1\nd3d_transform_add_scaling 1 1 1\nd3d_transform_add_rotation_z 80\n") +
                             // the shadow, half side 8 + 4 * 0.5 = 10, with bg_shadow (60)
                             "background_get_texture 60\n"
                             "d3d_draw_floor 140 190 1 160 210 1 1060 1 1\n"
                             "texture_set_repeat 1\n"
                             "sqr 1\n"
                             "d3d_model_draw 207 150 200 43 307\n"
                             + AboutTheMenu("d3d_transform_add_rotation_z 0\n") +
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 208 -143 -110 64 308\n"
                             // helicopter at timey 90, bobbing 2 * 0.5
                             "d3d_transform_set_identity\n"
                             "d3d_transform_add_translation 0 -140 0\n"
                             "d3d_transform_add_rotation_z 90\n"
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 209 10 20 121 309\n"
                             "d3d_transform_add_rotation_z -90\n"
                             "d3d_transform_add_translation 0 140 0\n"
                             "d3d_transform_add_rotation_z 1530\n"
                             "d3d_transform_add_translation 0 -140 0\n"
                             "d3d_transform_add_rotation_z 90\n"
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 210 10 20 121 309\n"
                             + AboutTheMenu("d3d_transform_add_rotation_z 90\n") +
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 211 95 100 1 311\n"
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 212 110 -180 1 312\n"
                             "texture_set_repeat 1\n"
                             "d3d_model_draw 213 110 -210 1 313\n"
                             // the glow: r = 62.5, from -(55 + 2.5) up to 62.5, alpha 0.2 + 0.025
                             "d3d_set_lighting 0\n"
                             "random 0.05\n"
                             "draw_set_alpha 0.225\n"
                             "d3d_set_culling 0\n"
                             "draw_set_alpha_test 1\n"
                             "draw_enable_alphablend 1\n"
                             "draw_set_blend_mode 1\n"
                             "texture_set_repeat 1\n"
                             "background_get_texture 12\n"
                             "d3d_draw_ellipsoid 47.5 -272.5 -57.5 172.5 -147.5 62.5 1012 1 1 16\n"
                             "draw_set_blend_mode 0\n"
                             "draw_set_alpha 1\n"
                             "d3d_set_lighting 1\n"
                             "d3d_transform_set_identity\n");
    EXPECT_EQ(quiet->Count(), 0u) << quiet->Last();
}

// On a console the keepsakes wait for the signed-in profile; a flag that is
// not a number equals nothing.
TEST_F(SceneModelsTest, KeepsakesWaitForTheConsoleProfile)
{
    ReplacedBuiltin textures("background_get_texture", FakeBackgroundTexture);
    struct Case {
        Val isXbone, inited;
        bool shown;
    };
    const Case cases[] = {
        {0, 0, true},  {0, Val(), true},  {1, 0, false},          {1, 1, true},
        {1, Val("1"), false}, {Val("0"), 0, false}, {Val("0"), 1, true}, {1 + 1e-11, 1 - 1e-11, true},
    };
    Own(1, 1);
    for (const Case& k : cases) {
        SetGlobal(V::is_xbone, k.isXbone);
        SetGlobal(V::xbone_inited, k.inited);
        BuiltinRecorder rec(Drawing);
        DrawScene();
        EXPECT_EQ(rec.Of("d3d_model_draw").size(), k.shown ? 13u : 4u)
            << "is_xbone " << k.isXbone.real() << " xbone_inited " << k.inited.real();
        EXPECT_EQ(rec.Of("d3d_draw_ellipsoid").size(), k.shown ? 1u : 0u);
        // Either way the section ends on the identity.
        ASSERT_FALSE(rec.Calls().empty());
        EXPECT_EQ(rec.Calls().back().name, "d3d_transform_set_identity");
    }
}

TEST_F(SceneModelsTest, AnItemIsOwnedOnlyWhenItsFlagEqualsOne)
{
    ReplacedBuiltin textures("background_get_texture", FakeBackgroundTexture);
    struct Case {
        Val flag;
        bool owned;
    };
    const Case cases[] = {{1, true}, {1 + 1e-11, true}, {1.001, false}, {2, false}, {0, false}, {Val("1"), false}, {Val(), false}};
    for (const Case& k : cases) {
        Own(0, 0);
        WriteAt(menu, V::wearable_on, 4, k.flag);  // sunglasses
        WriteAt(menu, V::map_on, 3, k.flag);       // basketball
        BuiltinRecorder rec(Drawing);
        DrawScene();
        EXPECT_EQ(rec.Of("d3d_model_draw").size(), k.owned ? 6u : 4u) << k.flag.real();
        EXPECT_EQ(rec.Of("d3d_draw_floor").size(), k.owned ? 1u : 0u) << k.flag.real();
    }
    // The crown and the first map have no keepsake here.
    Own(0, 0);
    WriteAt(menu, V::wearable_on, 6, 1);
    WriteAt(menu, V::map_on, 1, 1);
    BuiltinRecorder rec(Drawing);
    DrawScene();
    EXPECT_EQ(rec.Of("d3d_model_draw").size(), 4u);
}

// The basketball drops from 53 (stretched to 1.1) to 13 (squashed to 0.7) as
// the pulse rises, while its shadow grows from side 16 to side 24.
TEST_F(SceneModelsTest, TheBasketballBouncesAndItsShadowGrows)
{
    ReplacedBuiltin textures("background_get_texture", FakeBackgroundTexture);
    Own(0, 0);
    WriteAt(menu, V::map_on, 3, 1);
    for (double pulse : {0.0, 1.0}) {
        Write(menu, V::pulse_sz, pulse);
        BuiltinRecorder rec(Drawing);
        DrawScene();
        const auto ball = rec.Of("d3d_model_draw");
        ASSERT_EQ(ball.size(), 5u);
        EXPECT_DOUBLE_EQ(ball[4].args[3], pulse == 0 ? 53 : 13);
        const auto scalings = rec.Of("d3d_transform_add_scaling");
        ASSERT_EQ(scalings.size(), 3u);  // boombox, hair bow, basketball
        EXPECT_NEAR(scalings[2].args[2], pulse == 0 ? 1.1 : 0.7, 1e-12);
        const auto floor = rec.Of("d3d_draw_floor");
        ASSERT_EQ(floor.size(), 1u);
        EXPECT_DOUBLE_EQ(floor[0].args[3] - floor[0].args[0], pulse == 0 ? 16 : 24);
        EXPECT_DOUBLE_EQ(floor[0].args[4] - floor[0].args[1], pulse == 0 ? 16 : 24);
    }
}

// The glow's alpha takes one random draw a frame and stays within [0.2, 0.25).
TEST_F(SceneModelsTest, TheLanternGlowFlickersWithinItsRange)
{
    Own(0, 0);
    WriteAt(menu, V::map_on, 2, 1);
    BuiltinRecorder rec(Drawing);
    for (int frame = 0; frame < 20; ++frame) DrawScene();
    const auto alphas = rec.Of("draw_set_alpha");
    ASSERT_EQ(alphas.size(), 20u * 3);  // the section's opening, the glow, the glow's end
    EXPECT_EQ(rec.Of("random").size(), 20u);
    bool flickers = false;
    for (int frame = 0; frame < 20; ++frame) {
        const double glow = alphas[frame * 3 + 1].args[0];
        EXPECT_GE(glow, 0.2);
        EXPECT_LT(glow, 0.25);
        EXPECT_EQ(alphas[frame * 3 + 2].args[0], 1);
        if (frame > 0 && glow != alphas[1].args[0]) flickers = true;
    }
    EXPECT_TRUE(flickers);
}

}  // namespace
