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
        double step = 1000000.0 / targetFps;
        now = timeStamp + (step < 9.0e18 ? static_cast<int64_t>(step) : INT64_C(9000000000000000000));
    } else {
        now = Timing_GetMicros();
    }
    lastFrameLength = now - timeStamp;
    timeStamp = now;
}

double GameClock::GetFPS() const
{
    if (targetFps > 0) return targetFps;
    if (lastFrameLength > 0) return 1000000.0 / static_cast<double>(lastFrameLength);
    return 30.0;
}
