// Random-number built-ins of the Math group and the direct entries compiled
// game code calls with plain arguments. Every draw comes from the engine's one
// generator, so the number and order of draws per call are fixed.
#pragma once

#include <cstdint>

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/value.h"

// random(x): one draw scaled into [0, x).
double Math_Random(double x);
// irandom(n): an integer between 0 and n inclusive (two draws).
int64_t Math_IRandom(int32_t n);
// choose: a copy of the argument with index Random_Int(count) (one draw).
void Math_Choose(RValue* result, int count, RValue** args);
// An integer in [0, |span|) carrying the sign of span, from two draws.
int64_t Math_RandomSpan(int64_t span);

BuiltinRowSet RandomBuiltins_Rows();
