#include "engine/graphics/frame_timer.h"

#include <algorithm>
#include <climits>

#include "engine/base/console.h"
#include "engine/base/timing.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/frame.h"
#include "engine/world/neighbour_services.h"

FrameSection FrameSections[FRAME_TIMER_MAX_SECTIONS];
int32_t FrameSectionsUsed = 0;
int32_t FrameSectionDepth = 0;
bool FrameTimerRunning = false;
int64_t FrameTimerStart = 0;
int32_t FrameCounter = 0;
int32_t FpsMin = INT_MAX, FpsMax = INT_MIN, FpsAverage = 30;
int32_t FpsLast = 0;
float FpsReal = 0.0f;

namespace {

// The open sections, innermost last.
int32_t openStack[FRAME_TIMER_MAX_SECTIONS];

}  // namespace

void FrameTimer_BeginFrame()
{
    FrameSectionDepth = 0;
    FrameTimerRunning = true;
    FrameTimerStart = Timing_GetMicros();
    FrameSectionsUsed = 0;
    // The overlay shows the texture swaps and batches of one frame.
    TextureSwapCount = 0;
    BatchDrawCalls = 0;
    FrameTimer_BeginSection(0xFF000080u, "Total");
}

void FrameTimer_BeginSection(uint32_t colour, const char* label)
{
    if (!FrameTimerRunning) FrameTimer_BeginFrame();
    if (FrameSectionsUsed >= FRAME_TIMER_MAX_SECTIONS) return;
    int32_t index = FrameSectionsUsed++;
    openStack[FrameSectionDepth++] = index;
    FrameSections[index] = FrameSection{Timing_GetMicros(), 0, colour, label};
}

void FrameTimer_EndSection()
{
    if (FrameSectionDepth <= 0) return;
    FrameSections[openStack[--FrameSectionDepth]].end = Timing_GetMicros();
}

void FrameTimer_EndFrame()
{
    if (!FrameTimerRunning) FrameTimer_BeginFrame();
    if (FrameSectionDepth > 0) FrameTimer_EndSection();
    FrameSectionDepth = 0;
    const FrameSection& total = FrameSections[0];
    // Mend: a frame shorter than the clock's step (a microsecond) measured 0
    // and divided by zero: the program died of it where the present time was
    // 0 too (the first frame), and fps_real read infinity. A divisor of 0
    // counts as one step, the least the clock tells apart; any other keeps
    // its rate.
    const int64_t duration = total.end - total.start;
    FpsLast = int32_t(1000000 / std::max<int64_t>(duration + FramePresentMicros, 1));
    FpsReal = 1000000.0f / float(std::max<int64_t>(duration, 1));
    if (FrameCounter > 100) {
        if (FpsLast < FpsMin) FpsMin = FpsLast;
        if (FpsLast > FpsMax) FpsMax = FpsLast;
        FpsAverage = (FpsLast + FpsAverage) / 2;
    }
    ++FrameCounter;
    FrameTimerRunning = false;
}

void FrameTimer_PrintStats()
{
    const char* dashes = "---------------------------------------------------------------";
    RunnerConsole->Print("%s\n", dashes);
    RunnerConsole->Print("minFPS, maxFPS, avgFPS\n");
    RunnerConsole->Print("%d, %d, %d\n", FpsMin, FpsMax, FpsAverage);
    RunnerConsole->Print("%s\n", dashes);
}

void FrameTimer_Reset()
{
    FrameSectionsUsed = FrameSectionDepth = 0;
    FrameTimerRunning = false;
    FrameCounter = 0;
    FpsMin = INT_MAX;
    FpsMax = INT_MIN;
    FpsAverage = 30;
    FpsLast = 0;
    FpsReal = 0.0f;
}
