// Particle types, systems, emitters and the built-in effects, without drawing:
// what a type gives its particles over their lives, spawning, emitter regions
// and streams, the effects' particles, the messages for ids that name nothing,
// and the built-in table's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/profiler.h"
#include "engine/physics/particle_builtins.h"
#include "engine/physics/particle_effects.h"
#include "engine/physics/particle_emitters.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/random.h"
#include "engine/world/archive.h"
#include "engine/world/game_step.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/builtins/numeric_text.h"
#include "tests/support/error_capture.h"
#include "tests/support/text_console.h"

namespace {

// The particle built-ins in the table, once for the program. The
// registration also installs the particle stages in the run's services,
// which are put back as they were.
void RegisterParticleBuiltinsOnce()
{
    if (Code_Function_Find("part_type_create") >= 0) return;
    const RunServices services = Run_Services;
    Particle_RegisterBuiltins();
    Run_Services = services;
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Particle_Reset();
        Random_SetSeed(20261214);
        LayersMode = false;
        ActiveRoom = nullptr;
        Fps = 0;
        previousConsole = RunnerConsole;
        RunnerConsole = &console;
    }
    void TearDown() override
    {
        RunnerConsole = previousConsole;
        Particle_Reset();
        ActiveRoom = nullptr;
        Fps = 0;
    }
    // A system with one particle of a new type set up by the caller.
    int32_t OneParticle(int32_t type, float x = 0, float y = 0)
    {
        int32_t system = ParticleSystem_Create(-1, true);
        ParticleSystem_CreateParticles(system, x, y, type, 1);
        return system;
    }
    static const Particle& At(int32_t system, int32_t i) { return ParticleSystem_Get(system)->particles[size_t(i)]; }

    TextConsole console;
    tagIConsole* previousConsole = nullptr;
};

// ---- Types -------------------------------------------------------------------------------

TEST_F(ParticleTest, NewTypesStartAtTheirDefaultsAndTakeTheFirstFreeSlot)
{
    int32_t a = ParticleType_Create(), b = ParticleType_Create(), c = ParticleType_Create();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 2);
    ParticleType_Destroy(b);
    EXPECT_FALSE(ParticleType_Exists(b));
    EXPECT_EQ(ParticleType_Create(), b);
    EXPECT_EQ(ParticleType_TableLength(), 3);
    for (int32_t bad : {-1, 3, 1000}) EXPECT_FALSE(ParticleType_Exists(bad));

    const CParticleType& t = *ParticleType_Get(b);
    EXPECT_EQ(t.sprite, -1);
    EXPECT_EQ(t.shape, 0);
    EXPECT_EQ(t.size.min, 1.0f);
    EXPECT_EQ(t.size.max, 1.0f);
    EXPECT_EQ(t.xScale, 1.0f);
    EXPECT_EQ(t.lifeMin, 100);
    EXPECT_EQ(t.lifeMax, 100);
    EXPECT_EQ(t.colourMode, 0u);
    EXPECT_EQ(t.colours[0], 0xFFFFFF);
    EXPECT_EQ(t.gravityDirection, 270.0f);
    EXPECT_EQ(t.stepNumber, 0);
    EXPECT_EQ(t.deathNumber, 0);
    EXPECT_EQ(t.alpha3, 1.0f);
}

TEST_F(ParticleTest, SettersStoreAsGivenAndClearingKeepsTheBlendAndLastColourValues)
{
    int32_t t = ParticleType_Create();
    ParticleType_SetAlpha2(t, 0.6f, 0.0f);
    EXPECT_FLOAT_EQ(ParticleType_Get(t)->alpha1, 0.6f);
    EXPECT_FLOAT_EQ(ParticleType_Get(t)->alpha2, 0.3f);
    EXPECT_FLOAT_EQ(ParticleType_Get(t)->alpha3, 0.0f);
    ParticleType_SetSize(t, 3, 2, 0.5f, 0.1f);  // a minimum above the maximum is kept
    EXPECT_EQ(ParticleType_Get(t)->size.min, 3.0f);
    ParticleType_SetSprite(t, 4, false, true, true);
    ParticleType_SetShape(t, 7);
    EXPECT_EQ(ParticleType_Get(t)->sprite, -1);
    ParticleType_SetColourRGB(t, 1, 2, 3, 4, 5, 6);
    ParticleType_SetColour2(t, 0x123456, 0x654321);  // only the mode and two colours change
    EXPECT_EQ(ParticleType_Get(t)->colours[2], 3);
    EXPECT_EQ(ParticleType_Get(t)->colours[5], 6);
    ParticleType_SetBlend(t, true);

    ParticleType_Clear(t);
    const CParticleType& c = *ParticleType_Get(t);
    EXPECT_EQ(c.additive, 1);
    EXPECT_EQ(c.colours[3], 4);
    EXPECT_EQ(c.colours[5], 6);
    EXPECT_EQ(c.colours[1], 0xFFFFFF);
    EXPECT_EQ(c.colourMode, 0u);
    EXPECT_EQ(c.shape, 0);
    EXPECT_EQ(c.size.min, 1.0f);
    EXPECT_EQ(c.alpha1, 1.0f);

    // An index that names nothing changes nothing and reports nothing.
    ErrorCapture errors;
    ParticleType_SetLife(t + 1, 1, 2);
    ParticleType_SetSpeed(-1, 1, 2, 3, 4);
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(console.text, "");
}

TEST_F(ParticleTest, RandomRangeDrawsNothingForAnEmptyRangeAndShapesItsDistributions)
{
    Random_SetSeed(7);
    uint32_t expected = Random_Next();
    Random_SetSeed(7);
    EXPECT_EQ(Particle_RandomRange(0.4f, 0.3f, 1), 0.4f);
    EXPECT_EQ(Particle_RandomRange(5, 5, 2), 5.0f);
    EXPECT_EQ(Particle_RandomRange(5, 5, 0), 5.0f);
    EXPECT_EQ(Random_Next(), expected);

    // Thirds of [0, 1): the inverse gaussian gathers at both ends, the gaussian in the middle.
    int inverse[3] = {}, gaussian[3] = {}, linear[3] = {};
    for (int i = 0; i < 6000; ++i) {
        float a = Particle_RandomRange(0, 1, PS_DISTR_INVGAUSSIAN), b = Particle_RandomRange(0, 1, PS_DISTR_GAUSSIAN);
        float c = Particle_RandomRange(0, 1, PS_DISTR_LINEAR);
        for (float v : {a, b, c}) ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        ++inverse[std::min(int(a * 3), 2)];
        ++gaussian[std::min(int(b * 3), 2)];
        ++linear[std::min(int(c * 3), 2)];
    }
    EXPECT_GT(inverse[0], 2 * inverse[1]);
    EXPECT_GT(inverse[2], 2 * inverse[1]);
    EXPECT_GT(gaussian[1], 2 * gaussian[0]);
    EXPECT_GT(gaussian[1], 2 * gaussian[2]);
    for (int third : linear) EXPECT_NEAR(third, 2000, 200);
}

