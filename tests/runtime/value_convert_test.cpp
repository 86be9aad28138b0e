#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_convert.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/error_capture.h"

namespace {

RValue KindOnly(uint32_t kind)
{
    RValue v = Value_Undefined();
    v.kind = kind;
    return v;
}

}  // namespace

TEST(ValueKindName, NamesEveryKindAndIgnoresTags)
{
    const char* names[] = {"number", "string", "array", "ptr", "vec3", "undefined", "object", "int32",
                           "vec4", "vec44", "int64", "accessor", "null", "bool", "iterator"};
    for (uint32_t k = 0; k < 15; k++) {
        RValue v = KindOnly(k | KIND_TAG_LIST);
        EXPECT_STREQ(Value_KindName(&v), names[k]);
    }
    RValue unset = Value_Unset();
    EXPECT_STREQ(Value_KindName(&unset), "unknown");
    RValue fifteen = KindOnly(15);
    EXPECT_STREQ(Value_KindName(&fifteen), "unknown");
}

TEST(ValueConvert, EveryKindToRealIntegersAndPointer)
{
    struct Case {
        const char* name;
        RValue value;
        double real;
        int32_t i32;
        int64_t i64;
        intptr_t ptr;
    };
    const int64_t big = 0x123456789ALL;
    Case cases[] = {
        {"real", Value_Real(-2.75), -2.75, -2, -2, -2},
        {"bool", Value_Bool(true), 1, 1, 1, 1},
        {"undefined", Value_Undefined(), 0, 0, 0, 0},
        {"int32", Value_Int32(-7), -7, -7, -7, -7},
        {"int64", Value_Int64(big), static_cast<double>(big), 0x3456789A, big, static_cast<intptr_t>(big)},
        {"pointer", Value_Pointer(reinterpret_cast<void*>(big)), 0, 0x3456789A, big, static_cast<intptr_t>(big)},
        {"tagged real", Value_Real(4), 4, 4, 4, 4},
    };
    cases[6].value.kind |= KIND_TAG_MAP;
    ErrorCapture errors;
    for (Case& c : cases) {
        if (Value_Kind(&c.value) != VALUE_PTR) {
            EXPECT_EQ(Value_ToReal(&c.value), c.real) << c.name;
        }
        EXPECT_EQ(Value_ToInt32(&c.value), c.i32) << c.name;
        EXPECT_EQ(Value_ToInt64(&c.value), c.i64) << c.name;
        EXPECT_EQ(Value_ToPointer(&c.value), c.ptr) << c.name;
    }
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(ValueConvert, StringsGoThroughTheCLibrary)
{
    ScopedValue v(StringValue("12abc"));
    EXPECT_EQ(Value_ToReal(v.get()), 12.0);
    Value_SetString(v.get(), "abc");
    EXPECT_EQ(Value_ToReal(v.get()), 0.0);
    Value_SetString(v.get(), "0x10");
    EXPECT_EQ(Value_ToInt32(v.get()), 0);
    EXPECT_EQ(Value_ToPointer(v.get()), 16);
    Value_SetString(v.get(), "ff");
    EXPECT_EQ(Value_ToPointer(v.get()), 255);
    Value_SetString(v.get(), "99999999999");
    EXPECT_EQ(Value_ToInt32(v.get()), INT32_MAX);  // saturates like a 32-bit strtol
    EXPECT_EQ(Value_ToInt64(v.get()), 99999999999LL);
    Value_SetString(v.get(), nullptr);
    EXPECT_EQ(Value_ToReal(v.get()), 0.0);
    EXPECT_EQ(Value_ToInt64(v.get()), 0);
}

TEST(ValueConvert, RealTruncationOutOfRangeGivesTheMostNegative)
{
    EXPECT_EQ(Real_TruncateToInt32(-2.9), -2);
    EXPECT_EQ(Real_TruncateToInt32(1e10), INT32_MIN);
    EXPECT_EQ(Real_TruncateToInt32(NAN), INT32_MIN);
    EXPECT_EQ(Real_TruncateToInt32(2147483647.9), INT32_MAX);
    EXPECT_EQ(Real_TruncateToInt64(1e20), INT64_MIN);
    EXPECT_EQ(Real_TruncateToInt64(-INFINITY), INT64_MIN);

    RValue v = Value_Real(0.9);
    EXPECT_FALSE(Value_ToBool(&v));
    v.real = 1.0;
    EXPECT_TRUE(Value_ToBool(&v));
    v.real = -3;
    EXPECT_FALSE(Value_ToBool(&v));
}

TEST(ValueConvert, ErrorsNameTheConversionAndGiveZero)
{
    ErrorCapture errors;
    RValue unset = Value_Unset();
    RValue null = KindOnly(VALUE_NULL);
    struct Case {
        const char* unsetText;
        const char* wrongText;
        double (*convert)(RValue*);
    } cases[] = {
        {"REAL argument is unset", "REAL argument incorrect type 12", [](RValue* v) { return Value_ToReal(v); }},
        {"I32 argument is unset", "I32 argument incorrect type 12", [](RValue* v) { return double(Value_ToInt32(v)); }},
        {"I64 argument is unset", "I64 argument incorrect type 12", [](RValue* v) { return double(Value_ToInt64(v)); }},
        {"PTR argument is unset", "PTR argument incorrect type 12", [](RValue* v) { return double(Value_ToPointer(v)); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.convert(&unset), 0.0);
        EXPECT_EQ(errors.Last(), c.unsetText);
        EXPECT_EQ(c.convert(&null), 0.0);
        EXPECT_EQ(errors.Last(), c.wrongText);
    }
    RValue pointer = Value_Pointer(&errors);
    EXPECT_EQ(Value_ToReal(&pointer), 0.0);
    EXPECT_EQ(errors.Last(), "REAL argument incorrect type 3");
}

TEST(ValueConvert, ArrayConvertsThroughItsFirstElementForWriting)
{
    ScopedValue empty;
    empty->kind = VALUE_ARRAY;
    EXPECT_EQ(Value_ToReal(empty.get()), 0.0);
    ASSERT_NE(empty->arr, nullptr);
    ASSERT_EQ(empty->arr->rowCount, 1);
    EXPECT_EQ(empty->arr->rows[0].length, 1);

    // Nested at [0][0] is followed; a shared payload is copied for the reader.
    ScopedValue inner, outer, sharer;
    RValue text = StringValue("42");
    SetElement(inner.get(), 0, 0, text);
    Value_Free(&text);
    SetElement(outer.get(), 0, 0, inner.v);
    Value_Assign(sharer.get(), outer.get());
    EXPECT_EQ(Value_ToInt32(sharer.get()), 42);
    EXPECT_NE(sharer->arr, outer->arr);
}

TEST(ValueConvert, ArrayHoldingItselfAtTheFirstElementIsBounded)
{
    ErrorCapture errors;
    ScopedValue a;
    SetElement(a.get(), 0, 0, Value_Real(1));
    Value_ArraySet(a.get(), a.get(), 0);  // a[0][0] := a
    EXPECT_EQ(Value_ToReal(a.get()), 0.0);
    EXPECT_EQ(errors.Last(), "REAL argument incorrect type 2");
    EXPECT_EQ(Value_ToInt64(a.get()), 0);
    EXPECT_EQ(errors.Last(), "I64 argument incorrect type 2");
    // Break the cycle so the payload can be released.
    Value_Clear(&a->arr->rows[0].items[0]);

    // A chain of 30 whose last array holds the 21st: the array met again lies
    // deeper than the first steps of the descent, and is found all the same.
    std::deque<ScopedValue> chain(30);
    for (ScopedValue& link : chain) SetElement(link.get(), 0, 0, Value_Real(1));
    for (size_t i = 0; i < chain.size(); ++i)
        Value_ArraySet(chain[i].get(), chain[i + 1 < chain.size() ? i + 1 : 20].get(), 0);
    EXPECT_EQ(Value_ToInt32(chain[0].get()), 0);
    EXPECT_EQ(errors.Last(), "I32 argument incorrect type 2");
    for (ScopedValue& link : chain) Value_Clear(&link->arr->rows[0].items[0]);
}

TEST(ValueHashKey, ByKind)
{
    ErrorCapture errors;
    RValue real = Value_Real(7.9);
    EXPECT_EQ(Value_HashKey(&real), 7u);
    ScopedValue text(StringValue("abc"));
    EXPECT_EQ(Value_HashKey(text.get()), 0xCADBBE3Du);
    RValue noPayload = KindOnly(VALUE_STRING);
    EXPECT_EQ(Value_HashKey(&noPayload), 0u);
    RValue i64 = Value_Int64(0x1234567800000009LL);
    EXPECT_EQ(Value_HashKey(&i64), 9u);
    RValue undefined = Value_Undefined();
    EXPECT_EQ(Value_HashKey(&undefined), 0u);

    // An array hashes by its payload, so growing it keeps the key.
    ScopedValue a;
    SetElement(a.get(), 0, 0, Value_Real(1));
    uint32_t before = Value_HashKey(a.get());
    SetElement(a.get(), 40, 7, Value_Real(1));
    EXPECT_EQ(Value_HashKey(a.get()), before);

    EXPECT_EQ(errors.Count(), 0u);
    RValue unset = Value_Unset();
    Value_HashKey(&unset);
    EXPECT_EQ(errors.Last(), "HASH argument is unset");
}

// ---------------------------------------------------------------- getters

class ArgumentGetters : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&entry, 0, sizeof entry);
        std::strcpy(entry.name, "test_fn");
        saved = CurrentBuiltin;
        CurrentBuiltin = &entry;
    }
    void TearDown() override { CurrentBuiltin = saved; }

    BuiltinFunctionEntry entry;
    const BuiltinFunctionEntry* saved = nullptr;
    ErrorCapture errors;
};

