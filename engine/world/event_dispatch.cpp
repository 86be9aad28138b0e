#include "engine/world/event_dispatch.h"

#include <vector>

#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/event_context.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/script.h"

uint64_t EventPassCounter = 0;
int32_t PerformEventDepth = 0;

namespace {

// A negative type has no row (it would index before the first): see
// Object_FindEventHandler.
CEvent* OwnHandler(CObjectDef* object, int32_t type, int32_t subtype)
{
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) return nullptr;
    const CEventRow& row = object->events[type];
    if (subtype >= row.count) return nullptr;
    CEvent* event = row.events[subtype];
    return event && event->IsPresent() ? event : nullptr;
}

// The object and its ancestors, nearest first. The step bound keeps a parent
// loop made at run time from hanging the lookup.
CEvent* FindInChain(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* found)
{
    int32_t index = objectIndex;
    CObjectDef* object = Object_Get(index);
    for (int32_t steps = 0; object && steps <= ObjectCount; ++steps) {
        if (CEvent* event = OwnHandler(object, type, subtype)) {
            *found = index;
            return event;
        }
        index = object->parentIndex;
        if (index < 0) break;
        object = Object_Get(index);
    }
    return nullptr;
}

}  // namespace

namespace {

CEvent* ResolveHandler(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* found)
{
    int32_t where = objectIndex;
    CEvent* event = FindInChain(objectIndex, type, subtype, &where);
    if (!event && type == EVENT_COLLISION) {
        // A handler written for an ancestor of the other object applies to
        // its children: nearest ancestor first, each with our whole chain.
        if (CObjectDef* other = Object_Get(subtype)) {
            int32_t ancestor = other->parentIndex;
            for (int32_t steps = 0; ancestor >= 0 && steps <= ObjectCount && !event; ++steps) {
                CObjectDef* a = Object_Get(ancestor);
                if (!a) break;
                event = FindInChain(objectIndex, type, ancestor, &where);
                ancestor = a->parentIndex;
            }
        }
    }
    *found = event ? where : objectIndex;
    return event;
}

// Handlers resolved once per (object, type, subtype) and kept until objects
// or their events change: the per-step stages ask for the same few handlers
// for every instance, and the lookup walks parent chains through the object
// table. Rows are object * EVENT_TYPE_COUNT + type, grown to the subtypes asked.
struct ResolvedHandler {
    uint64_t generation;   // ObjectEventsGeneration when resolved; 0 never
    CEvent* event;
    int32_t found;
};
constexpr int32_t kResolvedObjects = 1 << 16;
constexpr int32_t kResolvedSubtypes = 1 << 12;
std::vector<std::vector<ResolvedHandler>> Resolved;

}  // namespace

