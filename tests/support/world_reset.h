// Ends whatever game runs, without running an event, and frees its rooms,
// instances and object lists, so the next test starts from nothing.
#pragma once

#include "engine/runner/run_loop.h"
#include "engine/world/collision_tree.h"
#include "engine/world/instance.h"
#include "engine/world/object_lists.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_state.h"

inline void World_FreeRunning()
{
    GameRunning = false;
    PendingRoomCode = -1;
    RoomCopies_Reset(0);
    Room_SetCurrent(nullptr);
    Run_FreeCarriedInstances();
    Instance_DestroyAll();
    Run_ClearDeferredLists();
    DeferredActivationList.Clear();
    CollisionTree_Destroy();
    CollisionTree_ClearLists();
    Object_Lists_Free();
}
