// The old bot's aim test and firing rules on the real engine with the game's
// data: a bot set up by variables, its target set by hand, and the rules run
// directly. random answers from a queue the test fills (0 when empty, so
// every chance fails); the physics, sound and gamepad built-ins are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"
#include "game/ai/ai_old_bot.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"

using namespace kwl;

namespace {

int& RandomCalls()
{
    static int calls = 0;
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

void Handle(const char* name, RValue& result, int argc, RValue* args)
{
    double answer = 0;
    if (std::string(name) == "random") {
        ++RandomCalls();
        if (!Draws().empty() && argc > 0) {
            answer = Value_ToReal(&args[0]) * Draws().front();
            Draws().pop_front();
        }
    }
    Value_Clear(&result);
    result = Value_Real(answer);
}
template <size_t I>
void Hook(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Handle(kHooked[I], result, argc, args);
}
template <size_t... I>
std::array<BuiltinFunction, kHookCount> MakeHooks(std::index_sequence<I...>)
{
    return {Hook<I>...};
}

constexpr double kPass = 0.9999;  // a draw that passes every chance

class OldFireTest : public ::testing::Test {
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
        Draws().clear();
        CInstance* ctrl = harness->Create(Obj::obj_ctrl);
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
                 {"tutorial_over", 1}, {"portal_schedule_period", 2}, {"sfx6", 6}})
            Put(ctrl, name, value);
        for (int32_t k = 1; k <= 41; ++k) {
            Put(ctrl, "wep_pool", 10.0 * k, ArrayIndex_Make(k, 4));
            Put(ctrl, "dream_pool", 0, ArrayIndex_Make(k, 2));
        }
        bot = harness->Create(Obj::obj_player, 500, 500);
        const std::pair<const char*, double> start[] = {
            {"player_id", 1}, {"dead", 0}, {"ai_on", 1}, {"ai_mode", 1}, {"weapon", 0}, {"movespd", 56},
            {"shoot_rot", 270}, {"can_shoot", 1}, {"shooty_flash", 0}, {"shooty_flash_delay", 0},
            {"sprint_timer", 0}, {"supersoaking", 0}, {"hp", 100}, {"max_hp", 100}, {"controller_id", 0},
            {"controller", 1}, {"z", 0}, {"sfx_p_1", 5}, {"sfx_p_2", 6}, {"which_fist", 1}, {"which_boxing", 1},
            {"kickback", 0}, {"muzzle_flash", 0}, {"hud_col", 255}, {"animal_choose", 1}, {"fisted", 0},
            {"sworded", 0}, {"hammered", 0}, {"boxinged", 0}, {"batted", 0}, {"pillowed", 0}, {"kited", 0},
            {"shoottime", 0}, {"shoottime_f", 0}, {"shoottime_g", 0}, {"swordisspinning", 0},
        };
        for (const auto& [name, value] : start) Put(bot, name, value);
        for (int32_t k = 1; k <= 41; ++k) Put(bot, ("ammo_" + std::to_string(k)).c_str(), 0);
        for (int32_t k : {4, 10, 14}) Put(bot, ("ammo_" + std::to_string(k) + "_charge").c_str(), 0);
        // The target straight up the room: the aim angle toward it is 270.
        enemy = harness->Create(Obj::obj_enemy, 500, 300);
        Put(bot, "target_enem", enemy->id);
    }
    void TearDown() override
    {
        for (size_t i = 0; i < kHookCount; ++i) Code_Function_Replace(kHooked[i], originals[i]);
        std::vector<CInstance*> all;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) all.push_back(i);
        for (CInstance* i : all) RoomInstances_Delete(ActiveRoom, i);
    }

    static void Put(CInstance* i, const char* name, Val value, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), index,
                                     value.raw()))
            << name;
    }
    static double Num(CInstance* i, const char* name) { return GameHarness::Read(i, name).real(); }
    static void SetBVar(CInstance* i, const char* name, double value)
    {
        Val v(value);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name), ARRAY_INDEX_NONE, v.raw());
    }

    // One pass of the aim test and the rules, with fresh draws; true when
    // scr_shoot was asked for a shot (its first statement raises the flash).
    bool Fire(std::deque<double> draws, bool canShoot = true)
    {
        Put(bot, "can_shoot", canShoot ? 1 : 0);
        Put(bot, "shooty_flash", 0);
        Put(bot, "shooty_flash_delay", 0);
        Draws() = std::move(draws);
        RandomCalls() = 0;
        Ctx c(bot, bot, "kwl_Script_scr_player_ai_OLD");
        OldBot_AimAndFire(c);
        return Num(bot, "shooty_flash") == 1;
    }
    void PlaceTarget(double distance)
    {
        SetBVar(enemy, "x", 500);
        SetBVar(enemy, "y", 500 - distance);
    }

    static GameHarness* harness;
    std::array<BuiltinFunction, kHookCount> originals{};
    CInstance* bot = nullptr;
    CInstance* enemy = nullptr;
    ErrorCapture errors;
};
GameHarness* OldFireTest::harness = nullptr;

