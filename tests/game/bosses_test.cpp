// The bosses, run on the real engine with the game's data. The match
// controller and the players are set up by their variables, as their own
// Create events would leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "tests/support/enemy_match.h"

using namespace kwl;

namespace {

class BossesTest : public EnemyMatchTest {
protected:
    void SetUp() override
    {
        EnemyMatchTest::SetUp();
        if (HasFatalFailure()) return;
        Ctx c(ctrl, ctrl, "test");
        CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {38});
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_ach, ctrlp));
        MakeEnemyPools();
        if (HasFatalFailure()) return;
        for (VariableId zero : {V::boss_wave, V::in_between_waves}) Set(c, zero, 0);
        Set(c, V::xaliveAVG, 640);
        Set(c, V::yaliveAVG, 640);
        Set(c, V::day_dir, 1);
        for (int32_t k = 0; k <= 41; ++k) Set(c, V::dream_pool, k, 2, 0);
        ShareModel({V::mdl_enemy_wizard_boss, V::mdl_enemy_wizard_boss_mouth, V::mdl_enemy_dragon_boss_head,
                    V::mdl_enemy_dragon_boss_jaw, V::mdl_enemy_dragon_boss_body, V::mdl_enemy_dragon_boss_weakbody,
                    V::mdl_enemy_alien_body, V::mdl_enemy_alien_head, V::mdl_enemy_alien_lefthand,
                    V::mdl_enemy_alien_righthand, V::mdl_enemy_alien_leftfoot, V::mdl_enemy_alien_rightfoot});
        MakeFourBots();
    }

    void Upkeep(CInstance* boss, int calls = 1)
    {
        for (int i = 0; i < calls; ++i) ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_step_bosswiz, boss));
    }

    static void Event(CInstance* i, int32_t type, int32_t number = 0) { Instance_PerformEvent(i, i, type, number); }
    static void Steps(CInstance* i, int n)
    {
        for (int k = 0; k < n && !i->destroyed; ++k) Event(i, EVENT_STEP);
    }
    // Worm segments in chain order.
    static std::vector<CInstance*> Chain()
    {
        std::vector<CInstance*> segments = All(Obj::obj_enemy_boss_worm_tail);
        std::sort(segments.begin(), segments.end(),
                  [](CInstance* a, CInstance* b) { return Num(a, V::numb) < Num(b, V::numb); });
        return segments;
    }
    void DestroyInstance(CInstance* i)
    {
        Ctx c(i, i, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
};

}  // namespace

TEST_F(BossesTest, BossUpkeepFadesInThawsWithFiveShardsBurnsTwelveTicksAndTints)
{
    CInstance* boss = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    ASSERT_TRUE(boss);
    Upkeep(boss, 19);
    EXPECT_LT(Num(boss, "dead_fd"), 1);
    Upkeep(boss);
    EXPECT_NEAR(Num(boss, "dead_fd"), 1, 1e-9);
    EXPECT_DOUBLE_EQ(Num(boss, "my_timer"), 20);
    EXPECT_DOUBLE_EQ(Num(boss, "mdl_col"), 16777215);

    // A full freeze at 0.08 holds 13 steps, then bursts into five small shards.
    SetOn(boss->id, V::frozen, 1);
    SetOn(boss->id, V::thaw_rt, 0.08);
    Upkeep(boss, 12);
    EXPECT_GT(Num(boss, "frozen"), 0);
    EXPECT_DOUBLE_EQ(Num(boss, "mdl_col"), 150 + 256 * 255 + 65536 * 255);
    EXPECT_EQ(InstanceNumber(Obj::obj_iceshard), 0);
    Upkeep(boss);
    EXPECT_DOUBLE_EQ(Num(boss, "frozen"), 0);
    const std::vector<CInstance*> shards = All(Obj::obj_iceshard);
    ASSERT_EQ(shards.size(), 5u);
    for (CInstance* s : shards) EXPECT_DOUBLE_EQ(Num(s, "sz"), 6);
    EXPECT_DOUBLE_EQ(Num(boss, "mdl_col"), 16777215);

    // A full burn deals exactly 12 ticks, whatever the phase of the counter.
    SetOn(boss->id, V::hp, 100);
    SetOn(boss->id, V::onfire, 1);
    Upkeep(boss, 7);
    EXPECT_DOUBLE_EQ(Num(boss, "my_timer"), 40);
    EXPECT_DOUBLE_EQ(Num(boss, "hitflash"), 1) << "the tick at my_timer 40 flashed";
    // Red 255 - 80 x onfire; green by the bracketed formula.
    const double onfire = Num(boss, "onfire");
    const int red = int(255 + onfire * -80);
    const int green = int((255 + (1 + onfire * -0.7) * -170) + onfire * -80);
    EXPECT_DOUBLE_EQ(Num(boss, "mdl_col"), red + 256 * green + 65536 * green);
    Upkeep(boss, 130);
    EXPECT_DOUBLE_EQ(Num(boss, "hp"), 88);
    EXPECT_EQ(InstanceNumber(Obj::obj_flame), 12);
    // A flash just above 0 falls past it once and stays.
    SetOn(boss->id, V::hitflash, 0.01);
    Upkeep(boss, 2);
    EXPECT_NEAR(Num(boss, "hitflash"), -0.015, 1e-12);
    EXPECT_DOUBLE_EQ(Num(boss, "mdl_col"), 16777215);
}

