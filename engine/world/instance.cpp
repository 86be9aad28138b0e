// Instances, their coupled setters, motion and paths, object changes and
// copies; the instance-id map; object and room instance lists.
#include "engine/world/instance.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/assets/layers.h"
#include "engine/runtime/variable_table.h"
#include "engine/scriptobj/script_object.h"
#include "engine/world/archive.h"
#include "engine/world/collision_tree.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"

InstancePointerList DeferredActivationList = {nullptr, 0, 0};
InstancePointerList DeferredObjectChangeList = {nullptr, 0, 0};
InstancePointerList DeferredDepthList = {nullptr, 0, 0};

namespace {

constexpr double PI_SINGLE = 3.1415927;

Hash<CInstance>* instanceIdMap = nullptr;

// A derived value within 0.0001 of an integer becomes that integer.
double SnapToInteger(double v)
{
    double r = std::round(v);
    return std::fabs(v - r) < 0.0001 ? r : v;
}

}  // namespace

Hash<CInstance>& InstanceIdMap_Get()
{
    if (!instanceIdMap) instanceIdMap = new Hash<CInstance>(512);
    return *instanceIdMap;
}

void Instance_DestroyAll()
{
    Hash<CInstance>& map = InstanceIdMap_Get();
    for (;;) {
        HashIterator<CInstance> it;
        CInstance* instance = map.FirstEntry(it);
        if (!instance) break;
        map.Unlink(it.node->key);
        delete instance;
    }
    map.Clear(HASH_DISPOSE_NONE);
}

// ---- Construction -------------------------------------------------------------------

CInstance::CInstance(float px, float py, int32_t instanceId, int32_t objectIndex, bool link)
    : VTObjectBase(InstanceNameTable.capacity, VALUE_UNSET), bboxDirty(1), visible(1), solid(0), persistent(0),
      destroyed(0), deactivated(0), destroyStarted(0), carriedIn(0), created(0), creationStamp(EventPassCounter),
      id(instanceId), object_index(objectIndex), object(nullptr), physicsObject(nullptr), skeleton(nullptr),
      sprite_index(-1), image_index(0), image_speed(1), image_xscale(1), image_yscale(1), image_angle(0),
      image_alpha(1), image_blend(0xFFFFFF), mask_index(-1), precise(0), x(px), y(py), xstart(px), ystart(py),
      xprevious(px), yprevious(py), direction(0), speed(0), friction(0), gravity_direction(270), gravity(0),
      hspeed(0), vspeed(0), bbox_left(0), bbox_top(0), bbox_right(0), bbox_bottom(0), alarm(), path_index(-1),
      path_position(0), path_positionprevious(0), path_speed(0), path_scale(1), path_orientation(0),
      path_endaction(0), pathOriginX(0), pathOriginY(0), timeline_index(-1), timelinePositionPrevious(0),
      timeline_position(0), timeline_speed(1), timeline_running(0), timeline_loop(0), outside(0),
      creationCode(nullptr), previousObject(nullptr), layerId(-1), onLayer(0), roomList(ROOM_LIST_NONE), roomNext(nullptr),
      roomPrevious(nullptr), depthRunFirst(nullptr), depthRunLast(nullptr), sortDepth(0), depth(0), collisionPass(-1)
{
    for (int32_t& a : alarm) a = -1;
    for (InstanceLink& l : treeLinks) l.Reset(this);
    withLink.Reset(this);
    SetObjectIndex(objectIndex, link);
    // Variables are laid out by the object the instance is made as; a later
    // object change keeps that layout (it is only an index).
    if (object) {
        if (!object->variableLayout) object->variableLayout = VariableLayout_New();
        UseLayout(object->variableLayout);
    }
    GCSlots_Add(this);
    if (ScriptObjectMode) AddBuiltinAccessors();
    objectClass = VT_OBJECT_INSTANCE;
}

// Script code that reaches an instance by name sees its per-instance built-in
// variables as members whose reads and writes go through their routines, so
// the coupled values stay in step; the game-wide ones stay off the instance.
void CInstance::AddBuiltinAccessors()
{
    for (int32_t i = 0; i < BuiltinVariableTable.count; ++i) {
        const BuiltinVariableEntry& entry = BuiltinVariableTable.entries[i];
        if (!entry.name || BuiltinVariable_IsGlobalName(entry.name)) continue;
        const RValue getter = entry.getter ? Value_Pointer(reinterpret_cast<void*>(entry.getter)) : Value_Undefined();
        const RValue setter = entry.setter ? Value_Pointer(reinterpret_cast<void*>(entry.setter)) : Value_Undefined();
        SetMemberObject(entry.name, JS_NewAccessorObject(&getter, &setter), 1);
    }
}

