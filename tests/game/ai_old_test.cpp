// The older bot step on the real engine with the game's data: the guard, the
// mode switching, the mode 1 movement, the revive choice and approach, the
// goal errands and the targeting with its firing gate. The firing rules
// behind the gate are tested with their own code.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/ai_fixture.h"

using namespace kwl;

namespace {

class AiOldTest : public BotFixture {
protected:
    AiOldTest() : BotFixture({{"portal_schedule_period", 0}, {"xaliveAVG", 500}, {"yaliveAVG", 500}}) {}

    void SetUp() override
    {
        BotFixture::SetUp();
        if (HasFatalFailure()) return;
        Put(bot, "movespd", 10);
    }

    static void SetBVarXY(CInstance* i, double x, double y)
    {
        SetBVar(i, "x", x);
        SetBVar(i, "y", y);
    }

    // One call; whatever path it takes, it answers the real 0.
    void Step(CInstance* who = nullptr)
    {
        Calls().clear();
        Val result("not yet");
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_ai_OLD, who ? who : bot, {}, &result));
        EXPECT_TRUE(result.isReal());
        EXPECT_EQ(result.real(), 0);
    }
    // The impulses of the last call as (x, y) components.
    std::vector<std::pair<double, double>> Impulses() const
    {
        std::vector<std::pair<double, double>> out;
        for (const Call& c : CallsOf("physics_apply_impulse")) out.push_back({c.args[2], c.args[3]});
        return out;
    }
};

// ---- Guard --------------------------------------------------------------------------------

TEST_F(AiOldTest, ADownedBotOrOneWhoseDeadIsNotANumberChangesNothing)
{
    harness->Create(Obj::obj_enemy, 600, 500);  // a free bot would aim and move
    for (const Val& dead : {Val(1.0), Val(), Val("0")}) {
        PutVal(bot, "dead", dead);
        Step();
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(Num(bot, "ai_mode"), 1);
        EXPECT_EQ(Num(bot, "shoot_rot"), 0);
        EXPECT_EQ(Num(bot, "target_enem"), bot->id);
    }
    EXPECT_EQ(AllErrors(), "");
}

// ---- Modes --------------------------------------------------------------------------------

