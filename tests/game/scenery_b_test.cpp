// The scenery props on the real engine with the game's data: what the model
// props' Create sets and Draw draws, the breakable props' hits, burning and
// break-up, the night lights' switching and healing, the campfire, the toll
// booth, the flagpole and the room boundaries. The drawing and sound
// built-ins are only recorded (model handles are plain numbers here), and
// random, irandom and choose answer a fixed fraction of their range.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object_lists.h"
#include "tests/support/running_recorder.h"
#include "tests/support/null_device_game.h"

#define HANDLER(name) void name(CInstance*, CInstance*);
HANDLER(kwl_Object_obj_worldbreakable_Collision_0)
HANDLER(kwl_Object_obj_worldbreakable_Collision_1)
HANDLER(kwl_Object_obj_worldbreakable_Collision_2)
HANDLER(kwl_Object_obj_worldbreakable_Collision_3)
HANDLER(kwl_Object_obj_worldbreakable_Collision_5)
HANDLER(kwl_Object_obj_worldbreakable_Collision_8)
HANDLER(kwl_Object_obj_worldbreakable_Collision_9)
HANDLER(kwl_Object_obj_worldbreakable_Collision_12)
HANDLER(kwl_Object_obj_worldbreakable_Collision_16)
HANDLER(kwl_Object_obj_worldbreakable_Collision_112)
HANDLER(kwl_Object_obj_worldbreakable_Collision_114)
HANDLER(kwl_Object_obj_worldbreakable_Collision_116)
HANDLER(kwl_Object_obj_worldbreakable_Collision_120)
HANDLER(kwl_Object_obj_worldbreakable_Collision_121)
HANDLER(kwl_Object_obj_worldbreakable_Collision_122)
HANDLER(kwl_Object_obj_worldbreakable_Collision_123)
HANDLER(kwl_Object_obj_worldbreakable_Collision_124)
HANDLER(kwl_Object_obj_worldbreakable_Collision_125)
HANDLER(kwl_Object_obj_worldbreakable_Collision_128)
HANDLER(kwl_Object_obj_worldbreakable_Collision_137)
HANDLER(kwl_Object_obj_worldbreakable_Collision_138)
HANDLER(kwl_Object_obj_worldbreakable_Collision_139)
HANDLER(kwl_Object_obj_worldbreakable_Collision_140)
HANDLER(kwl_Object_obj_worldbreakable_Collision_141)
HANDLER(kwl_Object_obj_worldbreakable_Collision_142)
HANDLER(kwl_Object_obj_worldbreakable_Collision_149)
HANDLER(kwl_Object_obj_mailbox_Alarm_0)
HANDLER(kwl_Object_obj_fence_Alarm_0)
HANDLER(kwl_Object_obj_logseat_Alarm_0)
HANDLER(kwl_Object_obj_lantern_Step_0)
HANDLER(kwl_Object_obj_lantern_Alarm_0)
HANDLER(kwl_Object_obj_lantern_Alarm_1)
HANDLER(kwl_Object_obj_lantern_Draw_0)
HANDLER(kwl_Object_obj_streetlight_Alarm_0)
HANDLER(kwl_Object_obj_streetlight_Draw_0)
HANDLER(kwl_Object_obj_campfire_Alarm_0)
HANDLER(kwl_Object_obj_campfire_Alarm_1)
HANDLER(kwl_Object_obj_tollbooth_Step_0)
HANDLER(kwl_Object_obj_tollbooth_Draw_0)
HANDLER(kwl_Object_obj_flagpole_Step_0)
HANDLER(kwl_Object_obj_flagpole_Draw_0)
HANDLER(kwl_Object_obj_rock_Alarm_0)
HANDLER(kwl_Object_obj_rock_Draw_0)
HANDLER(kwl_Object_obj_rock_big_Draw_0)
HANDLER(kwl_Object_obj_stopsign_Draw_0)
HANDLER(kwl_Object_obj_tree_Draw_0)
HANDLER(kwl_Object_obj_car_Draw_0)
HANDLER(kwl_Object_obj_bench_Draw_0)
HANDLER(kwl_Object_obj_tent_Draw_0)
HANDLER(kwl_Object_obj_sleepingbag_Draw_0)
HANDLER(kwl_Object_obj_tallfence_Draw_0)
HANDLER(kwl_Object_obj_statue_Draw_0)
#undef HANDLER

using namespace kwl;

namespace {

using Handler = void (*)(CInstance*, CInstance*);

// ---- Recorders -------------------------------------------------------------------

// Recorded and answered here, none run.
const std::vector<std::string> kHooked = {
    "d3d_draw_ellipsoid", "draw_set_blend_mode", "draw_set_alpha", "d3d_set_lighting", "d3d_set_culling",
    "texture_set_repeat", "d3d_transform_set_identity", "d3d_transform_add_translation",
    "d3d_transform_add_rotation_z", "d3d_draw_wall", "d3d_draw_floor", "d3d_draw_block", "d3d_draw_cone",
    "d3d_model_draw", "d3d_transform_add_scaling", "draw_set_alpha_test", "draw_enable_alphablend",
    "audio_emitter_pitch", "audio_play_sound_on", "random", "irandom", "choose",
};

// ---- Fixture ----------------------------------------------------------------------

double Num(CInstance* i, const char* name, int32_t index = -1)
{
    VariableId id = GameHarness::VariableIdOf(name);
    if (id < 0) id = BuiltinVariable_Find(name);
    Val v;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(i), id, index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index),
                     v.raw());
    return Code(v.raw());
}
void Put(CInstance* i, const char* name, double d, int32_t index = -1)
{
    VariableId id = GameHarness::VariableIdOf(name);
    if (id < 0) id = BuiltinVariable_Find(name);
    Val v(d);
    ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), id,
                                 index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw()))
        << name;
}

