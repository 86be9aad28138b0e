// With iteration over self, other, all instances, an object's family or one
// instance id. Instances are gathered through a collection list threaded
// through each instance's own link, so an instance reached twice (its family
// list and a deferred list) is taken once. An object's gathering is kept and
// reused while it would come out the same.
#include "engine/world/with.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_access.h"

namespace {

// The list of targets that visit nobody but still need their terminator.
CInstance* nullEntry = nullptr;

struct WithCollectionList {
    InstanceLink sentinel;
    int32_t count;
    WithCollectionList() : sentinel{&sentinel, &sentinel, nullptr, nullptr}, count(0) {}
};
WithCollectionList collection;

void Collect(CInstance* instance)
{
    InstanceLink& link = instance->withLink;
    if (link.owner == &collection) {
        link.previous->next = link.next;
        link.next->previous = link.previous;
        --collection.count;
    }
    link.owner = &collection;
    link.previous = collection.sentinel.previous;
    link.next = &collection.sentinel;
    collection.sentinel.previous->next = &link;
    collection.sentinel.previous = &link;
    ++collection.count;
}

void CollectDeferred(const InstancePointerList& list, int32_t objectIndex)
{
    for (int32_t i = 0; i < list.count; ++i) {
        CInstance* instance = list.items[i];
        if (instance->Usable() && instance->object_index == objectIndex) Collect(instance);
    }
}

// Lists are reused: a with statement in every step would otherwise allocate
// and free a list each time. A list carries its capacity in the word before
// entry 0; ended statements park their lists here, most recent on top, and
// nested statements each take their own.
constexpr int32_t SPARE_LISTS = 8;
struct SpareLists {
    CInstance** lists[SPARE_LISTS];
    int32_t count;
};
SpareLists spares{};

size_t ListCapacity(CInstance** list)
{
    uintptr_t capacity;
    std::memcpy(&capacity, list - 1, sizeof capacity);
    return size_t(capacity);
}

void FreeList(CInstance** list) { std::free(list - 1); }

CInstance** AllocateList(int32_t n)
{
    if (spares.count > 0) {
        CInstance** list = spares.lists[--spares.count];
        if (ListCapacity(list) >= size_t(n)) return list;
        FreeList(list);
    }
    // Some headroom, so a family that grows by a few does not reallocate every step.
    const size_t capacity = size_t(n) + size_t(n) / 4 + 4;
    auto** block = static_cast<CInstance**>(std::malloc(sizeof(CInstance*) * (capacity + 1)));
    if (!block) Memory_OutOfMemory(sizeof(CInstance*) * (capacity + 1));
    const uintptr_t word = capacity;
    std::memcpy(block, &word, sizeof word);
    return block + 1;
}

void ReturnList(CInstance** list)
{
    if (spares.count < SPARE_LISTS)
        spares.lists[spares.count++] = list;
    else
        FreeList(list);
}

// The last gathering of an object's family. Taken again while the family
// list is unchanged (same stamp), nothing waits on the deferred lists and
// every instance of it is still usable (as all members were when it was
// kept): the family walk would then gather exactly these, in this order.
// A with over a large family every step copies a list instead of walking it.
struct KeptFamily {
    uint64_t stamp = 0;  // 0: nothing kept
    std::vector<CInstance*> instances;
};
std::vector<KeptFamily> keptFamilies;

bool NothingDeferred() { return DeferredObjectChangeList.count == 0 && DeferredActivationList.count == 0; }

// The list of a kept gathering, or null when it no longer holds.
CInstance** TakeKept(int32_t objectIndex, uint64_t stamp, int32_t& n)
{
    if (stamp == 0 || size_t(objectIndex) >= keptFamilies.size() || !NothingDeferred()) return nullptr;
    const KeptFamily& kept = keptFamilies[size_t(objectIndex)];
    if (kept.stamp != stamp) return nullptr;
    n = int32_t(kept.instances.size());
    CInstance** list = AllocateList(n + 1);
    list[0] = nullptr;
    bool usable = true;
    // Entry k + 1 holds instance k; the last one goes past the walked entries
    // (it is the first self) and is checked with the others.
    for (int32_t k = 0; k < n; ++k) {
        CInstance* instance = kept.instances[size_t(k)];
        usable &= instance->Usable();
        list[k + 1] = instance;
    }
    if (usable) return list;
    ReturnList(list);
    return nullptr;
}

void Keep(int32_t objectIndex, uint64_t stamp, CInstance** list, int32_t n, CInstance* last)
{
    if (size_t(objectIndex) >= keptFamilies.size()) keptFamilies.resize(size_t(objectIndex) + 1);
    KeptFamily& kept = keptFamilies[size_t(objectIndex)];
    kept.stamp = stamp;
    kept.instances.assign(list + 1, list + n);
    kept.instances.push_back(last);
}

int32_t Single(WithLoopState* state, CInstance** self, CInstance** other, CInstance* newSelf)
{
    state->list = &nullEntry;
    state->cursor = &nullEntry + 1;
    *other = state->savedSelf;
    *self = newSelf;
    return 1;
}

}  // namespace