TEST_F(BossesTest, WizardHealthFollowsTheBossWaveAndItsBodyAndFieldsAreSet)
{
    const struct {
        Val wave;
        double hp;
    } cases[] = {{Val(1), 500},   {Val(2), 600}, {Val(3), 720}, {Val(4), 500}, {Val(0), 500}, {Val("2"), 500},
                 {Val(Value_Int32(2)), 600}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::boss_wave, t.wave);
        CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
        ASSERT_TRUE(w);
        EXPECT_DOUBLE_EQ(Num(w, "hp"), t.hp);
        EXPECT_DOUBLE_EQ(Num(w, "max_hp"), t.hp);
        RoomInstances_Delete(ActiveRoom, w);
    }
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    const struct {
        const char* name;
        double value;
    } fields[] = {{"spd", 10},        {"size", 70},       {"z", 0},           {"hurt_ht", -30},       {"height", 0.75},
                  {"born", 0},        {"born_fd", 0},     {"stomping", 1},    {"stomping_timer", 0},  {"shoot_rate", 16},
                  {"shoot_rate2", 110}, {"shoot_dir_dir", 1}, {"am_shooting", 0}, {"thaw_rt", 0.035}, {"strafe", 0},
                  {"alarm", 120},     {"dead_fd", 0}};
    for (const auto& f : fields)
        EXPECT_DOUBLE_EQ(Num(w, f.name, std::string(f.name) == "alarm" ? ArrayIndex(0) : ARRAY_INDEX_NONE), f.value)
            << f.name;
    EXPECT_DOUBLE_EQ(Num(w, "alarm", 1), 60);
    EXPECT_GE(Num(w, "target_rot"), 0);
    EXPECT_LT(Num(w, "target_rot"), 360);
    EXPECT_DOUBLE_EQ(Num(w, "target_id"), players[3]->id) << "the nearest player";
    EXPECT_GE(Num(w, "my_fix"), 0);
}