CInstance::~CInstance()
{
    if (physicsObject) Physics_DestroyInstanceBody(this);
    physicsObject = nullptr;
    if (object) Object_RemoveInstance(object, this);
    // A change of object that waits has left the instance in its former
    // object's lists, which the update would have taken it out of: deleted
    // before that, it must leave them here, or lookups by that object read it.
    if (previousObject) Object_RemoveInstance(previousObject, this);
    GCSlots_Remove(this);
    CollisionTree_RemoveInstance(this);
    // Never leave the id map or the with collection pointing at freed memory.
    if (instanceIdMap) instanceIdMap->UnlinkValue(id, this);
    // Nor the deferred lists, which lookups by object read and the update
    // after the stage applies (an object change re-sorts the instance into
    // the room, a depth change unlinks it): room entry and leaving reap
    // destroyed instances, the room's code deletes the instance it ran on and
    // a load deletes the room's instances, all while their changes may still
    // wait. The room's reap takes instances out of the depth list itself; the
    // other paths did not.
    if (DeferredActivationList.count > 0) DeferredActivationList.Remove(this);
    if (DeferredObjectChangeList.count > 0) DeferredObjectChangeList.Remove(this);
    if (DeferredDepthList.count > 0) DeferredDepthList.Remove(this);
    if (withLink.Linked()) {
        withLink.previous->next = withLink.next;
        withLink.next->previous = withLink.previous;
    }
}

// ---- Coupled setters -------------------------------------------------------------------

void CInstance::BoxChanged()
{
    bboxDirty = 1;
    CollisionTree_QueueUpdate(this);
}

void CInstance::SetPosition(float newX, float newY)
{
    if (newX == x && newY == y) return;
    x = newX;
    y = newY;
    BoxChanged();
}

void CInstance::SetDirection(float d)
{
    double v = d;
    if (std::fabs(v) < 36000.0) {
        while (v < 0.0) v += 360.0;
        while (v > 360.0) v -= 360.0;
    } else {
        // Far outside one turn: the same result without thousands of steps,
        // and a result at all from 2^62 on, where taking 360 off no longer
        // changes the value and the steps would never end.
        v = std::fmod(v, 360.0);
        if (v < 0.0) v += 360.0;
    }
    direction = float(std::fmod(v, 360.0));
    ComputeHVSpeed();
}

void CInstance::SetSpeed(float s)
{
    if (s == speed) return;
    speed = s;
    ComputeHVSpeed();
}

void CInstance::SetHSpeed(float h)
{
    if (h == hspeed) return;
    hspeed = h;
    ComputeSpeedDirection();
}

void CInstance::SetVSpeed(float v)
{
    if (v == vspeed) return;
    vspeed = v;
    ComputeSpeedDirection();
}

void CInstance::SetImageXScale(float s)
{
    if (s == image_xscale) return;
    image_xscale = s;
    BoxChanged();
}

void CInstance::SetImageYScale(float s)
{
    if (s == image_yscale) return;
    image_yscale = s;
    BoxChanged();
}

void CInstance::SetImageAngle(float a)
{
    if (a == image_angle) return;
    image_angle = a;
    BoxChanged();
}

void CInstance::SetMaskIndex(int32_t m)
{
    if (m == mask_index) return;
    mask_index = m;
    BoxChanged();
}

void CInstance::SetSpriteIndex(int32_t s)
{
    sprite_index = s;
    int32_t frames = 0;
    if (CSprite* sprite = Sprite_FromIndex(s)) {
        frames = sprite->frameCount;
        // Skeletal animation has no runtime here: no state is kept.
        skeleton = nullptr;
    }
    if (std::trunc(image_index) >= frames) image_index = 0;
    BoxChanged();
}

void CInstance::SetObjectIndex(int32_t o, bool link)
{
    if (object) Object_RemoveInstance(object, this);
    object_index = o == -1 ? 0 : o;
    object = Object_Get(o);
    if (!object) return;
    if (link) Object_AddInstance(object, this);
    mask_index = object->mask;
    depth = float(object->depth);
    solid = (object->flags & OBJECT_SOLID) != 0;
    visible = (object->flags & OBJECT_VISIBLE) != 0;
    persistent = (object->flags & OBJECT_PERSISTENT) != 0;
    SetSpriteIndex(object->sprite);
    BoxChanged();
}

