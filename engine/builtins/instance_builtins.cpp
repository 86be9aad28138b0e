#include "engine/builtins/instance_builtins.h"

#include <vector>

#include "engine/assets/layers.h"
#include "engine/assets/sprite.h"
#include "engine/builtins/game_services.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/room_upkeep.h"
#include "engine/world/run_commands.h"
#include "engine/world/runtime_services.h"

namespace {

constexpr double kNoone = -4.0;

void Real(RValue& result, double d) { result = Value_Real(d); }

// An instance as a result: its id, or the instance itself as an object value
// when the archive runs script objects; `none` when there is no instance.
void InstanceResult(RValue& result, CInstance* instance, double none)
{
    if (ScriptObjectMode) {
        result.v64 = 0;
        result.obj = instance;
        result.flags = 0;
        result.kind = VALUE_OBJECT;
        return;
    }
    Real(result, instance ? double(instance->id) : none);
}

void IdResult(RValue& result, CInstance* instance) { Real(result, instance ? double(instance->id) : kNoone); }

// Every instance of a target the iterator yields, live or not.
template <typename Visit>
void ForEachOfTarget(int32_t target, CInstance* self, CInstance* other, Visit&& visit)
{
    InstanceIterator it;
    InstanceIterator_Begin(&it, target, self, other, false);
    for (CInstance* instance; (instance = InstanceIterator_Current(&it)) != nullptr; InstanceIterator_Next(&it))
        if (!visit(instance)) return;
}

// ---- Creation, copy, change ----------------------------------------------------------

void InstanceCreate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    InstanceResult(result, RunCmd_CreateInstance(VTGI32(args, 2), x, y), -1.0);
}

void InstanceCreateDepth(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    float depth = VTGF(args, 2);
    InstanceResult(result, RunCmd_CreateInstanceDepth(VTGI32(args, 3), x, y, depth), -1.0);
}

void InstanceCreateLayer(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    CInstance* instance;
    if (Value_Kind(&args[2]) == VALUE_STRING) {
        const char* name = VTGS(args, 2);
        instance = RunCmd_CreateInstanceLayerNamed(VTGI32(args, 3), x, y, name);
    } else {
        int32_t layer = VTGI32(args, 2);
        instance = RunCmd_CreateInstanceLayer(VTGI32(args, 3), x, y, layer);
    }
    InstanceResult(result, instance, kNoone);
}

void InstanceCopy(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    bool perform = VTGB(args, 0);
    // Called with no instance (or before the first room) there is nothing to
    // copy: noone, instead of copying from nothing.
    if (!self || !ActiveRoom) {
        Real(result, kNoone);
        return;
    }
    CInstance* copy = ActiveRoom->CreateInstance(self->x, self->y, self->object_index);
    // No instance id left: nothing is copied either.
    if (!copy) {
        Real(result, kNoone);
        return;
    }
    const int32_t id = copy->id;
    copy->CopyFrom(self, true);
    copy->id = id;
    // Mend: the copy of an instance put to sleep in the event that copies it
    // is asleep too, but its element stayed among the awake ones on its
    // layer, where instance_deactivate_layer, meeting it, took the rest of
    // the layer for asleep already. It goes to the sleepers' end.
    if (copy->deactivated) Layer_UpdateInstanceOrder(ActiveRoom, copy);
    // Mend: the copy of one on no layer (taken off it as layer_destroy
    // destroys it, copied in its Destroy event) kept the layer its creation
    // put it on, of its object's depth, while it took the original's depth:
    // drawn at one depth, reading another. It goes where its depth puts it,
    // as a depth set does, and keeps the depth copied, which a placing on a
    // layer would set to the layer's (taken from a layer it shared, a copy
    // of depth 10.5 read 10).
    if (copy->onLayer && !self->onLayer) {
        const float depth = copy->depth;
        Layer_OnDepthChanged(ActiveRoom, copy);
        copy->depth = depth;
    }
    DeferredDepthList.AddOnce(copy);
    if (perform) {
        Instance_PerformEvent(copy, copy, EVENT_CREATE, 0);
        copy->created = 1;
    }
    Real(result, id);
}

void InstanceChange(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    int32_t object = VTGI32(args, 0);
    RunCmd_ChangeInstance(self, object, VTGB(args, 1));
}

void InstanceSprite(RValue&, CInstance* self, CInstance*, int, RValue* args) { RunCmd_SetSprite(self, VTGI32(args, 0)); }

// ---- Destruction -------------------------------------------------------------------------

void InstanceDestroy(RValue&, CInstance* self, CInstance* other, int argc, RValue* args)
{
    int32_t target = argc > 0 ? VTGI32(args, 0) : -1;
    bool perform = argc > 1 ? VTGB(args, 1) : true;
    Game_InstanceDestroyTargets(self, other, target, perform);
}

void PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    RunCmd_DestroyAtPosition(x, y);
}

void PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    int32_t object = VTGI32(args, 2);
    RunCmd_ChangeAtPosition(x, y, object, VTGB(args, 3));
}

