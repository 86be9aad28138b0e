// The bots' step and the revive tick on the real engine with the game's
// data: the gates, the group's corners, waypoints, strafing, fetching a
// weapon from crates and pickups, reviving a downed teammate, the target
// and the firing rule of every weapon kind.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/ai_fixture.h"

using namespace kwl;

namespace {

class AiTest : public BotFixture {
protected:
    AiTest()
        : BotFixture({{"tutorial_ai_on", 0},
                      {"portal_schedule_period", 1},
                      {"portal_schedule_timer", 0},
                      {"xaliveAVG", 500},
                      {"yaliveAVG", 500}})
    {
    }

    void Step(CInstance* who = nullptr)
    {
        Calls().clear();
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_ai, who ? who : bot));
    }
    void Revive(CInstance* reviver) { ASSERT_TRUE(harness->RunScript(Scr::scr_ai_revive, reviver)); }

    // The impulses of the last step as (length, direction in degrees, y up).
    std::vector<std::pair<double, double>> Impulses() const
    {
        std::vector<std::pair<double, double>> out;
        for (const Call& c : CallsOf("physics_apply_impulse")) {
            const double ix = c.args[2], iy = c.args[3];
            double dir = std::atan2(-iy, ix) * 180 / M_PI;
            if (dir < 0) dir += 360;
            out.push_back({std::hypot(ix, iy), dir});
        }
        return out;
    }
};

// ---- Gates ------------------------------------------------------------------------------

TEST_F(AiTest, ADownedBotAndABotHeldByTheTutorialDoNothing)
{
    Put(ctrl, "xaliveAVG", 100);  // far from the group: a free bot would move
    Put(bot, "dead", 1);
    Step();
    EXPECT_TRUE(Calls().empty());
    Put(bot, "dead", 0);
    Put(ctrl, "tutorial_over", 0);
    Step();
    EXPECT_TRUE(Calls().empty());
    Put(ctrl, "tutorial_ai_on", 1);
    Step();
    EXPECT_EQ(Impulses().size(), 1u);
    EXPECT_EQ(AllErrors(), "");
}

// ---- Movement ---------------------------------------------------------------------------

// Each slot heads for its own corner 70 from the group's average: harder
// beyond 150, softer beyond 90 (exactly 150 is the softer band), nothing nearer.
TEST_F(AiTest, EachSlotHeadsForItsOwnCornerOfTheGroup)
{
    Put(bot, "weapon", 1);  // armed: no errand, no drift toward the aim
    const struct {
        double slot, avgX, avgY, length, cornerX, cornerY;
    } cases[] = {
        {1, 900, 500, 84, 830, 430}, {2, 900, 500, 84, 830, 570}, {3, 900, 500, 84, 970, 430},
        {4, 900, 500, 84, 970, 570}, {1, 620, 500, 50.4, 550, 430}, {4, 650, 500, 50.4, 720, 570},
        {2, 560, 500, 0, 0, 0},     {7, 900, 500, 0, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.slot * 10000 + k.avgX);
        Put(bot, "player_id", k.slot);
        Put(ctrl, "xaliveAVG", k.avgX);
        Put(ctrl, "yaliveAVG", k.avgY);
        Step();
        const auto pushes = Impulses();
        if (k.length == 0) {
            EXPECT_TRUE(pushes.empty());
            continue;
        }
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_NEAR(pushes[0].first, k.length, 1e-3);
        double dir = std::atan2(-(k.cornerY - 500), k.cornerX - 500) * 180 / M_PI;
        if (dir < 0) dir += 360;
        EXPECT_NEAR(pushes[0].second, dir, 1e-3);
    }
}

// A live waypoint overrides the group; a dead one stops all movement; after
// a bolt the bot strafes for exactly 80 steps.
TEST_F(AiTest, WaypointsOverrideTheGroupAndABoltGivesEightyStepsOfStrafing)
{
    Put(bot, "weapon", 1);
    Put(ctrl, "xaliveAVG", 900);
    CInstance* waypoint = harness->Create(Obj::obj_waypoint, 500, 300);
    Put(bot, "waypoint_id", waypoint->id);
    Put(bot, "ai_strafe", 1);
    Step();
    ASSERT_EQ(Impulses().size(), 1u);
    EXPECT_NEAR(Impulses()[0].first, 56 * 1.7, 1e-3);
    EXPECT_NEAR(Impulses()[0].second, 90, 1e-3);
    EXPECT_EQ(Num(bot, "ai_strafe"), 1);  // paused while the waypoint is set
    Put(bot, "waypoint_id", 123456);      // names nothing
    Step();
    EXPECT_TRUE(Impulses().empty());

    Put(bot, "waypoint_id", -1);
    Put(bot, "move_rot", -45);  // travelling at 45 degrees
    int strafing = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        const auto pushes = Impulses();
        ASSERT_EQ(pushes.size(), 1u);
        if (std::fabs(pushes[0].first - 56 * 1.7) < 1e-3 && std::fabs(pushes[0].second - 45) < 1e-3) ++strafing;
    }
    EXPECT_EQ(strafing, 80);
    EXPECT_EQ(AllErrors(), "");
}

