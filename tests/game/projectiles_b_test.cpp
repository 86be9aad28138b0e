// The freeze pellet, the laser beam, the sling rock and the paper airplane on
// the real engine with the game's data: per projectile its Create values and
// life over Step events, the wall cap, the enemy contact with its sound gate;
// the rock's arc and blinking; the plane's targets, bumps and fade.
#include <gtest/gtest.h>

#include <utility>

#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "engine/world/variable_access.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/held_weapons_match.h"

using namespace kwl;

namespace {

class ProjectilesBTest : public HeldWeaponsMatchTest {
protected:
    // What a player's Create gives it that the bolts read.
    static void Player(CInstance* p)
    {
        Ctx c(p, p, "test");
        for (VariableId v : {V::z, V::controller_id, V::footmove, V::stat_downs}) Set(c, v, 0);
        for (VariableId e : {V::sfx_p_1, V::sfx_p_2}) Set(c, e, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    }
};

struct Row {
    int32_t object;
    double life;
    int lifetime;    // unpaused steps to the end, touching nothing (rock: held on the ground)
    int afterWall;   // steps to the end after a wall contact at creation (on the ground)
};
const Row kRows[] = {
    {Obj::obj_freeze_bullet, 1.5, 19, 7},
    {Obj::obj_bulletlaser, 3, 61, 2},
    {Obj::obj_slingrock, 5, 63, 7},
    {Obj::obj_paperairplane, 10, 100, 3},
};

}  // namespace

TEST_F(ProjectilesBTest, EachProjectileLivesItsLifeAndAWallShortensItOnce)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.object);
        CInstance* p = Spawn(r.object, 300, 300);
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), r.life);
        EXPECT_DOUBLE_EQ(Num(p, "hit"), 0);
        if (r.object == Obj::obj_slingrock) SetOn(p->id, V::z, 0);
        SetGlobal(V::game_pause, 1);
        Step(p);
        EXPECT_FLOAT_EQ(Num(p, "image_alpha"), r.life) << "paused";
        SetGlobal(V::game_pause, 0);
        Instance_PerformEvent(p, p, EVENT_DRAW, 0);
        EXPECT_EQ(StepsToEnd(p), r.lifetime);

        CInstance* q = Spawn(r.object, 300, 300);
        if (r.object == Obj::obj_slingrock) SetOn(q->id, V::z, 0);
        CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
        Instance_PerformEvent(q, wall, EVENT_COLLISION, Obj::obj_wall);
        EXPECT_DOUBLE_EQ(Num(q, "hit"), 1);
        EXPECT_FLOAT_EQ(Num(q, "image_alpha"), 0.5);
        Instance_PerformEvent(q, q, EVENT_DRAW, 0);
        EXPECT_EQ(StepsToEnd(q), r.afterWall);
    }
}

TEST_F(ProjectilesBTest, APelletFreezesAndABeamOrRockHurtsOnceWithTheSharedCry)
{
    struct Hit {
        int32_t object;
        double damage;  // the enemy's loss on the first contact
    };
    for (const Hit& h : {Hit{Obj::obj_freeze_bullet, 2}, Hit{Obj::obj_bulletlaser, 5}, Hit{Obj::obj_slingrock, 6.5}}) {
        SCOPED_TRACE(h.object);
        CInstance* enemy = Enemy(300, 300);
        CInstance* p = Spawn(h.object, 300, 300);
        if (h.object == Obj::obj_slingrock) {
            // Too slow to hurt: nothing, and it stays live.
            Instance_PerformEvent(p, enemy, EVENT_COLLISION, Obj::obj_enemy);
            EXPECT_DOUBLE_EQ(GetOf(ctrl->id, V::anticlip2).real(), 0);
            Ctx c(p, p, "test");
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 1200, 0});
        }
        // The projectile's own event first: the cry.
        if (h.object != Obj::obj_freeze_bullet) {
            Instance_PerformEvent(p, enemy, EVENT_COLLISION, Obj::obj_enemy);
            EXPECT_DOUBLE_EQ(GetOf(ctrl->id, V::anticlip2).real(), 1);
            EXPECT_DOUBLE_EQ(Num(ctrl, "alarm", 2), 2);
            EXPECT_DOUBLE_EQ(Num(p, "hit"), 0) << "its own event does not spend it";
        }
        Instance_PerformEvent(enemy, p, EVENT_COLLISION, h.object);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100 - h.damage);
        EXPECT_DOUBLE_EQ(Num(p, "hit"), 1);
        Instance_PerformEvent(enemy, p, EVENT_COLLISION, h.object);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100 - h.damage) << "once";
        if (h.object == Obj::obj_freeze_bullet) {
            EXPECT_DOUBLE_EQ(Num(enemy, "frozen"), 1);
        }
        SetOn(ctrl->id, V::anticlip2, 0);
    }
}

