// Portals, presents, pickups and the world's furniture, run on the real engine
// with the game's data. The match controller, the session controller and the
// players are set up by their variables, as their own Create events leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/match_controllers.h"
#include "tests/support/pinned_random.h"

using namespace kwl;

namespace {

class PickupsTest : public MatchControllersTest {
protected:
    void SetUp() override
    {
        MatchControllersTest::SetUp();
        if (HasFatalFailure()) return;
        Ctx c(ctrl, ctrl, "test");
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_ach, ctrlp));
        MakeEmitters({V::sfx1, V::sfx4, V::sfx6, V::sfx7, V::sfx10});
        const struct {
            VariableId id;
            double value;
        } start[] = {{V::anticlip, 0},   {V::anticlip2, 0},    {V::anticlip7, 0},  {V::battlecried, 0},
                     {V::spawning, 1},   {V::day_var, 1},      {V::max_enemies, 120}, {V::portal_schedule_period, 3},
                     {V::tutorial_over, 1}, {V::cam_fpsmode, 0}, {V::xx_p, 640},     {V::yy_p, 640}};
        for (const auto& s : start) Set(c, s.id, s.value);
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies, ctrl));
        for (int32_t k = 0; k <= 41; ++k) Set(c, V::dream_pool, k, 2, 0);
        ShareModel({V::mdl_enemy_robo_bottom, V::mdl_enemy_robo_top, V::mdl_enemy_dodgeball});
        ShareTexture(Bg::bg_white, {V::tex_enemy_robo, V::tex_enemy_dodgeball});
        SetOn(ctrlp->id, V::cheats_enable, 0);
        SetGlobal(V::game_pause, 0);
        SetGlobal(V::difficulty_level, 2);
        SetGlobal(V::players_alive, 1);
        SetGlobal(V::is_ps4, 0);
        player = harness->Create(Obj::obj_player, 100, 100);
        SetOn(player->id, V::dead, 0);
        SetOn(player->id, V::hp, 100);
        SetOn(player->id, V::max_hp, 100);
        SetGlobal(V::player1isme, player->id);
    }

    // The alarm fires as the engine fires it: the counter reads -1 meanwhile.
    static void FireAlarm(CInstance* i, int32_t n)
    {
        Put(i, "alarm", -1, n);
        Instance_PerformEvent(i, i, EVENT_ALARM, n);
    }

    CInstance* player = nullptr;
};

}  // namespace

// ---- Enemy spawn portal -------------------------------------------------------------------

TEST_F(PickupsTest, PortalCreateChargesFasterInTheFirstPeriod)
{
    const struct {
        double period, timerLow, timerHigh, rate;
    } cases[] = {{3, 260, 280, 300}, {1, 140, 140, 180}, {0, 260, 280, 300}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::portal_schedule_period, t.period);
        CInstance* p = Spawn(Obj::obj_portal, 300, 300);
        EXPECT_GE(Num(p, "spawn_timer"), t.timerLow) << t.period;
        EXPECT_LE(Num(p, "spawn_timer"), t.timerHigh) << t.period;
        EXPECT_DOUBLE_EQ(Num(p, "spawn_rate"), t.rate) << t.period;
        const struct {
            const char* name;
            double value;
        } fixed[] = {{"delay", 420}, {"spawn_rate_min", 150}, {"spawn_amt", 1},  {"spawned_amt", 0},
                     {"rapid_spawn_max", 4}, {"rapid_spawn", 0}, {"enemy_type", 1}, {"force_special", 0},
                     {"born", 0},    {"pop", 1},              {"pulse", 0},     {"pulsedir", 1},
                     {"rate", 1},    {"spawning", 0},         {"my_time", 0}};
        for (const auto& f : fixed) EXPECT_DOUBLE_EQ(Num(p, f.name), f.value) << f.name;
        EXPECT_GE(Num(p, "my_tex_num"), 0);
        EXPECT_LE(Num(p, "my_tex_num"), 7);
    }
}

