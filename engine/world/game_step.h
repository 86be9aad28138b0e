// The frame tick's run state and the game step: the fixed order in which the
// engine services input, runs the event stages of every instance, moves
// instances, resolves collisions, updates particles, draws and scrolls, with
// the deferred instance lists applied after every stage. The main loop's side
// (Run_Start, Run_FrameTick, Run_FinishGame) is the runner's.
#pragma once

#include <cstdint>

struct CInstance;

// Steps run since the game began (reset at game begin and by every engine
// re-initialisation).
extern int32_t StepCounter;
// The Draw stage renders only while set (draw_enable_drawevent); 1 at start.
extern bool DrawEventsEnabled;
// Microseconds between the starts of the last two steps (delta_time).
extern int64_t DeltaTime;
extern int64_t LastStepTime;
// End of the previous tick's wait.
extern int64_t FrameStartTime;
// Frames per second the last tick paced to, and the wait it computed.
extern int32_t TickSpeed;
extern int64_t FrameWaitTime;
// Frames counted in the current whole second of the clock, and in the last one (fps).
extern int32_t FramesThisSecond;
extern int32_t Fps;
extern int64_t FpsSecondStart;
extern int64_t WallClockSeconds;
// The remote debugger holds the start: the tick skips the step.
extern bool WaitingForDebugger;
// The tick sleeps only while set (the debugger clears it).
extern bool TimingWaitEnabled;

// Option flag of the options chunk read by the step.
constexpr uint32_t GAME_OPTION_PAUSE_INACTIVE = 0x8000;

void DoAStep();
void UpdateActiveLists();
void Room_ApplyObjectChanges();
void Room_ApplyDepthChanges();
void Instance_AdvanceAnimation(CInstance* instance);
// The motion pass; true when the room's physics world was stepped instead.
bool HandleInstanceMovement(bool anyPath);
