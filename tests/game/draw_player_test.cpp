// The player's dressing (models, textures, colour, wearable offsets) and the
// held-weapon drawing on the real engine with the game's data.win. The 3D
// and render-state built-ins are replaced by recorders, so the tests read
// the calls in the order the game makes them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/running_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness_suite.h"

void kwl_Object_obj_player_Draw_0(CInstance*, CInstance*);

using namespace kwl;

namespace {

const std::vector<std::string> kHooked = {
    "d3d_set_lighting", "draw_enable_alphablend", "draw_set_blend_mode", "texture_set_repeat",
    "background_get_texture", "d3d_model_draw", "d3d_draw_ellipsoid", "d3d_draw_block", "d3d_draw_cylinder",
    "d3d_transform_set_identity", "d3d_transform_add_translation", "d3d_transform_add_rotation_x",
    "d3d_transform_add_rotation_y", "d3d_transform_add_rotation_z", "choose", "draw_set_alpha",
    "draw_set_alpha_test", "d3d_set_culling", "make_colour_rgb", "d3d_draw_floor", "d3d_draw_cone", "d3d_draw_wall",
    "d3d_transform_add_scaling", "draw_set_colour", "make_colour_hsv", "merge_colour", "random", "instance_exists",
    "draw_set_font", "draw_text_transformed", "background_get_width", "background_get_height",
    "draw_background_part_ext",
};

// Textures are told apart by their background: 1000 + index. choose answers
// its last candidate, so a shake is visible in the translation.
void AnswerDressing(RValue& result, const Call& call, int, RValue*)
{
    const std::string& n = call.name;
    double answer = 0;
    if (n == "background_get_texture") answer = 1000 + call.args.at(0);
    else if (n == "choose") answer = call.args.back();
    else if (n == "make_colour_rgb") answer = call.args[0] + 256 * call.args[1] + 65536 * call.args[2];
    else if (n == "make_colour_hsv") answer = call.args[0] + 1000 * call.args[1] + 1000000 * call.args[2];
    else if (n == "background_get_width") answer = 16;
    else if (n == "background_get_height") answer = 8;
    else if (n == "random") answer = call.args[0] * 0.5;  // no jitter: H x (3 - 3)
    result = Value_Real(answer);
}

class DrawPlayerTest : public GameHarnessSuite {
protected:
    void SetUp() override
    {
        GameHarnessSuite::SetUp();
        if (HasFatalFailure()) return;
        recorder = std::make_unique<BuiltinRecorder>(kHooked, BuiltinRecorder::Answering{0, AnswerDressing});
        ctrl = harness->Create(Obj::obj_ctrl);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        player = harness->Create(Obj::obj_player, 100, 200);
        // Row k of the weapon table: model 500 + k, texture 600 + k.
        for (int32_t k = 1; k <= 41; ++k) {
            Put(ctrl, "wep_pool", 500 + k, ArrayIndex_Make(k, 5));
            Put(ctrl, "wep_pool", 600 + k, ArrayIndex_Make(k, 6));
        }
        Put(ctrl, "shootrate_pinwheel", 5);
        Put(ctrl, "pulse_bounce_sz", 10);
        const std::pair<const char*, double> models[] = {
            {"tex_camera", 701}, {"mdl_cymbal_right", 702}, {"mdl_pinwheelstick", 703},
            {"mdl_pinwheelwheel", 704}, {"mdl_kite", 705},
        };
        for (const auto& [name, value] : models) Put(ctrlp, name, value);
        const std::pair<const char*, double> start[] = {
            {"z", 10}, {"footmove", 0.5}, {"kickback", 2}, {"muzzle_flash", 0}, {"shoot_rot", 0},
            {"ammo_4_charge", 0}, {"ammo_10_charge", 0}, {"ammo_14_charge", 0}, {"ammo_19_charge", 0},
            {"kickback_cymbal", 0}, {"shoottime_pinwheel", 0}, {"mag_distance", 0}, {"sprint_timer", 0},
        };
        for (const auto& [name, value] : start) Put(player, name, value);
    }
    void TearDown() override
    {
        recorder.reset();
        std::vector<CInstance*> all;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) all.push_back(i);
        for (CInstance* i : all) RoomInstances_Delete(ActiveRoom, i);
    }

    static void Put(CInstance* i, const char* name, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), index,
                                     v.raw()))
            << name;
    }
    static double R(CInstance* i, const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        return GameHarness::Read(i, name, index).real();
    }
    void DrawWeapon(Val weapon)
    {
        Put(player, "weapon", weapon);
        Calls().clear();
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_draw_weapons, player));
    }
    static std::vector<Call> Of(const char* name) { return BuiltinRecorder::Running().Of(name); }
    // Names of the calls in order, drawing calls and state changes alike.
    static std::string Sequence()
    {
        std::string out;
        for (const Call& c : Calls()) {
            if (c.name == "background_get_texture") continue;
            out += c.name;
            if (!c.args.empty() && c.name.rfind("d3d_draw", 0) != 0 && c.name != "d3d_model_draw" &&
                c.name.rfind("d3d_transform", 0) != 0 && c.name != "choose")
                out += "(" + std::to_string(int(c.args[0])) + ")";
            out += " ";
        }
        return out;
    }

    std::unique_ptr<BuiltinRecorder> recorder;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
    CInstance* player = nullptr;
    ErrorCapture errors;
};

