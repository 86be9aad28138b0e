#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/runtime/value_operators.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/error_capture.h"

namespace {

RValue Tagged(RValue v, uint32_t tag)
{
    v.kind |= tag;
    return v;
}

// Runs one operator into a fresh result.
template <typename F>
RValue Apply(F op)
{
    RValue result;
    op(&result);
    return result;
}

}  // namespace

TEST(ValueOperators, ArithmeticKeepsTheLeftKind)
{
    RValue real = Value_Real(6);
    RValue boolean = Value_Bool(true);
    RValue i32 = Value_Int32(7);
    RValue i64 = Value_Int64(1LL << 40);
    RValue two = Value_Real(2);
    struct Case {
        const char* name;
        RValue result;
        uint32_t kind;
        double real;
        int64_t integer;
    } cases[] = {
        {"real+int", Apply([&](RValue* r) { Value_Add_ValueInt(r, &real, 3); }), VALUE_REAL, 9, 0},
        {"real+float", Apply([&](RValue* r) { Value_Add_ValueFloat(r, &real, 0.5f); }), VALUE_REAL, 6.5, 0},
        {"bool+int", Apply([&](RValue* r) { Value_Add_ValueInt(r, &boolean, 1); }), VALUE_BOOL, 2, 0},
        {"int32+real", Apply([&](RValue* r) { Value_Add_ValueReal(r, &i32, -2.9); }), VALUE_INT32, 0, 5},
        {"int64+int", Apply([&](RValue* r) { Value_Add_ValueInt(r, &i64, -1); }), VALUE_INT64, 0, (1LL << 40) - 1},
        {"int32-int", Apply([&](RValue* r) { Value_Sub_ValueInt(r, &i32, 10); }), VALUE_INT32, 0, -3},
        {"real-value", Apply([&](RValue* r) { Value_Sub_ValueValue(r, &real, &two); }), VALUE_REAL, 4, 0},
        {"int32*2.5", Apply([&](RValue* r) { Value_Mul_ValueReal(r, &i32, 2.5); }), VALUE_INT32, 0, 14},
        {"int64*value", Apply([&](RValue* r) { Value_Mul_ValueValue(r, &i64, &two); }), VALUE_INT64, 0, 1LL << 41},
        {"bool*int", Apply([&](RValue* r) { Value_Mul_ValueInt(r, &boolean, 3); }), VALUE_BOOL, 3, 0},
        {"int32/2", Apply([&](RValue* r) { Value_Div_ValueReal(r, &i32, 2); }), VALUE_INT32, 0, 3},
        {"int32/-2", Apply([&](RValue* r) { Value_Div_ValueReal(r, &i32, -2); }), VALUE_INT32, 0, -3},
        {"real/value", Apply([&](RValue* r) { Value_Div_ValueValue(r, &real, &two); }), VALUE_REAL, 3, 0},
        {"int-value", Apply([&](RValue* r) { Value_Sub_IntValue(r, 1, &i32); }), VALUE_REAL, -6, 0},
        {"real*value", Apply([&](RValue* r) { Value_Mul_RealValue(r, 0.5, &i64); }), VALUE_REAL, 549755813888.0, 0},
        {"real/value", Apply([&](RValue* r) { Value_Div_RealValue(r, 1, &two); }), VALUE_REAL, 0.5, 0},
        {"int+value", Apply([&](RValue* r) { Value_Add_IntValue(r, 1, &boolean); }), VALUE_REAL, 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.kind, c.kind) << c.name;
        if (c.kind == VALUE_REAL || c.kind == VALUE_BOOL) {
            EXPECT_EQ(c.result.real, c.real) << c.name;
        } else if (c.kind == VALUE_INT32) {
            EXPECT_EQ(c.result.v32, c.integer) << c.name;
        } else {
            EXPECT_EQ(c.result.v64, c.integer) << c.name;
        }
    }
}

