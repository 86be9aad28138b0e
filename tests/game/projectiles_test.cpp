// The player's direct-fire projectiles on the real engine with the game's
// data: per projectile its Create values, its life over Step events, the
// wall cap, the one hit on an enemy and the pause; the gumball's arc and its
// player contact; the helicopter bullet's landing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "tests/support/match_controllers.h"

using namespace kwl;

namespace {

class ProjectilesTest : public MatchControllersTest {
protected:
    void SetUp() override
    {
        GameHarnessSuite::SetUp();
        if (HasFatalFailure()) return;
        Prepare();
    }
    // The controllers as a match leaves them: models, the blast emitter, play.
    void Prepare()
    {
        MakeControllers();
        Ctx c(ctrl, ctrl, "test");
        // The hurt cry's gate is shut: the hit itself is what is tested here.
        Set(c, V::anticlip2, 1);
        Set(c, V::sfx1, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        Ctx p(ctrlp, ctrlp, "test");
        for (VariableId m : {V::mdl_blockbullet, V::mdl_cylbullet, V::mdl_gumball_ball, V::mdl_confettibullet})
            Set(p, m, CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {}));
        SetGlobal(V::game_pause, 0);
    }
};

struct Row {
    int32_t object;
    double damage, life;
    int lifetime;      // steps to the end, height rule held level
    int afterWall;     // steps to the end after a wall contact at creation
};
// The gumball fades only on the ground: level (drop 0) it lands in step 22.
// image_alpha is single precision: 2.5 less fifty 0.05 steps, and 0.5 less
// five 0.1 steps, stay a little above 0, so those lives take one step more.
const Row kRows[] = {
    {Obj::obj_bullet, 2, 1.5, 19, 7},
    {Obj::obj_gumball, 4, 2, 41, 27},
    {Obj::obj_chopperbullet, 2.5, 1.5, 19, 7},
    {Obj::obj_confetti, 2, 2.5, 51, 10},
};

}  // namespace

TEST_F(ProjectilesTest, EachProjectileStartsLiveAndEndsByItsFade)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.object);
        CInstance* p = Spawn(r.object, 300, 300);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(Num(p, "dmg_amt"), r.damage);
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), r.life);
        EXPECT_DOUBLE_EQ(Num(p, "hit"), 0);
        EXPECT_DOUBLE_EQ(Num(p, "timey"), 0);
        EXPECT_DOUBLE_EQ(Num(p, "z"), 31);
        EXPECT_GE(Num(p, "drop"), -0.5);
        EXPECT_LT(Num(p, "drop"), 0.5);
        // Paused: nothing of its own changes.
        SetGlobal(V::game_pause, 1);
        Instance_PerformEvent(p, p, EVENT_STEP, 0);
        EXPECT_DOUBLE_EQ(Num(p, "timey"), 0);
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), r.life);
        SetGlobal(V::game_pause, 0);
        Instance_PerformEvent(p, p, EVENT_DRAW, 0);
        SetOn(p->id, V::drop, 0);
        EXPECT_EQ(StepsToEnd(p), r.lifetime);
    }
}

TEST_F(ProjectilesTest, TheFirstWallSpendsAndShortensASecondChangesNothing)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.object);
        CInstance* p = Spawn(r.object, 300, 300);
        CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
        SetOn(p->id, V::drop, 0);
        Instance_PerformEvent(p, wall, EVENT_COLLISION, Obj::obj_wall);
        EXPECT_DOUBLE_EQ(Num(p, "hit"), 1);
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), 0.5);
        Instance_PerformEvent(p, p, EVENT_STEP, 0);
        const double after = Num(p, "image_alpha");
        Instance_PerformEvent(p, wall, EVENT_COLLISION, Obj::obj_wall);
        EXPECT_DOUBLE_EQ(Num(p, "image_alpha"), after) << "a spent projectile is not capped again";
        EXPECT_EQ(StepsToEnd(p) + 1, r.afterWall);
    }
}

TEST_F(ProjectilesTest, AnEnemyTakesEachProjectilesDamageOnceAndTheProjectileFliesOn)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.object);
        CInstance* enemy = harness->Create(Obj::obj_enemy_robo, 300, 300);
        SetOn(enemy->id, V::hp, 100);
        SetOn(enemy->id, V::dead, 0);
        CInstance* p = Spawn(r.object, 300, 300);
        Instance_PerformEvent(enemy, p, EVENT_COLLISION, Obj::obj_bulletparent);
        Instance_PerformEvent(enemy, p, EVENT_COLLISION, Obj::obj_bulletparent);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100 - r.damage);
        EXPECT_DOUBLE_EQ(Num(p, "hit"), 1);
        EXPECT_FALSE(p->destroyed);
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), r.life) << "an enemy hit does not shorten its life";
    }
}

