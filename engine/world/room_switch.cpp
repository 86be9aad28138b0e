#include "engine/world/room_switch.h"

#include <cstring>
#include <initializer_list>

#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/collision_tree.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_state_check.h"
#include "engine/world/room_upkeep.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"

CRoomData* ActiveRoom = nullptr;
int32_t ActiveRoomIndex = -1;
RoomCopyTable RoomCopies = {nullptr, 0};
CarriedInstanceList CarriedInstances = {nullptr, 0, 0};

namespace {

constexpr int32_t CARRIED_START = 10;
constexpr int32_t CARRIED_GROWTH = 6;

void GrowRoomCopies(int32_t count)
{
    if (count <= RoomCopies.count) return;
    auto* items = static_cast<CRoomData**>(MemoryManager_AllocBlock(sizeof(CRoomData*) * size_t(count), __FILE__, __LINE__, true));
    if (RoomCopies.count) std::memcpy(items, RoomCopies.items, sizeof(CRoomData*) * size_t(RoomCopies.count));
    MemoryManager_FreeBlock(RoomCopies.items);
    RoomCopies.items = items;
    RoomCopies.count = count;
}

void ResetCarried(int32_t capacity)
{
    MemoryManager_FreeBlock(CarriedInstances.items);
    CarriedInstances.items = capacity > 0 ? static_cast<CInstance**>(MemoryManager_AllocBlock(
                                                sizeof(CInstance*) * size_t(capacity), __FILE__, __LINE__, true))
                                          : nullptr;
    CarriedInstances.count = 0;
    CarriedInstances.capacity = capacity;
}

void AppendCarried(CInstance* copy)
{
    CarriedInstanceList& list = CarriedInstances;
    if (list.count >= list.capacity) {
        int32_t grown = list.capacity + CARRIED_GROWTH;
        auto* items = static_cast<CInstance**>(MemoryManager_AllocBlock(sizeof(CInstance*) * size_t(grown), __FILE__, __LINE__, true));
        if (list.count) std::memcpy(items, list.items, sizeof(CInstance*) * size_t(list.count));
        MemoryManager_FreeBlock(list.items);
        list.items = items;
        list.capacity = grown;
    }
    list.items[list.count++] = copy;
}

CInstance* FindById(CInstance* head, int32_t id)
{
    for (CInstance* instance = head; instance; instance = instance->roomNext)
        if (instance->id == id) return instance;
    return nullptr;
}

// Mend: the carried depth was copied over the depth its placement layer
// gave the instance made again, which stayed on that layer: drawn with the
// layer's group while its depth read another, set to that value again to no
// effect, and saved and loaded back at the layer's depth. It goes where a
// depth set in play puts it, onto a layer of that depth (nothing moves when
// they agree), and its place in the room's list follows.
void TakeCarriedDepth(CRoomData* room, CInstance* instance, float carriedDepth)
{
    if (instance->depth == carriedDepth) return;
    instance->depth = carriedDepth;
    Layer_OnDepthChanged(room, instance);
    DeferredDepthList.AddOnce(instance);
}

// Mend: a persistent instance keeps the layer it was on: carried out with
// none (leaving unbinds its element, which clears its layer id), it came
// back from a trip or a room_restart on its placement layer or a new one of
// its depth, out of reach of the layer it had been put on (its showing,
// deactivation and destruction), and a kept room's own one lost its
// placement layer at a room_restart. The copy carries the layer its element
// lies on, unless that one is dynamic (a layer of its depth, which the depth
// carried finds again), else the one it was to go back on; the room it comes
// to puts it back on that layer when it has it, not a dynamic one.
int32_t CarriedLayerId(CRoomData* room, const CInstance* instance)
{
    if (!LayersMode) return -1;
    const CRoomLayer* layer = Layer_FindById(room, Layer_GetInstanceLayerId(room, instance->id));
    if (layer && !Layer_IsDynamic(layer)) return layer->id;
    return instance->carriedLayerId;
}

// The layer of the room a carried instance goes back on, if any.
CRoomLayer* CarriedLayer(CRoomData* room, const CInstance* carried)
{
    if (!LayersMode || carried->layerId == -1) return nullptr;
    CRoomLayer* layer = Layer_FindById(room, carried->layerId);
    return layer && !Layer_IsDynamic(layer) ? layer : nullptr;
}

void BringInCarried(CRoomData* room)
{
    for (int32_t k = 0; k < CarriedInstances.count; ++k) {
        CInstance* carried = CarriedInstances.items[k];
        CRoomLayer* layer = CarriedLayer(room, carried);
        CInstance* instance = FindById(room->activeHead, carried->id);
        if (instance) {
            // Placed again in a room it was made in: the carried state wins,
            // but for the layer the room start has put it on (CopyFrom keeps
            // the binding of an instance on a layer), unless it goes back
            // on the one it was on.
            const float placedDepth = instance->depth;
            const bool wasDeactivated = instance->deactivated != 0;
            instance->CopyFrom(carried, true);
            instance->RecreatePhysicsBody(room);
            instance->depth = placedDepth;
            if (layer && layer->id != instance->layerId) {
                Layer_DetachInstance(room, instance);
                Layer_PlaceInstance(room, layer, instance);
                DeferredDepthList.AddOnce(instance);
            } else if (!layer) {
                TakeCarriedDepth(room, instance, carried->depth);
            }
            // Mend: one its layer deactivated in this kept room is awake
            // now, but its element stayed among the sleepers' at the layer's
            // tail: never drawn, and instance_activate_layer, meeting it
            // there first, woke none of the others.
            if (wasDeactivated != (instance->deactivated != 0)) Layer_UpdateInstanceOrder(room, instance);
        } else {
            // Mend: one of this id asleep on this kept room's deactivated list
            // is the same instance, and the carried state wins over it as
            // over an awake one. Left there it made a second instance of the
            // id: the carried one found its layer's element bound to the
            // sleeper and stayed on no layer, never drawn, while the id found
            // the sleeper, which instance_activate_all woke beside it. It
            // goes, and the carried one takes its place on its layer.
            int32_t layerId = -1;
            if (CInstance* sleeper = FindById(room->deactivatedHead, carried->id)) {
                if (sleeper->onLayer) layerId = sleeper->layerId;
                RoomInstances_Delete(room, sleeper);
            }
            instance = new CInstance(carried->x, carried->y, carried->id, carried->object_index, true);
            instance->CopyFrom(carried, true);
            instance->RecreatePhysicsBody(room);
            RoomInstances_InsertByDepth(room, instance);
            InstanceIdMap_Get().Insert(instance->id, instance);
            if (layer || layerId == -1) {
                // On the layer it goes back on, else where its depth puts it.
                instance->layerId = layer ? layer->id : -1;
                Layer_AttachInstance(room, instance);
            } else {
                instance->layerId = layerId;
                Layer_AttachInstance(room, instance);
                TakeCarriedDepth(room, instance, carried->depth);
            }
            // A carried instance at rest would otherwise never enter the tree.
            CollisionTree_AddInstance(instance);
        }
        // A room without the layer it goes back on leaves that one to the
        // next room that has it.
        instance->carriedLayerId = layer ? -1 : carried->layerId;
        instance->carriedIn = 1;
        delete carried;
        CarriedInstances.items[k] = nullptr;
    }
    ResetCarried(0);
}

void RunPlacedCreation(CRoomData* room)
{
    for (int32_t k = 0; k < room->placedInstanceIdCount; ++k) {
        CInstance* instance = InstanceIdMap_Get().Find(room->placedInstanceIds[k]);
        if (!instance) continue;
        if (instance->carriedIn) {
            instance->carriedIn = 0;
            continue;
        }
        if (instance->destroyed) continue;
        Event_PerformGuarded(instance, instance, instance->object_index, EVENT_CREATE, 0);
        if (instance->creationCode) {
            RValue result = Value_Undefined();
            CodeObject_RunReportingError(instance, instance, instance->creationCode, &result, 1);
            Value_Clear(&result);
        }
        instance->created = 1;
    }
    MemoryManager_FreeBlock(room->placedInstanceIds);
    room->placedInstanceIds = nullptr;
    room->placedInstanceIdCount = 0;
}

void RunRoomCreationCode(CRoomData* room)
{
    RValue result = Value_Undefined();
    if (ScriptObjectMode && GlobalObject) {
        // With script objects the room code runs on the object of the globals.
        CInstance* global = static_cast<CInstance*>(GlobalObject);
        CodeObject_RunReportingError(global, global, room->creationCode, &result, 1);
    } else {
        auto* scratch = new CInstance(0.0f, 0.0f, 0, 0, false);
        CodeObject_RunReportingError(scratch, scratch, room->creationCode, &result, 1);
        delete scratch;
    }
    Value_Clear(&result);
}

}  // namespace