constexpr double X = 100, Y = 200, Z = 10, F = 0.5, K = 2;

// ---- Held weapons ----------------------------------------------------------------------

// Per kind the models drawn in the hand: model, position and texture.
TEST_F(DrawPlayerTest, EachKindDrawsItsModelsWhereItsBlockPutsThem)
{
    struct Model {
        double model, x, y, z, tex;
    };
    const double G = Z + 30 + 3 * F;
    auto standard = [&](int k) { return std::vector<Model>{{500.0 + k, X - 28 + K, Y + 10, G, 600.0 + k}}; };
    auto pushed = [&](int k) { return std::vector<Model>{{500.0 + k, X - 28 - K, Y + 10, G, 600.0 + k}}; };
    std::map<int, std::vector<Model>> want = {
        {1, {{501, X - 28 + K, Y + 10, G + 1, 701}}},
        {2, {{502, X - 33 + K, Y + 10, G, 602}}},
        {3, {}},
        {4, standard(4)},
        {5, {{505, X - 25 + K, Y + 10, G + 2, 605}}},
        {6, {{506, X - 32 + K, Y + 10, G + 1, 606}}},
        {7, {{507, X - 32 + K, Y + 10, G + 1, 607}}},
        {8, {{508, X - 32 + K, Y + 15, G + 1, 608}}},
        {9, {{509, X - 32 + K, Y + 10, G + 1, 609}}},
        {10, standard(10)},
        {11, {}},
        {12, {{512, X - 27 + K, Y + 10, G + 1, 612}}},
        {16, {}},
        {17, pushed(17)},
        {22, {}},
        {25, standard(25)},
        {26, {}},
        {27, {{702, X - 28, Y - 10, G, 627}, {702, X + 28, Y - 10, G, 627}}},
        {28, pushed(28)},
        {29, pushed(29)},
        {31, pushed(31)},
        {32, {{703, X - 28 - K, Y, G, 632}, {704, X - 28 - K, Y, G, 632}}},
        {34, {}},
        {38, {{538, X - 18 + 0.05 * K, Y, G, 638}}},
        {39, {{539, X - K, Y, Z + 50 + 3 * F + 8, 639}}},
        {40, {{540, X - 28 + K, Y, G, 640}}},
        {41, {{705, X - 28 + K, Y + 10, G, 641}}},
    };
    for (int k : {13, 14, 15, 18, 19, 20, 21, 23, 24, 30, 33, 35, 36, 37}) want[k] = standard(k);
    for (const auto& [kind, models] : want) {
        SCOPED_TRACE(kind);
        DrawWeapon(kind);
        const std::vector<Call> drawn = Of("d3d_model_draw");
        ASSERT_EQ(drawn.size(), models.size());
        for (size_t i = 0; i < models.size(); ++i) {
            EXPECT_EQ(drawn[i].args, (std::vector<double>{models[i].model, models[i].x, models[i].y, models[i].z,
                                                          models[i].tex}));
        }
        // Every call starts unlit without blending and ends at identity, lit.
        ASSERT_GE(Calls().size(), 4u);
        EXPECT_EQ(Calls()[0].name, "d3d_set_lighting");
        EXPECT_EQ(Calls()[0].args, std::vector<double>{0});
        EXPECT_EQ(Calls()[1].name, "draw_enable_alphablend");
        const Call& last = Calls().back();
        const Call& beforeLast = Calls()[Calls().size() - 2];
        EXPECT_EQ(beforeLast.name, "d3d_transform_set_identity");
        EXPECT_EQ(last.name, "d3d_set_lighting");
        EXPECT_EQ(last.args, std::vector<double>{1});
    }
    EXPECT_TRUE(errors.All().empty());
}

// A weapon that equals no tested kind draws nothing; the frame still closes.
TEST_F(DrawPlayerTest, AWeaponOfNoKindDrawsNothing)
{
    const std::string frame =
        "d3d_set_lighting(0) draw_enable_alphablend(0) d3d_transform_set_identity d3d_set_lighting(1) ";
    for (Val w : {Val(0), Val(16), Val(42), Val(4.5), Val("4"), Val()}) {
        DrawWeapon(w);
        EXPECT_EQ(Sequence(), frame);
    }
    // Within the tolerance of 4 is kind 4; just below it reads row 3.
    DrawWeapon(4 - 1e-12);
    ASSERT_EQ(Of("d3d_model_draw").size(), 1u);
    EXPECT_EQ(Of("d3d_model_draw")[0].args[0], 503);
}