void CInstance::SetPathPosition(float p) { path_position = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p); }

void CInstance::SetPathPositionPrevious(float p)
{
    path_positionprevious = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}

void CInstance::SetDeactivated(bool flag)
{
    deactivated = flag;
    // Mend: its body sleeps with it (Physics_FollowInstanceActivation).
    if (physicsObject) Physics_FollowInstanceActivation(this);
    if (!LayersMode) return;
    // Mend: one asleep on a layer that was destroyed meanwhile (layer_destroy
    // and layer_destroy_instances destroy only the live) is on no layer:
    // woken, it stepped but was never drawn, and setting its depth did not
    // bring it back (in a room that is not kept, never). A woken instance on
    // no layer goes on a layer of its depth, as a room's start puts one,
    // keeping its depth.
    if (!flag && !onLayer && roomList != ROOM_LIST_NONE) Layer_ReattachInstance(ActiveRoom, this);
    else Layer_UpdateInstanceOrder(ActiveRoom, this);
}

int32_t CInstance::GetImageNumber()
{
    CSprite* sprite = Sprite_FromIndex(sprite_index);
    if (!sprite) return 0;
    if (sprite->kind == SPRITE_KIND_SKELETAL) return GetSkeleton() ? 1 : 0;
    return sprite->frameCount;
}

CSkeletonState* CInstance::GetSkeleton() { return skeleton; }

// ---- Motion -------------------------------------------------------------------------------

void CInstance::ComputeSpeedDirection()
{
    double d;
    if (hspeed != 0.0f) {
        double a = std::atan2(double(vspeed), double(hspeed)) * 180.0 / M_PI;
        d = a <= 0.0 ? -a : 360.0 - a;
    } else {
        d = vspeed > 0.0f ? 270.0 : (vspeed < 0.0f ? 90.0 : 0.0);
    }
    d = std::fmod(SnapToInteger(d), 360.0);
    direction = float(d);
    speed = float(SnapToInteger(std::sqrt(double(hspeed) * hspeed + double(vspeed) * vspeed)));
    BoxChanged();
}

void CInstance::ComputeHVSpeed()
{
    double r = double(direction) * M_PI / 180.0;
    hspeed = float(SnapToInteger(double(speed) * std::cos(r)));
    vspeed = float(SnapToInteger(-double(speed) * std::sin(r)));
    BoxChanged();
}

void CInstance::AddMotion(float dir, float amount)
{
    double r = double(dir) * PI_SINGLE / 180.0;
    hspeed = float(hspeed + amount * std::cos(r));
    vspeed = float(vspeed - amount * std::sin(r));
    ComputeSpeedDirection();
}

void CInstance::ApplyFriction()
{
    if (friction != 0.0f) {
        float n = speed > 0.0f ? speed - friction : speed + friction;
        if ((speed > 0.0f && n < 0.0f) || (speed < 0.0f && n > 0.0f))
            speed = 0.0f;
        else if (speed != 0.0f && n != speed)
            speed = n;
        ComputeHVSpeed();
    }
    if (gravity != 0.0f) AddMotion(gravity_direction, gravity);
}

// ---- Paths ---------------------------------------------------------------------------------

void CInstance::StartPath(int32_t path, float speedValue, float scale, float orientation, bool relative, int32_t endAction)
{
    path_index = path;
    if (path < 0) return;
    double length = Path_GetLength(path);
    if (length > 0.0) {
        path_speed = speedValue;
        path_position = path_positionprevious = speedValue < 0.0f ? 1.0f : 0.0f;
        path_scale = scale;
        if (scale >= 0.0f) {
            path_orientation = orientation;
            path_endaction = endAction;
            double px = 0, py = 0, ps = 0;
            if (relative) {
                pathOriginX = x;
                pathOriginY = y;
            } else {
                Path_PositionAt(path, speedValue < 0.0f ? 1.0 : 0.0, &px, &py, &ps);
                SetPosition(float(px), float(py));
                Path_PositionAt(path, 0.0, &px, &py, &ps);
                pathOriginX = float(px);
                pathOriginY = float(py);
            }
            return;
        }
    }
    path_index = -1;
}