// Drawing, views and cameras read the played room from ActiveRoom.
void Room_SetCurrent(CRoomData* room) { ActiveRoom = room; }

bool Room_Prepare() { return true; }

void RoomCopies_Reset(int32_t count)
{
    for (int32_t i = 0; i < RoomCopies.count; ++i) {
        CRoomData* copy = RoomCopies.items[i];
        if (!copy) continue;
        RoomCopies.items[i] = nullptr;
        CRoomData* saved = ActiveRoom;
        ActiveRoom = copy;
        delete copy;
        ActiveRoom = saved == copy ? nullptr : saved;
    }
    MemoryManager_FreeBlock(RoomCopies.items);
    RoomCopies.items = nullptr;
    RoomCopies.count = 0;
    GrowRoomCopies(count);
}

void Run_EnterRoom(int32_t index, bool firstRoom)
{
    const RunServices& s = Run_Services;
    PendingRoomCode = -1;
    if (firstRoom && s.ioClear) s.ioClear();
    if (s.effectClear) s.effectClear();

    // Mend: a game whose room order is empty starts with room -1, which would
    // read and store the room copy before the start of the table; it plays in
    // slot 0 instead (an empty room when there is no room 0).
    if (index < 0) index = 0;
    GrowRoomCopies(index + 1);
    ActiveRoomIndex = index;
    Room_SetCurrent(RoomCopies.items[index]);

    CRoomData* room = RoomCopies.items[index];
    const bool fresh = room == nullptr;
    if (!fresh) {
        // A persistent room entered again: its dormant instances come back.
        for (CInstance* instance = room->activeHead; instance; instance = instance->roomNext) {
            Object_AddInstance(instance->object, instance);
            InstanceIdMap_Get().Insert(instance->id, instance);
        }
        // Its deactivated ones are found by id again (they left the map with
        // the room, see Run_LeaveRoom); they stay out of the object lists.
        for (CInstance* instance = room->deactivatedHead; instance; instance = instance->roomNext)
            InstanceIdMap_Get().Insert(instance->id, instance);
    } else {
        room = new CRoomData();
        RoomCopies.items[index] = room;
        room->AssignFrom(Room_Get(index), true);
        Room_SetCurrent(room);
    }

    if (LayersMode && s.cameraScriptInstanceCreate) s.cameraScriptInstanceCreate();
    if (s.layerBuildRoomStart) s.layerBuildRoomStart(room);
    if (s.particleAttachLayers) s.particleAttachLayers();
    if (s.renderFitToRoomViews) s.renderFitToRoomViews();

    BringInCarried(room);
    RoomState_BroughtIn(room, fresh);
    if (fresh) RunPlacedCreation(room);
    room->RemoveDestroyedInstances();
    CarriedInstances.count = 0;

    if (firstRoom) {
        Room_PerformEventAll(EVENT_OTHER, EV_OTHER_GAME_START);
        room->RemoveDestroyedInstances();
    }
    if (fresh && room->creationCode) {
        RunRoomCreationCode(room);
        if (HeadlessMode) Runner_Exit(0);
    }
    Room_PerformEventAll(EVENT_OTHER, EV_OTHER_ROOM_START);
    room->RemoveDestroyedInstances();
}