class SceneryTest : public NullDeviceGameTest {
protected:
    void SetUp() override
    {
        NullDeviceGameTest::SetUp();
        if (HasFatalFailure()) return;
        IO_Init();
        IO_Clear();
        ActiveRoom->pixelsToMetres = 0.1f;
        ActiveRoom->speed = 60;
        ActiveRoom->width = 2560;
        ActiveRoom->height = 2560;
        Physics_RoomWorldCreate(ActiveRoom);
        SetGlobal(V::game_pause, 0);
        ctrl = harness->Create(Obj::obj_ctrl);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        const struct {
            VariableId id;
            double value;
        } start[] = {{V::anticlip7, 0}, {V::day_var, 1}, {V::cam_fpsmode, 0}, {V::xaliveAVG, 100},
                     {V::yaliveAVG, 100}, {V::sfx1, 1}, {V::sfx7, 7}};
        for (const auto& s : start) SetOn(Obj::obj_ctrl, s.id, s.value);
        for (int32_t row = 0; row <= 41; ++row) SetOn(Obj::obj_ctrl, V::dream_pool, Val(0), ArrayIndex_Make(row, 2));
        // Registry handles as numbers the drawing records show.
        for (int32_t i = KwlGlobalCount; i < KwlVariableRecordCount; ++i) {
            const std::string name = KwlVariableRecords[i].name;
            if (name.rfind("mdl_", 0) == 0 || name.rfind("tex_", 0) == 0) SetOn(Obj::obj_ctrlp, 100000 + i, Val(i));
        }
        recorder = std::make_unique<BuiltinRecorder>(
            kHooked, BuiltinRecorder::Answering{0, BuiltinRecorder::AnswerByFraction, true});
        Fraction() = 0.5;
    }
    void TearDown() override
    {
        recorder.reset();
        Physics_RoomWorldDestroy(ActiveRoom);
        NullDeviceGameTest::TearDown();
    }

    // instance_create: the Create event runs, as in the game.
    CInstance* Spawn(int32_t object, double x = 300, double y = 300)
    {
        Ctx c(ctrl, ctrl, "test");
        const int32_t id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(x), Val(y), Val(object)}).i32();
        return InstanceIdMap_Get().Find(id);
    }
    static int32_t Count(int32_t object)
    {
        Ctx c(nullptr, nullptr, "test");
        return CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(object)}).i32();
    }
    static std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
            if (!i->destroyed && i->object_index == object) out.push_back(i);
        return out;
    }
    double Handle(const char* name) { return GameHarness::VariableIdOf(name) - 100000; }
    double BgTexture(int32_t background)
    {
        Ctx c(ctrl, ctrl, "test");
        return Code(CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Val(background)}).raw());
    }
    static double Ctrl(VariableId id, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        return Code(GetOf(Obj::obj_ctrl, id, index).raw());
    }
    void ExpectQuiet()
    {
        for (const ErrorCapture::Report& r : quiet->All()) ADD_FAILURE() << r.message;
    }

    std::unique_ptr<BuiltinRecorder> recorder;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
};

}  // namespace

// ---- Model props: Create and Draw ------------------------------------------------------

TEST_F(SceneryTest, ModelPropsCopyTheirHandlesAndDrawTheirModelAboutTheirPosition)
{
    struct Row {
        const char* what;
        int32_t object;
        Handler draw;
        std::vector<std::pair<const char*, double>> placed;  // built-ins and variables set before the Draw
        const char* model;                                   // obj_ctrlp's handle drawn
        double texture;                                      // the texture drawn
        std::vector<double> scaling;                         // empty: no scaling call
        double turn;
        double h, d;
        std::vector<std::string> opening;  // the calls before the first translation
        bool bracket;
        bool identityAtEnd;
    };
    const double rockTex = BgTexture(Bg::bg_rock_tex);
    const Row rows[] = {
        // A rock's height follows its x scale, never its y scale.
        {"rock", Obj::obj_rock, kwl_Object_obj_rock_Draw_0,
         {{"image_xscale", 2}, {"image_yscale", 50}, {"phy_rotation", -20}}, "mdl_rock", rockTex, {2, 50, 3.5}, 20, 0,
         0, {"d3d_transform_set_identity", "d3d_set_lighting"}, false, true},
        {"big rock of a creation code", Obj::obj_rock_big, kwl_Object_obj_rock_big_Draw_0,
         {{"ht", 4}, {"z", -110}, {"image_xscale", 4}, {"image_yscale", 5}}, "mdl_rock_big",
         BgTexture(Bg::bg_rockBIG_tex), {4, 5, 8}, 0, -110, -110, {"d3d_transform_set_identity", "d3d_set_lighting"},
         false, true},
        {"stop sign placed at -45", Obj::obj_stopsign, kwl_Object_obj_stopsign_Draw_0,
         {{"phy_rotation", 45}, {"image_xscale", 3}}, "mdl_stopsign", BgTexture(Bg::bg_stopsign_tex), {}, 135, 0, 0,
         {"d3d_transform_set_identity", "d3d_set_culling", "d3d_set_lighting"}, false, true},
        {"tree sunk by its half scale", Obj::obj_tree, kwl_Object_obj_tree_Draw_0,
         {{"image_xscale", 3}, {"phy_rotation", 10}}, "mdl_tree", BgTexture(Bg::bg_tree_tex2), {1.5, 1.5, 1.5}, -10,
         0, -8, {"d3d_transform_set_identity", "d3d_set_culling"}, true, true},
        {"car with the second paint", Obj::obj_car, kwl_Object_obj_car_Draw_0, {{"my_tex", 77}, {"my_mdl", 5}},
         "mdl_car", 77, {}, 0, 0, 0, {"d3d_transform_set_identity", "d3d_set_culling"}, true, true},
        {"sleeping bag turned by its angle", Obj::obj_sleepingbag, kwl_Object_obj_sleepingbag_Draw_0,
         {{"image_angle", 30}}, "mdl_sleepingbag", Handle("tex_sleepingbag"), {}, 30, 0, 0,
         {"d3d_transform_set_identity", "d3d_set_culling"}, false, true},
        // The bench leaves its transform and ends with blending on, culling off.
        {"bench", Obj::obj_bench, kwl_Object_obj_bench_Draw_0, {{"phy_rotation", -90}}, "mdl_benchwmetal",
         Handle("tex_benchwmetal"), {}, 90, 0, 0,
         {"d3d_transform_set_identity", "draw_enable_alphablend", "d3d_set_culling"}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CInstance* prop = Spawn(row.object, 400, 500);
        ASSERT_NE(prop, nullptr);
        for (const auto& [name, value] : row.placed) Put(prop, name, value);
        Calls().clear();
        row.draw(prop, prop);
        const std::vector<Call> calls = Calls();
        std::vector<std::string> opening;
        for (const Call& c : calls) {
            if (c.name == "d3d_transform_add_translation") break;
            opening.push_back(c.name);
        }
        EXPECT_EQ(opening, row.opening);
        const std::vector<Call> moves = CallsOf("d3d_transform_add_translation");
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves[0].args, (std::vector<double>{-400, -500, -row.h}));
        EXPECT_EQ(moves[1].args, (std::vector<double>{400, 500, row.h}));
        const std::vector<Call> scalings = CallsOf("d3d_transform_add_scaling");
        if (row.scaling.empty()) {
            EXPECT_TRUE(scalings.empty());
        } else {
            EXPECT_EQ(scalings.at(0).args, row.scaling);
        }
        EXPECT_DOUBLE_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], row.turn);
        const std::vector<Call> draws = CallsOf("d3d_model_draw");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args, (std::vector<double>{Handle(row.model), 400, 500, row.d, row.texture}));
        const std::vector<Call> blends = CallsOf("draw_enable_alphablend");
        if (row.bracket) {
            EXPECT_EQ(blends.size(), 2u);
        }
        EXPECT_EQ(calls.back().name, row.identityAtEnd ? "d3d_transform_set_identity" : "d3d_set_culling");
    }
    // The tent's shadow comes first, unturned, at height 1.
    CInstance* tent = Spawn(Obj::obj_tent, 400, 500);
    Put(tent, "phy_rotation", -120);
    Calls().clear();
    kwl_Object_obj_tent_Draw_0(tent, tent);
    EXPECT_EQ(Names().at(2), "d3d_draw_floor");
    EXPECT_EQ(CallsOf("d3d_draw_floor").at(0).args,
              (std::vector<double>{350, 450, 1, 450, 550, 1, BgTexture(Bg::bg_shadow), 1, 1}));
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 120);
    ExpectQuiet();
}

