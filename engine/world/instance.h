// Instances: live copies of objects with their position, motion, sprite and
// animation values, alarms, path and time-line state, flags and user
// variables; the instance-id map; the per-object own and family instance
// lists; the setters that keep coupled values consistent.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/assets/sprite.h"
#include "engine/base/hash.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/vt_object.h"

class CObjectDef;
class CRoomData;
struct CSkeletonState;
struct CPhysicsObject;
class CCode;
class IBuffer;
struct CInstance;

// An intrusive link of a list that knows its owner; self-linked and without
// owner when the instance is on no such list.
struct InstanceLink {
    InstanceLink* next;
    InstanceLink* previous;
    void* owner;
    CInstance* instance;

    void Reset(CInstance* holder)
    {
        next = previous = this;
        owner = nullptr;
        instance = holder;
    }
    bool Linked() const { return owner != nullptr; }
};

// The room list an instance is linked into.
enum InstanceRoomList : uint8_t { ROOM_LIST_NONE, ROOM_LIST_ACTIVE, ROOM_LIST_DEACTIVATED };

// Bumped by every per-instance event dispatch; an instance created during a
// dispatch carries a later stamp and is skipped by it.
extern uint64_t EventPassCounter;

struct CInstance : VTObjectBase {
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool link);
    ~CInstance() override;
    // Script-object mode: an accessor member for each per-instance built-in variable.
    void AddBuiltinAccessors();

    // Coupled setters: compare first, mark the box dirty and queue the
    // collision-tree update on a change.
    void SetPosition(float newX, float newY);
    void SetDirection(float d);
    void SetSpeed(float s);
    void SetHSpeed(float h);
    void SetVSpeed(float v);
    void SetImageXScale(float s);
    void SetImageYScale(float s);
    void SetImageAngle(float a);
    void SetMaskIndex(int32_t m);
    void SetSpriteIndex(int32_t s);
    void SetObjectIndex(int32_t o, bool link);
    void SetPathPosition(float p);
    void SetPathPositionPrevious(float p);
    void SetPathSpeed(float s) { path_speed = s; }
    int32_t GetAlarm(int32_t i) const { return i >= 0 && i < 12 ? alarm[i] : -1; }
    void SetAlarm(int32_t i, int32_t v)
    {
        if (i >= 0 && i < 12) alarm[i] = v;
    }
    void SetDeactivated(bool flag);

    int32_t GetImageNumber();
    // image_index rounded down to the frame drawn, truncated as script reals
    // are: not a number or one too large for an integer is the most negative.
    int32_t ImageFrame() const { return Real_TruncateToInt32(std::floor(double(image_index))); }
    CSkeletonState* GetSkeleton();

    void ComputeSpeedDirection();
    void ComputeHVSpeed();
    void AddMotion(float dir, float amount);
    void ApplyFriction();

    void StartPath(int32_t path, float speedValue, float scale, float orientation, bool relative, int32_t endAction);
    bool AdvancePath();

    void ChangeObject(int32_t o);
    void ApplyObjectChange();

    void CreatePhysicsBody(CRoomData* room);
    void RecreatePhysicsBody(CRoomData* room);

    void CopyFrom(CInstance* other, bool link);

    // The instance record of a saved game (room_save.cpp), written from the
    // room whose list holds it. Loading goes onto an instance constructed
    // without an object; link joins its object's lists unless the record says
    // it is deactivated.
    void SaveToBuffer(IBuffer* buffer, const CRoomData* room);
    void LoadFromBuffer(IBuffer* buffer, bool link);

    // Marks the box dirty and queues the collision-tree update.
    void BoxChanged();

    // Bounding box and collision tests.
    bool CollidesPoint(float px, float py, bool precise);
    bool CollidesRectangle(float x1, float y1, float x2, float y2, bool precise);
    bool CollidesEllipse(float x1, float y1, float x2, float y2, bool precise);
    bool CollidesLine(float x1, float y1, float x2, float y2, bool precise);
    bool CollidesMasks(CInstance* other, bool precise);

    bool Usable() const { return !destroyed && !deactivated; }
    InstanceBox Box() const { return {bbox_left, bbox_top, bbox_right, bbox_bottom}; }

    uint8_t bboxDirty;
    uint8_t visible, solid, persistent;
    uint8_t destroyed;
    uint8_t deactivated;
    uint8_t destroyStarted;
    uint8_t carriedIn;
    uint8_t created;
    uint64_t creationStamp;
    int32_t id;
    int32_t object_index;
    CObjectDef* object;
    CPhysicsObject* physicsObject;
    CSkeletonState* skeleton;
    int32_t sprite_index;
    float image_index;
    float image_speed;
    float image_xscale, image_yscale;
    float image_angle;
    float image_alpha;
    uint32_t image_blend;
    int32_t mask_index;
    uint8_t precise;
    float x, y;
    float xstart, ystart;
    float xprevious, yprevious;
    float direction;
    float speed;
    float friction;
    float gravity_direction;
    float gravity;
    float hspeed, vspeed;
    int32_t bbox_left, bbox_top, bbox_right, bbox_bottom;
    int32_t alarm[12];
    int32_t path_index;
    float path_position, path_positionprevious;
    float path_speed;
    float path_scale;
    float path_orientation;
    int32_t path_endaction;
    float pathOriginX, pathOriginY;
    int32_t timeline_index;
    float timelinePositionPrevious;
    float timeline_position;
    float timeline_speed;
    uint8_t timeline_running, timeline_loop;
    uint8_t outside;
    uint8_t mouseState = 2;      // mouse enter/leave: state (1 over, 2 outside) and change bits
    CCode* creationCode;
    CObjectDef* previousObject;
    int32_t layerId;
    uint8_t onLayer;
    // The layer a persistent instance goes back on when a room that has it
    // is entered: the one it was on when carried out of a room that had it,
    // kept while rooms without it put the instance by its depth (-1: none).
    // The game putting it on a layer or setting its depth forgets it; a copy
    // (instance_copy) takes it.
    int32_t carriedLayerId = -1;
    // The pass of the last layer draw walk that drew it (0: none).
    uint64_t layerWalkMark = 0;
    // Which of its room's lists roomNext and roomPrevious link the instance
    // into (`InstanceRoomList`): kept by the functions that link and unlink
    // it, so a look needs no walk of a list.
    uint8_t roomList;
    CInstance* roomNext;
    CInstance* roomPrevious;
    // The active list is made of runs of neighbours with equal sortDepth; the
    // first of a run knows its last and the last its first (what the others
    // hold is stale), so a search for a depth's place passes a run at once.
    CInstance* depthRunFirst;
    CInstance* depthRunLast;
    float sortDepth;
    float depth;
    int32_t collisionPass;
    InstanceLink treeLinks[3];   // the collision tree's pending lists
    InstanceLink withLink;       // the with statement's collection list
};

