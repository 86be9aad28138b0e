// Conversions of values to reals, integers, pointers and booleans, the names
// of the kinds and the hash key of a value.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

// Truncation toward zero as the processor does it: NaN and reals outside the
// target range give the most negative integer.
inline int32_t Real_TruncateToInt32(double d)
{
    return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int32_t>(d) : INT32_MIN;
}
inline int64_t Real_TruncateToInt64(double d)
{
    return (d >= -9223372036854775808.0 && d < 9223372036854775808.0) ? static_cast<int64_t>(d) : INT64_MIN;
}
// A text read as a decimal integer, as strtol reads it with a 32-bit long:
// out-of-range texts saturate.
int32_t Text_ToInt32(const char* text);

// An array converts through its element [0][0], read for writing (an empty
// array becomes 1x1, a shared one is copied first); type errors are reported
// and give 0.
double Value_ToRealSlow(RValue* v);
inline double Value_ToReal(RValue* v)
{
    if (v->kind == VALUE_REAL) return v->real;
    return Value_ToRealSlow(v);
}
int32_t Value_ToInt32(RValue* v);
int64_t Value_ToInt64(RValue* v);
intptr_t Value_ToPointer(RValue* v);
bool Value_ToBool(RValue* v);

const char* Value_KindName(const RValue* v);
const char* Kind_Name(uint32_t kind);  // by the low 24 bits of a kind word

uint32_t Value_HashKey(const RValue* v);