TEST_F(BossesTest, WizardAlarmsRetargetAimTheSweepStartStompsAndLungeSoonerWhenHurt)
{
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 800, 400);
    ASSERT_TRUE(w);
    SetOn(w->id, V::born, 1);
    SetOn(w->id, V::stomping, 0);
    // Nearest player at (700, 100), far: retarget and aim, no stomp.
    Instance_PerformEvent(w, w, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(w, "target_id"), players[3]->id);
    Ctx c(w, w, "test");
    const double d = CallBuiltin(c, KWL_BUILTIN("point_direction"), {800, 400, 700, 100}).real();
    EXPECT_NEAR(Num(w, "shoot_rot"), -d - 50, 1e-9);
    EXPECT_DOUBLE_EQ(Num(w, "stomping"), 0);
    EXPECT_DOUBLE_EQ(Num(w, "alarm", 0), 100);
    // A down nearest player is passed over for the target, but still counts
    // for the stomp distance: 160 exactly does not stomp, 159.9 does.
    SetOn(players[3]->id, V::dead, 1);
    const struct {
        double px;
        double stomping;
    } stomp[] = {{800 - 160, 0}, {800 - 159.9, 1}};
    for (const auto& t : stomp) {
        SetOn(w->id, V::stomping, 0);
        SetOnB(players[3]->id, KWL_BVAR("x"), t.px);
        SetOnB(players[3]->id, KWL_BVAR("y"), 400);
        Instance_PerformEvent(w, w, EVENT_ALARM, 0);
        EXPECT_DOUBLE_EQ(Num(w, "stomping"), t.stomping) << t.px;
        EXPECT_NE(Num(w, "target_id"), players[3]->id);
    }
    EXPECT_DOUBLE_EQ(Num(w, "stomping_timer"), 30);
    // Frozen: no stomp.
    SetOn(w->id, V::stomping, 0);
    SetOn(w->id, V::frozen, 0.5);
    Instance_PerformEvent(w, w, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(w, "stomping"), 0);
    SetOn(w->id, V::frozen, 0);
    // A boombox takes the target and nothing else happens.
    SetOn(w->id, V::shoot_rot, 7);
    CInstance* box = harness->Create(Obj::obj_boombox, 820, 400);
    Instance_PerformEvent(w, w, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(w, "target_id"), box->id);
    EXPECT_DOUBLE_EQ(Num(w, "shoot_rot"), 7);
    EXPECT_DOUBLE_EQ(Num(w, "stomping"), 0);
    // Paused: only the re-arm.
    SetGlobal(V::game_pause, 1);
    SetOn(w->id, V::target_id, -4);
    SetOnB(w->id, KWL_BVAR("alarm"), 5, 0);
    Instance_PerformEvent(w, w, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(w, "target_id"), -4);
    EXPECT_DOUBLE_EQ(Num(w, "alarm", 0), 100);
    Instance_PerformEvent(w, w, EVENT_ALARM, 1);
    EXPECT_DOUBLE_EQ(Num(w, "lunge"), 0);
    SetGlobal(V::game_pause, 0);

    // Lunges: at full health 30 up to 60 steps apart (30 + random(30),
    // rounded to the nearest step as an alarm keeps it), at 0 health exactly 30.
    for (int i = 0; i < 20; ++i) {
        Instance_PerformEvent(w, w, EVENT_ALARM, 1);
        EXPECT_DOUBLE_EQ(Num(w, "lunge"), 1);
        EXPECT_GE(Num(w, "alarm", 1), 30);
        EXPECT_LE(Num(w, "alarm", 1), 60);
    }
    SetOn(w->id, V::hp, 0);
    Instance_PerformEvent(w, w, EVENT_ALARM, 1);
    EXPECT_DOUBLE_EQ(Num(w, "alarm", 1), 30);
}

TEST_F(BossesTest, WizardSidestepsPropsIsPushedOffPlantsAndAlarm2BlastsAhead)
{
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 800, 400);
    ASSERT_TRUE(w);
    for (int32_t prop : {Obj::obj_house1, Obj::obj_rock, Obj::obj_table, Obj::obj_car}) {
        CInstance* p = harness->Create(prop, 900, 400);
        SetOn(w->id, V::strafe, 0);
        Instance_PerformEvent(w, p, EVENT_COLLISION, prop);
        EXPECT_DOUBLE_EQ(Num(w, "strafe"), 1) << prop;
        SetOn(w->id, V::strafe, 0.5);
        Instance_PerformEvent(w, p, EVENT_COLLISION, prop);
        EXPECT_DOUBLE_EQ(Num(w, "strafe"), 0.5) << "a running sidestep stands";
        RoomInstances_Delete(ActiveRoom, p);
    }
    CInstance* plant = harness->Create(Obj::obj_pottedplant, 900, 400);
    SetOn(w->id, V::strafe, 0);
    Instance_PerformEvent(w, plant, EVENT_COLLISION, Obj::obj_pottedplant);
    EXPECT_DOUBLE_EQ(Num(w, "strafe"), 1);
    EXPECT_LT(Num(w, "phy_linear_velocity_x"), 0) << "pushed away from the plant";

    SetOnB(w->id, KWL_BVAR("phy_rotation"), -90);  // facing up the screen (direction 90)
    Instance_PerformEvent(w, w, EVENT_ALARM, 2);
    const std::vector<CInstance*> blasts = All(Obj::obj_explosion);
    const std::vector<CInstance*> implosions = All(Obj::obj_implosion);
    ASSERT_EQ(blasts.size(), 1u);
    ASSERT_EQ(implosions.size(), 1u);
    EXPECT_DOUBLE_EQ(Num(blasts[0], "size"), 32);
    EXPECT_DOUBLE_EQ(Num(implosions[0], "size"), 32);
    EXPECT_NEAR(Num(blasts[0], "y"), Num(w, "y") - 40, 1e-3);
}

