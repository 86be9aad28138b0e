// The thrown, lobbed and fiery projectiles on the real engine with the game's
// data: per object its Create values, its life over Step events and the pause,
// its bursts, and its contacts with enemies, players, scenery and boomboxes
// (collision events run directly, as the physics world would run them).
// random answers half its range and choose its middle argument; impulses,
// sounds, floors and models are only recorded, so a test sees every call with its arguments and
// a body keeps the velocity a test gives it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "tests/support/running_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness_suite.h"

using namespace kwl;

namespace {

// Recorded and answered here, none run: random answers half its range and
// choose its middle argument.
const std::vector<std::string> kHooked = {
    "random", "choose", "physics_apply_impulse", "physics_apply_local_impulse", "physics_apply_angular_impulse",
    "audio_play_sound_on", "audio_play_sound", "audio_sound_pitch", "d3d_draw_floor", "d3d_model_draw",
};

class ProjectilesCTest : public GameHarnessSuite {
protected:
    void SetUp() override
    {
        GameHarnessSuite::SetUp();
        if (HasFatalFailure()) return;
        BuiltinRecorder::Fraction() = 0.5;
        recorder = std::make_unique<BuiltinRecorder>(
            kHooked, BuiltinRecorder::Answering{0, BuiltinRecorder::AnswerByFraction, true});
        Prepare();
    }
    void TearDown() override
    {
        Room_DeleteAllInstances(ActiveRoom);
        recorder.reset();
        for (const ErrorCapture::Report& r : errors.All()) ADD_FAILURE() << r.message;
    }
    // The controllers as a match leaves them: emitters, empty models, no
    // superpower, play.
    void Prepare()
    {
        ctrl = harness->Create(Obj::obj_ctrl, 640, 640);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        Ctx c(ctrl, ctrl, "test");
        CallBuiltin(c, KWL_BUILTIN("physics_world_create"), {0.1});
        for (VariableId e : {V::sfx1, V::sfx3, V::sfx4, V::sfx6, V::sfx_music})
            Set(c, e, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        SetGlobal(V::option_musictog, 1);
        Set(c, V::anticlip, 0);
        Set(c, V::anticlip2, 0);
        for (int32_t row = 0; row <= 41; ++row) SetOn(Obj::obj_ctrl, V::dream_pool, 0, ArrayIndex_Make(row, 2));
        Ctx p(ctrlp, ctrlp, "test");
        for (VariableId m : {V::mdl_boomerang, V::mdl_dogdoo, V::mdl_sodacan, V::mdl_waterballoon, V::mdl_firecracker,
                             V::mdl_bottlerocketrocket, V::mdl_potato, V::mdl_mortarshell, V::mdl_blockbullet, V::mdl_pie})
            Set(p, m, CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {}));
        Set(p, V::tex_flame, CallBuiltin(p, KWL_BUILTIN("background_get_texture"), {Bg::bg_orange}));
        for (VariableId t : {V::tex_boomerang, V::tex_dogdoo, V::tex_sodacan, V::tex_waterballoon, V::tex_firecracker,
                             V::tex_bottlerocketrocket, V::tex_potato, V::tex_mortarshell, V::tex_waterbullet, V::tex_pie})
            Set(p, t, CallBuiltin(p, KWL_BUILTIN("background_get_texture"), {Bg::bg_white}));
        SetGlobal(V::game_pause, 0);
        Calls().clear();
    }
    void Reset()
    {
        Room_DeleteAllInstances(ActiveRoom);
        Prepare();
    }

    static double Num(CInstance* i, const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        VariableId id = GameHarness::VariableIdOf(name);
        if (id < 0) id = BuiltinVariable_Find(name);
        Val v;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(i), id, index, v.raw());
        return v.real();
    }
    static void Put(CInstance* i, const char* name, double d, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        VariableId id = GameHarness::VariableIdOf(name);
        if (id < 0) id = BuiltinVariable_Find(name);
        Val v(d);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), id, index, v.raw());
    }
    CInstance* Spawn(int32_t object, double x, double y)
    {
        Ctx c(ctrl, ctrl, "test");
        const Val id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, object});
        return InstanceIdMap_Get().Find(id.i32());
    }
    // An enemy standing at (x, y), up, with 100 hp.
    CInstance* Enemy(int32_t object, double x, double y)
    {
        CInstance* e = harness->Create(object, float(x), float(y));
        Put(e, "hp", 100);
        Put(e, "dead", 0);
        Put(e, "onfire", 0);
        Put(e, "hitflash", 0);
        return e;
    }
    static std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
            if (!i->destroyed && i->object_index == object) out.push_back(i);
        return out;
    }
    static int Count(int32_t object) { return int(All(object).size()); }
    static void Step(CInstance* i, int n = 1)
    {
        for (int k = 0; k < n; ++k) Instance_PerformEvent(i, i, EVENT_STEP, 0);
    }
    static void Touch(CInstance* self, CInstance* other, int32_t object)
    {
        Instance_PerformEvent(self, other, EVENT_COLLISION, object);
    }
    // Step events until the instance is destroyed: the step that destroyed
    // it (1-based), or 0 when it still lives after `limit` steps.
    static int StepsToEnd(CInstance* i, int limit = 1000)
    {
        for (int n = 1; n <= limit; ++n) {
            Step(i);
            if (i->destroyed) return n;
        }
        return 0;
    }
    static int Sounds(double sound)
    {
        int n = 0;
        for (const Call& c : CallsOf("audio_play_sound_on"))
            if (c.args.at(1) == sound) ++n;
        return n;
    }

    ErrorCapture errors;
    std::unique_ptr<BuiltinRecorder> recorder;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
};

}  // namespace