// The flash: corners per kind (the first corner takes -s, the second +s),
// drawn only while muzzle_flash is above 0, inside its additive bracket.
TEST_F(DrawPlayerTest, FlashCornersAndBracketsFollowTheKind)
{
    const double H = Z + 30.5 + 3 * F;
    const struct {
        int kind;
        double flash;
        std::vector<double> box;  // x1, y1, z1, x2, y2, z2
        double background;
    } cases[] = {
        {1, 6, {X - 61 + K - 24, Y - 24, H - 24, X - 61 + K + 24, Y + 24, H + 24}, 17},
        {2, 6, {X - 45 + K - 6, Y + 10 - 6, H - 6, X - 85 + K + 6, Y + 10 + 6, H + 6}, 49},
        // The guitar's flash lies on its side offset 15 at both corners.
        {8, 6, {X - 45 + K - 6, Y + 15 - 6, H - 6, X - 85 + K + 6, Y + 15 + 6, H + 6}, 49},
        {13, 12, {X - 25 + K - 12, Y + 10 - 12, H - 12, X - 65 + K + 12, Y + 10 + 12, H + 12}, 49},
        {35, 12, {X - 28 + K - 12, Y + 10 - 12, H - 12, X - 68 + K + 12, Y + 10 + 12, H + 12}, 49},
        {38, 12, {X - 2 + K - 12, Y - 12, H - 12, X - 42 + K + 12, Y + 12, H + 12}, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Put(player, "muzzle_flash", c.flash);
        DrawWeapon(c.kind);
        const std::vector<Call> flashes = Of("d3d_draw_ellipsoid");
        ASSERT_GE(flashes.size(), 1u);
        EXPECT_EQ(std::vector<double>(flashes[0].args.begin(), flashes[0].args.begin() + 6), c.box);
        EXPECT_EQ(flashes[0].args[6], 1000 + c.background);
        EXPECT_EQ(std::vector<double>(flashes[0].args.begin() + 7, flashes[0].args.end()),
                  (std::vector<double>{1, 1, 8}));
        Put(player, "muzzle_flash", 1e-11);  // not above 0
        DrawWeapon(c.kind);
        EXPECT_EQ(Of("d3d_draw_ellipsoid").size(), c.kind == 35 ? 1u : 0u);  // the gumball's globe stays
    }
    // Bracket orders: the camera opens alpha first, the dog doo additive first.
    Put(player, "muzzle_flash", 6);
    DrawWeapon(1);
    EXPECT_EQ(Sequence(),
              "d3d_set_lighting(0) draw_enable_alphablend(0) draw_enable_alphablend(1) draw_set_blend_mode(1) "
              "d3d_set_lighting(0) texture_set_repeat(1) d3d_draw_ellipsoid draw_set_blend_mode(0) "
              "draw_enable_alphablend(0) texture_set_repeat(1) d3d_model_draw d3d_transform_set_identity "
              "d3d_set_lighting(1) ");
    DrawWeapon(15);
    EXPECT_EQ(Sequence(),
              "d3d_set_lighting(0) draw_enable_alphablend(0) draw_set_blend_mode(1) d3d_set_lighting(0) "
              "draw_enable_alphablend(1) texture_set_repeat(1) d3d_draw_ellipsoid draw_enable_alphablend(0) "
              "draw_set_blend_mode(0) texture_set_repeat(1) d3d_model_draw d3d_set_lighting(1) "
              "d3d_transform_set_identity d3d_set_lighting(1) ");
}

// Aim lines every frame; the charge shake only strictly between 0 and the limit.
TEST_F(DrawPlayerTest, AimLinesAndChargeShakes)
{
    DrawWeapon(14);
    ASSERT_EQ(Of("d3d_draw_block").size(), 1u);
    EXPECT_EQ(Of("d3d_draw_block")[0].args,
              (std::vector<double>{X - 5000, Y + 9.5, Z + 30 + 3 * F, X - 30 + K, Y + 10.5, Z + 31 + 3 * F, 1014, 1,
                                   1}));
    const struct {
        int kind;
        const char* charge;
        double value;
        std::vector<double> shift;  // empty: no shake
    } cases[] = {
        {4, "ammo_4_charge", 0, {}},       {4, "ammo_4_charge", 0.125, {1, 1, 0}}, {4, "ammo_4_charge", 8, {}},
        {10, "ammo_10_charge", 4.75, {1, 1, 0}}, {10, "ammo_10_charge", 5, {}},
        {14, "ammo_14_charge", 10, {1, 1, 0}},   {14, "ammo_14_charge", 20, {}},
        {19, "ammo_19_charge", 0.5, {1, 1, 3}},  {19, "ammo_19_charge", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.charge) + " " + std::to_string(c.value));
        Put(player, c.charge, c.value);
        DrawWeapon(c.kind);
        const std::vector<Call> moves = Of("d3d_transform_add_translation");
        if (c.shift.empty()) {
            EXPECT_TRUE(moves.empty());
        } else {
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].args, c.shift);
            // The shake comes after the aim line or flash, right before the model.
            const std::string seq = Sequence();
            EXPECT_LT(seq.find("d3d_transform_add_translation"), seq.find("d3d_model_draw"));
        }
        Put(player, c.charge, 0);
    }
}