TEST_F(SceneryTest, CreateEventsSetTheirValues)
{
    CInstance* big = Spawn(Obj::obj_rock_big);
    EXPECT_EQ(Num(big, "my_tex"), BgTexture(Bg::bg_rockBIG_tex));
    EXPECT_EQ(Num(big, "ht"), 1);
    EXPECT_EQ(Num(big, "z"), 0);
    CInstance* plant = Spawn(Obj::obj_pottedplant);
    EXPECT_EQ(Num(plant, "my_mdl"), Handle("mdl_pottedplant"));
    EXPECT_EQ(Num(plant, "my_tex"), Handle("tex_pottedplant"));
    CInstance* bleachers = Spawn(Obj::obj_bleachers);
    EXPECT_EQ(Num(bleachers, "tex"), Handle("tex_bleachers"));
    EXPECT_EQ(Num(bleachers, "my_mdl"), Handle("mdl_bleachers"));
    // random answers half its range.
    CInstance* tree = Spawn(Obj::obj_tree);
    EXPECT_EQ(Num(tree, "image_xscale"), 2.5);
    EXPECT_EQ(Num(tree, "image_yscale"), 2.5);
    EXPECT_NEAR(Num(tree, "phy_rotation"), 180, 1e-4);
    // The water tower's posts: two at fixed places, one below the tower.
    Spawn(Obj::obj_watertower, 2064, 480);
    std::vector<std::pair<double, double>> posts;
    for (CInstance* p : All(Obj::obj_watertower_wall)) posts.emplace_back(p->x, p->y);
    std::sort(posts.begin(), posts.end());
    EXPECT_EQ(posts, (std::vector<std::pair<double, double>>{{1977, 425}, {2064, 564}, {2150, 425}}));
    // The breakables: hp, not burning, first burn tick in 10 + irandom(10).
    const struct {
        int32_t object;
        double hp;
        double tex;
    } breakables[] = {{Obj::obj_mailbox, 5, Handle("tex_mailbox")},
                      {Obj::obj_fence, 10, BgTexture(Bg::bg_fence_tex)},
                      {Obj::obj_bench, 54, Handle("tex_benchwmetal")},
                      {Obj::obj_logseat, 35, BgTexture(Bg::bg_dktan)},
                      {Obj::obj_forestshrub, 35, BgTexture(Bg::bg_green)},
                      {Obj::obj_bush, 25, Handle("tex_bush")}};
    for (const auto& b : breakables) {
        CInstance* prop = Spawn(b.object);
        EXPECT_EQ(Num(prop, "hp"), b.hp) << b.object;
        EXPECT_EQ(Num(prop, "onfire"), 0) << b.object;
        EXPECT_EQ(Num(prop, "tex"), b.tex) << b.object;
        EXPECT_EQ(Num(prop, "alarm", 0), 15) << b.object;
    }
    ExpectQuiet();
}

// ---- Breakable props -----------------------------------------------------------------------