bool CInstance::AdvancePath()
{
    int32_t path = path_index;
    if (path < 0) return false;
    double length = Path_GetLength(path);
    if (!(length > 0.0)) return false;
    double px, py, pointSpeed;
    if (!Path_PositionAt(path, path_position, &px, &py, &pointSpeed)) return false;
    double position = path_position + path_speed * (pointSpeed / (path_scale * 100.0)) / length;
    bool reached = false;
    if (position >= 1.0 || position <= 0.0) {
        reached = path_speed != 0.0f;
        double theta = double(path_orientation) * M_PI / 180.0;
        switch (path_endaction) {
        case 0:
            if (path_speed < 0.0f) {
                position = 0.0;
                path_index = -1;
            } else if (path_speed > 0.0f) {
                position = 1.0;
                path_index = -1;
            }
            break;
        case 1:
            position += position >= 1.0 ? -1.0 : 1.0;
            break;
        case 2: {
            double sx, sy, ex, ey, s;
            Path_PositionAt(path, 0.0, &sx, &sy, &s);
            Path_PositionAt(path, 1.0, &ex, &ey, &s);
            double ox = ex - sx, oy = ey - sy;
            double rx = (std::sin(theta) * oy + std::cos(theta) * ox) * path_scale;
            double ry = (std::cos(theta) * oy - std::sin(theta) * ox) * path_scale;
            double sign = position >= 1.0 ? 1.0 : -1.0;
            pathOriginX = float(pathOriginX + sign * rx);
            pathOriginY = float(pathOriginY + sign * ry);
            position -= sign;
            break;
        }
        case 3:
            if (position <= 0.0) {
                position = -position;
                path_speed = std::fabs(path_speed);
            } else {
                position = 2.0 - position;
                path_speed = -std::fabs(path_speed);
            }
            break;
        default:
            position = 1.0;
            path_index = -1;
            break;
        }
    }
    path_position = float(position);
    double cx, cy, s, ox, oy;
    Path_PositionAt(path, path_position, &cx, &cy, &s);
    Path_PositionAt(path, 0.0, &ox, &oy, &s);
    double theta = double(path_orientation) * M_PI / 180.0;
    double dx = cx - ox, dy = cy - oy;
    double tx = (std::sin(theta) * dy + std::cos(theta) * dx) * path_scale + pathOriginX;
    double ty = (std::cos(theta) * dy - std::sin(theta) * dx) * path_scale + pathOriginY;
    SetHSpeed(float(tx - x));
    SetVSpeed(float(ty - y));
    if (speed != 0.0f) {
        speed = 0.0f;
        ComputeHVSpeed();
    }
    if (float(tx) != x || float(ty) != y) {
        x = float(tx);
        y = float(ty);
        BoxChanged();
    }
    return reached;
}

// ---- Object change, physics, copies ------------------------------------------------------------

void CInstance::ChangeObject(int32_t o)
{
    DeferredObjectChangeList.AddOnce(this);
    if (!previousObject) previousObject = object;
    object_index = o;
    object = Object_Get(o);
    if (object) {
        mask_index = object->mask;
        solid = (object->flags & OBJECT_SOLID) != 0;
        visible = (object->flags & OBJECT_VISIBLE) != 0;
        persistent = (object->flags & OBJECT_PERSISTENT) != 0;
        if (!LayersMode) depth = float(object->depth);
        SetSpriteIndex(object->sprite);
        if (!LayersMode) DeferredDepthList.AddOnce(this);
    }
    RecreatePhysicsBody(ActiveRoom);
    BoxChanged();
}

void CInstance::ApplyObjectChange()
{
    if (previousObject) Object_RemoveInstance(previousObject, this);
    previousObject = nullptr;
    // Only an instance the room's active list holds joins its new object's
    // lists, and it is re-sorted there unless deactivated; one on the
    // deactivated list joins them when it is activated (joined here as well,
    // it was listed twice once active). Put in the room's
    // list, a placeholder instance of the layer or camera scripts would be
    // walked with the room's instances and deleted with the room while the
    // code that made it still holds it; put in the object's lists, it was
    // counted, found and run by with as an instance of that object (id 0)
    // that no room holds. The list is the one the instance records as
    // holding it, not the one its flag suggests: an instance whose layer was
    // deactivated stays on the active list (in its object's lists), and
    // judged by its flag it joined no list, so once active again it was
    // neither counted nor found nor visited by with.
    const bool held = RoomInstances_HoldsActive(ActiveRoom, this);
    if (object && held) Object_AddInstance(object, this);
    if (held && !deactivated && RoomInstances_Unlink(ActiveRoom, this)) RoomInstances_InsertByDepth(ActiveRoom, this);
}