// Within 150 of its target the wizard only turns; beyond, it walks in at
// 0.125 of its speed.
TEST_F(BossesTest, WizardWalksInOnlyAtATargetBeyond150)
{
    for (const double gap : {150.0, 150.5}) {
        CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1000, 800);
        ASSERT_TRUE(w);
        for (VariableId zero : {V::stomping, V::strafe, V::frozen, V::lunge}) SetOn(w->id, zero, 0);
        SetOn(w->id, V::born, 1);
        SetOn(w->id, V::target_id, players[0]->id);
        SetOnB(players[0]->id, KWL_BVAR("x"), 1000 + gap);
        SetOnB(players[0]->id, KWL_BVAR("y"), 800);
        Event(w, EVENT_STEP);
        EXPECT_NEAR(Num(w, "x") - 1000, gap > 150 ? 0.125 * Num(w, "spd") : 0, 1e-3) << gap;
        EXPECT_NEAR(Num(w, "y"), 800, 1e-3);
        RoomInstances_Delete(ActiveRoom, w);
    }
}

TEST_F(BossesTest, DeadWizardFadesOutThenLeavesACorpseCountsTheKillAndEndsTheWaveAsTheLastEnemy)
{
    SetOn(ctrl->id, V::boss_wave, 1);
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    CInstance* robo = Spawn(Obj::obj_enemy_robo, 200, 200);
    ASSERT_TRUE(w && robo);
    Upkeep(w, 20);
    SetOn(w->id, V::hp, 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enem_kill, w));
    ASSERT_DOUBLE_EQ(Num(w, "dead"), 1);
    Upkeep(w, 50);
    EXPECT_FALSE(w->destroyed);
    Upkeep(w);
    EXPECT_TRUE(w->destroyed) << "the 51st call from full presence";
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 1);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 0) << "another enemy still lives";

    // The last enemy, with a portal open: no wave end; without: the wave ends.
    CInstance* w2 = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    RoomInstances_Delete(ActiveRoom, robo);
    CInstance* portal = harness->Create(Obj::obj_portal, 0, 0);
    Instance_PerformEvent(w2, w2, EVENT_DESTROY, 0);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 0);
    RoomInstances_Delete(ActiveRoom, portal);
    {
        Ctx c(w2, w2, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 3);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
}

TEST_F(BossesTest, AlienAndWormHealthFollowTheBossWave)
{
    const struct {
        Val wave;
        double alien, tailEnd;
    } cases[] = {{Val(1), 280, 30}, {Val(2), 340, 40}, {Val(3), 400, 50}, {Val(4), 280, 30}, {Val("3"), 280, 30},
                 // A wave number held as an integer kind is equal all the same.
                 {Val(Value_Int32(2)), 340, 40}, {Val(Value_Int64(3)), 400, 50}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::boss_wave, t.wave);
        CInstance* alien = Spawn(Obj::obj_enemy_boss_alien, 1204, 850);
        ASSERT_TRUE(alien);
        EXPECT_DOUBLE_EQ(Num(alien, "hp"), t.alien);
        EXPECT_DOUBLE_EQ(Num(alien, "max_hp"), t.alien);
        EXPECT_GE(Num(alien, "my_fix"), 0);
        CInstance* head = Spawn(Obj::obj_enemy_boss_worm, 1004, 850);
        ASSERT_TRUE(head);
        EXPECT_DOUBLE_EQ(Num(head, "hp"), 9999999);
        EXPECT_DOUBLE_EQ(Num(head, V::my_hp), 7);
        EXPECT_DOUBLE_EQ(Num(head, V::my_max_hp), 7);
        const std::vector<CInstance*> chain = Chain();
        ASSERT_EQ(chain.size(), 6u);
        EXPECT_DOUBLE_EQ(Num(chain[5], "hp"), t.tailEnd);
        EXPECT_DOUBLE_EQ(Num(chain[5], "max_hp"), t.tailEnd);
        for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(Num(chain[k], "hp"), 99999);
        for (CInstance* segment : chain) RoomInstances_Delete(ActiveRoom, segment);
        RoomInstances_Delete(ActiveRoom, head);
        RoomInstances_Delete(ActiveRoom, alien);
    }
}