TEST_F(SceneryTest, EveryHitterTakesItsLossAndThrowsShardsOnlyWhenItsConditionHolds)
{
    struct Row {
        const char* what;
        Handler hit;
        int32_t hitter;
        std::vector<std::pair<const char*, double>> live;  // makes the hit count
        std::vector<std::pair<const char*, double>> dud;   // makes it do nothing
        double loss;
        int32_t shards;
    };
    const Row rows[] = {
        {"enemy", kwl_Object_obj_worldbreakable_Collision_12, Obj::obj_enemy, {}, {}, 1.5, 2},
        {"sword", kwl_Object_obj_worldbreakable_Collision_1, Obj::obj_sword, {{"hurtstuff", 1}}, {{"hurtstuff", 0}}, 2, 2},
        {"bat", kwl_Object_obj_worldbreakable_Collision_2, Obj::obj_bat, {{"hurtstuff", 1}}, {{"hurtstuff", 0}}, 5, 2},
        {"pillow", kwl_Object_obj_worldbreakable_Collision_3, Obj::obj_pillow, {{"hurtstuff", 1}}, {{"hurtstuff", 0}}, 3, 2},
        {"fist", kwl_Object_obj_worldbreakable_Collision_5, Obj::obj_fist_l, {{"fast", 1}}, {{"fast", 0}}, 8, 2},
        {"right glove", kwl_Object_obj_worldbreakable_Collision_8, Obj::obj_boxingglove_r, {{"fast", 1}}, {{"fast", 0}}, 12, 2},
        {"left glove", kwl_Object_obj_worldbreakable_Collision_9, Obj::obj_boxingglove_l, {{"fast", 1}}, {{"fast", 0}}, 12, 2},
        {"dashing player", kwl_Object_obj_worldbreakable_Collision_0, Obj::obj_player,
         {{"dead", 0}, {"sprint_timer", 21}}, {{"dead", 0}, {"sprint_timer", 20}}, 5, 0},
        {"downed player", kwl_Object_obj_worldbreakable_Collision_0, Obj::obj_player,
         {{"dead", 0}, {"sprint_timer", 30}}, {{"dead", 1}, {"sprint_timer", 30}}, 5, 0},
        {"bullet of 3", kwl_Object_obj_worldbreakable_Collision_112, Obj::obj_bullet, {{"dmg_amt", 3}}, {}, 1.5, 2},
        {"freezing shot", kwl_Object_obj_worldbreakable_Collision_114, Obj::obj_freeze_bullet, {}, {}, 2, 2},
        {"laser", kwl_Object_obj_worldbreakable_Collision_116, Obj::obj_bulletlaser, {}, {}, 2, 2},
        {"sling rock", kwl_Object_obj_worldbreakable_Collision_120, Obj::obj_slingrock, {}, {}, 2, 2},
        {"water shot", kwl_Object_obj_worldbreakable_Collision_121, Obj::obj_water_bullet, {}, {}, 1, 2},
        {"wizard bolt", kwl_Object_obj_worldbreakable_Collision_122, Obj::obj_bullet_wiz, {}, {}, 1, 2},
        {"big bolt", kwl_Object_obj_worldbreakable_Collision_123, Obj::obj_bullet_wiz_big, {}, {}, 3, 2},
        {"alien bolt", kwl_Object_obj_worldbreakable_Collision_124, Obj::obj_bullet_alien, {}, {}, 5, 2},
        {"boomerang", kwl_Object_obj_worldbreakable_Collision_125, Obj::obj_boomerang, {}, {}, 2, 2},
        {"water balloon", kwl_Object_obj_worldbreakable_Collision_128, Obj::obj_waterballoon, {}, {}, 4, 2},
        {"arrow", kwl_Object_obj_worldbreakable_Collision_137, Obj::obj_arrow, {}, {}, 10, 2},
        {"pie", kwl_Object_obj_worldbreakable_Collision_138, Obj::obj_pie, {}, {}, 5, 2},
        {"snowball", kwl_Object_obj_worldbreakable_Collision_139, Obj::obj_snowball, {}, {}, 3, 2},
        {"fastball", kwl_Object_obj_worldbreakable_Collision_140, Obj::obj_fastball, {{"hit", 1}}, {}, 5, 2},
        {"frisbee", kwl_Object_obj_worldbreakable_Collision_141, Obj::obj_frisbee, {}, {}, 3, 2},
        {"spent toast", kwl_Object_obj_worldbreakable_Collision_142, Obj::obj_toast, {{"hit", 1}, {"z", 0}}, {}, 5, 2},
        {"bowling ball", kwl_Object_obj_worldbreakable_Collision_149, Obj::obj_bowlingball, {}, {}, 15, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CInstance* bench = Spawn(Obj::obj_bench);
        Put(bench, "hp", 100);
        // A bare instance of the hitter: only the variables the hit reads.
        CInstance* hitter = harness->Create(row.hitter, 300, 300);
        const int32_t shards = Count(Obj::obj_woodshard);
        if (!row.dud.empty()) {
            for (const auto& [name, value] : row.dud) Put(hitter, name, value);
            row.hit(bench, hitter);
            EXPECT_EQ(Num(bench, "hp"), 100);
            EXPECT_EQ(Count(Obj::obj_woodshard), shards);
        }
        for (const auto& [name, value] : row.live) Put(hitter, name, value);
        row.hit(bench, hitter);
        EXPECT_EQ(Num(bench, "hp"), 100 - row.loss);
        EXPECT_EQ(Count(Obj::obj_woodshard), shards + row.shards);
        EXPECT_EQ(Num(bench, "onfire"), 0);
    }
    // The shards wear the prop's texture; a ghost does nothing at all.
    for (CInstance* shard : All(Obj::obj_woodshard)) EXPECT_EQ(Num(shard, "tex"), Handle("tex_benchwmetal"));
    CInstance* bench = Spawn(Obj::obj_bench);
    kwl_Object_obj_worldbreakable_Collision_16(bench, harness->Create(Obj::obj_enemy_ghost));
    EXPECT_EQ(Num(bench, "hp"), 54);
    // DOUBLE DASH halves the dash's window: 11 passes, 10 does not.
    SetOn(Obj::obj_ctrl, V::dream_pool, Val(1), ArrayIndex_Make(1, 2));
    CInstance* player = harness->Create(Obj::obj_player);
    Put(player, "dead", 0);
    Put(player, "sprint_timer", 10);
    kwl_Object_obj_worldbreakable_Collision_0(bench, player);
    EXPECT_EQ(Num(bench, "hp"), 54);
    Put(player, "sprint_timer", 11);
    kwl_Object_obj_worldbreakable_Collision_0(bench, player);
    EXPECT_EQ(Num(bench, "hp"), 49);
    ExpectQuiet();
}

TEST_F(SceneryTest, TheBreakingHitDestroysThePropWhichBreaksUpWithOneSharedSound)
{
    // A bat breaks a mailbox at once (hp exactly 0): two shards from the hit,
    // then six from the break-up, after the sound.
    CInstance* mailbox = Spawn(Obj::obj_mailbox);
    CInstance* bat = harness->Create(Obj::obj_bat);
    CInstance* owner = harness->Create(Obj::obj_player);
    Put(bat, "hurtstuff", 1);
    Put(bat, "batdmgtimer", 1);
    Put(bat, "player_id", owner->id);
    Put(owner, "ammo_22", 1);
    Calls().clear();
    kwl_Object_obj_worldbreakable_Collision_2(mailbox, bat);
    EXPECT_TRUE(mailbox->destroyed);
    EXPECT_EQ(Count(Obj::obj_woodshard), 8);
    EXPECT_DOUBLE_EQ(Num(owner, "ammo_22"), 0.95);
    EXPECT_EQ(Num(bat, "batdmgtimer"), 0);
    EXPECT_EQ(Num(bat, "alarm", 0), 15);
    const std::vector<Call> sounds = CallsOf("audio_play_sound_on");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].args, (std::vector<double>{7, double(Snd::snd_box_break), 0, 0}));
    EXPECT_EQ(CallsOf("audio_emitter_pitch").at(0).args, (std::vector<double>{7, 1.0}));
    EXPECT_EQ(Ctrl(V::anticlip7), 1);
    EXPECT_EQ(Num(ctrl, "alarm", 7), 2);

    // While the sound holds, a second prop breaks silently, and the worn
    // bat charges nothing.
    CInstance* second = Spawn(Obj::obj_mailbox);
    Calls().clear();
    kwl_Object_obj_worldbreakable_Collision_2(second, bat);
    EXPECT_TRUE(second->destroyed);
    EXPECT_TRUE(CallsOf("audio_play_sound_on").empty());
    EXPECT_DOUBLE_EQ(Num(owner, "ammo_22"), 0.95);
    EXPECT_EQ(Count(Obj::obj_woodshard), 16);

    // A fence breaks up with 8 shards and a 4-step hold only near the
    // living players; at 1000 away it simply goes.
    SetOn(Obj::obj_ctrl, V::anticlip7, 0);
    CInstance* far = Spawn(Obj::obj_fence, 1100, 100);
    CInstance* arrow = harness->Create(Obj::obj_arrow);
    kwl_Object_obj_worldbreakable_Collision_137(far, arrow);
    EXPECT_TRUE(far->destroyed);
    EXPECT_EQ(Count(Obj::obj_woodshard), 18);
    EXPECT_EQ(Ctrl(V::anticlip7), 0);
    CInstance* near = Spawn(Obj::obj_fence, 1099, 100);
    kwl_Object_obj_worldbreakable_Collision_137(near, arrow);
    EXPECT_EQ(Count(Obj::obj_woodshard), 18 + 2 + 8);
    EXPECT_EQ(Ctrl(V::anticlip7), 1);
    EXPECT_EQ(Num(ctrl, "alarm", 7), 4);
    ExpectQuiet();
}