// Every push is movespd times its factor by the runtime's product: a movespd
// that is no number (a text, even of a number, or undefined) is its fatal
// type error, one per push, in each of the bot's ways of moving.
TEST_F(AiTest, AMoveSpeedThatIsNoNumberIsTheProductsFatalTypeErrorInEveryPush)
{
    const struct {
        const char* push;
        const char* factor;  // the product's right-hand side as the report writes it
        std::function<void()> arrange;
    } cases[] = {
        {"far corner", "rhs=1.50", [this] { Put(ctrl, "xaliveAVG", 900); }},
        {"near corner", "rhs=0.90", [this] { Put(ctrl, "xaliveAVG", 620); }},
        {"waypoint",
         "rhs=1.70",
         [this] { Put(bot, "waypoint_id", harness->Create(Obj::obj_waypoint, 500, 300)->id); }},
        {"strafe", "rhs=1.70", [this] { Put(bot, "ai_strafe", 1); }},
        {"drift toward the aim",
         "rhs=0.70",
         [this] {
             Put(bot, "weapon", 0);
             harness->Create(Obj::obj_crate, 900, 900);
             Draws() = {0, 0.975};  // no revive, no errand
         }},
        {"run to a teammate",
         "rhs=1.50",
         [this] {
             Put(bot, "ai_trytorevive", 1);
             Put(bot, "ai_player_target", MakePlayer(800, 500, 2)->id);
         }},
        {"press on a teammate",
         "rhs=0.80",
         [this] {
             Put(bot, "ai_trytorevive", 1);
             Put(bot, "ai_player_target", MakePlayer(510, 500, 2)->id);
         }},
        {"errand to a pickup",
         "rhs=1.50",
         [this] {
             Put(bot, "weapon", 0);
             Put(bot, "ai_mode", 3);
             Put(bot, "ai_goto_target", harness->Create(Obj::obj_pickup, 900, 500)->id);
         }},
    };
    for (const auto& k : cases) {
        for (const Val& speed : {Val("4"), Val()}) {
            SCOPED_TRACE(std::string(k.push) + (speed.isString() ? ", a text" : ", undefined"));
            Put(bot, "weapon", 1);
            Put(bot, "ai_mode", 1);
            Put(bot, "ai_strafe", 0);
            Put(bot, "waypoint_id", -1);
            Put(bot, "ai_trytorevive", 0);
            Put(ctrl, "xaliveAVG", 500);
            k.arrange();
            PutVal(bot, "movespd", speed);
            ErrorCapture capture;
            Step();
            bool raised = false;
            for (const auto& r : capture.All())
                raised = raised || (r.fatal && r.message.rfind("invalid type for", 0) == 0 &&
                                    r.message.find(k.factor) != std::string::npos);
            EXPECT_TRUE(raised) << AllErrors();
        }
    }
}

TEST_F(AiTest, TheBodyTurnsToItsTravelAndTheAimRestsBehindIt)
{
    Put(bot, "weapon", 1);
    Put(bot, "ai_mode", 2.2);  // not fighting: the idle aim
    SetBVar(bot, "phy_speed_x", 0);
    SetBVar(bot, "phy_speed_y", 5);
    Step();
    EXPECT_NEAR(Num(bot, "move_rot"), -270, 1e-4);
    EXPECT_NEAR(BVar(bot, "phy_rotation"), -270, 1e-3);
    // shoot_rot += angle_difference(-0, -270 + 180) * 0.05
    EXPECT_NEAR(Num(bot, "shoot_rot"), 4.5, 1e-4);
}

// ---- Fetching a weapon --------------------------------------------------------------------

