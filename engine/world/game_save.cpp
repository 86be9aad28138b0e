// The saved game state as a whole: its header, the save and load
// procedures, the one-buffer load queue, and the check a snapshot passes
// before any of it replaces the running game.
#include "engine/world/game_save.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/assets/layer_saving.h"
#include "engine/base/console.h"
#include "engine/builtins/game_services.h"
#include "engine/graphics/camera.h"
#include "engine/input/virtual_buttons.h"
#include "engine/physics/particle_layers.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value_save.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/buffer_table.h"
#include "engine/services/file_io.h"
#include "engine/world/archive.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/room.h"
#include "engine/world/room_state_check.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/save_io.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"

using namespace save_io;

namespace {

constexpr int32_t SAVE_BUFFER_SIZE = 131072;

int32_t queuedBuffer = -1;     // the one queued load, a buffer index
int32_t temporaryBuffer = -1;  // the buffer a file load made, freed after the load

// The header after the version, described once for its writer, its reader
// and the check; it answers the current room's index.
template <class V>
int32_t HeaderFields(V& v)
{
    v.S32(&GameId);
    const int32_t room = v.S32(&ActiveRoomIndex);
    v.S32(&PendingRoomCode);
    v.S32(&TransitionKind);
    v.S32(&Score);
    v.Flag(&ShowScore);
    v.Flag(&CaptionSetFlag);
    v.String(&CaptionScore);
    v.S32(&Lives);
    v.Flag(&ShowLives);
    v.String(&CaptionLives);
    v.F64(&Health);
    v.Flag(&ShowHealth);
    v.String(&CaptionHealth);
    v.S32(&CursorSprite);
    v.S32(&StepCounter);
    v.Flag(&DrawEventsEnabled);
    return room;
}

void DeleteRoomCopy(CRoomData* copy)
{
    CRoomData* saved = ActiveRoom;
    ActiveRoom = copy;
    delete copy;
    ActiveRoom = saved == copy ? nullptr : saved;
}

// A loaded room is made new and holds what its entry holds. What the entry
// leaves out (name, resource and placed lists, clear flags, physics settings,
// creation code, layer format) is the resource's, as in the saving program.
// It is not made as a copy of its resource: the copy's layers, live tiles and
// instances would be there beside the entry's, and the cameras cloned for its
// views would take ids from the registry's next id, which a load leaves as it
// was (in a new session those ids are the snapshot's own cameras').
void TakeWhatTheEntryLeavesOut(CRoomData* room, CRoomData* source)
{
    room->SetName(source->name);
    room->creationCode = source->creationCode;  // shared, as by every copy
    room->physicsWorldEnabled = source->physicsWorldEnabled;
    room->gravityX = source->gravityX;
    room->gravityY = source->gravityY;
    room->pixelsToMetres = source->pixelsToMetres;
    Physics_RoomWorldCopy(room, source);
    room->clearWindow = source->clearWindow;
    room->clearDisplay = source->clearDisplay;
    room->layerFormat = source->layerFormat;
    room->resource = source->resource;
    room->resourceBase = source->resourceBase;
    room->placedInstances = source->placedInstances;
    room->placedTiles = source->placedTiles;
}

// The room copies: their slot count, the next instance and tile ids, then
// per slot a flag, set when a copy is there, and the copy's entry. Described
// once for its writer, its reader and the check.
template <class V>
void RoomsSection(V& v)
{
    const int32_t slots = v.Count(RoomCopies.count);
    v.InstanceCounter();
    v.S32(&TileIdCounter);
    v.Slots(slots);
    for (int32_t i = 0; i < slots && v.Ok(); ++i) v.Slot(i);
}

struct RoomsPut : Put<void> {
    void InstanceCounter() { S32(&NextInstanceId); }
    void Slots(int32_t) {}
    void Slot(int32_t i)
    {
        CRoomData* room = RoomCopies.items[i];
        save_io::Flag(b, room != nullptr);
        if (room) room->SaveToBuffer(b);
    }
};

// The copies kept so far give way to the saved ones.
struct RoomsGet : Get<void> {
    void InstanceCounter() { S32(&NextInstanceId); }
    void Slots(int32_t slots)
    {
        for (int32_t i = 0; i < RoomCopies.count; ++i) {
            CRoomData* copy = RoomCopies.items[i];
            if (!copy) continue;
            // The cameras were loaded already: the old copy must not destroy them.
            if (LayersMode)
                for (RoomView* v : copy->views) v->cameraId = -1;
            RoomCopies.items[i] = nullptr;
            DeleteRoomCopy(copy);
        }
        RoomCopies_Reset(slots);
    }
    void Slot(int32_t i)
    {
        if (NextS32() == 0) return;
        auto* room = new CRoomData();
        CRoomData* source = Room_Get(i);
        if (source) TakeWhatTheEntryLeavesOut(room, source);
        RoomCopies.items[i] = room;
        room->LoadFromBuffer(b, i == ActiveRoomIndex);
        // The layers' names, which the entry leaves out, are the resource's too.
        Layer_NameAsResource(room, source);
    }
};

// Notes whether the current room's copy is there.
struct RoomsWalk : Walk {
    const SaveStateShape* shape;
    int32_t current;
    bool currentPresent = false;
    // Mend: instance ids begin at TARGET_FIRST_INSTANCE_ID, and the counter
    // holds the last one made; below that, as in an edited state, the next
    // instances took ids that are object indexes to every query (0, which
    // instance_destroy(0) read as object 0's instances). Such a state is
    // damaged, and refused as the others are. The bound is the lowest count
    // the game itself saves (SaveStateShape::lowestInstanceCounter): one just
    // below the first id, which a game whose archive counts from there saves
    // before it has made any, or a lower count its archive's header starts
    // from, which the game saves as it is (its own save is no edited one).
    void InstanceCounter()
    {
        if (c->S32() < shape->lowestInstanceCounter) c->Fail();
    }
    void Slots(int32_t) {}
    void Slot(int32_t i)
    {
        if (c->S32() == 0) return;
        if (i == current) currentPresent = true;
        SaveState_WalkRoom(c, *shape);
    }
};

// Mend: a state whose instance counter lies at or below ids it holds (an
// edited one) gave the instances made after the load those ids: a second
// instance of a loaded one's id, on no layer, or the id of one the load
// brought back. A loaded id counts as made, and so does every id the rooms
// place, which entering them makes again.
void CountLoadedIdsAsMade()
{
    int32_t last = NextInstanceId;
    for (int32_t i = 0; i < RoomCopies.count; ++i)
        if (const CRoomData* copy = RoomCopies.items[i])
            for (CInstance* list : {copy->activeHead, copy->deactivatedHead})
                for (CInstance* instance = list; instance; instance = instance->roomNext)
                    last = std::max(last, instance->id);
    for (int32_t i = 0; i < Room_Count(); ++i)
        if (const CRoomData* room = Room_Get(i); room && room->placedInstances)
            for (int32_t k = 0; k < room->placedInstances->count; ++k) {
                const PlacedInstanceRecord* r = room->placedInstances->records[k];
                if (r && r->objectIndex >= 0) last = std::max(last, r->id);
            }
    NextInstanceId = last;
}

void ReadRooms(IBuffer* b)
{
    // The running room's instances go first, then every object list and the id map.
    if (ActiveRoom) Room_DeleteAllInstances(ActiveRoom);
    Object_ClearAllInstanceLists();
    // A kept room's instances sleep out of the id map (Run_LeaveRoom takes
    // them all out); one found there would be deleted with its room copy
    // below, so the map lets them go first instead of deleting them twice.
    Hash<CInstance>& map = InstanceIdMap_Get();
    for (int32_t i = 0; i < RoomCopies.count; ++i)
        if (const CRoomData* copy = RoomCopies.items[i])
            for (CInstance* list : {copy->activeHead, copy->deactivatedHead})
                for (CInstance* instance = list; instance; instance = instance->roomNext)
                    map.UnlinkValue(instance->id, instance);
    map.Clear(HASH_DISPOSE_DELETE);

    RoomsGet rooms{{b, nullptr}};
    RoomsSection(rooms);
    CountLoadedIdsAsMade();

    Room_SetCurrent(RoomCopies.items[ActiveRoomIndex]);
    if (Run_Services.renderFitToRoomViews) Run_Services.renderFitToRoomViews();
    Hash<CInstance>& ids = InstanceIdMap_Get();
    for (CInstance* instance = ActiveRoom->activeHead; instance; instance = instance->roomNext)
        if (!ids.Find(instance->id)) {
            ids.Insert(instance->id, instance);
            Layer_AttachInstance(ActiveRoom, instance);
        }
}

void ApplyLoad(IBuffer* b)
{
    ReadS32(b);  // the version, checked already
    Get<void> header{b, nullptr};
    HeaderFields(header);
    // The pending room code is read with the header, but a load leaves none:
    // the step goes on in the loaded room. Acted on, a save made after
    // room_goto, game_end or game_restart in its event would leave the
    // loaded room at once, or end or restart the game every time it is loaded.
    PendingRoomCode = -1;
    Variable_LoadGlobals(b);
    CameraRegistry_Load(b);
    ReadRooms(b);
    RoomState_RoomsReplaced();
    IO_LoadVirtualButtons(b);
    // The particle systems are the game's, not the state's: back on the
    // layers of the room they are drawn in now.
    ParticleSystem_AttachLayersAfterLoad();
    // Mend: the layer records hold no instance or particle elements, so a
    // dynamic layer that held only those of instances elsewhere (the element
    // a persistent instance carried out of a kept room leaves there for its
    // return) or of particle systems since gone was loaded empty, and stayed
    // so, found by layer_get_id_at_depth. Such layers go, as one emptied in
    // play does.
    for (int32_t i = 0; i < RoomCopies.count; ++i) Layer_DropEmptyDynamicLayers(RoomCopies.items[i]);
}

}  // namespace