// ---- Lives --------------------------------------------------------------------------

TEST_F(ProjectilesCTest, EachProjectileStartsAsStatedLivesItsSpanAndStandsStillWhilePaused)
{
    const struct {
        int32_t object;
        double z, alpha;
        int lifetime;  // unpaused Steps until it ends on its own (0: never)
    } rows[] = {
        {Obj::obj_flame, 31, 1.5, 15},         {Obj::obj_flame_bullet, 34, 1.5, 12},
        {Obj::obj_flame_bullet_dragon, 34, 1.5, 12}, {Obj::obj_flame2, 31, 1.5, 0},
        {Obj::obj_waterballoon, 34, 1, 29},    {Obj::obj_potato, 32, 1, 30},
        {Obj::obj_mortarshell, 34, 1, 64},     {Obj::obj_sodacan, 34, 1, 200},
        {Obj::obj_dogdoo, 31, 1, 920},         {Obj::obj_firecracker, 34, 1, 100},
        {Obj::obj_boomerang, 31, 1.5, 210},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.object);
        CInstance* p = Spawn(r.object, 300, 300);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(Num(p, "z"), r.z);
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), r.alpha);
        SetGlobal(V::game_pause, 1);
        Step(p, 3);
        EXPECT_DOUBLE_EQ(Num(p, "z"), r.z) << "paused";
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), r.alpha) << "paused";
        SetGlobal(V::game_pause, 0);
        Instance_PerformEvent(p, p, EVENT_DRAW, 0);
        EXPECT_EQ(StepsToEnd(p), r.lifetime);
        Reset();
    }
}

TEST_F(ProjectilesCTest, FlameCubesGrowAndDriftAtTheirOwnRates)
{
    const struct {
        int32_t object;
        double sz0, growth, rise;  // rise per step with random at half its range
    } rows[] = {{Obj::obj_flame, 0, 1, 2}, {Obj::obj_flame_bullet, 0, 1, 0}, {Obj::obj_flame_bullet_dragon, 0.5, 2, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.object);
        CInstance* f = Spawn(r.object, 300, 300);
        EXPECT_DOUBLE_EQ(Num(f, "sz"), r.sz0);
        Put(f, "z", 20);
        Step(f, 11);
        EXPECT_DOUBLE_EQ(Num(f, "sz"), r.sz0 + 11 * r.growth);
        EXPECT_DOUBLE_EQ(Num(f, "z"), 20 + 11 * r.rise);
        Instance_PerformEvent(f, f, EVENT_DRAW, 0);
    }
    CInstance* twin = Spawn(Obj::obj_flame2, 300, 300);
    Step(twin, 50);
    EXPECT_DOUBLE_EQ(Num(twin, "timey"), 50);
    EXPECT_DOUBLE_EQ(Num(twin, "sz"), 0) << "the unused twin never grows";
}

// ---- The players' flame shot and the enemies' --------------------------------------

TEST_F(ProjectilesCTest, AFlameShotBurnsWhatItTouchesAndOnlyALiveShotCries)
{
    const struct {
        int32_t handler, object;
        double hpLoss;
    } rows[] = {{Obj::obj_enemy, Obj::obj_enemy_robo, 0.125},
                {Obj::obj_enemy_ghost, Obj::obj_enemy_ghost, 0.125},
                {Obj::obj_enemy_tank, Obj::obj_enemy_tank, 0.25},
                {Obj::obj_worldbreakable, Obj::obj_worldbreakable, 0.1},
                {Obj::obj_crate, Obj::obj_crate, 0}};
    for (bool afterWall : {false, true}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(r.object);
            CInstance* shot = Spawn(Obj::obj_flame_bullet, 300, 300);
            CInstance* thing = Enemy(r.object, 310, 300);
            if (afterWall) Put(shot, "hit", 1);
            Touch(shot, thing, r.handler);
            EXPECT_DOUBLE_EQ(Num(thing, "onfire"), 1);
            EXPECT_DOUBLE_EQ(Num(thing, "hp"), 100 - r.hpLoss);
            const bool enemy = r.hpLoss > 0.11;
            EXPECT_EQ(Sounds(Snd::snd_monster_hurt), enemy && !afterWall ? 1 : 0);
            EXPECT_FALSE(shot->destroyed) << "no contact ends a flame shot";
            Reset();
        }
    }
}

