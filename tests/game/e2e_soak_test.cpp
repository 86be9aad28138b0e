// What the soak (scripts/soak) relies on, checked in seconds: match after
// match in one process, the runner gives back what a match took (the
// archive's texture pages, the loaded models), and the null device's call
// log does not grow with the steps of a long match; each match plays from
// the seed it is given, so that a printed seed plays it again.
#include <gtest/gtest.h>

#include "engine/base/memory_manager.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/services/random.h"
#include "tests/support/match_digest.h"
#include "tests/support/match_runner.h"

namespace {

// Plays a short bots-only match; returns the null device's call count after
// its last step (-1 when the device is not the null one).
int64_t PlayShortMatch(int32_t map)
{
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = map;
    EXPECT_TRUE(runner.Start(setup)) << runner.Error();
    runner.Run(900, false);
    EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    const NullDevice* device = dynamic_cast<const NullDevice*>(GfxDevice);
    return device ? int64_t(device->calls.size()) : -1;
}

TEST(SoakMemory, MatchAfterMatchGivesBackTheEngineMemoryAndKeepsTheDeviceLogShort)
{
    const int64_t firstCalls = PlayShortMatch(1);
    const int64_t afterFirst = MemoryManager_TotalBytes();
    const int64_t secondCalls = PlayShortMatch(2);
    const int64_t afterSecond = MemoryManager_TotalBytes();
    // A match's texture pages alone are over 100 MB; a few tables may grow a
    // little from one match to the next.
    EXPECT_LT(afterSecond - afterFirst, 256 * 1024) << afterFirst << " then " << afterSecond;
    // One frame's calls, not 900 frames' worth.
    ASSERT_GE(firstCalls, 0);
    EXPECT_LT(firstCalls, 2000);
    EXPECT_LT(secondCalls, 2000);
}

// The game's randomize takes the seed the runner is given; the same seed
// plays the same match again and another seed another match (the soak's
// matches on one map were one match played again).
TEST(SoakSeeds, AMatchPlaysFromItsOwnSeedAndThatSeedPlaysItAgain)
{
    struct Played {
        uint32_t seed;
        std::string digest;
    };
    const auto play = [](int32_t seed) {
        MatchRunner runner(KW_GAME_DATA);
        runner.SetSeed(seed);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = 1;
        EXPECT_TRUE(runner.Start(setup)) << runner.Error();
        Played played{Random_GetSeed(), ""};
        runner.Run(600, false);
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
        played.digest = MatchDigest_Compute().Hex();
        return played;
    };
    const Played first = play(1234567), again = play(1234567), other = play(1234568);
    EXPECT_EQ(first.seed, 1234567u);
    EXPECT_EQ(other.seed, 1234568u);
    EXPECT_EQ(again.digest, first.digest);
    EXPECT_NE(other.digest, first.digest);
}

}  // namespace
