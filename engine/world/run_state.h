// Run state that many parts of the engine read and write.
#pragma once

#include <cstdint>

// What the frame tick does after the step: -1 nothing, a room index to switch
// to, -100 end the game, -200 restart it, -300 load a saved game, -400 stop.
extern int32_t PendingRoomCode;

// The main loop runs while this is set: Run_Start sets it; the quit message
// (window closed, error dialog aborted) and the frame tick (codes -100, -400)
// clear it.
extern bool GameRunning;

// Ends the game after the current frame; returns to the caller.
void Game_End();
