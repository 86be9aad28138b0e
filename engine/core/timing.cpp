#include "engine/core/timing.h"

#include "engine/core/messages.h"
#include "engine/os/clock.h"

int SleepMargin = 10;

static int64_t startMicros = 0;

void Timing_Init()
{
    startMicros = OS_ClockMicros();
}

int64_t Timing_GetMicros()
{
    return OS_ClockMicros() - startMicros;
}

void Timing_SleepMicros(int64_t micros)
{
    if (micros <= 0) return;
    if (micros > 3000000) micros = 3000000;
    const int64_t start = Timing_GetMicros();
    int64_t milliseconds = (micros - int64_t(SleepMargin) * 1000) / 1000;
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds > 0) OS_SleepMillis(milliseconds);
    for (;;) {
        Messages_Pump();
        const int64_t now = Timing_GetMicros();
        if (now < start || now >= start + micros) break;
    }
}