void Run_LeaveRoom(bool gameEnd)
{
    const RunServices& s = Run_Services;
    if (LayersMode && s.cameraScriptInstanceDelete) s.cameraScriptInstanceDelete();
    CRoomData* room = ActiveRoom;
    if (!room) {
        if (s.layerUnbuildRoom) s.layerUnbuildRoom(nullptr);
        return;
    }

    room->RemoveDestroyedInstances();
    // The events of leaving are not held back by the change that is leaving.
    // Mend: nor by one asked for while leaving. Cleared once, a room_goto in
    // one instance's Room End or Game End skipped that event of every
    // instance after it (and, ending the game, every Game End, where games
    // keep their progress); so it is cleared before each instance's event.
    // The room the game goes to is still the one it was leaving for.
    const int32_t savedCode = PendingRoomCode;
    PendingRoomCode = -1;
    Room_PerformLeavingEventAll(EVENT_OTHER, EV_OTHER_ROOM_END);
    room->RemoveDestroyedInstances();
    if (gameEnd) {
        RoomState_CleanUpPass(room, true);
        room->CleanUpPersistentInstances();
        RoomState_CleanUpPass(room, false);
        Room_PerformLeavingEventAll(EVENT_OTHER, EV_OTHER_GAME_END);
        room->RemoveDestroyedInstances();
    }
    // Changes the leaving events made must reach the lists before their
    // instances are carried out or deleted with the room. A kept room's
    // instances sleep in it: left waiting, their object and depth changes
    // would be applied by the next room's first update, which would move the
    // sleeping instance into that room's list and its object's lists.
    UpdateActiveLists();
    PendingRoomCode = savedCode;
    RoomState_CarryingOut(room, gameEnd);
    if (s.particleDetachLayers) s.particleDetachLayers();
    if (s.ioClearVirtualButtons) s.ioClearVirtualButtons();
    // Mend: the layers' elements were unbound before the leaving events, so
    // what those events did met elements bound to nothing. An instance
    // destroyed in its Room End left its element on its layer, bound to
    // nothing, in a kept room for good (one more at every visit for one made
    // at each Room Start); one made on a layer there was taken off it as the
    // room went, and came back on a new layer of its depth; its copy took no
    // layer of its original's. They are unbound here, once the room's
    // instances have done what they do as it ends: the elements of those
    // carried out and of those asleep in a kept room stay on their layers,
    // to bind them again when they come back.
    if (s.layerUnbuildRoom) s.layerUnbuildRoom(room);

    // Persistent instances leave as copies that belong to no list; the
    // originals go without Destroy or Clean Up.
    for (int32_t k = 0; k < CarriedInstances.count; ++k) delete CarriedInstances.items[k];
    ResetCarried(CARRIED_START);
    for (CInstance* instance = room->activeHead; instance; instance = instance->roomNext) {
        if (!instance->persistent || !instance->Usable()) continue;
        auto* copy = new CInstance(instance->x, instance->y, instance->id, instance->object_index, false);
        copy->CopyFrom(instance, false);
        copy->layerId = CarriedLayerId(room, instance);
        AppendCarried(copy);
        instance->destroyed = 1;
        ++DestroyedCount;
    }
    room->RemoveDestroyedInstances();

    if (room->persistent) {
        // The remaining instances sleep in the kept copy, out of every list.
        // Mend: those of this list whose deactivated flag is set sleep so
        // too (instance_deactivate_layer sets the flag alone and leaves the
        // instance here, in its object's lists, the id map and its layer; a
        // persistent one so deactivated is not carried out). Left there, one
        // was found by id and counted with its object from another room, and
        // the entry that adds this list back added it a second time: stepped
        // twice, counted twice, and left freed in the lists once destroyed.
        // Only the destroyed were reaped above; the others were carried out.
        for (CInstance* instance = room->activeHead; instance; instance = instance->roomNext) {
            if (instance->destroyed) continue;
            Object_RemoveInstance(instance->object, instance);
            Layer_DetachInstance(room, instance);
            InstanceIdMap_Get().UnlinkValue(instance->id, instance);
        }
        // Mend: the deactivated ones sleep out of the id map too. Left in it,
        // instance_activate_object by id from another room cleared the flag
        // of an instance that stayed on this room's deactivated list, where
        // it never stepped, drew or counted again and instance_activate_all
        // passed it over; and the Create of a placed instance of a duplicate
        // of this room, looked up by the same id, ran on the sleeper instead.
        for (CInstance* instance = room->deactivatedHead; instance; instance = instance->roomNext)
            InstanceIdMap_Get().UnlinkValue(instance->id, instance);
    } else if (ActiveRoomIndex >= 0 && ActiveRoomIndex < RoomCopies.count && RoomCopies.items[ActiveRoomIndex] == room) {
        // Those left go with the room (a persistent one asleep, not carried).
        for (CInstance* head : {room->activeHead, room->deactivatedHead})
            for (CInstance* instance = head; instance; instance = instance->roomNext)
                Room_ForgetInKeptRooms(room, instance->id);
        RoomCopies.items[ActiveRoomIndex] = nullptr;
        delete room;
        // Nothing may reach the freed copy through the played room.
        Room_SetCurrent(nullptr);
    }
    DeferredActivationList.Clear();
}

void Run_FreeCarriedInstances()
{
    for (int32_t k = 0; k < CarriedInstances.count; ++k) delete CarriedInstances.items[k];
    ResetCarried(0);
}