// The magnifying glass focuses on the ground while 0 < mag_distance < 400,
// storing where and at which slope; otherwise its variables stay.
TEST_F(DrawPlayerTest, MagnifyingGlassFocusesOnlyWithinRange)
{
    Put(player, "z", 0);
    Put(player, "footmove", 0);
    Put(player, "kickback", 0);
    Put(player, "mag_distance", 100);
    DrawWeapon(38);
    EXPECT_NEAR(R(player, "magglass_x"), X - 130, 1e-4);
    EXPECT_NEAR(R(player, "magglass_y"), Y, 1e-4);
    EXPECT_NEAR(R(player, "maglength"), std::sqrt(112.0 * 112 + 30 * 30), 1e-3);
    EXPECT_NEAR(R(player, "magslope"), std::acos(112 / std::sqrt(112.0 * 112 + 30 * 30)) * 180 / M_PI, 1e-3);
    ASSERT_EQ(Of("d3d_draw_cylinder").size(), 1u);
    EXPECT_EQ(Of("d3d_draw_cylinder")[0].args,
              (std::vector<double>{X - 140, Y - 10, 1, X - 120, Y + 10, 1, 1012, 1, 1, 1, 16}));
    EXPECT_NEAR(Of("draw_set_alpha")[0].args.at(0), 0.95, 1e-12);
    ASSERT_EQ(Of("d3d_draw_block").size(), 1u);
    EXPECT_NEAR(Of("d3d_draw_block")[0].args[1], Y - 2.25, 1e-9);  // half-width 3 x (1 - 100/400)
    // The glass is drawn under the tilt about y by the slope.
    EXPECT_EQ(Of("d3d_transform_add_rotation_y").size(), 1u);

    for (double d : {0.0, 400.0, 500.0}) {
        Put(player, "magglass_x", -7);
        Put(player, "mag_distance", d);
        DrawWeapon(38);
        EXPECT_EQ(R(player, "magglass_x"), -7);
        EXPECT_TRUE(Of("d3d_draw_cylinder").empty());
        EXPECT_TRUE(Of("d3d_transform_add_rotation_y").empty());
    }
}

// The shapes of the mortar's target, the cymbals' half turn, the pinwheel's
// spin, the gumball globe's state.
TEST_F(DrawPlayerTest, OwnShapesOfMortarCymbalPinwheelAndGumball)
{
    Put(player, "muzzle_flash", 10);
    DrawWeapon(25);
    const std::vector<Call> target = Of("d3d_draw_cylinder");
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[0].args, (std::vector<double>{X - 183, Y - 3, 1, X - 177, Y + 3, 5, 1048, 1, 1, 1, 6}));
    EXPECT_EQ(target[1].args, (std::vector<double>{X - 206, Y - 26, 1, X - 154, Y + 26, 5, 1048, 1, 1, 0, 12}));
    EXPECT_EQ(Of("d3d_set_culling").size(), 2u);
    EXPECT_EQ(Of("d3d_draw_ellipsoid").size(), 1u);

    Put(player, "muzzle_flash", 0);
    Put(player, "kickback_cymbal", 50);
    DrawWeapon(27);
    EXPECT_EQ(Of("d3d_model_draw")[0].args[2], Y - 5);
    EXPECT_EQ(Of("d3d_transform_add_rotation_z")[0].args, std::vector<double>{180});

    Put(player, "shoottime_pinwheel", 2);
    Put(player, "shoot_rot", 30);
    DrawWeapon(32);
    EXPECT_EQ(Of("d3d_transform_add_rotation_x")[0].args, std::vector<double>{144});
    EXPECT_EQ(Of("d3d_transform_add_rotation_z")[0].args, std::vector<double>{150});
    EXPECT_EQ(Of("d3d_transform_add_translation")[0].args, (std::vector<double>{-X, -Y, -(30 + 3 * F)}));
    // The turn is the count times 360 over the period, a period of 0 included.
    Put(ctrl, "shootrate_pinwheel", 0);
    DrawWeapon(32);
    EXPECT_EQ(Of("d3d_transform_add_rotation_x")[0].args, std::vector<double>{HUGE_VAL});
    Put(ctrl, "shootrate_pinwheel", 5);

    DrawWeapon(35);
    EXPECT_EQ(Of("draw_set_alpha_test").size(), 1u);
    EXPECT_EQ(Of("draw_set_alpha").back().args, std::vector<double>{1});
    const std::vector<Call> globe = Of("d3d_draw_ellipsoid");
    ASSERT_EQ(globe.size(), 1u);
    EXPECT_EQ(globe[0].args[2], Z + 30 + 3 * F + 35);  // the upper corner first
    EXPECT_EQ(globe[0].args[9], 24);
}

// ---- Model assignment ------------------------------------------------------------------