TEST_F(ParticleTest, ColourModesAtCreationAndOverLife)
{
    int32_t two = ParticleType_Create(), three = ParticleType_Create(), rgb = ParticleType_Create();
    int32_t hsv = ParticleType_Create();
    ParticleType_SetLife(two, 20, 20);
    ParticleType_SetColour2(two, 0x000000, 0xC8C8C8);
    ParticleType_SetLife(three, 20, 20);
    ParticleType_SetColour3(three, 0x0000FF, 0x00FF00, 0xFF0000);
    ParticleType_SetColourRGB(rgb, 255, 255, 0, 0, 0, 0);
    ParticleType_SetColourHSV(hsv, 0, 0, 0, 0, 200, 200);  // grey 200

    int32_t system = ParticleSystem_Create(-1, true);
    for (int32_t type : {two, three, rgb, hsv}) ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    EXPECT_EQ(At(system, 0).colour, 0x000000u);
    EXPECT_EQ(At(system, 1).colour, 0x0000FFu);
    EXPECT_EQ(At(system, 2).colour, 0x0000FFu);  // pure red: red is the low byte
    EXPECT_EQ(At(system, 3).colour, 0xC8C8C8u);
    for (int i = 0; i < 5; ++i) ParticleSystem_Update(system);
    EXPECT_EQ(At(system, 1).colour, 0x008080u);  // a quarter through: halfway from colour 1 to colour 2
    for (int i = 0; i < 5; ++i) ParticleSystem_Update(system);
    EXPECT_EQ(At(system, 0).colour, 0x646464u);  // age 10 of 20: the half-way merge
    EXPECT_EQ(At(system, 1).colour, 0x00FF00u);
    EXPECT_EQ(At(system, 2).colour, 0x0000FFu);  // fixed at creation
}

// ---- Systems: one particle over its life --------------------------------------------------

TEST_F(ParticleTest, SizeAlphaAndLifeFollowTheTypeStepByStep)
{
    int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, 8, 8);
    ParticleType_SetSize(t, 1, 1, 0.25f, 0);
    ParticleType_SetAlpha3(t, 1.0f, 0.5f, 0.0f);
    int32_t system = OneParticle(t);
    EXPECT_EQ(At(system, 0).alpha, 1.0f);

    struct Row {
        int32_t age;
        float size, alpha;
    };
    const Row rows[] = {{1, 1.25f, 0.875f}, {2, 1.5f, 0.75f}, {4, 2.0f, 0.5f}, {6, 2.5f, 0.25f}, {7, 2.75f, 0.125f}};
    int32_t age = 0;
    for (const Row& row : rows) {
        while (age < row.age) {
            ParticleSystem_Update(system);
            ++age;
        }
        ASSERT_EQ(ParticleSystem_ParticleCount(system), 1);
        EXPECT_EQ(At(system, 0).age, row.age);
        EXPECT_FLOAT_EQ(At(system, 0).size, row.size) << row.age;
        EXPECT_FLOAT_EQ(At(system, 0).alpha, row.alpha) << row.age;
    }
    ParticleSystem_Update(system);  // age 8 reaches the life
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

TEST_F(ParticleTest, MotionWithGravityIncreasesAndWiggles)
{
    int32_t falling = ParticleType_Create(), still = ParticleType_Create(), spinning = ParticleType_Create();
    ParticleType_SetSpeed(falling, 2, 2, 0, 0);
    ParticleType_SetGravity(falling, 0.5f, 270);
    ParticleType_SetSpeed(still, 0, 0, -1, 0);
    ParticleType_SetSpeed(spinning, 1, 1, 0.5f, 0);
    ParticleType_SetDirection(spinning, 90, 90, 90, 30);
    ParticleType_SetOrientation(spinning, 10, 10, 5, 0, false);
    int32_t system = ParticleSystem_Create(-1, true);
    for (int32_t type : {falling, still, spinning}) ParticleSystem_CreateParticles(system, 100, 100, type, 1);
    ParticleSystem_Update(system);

    const Particle& f = At(system, 0);
    EXPECT_NEAR(f.x, 102.0f, 1e-4);
    EXPECT_NEAR(f.y, 100.5f, 1e-4);  // down is +y
    EXPECT_NEAR(f.speed, 2.0616f, 1e-3);
    EXPECT_NEAR(f.direction, 345.96f, 1e-2);
    EXPECT_EQ(f.previousX, 100.0f);

    const Particle& s = At(system, 1);
    EXPECT_EQ(s.speed, 0.0f);
    EXPECT_EQ(s.x, 100.0f);
    EXPECT_EQ(s.y, 100.0f);

    // The wiggle moves the particle off its stored direction but never changes it.
    const Particle& w = At(system, 2);
    EXPECT_EQ(w.speed, 1.5f);
    EXPECT_EQ(w.direction, 180.0f);
    EXPECT_EQ(w.orientation, 15.0f);
    float phase = float((1 + 3 * w.seed) % 24) / 6.0f;
    float a = (180.0f + 30.0f * Particle_Wave(phase)) * 3.1415927f / 180.0f;
    EXPECT_NEAR(w.x, 100.0f + 1.5f * std::cos(a), 1e-4);
    EXPECT_NEAR(w.y, 100.0f - 1.5f * std::sin(a), 1e-4);
}

TEST_F(ParticleTest, VectorToDirectionCoversTheAxes)
{
    struct Row {
        float vx, vy, direction;
    };
    const Row rows[] = {{1, 0, 0}, {0, -1, 90}, {-1, 0, 180}, {0, 1, 270}, {1, 1, 315}, {-1, -1, 135}};
    for (const Row& row : rows) {
        float direction = 42, speed = 0;
        Particle_VectorToDirection(row.vx, row.vy, &direction, &speed);
        EXPECT_NEAR(direction, row.direction, 1e-3) << row.vx << "," << row.vy;
        EXPECT_NEAR(speed, std::hypot(row.vx, row.vy), 1e-6);
    }
    float direction = 42, speed = 3;
    Particle_VectorToDirection(0, 0, &direction, &speed);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_EQ(direction, 42.0f);
}

// Lives are draws from the type's range truncated, as a script sets them. A
// draw rounded (in single precision) past the largest life is the largest
// life: the particle lives as long as a life can be, where it took the most
// negative one and died in its first update.
TEST_F(ParticleTest, LivesAreTruncatedDrawsFromTheirRange)
{
    RegisterParticleBuiltinsOnce();
    const struct {
        double minimum, maximum;
        int32_t low, high;  // the least and the greatest life drawn
    } rows[] = {
        {10, 20, 10, 19},
        {2147483647, 2147483647, 2147483647, 2147483647},
        {2147483520, 2147483647, 2147483520, 2147483647},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.minimum << " to " << row.maximum);
        const double t = Call("part_type_create").Real(), system = Call("part_system_create").Real();
        Call("part_type_life", {t, row.minimum, row.maximum});
        Call("part_particles_create", {system, 0, 0, t, 2000});
        int32_t low = INT32_MAX, high = INT32_MIN;
        for (const Particle& p : ParticleSystem_Get(int32_t(system))->particles) {
            low = std::min(low, p.life);
            high = std::max(high, p.life);
        }
        EXPECT_EQ(low, row.low);
        EXPECT_EQ(high, row.high);
        Call("part_system_update", {system});
        EXPECT_EQ(Call("part_particles_count", {system}).Real(), 2000);
        Call("part_system_destroy", {system});
        Call("part_type_destroy", {t});
    }
}

TEST_F(ParticleTest, DeathsAnywhereKeepTheSurvivorsInCreationOrderAsTheArrayIsReused)
{
    // Mixed lives make particles die at the front, in the middle and at the
    // end; bursts between quiet spells make the array grow while its records
    // are being reused. Each particle's x is its creation number.
    struct Expected {
        float id;
        int32_t life, age;
    };
    int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, 1, 9);
    int32_t system = ParticleSystem_Create(-1, true);
    std::vector<Expected> expected;
    float next = 0;
    for (int step = 0; step < 400; ++step) {
        int made = step % 50 < 40 ? step % 7 : 60;
        for (int i = 0; i < made; ++i, ++next) {
            ParticleSystem_CreateParticles(system, next, 0, t, 1);
            expected.push_back({next, At(system, ParticleSystem_ParticleCount(system) - 1).life, 0});
        }
        ParticleSystem_Update(system);
        for (Expected& e : expected) ++e.age;
        std::erase_if(expected, [](const Expected& e) { return e.age >= e.life; });
        ASSERT_EQ(ParticleSystem_ParticleCount(system), int32_t(expected.size())) << "step " << step;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(At(system, int32_t(i)).x, expected[i].id) << "step " << step << " particle " << i;
            ASSERT_EQ(At(system, int32_t(i)).age, expected[i].age);
        }
    }
    EXPECT_LE(ParticleSystem_Get(system)->ParticleSlots(), 400);
}

