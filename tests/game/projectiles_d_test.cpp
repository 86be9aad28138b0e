// The thrown, lobbed and special projectiles on the real engine with the
// game's data: their lives over Step events (and the pause), their one hit
// or repeated hits on enemies, their scenery contacts, and the rules of
// their own: the pie riding an enemy, the grenade's and the goo ball's
// bursts, the boombox decoy, the bubble shield, the bowling ball's heavy
// strike, the lightning chain's cap and the frisbee's strike delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "tests/support/match_controllers.h"

using namespace kwl;

namespace {

class ProjectilesDTest : public MatchControllersTest {
protected:
    void SetUp() override
    {
        MatchControllersTest::SetUp();
        if (HasFatalFailure()) return;
        Ctx c(ctrl, ctrl, "test");
        CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {11});
        MakeEmitters({V::sfx1, V::sfx4, V::sfx7, V::sfx_music});
        Set(c, V::anticlip, 1);
        Set(c, V::anticlip2, 0);
        Set(c, V::first_wep_chosen, 0);
        for (int32_t k = 0; k <= 41; ++k) Set(c, V::dream_pool, k, 2, 0);
        ShareModel({V::mdl_pie, V::mdl_snowball, V::mdl_fastball, V::mdl_frisbee, V::mdl_toast, V::mdl_superarrow,
                    V::mdl_boombox, V::mdl_bowlingball});
        ShareTexture(Bg::bg_blue, {V::tex_pie, V::tex_snowball, V::tex_fastball, V::tex_frisbee, V::tex_toast,
                                   V::tex_elec, V::tex_boombox, V::tex_bowlingball});
        SetGlobal(V::game_pause, 0);
        SetGlobal(V::option_musictog, 1);
    }

    CInstance* Enemy(double x, double y, double hp = 100, int32_t object = Obj::obj_enemy_robo)
    {
        CInstance* e = harness->Create(object, float(x), float(y));
        Body(e);
        SetOn(e->id, V::hp, hp);
        SetOn(e->id, V::dead, 0);
        SetOn(e->id, V::hitflash, 0);
        SetOn(e->id, V::onfire, 0);
        SetOn(e->id, V::frozen, 0);
        return e;
    }
    // A round body, as an enemy's or a crate's own Create would bind.
    static void Body(CInstance* e)
    {
        Ctx c(e, e, "test");
        const Val fix = CallBuiltin(c, KWL_BUILTIN("physics_fixture_create"), {});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_circle_shape"), {fix, 16});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_density"), {fix, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_bind"), {fix, e->id});
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {fix});
    }
    static void Hit(CInstance* self, CInstance* other, int32_t event)
    {
        Instance_PerformEvent(self, other, EVENT_COLLISION, event);
    }
    void Pitcher(bool on) { SetOn(Obj::obj_ctrl, V::dream_pool, on ? 1 : 0, ArrayIndex_Make(35, 2)); }
};

struct LifeRow {
    int32_t object;
    int lifetime;  // unpaused steps to the end, untouched, at the Create values
};
// image_alpha is single precision: the lightning spark's 6 less 0.08 a step
// reaches 0 in its 76th step. The bubble shield pops when timer is 1.
const LifeRow kLives[] = {
    {Obj::obj_pie, 40},        {Obj::obj_snowball, 31},     {Obj::obj_fastball, 160},
    {Obj::obj_frisbee, 136},   {Obj::obj_toast, 67},        {Obj::obj_superarrow, 25},
    {Obj::obj_grenade, 60},    {Obj::obj_gooball, 57},      {Obj::obj_lightning, 76},
    {Obj::obj_boombox, 360},   {Obj::obj_bubbleshield, 959}, {Obj::obj_bowlingball, 111},
};

}  // namespace

