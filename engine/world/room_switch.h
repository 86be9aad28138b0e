// Rooms at run time: entering a room (a playable copy of the room resource,
// or the copy kept for a persistent room), bringing in the persistent
// instances of the previous room, the Create events, creation codes, Game
// Start, the room's creation code and Room Start; leaving it (Room End, Game
// End at the end of the game) with its persistent instances carried out.
#pragma once

#include <cstdint>

struct CInstance;
class CRoomData;

// The room being played (none between games) and its index.
extern CRoomData* ActiveRoom;
extern int32_t ActiveRoomIndex;

// The copy being played or kept for each room index (empty until the room is
// first entered; kept only for persistent rooms).
struct RoomCopyTable {
    CRoomData** items;
    int32_t count;
};
extern RoomCopyTable RoomCopies;

// Copies of the persistent instances of the room being left, for the next room.
struct CarriedInstanceList {
    CInstance** items;
    int32_t count;
    int32_t capacity;
};
extern CarriedInstanceList CarriedInstances;

void Run_EnterRoom(int32_t index, bool firstRoom);
void Run_LeaveRoom(bool gameEnd);
void Run_FreeCarriedInstances();
// Sizes the copy table to count empty entries, deleting the copies it held.
void RoomCopies_Reset(int32_t count);
// The room module's preparation step: nothing to do.
bool Room_Prepare();
// Makes a room the played one (drawing and cameras are told too).
void Room_SetCurrent(CRoomData* room);
