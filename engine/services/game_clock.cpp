#include "engine/services/game_clock.h"

#include "engine/base/timing.h"

GameClock MainGameClock = {0.0, 0, 0};

void GameClock::Reset()
{
    lastFrameLength = 0;
    timeStamp = targetFps > 0 ? Timing_GetMicros() : 0;
}

void GameClock::SetFPS(double fps)
{
    targetFps = fps;
    Reset();
}

void GameClock::Tick()
{
    int64_t now;
    if (targetFps > 0) {
        // The real clock is not read: each frame counts as one whole step.
        // Mend: a target below about 1.08e-13 frames per second makes a step
        // of 2^63 us or more, which no 64-bit integer holds (its conversion
        // is undefined): the step stops at the largest one, and the stamp
        // wraps as 64-bit sums do, so that every frame still lasts exactly
        // one step. Every step below 2^63 is truncated as it is.
        const double step = 1000000.0 / targetFps;
        const int64_t whole = step < 0x1p63 ? static_cast<int64_t>(step) : INT64_MAX;
        now = static_cast<int64_t>(static_cast<uint64_t>(timeStamp) + static_cast<uint64_t>(whole));
    } else {
        now = Timing_GetMicros();
    }
    lastFrameLength = static_cast<int64_t>(static_cast<uint64_t>(now) - static_cast<uint64_t>(timeStamp));
    timeStamp = now;
}

double GameClock::GetFPS() const
{
    if (targetFps > 0) return targetFps;
    if (lastFrameLength > 0) return 1000000.0 / static_cast<double>(lastFrameLength);
    return 30.0;
}
