// The wave director, the enemy framework and the enemy kinds, run on the real
// engine with the game's data. The match controller and the players are set
// up by their variables, as their own Create events would leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/physics_object.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/enemy_match.h"
#include "tests/support/pinned_random.h"

using namespace kwl;

void kwl_Object_obj_enemy_Destroy_0(CInstance*, CInstance*);

namespace {

class WavesTest : public EnemyMatchTest {
protected:
    void SetUp() override
    {
        EnemyMatchTest::SetUp();
        if (HasFatalFailure()) return;
        Ctx c(ctrl, ctrl, "test");
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_ach, ctrlp));
        ASSERT_TRUE(harness->RunScript(Scr::scr_ach_tracker_init, ctrlp));
        SetGlobal(V::scaley, 1);  // the GUI scale start-up sets
        MakeEnemyPools();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_weapons, ctrl));
        Set(c, V::current_tier, 1);
        Set(c, V::dream_pool, 41, 2, 0);
        for (int32_t k = 1; k <= 41; ++k) Set(c, V::dream_pool, k, 2, 0);
        // The session controller's models and textures, as its loader leaves them.
        ShareModel({V::mdl_enemy_dodgeball, V::mdl_enemy_footminion, V::mdl_enemy_footminion_r, V::mdl_enemy_lunchlady,
                    V::mdl_enemy_lunchlady_ladle, V::mdl_enemy_ninja_feet, V::mdl_enemy_ninja_sword,
                    V::mdl_enemy_ninja_upperbody, V::mdl_enemy_robo_bottom, V::mdl_enemy_robo_top,
                    V::mdl_enemy_snowman_base, V::mdl_enemy_snowman_body, V::mdl_enemy_snowman_hat,
                    V::mdl_enemy_snowman_head, V::mdl_head_bear, V::mdl_head_bunny, V::mdl_head_deer, V::mdl_head_duck,
                    V::mdl_head_ram, V::mdl_enemy_wizard_chest, V::mdl_enemy_wizard_headandbook, V::mdl_enemy_abehead,
                    V::mdl_enemy_abefoot, V::mdl_enemy_abeaxe, V::mdl_enemy_dragon_body, V::mdl_enemy_dragon_head_top,
                    V::mdl_enemy_dragon_head_bottom, V::mdl_enemy_dragon_feet});
        ShareTexture(Bg::bg_white, {V::tex_enemy_dodgeball, V::tex_enemy_footminion, V::tex_enemy_footminion2,
                                    V::tex_enemy_footminion3, V::tex_enemy_ghost, V::tex_enemy_lunchlady,
                                    V::tex_enemy_robo, V::tex_enemy_snowman, V::tex_ninja, V::tex_wizard,
                                    V::tex_abehead, V::tex_enemy_dragon});
        MakeFourBots();
        // A match's bots as their Create event leaves them: no revives, not sprinting.
        for (CInstance* p : players) {
            SetOn(p->id, V::stat_revives, 0);
            SetOn(p->id, V::sprint_timer, 0);
            SetOn(p->id, V::sprint_spd, 96);
        }
    }

    void Schedule(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_schedule, ctrl));
    }
};

// A player placed at (x, y), body and instance alike.
void Place(CInstance* p, double x, double y)
{
    SetOnB(p->id, KWL_BVAR("x"), x);
    SetOnB(p->id, KWL_BVAR("y"), y);
    SetOnB(p->id, KWL_BVAR("phy_position_x"), x);
    SetOnB(p->id, KWL_BVAR("phy_position_y"), y);
}

}  // namespace

TEST_F(WavesTest, NthNearestOrdersByBoundingBoxHoldsNInRangeAndAnswersNoOneWithoutInstances)
{
    // Players at x 100, 300, 500, 700 (y 100); the point is left of the first.
    const struct {
        double n;
        int expected;  // index into players; -1 for no instance
    } cases[] = {{1, 0}, {0, 0}, {-3, 0}, {2, 1}, {2.7, 1}, {4, 3}, {9, 3}};
    for (const auto& t : cases) {
        Val result;
        ASSERT_TRUE(harness->RunScript(Scr::instance_nth_nearest, ctrl, {Val(0), Val(100), Val(Obj::obj_player), Val(t.n)},
                                       &result));
        EXPECT_DOUBLE_EQ(result.real(), players[t.expected]->id) << "n " << t.n;
    }
    Val none;
    ASSERT_TRUE(harness->RunScript(Scr::instance_nth_nearest, ctrl, {Val(0), Val(0), Val(Obj::obj_portal), Val(1)}, &none));
    EXPECT_DOUBLE_EQ(none.real(), -4);
    // Two instances at the same place: the one the with-statement visits first wins.
    CInstance* a = harness->Create(Obj::obj_portal, 50, 50);
    CInstance* b = harness->Create(Obj::obj_portal, 50, 50);
    Val first, second;
    ASSERT_TRUE(harness->RunScript(Scr::instance_nth_nearest, ctrl, {Val(50), Val(50), Val(Obj::obj_portal), Val(1)}, &first));
    ASSERT_TRUE(harness->RunScript(Scr::instance_nth_nearest, ctrl, {Val(50), Val(50), Val(Obj::obj_portal), Val(2)}, &second));
    EXPECT_NE(first.real(), second.real());
    EXPECT_TRUE(first.real() == a->id || first.real() == b->id);
}

TEST_F(WavesTest, CaptionFollowsTheWaveKindAndLeavesOtherKindsAlone)
{
    const struct {
        Val isDay;
        double regular, boss;
        const char* caption;
    } cases[] = {{Val(1), 1, 0, "DAY 1"},    {Val(1), 2, 0, "DAY 1"},        {Val(0), 4, 0, "NIGHT 2"},
                 {Val(1), 17, 0, "DAY 9"},   {Val(2), 0, 3, "BOSS 3"},       {Val(2), 0, 4, "FINAL FIGHT"},
                 {Val(2), 0, 0, "BOSS 0"},   {Val(3), 5, 0, "unchanged"},    {Val("1"), 5, 0, "unchanged"}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::game_farthestwave_string, "unchanged");
        SetOn(ctrl->id, V::is_day, t.isDay);
        SetOn(ctrl->id, V::regular_wave, t.regular);
        SetOn(ctrl->id, V::boss_wave, t.boss);
        ASSERT_TRUE(harness->RunScript(Scr::scr_makewavestring, ctrl));
        EXPECT_STREQ(GameHarness::Read(ctrl, "game_farthestwave_string").text(), t.caption);
    }
}

namespace {

// The controller as the tutorial's end leaves it, ready for the director.
void HandOver(CInstance* ctrl, double hasUpgraded)
{
    const struct {
        VariableId id;
        double value;
    } start[] = {{V::portal_schedule_period, 0}, {V::portal_schedule_timer, 301}, {V::enemy_introed, 1},
                 {V::portal_period_timer, 0},    {V::in_between_waves, 1},      {V::waveend_delay, 1},
                 {V::wed_fd_1, 0},               {V::wed_fd_2, 0},              {V::wavestart_fd, 0},
                 {V::has_upgraded, hasUpgraded}, {V::has_dreamed, 0},           {V::game_started, 1},
                 {V::game_start_delay, 20},      {V::regular_wave, 1},          {V::boss_wave, 0},
                 {V::is_day, 1},                 {V::is_boss_wave, 0},          {V::boss_type, 1},
                 {V::boss_achdo, 0},             {V::day_dir, 1},               {V::day_change, 0},
                 {V::game_won, 0},               {V::game_won_end_delay, 0},    {V::game_won_ended, 0},
                 {V::tutorial_over, 1}};
    for (const auto& s : start) SetOn(ctrl->id, s.id, s.value);
}

// A break in which no choice is due: the next call sets up period + 1.
void ReadyForPeriod(CInstance* ctrl, double period, double bossWave)
{
    HandOver(ctrl, 1);
    SetOn(ctrl->id, V::portal_schedule_period, period);
    SetOn(ctrl->id, V::boss_wave, bossWave);
    SetOn(ctrl->id, V::has_dreamed, 1);
    SetOn(ctrl->id, V::waveend_delay, 0);
    SetOn(ctrl->id, V::game_start_delay, -1);
}

}  // namespace

TEST_F(WavesTest, SkippedTutorialOpensTheWeaponChoiceInThe19thCallThenTheFirstWaveFollowsTheChoice)
{
    HandOver(ctrl, 0);
    Schedule(18);
    EXPECT_EQ(InstanceNumber(Obj::obj_upgrade_screen), 0);
    EXPECT_DOUBLE_EQ(Num(ctrl, "waveend_delay"), 0);
    Schedule();
    EXPECT_EQ(InstanceNumber(Obj::obj_upgrade_screen), 1);
    Schedule();
    EXPECT_EQ(InstanceNumber(Obj::obj_upgrade_screen), 1) << "a second screen while one is open";
    EXPECT_DOUBLE_EQ(Num(ctrl, "portal_schedule_period"), 0);

    // The choice is made: the first wave comes in the next call, on NORMAL
    // three centre portals of three robots each.
    for (CInstance* s : All(Obj::obj_upgrade_screen)) RoomInstances_Delete(ActiveRoom, s);
    SetOn(ctrl->id, V::has_upgraded, 1);
    Schedule();
    EXPECT_DOUBLE_EQ(Num(ctrl, "portal_schedule_period"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "portal_schedule_timer"), 420);
    EXPECT_DOUBLE_EQ(Num(ctrl, "is_day"), 0);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 0);
    EXPECT_DOUBLE_EQ(Num(ctrl, "waveend_delay"), 180);
    EXPECT_STREQ(GameHarness::Read(ctrl, "game_farthestwave_string").text(), "NIGHT 1");
    const std::vector<CInstance*> portals = All(Obj::obj_portal);
    ASSERT_EQ(portals.size(), 3u);
    for (CInstance* p : portals) {
        EXPECT_DOUBLE_EQ(Num(p, "spawn_amt"), 3);
        EXPECT_DOUBLE_EQ(Num(p, "spawn_rate"), 280);
        EXPECT_GE(Num(p, "spawn_timer"), 190);
        EXPECT_LE(Num(p, "spawn_timer"), 230);
        EXPECT_NEAR(p->x, 640, 250);
        EXPECT_NEAR(p->y, 640, 250);
    }
    // While a portal exists the wave runs and its timer counts.
    Schedule(2);
    EXPECT_DOUBLE_EQ(Num(ctrl, "portal_period_timer"), 2);
    EXPECT_DOUBLE_EQ(Num(ctrl, "portal_schedule_timer"), 418);
}

TEST_F(WavesTest, FirstWaveOnEasyIsOnePortalOfSevenRobots)
{
    SetGlobal(V::difficulty_level, 1);
    ReadyForPeriod(ctrl, 0, 0);
    Schedule();
    const std::vector<CInstance*> portals = All(Obj::obj_portal);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_DOUBLE_EQ(Num(portals[0], "spawn_amt"), 7);
    EXPECT_DOUBLE_EQ(Num(portals[0], "spawn_rate"), 200);
}

TEST_F(WavesTest, DayWaveIntroducesTheOneCandidateWithItsPortalRecipe)
{
    // Period 4 on NORMAL: crowd, duo and other kinds get 3, 2 and 1 enemies.
    const struct {
        int32_t kind;
        double amount, rate, timerLow, timerHigh;
    } cases[] = {{8, 3, 300, 220, 270}, {5, 2, 280, 210, 260}, {3, 1, 330, 250, 300}};
    for (const auto& t : cases) {
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies, ctrl));
        Ctx c(ctrl, ctrl, "test");
        for (int32_t k = 1; k <= 9; ++k) Set(c, V::enem_pool, k, 2, k == t.kind ? 0 : 1);
        for (CInstance* p : All(Obj::obj_portal)) RoomInstances_Delete(ActiveRoom, p);
        ReadyForPeriod(ctrl, 3, 0);
        Schedule();
        EXPECT_DOUBLE_EQ(Num(ctrl, "portal_schedule_period"), 4);
        EXPECT_DOUBLE_EQ(Num(ctrl, "is_day"), 1);
        EXPECT_DOUBLE_EQ(Num(ctrl, "introduction_which"), t.kind);
        EXPECT_DOUBLE_EQ(Num(ctrl, "enem_pool_amount"), 1);
        EXPECT_DOUBLE_EQ(Num(ctrl, "enem_pool", ArrayIndex_Make(t.kind, 2)), 1);
        EXPECT_STREQ(GameHarness::Read(ctrl, "game_farthestwave_string").text(), "DAY 1");
        const std::vector<CInstance*> portals = All(Obj::obj_portal);
        ASSERT_EQ(portals.size(), 3u);
        for (CInstance* p : portals) {
            EXPECT_DOUBLE_EQ(Num(p, "force_special"), 1);
            EXPECT_DOUBLE_EQ(Num(p, "enemy_type"), t.kind);
            EXPECT_DOUBLE_EQ(Num(p, "spawn_amt"), t.amount) << t.kind;
            EXPECT_DOUBLE_EQ(Num(p, "spawn_rate"), t.rate);
            EXPECT_GE(Num(p, "spawn_timer"), t.timerLow);
            EXPECT_LE(Num(p, "spawn_timer"), t.timerHigh);
        }
    }
}

