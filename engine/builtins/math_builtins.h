// The Math group: numeric, trigonometric, statistical and geometric built-ins,
// the comparison epsilon, and the registration of the whole group (which also
// holds the random, string, array and type built-ins).
#pragma once

#include <cstdint>

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/value.h"

constexpr double kSinglePi = 3.1415927410125732;  // pi as the single-precision value

// Registers the group's 116 built-ins in their table order.
void Math_RegisterBuiltins();

// Direct entries compiled game code calls with plain arguments.
double Math_Abs(double x);
void Math_Min(RValue* result, int count, RValue** args);
void Math_Max(RValue* result, int count, RValue** args);
float Math_PointDirection(float x1, float y1, float x2, float y2);
float Math_LengthdirX(float length, float direction);
float Math_LengthdirY(float length, float direction);
double Math_DegToRad(double x);

// The tolerance of compiled code's comparisons of reals (1e-10 at start);
// math_set_epsilon changes it.
extern double MathEpsilon;

BuiltinRowSet MathBuiltins_Rows();
