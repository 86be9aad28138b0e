// The platform step: the one-step pause event and the achievement cache file.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/achievement_cache.h"
#include "engine/services/platform_step.h"
#include "tests/services/io_test_support.h"
#include "tests/support/text_console.h"

namespace {

std::string Record(uint32_t kind, const std::string& name, int32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(char((kind >> (8 * i)) & 0xFF));
    out += name;
    out.push_back(0);
    for (int i = 0; i < 4; ++i) out.push_back(char((uint32_t(value) >> (8 * i)) & 0xFF));
    return out;
}

class AchievementCacheTest : public SaveAreaTest {
protected:
    void SetUp() override
    {
        SaveAreaTest::SetUp();
        AchievementCache_Clear();
    }
    void TearDown() override
    {
        AchievementCache_Clear();
        SaveAreaTest::TearDown();
    }
    std::string CacheFile() { return Read(save + "playerachievementcache.dat"); }
};

TEST_F(AchievementCacheTest, FileReadsBackEqual)
{
    const std::string three = Record(1, "a", 10) + Record(2, "bb", -1) + Record(3, "ccc", 7);
    ASSERT_EQ(three.size(), 33u);
    Write(save + "playerachievementcache.dat", three);
    AchievementCache_Load();
    ASSERT_EQ(AchievementCache_Count(), 3);
    EXPECT_STREQ(AchievementCache_Head()->next->name, "bb");
    EXPECT_EQ(AchievementCache_Head()->next->value, -1);

    Write(save + "playerachievementcache.dat", "");
    AchievementCache_Save();
    EXPECT_EQ(CacheFile(), three);

    // An add saves at once, at the tail.
    EXPECT_TRUE(AchievementCache_Add(1, "d", 4));
    EXPECT_EQ(CacheFile(), three + Record(1, "d", 4));
}

TEST_F(AchievementCacheTest, AnEmptyCacheLeavesTheFileAlone)
{
    Write(save + "playerachievementcache.dat", "kept");
    AchievementCache_Save();
    EXPECT_EQ(CacheFile(), "kept");
}

TEST_F(AchievementCacheTest, DamagedTailIsDroppedAndTheCacheHasALimit)
{
    const std::string whole = Record(1, "ok", 1) + Record(2, "fine", 2);
    const std::string cases[] = {
        whole + Record(1, "cut", 3).substr(0, 9),   // value cut short
        whole + std::string("\x01\0\0\0nozero", 10),  // name without its zero
        whole + "xyz",
    };
    for (const std::string& bytes : cases) {
        AchievementCache_Clear();
        Write(save + "playerachievementcache.dat", bytes);
        AchievementCache_Load();
        EXPECT_EQ(AchievementCache_Count(), 2);
        // Loading rewrites nothing.
        EXPECT_EQ(CacheFile(), bytes);
    }

    AchievementCache_Clear();
    std::string many;
    for (int i = 0; i < ACHIEVEMENT_CACHE_LIMIT + 5; ++i) many += Record(1, "n", i);
    Write(save + "playerachievementcache.dat", many);
    AchievementCache_Load();
    EXPECT_EQ(AchievementCache_Count(), ACHIEVEMENT_CACHE_LIMIT);
    EXPECT_FALSE(AchievementCache_Add(1, "over", 0));
}

TEST(PauseEventTest, PausedForExactlyOneStep)
{
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    OS_ResetPauseEvent();
    Platform_Step();
    EXPECT_FALSE(OS_IsPaused());
    OS_RaisePauseEvent();
    EXPECT_FALSE(OS_IsPaused());
    Platform_Step();
    EXPECT_TRUE(OS_IsPaused());
    Platform_Step();
    EXPECT_FALSE(OS_IsPaused());
    Platform_Step();
    EXPECT_FALSE(OS_IsPaused());
    EXPECT_EQ(console.text,
              "Pause event has been registered for this frame\nPause event has been unregistered\n");
    RunnerConsole = saved;
}

}  // namespace