TEST_F(SceneryTest, ABurningPropLosesOneHpPerTickWithAFlameAndAShardUntilItBreaks)
{
    CInstance* mailbox = Spawn(Obj::obj_mailbox);
    // Not burning: the alarm only re-arms.
    kwl_Object_obj_mailbox_Alarm_0(mailbox, mailbox);
    EXPECT_EQ(Num(mailbox, "hp"), 5);
    EXPECT_EQ(Num(mailbox, "alarm", 0), 10);
    // A live toast sets it on fire and shortens its own life.
    CInstance* toast = harness->Create(Obj::obj_toast);
    Put(toast, "hit", 0);
    Put(toast, "z", 0);
    Put(toast, "fd", 4);
    kwl_Object_obj_worldbreakable_Collision_142(mailbox, toast);
    EXPECT_EQ(Num(mailbox, "onfire"), 1);
    EXPECT_EQ(Num(toast, "hit"), 1);
    EXPECT_EQ(Num(toast, "fd"), 0.5);
    EXPECT_TRUE(mailbox->destroyed) << "5 - 5 breaks it at once, burning";

    // Burning alone: paused ticks do nothing; five live ticks break it,
    // leaving 5 flames and 5 + 6 shards.
    CInstance* burning = Spawn(Obj::obj_mailbox);
    Put(burning, "onfire", 1);
    const int32_t shards = Count(Obj::obj_woodshard);
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_mailbox_Alarm_0(burning, burning);
    EXPECT_EQ(Num(burning, "hp"), 5);
    SetGlobal(V::game_pause, 0);
    int32_t ticks = 0;
    while (!burning->destroyed && ticks < 10) {
        kwl_Object_obj_mailbox_Alarm_0(burning, burning);
        ++ticks;
    }
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(Count(Obj::obj_flame), 5);
    EXPECT_EQ(Count(Obj::obj_woodshard), shards + 11);

    // A log seat has no break-up: its last tick's shard is all it leaves.
    CInstance* seat = Spawn(Obj::obj_logseat);
    Put(seat, "onfire", 1);
    Put(seat, "hp", 1);
    const int32_t before = Count(Obj::obj_woodshard);
    kwl_Object_obj_logseat_Alarm_0(seat, seat);
    EXPECT_TRUE(seat->destroyed);
    EXPECT_EQ(Count(Obj::obj_woodshard), before + 1);
    // An onfire of 2 does not burn.
    CInstance* fence = Spawn(Obj::obj_fence);
    Put(fence, "onfire", 2);
    kwl_Object_obj_fence_Alarm_0(fence, fence);
    EXPECT_EQ(Num(fence, "hp"), 10);
    ExpectQuiet();
}