int32_t With_Begin(WithLoopState* state, CInstance** self, CInstance** other, int32_t target)
{
    *state = {*self, *other, nullptr, nullptr};
    switch (target) {
    case TARGET_SELF:
    case TARGET_BUILTIN:
        return Single(state, self, other, *self);
    case TARGET_OTHER:
        return Single(state, self, other, state->savedOther);
    case TARGET_ALL: {
        int32_t n = 0;
        CInstance* last = nullptr;
        if (ActiveRoom)
            for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
                if (i->Usable()) {
                    ++n;
                    last = i;
                }
        if (n == 0) return 0;
        CInstance** list = AllocateList(n);
        list[0] = nullptr;
        int32_t at = 1;
        for (CInstance* i = ActiveRoom->activeHead; i && at < n; i = i->roomNext)
            if (i->Usable()) list[at++] = i;
        state->list = list;
        state->cursor = list + n;
        *self = last;
        *other = state->savedSelf;
        return n;
    }
    case TARGET_NOONE:
    case TARGET_GLOBAL:
    case TARGET_LOCAL:
        return -1;
    default:
        break;
    }
    if (target < 0) return 0;
    if (target < TARGET_FIRST_INSTANCE_ID) return With_CollectObjectInstances(state, self, other, target);
    CInstance* instance = InstanceId_Lookup(target);
    if (!instance || !instance->Usable()) return 0;
    return Single(state, self, other, instance);
}

int32_t With_CollectObjectInstances(WithLoopState* state, CInstance** self, CInstance** other, int32_t objectIndex)
{
    CObjectDef* object = ObjectIndex_Lookup(objectIndex);
    if (!object) return 0;
    const uint64_t stamp = Object_FamilyStamp(object);
    int32_t n = 0;
    if (CInstance** list = TakeKept(objectIndex, stamp, n)) {
        state->list = list;
        state->cursor = list + n;
        *self = list[n];
        *other = state->savedSelf;
        return n;
    }
    bool allUsable = true;
    for (ObjectInstanceNode* node = Object_FamilyHead(object); node; node = node->next) {
        if (node->instance->Usable())
            Collect(node->instance);
        else
            allUsable = false;
    }
    const bool keep = allUsable && NothingDeferred();
    CollectDeferred(DeferredObjectChangeList, objectIndex);
    CollectDeferred(DeferredActivationList, objectIndex);
    n = collection.count;
    if (n == 0) return 0;
    CInstance** list = AllocateList(n);
    list[0] = nullptr;
    int32_t at = 1;
    InstanceLink* link = collection.sentinel.next;
    while (link != &collection.sentinel) {
        InstanceLink* next = link->next;
        if (at < n)
            list[at++] = link->instance;
        else
            *self = link->instance;
        link->Reset(link->instance);
        link = next;
    }
    collection.sentinel.next = collection.sentinel.previous = &collection.sentinel;
    collection.count = 0;
    if (keep) Keep(objectIndex, stamp, list, n, *self);
    state->list = list;
    state->cursor = list + n;
    *other = state->savedSelf;
    return n;
}

bool With_Next(WithLoopState* state, CInstance** self, CInstance**)
{
    if (!state->list || state->cursor <= state->list) return false;
    --state->cursor;
    CInstance* next = *state->cursor;
    if (!next) return false;
    *self = next;
    return true;
}

void With_End(WithLoopState* state, CInstance** self, CInstance** other)
{
    if (state->list && state->list != &nullEntry) ReturnList(state->list);
    state->list = nullptr;
    *self = state->savedSelf;
    *other = state->savedOther;
}
