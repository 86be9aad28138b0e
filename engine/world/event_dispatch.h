// Event dispatch: finds the handler that applies to an instance along its
// object's parent chain (and, for collisions, along the other object's), runs
// it with the event context set, guards against runaway recursion, and holds
// back events while a room change is pending.
#pragma once

#include <cstdint>

struct CInstance;
class CEvent;

// Subtypes of the step event (type 3).
enum : int32_t {
    EV_STEP_NORMAL = 0,
    EV_STEP_BEGIN = 1,
    EV_STEP_END = 2,
};

// Subtypes of the Other event (type 7).
enum : int32_t {
    EV_OTHER_OUTSIDE = 0,
    EV_OTHER_BOUNDARY = 1,
    EV_OTHER_GAME_START = 2,
    EV_OTHER_GAME_END = 3,
    EV_OTHER_ROOM_START = 4,
    EV_OTHER_ROOM_END = 5,
    EV_OTHER_NO_MORE_LIVES = 6,
    EV_OTHER_ANIMATION_END = 7,
    EV_OTHER_END_OF_PATH = 8,
    EV_OTHER_NO_MORE_HEALTH = 9,
    EV_OTHER_USER0 = 10,
    EV_OTHER_CLOSE_BUTTON = 30,
    EV_OTHER_OUTSIDE_VIEW0 = 40,
    EV_OTHER_BOUNDARY_VIEW0 = 50,
    EV_OTHER_ANIMATION_UPDATE = 58,
    EV_OTHER_ASYNC_FIRST = 60,
    EV_OTHER_HTTP = 62,
    EV_OTHER_NETWORKING = 68,
    EV_OTHER_ASYNC_LAST = 75,
};

// Advanced at the start of every dispatch pass; every instance keeps the value
// it had at its creation, so a pass leaves out the instances its own handlers
// create.
extern uint64_t EventPassCounter;

// Nesting depth of PerformEvent; a handler nested deeper than the limit is
// refused with a fatal error.
extern int32_t PerformEventDepth;
constexpr int32_t PERFORM_EVENT_DEPTH_LIMIT = 32;

// Starts a dispatch pass: answers the counter's value before the pass. An
// instance whose creation stamp is greater was created during the pass.
inline uint64_t EventPass_Begin() { return EventPassCounter++; }

// The handler for (type, subtype) in the object's table or the nearest
// ancestor's; for a collision also the handlers written for ancestors of the
// other object. found receives the object whose table held it.
CEvent* Object_FindEventHandler(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* found);

// Lookup, depth check, event context and execution. Nothing when no handler applies.
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// PerformEvent behind the clean-up and the pending-room-change guards.
void Event_PerformGuarded(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// The main entry: self's own object, nothing for a null self.
void Instance_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// The event on every usable instance of the active room (nothing while a room
// change is pending).
void Room_PerformEventAll(int32_t type, int32_t subtype);
// The same for the events of leaving a room, each instance's with the
// pending room code cleared first: a change one of them asks for holds back
// none of the others'.
void Room_PerformLeavingEventAll(int32_t type, int32_t subtype);
// Runs one moment of a time line on self.
void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment);
