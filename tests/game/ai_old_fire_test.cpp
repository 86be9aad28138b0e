// The old bot's aim test and firing rules on the real engine with the game's
// data: a bot set up by variables, its target set by hand, and the rules run
// directly.
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "game/ai/ai_old_bot.h"
#include "tests/game/ai_fixture.h"

using namespace kwl;

namespace {

class OldFireTest : public BotFixture {
protected:
    OldFireTest() : BotFixture({{"portal_schedule_period", 2}}) {}

    void SetUp() override
    {
        BotFixture::SetUp();
        if (HasFatalFailure()) return;
        // The target straight up the room: the aim angle toward it is 270.
        Put(bot, "shoot_rot", 270);
        enemy = harness->Create(Obj::obj_enemy, 500, 300);
        Put(bot, "target_enem", enemy->id);
    }

    // One pass of the aim test and the rules, with fresh draws; true when
    // scr_shoot was asked for a shot.
    bool Fire(std::deque<double> draws, bool canShoot = true)
    {
        Rearm(bot);
        Put(bot, "can_shoot", canShoot ? 1 : 0);
        Draws() = std::move(draws);
        Calls().clear();
        Ctx c(bot, bot, "kwl_Script_scr_player_ai_OLD");
        OldBot_AimAndFire(c);
        return Shot(bot);
    }
    int RandomCalls() const { return int(CallsOf("random").size()); }
    void PlaceTarget(double distance)
    {
        SetBVar(enemy, "x", 500);
        SetBVar(enemy, "y", 500 - distance);
    }

    CInstance* enemy = nullptr;
};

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
    EXPECT_EQ(AllErrors(), "");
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
    EXPECT_EQ(AllErrors(), "");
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
    EXPECT_EQ(AllErrors(), "");
}

// Kinds 18 and up, and values that are no weapon kind, fire nothing and draw
// nothing; a weapon number held as another number kind still matches.
TEST_F(OldFireTest, OnlyNumbersZeroToSeventeenHaveARule)
{
    PlaceTarget(100);
    for (Val weapon : {Val(18), Val(25), Val(41), Val(-1), Val(2.5), Val("2"), Val()}) {
        SCOPED_TRACE(String(weapon).text());
        PutVal(bot, "weapon", weapon);
        EXPECT_FALSE(Fire({kPass, kPass}));
        EXPECT_EQ(RandomCalls(), 0);
    }
    for (RValue raw : {Value_Int32(2), Value_Int64(2), Value_Real(2 + 5e-11)}) {
        PutVal(bot, "weapon", Val(raw));
        EXPECT_TRUE(Fire({kPass}));
        EXPECT_EQ(RandomCalls(), 1);
    }
    EXPECT_EQ(AllErrors(), "");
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
        << AllErrors();
}

}  // namespace
