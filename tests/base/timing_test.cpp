#include "engine/base/timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/carray.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/colour_alpha.h"
#include "engine/os/clock.h"
#include "engine/os/environment.h"
#include "tests/support/wait_counter.h"

namespace {

// Only lower bounds are checked against the clock: a loaded machine may
// always sleep longer, and stop the test between any two readings.
TEST(Timing, ClockCountsFromInitAndSleepsLastAtLeastTheirTime)
{
    const int64_t systemBefore = OS_ClockMicros();
    Timing_Init();
    const int64_t start = Timing_GetMicros();
    const int64_t systemAfter = OS_ClockMicros();
    EXPECT_GE(start, 0);
    EXPECT_LE(start, systemAfter - systemBefore);

    struct Case {
        int margin;
        int64_t micros;
    };
    const Case cases[] = {
        {10, 8000},  // all of it in the final wait
        {1, 4500},   // 3 ms slept, the rest waited for
        {0, 2000},
    };
    const int savedMargin = SleepMargin;
    for (const Case& c : cases) {
        SleepMargin = c.margin;
        const int64_t before = Timing_GetMicros();
        Timing_SleepMicros(c.micros);
        EXPECT_GE(Timing_GetMicros() - before, c.micros) << c.margin << " " << c.micros;
    }
    SleepMargin = savedMargin;

    WaitCounter waits;
    Timing_SleepMicros(0);
    Timing_SleepMicros(-5);
    EXPECT_EQ(WaitCounter::Passes(), 0) << "no wait for nothing";
    Timing_SleepMicros(1);
    EXPECT_GT(WaitCounter::Passes(), 0);
}

// The system sleep takes the wait less the margin, never more than the wait:
// a negative margin (from -sleepmargin or options.ini) counts as none.
TEST(Timing, SystemSleepIsTheWaitLessTheMarginAndNeverLonger)
{
    struct Case {
        int margin;
        int64_t micros;
        int64_t millis;
    };
    const Case cases[] = {
        {10, 8000, 0},            // all of it in the final wait
        {1, 16667, 15},
        {0, 16667, 16},
        {10, 5000000, 2990},      // capped at 3 s first
        {-1, 16667, 16},
        {-2147483647 - 1, 16667, 16},
        {-2147483647 - 1, 5000000, 3000},
        {2147483647, 16667, 0},
        {10, 0, 0},
        {10, -5, 0},
    };
    const int savedMargin = SleepMargin;
    for (const Case& c : cases) {
        SleepMargin = c.margin;
        EXPECT_EQ(Timing_SystemSleepMillis(c.micros), c.millis) << c.margin << " " << c.micros;
    }
    SleepMargin = savedMargin;
}

TEST(ColourSetAlpha, MovesRedToTheDeviceOrderAndClampsAlpha)
{
    struct Case {
        uint32_t colour;
        double alpha;
        uint32_t device;
    };
    const Case cases[] = {
        {0x0000FF, 0.5, 0x7FFF0000u},
        {0x0000FF, 1.2, 0xFFFF0000u},
        {0x0000FF, -0.1, 0x00FF0000u},
        {0x123456, 1.0, 0xFF563412u},
        {0xFF123456, 0.0, 0x00563412u},  // the top byte of the colour is ignored
        {0x00FF00, 1e300, 0xFF00FF00u},
        {0x00FF00, NAN, 0x0000FF00u},
    };
    for (const Case& c : cases) EXPECT_EQ(Colour_SetAlpha(c.colour, c.alpha), c.device) << std::hex << c.colour << " " << c.alpha;
}

TEST(Environment, VariablesComeBackAsMemoryManagerCopies)
{
    setenv("LAWNSIEGE_TIMING_TEST", "caf\xC3\xA9", 1);
    char* value = Env_GetVariable("LAWNSIEGE_TIMING_TEST");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "caf\xC3\xA9");
    EXPECT_EQ(MemoryManager_BlockSize(value), 8u);
    MemoryManager_FreeBlock(value);
    unsetenv("LAWNSIEGE_TIMING_TEST");
    EXPECT_EQ(Env_GetVariable("LAWNSIEGE_TIMING_TEST"), nullptr);
}

TEST(CArrayMemory, InsertKeepsOrderAndClearFreesOnlyOwnBlocks)
{
    static char archiveText[] = "text inside the archive";
    const int64_t headedBefore = MemoryManager_HeadedCount();
    cARRAY_MEMORY names;
    names.Reset();
    char* owned = static_cast<char*>(MemoryManager_AllocBlock(400, __FILE__, __LINE__, true));
    std::strcpy(owned, "owned");
    names.InsertAt(0, archiveText);
    names.InsertAt(0, owned);
    names.InsertAt(1, nullptr);
    names.InsertAt(99, archiveText);  // past the end: appended
    ASSERT_EQ(NameArray_Count(&names), 4);
    EXPECT_STREQ(NameArray_Get(&names, 0), "owned");
    EXPECT_EQ(NameArray_Get(&names, 1), nullptr);
    EXPECT_EQ(NameArray_Get(&names, 2), archiveText);
    EXPECT_EQ(NameArray_Get(&names, 3), archiveText);
    EXPECT_EQ(NameArray_Get(&names, 4), nullptr);
    EXPECT_EQ(NameArray_Get(&names, -1), nullptr);

    names.Clear();
    EXPECT_EQ(names.count, 0);
    EXPECT_EQ(names.items, nullptr);
    EXPECT_EQ(MemoryManager_HeadedCount(), headedBefore) << "the owned text was freed";
    EXPECT_STREQ(archiveText, "text inside the archive");
}

TEST(CArrayStructure, ResizeKeepsRecordsAndZeroFillsGrowth)
{
    cARRAY_STRUCTURE<int32_t> order;
    order.Reset();
    order.Resize(3);
    for (int i = 0; i < 3; ++i) order.items[i] = 10 + i;
    order.Resize(100);
    ASSERT_EQ(order.count, 100);
    EXPECT_EQ(order.items[2], 12);
    EXPECT_EQ(order.items[99], 0);
    order.Resize(2);
    EXPECT_EQ(order.count, 2);
    EXPECT_EQ(order.items[1], 11);
    order.Resize(0);
    EXPECT_EQ(order.items, nullptr);
    EXPECT_EQ(order.count, 0);
    order.Free();  // twice is harmless
}

}  // namespace
