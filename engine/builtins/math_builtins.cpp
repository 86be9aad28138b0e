#include "engine/builtins/math_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/builtins/array_builtins.h"
#include "engine/builtins/random_builtins.h"
#include "engine/builtins/string_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"

double MathEpsilon = 1e-10;

namespace {

// Trigonometric results below this magnitude read as 0 (the single-precision
// value nearest 1e-5), so that sin(pi) and dcos(90) give exact zeros.
constexpr float kSmallResult = 0.00001f;

float SmallToZero(float r) { return std::fabs(r) < kSmallResult ? 0.0f : r; }

float DegreesToRadiansF(float x) { return static_cast<float>(x * kSinglePi / 180.0); }
float RadiansToDegreesF(float x) { return static_cast<float>(x * 180.0 / kSinglePi); }

void Real(RValue& result, double d) { result = Value_Real(d); }

// --- rounding and arithmetic ---------------------------------------------

void Abs(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, std::fabs(VTGR(args, 0))); }

void Round(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    // Halves go to even (the default rounding mode); the value passes through
    // a 32-bit integer, whose out-of-range result is the most negative one.
    double r = std::nearbyint(VTGR(args, 0));
    Real(result, r >= -2147483648.0 && r <= 2147483647.0 ? r : -2147483648.0);
}

void Floor(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, std::floor(VTGR(args, 0))); }
void Ceil(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, std::ceil(VTGR(args, 0))); }

void Sign(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double x = VTGR(args, 0);
    Real(result, x > 0 ? 1.0 : (x == 0 ? 0.0 : -1.0));
}

void Frac(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double x = VTGR(args, 0);
    Real(result, x - std::trunc(x));
}

void Sqrt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double x = VTGR(args, 0);
    if (x < 0) {
        Error_ReportRuntime("Cannot apply sqrt to negative number.", false);
        Real(result, 0.0);
        return;
    }
    Real(result, std::sqrt(x));
}

void Sqr(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double x = VTGR(args, 0);
    Real(result, x * x);
}

void Exp(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, std::exp(VTGR(args, 0))); }
void Ln(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, std::log(VTGR(args, 0))); }
void Log10(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, std::log10(VTGR(args, 0))); }
void Log2(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, std::log(VTGR(args, 0)) / std::log(2.0)); }

void Power(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double x = VTGR(args, 0);
    Real(result, std::pow(x, VTGR(args, 1)));
}

void Logn(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double base = VTGR(args, 0);
    Real(result, std::log(VTGR(args, 1)) / std::log(base));
}

void DegToRad(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, Math_DegToRad(VTGR(args, 0))); }
void RadToDeg(RValue& result, CInstance*, CInstance*, int, RValue* args) { Real(result, VTGR(args, 0) * 180.0 / kSinglePi); }

// --- trigonometry (single precision, small results read as 0) -------------

template <double (*F)(double)>
void Trig(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0);
    Real(result, SmallToZero(static_cast<float>(F(x))));
}

template <double (*F)(double)>
void TrigDegrees(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = DegreesToRadiansF(VTGF(args, 0));
    Real(result, SmallToZero(static_cast<float>(F(x))));
}

double SinD(double x) { return std::sin(x); }
double CosD(double x) { return std::cos(x); }
double TanD(double x) { return std::tan(x); }
double AsinD(double x) { return std::asin(x); }
double AcosD(double x) { return std::acos(x); }
double AtanD(double x) { return std::atan(x); }

template <double (*F)(double), bool Degrees>
void ArcChecked(RValue& result, const char* message, RValue* args)
{
    float x = VTGF(args, 0);
    if (x < -1.0f || x > 1.0f) {
        Error_ReportRuntime(message, false);
        Real(result, 0.0);
        return;
    }
    float r = static_cast<float>(F(x));
    if (Degrees) r = RadiansToDegreesF(r);
    Real(result, SmallToZero(r));
}

void Arcsin(RValue& result, CInstance*, CInstance*, int, RValue* args) { ArcChecked<AsinD, false>(result, "Error in function arcsin().", args); }
void Arccos(RValue& result, CInstance*, CInstance*, int, RValue* args) { ArcChecked<AcosD, false>(result, "Error in function arccos().", args); }
void Darcsin(RValue& result, CInstance*, CInstance*, int, RValue* args) { ArcChecked<AsinD, true>(result, "Error in function arcsin().", args); }
void Darccos(RValue& result, CInstance*, CInstance*, int, RValue* args) { ArcChecked<AcosD, true>(result, "Error in function arccos().", args); }

