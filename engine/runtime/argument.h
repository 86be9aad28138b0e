// Argument getters of built-in functions: (arguments, zero-based index) ->
// the argument as the built-in needs it. A wrong kind is a runtime error that
// names the running built-in and the argument; the getter then gives its
// default.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

double VTGR(const RValue* args, int index);
float VTGF(const RValue* args, int index);
int32_t VTGI32(const RValue* args, int index);
uint32_t VTGU32(const RValue* args, int index);
int64_t Arg_GetInt64(const RValue* args, int index);
bool VTGB(const RValue* args, int index);
intptr_t Arg_GetPointer(const RValue* args, int index);  // full pointer width; -1 on a wrong kind
const char* VTGS(const RValue* args, int index);         // null for a missing text or an object
