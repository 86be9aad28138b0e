// The instances of a played room: creation inside the room, deletion, the
// reap of destroyed instances, activation changes, the Clean Up of
// persistent instances at game end, background scrolling and layer
// animation.
#include "engine/world/room_upkeep.h"

#include <initializer_list>

#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/collision_tree.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"

int32_t DestroyedCount = 0;

namespace {

// Everything after construction: body, room list, id map, layer, tree.
void Enter(CRoomData* room, CInstance* instance)
{
    instance->CreatePhysicsBody(room);
    RoomInstances_InsertByDepth(room, instance);
    InstanceIdMap_Get().Insert(instance->id, instance);
    if (LayersMode) Layer_AttachInstance(room, instance);
    CollisionTree_AddInstance(instance);
}

// Whether a copy of the instance is being carried out of its room.
bool BeingCarried(int32_t id)
{
    for (int32_t k = 0; k < CarriedInstances.count; ++k)
        if (CarriedInstances.items[k] && CarriedInstances.items[k]->id == id) return true;
    return false;
}

bool Holds(const CRoomData* room, int32_t id)
{
    for (const CInstance* head : {room->activeHead, room->deactivatedHead})
        for (const CInstance* i = head; i; i = i->roomNext)
            if (i->id == id) return true;
    return false;
}

}  // namespace

// Mend: a persistent instance carried out of a kept room leaves its element
// there, bound to nothing, for its return; destroyed elsewhere by the game,
// or deleted with a room it slept in, it never returns, and the element
// stayed there for good, bound to nothing, among the layer's elements.
void Room_ForgetInKeptRooms(const CRoomData* room, int32_t id)
{
    for (int32_t i = 0; i < RoomCopies.count; ++i) {
        CRoomData* kept = RoomCopies.items[i];
        if (!kept || kept == room) continue;
        const int32_t layer = Layer_GetInstanceLayerId(kept, id);
        if (layer != -1 && !Holds(kept, id)) Layer_DropInstanceElement(kept, Layer_FindById(kept, layer), id);
    }
}

// Each makes no instance (null) when no id is left (NewInstanceId).
CInstance* CRoomData::CreateInstance(float x, float y, int objectIndex)
{
    return RoomInstances_Create(this, x, y, objectIndex);
}

CInstance* CRoomData::CreateInstanceDepth(float x, float y, float depth, int objectIndex)
{
    const int32_t id = NewInstanceId();
    if (id == -1) return nullptr;
    auto* instance = new CInstance(x, y, id, objectIndex, true);
    instance->depth = depth;
    Enter(this, instance);
    return instance;
}

CInstance* CRoomData::CreateInstanceOnLayer(float x, float y, CRoomLayer* layer, int objectIndex)
{
    if (!layer) return nullptr;
    const int32_t id = NewInstanceId();
    if (id == -1) return nullptr;
    auto* instance = new CInstance(x, y, id, objectIndex, true);
    // Placing takes the layer's depth, which the room list sorts by.
    Layer_PlaceInstance(this, layer, instance);
    instance->CreatePhysicsBody(this);
    RoomInstances_InsertByDepth(this, instance);
    InstanceIdMap_Get().Insert(instance->id, instance);
    CollisionTree_AddInstance(instance);
    return instance;
}

void CRoomData::DeleteInstance(CInstance* instance) { RoomInstances_Delete(this, instance); }

void CRoomData::RemoveDestroyedInstances()
{
    const int32_t destroyed = DestroyedCount;
    const bool rebuild = CollisionTree_Enabled() && destroyed > DESTROYED_REBUILD_THRESHOLD;
    // After a mass destruction one rebuild beats removing entries one by one.
    if (rebuild) CollisionTree_Destroy();
    for (CInstance* instance = activeHead; instance;) {
        CInstance* next = instance->roomNext;
        if (instance->destroyed) {
            DeferredDepthList.Remove(instance);
            const int32_t id = instance->id;
            const bool dies = !BeingCarried(id);
            if (dies) Room_ForgetInKeptRooms(this, id);
            if (!instance->deactivated) {
                DeleteInstance(instance);
            } else {
                // Deactivated and destroyed in one stage (its Destroy event
                // deactivated it, or position_destroy took it just after its
                // deactivation) and reaped as a room starts or ends, before
                // the lists are updated: it is still on this list. Deleting it
                // by its flag would unlink it from the deactivated list and
                // leave it linked here, freed.
                Layer_DetachInstance(this, instance);
                InstanceIdMap_Get().UnlinkValue(instance->id, instance);
                RoomInstances_Remove(this, instance, 1);
            }
            // Mend: one on no layer whose element lies here unbound (without
            // layers, entering a kept room binds none) left it there, bound
            // to nothing, for good once it was destroyed.
            if (dies) {
                const int32_t layer = Layer_GetInstanceLayerId(this, id);
                if (layer != -1) Layer_DropInstanceElement(this, Layer_FindById(this, layer), id);
            }
        }
        instance = next;
    }
    if (rebuild) CollisionTree_Rebuild();
    DestroyedCount = 0;
}

void CRoomData::ApplyActivationChanges()
{
    for (CInstance* instance = deactivatedHead; instance;) {
        CInstance* next = instance->roomNext;
        if (!instance->deactivated) {
            RoomInstances_UnlinkDeactivated(this, instance);
            RoomInstances_InsertByDepth(this, instance);
            // Woken and changed to another object in one stage (a with over
            // the woken object's instances changing them): the object change
            // applied right after joins it to its new object's lists, so
            // joining them here too would list it twice, counted twice and,
            // once it is deleted, left there freed.
            if (!instance->previousObject) Object_AddInstance(instance->object, instance);
        }
        instance = next;
    }
    for (CInstance* instance = activeHead; instance;) {
        CInstance* next = instance->roomNext;
        if (instance->deactivated) {
            RoomInstances_Unlink(this, instance);
            RoomInstances_AppendDeactivated(this, instance);
            Object_RemoveInstance(instance->object, instance);
        }
        instance = next;
    }
}

// Mend: the active instances are those not deactivated, whichever list
// holds them until the lists are updated. Walking the active list alone, a
// persistent instance that instance_deactivate_layer put to sleep (its flag
// set, the instance left on the active list) had its Clean Up while one put
// to sleep by object had none; one woken by object in Room End (still on the
// deactivated list) had none while one woken with its layer had it.
void CRoomData::CleanUpPersistentInstances()
{
    for (CInstance* head : {activeHead, deactivatedHead})
        for (CInstance* instance = head; instance;) {
            CInstance* next = instance->roomNext;
            if (instance->persistent && !instance->deactivated)
                Instance_PerformEvent(instance, instance, EVENT_CLEAN_UP, 0);
            instance = next;
        }
}

void CRoomData::ScrollBackgrounds()
{
    for (RoomBackground* background : backgrounds) {
        if (!background) continue;
        background->x = float(double(background->x) + double(background->speedH));
        background->y = float(double(background->y) + double(background->speedV));
    }
}

void CRoomData::AnimateLayerSprites()
{
    if (!LayersMode || !Run_Services.layerAnimateRoom) return;
    Run_Services.layerAnimateRoom(this, MainGameClock.GetFPS());
}