void Darctan(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float r = static_cast<float>(std::atan(VTGF(args, 0)));
    Real(result, SmallToZero(RadiansToDegreesF(r)));
}

void Arctan2(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float y = VTGF(args, 0);
    float x = VTGF(args, 1);
    Real(result, SmallToZero(static_cast<float>(std::atan2(y, x))));
}

void Darctan2(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float y = VTGF(args, 0);
    float x = VTGF(args, 1);
    float r = static_cast<float>(std::atan2(y, x));
    Real(result, SmallToZero(RadiansToDegreesF(r)));
}

// --- statistics and interpolation ------------------------------------------

// The argument with the smallest (largest) value, kind kept; ties keep the
// earliest. The result may hold a value already (direct entries).
template <typename ValueAt, typename ArgAt>
void Extreme(RValue* result, int count, ValueAt valueAt, ArgAt argAt, bool largest)
{
    if (count <= 0) {
        Value_Clear(result);
        *result = Value_Real(0.0);
        return;
    }
    int best = 0;
    double bestValue = valueAt(0);
    for (int i = 1; i < count; ++i) {
        double v = valueAt(i);
        if (largest ? v > bestValue : v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    RValue chosen;
    Value_CopyReference(&chosen, argAt(best));
    Value_Clear(result);
    *result = chosen;
}

void ExtremeOfArgs(RValue& result, int argc, RValue* args, bool largest)
{
    Extreme(&result, argc, [args](int i) { return VTGR(args, i); }, [args](int i) { return &args[i]; }, largest);
}

void MinBuiltin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { ExtremeOfArgs(result, argc, args, false); }
void MaxBuiltin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { ExtremeOfArgs(result, argc, args, true); }

void Min3(RValue& result, CInstance*, CInstance*, int, RValue* args) { ExtremeOfArgs(result, 3, args, false); }
void Max3(RValue& result, CInstance*, CInstance*, int, RValue* args) { ExtremeOfArgs(result, 3, args, true); }

void Mean(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc <= 0) { Real(result, 0.0); return; }
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += VTGR(args, i);
    Real(result, sum / argc);
}

void Median(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc <= 0) { Real(result, 0.0); return; }
    std::vector<double> values(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) values[static_cast<size_t>(i)] = VTGR(args, i);
    std::sort(values.begin(), values.end());
    Real(result, values[static_cast<size_t>(argc / 2)]);
}

void Clamp(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double v = VTGR(args, 0);
    double lo = VTGR(args, 1);
    double hi = VTGR(args, 2);
    Real(result, std::min(std::max(v, lo), hi));
}

void Lerp(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double a = VTGR(args, 0);
    double b = VTGR(args, 1);
    double t = VTGR(args, 2);
    Real(result, a + t * (b - a));
}

// --- geometry ----------------------------------------------------------------

void PointDistance(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float dx = VTGF(args, 2) - VTGF(args, 0);
    float dy = VTGF(args, 3) - VTGF(args, 1);
    Real(result, std::sqrt(dx * dx + dy * dy));
}

void PointDistance3d(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float dx = VTGF(args, 3) - VTGF(args, 0);
    float dy = VTGF(args, 4) - VTGF(args, 1);
    float dz = VTGF(args, 5) - VTGF(args, 2);
    Real(result, std::sqrt(dx * dx + dy * dy + dz * dz));
}

void PointDirection(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x1 = VTGF(args, 0);
    float y1 = VTGF(args, 1);
    float x2 = VTGF(args, 2);
    Real(result, Math_PointDirection(x1, y1, x2, VTGF(args, 3)));
}

void LengthdirX(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float length = VTGF(args, 0);
    Real(result, Math_LengthdirX(length, VTGF(args, 1)));
}

void LengthdirY(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float length = VTGF(args, 0);
    Real(result, Math_LengthdirY(length, VTGF(args, 1)));
}

void AngleDifference(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float a = VTGF(args, 0);
    float b = VTGF(args, 1);
    float d = a - b;
    d = std::fmod(d, 360.0f);
    d = d + 540.0f;
    d = std::fmod(d, 360.0f);
    Real(result, d - 180.0f);
}