TEST_F(ProjectilesTest, TheGumballArcsToTheGroundAndIsSpentByAPlayerOnlyAfterFiveSteps)
{
    CInstance* g = Spawn(Obj::obj_gumball, 300, 300);
    CInstance* player = harness->Create(Obj::obj_player, 300, 300);
    SetOn(g->id, V::drop, -0.5);  // launched upward: rises first
    Instance_PerformEvent(g, g, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(g, "z"), 33);
    EXPECT_FLOAT_EQ(Num(g, "image_alpha"), 2) << "no fade in the air";
    // Its own shooter at once: still live.
    Instance_PerformEvent(g, player, EVENT_COLLISION, Obj::obj_player);
    EXPECT_DOUBLE_EQ(Num(g, "hit"), 0);
    for (int i = 0; i < 5; ++i) Instance_PerformEvent(g, g, EVENT_STEP, 0);
    Instance_PerformEvent(g, player, EVENT_COLLISION, Obj::obj_player);
    EXPECT_DOUBLE_EQ(Num(g, "hit"), 1);
    EXPECT_FLOAT_EQ(Num(g, "image_alpha"), 0.5);
    // Launched at d = -0.5 it lands in step 38, then fades from 0.5 (single
    // precision: six ground steps).
    EXPECT_EQ(StepsToEnd(g) + 6, 43);
}

TEST_F(ProjectilesTest, AHelicopterBulletReachingTheGroundPuffsDustAndEnds)
{
    CInstance* b = Spawn(Obj::obj_chopperbullet, 300, 300);
    SetOn(b->id, V::z, 10);
    SetOn(b->id, V::drop, -4);
    const int32_t idsBefore = NextInstanceId;
    EXPECT_EQ(StepsToEnd(b), 3);
    // The dust puff is made (one new id) and, as foot dust does, is gone at once.
    EXPECT_EQ(NextInstanceId - idsBefore, 1);
    EXPECT_EQ(Count(Obj::obj_footdust), 0);
}

TEST_F(ProjectilesTest, ConfettiSpinsAtItsOwnRateAndIsSpentOnceItsLifeIsDownToOne)
{
    CInstance* p = Spawn(Obj::obj_confetti, 300, 300);
    const double spin = Num(p, "rot_spd");
    EXPECT_GE(spin, -3);
    EXPECT_LT(spin, 3);
    SetOn(p->id, V::drop, 0);
    const double start = Num(p, "phy_rotation");
    // Single precision leaves image_alpha just above 1 after step 30.
    for (int n = 1; n <= 31; ++n) {
        Instance_PerformEvent(p, p, EVENT_STEP, 0);
        EXPECT_DOUBLE_EQ(Num(p, "hit"), n < 31 ? 0 : 1) << "step " << n;
    }
    EXPECT_NEAR(Num(p, "phy_rotation"), start + 31 * spin, 1e-3);
}

TEST_F(ProjectilesTest, AWaterDropArcsDownThenLiesAsAFadingPuddle)
{
    {
        Ctx p(ctrlp, ctrlp, "test");
        Set(p, V::mdl_waterbullet, CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {}));
        Set(p, V::tex_waterbullet, CallBuiltin(p, KWL_BUILTIN("background_get_texture"), {Bg::bg_white}));
    }
    const struct {
        bool wall;
        int lifetime;  // rise speed 0.3: lands in step 34
    } cases[] = {{false, 68}, {true, 38}};
    for (const auto& t : cases) {
        CInstance* d = Spawn(Obj::obj_water_bullet, 300, 300);
        EXPECT_FLOAT_EQ(Num(d, "image_alpha"), 5);
        EXPECT_DOUBLE_EQ(Num(d, "z"), 31);
        EXPECT_DOUBLE_EQ(Num(d, "fd"), 1);
        SetOn(d->id, V::drop, 0.3);
        if (t.wall) {
            CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
            Instance_PerformEvent(d, wall, EVENT_COLLISION, Obj::obj_wall);
            EXPECT_FLOAT_EQ(Num(d, "image_alpha"), 0.5);
            EXPECT_DOUBLE_EQ(Num(d, "hit"), 0) << "a wall does not spend a drop";
        }
        Instance_PerformEvent(d, d, EVENT_DRAW, 0);
        EXPECT_EQ(StepsToEnd(d), t.lifetime) << "wall " << t.wall;
    }
}