TEST_F(ParticleTest, StepAndDeathParticlesAreSpawnedInTheSamePass)
{
    int32_t parent = ParticleType_Create(), child = ParticleType_Create(), ash = ParticleType_Create();
    ParticleType_SetLife(parent, 2, 2);
    ParticleType_SetStep(parent, 1, child);
    ParticleType_SetDeath(parent, 3, ash);
    ParticleType_SetLife(child, 5, 5);
    int32_t system = OneParticle(parent, 50, 60);

    ParticleSystem_Update(system);
    // The child spawned in this pass was aged with it.
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 2);
    EXPECT_EQ(At(system, 0).type, parent);
    EXPECT_EQ(At(system, 1).type, child);
    EXPECT_EQ(At(system, 1).age, 1);
    EXPECT_EQ(At(system, 1).x, 50.0f);

    ParticleSystem_Update(system);
    // The parent dies into three ash, at its place before this step's move.
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(At(system, i).type, ash);
        EXPECT_EQ(At(system, i).age, 1);
    }
    EXPECT_EQ(console.text, "");
}

// Every generation spawned in a pass is aged in it: chains of step and of
// death particles three generations deep.
TEST_F(ParticleTest, EveryGenerationSpawnedInAPassIsAgedInIt)
{
    struct Row {
        const char* what;
        bool death;
        int32_t survivors;  // the chain's particles left after the pass
    };
    for (const Row& row : {Row{"step", false, 3}, Row{"death", true, 1}}) {
        SCOPED_TRACE(row.what);
        const int32_t a = ParticleType_Create(), b = ParticleType_Create(), c = ParticleType_Create();
        ParticleType_SetLife(a, row.death ? 1 : 5, row.death ? 1 : 5);
        ParticleType_SetLife(b, row.death ? 1 : 5, row.death ? 1 : 5);
        ParticleType_SetLife(c, 5, 5);
        if (row.death) {
            ParticleType_SetDeath(a, 1, b);
            ParticleType_SetDeath(b, 1, c);
        } else {
            ParticleType_SetStep(a, 1, b);
            ParticleType_SetStep(b, 1, c);
        }
        const int32_t system = OneParticle(a);
        ParticleSystem_Update(system);
        ASSERT_EQ(ParticleSystem_ParticleCount(system), row.survivors);
        for (int32_t i = 0; i < row.survivors; ++i) EXPECT_EQ(At(system, i).age, 1) << i;
        EXPECT_EQ(At(system, row.survivors - 1).type, c);
        ParticleSystem_Destroy(system);
    }
}

// A chain that chance carries beyond as many generations as there are types
// still ends in the pass: a life-1 type dying into itself with chance 1 in 2
// leaves no particle after any update.
TEST_F(ParticleTest, AChainCarriedByChanceEndsInThePass)
{
    const int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, 1, 1);
    ParticleType_SetDeath(t, -2, t);
    int32_t left = 0;
    for (int i = 0; i < 500; ++i) {
        const int32_t system = OneParticle(t);
        ParticleSystem_Update(system);
        left += ParticleSystem_ParticleCount(system);
        ParticleSystem_Destroy(system);
    }
    EXPECT_EQ(left, 0);
}

// Types that spawn each other: a chain that comes around to its own type
// without dying out ends there; the particle that closes it waits, unaged,
// for the next pass. Two types stepping into each other thus triple per
// update (each particle makes one of the other type, which makes one more),
// and a cycle of certain deaths keeps one particle. Only the round is cut: a
// returning particle that steps out a third type where its forerunner died
// starts no round, and is aged and steps in the pass.
TEST_F(ParticleTest, TypesThatSpawnEachOtherEndTheirChainInThePass)
{
    struct Row {
        const char* what;
        bool death;
        int32_t firstNumber, secondNumber;
        int32_t firstLife, secondLife;
        bool sideStep;            // the first type also steps out a third type (life 100)
        int32_t counts[5];        // particles after each update (at most, when a spawn is by chance)
        int32_t firstTypeAge;     // of every first-type particle at the end; -1 unchecked
    };
    const Row rows[] = {
        {"stepping into each other", false, 1, 1, 100, 100, false, {3, 9, 27, 81, 243}, -1},
        {"dying into each other", true, 1, 1, 1, 1, false, {1, 1, 1, 1, 1}, 0},
        {"three certain, one by chance", false, 3, -2, 100, 100, false, {7, 49, 343, 2401, 16807}, -1},
        {"dying into each other, the first also stepping", true, 1, 1, 3, 1, true, {2, 3, 4, 5, 6}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t a = ParticleType_Create(), b = ParticleType_Create(), d = ParticleType_Create();
        ParticleType_SetLife(a, row.firstLife, row.firstLife);
        ParticleType_SetLife(b, row.secondLife, row.secondLife);
        ParticleType_SetLife(d, 100, 100);
        if (row.death) {
            ParticleType_SetDeath(a, row.firstNumber, b);
            ParticleType_SetDeath(b, row.secondNumber, a);
        } else {
            ParticleType_SetStep(a, row.firstNumber, b);
            ParticleType_SetStep(b, row.secondNumber, a);
        }
        if (row.sideStep) ParticleType_SetStep(a, 1, d);
        const int32_t system = OneParticle(a);
        for (int update = 1; update <= 5; ++update) {
            ParticleSystem_Update(system);
            const int32_t count = ParticleSystem_ParticleCount(system);
            if (row.secondNumber > 0) {
                ASSERT_EQ(count, row.counts[update - 1]) << "update " << update;
            } else {
                ASSERT_LE(count, row.counts[update - 1]) << "update " << update;
            }
        }
        if (row.firstTypeAge >= 0) {
            int32_t firsts = 0;
            for (int32_t i = 0; i < ParticleSystem_ParticleCount(system); ++i)
                if (At(system, i).type == a) {
                    ++firsts;
                    EXPECT_EQ(At(system, i).age, row.firstTypeAge) << i;
                }
            EXPECT_EQ(firsts, 1);
        }
        EXPECT_EQ(console.text, "");
        ParticleSystem_Destroy(system);
        ParticleType_Destroy(a);
        ParticleType_Destroy(b);
        ParticleType_Destroy(d);
    }
}

TEST_F(ParticleTest, ATypeDyingIntoItselfEveryStepStaysBounded)
{
    // Death particles of the particle's own type are allowed; with a life of
    // one each would die and spawn again in the same pass for ever.
    int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, 1, 1);
    ParticleType_SetDeath(t, 1, t);
    int32_t system = OneParticle(t);
    for (int i = 0; i < 10; ++i) {
        ParticleSystem_Update(system);
        ASSERT_EQ(ParticleSystem_ParticleCount(system), 1);
        EXPECT_EQ(At(system, 0).age, 0);
    }
}