TEST_F(ProjectilesDTest, EachProjectileLivesItsStatedStepsAndStandsStillWhilePaused)
{
    for (const LifeRow& r : kLives) {
        SCOPED_TRACE(r.object);
        CInstance* p = Spawn(r.object, 300, 300);
        ASSERT_NE(p, nullptr);
        const double z = Num(p, "z");
        SetGlobal(V::game_pause, 1);
        Step(p, 5);
        EXPECT_FALSE(p->destroyed);
        EXPECT_DOUBLE_EQ(Num(p, "z"), z);
        SetGlobal(V::game_pause, 0);
        Instance_PerformEvent(p, p, EVENT_DRAW, 0);
        EXPECT_EQ(StepsToEnd(p), r.lifetime);
    }
}

namespace {
struct HitRow {
    int32_t object;
    double damage, pitcherDamage;
    const char* flag;  // set on the enemy, or nullptr
    bool repeats;      // a second contact at once hurts again
    bool hurtsDying;   // an enemy whose dead is not 0 is hurt too
    bool ends;         // the hit destroys the projectile
};
const HitRow kHits[] = {
    {Obj::obj_pie, 7, 10.5, nullptr, false, false, false},
    {Obj::obj_snowball, 4, 6, "frozen", false, false, true},
    {Obj::obj_fastball, 6, 9, "onfire", false, false, false},
    {Obj::obj_toast, 8.5, 8.5, "onfire", false, false, false},
    {Obj::obj_frisbee, 3.5, 6, nullptr, false, false, false},
    {Obj::obj_bowlingball, 16, 24, nullptr, true, false, false},
    {Obj::obj_lightning, 0.8, 0.8, nullptr, true, true, false},
};
}  // namespace

TEST_F(ProjectilesDTest, AnEnemyTakesEachProjectilesHitWithAndWithoutThePitcher)
{
    for (const HitRow& r : kHits) {
        for (bool pitcher : {false, true}) {
            SCOPED_TRACE(testing::Message() << r.object << (pitcher ? " pitcher" : ""));
            Pitcher(pitcher);
            CInstance* enemy = Enemy(300, 300);
            CInstance* p = Spawn(r.object, 300, 300);
            Put(p, "fast", 1);  // the bowling ball's thrower charges it
            Hit(p, enemy, Obj::obj_enemy);
            const double damage = pitcher ? r.pitcherDamage : r.damage;
            EXPECT_NEAR(Num(enemy, "hp"), 100 - damage, 1e-9);
            EXPECT_DOUBLE_EQ(Num(enemy, "hitflash"), 1);
            if (r.flag) {
                EXPECT_DOUBLE_EQ(Num(enemy, r.flag), 1);
            }
            EXPECT_EQ(p->destroyed, r.ends);
            if (!r.ends) {
                Hit(p, enemy, Obj::obj_enemy);
                EXPECT_NEAR(Num(enemy, "hp"), 100 - damage * (r.repeats ? 2 : 1), 1e-9);
            }
            // A dying enemy.
            CInstance* dying = Enemy(300, 300);
            SetOn(dying->id, V::dead, 1);
            CInstance* q = Spawn(r.object, 300, 300);
            Put(q, "fast", 1);
            Hit(q, dying, Obj::obj_enemy);
            EXPECT_NEAR(Num(dying, "hp"), r.hurtsDying ? 100 - damage : 100, 1e-9);
            EXPECT_FALSE(q->destroyed);
        }
    }
    Pitcher(false);
}

TEST_F(ProjectilesDTest, ABelowGroundContactChangesNothingAndOneHitCanKill)
{
    for (int32_t object : {Obj::obj_pie, Obj::obj_snowball, Obj::obj_fastball, Obj::obj_toast, Obj::obj_frisbee}) {
        SCOPED_TRACE(object);
        CInstance* enemy = Enemy(300, 300);
        CInstance* p = Spawn(object, 300, 300);
        Put(p, "z", -1);
        Hit(p, enemy, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100);
        EXPECT_FALSE(p->destroyed);
    }
    // The damage comes before the kill script: 7 hp goes down to one pie.
    CInstance* weak = Enemy(300, 300, 7);
    Hit(Spawn(Obj::obj_pie, 300, 300), weak, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(weak, "dead"), 1);
}