TEST_F(PickupsTest, PortalWaitsOutItsDelayThenChargesArmsAndSpawnsABurstAndClosesAtItsQuota)
{
    CInstance* p = Spawn(Obj::obj_portal, 300, 300);
    Put(p, "spawn_timer", 280);
    Step(p, 419);
    EXPECT_DOUBLE_EQ(Num(p, "delay"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "my_time"), 0) << "no charge during the delay";
    EXPECT_DOUBLE_EQ(Num(p, "spawn_timer"), 280);
    EXPECT_DOUBLE_EQ(Num(p, "born"), 1) << "opened long ago";
    EXPECT_EQ(InstanceNumber(Obj::obj_portal_dust), 0);
    Step(p);  // the delay reaches 0 and this step already charges
    EXPECT_DOUBLE_EQ(Num(p, "my_time"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "spawn_timer"), 281);
    EXPECT_EQ(InstanceNumber(Obj::obj_portal_dust), 1);
    Step(p, 18);
    EXPECT_DOUBLE_EQ(Num(p, "spawn_timer"), 299);
    EXPECT_DOUBLE_EQ(Num(p, "alarm", 0), -1);
    Step(p);
    EXPECT_DOUBLE_EQ(Num(p, "spawn_timer"), 300);
    EXPECT_DOUBLE_EQ(Num(p, "alarm", 0), 2);
    EXPECT_LT(Num(p, "pop"), 1) << "the wall shrinks near the cycle's end";

    // The first spawn always passes the burst test.
    FireAlarm(p, 0);
    EXPECT_DOUBLE_EQ(Num(p, "spawned_amt"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "rapid_spawn"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "pop"), 1);
    EXPECT_GE(InstanceNumber(Obj::obj_enemy), 1);
    EXPECT_EQ(InstanceNumber(Obj::obj_portal_dust), 1 + 5);
    EXPECT_GE(Num(p, "alarm", 0), 9);
    EXPECT_LE(Num(p, "alarm", 0), 11);
    // The Step leaves a running alarm alone.
    Step(p);
    EXPECT_GE(Num(p, "alarm", 0), 9);

    // A burst can reach at most four spawns; then the cycle ends and the
    // quota of 1 closes the portal, leaving the implosion.
    const double px = p->x, py = p->y;
    for (int i = 0; i < 5 && !p->destroyed; ++i) FireAlarm(p, 0);
    ASSERT_TRUE(p->destroyed);
    EXPECT_LE(Num(p, "spawned_amt"), 4);
    const std::vector<CInstance*> implosions = All(Obj::obj_implosion);
    ASSERT_EQ(implosions.size(), 1u);
    EXPECT_DOUBLE_EQ(implosions[0]->x, px);
    EXPECT_DOUBLE_EQ(implosions[0]->y, py);
    EXPECT_DOUBLE_EQ(Num(implosions[0], "size"), 36);
    EXPECT_DOUBLE_EQ(Num(implosions[0], "rate"), 0.5);
}

TEST_F(PickupsTest, PortalCycleEndShortensTheRateByEightDownToItsMinimum)
{
    CInstance* p = Spawn(Obj::obj_portal, 300, 300);
    Put(p, "spawn_amt", 100);
    Put(p, "spawn_rate", 280);
    std::vector<double> rates;
    for (int i = 0; i < 18; ++i) {
        Put(p, "rapid_spawn", 4);  // the burst test fails: the cycle ends
        Put(p, "spawn_timer", 280);
        FireAlarm(p, 0);
        ASSERT_FALSE(p->destroyed);
        EXPECT_DOUBLE_EQ(Num(p, "spawn_timer"), 0);
        EXPECT_DOUBLE_EQ(Num(p, "rapid_spawn"), 0);
        rates.push_back(Num(p, "spawn_rate"));
    }
    EXPECT_DOUBLE_EQ(rates.front(), 272);
    EXPECT_DOUBLE_EQ(rates[15], 152);
    EXPECT_DOUBLE_EQ(rates[16], 144);
    EXPECT_DOUBLE_EQ(rates[17], 144) << "at or below the minimum it stays";
}

TEST_F(PickupsTest, PortalChargesFivefoldAtNightOnlyAboveTheMinimumRateAndCutsAnOvershoot)
{
    SetOn(ctrl->id, V::day_var, 0);
    CInstance* p = Spawn(Obj::obj_portal, 300, 300);
    Put(p, "delay", 0);
    Put(p, "spawn_timer", 297);
    Step(p);
    EXPECT_DOUBLE_EQ(Num(p, "spawn_timer"), 302) << "a night step of 5 overshoots";
    EXPECT_DOUBLE_EQ(Num(p, "alarm", 0), -1);
    Step(p);
    EXPECT_DOUBLE_EQ(Num(p, "spawn_timer"), 300);
    EXPECT_DOUBLE_EQ(Num(p, "alarm", 0), 2) << "armed in the step that cuts it";

    CInstance* slow = Spawn(Obj::obj_portal, 500, 300);
    Put(slow, "delay", 0);
    Put(slow, "spawn_rate", 150);
    Put(slow, "spawn_timer", 0);
    Step(slow);
    EXPECT_DOUBLE_EQ(Num(slow, "spawn_timer"), 1);
}

TEST_F(PickupsTest, PortalAtTheEnemyCapOrPausedSpawnsNothingAndRetriesFromItsStep)
{
    CInstance* p = Spawn(Obj::obj_portal, 300, 300);
    Put(p, "delay", 0);
    Put(p, "spawn_timer", 300);
    SetOn(ctrl->id, V::max_enemies, 0);
    FireAlarm(p, 0);
    EXPECT_DOUBLE_EQ(Num(p, "spawned_amt"), 0);
    EXPECT_DOUBLE_EQ(Num(p, "alarm", 0), -1) << "not set again by the alarm";
    Step(p);
    EXPECT_DOUBLE_EQ(Num(p, "alarm", 0), 2) << "the Step retries";

    SetOn(ctrl->id, V::max_enemies, 120);
    SetGlobal(V::game_pause, 1);
    const double myTime = Num(p, "my_time");
    const double pulse = Num(p, "pulse");
    Step(p, 5);
    EXPECT_DOUBLE_EQ(Num(p, "my_time"), myTime);
    EXPECT_DOUBLE_EQ(Num(p, "pulse"), pulse);
    FireAlarm(p, 0);
    EXPECT_DOUBLE_EQ(Num(p, "spawned_amt"), 0);

    // The spawning switch follows the controller's.
    SetGlobal(V::game_pause, 0);
    SetOn(ctrl->id, V::spawning, 0);
    Step(p);
    EXPECT_DOUBLE_EQ(Num(p, "spawning"), 0);
    EXPECT_DOUBLE_EQ(Num(p, "my_time"), myTime);
}