// ---- Saving ------------------------------------------------------------------------------

void SaveGame_WriteState(IBuffer* b)
{
    S32(b, SAVE_STATE_VERSION);
    Put<void> header{b, nullptr};
    HeaderFields(header);
}

int32_t SaveState_WalkHeader(save_io::SaveCursor* cursor)
{
    Walk header{cursor};
    return HeaderFields(header);
}

void SaveGame_WriteRooms(IBuffer* b)
{
    RoomsPut rooms{{b, nullptr}};
    RoomsSection(rooms);
}

bool SaveState_WalkRooms(save_io::SaveCursor* cursor, const SaveStateShape& shape, int32_t currentRoom)
{
    RoomsWalk rooms{{cursor}, &shape, currentRoom};
    RoomsSection(rooms);
    return rooms.currentPresent;
}

void SaveGame_WriteAll(IBuffer* b)
{
    SaveGame_WriteState(b);
    Variable_SaveGlobals(b);
    CameraRegistry_Save(b);
    SaveGame_WriteRooms(b);
    IO_SaveVirtualButtons(b);
}

bool SaveGame_ToFile(const char* file)
{
    if (!file) return false;
    const int32_t index = Buffer_Create(SAVE_BUFFER_SIZE, BUFFER_GROW, 1);
    Buffer* buffer = Buffer_Get(index);
    if (!buffer) return false;
    SaveGame_WriteAll(buffer);
    const bool written = File_WriteWhole(file, buffer->data, uint32_t(buffer->position));
    Buffer_Free(index);
    return written;
}