// A particle held back at age 0 (its chain would go round again) keeps the
// looks it was made with: the update draws no colour for it a second time,
// and so takes no random number out of turn. Its colour is the one a second
// particle made after the first would get, and so is the next random number.
TEST_F(ParticleTest, AHeldBackParticleKeepsTheColourItWasMadeWith)
{
    RegisterParticleBuiltinsOnce();
    struct Row {
        const char* what;
        const char* setter;
        std::vector<Val> colours;   // after the type
    };
    const Row rows[] = {
        {"RGB ranges", "part_type_colour_rgb", {0, 255, 0, 255, 0, 255}},
        {"HSV ranges", "part_type_colour_hsv", {0, 255, 0, 255, 0, 255}},
        {"a random mix", "part_type_colour_mix", {0x0000FF, 0xFF0000}},
        {"one colour", "part_type_colour1", {0x00FF00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double t = Call("part_type_create").Real();
        Call("part_type_life", {t, 1, 1});
        Call("part_type_death", {t, 1, t});
        Call("part_type_size", {t, 1, 1, 0.5, 0});
        Call("part_type_alpha2", {t, 1, 0});
        std::vector<Val> colour{t};
        colour.insert(colour.end(), row.colours.begin(), row.colours.end());
        Call(row.setter, colour);
        Call("random_set_seed", {7});
        const double made = Call("part_system_create").Real();
        Call("part_particles_create", {made, 0, 0, t, 1});
        Call("part_particles_create", {made, 0, 0, t, 1});
        const Particle second = At(int32_t(made), 1);
        const double next = Call("random", {1}).Real();

        Call("random_set_seed", {7});
        const double held = Call("part_system_create").Real();
        Call("part_particles_create", {held, 0, 0, t, 1});
        Call("part_system_update", {held});
        ASSERT_EQ(Call("part_particles_count", {held}).Real(), 1);
        const Particle& p = At(int32_t(held), 0);
        EXPECT_EQ(p.age, 0);
        EXPECT_EQ(p.colour, second.colour);
        EXPECT_EQ(p.size, second.size);
        EXPECT_EQ(p.alpha, second.alpha);
        EXPECT_EQ(Call("random", {1}).Real(), next);
        Call("part_system_destroy", {made});
        Call("part_system_destroy", {held});
        Call("part_type_destroy", {t});
    }
}

// Chains whose particles draw their lives, as a script sets them up: a type
// with life 1 to 3 that dies into itself ends its chain in the pass once a
// particle draws life 2 (which then lives on and steps out a marker), so no
// particle is left unaged, over many seeds. Only a chain that cannot end is
// held back (its closing particle waits, unaged, for the next pass): every
// particle making one more whatever it draws, or at least one more on
// average; even there a particle that would step out of the chain (the
// marker) is aged and steps in the pass. Every pass ends.
TEST_F(ParticleTest, ChainsOfDrawnLivesEndInThePassUnlessTheyCannotEnd)
{
    RegisterParticleBuiltinsOnce();
    enum Step { NONE, MARKER, BACK };
    struct Row {
        const char* what;
        int32_t lifeMax;      // the type's life is 1 to this
        int32_t deathNumber;  // into the type itself
        Step step;            // what the type steps out: a life-100 marker, or a life-5 type stepping back
        int32_t counts;       // particles after update u: counts + u x the marker; -1 only bounded
        bool heldBack;        // may leave particles unaged; else every particle has aged
    };
    const Row rows[] = {
        {"life 1 to 3, dying into itself", 3, 1, MARKER, 1, false},
        {"life 1, dying into itself", 1, 1, NONE, 1, true},
        {"life 1 to 3, dying into itself and stepping into a type that steps back", 3, 1, BACK, -1, true},
        {"life 1 to 3, dying into three of itself", 3, 3, NONE, -1, true},
        {"life 1 to 3, dying into two of itself, stepping out a marker", 3, 2, MARKER, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double t = Call("part_type_create").Real(), other = Call("part_type_create").Real();
        Call("part_type_life", {t, 1, row.lifeMax});
        Call("part_type_death", {t, row.deathNumber, t});
        if (row.step != NONE) Call("part_type_step", {t, 1, other});
        Call("part_type_life", {other, row.step == MARKER ? 100 : 5, row.step == MARKER ? 100 : 5});
        if (row.step == BACK) Call("part_type_step", {other, 1, t});
        int32_t unaged = 0;
        for (int seed = 1; seed <= 400; ++seed) {
            Call("random_set_seed", {seed});
            const double system = Call("part_system_create").Real();
            Call("part_particles_create", {system, 0, 0, t, 1});
            double before = 1;
            for (int update = 1; update <= 3; ++update) {
                Call("part_system_update", {system});
                const double count = Call("part_particles_count", {system}).Real();
                if (row.counts >= 0) {
                    ASSERT_EQ(count, row.counts + (row.step == MARKER ? update : 0)) << seed << " " << update;
                } else {
                    ASSERT_LE(count, 4 * before) << seed << " " << update;
                }
                before = count;
                const CParticleSystem& s = *ParticleSystem_Get(int32_t(system));
                for (int32_t i = 0; i < s.ParticleCount(); ++i) {
                    const Particle& p = s.particles[size_t(i)];
                    if (p.age > 0) continue;
                    ++unaged;
                    // Held back only where it would go round again.
                    if (row.step != BACK) {
                        ASSERT_EQ(p.life, 1) << seed << " " << update;
                    }
                }
            }
            Call("part_system_destroy", {system});
        }
        if (!row.heldBack) {
            EXPECT_EQ(unaged, 0);
        }
        Call("part_type_destroy", {t});
        Call("part_type_destroy", {other});
    }
    EXPECT_EQ(console.text, "");
}

// A chain that comes around to its own type ends only where it would go on:
// a particle of the returning type that makes nothing on its visit (it lives
// on without step particles) is aged in the pass like any other spawn.
TEST_F(ParticleTest, AReturningParticleThatMakesNothingIsAgedInThePass)
{
    struct Row {
        const char* what;
        int32_t firstLife, secondLife;  // second 0: the first dies into itself
        int32_t updates;                // until the first particle's death
        int32_t type;                   // 0 first, 1 second: the one left
    };
    const Row rows[] = {
        {"a life-3 type dying into itself", 3, 0, 3, 0},
        {"through a life-1 type back to a life-3 one", 3, 1, 3, 0},
        {"through a life-2 type, which lives on", 3, 2, 3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t a = ParticleType_Create(), b = row.secondLife ? ParticleType_Create() : a;
        ParticleType_SetLife(a, row.firstLife, row.firstLife);
        if (row.secondLife) {
            ParticleType_SetLife(b, row.secondLife, row.secondLife);
            ParticleType_SetDeath(b, 1, a);
        }
        ParticleType_SetDeath(a, 1, b);
        const int32_t system = OneParticle(a);
        for (int32_t update = 0; update < row.updates; ++update) ParticleSystem_Update(system);
        ASSERT_EQ(ParticleSystem_ParticleCount(system), 1);
        EXPECT_EQ(At(system, 0).type, row.type ? b : a);
        EXPECT_EQ(At(system, 0).age, 1);
        ParticleSystem_Destroy(system);
        ParticleType_Destroy(a);
        if (b != a) ParticleType_Destroy(b);
    }
}

TEST_F(ParticleTest, StepParticlesOfTheSameTypeAreRefusedOncePerParticleAndStep)
{
    int32_t t = ParticleType_Create();
    ParticleType_SetStep(t, 2, t);
    int32_t system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, 0, 0, t, 2);
    ErrorCapture errors;
    ParticleSystem_Update(system);
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.Last(), "Error: a particle cannot spawn another of the same type");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 2);
}

TEST_F(ParticleTest, AParticleWhoseTypeWasDestroyedKeepsItsStateUntilItDies)
{
    int32_t t = ParticleType_Create();
    ParticleType_SetSpeed(t, 3, 3, 0, 0);
    ParticleType_SetLife(t, 3, 3);
    int32_t system = OneParticle(t);
    ParticleType_Destroy(t);
    ParticleSystem_Update(system);
    EXPECT_EQ(At(system, 0).x, 0.0f);
    ParticleSystem_Update(system);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

TEST_F(ParticleTest, IdsThatNameNothingAreReportedOnTheConsoleOrIgnored)
{
    int32_t system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system + 1, 0, 0, 0, 1);
    EXPECT_EQ(console.text, "part_particles_create :: particle system does not exist!");
    console.text.clear();
    ParticleSystem_CreateParticlesColour(system, 0, 0, 5, 0xFF, 1);
    EXPECT_EQ(console.text, "part_particles_create :: particle type does not exist!");
    console.text.clear();

    int32_t emitter = ParticleEmitter_Create(system);
    ParticleEmitter_Stream(system + 1, emitter, 0, 1);
    ParticleEmitter_Stream(system, emitter + 1, 0, 1);
    EXPECT_EQ(console.text,
              "part_emitter_stream :: particle system does not exist!"
              "part_emitter_stream :: specified emitter does not exist");
    console.text.clear();

    // A stream of a type that does not exist reports each particle.
    ParticleEmitter_Stream(system, emitter, 9, 2);
    ParticleSystem_Update(system);
    EXPECT_EQ(console.text, "part_particles_create :: particle type does not exist!"
                            "part_particles_create :: particle type does not exist!");

    EXPECT_EQ(ParticleSystem_ParticleCount(-1), 0);
    EXPECT_EQ(ParticleEmitter_Create(-1), -1);
    EXPECT_FALSE(ParticleEmitter_Exists(system, -1));
    ParticleSystem_SetDepth(7, 10);
    ParticleSystem_Update(7);
    ParticleSystem_Destroy(7);
    EXPECT_EQ(ParticleSystem_TableLength(), 1);
}

TEST_F(ParticleTest, FreeingContentsResetsTheSystemWhileClearingKeepsItsSettings)
{
    int32_t t = ParticleType_Create();
    int32_t system = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(system, 0, 0, t, 5);
    ParticleEmitter_Create(system);
    ParticleSystem_SetDepth(system, 30);
    ParticleSystem_SetPosition(system, 10, 10);
    ParticleSystem_SetDrawOrder(system, false);
    ParticleSystem_SetAutoUpdate(system, false);

    ParticleSystem_Clear(system);
    const CParticleSystem& s = *ParticleSystem_Get(system);
    EXPECT_EQ(s.ParticleCount(), 0);
    EXPECT_EQ(s.ParticleSlots(), 0);
    EXPECT_EQ(s.emitters.size(), 1u);
    EXPECT_EQ(s.depth, 30.0f);

    ParticleSystem_FreeContents(system);
    EXPECT_TRUE(s.emitters.empty());
    EXPECT_EQ(s.depth, 0.0f);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_EQ(s.drawOldToNew, 1);
    EXPECT_EQ(s.autoUpdate, 1);
    EXPECT_EQ(s.autoDraw, 1);
}

TEST_F(ParticleTest, AutomaticUpdateSkipsSystemsThatTurnedItOff)
{
    int32_t t = ParticleType_Create();
    int32_t on = OneParticle(t), off = OneParticle(t);
    ParticleSystem_SetAutoUpdate(off, false);
    ParticleSystem_UpdateAll();
    EXPECT_EQ(At(on, 0).age, 1);
    EXPECT_EQ(At(off, 0).age, 0);
    ParticleSystem_Update(off);  // part_system_update works whatever the flag
    EXPECT_EQ(At(off, 0).age, 1);
}

// The whole automatic pass is one profiler section, group 6 tag 11, which the
// profiler's report names "ParticleSystem_UpdateAll"; the updates it runs
// (an emitter's stream bursting) stay inside it.
TEST_F(ParticleTest, TheAutomaticPassIsOneProfilerSection)
{
    static std::vector<std::string> events;
    events.clear();
    RunServices saved = Run_Services;
    Run_Services.profilerSectionBegin = [](int32_t group, int32_t tag) {
        events.push_back("begin " + std::to_string(group) + " " + std::to_string(tag));
    };
    Run_Services.profilerSectionEnd = [] { events.push_back("end"); };
    int32_t t = ParticleType_Create();
    OneParticle(t);
    OneParticle(t);
    ParticleSystem_UpdateAll();
    Run_Services = saved;
    EXPECT_EQ(events, (std::vector<std::string>{"begin 6 11", "end"}));
    char buffer[64];
    EXPECT_STREQ(Profiler_SectionName(6, 11, buffer, int32_t(sizeof buffer)), "ParticleSystem_UpdateAll");
}

TEST_F(ParticleTest, ASystemStreamingSteadilyStaysBoundedInMemory)
{
    int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, 10, 10);
    int32_t system = ParticleSystem_Create(-1, true);
    int32_t emitter = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, emitter, 0, 10, 0, 10, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
    ParticleEmitter_Stream(system, emitter, t, 50);
    int32_t slots = 0;
    for (int i = 0; i < 2000; ++i) {
        ParticleSystem_Update(system);
        slots = std::max(slots, ParticleSystem_Get(system)->ParticleSlots());
    }
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 500);
    EXPECT_LE(slots, 600);
    // Appending grows the array in steps of 100; a burst grows it at once.
    int32_t other = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(other, 0, 0, t, 1);
    EXPECT_EQ(ParticleSystem_Get(other)->ParticleSlots(), 100);
    int32_t burster = ParticleEmitter_Create(other);
    ParticleEmitter_Burst(other, burster, t, 250);
    EXPECT_EQ(ParticleSystem_Get(other)->ParticleSlots(), 251);
}