TEST_F(AiTest, AnUnarmedBotLeavesForANearPickupOrElseACrateAndComesBackArmed)
{
    // Each step with the group draws for a revive first, then for an errand:
    // 0.975 keeps it with the group.
    Draws() = {0, 0.975};
    Step();
    EXPECT_EQ(Num(bot, "ai_mode"), 1);
    // No goal at all: it stays seeking.
    Draws() = {0, 0.99};
    Step();
    EXPECT_DOUBLE_EQ(Num(bot, "ai_mode"), 2.2);
    // A crate and a far pickup: the crate.
    CInstance* crate = harness->Create(Obj::obj_crate, 700, 500);
    CInstance* far = harness->Create(Obj::obj_pickup, 500, 900);
    Step();
    EXPECT_DOUBLE_EQ(Num(bot, "ai_mode"), 2.4);
    EXPECT_EQ(Num(bot, "ai_goto_target"), crate->id);
    EXPECT_EQ(BVar(bot, "alarm", 2), 30);
    // Going there: 1.5 x movespd toward it, the aim turned a tenth of the way.
    ASSERT_FALSE(Impulses().empty());
    EXPECT_NEAR(Impulses().back().first, 84, 1e-3);
    EXPECT_NEAR(Impulses().back().second, 0, 1e-3);
    // A pickup within 240 wins once the choice is made again.
    CInstance* near = harness->Create(Obj::obj_pickup, 600, 500);
    Put(bot, "ai_mode", 2.2);
    Step();
    EXPECT_EQ(Num(bot, "ai_mode"), 3);
    EXPECT_EQ(Num(bot, "ai_goto_target"), near->id);
    // Taking whatever lies within reach, in about one step in 16.
    Put(near, "wep_numb", 7);
    Put(bot, "pickup_id", near->id);
    Draws() = {0.94};
    Step();
    EXPECT_EQ(Num(bot, "weapon"), 0);
    Draws() = {0.95};
    Step();
    EXPECT_EQ(Num(bot, "weapon"), 7);
    EXPECT_EQ(Num(bot, "ai_mode"), 3);  // still on its errand in that step
    Step();
    EXPECT_EQ(Num(bot, "ai_mode"), 1);
    // The goal gone: back to seeking.
    Put(bot, "weapon", 0);
    Put(bot, "ai_mode", 3);
    Put(bot, "ai_goto_target", 999999);
    Step();
    EXPECT_DOUBLE_EQ(Num(bot, "ai_mode"), 2.2);
    (void)far;
    EXPECT_EQ(AllErrors(), "");
}

// At a landed crate the bot punches every 30 steps before the schedule
// runs, and dashes and punches every 10 steps after.
TEST_F(AiTest, ABotPunchesALandedCrateOnItsTimer)
{
    CInstance* crate = harness->Create(Obj::obj_crate, 540, 500);
    Put(crate, "born", 0);
    Put(bot, "ai_mode", 2.4);
    Put(bot, "ai_goto_target", crate->id);
    Put(ctrl, "portal_schedule_period", 0);
    const struct {
        double born, period, timer;
        bool punch, dash;
    } cases[] = {
        {0, 0, 60, false, false}, {1, 0, 40, false, false}, {1, 0, 60, true, false},
        {1, 1, 40, true, true},   {1, 1, 45, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.period * 1000 + k.timer + k.born * 10000);
        Put(crate, "born", k.born);
        Put(ctrl, "portal_schedule_period", k.period);
        Put(bot, "my_timer", k.timer);
        Put(bot, "ai_mode", 2.4);
        Put(bot, "sprint_timer", 0);
        Rearm(bot);
        Step();
        EXPECT_EQ(Shot(bot), k.punch);
        EXPECT_EQ(Num(bot, "sprint_timer") > 0, k.dash);
    }
    EXPECT_EQ(AllErrors(), "");
}

// ---- Reviving -------------------------------------------------------------------------------

TEST_F(AiTest, ABotGoesToTheNearestDownedTeammateAndGivesUpNearEnemies)
{
    Put(bot, "weapon", 1);
    CInstance* near = MakePlayer(600, 500, 2);
    CInstance* far = MakePlayer(800, 500, 3);
    Put(near, "dead", 1);
    Put(far, "dead", 1);
    // The revive choice needs a draw above 0.95 (armed: no errand draw).
    Draws() = {0.95};
    Step();
    EXPECT_EQ(Num(bot, "ai_trytorevive"), 0);
    Draws() = {0.951};
    Step();
    EXPECT_EQ(Num(bot, "ai_trytorevive"), 1);
    EXPECT_EQ(Num(bot, "ai_player_target"), near->id);
    // Every step it runs to it: 1.5 x movespd (the group's pull comes first).
    Step();
    ASSERT_FALSE(Impulses().empty());
    EXPECT_NEAR(Impulses().back().first, 84, 1e-3);
    EXPECT_NEAR(Impulses().back().second, 0, 1e-3);
    // An enemy within 70: this step still pushes, then the attempt ends.
    harness->Create(Obj::obj_enemy, 520, 540);
    Step();
    EXPECT_EQ(Num(bot, "ai_trytorevive"), 0);
    EXPECT_NEAR(Impulses().back().first, 84, 1e-3);
    EXPECT_EQ(AllErrors(), "");
}

