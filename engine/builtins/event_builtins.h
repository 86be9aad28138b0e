// The Misc group's event built-ins (performing events on the caller, the
// inherited handler, user events), alarms, and the debug output of scripts.
#pragma once

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/value.h"

// Prints the value's text and a line feed on the game console.
void Misc_ShowDebugMessage(const RValue* value);

BuiltinRowSet EventBuiltins_Rows();