CEvent* Object_FindEventHandler(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* found)
{
    int32_t where = objectIndex;
    // No table holds such an event: a script asking one of an object for it
    // (event_perform with a negative subtype, say) is stopped as every event
    // lookup in an object's table is. An index that names no object has no
    // table to ask, and finds nothing quietly. Mend: a negative type is
    // stopped as a type above 13 is; it would index before the first row.
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) {
        if (Object_Get(objectIndex)) Error_ReportRuntime("Invalid event argument", true);
        if (found) *found = where;
        return nullptr;
    }
    if (objectIndex < 0 || objectIndex >= kResolvedObjects || type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 ||
        subtype >= kResolvedSubtypes) {
        CEvent* event = ResolveHandler(objectIndex, type, subtype, &where);
        if (found) *found = where;
        return event;
    }
    const size_t row = size_t(objectIndex) * EVENT_TYPE_COUNT + size_t(type);
    if (row < Resolved.size() && size_t(subtype) < Resolved[row].size()) {
        const ResolvedHandler& entry = Resolved[row][size_t(subtype)];
        if (entry.generation == ObjectEventsGeneration) {
            if (found) *found = entry.found;
            return entry.event;
        }
    }
    CEvent* event = ResolveHandler(objectIndex, type, subtype, &where);
    if (row >= Resolved.size()) Resolved.resize(row + 1);
    std::vector<ResolvedHandler>& handlers = Resolved[row];
    if (size_t(subtype) >= handlers.size()) handlers.resize(size_t(subtype) + 1, ResolvedHandler{0, nullptr, -1});
    handlers[size_t(subtype)] = {ObjectEventsGeneration, event, where};
    if (found) *found = where;
    return event;
}

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype)
{
    int32_t found = objectIndex;
    CEvent* handler = Object_FindEventHandler(objectIndex, type, subtype, &found);
    if (!handler) return;

    if (++PerformEventDepth > PERFORM_EVENT_DEPTH_LIMIT) {
        Error_ReportRuntime(
            "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting", true);
        --PerformEventDepth;
        return;
    }
    const int32_t savedType = EventType, savedSubtype = EventNumber, savedObject = EventObject;
    EventType = type;
    EventNumber = subtype;
    EventObject = found;
    handler->Execute(self, other);
    --PerformEventDepth;
    EventType = savedType;
    EventNumber = savedSubtype;
    EventObject = savedObject;
}

void Event_PerformGuarded(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype)
{
    if (type == EVENT_CLEAN_UP) {
        if (ErrorOccurred) return;
    } else if (PendingRoomCode != -1) {
        // While the room is about to change only what belongs to the next
        // room (persistent instances, persistent rooms) still lives, and only
        // its life-cycle events run.
        const bool persistentRoom = ActiveRoom && ActiveRoom->persistent;
        if (!(self && self->persistent) && !persistentRoom) return;
        if (type != EVENT_CREATE && type != EVENT_DESTROY && type != EVENT_ALARM && type != EVENT_OTHER) return;
    }
    PerformEvent(self, other, objectIndex, type, subtype);
}

void Instance_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t subtype)
{
    if (!self) return;
    Event_PerformGuarded(self, other, self->object_index, type, subtype);
}

namespace {

void PerformOnRoomInstances(int32_t type, int32_t subtype, bool clearPendingEach)
{
    for (CInstance* instance = ActiveRoom->activeHead; instance;) {
        CInstance* next = instance->roomNext;
        if (clearPendingEach) PendingRoomCode = -1;
        if (instance->Usable()) Event_PerformGuarded(instance, instance, instance->object_index, type, subtype);
        instance = next;
    }
}

}  // namespace

void Room_PerformEventAll(int32_t type, int32_t subtype)
{
    if (PendingRoomCode != -1 || !ActiveRoom) return;
    PerformOnRoomInstances(type, subtype, false);
}

void Room_PerformLeavingEventAll(int32_t type, int32_t subtype)
{
    if (ActiveRoom) PerformOnRoomInstances(type, subtype, true);
}

void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment)
{
    if (PendingRoomCode != -1) return;
    const RunServices& s = Run_Services;
    if (!s.timeLineMomentCount || !s.timeLineMomentCode || s.timeLineMomentCount(timeLine) < 0) return;
    const uintptr_t code = s.timeLineMomentCode(timeLine, moment);
    if (code == 0) return;

    const int32_t savedType = EventType, savedSubtype = EventNumber, savedObject = EventObject;
    EventObject = timeLine;
    EventType = EVENT_CONTEXT_TIME_LINE;
    EventNumber = s.timeLineMomentTime ? s.timeLineMomentTime(timeLine, moment) : 0;
    if (code & 1) {
        RValue result = Value_Undefined();
        Script_Run(int(code >> 1), self, other, 0, &result, nullptr);
        Value_Clear(&result);
    } else {
        reinterpret_cast<CEvent*>(code)->Execute(self, other);
    }
    EventType = savedType;
    EventNumber = savedSubtype;
    EventObject = savedObject;
}