TEST_F(WavesTest, NightWaveOpensZonePortalsOfTheIntroducedKinds)
{
    ActiveRoom->width = 1560;
    ActiveRoom->height = 1560;
    CInstance* zone = harness->Create(Obj::obj_portalzone, 300, 300);
    SetOnB(zone->id, KWL_BVAR("image_xscale"), 30);
    SetOnB(zone->id, KWL_BVAR("image_yscale"), 30);
    Ctx c(ctrl, ctrl, "test");
    CallBuiltin(c, KWL_BUILTIN("ds_list_add"), {Get(c, V::enemy_pool_list), 2});
    Set(c, V::enem_pool_amount, 1);
    ReadyForPeriod(ctrl, 2, 0);
    Schedule();
    EXPECT_DOUBLE_EQ(Num(ctrl, "is_day"), 0);
    const std::vector<CInstance*> portals = All(Obj::obj_portal);
    ASSERT_EQ(portals.size(), 5u);
    for (CInstance* p : portals) {
        EXPECT_DOUBLE_EQ(Num(p, "enemy_type"), 2);
        EXPECT_DOUBLE_EQ(Num(p, "spawn_amt"), 2);
        EXPECT_DOUBLE_EQ(Num(p, "delay"), 300);
        EXPECT_GE(p->x, 300);
        EXPECT_LT(p->x, 1260);
    }
}

TEST_F(WavesTest, BossWavesChooseEachBossOnceAndTheFinalFightBringsAllThree)
{
    ActiveRoom->width = 1560;
    ActiveRoom->height = 1560;
    CInstance* zone = harness->Create(Obj::obj_portalzone, 300, 300);
    SetOnB(zone->id, KWL_BVAR("image_xscale"), 30);
    SetOnB(zone->id, KWL_BVAR("image_yscale"), 30);
    SetGlobal(V::difficulty_level, 1);
    std::vector<double> bosses;
    const int32_t bossObjects[] = {Obj::obj_enemy_boss_wizard, Obj::obj_enemy_boss_worm, Obj::obj_enemy_boss_alien};
    auto clear = [&] {
        for (int32_t object : {Obj::obj_portal, Obj::obj_enemy_boss_wizard, Obj::obj_enemy_boss_worm,
                               Obj::obj_enemy_boss_worm_tail, Obj::obj_enemy_boss_alien})
            for (CInstance* i : All(object)) RoomInstances_Delete(ActiveRoom, i);
    };
    for (int32_t wave = 0; wave < 3; ++wave) {
        clear();
        ReadyForPeriod(ctrl, 5 + 5 * wave, wave);
        SetOn(ctrl->id, V::has_dreamed, 1);
        Schedule();
        EXPECT_DOUBLE_EQ(Num(ctrl, "is_day"), 2);
        EXPECT_DOUBLE_EQ(Num(ctrl, "is_boss_wave"), 1);
        EXPECT_DOUBLE_EQ(Num(ctrl, "boss_wave"), wave + 1);
        const double type = Num(ctrl, "boss_type");
        bosses.push_back(type);
        const std::vector<CInstance*> boss = All(bossObjects[int(type) - 1]);
        ASSERT_EQ(boss.size(), 1u);
        EXPECT_DOUBLE_EQ(boss[0]->x, 1104);
        EXPECT_DOUBLE_EQ(boss[0]->y, 850);
        EXPECT_DOUBLE_EQ(Num(ctrl, "introduction_which"), 9 + type);
        // On EASY the first boss comes alone; later ones bring escorts.
        const size_t escorts = wave == 0 ? 0 : (type == 3 ? 4 : 3);
        EXPECT_EQ(All(Obj::obj_portal).size(), escorts) << "boss wave " << wave + 1;
        for (CInstance* p : All(Obj::obj_portal)) {
            EXPECT_DOUBLE_EQ(Num(p, "spawn_amt"), (type == 3 ? 6 : 2) + std::floor((6 + 5 * wave) / 7.0));
            EXPECT_DOUBLE_EQ(Num(p, "force_special"), type == 3 ? -1 : 1);
        }
        EXPECT_STREQ(GameHarness::Read(ctrl, "game_farthestwave_string").text(),
                     ("BOSS " + std::to_string(wave + 1)).c_str());
    }
    std::sort(bosses.begin(), bosses.end());
    EXPECT_EQ(bosses, (std::vector<double>{1, 2, 3}));

    clear();
    ReadyForPeriod(ctrl, 20, 3);
    Ctx c(ctrl, ctrl, "test");
    Set(c, V::boss_pool_amount, 3);
    Set(c, V::boss_amt, 3);
    Schedule();
    EXPECT_DOUBLE_EQ(Num(ctrl, "boss_type"), 4);
    EXPECT_DOUBLE_EQ(Num(ctrl, "introduction_which"), 13);
    EXPECT_STREQ(GameHarness::Read(ctrl, "game_farthestwave_string").text(), "FINAL FIGHT");
    for (int32_t object : bossObjects) EXPECT_EQ(InstanceNumber(object), 1) << object;
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_boss_worm_tail), 6) << "the worm brings its tail";
    EXPECT_EQ(InstanceNumber(Obj::obj_portal), 0) << "no portals in the final fight on EASY";
}

TEST_F(WavesTest, VictoryWrapsUpOnceAfter300StepsWithTheMatchTime)
{
    SetGlobal(V::saving, 1);  // a save in flight: the end-of-match screen's save writes nothing here
    const struct {
        double timer;
        double minutes;
        const char* formatted;
    } cases[] = {{7265, 2, "2:01"}, {4230, 1, "1:10"}, {2700, 0, "0:45"}};
    for (const auto& t : cases) {
        for (CInstance* i : All(Obj::obj_endgamemenu)) RoomInstances_Delete(ActiveRoom, i);
        HandOver(ctrl, 1);
        SetOn(ctrl->id, V::game_won, 1);
        SetOn(ctrl->id, V::game_won_end_delay, 300);
        SetOn(ctrl->id, V::ticket_base_reward, 55);
        SetOn(ctrlp->id, V::stat_timelasted, 0);
        SetGlobal(V::game_timer, t.timer);
        SetGlobal(V::stat_fastest_win_n, 9000);
        Schedule(300);
        EXPECT_EQ(InstanceNumber(Obj::obj_endgamemenu), 0);
        Schedule();
        EXPECT_EQ(InstanceNumber(Obj::obj_endgamemenu), 1);
        EXPECT_EQ(InstanceNumber(Obj::obj_statichud) > 0, true);
        EXPECT_DOUBLE_EQ(Num(ctrlp, "stat_timelasted_minutes"), t.minutes);
        EXPECT_STREQ(GameHarness::Read(ctrlp, "stat_timelasted_formatted").text(), t.formatted);
        EXPECT_DOUBLE_EQ(GetGlobal(V::stat_fastest_win_n).real(), t.timer);
        EXPECT_DOUBLE_EQ(Num(ctrl, "ticket_total_reward"), 55);
        Schedule(5);
        EXPECT_EQ(InstanceNumber(Obj::obj_endgamemenu), 1) << "the end screen is made once";
    }
    EXPECT_TRUE(GameHarness::Read(ctrlp, "stat_timelasted_seconds").isReal()) << "45 stays a number";
}

TEST_F(WavesTest, WaveEndCountsBossWavesOncePerDifficultyAndTheFourthWins)
{
    const struct {
        double difficulty;
        double beatBefore;
        double isBoss;
        double beatAfter;
        bool won;
    } cases[] = {{1, 3, 1, 4, true}, {2, 3, 1, 4, true}, {1, 0, 0, 0, false}, {2, 1, 0, 1, false}};
    for (const auto& t : cases) {
        SetGlobal(V::difficulty_level, t.difficulty);
        SetOn(ctrl->id, V::boss_waves_beat, t.beatBefore);
        SetOn(ctrl->id, V::is_boss_wave, t.isBoss);
        SetOn(ctrl->id, V::game_won, 0);
        SetOn(ctrl->id, V::day_dir, -1);
        SetOn(ctrl->id, V::in_between_waves, 0);
        SetOn(ctrl->id, V::waveend_delay, 0);
        const int effectsBefore = InstanceNumber(Obj::obj_implosion) + InstanceNumber(Obj::obj_superarrow_fx2);
        ASSERT_TRUE(harness->RunScript(Scr::scr_waveend, ctrl));
        EXPECT_EQ(InstanceNumber(Obj::obj_implosion) + InstanceNumber(Obj::obj_superarrow_fx2) - effectsBefore, 31);
        EXPECT_DOUBLE_EQ(Num(ctrl, "boss_waves_beat"), t.beatAfter);
        EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
        EXPECT_DOUBLE_EQ(Num(ctrl, "waveend_delay"), 180);
        EXPECT_DOUBLE_EQ(Num(ctrl, "game_won"), t.won ? 1 : 0);
        EXPECT_DOUBLE_EQ(Num(ctrl, "day_dir"), t.won ? 1 : -1);
        for (CInstance* p : players) EXPECT_DOUBLE_EQ(Num(p, "super"), 1);
    }
    // EASY victory, NORMAL victory, and the first boss beaten on NORMAL without downs.
    for (int32_t achievement : {4, 5, 14})
        EXPECT_DOUBLE_EQ(Num(ctrlp, "ach_pool", ArrayIndex_Make(achievement, 2)), 1) << achievement;
}

TEST_F(WavesTest, TheLastEnemyDestroyedWithNoPortalEndsTheWaveAndEveryOneCounts)
{
    CInstance* a = Spawn(Obj::obj_enemy_robo, 400, 400);
    CInstance* b = Spawn(Obj::obj_enemy_robo, 500, 400);
    CInstance* portal = harness->Create(Obj::obj_portal, 0, 0);
    ASSERT_TRUE(a && b);
    SetOn(ctrl->id, V::in_between_waves, 0);
    SetOn(a->id, V::frozen, 1);
    {
        Ctx c(a, a, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 0) << "a frozen enemy leaves no corpse";
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 0);
    // The last enemy, but a portal is still open.
    Instance_PerformEvent(b, b, EVENT_DESTROY, 0);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 0);
    RoomInstances_Delete(ActiveRoom, portal);
    {
        Ctx c(b, b, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 3);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 2);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "waveend_delay"), 180);
}

TEST_F(WavesTest, AProjectileHitsOnceAndTheKillRuleCriesThroughItsGate)
{
    CInstance* enemy = Spawn(Obj::obj_enemy_robo, 400, 400);
    CInstance* bullet = harness->Create(Obj::obj_bullet, 400, 400);
    SetOn(bullet->id, V::hit, 0);
    SetOn(bullet->id, V::dmg_amt, 7);
    Instance_PerformEvent(enemy, bullet, EVENT_COLLISION, Obj::obj_bullet);
    Instance_PerformEvent(enemy, bullet, EVENT_COLLISION, Obj::obj_bullet);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 6);
    EXPECT_DOUBLE_EQ(Num(bullet, "hit"), 1);
    EXPECT_DOUBLE_EQ(Num(enemy, "hitflash"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "anticlip2"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "alarm", 2), 2);
    EXPECT_DOUBLE_EQ(Num(enemy, "dead"), 0);

    // A freezing shot on an unfrozen enemy deals 2, freezes, and the kill
    // that follows bursts it into five shards, once.
    CInstance* ice = harness->Create(Obj::obj_freeze_bullet, 400, 400);
    SetOn(ice->id, V::hit, 0);
    SetOn(ice->id, V::freeze, 1);
    SetOn(enemy->id, V::hp, 2);
    Instance_PerformEvent(enemy, ice, EVENT_COLLISION, Obj::obj_freeze_bullet);
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 0);
    EXPECT_DOUBLE_EQ(Num(enemy, "frozen"), 1);
    EXPECT_DOUBLE_EQ(Num(enemy, "dead"), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_iceshard), 5);
    EXPECT_DOUBLE_EQ(Num(ctrl, "anticlip"), 1);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enem_kill, enemy));
    EXPECT_EQ(InstanceNumber(Obj::obj_iceshard), 5);

    // hp above 0 by a half is not a kill.
    CInstance* other = Spawn(Obj::obj_enemy_robo, 300, 300);
    SetOn(other->id, V::hp, 0.5);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enem_kill, other));
    EXPECT_DOUBLE_EQ(Num(other, "dead"), 0);
}

TEST_F(WavesTest, CommonStepFadesThawsBurnsAndDestroysADeadEnemy)
{
    CInstance* enemy = Spawn(Obj::obj_enemy_robo, 400, 400);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_step_def, enemy));
    EXPECT_NEAR(Num(enemy, "dead_fd"), 0.08, 1e-12);
    // A thaw rate of 0.08 ends a freeze after 13 steps with three small shards.
    SetOn(enemy->id, V::frozen, 1);
    SetOn(enemy->id, V::thaw_rt, 0.08);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_step_def, enemy));
    EXPECT_GT(Num(enemy, "frozen"), 0);
    EXPECT_DOUBLE_EQ(Num(enemy, "mdl_col"), 150 + 256 * 255 + 65536 * 255);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_step_def, enemy));
    EXPECT_DOUBLE_EQ(Num(enemy, "frozen"), 0);
    const std::vector<CInstance*> shards = All(Obj::obj_iceshard);
    ASSERT_EQ(shards.size(), 3u);
    EXPECT_DOUBLE_EQ(Num(shards[0], "sz"), 6);
    EXPECT_DOUBLE_EQ(Num(shards[0], "ht"), 8);

    // A full burn of 120 steps deals 12 and makes 12 flames.
    SetOn(enemy->id, V::hp, 100);
    SetOn(enemy->id, V::onfire, 1);
    for (int i = 0; i < 130; ++i) ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_step_def, enemy));
    EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 88);
    EXPECT_EQ(InstanceNumber(Obj::obj_flame), 12);

    // Killed when fully shown: destroyed in the 14th call, counted once.
    SetOn(enemy->id, V::hp, 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enem_kill, enemy));
    for (int i = 0; i < 13; ++i) ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_step_def, enemy));
    EXPECT_FALSE(enemy->destroyed);
    ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_step_def, enemy));
    EXPECT_TRUE(enemy->destroyed);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
}