TEST_F(ProjectilesBTest, AStruckBeamStopsAndFadesFast)
{
    CInstance* b = Spawn(Obj::obj_bulletlaser, 300, 300);
    Step(b);
    EXPECT_GT(Num(b, "phy_speed"), 0) << "pushed along itself";
    SetOn(b->id, V::hit, 1);
    Step(b);
    EXPECT_DOUBLE_EQ(Num(b, "phy_linear_velocity_x"), 0);
    EXPECT_DOUBLE_EQ(Num(b, "phy_linear_velocity_y"), 0);
    EXPECT_NEAR(Num(b, "image_alpha"), 3 - 0.05 * 2 - 0.25, 1e-6);
    EXPECT_EQ(StepsToEnd(b) + 2, 11);
}

TEST_F(ProjectilesBTest, ASlingRockArcsLandsAndBlinksInItsLastSteps)
{
    CInstance* r = Spawn(Obj::obj_slingrock, 300, 300);
    EXPECT_DOUBLE_EQ(Num(r, "z"), 31);
    EXPECT_GE(Num(r, "drop"), 0.1);
    EXPECT_LT(Num(r, "drop"), 0.35);
    SetOn(r->id, V::drop, 0.1);
    Step(r);
    EXPECT_NEAR(Num(r, "z"), 31 + 0.05 * 6, 1e-9);
    int airborne = 1;
    while (Num(r, "z") > 0) {
        Step(r);
        ++airborne;
    }
    EXPECT_FLOAT_EQ(Num(r, "image_alpha"), 5) << "no fade in the air";
    Step(r);
    EXPECT_DOUBLE_EQ(Num(r, "z"), 0);
    EXPECT_EQ(StepsToEnd(r) + 1, 63);
    EXPECT_GE(airborne, 16);
    EXPECT_LE(airborne, 23);
}

TEST_F(ProjectilesBTest, APaperAirplaneTargetsTheNearestEnemyAndBumpsPlayersOnlyAfterFiveSteps)
{
    CInstance* lonely = Spawn(Obj::obj_paperairplane, 300, 300);
    EXPECT_DOUBLE_EQ(Num(lonely, "target"), -1);
    EXPECT_DOUBLE_EQ(Num(lonely, "dmg_amt"), 6.5);
    EXPECT_DOUBLE_EQ(Num(lonely, "alarm", 0), 20);
    CInstance* far = Enemy(600, 300);
    CInstance* near = Enemy(350, 300);
    CInstance* plane = Spawn(Obj::obj_paperairplane, 300, 300);
    EXPECT_DOUBLE_EQ(Num(plane, "target"), near->id);
    Instance_PerformEvent(lonely, lonely, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(lonely, "target"), near->id);
    EXPECT_DOUBLE_EQ(Num(lonely, "alarm", 0), 20);
    // Its shooter at once: nothing.
    CInstance* player = harness->Create(Obj::obj_player, 300, 300);
    Player(player);
    Instance_PerformEvent(plane, player, EVENT_COLLISION, Obj::obj_player);
    EXPECT_DOUBLE_EQ(Num(plane, "hit"), 0);
    EXPECT_EQ(Count(Obj::obj_sand_dust), 0);
    for (int i = 0; i < 6; ++i) Step(plane);
    EXPECT_DOUBLE_EQ(Num(plane, "spdboost"), 6);
    Instance_PerformEvent(plane, player, EVENT_COLLISION, Obj::obj_player);
    EXPECT_DOUBLE_EQ(Num(plane, "hit"), 1);
    EXPECT_EQ(Count(Obj::obj_sand_dust), 1);
    Instance_PerformEvent(plane, player, EVENT_COLLISION, Obj::obj_player);
    EXPECT_EQ(Count(Obj::obj_sand_dust), 1) << "one puff only";
    // A spent plane takes nothing from the far enemy and ends in three steps
    // with its flash.
    Instance_PerformEvent(far, plane, EVENT_COLLISION, Obj::obj_bulletparent);
    EXPECT_DOUBLE_EQ(Num(far, "hp"), 100);
    EXPECT_EQ(StepsToEnd(plane), 3);
    EXPECT_EQ(Count(Obj::obj_implosion), 1);
    // An enemy hit: 6.5 once.
    CInstance* fresh = Spawn(Obj::obj_paperairplane, 300, 300);
    Instance_PerformEvent(near, fresh, EVENT_COLLISION, Obj::obj_bulletparent);
    Instance_PerformEvent(near, fresh, EVENT_COLLISION, Obj::obj_bulletparent);
    EXPECT_DOUBLE_EQ(Num(near, "hp"), 93.5);
    EXPECT_EQ(StepsToEnd(fresh), 3);
}

