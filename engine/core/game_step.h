// The frame tick's run state and the game step: the fixed order in which the
// engine services input, runs the event stages of every instance, moves
// instances, resolves collisions, updates particles, draws and scrolls, with
// the deferred instance lists applied after every stage. The main loop's side
// (Run_Start, Run_FrameTick, Run_FinishGame) is declared in run_loop.h.
#pragma once

#include <cstdint>

struct CInstance;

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

// Option flags of the options chunk read by the step and the game begin.
constexpr uint32_t GAME_OPTION_SHOW_CURSOR = 0x10;
constexpr uint32_t GAME_OPTION_PAUSE_INACTIVE = 0x8000;

void DoAStep();
void UpdateActiveLists();
void Room_ApplyObjectChanges();
void Room_ApplyDepthChanges();
void Run_BeginGame();
void SwitchRoom(int32_t index);
void Run_LoadPendingGame();
void Run_AnnounceMainLoop();
void Instance_AdvanceAnimation(CInstance* instance);
// The motion pass; true when the room's physics world was stepped instead.
bool HandleInstanceMovement(bool anyPath);
// The file game_load asked for (-300); the load takes it.
void Run_SetPendingLoad(const char* file);
