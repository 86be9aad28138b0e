#include "engine/base/timing.h"

#include <algorithm>

#include "engine/os/clock.h"

int SleepMargin = 10;

static int64_t startMicros = 0;
static constexpr int64_t MaxSleepMicros = 3000000;
static TimingWaitHandler waitHandler = nullptr;

void Timing_SetWaitHandler(TimingWaitHandler handler)
{
    waitHandler = handler;
}

void Timing_Init()
{
    startMicros = OS_ClockMicros();
}

int64_t Timing_GetMicros()
{
    return OS_ClockMicros() - startMicros;
}

int64_t Timing_SystemSleepMillis(int64_t micros)
{
    if (micros <= 0) return 0;
    if (micros > MaxSleepMicros) micros = MaxSleepMicros;
    // A negative margin would sleep past the wait (by up to 24 days): the
    // margin is never below 0, and the sleep never longer than the wait.
    const int64_t margin = SleepMargin < 0 ? 0 : int64_t(SleepMargin);
    const int64_t milliseconds = (micros - margin * 1000) / 1000;
    return std::clamp<int64_t>(milliseconds, 0, micros / 1000);
}

void Timing_SleepMicros(int64_t micros)
{
    if (micros <= 0) return;
    if (micros > MaxSleepMicros) micros = MaxSleepMicros;
    const int64_t start = Timing_GetMicros();
    const int64_t milliseconds = Timing_SystemSleepMillis(micros);
    if (milliseconds > 0) OS_SleepMillis(milliseconds);
    for (;;) {
        if (waitHandler) waitHandler();
        const int64_t now = Timing_GetMicros();
        if (now < start || now >= start + micros) break;
    }
}
