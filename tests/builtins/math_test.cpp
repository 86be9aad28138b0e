#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/builtins/math_builtins.h"
#include "engine/world/archive.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"

namespace {

constexpr double kPiF = 3.1415927410125732;

struct NumCase {
    const char* name;
    std::vector<double> args;
    double expected;
    double tolerance = 0;  // 0: exact
};

void CheckCases(const std::vector<NumCase>& cases)
{
    for (const NumCase& c : cases) {
        Val r = Call(c.name, std::vector<Val>(c.args.begin(), c.args.end()));
        std::string where = std::string(c.name) + "(";
        for (size_t i = 0; i < c.args.size(); ++i) where += (i ? ", " : "") + std::to_string(c.args[i]);
        where += ")";
        ASSERT_EQ(r.Kind(), VALUE_REAL) << where;
        if (c.tolerance == 0)
            EXPECT_EQ(r.Real(), c.expected) << where;
        else
            EXPECT_NEAR(r.Real(), c.expected, c.tolerance) << where;
    }
}

TEST(MathBuiltins, RoundingAndArithmetic)
{
    CheckCases({
        {"round", {2.5}, 2}, {"round", {3.5}, 4}, {"round", {-2.5}, -2}, {"round", {0.5}, 0},
        {"round", {-1.6}, -2}, {"round", {3e9}, -2147483648.0}, {"round", {-3e9}, -2147483648.0},
        {"floor", {-1.5}, -2}, {"ceil", {-1.5}, -1}, {"floor", {5e9 + 0.5}, 5e9}, {"ceil", {5e9 + 0.5}, 5e9 + 1},
        {"sign", {-3}, -1}, {"sign", {0}, 0}, {"sign", {0.001}, 1},
        {"frac", {2.75}, 0.75}, {"frac", {-2.75}, -0.75},
        {"abs", {-4}, 4}, {"sqrt", {16}, 4}, {"sqr", {-3}, 9}, {"exp", {0}, 1}, {"ln", {1}, 0},
        {"log10", {1000}, 3, 1e-12}, {"log2", {8}, 3, 1e-12}, {"power", {2, 10}, 1024}, {"logn", {2, 8}, 3, 1e-12},
        {"degtorad", {180}, kPiF}, {"radtodeg", {kPiF}, 180},
    });
}

TEST(MathBuiltins, TrigonometryInSinglePrecisionWithSmallResultsZero)
{
    CheckCases({
        {"sin", {kPiF}, 0}, {"cos", {0}, 1}, {"tan", {0}, 0},
        {"dcos", {90}, 0}, {"dsin", {30}, static_cast<double>(0.5f)}, {"dsin", {90}, 1}, {"dsin", {180}, 0},
        {"arcsin", {1}, static_cast<double>(static_cast<float>(1.5707963267948966))}, {"arccos", {1}, 0},
        {"darcsin", {1}, 90}, {"darccos", {0}, 90}, {"darccos", {1}, 0}, {"darctan", {1}, 45},
        {"arctan", {0}, 0}, {"arctan2", {0, -1}, kPiF}, {"darctan2", {1, 0}, 90}, {"darctan2", {-1, 0}, -90},
    });
    // Every result is a single-precision value.
    for (const char* name : {"sin", "cos", "tan", "dsin", "dcos", "dtan", "arctan", "darctan"}) {
        double r = Call(name, {0.3}).Real();
        EXPECT_EQ(r, static_cast<double>(static_cast<float>(r))) << name;
    }
}

TEST(MathBuiltins, StatisticsAndInterpolation)
{
    CheckCases({
        {"min", {2, 1, 5}, 1}, {"max", {2, 1, 5}, 5}, {"min3", {4, -1, 3}, -1}, {"max3", {4, -1, 3}, 4},
        {"mean", {1, 2, 3, 4}, 2.5}, {"mean", {}, 0}, {"median", {1, 2, 3, 4}, 3}, {"median", {5, 1, 3}, 3},
        {"median", {}, 0}, {"min", {}, 0},
        {"clamp", {5, 10, 0}, 0}, {"clamp", {5, 0, 10}, 5}, {"clamp", {-1, 0, 10}, 0}, {"clamp", {11, 0, 10}, 10},
        {"lerp", {0, 10, 1.5}, 15}, {"lerp", {2, 4, 0.5}, 3},
    });
    // Ties keep the earliest argument, kind included.
    Val tie = Call("min", {Val("1"), 1.0, 2.0});
    EXPECT_EQ(tie.Kind(), VALUE_STRING);
    Val later = Call("max", {1.0, Val("3"), 3.0});
    EXPECT_EQ(later.Kind(), VALUE_STRING);
}

TEST(MathBuiltins, GeometryInSinglePrecision)
{
    CheckCases({
        {"point_distance", {0, 0, 3, 4}, 5}, {"point_distance", {1, 1, 1, 1}, 0},
        {"point_distance", {0, 0, 1, 1}, static_cast<double>(std::sqrt(2.0f))},
        {"point_distance", {0, 0, 0.1, 0}, static_cast<double>(0.1f)},
        {"point_distance_3d", {0, 0, 0, 1, 2, 2}, 3},
        {"point_direction", {0, 0, 0, 0}, 0}, {"point_direction", {0, 0, 0, 5}, 270},
        {"point_direction", {0, 0, 0, -5}, 90}, {"point_direction", {0, 0, -1, 0}, 180},
        {"point_direction", {0, 0, 1, 0}, 0}, {"point_direction", {0, 0, 1, -1}, 45},
        {"point_direction", {0, 0, 1, 1}, 315}, {"point_direction", {0, 0, -1, 1}, 225},
        {"point_direction", {0, 0, -1, -1}, 135}, {"point_direction", {5, 5, 6, 5}, 0},
        {"lengthdir_x", {10, 90}, 0}, {"lengthdir_y", {10, 90}, -10}, {"lengthdir_x", {10, 0}, 10},
        {"lengthdir_y", {10, 0}, 0}, {"lengthdir_x", {10, 180}, -10}, {"lengthdir_y", {10, 270}, 10},
        {"lengthdir_x", {10, 45}, 7.0710678, 1e-6},
        {"angle_difference", {10, 350}, 20}, {"angle_difference", {350, 10}, -20},
        {"angle_difference", {180, 0}, -180}, {"angle_difference", {0, 180}, -180},
        {"angle_difference", {720, 0}, 0}, {"angle_difference", {-90, 90}, -180},
        {"dot_product", {1, 2, 3, 4}, 11}, {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32},
        {"dot_product_normalised", {1, 0, 0, 1}, 0}, {"dot_product_normalized", {2, 0, 3, 0}, 1},
        {"dot_product_3d_normalised", {0, 0, 2, 0, 0, -5}, -1},
    });
    // lengthdir keeps a real fraction; directions off the axes are float values.
    EXPECT_NE(Call("lengthdir_x", {10, 45}).Real(), 7.0);
    double d = Call("point_direction", {0, 0, 3, -1}).Real();
    EXPECT_EQ(d, static_cast<double>(static_cast<float>(d)));
    EXPECT_NEAR(d, 18.434948, 1e-5);
}

// The two-call formula lengthdir_x/y always had: separate cos and sin in
// double precision of the single-precision angle. Kept out of line so the
// compiler cannot merge the two into one sincos here.
[[gnu::noinline]] float ReferenceCos(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }
[[gnu::noinline]] float ReferenceSin(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }

float ReferenceSnap(float v)
{
    float whole = std::trunc(v);
    return std::fabs(v - whole) < 0.0001f ? whole : v;
}

// The bits of a result; every NaN reads the same, since compilers are free
// to choose the sign of a negated NaN (clang does).
uint32_t Bits(float f)
{
    if (std::isnan(f)) return 0x7FC00000u;
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(MathBuiltins, LengthdirGivesTheSameBitsAsSeparateSineAndCosine)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> directions = {0.0f,   -0.0f,  90.0f,  180.0f, 270.0f, 360.0f, 45.0f,  -90.0f,  -180.0f,
                                     720.0f, 1e-7f,  -1e-7f, 1e-40f, 89.99999f, 90.00001f, 1e7f, 1e30f, -1e30f,
                                     inf,    -inf,   std::numeric_limits<float>::quiet_NaN(), 33.3f, 359.999f};
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> wide(-1e6f, 1e6f), near(-720.0f, 720.0f);
    for (int i = 0; i < 5000; ++i) directions.push_back(i % 2 ? wide(rng) : near(rng));
    const float lengths[] = {10.0f, 1.0f, 12.5f, -3.25f, 0.0f};
    for (size_t i = 0; i < directions.size(); ++i) {
        const float dir = directions[i], other = directions[(i * 7 + 3) % directions.size()];
        const float length = lengths[i % 5];
        const float angle = static_cast<float>(dir * 3.1415927410125732 / 180.0);
        const float otherAngle = static_cast<float>(other * 3.1415927410125732 / 180.0);
        // Pairs on one direction, and calls that alternate directions.
        EXPECT_EQ(Bits(Math_LengthdirX(length, dir)), Bits(ReferenceSnap(length * ReferenceCos(angle)))) << dir;
        EXPECT_EQ(Bits(Math_LengthdirY(length, dir)), Bits(ReferenceSnap(-(length * ReferenceSin(angle))))) << dir;
        EXPECT_EQ(Bits(Math_LengthdirY(length, other)), Bits(ReferenceSnap(-(length * ReferenceSin(otherAngle))))) << other;
        EXPECT_EQ(Bits(Math_LengthdirX(length, dir)), Bits(ReferenceSnap(length * ReferenceCos(angle)))) << dir;
    }
}

TEST(MathBuiltins, DirectEntriesMatchTheBuiltins)
{
    const float points[][4] = {{0, 0, 3, -1}, {10, 20, -7, 4.5f}, {0, 0, 0, 0}, {1, 1, 1, 9}};
    for (const auto& p : points)
        EXPECT_EQ(Math_PointDirection(p[0], p[1], p[2], p[3]), Call("point_direction", {p[0], p[1], p[2], p[3]}).Real());
    for (float dir : {0.0f, 33.0f, 90.0f, 135.5f, 270.0f, -45.0f}) {
        EXPECT_EQ(Math_LengthdirX(12.5f, dir), Call("lengthdir_x", {12.5, dir}).Real()) << dir;
        EXPECT_EQ(Math_LengthdirY(12.5f, dir), Call("lengthdir_y", {12.5, dir}).Real()) << dir;
    }
    EXPECT_EQ(Math_Abs(-2.5), 2.5);
    EXPECT_EQ(Math_DegToRad(90), Call("degtorad", {90}).Real());

    Val a(3.0), b("2"), c(2.0);
    RValue* args[] = {&a.v, &b.v, &c.v};
    Val result(9.0);
    Math_Min(&result.v, 3, args);
    EXPECT_EQ(result.Kind(), VALUE_STRING);  // the earlier of the two smallest
    Math_Max(&result.v, 3, args);
    EXPECT_EQ(result.Real(), 3.0);
}

TEST(MathBuiltins, EpsilonAcceptsOnlyZeroToOne)
{
    EXPECT_EQ(Call("math_get_epsilon").Real(), 1e-10);
    Call("math_set_epsilon", {0});
    EXPECT_EQ(Call("math_get_epsilon").Real(), 1e-11);
    Call("math_set_epsilon", {2});
    Call("math_set_epsilon", {-0.5});
    Call("math_set_epsilon", {1});
    EXPECT_EQ(Call("math_get_epsilon").Real(), 1e-11);
    Call("math_set_epsilon", {0.25});
    EXPECT_EQ(MathEpsilon, 0.25);
    MathEpsilon = 1e-10;
}

TEST(MathBuiltins, DomainErrorsReportAndGiveZero)
{
    struct Case {
        const char* name;
        double arg;
        const char* message;
    } cases[] = {
        {"sqrt", -4, "Cannot apply sqrt to negative number."},
        {"arcsin", 2, "Error in function arcsin()."},
        {"darcsin", -1.5, "Error in function arcsin()."},
        {"arccos", 1.01, "Error in function arccos()."},
        {"darccos", -3, "Error in function arccos()."},
    };
    for (const Case& c : cases) {
        ErrorCapture errors;
        Val r = Call(c.name, {c.arg});
        EXPECT_EQ(errors.Last(), c.message) << c.name;
        EXPECT_FALSE(errors.LastFatal()) << c.name;  // the game goes on
        EXPECT_EQ(r.Real(), 0.0) << c.name;
    }
}

TEST(MathBuiltins, WrongArgumentKindsAreTheGettersErrors)
{
    ErrorCapture errors;
    EXPECT_EQ(Call("sin", {"abc"}).Real(), 0.0);
    EXPECT_EQ(errors.Last(), "sin argument 1 incorrect type (string) expecting a Number (VTGF)");
    EXPECT_EQ(Call("abs", {Val()}).Real(), 0.0);
    EXPECT_EQ(errors.Last(), "abs argument 1 incorrect type (undefined) expecting a Number (VTGR)");
    Call("point_distance", {0, 0, Val::Array(), 0});
    EXPECT_EQ(errors.Last(), "point_distance argument 3 incorrect type (array) expecting a Number (VTGF)");
}

TEST(MathRegistration, GroupOrderCountsAndFlags)
{
    static const char* const order[] = {
        "is_bool", "is_real", "is_string", "is_array", "is_undefined", "is_int32", "is_int64", "is_ptr", "is_vec3",
        "is_vec4", "is_matrix", "typeof", "array_length_1d", "array_length_2d", "array_height_2d", "array_get",
        "array_set", "array_set_pre", "array_set_post", "array_get_2D", "array_set_2D", "array_set_2D_pre",
        "array_set_2D_post", "array_equals", "array_create", "array_copy", "random", "random_range", "irandom",
        "irandom_range", "random_use_old_version", "random_set_seed", "random_get_seed", "randomize", "randomise",
        "abs", "round", "floor", "ceil", "sign", "frac", "sqrt", "sqr", "exp", "ln", "log2", "log10", "sin", "cos",
        "tan", "arcsin", "arccos", "arctan", "arctan2", "dsin", "dcos", "dtan", "darcsin", "darccos", "darctan",
        "darctan2", "degtorad", "radtodeg", "power", "logn", "min", "max", "min3", "max3", "mean", "median",
        "choose", "clamp", "lerp", "real", "string", "int64", "ptr", "string_format", "chr", "ansi_char", "ord",
        "string_length", "string_pos", "string_copy", "string_char_at", "string_ord_at", "string_byte_length",
        "string_byte_at", "string_set_byte_at", "string_delete", "string_insert", "string_lower", "string_upper",
        "string_repeat", "string_letters", "string_digits", "string_lettersdigits", "string_replace",
        "string_replace_all", "string_count", "string_hash_to_newline", "point_distance", "point_direction",
        "lengthdir_x", "lengthdir_y", "point_distance_3d", "dot_product", "dot_product_normalised",
        "dot_product_normalized", "dot_product_3d", "dot_product_3d_normalised", "dot_product_3d_normalized",
        "math_set_epsilon", "math_get_epsilon", "angle_difference",
    };
    int before = Code_Function_Count();
    Math_RegisterBuiltins();
    ASSERT_EQ(Code_Function_Count() - before, 116);
    for (int i = 0; i < 116; ++i) EXPECT_STREQ(Code_Function_Entry(before + i)->name, order[i]) << i;

    auto entry = [before](const char* name) {
        for (int i = before; i < Code_Function_Count(); ++i)
            if (std::strcmp(Code_Function_Entry(i)->name, name) == 0) return Code_Function_Entry(i);
        return static_cast<const BuiltinFunctionEntry*>(nullptr);
    };
    struct Expect {
        const char* name;
        int argumentCount;
        int flag;
    } expects[] = {
        {"clamp", 3, 1}, {"lerp", 3, 1}, {"choose", -1, 0}, {"min", -1, 0}, {"mean", -1, 0},
        {"array_create", -1, 0}, {"random", 1, 0}, {"irandom_range", 2, 0}, {"point_distance_3d", 6, 0},
        {"string_insert", 3, 0}, {"array_set_2D_post", 4, 0}, {"array_copy", 5, 0}, {"math_get_epsilon", 0, 0},
    };
    for (const Expect& e : expects) {
        const BuiltinFunctionEntry* found = entry(e.name);
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(found->argumentCount, e.argumentCount) << e.name;
        EXPECT_EQ(found->flag, e.flag) << e.name;
    }
    EXPECT_EQ(entry("randomize")->entryPoint, entry("randomise")->entryPoint);
    EXPECT_EQ(entry("dot_product_normalised")->entryPoint, entry("dot_product_normalized")->entryPoint);
}

TEST(MiscRegistration, ExternalCallsOnlyWhenAllowed)
{
    bool saved = ExternalCallsDisabled;
    for (bool disabled : {false, true}) {
        ExternalCallsDisabled = disabled;
        int before = Code_Function_Count();
        Misc_RegisterBuiltins();
        int added = Code_Function_Count() - before;
        EXPECT_EQ(added, disabled ? 75 : 96);
        const BuiltinFunctionEntry* first = Code_Function_Entry(before);
        EXPECT_STREQ(first->name, "event_inherited");
        int datesStart = before + (disabled ? 24 : 45);
        EXPECT_STREQ(Code_Function_Entry(datesStart - 1)->name, "clipboard_get_text");
        EXPECT_STREQ(Code_Function_Entry(datesStart)->name, "date_current_datetime");
        EXPECT_STREQ(Code_Function_Entry(datesStart + 48)->name, "date_get_timezone");
        const BuiltinFunctionEntry* last = Code_Function_Entry(Code_Function_Count() - 1);
        EXPECT_STREQ(last->name, "game_get_speed");
        EXPECT_EQ(last->flag, 1);
        if (!disabled) {
            EXPECT_STREQ(Code_Function_Entry(before + 4)->name, "external_define");
            EXPECT_EQ(Code_Function_Entry(before + 4)->flag, 1);
        }
    }
    ExternalCallsDisabled = saved;
}

// The results of the numeric group as an author reads them through typeof:
// numbers, on the error paths too; choose, min, max, min3 and max3 keep the
// chosen argument's kind, and give the number 0 without arguments;
// math_set_epsilon leaves the result undefined.
TEST(MathBuiltins, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    const Val big = Val::Raw(Value_Int64(5));
    std::vector<KindRow> rows = {
        {"choose", {"a"}, "string"},
        {"choose", {big}, "int64"},
        {"choose", {}, "number"},
        {"min", {"3"}, "string"},
        {"min", {}, "number"},
        {"max", {1, big}, "int64"},
        {"min3", {1, 2, Val::Raw(Value_Int64(-5))}, "int64"},
        {"max3", {"9", 2, 3}, "string"},
        {"mean", {}, "number"},
        {"median", {}, "number"},
        {"sqrt", {-1}, "number"},
        {"arcsin", {2}, "number"},
        {"darccos", {2}, "number"},
        {"random_get_seed", {}, "number"},
        {"randomize", {}, "number"},
        {"randomise", {}, "number"},
        {"math_get_epsilon", {}, "number"},
        {"math_set_epsilon", {1e-10}, "undefined"},
        {"math_set_epsilon", {2}, "undefined"},
    };
    for (const char* name : {"random", "irandom", "random_use_old_version", "random_set_seed", "abs", "round", "floor",
                             "ceil", "sign", "frac", "sqrt", "sqr", "exp", "ln", "log2", "log10", "sin", "cos", "tan",
                             "arcsin", "arccos", "arctan", "dsin", "dcos", "dtan", "darcsin", "darccos", "darctan",
                             "degtorad", "radtodeg"})
        rows.push_back({name, {0.5}, "number"});
    for (const char* name : {"random_range", "irandom_range", "arctan2", "darctan2", "power", "logn", "lengthdir_x",
                             "lengthdir_y", "angle_difference"})
        rows.push_back({name, {1, 2}, "number"});
    for (const char* name : {"min3", "max3", "clamp", "lerp"}) rows.push_back({name, {1, 2, 3}, "number"});
    for (const char* name : {"point_distance", "point_direction", "dot_product", "dot_product_normalised",
                             "dot_product_normalized"})
        rows.push_back({name, {1, 2, 3, 4}, "number"});
    for (const char* name : {"point_distance_3d", "dot_product_3d", "dot_product_3d_normalised",
                             "dot_product_3d_normalized", "mean", "median", "min", "max", "choose"})
        rows.push_back({name, {1, 2, 3, 4, 5, 6}, "number"});
    ExpectResultKinds(nullptr, rows);
    // The generator as a new process has it: the rows above seeded it from
    // the clock and turned the old version on, for every later test.
    Call("random_use_old_version", {0});
    Call("random_set_seed", {0});
}

}  // namespace