void DotProduct(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double x1 = VTGR(args, 0), y1 = VTGR(args, 1), x2 = VTGR(args, 2), y2 = VTGR(args, 3);
    Real(result, x1 * x2 + y1 * y2);
}

void DotProduct3d(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double x1 = VTGR(args, 0), y1 = VTGR(args, 1), z1 = VTGR(args, 2);
    double x2 = VTGR(args, 3), y2 = VTGR(args, 4), z2 = VTGR(args, 5);
    Real(result, x1 * x2 + y1 * y2 + z1 * z2);
}

void DotProductNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x1 = VTGF(args, 0), y1 = VTGF(args, 1), x2 = VTGF(args, 2), y2 = VTGF(args, 3);
    float dot = x1 * x2 + y1 * y2;
    float l1 = std::sqrt(x1 * x1 + y1 * y1);
    float l2 = std::sqrt(x2 * x2 + y2 * y2);
    Real(result, dot / (l1 * l2));
}

void DotProduct3dNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x1 = VTGF(args, 0), y1 = VTGF(args, 1), z1 = VTGF(args, 2);
    float x2 = VTGF(args, 3), y2 = VTGF(args, 4), z2 = VTGF(args, 5);
    float dot = x1 * x2 + y1 * y2 + z1 * z2;
    float l1 = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1);
    float l2 = std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
    Real(result, dot / (l1 * l2));
}

// --- comparison epsilon ------------------------------------------------------

void MathSetEpsilon(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    double e = VTGR(args, 0);
    if (e < 0 || e >= 1) return;
    MathEpsilon = e == 0 ? 1e-11 : e;
}

void MathGetEpsilon(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, MathEpsilon); }

const BuiltinRow kRows[] = {
    {"abs", Abs, 1, 0},
    {"round", Round, 1, 0},
    {"floor", Floor, 1, 0},
    {"ceil", Ceil, 1, 0},
    {"sign", Sign, 1, 0},
    {"frac", Frac, 1, 0},
    {"sqrt", Sqrt, 1, 0},
    {"sqr", Sqr, 1, 0},
    {"exp", Exp, 1, 0},
    {"ln", Ln, 1, 0},
    {"log2", Log2, 1, 0},
    {"log10", Log10, 1, 0},
    {"sin", Trig<SinD>, 1, 0},
    {"cos", Trig<CosD>, 1, 0},
    {"tan", Trig<TanD>, 1, 0},
    {"arcsin", Arcsin, 1, 0},
    {"arccos", Arccos, 1, 0},
    {"arctan", Trig<AtanD>, 1, 0},
    {"arctan2", Arctan2, 2, 0},
    {"dsin", TrigDegrees<SinD>, 1, 0},
    {"dcos", TrigDegrees<CosD>, 1, 0},
    {"dtan", TrigDegrees<TanD>, 1, 0},
    {"darcsin", Darcsin, 1, 0},
    {"darccos", Darccos, 1, 0},
    {"darctan", Darctan, 1, 0},
    {"darctan2", Darctan2, 2, 0},
    {"degtorad", DegToRad, 1, 0},
    {"radtodeg", RadToDeg, 1, 0},
    {"power", Power, 2, 0},
    {"logn", Logn, 2, 0},
    {"min", MinBuiltin, -1, 0},
    {"max", MaxBuiltin, -1, 0},
    {"min3", Min3, 3, 0},
    {"max3", Max3, 3, 0},
    {"mean", Mean, -1, 0},
    {"median", Median, -1, 0},
    {"clamp", Clamp, 3, 1},
    {"lerp", Lerp, 3, 1},
    {"point_distance", PointDistance, 4, 0},
    {"point_direction", PointDirection, 4, 0},
    {"lengthdir_x", LengthdirX, 2, 0},
    {"lengthdir_y", LengthdirY, 2, 0},
    {"point_distance_3d", PointDistance3d, 6, 0},
    {"dot_product", DotProduct, 4, 0},
    {"dot_product_normalised", DotProductNormalised, 4, 0},
    {"dot_product_normalized", DotProductNormalised, 4, 0},
    {"dot_product_3d", DotProduct3d, 6, 0},
    {"dot_product_3d_normalised", DotProduct3dNormalised, 6, 0},
    {"dot_product_3d_normalized", DotProduct3dNormalised, 6, 0},
    {"math_set_epsilon", MathSetEpsilon, 1, 0},
    {"math_get_epsilon", MathGetEpsilon, 0, 0},
    {"angle_difference", AngleDifference, 2, 0},
};