TEST_F(ProjectilesCTest, AWallThrowsAFlameShotBackAtHalfSpeedAndCutsItsLifeOnce)
{
    CInstance* shot = Spawn(Obj::obj_flame_bullet, 300, 300);
    CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
    Put(shot, "phy_linear_velocity_x", 4);
    Put(shot, "phy_linear_velocity_y", -2);
    Touch(shot, wall, Obj::obj_wall);
    EXPECT_DOUBLE_EQ(Num(shot, "hit"), 1);
    EXPECT_FLOAT_EQ(Num(shot, "image_alpha"), 1);
    EXPECT_NEAR(Num(shot, "phy_linear_velocity_x"), -2, 1e-4);
    EXPECT_NEAR(Num(shot, "phy_linear_velocity_y"), 1, 1e-4);
    Touch(shot, wall, Obj::obj_wall);
    EXPECT_NEAR(Num(shot, "phy_linear_velocity_x"), 1, 1e-4) << "a second contact turns it back again";
    EXPECT_EQ(StepsToEnd(shot), 8);
}

TEST_F(ProjectilesCTest, TheEnemiesFlameShotBurnsPropsAndEatsABoomboxsPlayTime)
{
    CInstance* shot = Spawn(Obj::obj_flame_bullet_dragon, 300, 300);
    CInstance* prop = Enemy(Obj::obj_worldbreakable, 310, 300);
    Touch(shot, prop, Obj::obj_worldbreakable);
    EXPECT_DOUBLE_EQ(Num(prop, "hp"), 99.9);
    EXPECT_DOUBLE_EQ(Num(prop, "onfire"), 1);
    CInstance* box = Spawn(Obj::obj_boombox, 330, 300);
    Put(box, "timer", 30);
    Touch(shot, box, Obj::obj_boombox);
    EXPECT_DOUBLE_EQ(Num(box, "timer"), 15);
    EXPECT_FALSE(box->destroyed);
    Touch(shot, box, Obj::obj_boombox);
    EXPECT_TRUE(box->destroyed) << "no play time left";
    EXPECT_FALSE(shot->destroyed);
}