TEST_F(WavesTest, RobotStartsWithItsRecordCriesOncePerWaveAndTargetsTheNearestPlayerUp)
{
    SetOn(players[0]->id, V::dead, 1);
    CInstance* first = Spawn(Obj::obj_enemy_robo, 90, 100);
    ASSERT_TRUE(first);
    const struct {
        const char* name;
        double value;
    } record[] = {{"hp", 13}, {"spd", 14}, {"size", 16}, {"move_dir", 10}, {"move_dir_2", 1}, {"state", 1},
                  {"dead", 0}, {"dead_fd", 0}, {"thaw_rt", 0.005}, {"height", 1.5}, {"mdl_col", 16777215}};
    for (const auto& r : record) EXPECT_DOUBLE_EQ(Num(first, r.name), r.value) << r.name;
    EXPECT_DOUBLE_EQ(Num(first, "alarm", 0), 120);
    EXPECT_DOUBLE_EQ(Num(first, "alarm", 1), 60);
    EXPECT_DOUBLE_EQ(Num(first, "alarm", 3), 10);
    EXPECT_DOUBLE_EQ(Num(first, "target_id"), players[1]->id) << "the nearest player is down";
    EXPECT_DOUBLE_EQ(Num(ctrl, "battlecried"), 1);

    // All four down: the fourth nearest stands; a boombox draws everyone.
    for (CInstance* p : players) SetOn(p->id, V::dead, 1);
    Instance_PerformEvent(first, first, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(first, "target_id"), players[3]->id);
    CInstance* box = harness->Create(Obj::obj_boombox, 2000, 2000);
    Instance_PerformEvent(first, first, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(first, "target_id"), box->id);
    EXPECT_DOUBLE_EQ(Num(first, "alarm", 0), 120);
    // Paused: no new choice, the alarm still re-arms.
    SetGlobal(V::game_pause, 1);
    const double boxId = box->id;
    RoomInstances_Delete(ActiveRoom, box);
    SetOnB(first->id, KWL_BVAR("alarm"), 0, 0);
    Instance_PerformEvent(first, first, EVENT_ALARM, 0);
    EXPECT_DOUBLE_EQ(Num(first, "target_id"), boxId);
    EXPECT_DOUBLE_EQ(Num(first, "alarm", 0), 120);
    SetGlobal(V::game_pause, 0);
    Instance_PerformEvent(first, first, EVENT_ALARM, 1);
    EXPECT_DOUBLE_EQ(Num(first, "lunge"), 1);
    // 20 + random(27), rounded to the nearest step as an alarm keeps it: a
    // draw from 26.5 on gives 47 (which draw comes depends on the tests the
    // process ran before).
    EXPECT_GE(Num(first, "alarm", 1), 20);
    EXPECT_LE(Num(first, "alarm", 1), 47);
}

// Every kind's alarms as each event arms its own again, with random pinned at
// both ends of its range: at the base and at the base and the whole spread
// (an alarm keeps whole steps). -1: the event leaves its alarm as the engine
// left it when it fired (an empty event, or none). Also each kind's first
// Alarm 3, which its Create sets.
TEST_F(WavesTest, EveryKindsAlarmsArmAgainAtTheirBaseAndSpread)
{
    struct Alarm {
        int32_t n;
        double base, spread;
    };
    const struct {
        int32_t object;
        double firstSight;
        std::vector<Alarm> alarms;
    } kinds[] = {
        {Obj::obj_enemy_robo, 10, {{0, 120, 0}, {1, 20, 27}, {3, 15, 0}}},
        {Obj::obj_enemy_robo_dummy, 10, {{0, 120, 0}, {1, 20, 40}, {3, 15, 0}}},
        {Obj::obj_enemy_ghost, 1, {{0, 120, 0}, {1, -1, 0}, {3, 12, 0}}},
        {Obj::obj_enemy_spewer, 10, {{0, 140, 30}, {1, 15, 35}, {3, 12, 0}}},
        {Obj::obj_enemy_tank, 1, {{0, 120, 0}, {1, 55, 15}, {3, 12, 0}}},
        {Obj::obj_enemy_dodgeball, 1, {{0, 120, 0}, {1, -1, 0}, {3, 12, 0}}},
        {Obj::obj_enemy_wizard, 10, {{0, 120, 0}, {1, 20, 40}, {3, 15, 0}}},
        {Obj::obj_enemy_dragon, 15, {{0, 120, 0}, {1, 20, 40}, {3, 15, 0}}},
        {Obj::obj_enemy_abe, 1, {{0, 120, 0}, {1, 40, 40}, {3, 12, 0}, {4, 10, 0}}},
        {Obj::obj_enemy_footminion, 10, {{0, 120, 0}, {1, 81, 10}, {3, 12, 0}}},
    };
    constexpr double Top = 1 - 1e-9;  // random(n) stays below n
    for (const auto& kind : kinds) {
        SCOPED_TRACE(Object_GetName(kind.object));
        CInstance* enemy = Spawn(kind.object, 900, 900);
        ASSERT_TRUE(enemy);
        EXPECT_DOUBLE_EQ(Num(enemy, "alarm", 3), kind.firstSight) << "the first Alarm 3";
        for (const Alarm& a : kind.alarms)
            for (const double fraction : {0.0, Top}) {
                PinnedRandom pinned(fraction);
                SetOnB(enemy->id, KWL_BVAR("alarm"), -1, a.n);
                Instance_PerformEvent(enemy, enemy, EVENT_ALARM, a.n);
                const double expected = a.base < 0 ? -1 : a.base + (fraction > 0 ? a.spread : 0);
                EXPECT_DOUBLE_EQ(Num(enemy, "alarm", a.n), expected) << "alarm " << a.n << ", random at " << fraction;
            }
        RoomInstances_Delete(ActiveRoom, enemy);
    }

    // The ninja waits 30 + random(25) after a side-step and 55 + random(25)
    // once it has decided to dash (random(1) above 0.9, or a dash under way).
    const struct {
        double dashBefore;
        double decide, wait;  // the fractions of random(1), then of random(25)
        double dashAfter, alarm;
    } ninja[] = {{0, 0.0, 0.0, 0, 30}, {0, 0.9, Top, 0, 55}, {0, 0.95, 0.0, 1, 55},
                 {0, Top, Top, 1, 80},   {1, 0.0, 0.0, 1, 55}, {1, 0.0, Top, 1, 80}};
    CInstance* n = Spawn(Obj::obj_enemy_ninja, 900, 900);
    ASSERT_TRUE(n);
    EXPECT_DOUBLE_EQ(Num(n, "alarm", 3), 1) << "the ninja's first Alarm 3";
    for (const double fraction : {0.0, Top}) {
        PinnedRandom pinned(fraction);
        for (const auto& [alarm, rearm] : {std::pair{0, 120.0}, std::pair{3, 12.0}}) {
            SetOnB(n->id, KWL_BVAR("alarm"), -1, alarm);
            Instance_PerformEvent(n, n, EVENT_ALARM, alarm);
            EXPECT_DOUBLE_EQ(Num(n, "alarm", alarm), rearm) << "the ninja's alarm " << alarm;
        }
    }
    for (const auto& row : ninja) {
        SetOn(n->id, V::dash, row.dashBefore);
        PinnedRandom pinned({row.decide, row.wait});
        SetOnB(n->id, KWL_BVAR("alarm"), -1, 1);
        Instance_PerformEvent(n, n, EVENT_ALARM, 1);
        SCOPED_TRACE("dash " + std::to_string(row.dashBefore) + ", draws " + std::to_string(row.decide) + " " +
                     std::to_string(row.wait));
        EXPECT_DOUBLE_EQ(Num(n, "dash"), row.dashAfter);
        EXPECT_DOUBLE_EQ(Num(n, "alarm", 1), row.alarm);
        EXPECT_EQ(PinnedRandom::Calls(), 2u);
    }
}

TEST_F(WavesTest, PortalSpawnReleasesItsKindWhenForcedRobotsWhenNotAndDummiesDuringTheTutorial)
{
    CInstance* portal = harness->Create(Obj::obj_portal, 600, 600);
    SetOn(ctrl->id, V::portal_schedule_period, 4);
    const struct {
        double tutorialOver, force, type;
        int32_t object;  // -1: nothing special is made
        double special;
    } cases[] = {{1, 1, 1, Obj::obj_enemy_dodgeball, 1}, {1, 1, 2, Obj::obj_enemy_ghost, 1},
                 {1, 1, 9, Obj::obj_enemy_footminion, 1}, {1, 1, 12, -1, 1},
                 {1, -1, 1, Obj::obj_enemy_robo, 0},      {0, 1, 1, Obj::obj_enemy_robo_dummy, 2}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::tutorial_over, t.tutorialOver);
        SetOn(portal->id, V::force_special, t.force);
        SetOn(portal->id, V::enemy_type, t.type);
        const int before = InstanceNumber(Obj::obj_enemy);
        const int beforeKind = t.object < 0 ? 0 : InstanceNumber(t.object);
        ASSERT_TRUE(harness->RunScript(Scr::scr_portal_enemy_spawn, portal));
        EXPECT_DOUBLE_EQ(Num(portal, "is_special"), t.special);
        if (t.object < 0) {
            EXPECT_EQ(InstanceNumber(Obj::obj_enemy), before) << "an unknown kind makes nothing";
            continue;
        }
        const int made = InstanceNumber(t.object) - beforeKind;
        EXPECT_GE(made, 1) << t.type;
        EXPECT_LE(made, t.object == Obj::obj_enemy_robo ? 2 : 1);
        for (CInstance* e : All(t.object)) {
            EXPECT_GT(e->x, 616 - 1e-3);
            EXPECT_LE(e->x, 632);
            EXPECT_GT(e->y, 616 - 1e-3);
            EXPECT_LE(e->y, 632);
        }
    }
}

TEST_F(WavesTest, DodgeballBlowsUpOnAPlayerAndItsBlastCountsAndEndsTheWave)
{
    CInstance* ball = Spawn(Obj::obj_enemy_dodgeball, 120, 100);
    ASSERT_TRUE(ball);
    EXPECT_DOUBLE_EQ(Num(ball, "hp"), 10);
    EXPECT_DOUBLE_EQ(Num(ball, "spd"), 58);
    EXPECT_DOUBLE_EQ(Num(ball, "spd_fd"), 0);
    EXPECT_GE(Num(ball, "spd_fd_rt"), 0.004);
    EXPECT_LT(Num(ball, "spd_fd_rt"), 0.009);
    EXPECT_DOUBLE_EQ(Num(ball, "alarm", 3), 1);
    EXPECT_DOUBLE_EQ(Num(ball, "target_id"), players[0]->id);
    // A player who is down is passed by.
    SetOn(players[0]->id, V::dead, 1);
    Instance_PerformEvent(ball, players[0], EVENT_COLLISION, Obj::obj_player);
    EXPECT_FALSE(ball->destroyed);
    SetOn(players[0]->id, V::dead, 0);
    SetOn(players[0]->id, V::onfire, 0);
    SetOn(ctrl->id, V::in_between_waves, 0);
    Instance_PerformEvent(ball, players[0], EVENT_COLLISION, Obj::obj_player);
    EXPECT_TRUE(ball->destroyed);
    EXPECT_DOUBLE_EQ(Num(players[0], "onfire"), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_flame), 8);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 0) << "its own Destroy leaves no corpse";
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "anticlip"), 1);
}