// The group's table order; compiled code binds these names by position.
const char* const kGroupOrder[] = {
    "is_bool", "is_real", "is_string", "is_array", "is_undefined", "is_int32", "is_int64", "is_ptr", "is_vec3",
    "is_vec4", "is_matrix", "typeof", "array_length_1d", "array_length_2d", "array_height_2d", "array_get",
    "array_set", "array_set_pre", "array_set_post", "array_get_2D", "array_set_2D", "array_set_2D_pre",
    "array_set_2D_post", "array_equals", "array_create", "array_copy", "random", "random_range", "irandom",
    "irandom_range", "random_use_old_version", "random_set_seed", "random_get_seed", "randomize", "randomise",
    "abs", "round", "floor", "ceil", "sign", "frac", "sqrt", "sqr", "exp", "ln", "log2", "log10", "sin", "cos",
    "tan", "arcsin", "arccos", "arctan", "arctan2", "dsin", "dcos", "dtan", "darcsin", "darccos", "darctan",
    "darctan2", "degtorad", "radtodeg", "power", "logn", "min", "max", "min3", "max3", "mean", "median", "choose",
    "clamp", "lerp", "real", "string", "int64", "ptr", "string_format", "chr", "ansi_char", "ord",
    "string_length", "string_pos", "string_copy", "string_char_at", "string_ord_at", "string_byte_length",
    "string_byte_at", "string_set_byte_at", "string_delete", "string_insert", "string_lower", "string_upper",
    "string_repeat", "string_letters", "string_digits", "string_lettersdigits", "string_replace",
    "string_replace_all", "string_count", "string_hash_to_newline", "point_distance", "point_direction",
    "lengthdir_x", "lengthdir_y", "point_distance_3d", "dot_product", "dot_product_normalised",
    "dot_product_normalized", "dot_product_3d", "dot_product_3d_normalised", "dot_product_3d_normalized",
    "math_set_epsilon", "math_get_epsilon", "angle_difference",
};
static_assert(sizeof kGroupOrder / sizeof kGroupOrder[0] == 116);

}  // namespace

double Math_Abs(double x) { return std::fabs(x); }

void Math_Min(RValue* result, int count, RValue** args)
{
    Extreme(result, count, [args](int i) { return VTGR(args[i], 0); }, [args](int i) { return args[i]; }, false);
}

void Math_Max(RValue* result, int count, RValue** args)
{
    Extreme(result, count, [args](int i) { return VTGR(args[i], 0); }, [args](int i) { return args[i]; }, true);
}

float Math_PointDirection(float x1, float y1, float x2, float y2)
{
    float dx = x2 - x1;
    float dy = y2 - y1;
    if (dx == 0.0f) {
        if (dy > 0.0f) return 270.0f;
        if (dy < 0.0f) return 90.0f;
        return 0.0f;
    }
    float t = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    float a = static_cast<float>(t * 180.0 / kSinglePi);
    return a <= 0.0f ? -a : 360.0f - a;
}

const MathDetail::LengthdirTrig& MathDetail::TrigMiss(float direction, uint32_t bits)
{
    double s, c;
    ::sincos(static_cast<double>(DegreesToRadiansF(direction)), &s, &c);
    lastTrig = {bits, true, static_cast<float>(c), static_cast<float>(s)};
    return lastTrig;
}

double Math_DegToRad(double x) { return x * kSinglePi / 180.0; }

BuiltinRowSet MathBuiltins_Rows() { return BuiltinRows_Of(kRows); }

void Math_RegisterBuiltins()
{
    const BuiltinRowSet sets[] = {MathBuiltins_Rows(), RandomBuiltins_Rows(), StringBuiltins_Rows(), ArrayBuiltins_Rows()};
    BuiltinRows_RegisterInOrder(kGroupOrder, sizeof kGroupOrder / sizeof kGroupOrder[0], sets, sizeof sets / sizeof sets[0]);
}
