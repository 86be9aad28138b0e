// The rooms' invariants checked at rest, for the fixtures of the room, layer
// and save tests: their step and built-in call helpers call this after each
// step and each call a row makes (not from inside an event, where the rooms
// pass through states the invariants do not describe).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/world/event_dispatch.h"
#include "engine/world/room_state_check.h"

inline void ExpectRoomsHold(const char* after)
{
    if (PerformEventDepth != 0) return;
    const std::string fault = RoomState_Check();
    if (!fault.empty()) ADD_FAILURE() << "after " << after << ": " << fault;
}