TEST_F(ProjectilesDTest, TheSnowballsDamageFollowsPitcherAndFishy)
{
    const struct {
        bool pitcher, fishy;
        double lost;
    } rows[] = {{false, false, 4}, {false, true, 6}, {true, false, 6}, {true, true, 8}};
    for (const auto& r : rows) {
        Pitcher(r.pitcher);
        SetOn(Obj::obj_ctrl, V::dream_pool, r.fishy ? 1 : 0, ArrayIndex_Make(4, 2));
        CInstance* enemy = Enemy(300, 300);
        Hit(Spawn(Obj::obj_snowball, 300, 300), enemy, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100 - r.lost);
        EXPECT_EQ(Count(Obj::obj_snowspatter) % 5, 0) << "an enemy hit bursts five pieces";
    }
}

namespace {
struct SceneryRow {
    int32_t object, event, other;
    double otherHp;    // the crate's or prop's hp
    const char* cap;   // the life variable capped
    double capped;
    double stuck;      // -1: no stuck rule
    bool ends;
};
const SceneryRow kScenery[] = {
    {Obj::obj_pie, Obj::obj_wall, Obj::obj_wall, 0, "fd", 0.5, 1, false},
    {Obj::obj_pie, Obj::obj_crate, Obj::obj_crate, 5, "fd", 0.5, 1, false},
    {Obj::obj_pie, Obj::obj_crate, Obj::obj_crate, 0, "fd", 0.5, 0, false},
    {Obj::obj_pie, Obj::obj_worldbreakable, Obj::obj_worldbreakable, 5, "fd", 0.5, 1, false},
    {Obj::obj_pie, Obj::obj_worldbreakable, Obj::obj_worldbreakable, 0, "fd", 0.5, 0, false},
    {Obj::obj_fastball, Obj::obj_wall, Obj::obj_wall, 0, "fd", 0.5, -1, false},
    {Obj::obj_frisbee, Obj::obj_wall, Obj::obj_wall, 0, "fd", 0.5, -1, false},
    {Obj::obj_frisbee, Obj::obj_crate, Obj::obj_crate, 5, "fd", 0.5, -1, false},
    {Obj::obj_toast, Obj::obj_wall, Obj::obj_wall, 0, "fd", 0.7, -1, false},
    {Obj::obj_superarrow, Obj::obj_wall, Obj::obj_wall, 0, "fd", 0.5, 1, false},
    {Obj::obj_superarrow, Obj::obj_crate, Obj::obj_crate, 5, "fd", 0.5, 1, false},
    {Obj::obj_superarrow, Obj::obj_crate, Obj::obj_crate, 0, "fd", 0.5, 0, false},
    {Obj::obj_lightning, Obj::obj_wall, Obj::obj_wall, 0, "image_alpha", 0.5, -1, false},
    {Obj::obj_snowball, Obj::obj_wall, Obj::obj_wall, 0, nullptr, 0, -1, true},
    {Obj::obj_snowball, Obj::obj_tree, Obj::obj_wall, 0, nullptr, 0, -1, true},
    {Obj::obj_snowball, Obj::obj_crate, Obj::obj_crate, 0, nullptr, 0, -1, true},
};
}  // namespace

TEST_F(ProjectilesDTest, SceneryContactsCapLifeCatchAndBurstAsEachProjectileDoes)
{
    for (const SceneryRow& r : kScenery) {
        SCOPED_TRACE(testing::Message() << r.object << " with " << r.event << " hp " << r.otherHp);
        CInstance* other = harness->Create(r.other, 320, 300);
        SetOn(other->id, V::hp, r.otherHp);
        CInstance* p = Spawn(r.object, 300, 300);
        const int spatters = Count(Obj::obj_snowspatter);
        Hit(p, other, r.event);
        EXPECT_EQ(p->destroyed, r.ends);
        if (r.ends) {
            EXPECT_EQ(Count(Obj::obj_snowspatter), spatters + 3);
            continue;
        }
        EXPECT_FLOAT_EQ(Num(p, r.cap), r.capped);
        if (r.stuck >= 0) {
            EXPECT_DOUBLE_EQ(Num(p, "stuck"), r.stuck);
        }
        // An armed projectile is disarmed by the contact: no enemy damage.
        if (r.object != Obj::obj_frisbee && r.object != Obj::obj_lightning && r.object != Obj::obj_superarrow) {
            CInstance* enemy = Enemy(300, 300);
            Hit(p, enemy, Obj::obj_enemy);
            EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100);
        }
    }
}