TEST_F(BossesTest, WormBuildsItsSixSegmentChainThatFollowsTheHeadAndDiesFromTheEnd)
{
    SetOn(ctrl->id, V::boss_wave, 2);
    CInstance* head = Spawn(Obj::obj_enemy_boss_worm, 1004, 850);
    ASSERT_TRUE(head);
    std::vector<CInstance*> chain = Chain();
    ASSERT_EQ(chain.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(Num(chain[k], V::numb), k + 1);
        EXPECT_DOUBLE_EQ(Num(chain[k], V::amend), k == 5 ? 1 : 0);
        EXPECT_DOUBLE_EQ(Num(chain[k], V::connect_id), k == 0 ? head->id : chain[k - 1]->id) << k;
        EXPECT_NEAR(Num(chain[k], "y"), 850 + 60 * (k + 1), 1e-9);
        EXPECT_NEAR(Num(chain[k], "phy_rotation"), -90, 1e-6);
    }
    EXPECT_DOUBLE_EQ(Num(head, V::end_id), chain[5]->id);
    EXPECT_NEAR(Num(head, "phy_rotation"), -90, 1e-6);

    // Following: the head dragged away drags the chain, each link staying
    // about 60 from its leader.
    for (int s = 0; s < 240; ++s) {
        SetOnB(head->id, KWL_BVAR("phy_linear_velocity_x"), 300);
        SetOnB(head->id, KWL_BVAR("phy_linear_velocity_y"), 0);
        Physics_ActiveWorld()->Step(60, false);
    }
    EXPECT_GT(Num(head, "x"), 1004 + 200);
    CInstance* leader = head;
    for (CInstance* segment : chain) {
        EXPECT_GT(Num(segment, "x"), 1004 + 60) << Num(segment, V::numb);
        Ctx c(ctrl, ctrl, "test");
        const double gap = CallBuiltin(c, KWL_BUILTIN("point_distance"),
                                       {Num(leader, "x"), Num(leader, "y"), Num(segment, "x"), Num(segment, "y")})
                               .real();
        EXPECT_NEAR(gap, 60, 6) << Num(segment, V::numb);
        leader = segment;
    }

    // The tail end dies: segment 5 takes its part with fresh health.
    DestroyInstance(chain[5]);
    chain = Chain();
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_DOUBLE_EQ(Num(chain[4], V::amend), 1);
    EXPECT_DOUBLE_EQ(Num(chain[4], "hp"), 40);
    EXPECT_DOUBLE_EQ(Num(chain[4], "size"), 30);
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(Num(chain[k], V::amend), 0);
        EXPECT_DOUBLE_EQ(Num(chain[k], "hp"), 999999);
    }
    EXPECT_DOUBLE_EQ(Num(head, V::end_id), chain[4]->id);
    EXPECT_DOUBLE_EQ(Num(head, V::my_hp), 6);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 1);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 0) << "segments are not counted as kills";
    for (int k = 4; k >= 1; --k) DestroyInstance(Chain()[size_t(k)]);
    EXPECT_DOUBLE_EQ(Num(head, V::my_hp), 2);
    ASSERT_EQ(Chain().size(), 1u);
    EXPECT_DOUBLE_EQ(Num(Chain()[0], V::amend), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 0);

    // The first segment takes the head with it, and as the last enemies they end the wave.
    SetGlobal(V::difficulty_level, 1);
    SetOn(ctrl->id, V::is_boss_wave, 1);
    SetOn(ctrl->id, V::boss_waves_beat, 3);
    DestroyInstance(Chain()[0]);
    EXPECT_TRUE(head->destroyed);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy), 0);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 7);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "boss_waves_beat"), 4) << "counted once";
    EXPECT_DOUBLE_EQ(Num(ctrl, "game_won"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrlp, "ach_pool", ArrayIndex_Make(4, 2)), 1) << "the easy victory";
}

// The segment whose numb equals the dying one's less 1 takes the tail end's
// part whatever kind of number it holds.
TEST_F(BossesTest, TheSegmentAheadTakesTheTailEndsPartWhateverKindOfNumberItsNumbIs)
{
    CInstance* head = Spawn(Obj::obj_enemy_boss_worm, 1004, 850);
    ASSERT_TRUE(head);
    std::vector<CInstance*> chain = Chain();
    ASSERT_EQ(chain.size(), 6u);
    const RValue five = Value_Int32(5);
    SetOn(chain[4]->id, V::numb, Val(five));
    DestroyInstance(chain[5]);
    EXPECT_DOUBLE_EQ(Num(chain[4], V::amend), 1);
    EXPECT_DOUBLE_EQ(Num(chain[4], "size"), 30);
    EXPECT_DOUBLE_EQ(Num(head, V::end_id), chain[4]->id);
}

