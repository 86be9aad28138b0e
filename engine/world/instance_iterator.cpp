// The instance iterator: room list, single instance, or an object's family
// list followed by the deferred object and activation changes and, when
// asked, the deactivated instances.
#include "engine/world/instance_iterator.h"

#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/runtime_services.h"

namespace {

// From the position on, the first instance of the list with exactly the
// target's object index; null at the end of the list.
CInstance* FindInDeferred(InstanceIterator* it, const InstancePointerList& list)
{
    for (; it->position < list.count; ++it->position)
        if (list.items[it->position]->object_index == it->target) return list.items[it->position];
    return nullptr;
}

bool MatchesDeactivated(const InstanceIterator* it, const CInstance* instance)
{
    if (instance->object_index == it->target) return true;
    return instance->object && instance->object->IsDescendantOf(it->target);
}

}  // namespace

void InstanceIterator_Begin(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other, bool includeDeactivated)
{
    *it = {};
    it->target = target;
    it->includeDeactivated = includeDeactivated;
    it->stage = ITERATOR_SINGLE;
    if (target == -1) {
        it->single = self;
    } else if (target == -2) {
        it->single = other;
    } else if (target == -3) {
        it->roomCursor = ActiveRoom ? ActiveRoom->activeHead : nullptr;
        it->stage = ITERATOR_ROOM_LIST;
    } else if (target >= 100000) {
        it->single = InstanceId_Lookup(target);
    } else {
        it->stage = ITERATOR_FAMILY;
        it->object = ObjectIndex_Lookup(target);
        if (it->object) {
            it->node = Object_FamilyHead(it->object);
            if (!it->node) it->stage = ITERATOR_OBJECT_CHANGES;
        }
    }
}

CInstance* InstanceIterator_Current(InstanceIterator* it)
{
    switch (it->stage) {
    case ITERATOR_ROOM_LIST:
        return it->roomCursor;
    case ITERATOR_SINGLE:
        return it->single;
    case ITERATOR_FAMILY:
        return it->node ? it->node->instance : nullptr;
    case ITERATOR_OBJECT_CHANGES:
        if (CInstance* found = FindInDeferred(it, DeferredObjectChangeList)) return found;
        it->position = 0;
        it->stage = ITERATOR_ACTIVATION_CHANGES;
        [[fallthrough]];
    case ITERATOR_ACTIVATION_CHANGES:
        if (CInstance* found = FindInDeferred(it, DeferredActivationList)) return found;
        it->position = 0;
        it->stage = ITERATOR_DEACTIVATED;
        if (!it->includeDeactivated) return nullptr;
        it->deactivatedCursor = ActiveRoom ? ActiveRoom->deactivatedHead : nullptr;
        [[fallthrough]];
    case ITERATOR_DEACTIVATED:
        if (!it->includeDeactivated) return nullptr;
        for (; it->deactivatedCursor; it->deactivatedCursor = it->deactivatedCursor->roomNext)
            if (MatchesDeactivated(it, it->deactivatedCursor)) return it->deactivatedCursor;
        return nullptr;
    default:
        return nullptr;
    }
}

void InstanceIterator_Next(InstanceIterator* it)
{
    switch (it->stage) {
    case ITERATOR_FAMILY:
        it->node = it->node ? it->node->next : nullptr;
        if (!it->node || !it->node->instance) {
            it->stage = ITERATOR_OBJECT_CHANGES;
            it->position = 0;
        }
        break;
    case ITERATOR_OBJECT_CHANGES:
        if (it->position < DeferredObjectChangeList.count) {
            ++it->position;
        } else {
            it->stage = ITERATOR_ACTIVATION_CHANGES;
            it->position = 0;
        }
        break;
    case ITERATOR_ACTIVATION_CHANGES:
        if (it->position < DeferredActivationList.count) {
            ++it->position;
        } else {
            it->stage = ITERATOR_DEACTIVATED;
            it->position = 0;
            it->deactivatedCursor = it->includeDeactivated && ActiveRoom ? ActiveRoom->deactivatedHead : nullptr;
        }
        break;
    case ITERATOR_DEACTIVATED:
        if (it->deactivatedCursor) it->deactivatedCursor = it->deactivatedCursor->roomNext;
        break;
    case ITERATOR_ROOM_LIST:
        if (it->roomCursor) it->roomCursor = it->roomCursor->roomNext;
        break;
    case ITERATOR_SINGLE:
        it->single = nullptr;
        break;
    default:
        break;
    }
}