TEST_F(ProjectilesDTest, APieRidesTheFrontOfItsEnemyAndFadesFastOnceItIsGone)
{
    CInstance* enemy = Enemy(300, 300);
    SetOn(enemy->id, V::size, 20);
    SetOn(enemy->id, V::z, 0);
    Put(enemy, "phy_rotation", 0);
    CInstance* pie = Spawn(Obj::obj_pie, 290, 300);
    const double z = Num(pie, "z");
    Hit(pie, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(pie, "stuck_to_enemy"), 1);
    EXPECT_DOUBLE_EQ(Num(pie, "stuck_z"), z);
    Step(pie);
    // Heading 0 (phy_rotation 0): 16 pixels in front along +x, facing back.
    EXPECT_NEAR(Num(pie, "phy_position_x"), 316, 1e-3);
    EXPECT_NEAR(Num(pie, "phy_position_y"), 300, 1e-3);
    EXPECT_NEAR(Num(pie, "phy_rotation"), 180, 1e-3);
    EXPECT_NEAR(Num(pie, "fd"), 4 - 0.05, 1e-9) << "a riding pie fades twice as fast";
    SetOn(pie->id, V::stuck_id, 99999999);  // the enemy is gone
    Step(pie);
    EXPECT_DOUBLE_EQ(Num(pie, "fd"), 0.125);
    EXPECT_EQ(StepsToEnd(pie), 5);
}

TEST_F(ProjectilesDTest, TheGrenadeBlastReachesJustUnder160Pixels)
{
    CInstance* g = Spawn(Obj::obj_grenade, 300, 300);
    CInstance* near = Enemy(459, 300, 5);
    CInstance* edge = Enemy(460, 300);
    CInstance* under = Enemy(300, 300);
    CInstance* crate = harness->Create(Obj::obj_crate, 300, 350);
    Body(crate);
    SetOn(crate->id, V::hp, 10);
    EXPECT_EQ(StepsToEnd(g), 60);
    EXPECT_DOUBLE_EQ(Num(near, "hp"), -5);
    EXPECT_DOUBLE_EQ(Num(near, "dead"), 1) << "dead is set; the kill script does not run";
    EXPECT_DOUBLE_EQ(Num(edge, "hp"), 100);
    EXPECT_DOUBLE_EQ(Num(under, "hp"), 90);
    EXPECT_DOUBLE_EQ(Num(under, "hitflash"), 1);
    EXPECT_TRUE(crate->destroyed);
    EXPECT_EQ(Count(Obj::obj_explosion), 1);
}