// ---- Night lights ---------------------------------------------------------------------------

TEST_F(SceneryTest, LightsSwitchOnAtNightFlickerInAndFadeOutByDay)
{
    CInstance* lantern = Spawn(Obj::obj_lantern, 500, 500);
    EXPECT_EQ(Num(lantern, "alarm", 0), 20);
    EXPECT_EQ(Num(lantern, "alarm", 1), 50);
    SetOn(Obj::obj_ctrl, V::day_var, 0.4);
    for (int i = 0; i < 13; ++i) kwl_Object_obj_lantern_Step_0(lantern, lantern);
    EXPECT_EQ(Num(lantern, "turn_on"), 1);
    EXPECT_NEAR(Num(lantern, "flicker"), 1.04, 1e-12);
    EXPECT_EQ(Num(lantern, "randovar"), 0.5);
    // The dip of a lit light is undone by the next step.
    kwl_Object_obj_lantern_Alarm_1(lantern, lantern);
    EXPECT_EQ(Num(lantern, "flicker"), 0.92);
    EXPECT_NEAR(Num(lantern, "alarm", 1), 52.5, 0.5);
    kwl_Object_obj_lantern_Step_0(lantern, lantern);
    EXPECT_NEAR(Num(lantern, "flicker"), 1.0, 1e-12);
    // Paused: nothing moves.
    SetGlobal(V::game_pause, 1);
    SetOn(Obj::obj_ctrl, V::day_var, 1);
    kwl_Object_obj_lantern_Step_0(lantern, lantern);
    EXPECT_EQ(Num(lantern, "turn_on"), 1);
    SetGlobal(V::game_pause, 0);
    // Exactly half daylight switches it off; the glow fades by 0.02.
    SetOn(Obj::obj_ctrl, V::day_var, 0.5);
    kwl_Object_obj_lantern_Step_0(lantern, lantern);
    EXPECT_EQ(Num(lantern, "turn_on"), 0);
    EXPECT_NEAR(Num(lantern, "flicker"), 0.98, 1e-12);

    // The glow's alpha: unsteady below 1, steady from 1 up.
    const struct {
        double flicker, day, lantern, street;
    } glows[] = {{0.5, 1, 0.1, 0.2}, {1.04, 0, 0.3, 0.5}, {0.5, 0, 0.1 + 0.5 * 0.15, 0.2 + 0.5 * 0.2}};
    CInstance* street = Spawn(Obj::obj_streetlight, 800, 800);
    for (const auto& g : glows) {
        SetOn(Obj::obj_ctrl, V::day_var, g.day);
        for (CInstance* light : {lantern, street}) {
            Put(light, "flicker", g.flicker);
            Put(light, "randovar", 0.5);
        }
        Calls().clear();
        kwl_Object_obj_lantern_Draw_0(lantern, lantern);
        EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], g.lantern, 1e-12) << g.flicker << " " << g.day;
        EXPECT_EQ(CallsOf("d3d_draw_ellipsoid").size(), 1u);
        EXPECT_EQ(CallsOf("d3d_set_culling").back().args[0], 1) << "the lantern leaves culling on";
        Calls().clear();
        kwl_Object_obj_streetlight_Draw_0(street, street);
        EXPECT_NEAR(CallsOf("draw_set_alpha").at(0).args[0], g.street, 1e-12) << g.flicker << " " << g.day;
        EXPECT_EQ(CallsOf("d3d_model_draw").at(1).args[0], Handle("mdl_streetlight_cone"));
        EXPECT_EQ(CallsOf("d3d_set_culling").back().args[0], 0) << "the street light leaves culling off";
    }
    Put(lantern, "flicker", 0);
    Calls().clear();
    kwl_Object_obj_lantern_Draw_0(lantern, lantern);
    EXPECT_TRUE(CallsOf("d3d_draw_ellipsoid").empty());
    ExpectQuiet();
}

TEST_F(SceneryTest, NightLightHealsThePlayersInTheCircleOfALitLight)
{
    CInstance* street = Spawn(Obj::obj_streetlight, 500, 500);
    Put(street, "turn_on", 1);
    Put(street, "phy_rotation", 0);
    struct Case {
        const char* what;
        double x, y, hp, hpAfter;
        bool healed;
    };
    // The circle of radius 40 lies 67 from the pole, under the lamp.
    const Case cases[] = {{"under the lamp, hurt", 567, 500, 95, 100, true},
                          {"on the rim", 607, 500, 50, 60, true},
                          {"just outside", 607.01, 500, 50, 50, false},
                          {"at the pole", 500, 500, 50, 50, false},
                          {"at full health", 567, 520, 100, 100, false},
                          {"above the maximum", 567, 480, 130, 100, false},
                          {"below zero", 560, 500, -5, 5, true}};
    std::vector<CInstance*> players;
    for (const Case& k : cases) {
        CInstance* p = harness->Create(Obj::obj_player, float(k.x), float(k.y));
        Put(p, "hp", k.hp);
        Put(p, "max_hp", 100);
        Put(p, "hphealfd", 0);
        Put(p, "just_healed_fd", 0);
        players.push_back(p);
    }
    // Without NIGHT LIGHT nobody is touched, not even clamped.
    kwl_Object_obj_streetlight_Alarm_0(street, street);
    EXPECT_EQ(Num(players[5], "hp"), 130);
    EXPECT_EQ(Num(street, "alarm", 0), 35);
    SetOn(Obj::obj_ctrl, V::dream_pool, Val(1), ArrayIndex_Make(17, 2));
    kwl_Object_obj_streetlight_Alarm_0(street, street);
    int32_t healed = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(Num(players[i], "hp"), cases[i].hpAfter);
        EXPECT_EQ(Num(players[i], "hphealfd"), cases[i].healed ? 3 : 0);
        EXPECT_EQ(Num(players[i], "just_healed_fd"), cases[i].healed ? 1 : 0);
        healed += cases[i].healed;
    }
    // Three sparkles per healed player, around it, starting at height 0.
    const std::vector<CInstance*> sparkles = All(Obj::obj_hpfx);
    ASSERT_EQ(int32_t(sparkles.size()), 3 * healed);
    int32_t underLamp = 0;
    for (CInstance* s : sparkles) {
        EXPECT_EQ(Num(s, "z"), 0);
        underLamp += s->x == 567 && s->y == 500;  // random(60) answers 30
    }
    EXPECT_EQ(underLamp, 3);
    // A light that is off heals no one.
    Put(street, "turn_on", 0);
    Put(players[0], "hp", 50);
    kwl_Object_obj_streetlight_Alarm_0(street, street);
    EXPECT_EQ(Num(players[0], "hp"), 50);
    ExpectQuiet();
}

