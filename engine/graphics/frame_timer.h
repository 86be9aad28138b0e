// The frame timer behind the debug overlay: named, coloured, nested timed
// sections per frame, and the frame-rate statistics (fps_real reads the last
// measured rate).
#pragma once

#include <cstdint>

struct FrameSection {
    int64_t start, end;   // microseconds
    uint32_t colour;      // engine colour, alpha on top
    const char* label;    // not owned
};

constexpr int32_t FRAME_TIMER_MAX_SECTIONS = 1024;

extern FrameSection FrameSections[FRAME_TIMER_MAX_SECTIONS];
extern int32_t FrameSectionsUsed;
extern int32_t FrameSectionDepth;
extern bool FrameTimerRunning;
extern int64_t FrameTimerStart;
extern int32_t FrameCounter;                 // frames measured so far
extern int32_t FpsMin, FpsMax, FpsAverage;
extern int32_t FpsLast;                      // with the present time

void FrameTimer_BeginFrame();
void FrameTimer_BeginSection(uint32_t colour, const char* label);
void FrameTimer_EndSection();
// Closes the frame's sections and measures the frame (Device_EndScene).
void FrameTimer_EndFrame();
void FrameTimer_PrintStats();
void FrameTimer_Reset();