TEST_F(AiOldTest, TheModeFollowsTheWeaponTheDrawAndTheGoalsAbout)
{
    Put(ctrl, "xaliveAVG", 1000);  // far from the group: mode 1 moves without a draw
    enum Goal { None, Crate, NearPickup, FarPickupAndCrate };
    const struct {
        const char* name;
        Val weapon, mode;
        std::vector<double> draws;
        Goal goal;
        Val expected;
        bool alarmSet;
    } cases[] = {
        {"armed, crate errand ends", Val(5.0), Val(2.4), {}, Crate, Val(1.0), false},
        {"weapon not a number", Val(), Val(2.2), {}, None, Val(1.0), false},
        {"unarmed stays with the group", Val(0.0), Val(1.0), {0, 0.975}, None, Val(1.0), false},
        {"unarmed leaves, nothing to find", Val(0.0), Val(1.0), {0, 0.98}, None, Val(2.2), false},
        {"unarmed leaves for a crate", Val(0.0), Val(1.0), {0, 0.98}, Crate, Val(2.4), true},
        {"unarmed leaves for a near pickup", Val(0.0), Val(1.0), {0, 0.98}, NearPickup, Val(3.0), true},
        {"a far pickup loses to a crate", Val(0.0), Val(2.2), {}, FarPickupAndCrate, Val(2.4), true},
        {"above 3 counts as with the group", Val(0.0), Val(3.5), {0}, None, Val(1.0), false},
        {"seeking with nothing about", Val(0.0), Val(2.2), {}, None, Val(2.2), false},
        {"crate gone", Val(0.0), Val(2.4), {}, None, Val(2.2), false},
        {"pickup gone", Val(0.0), Val(3.0), {}, None, Val(2.2), false},
        {"undefined mode, unarmed", Val(0.0), Val(), {}, Crate, Val(), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<CInstance*> made;
        if (k.goal == Crate || k.goal == FarPickupAndCrate) made.push_back(harness->Create(Obj::obj_crate, 900, 500));
        if (k.goal == NearPickup) made.push_back(harness->Create(Obj::obj_pickup, 600, 500));
        if (k.goal == FarPickupAndCrate) made.push_back(harness->Create(Obj::obj_pickup, 500, 900));
        PutVal(bot, "weapon", k.weapon);
        PutVal(bot, "ai_mode", k.mode);
        Put(bot, "ai_goto_target", 999999);  // names nothing
        SetAlarm(bot, 2, -1);
        Draws().assign(k.draws.begin(), k.draws.end());
        Step();
        const Val mode = Read(bot, "ai_mode");
        if (k.expected.isUndefined()) {
            EXPECT_TRUE(mode.isUndefined());
        } else {
            EXPECT_NEAR(mode.real(), k.expected.real(), 1e-12);
        }
        EXPECT_EQ(BVar(bot, "alarm", 2), k.alarmSet ? 60 : -1);
        if (k.alarmSet) {
            EXPECT_EQ(Num(bot, "ai_goto_target"), made[0]->id);
        }
        EXPECT_TRUE(Draws().empty());
        for (CInstance* i : made) Remove(i);
    }
    EXPECT_EQ(AllErrors(), "");
}

// ---- Mode 1 movement ------------------------------------------------------------------------

TEST_F(AiOldTest, ModeOneSteersByWaypointFormationCornerOrAdvance)
{
    Put(bot, "weapon", 1);  // armed: the mode switching adds no draw
    const double right = BVar(bot, "bbox_right");
    CInstance* waypoint = harness->Create(Obj::obj_waypoint, 600, 500);
    const double f = 15, m = 9;  // movespd x 1.5 and x 0.9
    const double d = std::sqrt(0.5);
    const struct {
        const char* name;
        double waypoint, slot, avgX, avgY;
        bool enemy;
        std::vector<double> draws;
        std::vector<std::pair<double, double>> impulses;
    } cases[] = {
        {"waypoint to the right", double(waypoint->id), 1, 1000, 500, false, {}, {{17, 0}}},
        {"waypoint id with a fraction", waypoint->id + 0.7, 1, 1000, 500, false, {}, {{17, 0}}},
        {"waypoint gone", 999999, 1, 1000, 500, false, {}, {}},
        // The corners lie 70 from the average on each axis: here straight away
        // on one axis, at 45 degrees on the other.
        {"far, slot 2", -1, 2, 570, 830, false, {}, {{0, f}}},
        {"far, slot 3", -1, 3, 830, 570, false, {}, {{f, 0}}},
        {"far, slot 4", -1, 4, 900, 900, false, {}, {{f * d, f * d}}},
        {"middle, slot 1", -1, 1, 510, 630, false, {}, {{-m * d, m * d}}},
        {"exactly 150 is middle", -1, 1, right + 150, 500, false, {}, {{0, 0}}},
        {"middle, slot 5", -1, 5, 620, 500, false, {}, {}},
        {"near, nothing to advance on", -1, 1, 500, 500, false, {}, {}},
        {"near, advance straight back", -1, 1, right + 90, 500, true, {0.5, 0.5}, {{-5, 0}}},
        {"near, advance with spread", -1, 1, 500, 500, true, {0, 0.75},
         {{5 * std::cos(160 * M_PI / 180), -5 * std::sin(190 * M_PI / 180)}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CInstance* enemy = k.enemy ? harness->Create(Obj::obj_enemy, 500, 2000) : nullptr;
        Put(bot, "waypoint_id", k.waypoint);
        Put(bot, "player_id", k.slot);
        Put(bot, "ai_mode", 1);
        Put(bot, "shoot_rot", 0);
        Put(ctrl, "xaliveAVG", k.avgX);
        Put(ctrl, "yaliveAVG", k.avgY);
        Draws().assign(k.draws.begin(), k.draws.end());
        Step();
        const auto got = Impulses();
        if (std::string(k.name) == "exactly 150 is middle") {
            // toward (avg - 70, avg - 70) with movespd x 0.9
            ASSERT_EQ(got.size(), 1u);
            EXPECT_NEAR(std::hypot(got[0].first, got[0].second), m, 1e-4);
        } else {
            ASSERT_EQ(got.size(), k.impulses.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].first, k.impulses[i].first, 1e-3);
                EXPECT_NEAR(got[i].second, k.impulses[i].second, 1e-3);
            }
        }
        EXPECT_EQ(Num(bot, "waypoint_id"), k.waypoint);
        if (enemy) Remove(enemy);
    }
    // Close to the group with a crate about, only an unarmed bot advances.
    CInstance* crate = harness->Create(Obj::obj_crate, 500, 2000);
    Put(bot, "waypoint_id", -1);
    for (const double weapon : {0.0, 3.0}) {
        SCOPED_TRACE(weapon);
        Put(bot, "weapon", weapon);
        Put(bot, "ai_mode", 1);
        Draws() = {0.5, 0.5};
        Step();
        EXPECT_EQ(Impulses().size(), weapon == 0 ? 1u : 0u);
    }
    Remove(crate);
    EXPECT_EQ(AllErrors(), "");
}

// ---- Reviving -----------------------------------------------------------------------------

TEST_F(AiOldTest, TheFirstDownedTeammateByNearnessIsChosenWhenInReachAndNoEnemyIsNear)
{
    Put(bot, "weapon", 1);
    Put(ctrl, "xaliveAVG", 2000);  // far from the group: the movement draws nothing
    CInstance* near = MakePlayer(600, 500, 2);
    CInstance* middle = MakePlayer(700, 500, 3);
    CInstance* far = MakePlayer(1200, 500, 4);
    const struct {
        const char* name;
        double draw, nearDead, middleDead, farDead, flagBefore;
        bool enemyNear;
        double flagAfter;
        CInstance* target;
    } cases[] = {
        {"draw of exactly 0.975", 0.975, 1, 0, 0, 0, false, 0, bot},
        {"nearest downed", 0.98, 1, 1, 0, 0, false, 1, near},
        {"second nearest downed", 0.98, 0, 1, 0, 0, false, 1, middle},
        {"dead of 2 is not downed", 0.98, 2, 1, 0, 0, false, 1, middle},
        {"first downed out of reach stops the chain", 0.98, 0, 0, 1, 1, false, 1, bot},
        {"an enemy within 500", 0.98, 1, 0, 0, 0, true, 0, bot},
        {"nobody down clears the flag", 0.98, 0, 0, 0, 1, false, 0, bot},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CInstance* enemy = k.enemyNear ? harness->Create(Obj::obj_enemy, 500, 900) : nullptr;
        Put(near, "dead", k.nearDead);
        Put(middle, "dead", k.middleDead);
        Put(far, "dead", k.farDead);
        Put(bot, "ai_trytorevive", k.flagBefore);
        Put(bot, "ai_player_target", bot->id);
        Put(bot, "ai_mode", 1);
        Draws() = {k.draw};
        Step();
        EXPECT_EQ(Num(bot, "ai_trytorevive"), k.flagAfter);
        EXPECT_EQ(Num(bot, "ai_player_target"), k.target->id);
        if (enemy) Remove(enemy);
    }
    // Not in mode 1: no choice and no draw, but a set flag still sends the bot on.
    Put(far, "dead", 0);
    Put(bot, "ai_mode", 2.2);
    Put(bot, "ai_trytorevive", 1);
    Put(bot, "ai_player_target", near->id);
    Step();
    EXPECT_TRUE(CallsOf("random").empty());
    ASSERT_EQ(Impulses().size(), 1u);
    EXPECT_NEAR(Impulses()[0].first, 15, 1e-3);
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(AiOldTest, TheBotRunsToItsTeammateAndRevivesByChanceWithinReach)
{
    Put(bot, "weapon", 1);
    Put(bot, "ai_mode", 2.2);  // no mode 1 movement or revive draw
    CInstance* downed = MakePlayer(500, 700, 2);
    Put(downed, "dead", 1);
    Put(bot, "ai_trytorevive", 1);
    Put(bot, "ai_player_target", downed->id);
    // Far: 1.5 x movespd straight down to it, no draw.
    Step();
    ASSERT_EQ(Impulses().size(), 1u);
    EXPECT_NEAR(Impulses()[0].first, 0, 1e-3);
    EXPECT_NEAR(Impulses()[0].second, 15, 1e-3);
    EXPECT_TRUE(CallsOf("random").empty());
    // Within reach: 0.8 x movespd and a draw; 0.93 does not revive, 0.95 does.
    SetBVarXY(downed, 500, 520);
    for (const double draw : {0.93, 0.95}) {
        SCOPED_TRACE(draw);
        Put(bot, "ai_mode", 2.2);
        Draws() = {draw};
        Step();
        ASSERT_EQ(Impulses().size(), 1u);
        EXPECT_NEAR(Impulses()[0].second, 8, 1e-3);
        EXPECT_EQ(CallsOf("random").size(), 1u);
        EXPECT_NEAR(Num(downed, "revive"), draw > 0.94 ? 0.27 : 0, 1e-9);
    }
    // An enemy within 50 ends the errand, after this step's push.
    harness->Create(Obj::obj_enemy, 530, 500);
    Put(bot, "ai_mode", 2.2);
    Step();
    EXPECT_EQ(Num(bot, "ai_trytorevive"), 0);
    EXPECT_EQ(Impulses().size(), 1u);
    // A teammate gone: no push, and the flag is left as it was.
    Put(bot, "ai_trytorevive", 1);
    Remove(downed);
    Put(bot, "ai_mode", 2.2);
    Step();
    EXPECT_TRUE(Impulses().empty());
    EXPECT_EQ(Num(bot, "ai_trytorevive"), 1);
    EXPECT_EQ(AllErrors(), "");
}

// ---- Goals --------------------------------------------------------------------------------

TEST_F(AiOldTest, TheBotWalksToACrateTurnsToItDashesFarAndPunchesNear)
{
    CInstance* crate = harness->Create(Obj::obj_crate, 500, 800);
    Put(crate, "born", 1);
    Put(bot, "ai_mode", 2.4);
    Put(bot, "ai_goto_target", crate->id);
    // Far, straight below: (0, 15), the aim a tenth of the way to 90, no dash
    // on a failed draw.
    Draws() = {0.98};
    Step();
    ASSERT_EQ(Impulses().size(), 1u);
    EXPECT_NEAR(Impulses()[0].first, 0, 1e-3);
    EXPECT_NEAR(Impulses()[0].second, 15, 1e-3);
    EXPECT_NEAR(Num(bot, "shoot_rot"), 9, 1e-4);
    EXPECT_EQ(Num(bot, "sprint_timer"), 0);
    Step();
    EXPECT_NEAR(Num(bot, "shoot_rot"), 17.1, 1e-4);
    // The far dash: on its draw alone outside the first period, behind a
    // second draw in it.
    const struct {
        double period;
        std::vector<double> draws;
        bool dash;
    } dashes[] = {{0, {0.99}, true}, {1, {0.99, 0.9}, false}, {1, {0.99, 0.95}, true}};
    for (const auto& k : dashes) {
        SCOPED_TRACE(k.draws.back());
        Put(ctrl, "portal_schedule_period", k.period);
        Put(bot, "sprint_timer", 0);
        Draws().assign(k.draws.begin(), k.draws.end());
        Step();
        EXPECT_EQ(Num(bot, "sprint_timer") > 0, k.dash);
        EXPECT_TRUE(Draws().empty());
    }
    // A waypoint far from the crate: pushed toward it at 1.7, no dash draw.
    CInstance* waypoint = harness->Create(Obj::obj_waypoint, 600, 500);
    Put(bot, "waypoint_id", waypoint->id);
    Step();
    ASSERT_EQ(Impulses().size(), 1u);
    EXPECT_NEAR(Impulses()[0].first, 17, 1e-3);
    EXPECT_TRUE(CallsOf("random").empty());
    Put(bot, "waypoint_id", -1);
    // Near: a dash and a punch on the draw, nothing below it.
    SetBVarXY(crate, 500, 540);
    for (const double draw : {0.9, 0.95}) {
        SCOPED_TRACE(draw);
        Put(bot, "sprint_timer", 0);
        Rearm(bot);
        Draws() = {draw};
        Step();
        ASSERT_EQ(Impulses().size() >= 1, true);
        EXPECT_NEAR(Impulses()[0].second, 15, 1e-3);
        EXPECT_EQ(Shot(bot), draw > 0.92);
        EXPECT_EQ(Num(bot, "sprint_timer") > 0, draw > 0.92);
    }
    // The crate gone: the errand ends without a push or a turn.
    Put(bot, "ai_goto_target", 999999);
    Put(bot, "ai_mode", 2.4);
    const double aim = Num(bot, "shoot_rot");
    Step();
    EXPECT_DOUBLE_EQ(Num(bot, "ai_mode"), 2.2);
    EXPECT_TRUE(Impulses().empty());
    EXPECT_EQ(Num(bot, "shoot_rot"), aim);
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(AiOldTest, TheBotWalksToAPickupAndTakesWhatLiesWithinReach)
{
    CInstance* pickup = harness->Create(Obj::obj_pickup, 500, 560);
    Put(pickup, "wep_numb", 7);
    Put(bot, "ai_mode", 3);
    Put(bot, "ai_goto_target", pickup->id);
    // Nothing within reach: pushed to it, no draw.
    Step();
    ASSERT_EQ(Impulses().size(), 1u);
    EXPECT_NEAR(Impulses()[0].second, 15, 1e-3);
    EXPECT_TRUE(CallsOf("random").empty());
    // Within reach: taken on a draw above 0.96.
    Put(bot, "pickup_id", pickup->id);
    Draws() = {0.96};
    Step();
    EXPECT_EQ(Num(bot, "weapon"), 0);
    Draws() = {0.97};
    Step();
    EXPECT_EQ(Num(bot, "weapon"), 7);
    EXPECT_EQ(Num(bot, "ai_mode"), 3);
    Step();
    EXPECT_EQ(Num(bot, "ai_mode"), 1);
    EXPECT_EQ(AllErrors(), "");
}

// ---- Targeting ----------------------------------------------------------------------------

TEST_F(AiOldTest, AnArmedBotTargetsTheNearestEnemyAndTheFirstPeriodGatesTheFiring)
{
    // No enemy: target and aim keep their values.
    Put(bot, "weapon", 5);
    Put(bot, "ai_mode", 2.4);
    Put(bot, "shoot_rot", 3);
    Step();
    EXPECT_EQ(Num(bot, "ai_mode"), 1);
    EXPECT_EQ(Num(bot, "target_enem"), bot->id);
    EXPECT_EQ(Num(bot, "shoot_rot"), 3);

    CInstance* near = harness->Create(Obj::obj_enemy, 500, 400);
    harness->Create(Obj::obj_enemy, 500, 1400);
    for (const double period : {0.0, 1.0}) {
        SCOPED_TRACE(period);
        Put(ctrl, "portal_schedule_period", period);
        Put(bot, "ai_mode", 2.4);  // armed: straight to mode 1 with no draw
        Put(bot, "shoot_rot", 0);
        Step();
        EXPECT_EQ(Num(bot, "target_enem"), near->id);
        EXPECT_NEAR(Num(bot, "shoot_rot"), -9, 1e-4);  // a tenth of the way to 270
        EXPECT_EQ(CallsOf("random").size(), period == 1 ? 1u : 0u);
    }
    // Unarmed and back with the group after its draw: it aims as well.
    Put(bot, "weapon", 0);
    Put(bot, "ai_mode", 1);
    Put(bot, "target_enem", bot->id);
    Step();
    EXPECT_EQ(Num(bot, "ai_mode"), 1);
    EXPECT_EQ(Num(bot, "target_enem"), near->id);
    // Unarmed and seeking: no target.
    Put(bot, "ai_mode", 2.2);
    Put(bot, "target_enem", bot->id);
    Step();
    EXPECT_EQ(Num(bot, "target_enem"), bot->id);
    EXPECT_EQ(AllErrors(), "");
}

}  // namespace