// ---- Emitters -------------------------------------------------------------------------------

TEST_F(ParticleTest, BurstsPlaceEveryParticleInsideTheRegionShape)
{
    struct Row {
        int32_t shape;
        const char* name;
    };
    const Row shapes[] = {{PS_SHAPE_RECTANGLE, "rectangle"}, {PS_SHAPE_ELLIPSE, "ellipse"},
                          {PS_SHAPE_DIAMOND, "diamond"}, {PS_SHAPE_LINE, "line"}, {9, "unknown"}};
    int32_t t = ParticleType_Create();
    for (const Row& row : shapes)
        for (int32_t distribution : {PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN, PS_DISTR_INVGAUSSIAN}) {
            int32_t system = ParticleSystem_Create(-1, true);
            int32_t emitter = ParticleEmitter_Create(system);
            ParticleEmitter_SetRegion(system, emitter, 0, 100, 0, 50, row.shape, distribution);
            ParticleEmitter_Burst(system, emitter, t, 300);
            ASSERT_EQ(ParticleSystem_ParticleCount(system), 300) << row.name;
            for (const Particle& p : ParticleSystem_Get(system)->particles) {
                float u = p.x / 100.0f, v = p.y / 50.0f;
                SCOPED_TRACE(std::string(row.name) + " distribution " + std::to_string(distribution));
                ASSERT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1) << p.x << "," << p.y;
                if (row.shape == PS_SHAPE_ELLIPSE) {
                    ASSERT_LE((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f), 0.2501f);
                } else if (row.shape == PS_SHAPE_DIAMOND) {
                    ASSERT_LE(std::fabs(u - 0.5f) + std::fabs(v - 0.5f), 0.5001f);
                } else if (row.shape == PS_SHAPE_LINE) {
                    ASSERT_NEAR(u, v, 1e-5);
                }
            }
            ParticleSystem_Destroy(system);
        }
}