bool SaveGame_ToBuffer(int32_t bufferIndex)
{
    Buffer* buffer = Buffer_Get(bufferIndex);
    if (!buffer) return false;
    SaveGame_WriteAll(buffer);
    return true;
}

// ---- Loading -----------------------------------------------------------------------------

bool GameLoad_QueueBuffer(int32_t bufferIndex)
{
    if (!Buffer_Get(bufferIndex)) {
        RunnerConsole->Print("WARNING: No buffer available for %d\n", bufferIndex);
        return false;
    }
    if (queuedBuffer >= 0) {
        RunnerConsole->Print("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    queuedBuffer = bufferIndex;
    return true;
}

bool GameLoad_FromFile(const char* file)
{
    if (!file) {
        RunnerConsole->Print("WARNING: Game load failed, null filename passed\n");
        return false;
    }
    uint32_t size = 0;
    char* bytes = File_ReadFromSaveArea(file, &size);
    if (!bytes) bytes = File_ReadFromProgramDir(file, &size);
    if (!bytes) {
        RunnerConsole->Print("WARNING: Game load failed, %s not found\n", file);
        return false;
    }
    const int32_t index = Buffer_Create(int32_t(size ? size : 1), BUFFER_GROW, 1);
    Buffer* buffer = Buffer_Get(index);
    if (buffer) std::memcpy(buffer->data, bytes, size);
    KW_FREE(bytes);
    if (!buffer) return false;
    // A load already queued keeps its place: kept as the temporary buffer,
    // this refused file's buffer would take the queued load's, which would
    // then never be freed (a buffer of the game's table nobody made).
    if (!GameLoad_QueueBuffer(index)) {
        Buffer_Free(index);
        return false;
    }
    temporaryBuffer = index;
    return true;
}

void GameLoad_ProcessQueued()
{
    if (queuedBuffer < 0) return;
    const int32_t index = queuedBuffer;
    queuedBuffer = -1;
    // Mend: the temporary buffer of this load is taken off now. A file load
    // asked while this one is applied (game_load in a Clean Up event the load
    // runs) remembered its own in its place: this load then freed that one,
    // whose load, queued for the next step, found no buffer and was lost, and
    // left its own in the table for good.
    const int32_t temporary = temporaryBuffer;
    temporaryBuffer = -1;
    // Set when the buffer loaded is destroyed while the state is applied.
    struct DestroyedNote {
        Buffer* buffer = nullptr;
        bool destroyed = false;
        ~DestroyedNote()
        {
            if (buffer && !destroyed) buffer->destroyedNote = nullptr;
        }
    } note;
    if (Buffer* buffer = Buffer_Get(index)) {
        SaveCursor cursor(BufferView_Of(*buffer));
        const char* why = SaveState_Check(&cursor, SaveState_CurrentShape());
        if (!why) {
            // Mend: the state is applied from a copy of its bytes. Read from
            // the script's buffer, a Clean Up event the load runs as it
            // deletes the rooms could write into it (game_save_buffer of the
            // same buffer wrote over the rest of the state and moved its
            // position, and the rooms were read from what it wrote: a played
            // room that did not exist) or delete it under the reading. The
            // buffer is left as the reading leaves it (its position, and the
            // phase a wrap moves an aligned buffer's grid by), if it still
            // exists: one deleted meanwhile is not looked for again, as the
            // buffer an event made in its slot is not the one loaded (its
            // position was moved, and a file load freed it as its temporary
            // buffer).
            Buffer state(buffer->size, buffer->kind, buffer->alignment);
            if (buffer->size > 0) std::memcpy(state.data, buffer->data, size_t(buffer->size));
            state.position = buffer->position;
            state.usedSize = buffer->usedSize;
            state.wrapPhase = buffer->wrapPhase;
            note.buffer = buffer;
            buffer->destroyedNote = &note.destroyed;
            ApplyLoad(&state);
            if (!note.destroyed) {
                // Inside the buffer, which an event may have made smaller.
                buffer->position = std::min(state.position, buffer->size);
                buffer->wrapPhase = state.wrapPhase;
            }
        } else if (why == SAVE_STATE_OTHER_VERSION) {
            ReadS32(buffer);  // the version read; another format's state is left alone, silently
        } else if (why == SAVE_STATE_GLOBALS_DIFFER) {
            // Read on with the game's own count, as the globals' reader does
            // after this error, every later value of the state would be read
            // out of step and applied over the game: only the error is given.
            Error_Runtime("Save game format has changed");
        } else {
            // A state of this format that is cut short or damaged would be
            // half applied over the running game, which is gone by then: it
            // is refused whole, and said so.
            RunnerConsole->Print("WARNING: Game load failed, %s\n", why);
        }
    }
    // The temporary buffer is the one loaded.
    if (temporary >= 0 && !note.destroyed) Buffer_Free(temporary);
}

void GameLoad_Reset()
{
    queuedBuffer = -1;
    if (temporaryBuffer >= 0) Buffer_Free(temporaryBuffer);
    temporaryBuffer = -1;
}

SaveStateShape SaveState_CurrentShape()
{
    // The counter starts at the header's count; it only grows, and a load
    // takes none below this bound: no count the game saves lies below it.
    int32_t lowest = TARGET_FIRST_INSTANCE_ID - 1;
    if (GameHeader && GameHeaderSize >= 16) lowest = std::min(lowest, int32_t(Archive_U32(GameHeader + 12)));
    return {GlobalObject ? GlobalObject->slotCount : 0, InstanceNameTable.capacity, ScriptObjectMode, Room_Exists,
            lowest};
}

void GameSave_InstallServices()
{
    Game_Services.saveToFile = SaveGame_ToFile;
    Game_Services.saveToBuffer = SaveGame_ToBuffer;
    Game_Services.loadQueueBuffer = GameLoad_QueueBuffer;
    Run_Services.gameLoadFromFile = GameLoad_FromFile;
    Run_Services.gameLoadProcessQueued = GameLoad_ProcessQueued;
}
