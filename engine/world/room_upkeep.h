// Room instance upkeep shared by the step, room switching and the run
// commands: the count of instances flagged as destroyed since the last reap.
// The room's own operations are members of CRoomData (room.h).
#pragma once

#include <cstdint>

// Instances flagged as destroyed since the last removal pass; every routine
// that flags one adds 1. Above 250 the reap rebuilds the collision tree.
extern int32_t DestroyedCount;
constexpr int32_t DESTROYED_REBUILD_THRESHOLD = 250;

class CRoomData;

// An instance of the room that goes for good (destroyed, or deleted with the
// room): the elements it left in the other kept rooms for its return go too,
// unless that room holds an instance of its id of its own.
void Room_ForgetInKeptRooms(const CRoomData* room, int32_t id);