namespace {

struct BoltRow {
    int32_t object;
    double life;
    int lifetime;         // unpaused steps touching nothing
    double playerDamage;
    double boomboxDamage;
    bool strafe;          // a bot player is told to strafe
    bool swordBreaks;     // a parry after the fifth step also spends it
};
const BoltRow kBolts[] = {
    {Obj::obj_bullet_wiz, 8, 160, 25, 25, true, false},
    {Obj::obj_bullet_wiz_big, 7, 140, 50, 200, false, true},
    {Obj::obj_bullet_alien, 4, 81, 25, 200, true, false},
};

}  // namespace

TEST_F(ProjectilesBTest, AnEnemyBoltLivesItsLifeAndAnImpactSpendsItWithOneSharedSound)
{
    for (const BoltRow& r : kBolts) {
        SCOPED_TRACE(r.object);
        CInstance* b = Spawn(r.object, 300, 300);
        EXPECT_FLOAT_EQ(Num(b, "image_alpha"), r.life);
        EXPECT_DOUBLE_EQ(Num(b, "hit"), 0);
        EXPECT_DOUBLE_EQ(Num(b, "dead"), 0);
        SetGlobal(V::game_pause, 1);
        Step(b);
        EXPECT_DOUBLE_EQ(Num(b, "timey"), 0) << "paused";
        SetGlobal(V::game_pause, 0);
        Instance_PerformEvent(b, b, EVENT_DRAW, 0);
        EXPECT_EQ(StepsToEnd(b), r.lifetime);

        SetOn(ctrl->id, V::anticlip, 0);
        CInstance* first = Spawn(r.object, 300, 300);
        CInstance* second = Spawn(r.object, 300, 300);
        CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
        Instance_PerformEvent(first, wall, EVENT_COLLISION, Obj::obj_wall);
        EXPECT_DOUBLE_EQ(GetOf(ctrl->id, V::anticlip).real(), 1);
        EXPECT_DOUBLE_EQ(Num(ctrl, "alarm", 1), 2);
        Put(ctrl, "alarm", 9, 1);
        Instance_PerformEvent(second, wall, EVENT_COLLISION, Obj::obj_wall);
        EXPECT_DOUBLE_EQ(Num(ctrl, "alarm", 1), 9) << "the second impact is silent";
        for (CInstance* i : {first, second}) {
            EXPECT_DOUBLE_EQ(Num(i, "hit"), 1);
            EXPECT_FLOAT_EQ(Num(i, "image_alpha"), 0.5);
        }
        EXPECT_EQ(StepsToEnd(first), 3);

        // A boombox loses play time to the first impact only.
        CInstance* box = harness->Create(Obj::obj_boombox, 320, 300);
        SetOn(box->id, V::timer, 1000);
        CInstance* live = Spawn(r.object, 300, 300);
        Instance_PerformEvent(live, box, EVENT_COLLISION, Obj::obj_boombox);
        Instance_PerformEvent(live, box, EVENT_COLLISION, Obj::obj_boombox);
        EXPECT_DOUBLE_EQ(Num(box, "timer"), 1000 - r.boomboxDamage);
        EXPECT_DOUBLE_EQ(Num(live, "hit"), 1);
        Room_DeleteAllInstances(ActiveRoom);
        SetUp();
    }
}