// The portal's wall: its corners follow the opening, the wobble, the charge
// and the rate (a faster portal, with a shorter spawn_rate, draws a wider
// wall); the shadow square lies under it at height 2.
TEST_F(PickupsTest, PortalDrawsItsWallFromItsRateChargeAndPop)
{
    CInstance* p = Spawn(Obj::obj_portal, 300, 300);
    const struct {
        double rate, timer, pop;
        std::vector<double> wall;  // x1, y1, z1, x2, y2, z2 from the portal's x, y
    } rows[] = {
        {300, 0, 1, {-14.4, -18, 119, 18, 14.4, 13}},
        {300, 300, 0.75, {-13.4, -17, 104.25, 17, 13.4, 27.75}},
        {150, 0, 1, {-16.8, -21, 119, 21, 16.8, 13}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.rate) + " " + std::to_string(r.timer));
        for (const auto& [name, value] : {std::pair{"born", 1.0}, {"pulse", 0.0}, {"pop", r.pop},
                                          {"spawn_rate", r.rate}, {"spawn_timer", r.timer}})
            Put(p, name, value);
        BuiltinRecorder rec({"d3d_draw_wall", "d3d_draw_floor"});
        Instance_PerformEvent(p, p, EVENT_DRAW, 0);
        ASSERT_EQ(rec.Of("d3d_draw_wall").size(), 1u);
        const std::vector<double> wall = rec.Of("d3d_draw_wall")[0].args;
        const double at[6] = {300, 300, 0, 300, 300, 0};
        for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(wall.at(k), at[k] + r.wall[k], 1e-9) << k;
        ASSERT_EQ(rec.Of("d3d_draw_floor").size(), 1u);
        const std::vector<double> floor = rec.Of("d3d_draw_floor")[0].args;
        EXPECT_EQ(std::vector<double>(floor.begin(), floor.begin() + 6), (std::vector<double>{282, 282, 2, 318, 318, 2}));
    }
}

// ---- Weapon pickup ---------------------------------------------------------------------------

namespace {

// The players' pool: only `weapon` is in it, in slot 1; `newest` was chosen last.
void OnePoolWeapon(CInstance* ctrl, int32_t weapon, double newest, double forSure)
{
    Ctx c(ctrl, ctrl, "test");
    Set(c, V::wep_amt, 40);
    for (int32_t i = 0; i <= 40; ++i) {
        Set(c, V::wep_pool, i, 2, 0);
        Set(c, V::wep_pool, i, 3, 0);
        Set(c, V::wep_pool, i, 5, -1);
        Set(c, V::wep_pool, i, 6, -1);
    }
    Set(c, V::wep_pool, weapon, 2, 1);
    Set(c, V::wep_pool, weapon, 3, 1);
    Set(c, V::wep_pool_amount, 1);
    Set(c, V::newest_wep_numb, newest);
    Set(c, V::new_wep_forsure, forSure);
    Set(c, V::pulse_bounce_sz, 0);
}

}  // namespace

TEST_F(PickupsTest, PickupTakesItsPoolWeaponWithItsHeightsAndLeansTowardTheNewestTwice)
{
    const struct {
        int32_t weapon;
        double height, cardHeight;
    } cases[] = {{5, 6, 30}, {11, -24, 70}, {3, 6, 72}, {35, 6, 60}, {24, 6, 45}};
    for (const auto& t : cases) {
        OnePoolWeapon(ctrl, t.weapon, t.weapon, 2);
        CInstance* p = Spawn(Obj::obj_pickup, 300, 300);
        EXPECT_DOUBLE_EQ(Num(p, "wep_numb"), t.weapon);
        EXPECT_DOUBLE_EQ(Num(p, "which_wep"), 1);
        EXPECT_DOUBLE_EQ(Num(p, "height"), t.height) << t.weapon;
        EXPECT_DOUBLE_EQ(Num(p, "wep_height"), t.cardHeight) << t.weapon;
        EXPECT_DOUBLE_EQ(Num(p, "z_start"), 25);
        EXPECT_DOUBLE_EQ(Num(ctrl, "new_wep_forsure"), 2) << "drawing the newest leaves the counter alone";
    }
    // The kite (41) lies beyond the 40 rows searched: it comes only as the newest.
    OnePoolWeapon(ctrl, 5, 41, 1);
    CInstance* kite = Spawn(Obj::obj_pickup, 300, 300);
    EXPECT_GE(Num(kite, "z_start"), -33);
    EXPECT_LE(Num(kite, "z_start"), -30);
    EXPECT_DOUBLE_EQ(Num(kite, "z"), Num(kite, "z_start"));

    // After a choice the next two pickups become the newest weapon.
    OnePoolWeapon(ctrl, 3, 12, 2);
    EXPECT_DOUBLE_EQ(Num(Spawn(Obj::obj_pickup, 300, 300), "wep_numb"), 12);
    EXPECT_DOUBLE_EQ(Num(Spawn(Obj::obj_pickup, 300, 300), "wep_numb"), 12);
    EXPECT_LE(Num(ctrl, "new_wep_forsure"), 0);
    int newest = 0;
    for (int i = 0; i < 40; ++i) newest += Num(Spawn(Obj::obj_pickup, 300, 300), "wep_numb") == 12;
    EXPECT_GT(newest, 0);
    EXPECT_LT(newest, 40) << "then only one in four";

    // An empty pool leaves the pickup without a weapon.
    OnePoolWeapon(ctrl, 3, 3, 0);
    SetOn(ctrl->id, V::wep_pool_amount, 0);
    SetOn(ctrl->id, V::wep_pool, 0, ArrayIndex_Make(3, 2));
    EXPECT_DOUBLE_EQ(Num(Spawn(Obj::obj_pickup, 300, 300), "wep_numb"), 0);
}