TEST(ValueOperators, RealResultsAreWrittenWholeWithTheLeftFlags)
{
    RValue left = Value_Real(1.5);
    left.flags = 7;
    RValue result;
    std::memset(static_cast<void*>(&result), 0xAB, sizeof result);
    Value_Add_ValueReal(&result, &left, 0.25);
    EXPECT_EQ(result.real, 1.75);
    EXPECT_EQ(result.flags, 7u);
    EXPECT_EQ(result.kind, uint32_t(VALUE_REAL));
    // The bits of the real pass unchanged, the sign of zero included.
    Value_StoreReal(&result, -0.0, 3);
    EXPECT_TRUE(std::signbit(result.real));
    EXPECT_EQ(result.flags, 3u);
    EXPECT_EQ(result.kind, uint32_t(VALUE_REAL));
}

TEST(ValueOperators, IntegersWrapAround)
{
    RValue max32 = Value_Int32(INT32_MAX);
    RValue min32 = Value_Int32(INT32_MIN);
    RValue max64 = Value_Int64(INT64_MAX);
    RValue minusOne = Value_Real(-1);
    RValue r;
    EXPECT_EQ(Value_Add_ValueInt(&r, &max32, 1)->v32, INT32_MIN);
    EXPECT_EQ(r.kind, VALUE_INT32);
    EXPECT_EQ(Value_Mul_ValueInt(&r, &max32, 2)->v32, -2);
    EXPECT_EQ(Value_Add_ValueInt(&r, &max64, 1)->v64, INT64_MIN);
    EXPECT_EQ(Value_Div_ValueValue(&r, &min32, &minusOne)->v32, INT32_MIN);

    RValue counter = Value_Int32(INT32_MAX);
    Value_PostIncrement(&r, &counter);
    EXPECT_EQ(r.v32, INT32_MAX);
    EXPECT_EQ(counter.v32, INT32_MIN);
}