TEST_F(WavesTest, GhostPulsesFliesThroughWallsAndLeavesDustNotACorpse)
{
    // It flies, 0.8 of its speed at a full pulse, only at a target over 32 away.
    for (const double distance : {32.0, 32.5}) {
        CInstance* g = Spawn(Obj::obj_enemy_ghost, 200, 1000);
        ASSERT_TRUE(g);
        SetOn(g->id, V::target_distance, distance);
        const double x0 = Num(g, "x"), y0 = Num(g, "y");
        Instance_PerformEvent(g, g, EVENT_STEP, 0);
        const double flown = std::hypot(Num(g, "x") - x0, Num(g, "y") - y0);
        EXPECT_NEAR(flown, distance > 32 ? 0.8 * Num(g, "spd") : 0, 2e-3) << distance;
        RoomInstances_Delete(ActiveRoom, g);
    }
    CInstance* ghost = Spawn(Obj::obj_enemy_ghost, 600, 600);
    ASSERT_TRUE(ghost);
    const struct {
        const char* name;
        double value;
    } record[] = {{"z", 30}, {"hp", 42}, {"size", 1}, {"fix_size", 24}, {"height", 50}, {"hurt_ht", 25},
                  {"hurt_rt", 40}, {"pulse", 1}, {"pulse_sz", 1}, {"pulse_rt", 0.125}, {"target_distance", 0}};
    for (const auto& r : record) EXPECT_DOUBLE_EQ(Num(ghost, r.name), r.value) << r.name;
    const double spd = Num(ghost, "spd");
    EXPECT_TRUE(spd == 5 || spd == 7 || spd == 9) << spd;
    // The first step turns the pulse without moving it; the second shrinks it.
    Instance_PerformEvent(ghost, ghost, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(ghost, "pulse"), -1);
    EXPECT_DOUBLE_EQ(Num(ghost, "pulse_sz"), 1);
    Instance_PerformEvent(ghost, ghost, EVENT_STEP, 0);
    EXPECT_NEAR(Num(ghost, "pulse_sz"), 1 - 0.00625, 1e-12);
    SetOn(ctrl->id, V::in_between_waves, 0);
    {
        Ctx c(ghost, ghost, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    EXPECT_EQ(InstanceNumber(Obj::obj_sand_dust), 5);
    EXPECT_EQ(InstanceNumber(Obj::obj_enemy_corpse), 0);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
}

// A ghost that has stopped 30 from a standing player, its target, bites it
// from every side, however the player is turned: the player's mask lies about
// its position, as the ghost's does. With the mask at a corner of the player
// only three of the eight sides bit.
TEST_F(WavesTest, AGhostStoppedBesideAStandingPlayerBitesItFromEverySideAtEveryTurn)
{
    CInstance* p = players[0];
    for (const double turn : {0.0, 90.0, 180.0, 270.0}) {
        for (int side = 0; side < 8; ++side) {
            SCOPED_TRACE(testing::Message() << "turned " << turn << ", ghost at " << 45 * side << " degrees");
            Place(p, 600, 600);
            SetOnB(p->id, KWL_BVAR("phy_rotation"), turn);
            SetOnB(p->id, KWL_BVAR("phy_linear_velocity_x"), 0);
            SetOnB(p->id, KWL_BVAR("phy_linear_velocity_y"), 0);
            Physics_ActiveWorld()->Step(60, false);  // the body turns the instance and its mask
            ASSERT_NEAR(Num(p, "image_angle"), -turn, 1e-3);
            SetOn(p->id, V::hp, 100);
            SetOn(p->id, V::hurt, 0);
            const double a = 45.0 * side * M_PI / 180;
            CInstance* g = Spawn(Obj::obj_enemy_ghost, 600 + 30 * std::cos(a), 600 - 30 * std::sin(a));
            ASSERT_TRUE(g);
            SetOn(g->id, V::target_id, p->id);
            SetOn(g->id, V::target_distance, 30);  // as its Alarm 3 measured it: it flies no further
            SetOn(g->id, V::hurt_now, 40);
            Step(g);
            EXPECT_DOUBLE_EQ(Num(g, "hurt_now"), 0) << "no bite";
            EXPECT_DOUBLE_EQ(Num(p, "hp"), 80);
            RoomInstances_Delete(ActiveRoom, g);
        }
    }
}

// A ghost turned 45 degrees bites a player beside it only where its 32 x 32
// square reaches: the player's precise mask meets the ghost's mask pixel by
// pixel, and a player off the square's corner but inside the bounds of the
// turned square (the frame round the box solid in the ghost's mask) was bitten.
TEST_F(WavesTest, ATurnedGhostBitesOnlyWhereItsSquareReaches)
{
    CInstance* p = players[0];
    const struct {
        double off;  // the player's offset from the ghost on both axes
        bool bitten;
    } rows[] = {{24, true}, {29, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "player " << row.off << " off on both axes");
        Place(p, 600 + row.off, 600 + row.off);
        SetOnB(p->id, KWL_BVAR("phy_rotation"), 0);
        SetOn(p->id, V::hp, 100);
        SetOn(p->id, V::hurt, 0);
        CInstance* g = Spawn(Obj::obj_enemy_ghost, 600, 600);
        ASSERT_TRUE(g);
        SetOnB(g->id, KWL_BVAR("phy_rotation"), 45);
        Physics_ActiveWorld()->Step(60, false);  // the bodies turn their instances and masks
        ASSERT_NEAR(Num(g, "image_angle"), -45, 1e-3);
        SetOn(g->id, V::target_id, p->id);
        SetOn(g->id, V::target_distance, 30);  // it flies no further
        SetOn(g->id, V::hurt_now, 40);
        Step(g);
        EXPECT_DOUBLE_EQ(Num(p, "hp"), row.bitten ? 80 : 100);
        RoomInstances_Delete(ActiveRoom, g);
    }
}

// The ghost's body is a sensor, so a weapon's touch is reported once, as it
// begins. A ghost sitting on a bot stays inside the bot's pillow however it
// swings: the touch began before the swing, and the swings never hurt it. A
// ghost that comes into a swing from outside takes the pillow's hit.
TEST_F(WavesTest, AGhostSittingOnAPillowsOwnerTakesNoHitFromItsSwingsOneComingIntoASwingDoes)
{
    // The collision pairs a game's start builds (bodies meet only their
    // partners), freed again as the harness leaves them.
    struct Pairs {
        Pairs() { Object_Lists_Rebuild(); }
        ~Pairs() { Object_Lists_Free(); }
    } pairs;
    CInstance* p = players[0];
    Place(p, 600, 600);
    SetOn(p->id, V::weapon, 26);
    SetOn(p->id, V::ammo_26, 1);
    SetOn(p->id, V::shoot_rot, 0);
    SetOn(p->id, V::sfx_p_1, GetOf(ctrl->id, V::sfx1));
    for (VariableId zero : {V::z, V::footmove, V::controller_id}) SetOn(p->id, zero, 0);
    CInstance* pillow = Spawn(Obj::obj_pillow, 600, 600);
    CInstance* g = Spawn(Obj::obj_enemy_ghost, 601, 600);
    ASSERT_TRUE(pillow && g);
    SetOn(pillow->id, V::player_id, p->id);
    SetOn(g->id, V::target_id, p->id);
    SetOn(g->id, V::target_distance, 1);  // as its Alarm 3 measured it: it stays where it is
    SetOn(g->id, V::dead_fd, 1);
    const auto play = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            Step(pillow);
            Step(g);
            Physics_ActiveWorld()->Step(60, false);
        }
    };
    const auto moveGhost = [&](double x) {
        SetOnB(g->id, KWL_BVAR("phy_position_x"), x);
        SetOnB(g->id, KWL_BVAR("phy_position_y"), Num(p, "y"));
    };
    play(5);
    for (int n = 0; n < 3; ++n) {
        SetOn(pillow->id, V::gogogo, 1);  // a swing, as the shot starts it
        play(34);
        moveGhost(Num(p, "x") + 1);
    }
    EXPECT_DOUBLE_EQ(Num(g, "hp"), 42) << "three swings at a ghost sitting on the owner";
    // Out of the pillow's reach, then back onto the owner while it swings.
    moveGhost(Num(p, "x") + 200);
    play(5);
    SetOn(pillow->id, V::gogogo, 1);
    play(2);
    moveGhost(Num(p, "x") + 1);
    play(3);
    EXPECT_DOUBLE_EQ(Num(g, "hp"), 42 - 4.5);
}

// The ghost swells, shows and moans with its pulse: size 1.6 + 0.2 x bite +
// 0.2 x pulse, alpha 0.95 x pulse - 0.35, shadow fix_size x pulse, moan
// pitch 1 + 0.4 x pulse.
TEST_F(WavesTest, TheGhostsSizeAlphaShadowAndMoanFollowItsPulse)
{
    CInstance* ghost = Spawn(Obj::obj_enemy_ghost, 600, 600);
    ASSERT_TRUE(ghost);
    SetOn(ctrl->id, V::pulse_bounce_sz, 0);
    const struct {
        double pulse, bite;
    } rows[] = {{0.5, 0}, {1, 0.5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "pulse " << row.pulse << " bite " << row.bite);
        Put(ghost, "pulse_sz", row.pulse);
        Put(ghost, "hurt_fd", row.bite);
        Put(ghost, "dead_fd", 1);
        BuiltinRecorder r({"d3d_transform_add_scaling", "draw_set_alpha", "d3d_draw_floor"});
        Instance_PerformEvent(ghost, ghost, EVENT_DRAW, 0);
        const double size = 1.6 + 0.2 * row.bite + 0.2 * row.pulse;
        ASSERT_EQ(r.Of("d3d_transform_add_scaling").size(), 1u);
        const std::vector<double> scale = r.Of("d3d_transform_add_scaling")[0].args;
        EXPECT_NEAR(scale[0], size, 1e-6);
        EXPECT_NEAR(scale[1], size, 1e-6);
        EXPECT_NEAR(scale[2], size, 1e-6);
        ASSERT_FALSE(r.Of("draw_set_alpha").empty());
        EXPECT_NEAR(r.Of("draw_set_alpha")[0].args[0], 0.95 * row.pulse - 0.35, 1e-6);
        ASSERT_EQ(r.Of("d3d_draw_floor").size(), 1u);
        EXPECT_NEAR(r.Of("d3d_draw_floor")[0].args[3] - r.Of("d3d_draw_floor")[0].args[0], 2 * 24 * row.pulse, 1e-4);
    }
    // Moving down from 0.5, the moan's pitch follows the new size.
    Put(ghost, "pulse", -1);
    Put(ghost, "pulse_sz", 0.5);
    BuiltinRecorder r({"audio_emitter_pitch", "audio_emitter_gain"});
    Instance_PerformEvent(ghost, ghost, EVENT_STEP, 0);
    ASSERT_FALSE(r.Of("audio_emitter_pitch").empty());
    EXPECT_NEAR(r.Of("audio_emitter_pitch")[0].args[1], 1 + 0.4 * (0.5 - 0.00625), 1e-6);
    ASSERT_FALSE(r.Of("audio_emitter_gain").empty());
    EXPECT_NEAR(r.Of("audio_emitter_gain")[0].args[1], 0.5 - 0.00625, 1e-6);
}

// The shared looks: the ice shell of a just-frozen enemy, the indicator's
// height, and the feet swing at full and half speed.
TEST_F(WavesTest, TheIceShellTheIndicatorAndTheFeetSwingHaveTheirSizesAndRates)
{
    CInstance* e = Spawn(Obj::obj_enemy_robo, 600, 600);
    ASSERT_TRUE(e);
    const double x = Num(e, "x"), y = Num(e, "y");
    for (const auto& [name, value] : {std::pair{"size", 16.0}, {"height", 1.5}, {"hurt_ht", 25.0}, {"frozen", 1.0},
                                      {"pulse", 1.0}, {"pulse_sz", 0.0}})
        Put(e, name, value);
    {
        BuiltinRecorder r({"d3d_draw_ellipsoid", "draw_set_alpha", "d3d_draw_wall"});
        ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_draw_frozen, e));
        ASSERT_TRUE(harness->RunScript(Scr::scr_enemy_draw_def, e));
        ASSERT_FALSE(r.Of("draw_set_alpha").empty());
        EXPECT_NEAR(r.Of("draw_set_alpha")[0].args[0], 1.5, 1e-6);
        ASSERT_EQ(r.Of("d3d_draw_ellipsoid").size(), 1u);
        const std::vector<double> shell = r.Of("d3d_draw_ellipsoid")[0].args;
        const std::vector<double> box = {x - 31, y - 31, 25 - 29.8, x + 31, y + 31, 25 + 34 + 14.4 * 1.5};
        for (size_t k = 0; k < box.size(); ++k) EXPECT_NEAR(shell[k], box[k], 1e-3) << k;
        EXPECT_EQ(std::vector<double>(shell.begin() + 7, shell.end()), (std::vector<double>{1, 1, 4}));  // coarse: 4 steps
        ASSERT_EQ(r.Of("d3d_draw_wall").size(), 1u);
        const std::vector<double> wall = r.Of("d3d_draw_wall")[0].args;
        const std::vector<double> corners = {x - 8, y - 9, 108, x + 9, y + 8, 84};
        for (size_t k = 0; k < corners.size(); ++k) EXPECT_NEAR(wall[k], corners[k], 1e-3) << k;
    }
    // From footmove 0 the swing turns first in step 11 (21 at half speed).
    for (const auto& [script, firstTurn] : {std::pair{Scr::scr_enemy_footstep, 11}, {Scr::scr_enemy_footstep_halfspeed, 21}}) {
        SCOPED_TRACE(firstTurn);
        Put(e, "lunge", 0);
        Put(e, "footstep", 1);
        Put(e, "footmove", 0);
        int turned = 0;
        for (int step = 1; step <= 30 && turned == 0; ++step) {
            ASSERT_TRUE(harness->RunScript(script, e));
            if (Num(e, "footstep") == -1) turned = step;
        }
        EXPECT_EQ(turned, firstTurn);
        EXPECT_NEAR(Num(e, "footmove"), 1, 1e-9);
    }
}

// The lunch lady's ladle turns about the height 90 of its own space, lifted
// to 122.4, and is drawn further out and higher as the throw charges; the
// body stands on the ground under its own transform.
TEST_F(WavesTest, TheLunchLadysLadleSwingsAtItsHeightAsTheThrowCharges)
{
    CInstance* e = Spawn(Obj::obj_enemy_spewer, 600, 600);
    ASSERT_TRUE(e);
    const double x = Num(e, "x"), y = Num(e, "y");
    for (const auto& [name, value] : {std::pair{"shoot_now", 100.0}, {"footmove", 0.5}, {"dead_fd", 1.0},
                                      {"phy_rotation", 30.0}, {"frozen", 0.0}, {"hitflash", 0.0}})
        Put(e, name, value);
    SetOn(ctrl->id, V::pulse_bounce_sz, 0.5);
    BuiltinRecorder r({"d3d_transform_set_identity", "d3d_transform_add_translation", "d3d_transform_add_rotation_y",
                       "d3d_transform_add_rotation_z", "d3d_transform_add_scaling", "d3d_model_draw"});
    Instance_PerformEvent(e, e, EVENT_DRAW, 0);
    std::vector<std::string> ladle;
    for (const BuiltinRecorder::Call& call : r.Calls()) {
        if (call.name == "d3d_transform_set_identity") ladle.clear();
        std::string line = call.name;
        for (size_t k = 0; k < call.args.size() && k < 4; ++k) {
            char n[32];
            std::snprintf(n, sizeof n, " %.4f", call.name == "d3d_model_draw" && k == 0 ? 0.0 : call.args[k]);
            line += n;
        }
        ladle.push_back(line);
        if (call.name == "d3d_model_draw") break;
    }
    const auto Line = [](const char* name, std::vector<double> args) {
        std::string line = name;
        for (double a : args) {
            char n[32];
            std::snprintf(n, sizeof n, " %.4f", a);
            line += n;
        }
        return line;
    };
    const std::vector<std::string> expected = {
        Line("d3d_transform_set_identity", {}),
        Line("d3d_transform_add_translation", {-x, -y, -90}),
        Line("d3d_transform_add_rotation_y", {-50}),
        Line("d3d_transform_add_rotation_z", {150}),
        Line("d3d_transform_add_scaling", {1.36, 1.36, 1.36}),
        Line("d3d_transform_add_translation", {x, y, 122.4}),
        Line("d3d_model_draw", {0, x - 2 + 15, y, 15 - 0.25}),
    };
    EXPECT_EQ(ladle, expected);
}