// ---- Existence, counting, finding -------------------------------------------------------

void InstanceExists(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    Real(result, Game_InstanceExists(self, other, VTGI32(args, 0)) ? 1.0 : 0.0);
}

void InstanceNumber(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    Real(result, Game_InstanceExistsFast(self, other, VTGI32(args, 0)));
}

void InstanceFind(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t target = VTGI32(args, 0);
    int32_t n = VTGI32(args, 1);
    CInstance* found = nullptr;
    if (n >= 0) {
        int32_t count = 0;
        ForEachOfTarget(target, self, other, [&](CInstance* instance) {
            if (!instance->Usable()) return true;
            if (count++ < n) return true;
            found = instance;
            return false;
        });
    }
    InstanceResult(result, found, kNoone);
}

void InstanceIdGet(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t n = VTGI32(args, 0);
    CInstance* found = nullptr;
    if (ActiveRoom && n >= 0 && n < ActiveRoom->activeCount) {
        found = ActiveRoom->activeHead;
        for (int32_t k = 0; k < n && found; ++k) found = found->roomNext;
    }
    IdResult(result, found);
}

// ---- Searches by position ------------------------------------------------------------------

void InstancePosition(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    IdResult(result, RunCmd_InstanceAtPosition(x, y, VTGI32(args, 2)));
}

void InstanceNearest(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    IdResult(result, RunCmd_NearestInstance(x, y, VTGI32(args, 2)));
}

void InstanceFurthest(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    IdResult(result, RunCmd_FurthestInstance(x, y, VTGI32(args, 2)));
}

void InstancePlace(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    int32_t target = VTGI32(args, 2);
    CInstance* found = Game_Services.instancePlace ? Game_Services.instancePlace(self, x, y, target) : nullptr;
    IdResult(result, found);
}

// ---- Activation -------------------------------------------------------------------------

// Collected before any flag changes, so the changes never disturb the walk.
std::vector<CInstance*>& Scratch()
{
    static std::vector<CInstance*> list;
    list.clear();
    return list;
}

template <typename Keep>
std::vector<CInstance*>& CollectRoomInstances(Keep&& keep)
{
    std::vector<CInstance*>& list = Scratch();
    if (!ActiveRoom) return list;
    for (CInstance* instance = ActiveRoom->activeHead; instance; instance = instance->roomNext)
        if (keep(instance)) list.push_back(instance);
    for (CInstance* instance = ActiveRoom->deactivatedHead; instance; instance = instance->roomNext)
        if (keep(instance)) list.push_back(instance);
    return list;
}

// The room moves the instance between its lists after the current stage.
void SetActivation(CInstance* instance, bool deactivated)
{
    instance->SetDeactivated(deactivated);
    DeferredActivationList.AddOnce(instance);
}

bool Deactivated(const CInstance* instance) { return !instance->destroyed && instance->deactivated; }

void ActivateAll()
{
    for (CInstance* instance : CollectRoomInstances(Deactivated)) SetActivation(instance, false);
}

void ReactivateCaller(CInstance* self)
{
    if (self && !self->destroyed && self->deactivated) SetActivation(self, false);
}

void InstanceDeactivateAll(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    bool notMe = VTGB(args, 0);
    for (CInstance* instance : CollectRoomInstances([](CInstance* i) { return i->Usable(); }))
        if (instance->Usable()) SetActivation(instance, true);
    if (notMe && self && !self->destroyed) SetActivation(self, false);
}

void InstanceDeactivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t target = VTGI32(args, 0);
    // Deactivated at once, queued after the walk: the walk itself looks at
    // the queue for instances changed earlier in the stage.
    std::vector<CInstance*>& changed = Scratch();
    ForEachOfTarget(target, self, other, [&](CInstance* instance) {
        if (instance->Usable()) {
            instance->SetDeactivated(true);
            changed.push_back(instance);
        }
        return true;
    });
    for (CInstance* instance : changed) DeferredActivationList.AddOnce(instance);
}

void InstanceActivateAll(RValue&, CInstance*, CInstance*, int, RValue*) { ActivateAll(); }

void InstanceActivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t target = VTGI32(args, 0);
    if (target == -1 || target == -2) {
        CInstance* instance = target == -1 ? self : other;
        if (instance && !instance->destroyed) SetActivation(instance, false);
    } else if (target == TARGET_ALL) {
        ActivateAll();
    } else if (target >= TARGET_FIRST_INSTANCE_ID) {
        CInstance* instance = InstanceId_Lookup(target);
        if (instance && Deactivated(instance)) SetActivation(instance, false);
    } else if (target >= 0) {
        // The iterator does not see deactivated instances: walk the room.
        for (CInstance* instance : CollectRoomInstances(Deactivated))
            if (instance->object_index == target || (instance->object && instance->object->IsDescendantOf(target)))
                SetActivation(instance, false);
    }
}