TEST_F(DrawPlayerTest, AssignmentDressesEachCharacter)
{
    const char* names[] = {"tv", "deer", "bunny", "bear", "ram", "duck", "lion", "turtle", "shark", "dragon"};
    for (int k = 0; k < 10; ++k) {
        Put(ctrlp, ("mdl_head_" + std::string(names[k])).c_str(), 100 + k);
        Put(ctrlp, ("mdl_torso_" + std::string(names[k])).c_str(), 200 + k);
    }
    Put(ctrlp, "mdl_foot_r", 301);
    Put(ctrlp, "mdl_foot_l", 302);
    const struct {
        int character, slot;
        double head, torso, colour, sgX, phZ;
    } cases[] = {
        {1, 3, 233, 233, 140 + 256 * 140 + 65536 * 140, -15, 24},
        {1, 0, 235, 235, 140 + 256 * 140 + 65536 * 140, -15, 24},
        {1, 5, 235, 235, 140 + 256 * 140 + 65536 * 140, -15, 24},
        {2, 1, 187, 187, 65 + 256 * 195 + 65536 * 244, -11, 24},
        {7, 1, 194, 194, 229 + 256 * 64 + 65536 * 26, -16, 34},
        {9, 1, 196, 196, 192 + 256 * 233 + 65536 * 228, -23, 24},
        {10, 1, 199, 198, 232 + 256 * 95 + 65536 * 100, -18, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character * 10 + c.slot);
        Put(player, "ai_on", 0);
        Put(player, "animal_choose", c.character);
        Put(player, "player_id", c.slot);
        Put(player, "customization", 0);
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_assign_models, player));
        EXPECT_EQ(R(player, "head_mdl"), 99 + c.character);
        EXPECT_EQ(R(player, "torso_mdl"), 199 + c.character);
        EXPECT_EQ(R(player, "foot_r_mdl"), 301);
        EXPECT_EQ(R(player, "foot_l_mdl"), 302);
        EXPECT_EQ(R(player, "tex_head"), 1000 + c.head);
        EXPECT_EQ(R(player, "tex_torso"), 1000 + c.torso);
        EXPECT_EQ(R(player, "tex_foot"), 1286);
        EXPECT_EQ(R(player, "hud_col"), c.colour);
        EXPECT_EQ(R(player, "sg_offset_x"), c.sgX);
        EXPECT_EQ(R(player, "ph_offset_z"), c.phZ);
    }
    // A bot is the TV head whatever it chose; a character out of range
    // changes nothing but hp_ht and its taken flag.
    Put(player, "ai_on", 1);
    Put(player, "animal_choose", 7);
    ASSERT_TRUE(harness->RunScript(Scr::scr_player_assign_models, player));
    EXPECT_EQ(R(player, "animal_choose"), 1);
    EXPECT_EQ(R(player, "head_mdl"), 100);
    Put(player, "ai_on", 0);
    Put(player, "animal_choose", 11);
    for (int custom = 0; custom <= 6; ++custom) {
        Put(player, "customization", custom);
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_assign_models, player));
        EXPECT_EQ(R(player, "hp_ht"), (custom == 3 || custom == 5 || custom == 6) ? 14 : 0) << custom;
    }
    EXPECT_EQ(R(player, "head_mdl"), 100);
    EXPECT_EQ(R(ctrl, "animal_taken", ArrayIndex_Make(0, 11)), 1);
}

// Every player's character is marked taken in the controller; nothing is cleared.
TEST_F(DrawPlayerTest, AssignmentMarksEveryPlayersCharacterTaken)
{
    for (int k = 0; k <= 10; ++k) Put(ctrl, "animal_taken", 0, ArrayIndex_Make(0, k));
    Put(ctrl, "animal_taken", 1, ArrayIndex_Make(0, 9));
    const double chars[] = {2, 2, 7.6, 1};
    std::vector<CInstance*> players = {player};
    for (int i = 1; i < 4; ++i) players.push_back(harness->Create(Obj::obj_player));
    for (int i = 0; i < 4; ++i) {
        Put(players[i], "animal_choose", chars[i]);
        Put(players[i], "ai_on", 0);
        Put(players[i], "customization", 0);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_player_assign_models, player));
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(R(ctrl, "animal_taken", ArrayIndex_Make(0, k)), (k == 1 || k == 2 || k == 7 || k == 9) ? 1 : 0)
            << k;
}

// ---- The player's Draw event -------------------------------------------------------------