// A corpse grows for 10 steps, fades for 80 and is gone in its 91st.
TEST_F(WavesTest, TheCorpseGrowsFadesAndGoesInItsNinetyFirstStep)
{
    CInstance* corpse = Spawn(Obj::obj_enemy_corpse, 300, 300);
    ASSERT_TRUE(corpse);
    Step(corpse, 10);
    EXPECT_NEAR(Num(corpse, "born_fd"), 1, 1e-9);
    EXPECT_DOUBLE_EQ(Num(corpse, "fd"), 1);
    Step(corpse, 79);
    EXPECT_NEAR(Num(corpse, "fd"), 0.0125, 1e-9);
    EXPECT_EQ(StepsToEnd(corpse, 5), 2) << "the 90th step fades it out, the 91st removes it";
}

TEST_F(WavesTest, FootMinionStompsOnItsFirstStepAndHurtsPlayersCloseAhead)
{
    SetOn(players[0]->id, V::hurt, 0);
    SetOn(players[0]->id, V::hp, 100);
    SetOn(players[0]->id, V::max_hp, 100);
    SetOn(players[0]->id, V::sfx_p_2, GetOf(ctrl->id, V::sfx1));
    CInstance* foot = Spawn(Obj::obj_enemy_footminion, 130, 100);
    ASSERT_TRUE(foot);
    EXPECT_DOUBLE_EQ(Num(foot, "hp"), 30);
    EXPECT_DOUBLE_EQ(Num(foot, "spd"), 25);
    {
        BuiltinRecorder pushes({"physics_apply_impulse"});
        Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
        // The one player close ahead is pushed at its own position, 300 times
        // the 10-long step ahead of the foot, along the foot's facing.
        const double facing = -Num(foot, "phy_rotation") * M_PI / 180;
        ASSERT_EQ(pushes.Calls().size(), 1u);
        const auto& push = pushes.Calls()[0].args;
        EXPECT_NEAR(push[0], Num(players[0], "x"), 1e-3);
        EXPECT_NEAR(push[1], Num(players[0], "y"), 1e-3);
        EXPECT_NEAR(push[2], 3000 * std::cos(facing), 0.05);
        EXPECT_NEAR(push[3], -3000 * std::sin(facing), 0.05);
    }
    EXPECT_DOUBLE_EQ(Num(foot, "stomp"), 1);
    EXPECT_DOUBLE_EQ(Num(foot, "stomp_squish"), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_implosion), 1);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 86);
    EXPECT_DOUBLE_EQ(Num(players[0], "hurt"), 1);
    EXPECT_DOUBLE_EQ(Num(players[1], "hp"), 100) << "the player 170 away is not reached";
    // Landing again with the stomp done only resets the fall.
    Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_EQ(InstanceNumber(Obj::obj_implosion), 1);
}

TEST_F(WavesTest, NinjaWindsItsSwordUpAndStrikesThePlayersAheadOnce)
{
    for (CInstance* p : players) {
        SetOn(p->id, V::hurt, 0);
        SetOn(p->id, V::hp, 100);
        SetOn(p->id, V::max_hp, 100);
        SetOn(p->id, V::sfx_p_2, GetOf(ctrl->id, V::sfx1));
    }
    CInstance* ninja = Spawn(Obj::obj_enemy_ninja, 140, 100);
    ASSERT_TRUE(ninja);
    const struct {
        const char* name;
        double value;
    } record[] = {{"hp", 31}, {"spd", 14}, {"size", 24}, {"fix_size", 18}, {"juke_dir", 1}, {"axe_timer", 60},
                  {"target_dist", 100}, {"move_dir", 10}, {"state", 2}};
    for (const auto& r : record) EXPECT_DOUBLE_EQ(Num(ninja, r.name), r.value) << r.name;
    // Wound up fully, the next step strikes 40 ahead (towards the player at 100, 100).
    SetOn(ninja->id, V::axe_swing, 1);
    SetOn(ninja->id, V::axe_swing_rot, 1);
    SetOn(ninja->id, V::frozen, 0.5);  // held still, so the facing stays on the target
    Instance_PerformEvent(ninja, ninja, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(ninja, "axe_swing"), 0);
    EXPECT_DOUBLE_EQ(Num(ninja, "just_struck_delay"), 20);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 84);
    EXPECT_DOUBLE_EQ(Num(players[1], "hp"), 100);
    EXPECT_EQ(InstanceNumber(Obj::obj_explosion), 1);
    // Winding up waits for the delay after a strike.
    SetOn(ninja->id, V::axe_swing, 1);
    SetOn(ninja->id, V::axe_swing_rot, 0);
    Instance_PerformEvent(ninja, ninja, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(ninja, "axe_swing_rot"), 0);
}

TEST_F(WavesTest, SnowmanShakesOffFreezingAndDashesOnceChargedWithFlamesBehind)
{
    CInstance* snowman = Spawn(Obj::obj_enemy_tank, 600, 100);
    ASSERT_TRUE(snowman);
    EXPECT_DOUBLE_EQ(Num(snowman, "hp"), 155);
    EXPECT_DOUBLE_EQ(Num(snowman, "size"), 32);
    EXPECT_DOUBLE_EQ(Num(snowman, "footstep"), 1);
    EXPECT_DOUBLE_EQ(Num(snowman, "target_rot"), Num(snowman, "phy_rotation"));
    SetOn(snowman->id, V::frozen, 1);
    Instance_PerformEvent(snowman, snowman, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(snowman, "frozen"), 0);
    // A bump into a player outside a dash brings the charge to 0.9 and
    // shoves the player 30 against the snowman's facing.
    {
        BuiltinRecorder pushes({"physics_apply_impulse"});
        Instance_PerformEvent(snowman, players[3], EVENT_COLLISION, Obj::obj_player);
        const double facing = -Num(snowman, "phy_rotation") * M_PI / 180;
        std::vector<std::vector<double>> shoves;
        for (const BuiltinRecorder::Call& call : pushes.Of("physics_apply_impulse"))
            if (std::abs(call.args.at(0) - Num(players[3], "x")) < 1e-3) shoves.push_back(call.args);
        ASSERT_EQ(shoves.size(), 1u);
        EXPECT_NEAR(shoves[0][2], -30 * std::cos(facing), 1e-3);
        EXPECT_NEAR(shoves[0][3], 30 * std::sin(facing), 1e-3);
    }
    EXPECT_DOUBLE_EQ(Num(snowman, "rhino_charge"), 0.9);
    SetOn(snowman->id, V::rhino_charge, 1);
    Instance_PerformEvent(snowman, snowman, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(snowman, "rhino_charge"), 0);
    EXPECT_NEAR(Num(snowman, "rhinoing"), 1 - 0.006, 1e-12);
    EXPECT_EQ(InstanceNumber(Obj::obj_flame_bullet_dragon), 5);
}

// Every dash step pulls each living player strictly within 75 of the snowman
// by -8 times the player's offset from it.
TEST_F(WavesTest, SnowmanDashPullsLivingPlayersWithin75TowardItsCentre)
{
    CInstance* snowman = Spawn(Obj::obj_enemy_tank, 1200, 800);
    ASSERT_TRUE(snowman);
    for (const double offset : {74.5, 75.0}) {
        Place(players[1], 1200, 800 + offset);
        SetOn(snowman->id, V::rhinoing, 0.5);
        SetOn(snowman->id, V::rhino_charge, 0);
        SetOn(snowman->id, V::frozen, 0);
        SetOnB(snowman->id, KWL_BVAR("phy_position_x"), 1200);
        SetOnB(snowman->id, KWL_BVAR("phy_position_y"), 800);
        BuiltinRecorder pushes({"physics_apply_impulse"});
        Instance_PerformEvent(snowman, snowman, EVENT_STEP, 0);
        const std::vector<BuiltinRecorder::Call> pulls = pushes.Of("physics_apply_impulse");
        ASSERT_EQ(pulls.size(), offset < 75 ? 1u : 0u) << offset;
        if (offset < 75) {
            EXPECT_NEAR(pulls[0].args[1], 800 + offset, 1e-3);
            EXPECT_NEAR(pulls[0].args[2], 0, 1e-3);
            EXPECT_NEAR(pulls[0].args[3], -8 * offset, 1e-2);
        }
    }
}

TEST_F(WavesTest, APausedMatchLeavesEveryKindsStepAlone)
{
    const int32_t kinds[] = {Obj::obj_enemy_robo, Obj::obj_enemy_robo_dummy, Obj::obj_enemy_dodgeball,
                             Obj::obj_enemy_ghost, Obj::obj_enemy_ninja, Obj::obj_enemy_footminion,
                             Obj::obj_enemy_tank, Obj::obj_enemy_spewer, Obj::obj_enemy_wizard,
                             Obj::obj_enemy_dragon, Obj::obj_enemy_abe};
    std::vector<CInstance*> enemies;
    for (int32_t k : kinds) enemies.push_back(Spawn(k, 700, 700));
    SetGlobal(V::game_pause, 1);
    for (CInstance* e : enemies) {
        ASSERT_TRUE(e);
        Instance_PerformEvent(e, e, EVENT_STEP, 0);
        EXPECT_DOUBLE_EQ(Num(e, "my_timer"), 0) << e->object_index;
        EXPECT_DOUBLE_EQ(Num(e, "dead_fd"), 0);
    }
    // Unpaused, each takes its common step and draws without a script error.
    SetGlobal(V::game_pause, 0);
    for (CInstance* e : enemies) {
        Instance_PerformEvent(e, e, EVENT_STEP, 0);
        EXPECT_DOUBLE_EQ(Num(e, "my_timer"), 1) << e->object_index;
        Instance_PerformEvent(e, e, EVENT_DRAW, 0);
    }
}

// A robot walks at its target on every second step, spd x (0.25 + lunge)
// along its facing, and swings its lower body by 9 a step to 50 and back;
// a dying one burns and sinks by 0.1 while above 0.1. The dummy also bobs.
TEST_F(WavesTest, RobotsWalkAtTheirTargetEverySecondStepSwayAndSinkWhileDying)
{
    const struct {
        int32_t kind;
        double lunge;  // before the step's decay of 0.05
    } rows[] = {{Obj::obj_enemy_robo, 0}, {Obj::obj_enemy_robo, 0.55}, {Obj::obj_enemy_robo_dummy, 0}};
    double x = 600;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " lunge " << row.lunge);
        CInstance* r = Spawn(row.kind, x += 200, 900);
        ASSERT_TRUE(r);
        const bool dummy = row.kind == Obj::obj_enemy_robo_dummy;
        for (const auto& [name, value] :
             {std::pair{"state", 2.0}, {"my_timer", 0.0}, {"move_dir", 40.0}, {"move_dir_2", 1.0}})
            Put(r, name, value);
        const double x0 = Num(r, "x"), y0 = Num(r, "y");
        Step(r);  // my_timer 1: it stands
        EXPECT_EQ(Num(r, "x"), x0);
        EXPECT_EQ(Num(r, "y"), y0);
        EXPECT_DOUBLE_EQ(Num(r, "move_dir"), 49);
        if (dummy) {
            EXPECT_DOUBLE_EQ(Num(r, "pulse"), -1);
        }
        Put(r, "lunge", row.lunge);
        Step(r);  // my_timer 2: it walks
        const double spd = Num(r, "spd");
        const double lunge = row.lunge > 0 ? row.lunge - 0.05 : 0;
        const double go = Num(r, "gospd");
        const double dir = Num(r, "godir");
        EXPECT_DOUBLE_EQ(go, spd * 0.25 + lunge * spd);
        EXPECT_DOUBLE_EQ(dir, -Num(r, "phy_rotation"));
        CInstance* target = InstanceIdMap_Get().Find(int32_t(Num(r, "target_id")));
        ASSERT_TRUE(target);
        const double toTarget = std::atan2(y0 - Num(target, "y"), Num(target, "x") - x0) * 180 / M_PI;
        EXPECT_NEAR(dir, toTarget < 0 ? toTarget + 360 : toTarget, 1e-3);
        EXPECT_NEAR(Num(r, "x"), x0 + go * std::cos(dir * M_PI / 180), 1e-3);
        EXPECT_NEAR(Num(r, "y"), y0 - go * std::sin(dir * M_PI / 180), 1e-3);
        EXPECT_DOUBLE_EQ(Num(r, "move_dir"), 58);
        if (dummy) {
            EXPECT_NEAR(Num(r, "pulse_sz"), 0.95, 1e-12);
        }
        Step(r);  // past 50: the swing turns
        EXPECT_DOUBLE_EQ(Num(r, "move_dir"), 58);
        EXPECT_DOUBLE_EQ(Num(r, "move_dir_2"), -1);
        Put(r, "dead", 1);
        Put(r, "height", 0.15);
        const int flames = Count(Obj::obj_flame_expl);
        Step(r, 2);
        EXPECT_NEAR(Num(r, "height"), 0.05, 1e-12);
        EXPECT_EQ(Count(Obj::obj_flame_expl), flames + 2);
    }
}