// ---- Campfire, toll booth, flagpole ----------------------------------------------------------

TEST_F(SceneryTest, TheCampfirePutsOutFlameShotsAndPuffsByTurnsAndSlowSmoke)
{
    CInstance* fire = Spawn(Obj::obj_campfire, 1993, 1805);
    EXPECT_EQ(Num(fire, "alarm", 0), 40);
    EXPECT_EQ(Num(fire, "alarm", 1), 45);
    EXPECT_EQ(Num(fire, "whichflame"), 1);
    // Paused: nothing is made and the turn waits.
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_campfire_Alarm_0(fire, fire);
    EXPECT_EQ(Count(Obj::obj_flame_bullet), 0);
    EXPECT_EQ(Num(fire, "whichflame"), 1);
    EXPECT_EQ(Num(fire, "alarm", 0), 8);
    SetGlobal(V::game_pause, 0);
    kwl_Object_obj_campfire_Alarm_0(fire, fire);
    const std::vector<CInstance*> shots = All(Obj::obj_flame_bullet);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(Num(shots[0], "z"), 15);
    EXPECT_EQ(Num(shots[0], "is_campfireflame"), 1);
    EXPECT_EQ(shots[0]->x, 1993);  // random(8) answers 4: the fire's own spot
    kwl_Object_obj_campfire_Alarm_0(fire, fire);
    const std::vector<CInstance*> puffs = All(Obj::obj_flame);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(Num(puffs[0], "z"), 8);
    EXPECT_EQ(Num(fire, "whichflame"), 1);
    // Spots stay within 4 of the fire: random(8) up to nearly 8.
    Fraction() = 0.999;
    kwl_Object_obj_campfire_Alarm_1(fire, fire);
    const std::vector<CInstance*> smoke = All(Obj::obj_smoke_expl);
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_LT(smoke[0]->x, 1993 + 4);
    EXPECT_EQ(Num(smoke[0], "z"), 4);
    EXPECT_EQ(Num(smoke[0], "spd"), 0.1);
    EXPECT_NEAR(std::hypot(Num(smoke[0], "xgo"), Num(smoke[0], "ygo")), 0.1, 1e-6);
    EXPECT_NEAR(Num(fire, "alarm", 1), 10 + 25 * 0.999, 0.5);
    ExpectQuiet();
}

TEST_F(SceneryTest, TheTollBoothFadesWhileItsZoneIsOccupiedAndDrawsItsLook)
{
    CInstance* booth = Spawn(Obj::obj_tollbooth, 1015, 2473);
    EXPECT_EQ(Num(booth, "fd_id"), 10);
    EXPECT_EQ(Num(booth, "my_tex"), BgTexture(Bg::bg_ticketBooth_tex));
    Put(booth, "image_xscale", 2);
    struct Look {
        const char* what;
        double alpha, fpsmode, texture;
        bool seeThrough;
    };
    // choose answers its second option.
    const Look looks[] = {{"solid", 1, 0, BgTexture(Bg::bg_ticketBooth_tex), false},
                          {"fading", 0.7, 0, BgTexture(Bg::bg_rock), true},
                          {"faded", 0.35, 0, BgTexture(Bg::bg_gray66), true},
                          {"faded, first person", 0.4, 1, BgTexture(Bg::bg_ticketBooth_tex), false}};
    for (const Look& l : looks) {
        SCOPED_TRACE(l.what);
        Put(booth, "image_alpha", l.alpha);
        SetOn(Obj::obj_ctrl, V::cam_fpsmode, l.fpsmode);
        Calls().clear();
        kwl_Object_obj_tollbooth_Draw_0(booth, booth);
        EXPECT_EQ(CallsOf("d3d_model_draw").at(0).args.back(), l.texture);
        EXPECT_EQ(CallsOf("draw_enable_alphablend").at(0).args[0], l.seeThrough ? 1 : 0);
        EXPECT_EQ(CallsOf("draw_set_blend_mode").size(), l.seeThrough ? 2u : 1u);
        EXPECT_EQ(CallsOf("d3d_transform_add_scaling").at(0).args, (std::vector<double>{2, 1, 2}));
        EXPECT_EQ(Calls().back().name, "d3d_transform_set_identity");
    }
    // The fade: 12 steps down to 0.4 and it stays; 12 back to 1 (also paused).
    Put(booth, "image_alpha", 1);
    Put(booth, "fdout", 1);
    SetGlobal(V::game_pause, 1);
    for (int i = 0; i < 11; ++i) kwl_Object_obj_tollbooth_Step_0(booth, booth);
    EXPECT_GT(Num(booth, "image_alpha"), 0.41);
    for (int i = 0; i < 5; ++i) kwl_Object_obj_tollbooth_Step_0(booth, booth);
    EXPECT_NEAR(Num(booth, "image_alpha"), 0.4, 1e-6);
    Put(booth, "fdout", 0);
    for (int i = 0; i < 12; ++i) kwl_Object_obj_tollbooth_Step_0(booth, booth);
    EXPECT_NEAR(Num(booth, "image_alpha"), 1, 1e-6);
    ExpectQuiet();
}