TEST_F(ArgumentGetters, NumbersWithNonFiniteReadAsZero)
{
    RValue args[] = {Value_Real(NAN), Value_Real(INFINITY), Value_Real(1e10), Value_Real(-1), Value_Real(-2.7),
                     Value_Int32(-5), Value_Int64(0x100000005LL), Value_Bool(true)};
    EXPECT_EQ(VTGR(args, 0), 0.0);
    EXPECT_EQ(VTGR(args, 1), 0.0);
    EXPECT_EQ(VTGR(args, 4), -2.7);
    EXPECT_EQ(VTGF(args, 1), 0.0f);
    EXPECT_EQ(VTGF(args, 4), -2.7f);
    EXPECT_EQ(VTGI32(args, 0), 0);
    EXPECT_EQ(VTGI32(args, 1), 0);
    EXPECT_EQ(VTGI32(args, 2), INT32_MIN);
    EXPECT_EQ(VTGI32(args, 4), -2);
    EXPECT_EQ(VTGI32(args, 6), 5);
    EXPECT_EQ(VTGU32(args, 3), 4294967295u);
    EXPECT_EQ(VTGU32(args, 2), 1410065408u);  // 1e10 truncated to 64 bits, low word
    EXPECT_EQ(Arg_GetInt64(args, 5), -5);
    EXPECT_EQ(Arg_GetInt64(args, 6), 0x100000005LL);
    EXPECT_EQ(Arg_GetInt64(args, 1), 0);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ArgumentGetters, BooleansAndPointers)
{
    RValue args[] = {Value_Real(0.5), Value_Real(0.51), Value_Bool(false), Value_Real(NAN), Value_Int32(1),
                     Value_Int64(0), Value_Pointer(reinterpret_cast<void*>(0x7f0012345678LL)), Value_Real(-3.9)};
    args[3].kind = VALUE_BOOL;
    EXPECT_FALSE(VTGB(args, 0));
    EXPECT_TRUE(VTGB(args, 1));
    EXPECT_FALSE(VTGB(args, 2));
    EXPECT_TRUE(VTGB(args, 3));  // a NaN bool is not 0
    EXPECT_TRUE(VTGB(args, 4));
    EXPECT_FALSE(VTGB(args, 5));
    EXPECT_EQ(Arg_GetPointer(args, 6), 0x7f0012345678LL);  // full 64-bit pointer
    EXPECT_EQ(Arg_GetPointer(args, 7), -3);
    EXPECT_EQ(errors.Count(), 0u);

    EXPECT_EQ(Arg_GetPointer(args, 2), -1);  // bool is refused
    EXPECT_EQ(errors.Last(), "test_fn argument 3 incorrect type (bool) expecting a Number or Pointer");
}