// One reviver in reach: progress 0.27 a tick, 0.05 drained between ticks,
// standing at the fifth tick; with WAKE UP at the second; none at 80.
TEST_F(AiTest, ReviveTicksRaiseTheDownedTeammateAtTheFifthTickOrTheSecondWithWakeUp)
{
    for (const bool wakeUp : {false, true}) {
        SCOPED_TRACE(wakeUp);
        Put(ctrl, "dream_pool", wakeUp ? 1 : 0, ArrayIndex_Make(10, 2));
        CInstance* downed = MakePlayer(560, 500, 2);
        Put(downed, "dead", 1);
        Put(downed, "ai_trytorevive", 1);
        Put(bot, "hp", 90);
        int ticks = 0;
        while (Num(downed, "dead") == 1 && ticks < 10) {
            ++ticks;
            Revive(bot);
            if (Num(downed, "dead") == 1) {
                EXPECT_EQ(Num(downed, "revive_me"), 1);
                Put(downed, "revive", Num(downed, "revive") - 0.05);  // 20 steps of the player's drain
            }
        }
        EXPECT_EQ(ticks, wakeUp ? 2 : 5);
        EXPECT_EQ(Num(downed, "hp"), 30);
        EXPECT_EQ(Num(downed, "revive"), 0);
        EXPECT_EQ(Num(downed, "ai_trytorevive"), 0);
        EXPECT_EQ(Num(bot, "hp"), 100);  // healed 18, clamped
        RoomInstances_Delete(ActiveRoom, downed);
    }
    Put(bot, "stat_revives", 0);
    CInstance* edge = MakePlayer(580, 500, 3);
    Put(edge, "dead", 1);
    Put(edge, "revive_me", 1);
    Revive(bot);
    EXPECT_EQ(Num(edge, "revive"), 0);
    EXPECT_EQ(Num(edge, "revive_me"), 0);
    // A downed reviver helps nobody.
    SetBVar(edge, "x", 520);
    Put(bot, "dead", 1);
    Revive(bot);
    EXPECT_EQ(Num(edge, "revive"), 0);
    EXPECT_EQ(AllErrors(), "");
}

// ---- Fighting ---------------------------------------------------------------------------------

TEST_F(AiTest, TheBotTargetsTheNearestEnemyOrTheWormsTailEnd)
{
    Put(bot, "weapon", 1);
    CInstance* near = harness->Create(Obj::obj_enemy, 600, 500);
    harness->Create(Obj::obj_enemy, 900, 500);
    Step();
    EXPECT_EQ(Num(bot, "target_enem"), near->id);
    // shoot_rot turned a tenth toward the direction from the target to the bot (180).
    EXPECT_NEAR(Num(bot, "shoot_rot"), -18, 1e-4);
    CInstance* worm = harness->Create(Obj::obj_enemy_boss_worm, 2000, 2000);
    CInstance* tail = harness->Create(Obj::obj_enemy_boss_worm_tail, 520, 500);
    CInstance* end = harness->Create(Obj::obj_enemy_boss_worm_tail, 3000, 3000);
    Put(worm, "end_id", end->id);
    Step();
    EXPECT_EQ(Num(bot, "target_enem"), end->id);
    (void)tail;
}