TEST_F(SceneryTest, TheFlagSwingsStretchesAndSinksOutsideFullDay)
{
    CInstance* pole = Spawn(Obj::obj_flagpole, 1448, 1304);
    int32_t swingTurn = 0, stretchTurn = 0;
    for (int32_t n = 1; n <= 230 && (!swingTurn || !stretchTurn); ++n) {
        kwl_Object_obj_flagpole_Step_0(pole, pole);
        if (!swingTurn && Num(pole, "pulse") == -1) swingTurn = n;
        if (!stretchTurn && Num(pole, "pulse2") == -1) stretchTurn = n;
    }
    EXPECT_EQ(swingTurn, 220);
    EXPECT_EQ(stretchTurn, 94);
    EXPECT_EQ(Num(pole, "flag_rise"), 0) << "hoisted in full day";
    SetOn(Obj::obj_ctrl, V::day_var, 0.9);
    for (int n = 0; n < 35; ++n) kwl_Object_obj_flagpole_Step_0(pole, pole);
    EXPECT_NEAR(Num(pole, "flag_rise"), 1 - std::pow(0.98, 35), 1e-9);
    const double sz = Num(pole, "sz");
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_flagpole_Step_0(pole, pole);
    EXPECT_EQ(Num(pole, "sz"), sz);
    // The flag is drawn under the pole's transform: no reset in between.
    Calls().clear();
    kwl_Object_obj_flagpole_Draw_0(pole, pole);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "d3d_transform_set_identity"), 2);
    EXPECT_EQ(CallsOf("d3d_transform_add_scaling").at(0).args, (std::vector<double>{1.7, 1.7, 1.7}));
    const std::vector<double> wall = CallsOf("d3d_draw_wall").at(0).args;
    const double rise = Num(pole, "flag_rise");
    EXPECT_NEAR(wall[2], 210 - 90 * rise, 1e-9);
    EXPECT_NEAR(wall[5], 166 - 90 * rise, 1e-9);
    EXPECT_EQ(wall[6], BgTexture(Bg::bg_flag2_tex));
    ExpectQuiet();
}

// ---- Static drawings ----------------------------------------------------------------------

TEST_F(SceneryTest, StatueAndTallFenceDrawTheirPartsAndLeaveTheirStatedState)
{
    CInstance* statue = Spawn(Obj::obj_statue, 2016, 2208);
    Put(statue, "phy_rotation", -30);
    Calls().clear();
    kwl_Object_obj_statue_Draw_0(statue, statue);
    const std::vector<Call> blocks = CallsOf("d3d_draw_block");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1].args, (std::vector<double>{1968, 2160, 5, 2064, 2256, 55, BgTexture(Bg::bg_gray66), 1, 1}));
    EXPECT_EQ(CallsOf("d3d_draw_cone").at(0).args.back(), 4);
    const std::vector<Call> turns = CallsOf("d3d_transform_add_rotation_z");
    EXPECT_EQ(turns.at(0).args[0], 30);
    EXPECT_EQ(turns.at(1).args[0], 45);
    EXPECT_EQ(CallsOf("d3d_model_draw").at(0).args,
              (std::vector<double>{Handle("mdl_head_deer"), 2016, 2208, 37, BgTexture(Bg::bg_deerhead_statue)}));
    EXPECT_EQ(Calls().back().name, "d3d_transform_set_identity");

    CInstance* fence = Spawn(Obj::obj_tallfence, 100, 100);
    Put(fence, "image_angle", 90);
    Calls().clear();
    kwl_Object_obj_tallfence_Draw_0(fence, fence);
    EXPECT_EQ(CallsOf("d3d_transform_add_rotation_z").at(0).args[0], 90);
    EXPECT_EQ(CallsOf("draw_set_alpha").at(0).args[0], 0.7);
    EXPECT_EQ(CallsOf("draw_set_alpha").back().args[0], 1);
    EXPECT_EQ(CallsOf("draw_set_alpha_test").at(0).args[0], 1);
    EXPECT_EQ(CallsOf("d3d_model_draw").at(0).args,
              (std::vector<double>{Handle("mdl_tallfence"), 100, 100, 0, BgTexture(Bg::bg_metalFence_tex)}));
    EXPECT_EQ(Calls().back().name, "draw_enable_alphablend") << "the transform is left in force";
    ExpectQuiet();
}

TEST_F(SceneryTest, ArmedRocksRippleUnlessPausedAndAlwaysReArm)
{
    CInstance* rock = Spawn(Obj::obj_rock, 909, 1912);
    SetGlobal(V::game_pause, 1);
    kwl_Object_obj_rock_Alarm_0(rock, rock);
    EXPECT_EQ(Count(Obj::obj_waterripple), 0);
    EXPECT_EQ(Num(rock, "alarm", 0), 60);
    SetGlobal(V::game_pause, 0);
    kwl_Object_obj_rock_Alarm_0(rock, rock);
    EXPECT_EQ(Count(Obj::obj_waterripple), 1);
    ExpectQuiet();
}

// ---- Room boundaries --------------------------------------------------------------------------

TEST_F(SceneryTest, RoomBoundariesKeepAMovingBodyInsideTheRoom)
{
    // The collision pairs are made as the game begins.
    Object_Lists_Rebuild();
    Spawn(Obj::obj_roomboundaries, 0, 0);
    ExpectQuiet();
    // A player body thrown hard at the left border stays inside the room.
    CInstance* player = harness->Create(Obj::obj_player, 40, 1280);
    Put(player, "phy_linear_velocity_x", -2000);
    for (int i = 0; i < 120; ++i) ActiveRoom->physicsWorld->Step(60, false);
    EXPECT_GT(Num(player, "phy_position_x"), 0);
}