TEST_F(PickupsTest, PickupBoomboxRerollsByReplacingItselfAndNeverTurnsNewest)
{
    // Pool: the boombox (7) in slot 1 and weapon 5, the newest, in slot 2.
    OnePoolWeapon(ctrl, 7, 5, 5);
    SetOn(ctrl->id, V::wep_pool, 1, ArrayIndex_Make(5, 2));
    SetOn(ctrl->id, V::wep_pool, 2, ArrayIndex_Make(5, 3));
    SetOn(ctrl->id, V::wep_pool_amount, 2);
    int boomboxes = 0;
    for (int i = 0; i < 40; ++i) Spawn(Obj::obj_pickup, 300, 300);
    const std::vector<CInstance*> pickups = All(Obj::obj_pickup);
    EXPECT_EQ(pickups.size(), 40u) << "each re-roll leaves exactly one pickup";
    for (CInstance* p : pickups) {
        const double weapon = Num(p, "wep_numb");
        EXPECT_TRUE(weapon == 5 || weapon == 7) << weapon;
        boomboxes += weapon == 7;
    }
    EXPECT_LT(boomboxes, 30) << "a drawn boombox survives one time in five";
    EXPECT_DOUBLE_EQ(Num(ctrl, "new_wep_forsure"), 5);
}

TEST_F(PickupsTest, PickupExpiresAtItsNinehundredthStepOnlyAfterTheTutorialAndHighlightsWhileChosen)
{
    OnePoolWeapon(ctrl, 5, 5, 0);
    SetOn(ctrl->id, V::tutorial_over, 0);
    CInstance* p = Spawn(Obj::obj_pickup, 300, 300);
    Step(p, 950);
    EXPECT_FALSE(p->destroyed) << "never during the tutorial";
    SetOn(ctrl->id, V::tutorial_over, 1);
    Step(p);
    EXPECT_TRUE(p->destroyed);

    CInstance* q = Spawn(Obj::obj_pickup, 300, 300);
    Step(q, 899);
    EXPECT_FALSE(q->destroyed);
    EXPECT_DOUBLE_EQ(Num(q, "phy_angular_velocity"), 100);
    Step(q);
    EXPECT_TRUE(q->destroyed);

    CInstance* r = Spawn(Obj::obj_pickup, 300, 300);
    for (int i = 0; i < 8; ++i) {
        Put(r, "on_toggle", 1);
        Step(r);
    }
    EXPECT_DOUBLE_EQ(Num(r, "fd"), 1);
    EXPECT_DOUBLE_EQ(Num(r, "on_toggle"), 0);
    Step(r, 10);
    EXPECT_NEAR(Num(r, "fd"), 0, 1e-9);
    SetGlobal(V::game_pause, 1);
    Step(r, 3);
    EXPECT_DOUBLE_EQ(Num(r, "timer"), 18) << "paused: no ageing";
}

// ---- Present crate ---------------------------------------------------------------------------