TEST_F(ProjectilesDTest, AGooBallBurstsIntoAPuddleAndDrainsBoomboxesWithin90)
{
    CInstance* ball = Spawn(Obj::obj_gooball, 300, 300);
    CInstance* near = Spawn(Obj::obj_boombox, 389, 300);
    CInstance* edge = Spawn(Obj::obj_boombox, 300, 390);
    CInstance* weak = Spawn(Obj::obj_boombox, 300, 250);
    SetOn(weak->id, V::timer, 100);
    EXPECT_EQ(StepsToEnd(ball), 57);
    EXPECT_EQ(Count(Obj::obj_goop), 1);
    EXPECT_DOUBLE_EQ(Num(near, "timer"), 260);
    EXPECT_DOUBLE_EQ(Num(edge, "timer"), 360);
    EXPECT_TRUE(weak->destroyed);
    // A thrown ball travels spd / 58 a step along dir; popped, it leaves no puddle.
    CInstance* thrown = Spawn(Obj::obj_gooball, 300, 300);
    Put(thrown, "spd", 58);
    Put(thrown, "dir", 90);
    Step(thrown, 3);
    EXPECT_NEAR(Num(thrown, "y"), 297, 1e-4);
    Put(thrown, "no_goop", 1);
    Ctx c(ctrl, ctrl, "test");
    for (With w(c, thrown->id); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    EXPECT_EQ(Count(Obj::obj_goop), 1);
}

TEST_F(ProjectilesDTest, TheBoomboxBeatsLosesTimeToBossesAndReleasesItsFollowers)
{
    CInstance* box = Spawn(Obj::obj_boombox, 300, 300);
    EXPECT_DOUBLE_EQ(Num(box, "timer"), 360);
    Step(box, 21);
    EXPECT_EQ(Count(Obj::obj_musicfx), 0);
    Step(box);
    EXPECT_EQ(Count(Obj::obj_musicfx), 1) << "the first note on the 22nd step";
    EXPECT_DOUBLE_EQ(Num(box, "z"), 0);
    CInstance* boss = Enemy(320, 300);
    Hit(box, boss, Obj::obj_enemy_boss);
    EXPECT_DOUBLE_EQ(Num(box, "timer"), 360 - 22 - 5);
    Hit(box, boss, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(box, "timer"), 360 - 22 - 5);
    // Destroyed: followers turn to the nearest player; others keep their target.
    CInstance* player = harness->Create(Obj::obj_player, 100, 100);
    CInstance* follower = Enemy(600, 600);
    CInstance* loyal = Enemy(600, 600);
    SetOn(follower->id, V::target_id, box->id);
    SetOn(loyal->id, V::target_id, 123456);
    SetOn(box->id, V::timer, 3);
    Hit(box, boss, Obj::obj_enemy_boss);
    EXPECT_TRUE(box->destroyed);
    EXPECT_DOUBLE_EQ(Num(follower, "target_id"), player->id);
    EXPECT_DOUBLE_EQ(Num(loyal, "target_id"), 123456);
    EXPECT_EQ(Count(Obj::obj_explosion), 1);
    EXPECT_EQ(Count(Obj::obj_flame), 10);
}

TEST_F(ProjectilesDTest, TheBubbleShieldHurtsLiveEnemiesAndPaysForContactsAfterItsFirstTenSteps)
{
    CInstance* shield = Spawn(Obj::obj_bubbleshield, 300, 300);
    CInstance* enemy = Enemy(400, 300);
    Hit(shield, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 99);
    EXPECT_DOUBLE_EQ(Num(shield, "timer"), 960) << "no cost in the first steps";
    EXPECT_EQ(Count(Obj::obj_gumspatter), 1);
    Step(shield, 11);
    Hit(shield, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(shield, "timer"), 949 - 20);
    Hit(shield, enemy, Obj::obj_enemy_boss);
    EXPECT_DOUBLE_EQ(Num(shield, "timer"), 949 - 100);
    SetOn(enemy->id, V::dead, 1);
    Hit(shield, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(shield, "timer"), 949 - 100) << "a dying enemy costs nothing";
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 97);
    // It shrinks the nearest goo puddle in reach.
    CInstance* puddle = Spawn(Obj::obj_goop, 330, 300);
    const double scale = Num(puddle, "image_xscale");
    Step(shield);
    EXPECT_NEAR(Num(puddle, "image_xscale"), scale - 0.2, 1e-6);
    // Paused, contacts are ignored.
    SetGlobal(V::game_pause, 1);
    SetOn(enemy->id, V::dead, 0);
    Hit(shield, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 97);
    SetGlobal(V::game_pause, 0);
    const int gum = Count(Obj::obj_gumspatter);
    Put(shield, "timer", 2);
    Step(shield);
    EXPECT_TRUE(shield->destroyed);
    EXPECT_EQ(Count(Obj::obj_gumspatter), std::min(40, gum + 13));
}