TEST_F(ProjectilesCTest, TheEnemiesFlameShotBurnsAPlayerWhoIsUpAndBouncesOffWalls)
{
    const struct {
        const char* what;
        double timey, hurt, hp;
        double hpAfter, alphaAfter;
    } rows[] = {
        {"too young", 5, 0, 50, 50, 1.5},
        {"burns", 6, 0, 50, 48, 0.5},
        {"already hurt", 6, 1, 50, 50, 0.5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CInstance* player = Spawn(Obj::obj_player, 320, 300);
        Put(player, "hurt", r.hurt);
        Put(player, "hp", r.hp);
        Put(player, "max_hp", 100);
        Put(player, "ai_on", 0);
        CInstance* shot = Spawn(Obj::obj_flame_bullet_dragon, 300, 300);
        Put(shot, "image_alpha", 1.5);
        Put(shot, "timey", r.timey);
        Touch(shot, player, Obj::obj_player);
        EXPECT_DOUBLE_EQ(Num(player, "hp"), r.hpAfter);
        EXPECT_FLOAT_EQ(Num(shot, "image_alpha"), r.alphaAfter);
        const bool burnt = r.hpAfter != r.hp;
        EXPECT_DOUBLE_EQ(Num(player, "onfire"), burnt ? 1 : 0);
        EXPECT_EQ(Sounds(Snd::snd_player_hurt), burnt ? 1 : 0);
        Reset();
    }
    CInstance* shot = Spawn(Obj::obj_flame_bullet_dragon, 300, 300);
    CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
    Put(shot, "image_alpha", 1.5);
    Put(shot, "phy_linear_velocity_x", 4);
    Touch(shot, wall, Obj::obj_wall);
    EXPECT_FLOAT_EQ(Num(shot, "image_alpha"), 1);
    EXPECT_NEAR(Num(shot, "phy_linear_velocity_x"), -2, 1e-4);
}

// ---- Bursts ----------------------------------------------------------------------------

TEST_F(ProjectilesCTest, APotatoBurstsOnItsFirstContactAtItsHeight)
{
    for (int32_t object : {Obj::obj_crate, Obj::obj_worldbreakable, Obj::obj_wall, Obj::obj_enemy}) {
        SCOPED_TRACE(object);
        CInstance* potato = Spawn(Obj::obj_potato, 300, 300);
        const bool enemy = object == Obj::obj_enemy;
        CInstance* thing = Enemy(enemy ? Obj::obj_enemy_robo : object, 900, 300);  // out of the blast
        Put(potato, "z", 40);
        Touch(potato, thing, object);
        ASSERT_TRUE(potato->destroyed);
        const std::vector<CInstance*> flames = All(Obj::obj_flame_bullet);
        ASSERT_EQ(flames.size(), 8u);
        for (size_t k = 0; k < flames.size(); ++k) {
            EXPECT_DOUBLE_EQ(Num(flames[k], "z"), 40);
            EXPECT_NEAR(Num(flames[k], "phy_rotation"), 72.0 * double(k), 1e-3);
        }
        EXPECT_EQ(Count(Obj::obj_explosion), 1);
        EXPECT_EQ(Count(Obj::obj_implosion), 1);
        EXPECT_DOUBLE_EQ(Num(All(Obj::obj_explosion)[0], "size"), 28);
        EXPECT_EQ(Sounds(Snd::snd_pie_hit), 1);  // choose(snd_gooburst, snd_pie_hit): the middle answer
        Reset();
    }
}

TEST_F(ProjectilesCTest, AWaterBalloonBurstsIntoAFanAlongItsTravelAndBouncesOffHouses)
{
    CInstance* house = harness->Create(Obj::obj_house1, 320, 300);
    CInstance* balloon = Spawn(Obj::obj_waterballoon, 300, 300);
    Touch(balloon, house, Obj::obj_house1);
    EXPECT_FALSE(balloon->destroyed) << "houses only bounce it";
    Put(balloon, "z", 20);
    Put(balloon, "phy_linear_velocity_x", 0);
    Put(balloon, "phy_linear_velocity_y", -3);  // travelling up the screen: direction 90
    CInstance* wall = harness->Create(Obj::obj_wall, 300, 280);
    Touch(balloon, wall, Obj::obj_wall);
    ASSERT_TRUE(balloon->destroyed);
    const std::vector<CInstance*> drops = All(Obj::obj_water_bullet);
    ASSERT_EQ(drops.size(), 10u);
    for (size_t i = 0; i < drops.size(); ++i) {
        EXPECT_NEAR(Num(drops[i], "phy_rotation"), -90 - 50 + double(i) * 11.1111111111111, 1e-3);
        EXPECT_DOUBLE_EQ(Num(drops[i], "z"), 24);
        EXPECT_DOUBLE_EQ(Num(drops[i], "drop"), 0.5);
        EXPECT_DOUBLE_EQ(Num(drops[i], "is_soda"), 0);
    }
    EXPECT_EQ(Sounds(Snd::snd_waterballoon), 1);
    // A second contact in the same step: the Destroy event runs once.
    Touch(balloon, wall, Obj::obj_wall);
    EXPECT_EQ(Count(Obj::obj_water_bullet), 10);
}

TEST_F(ProjectilesCTest, ABalloonHitsAnEnemyOnlyWithPitcher)
{
    for (bool pitcher : {false, true}) {
        SetOn(Obj::obj_ctrl, V::dream_pool, pitcher ? 1 : 0, ArrayIndex_Make(35, 2));
        CInstance* enemy = Enemy(Obj::obj_enemy_robo, 310, 300);
        CInstance* balloon = Spawn(Obj::obj_waterballoon, 300, 300);
        Touch(balloon, enemy, Obj::obj_enemy);
        EXPECT_TRUE(balloon->destroyed);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), pitcher ? 96 : 100);
        EXPECT_DOUBLE_EQ(Num(enemy, "hitflash"), pitcher ? 1 : 0);
        Reset();
    }
}

