// The Math group: numeric, trigonometric, statistical and geometric built-ins,
// the comparison epsilon, and the registration of the whole group (which also
// holds the random, string, array and type built-ins).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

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
double Math_DegToRad(double x);

// lengthdir_x and lengthdir_y, inline: game code calls them every step.
namespace MathDetail {
// Lengths whose fraction is below this read as whole numbers, so axis-aligned
// directions give exact results.
inline constexpr float kLengthdirSnap = 0.0001f;
inline float SnapFraction(float v)
{
    float whole = std::trunc(v);
    return std::fabs(v - whole) < kLengthdirSnap ? whole : v;
}
// Game code asks for lengthdir_x and lengthdir_y of one direction in a row:
// one sincos serves both, and the last direction's pair is kept for the
// second call. sincos gives the same bits as separate sin and cos.
struct LengthdirTrig {
    uint32_t directionBits;
    bool valid;
    float cosine;
    float sine;
};
inline thread_local LengthdirTrig lastTrig{};
const LengthdirTrig& TrigMiss(float direction, uint32_t bits);
inline const LengthdirTrig& TrigOf(float direction)
{
    uint32_t bits;
    std::memcpy(&bits, &direction, sizeof bits);
    if (lastTrig.valid && lastTrig.directionBits == bits) return lastTrig;
    return TrigMiss(direction, bits);
}
}  // namespace MathDetail

inline float Math_LengthdirX(float length, float direction)
{
    return MathDetail::SnapFraction(length * MathDetail::TrigOf(direction).cosine);
}
inline float Math_LengthdirY(float length, float direction)
{
    return MathDetail::SnapFraction(-(length * MathDetail::TrigOf(direction).sine));
}

// The tolerance of compiled code's comparisons of reals (1e-10 at start);
// math_set_epsilon changes it.
extern double MathEpsilon;

BuiltinRowSet MathBuiltins_Rows();