TEST_F(ParticleTest, AFlatRegionStillDrawsBothCoordinates)
{
    int32_t t = ParticleType_Create();
    int32_t system = ParticleSystem_Create(-1, true);
    int32_t emitter = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, emitter, 40, 40, 0, 10, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
    Random_SetSeed(3);
    ParticleEmitter_Burst(system, emitter, t, 4);
    uint32_t after = Random_Next();
    for (const Particle& p : ParticleSystem_Get(system)->particles) EXPECT_EQ(p.x, 40.0f);

    ParticleEmitter_SetRegion(system, emitter, 0, 80, 0, 10, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
    Random_SetSeed(3);
    ParticleEmitter_Burst(system, emitter, t, 4);
    EXPECT_EQ(Random_Next(), after);
}

TEST_F(ParticleTest, StreamsRunEveryUpdateAndBurstsAtOnce)
{
    int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, 1, 1);
    int32_t system = ParticleSystem_Create(-1, true);
    int32_t emitter = ParticleEmitter_Create(system);
    ParticleEmitter_Stream(system, emitter, t, 4);
    ParticleSystem_Update(system);
    ASSERT_EQ(ParticleSystem_ParticleCount(system), 4);
    EXPECT_EQ(At(system, 0).age, 0);  // streamed particles are drawn once at age 0
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 4);

    // One particle in about three updates.
    ParticleEmitter_Stream(system, emitter, t, -3);
    int32_t made = 0;
    for (int i = 0; i < 3000; ++i) {
        ParticleSystem_Update(system);
        made += ParticleSystem_ParticleCount(system);
    }
    EXPECT_NEAR(made, 1000, 120);

    ParticleEmitter_Stream(system, emitter, t, 0);
    ParticleSystem_Update(system);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

TEST_F(ParticleTest, DestroyedEmittersKeepTheirSlotUntilANewOneTakesIt)
{
    int32_t t = ParticleType_Create();
    int32_t system = ParticleSystem_Create(-1, true);
    int32_t first = ParticleEmitter_Create(system), second = ParticleEmitter_Create(system);
    EXPECT_EQ(second, 1);
    ParticleEmitter_SetRegion(system, first, 5, 6, 7, 8, 1, 2);
    ParticleEmitter_Destroy(system, first);
    EXPECT_FALSE(ParticleEmitter_Exists(system, first));
    // A destroyed emitter takes a stream but neither streams nor bursts.
    ParticleEmitter_Stream(system, first, t, 3);
    ParticleEmitter_Burst(system, first, t, 3);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
    EXPECT_EQ(ParticleEmitter_Create(system), first);
    const CParticleEmitter& e = *ParticleSystem_Get(system)->emitters[size_t(first)];
    EXPECT_EQ(e.streamNumber, 0);
    EXPECT_EQ(e.xMax, 0.0f);
    EXPECT_EQ(e.shape, 0);
    ParticleEmitter_DestroyAll(system);
    EXPECT_TRUE(ParticleSystem_Get(system)->emitters.empty());
}

// ---- Effects ----------------------------------------------------------------------------------

class EffectTest : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        room.speed = 30;
        room.width = 640;
        room.height = 480;
        ActiveRoom = &room;
    }
    static CParticleSystem& Below() { return *ParticleSystem_Get(Effect_BelowSystem()); }
    static CParticleSystem& Above() { return *ParticleSystem_Get(Effect_AboveSystem()); }
    CRoomData room;
};

TEST_F(EffectTest, TheSpeedScaleFollowsTheRoomSpeedAndTheMeasuredRate)
{
    struct Row {
        int32_t speed, fps;
        double scale;
    };
    const Row rows[] = {{30, 30, 1.0}, {20, 60, 1.0}, {60, 60, 0.5}, {60, 55, 0.5}, {60, 45, 30.0 / 45.0},
                        {60, 20, 1.0}, {120, 90, 30.0 / 90.0}, {120, 110, 0.25}};
    for (const Row& row : rows) {
        room.speed = row.speed;
        Fps = row.fps;
        EXPECT_DOUBLE_EQ(Effect_SpeedScale(), row.scale) << row.speed << " at " << row.fps;
    }
}

TEST_F(EffectTest, AnExplosionScalesItsSpeedsAndLives)
{
    struct Row {
        int32_t speed, fps;
        float particleSpeed, slowing;
        int32_t lifeLow, lifeHigh;
    };
    const Row rows[] = {{30, 30, 4.0f, -0.18f, 12, 17}, {60, 60, 2.0f, -0.09f, 24, 34}};
    for (const Row& row : rows) {
        room.speed = row.speed;
        Fps = row.fps;
        Effect_Create(false, 0, 100, 200, 1, 0x00FF00);
        const CParticleSystem& s = Above();
        ASSERT_EQ(s.ParticleCount(), 21);
        const CParticleType& main = *ParticleType_Get(s.particles[0].type);
        EXPECT_FLOAT_EQ(main.speed.increase, row.slowing);
        for (int i = 0; i < 20; ++i) {
            const Particle& p = s.particles[size_t(i)];
            EXPECT_FLOAT_EQ(p.speed, row.particleSpeed);
            EXPECT_GE(p.life, row.lifeLow);
            EXPECT_LT(p.life, row.lifeHigh);
            EXPECT_EQ(p.colour, 0x00FF00u);
            EXPECT_EQ(p.x, 100.0f);
        }
        const Particle& core = s.particles[20];
        EXPECT_EQ(core.colour, 0u);
        EXPECT_EQ(core.life, row.lifeHigh);
        Effect_Clear();
    }
}

TEST_F(EffectTest, EveryKindAndSizeMakesItsParticleCount)
{
    // Per kind: the particle counts, the shape and the size range (minimum,
    // maximum) of every particle's type, for sizes 0, 1 and 2. An explosion's
    // main and core types share their shape and size; the small star's range
    // runs backwards (0.4 to 0.3).
    struct Row {
        int32_t kind;
        int32_t counts[3];
        int32_t shape;
        float sizes[3][2];
    };
    const Row rows[] = {
        {0, {21, 21, 21}, 10, {{0.1f, 0.1f}, {0.3f, 0.3f}, {0.4f, 0.4f}}},
        {1, {1, 1, 1}, 6, {{0, 0}, {0, 0}, {0, 0}}},
        {2, {1, 1, 1}, 6, {{0, 0}, {0, 0}, {0, 0}}},
        {3, {75, 150, 250}, 8, {{0.1f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.2f}}},
        {4, {6, 11, 16}, 10, {{0.2f, 0.4f}, {0.4f, 0.7f}, {0.4f, 1}}},
        {5, {6, 11, 16}, 10, {{0.2f, 0.4f}, {0.4f, 0.7f}, {0.4f, 1}}},
        {6, {1, 1, 1}, 4, {{0.4f, 0.3f}, {0.75f, 0.75f}, {1.2f, 1.2f}}},
        {7, {1, 1, 1}, 9, {{0.4f, 0.4f}, {0.75f, 0.75f}, {1.2f, 1.2f}}},
        {8, {1, 1, 1}, 8, {{0.4f, 0.4f}, {0.75f, 0.75f}, {1.2f, 1.2f}}},
        {9, {1, 1, 1}, 10, {{2, 2}, {4, 4}, {8, 8}}},
        {10, {2, 5, 9}, 3, {{0.2f, 0.3f}, {0.2f, 0.3f}, {0.2f, 0.3f}}},
        {11, {1, 3, 7}, 13, {{0.1f, 0.25f}, {0.1f, 0.25f}, {0.1f, 0.25f}}},
    };
    for (const Row& row : rows)
        for (int32_t size : {0, 1, 2, 5, -1}) {
            Effect_Create(true, row.kind, 320, 240, size, 0xFFFFFF);
            const int32_t stated = size == 0 ? 0 : size == 2 ? 2 : 1;
            EXPECT_EQ(Below().ParticleCount(), row.counts[stated]) << "kind " << row.kind << " size " << size;
            EXPECT_EQ(Above().ParticleCount(), 0);
            for (const Particle& p : Below().particles) {
                const CParticleType* type = ParticleType_Get(p.type);
                ASSERT_NE(type, nullptr);
                EXPECT_EQ(type->shape, row.shape) << "kind " << row.kind << " size " << size;
                EXPECT_FLOAT_EQ(type->size.min, row.sizes[stated][0]) << "kind " << row.kind << " size " << size;
                EXPECT_FLOAT_EQ(type->size.max, row.sizes[stated][1]) << "kind " << row.kind << " size " << size;
            }
            Effect_Clear();
        }
    EXPECT_EQ(ParticleType_TableLength(), EFFECT_TYPE_COUNT);
}