TEST_F(ProjectilesTest, ALandingDropSplashesOnlyWhenFastNotSodaAndUnderTheCap)
{
    const struct {
        double speed, soda;
        int spattersBefore, made;
    } cases[] = {{5, 0, 0, 1}, {2, 0, 0, 0}, {5, 1, 0, 0}, {5, 0, 35, 1}, {5, 0, 36, 0}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.spattersBefore);
        for (int i = 0; i < t.spattersBefore; ++i) harness->Create(Obj::obj_waterspatter, 10, 10);
        CInstance* d = Spawn(Obj::obj_water_bullet, 300, 300);
        SetOn(d->id, V::z, 0);
        SetOn(d->id, V::is_soda, t.soda);
        SetOnB(d->id, KWL_BVAR("phy_speed_x"), t.speed);
        Instance_PerformEvent(d, d, EVENT_STEP, 0);
        Instance_PerformEvent(d, d, EVENT_STEP, 0);  // braked to a quarter: no second splash
        EXPECT_EQ(Count(Obj::obj_waterspatter), t.spattersBefore + t.made);
        EXPECT_NEAR(Num(d, "phy_speed_x"), t.speed / 16, 1e-4);
        EXPECT_NEAR(Num(d, "fd"), 0.9, 1e-9);
        Room_DeleteAllInstances(ActiveRoom);
        Prepare();
    }
}

// On the ground a drop flattens by 0.05 a step while it is drawn above a
// tenth of its height, and then stays a tenth.
TEST_F(ProjectilesTest, ALandedDropFlattensToATenthAndNoFurther)
{
    const struct {
        double fd;
        double after[3];  // fd after each of three steps on the ground
    } cases[] = {{0.2, {0.15, 0.1, 0.1}}, {0.15, {0.1, 0.1, 0.1}}, {0.1, {0.1, 0.1, 0.1}}, {0.05, {0.05, 0.05, 0.05}}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.fd);
        CInstance* d = Spawn(Obj::obj_water_bullet, 300, 300);
        SetOn(d->id, V::z, 0);
        SetOn(d->id, V::fd, t.fd);
        for (const double expected : t.after) {
            Instance_PerformEvent(d, d, EVENT_STEP, 0);
            EXPECT_NEAR(Num(d, "fd"), expected, 1e-9);
        }
        Room_DeleteAllInstances(ActiveRoom);
        Prepare();
    }
}

TEST_F(ProjectilesTest, AnArrowFliesThreeHundredTwentyStepsAndFlickersInItsLastEighty)
{
    CInstance* a = Spawn(Obj::obj_arrow, 300, 300);
    EXPECT_DOUBLE_EQ(Num(a, "fd"), 4);
    EXPECT_DOUBLE_EQ(Num(a, "stuck_id"), a->id);
    for (int n = 1; n <= 241; ++n) Instance_PerformEvent(a, a, EVENT_STEP, 0);
    EXPECT_LT(Num(a, "image_alpha"), 1);
    EXPECT_GT(Num(a, "image_alpha"), 0.98);
    EXPECT_EQ(StepsToEnd(a), 320 - 241);
}

TEST_F(ProjectilesTest, AnArrowIsCaughtByWallsAndBySceneryWithHealthAndDisarmedByAll)
{
    const struct {
        int32_t object;
        double hp;
        double stuck;
    } cases[] = {{Obj::obj_wall, 0, 1}, {Obj::obj_crate, 5, 1}, {Obj::obj_crate, 0, 0},
                 {Obj::obj_worldbreakable, 5, 1}, {Obj::obj_worldbreakable, -1, 0}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.object);
        CInstance* a = Spawn(Obj::obj_arrow, 300, 300);
        CInstance* thing = harness->Create(t.object, 340, 300);
        SetOn(thing->id, V::hp, t.hp);
        Instance_PerformEvent(a, thing, EVENT_COLLISION, t.object);
        EXPECT_DOUBLE_EQ(Num(a, "hit"), 1);
        EXPECT_DOUBLE_EQ(Num(a, "fd"), 0.5);
        EXPECT_DOUBLE_EQ(Num(a, "stuck"), t.stuck);
        // An enemy touched afterwards catches only a free arrow, and never
        // takes damage from a disarmed one.
        CInstance* enemy = harness->Create(Obj::obj_enemy_robo, 300, 300);
        SetOn(enemy->id, V::hp, 100);
        SetOn(enemy->id, V::dead, 0);
        Instance_PerformEvent(a, enemy, EVENT_COLLISION, Obj::obj_enemy);
        Instance_PerformEvent(enemy, a, EVENT_COLLISION, Obj::obj_arrow);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100);
        EXPECT_DOUBLE_EQ(Num(a, "stuck_id"), t.stuck ? a->id : enemy->id);
        EXPECT_EQ(StepsToEnd(a), 40);
    }
}

