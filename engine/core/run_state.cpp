#include "engine/core/run_state.h"

int32_t PendingRoomCode = -1;

void Game_End()
{
    PendingRoomCode = -100;
}