TEST(ValueOperators, IntegerDivisionByZeroReportsAndKeepsTheLeft)
{
    ErrorCapture errors;
    RValue i32 = Value_Int32(9);
    RValue i64 = Value_Int64(9);
    RValue r;
    Value_Div_ValueReal(&r, &i32, 0.5);  // the divisor converts to 0
    EXPECT_EQ(errors.Last(), "DoDiv :: Divide by zero");
    EXPECT_EQ(r.kind, VALUE_INT32);
    EXPECT_EQ(r.v32, 9);
    RValue zero = Value_Real(0);
    Value_Div_ValueValue(&r, &i64, &zero);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(r.v64, 9);

    // Real division by zero is IEEE, without a report.
    RValue one = Value_Real(1);
    EXPECT_TRUE(std::isinf(Value_Div_ValueReal(&r, &one, 0)->real));
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(ValueOperators, StringsConcatenateOrRefuseNumbers)
{
    ErrorCapture errors;
    ScopedValue three(StringValue("3")), ab(StringValue("ab")), cd(StringValue("cd"));

    RValue r;
    Value_Add_IntValue(&r, 5, three.get());
    EXPECT_EQ(r.kind, VALUE_REAL);
    EXPECT_EQ(r.real, 8.0);

    {
        ScopedValue s;
        Value_Add_ValueInt(s.get(), three.get(), 5);
        EXPECT_EQ(errors.Last(), "unable to add a number to string");
        EXPECT_STREQ(Value_StringText(s.get()), "3");
        EXPECT_EQ(three->str->refCount, 2);
    }
    {
        ScopedValue s;
        Value_Add_ValueValue(s.get(), ab.get(), cd.get());
        EXPECT_STREQ(Value_StringText(s.get()), "abcd");
        EXPECT_EQ(ab->str->refCount, 1);
    }
    {
        ScopedValue s;
        RValue one = Value_Real(1);
        size_t before = errors.Count();
        Value_Add_ValueValue(s.get(), ab.get(), &one);
        EXPECT_EQ(errors.Count(), before + 1);
        EXPECT_EQ(errors.Last(), "unable to add a number to string");
        EXPECT_STREQ(Value_StringText(s.get()), "ab");
    }

    // s += s reads both texts before letting go of the left.
    Value_AddAssign(ab.get(), ab.get());
    EXPECT_STREQ(Value_StringText(ab.get()), "abab");
    EXPECT_EQ(ab->str->length, 4);

    // Missing texts count as empty; two of them stay without text.
    ScopedValue none1, none2;
    none1->kind = VALUE_STRING;
    none2->kind = VALUE_STRING;
    Value_AddAssign(none1.get(), none2.get());
    ASSERT_NE(none1->str, nullptr);
    EXPECT_EQ(none1->str->text, nullptr);
    Value_AddAssign(none1.get(), cd.get());
    EXPECT_STREQ(Value_StringText(none1.get()), "cd");
}

TEST(ValueOperators, TaggedValuesPassTheConstantAdditionOnly)
{
    RValue mapIndex = Tagged(Value_Real(4), KIND_TAG_MAP);
    RValue r;
    Value_Add_ValueInt(&r, &mapIndex, 3);
    EXPECT_EQ(r.kind, mapIndex.kind);
    EXPECT_EQ(r.real, 4.0);
    Value_Mul_ValueInt(&r, &mapIndex, 3);
    EXPECT_EQ(r.kind, mapIndex.kind);
    EXPECT_EQ(r.real, 12.0);

    ErrorCapture errors;
    ScopedValue taggedString(StringValue("s"));
    taggedString->kind |= KIND_TAG_LIST;
    ScopedValue copy;
    Value_Add_ValueInt(copy.get(), taggedString.get(), 1);  // a copy, no error
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(copy->str, taggedString->str);
}

TEST(ValueOperators, BadOperandsNameOperatorTextsAndKinds)
{
    ErrorCapture errors;
    ScopedValue array;
    MakeRealArray(array.get(), {{1}});
    ScopedValue r;
    Value_Mul_ValueInt(r.get(), array.get(), 2);
    EXPECT_EQ(errors.Last(), "invalid type for *= lhs={ { 1 },  } (type=2), rhs=2 (type=0)");
    EXPECT_EQ(r->arr, array->arr);  // the result is a copy of the left
    EXPECT_EQ(array->arr->owner, array.get());
    {
        // An array nested as deep as a script can build it prints whole into
        // the report (which keeps its first 1023 characters).
        ScopedValue deep, product;
        MakeNestedArray(deep.get(), 100000, 1);
        Value_Mul_ValueInt(product.get(), deep.get(), 2);
        const std::string report = "invalid type for *= lhs=" + NestedArrayText(100000, "1") + " (type=2), rhs=2 (type=0)";
        EXPECT_EQ(errors.Last(), report.substr(0, 1023));
    }

    RValue undefined = Value_Undefined();
    RValue half = Value_Real(0.5);
    RValue plain;
    Value_Sub_ValueValue(&plain, &undefined, &half);
    EXPECT_EQ(errors.Last(), "invalid type for -= lhs=undefined (type=5), rhs=0.50 (type=0)");
    Value_Div_ValueReal(&plain, &undefined, 2);
    EXPECT_EQ(errors.Last(), "invalid type for /= lhs=undefined (type=5), rhs=2 (type=0)");
    RValue i32 = Value_Int32(3);
    Value_Add_ValueValue(&plain, &undefined, &i32);
    EXPECT_EQ(errors.Last(), "invalid type for += lhs=undefined (type=5), rhs=3 (type=7)");

    ScopedValue text(StringValue("abc"));
    ScopedValue old;
    Value_PostIncrement(old.get(), text.get());
    EXPECT_EQ(errors.Last(), "invalid type for ++ lhs=abc (type=1), rhs=abc (type=1)");
    EXPECT_STREQ(Value_StringText(old.get()), "abc");
    EXPECT_EQ(text->str->refCount, 2);

    // Constant-and-value forms only meet the conversion's errors.
    RValue unset = Value_Unset();
    Value_Sub_IntValue(&plain, 1, &unset);
    EXPECT_EQ(errors.Last(), "REAL argument is unset");
    EXPECT_EQ(plain.real, 1.0);
}

TEST(ValueCompare, ByPairOfKinds)
{
    ScopedValue a(StringValue("a")), b(StringValue("b")), high(StringValue("\xff")), empty(StringValue(""));
    ScopedValue noText, otherNoText, noPayload, arr1, arr2;
    noText->kind = VALUE_STRING;
    noText->str = RValueString_New(nullptr);
    otherNoText->kind = VALUE_STRING;
    otherNoText->str = RValueString_New(nullptr);
    noPayload->kind = VALUE_STRING;
    MakeRealArray(arr1.get(), {{1}});
    MakeRealArray(arr2.get(), {{1}});
    ScopedValue arr1Copy;
    Value_Assign(arr1Copy.get(), arr1.get());
    RValue nullKind = Value_Undefined();
    nullKind.kind = VALUE_NULL;
    int x[2];
    RValue lowPtr = Value_Pointer(&x[0]), highPtr = Value_Pointer(&x[1]);
    RValue bool2 = Value_Real(2);
    bool2.kind = VALUE_BOOL;
    RValue unset = Value_Unset();
    RValue nanBool = Value_Real(NAN);
    nanBool.kind = VALUE_BOOL;

    struct Case {
        const char* name;
        RValue left, right;
        double tolerance;
        int expected;
    } cases[] = {
        {"0.1+0.2 ~ 0.3", Value_Real(0.1 + 0.2), Value_Real(0.3), 0.00001, 0},
        {"0.1+0.2 vs 0.3 exact", Value_Real(0.1 + 0.2), Value_Real(0.3), 0, 1},
        {"less", Value_Real(1), Value_Real(2), 0, -1},
        {"NaN", Value_Real(NAN), Value_Real(1), 1e-10, 1},
        {"NaN bool (the general path)", nanBool, Value_Real(1), 1e-10, 1},
        {"int32 vs NaN (single)", Value_Int32(1), Value_Real(NAN), 1e-10, 1},
        {"bool 2 = 2", bool2, Value_Real(2), 0, 0},
        {"int32 2^24+1 = real 2^24 (single)", Value_Int32(16777217), Value_Real(16777216), 0, 0},
        {"real 1 < int32 2", Value_Real(1), Value_Int32(2), 0, -1},
        {"int32 exact", Value_Int32(3), Value_Int32(2), 0.5, 1},
        {"int32 = int64", Value_Int32(-1), Value_Int64(-1), 0, 0},
        {"int64 ignores tolerance", Value_Int64(5), Value_Real(6), 10, -1},
        {"real truncated vs int64", Value_Real(-4.5), Value_Int64(-4), 0, 0},
        {"int32 vs bool", Value_Int32(1), Value_Bool(true), 0, 0},
        {"strings", a.v, b.v, 0, -1},
        {"strings equal", b.v, b.v, 0, 0},
        {"unsigned bytes", high.v, a.v, 0, 1},
        {"missing text = empty", noText.v, empty.v, 0, 0},
        {"empty = missing text", empty.v, noText.v, 0, 0},
        {"missing text = itself", noText.v, noText.v, 0, 0},
        {"missing text = another missing text", noText.v, otherNoText.v, 0, 0},
        {"missing text vs text", noText.v, a.v, 0, 1},
        {"text vs missing text", a.v, noText.v, 0, 1},
        {"missing payload", noPayload.v, noPayload.v, 0, 1},
        {"same array payload", arr1.v, arr1Copy.v, 0, 0},
        {"other array payload", arr1.v, arr2.v, 0, 1},
        {"pointer below", lowPtr, highPtr, 0, 1},
        {"pointer above", highPtr, lowPtr, 0, -1},
        {"undefined", Value_Undefined(), Value_Undefined(), 0, 0},
        {"null null", nullKind, nullKind, 0, 1},
        {"number vs string", Value_Real(1), a.v, 0, -1},
        {"string vs number", a.v, Value_Real(1), 0, 1},
        {"number vs unset", Value_Real(1), unset, 0, -1},
        {"bool vs string", Value_Bool(false), a.v, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Value_Compare(&c.left, &c.right, c.tolerance), c.expected) << c.name;
}