TEST_F(ProjectilesCTest, ALyingCanBalloonOrShellSpraysOneDropAlongItsAxis)
{
    const struct {
        int32_t object;
        double z, timey, paused;
        bool sprays, soda;
        double push, rearm;  // rearm 0: the alarm does not set itself again
    } rows[] = {
        {Obj::obj_sodacan, 0, 10, 0, true, true, 72.5, 4},   {Obj::obj_sodacan, 5, 10, 0, false, true, 0, 4},
        {Obj::obj_sodacan, 0, 10, 1, false, true, 0, 4},     {Obj::obj_waterballoon, 0, 10, 0, true, false, 60, 0},
        {Obj::obj_waterballoon, 0, 180, 0, false, false, 0, 0}, {Obj::obj_mortarshell, 0, 179, 0, true, false, 60, 0},
        {Obj::obj_mortarshell, 3, 10, 0, false, false, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.object) + " z " + std::to_string(r.z) + " timey " + std::to_string(r.timey));
        CInstance* p = Spawn(r.object, 300, 300);
        Put(p, "z", r.z);
        Put(p, "timey", r.timey);
        Put(p, "phy_rotation", 30);
        Put(p, "alarm", -1, ArrayIndex_Make(0, 0));
        SetGlobal(V::game_pause, r.paused);
        Calls().clear();
        Instance_PerformEvent(p, p, EVENT_ALARM, 0);
        SetGlobal(V::game_pause, 0);
        EXPECT_DOUBLE_EQ(Num(p, "alarm", ArrayIndex_Make(0, 0)), r.rearm ? r.rearm : -1);
        const std::vector<CInstance*> drops = All(Obj::obj_water_bullet);
        ASSERT_EQ(drops.size(), r.sprays ? 1u : 0u);
        if (!r.sprays) {
            Reset();
            continue;
        }
        CInstance* d = drops[0];
        EXPECT_NEAR(Num(d, "phy_rotation"), 30 + 90, 1e-3);
        EXPECT_DOUBLE_EQ(Num(d, "z"), 8);
        EXPECT_DOUBLE_EQ(Num(d, "drop"), 0.7);
        EXPECT_DOUBLE_EQ(Num(d, "is_soda"), r.soda ? 1 : 0);
        EXPECT_EQ(CallsOf("physics_apply_local_impulse").back().args, (std::vector<double>{0, 0, r.push, 0}));
        EXPECT_EQ(Sounds(Snd::snd_sodaspray), r.soda ? 1 : 0);
        Reset();
    }
}

TEST_F(ProjectilesCTest, ASodaCanLandsSpinsUpForItsChargeThenFades)
{
    CInstance* can = Spawn(Obj::obj_sodacan, 300, 300);
    Put(can, "charge", 1);
    Step(can, 28);
    EXPECT_NEAR(Num(can, "z"), -3.8, 1e-6);
    Calls().clear();
    Step(can, 1);
    EXPECT_DOUBLE_EQ(Num(can, "z"), 0);
    EXPECT_EQ(CallsOf("physics_apply_angular_impulse").at(0).args, (std::vector<double>{0.2 + 29 * 0.001}));
    Step(can, 30);  // to timey 59: the last spin impulse
    EXPECT_EQ(CallsOf("physics_apply_angular_impulse").size(), 31u);
    Step(can, 1);
    EXPECT_EQ(CallsOf("physics_apply_angular_impulse").size(), 31u);
    EXPECT_FLOAT_EQ(Num(can, "image_alpha"), 1) << "no fade at exactly 60 x charge";
    EXPECT_EQ(StepsToEnd(can) + 60, 80);
}

// ---- The bottle rocket --------------------------------------------------------------

TEST_F(ProjectilesCTest, ARocketFliesUnderThrustForThreeHundredStepsUnlessItStalls)
{
    CInstance* rocket = Spawn(Obj::obj_rocket, 300, 300);
    Put(rocket, "phy_speed_x", 50);
    Step(rocket);
    EXPECT_EQ(CallsOf("physics_apply_local_impulse").at(0).args, (std::vector<double>{0, 0, 15, 0}));
    EXPECT_EQ(Count(Obj::obj_flametrail), 1);
    EXPECT_EQ(StepsToEnd(rocket) + 1, 301);
    EXPECT_EQ(Count(Obj::obj_flame), 10);
    EXPECT_EQ(Count(Obj::obj_explosion), 1);
    EXPECT_EQ(Sounds(Snd::snd_grenade_explode2), 1);
    Reset();
    CInstance* stalled = Spawn(Obj::obj_rocket, 300, 300);
    EXPECT_EQ(StepsToEnd(stalled), 10);
}

TEST_F(ProjectilesCTest, ARocketRicochetsOffWallsWithOneSoundAndExplodesOnWhatItStrikes)
{
    CInstance* rocket = Spawn(Obj::obj_rocket, 300, 300);
    CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
    Touch(rocket, wall, Obj::obj_wall);
    EXPECT_DOUBLE_EQ(Num(rocket, "hit"), 1);
    EXPECT_FLOAT_EQ(Num(rocket, "image_alpha"), 0.5);
    EXPECT_EQ(Sounds(Snd::snd_hit), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "anticlip"), 1);
    EXPECT_EQ(CallsOf("physics_apply_impulse").size(), 1u);
    SetOn(Obj::obj_ctrl, V::anticlip, 0);
    Touch(rocket, wall, Obj::obj_wall);
    EXPECT_EQ(Sounds(Snd::snd_hit), 1) << "one wall sound per rocket";
    EXPECT_EQ(CallsOf("physics_apply_impulse").size(), 2u) << "but a knock at every contact";
    CInstance* enemy = Enemy(Obj::obj_enemy_robo, 900, 300);
    Touch(rocket, enemy, Obj::obj_enemy);
    EXPECT_TRUE(rocket->destroyed);
    EXPECT_EQ(Sounds(Snd::snd_monster_hurt), 0) << "a rocket that struck a wall makes no hurt sound";
    for (int32_t object : {Obj::obj_crate, Obj::obj_worldbreakable, Obj::obj_enemy}) {
        Reset();
        CInstance* r = Spawn(Obj::obj_rocket, 300, 300);
        CInstance* thing = Enemy(object == Obj::obj_enemy ? Obj::obj_enemy_robo : object, 900, 300);
        Touch(r, thing, object);
        EXPECT_TRUE(r->destroyed);
        EXPECT_EQ(Sounds(Snd::snd_monster_hurt), object == Obj::obj_enemy ? 1 : 0);
    }
}