void CInstance::CreatePhysicsBody(CRoomData* room)
{
    if (!object || !object->physicsEnabled || !room || !room->physicsWorld) return;
    if (!Sprite_IsValid(sprite_index)) return;
    Physics_CreateInstanceBody(this, room);
}

void CInstance::RecreatePhysicsBody(CRoomData* room)
{
    if (physicsObject) Physics_DestroyInstanceBody(this);
    physicsObject = nullptr;
    if (object && object->physicsEnabled) CreatePhysicsBody(room);
}

namespace {

// Mend: the layer id of an instance on a layer is its binding: its element
// lies on that layer and points at it, and it leaves the layer through that
// id. Copied over the binding, the id named a layer the element is not on
// (an instance_copy copy, which its creation put on a layer of its object's
// depth; or a placed instance made again at a room start, given its carried
// copy's id, cleared when its room was left): the instance could not leave
// the layer its element lies on, and the element went on pointing at it once
// it was destroyed or its room deleted. So an instance on a layer takes the
// other's layer as a binding: it moves onto it, as a new element, when the
// other is on a layer of the played room (a copy sits where its original
// does), and otherwise keeps its own. One on no layer takes the id as the
// layer it is to be put on.
void CopyLayerBinding(CInstance* instance, const CInstance* other)
{
    if (!instance->onLayer) {
        instance->layerId = other->layerId;
        return;
    }
    if (!other->onLayer || other->layerId == instance->layerId) return;
    CRoomLayer* layer = Layer_FindById(ActiveRoom, other->layerId);
    if (!layer) return;
    Layer_DetachInstance(ActiveRoom, instance);
    Layer_PlaceInstance(ActiveRoom, layer, instance);
}

}  // namespace

void CInstance::CopyFrom(CInstance* other, bool link)
{
    // A copy onto itself would empty its own variable lists before reading
    // them back: the instance is already its own copy and stays as it is.
    if (other == this) return;
    // First: the element is found by the instance's own id.
    CopyLayerBinding(this, other);
    if (object) Object_RemoveInstance(object, this);
    id = other->id;
    sprite_index = other->sprite_index;
    image_index = other->image_index;
    image_speed = other->image_speed;
    image_xscale = other->image_xscale;
    image_yscale = other->image_yscale;
    image_angle = other->image_angle;
    image_alpha = other->image_alpha;
    image_blend = other->image_blend;
    mask_index = other->mask_index;
    depth = other->depth;
    precise = other->precise;
    x = other->x;
    y = other->y;
    xstart = other->xstart;
    ystart = other->ystart;
    xprevious = other->xprevious;
    yprevious = other->yprevious;
    direction = other->direction;
    speed = other->speed;
    friction = other->friction;
    gravity_direction = other->gravity_direction;
    gravity = other->gravity;
    hspeed = other->hspeed;
    vspeed = other->vspeed;
    bboxDirty = other->bboxDirty;
    if (bboxDirty) CollisionTree_QueueUpdate(this);
    bbox_left = other->bbox_left;
    bbox_top = other->bbox_top;
    bbox_right = other->bbox_right;
    bbox_bottom = other->bbox_bottom;
    visible = other->visible;
    solid = other->solid;
    persistent = other->persistent;
    object_index = other->object_index;
    object = other->object;
    if (object && link) Object_AddInstance(object, this);
    std::memcpy(alarm, other->alarm, sizeof alarm);
    if (other->members) {
        if (!members) members = new CVariableList();
        members->CopyFrom(other->members);
    } else if (members) {
        members->Clear();
    }
    // A fresh member map holding copies of every user variable.
    ClearUserCells();
    if (other->memberMap) {
        int32_t cursor = -1;
        while (const MemberMap::Slot* slot = other->memberMap->Next(&cursor)) {
            RValue* cell = GetMapSlotRef(slot->key);
            Value_MakeCopy(cell, slot->value);
        }
    }
    destroyed = other->destroyed;
    deactivated = other->deactivated;
    // Mend: the copy of a sleeper (instance_copy in the event that put it to
    // sleep) sleeps, but the body its creation gave it fell and collided.
    if (physicsObject) Physics_FollowInstanceActivation(this);
    path_index = other->path_index;
    path_position = other->path_position;
    path_positionprevious = other->path_positionprevious;
    path_speed = other->path_speed;
    path_scale = other->path_scale;
    path_orientation = other->path_orientation;
    path_endaction = other->path_endaction;
    timeline_index = other->timeline_index;
    timelinePositionPrevious = other->timelinePositionPrevious;
    timeline_position = other->timeline_position;
    timeline_speed = other->timeline_speed;
    timeline_running = other->timeline_running;
    timeline_loop = other->timeline_loop;
    outside = other->outside;
    creationCode = other->creationCode;
    skeleton = nullptr;
    carriedIn = 0;
    // A copy made where the layer its original goes back on is not goes back
    // on it too, as one made beside it on that layer does.
    carriedLayerId = other->carriedLayerId;
}

