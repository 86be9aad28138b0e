// The script call stack as scripts see it, and the debug built-ins over it.
#pragma once

#include "engine/runtime/value.h"

struct CInstance;

// Number of records on the chain from the current head.
int CallStack_Depth();

// debug_get_callstack(): one row of texts "name:line" (line = statement + 1;
// the bare name without a statement), newest first, then the number 0.
void F_DebugGetCallstack(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Registers the debug built-ins of the runtime (debug_get_callstack).
void Debug_RegisterBuiltins();
