// The bots' step and the revive tick on the real engine with the game's
// data: the gates, the group's corners, waypoints, strafing, fetching a
// weapon from crates and pickups, reviving a downed teammate, the target
// and the firing rule of every weapon kind. random answers from a queue the
// test fills (0 when empty, so every chance fails), and the physics, sound
// and gamepad built-ins are recorded.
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
    int32_t self;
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

constexpr const char* kHooked[] = {
    "physics_apply_impulse", "physics_apply_local_impulse", "audio_emitter_pitch", "audio_play_sound_on",
    "gamepad_set_vibration", "random",
};
constexpr size_t kHookCount = sizeof(kHooked) / sizeof(kHooked[0]);

void Handle(const char* name, RValue& result, CInstance* self, int argc, RValue* args)
{
    Call call{name, self ? self->id : -1, {}};
    for (int i = 0; i < argc; ++i) call.args.push_back(Value_ToReal(&args[i]));
    Calls().push_back(call);
    double answer = 0;
    if (std::string(name) == "random" && !Draws().empty()) {
        answer = call.args.at(0) * Draws().front();
        Draws().pop_front();
    }
    Value_Clear(&result);
    result = Value_Real(answer);
}
template <size_t I>
void Hook(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Handle(kHooked[I], result, self, argc, args);
}
template <size_t... I>
std::array<BuiltinFunction, kHookCount> MakeHooks(std::index_sequence<I...>)
{
    return {Hook<I>...};
}

constexpr double kPass = 0.9999;  // a draw that passes every chance gate

class AiTest : public ::testing::Test {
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
            BuiltinFunction original = nullptr;
            int count = 0, flag = 0;
            Code_Function_GetInfo(Code_Function_Find(kHooked[i]), &name, &original, &count, &flag);
            originals[i] = original;
            Code_Function_Replace(kHooked[i], hooks[i]);
        }
        Calls().clear();
        Draws().clear();
        ctrl = harness->Create(Obj::obj_ctrl);
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
                 {"tutorial_over", 1}, {"tutorial_ai_on", 0}, {"portal_schedule_period", 1},
                 {"portal_schedule_timer", 0}, {"xaliveAVG", 500}, {"yaliveAVG", 500}, {"sfx6", 6}})
            Put(ctrl, name, value);
        for (int32_t k = 1; k <= 41; ++k) {
            Put(ctrl, "wep_pool", 10.0 * k, ArrayIndex_Make(k, 4));
            Put(ctrl, "dream_pool", 0, ArrayIndex_Make(k, 2));
        }
        bot = MakePlayer(500, 500, 1);
        Put(bot, "ai_on", 1);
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

    static void Put(CInstance* i, const char* name, double value, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        Val v(value);
        ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), index,
                                     v.raw()))
            << name;
    }
    static double Num(CInstance* i, const char* name) { return GameHarness::Read(i, name).real(); }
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
    static void SetBVar(CInstance* i, const char* name, double value)
    {
        Val v(value);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name), ARRAY_INDEX_NONE, v.raw());
    }

    void Step(CInstance* who = nullptr)
    {
        Calls().clear();
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_ai, who ? who : bot));
    }
    void Revive(CInstance* reviver) { ASSERT_TRUE(harness->RunScript(Scr::scr_ai_revive, reviver)); }

    std::vector<Call> CallsOf(const char* name) const
    {
        std::vector<Call> out;
        for (const Call& c : Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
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
    // scr_shoot was asked for a shot: its first statement raises the flash.
    bool Shot(CInstance* p) const { return Num(p, "shooty_flash") == 1; }
    void Rearm(CInstance* p)
    {
        Put(p, "can_shoot", 1);
        Put(p, "shooty_flash", 0);
        Put(p, "shooty_flash_delay", 0);
    }

    static GameHarness* harness;
    std::array<BuiltinFunction, kHookCount> originals{};
    CInstance* ctrl = nullptr;
    CInstance* bot = nullptr;
    ErrorCapture errors;
};
GameHarness* AiTest::harness = nullptr;

std::string AllErrors(const ErrorCapture& errors)
{
    std::string out;
    for (const ErrorCapture::Report& r : errors.All()) out += r.message + "\n";
    return out;
}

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
    EXPECT_EQ(AllErrors(errors), "");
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
    EXPECT_EQ(AllErrors(errors), "");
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
    EXPECT_EQ(AllErrors(errors), "");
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
    EXPECT_EQ(AllErrors(errors), "");
}

// ---- Reviving -------------------------------------------------------------------------------

TEST_F(AiTest, ABotGoesToTheNearestDownedTeammateAndGivesUpNearEnemies)
{
    Put(bot, "weapon", 1);
    CInstance* near = MakePlayer(600, 500, 2);
    CInstance* far = MakePlayer(800, 500, 3);
    Put(near, "dead", 1);
    Put(far, "dead", 1);
    Draws() = {kPass};  // the revive choice (armed: no errand draw)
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
    EXPECT_EQ(AllErrors(errors), "");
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
    EXPECT_EQ(AllErrors(errors), "");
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
    EXPECT_EQ(AllErrors(errors), "");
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
    EXPECT_EQ(AllErrors(errors), "");
}

}  // namespace