// ---- The firecracker ----------------------------------------------------------------

TEST_F(ProjectilesCTest, AFirecrackerPopsOnlyWhileLitAndAlwaysRearms)
{
    const struct {
        double hit, z, timey, paused;
        bool pops;
    } rows[] = {{0, 0, 20, 0, true},  {1, 12, 20, 0, true},  {0, 12, 20, 0, false},
                {0, 0, 90, 0, false}, {0, 0, 20, 1, false}, {0, -1, 20, 0, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.hit) + " " + std::to_string(r.z) + " " + std::to_string(r.timey));
        CInstance* prop = Enemy(Obj::obj_worldbreakable, 300, 300);
        CInstance* fc = Spawn(Obj::obj_firecracker, 300, 300);
        Put(fc, "hit", r.hit);
        Put(fc, "z", r.z);
        Put(fc, "timey", r.timey);
        Put(fc, "phy_linear_velocity_x", 5);
        SetGlobal(V::game_pause, r.paused);
        Calls().clear();
        Instance_PerformEvent(fc, fc, EVENT_ALARM, 0);
        SetGlobal(V::game_pause, 0);
        EXPECT_DOUBLE_EQ(Num(fc, "alarm", ArrayIndex_Make(0, 0)), 11);
        EXPECT_EQ(Count(Obj::obj_explosion), r.pops ? 1 : 0);
        EXPECT_DOUBLE_EQ(Num(prop, "hp"), r.pops ? 94.5 : 100);
        if (r.pops) {
            EXPECT_NEAR(Num(fc, "phy_linear_velocity_x"), 0, 1e-6) << "stopped dead before the kick";
            CInstance* flash = All(Obj::obj_explosion)[0];
            EXPECT_DOUBLE_EQ(Num(flash, "size"), 11);
            EXPECT_DOUBLE_EQ(Num(flash, "z"), r.z + 4);
            EXPECT_EQ(CallsOf("audio_play_sound").size(), 1u);
        }
        Reset();
    }
    SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(35, 2));
    CInstance* prop = Enemy(Obj::obj_worldbreakable, 300, 300);
    CInstance* fc = Spawn(Obj::obj_firecracker, 300, 300);
    Put(fc, "z", 0);
    Instance_PerformEvent(fc, fc, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(prop, "hp"), 92.5) << "PITCHER";
}

TEST_F(ProjectilesCTest, AFirecrackerBlastsOnItsFirstEnemyOnly)
{
    CInstance* prop = Enemy(Obj::obj_worldbreakable, 300, 300);
    CInstance* enemy = Enemy(Obj::obj_enemy_robo, 900, 300);
    CInstance* fc = Spawn(Obj::obj_firecracker, 300, 300);
    Put(fc, "z", 20);
    Touch(fc, enemy, Obj::obj_enemy);
    Touch(fc, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(fc, "hit"), 1);
    EXPECT_DOUBLE_EQ(Num(prop, "hp"), 92.5);
    ASSERT_EQ(Count(Obj::obj_explosion), 1);
    EXPECT_DOUBLE_EQ(Num(All(Obj::obj_explosion)[0], "size"), 12);
    EXPECT_DOUBLE_EQ(Num(All(Obj::obj_explosion)[0], "z"), 20);
    EXPECT_FALSE(fc->destroyed);
}

// ---- The dog doo --------------------------------------------------------------------