TEST_F(PickupsTest, PresentFallsLandsWithABodyAndDustNearThePlayersAndSilentlyFarAway)
{
    const struct {
        double aliveX;
        int dust;
    } cases[] = {{300, 4}, {2000, 0}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::xaliveAVG, t.aliveX);
        SetOn(ctrl->id, V::yaliveAVG, 300);
        CInstance* crate = Spawn(Obj::obj_crate, 300, 300);
        EXPECT_GE(Num(crate, "z"), 280);
        EXPECT_LT(Num(crate, "z"), 320);
        EXPECT_DOUBLE_EQ(Num(crate, "hp"), 4);
        EXPECT_DOUBLE_EQ(Num(crate, "drop"), -25);
        EXPECT_DOUBLE_EQ(Num(crate, "alarm", 11), 40);
        const double rot = Num(crate, "rot_spd");
        EXPECT_TRUE(rot == -1 || rot == -0.5 || rot == 0.5 || rot == 1) << rot;
        const double z0 = Num(crate, "z");
        Step(crate);
        EXPECT_DOUBLE_EQ(Num(crate, "z"), z0 + 25) << "the first step lifts it";
        EXPECT_DOUBLE_EQ(Num(crate, "drop"), 0);
        int steps = 1;
        while (Num(crate, "born") == 0 && steps < 400) {
            Step(crate);
            ++steps;
        }
        EXPECT_GE(steps, 180);
        EXPECT_LE(steps, 187);
        EXPECT_DOUBLE_EQ(Num(crate, "z"), 0);
        EXPECT_NEAR(Num(crate, "image_alpha"), 1, 0.021);
        EXPECT_NEAR(Num(crate, "phy_rotation"), Num(crate, "dir"), 1e-3);
        EXPECT_EQ(InstanceNumber(Obj::obj_sand_dust), t.dust);
        for (CInstance* d : All(Obj::obj_sand_dust)) RoomInstances_Delete(ActiveRoom, d);
        // Landed: the balloons fade out in 74 steps.
        Step(crate, 73);
        EXPECT_GT(Num(crate, "balloon_fd"), 0);
        Step(crate);
        EXPECT_LT(Num(crate, "balloon_fd"), 0);
        RoomInstances_Delete(ActiveRoom, crate);
    }
    // Each landing puff flies at (random(1) + 1) x 0.6 and sinks at random(1) x 0.25.
    SetOn(ctrl->id, V::xaliveAVG, 300);
    CInstance* crate = Spawn(Obj::obj_crate, 300, 300);
    ASSERT_TRUE(crate);
    Put(crate, "z", 0);
    {
        PinnedRandom quarter(0.25);
        Step(crate);
    }
    const std::vector<CInstance*> dust = All(Obj::obj_sand_dust);
    ASSERT_EQ(dust.size(), 4u);
    for (CInstance* d : dust) {
        EXPECT_DOUBLE_EQ(Num(d, "spd"), 1.25 * 0.6);
        EXPECT_DOUBLE_EQ(Num(d, "drop"), 0.25 * 0.25);
        EXPECT_NEAR(std::hypot(Num(d, "xgo"), Num(d, "ygo")), 1.25 * 0.6, 1e-12);
    }
}

TEST_F(PickupsTest, BurningPresentBreaksAtItsFourthTickAndLeavesAPickupOnlyAfterTheFirstChoice)
{
    OnePoolWeapon(ctrl, 5, 5, 0);
    const struct {
        double firstChosen;
        int pickups;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto& t : cases) {
        SetOn(ctrl->id, V::first_wep_chosen, t.firstChosen);
        SetOn(ctrl->id, V::anticlip7, 0);
        CInstance* crate = Spawn(Obj::obj_crate, 300, 300);
        FireAlarm(crate, 11);
        EXPECT_DOUBLE_EQ(Num(crate, "hp"), 4) << "not burning";
        EXPECT_DOUBLE_EQ(Num(crate, "alarm", 11), 10);
        Put(crate, "onfire", 1);
        for (int tick = 1; tick <= 3; ++tick) FireAlarm(crate, 11);
        EXPECT_FALSE(crate->destroyed);
        EXPECT_EQ(InstanceNumber(Obj::obj_flame), 3);
        EXPECT_EQ(InstanceNumber(Obj::obj_woodshard), 6);
        FireAlarm(crate, 11);
        ASSERT_TRUE(crate->destroyed);
        EXPECT_EQ(InstanceNumber(Obj::obj_woodshard), 8 + 7);
        EXPECT_EQ(InstanceNumber(Obj::obj_pickup), t.pickups);
        EXPECT_DOUBLE_EQ(Num(ctrl, "anticlip7"), 1) << "the break sound closes the gate";
        EXPECT_DOUBLE_EQ(Num(ctrl, "alarm", 7), 2);
        for (int32_t object : {Obj::obj_flame, Obj::obj_woodshard, Obj::obj_pickup})
            for (CInstance* i : All(object)) RoomInstances_Delete(ActiveRoom, i);
    }
}

TEST_F(PickupsTest, BreakSoundGateHoldsBackASecondBreakAndSurprisePartyExplodes)
{
    OnePoolWeapon(ctrl, 5, 5, 0);
    SetOn(ctrl->id, V::first_wep_chosen, 1);
    SetOn(ctrl->id, V::dream_pool, 1, ArrayIndex_Make(2, 2));  // SPOILED: one or two pickups
    SetOn(ctrl->id, V::dream_pool, 1, ArrayIndex_Make(6, 2));  // SURPRISE PARTY
    CInstance* crate = Spawn(Obj::obj_crate, 300, 300);
    Put(crate, "z", 12);
    Ctx c(crate, crate, "test");
    CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    const std::vector<CInstance*> explosions = All(Obj::obj_explosion);
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_DOUBLE_EQ(Num(explosions[0], "size"), 75);
    EXPECT_DOUBLE_EQ(Num(explosions[0], "z"), 12);
    const std::vector<CInstance*> implosions = All(Obj::obj_implosion);
    ASSERT_EQ(implosions.size(), 1u);
    EXPECT_DOUBLE_EQ(Num(implosions[0], "size"), 60);
    EXPECT_GE(InstanceNumber(Obj::obj_pickup), 1);
    EXPECT_LE(InstanceNumber(Obj::obj_pickup), 2);
    EXPECT_DOUBLE_EQ(Num(ctrl, "anticlip7"), 1);
}

