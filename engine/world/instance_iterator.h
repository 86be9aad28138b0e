// Turns a target (self, other, all, an instance id or an object with its
// descendants) into a sequence of instances, including instances whose
// object or activation changed during the current step and, on request,
// the room's deactivated instances. Callers skip destroyed or deactivated
// instances themselves where they need to.
//
//     InstanceIterator it;
//     InstanceIterator_Begin(&it, target, self, other, false);
//     for (CInstance* i; (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it)) ...
#pragma once

#include <cstdint>

struct CInstance;
class CObjectDef;
struct ObjectInstanceNode;

enum InstanceIteratorStage : int32_t {
    ITERATOR_ROOM_LIST = -2,
    ITERATOR_SINGLE = -1,
    ITERATOR_FAMILY = 0,
    ITERATOR_OBJECT_CHANGES = 1,
    ITERATOR_ACTIVATION_CHANGES = 2,
    ITERATOR_DEACTIVATED = 3,
    ITERATOR_FINISHED = 4,
};

struct InstanceIterator {
    ObjectInstanceNode* node;
    CInstance* roomCursor;
    CInstance* deactivatedCursor;
    CObjectDef* object;
    CInstance* single;
    int32_t target;
    int32_t stage;
    int32_t position;
    uint8_t includeDeactivated;
};

void InstanceIterator_Begin(InstanceIterator* it, int32_t target, CInstance* self, CInstance* other, bool includeDeactivated);
CInstance* InstanceIterator_Current(InstanceIterator* it);
void InstanceIterator_Next(InstanceIterator* it);