// ---- Object instance lists ------------------------------------------------------------------

namespace {

uint64_t listChanges = 0;

void ListAppend(ObjectInstanceList& list, CInstance* instance)
{
    list.stamp = ++listChanges;
    auto* node = static_cast<ObjectInstanceNode*>(MemoryManager_AllocBlock(sizeof(ObjectInstanceNode), __FILE__, __LINE__, false));
    node->instance = instance;
    node->next = nullptr;
    node->previous = list.tail;
    if (list.tail)
        list.tail->next = node;
    else
        list.head = node;
    list.tail = node;
    ++list.count;
}

void ListRemove(ObjectInstanceList& list, CInstance* instance)
{
    for (ObjectInstanceNode* node = list.head; node; node = node->next) {
        if (node->instance != instance) continue;
        if (node->previous)
            node->previous->next = node->next;
        else
            list.head = node->next;
        if (node->next)
            node->next->previous = node->previous;
        else
            list.tail = node->previous;
        --list.count;
        list.stamp = ++listChanges;
        MemoryManager_FreeBlock(node);
        return;
    }
}

void ListFree(ObjectInstanceList& list)
{
    for (ObjectInstanceNode* node = list.head; node;) {
        ObjectInstanceNode* next = node->next;
        MemoryManager_FreeBlock(node);
        node = next;
    }
    list = {nullptr, nullptr, 0, ++listChanges};
}

ObjectInstanceLists* ListsOf(CObjectDef* object)
{
    if (!object->instanceLists)
        object->instanceLists = static_cast<ObjectInstanceLists*>(
            MemoryManager_AllocBlock(sizeof(ObjectInstanceLists), __FILE__, __LINE__, true));
    return object->instanceLists;
}

}  // namespace

void ObjectInstanceLists_Free(ObjectInstanceLists* lists)
{
    if (!lists) return;
    ListFree(lists->own);
    ListFree(lists->family);
    MemoryManager_FreeBlock(lists);
}

void ObjectInstanceLists_Reparent(CObjectDef* object, CObjectDef* parent)
{
    if (object->parent == parent) return;
    const ObjectInstanceNode* family = object->instanceLists ? object->instanceLists->family.head : nullptr;
    int32_t steps = 0;
    for (CObjectDef* o = object->parent; o && steps <= ObjectCount; o = o->parent, ++steps)
        if (o->instanceLists)
            for (const ObjectInstanceNode* node = family; node; node = node->next)
                ListRemove(o->instanceLists->family, node->instance);
    object->parent = parent;
    steps = 0;
    for (CObjectDef* o = parent; o && steps <= ObjectCount; o = o->parent, ++steps)
        for (const ObjectInstanceNode* node = family; node; node = node->next) ListAppend(ListsOf(o)->family, node->instance);
}

void Object_AddInstance(CObjectDef* object, CInstance* instance)
{
    if (!object) return;
    ListAppend(ListsOf(object)->own, instance);
    int32_t steps = 0;
    for (CObjectDef* o = object; o && steps <= ObjectCount; o = o->parent, ++steps)
        ListAppend(ListsOf(o)->family, instance);
}

void Object_RemoveInstance(CObjectDef* object, CInstance* instance)
{
    if (!object) return;
    if (object->instanceLists) ListRemove(object->instanceLists->own, instance);
    int32_t steps = 0;
    for (CObjectDef* o = object; o && steps <= ObjectCount; o = o->parent, ++steps)
        if (o->instanceLists) ListRemove(o->instanceLists->family, instance);
}