// The robot step reads its numbers as compiled code does: a value that is no
// number takes the runtime's conversions and operators, with their errors.
TEST_F(WavesTest, RobotStepRaisesTheConversionErrorsOfValuesThatAreNoNumbers)
{
    const RValue unset = Value_Unset();
    const struct {
        const char* what;
        int32_t kind;
        VariableId id;
        Val value;
        std::vector<std::string> errors;  // in order
        const char* after;                // what the walking step, then a dying one, leave
    } rows[] = {
        {"spd unset", Obj::obj_enemy_robo, V::spd, Val(unset),
         {"REAL argument is unset",
          "STRING argument is unset",
          "invalid type for += lhs= (type=16777215), rhs=0.00 (type=0)",
          "STRING argument is unset",
          "invalid type for *= lhs= (type=16777215), rhs=0.25 (type=0)",
          "REAL argument is unset",
          "STRING argument is unset",
          "invalid type for += lhs= (type=16777215), rhs=0 (type=0)",
          "REAL argument is unset",
          "REAL argument is unset",
          "STRING argument is unset",
          "invalid type for += lhs= (type=16777215), rhs=0.00 (type=0)"},
         "x=800 y=900 gospd=unset godir=97.13 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=800 y=900 gospd=unset godir=97.13 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"spd text", Obj::obj_enemy_robo, V::spd, Val("14"),
         {"unable to add a number to string",
          "invalid type for *= lhs=14 (type=1), rhs=0.25 (type=0)",
          "unable to add a number to string",
          "unable to add a number to string"},
         "x=995.08 y=886.89 gospd=14 godir=110.56 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=995.08 y=886.89 gospd=14 godir=110.56 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"lunge unset", Obj::obj_enemy_robo, V::lunge, Val(unset),
         {"REAL argument is unset",
          "STRING argument is unset",
          "invalid type for *= lhs= (type=16777215), rhs=14.00 (type=0)",
          "REAL argument is unset",
          "REAL argument is unset"},
         "x=1198.14 y=897.03 gospd=3.50 godir=122.01 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=1198.14 y=897.03 gospd=3.50 godir=122.01 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"move_dir_2 unset", Obj::obj_enemy_robo, V::move_dir_2, Val(unset),
         {"REAL argument is unset"},
         "x=1393.09 y=892.10 gospd=10.50 godir=131.19 move_dir=40 move_dir_2=unset pulse_sz=unset height=1.50 | "
         "x=1393.09 y=892.10 gospd=10.50 godir=131.19 move_dir=40 move_dir_2=unset pulse_sz=unset height=1.40"},
        {"move_dir_2 text", Obj::obj_enemy_robo, V::move_dir_2, Val("1"),
         {},
         "x=1592.15 y=893.02 gospd=10.50 godir=138.37 move_dir=40 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=1592.15 y=893.02 gospd=10.50 godir=138.37 move_dir=40 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"move_dir text", Obj::obj_enemy_robo, V::move_dir, Val("40"),
         {"unable to add a number to string"},
         "x=1791.51 y=893.82 gospd=10.50 godir=143.97 move_dir=40 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=1791.51 y=893.82 gospd=10.50 godir=143.97 move_dir=40 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"state text", Obj::obj_enemy_robo, V::state, Val("1"),
         {},
         "x=1991.06 y=894.50 gospd=10.50 godir=148.39 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=1991.06 y=894.50 gospd=10.50 godir=148.39 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"dead text", Obj::obj_enemy_robo, V::dead, Val("0"),
         {},
         "x=2200 y=900 gospd=unset godir=unset move_dir=40 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=2200 y=900 gospd=unset godir=unset move_dir=40 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"frozen unset", Obj::obj_enemy_robo, V::frozen, Val(unset),
         {"REAL argument is unset", "REAL argument is unset", "REAL argument is unset", "REAL argument is unset"},
         "x=2400 y=900 gospd=unset godir=unset move_dir=40 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=2400 y=900 gospd=unset godir=unset move_dir=40 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"my_timer text", Obj::obj_enemy_robo, V::my_timer, Val("1"),
         {"unable to add a number to string", "unable to add a number to string"},
         "x=2600 y=900 gospd=unset godir=unset move_dir=49 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=2600 y=900 gospd=unset godir=unset move_dir=49 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"target_id unset", Obj::obj_enemy_robo, V::target_id, Val(unset),
         {},
         "x=2790.00 y=896.79 gospd=10.50 godir=162.18 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=2790.00 y=896.79 gospd=10.50 godir=162.18 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"height unset", Obj::obj_enemy_robo, V::height, Val(unset),
         {"REAL argument is unset"},
         "x=2990.08 y=896.55 gospd=10.50 godir=160.82 move_dir=49 move_dir_2=1 pulse_sz=unset height=unset | "
         "x=2990.08 y=896.55 gospd=10.50 godir=160.82 move_dir=49 move_dir_2=1 pulse_sz=unset height=unset"},
        {"height text", Obj::obj_enemy_robo, V::height, Val("1"),
         {"invalid type for -= lhs=1 (type=1), rhs=0.10 (type=0)"},
         "x=3190.00 y=896.80 gospd=10.50 godir=162.26 move_dir=49 move_dir_2=1 pulse_sz=unset height=1 | "
         "x=3190.00 y=896.80 gospd=10.50 godir=162.26 move_dir=49 move_dir_2=1 pulse_sz=unset height=1"},
        {"pulse_sz unset", Obj::obj_enemy_robo_dummy, V::pulse_sz, Val(unset),
         {"REAL argument is unset",
          "STRING argument is unset",
          "invalid type for += lhs= (type=16777215), rhs=0.05 (type=0)",
          "REAL argument is unset",
          "STRING argument is unset",
          "invalid type for += lhs= (type=16777215), rhs=0.05 (type=0)"},
         "x=3397.12 y=899.15 gospd=3.00 godir=163.50 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.50 | "
         "x=3397.12 y=899.15 gospd=3.00 godir=163.50 move_dir=49 move_dir_2=1 pulse_sz=unset height=1.40"},
        {"pulse_rt text", Obj::obj_enemy_robo_dummy, V::pulse_rt, Val("1"),
         {},
         "x=3597.11 y=899.20 gospd=3.00 godir=164.58 move_dir=49 move_dir_2=1 pulse_sz=1 height=1.50 | "
         "x=3597.11 y=899.20 gospd=3.00 godir=164.58 move_dir=49 move_dir_2=1 pulse_sz=0.95 height=1.40"},
    };
    // The variables the step writes, as text.
    const auto state = [](CInstance* r) {
        std::string s;
        for (const char* name : {"x", "y", "gospd", "godir", "move_dir", "move_dir_2", "pulse_sz", "height"}) {
            Val v;
            Variable_GetById(reinterpret_cast<VTObjectBase*>(r), IdOf(name), ARRAY_INDEX_NONE, v.raw());
            s += std::string(s.empty() ? "" : " ") + name + "=";
            s += v.kind() == VALUE_UNSET ? "unset" : String(v).text();
        }
        return s;
    };
    double x = 600;
    for (const auto& row : rows) {
        CInstance* r = Spawn(row.kind, x += 200, 900);
        ASSERT_TRUE(r);
        for (const auto& [name, value] :
             {std::pair{"state", 2.0}, {"my_timer", 1.0}, {"move_dir", 40.0}, {"lunge", 0.55}})
            Put(r, name, value);
        Ctx c(r, r, "test");
        Set(c, row.id, row.value);
        std::vector<std::string> errors;
        {
            ErrorCapture capture;
            Step(r);
            for (const auto& e : capture.All()) errors.push_back(e.message);
        }
        std::string after = state(r);
        // A dying robot reads its height too.
        Put(r, "dead", 1);
        {
            ErrorCapture capture;
            Step(r);
            for (const auto& e : capture.All()) errors.push_back(e.message);
        }
        after += " | " + state(r);
        EXPECT_EQ(errors, row.errors) << row.what;
        EXPECT_EQ(after, row.after) << row.what;
    }
}

TEST_F(WavesTest, LunchLadyThrowsWhenChargedAndBurstsIntoGooWhenDestroyed)
{
    CInstance* lady = Spawn(Obj::obj_enemy_spewer, 400, 100);
    ASSERT_TRUE(lady);
    EXPECT_DOUBLE_EQ(Num(lady, "hp"), 56);
    EXPECT_DOUBLE_EQ(Num(lady, "shoot_now"), 140);
    SetOn(lady->id, V::shoot_now, 189);
    SetOn(lady->id, V::target_distance, 300);
    Instance_PerformEvent(lady, lady, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(lady, "shoot_now"), 0);
    const std::vector<CInstance*> balls = All(Obj::obj_gooball);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_DOUBLE_EQ(Num(balls[0], "spd"), 300);
    EXPECT_DOUBLE_EQ(Num(balls[0], "z"), 90);
    SetOn(ctrl->id, V::in_between_waves, 0);
    {
        Ctx c(lady, lady, "test");
        CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    EXPECT_EQ(InstanceNumber(Obj::obj_gooball), 4);
    EXPECT_EQ(InstanceNumber(Obj::obj_goop), 1);
    EXPECT_DOUBLE_EQ(GetGlobal(V::enemies_killed).real(), 1);
    EXPECT_DOUBLE_EQ(Num(ctrl, "in_between_waves"), 1);
}

// The ranged kinds keep their distance (lunge 0, not fleeing): the lunch lady
// backs off at 0.06 of her speed at 250 or nearer, the wizard at 0.04 at 150
// or nearer, the dragon slows to 0.05 at 180 or nearer; beyond, each walks in
// at 0.125 of its speed.
TEST_F(WavesTest, RangedKindsBackOffOrSlowWithinTheirDistanceAndWalkInBeyond)
{
    const struct {
        int32_t kind;
        double distance;
        double along;  // the step toward the target, negative: away
    } cases[] = {{Obj::obj_enemy_spewer, 249, -0.06},       {Obj::obj_enemy_spewer, 250, -0.06},
                 {Obj::obj_enemy_spewer, 250 + 5e-11, -0.06}, {Obj::obj_enemy_spewer, 250 + 1e-9, 0.125},
                 {Obj::obj_enemy_spewer, 400, 0.125},       {Obj::obj_enemy_wizard, 150, -0.04},
                 {Obj::obj_enemy_wizard, 150.5, 0.125},     {Obj::obj_enemy_dragon, 180, 0.05},
                 {Obj::obj_enemy_dragon, 180.5, 0.125}};
    double x = 0;
    for (const auto& k : cases) {
        CInstance* enemy = Spawn(k.kind, x += 300, 600);
        ASSERT_TRUE(enemy);
        SetOn(enemy->id, V::target_distance, k.distance);
        for (VariableId zero : {V::runaway, V::hitflash, V::lunge, V::state, V::shoot_now, V::frozen})
            SetOn(enemy->id, zero, 0);
        const double x0 = Num(enemy, "x"), y0 = Num(enemy, "y");
        Instance_PerformEvent(enemy, enemy, EVENT_STEP, 0);
        // It faces its target (phy_rotation = -direction to it) and steps along or against that.
        const double toward = -Num(enemy, "phy_rotation") * M_PI / 180;
        const double moved = (Num(enemy, "x") - x0) * std::cos(toward) - (Num(enemy, "y") - y0) * std::sin(toward);
        EXPECT_NEAR(moved, k.along * Num(enemy, "spd"), 1e-3) << "kind " << k.kind << " at " << k.distance;
    }
}

// A full charge attacks only a target strictly within reach, in clear sight:
// the lunch lady's goo ball within 750, the wizard's bolt within 450, the
// dragon's fire wall within 400 (from 80 on); out of reach the charge waits.
TEST_F(WavesTest, RangedKindsAttackOnlyATargetStrictlyWithinReach)
{
    const struct {
        int32_t kind;
        double reach;
        int32_t made;  // what the attack creates
    } rows[] = {{Obj::obj_enemy_spewer, 750, Obj::obj_gooball},
                {Obj::obj_enemy_wizard, 450, Obj::obj_bullet_wiz},
                {Obj::obj_enemy_dragon, 400, Obj::obj_firewall}};
    double x = 0;
    for (const auto& row : rows) {
        for (const double distance : {row.reach - 0.5, row.reach}) {
            CInstance* enemy = Spawn(row.kind, x += 300, 600);
            ASSERT_TRUE(enemy);
            SetOn(enemy->id, V::target_distance, distance);
            SetOn(enemy->id, V::state, 2);  // the line to the target is clear
            SetOn(enemy->id, V::shoot_now, GetOf(enemy->id, V::shoot_rate));
            const int before = InstanceNumber(row.made);
            Instance_PerformEvent(enemy, enemy, EVENT_STEP, 0);
            const bool attacks = distance < row.reach;
            EXPECT_EQ(InstanceNumber(row.made) - before, attacks ? 1 : 0) << "kind " << row.kind << " at " << distance;
            EXPECT_DOUBLE_EQ(Num(enemy, "shoot_now"), attacks ? 0 : Num(enemy, "shoot_rate"));
        }
    }
}

TEST_F(WavesTest, WaterHurtsTheDragonMoreThanOtherEnemiesOncePerShot)
{
    CInstance* dragon = Spawn(Obj::obj_enemy_dragon, 800, 800);
    CInstance* robot = Spawn(Obj::obj_enemy_robo, 900, 900);
    ASSERT_TRUE(dragon && robot);
    EXPECT_DOUBLE_EQ(Num(dragon, "hp"), 70);
    EXPECT_DOUBLE_EQ(Num(dragon, "thaw_rt"), 0.015);
    const struct {
        CInstance* enemy;
        double fishy, loss;
    } cases[] = {{dragon, 0, 2.2}, {dragon, 1, 3.5}, {robot, 0, 1.5}, {robot, 1, 2.4}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::dream_pool, t.fishy, ArrayIndex_Make(4, 2));
        CInstance* shot = harness->Create(Obj::obj_water_bullet, 0, 0);
        SetOn(shot->id, V::hit, 0);
        // A shot at rest does nothing and keeps its hit.
        const double before = Num(t.enemy, "hp");
        Instance_PerformEvent(t.enemy, shot, EVENT_COLLISION, Obj::obj_water_bullet);
        EXPECT_DOUBLE_EQ(Num(t.enemy, "hp"), before);
        SetOnB(shot->id, KWL_BVAR("phy_linear_velocity_x"), 90);
        ASSERT_GT(Num(shot, "phy_speed"), 1.2);
        Instance_PerformEvent(t.enemy, shot, EVENT_COLLISION, Obj::obj_water_bullet);
        Instance_PerformEvent(t.enemy, shot, EVENT_COLLISION, Obj::obj_water_bullet);
        EXPECT_NEAR(Num(t.enemy, "hp"), before - t.loss, 1e-9);
    }
}

