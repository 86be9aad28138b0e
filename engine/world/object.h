// Objects: the classes of instances, loaded from the archive's OBJT chunk or
// made by object_add, with their event tables and parent chains, kept in the
// object table keyed by object index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

struct CInstance;
class CCode;

// Event types; the subtype meaning depends on the type (collision: the other
// object's index, alarm: the alarm number, step: normal/begin/end, ...).
enum EventType : int32_t {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_UNUSED = 11,
    EVENT_CLEAN_UP = 12,
    EVENT_GESTURE = 13,
};
constexpr int EVENT_TYPE_COUNT = 14;

// CObjectDef flags.
constexpr uint32_t OBJECT_SOLID = 0x1;
constexpr uint32_t OBJECT_VISIBLE = 0x2;
constexpr uint32_t OBJECT_PERSISTENT = 0x4;
constexpr uint32_t OBJECT_COLLISION_PAIR = 0x8;  // takes part in a collision pair
constexpr uint32_t OBJECT_COLLISIONS = 0x10;     // instances enter the collision tree
constexpr uint32_t OBJECT_FLAGS_RESET = OBJECT_VISIBLE | OBJECT_COLLISIONS;

// One event handler. It counts as present only when its text is set (an
// empty text when it was loaded with code).
class CEvent {
public:
    CEvent();
    virtual ~CEvent();

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    // actionList: archive offset of the event entry's action list.
    bool LoadFromChunk(uint32_t actionList, const uint8_t* archive);
    bool Prepare();
    bool Execute(CInstance* self, CInstance* other);
    void Clear();
    bool IsPresent() const { return text != nullptr; }

    CCode* code;
    const char* text;
};

// One row of the event table: events indexed by subtype; count is one more
// than the highest subtype held.
struct CEventRow {
    int32_t count;
    CEvent** events;
};

// The object's own-instance and family-instance lists. Shaped and kept by the
// instance code; the object only holds the pointer.
struct ObjectInstanceLists;
struct VariableLayout;

// Frees the list nodes (never the instances) and the lists record. Defined
// with the instance lists.
void ObjectInstanceLists_Free(ObjectInstanceLists* lists);
class CObjectDef;
// Gives the object the parent pointer, moving the instances of its family
// (its own and its descendants') from the family lists of its old ancestors
// to those of the new ones. Defined with the instance lists.
void ObjectInstanceLists_Reparent(CObjectDef* object, CObjectDef* parent);

class CObjectDef {
public:
    explicit CObjectDef(int index);
    virtual ~CObjectDef();

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    void Reset();
    void SetName(const char* text);   // copies; an empty text leaves no name
    void TakeName(char* text);        // stores an owned (memory-manager) text
    // entry: archive offset of the ObjectChunkEntry. False when the entry
    // reaches outside the archive (the fault is recorded by the archive).
    bool LoadFromChunk(uint32_t entry, const uint8_t* archive);
    bool PrepareEvents();

    CEvent* GetEvent(int type, int subtype);
    CEvent* FindEventInherited(int type, int subtype);
    bool HasEventInherited(int type, int subtype);
    bool IsDescendantOf(int objectIndex);
    // The parent index and, for an index from 0 to 999999, the parent object.
    void SetParent(int32_t index);

    uint32_t flags;
    int32_t sprite;
    int32_t depth;
    int32_t parentIndex;
    int32_t mask;
    char* name;
    int32_t index;
    uint8_t physicsEnabled;
    uint8_t physicsSensor;
    int32_t physicsShape;
    int32_t collisionGroup;
    float density;
    float restitution;
    float linearDamping;
    float angularDamping;
    float friction;
    uint8_t awake;
    uint8_t kinematic;
    int32_t shapePointCount;
    float* shapePoints;               // x, y pairs, C heap
    CObjectDef* parent;
    CEventRow events[EVENT_TYPE_COUNT];
    ObjectInstanceLists* instanceLists;  // null until the instance code links one
    // Where its instances keep their user variables; made by the first one.
    VariableLayout* variableLayout;

private:
    CEvent* FindInChain(int type, int subtype);
};

// Program-wide: set by the OBJT loader to the list length; the index that
// object_add gives next.
extern int32_t ObjectCount;
// An OBJT entry carried the sprite tag bit (shown by the debug overlay).
extern bool ObjectTagSeen;

// Advanced whenever an object's events or parent may have changed (loading,
// objects added or freed, a parent set, an event loaded, cleared or freed):
// event handlers resolved before it are looked up again.
extern uint64_t ObjectEventsGeneration;
inline void Object_EventsChanged() { ++ObjectEventsGeneration; }

void Object_ResetTable();
bool Object_Load(const uint8_t* chunk, uint32_t size, const uint8_t* archive);
void Object_ResolveParents();
bool Object_Prepare();
bool Object_Exists(int index);
CObjectDef* Object_Get(int index);          // null when no object is stored under the index
const char* Object_GetName(int index);      // "<undefined>" when there is no object
int Object_FindByName(const char* name);
int Object_Add();
bool Object_Delete(int index);
void Object_FreeTable();

// Walks the object table in table order (bucket by bucket, each bucket in
// insertion order): index order while there are fewer than 512 objects.
struct ObjectTableIterator {
    int32_t bucket;
    void* node;
};
CObjectDef* Object_TableFirst(ObjectTableIterator* it);
CObjectDef* Object_TableNext(ObjectTableIterator* it);