ObjectInstanceNode* Object_FamilyHead(const CObjectDef* object)
{
    return object && object->instanceLists ? object->instanceLists->family.head : nullptr;
}

ObjectInstanceNode* Object_OwnHead(const CObjectDef* object)
{
    return object && object->instanceLists ? object->instanceLists->own.head : nullptr;
}

uint64_t Object_FamilyStamp(const CObjectDef* object)
{
    return object && object->instanceLists ? object->instanceLists->family.stamp : 0;
}

int32_t Object_FamilyCount(const CObjectDef* object)
{
    return object && object->instanceLists ? object->instanceLists->family.count : 0;
}

void Object_ClearAllInstanceLists()
{
    ObjectTableIterator it;
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it))
        if (object->instanceLists) {
            ListFree(object->instanceLists->own);
            ListFree(object->instanceLists->family);
        }
}

// ---- Deferred lists ---------------------------------------------------------------------------

void InstancePointerList::AddOnce(CInstance* instance)
{
    if (Contains(instance)) return;
    if (count == capacity) {
        int32_t grown = capacity ? capacity * 2 : 32;
        auto* grownItems = static_cast<CInstance**>(MemoryManager_AllocBlock(sizeof(CInstance*) * size_t(grown), __FILE__, __LINE__, false));
        if (count) std::memcpy(grownItems, items, sizeof(CInstance*) * size_t(count));
        MemoryManager_FreeBlock(items);
        items = grownItems;
        capacity = grown;
    }
    items[count++] = instance;
}

bool InstancePointerList::Contains(const CInstance* instance) const
{
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == instance) return true;
    return false;
}

bool InstancePointerList::Remove(const CInstance* instance)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (items[i] != instance) items[kept++] = items[i];
    bool removed = kept != count;
    count = kept;
    return removed;
}

void InstancePointerList::Free()
{
    MemoryManager_FreeBlock(items);
    items = nullptr;
    capacity = 0;
    count = 0;
}

// ---- Room instance lists -----------------------------------------------------------------------

void RoomInstances_InsertByDepth(CRoomData* room, CInstance* instance)
{
    if (!room) return;
    // After the last instance, from the tail, whose sortDepth is not greater:
    // a run's sortDepths answer alike, so the search passes whole runs. The
    // instance never lands inside a run (its neighbours answer differently);
    // it ends the run before it when its depth equals that run's.
    CInstance* after = room->activeTail;
    while (after && after->sortDepth > instance->depth) after = after->depthRunFirst->roomPrevious;
    if (after && after->sortDepth == instance->depth) {
        instance->depthRunFirst = after->depthRunFirst;
        instance->depthRunFirst->depthRunLast = instance;
    } else {
        instance->depthRunFirst = instance->depthRunLast = instance;
    }
    instance->roomPrevious = after;
    instance->roomNext = after ? after->roomNext : room->activeHead;
    if (instance->roomNext)
        instance->roomNext->roomPrevious = instance;
    else
        room->activeTail = instance;
    if (after)
        after->roomNext = instance;
    else
        room->activeHead = instance;
    instance->sortDepth = instance->depth;
    instance->roomList = ROOM_LIST_ACTIVE;
    ++room->activeCount;
}

namespace {

void UnlinkFrom(CInstance*& head, CInstance*& tail, int32_t& count, CInstance* instance)
{
    bool linked = instance->roomPrevious ? instance->roomPrevious->roomNext == instance : head == instance;
    if (!linked) return;
    if (instance->roomPrevious)
        instance->roomPrevious->roomNext = instance->roomNext;
    else
        head = instance->roomNext;
    if (instance->roomNext)
        instance->roomNext->roomPrevious = instance->roomPrevious;
    else
        tail = instance->roomPrevious;
    instance->roomNext = instance->roomPrevious = nullptr;
    instance->roomList = ROOM_LIST_NONE;
    --count;
}

}  // namespace