TEST_F(WavesTest, AxeManSmashesTheGroundAheadOnTheFifthStepOfASwing)
{
    CInstance* abe = Spawn(Obj::obj_enemy_abe, 180, 100);
    ASSERT_TRUE(abe);
    EXPECT_DOUBLE_EQ(Num(abe, "hp"), 90);
    EXPECT_DOUBLE_EQ(Num(abe, "hurt_ht"), 78);
    EXPECT_DOUBLE_EQ(Num(abe, "alarm", 4), 10);
    // A swing starts only with the target strictly within 160.
    for (const double distance : {160.0, 159.5}) {
        SetOn(abe->id, V::target_distance, distance);
        SetOn(abe->id, V::axe_timer, 0);
        SetOn(abe->id, V::axe_swing, 0);
        Instance_PerformEvent(abe, abe, EVENT_ALARM, 4);
        EXPECT_DOUBLE_EQ(Num(abe, "axe_swing"), distance < 160 ? 1 : 0) << distance;
    }
    SetOn(abe->id, V::frozen, 1);  // held in place, facing the player at 100, 100
    for (int i = 0; i < 4; ++i) Instance_PerformEvent(abe, abe, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(abe, "axe_swing"), 1);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 100);
    Instance_PerformEvent(abe, abe, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(abe, "axe_swing"), 0);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 75);
    EXPECT_EQ(InstanceNumber(Obj::obj_groundcrack), 1);
}

TEST_F(WavesTest, StompingFootHoversFallsStompsOnceRestsRisesAndVanishes)
{
    // The giant foot has a model of its own, apart from the minions' foot.
    Val big;
    {
        Ctx p(ctrlp, ctrlp, "test");
        big = CallBuiltin(p, KWL_BUILTIN("d3d_model_create"), {});
        Set(p, V::mdl_enemy_footminion_big, big);
    }
    ASSERT_NE(big.real(), Num(ctrlp, "mdl_enemy_footminion"));
    CInstance* foot = Spawn(Obj::obj_footstomp, 1500, 1500);  // far from every player
    ASSERT_TRUE(foot);
    const struct {
        const char* name;
        double value;
    } record[] = {{"z", 1000}, {"drop", 20},  {"delay_stomp", 50}, {"stomped", 0}, {"delay_goup", 50},
                  {"goup", 0}, {"sz", 80},    {"born_fd", 0}};
    for (const auto& r : record) EXPECT_DOUBLE_EQ(Num(foot, r.name), r.value) << r.name;
    const double dir = Num(foot, "dir");
    EXPECT_TRUE(dir >= 0 && dir < 360);
    EXPECT_DOUBLE_EQ(Num(foot, "my_mdl"), big.real());
    {
        BuiltinRecorder rec({"d3d_model_draw"});
        Instance_PerformEvent(foot, foot, EVENT_DRAW, 0);
        const std::vector<BuiltinRecorder::Call> drawn = rec.Of("d3d_model_draw");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].args[0], big.real());
    }

    // The step after which each check holds, counted from creation.
    const struct {
        int step;
        double z, delayStomp, stomped, delayGoup, goup;
    } timeline[] = {{50, 1000, 0, 0, 50, 0},  {51, 979, 0, 0, 50, 0},   {79, -15, 0, 0, 50, 0},
                    {80, 0, 0, 1, 49, 0},     {129, 0, 0, 1, 0, 0},     {130, 0, 0, 1, 0, 1},
                    {162, 52.8, 0, 1, 0, 1}};
    int step = 0;
    for (const auto& t : timeline) {
        while (step < t.step) {
            Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
            Instance_PerformEvent(foot, foot, EVENT_DRAW, 0);
            ++step;
        }
        EXPECT_NEAR(Num(foot, "z"), t.z, 1e-9) << "step " << step;
        EXPECT_DOUBLE_EQ(Num(foot, "delay_stomp"), t.delayStomp) << "step " << step;
        EXPECT_DOUBLE_EQ(Num(foot, "stomped"), t.stomped) << "step " << step;
        EXPECT_DOUBLE_EQ(Num(foot, "delay_goup"), t.delayGoup) << "step " << step;
        EXPECT_DOUBLE_EQ(Num(foot, "goup"), t.goup) << "step " << step;
        if (step == 80) {
            EXPECT_GE(Num(foot, "my_fix"), 0) << "the landed foot has its box";
            EXPECT_NEAR(Num(foot, "phy_rotation"), -dir, 1e-4);
            EXPECT_EQ(InstanceNumber(Obj::obj_footstomp), 1);
        }
    }
    // The warning column stopped growing at the stomp.
    const double grown = Num(foot, "born_fd");
    EXPECT_GT(grown, 0.99);
    EXPECT_LT(grown, 1);
    while (step < 271) {
        Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
        ++step;
    }
    EXPECT_NEAR(Num(foot, "z"), 1001.1, 1e-6);
    EXPECT_EQ(InstanceNumber(Obj::obj_footstomp), 1);
    Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_EQ(InstanceNumber(Obj::obj_footstomp), 0);
    for (CInstance* p : players) EXPECT_DOUBLE_EQ(Num(p, "hp"), 100);
}

TEST_F(WavesTest, StompingFootKnocksAndHurtsOnlyPlayersWithin140AndOnlyOnce)
{
    SetOn(ctrl->id, V::sfx5, GetOf(ctrl->id, V::sfx1));
    SetOn(ctrl->id, V::sfx_music, GetOf(ctrl->id, V::sfx1));
    CInstance* foot = Spawn(Obj::obj_footstomp, 300, 300);
    ASSERT_TRUE(foot);
    const struct {
        double x, y, aiOn, hurt, hp;
        double hpAfter;
        bool knocked;
    } cases[] = {
        {200, 300, 0, 0, 100, 64, true},   // a human who is up: hurt, pad rumbles
        {300, 400, 1, 1, 100, 100, true},  // already hurt: knocked only
        {440, 300, 1, 0, 100, 100, false}, // exactly 140 away: untouched
        {300, 200, 1, 0, 20, 0, true},     // brought to 0: goes down
    };
    for (int i = 0; i < 4; ++i) {
        Place(players[i], cases[i].x, cases[i].y);
        SetOn(players[i]->id, V::ai_on, cases[i].aiOn);
        SetOn(players[i]->id, V::hurt, cases[i].hurt);
        SetOn(players[i]->id, V::hp, cases[i].hp);
        SetOnB(players[i]->id, KWL_BVAR("alarm"), -1, 0);
        SetOn(players[i]->id, V::controller_id, i);
    }
    CInstance* nearShield = harness->Create(Obj::obj_bubbleshield, 300, 439);
    CInstance* farShield = harness->Create(Obj::obj_bubbleshield, 300, 440);
    SetOn(foot->id, V::delay_stomp, 0);
    SetOn(foot->id, V::z, 0);
    Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(foot, "stomped"), 1);
    EXPECT_TRUE(nearShield->destroyed);
    EXPECT_FALSE(farShield->destroyed);
    for (int i = 0; i < 4; ++i) {
        const auto& t = cases[i];
        EXPECT_DOUBLE_EQ(Num(players[i], "hp"), t.hpAfter) << "player " << i;
        const double vx = Num(players[i], "phy_linear_velocity_x");
        const double vy = Num(players[i], "phy_linear_velocity_y");
        const double away = vx * (t.x - 300) + vy * (t.y - 300);
        if (t.knocked)
            EXPECT_GT(away, 0) << "player " << i << " is pushed away from the spot";
        else
            EXPECT_DOUBLE_EQ(std::hypot(vx, vy), 0) << "player " << i;
    }
    EXPECT_DOUBLE_EQ(Num(players[0], "hurt"), 1);
    EXPECT_DOUBLE_EQ(Num(players[0], "alarm", 0), 8);
    EXPECT_DOUBLE_EQ(Num(players[3], "dead"), 1);
    EXPECT_DOUBLE_EQ(Num(players[3], "alarm", 0), -1) << "no rumble for a player going down";
    // Resting on the ground: nobody is hurt again.
    SetOn(players[0]->id, V::hurt, 0);
    for (int i = 0; i < 5; ++i) Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 64);
    EXPECT_DOUBLE_EQ(Num(foot, "z"), 0);
    EXPECT_DOUBLE_EQ(Num(foot, "delay_goup"), 44);
}

TEST_F(WavesTest, StompingFootHoverPushesOnlyNearbyBotsThatAreUpAndAPauseFreezesItsTimers)
{
    CInstance* foot = Spawn(Obj::obj_footstomp, 300, 300);
    ASSERT_TRUE(foot);
    const struct {
        double x, y, aiOn, hurt;
        bool flees;
    } cases[] = {{200, 300, 1, 0, true},    // a bot 100 away
                 {300, 400, 0, 0, false},   // a human
                 {300, 200, 1, 1, false},   // a hurt bot
                 {410, 300, 1, 0, false}};  // a bot 110 away
    for (int i = 0; i < 4; ++i) {
        Place(players[i], cases[i].x, cases[i].y);
        SetOn(players[i]->id, V::ai_on, cases[i].aiOn);
        SetOn(players[i]->id, V::hurt, cases[i].hurt);
        SetOn(players[i]->id, V::move_rot, -1);
        SetOn(players[i]->id, V::sfx_p_1, GetOf(ctrl->id, V::sfx1));
    }
    // The first 15 hover steps leave everyone alone.
    for (int i = 0; i < 15; ++i) Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(players[0], "phy_linear_velocity_x"), 0);
    Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(foot, "delay_stomp"), 34);
    for (int i = 0; i < 4; ++i) {
        const double vx = Num(players[i], "phy_linear_velocity_x");
        const double vy = Num(players[i], "phy_linear_velocity_y");
        if (cases[i].flees)
            EXPECT_LT(vx, 0) << "player " << i;
        else
            EXPECT_DOUBLE_EQ(std::hypot(vx, vy), 0) << "player " << i;
    }
    // Fleeing bots dash now and then, turned straight away from the spot.
    {
        Ctx c(ctrl, ctrl, "test");
        CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {7});
    }
    for (int i = 0; i < 33; ++i) Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(players[0], "move_rot"), 180);
    for (int i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(Num(players[i], "move_rot"), -1) << "player " << i;
    // Paused: no timer runs, only the warning column keeps growing.
    SetGlobal(V::game_pause, 1);
    const double grown = Num(foot, "born_fd");
    Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(foot, "delay_stomp"), 1);
    EXPECT_DOUBLE_EQ(Num(foot, "z"), 1000);
    EXPECT_GT(Num(foot, "born_fd"), grown);
}

TEST_F(WavesTest, MeleeWeaponsHurtFlashKnockAndChargeAmmoOncePerCoolDown)
{
    const double k = 20;  // each weapon's origin lies 20 left of its enemy
    const struct {
        int32_t weapon;
        VariableId gate;
        double pass, fail;
        VariableId timer, ammo;
        double cost;
        double firstLoss, nextLoss;  // hp lost on the timed hit, then during the cool-down (-1: not checked)
        double knock;
    } cases[] = {
        {Obj::obj_sword, V::hurtstuff, 1, 0, V::sworddmgtimer, V::ammo_3, 0.05, 2.8, 2.8, 10},
        {Obj::obj_bat, V::hurtstuff, 1, 0, V::batdmgtimer, V::ammo_22, 0.07, -1, 9, 80},
        {Obj::obj_pillow, V::hurtstuff, 1, 0, V::pillowdmgtimer, V::ammo_26, 0.05, 4.5, 0, 10},
        {Obj::obj_fist_l, V::gogogo, 0.3, 0.25, -1, -1, 0, 1, 1, 5},
        {Obj::obj_boxingglove_r, V::fast, 1, 0, -1, -1, 0, 8, 8, 7},
        {Obj::obj_boxingglove_l, V::fast, 1, 0, -1, -1, 0, 8, 8, 7},
    };
    double perUnit = -1;  // the push of one unit of knock factor, the same for every weapon
    double y = 300;
    for (const auto& t : cases) {
        y += 300;
        CInstance* enemy = Spawn(Obj::obj_enemy_robo, 400, y);
        CInstance* weapon = harness->Create(t.weapon, float(400 - k), float(y));
        ASSERT_TRUE(enemy && weapon);
        SCOPED_TRACE(t.weapon);
        SetOn(enemy->id, V::hp, 100);
        SetOn(enemy->id, V::z, 0);
        SetOn(weapon->id, V::player_id, players[0]->id);
        for (VariableId a : {V::ammo_3, V::ammo_22, V::ammo_26}) SetOn(players[0]->id, a, 1);
        // A fist reaches the event through its parent.
        const int32_t event = t.weapon == Obj::obj_fist_l ? Obj::obj_fist : t.weapon;
        auto hit = [&] { Instance_PerformEvent(enemy, weapon, EVENT_COLLISION, event); };
        auto vx = [&] { return Num(enemy, "phy_linear_velocity_x"); };

        // Not moving in a hurting way: nothing.
        SetOn(weapon->id, t.gate, t.fail);
        if (t.timer >= 0) SetOn(weapon->id, t.timer, 1);
        hit();
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), 100);
        EXPECT_DOUBLE_EQ(Num(enemy, "hitflash"), 0);
        EXPECT_DOUBLE_EQ(vx(), 0);

        SetOn(weapon->id, t.gate, t.pass);
        hit();
        if (t.firstLoss >= 0) {
            EXPECT_NEAR(Num(enemy, "hp"), 100 - t.firstLoss, 1e-9);
        }
        EXPECT_DOUBLE_EQ(Num(enemy, "hitflash"), 1);
        EXPECT_GT(vx(), 0) << "pushed away from the weapon";
        if (t.timer >= 0) {
            EXPECT_DOUBLE_EQ(Num(weapon, "alarm", 0), 15);
            EXPECT_DOUBLE_EQ(GetOf(weapon->id, t.timer).real(), 0);
            EXPECT_NEAR(GetOf(players[0]->id, t.ammo).real(), 1 - t.cost, 1e-9);
        }
        // A second contact in the cool-down: the every-contact effects only.
        const double hpBefore = Num(enemy, "hp");
        const double vBefore = vx();
        hit();
        EXPECT_NEAR(Num(enemy, "hp"), hpBefore - t.nextLoss, 1e-9);
        if (t.timer >= 0) {
            EXPECT_NEAR(GetOf(players[0]->id, t.ammo).real(), 1 - t.cost, 1e-9) << "charged once";
        }
        const double push = (vx() - vBefore) / t.knock;
        if (perUnit < 0) perUnit = push;
        EXPECT_NEAR(push, perUnit, 1e-6 * perUnit) << "knock factor " << t.knock;

        // A dead enemy takes nothing.
        SetOn(enemy->id, V::dead, 1);
        const double hpDead = Num(enemy, "hp");
        const double vDead = vx();
        hit();
        EXPECT_DOUBLE_EQ(Num(enemy, "hp"), hpDead);
        EXPECT_DOUBLE_EQ(vx(), vDead);
    }
    EXPECT_GT(perUnit, 0);
}

