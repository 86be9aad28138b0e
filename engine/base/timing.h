// The runner's microsecond clock and the frame sleep: most of a wait is slept
// away, the last SleepMargin milliseconds are spent handling window messages
// so the frame ends on time despite the system's coarse sleep.
#pragma once

#include <cstdint>

// Milliseconds of each wait not given to the system sleep (10 at start; the
// options, options.ini and -sleepmargin set it).
extern int SleepMargin;

void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_GetMicros();
// Returns once at least micros have passed (capped at 3 s); nothing for 0 or less.
void Timing_SleepMicros(int64_t micros);
// The part of such a wait given to the system sleep, in milliseconds: the
// wait (capped at 3 s) less SleepMargin, a negative margin counting as 0.
int64_t Timing_SystemSleepMillis(int64_t micros);

// What the last SleepMargin milliseconds of a wait are spent on: the runner
// installs its window message pump at start-up (the clock knows no windows).
using TimingWaitHandler = void (*)();
void Timing_SetWaitHandler(TimingWaitHandler handler);