TEST_F(ProjectilesTest, AnArrowRidesTheFirstLiveEnemyAndFadesFastOnceItIsGone)
{
    CInstance* dying = harness->Create(Obj::obj_enemy_robo, 300, 300);
    SetOn(dying->id, V::dead, 1);
    CInstance* enemy = harness->Create(Obj::obj_enemy_robo, 300, 300);
    SetOn(enemy->id, V::dead, 0);
    CInstance* a = Spawn(Obj::obj_arrow, 280, 300);
    Instance_PerformEvent(a, dying, EVENT_COLLISION, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(a, "stuck"), 0) << "a dying enemy does not catch it";
    Instance_PerformEvent(a, enemy, EVENT_COLLISION, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(a, "stuck_id"), enemy->id);
    EXPECT_DOUBLE_EQ(Num(a, "hit"), 0) << "the arrow leaves the damage to the enemy";
    SetOnB(enemy->id, KWL_BVAR("x"), 420);
    SetOnB(enemy->id, KWL_BVAR("y"), 350);
    Instance_PerformEvent(a, a, EVENT_STEP, 0);
    EXPECT_NEAR(Num(a, "phy_position_x"), 420, 1e-3);
    EXPECT_NEAR(Num(a, "phy_position_y"), 350, 1e-3);
    EXPECT_DOUBLE_EQ(Num(a, "fd"), 4 - 0.0125);
    RoomInstances_Delete(ActiveRoom, enemy);
    EXPECT_EQ(StepsToEnd(a), 17);  // the first of them still at the full fade
}

TEST_F(ProjectilesTest, AMortarShellLobsForSixtyFourStepsAndExplodesWhereItLands)
{
    // The blast reaches through the explosion-damage script; a breakable prop
    // shows it (the enemies' push needs their physics bodies).
    CInstance* prop = harness->Create(Obj::obj_worldbreakable, 400, 300);
    SetOn(prop->id, V::hp, 100);
    SetOn(prop->id, V::onfire, 0);
    CInstance* far = harness->Create(Obj::obj_worldbreakable, 900, 300);
    SetOn(far->id, V::hp, 100);
    CInstance* shell = Spawn(Obj::obj_mortarshell, 300, 300);
    EXPECT_DOUBLE_EQ(Num(shell, "z"), 34);
    Instance_PerformEvent(shell, shell, EVENT_STEP, 0);
    EXPECT_NEAR(Num(shell, "z"), 63.04, 1e-9);
    for (int n = 2; n <= 31; ++n) Instance_PerformEvent(shell, shell, EVENT_STEP, 0);
    EXPECT_NEAR(Num(shell, "z"), 487.84, 1e-9) << "the peak";
    EXPECT_EQ(StepsToEnd(shell) + 31, 64);
    EXPECT_EQ(Count(Obj::obj_bullet), 11);
    EXPECT_EQ(Count(Obj::obj_flame_bullet), 11);
    for (int32_t flash : {Obj::obj_explosion, Obj::obj_implosion, Obj::obj_explosion_special})
        EXPECT_EQ(Count(flash), 1);
    for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
        if (!i->destroyed && i->object_index == Obj::obj_bullet) {
            EXPECT_DOUBLE_EQ(Num(i, "z"), 0) << "the ring starts at the landing height";
            EXPECT_DOUBLE_EQ(Num(i, "dmg_amt"), 2);
        }
    EXPECT_DOUBLE_EQ(Num(prop, "hp"), 90);
    EXPECT_DOUBLE_EQ(Num(prop, "onfire"), 1);
    EXPECT_DOUBLE_EQ(Num(far, "hp"), 100);
}

TEST_F(ProjectilesTest, AMortarShellExplodesOnContactOnlyLowEnough)
{
    const struct {
        int32_t object;
        double z;
        bool explodes;
    } cases[] = {{Obj::obj_wall, 30, true},   {Obj::obj_wall, 30.5, false}, {Obj::obj_enemy, 30, true},
                 {Obj::obj_enemy, 31, false}, {Obj::obj_house1, 100, true}, {Obj::obj_house1, 101, false}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.z);
        CInstance* shell = Spawn(Obj::obj_mortarshell, 300, 300);
        // The enemy stands out of the blast's reach: only the shell's own rule is tested.
        const bool enemy = t.object == Obj::obj_enemy;
        CInstance* thing = harness->Create(enemy ? Obj::obj_enemy_robo : t.object, enemy ? 700 : 310, 300);
        SetOn(thing->id, V::hp, 100);
        SetOn(thing->id, V::dead, 0);
        SetOn(shell->id, V::z, t.z);
        Instance_PerformEvent(shell, thing, EVENT_COLLISION, t.object);
        EXPECT_EQ(shell->destroyed, t.explodes);
        EXPECT_EQ(Count(Obj::obj_bullet), t.explodes ? 11 : 0);
        Room_DeleteAllInstances(ActiveRoom);
        Prepare();
    }
}