TEST_F(BossesTest, SixthSegmentWithoutAHeadTellsNoHeadAndRaisesNothing)
{
    CInstance* head = Spawn(Obj::obj_enemy_boss_worm, 1004, 850);
    ASSERT_TRUE(head);
    std::vector<CInstance*> chain = Chain();
    ASSERT_EQ(chain.size(), 6u);
    RoomInstances_Delete(ActiveRoom, head);
    RoomInstances_Delete(ActiveRoom, chain[5]);
    ErrorCapture errors;
    CInstance* end = Spawn(Obj::obj_enemy_boss_worm_tail, Num(chain[4], "x"), Num(chain[4], "y") + 60);
    ASSERT_TRUE(end);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_DOUBLE_EQ(Num(end, V::numb), 6);
    EXPECT_DOUBLE_EQ(Num(end, V::amend), 1);
    EXPECT_DOUBLE_EQ(Num(end, V::connect_id), chain[4]->id);
    EXPECT_EQ(Chain().size(), 6u) << "the sixth makes no seventh";
}

TEST_F(BossesTest, WormSegmentBurstsAfterItsBirthAndDiesInSixStepsSendingTheHeadFleeing)
{
    CInstance* head = Spawn(Obj::obj_enemy_boss_worm, 1004, 850);
    ASSERT_TRUE(head);
    std::vector<CInstance*> chain = Chain();
    CInstance* end = chain[5];
    // A player 80 from the tail end is pushed and hurt by its burst.
    SetOnB(players[0]->id, KWL_BVAR("x"), Num(end, "x") + 80);
    SetOnB(players[0]->id, KWL_BVAR("y"), Num(end, "y"));
    SetOn(end->id, V::hp, 5);
    Steps(end, 420);
    EXPECT_DOUBLE_EQ(Num(end, "born"), 0);
    EXPECT_DOUBLE_EQ(Num(end, "hp"), 30) << "damage in the birth is undone";
    Steps(end, 1);
    EXPECT_DOUBLE_EQ(Num(end, "born"), 1);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 75);
    EXPECT_DOUBLE_EQ(Num(players[0], "hurt"), 1);

    // Not the tail end: a fire of exactly 1 is put out and the colour stays white.
    CInstance* first = chain[0];
    Steps(first, 421);
    SetOn(first->id, V::onfire, 1);
    Steps(first, 1);
    EXPECT_DOUBLE_EQ(Num(first, "onfire"), 0);
    EXPECT_DOUBLE_EQ(Num(first, "mdl_col"), 16777215);

    Upkeep(end, 20);
    SetOn(end->id, V::dead, 1);
    Steps(end, 5);
    EXPECT_FALSE(end->destroyed);
    EXPECT_DOUBLE_EQ(Num(head, "runaway"), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_flame_expl), 5);
    Steps(end, 1);
    EXPECT_TRUE(end->destroyed) << "the sixth death step";
    EXPECT_DOUBLE_EQ(Num(Chain()[4], V::amend), 1);
}

TEST_F(BossesTest, WizardMaterialisesForSevenSecondsIsBornWithAShockWaveThenLandsItsStomp)
{
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    ASSERT_TRUE(w);
    SetOn(w->id, V::target_id, players[0]->id);
    // The player stands 90 from the wizard, inside the birth wave.
    SetOnB(players[0]->id, KWL_BVAR("x"), 1104 + 90);
    SetOnB(players[0]->id, KWL_BVAR("y"), 850);
    for (int s = 0; s < 420; ++s) {
        SetOn(w->id, V::hp, 1);
        SetOn(w->id, V::frozen, 1);
        Event(w, EVENT_STEP);
    }
    EXPECT_DOUBLE_EQ(Num(w, "born"), 0);
    EXPECT_DOUBLE_EQ(Num(w, "hp"), 500);
    EXPECT_DOUBLE_EQ(Num(w, "frozen"), 0);
    EXPECT_NEAR(Num(w, "born_fd"), 1, 1e-9);
    SetGlobal(V::game_pause, 1);
    Steps(w, 10);
    EXPECT_DOUBLE_EQ(Num(w, "born"), 0) << "paused: nothing advances";
    SetGlobal(V::game_pause, 0);
    Steps(w, 1);
    EXPECT_DOUBLE_EQ(Num(w, "born"), 1);
    EXPECT_NEAR(Num(w, "phy_rotation"), 0, 1e-6) << "faces the player to its right";
    EXPECT_EQ(InstanceNumber(Obj::obj_implosion), 1);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 75);

    // The first step after the birth lands the stomp: a ring of 29 bolts,
    // five puffs and a wave of radius 160 that cannot hurt the player again
    // until its own hurt state clears.
    SetOn(players[0]->id, V::hurt, 0);
    Steps(w, 1);
    EXPECT_DOUBLE_EQ(Num(w, "stomping"), 0);
    EXPECT_EQ(InstanceNumber(Obj::obj_bullet_wiz), 29);
    EXPECT_EQ(InstanceNumber(Obj::obj_smoke_expl), 5);
    EXPECT_EQ(InstanceNumber(Obj::obj_groundcrack), 1);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 40);
    EXPECT_DOUBLE_EQ(Num(w, "z"), 0.25);
    std::vector<double> rotations;
    for (CInstance* b : All(Obj::obj_bullet_wiz)) rotations.push_back(std::round(Num(b, "phy_rotation")));
    std::sort(rotations.begin(), rotations.end());
    EXPECT_DOUBLE_EQ(rotations.front(), 12);
    EXPECT_DOUBLE_EQ(rotations.back(), 348);
}