class PlayerDrawTest : public DrawPlayerTest {
protected:
    void SetUp() override
    {
        DrawPlayerTest::SetUp();
        const std::pair<const char*, double> state[] = {
            {"weapon", 2}, {"dead", 0}, {"dead_fd", 0}, {"revive", 0}, {"revive_me", 0}, {"revive_fd", 0},
            {"just_revived_fd", 1}, {"just_revived_fd2", 0}, {"just_healed_fd", 0}, {"just_joined_fd", 0},
            {"hurt", 0}, {"onfire", 0}, {"body_rot", 90}, {"head_rot", 40}, {"sk8ing", 0}, {"super", 0},
            {"just_pickuped_fd", 0}, {"shooty_flash", 0}, {"shooty_flash_rot", 0}, {"hud_col", 255.7},
            {"tex_white", 911}, {"highlighttex", 912}, {"head_mdl", 301}, {"torso_mdl", 302}, {"foot_r_mdl", 303},
            {"foot_l_mdl", 304}, {"tex_head", 921}, {"tex_torso", 922}, {"tex_foot", 923}, {"customization", 0},
            {"animal_choose", 2}, {"ph_offset_x", 5}, {"ph_offset_z", 28}, {"sg_offset_x", -11}, {"sg_offset_z", 14},
            {"hp_ht", 0}, {"hp", 50}, {"max_hp", 100}, {"hphealfd", 0}, {"current_ammo", 10},
            {"current_ammo_max", 20}, {"pulse_a", 0}, {"ai_on", 0}, {"player_id", 2}, {"help_me_fd", 0},
            {"help_me_fd2", 0}, {"ammo_out_fd", 0}, {"ammo_out_fd2", 0}, {"shoot_rot", 30},
        };
        for (const auto& [name, value] : state) Put(player, name, value);
        Put(player, "footmove", 0);
        Put(player, "kickback", 0);
        Put(player, "z", 0);
        Put(ctrl, "cam_fpsmode", 0);
        Put(ctrl, "fd_h", 0);
        Put(ctrl, "day_var", 1);
        Put(ctrl, "pulse_bounce_sz", 0);
        Put(ctrl, "portal_schedule_period", 1);
        for (const char* name : {"mdl_hairbow", "mdl_nerdglasses", "mdl_partyhat", "mdl_sunglasses", "mdl_mohawk",
                                 "mdl_crown"})
            Put(ctrlp, name, 400 + double(std::string(name).size()));
        Put(ctrlp, "mdl_shootindarrow", 801);
        Put(ctrlp, "mdl_shootindarrow2", 802);
        SetGlobal(V::show_hp, Val(1));
        SetGlobal(V::godmode, Val(0));
        SetGlobal(V::capturemode, Val(0));
        SetGlobal(V::player1isme, Val(-4));
    }
    void Draw()
    {
        Calls().clear();
        kwl_Object_obj_player_Draw_0(player, player);
    }
    static std::vector<double> Models()
    {
        std::vector<double> out;
        for (const Call& c : Of("d3d_model_draw")) out.push_back(c.args[0]);
        return out;
    }
};

// A standing player: shadow, feet, torso, head, the weapon in the aim frame,
// indicators; the event leaves lighting and culling on, alpha 1, identity.
TEST_F(PlayerDrawTest, AStandingPlayerIsDrawnPartByPart)
{
    Draw();
    ASSERT_EQ(Of("d3d_draw_floor").size(), 1u);
    EXPECT_EQ(Of("d3d_draw_floor")[0].args, (std::vector<double>{X - 18, Y - 18, 0, X + 18, Y + 18, 0, 1060, 1, 1}));
    EXPECT_TRUE(Of("d3d_draw_cone").empty());  // just_revived_fd 1: no beams
    // Feet, torso, head, the held marshmallow gun, the aim arrow.
    EXPECT_EQ(Models(), (std::vector<double>{303, 304, 302, 301, 502, 801}));
    const std::vector<Call> models = Of("d3d_model_draw");
    EXPECT_EQ(models[0].args, (std::vector<double>{303, X, Y + 9, 0, 923}));
    EXPECT_EQ(models[2].args, (std::vector<double>{302, X, Y, 52, 922}));
    EXPECT_EQ(models[3].args, (std::vector<double>{301, X, Y, 50, 921}));
    // The weapon frame is turned by shoot_rot right before the weapon script.
    const std::string seq = Sequence();
    EXPECT_NE(seq.find("d3d_transform_set_identity d3d_transform_add_translation d3d_transform_add_rotation_z "
                       "d3d_transform_add_translation d3d_set_lighting(0) draw_enable_alphablend(0)"),
              std::string::npos);
    // Heart outline and fill, player sign 2; no low-ammunition sign.
    const std::vector<Call> walls = Of("d3d_draw_wall");
    ASSERT_EQ(walls.size(), 3u);
    EXPECT_EQ(walls[0].args[6], 1007);
    EXPECT_EQ(walls[1].args[6], 1000 + Bg::bg_128_heart_fill_white);
    EXPECT_EQ(walls[1].args[0], X - 5.5);  // half-width 11 x hp / max_hp
    EXPECT_EQ(walls[2].args[6], 1102);
    const std::string end =
        "draw_set_colour(16777215) draw_set_alpha_test(0) d3d_set_lighting(1) d3d_set_culling(1) draw_set_alpha(1) ";
    ASSERT_GE(seq.size(), end.size());
    EXPECT_EQ(seq.substr(seq.size() - end.size()), end);
    EXPECT_TRUE(errors.All().empty());
}