TEST_F(EffectTest, AnUnknownKindMakesOnlyTheSystemsAndTypes)
{
    Effect_Create(true, 12, 0, 0, 1, 0);
    ASSERT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
    ASSERT_TRUE(ParticleSystem_Exists(Effect_AboveSystem()));
    EXPECT_EQ(Below().ParticleCount(), 0);
    EXPECT_EQ(Below().depth, 100000.0f);
    EXPECT_EQ(Above().depth, -100000.0f);
    EXPECT_EQ(ParticleType_TableLength(), EFFECT_TYPE_COUNT);

    // A destroyed system is made again by the next effect; freed types likewise.
    ParticleSystem_Destroy(Effect_AboveSystem());
    ParticleType_FreeAll();
    Effect_Create(false, 6, 0, 0, 0, 0);
    EXPECT_EQ(Above().ParticleCount(), 1);
    EXPECT_EQ(Above().particles[0].size, 0.4f);  // the small star's backward size range
    EXPECT_EQ(ParticleType_TableLength(), EFFECT_TYPE_COUNT);
}

TEST_F(EffectTest, RainFallsFromAboveTheWholeRoom)
{
    room.speed = 60;
    Fps = 60;
    Effect_Create(true, 10, 5000, 5000, 2, 0xFFFFFF);
    ASSERT_EQ(Below().ParticleCount(), 9);
    for (const Particle& p : Below().particles) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LT(p.x, 768.0f);
        EXPECT_GE(p.y, -30.0f);
        EXPECT_LT(p.y, -10.0f);
        EXPECT_EQ(p.life, 192);  // round(480 * 0.2 / 0.5)
    }
}

// Every particle built-in answers the kind its row names, read as an author
// reads it with typeof, on a good id and on one that names nothing: counts,
// indices and true or false are reals; a built-in without an answer leaves
// the result undefined.
TEST_F(EffectTest, EveryBuiltinGivesTheKindItsRowStates)
{
    if (Code_Function_Find("part_system_create_layer") < 0) {
        const RunServices services = Run_Services;   // the registration installs the particle stages
        LayersMode = true;
        Particle_RegisterBuiltins();
        LayersMode = false;
        Run_Services = services;
    }
    const auto kindOf = [](const char* name, const std::vector<Val>& args) {
        return Call("typeof", {Call(name, args)}).Text();
    };
    const double type = Call("part_type_create").Real(), system = Call("part_system_create").Real();
    const double emitter = Call("part_emitter_create", {system}).Real(), missing = 99;
    struct Row {
        const char* name;
        std::vector<Val> args;
        const char* kind;
    };
    std::vector<Row> rows = {
        {"part_type_create", {}, "number"},
        {"part_system_create", {}, "number"},
        {"part_system_create_layer", {Val("no_such_layer"), 1}, "number"},
        {"part_system_get_layer", {system}, "number"},
        {"part_system_get_layer", {missing}, "number"},
        {"part_system_layer", {system, Val("no_such_layer")}, "number"},
        {"part_emitter_create", {system}, "number"},
        {"part_emitter_create", {missing}, "number"},
    };
    for (const double id : {type, missing}) {
        rows.push_back({"part_type_exists", {id}, "number"});
        rows.push_back({"part_type_clear", {id}, "undefined"});
        rows.push_back({"part_type_shape", {id, 2}, "undefined"});
        rows.push_back({"part_type_sprite", {id, -1, 1, 0, 0}, "undefined"});
        for (const char* name : {"part_type_size", "part_type_speed", "part_type_direction"})
            rows.push_back({name, {id, 1, 2, 0, 0}, "undefined"});
        rows.push_back({"part_type_orientation", {id, 0, 360, 0, 0, 0}, "undefined"});
        for (const char* name : {"part_type_scale", "part_type_life", "part_type_step", "part_type_death",
                                 "part_type_gravity", "part_type_color_mix", "part_type_colour_mix",
                                 "part_type_color2", "part_type_colour2", "part_type_alpha2"})
            rows.push_back({name, {id, 1, 2}, "undefined"});
        for (const char* name : {"part_type_color_rgb", "part_type_colour_rgb", "part_type_color_hsv",
                                 "part_type_colour_hsv"})
            rows.push_back({name, {id, 0, 255, 0, 255, 0, 255}, "undefined"});
        for (const char* name : {"part_type_color1", "part_type_colour1", "part_type_alpha1", "part_type_blend"})
            rows.push_back({name, {id, 1}, "undefined"});
        for (const char* name : {"part_type_color3", "part_type_colour3", "part_type_color", "part_type_colour",
                                 "part_type_alpha3", "part_type_alpha"})
            rows.push_back({name, {id, 1, 2, 3}, "undefined"});
    }
    for (const double id : {system, missing}) {
        rows.push_back({"part_particles_create", {id, 10, 10, type, 2}, "undefined"});
        rows.push_back({"part_particles_create_color", {id, 10, 10, type, 255, 2}, "undefined"});
        rows.push_back({"part_particles_create_colour", {id, 10, 10, type, 255, 2}, "undefined"});
        rows.push_back({"part_particles_count", {id}, "number"});
        rows.push_back({"part_system_exists", {id}, "number"});
        rows.push_back({"part_emitter_exists", {id, emitter}, "number"});
        rows.push_back({"part_emitter_exists", {id, missing}, "number"});
        rows.push_back({"part_emitter_region", {id, emitter, 0, 10, 0, 10, 0, 0}, "undefined"});
        rows.push_back({"part_emitter_burst", {id, emitter, type, 3}, "undefined"});
        rows.push_back({"part_emitter_stream", {id, emitter, type, 1}, "undefined"});
        rows.push_back({"part_emitter_clear", {id, emitter}, "undefined"});
        rows.push_back({"part_system_draw_order", {id, 1}, "undefined"});
        rows.push_back({"part_system_depth", {id, 5}, "undefined"});
        rows.push_back({"part_system_position", {id, 1, 2}, "undefined"});
        rows.push_back({"part_system_automatic_update", {id, 1}, "undefined"});
        rows.push_back({"part_system_automatic_draw", {id, 1}, "undefined"});
        rows.push_back({"part_system_update", {id}, "undefined"});
        rows.push_back({"part_particles_clear", {id}, "undefined"});
        rows.push_back({"part_system_drawit", {id}, "undefined"});
        rows.push_back({"part_emitter_destroy", {id, emitter}, "undefined"});
        rows.push_back({"part_emitter_destroy_all", {id}, "undefined"});
        rows.push_back({"part_system_clear", {id}, "undefined"});
    }
    for (const char* name : {"effect_create_below", "effect_create_above"}) {
        rows.push_back({name, {0, 10, 10, 1, 255}, "undefined"});
        rows.push_back({name, {12, 10, 10, 1, 255}, "undefined"});
    }
    rows.push_back({"effect_clear", {}, "undefined"});
    rows.push_back({"part_system_destroy", {system}, "undefined"});
    rows.push_back({"part_type_destroy", {type}, "undefined"});
    rows.push_back({"part_type_destroy", {missing}, "undefined"});
    for (const Row& row : rows)
        EXPECT_EQ(kindOf(row.name, row.args), row.kind) << row.name << (row.args.empty() ? "" : " on ")
                                                         << (row.args.empty() ? 0 : row.args[0].Real());
}