// ---- Instance-id map -----------------------------------------------------------

// Id -> instance, 512 buckets, made on first use.
Hash<CInstance>& InstanceIdMap_Get();
// Deletes every instance of the map, then clears it (shutdown).
void Instance_DestroyAll();

// ---- Object instance lists -------------------------------------------------------

struct ObjectInstanceNode {
    ObjectInstanceNode* next;
    ObjectInstanceNode* previous;
    CInstance* instance;
};
struct ObjectInstanceList {
    ObjectInstanceNode* head;
    ObjectInstanceNode* tail;
    int32_t count;
    uint64_t stamp;  // renewed by every change of the list; 0 for a list never changed
};
struct ObjectInstanceLists {
    ObjectInstanceList own;     // instances whose object is this one
    ObjectInstanceList family;  // instances of this object or any descendant
};

// Appends the instance to the object's own list and to the family list of
// the object and of each ancestor.
void Object_AddInstance(CObjectDef* object, CInstance* instance);
// Takes the first node of the instance out of those lists (nothing when absent).
void Object_RemoveInstance(CObjectDef* object, CInstance* instance);
// The head of an object's family or own list (null when empty).
ObjectInstanceNode* Object_FamilyHead(const CObjectDef* object);
ObjectInstanceNode* Object_OwnHead(const CObjectDef* object);
int32_t Object_FamilyCount(const CObjectDef* object);
// A value that differs after any change of the object's family list (an
// instance joined or left it): no two changes of any list share one.
uint64_t Object_FamilyStamp(const CObjectDef* object);
// Empties both lists of every object without touching the instances.
void Object_ClearAllInstanceLists();

// ---- Deferred instance lists ---------------------------------------------------------

// Instances whose activation, object or depth changed during a stage; the
// step applies them afterwards.
struct InstancePointerList {
    CInstance** items;
    int32_t capacity;
    int32_t count;

    void AddOnce(CInstance* instance);
    bool Contains(const CInstance* instance) const;
    // Removes the instance, compacting the array; false when absent.
    bool Remove(const CInstance* instance);
    void Clear() { count = 0; }
    void Free();
};
extern InstancePointerList DeferredActivationList;
extern InstancePointerList DeferredObjectChangeList;
extern InstancePointerList DeferredDepthList;

// ---- Room instance lists ---------------------------------------------------------

// Ordered by ascending sort depth; equal depths keep their insertion order.
void RoomInstances_InsertByDepth(CRoomData* room, CInstance* instance);
// True when the instance was on the room's active list and has left it. One
// the list does not hold (the placeholder instances layer and camera scripts
// run on) is left alone: unlinked by its empty links it would cut the list.
bool RoomInstances_Unlink(CRoomData* room, CInstance* instance);
// Unlinks, then deletes (mode 1) or frees (mode 2) the instance.
void RoomInstances_Remove(CRoomData* room, CInstance* instance, int disposeMode);
// The deactivated list keeps its order: append at the tail.
void RoomInstances_AppendDeactivated(CRoomData* room, CInstance* instance);
void RoomInstances_UnlinkDeactivated(CRoomData* room, CInstance* instance);
// True when the room's active list holds the instance (not its deactivated
// list, nor none). The deactivated flag does not tell: instance_deactivate_layer
// sets it alone, and the lists follow a flag only when the room next applies
// its activation changes.
bool RoomInstances_HoldsActive(const CRoomData* room, const CInstance* instance);

// The next instance id, counted as issued; -1 when none is left (no
// instance is then made).
int32_t NewInstanceId();
// Creates an instance in a played room: next instance id, physics body,
// active list by depth, id map, layer, collision tree. No event runs. Null
// when no id is left.
CInstance* RoomInstances_Create(CRoomData* room, float x, float y, int32_t objectIndex);
// Removes an instance from its layer, the id map and its room list, and deletes it.
void RoomInstances_Delete(CRoomData* room, CInstance* instance);

// ---- Bounding box ------------------------------------------------------------------

// The collision sprite: mask_index when it is 0 or more, else sprite_index.
CSprite* Instance_CollisionSprite(const CInstance* instance);
void Compute_BoundingBox(CInstance* instance, bool updateTree);
bool Collision_Instance(CInstance* instance, CInstance* other, bool precise);
