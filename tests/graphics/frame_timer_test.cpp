// The frame timer: nested sections per frame, the 1024-section limit, and
// the frame-rate statistics that fps_real reads.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>
#include <cstring>

#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_timer.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/variable_access.h"
#include "engine/world/neighbour_services.h"
#include "tests/support/text_console.h"

namespace {

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override { FrameTimer_Reset(); }
    void TearDown() override { FrameTimer_Reset(); }
};

TEST_F(FrameTimerTest, SectionsNestInsideTotal)
{
    FrameTimer_BeginFrame();
    FrameTimer_BeginSection(0xFF00FF00u, "Step");
    FrameTimer_BeginSection(0xFFFF0000u, "Inner");
    FrameTimer_EndSection();
    FrameTimer_EndSection();
    ASSERT_EQ(FrameSectionsUsed, 3);
    EXPECT_STREQ(FrameSections[0].label, "Total");
    EXPECT_EQ(FrameSections[0].colour, 0xFF000080u);
    EXPECT_STREQ(FrameSections[2].label, "Inner");
    EXPECT_EQ(FrameSectionDepth, 1);  // Total stays open until the frame ends
    EXPECT_GE(FrameSections[2].end, FrameSections[2].start);
    EXPECT_GE(FrameSections[1].end, FrameSections[2].end);
    FrameTimer_EndFrame();
    EXPECT_EQ(FrameSectionDepth, 0);
    EXPECT_FALSE(FrameTimerRunning);
    EXPECT_EQ(FrameCounter, 1);
}

TEST_F(FrameTimerTest, EachFrameCountsItsOwnTextureSwapsAndBatches)
{
    TextureSwapCount = 7;
    BatchDrawCalls = 9;
    FrameTimer_BeginFrame();
    EXPECT_EQ(TextureSwapCount, 0);
    EXPECT_EQ(BatchDrawCalls, 0);
    FrameTimer_EndFrame();
}

TEST_F(FrameTimerTest, SectionsPastTheLimitAreNotRecorded)
{
    // A section opened while no frame runs starts one.
    FrameTimer_BeginSection(0xFFFFFFFFu, "first");
    EXPECT_TRUE(FrameTimerRunning);
    EXPECT_STREQ(FrameSections[0].label, "Total");
    for (int32_t i = 0; i < 2000; ++i) FrameTimer_BeginSection(0xFFFFFFFFu, "more");
    EXPECT_EQ(FrameSectionsUsed, FRAME_TIMER_MAX_SECTIONS);
    for (int32_t i = 0; i < 3000; ++i) FrameTimer_EndSection();
    EXPECT_EQ(FrameSectionDepth, 0);
}

TEST_F(FrameTimerTest, StatisticsStartAfterAHundredFrames)
{
    for (int32_t frame = 0; frame < 101; ++frame) {
        FrameTimer_BeginFrame();
        FrameTimer_EndFrame();
    }
    EXPECT_EQ(FpsMin, INT_MAX);
    EXPECT_EQ(FpsAverage, 30);
    FrameTimer_BeginFrame();
    // Long enough for a measurable frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    FrameTimer_EndFrame();
    EXPECT_GT(FpsReal, 0.0f);
    EXPECT_EQ(FpsMin, FpsLast);
    EXPECT_EQ(FpsMax, FpsLast);
    EXPECT_EQ(FpsAverage, (FpsLast + 30) / 2);
}

// The rate of a frame is 1,000,000 over Total's duration plus the present
// time, truncated; the real rate (fps_real) leaves the present time out. A
// game that ends within its first 101 frames prints the statistics' starting
// values. Mend: a frame shorter than the clock's microsecond counts as one
// where it divides alone (it divided by zero: the program died where the
// present time was 0 too, and fps_real read infinity); with a present time
// the rate is the present time's.
TEST_F(FrameTimerTest, FrameRatesFromTotalAndPresentTimeAndThePrintedStatistics)
{
    TextConsole console;
    tagIConsole* previous = RunnerConsole;
    RunnerConsole = &console;
    FrameTimer_PrintStats();
    const std::string dashes(63, '-');
    EXPECT_EQ(console.text, dashes + "\nminFPS, maxFPS, avgFPS\n2147483647, -2147483648, 30\n" + dashes + "\n");
    RunnerConsole = previous;

    const struct {
        int64_t total, present;
        int32_t fps;
        float real;
    } frames[] = {{16667, 0, 59, 1000000.0f / 16667.0f}, {16666, 0, 60, 1000000.0f / 16666.0f},
                  {16000, 667, 59, 1000000.0f / 16000.0f}, {1000001, 0, 0, 1000000.0f / 1000001.0f},
                  {0, 0, 1000000, 1000000.0f}, {0, 667, 1499, 1000000.0f}, {1, 0, 1000000, 1000000.0f}};
    const int64_t savedPresent = FramePresentMicros;
    BuiltinVariables_Init();
    const int fpsReal = BuiltinVariable_Find("fps_real");
    ASSERT_GE(fpsReal, 0);
    for (const auto& f : frames) {
        FrameTimerRunning = true;
        FrameSectionDepth = 0;
        FrameSectionsUsed = 1;
        FrameSections[0] = FrameSection{1000, 1000 + f.total, 0xFF000080u, "Total"};
        FramePresentMicros = f.present;
        FrameTimer_EndFrame();
        EXPECT_EQ(FpsLast, f.fps) << f.total << " + " << f.present;
        RValue read = Value_Undefined();
        ASSERT_TRUE(BuiltinVariableTable.entries[fpsReal].getter(nullptr, ARRAY_INDEX_NONE, &read));
        EXPECT_FLOAT_EQ(float(read.real), f.real) << "fps_real, " << f.total;
        Value_Clear(&read);
        EXPECT_FALSE(FrameTimerRunning);
    }
    BuiltinVariable_FreeAll();
    FramePresentMicros = savedPresent;
}

}  // namespace