bool RoomInstances_Unlink(CRoomData* room, CInstance* instance)
{
    if (!room) return false;
    const bool linked = instance->roomPrevious ? instance->roomPrevious->roomNext == instance
                                               : room->activeHead == instance;
    if (!linked) return false;
    // Keep the runs whole: a neighbour takes over an end the instance held,
    // and the runs on either side join when they become neighbours with
    // equal sortDepths (which only a list out of order can give).
    CInstance* before = instance->roomPrevious;
    CInstance* next = instance->roomNext;
    const bool first = !before || before->sortDepth != instance->sortDepth;
    const bool last = !next || next->sortDepth != instance->sortDepth;
    if (first && !last) {
        next->depthRunLast = instance->depthRunLast;
        next->depthRunLast->depthRunFirst = next;
    } else if (!first && last) {
        before->depthRunFirst = instance->depthRunFirst;
        before->depthRunFirst->depthRunLast = before;
    } else if (first && last && before && next && before->sortDepth == next->sortDepth) {
        before->depthRunFirst->depthRunLast = next->depthRunLast;
        next->depthRunLast->depthRunFirst = before->depthRunFirst;
    }
    UnlinkFrom(room->activeHead, room->activeTail, room->activeCount, instance);
    return true;
}

void RoomInstances_Remove(CRoomData* room, CInstance* instance, int disposeMode)
{
    RoomInstances_Unlink(room, instance);
    if (disposeMode == 1) delete instance;
    else if (disposeMode == 2) MemoryManager_FreeBlock(instance);
}

void RoomInstances_AppendDeactivated(CRoomData* room, CInstance* instance)
{
    if (!room) return;
    instance->roomNext = nullptr;
    instance->roomPrevious = room->deactivatedTail;
    if (room->deactivatedTail)
        room->deactivatedTail->roomNext = instance;
    else
        room->deactivatedHead = instance;
    room->deactivatedTail = instance;
    instance->roomList = ROOM_LIST_DEACTIVATED;
    ++room->deactivatedCount;
}

void RoomInstances_UnlinkDeactivated(CRoomData* room, CInstance* instance)
{
    if (room) UnlinkFrom(room->deactivatedHead, room->deactivatedTail, room->deactivatedCount, instance);
}

bool RoomInstances_HoldsActive(const CRoomData* room, const CInstance* instance)
{
    if (!room || !instance || instance->roomList != ROOM_LIST_ACTIVE) return false;
    return instance->roomPrevious ? instance->roomPrevious->roomNext == instance : room->activeHead == instance;
}

// Mend: a loaded state holds the last instance id issued, and an edited one
// may hold the largest int (so may an archive's header): the id after it
// overflowed, and the next instances took negative ids. The largest int
// itself is no id either: the layers' instance element map cannot hold it,
// and such an instance's element stayed on its layer after it was deleted.
// When no id is left up to the largest the map holds, -1: no instance is made.
// Nor is -1 an id (the one after a counter of -2, which an archive's header
// may hold): it is self to every query and what a creation that made none
// gives, and that map cannot hold it either. It is passed over, so that such
// a counter makes its next instance and -1 only ever answers none left.
int32_t NewInstanceId()
{
    if (NextInstanceId >= ID_MAP_LARGEST_ID) return -1;
    if (++NextInstanceId == -1) ++NextInstanceId;
    return NextInstanceId;
}

CInstance* RoomInstances_Create(CRoomData* room, float px, float py, int32_t objectIndex)
{
    const int32_t id = NewInstanceId();
    if (id == -1) return nullptr;
    auto* instance = new CInstance(px, py, id, objectIndex, true);
    instance->CreatePhysicsBody(room);
    RoomInstances_InsertByDepth(room, instance);
    InstanceIdMap_Get().Insert(instance->id, instance);
    if (LayersMode) Layer_AttachInstance(room, instance);
    CollisionTree_AddInstance(instance);
    return instance;
}

void RoomInstances_Delete(CRoomData* room, CInstance* instance)
{
    Layer_DetachInstance(room, instance);
    InstanceIdMap_Get().UnlinkValue(instance->id, instance);
    if (!instance->deactivated)
        RoomInstances_Unlink(room, instance);
    else
        RoomInstances_UnlinkDeactivated(room, instance);
    delete instance;
}

void Room_DeleteAllInstances(CRoomData* room)
{
    while (CInstance* instance = room->activeHead) {
        Layer_DetachInstance(room, instance);
        InstanceIdMap_Get().UnlinkValue(instance->id, instance);
        RoomInstances_Unlink(room, instance);
        delete instance;
    }
    while (CInstance* instance = room->deactivatedHead) {
        Layer_DetachInstance(room, instance);
        InstanceIdMap_Get().UnlinkValue(instance->id, instance);
        RoomInstances_UnlinkDeactivated(room, instance);
        delete instance;
    }
    room->activeCount = 0;
    room->deactivatedCount = 0;
}