// A numeric text at a real argument is the number it spells: each real
// argument of every particle built-in in turn, given as "0.25", sets what
// 0.25 sets and is reported nowhere.
TEST_F(EffectTest, EveryRealArgumentTakesANumericText)
{
    RegisterParticleBuiltinsOnce();
    ErrorCapture errors;
    const double type = Call("part_type_create").Real(), system = Call("part_system_create").Real();
    const double emitter = Call("part_emitter_create", {system}).Real();
    using State = std::vector<double>;
    const auto ofType = [type] {
        const CParticleType& t = *ParticleType_Get(int32_t(type));
        State s;
        for (const ParticleRange* r : {&t.size, &t.speed, &t.direction, &t.orientation})
            s.insert(s.end(), {r->min, r->max, r->increase, r->wiggle});
        s.insert(s.end(), {t.xScale, t.yScale, t.gravityAmount, t.gravityDirection, t.alpha1, t.alpha2, t.alpha3});
        return s;
    };
    const auto particlesOf = [](const CParticleSystem& s, State& state) {
        for (int32_t i = 0; i < s.ParticleCount(); ++i) {
            const Particle& p = s.particles[size_t(i)];
            state.insert(state.end(), {p.x, p.y, double(p.colour)});
        }
    };
    const auto ofSystem = [=] {
        const CParticleSystem& s = *ParticleSystem_Get(int32_t(system));
        State state = {s.depth, s.x, s.y};
        particlesOf(s, state);
        return state;
    };
    const auto ofEmitter = [=] {
        const CParticleEmitter& e = *ParticleSystem_Get(int32_t(system))->emitters[size_t(emitter)];
        return State{e.xMin, e.xMax, e.yMin, e.yMax, double(e.shape), double(e.distribution)};
    };
    const auto ofEffects = [=] {
        State state;
        particlesOf(Below(), state);
        particlesOf(Above(), state);
        return state;
    };
    const auto clearParticles = [system] { Call("part_particles_clear", {system}); };
    const auto clearEffects = [] {
        Effect_Clear();
        Random_SetSeed(5);
    };
    struct Row {
        const char* name;
        std::vector<Val> args;   // 0.25 and then "0.25" go at each real in turn
        std::vector<int> reals;
        std::function<State()> state;
        std::function<void()> prepare = nullptr;
    };
    const std::vector<Row> rows = {
        {"part_type_size", {type, 1, 2, 3, 4}, {1, 2, 3, 4}, ofType},
        {"part_type_scale", {type, 1, 2}, {1, 2}, ofType},
        {"part_type_speed", {type, 1, 2, 3, 4}, {1, 2, 3, 4}, ofType},
        {"part_type_direction", {type, 1, 2, 3, 4}, {1, 2, 3, 4}, ofType},
        {"part_type_orientation", {type, 1, 2, 3, 4, 0}, {1, 2, 3, 4}, ofType},
        {"part_type_gravity", {type, 1, 2}, {1, 2}, ofType},
        {"part_type_alpha1", {type, 1}, {1}, ofType},
        {"part_type_alpha2", {type, 1, 0.5}, {1, 2}, ofType},
        {"part_type_alpha3", {type, 1, 0.5, 0.75}, {1, 2, 3}, ofType},
        {"part_type_alpha", {type, 1, 0.5, 0.75}, {1, 2, 3}, ofType},
        {"part_system_depth", {system, 1}, {1}, ofSystem},
        {"part_system_position", {system, 1, 2}, {1, 2}, ofSystem},
        {"part_particles_create", {system, 1, 2, type, 1}, {1, 2}, ofSystem, clearParticles},
        {"part_particles_create_color", {system, 1, 2, type, 255, 1}, {1, 2}, ofSystem, clearParticles},
        {"part_particles_create_colour", {system, 1, 2, type, 255, 1}, {1, 2}, ofSystem, clearParticles},
        {"part_emitter_region", {system, emitter, 1, 2, 3, 4, 1, 1}, {2, 3, 4, 5}, ofEmitter},
        {"effect_create_below", {0, 1, 2, 1, 255}, {1, 2}, ofEffects, clearEffects},
        {"effect_create_above", {0, 1, 2, 1, 255}, {1, 2}, ofEffects, clearEffects},
    };
    for (const Row& row : rows) {
        for (const int slot : row.reals) {
            SCOPED_TRACE(testing::Message() << row.name << " argument " << slot);
            ExpectATextReadAsItsNumber(row.args, size_t(slot), errors, [&](const std::vector<Val>& args) {
                if (row.prepare) row.prepare();
                Call(row.name, args);
                return row.state();
            });
        }
    }
}

TEST_F(EffectTest, EffectClearEmptiesBothSystems)
{
    Effect_Create(true, 0, 0, 0, 1, 0);
    Effect_Create(false, 9, 0, 0, 1, 0);
    Effect_Clear();
    EXPECT_EQ(Below().ParticleCount(), 0);
    EXPECT_EQ(Above().ParticleCount(), 0);
}

// ---- Built-in names ------------------------------------------------------------------------------

int CountNamed(const char* name)
{
    int count = 0;
    for (int i = 0; i < Code_Function_Count(); ++i) count += std::strcmp(Code_Function_Entry(i)->name, name) == 0;
    return count;
}

TEST(ParticleBuiltins, RegistrationFillsTheTableAndTheRunServices)
{
    LayersMode = false;
    RunServices_Reset();
    int layerNames = CountNamed("part_system_create_layer");
    Particle_RegisterBuiltins();
    auto entry = [](const char* name) {
        int index = Code_Function_Find(name);
        return index < 0 ? nullptr : Code_Function_Entry(index)->entryPoint;
    };
    const char* twins[][2] = {{"part_type_colour", "part_type_colour3"}, {"part_type_color", "part_type_color3"},
                              {"part_type_alpha", "part_type_alpha3"},   {"part_type_color_mix", "part_type_colour_mix"},
                              {"part_type_color_rgb", "part_type_colour_rgb"},
                              {"part_type_color_hsv", "part_type_colour_hsv"},
                              {"part_type_color1", "part_type_colour1"}, {"part_type_color2", "part_type_colour2"},
                              {"part_particles_create_color", "part_particles_create_colour"}};
    for (auto& twin : twins) {
        ASSERT_NE(entry(twin[0]), nullptr) << twin[0];
        EXPECT_EQ(entry(twin[0]), entry(twin[1])) << twin[0];
    }
    EXPECT_EQ(Code_Function_Entry(Code_Function_Find("part_emitter_region"))->argumentCount, 8);
    // The layer functions exist only for a game in layers mode.
    EXPECT_EQ(CountNamed("part_system_create_layer"), layerNames);
    LayersMode = true;
    Particle_RegisterBuiltins();
    LayersMode = false;
    EXPECT_EQ(CountNamed("part_system_create_layer"), layerNames + 1);
    EXPECT_EQ(CountNamed("part_system_layer"), layerNames + 1);

    // The game step updates particles and room starts clear the effects through these.
    EXPECT_EQ(Run_Services.particlesUpdateAll, &ParticleSystem_UpdateAll);
    EXPECT_EQ(Run_Services.effectClear, &Effect_Clear);
    EXPECT_NE(Run_Services.particleAttachLayers, nullptr);
    RunServices_Reset();
}

}  // namespace