std::string AllErrors(const ErrorCapture& errors)
{
    std::string out;
    for (const ErrorCapture::Report& r : errors.All()) out += r.message + "\n";
    return out;
}

// The signed gap from the aim to the target's angle (270) must lie below 20:
// an aim 20 or more ahead holds every rule back without a draw, any aim
// behind passes, and the aim is compared unwrapped through angle_difference.
TEST_F(OldFireTest, TheAimTestPassesBelowTwentyDegreesAheadOnly)
{
    Put(bot, "weapon", 2);  // marshmallow gun: one draw, range 500, sight
    const struct {
        double shootRot;
        bool passes;
    } rows[] = {
        {290, false},         // exactly 20 ahead
        {289.9, true},        // 19.9
        {300, false},         // 30
        {449.9, false},       // 179.9
        {100, true},          // -170
        {90, true},           // -180
        {270, true},          // on target
        {649.9, true},        // 19.9 after a full turn
        {-69.9, false},       // 20.1 after a full turn back
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.shootRot);
        Put(bot, "shoot_rot", r.shootRot);
        EXPECT_EQ(Fire({kPass}), r.passes);
        EXPECT_EQ(RandomCalls(), r.passes ? 1 : 0);
        EXPECT_DOUBLE_EQ(Num(bot, "shoot_rot"), r.shootRot);
    }
    EXPECT_EQ(AllErrors(errors), "");
}

// Per kind: a draw just past its chance fires inside the range (and in sight
// or in a crowd where the rule asks); a draw at the chance, the target at the
// range, a wall on the line or only four enemies stop it. The draws made say
// the order of the tests: the fists measure before they draw.
TEST_F(OldFireTest, EachWeaponKindFiresByItsChanceRangeSightAndCrowd)
{
    const struct {
        int32_t kind;
        double chance, range;
        bool sight, crowd, charge;
    } rules[] = {
        {0, 0.95, 160, false, false, false},  {1, 0.96, 500, true, false, false},
        {2, 0.3, 500, true, false, false},    {3, 0.95, 500, false, false, false},
        {4, 0.98, 800, true, false, true},    {5, 0.3, 200, true, false, false},
        {6, 0.97, 700, true, false, false},   {7, 0.97, 700, false, true, false},
        {8, 0.3, 400, true, false, false},    {9, 0.98, 200, true, false, false},
        {10, 0.98, 800, true, false, true},   {11, 0.95, 500, false, false, false},
        {12, 0.97, 700, false, true, false},  {13, 0.96, 500, true, false, false},
        {14, 0.98, 800, true, false, true},   {15, 0.98, 700, false, false, false},
        {16, 0.95, 150, false, false, false}, {17, 0.98, 600, false, false, false},
    };
    CInstance* wall = nullptr;
    std::vector<CInstance*> crowd;
    for (const auto& r : rules) {
        // distance, draw, wall on the line, enemies in the room, fires, draws made
        const struct {
            double distance, draw;
            bool wall;
            int enemies;
            bool fires;
            int draws;
        } trials[] = {
            {r.range - 1, r.chance + 0.0005, false, 5, true, r.charge ? 2 : 1},
            {r.range - 1, r.chance, false, 5, false, 1},
            {r.range, kPass, false, 5, false, r.kind == 0 ? 0 : 1},
            {r.range - 1, kPass, true, 5, !r.sight, 1},
            {r.range - 1, kPass, false, 4, !r.crowd, r.charge ? 2 : 1},
        };
        for (const auto& t : trials) {
            SCOPED_TRACE("kind " + std::to_string(r.kind) + " at " + std::to_string(t.distance) + " draw " +
                         std::to_string(t.draw) + (t.wall ? " behind a wall" : "") + " with " +
                         std::to_string(t.enemies) + " enemies");
            Put(bot, "weapon", r.kind);
            Put(bot, "shoot_rot", 270);
            PlaceTarget(t.distance);
            if (t.wall && !wall) wall = harness->Create(Obj::obj_wall, 500, 460);
            if (!t.wall && wall) {
                RoomInstances_Delete(ActiveRoom, wall);
                wall = nullptr;
            }
            // The crowd stands aside, off the line.
            while (int(crowd.size()) + 1 < t.enemies) crowd.push_back(harness->Create(Obj::obj_enemy, 100, 900));
            while (int(crowd.size()) + 1 > t.enemies) {
                RoomInstances_Delete(ActiveRoom, crowd.back());
                crowd.pop_back();
            }
            EXPECT_EQ(Fire({t.draw}), t.fires);
            EXPECT_EQ(RandomCalls(), t.draws);
        }
    }
    EXPECT_EQ(AllErrors(errors), "");
}