// The shield's burst makes 13 gum splats, one at a time while fewer than 40
// exist.
TEST_F(ProjectilesDTest, TheBubbleShieldsBurstStopsAtFortyGumSplats)
{
    const struct {
        int before, after;
    } cases[] = {{0, 13}, {26, 39}, {27, 40}, {39, 40}, {40, 40}, {41, 41}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.before);
        for (CInstance* g : All(Obj::obj_gumspatter)) RoomInstances_Delete(ActiveRoom, g);
        for (int i = 0; i < t.before; ++i) Spawn(Obj::obj_gumspatter, 10, 10);
        ASSERT_EQ(Count(Obj::obj_gumspatter), t.before);
        CInstance* shield = Spawn(Obj::obj_bubbleshield, 300, 300);
        Put(shield, "timer", 2);
        Step(shield);
        ASSERT_TRUE(shield->destroyed);
        EXPECT_EQ(Count(Obj::obj_gumspatter), t.after);
    }
}

TEST_F(ProjectilesDTest, TheBowlingBallsHeavyStrikeEndsItsChargeAndItsLife)
{
    CInstance* ball = Spawn(Obj::obj_bowlingball, 300, 300);
    Put(ball, "fast", 1);
    CInstance* dragon = Enemy(320, 300);
    Hit(ball, dragon, Obj::obj_enemy_dragon);
    EXPECT_DOUBLE_EQ(Num(dragon, "hp"), 84);
    EXPECT_DOUBLE_EQ(Num(ball, "fast"), 0);
    EXPECT_DOUBLE_EQ(Num(ball, "my_timer"), 1);
    EXPECT_DOUBLE_EQ(Num(ball, "struck"), 1);
    EXPECT_EQ(Count(Obj::obj_explosion_special), 1);
    CInstance* robo = Enemy(320, 300);
    Hit(ball, robo, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(robo, "hp"), 100) << "the charge is gone";
    EXPECT_EQ(StepsToEnd(ball), 2);
    // A spent ball against a tank: no blow, but its life is cut all the same.
    CInstance* spent = Spawn(Obj::obj_bowlingball, 300, 300);
    Put(spent, "fast", 0.25);
    CInstance* tank = Enemy(320, 300);
    Hit(spent, tank, Obj::obj_enemy_tank);
    EXPECT_DOUBLE_EQ(Num(tank, "hp"), 100);
    EXPECT_DOUBLE_EQ(Num(spent, "my_timer"), 1);
}

TEST_F(ProjectilesDTest, TheLightningChainStopsAtFortySparks)
{
    CInstance* enemy = Enemy(300, 300, 1000);
    CInstance* spark = Spawn(Obj::obj_lightning, 300, 300);
    for (int k = 0; k < 200; ++k) Hit(spark, enemy, Obj::obj_enemy);
    EXPECT_NEAR(Num(enemy, "hp"), 1000 - 160, 1e-6);
    EXPECT_EQ(Count(Obj::obj_lightning), 40);
    // With three or more sparks a new one links to its nearest.
    CInstance* linked = Spawn(Obj::obj_lightning, 300, 300);
    EXPECT_DOUBLE_EQ(Num(linked, "drawlinks"), 1);
    Step(linked);
    EXPECT_LT(Num(linked, "dist_2"), 150);
}

TEST_F(ProjectilesDTest, AFrisbeeStrikesAgainOnlyAfterTenStepsAndNotOnceLanded)
{
    CInstance* disc = Spawn(Obj::obj_frisbee, 300, 300);
    CInstance* enemy = Enemy(300, 300);
    Hit(disc, enemy, Obj::obj_enemy);
    Step(disc, 9);
    Hit(disc, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 96.5);
    Step(disc);
    Hit(disc, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 93);
    Put(disc, "fast", 0);
    Step(disc, 10);
    Hit(disc, enemy, Obj::obj_enemy);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 93);
}
