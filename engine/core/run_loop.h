// The main loop's side of the runner: begin the game, one frame per pass of
// the main loop, finish the game, and the run state the start-up resets. The
// program entry (runner.cpp) calls these and nothing else of the loop.
#pragma once

#include <cstdint>

// Steps run since the game began (reset at game begin and by every engine
// re-initialisation).
extern int32_t StepCounter;
// The Draw stage renders only while set (draw_enable_drawevent); 1 at start.
extern bool DrawEventsEnabled;

// Starts the run once the game is prepared: sets GameRunning and, the first
// time, begins the game (object lists, first room, its events).
void Run_Start();
// One frame: pacing, one game step, drawing, then the pending room code.
// Answers the speed of the next frame (the room speed, or 60).
int32_t Run_FrameTick();
// Leaves the game after the main loop: Room End, Game End and Clean Up
// events, the kept rooms, the extension finalisers, audio stopped.
void Run_FinishGame();

// Empties the deferred object-change and depth lists (engine re-initialisation).
void Run_ClearDeferredLists();
// Shutdown: frees the instances carried between rooms.
void Run_FreeCarriedInstances();
// Shutdown: frees the per-event object lists and collision pairs.
void Object_Lists_Free();
