#include "engine/world/object_lists.h"

#include <algorithm>
#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/world/collision_tree.h"
#include "engine/world/object.h"

ObjectEventList ObjectEventLists[14][OBJECT_LIST_SUBTYPES] = {};
int32_t ObjectEventCounts[14][OBJECT_LIST_SUBTYPES] = {};
CollisionPairListRecord CollisionPairList = {nullptr, 0, 0};

namespace {

constexpr int32_t LIST_GROWTH = 5;

void Append(int32_t type, int32_t subtype, int32_t objectIndex)
{
    ObjectEventList& list = ObjectEventLists[type][subtype];
    int32_t& count = ObjectEventCounts[type][subtype];
    if (count >= list.capacity) {
        int32_t grown = list.capacity + LIST_GROWTH;
        auto* items = static_cast<int32_t*>(MemoryManager_AllocBlock(sizeof(int32_t) * size_t(grown), __FILE__, __LINE__, false));
        if (count) std::memcpy(items, list.items, sizeof(int32_t) * size_t(count));
        MemoryManager_FreeBlock(list.items);
        list.items = items;
        list.capacity = grown;
    }
    list.items[count++] = objectIndex;
}

void ClearCounts(int32_t type)
{
    for (int32_t& c : ObjectEventCounts[type]) c = 0;
}

void AppendPair(const CollisionPair& pair)
{
    CollisionPairListRecord& list = CollisionPairList;
    if (list.count >= list.capacity) {
        int32_t grown = list.capacity + LIST_GROWTH;
        auto* items = static_cast<CollisionPair*>(
            MemoryManager_AllocBlock(sizeof(CollisionPair) * size_t(grown), __FILE__, __LINE__, false));
        if (list.count) std::memcpy(items, list.items, sizeof(CollisionPair) * size_t(list.count));
        MemoryManager_FreeBlock(list.items);
        list.items = items;
        list.capacity = grown;
    }
    list.items[list.count++] = pair;
}

bool PairListed(int32_t a, int32_t b)
{
    for (int32_t k = 0; k < CollisionPairList.count; ++k)
        if (CollisionPairList.items[k].a == a && CollisionPairList.items[k].b == b) return true;
    return false;
}

}  // namespace

const int32_t* ObjectEventList_Items(int32_t type, int32_t subtype, int32_t* count)
{
    if (type < 0 || type >= 14 || subtype < 0 || subtype >= OBJECT_LIST_SUBTYPES) {
        *count = 0;
        return nullptr;
    }
    *count = ObjectEventCounts[type][subtype];
    return ObjectEventLists[type][subtype].items;
}

void Object_Lists_BuildType(int32_t type, int32_t highestSubtype)
{
    ClearCounts(type);
    for (int32_t subtype = 0; subtype <= highestSubtype && subtype < OBJECT_LIST_SUBTYPES; ++subtype)
        for (int32_t i = 0; i < ObjectCount; ++i) {
            CObjectDef* object = Object_Get(i);
            if (object && object->FindEventInherited(type, subtype)) Append(type, subtype, i);
        }
}

void Object_Lists_Rebuild()
{
    Object_EventsChanged();
    Object_Lists_BuildType(EVENT_CREATE, 0);
    Object_Lists_BuildType(EVENT_DESTROY, 0);
    Object_Lists_BuildType(EVENT_ALARM, 12);
    Object_Lists_BuildType(EVENT_STEP, 16);
    // Collisions go through the pair list.
    ClearCounts(EVENT_COLLISION);
    Object_Lists_BuildType(EVENT_KEYBOARD, 128);
    Object_Lists_BuildType(EVENT_MOUSE, 128);
    Object_Lists_BuildType(EVENT_OTHER, 128);
    Object_Lists_BuildType(EVENT_DRAW, 0);
    Object_Lists_BuildType(EVENT_KEYPRESS, 128);
    Object_Lists_BuildType(EVENT_KEYRELEASE, 128);
    Object_Lists_BuildType(EVENT_GESTURE, 128);
    Object_Lists_BuildCollisionPairs();
}

void Object_Lists_BuildCollisionPairs()
{
    MemoryManager_FreeBlock(CollisionPairList.items);
    CollisionPairList = {nullptr, 0, 0};

    bool someWithoutPhysics = false;
    for (int32_t i = 0; i < ObjectCount && !someWithoutPhysics; ++i) {
        CObjectDef* object = Object_Get(i);
        if (object && !object->physicsEnabled) someWithoutPhysics = true;
    }

    const bool treeMode = someWithoutPhysics && CollisionTree_Enabled();
    for (int32_t i = 0; i < ObjectCount; ++i) {
        CObjectDef* object = Object_Get(i);
        if (!object) continue;
        for (int32_t j = 0; j < ObjectCount; ++j) {
            if (!object->FindEventInherited(EVENT_COLLISION, j)) continue;
            CObjectDef* other = Object_Get(j);
            if (!treeMode && PairListed(std::min(i, j), std::max(i, j))) continue;
            object->flags |= OBJECT_COLLISION_PAIR;
            if (other) other->flags |= OBJECT_COLLISION_PAIR;
            // The tree finds candidates itself: only the flags are wanted.
            if (!treeMode) AppendPair({i, j, object, other, 1});
        }
    }
}

void Object_Lists_Free()
{
    for (auto& row : ObjectEventLists)
        for (ObjectEventList& list : row) {
            MemoryManager_FreeBlock(list.items);
            list = {0, nullptr};
        }
    // A count kept over a freed list would send the next dispatch into it.
    for (auto& row : ObjectEventCounts)
        for (int32_t& count : row) count = 0;
    MemoryManager_FreeBlock(CollisionPairList.items);
    CollisionPairList = {nullptr, 0, 0};
}