TEST_F(ArgumentGetters, StringsThroughToNumberAndText)
{
    ScopedValue hex(StringValue("  0x1F "));
    ScopedValue word(StringValue("abc"));
    ScopedValue none;
    none->kind = VALUE_STRING;
    RValue object = KindOnly(VALUE_OBJECT);
    RValue args[] = {hex.v, word.v, none.v, object};
    EXPECT_EQ(VTGR(args, 0), 31.0);
    EXPECT_TRUE(std::isnan(VTGR(args, 1)));
    EXPECT_EQ(VTGI32(args, 1), 0);
    EXPECT_EQ(VTGU32(args, 0), 31u);
    EXPECT_EQ(Arg_GetInt64(args, 0), 31);
    EXPECT_STREQ(VTGS(args, 0), "  0x1F ");
    EXPECT_EQ(VTGS(args, 2), nullptr);
    EXPECT_EQ(VTGS(args, 3), nullptr);  // an object: null without a report
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ArgumentGetters, WrongKindMessagesNameBuiltinArgumentAndKind)
{
    ScopedValue text(StringValue("t"));
    RValue args[] = {Value_Undefined(), text.v, Value_Real(1)};
    struct Case {
        const char* expected;
        bool (*call)(const RValue*);
    } cases[] = {
        {"test_fn argument 1 incorrect type (undefined) expecting a Number (VTGR)",
         [](const RValue* a) { return VTGR(a, 0) == 0.0; }},
        {"test_fn argument 2 incorrect type (string) expecting a Number (VTGF)",
         [](const RValue* a) { return VTGF(a, 1) == 0.0f; }},
        {"test_fn argument 1 incorrect type (undefined) expecting a Number (VTGI32)",
         [](const RValue* a) { return VTGI32(a, 0) == 0; }},
        {"test_fn argument 1 incorrect type (undefined) expecting a Number (VTGU32)",
         [](const RValue* a) { return VTGU32(a, 0) == 0u; }},
        {"test_fn argument 1 incorrect type (undefined) expecting a Number",
         [](const RValue* a) { return Arg_GetInt64(a, 0) == 0; }},
        {"test_fn argument 2 incorrect type (string) expecting a Number (VTGB)",
         [](const RValue* a) { return !VTGB(a, 1); }},
        {"test_fn argument 3 incorrect type (number) expecting a String (VTGS)",
         [](const RValue* a) { return VTGS(a, 2) == nullptr; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.call(args)) << c.expected;
        EXPECT_EQ(errors.Last(), c.expected);
    }
}
