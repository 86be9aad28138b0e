#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/random_builtins.h"
#include "engine/input/input_record.h"
#include "engine/services/game_clock.h"
#include "engine/services/random.h"
#include "tests/builtins/builtin_fixture.h"

namespace {

constexpr double kTwoPowMinus32 = 2.3283064365386963e-10;

TEST(RandomGenerator, SeedsFillTheStateAndFixTheSequence)
{
    struct Case {
        int32_t seed;
        uint32_t firstWords[4];
    } cases[] = {
        {0, {38, 162, 567, 1890}},
        {1, {41, 172, 600, 1997}},
        // A negative intermediate keeps its copied sign bits 16..30.
        {12345, {2147458464u, 16102, 2147470732u, 2147474276u}},
    };
    for (const Case& c : cases) {
        Random_SetSeed(c.seed);
        uint32_t state[16];
        Random_GetState(state);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(state[i], c.firstWords[i]) << "seed " << c.seed << " word " << i;
    }

    Random_SetSeed(0);
    EXPECT_EQ(Random_Next(), 3451936207u);
    EXPECT_EQ(Random_Next(), 4135062255u);
    EXPECT_EQ(Random_Next(), 1095073265u);
    Random_SetSeed(1);
    EXPECT_EQ(Random_Next(), 392972662u);
}

TEST(RandomGenerator, OldMaskDrawsTheSameNumbers)
{
    uint32_t expected[64];
    Random_SetSeed(99);
    for (uint32_t& e : expected) e = Random_Next();
    for (uint8_t flag : {uint8_t(1), uint8_t(0)}) {
        Random_UseOldVersion(flag);
        Random_SetSeed(99);
        for (uint32_t e : expected) ASSERT_EQ(Random_Next(), e);
    }
}

TEST(RandomGenerator, AdvanceLeavesTheStateTheStepsWould)
{
    // Below 4096 the steps are taken one by one, from there on jumped; from
    // an index other than 0 too, and under either mask.
    for (uint32_t count : {0u, 1u, 4095u, 4096u, 4097u, 4111u, 100003u}) {
        for (int before : {0, 7}) {
            Random_UseOldVersion(before == 7 ? 1 : 0);
            Random_SetSeed(31337);
            for (int i = 0; i < before; ++i) Random_Next();
            for (uint32_t i = 0; i < count; ++i) Random_Next();
            uint32_t expected[17];
            for (uint32_t& e : expected) e = Random_Next();
            Random_SetSeed(31337);
            for (int i = 0; i < before; ++i) Random_Next();
            Random_Advance(count);
            for (uint32_t e : expected) ASSERT_EQ(Random_Next(), e) << count << " after " << before;
        }
    }
    Random_UseOldVersion(0);
}

TEST(RandomGenerator, IntTakesTheMagnitudeOfItsBound)
{
    Random_SetSeed(7);
    uint32_t positive[50];
    for (uint32_t& p : positive) p = Random_Int(10);
    Random_SetSeed(7);
    for (uint32_t p : positive) {
        uint32_t n = Random_Int(-10);
        EXPECT_EQ(n, p);
        EXPECT_LT(n, 10u);
    }
}

TEST(RandomBuiltins, SequenceAfterASeedFollowsTheDraws)
{
    Call("random_set_seed", {0});
    EXPECT_EQ(Call("random_get_seed").Real(), 0.0);

    // random: one draw; irandom: the low word first, then the high word.
    EXPECT_DOUBLE_EQ(Call("random", {10}).Real(), 3451936207.0 * kTwoPowMinus32 * 10);
    uint64_t v = (static_cast<uint64_t>(1095073265u & 0x7FFFFFFF) << 32) | 4135062255u;
    EXPECT_EQ(Call("irandom", {9}).Real(), static_cast<double>(v % 10));

    Call("random_set_seed", {1});
    Val picked = Call("choose", {"a", "b", "c"});
    EXPECT_EQ(picked.Text(), std::string(1, "abc"[392972662u % 3]));

    // irandom_range adds the smaller bound to a draw over the inclusive span.
    Random_SetSeed(5);
    uint32_t low = Random_Next();
    uint32_t high = Random_Next();
    uint64_t w = (static_cast<uint64_t>(high & 0x7FFFFFFF) << 32) | low;
    Call("random_set_seed", {5});
    EXPECT_EQ(Call("irandom_range", {7, 3}).Real(), 3.0 + static_cast<double>(w % 5));
}

TEST(RandomBuiltins, SameSeedSameMixedSequence)
{
    auto run = [] {
        std::vector<double> out;
        Call("random_set_seed", {424242});
        for (int i = 0; i < 20; ++i) {
            out.push_back(Call("random", {100}).Real());
            out.push_back(Call("irandom", {-7}).Real());
            out.push_back(Call("irandom_range", {-3, 12}).Real());
            out.push_back(Call("choose", {1, 2, 3, 4, 5}).Real());
            out.push_back(Call("random_range", {5, -5}).Real());
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST(RandomBuiltins, RangesIncludeBothEnds)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        std::set<double> expected;
    } cases[] = {
        {"irandom", {-3}, {-3, -2, -1, 0}},
        {"irandom", {3}, {0, 1, 2, 3}},
        {"irandom", {0}, {0}},
        {"irandom_range", {5, 2}, {2, 3, 4, 5}},
        {"irandom_range", {-1, 1}, {-1, 0, 1}},
    };
    Call("random_set_seed", {3});
    for (const Case& c : cases) {
        std::set<double> seen;
        for (int i = 0; i < 400; ++i) {
            Val r = c.args.size() == 1 ? Call(c.name, {c.args[0]}) : Call(c.name, {c.args[0], c.args[1]});
            seen.insert(r.Real());
        }
        EXPECT_EQ(seen, c.expected) << c.name << "(" << c.args[0] << ")";
    }
}

TEST(RandomBuiltins, RealRanges)
{
    Call("random_set_seed", {11});
    EXPECT_EQ(Call("random", {0}).Real(), 0.0);
    for (int i = 0; i < 200; ++i) {
        double r = Call("random", {-5}).Real();
        EXPECT_GT(r, -5.0);
        EXPECT_LE(r, 0.0);
        double s = Call("random_range", {4, 2}).Real();
        EXPECT_GE(s, 2.0);
        EXPECT_LT(s, 4.0);
    }
}

TEST(RandomBuiltins, IRandomOfZeroStillDrawsTwice)
{
    Random_SetSeed(0);
    Random_Next();
    Random_Next();
    uint32_t third = Random_Next();
    Call("random_set_seed", {0});
    EXPECT_EQ(Call("irandom", {0}).Real(), 0.0);
    EXPECT_EQ(Random_Next(), third);
}

TEST(RandomBuiltins, ChooseKeepsTheKindAndDrawsNothingWithoutArguments)
{
    Call("random_set_seed", {2});
    Val s = Call("choose", {"only"});
    EXPECT_EQ(s.Kind(), VALUE_STRING);
    EXPECT_EQ(s.Text(), "only");

    Random_SetSeed(8);
    uint32_t first = Random_Next();
    Random_SetSeed(8);
    Val none = Call("choose");
    EXPECT_EQ(none.Kind(), VALUE_REAL);
    EXPECT_EQ(none.Real(), 0.0);
    EXPECT_EQ(Random_Next(), first);
}

TEST(RandomBuiltins, SeedsReadBackUnsigned)
{
    Call("random_set_seed", {-1});
    EXPECT_EQ(Call("random_get_seed").Real(), 4294967295.0);
    Val seed = Call("randomize");
    EXPECT_EQ(Call("random_get_seed").Real(), seed.Real());
    EXPECT_EQ(Call("randomise").Kind(), VALUE_REAL);
    Call("random_set_seed", {0});  // not the clock's seed, for the tests after it
}

// A recorded run replays only its input, so randomize must not take the
// clock while input is recorded or played back (a record, then a playback
// file open).
TEST(RandomBuiltins, RandomizeUnderRecordOrPlaybackDrawsTheSameNumbers)
{
    const std::string path = testing::TempDir() + "random_test_" + std::to_string(getpid()) + ".rec";
    for (bool record : {true, false}) {
        bool& mode = record ? InputRecording : InputPlayback;
        char*& name = record ? InputRecordPath : InputPlaybackPath;
        mode = true;
        KW_FREE(name);
        name = static_cast<char*>(KW_ALLOC(path.size() + 1));
        std::snprintf(name, path.size() + 1, "%s", path.c_str());
        IO_OpenRecordOrPlayback();
        ASSERT_TRUE(InputRecordOrPlaybackOpen()) << path;
        Call("random", {1});
        Call("randomize");
        const double first = Call("random", {1000}).Real();
        Call("random", {1});
        Call("randomize");
        EXPECT_EQ(Call("random", {1000}).Real(), first);
        Call("random_set_seed", {0});
        EXPECT_EQ(Call("random", {1000}).Real(), first);
        IO_CloseRecordOrPlayback();
        mode = false;
    }
    std::remove(path.c_str());
}

TEST(RandomBuiltins, UseOldVersionKeepsTheSequence)
{
    Call("random_set_seed", {77});
    double a = Call("random", {1}).Real();
    EXPECT_EQ(Call("random_use_old_version", {1}).Real(), 0.0);
    Call("random_set_seed", {77});
    EXPECT_EQ(Call("random", {1}).Real(), a);
    Call("random_use_old_version", {0});
}

TEST(RandomDirectEntries, BehaveLikeTheirBuiltins)
{
    Call("random_set_seed", {31});
    double r = Call("random", {50}).Real();
    double i = Call("irandom", {-20}).Real();
    Val c = Call("choose", {"x", 2.5, "z"});

    Random_SetSeed(31);
    EXPECT_EQ(Math_Random(50), r);
    EXPECT_EQ(static_cast<double>(Math_IRandom(-20)), i);
    Val x("x"), y(2.5), z("z");
    RValue* args[] = {&x.v, &y.v, &z.v};
    Val result("previous contents are released");
    Math_Choose(&result.v, 3, args);
    EXPECT_EQ(result.Kind(), c.Kind());
    if (c.Kind() == VALUE_STRING) EXPECT_EQ(result.Text(), c.Text());
    else EXPECT_EQ(result.Real(), c.Real());
}

TEST(GameClock, TargetFixesEveryFrameToOneStep)
{
    const struct {
        double target;
        int64_t step;
    } cases[] = {
        {60, 16666},
        // A step below 2^63 us but above 9e18 is truncated as any other
        // (it stopped at 9e18).
        {1.1e-13, int64_t(1000000.0 / 1.1e-13)},
        // Mend: a step past what 64 bits hold stops at the largest, and the
        // stamp wraps as 64-bit sums do (the second tick passes 2^63).
        {1e-14, INT64_MAX},
    };
    for (const auto& c : cases) {
        GameClock clock = {0, 0, 0};
        clock.SetFPS(c.target);
        EXPECT_EQ(clock.GetFPS(), c.target);
        const uint64_t start = uint64_t(clock.timeStamp);
        for (uint64_t i = 1; i <= 3; ++i) {
            clock.Tick();
            EXPECT_EQ(clock.timeStamp, int64_t(start + uint64_t(c.step) * i)) << c.target;
            EXPECT_EQ(clock.lastFrameLength, c.step) << c.target;
        }
    }
}

TEST(GameClock, MeasuredRateAndItsFallback)
{
    GameClock clock = {0, 12345, 999};
    clock.Reset();
    EXPECT_EQ(clock.timeStamp, 0);
    EXPECT_EQ(clock.GetFPS(), 30.0);  // no frame measured yet
    clock.lastFrameLength = 20000;
    EXPECT_DOUBLE_EQ(clock.GetFPS(), 50.0);
    clock.SetFPS(0);
    clock.Tick();  // measures from time 0 of the engine clock
    EXPECT_GE(clock.lastFrameLength, 0);
}

}  // namespace