// Wearables by code, at the character's offsets; the ram's bow sits 10 forward.
TEST_F(PlayerDrawTest, WearablesFollowTheCustomisation)
{
    const struct {
        int custom, character;
        double model, dx, dz;
    } cases[] = {
        {1, 2, 411, 7, 28},   {1, 5, 411, -3, 28},  {2, 2, 415, -11, 14}, {3, 2, 412, 7, 28},
        {4, 2, 414, -11, 14}, {5, 2, 410, 7, 28},   {6, 2, 409, 7, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.custom * 10 + c.character);
        Put(player, "customization", c.custom);
        Put(player, "animal_choose", c.character);
        Draw();
        const std::vector<Call> models = Of("d3d_model_draw");
        ASSERT_GE(models.size(), 5u);
        EXPECT_EQ(models[4].args[0], c.model);
        EXPECT_EQ(models[4].args[1], X + c.dx);
        EXPECT_EQ(models[4].args[3], 50 + c.dz);
    }
    Put(player, "customization", 7);
    Draw();
    EXPECT_EQ(Models().size(), 6u);
}

// Camera mode 1 hides the slot-1 player's head and ends the event before the
// indicators, leaving lighting off.
TEST_F(PlayerDrawTest, FirstPersonHidesTheOwnHeadAndIndicators)
{
    Put(ctrl, "cam_fpsmode", 1);
    SetGlobal(V::player1isme, Val(double(player->id)));
    Draw();
    EXPECT_EQ(Models(), (std::vector<double>{303, 304, 302, 502, 801}));
    EXPECT_TRUE(Of("d3d_draw_wall").empty());
    EXPECT_EQ(Calls().back().name, "draw_set_alpha");
    SetGlobal(V::player1isme, Val(-4));
    Draw();
    EXPECT_EQ(Models(), (std::vector<double>{303, 304, 302, 301, 502, 801}));
}

// A downed player: the ring in its colour (truncated), the fading beams, the
// rising and pulse rings, the downed sign instead of the heart.
TEST_F(PlayerDrawTest, ADownedPlayerShowsRingsBeamsAndTheDownedSign)
{
    Put(player, "dead", 1);
    Put(player, "dead_fd", 0.5);
    Put(player, "b_z", 350);
    Put(player, "b_r", 20);
    Put(player, "b_r2", 30);
    Draw();
    const std::vector<Call> rings = Of("d3d_draw_cylinder");
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_EQ(rings[0].args, (std::vector<double>{X - 64, Y - 64, -2, X + 64, Y + 64, 3, 911, 1, 1, 0, 24}));
    EXPECT_EQ(Of("draw_set_colour")[1].args, std::vector<double>{255});
    EXPECT_EQ(Of("draw_set_alpha")[0].args, std::vector<double>{0.15});
    EXPECT_EQ(Of("d3d_draw_cone").size(), 2u);
    EXPECT_EQ(Of("d3d_draw_cone")[0].args[5], 500);  // 1000 x (1 - dead_fd)
    EXPECT_EQ(rings[1].args[2], 350);
    const std::vector<Call> walls = Of("d3d_draw_wall");
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0].args[6], 1009);
}

// Low ammunition, god mode and bot signs.
TEST_F(PlayerDrawTest, StatusIndicatorsFollowAmmunitionModeAndSlot)
{
    const struct {
        double weapon, ammo, max;
        bool sign;
    } ammo[] = {{2, 1, 5, true}, {2, 1.9, 20, true}, {2, 2, 20, false}, {0, 0, 20, false}};
    for (const auto& a : ammo) {
        Put(player, "weapon", a.weapon);
        Put(player, "current_ammo", a.ammo);
        Put(player, "current_ammo_max", a.max);
        Draw();
        const std::vector<Call> walls = Of("d3d_draw_wall");
        ASSERT_FALSE(walls.empty());
        EXPECT_EQ(walls[0].args[6] == 1066, a.sign) << a.ammo << "/" << a.max;
    }
    Put(player, "weapon", 2);
    Put(player, "current_ammo", 10);
    SetGlobal(V::godmode, Val(1));
    Draw();
    EXPECT_EQ(Of("d3d_draw_wall")[1].args[0], X - 11);  // a full heart
    EXPECT_TRUE(Of("merge_colour").empty());
    SetGlobal(V::godmode, Val(0));
    Put(player, "ai_on", 1);
    Draw();
    EXPECT_EQ(Of("d3d_draw_wall").back().args[6], 1082);
    SetGlobal(V::show_hp, Val(0));
    Draw();
    EXPECT_EQ(Of("d3d_draw_wall").size(), 1u);
}