// The fists and every weapon kind: a draw just past its chance fires when
// the target is inside the range (and in sight where the rule asks); a draw
// at the chance, the target at the range, or a wall on the line stops it.
TEST_F(AiTest, EveryWeaponKindFiresByItsChanceRangeAndSight)
{
    const struct {
        double chance, range;
        bool sight;
    } rules[42] = {
        {0.92, 160, false}, {0.96, 500, true},  {0.3, 600, true},   {0.95, 500, false}, {0.98, 800, true},
        {0.3, 240, true},   {0.97, 700, true},  {0.97, 700, false}, {0.3, 450, true},   {0.98, 340, true},
        {0.98, 700, true},  {0.95, 400, false}, {0.97, 600, false}, {0.96, 500, true},  {0.982, 800, true},
        {0.985, 700, false}, {0.9, 150, false}, {0.96, 600, false}, {0.95, 500, false}, {0.985, 500, false},
        {0.98, 400, true},  {0.98, 400, true},  {0.96, 200, true},  {0.98, 550, true},  {0.97, 400, true},
        {0.98, 550, true},  {0.95, 200, true},  {0.95, 280, false}, {0.96, 280, true},  {0.96, 500, true},
        {0.96, 500, true},  {0.96, 500, true},  {0.3, 210, true},   {0.96, 700, true},  {0.96, 250, false},
        {0.35, 700, true},  {0.25, 600, true},  {0.96, 700, true},  {0.8, 700, true},   {0.96, 500, true},
        {0.7, 550, false},  {0.985, 450, true},
    };
    CInstance* enemy = harness->Create(Obj::obj_enemy, 0, 0);
    CInstance* wall = nullptr;
    // What the weapon case asked for: a shot, or the state a press writes.
    auto acted = [&](int32_t kind) {
        switch (kind) {
        case 14: return Num(bot, "supersoaking") == 1;
        case 33: return Num(bot, "laserbursting") == 3;
        case 34: return Num(bot, "sprint_timer") > 0;
        case 39: return Num(bot, "footballcharging") == 30 && Num(bot, "footballcharge_delay") == 100;
        default: return Shot(bot);
        }
    };
    for (int32_t kind = 0; kind <= 41; ++kind) {
        const auto& r = rules[kind];
        // distance, first draw, wall on the line, expected
        const struct {
            double distance, draw;
            bool wall, fires;
        } trials[] = {
            {r.range - 1, r.chance + 0.0005, false, true},
            {r.range - 1, r.chance, false, false},
            {r.range, kPass, false, false},
            {r.range - 1, kPass, true, !r.sight},
        };
        for (const auto& t : trials) {
            SCOPED_TRACE(std::to_string(kind) + " at " + std::to_string(t.distance) + " draw " +
                         std::to_string(t.draw) + (t.wall ? " behind a wall" : ""));
            Put(bot, "weapon", kind);
            Put(bot, "ai_mode", 1);
            Put(bot, "supersoaking", 0);
            Put(bot, "laserbursting", 0);
            Put(bot, "footballcharging", 0);
            Put(bot, "footballcharge_delay", 0);
            Put(bot, "sprint_timer", 0);
            Put(bot, "ai_mag_hold", 0);
            Rearm(bot);
            // The target straight up the room; the aim already on it.
            SetBVar(enemy, "x", 500);
            SetBVar(enemy, "y", 500 - t.distance);
            Put(bot, "shoot_rot", 270);
            if (t.wall && !wall) wall = harness->Create(Obj::obj_wall, 500, 460);
            if (!t.wall && wall) {
                RoomInstances_Delete(ActiveRoom, wall);
                wall = nullptr;
            }
            // The revive choice draws first, the fists' errand next; the
            // fists measure before their draw, every other case draws first.
            Draws() = {0, t.draw};
            if (kind == 0) Draws() = {0, 0, t.draw};
            Step();
            EXPECT_EQ(acted(kind), t.fires);
        }
    }
    EXPECT_EQ(AllErrors(), "");
}

// The magnifying glass shoots in every step of a hold of 10 or 20 steps and
// clears its focus where a human lets go.
TEST_F(AiTest, TheMagnifyingGlassHoldsForTenOrTwentyStepsThenLetsGo)
{
    CInstance* enemy = harness->Create(Obj::obj_enemy, 500, 300);
    (void)enemy;
    Put(bot, "weapon", 38);
    Put(bot, "shoot_rot", 270);
    Put(bot, "ai_mag_hold", 0.5);
    int shots = 0;
    for (int i = 0; i < 12; ++i) {
        Rearm(bot);
        Put(bot, "mag_distance", 50);
        Step();
        if (Shot(bot)) ++shots;
    }
    EXPECT_EQ(shots, 10);
    EXPECT_EQ(Num(bot, "mag_distance"), 0);
    // Out of range, a passed decision clears the focus but keeps the hold.
    SetBVar(enemy, "y", -300);
    Put(bot, "ai_mag_hold", 1);
    Put(bot, "mag_distance", 50);
    Rearm(bot);
    Draws() = {0, kPass};
    Step();
    EXPECT_TRUE(Shot(bot));
    EXPECT_NEAR(Num(bot, "ai_mag_hold"), 0.95, 1e-9);
}

