// Counts the passes of the clock's waits: every wait of Timing_SleepMicros
// that is not empty hands its final part to the wait handler at least once,
// and an empty one never does. A test that asks whether the code slept reads
// this count, never the time the sleep took (a loaded machine stretches it).
// The start-up's own handler (the message pump) is put back at the end.
#pragma once

#include "engine/base/timing.h"
#include "engine/graphics/messages.h"
#include "engine/runner/layer_hooks.h"

class WaitCounter {
public:
    WaitCounter()
    {
        passes = 0;
        Timing_SetWaitHandler([] {
            ++passes;
            Messages_Pump();
        });
    }
    ~WaitCounter() { Runner_InstallLayerHooks(); }
    WaitCounter(const WaitCounter&) = delete;
    WaitCounter& operator=(const WaitCounter&) = delete;

    static int Passes() { return passes; }
    static void Clear() { passes = 0; }

private:
    static inline int passes = 0;
};