TEST_F(BossesTest, WizardFiresOnceStartedAndDiesThroughCorpseToTheWaveEnd)
{
    SetGlobal(V::difficulty_level, 2);
    SetOn(ctrl->id, V::is_boss_wave, 1);
    SetOn(ctrl->id, V::boss_waves_beat, 0);  // this wave's end makes it the first beaten
    CInstance* w = Spawn(Obj::obj_enemy_boss_wizard, 1104, 850);
    ASSERT_TRUE(w);
    SetOn(w->id, V::born, 1);
    SetOn(w->id, V::stomping, 0);
    SetOn(w->id, V::am_shooting, 1);
    Steps(w, 16);
    EXPECT_EQ(InstanceNumber(Obj::obj_bullet_wiz), 1) << "a small bolt every 16 steps at full health";
    Steps(w, 110 - 16);
    EXPECT_EQ(InstanceNumber(Obj::obj_bullet_wiz_big), 1);
    EXPECT_DOUBLE_EQ(Num(All(Obj::obj_bullet_wiz_big)[0], "target"), Num(w, "target_id"));

    SetOn(w->id, V::hp, 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enem_kill, w));
    Steps(w, 200);
    EXPECT_TRUE(w->destroyed);
    EXPECT_DOUBLE_EQ(Num(w, "dead_snd"), 1);
    EXPECT_NEAR(Num(w, "height"), 0.1, 0.05);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 1);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrlp, "ach_pool", ArrayIndex_Make(14, 2)), 1) << "first boss on normal without downs";
}

TEST_F(BossesTest, AlienTeleportsIntoAPortalZoneClearOfPlayersAndHouses)
{
    ActiveRoom->width = 2000;
    ActiveRoom->height = 2000;
    CInstance* zone = harness->Create(Obj::obj_portalzone, 900, 900);
    SetOnB(zone->id, KWL_BVAR("image_xscale"), 6);
    SetOnB(zone->id, KWL_BVAR("image_yscale"), 6);
    SetOn(ctrl->id, V::xaliveAVG, 700);
    SetOn(ctrl->id, V::yaliveAVG, 700);
    CInstance* a = Spawn(Obj::obj_enemy_boss_alien, 300, 150);
    ASSERT_TRUE(a);
    SetOn(a->id, V::born, 1);
    SetOn(a->id, V::frozen, 0.5);
    // The nearest player is within 120: the alarm teleports.
    Event(a, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(a, "alarm", 0), 100);
    const double x = Num(a, "x");
    const double y = Num(a, "y");
    EXPECT_NE(x, 300);
    EXPECT_NEAR(x, Num(a, V::tele_x), 1e-3);
    EXPECT_NEAR(y, Num(a, V::tele_y), 1e-3);
    EXPECT_NEAR(Num(a, "phy_position_x"), x, 1e-3);
    Ctx c(a, a, "test");
    EXPECT_TRUE(IsTrue(CallBuiltin(c, KWL_BUILTIN("collision_point"), {x, y, Obj::obj_portalzone, 1, 0})));
    for (CInstance* p : players)
        EXPECT_GE(CallBuiltin(c, KWL_BUILTIN("point_distance"), {x, y, Num(p, "x"), Num(p, "y")}).real(), 100 - 16);
    EXPECT_EQ(InstanceNumber(Obj::obj_flashy), 8);
    for (CInstance* f : All(Obj::obj_flashy)) {
        EXPECT_DOUBLE_EQ(Num(f, "z"), 0);
        EXPECT_NEAR(Num(f, "x"), 300, 30);
    }
    ASSERT_EQ(InstanceNumber(Obj::obj_alientrail), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_iceshard), 5) << "frozen: shards at the destination";
    EXPECT_DOUBLE_EQ(Num(a, "frozen"), 0.5);
    const double d = CallBuiltin(c, KWL_BUILTIN("point_direction"), {x, y, Num(players[1], "x"), Num(players[1], "y")}).real();
    EXPECT_DOUBLE_EQ(Num(a, "target_id"), players[1]->id);
    EXPECT_NEAR(Num(a, "phy_rotation"), -d, 1e-6);

    // Unborn, dead or paused: only the re-arm.
    for (const char* field : {"born", "dead"}) {
        SetOn(a->id, V::born, 1);
        SetOn(a->id, V::dead, 0);
        SetOn(a->id, GameHarness::VariableIdOf(field), std::string(field) == "born" ? 0 : 1);
        SetOnB(a->id, KWL_BVAR("phy_position_x"), 300);
        SetOnB(a->id, KWL_BVAR("phy_position_y"), 150);
        SetOnB(a->id, KWL_BVAR("x"), 300);
        SetOnB(a->id, KWL_BVAR("y"), 150);
        Event(a, EVENT_ALARM, 0);
        EXPECT_DOUBLE_EQ(Num(a, "x"), 300) << field;
    }
}

