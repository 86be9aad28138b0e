// The saved game state of game_save and game_load: a flat sequence of typed
// values (format version 851) holding the run-state globals, the global
// variables, the cameras, every kept room copy with its instances, and the
// virtual buttons. Saving writes at once; a load is queued and applied at the
// start of the next step.
#pragma once

#include <cstddef>
#include <cstdint>

class IBuffer;
class Buffer;
namespace save_io {
class SaveCursor;
}
class CRoomData;
struct CInstance;

constexpr int32_t SAVE_STATE_VERSION = 851;

// The instance and room records are CInstance::SaveToBuffer / LoadFromBuffer
// and CRoomData::SaveToBuffer / LoadFromBuffer (room_save.cpp).

// ---- The whole snapshot -------------------------------------------------------------------

void SaveGame_WriteState(IBuffer* buffer);   // the header record
void SaveGame_WriteRooms(IBuffer* buffer);
// Header, globals, cameras, rooms and virtual buttons at the buffer's position.
void SaveGame_WriteAll(IBuffer* buffer);
bool SaveGame_ToFile(const char* file);
bool SaveGame_ToBuffer(int32_t bufferIndex);

bool GameLoad_FromFile(const char* file);
bool GameLoad_QueueBuffer(int32_t bufferIndex);
// Applies the queued load, if any (first section of the step).
void GameLoad_ProcessQueued();

// Checks that a buffer holds, at its position, a whole snapshot this game can
// take: the version, every count and record inside the buffer, the global
// slot count of the game, the current room present and one of the game's
// rooms. Null when it can, else why not. The cursor is left where the load's
// reads would end.
struct SaveStateShape {
    int32_t globalSlots;       // the game's global variable slot count
    int32_t instanceSlots;     // the instance slot count of a new instance
    bool namedMembers;         // new instances carry a named-member list
    bool (*roomExists)(int);   // whether an index names one of the game's rooms
    // The lowest last instance id the game saves: one below the first
    // instance id, or the archive header's count when that is lower.
    int32_t lowestInstanceCounter;
};
SaveStateShape SaveState_CurrentShape();
// The answer when the version read is not this format's: the load reads it
// and does nothing more.
extern const char* const SAVE_STATE_OTHER_VERSION;
// The answer when the game's global variable count is not the saved one.
extern const char* const SAVE_STATE_GLOBALS_DIFFER;
const char* SaveState_Check(save_io::SaveCursor* cursor, const SaveStateShape& shape);
// The same for the bytes as a fixed buffer read from its start.
const char* SaveState_Check(const uint8_t* bytes, size_t length, const SaveStateShape& shape);
// The check's walks of the header after the version (answering the current
// room's index), of the room copies (answering whether the current room's is
// there) and of one room entry, through the descriptions the writers and
// readers use. The cursor fails when the record does not lie whole in it.
int32_t SaveState_WalkHeader(save_io::SaveCursor* cursor);
bool SaveState_WalkRooms(save_io::SaveCursor* cursor, const SaveStateShape& shape, int32_t currentRoom);
bool SaveState_WalkRoom(save_io::SaveCursor* cursor, const SaveStateShape& shape);

// Installs the entries of the built-ins and of the frame tick.
void GameSave_InstallServices();
// Forgets a queued load (tests, a new game).
void GameLoad_Reset();
