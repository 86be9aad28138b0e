// The game clock: fixes the length of a frame when the game runs at a target
// speed, or measures it otherwise, and answers the frames per second that
// animation, particles, physics and audio fades use. Room layers embed one
// each, which is only ever reset.
#pragma once

#include <cstdint>

struct GameClock {
    double targetFps;        // 0 or less: real time is measured
    int64_t timeStamp;       // microseconds of the last tick (Timing_GetMicros)
    int64_t lastFrameLength; // microseconds between the last two ticks

    // Clears the last frame length; takes a time stamp when a target is set.
    void Reset();
    // Sets the target, then resets.
    void SetFPS(double fps);
    // Once per frame: with a target every frame is exactly one step long.
    void Tick();
    // The target; else the measured rate; else 30.
    double GetFPS() const;
};

// The engine's game clock (reset at start: no target, time stamp 0).
extern GameClock MainGameClock;