TEST_F(ProjectilesBTest, AnEnemyBoltHurtsAPlayerOnceAfterItsFifthStepAndParriesOnAFastSword)
{
    for (const BoltRow& r : kBolts) {
        SCOPED_TRACE(r.object);
        // A second player stands, so a downed one does not end the match.
        CInstance* owner = harness->Create(Obj::obj_player, 100, 100);
        SetOn(owner->id, V::ammo_3, 1);
        SetOn(owner->id, V::dead, 0);
        CInstance* player = harness->Create(Obj::obj_player, 340, 300);
        Player(owner);
        Player(player);
        for (auto [v, value] : {std::pair{V::hp, 100.0}, {V::max_hp, 100.0}, {V::hurt, 0.0}, {V::dead, 0.0},
                                {V::ai_on, 1.0}, {V::sk8ing, 0.0}, {V::ai_strafe, 0.0}})
            SetOn(player->id, v, value);
        CInstance* b = Spawn(r.object, 300, 300);
        Instance_PerformEvent(b, player, EVENT_COLLISION, Obj::obj_player);
        EXPECT_DOUBLE_EQ(Num(player, "hp"), 100) << "too young";
        EXPECT_DOUBLE_EQ(Num(b, "hit"), 0);
        SetOn(b->id, V::timey, 6);
        Instance_PerformEvent(b, player, EVENT_COLLISION, Obj::obj_player);
        EXPECT_DOUBLE_EQ(Num(player, "hp"), 100 - r.playerDamage);
        EXPECT_DOUBLE_EQ(Num(player, "hurt"), 1);
        EXPECT_DOUBLE_EQ(Num(player, "ai_strafe"), r.strafe ? 1 : 0);
        EXPECT_DOUBLE_EQ(Num(b, "hit"), 1);
        EXPECT_EQ(Count(Obj::obj_portal_dust), 3);
        Instance_PerformEvent(b, player, EVENT_COLLISION, Obj::obj_player);
        EXPECT_DOUBLE_EQ(Num(player, "hp"), 100 - r.playerDamage) << "hurt holds off a second hit";
        EXPECT_EQ(Count(Obj::obj_portal_dust), 6);
        // A player at low health goes down at exactly 0.
        SetOn(player->id, V::hurt, 0);
        SetOn(player->id, V::hp, 10);
        Instance_PerformEvent(b, player, EVENT_COLLISION, Obj::obj_player);
        EXPECT_DOUBLE_EQ(Num(player, "hp"), 0);

        // A slow sword of a still owner does nothing; a spinning one parries once.
        CInstance* sword = Spawn(Obj::obj_sword, 100, 100);
        SetOn(sword->id, V::player_id, owner->id);
        CInstance* p = Spawn(r.object, 300, 300);
        SetOn(p->id, V::timey, 6);
        Instance_PerformEvent(p, sword, EVENT_COLLISION, Obj::obj_sword);
        EXPECT_DOUBLE_EQ(Num(p, "dead"), 0);
        Put(sword, "phy_angular_velocity", 700);
        Instance_PerformEvent(p, sword, EVENT_COLLISION, Obj::obj_sword);
        EXPECT_DOUBLE_EQ(Num(p, "dead"), 1);
        EXPECT_DOUBLE_EQ(Num(p, "hit"), r.swordBreaks ? 1 : 0);
        EXPECT_DOUBLE_EQ(Num(sword, "sworddmgtimer"), 0);
        EXPECT_DOUBLE_EQ(Num(sword, "alarm", 0), 15);
        EXPECT_NEAR(Num(owner, "ammo_3"), 0.95, 1e-12);
        SetOn(sword->id, V::sworddmgtimer, 1);
        Instance_PerformEvent(p, sword, EVENT_COLLISION, Obj::obj_sword);
        EXPECT_DOUBLE_EQ(Num(sword, "sworddmgtimer"), 1) << "a parried bolt is not parried again";
        Step(p);
        EXPECT_DOUBLE_EQ(Num(p, "phy_linear_velocity_x"), 0);
        EXPECT_DOUBLE_EQ(Num(p, "phy_linear_velocity_y"), 0);
        Room_DeleteAllInstances(ActiveRoom);
        SetUp();
    }
}

