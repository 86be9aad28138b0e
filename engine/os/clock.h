// The system's monotonic clock and a plain sleep, for the engine's timing.
#pragma once

#include <cstdint>

// Microseconds on the monotonic clock (an arbitrary but fixed origin).
int64_t OS_ClockMicros();

// Blocks the thread for the given milliseconds (nothing for 0 or less).
void OS_SleepMillis(int64_t milliseconds);