struct Region {
    float left, top, right, bottom;
};

bool OutsideRegion(CInstance* instance, const Region& r)
{
    if (Sprite_IsValid(instance->sprite_index) || Sprite_IsValid(instance->mask_index)) {
        if (instance->bboxDirty) Compute_BoundingBox(instance, true);
        return r.left > float(instance->bbox_right) || float(instance->bbox_left) > r.right ||
               r.top > float(instance->bbox_bottom) || float(instance->bbox_top) > r.bottom;
    }
    return r.left > instance->x || instance->x > r.right || r.top > instance->y || instance->y > r.bottom;
}

Region ReadRegion(RValue* args)
{
    Region r;
    r.left = VTGF(args, 0);
    r.top = VTGF(args, 1);
    r.right = r.left + VTGF(args, 2);
    r.bottom = r.top + VTGF(args, 3);
    return r;
}

// inside true changes the instances touching the region, false those wholly outside it.
void ChangeRegion(const Region& region, bool inside, bool deactivate)
{
    auto candidate = [deactivate](CInstance* i) { return !i->destroyed && i->deactivated != deactivate; };
    for (CInstance* instance : CollectRoomInstances(candidate))
        if (OutsideRegion(instance, region) != inside) SetActivation(instance, deactivate);
}

void InstanceDeactivateRegion(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    Region region = ReadRegion(args);
    bool inside = VTGB(args, 4);
    bool notMe = VTGB(args, 5);
    ChangeRegion(region, inside, true);
    if (notMe) ReactivateCaller(self);
}

void InstanceActivateRegion(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Region region = ReadRegion(args);
    ChangeRegion(region, VTGB(args, 4), false);
}

const BuiltinRow kRows[] = {
    {"instance_create", InstanceCreate, 3, 0},
    {"instance_create_depth", InstanceCreateDepth, 4, 0},
    {"instance_create_layer", InstanceCreateLayer, 4, 0},
    {"instance_copy", InstanceCopy, 1, 0},
    {"instance_change", InstanceChange, 2, 0},
    {"instance_destroy", InstanceDestroy, -1, 0},
    {"instance_exists", InstanceExists, 1, 0},
    {"instance_number", InstanceNumber, 1, 0},
    {"instance_find", InstanceFind, 2, 0},
    {"instance_position", InstancePosition, 3, 0},
    {"instance_nearest", InstanceNearest, 3, 0},
    {"instance_furthest", InstanceFurthest, 3, 0},
    {"instance_place", InstancePlace, 3, 0},
    {"instance_sprite", InstanceSprite, 1, 0},
    {"instance_id_get", InstanceIdGet, 1, 0},
    {"position_destroy", PositionDestroy, 2, 0},
    {"position_change", PositionChange, 4, 0},
    {"instance_deactivate_all", InstanceDeactivateAll, 1, 0},
    {"instance_deactivate_object", InstanceDeactivateObject, 1, 0},
    {"instance_deactivate_region", InstanceDeactivateRegion, 6, 0},
    {"instance_activate_all", InstanceActivateAll, 0, 0},
    {"instance_activate_object", InstanceActivateObject, 1, 0},
    {"instance_activate_region", InstanceActivateRegion, 5, 0},
};

}  // namespace

int32_t Game_InstanceCreate(float x, float y, int32_t object)
{
    CInstance* instance = RunCmd_CreateInstance(object, x, y);
    return instance ? instance->id : -1;
}

void Game_InstanceDestroyTargets(CInstance* self, CInstance* other, int32_t target, bool performEvents)
{
    ForEachOfTarget(target, self, other, [&](CInstance* instance) {
        if (!instance->Usable()) return true;
        if (performEvents) {
            RunCmd_DestroyInstance(instance);
        } else {
            Instance_PerformEvent(instance, instance, EVENT_CLEAN_UP, 0);
            instance->destroyed = 1;
            ++DestroyedCount;
        }
        return true;
    });
}

void Game_InstanceDestroy(CInstance* self, CInstance* other, int argc, RValue** args)
{
    int32_t target = argc > 0 ? Value_ToInt32(args[0]) : -1;
    bool perform = argc > 1 ? Value_ToBool(args[1]) : true;
    Game_InstanceDestroyTargets(self, other, target, perform);
}

bool Game_InstanceExists(CInstance* self, CInstance* other, int32_t target)
{
    bool found = false;
    ForEachOfTarget(target, self, other, [&](CInstance* instance) {
        found = instance->Usable();
        return !found;
    });
    return found;
}

int32_t Game_InstanceExistsFast(CInstance* self, CInstance* other, int32_t target)
{
    if (target == -1 || target == -2) {
        CInstance* instance = target == -1 ? self : other;
        return instance && instance->Usable() ? 1 : 0;
    }
    if (target < 0 && target != TARGET_ALL) return 0;
    return RunCmd_CountInstances(target);
}

BuiltinRowSet InstanceBuiltins_Rows() { return BuiltinRows_Of(kRows); }