TEST_F(ProjectilesBTest, ABigBoltIsBrokenByPlayerShotsAfterItsFifthStepAndEndsWithAFlash)
{
    const int32_t shots[] = {Obj::obj_bulletparent, Obj::obj_freeze_bullet, Obj::obj_bulletlaser, Obj::obj_slingrock,
                             Obj::obj_water_bullet, Obj::obj_boomerang,   Obj::obj_waterballoon, Obj::obj_potato,
                             Obj::obj_rocket,       Obj::obj_flame_bullet, Obj::obj_arrow,       Obj::obj_pie,
                             Obj::obj_snowball,     Obj::obj_fastball,    Obj::obj_frisbee,      Obj::obj_toast,
                             Obj::obj_lightning,    Obj::obj_bubbleshield, Obj::obj_bowlingball};
    CInstance* shot = Spawn(Obj::obj_bullet, 320, 300);
    for (int32_t kind : shots) {
        SCOPED_TRACE(kind);
        CInstance* b = Spawn(Obj::obj_bullet_wiz_big, 300, 300);
        Instance_PerformEvent(b, shot, EVENT_COLLISION, kind);
        EXPECT_DOUBLE_EQ(Num(b, "hit"), 0) << "too young";
        SetOn(b->id, V::timey, 6);
        Instance_PerformEvent(b, shot, EVENT_COLLISION, kind);
        EXPECT_DOUBLE_EQ(Num(b, "hit"), 1);
        EXPECT_FLOAT_EQ(Num(b, "image_alpha"), 0.1);
        const int dust = Count(Obj::obj_portal_dust);
        EXPECT_EQ(StepsToEnd(b), 1);
        EXPECT_EQ(Count(Obj::obj_portal_dust) - dust, 3);
    }
    EXPECT_EQ(Count(Obj::obj_implosion), 19);
    // It steers after a target that exists; a target never seen leaves its heading alone.
    CInstance* target = harness->Create(Obj::obj_boombox, 300, 500);
    CInstance* b = Spawn(Obj::obj_bullet_wiz_big, 300, 300);
    SetOn(b->id, V::target, target->id);
    // The turn is 20 x angle_difference(phy_rotation, target_rot + 180), then
    // the push of 600 along the nose.
    for (const double rotation : {0.0, 30.0}) {
        SCOPED_TRACE(rotation);
        Put(b, "phy_rotation", rotation);
        BuiltinRecorder r({"physics_apply_angular_impulse", "physics_apply_local_impulse"});
        Step(b);
        EXPECT_NEAR(Num(b, "target_rot"), -270, 1e-9);
        ASSERT_EQ(r.Of("physics_apply_angular_impulse").size(), 1u);
        EXPECT_NEAR(r.Of("physics_apply_angular_impulse")[0].args[0], 20 * (rotation + 90), 1e-3);
        ASSERT_EQ(r.Of("physics_apply_local_impulse").size(), 1u);
        EXPECT_EQ(r.Of("physics_apply_local_impulse")[0].args, (std::vector<double>{0, 0, 600, 0}));
    }
}

TEST_F(ProjectilesBTest, AWizardOrAlienBoltIsAbsorbedByABubbleShieldAfterItsFifthStep)
{
    for (int32_t object : {Obj::obj_bullet_wiz, Obj::obj_bullet_alien}) {
        SCOPED_TRACE(object);
        CInstance* shield = harness->Create(Obj::obj_bubbleshield, 320, 300);
        CInstance* b = Spawn(object, 300, 300);
        Instance_PerformEvent(b, shield, EVENT_COLLISION, Obj::obj_bubbleshield);
        EXPECT_DOUBLE_EQ(Num(b, "hit"), 0);
        SetOn(b->id, V::timey, 6);
        Instance_PerformEvent(b, shield, EVENT_COLLISION, Obj::obj_bubbleshield);
        EXPECT_DOUBLE_EQ(Num(b, "hit"), 1);
        EXPECT_FLOAT_EQ(Num(b, "image_alpha"), 0.1);
        EXPECT_EQ(Count(Obj::obj_portal_dust), 5);
        EXPECT_EQ(StepsToEnd(b), 1);
        Room_DeleteAllInstances(ActiveRoom);
        SetUp();
    }
}