TEST_F(AiTest, NoWeaponKindAndAStillRunningScheduleFireNothing)
{
    harness->Create(Obj::obj_enemy, 500, 450);
    Put(bot, "shoot_rot", 270);
    for (double weapon : {42.0, -1.0, 2.5}) {
        Put(bot, "weapon", weapon);
        Rearm(bot);
        Draws() = {0, kPass, kPass};
        Step();
        EXPECT_FALSE(Shot(bot)) << weapon;
    }
    Put(bot, "weapon", 2);
    Put(ctrl, "portal_schedule_timer", 1);
    Rearm(bot);
    Draws() = {0, kPass};
    Step();
    EXPECT_FALSE(Shot(bot));
    // Before the first period, one step in ten.
    Put(ctrl, "portal_schedule_timer", 0);
    Put(ctrl, "portal_schedule_period", 0);
    Draws() = {0, 0.9, kPass};
    Step();
    EXPECT_FALSE(Shot(bot));
    Draws() = {0, 0.91, kPass};
    Step();
    EXPECT_TRUE(Shot(bot));
}

// ---- The dormant helpers --------------------------------------------------------------------

TEST_F(AiTest, TheOlderReviveNeedsEightTicksAndGivesHalfTheHealth)
{
    CInstance* downed = MakePlayer(540, 500, 2);
    Put(downed, "dead", 1);
    Put(bot, "dead", 1);  // a downed reviver still works here
    int ticks = 0;
    while (Num(downed, "dead") == 1 && ticks < 12) {
        ++ticks;
        ASSERT_TRUE(harness->RunScript(Scr::scr_ai_revive_old, bot));
        if (Num(downed, "dead") == 1) Put(downed, "revive", Num(downed, "revive") - 0.05);
    }
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(Num(downed, "hp"), 50);
    EXPECT_EQ(Num(bot, "stat_revives"), 0);
}

TEST_F(AiTest, ArrayAddAppendsInPlaceAndPathCreateWithoutAGridFindsNoRoute)
{
    Ctx c(bot, bot, "test");
    Val array;
    for (int i = 0; i < 3; ++i) Value_ArraySet(array.raw(), Val(i * 10).raw(), ArrayIndex_Make(0, i));
    Val result;
    ASSERT_TRUE(harness->RunScript(Scr::scr_array_add, bot, {array, Val(7), Val("b")}, &result));
    EXPECT_EQ(CallBuiltin(c, KWL_BUILTIN("array_length_1d"), {array}).real(), 5);
    EXPECT_EQ(array.at(0, 3).real(), 7);
    EXPECT_STREQ(array.at(0, 4).text(), "b");
    EXPECT_EQ(result.at(0, 4).kind(), uint32_t(VALUE_STRING));
    ASSERT_TRUE(harness->RunScript(Scr::scr_array_add, bot, {array}, &result));
    EXPECT_EQ(CallBuiltin(c, KWL_BUILTIN("array_length_1d"), {array}).real(), 5);

    Val answer;
    ASSERT_TRUE(harness->RunScript(Scr::scr_pathgrid_create, bot, {}, &answer));
    EXPECT_EQ(answer.real(), 0);
    EXPECT_TRUE(GameHarness::Read(bot, "my_path").isReal());
    EXPECT_EQ(AllErrors(), "");
}

// A first argument that is no array: with a value to append, the first
// store ends the game (one fatal report per store while reports come back);
// with none, nothing is stored and nothing reported. Either way the value
// comes back unchanged.
TEST_F(AiTest, ArrayAddOnAValueThatIsNoArrayIsFatalOnlyWhenItStores)
{
    const struct {
        std::vector<Val> args;
        size_t reports;
    } cases[] = {
        {{Val(5), Val(7)}, 1},
        {{Val("list"), Val(7), Val(8)}, 2},
        {{Val(5)}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.args.size());
        ErrorCapture capture;
        Val result;
        ASSERT_TRUE(harness->RunScript(Scr::scr_array_add, bot, k.args, &result));
        ASSERT_EQ(capture.Count(), k.reports);
        for (const auto& r : capture.All()) {
            EXPECT_EQ(r.message, "array_set :: argument 0 is not an array");
            EXPECT_TRUE(r.fatal);
        }
        EXPECT_EQ(Value_Compare(result.raw(), k.args[0].raw(), 0), 0);
    }
}

}  // namespace
