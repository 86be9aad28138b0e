// The "Action.." group: one built-in per block of the drag-and-drop action
// vocabulary. Most act on the calling instance and honour one shared
// "relative" switch (ActionRelative, also read by the argument_relative
// variable), which adds the instance's current value to the one given.
#pragma once

#include <cstdint>
#include <string>

#include "engine/builtins/builtin_rows.h"

struct CInstance;
struct RValue;

// Resets the particle state, then registers the group's 136 names in order.
void Action_RegisterBuiltins();
// The direct entry of compiled scripts: destroys the instance as
// action_kill_object does (Destroy, then Clean Up, once).
void Action_KillObject(CInstance* instance);
// The value's text as the message, question and text actions show it: each
// "#" a line break.
std::string Action_MessageText(RValue* value);

BuiltinRowSet ActionMotionBuiltins_Rows();
BuiltinRowSet ActionTestBuiltins_Rows();
// Forgets the action particle system and its 32 slots.
void ActionParticles_Reset();