// With SURPRISE PARTY a row of landed presents 60 apart breaks as one chain,
// each within the blast of the one before: one nested Destroy per present.
// However long the chain and however deep the events it starts in, every
// present breaks exactly once with its seven shards, its pickup, explosion and
// implosion, no event is refused, and the nesting is back where it was.
TEST_F(PickupsTest, SurprisePartyChainLongerThanTheEventNestingBreaksEveryPresentOnce)
{
    OnePoolWeapon(ctrl, 5, 5, 0);
    SetOn(ctrl->id, V::first_wep_chosen, 1);
    SetOn(ctrl->id, V::dream_pool, 1, ArrayIndex_Make(6, 2));  // SURPRISE PARTY
    const struct {
        int presents;
        int32_t startDepth;  // events already running when the first breaks
    } cases[] = {{20, 0}, {40, 0}, {70, 0}, {40, 20}, {40, 24}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.presents << " presents from depth " << t.startDepth);
        std::vector<CInstance*> presents;
        for (int k = 0; k < t.presents; ++k) {
            CInstance* crate = Spawn(Obj::obj_crate, 100 + 60 * k, 300);
            Put(crate, "born", 1);
            Put(crate, "z", 0);
            presents.push_back(crate);
        }
        PerformEventDepth = t.startDepth;
        {
            Ctx c(presents[0], presents[0], "test");
            CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
        EXPECT_EQ(PerformEventDepth, t.startDepth);
        PerformEventDepth = 0;
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        int broken = 0;
        for (CInstance* p : presents) broken += p->destroyed ? 1 : 0;
        EXPECT_EQ(broken, t.presents);
        EXPECT_EQ(Count(Obj::obj_woodshard), 7 * t.presents);
        EXPECT_EQ(Count(Obj::obj_pickup), t.presents);
        EXPECT_EQ(Count(Obj::obj_explosion), t.presents);
        EXPECT_EQ(Count(Obj::obj_implosion), t.presents);
        for (int32_t object : {Obj::obj_woodshard, Obj::obj_pickup, Obj::obj_explosion, Obj::obj_implosion})
            for (CInstance* i : All(object)) RoomInstances_Delete(ActiveRoom, i);
        for (CInstance* p : presents) RoomInstances_Delete(ActiveRoom, p);
    }
}

// ---- Instance creation codes -----------------------------------------------------------------

namespace {

// The placement row of the creation code in the manifest: its fields split by tabs.
std::vector<std::string> PlacementOf(int32_t code)
{
    std::ifstream in(std::string(KW_CONTENT_MANIFEST) + "/instances.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() > 8 && fields[8] == std::to_string(code)) return fields;
    }
    return {};
}

void RunCode(int32_t code, CInstance* self)
{
    const CompiledFunctionEntry* entry = &KwlFunctionTable[code];
    ASSERT_NE(entry->function, nullptr) << code;
    CompiledEntry_Event(entry)(self, self);
}

}  // namespace