TEST_F(ProjectilesCTest, ADogDooLandsGivesOffFumesAndExplodesOnEnemiesOnceArmed)
{
    CInstance* doo = Spawn(Obj::obj_dogdoo, 300, 300);
    EXPECT_DOUBLE_EQ(Num(doo, "alarm", ArrayIndex_Make(0, 0)), 30);
    Step(doo, 6);
    EXPECT_GT(Num(doo, "z"), -2);
    EXPECT_LT(Num(doo, "z"), 0);
    Put(doo, "phy_linear_velocity_x", 3);
    Step(doo);
    EXPECT_DOUBLE_EQ(Num(doo, "z"), 0);
    EXPECT_NEAR(Num(doo, "phy_linear_velocity_x"), 0, 1e-6) << "lying still";
    for (double paused : {1, 0}) {
        SetGlobal(V::game_pause, paused);
        Instance_PerformEvent(doo, doo, EVENT_ALARM, 0);
        EXPECT_DOUBLE_EQ(Num(doo, "alarm", ArrayIndex_Make(0, 0)), 47);
    }
    EXPECT_EQ(Count(Obj::obj_doodoofumes), 1) << "no fumes while paused";

    CInstance* near = Enemy(Obj::obj_enemy_robo, 300, 459);
    CInstance* far = Enemy(Obj::obj_enemy_robo, 460, 300);
    Put(doo, "timey", 5);
    Touch(doo, near, Obj::obj_enemy);
    EXPECT_FALSE(doo->destroyed) << "not armed in its first 5 steps";
    Put(doo, "timey", 6);
    Touch(doo, near, Obj::obj_enemy);
    EXPECT_TRUE(doo->destroyed);
    EXPECT_DOUBLE_EQ(Num(near, "hp"), 90);
    EXPECT_DOUBLE_EQ(Num(near, "onfire"), 1);
    EXPECT_DOUBLE_EQ(Num(near, "hitflash"), 1);
    EXPECT_EQ(CallsOf("physics_apply_impulse").at(0).args, (std::vector<double>{300, 459, 0, 50 * 159}));
    EXPECT_DOUBLE_EQ(Num(far, "hp"), 100) << "160 away is out of reach";
    EXPECT_EQ(Count(Obj::obj_flame), 10);
    ASSERT_EQ(Count(Obj::obj_explosion), 1);
    EXPECT_DOUBLE_EQ(Num(All(Obj::obj_explosion)[0], "size"), 32);
    EXPECT_EQ(Sounds(Snd::snd_monster_hurt), 1);
}

// ---- The boomerang ------------------------------------------------------------------

TEST_F(ProjectilesCTest, ABoomerangCurvesOutHomesAndDropsAtStepOneHundredEighty)
{
    CInstance* b = Spawn(Obj::obj_boomerang, 300, 300);
    Put(b, "phy_rotation", 0);
    Step(b, 60);
    EXPECT_NEAR(Num(b, "phy_rotation"), -240, 1e-3);
    EXPECT_EQ(CallsOf("physics_apply_local_impulse").size(), 60u);
    EXPECT_DOUBLE_EQ(Num(b, "rot"), 1200);
    Put(b, "xstart", 200);  // thrown from 100 to the left of where it now is
    Step(b);
    EXPECT_NEAR(Num(b, "phy_rotation"), -180, 1e-3) << "aimed back at the launch point";
    Step(b, 38);
    EXPECT_EQ(CallsOf("physics_apply_local_impulse").size(), 99u);
    Step(b);
    EXPECT_DOUBLE_EQ(Num(b, "phy_fixed_rotation"), 1);
    EXPECT_EQ(CallsOf("physics_apply_local_impulse").size(), 99u) << "coasting";
    Step(b, 79);
    EXPECT_DOUBLE_EQ(Num(b, "hit"), 0);
    Step(b);
    EXPECT_DOUBLE_EQ(Num(b, "hit"), 1);
    EXPECT_EQ(StepsToEnd(b) + 180, 210);
}

TEST_F(ProjectilesCTest, ABoomerangIsCaughtOnlyByItsThrowerAndOnlyAfterSixtySteps)
{
    const struct {
        bool thrower;
        double timey;
        double ammo, hit;
        bool caught;
    } rows[] = {{true, 60, 3, 0, false}, {true, 61, 4, 0, true}, {false, 60, 3, 0, false}, {false, 61, 3, 1, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.thrower) + " " + std::to_string(r.timey));
        CInstance* thrower = harness->Create(Obj::obj_player, 200, 300);
        CInstance* mate = harness->Create(Obj::obj_player, 400, 300);
        Put(thrower, "ammo_9", 3);
        Put(mate, "ammo_9", 3);
        CInstance* b = Spawn(Obj::obj_boomerang, 300, 300);
        Put(b, "tgt_plyr", thrower->id);
        Put(b, "timey", r.timey);
        CInstance* toucher = r.thrower ? thrower : mate;
        Touch(b, toucher, Obj::obj_player);
        EXPECT_DOUBLE_EQ(Num(toucher, "ammo_9"), r.ammo);
        EXPECT_DOUBLE_EQ(Num(b, "hit"), r.hit);
        EXPECT_EQ(b->destroyed, r.caught);
        EXPECT_EQ(Count(Obj::obj_flashy), r.caught ? 5 : 0);
        EXPECT_EQ(Sounds(Snd::snd_weapon_pickup), r.caught ? 1 : 0);
        Reset();
    }
}