TEST_F(BossesTest, AlienMaterialisesFiresBurstsOfThreeAndDiesThroughCorpseToTheWaveEnd)
{
    CInstance* a = Spawn(Obj::obj_enemy_boss_alien, 1204, 850);
    ASSERT_TRUE(a);
    Steps(a, 420);
    EXPECT_DOUBLE_EQ(Num(a, "born"), 0);
    Steps(a, 1);
    EXPECT_DOUBLE_EQ(Num(a, "born"), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_implosion), 1);
    // No portal zone near: the teleport is given up and the alien stays.
    SetOn(a->id, V::tele_delay, 0);
    SetOn(a->id, V::am_shooting, 1);
    SetOn(a->id, V::burst, 3);
    SetOn(a->id, V::shoot_now, 0);
    Steps(a, 60);
    EXPECT_EQ(InstanceNumber(Obj::obj_bullet_alien), 3);
    EXPECT_DOUBLE_EQ(Num(a, "am_shooting"), 0);
    for (CInstance* b : All(Obj::obj_bullet_alien)) EXPECT_DOUBLE_EQ(Num(b, "z"), 80);

    SetOn(a->id, V::hp, 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enem_kill, a));
    Steps(a, 200);
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 1);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
}

// The worm's head walks around a wall between it and its target by its mask
// (the enemies' 32 x 32 box): it never steps into the wall. Without a mask
// every place looked free to its walk, and it pressed into a house for good.
TEST_F(BossesTest, TheWormsHeadWalksAroundAWallInItsWay)
{
    CInstance* head = Spawn(Obj::obj_enemy_boss_worm, 1000, 800);
    CInstance* wall = harness->Create(Obj::obj_wall_generic, 1040, 800);
    ASSERT_TRUE(head && wall);
    {
        Ctx c(ctrl, ctrl, "test");
        CallBuiltin(c, KWL_BUILTIN("mp_potential_settings"), {20, 10, 2, 1});  // as the match controller sets them
    }
    SetOn(head->id, V::born, 1);
    SetOn(head->id, V::dead_fd, 1);
    SetOn(head->id, V::target_id, players[0]->id);
    SetOnB(players[0]->id, KWL_BVAR("x"), 1300);
    SetOnB(players[0]->id, KWL_BVAR("y"), 800);
    bool entered = false;
    for (int step = 0; step < 60; ++step) {
        Event(head, EVENT_STEP);
        const double x = Num(head, "x"), y = Num(head, "y");
        entered = entered || (x >= wall->bbox_left && x <= wall->bbox_right && y >= wall->bbox_top && y <= wall->bbox_bottom);
    }
    EXPECT_FALSE(entered);
    EXPECT_GT(std::hypot(Num(head, "x") - 1000, Num(head, "y") - 800), 20) << "it walked on";
}