TEST_F(WavesTest, MeleeSuperpowersRollOnTimedHitsForSwungWeaponsAndOnEveryFistContact)
{
    SetOn(ctrl->id, V::dream_pool, 1, ArrayIndex_Make(13, 2));
    SetOn(ctrl->id, V::dream_pool, 1, ArrayIndex_Make(14, 2));
    CInstance* swordTarget = Spawn(Obj::obj_enemy_robo, 400, 600);
    CInstance* sword = harness->Create(Obj::obj_sword, 380, 600);
    SetOn(sword->id, V::player_id, players[0]->id);
    SetOn(sword->id, V::hurtstuff, 1);
    SetOn(sword->id, V::sworddmgtimer, 0);  // in its cool-down
    SetOn(swordTarget->id, V::hp, 1000);
    SetOn(swordTarget->id, V::z, 0);
    for (int i = 0; i < 30; ++i) Instance_PerformEvent(swordTarget, sword, EVENT_COLLISION, Obj::obj_sword);
    EXPECT_DOUBLE_EQ(Num(swordTarget, "onfire"), 0);
    EXPECT_DOUBLE_EQ(Num(swordTarget, "frozen"), 0);
    // Too high for the sword: not hurt, not pushed.
    SetOn(swordTarget->id, V::z, 32);
    const double hp = Num(swordTarget, "hp");
    Instance_PerformEvent(swordTarget, sword, EVENT_COLLISION, Obj::obj_sword);
    EXPECT_DOUBLE_EQ(Num(swordTarget, "hp"), hp);

    CInstance* fistTarget = Spawn(Obj::obj_enemy_robo, 400, 900);
    CInstance* fist = harness->Create(Obj::obj_fist_r, 380, 900);
    SetOn(fist->id, V::gogogo, 1);
    SetOn(fistTarget->id, V::hp, 1000);
    for (int i = 0; i < 30; ++i) Instance_PerformEvent(fistTarget, fist, EVENT_COLLISION, Obj::obj_fist);
    EXPECT_DOUBLE_EQ(Num(fistTarget, "onfire"), 1);
    EXPECT_DOUBLE_EQ(Num(fistTarget, "frozen"), 1);
}

TEST_F(WavesTest, EnemiesArePushedFromEachOtherAndFromTheFirstWallContactPoint)
{
    CInstance* a = Spawn(Obj::obj_enemy_robo, 400, 400);
    CInstance* b = Spawn(Obj::obj_enemy_robo, 430, 440);
    ASSERT_TRUE(a && b);
    SetOn(a->id, V::dead, 1);  // state does not matter
    Instance_PerformEvent(a, b, EVENT_COLLISION, Obj::obj_enemy);
    Instance_PerformEvent(b, a, EVENT_COLLISION, Obj::obj_enemy);
    const double ax = Num(a, "phy_linear_velocity_x"), ay = Num(a, "phy_linear_velocity_y");
    const double bx = Num(b, "phy_linear_velocity_x"), by = Num(b, "phy_linear_velocity_y");
    EXPECT_LT(ax, 0);
    EXPECT_NEAR(ay / ax, 40.0 / 30.0, 1e-4);
    EXPECT_NEAR(ax, -bx, 1e-6 * std::fabs(ax));
    EXPECT_NEAR(ay, -by, 1e-6 * std::fabs(ay));
    EXPECT_DOUBLE_EQ(Num(a, "hp"), Num(b, "hp"));

    // A wall contact with two points: only the first one (10 right of the
    // enemy) counts, so the push is straight left, 16 times the offset (the
    // snowman's own handler 100 times).
    CInstance* wall = harness->Create(Obj::obj_wall_generic, 900, 900);
    ASSERT_TRUE(wall);
    CPhysicsWorld* world = Physics_ActiveWorld();
    ASSERT_TRUE(world);
    const struct {
        int32_t kind;
        double factor;
    } rows[] = {{Obj::obj_enemy_robo, 16}, {Obj::obj_enemy_tank, 100}};
    for (const auto& row : rows) {
        CInstance* c = Spawn(row.kind, 800, 800);
        ASSERT_TRUE(c && c->physicsObject);
        PhysicsContact contact{};
        contact.manifoldCount = 1;
        contact.fixtureA = c->physicsObject->body->GetFixtureList();
        contact.fixtureB = contact.fixtureA;
        contact.manifolds[0].pointCount = 2;
        const float m = world->pixelToMetre;
        contact.summaries[0] = {1, 0, 810 * m, 800 * m, 800 * m, 900 * m};
        world->currentContact = &contact;
        BuiltinRecorder pushes({"physics_apply_impulse"});
        Instance_PerformEvent(c, wall, EVENT_COLLISION, Obj::obj_wall);
        world->currentContact = nullptr;
        EXPECT_LT(Num(c, "phy_linear_velocity_x"), 0) << row.kind;
        EXPECT_NEAR(Num(c, "phy_linear_velocity_y"), 0, 1e-6);
        const std::vector<BuiltinRecorder::Call> push = pushes.Of("physics_apply_impulse");
        ASSERT_EQ(push.size(), 1u);
        EXPECT_NEAR(push[0].args[2], -10 * row.factor, 1e-3 * row.factor) << row.kind;
        EXPECT_NEAR(push[0].args[3], 0, 1e-3 * row.factor);
        RoomInstances_Delete(ActiveRoom, c);
    }
}

// PACKIN (superpower 20): a destroyed enemy drops a weapon when its one draw
// of random(1) is above 0.88; seeds whose first draw lies just either side.
TEST_F(WavesTest, PackinDropsAWeaponOnlyWhenTheEnemysDrawIsAbove088)
{
    Spawn(Obj::obj_enemy_robo, 100, 100);  // another enemy stays: no wave end
    Ctx c(ctrl, ctrl, "test");
    auto seedFor = [&](double low, double high) {
        for (int32_t seed = 1; seed < 100000; ++seed) {
            CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {seed});
            const double r = CallBuiltin(c, KWL_BUILTIN("random"), {1}).real();
            if (r > low && r < high) return seed;
        }
        return -1;
    };
    const int32_t below = seedFor(0.875, 0.8799), above = seedFor(0.8801, 0.885);
    ASSERT_GE(below, 0);
    ASSERT_GE(above, 0);
    const struct {
        int32_t power, seed;
        bool drops;
    } rows[] = {{1, above, true}, {1, below, false}, {0, above, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.power) + " seed " + std::to_string(row.seed));
        Set(c, V::dream_pool, 20, 2, row.power);
        CInstance* enemy = Spawn(Obj::obj_enemy_robo, 400, 400);
        SetOn(enemy->id, V::frozen, 1);  // no corpse: the drop's draw is the first
        const int before = InstanceNumber(Obj::obj_pickup);
        CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {row.seed});
        kwl_Object_obj_enemy_Destroy_0(enemy, enemy);
        ASSERT_EQ(InstanceNumber(Obj::obj_pickup) - before, row.drops ? 1 : 0);
        if (row.drops) {
            const Val blue = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_blue});
            EXPECT_TRUE(Eq(GameHarness::Read(All(Obj::obj_pickup).back(), "tex"), blue));
        }
        RoomInstances_Delete(ActiveRoom, enemy);
    }
    Set(c, V::dream_pool, 20, 2, 0);
}

// The strikes that land a set distance ahead of an enemy reach the players
// strictly within their radius of that point, each pushed at its own position
// by the strike's push along the enemy's facing and hurt once.
TEST_F(WavesTest, EnemyStrikesReachOnlyPlayersWithinTheirRadiusAndPushThemAlong)
{
    enum Kind { Ninja, AxeMan, FootMinion, Dragon };
    const struct {
        Kind kind;
        double radius;  // around the strike point
        double push;    // the impulse's length along the facing
        double lost;    // hp taken
    } rows[] = {{Ninja, 60, 40 * 50, 16},
                {AxeMan, 90, 80 * 175, 25},
                {FootMinion, 65, 10 * 300, 14},
                {Dragon, 80, 40 * 100, 25}};  // the dragon's burst, charged and up close
    for (const auto& row : rows) {
        for (const double offset : {row.radius - 0.5, row.radius}) {
            SCOPED_TRACE(testing::Message() << "kind " << row.kind << " at " << offset);
            for (CInstance* p : players) {
                SetOn(p->id, V::hurt, 0);
                SetOn(p->id, V::hp, 100);
            }
            // players[0] at (100, 100) is the target and stands on the strike
            // point; players[1] stands `offset` to the side of it.
            Place(players[0], 100, 100);
            Place(players[1], 100, 100 + offset);
            BuiltinRecorder pushes({"physics_apply_impulse"});
            if (row.kind == Ninja) {
                CInstance* ninja = Spawn(Obj::obj_enemy_ninja, 140, 100);
                ASSERT_TRUE(ninja);
                SetOn(ninja->id, V::axe_swing, 1);
                SetOn(ninja->id, V::axe_swing_rot, 1);
                SetOn(ninja->id, V::frozen, 0.5);
                Instance_PerformEvent(ninja, ninja, EVENT_STEP, 0);
                RoomInstances_Delete(ActiveRoom, ninja);
            } else if (row.kind == AxeMan) {
                CInstance* abe = Spawn(Obj::obj_enemy_abe, 180, 100);
                ASSERT_TRUE(abe);
                SetOn(abe->id, V::target_distance, 80);
                SetOn(abe->id, V::axe_timer, 0);
                Instance_PerformEvent(abe, abe, EVENT_ALARM, 4);
                SetOn(abe->id, V::frozen, 1);
                for (int i = 0; i < 5; ++i) Instance_PerformEvent(abe, abe, EVENT_STEP, 0);
                RoomInstances_Delete(ActiveRoom, abe);
            } else if (row.kind == Dragon) {
                CInstance* dragon = Spawn(Obj::obj_enemy_dragon, 140, 100);
                ASSERT_TRUE(dragon);
                SetOn(dragon->id, V::shoot_now, GetOf(dragon->id, V::shoot_rate));
                SetOn(dragon->id, V::just_shot, 0);
                SetOn(dragon->id, V::target_distance, 40);  // its sight check's measure
                SetOn(dragon->id, V::frozen, 0);
                Instance_PerformEvent(dragon, dragon, EVENT_STEP, 0);
                EXPECT_DOUBLE_EQ(Num(dragon, "just_shot"), 1) << "it burst";
                RoomInstances_Delete(ActiveRoom, dragon);
            } else {
                CInstance* foot = Spawn(Obj::obj_enemy_footminion, 110, 100);
                ASSERT_TRUE(foot);
                Instance_PerformEvent(foot, foot, EVENT_STEP, 0);
                RoomInstances_Delete(ActiveRoom, foot);
            }
            EXPECT_DOUBLE_EQ(Num(players[0], "hp"), 100 - row.lost);
            const bool reached = offset < row.radius;
            EXPECT_DOUBLE_EQ(Num(players[1], "hp"), reached ? 100 - row.lost : 100);
            std::vector<std::vector<double>> onSide;
            for (const BuiltinRecorder::Call& call : pushes.Of("physics_apply_impulse"))
                if (std::abs(call.args.at(1) - (100 + offset)) < 1e-3) onSide.push_back(call.args);
            EXPECT_EQ(onSide.size(), reached ? 1u : 0u);
            if (reached && onSide.size() == 1) {
                // Facing west, towards the target.
                EXPECT_NEAR(onSide[0][0], 100, 1e-3);
                EXPECT_NEAR(onSide[0][2], -row.push, 0.05);
                EXPECT_NEAR(onSide[0][3], 0, 0.05);
            }
        }
    }
}
