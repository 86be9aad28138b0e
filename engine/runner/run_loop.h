// The main loop's side of the runner: begin the game, one frame per pass of
// the main loop, finish the game, and the run state the start-up resets. The
// program entry (runner.cpp) calls these and nothing else of the loop.
#pragma once

#include <cstdint>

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
// The steps of the frame tick that re-initialisation and tests call alone.
void Run_BeginGame();
void SwitchRoom(int32_t index);
void Run_LoadPendingGame();
void Run_AnnounceMainLoop();
// The file game_load asked for (-300); the load takes it.
void Run_SetPendingLoad(const char* file);
