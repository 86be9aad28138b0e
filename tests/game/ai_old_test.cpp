// The older bot step on the real engine with the game's data: the guard, the
// mode switching, the mode 1 movement, the revive choice and approach, the
// goal errands and the targeting with its firing gate. random answers from a
// queue the test fills (0 when empty, so every chance fails); impulses are
// recorded. The firing rules behind the gate are tested with their own code.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"

using namespace kwl;

namespace {

struct Call {
    std::string name;
    std::vector<double> args;
};

std::vector<Call>& Calls()
{
    static std::vector<Call> calls;
    return calls;
}
// Answers of random(n), as fractions of n, in order.
std::deque<double>& Draws()
{
    static std::deque<double> draws;
    return draws;
}

void Record(const char* name, RValue& result, int argc, RValue* args)
{
    Call call{name, {}};
    for (int i = 0; i < argc; ++i) call.args.push_back(Value_ToReal(&args[i]));
    double answer = 0;
    if (std::string(name) == "random" && !Draws().empty()) {
        answer = call.args.at(0) * Draws().front();
        Draws().pop_front();
    }
    Calls().push_back(call);
    Value_Clear(&result);
    result = Value_Real(answer);
}
constexpr const char* kHooked[] = {
    "physics_apply_impulse", "physics_apply_local_impulse", "audio_emitter_pitch", "audio_play_sound_on",
    "gamepad_set_vibration", "random",
};
constexpr size_t kHookCount = sizeof(kHooked) / sizeof(kHooked[0]);
template <size_t I>
void Hook(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Record(kHooked[I], result, argc, args);
}
template <size_t... I>
std::array<BuiltinFunction, kHookCount> MakeHooks(std::index_sequence<I...>)
{
    return {Hook<I>...};
}

class AiOldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        harness = new GameHarness(KW_GAME_DATA);
        if (!harness->Error().empty()) return;
        ActiveRoom->speed = 60;
        ActiveRoom->pixelsToMetres = 0.1f;
        Physics_RoomWorldCreate(ActiveRoom);
    }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(harness->Error(), "");
        const std::array<BuiltinFunction, kHookCount> hooks = MakeHooks(std::make_index_sequence<kHookCount>());
        for (size_t i = 0; i < kHookCount; ++i) {
            const char* name = nullptr;
            int count = 0, flag = 0;
            Code_Function_GetInfo(Code_Function_Find(kHooked[i]), &name, &originals[i], &count, &flag);
            Code_Function_Replace(kHooked[i], hooks[i]);
        }
        Calls().clear();
        Draws().clear();
        ctrl = harness->Create(Obj::obj_ctrl);
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
                 {"tutorial_over", 1},
                 {"portal_schedule_period", 0},
                 {"xaliveAVG", 500},
                 {"yaliveAVG", 500},
                 {"sfx6", 6}})
            Put(ctrl, name, value);
        for (int32_t k = 1; k <= 41; ++k) {
            Put(ctrl, "wep_pool", 10.0 * k, ArrayIndex_Make(k, 4));
            Put(ctrl, "dream_pool", 0, ArrayIndex_Make(k, 2));
        }
        bot = MakePlayer(500, 500, 1);
        Put(bot, "ai_on", 1);
        Put(bot, "movespd", 10);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < kHookCount; ++i) Code_Function_Replace(kHooked[i], originals[i]);
        std::vector<CInstance*> all;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) all.push_back(i);
        for (CInstance* i : all) RoomInstances_Delete(ActiveRoom, i);
    }

    // A standing player as the match leaves it, in slot `slot`.
    CInstance* MakePlayer(double x, double y, double slot)
    {
        CInstance* p = harness->Create(Obj::obj_player, float(x), float(y));
        const std::pair<const char*, double> start[] = {
            {"player_id", slot}, {"dead", 0}, {"ai_on", 0}, {"ai_mode", 1}, {"weapon", 0}, {"movespd", 56},
            {"waypoint_id", -1}, {"ai_strafe", 0}, {"ai_trytorevive", 0}, {"shoot_rot", 0}, {"move_rot", 0},
            {"can_shoot", 1}, {"shooty_flash", 0}, {"shooty_flash_delay", 0}, {"sprint_timer", 0},
            {"my_timer", 1}, {"pickup_id", 0}, {"ai_mag_hold", 0}, {"mag_distance", 0}, {"footballcharging", 0},
            {"footballcharge_delay", 0}, {"laserbursting", 0}, {"supersoaking", 0}, {"hp", 100},
            {"max_hp", 100}, {"revive", 0}, {"stat_revives", 0}, {"controller_id", 0}, {"z", 0},
            {"ai_firstcrate_id", -1}, {"sfx_p_1", 5}, {"sfx_p_2", 6}, {"which_fist", 1}, {"which_boxing", 1},
            {"kickback", 0}, {"muzzle_flash", 0}, {"hud_col", 255}, {"animal_choose", 1}, {"fisted", 0},
            {"sworded", 0}, {"hammered", 0}, {"boxinged", 0}, {"batted", 0}, {"pillowed", 0}, {"kited", 0},
            {"shoottime", 0}, {"shoottime_f", 0}, {"shoottime_g", 0}, {"shoottime_pinwheel", 0},
            {"shoottime_gbmg", 0}, {"shoottime_narf", 0}, {"swordisspinning", 0}, {"controller", 1},
        };
        for (const auto& [name, value] : start) Put(p, name, value);
        for (int32_t k = 1; k <= 41; ++k) Put(p, ("ammo_" + std::to_string(k)).c_str(), 0);
        for (int32_t k : {4, 10, 14, 19}) Put(p, ("ammo_" + std::to_string(k) + "_charge").c_str(), 0);
        Put(p, "ai_goto_target", p->id);
        Put(p, "ai_player_target", p->id);
        Put(p, "target_enem", p->id);
        for (int32_t n = 0; n <= 11; ++n) SetAlarm(p, n, -1);
        return p;
    }

    static void PutVal(CInstance* i, const char* name, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), index,
                                     v.raw()))
            << name;
    }
    static void Put(CInstance* i, const char* name, double value, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        PutVal(i, name, Val(value), index);
    }
    static Val Read(CInstance* i, const char* name) { return GameHarness::Read(i, name); }
    static double Num(CInstance* i, const char* name) { return Read(i, name).real(); }
    static double BVar(CInstance* i, const char* name, int32_t index = -1)
    {
        Val v;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name),
                         index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
        return v.real();
    }
    static void SetAlarm(CInstance* i, int32_t n, double steps)
    {
        Val v(steps);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find("alarm"), ArrayIndex_Make(0, n),
                         v.raw());
    }

    static void SetBVarXY(CInstance* i, double x, double y)
    {
        for (const auto& [name, value] : {std::pair<const char*, double>{"x", x}, {"y", y}}) {
            Val v(value);
            Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name), ARRAY_INDEX_NONE,
                             v.raw());
        }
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
    std::vector<Call> CallsOf(const char* name) const
    {
        std::vector<Call> out;
        for (const Call& c : Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    // The impulses of the last call as (x, y) components.
    std::vector<std::pair<double, double>> Impulses() const
    {
        std::vector<std::pair<double, double>> out;
        for (const Call& c : CallsOf("physics_apply_impulse")) out.push_back({c.args[2], c.args[3]});
        return out;
    }
    // scr_shoot was asked for a shot: its first statement raises the flash.
    bool Shot(CInstance* p) const { return Num(p, "shooty_flash") == 1; }
    std::string AllErrors() const
    {
        std::string out;
        for (const ErrorCapture::Report& r : errors.All()) out += r.message + "\n";
        return out;
    }
    void Remove(CInstance* i) { RoomInstances_Delete(ActiveRoom, i); }

    static GameHarness* harness;
    std::array<BuiltinFunction, kHookCount> originals{};
    CInstance* ctrl = nullptr;
    CInstance* bot = nullptr;
    ErrorCapture errors;
};
GameHarness* AiOldTest::harness = nullptr;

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
        Put(bot, "can_shoot", 1);
        Put(bot, "shooty_flash", 0);
        Put(bot, "shooty_flash_delay", 0);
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
