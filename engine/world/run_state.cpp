#include "engine/world/run_state.h"

int32_t PendingRoomCode = -1;
bool GameRunning = false;

void Game_End()
{
    PendingRoomCode = -100;
}