TEST_F(PickupsTest, CreationCodesArePlacedAsStatedAndSetTheirInstance)
{
    // Every code runs on an instance of its placement (the ids, positions,
    // scales and rotations are the maps' own).
    const struct {
        int32_t code;
        const char* room;
        const char* object;
        const char* id;
        const char* x;
        const char* y;
        const char* sx;
        const char* sy;
        const char* rotation;
    } placed[] = {
        {1105, "room0", "obj_house1", "100035", "1568", "897", "1", "1", "0"},
        {1113, "room0", "obj_fdzone", "100159", "1024", "1505", "14", "7", "0"},
        {1120, "room0", "obj_rock_big", "100376", "-106", "1157", "10", "4", "90"},
        {1131, "room0", "obj_pottedplant", "100418", "1450", "738", "1", "1", "-180"},
        {1136, "rm_forest", "obj_house1", "100474", "606", "488", "1", "1", "120"},
        {1137, "rm_forest", "obj_fdzone", "100480", "678", "424", "12", "6.5", "30"},
        {1141, "rm_forest", "obj_rock", "100491", "2055", "628", "3", "4", "835"},
        {1151, "rm_forest", "obj_rock_big", "100592", "-332", "1432", "15", "7", "205"},
        {1152, "rm_recess", "obj_soccerball", "100715", "384", "2176", "1", "1", "0"},
        {1154, "rm_recess", "obj_pottedplant", "100868", "2208", "1728", "1", "1", "135"},
    };
    for (const auto& p : placed) {
        const std::vector<std::string> row = PlacementOf(p.code);
        ASSERT_GE(row.size(), 9u) << p.code;
        const std::vector<std::string> expected = {p.room, p.object, p.id, p.x, p.y, p.sx, p.sy, p.rotation};
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(row[i], expected[i]) << p.code << " field " << i;
    }

    // What the codes set: a table of (code, variable, expected value);
    // handles of the session controller are set up here, textures read back.
    SetOn(ctrlp->id, V::mdl_house_m, 71);
    SetOn(ctrlp->id, V::mdl_logcabin, 72);
    SetOn(ctrlp->id, V::tex_stationwagon2, 73);
    SetOn(ctrlp->id, V::tex_pottedplant2, 74);
    SetOn(ctrlp->id, V::mdl_pottedplant2, 75);
    Ctx c(ctrl, ctrl, "test");
    // Textures are handles, compared as values.
    auto texture = [&](int32_t bg) { return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {bg}); };
    const struct {
        int32_t code;
        const char* name;
        Val value;
    } sets[] = {
        {1105, "my_tex", texture(Bg::bg_house_tex1)}, {1105, "fd_id", 2}, {1105, "my_mdl", 71},
        {1106, "my_tex", texture(Bg::bg_house_tex3)}, {1107, "my_tex", texture(Bg::bg_house_tex2)},
        {1107, "my_mdl", -5}, {1109, "my_tex", 73},  {1119, "fd_id", 10},  {1120, "ht", -5},
        {1120, "z", -5},      {1126, "ht", 1.4},     {1130, "ht", 6},      {1130, "z", -110},
        {1131, "my_tex", 74}, {1131, "my_mdl", 75},  {1136, "my_mdl", 72}, {1136, "my_tex", texture(Bg::bg_logCabin_tex)},
        {1136, "fd_id", 4},   {1136, "is_logcabin", 1}, {1136, "alarm", 20}, {1137, "fd_id", 4},
        {1147, "z", -1000},   {1148, "ht", 8},       {1150, "ht", 1},      {1152, "tex", texture(Bg::bg_dodgeball3)},
        {1153, "my_mdl", 75},
        // The suburb's fade zones and the houses each of them fades.
        {1106, "fd_id", 4},   {1107, "fd_id", 3},    {1108, "fd_id", 5},   {1110, "fd_id", 2},
        {1111, "fd_id", 4},   {1112, "fd_id", 3},    {1113, "fd_id", 5},
    };
    for (const auto& s : sets) {
        CInstance* i = harness->Create(Obj::obj_wall, 0, 0);
        for (const char* preset : {"my_tex", "my_mdl", "ht", "z", "tex", "fd_id"}) Put(i, preset, -5);
        RunCode(s.code, i);
        const Val got = std::string(s.name) == "alarm" ? Val(Num(i, "alarm", 0)) : GameHarness::Read(i, s.name);
        EXPECT_TRUE(Eq(got, s.value)) << s.code << " " << s.name;
    }
    // The twelve rock codes arm the first ripple 10 to 20 steps away.
    for (int32_t code : {1132, 1133, 1134, 1135, 1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145}) {
        CInstance* rock = harness->Create(Obj::obj_rock, 0, 0);
        RunCode(code, rock);
        EXPECT_GE(Num(rock, "alarm", 0), 10) << code;
        EXPECT_LE(Num(rock, "alarm", 0), 20) << code;  // kept as the nearest whole step
    }
    // Every one of the 50 codes is built.
    for (int32_t code = 1105; code <= 1154; ++code) EXPECT_NE(KwlFunctionTable[code].function, nullptr) << code;
}

// ---- Houses, walls and facades ----------------------------------------------------------------

TEST_F(PickupsTest, PropsFadeToTheirFloorAndBackAndOnlyTheLogCabinSmokes)
{
    SetOn(ctrlp->id, V::mdl_house, 61);
    SetOn(ctrlp->id, V::mdl_logcabin, 62);
    CInstance* house = Spawn(Obj::obj_house1, 400, 400);
    EXPECT_DOUBLE_EQ(Num(house, "my_mdl"), 61) << "the house model outside the camp map";
    EXPECT_DOUBLE_EQ(Num(house, "is_logcabin"), 0);
    EXPECT_DOUBLE_EQ(Num(house, "fd_id"), 0);
    CInstance* wall = Spawn(Obj::obj_wall_generic, 800, 400);
    for (CInstance* prop : {house, wall}) {
        Put(prop, "fdout", 1);
        Step(prop, 5);
        EXPECT_NEAR(Num(prop, "image_alpha"), 0.75, 1e-6);
        Step(prop, 20);
        EXPECT_NEAR(Num(prop, "image_alpha"), 0.4, 1e-6) << "stops at its floor";
        Put(prop, "fdout", 0);
        Step(prop, 20);
        EXPECT_NEAR(Num(prop, "image_alpha"), 1, 1e-6) << "and rises back to opaque";
    }

    // A house that is not the cabin does nothing and is not re-armed.
    FireAlarm(house, 0);
    EXPECT_EQ(InstanceNumber(Obj::obj_chimneysmoke), 0);
    EXPECT_DOUBLE_EQ(Num(house, "alarm", 0), -1);
    RunCode(1136, house);  // the log cabin's creation code
    EXPECT_DOUBLE_EQ(Num(house, "alarm", 0), 20);
    FireAlarm(house, 0);
    EXPECT_EQ(InstanceNumber(Obj::obj_chimneysmoke), 4);
    EXPECT_GE(Num(house, "alarm", 0), 30);
    EXPECT_LE(Num(house, "alarm", 0), 60);
    SetGlobal(V::game_pause, 1);
    FireAlarm(house, 0);
    EXPECT_EQ(InstanceNumber(Obj::obj_chimneysmoke), 4) << "no smoke while paused";
    EXPECT_GE(Num(house, "alarm", 0), 30) << "but it re-arms";
}