TEST_F(ProjectilesCTest, ABoomerangHurtsAFastFlyingPassAtMostOnceInFourSteps)
{
    const struct {
        double hit, timey, speed, wait;
        bool hurts;
    } rows[] = {{0, 10, 5, 0, true},  {1, 10, 5, 0, false}, {0, 5, 5, 0, false},
                {0, 10, 2, 0, false}, {0, 10, 5, 0.25, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.hit) + " " + std::to_string(r.timey) + " " + std::to_string(r.speed));
        CInstance* enemy = Enemy(Obj::obj_enemy_robo, 310, 300);
        CInstance* b = Spawn(Obj::obj_boomerang, 300, 300);
        Put(b, "hit", r.hit);
        Put(b, "timey", r.timey);
        Put(b, "wait4dmg", r.wait);
        Put(b, "phy_speed_x", r.speed);
        Touch(b, enemy, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), r.hurts ? 89 : 100);
        if (r.hurts) {
            EXPECT_DOUBLE_EQ(Num(enemy, "hitflash"), 1);
            EXPECT_EQ(CallsOf("physics_apply_impulse").at(0).args, (std::vector<double>{310, 300, 100, 0}));
            EXPECT_DOUBLE_EQ(Num(b, "hit"), 0) << "a hit does not drop it";
            // Ready again on the fourth Step after the hit.
            for (int n = 1; n <= 4; ++n) {
                Step(b);
                Touch(b, enemy, Obj::obj_enemy);
                EXPECT_DOUBLE_EQ(Num(enemy, "hp"), n < 4 ? 89 : 78) << "step " << n;
            }
        }
        Reset();
    }
    SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(35, 2));
    CInstance* enemy = Enemy(Obj::obj_enemy_robo, 310, 300);
    CInstance* b = Spawn(Obj::obj_boomerang, 300, 300);
    Put(b, "timey", 10);
    Put(b, "phy_speed_x", 5);
    Touch(b, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 85) << "PITCHER";
    CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
    Touch(b, wall, Obj::obj_wall);
    EXPECT_DOUBLE_EQ(Num(b, "hit"), 1);
}

// ---- Drawing ------------------------------------------------------------------------

TEST_F(ProjectilesCTest, ShadowsShowOnlyInTheAirAndFadingProjectilesOnlyOnOddSteps)
{
    const struct {
        int32_t object;
        double z, alpha, timey;
        size_t floors;
        double modelZ;  // NaN: nothing drawn
        double stuck = 0;
    } rows[] = {
        {Obj::obj_sodacan, 10, 1, 4, 1, 12},      {Obj::obj_sodacan, 0, 1, 4, 0, 2},
        {Obj::obj_sodacan, 0, 0.5, 4, 0, NAN},    {Obj::obj_sodacan, 0, 0.5, 5, 0, 2},
        {Obj::obj_waterballoon, -3.8, 1, 4, 0, -1.8}, {Obj::obj_potato, 20, 1, 4, 1, 20},
        {Obj::obj_boomerang, 0, 0.5, 4, 0, NAN},  {Obj::obj_boomerang, 0, 0.5, 5, 1, 0},
        {Obj::obj_dogdoo, 0, 0.5, 5, 0, -6},      {Obj::obj_dogdoo, 0, 0.5, 6, 0, NAN},
        {Obj::obj_firecracker, 0, 0.6, 4, 1, 2},  {Obj::obj_firecracker, 0, 0.5, 4, 0, NAN},
        {Obj::obj_rocket, 31, 0.2, 4, 0, NAN},    {Obj::obj_rocket, 31, 0.3, 4, 0, 31},
        // A pie stuck in the air (to an enemy or a wall) casts no shadow.
        {Obj::obj_pie, 20, 1, 4, 1, 20},          {Obj::obj_pie, 20, 1, 4, 0, 20, 1},
        {Obj::obj_pie, 0, 1, 4, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.object) + " alpha " + std::to_string(r.alpha) + " timey " +
                     std::to_string(r.timey));
        CInstance* p = Spawn(r.object, 300, 300);
        Put(p, "z", r.z);
        Put(p, "image_alpha", r.alpha);
        Put(p, "timey", r.timey);
        if (r.object == Obj::obj_pie) {  // its own flicker counter, and where it sticks
            Put(p, "my_timey", r.timey);
            Put(p, "stuck", r.stuck);
        }
        Calls().clear();
        Instance_PerformEvent(p, p, EVENT_DRAW, 0);
        const std::vector<Call> models = CallsOf("d3d_model_draw");
        if (std::isnan(r.modelZ)) {
            EXPECT_TRUE(Calls().empty());
        } else {
            ASSERT_EQ(models.size(), 1u);
            EXPECT_NEAR(models[0].args.at(3), r.modelZ, 1e-6);
            EXPECT_EQ(CallsOf("d3d_draw_floor").size(), r.floors);
        }
        Reset();
    }
}