// The floating texts: steady above 0.3, on a coin flip below, gone at 0.
TEST_F(PlayerDrawTest, FloatingTextsShowWhileTheirAmountsLast)
{
    Put(player, "help_me_fd", 0.5);
    Put(player, "help_me_fd2", 1);
    Draw();
    ASSERT_EQ(Of("draw_text_transformed").size(), 2u);
    EXPECT_EQ(Of("d3d_transform_add_translation").back().args, (std::vector<double>{-1, 1, 0}));
    Put(player, "help_me_fd", 0.2);  // random(1) answers 0.5: not above 0.5
    Draw();
    EXPECT_TRUE(Of("draw_text_transformed").empty());
    Put(player, "help_me_fd", 0);
    Put(player, "ammo_out_fd", 1);
    Draw();
    EXPECT_EQ(Of("draw_text_transformed").size(), 2u);
}

// ---- Effect cubes, props and the tiled area ----------------------------------------------

TEST_F(DrawPlayerTest, EffectCubesAndPropsSetTheirStatesAroundOneShape)
{
    Put(player, "sz", 4);
    Put(player, "tex", 77);
    {
        Ctx c(player, player, "test");
        SetB(c, KWL_BVAR("image_alpha"), Val(1.5));
    }
    Calls().clear();
    ASSERT_TRUE(harness->RunScript(Scr::scr_flame_draw, player));
    EXPECT_EQ(Sequence(),
              "draw_set_alpha(1) draw_set_alpha_test(1) draw_set_blend_mode(1) d3d_set_lighting(0) d3d_set_culling(1) "
              "texture_set_repeat(1) d3d_draw_block draw_set_alpha_test(0) d3d_set_culling(0) d3d_set_lighting(1) "
              "draw_set_alpha(1) draw_set_blend_mode(0) ");
    EXPECT_EQ(Of("draw_set_alpha")[0].args, std::vector<double>{1.5});
    EXPECT_EQ(Of("d3d_draw_block")[0].args, (std::vector<double>{X - 4, Y - 4, Z - 4, X + 4, Y + 4, Z + 4, 77, 1, 1}));
    Calls().clear();
    ASSERT_TRUE(harness->RunScript(Scr::scr_smoke_draw, player));
    EXPECT_EQ(Sequence(),
              "draw_set_alpha(1) d3d_set_lighting(0) draw_set_alpha_test(1) d3d_set_culling(1) texture_set_repeat(1) "
              "d3d_draw_block d3d_set_culling(0) draw_set_alpha_test(0) d3d_set_lighting(1) draw_set_alpha(1) ");

    Put(ctrlp, "mdl_bush", 88);
    Put(player, "my_mdl", 99);
    Calls().clear();
    ASSERT_TRUE(harness->RunScript(Scr::scr_bush_draw, player));
    EXPECT_EQ(Sequence(),
              "d3d_transform_set_identity draw_enable_alphablend(0) d3d_set_culling(1) d3d_transform_add_translation "
              "d3d_transform_add_rotation_z d3d_transform_add_translation texture_set_repeat(1) d3d_model_draw "
              "draw_enable_alphablend(1) d3d_set_culling(0) ");
    EXPECT_EQ(Of("d3d_model_draw")[0].args, (std::vector<double>{88, X, Y, 0, 77}));
    Calls().clear();
    ASSERT_TRUE(harness->RunScript(Scr::scr_fence_draw, player));
    EXPECT_EQ(Of("d3d_model_draw")[0].args, (std::vector<double>{99, X, Y, 0, 77}));
    EXPECT_EQ(Calls().back().name, "draw_enable_alphablend");
}

// Pieces of a 16 x 8 background over an area, cut at the inclusive edges.
TEST_F(DrawPlayerTest, TiledAreaCutsPiecesOnTheGridThroughTheOrigin)
{
    auto pieces = [&](double x1, double y1, double x2, double y2, double ox, double oy) {
        Calls().clear();
        std::vector<Val> args = {Val(3), Val(ox), Val(oy), Val(x1), Val(y1), Val(x2), Val(y2), Val(255), Val(0.5)};
        EXPECT_TRUE(harness->RunScript(Scr::draw_background_tiled_area_ext, player, args));
        std::vector<std::vector<double>> out;
        for (const Call& c : Of("draw_background_part_ext"))
            out.push_back(std::vector<double>(c.args.begin() + 1, c.args.begin() + 7));
        return out;
    };
    // Inside one tile: one piece at the area's offset from the tile's corner.
    EXPECT_EQ(pieces(3, 2, 10, 5, 0, 0), (std::vector<std::vector<double>>{{3, 2, 8, 4, 3, 2}}));
    // Two tiles wide from a corner: two full columns and one of 1 pixel.
    EXPECT_EQ(pieces(0, 0, 32, 7, 0, 0),
              (std::vector<std::vector<double>>{{0, 0, 16, 8, 0, 0}, {0, 0, 16, 8, 16, 0}, {0, 0, 1, 8, 32, 0}}));
    // A negative edge still lands on the grid through the origin.
    EXPECT_EQ(pieces(-5, 0, 3, 7, 0, 0),
              (std::vector<std::vector<double>>{{11, 0, 5, 8, -5, 0}, {0, 0, 4, 8, 0, 0}}));
}

}  // namespace