// The two spreads throw the aim off by one of their offsets for good, even
// while the weapon cannot fire (the melee swing would turn the aim itself);
// the charge is set to its base, and raised to one of its values when a
// second draw passes. The held weapon has no ammunition, so the charge stays.
TEST_F(OldFireTest, SpreadsAndChargesAreSetBeforeTheShot)
{
    PlaceTarget(100);
    const struct {
        int32_t kind;
        const char* variable;
        double second;  // the second draw (charges only)
        std::set<double> values;
    } rows[] = {
        {3, "shoot_rot", 0, {150, 200, 340, 390}},
        {11, "shoot_rot", 0, {260, 265, 275, 280}},
        {4, "ammo_4_charge", 0.9, {1}},
        {4, "ammo_4_charge", 0.95, {2, 3, 4, 5, 6, 7, 8}},
        {10, "ammo_10_charge", 0.9, {1}},
        {10, "ammo_10_charge", 0.95, {2, 3, 4, 5, 6, 7, 8}},
        {14, "ammo_14_charge", 0.8, {5}},
        {14, "ammo_14_charge", 0.85, {10, 15, 20}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind) + " second draw " + std::to_string(r.second));
        const bool spread = std::string(r.variable) == "shoot_rot";
        Put(bot, "weapon", r.kind);
        Put(bot, "shoot_rot", 270);
        if (!spread) Put(bot, r.variable, 99);
        EXPECT_EQ(Fire({kPass, r.second}, !spread), !spread);
        EXPECT_EQ(RandomCalls(), spread ? 1 : 2);
        EXPECT_EQ(r.values.count(Num(bot, r.variable)), 1u) << Num(bot, r.variable);
    }
    // The mega soaker's charge never starts the stream in this bot.
    EXPECT_EQ(Num(bot, "supersoaking"), 0);
    EXPECT_EQ(AllErrors(errors), "");
}

// Kinds 18 and up, and values that are no weapon kind, fire nothing and draw
// nothing; a weapon number held as another number kind still matches.
TEST_F(OldFireTest, OnlyNumbersZeroToSeventeenHaveARule)
{
    PlaceTarget(100);
    for (Val weapon : {Val(18), Val(25), Val(41), Val(-1), Val(2.5), Val("2"), Val()}) {
        SCOPED_TRACE(String(weapon).text());
        Put(bot, "weapon", weapon);
        EXPECT_FALSE(Fire({kPass, kPass}));
        EXPECT_EQ(RandomCalls(), 0);
    }
    for (RValue raw : {Value_Int32(2), Value_Int64(2), Value_Real(2 + 5e-11)}) {
        Put(bot, "weapon", Val(raw));
        EXPECT_TRUE(Fire({kPass}));
        EXPECT_EQ(RandomCalls(), 1);
    }
    EXPECT_EQ(AllErrors(errors), "");
}

// A target that is gone is a script error in the built-in that gets its
// position, not an aim at the room's corner.
TEST_F(OldFireTest, AVanishedTargetIsReportedByTheBuiltinThatReadsIt)
{
    Put(bot, "weapon", 30);
    RoomInstances_Delete(ActiveRoom, enemy);
    enemy = nullptr;
    Fire({});
    ASSERT_GE(errors.Count(), 1u);
    EXPECT_NE(errors.All().front().message.find("point_direction argument 1 incorrect type (undefined)"),
              std::string::npos)
        << AllErrors(errors);
}

}  // namespace