TEST_F(PickupsTest, PresentHitsBreakItAfterTheirRunsAndChargeMeleeWearOnce)
{
    SetOn(ctrl->id, V::first_wep_chosen, 0);
    // Every toucher with an event of its own, the children that run their
    // parent's, and touchers that have none (they run the inherited empty
    // event or nothing): the engine picks the event by the toucher's object,
    // as a contact does.
    const struct {
        int32_t object;    // the touching object
        const char* gate;  // its gate variable, or nullptr
        double gateValue;
        double amount;     // taken from hp by one run; a bullet's is its dmg_amt
        const char* wear;  // the owner's ammunition worn 0.05 by the breaking run, or nullptr
        int runs;          // runs that break a fresh present; 0 never
    } cases[] = {
        {Obj::obj_player, "dead", 0, 4, nullptr, 1},
        {Obj::obj_sword, "hurtstuff", 1, 2, "ammo_3", 2},
        {Obj::obj_bat, "hurtstuff", 1, 3, "ammo_22", 2},
        {Obj::obj_pillow, "hurtstuff", 1, 4, "ammo_26", 1},
        {Obj::obj_fist, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_fist_l, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_fist_r, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_boxingglove_r, "fast", 1, 5, nullptr, 1},
        {Obj::obj_boxingglove_l, "fast", 1, 5, nullptr, 1},
        {Obj::obj_enemy_tank, nullptr, 0, 3, nullptr, 2},
        {Obj::obj_bulletparent, nullptr, 0, 4, nullptr, 1},
        {Obj::obj_bullet, nullptr, 0, 1.5, nullptr, 3},
        {Obj::obj_gumball, nullptr, 0, 0.5, nullptr, 8},
        {Obj::obj_chopperbullet, nullptr, 0, 2.5, nullptr, 2},
        {Obj::obj_confetti, nullptr, 0, 3.25, nullptr, 2},
        {Obj::obj_paperairplane, nullptr, 0, 6, nullptr, 1},
        {Obj::obj_freeze_bullet, nullptr, 0, 1, nullptr, 4},
        {Obj::obj_bulletlaser, nullptr, 0, 10, nullptr, 1},
        {Obj::obj_slingrock, nullptr, 0, 3, nullptr, 2},
        {Obj::obj_water_bullet, nullptr, 0, 1, nullptr, 4},
        {Obj::obj_bullet_wiz, nullptr, 0, 2, nullptr, 2},
        {Obj::obj_bullet_wiz_big, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_boomerang, nullptr, 0, 10, nullptr, 1},
        {Obj::obj_waterballoon, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_arrow, nullptr, 0, 10, nullptr, 1},
        {Obj::obj_pie, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_snowball, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_fastball, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_frisbee, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_toast, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_lightning, nullptr, 0, 1, nullptr, 4},
        {Obj::obj_bowlingball, nullptr, 0, 5, nullptr, 1},
        {Obj::obj_crate, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_hammer, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_chopper, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_kite, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_bullet_alien, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_superarrow, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_rocket, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_potato, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_boombox, nullptr, 0, 0, nullptr, 0},
        {Obj::obj_enemy_robo, nullptr, 0, 0, nullptr, 0},
    };
    const char* const ammo[] = {"ammo_3", "ammo_22", "ammo_26"};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.object);
        CInstance* toucher = harness->Create(t.object, 320, 300);
        if (t.gate) Put(toucher, t.gate, t.gateValue);
        CObjectDef* def = Object_Get(t.object);
        const bool isBullet = t.object == Obj::obj_bulletparent || def->IsDescendantOf(Obj::obj_bulletparent);
        if (isBullet) Put(toucher, "dmg_amt", t.amount);
        Put(toucher, "player_id", player->id);
        auto touch = [&](CInstance* crate) { Instance_PerformEvent(crate, toucher, EVENT_COLLISION, t.object); };
        for (const char* a : ammo) Put(player, a, 1);
        // One run takes the amount, exactly; nothing is worn before the present breaks.
        CInstance* strong = harness->Create(Obj::obj_crate, 300, 300);
        Put(strong, "hp", 100);
        touch(strong);
        EXPECT_EQ(Num(strong, "hp"), 100 - t.amount);
        EXPECT_FALSE(strong->destroyed);
        // A fresh present breaks after its runs, and only the breaking run
        // wears the owner's weapon.
        CInstance* crate = harness->Create(Obj::obj_crate, 300, 300);
        Put(crate, "hp", 4);
        int runs = 0;
        while (!crate->destroyed && runs < 10) {
            for (const char* a : ammo) EXPECT_EQ(Num(player, a), 1) << "before run " << runs + 1 << ": " << a;
            touch(crate);
            ++runs;
        }
        EXPECT_EQ(crate->destroyed ? runs : 0, t.runs);
        for (const char* a : ammo)
            EXPECT_EQ(Num(player, a), t.wear && std::string(t.wear) == a ? 1 - 0.05 : 1) << a;
        EXPECT_FALSE(toucher->destroyed) << "the toucher is left as it was";
        // Off the gate, or with a gate that holds no number, the touch costs nothing.
        if (t.gate) {
            for (const Val& off : {Val(1 - t.gateValue), Val()}) {
                CInstance* another = harness->Create(Obj::obj_crate, 300, 300);
                Put(another, "hp", 4);
                SetOn(toucher->id, GameHarness::VariableIdOf(t.gate), off);
                touch(another);
                EXPECT_EQ(Num(another, "hp"), 4) << t.gate;
            }
        }
    }
}
