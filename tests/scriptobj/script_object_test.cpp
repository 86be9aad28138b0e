// The script object layer's conversions and comparisons as tables of values.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>

#include "engine/runtime/object_hooks.h"
#include "engine/scriptobj/script_object.h"
#include "engine/world/variable_list.h"
#include "engine/world/vt_object.h"
#include "tests/runtime/value_helpers.h"

namespace {

RValue Null()
{
    RValue v = Value_Undefined();
    v.kind = VALUE_NULL;
    return v;
}

// A plain object with named members (as script-object mode gives every object).
struct PlainObject {
    VTObjectBase* object = new VTObjectBase(0, VALUE_UNSET);
    PlainObject() { object->members = new CVariableList(); }
    ~PlainObject() { delete object; }
    RValue Value() const
    {
        RValue v = Value_Undefined();
        v.obj = object;
        v.kind = VALUE_OBJECT;
        return v;
    }
};

TEST(ScriptObjectConversion, ToNumberParsesTextAndConvertsPrimitives)
{
    struct Case {
        const char* name;
        RValue value;
        double expected;  // NaN: expect NaN
    };
    const Case cases[] = {
        {"hex with spaces", StringValue(" 0x1F "), 31.0},
        {"empty text", StringValue(""), 0.0},
        {"only spaces", StringValue(" \t\n"), 0.0},
        {"letters", StringValue("abc"), NAN},
        {"decimal", StringValue("  -12.5e1\n"), -125.0},
        {"trailing junk", StringValue("12px"), NAN},
        {"infinity", StringValue("-Infinity"), -INFINITY},
        {"undefined", Value_Undefined(), NAN},
        {"null", Null(), 0.0},
        {"true", Value_Bool(true), 1.0},
        {"int32", Value_Int32(-7), -7.0},
        {"int64", Value_Int64(1LL << 40), double(1LL << 40)},
    };
    for (const Case& c : cases) {
        ScopedValue in(c.value);
        RValue out = Value_Undefined();
        EXPECT_EQ(JS_ConvertToNumber(&out, in.get()), JS_OK) << c.name;
        EXPECT_EQ(Value_Kind(&out), VALUE_REAL) << c.name;
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(out.real)) << c.name;
        else
            EXPECT_EQ(out.real, c.expected) << c.name;
    }
}

TEST(ScriptObjectConversion, ToStringAndToBoolean)
{
    struct Case {
        RValue value;
        const char* text;
        bool truth;
    };
    const Case cases[] = {
        {Value_Real(3.0), "3", true},         {Value_Real(0.1), "0.1", true},
        {Value_Real(1e-7), "1e-7", true},     {Value_Real(-0.0), "0", false},
        {Value_Real(NAN), "NaN", false},      {Value_Real(-INFINITY), "-Infinity", true},
        {Value_Int64(-5), "-5", true},        {Value_Bool(false), "false", false},
        {Value_Undefined(), "undefined", false}, {Null(), "null", false},
        {StringValue(""), "", false},         {StringValue("0"), "0", true},
    };
    for (const Case& c : cases) {
        ScopedValue in(c.value);
        ScopedValue text;
        ASSERT_EQ(JS_ConvertToString(text.get(), in.get()), JS_OK) << c.text;
        EXPECT_STREQ(Value_StringText(text.get()), c.text);
        RValue truth = Value_Undefined();
        ASSERT_EQ(JS_ToBoolean(&truth, in.get()), JS_OK) << c.text;
        EXPECT_EQ(Value_Kind(&truth), VALUE_BOOL);
        EXPECT_EQ(truth.real != 0.0, c.truth) << c.text;
    }
}

TEST(ScriptObjectConversion, AnObjectHasNoPrimitiveAndIsNeverCallable)
{
    PlainObject o;
    RValue object = o.Value();
    ScopedValue out;
    EXPECT_EQ(F_JS_ToPrimitive(out.get(), &object), JS_CONVERSION_ERROR);
    EXPECT_EQ(JS_ConvertToNumber(out.get(), &object), JS_CONVERSION_ERROR);
    EXPECT_EQ(JS_ConvertToString(out.get(), &object), JS_CONVERSION_ERROR);
    RValue truth = Value_Undefined();
    JS_ToBoolean(&truth, &object);
    EXPECT_EQ(truth.real, 1.0);

    EXPECT_EQ(F_JS_ToObject(out.get(), &object), JS_OK);
    EXPECT_EQ(out->obj, o.object);
    RValue undefined = Value_Undefined();
    EXPECT_EQ(F_JS_ToObject(out.get(), &undefined), JS_CONVERSION_ERROR);

    EXPECT_FALSE(JS_IsCallable(&object));
    ScopedValue result;
    EXPECT_FALSE(JS_CallFunctionValue(nullptr, result.get(), &object, 0, nullptr));
    ASSERT_TRUE(PendingScriptException.pending);
    EXPECT_STREQ(Value_StringText(&PendingScriptException.thrown), "TypeError: object is not a function");
    JS_ClearPendingException();
    EXPECT_FALSE(PendingScriptException.pending);
}

TEST(ScriptObjectProperties, LookupWalksThePrototypeChainAndStopsOnACycle)
{
    PlainObject base, derived;
    base.object->SetMemberReal("size", 4.0, 1);
    derived.object->SetMemberString("name", "box", 1);
    RValue baseValue = base.Value();
    derived.object->SetMemberValue("[[Prototype]]", &baseValue, 1);

    ScopedValue found;
    EXPECT_TRUE(JS_LookupProperty(derived.object, found.get(), "size"));
    EXPECT_EQ(found->real, 4.0);
    EXPECT_FALSE(JS_LookupOwnProperty(derived.object, found.get(), "size"));
    EXPECT_TRUE(JS_LookupOwnProperty(derived.object, found.get(), "name"));
    EXPECT_STREQ(Value_StringText(found.get()), "box");
    EXPECT_FALSE(JS_LookupProperty(derived.object, found.get(), "missing"));

    // A hand-made cycle ends the walk instead of hanging it.
    RValue derivedValue = derived.Value();
    base.object->SetMemberValue("[[Prototype]]", &derivedValue, 1);
    EXPECT_FALSE(JS_LookupProperty(derived.object, found.get(), "missing"));

    // A chain is walked to its end however long it is; a long chain that
    // comes back on itself far from its start ends the walk too.
    std::deque<PlainObject> chain(1500);
    chain.back().object->SetMemberReal("deep", 9.0, 1);
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        RValue next = chain[i + 1].Value();
        chain[i].object->SetMemberValue("[[Prototype]]", &next, 1);
    }
    EXPECT_TRUE(JS_LookupProperty(chain.front().object, found.get(), "deep"));
    EXPECT_EQ(found->real, 9.0);
    RValue back = chain[700].Value();
    chain.back().object->SetMemberValue("[[Prototype]]", &back, 1);
    EXPECT_FALSE(JS_LookupProperty(chain.front().object, found.get(), "missing"));
}

TEST(ScriptObjectComparison, RelationalLooseAndStrictOnPrimitiveKinds)
{
    enum Rel { LESS, NOT_LESS, UNDEFINED };
    struct Case {
        const char* name;
        RValue left, right;
        Rel less;
        bool loose, strict;
    };
    const Case cases[] = {
        {"1 < 2", Value_Real(1), Value_Real(2), LESS, false, false},
        {"int32 2 vs real 2", Value_Int32(2), Value_Real(2), NOT_LESS, true, true},
        {"a < b", StringValue("a"), StringValue("b"), LESS, false, false},
        {"text 10 vs 9 as texts", StringValue("10"), StringValue("9"), LESS, false, false},
        {"text 10 vs number 9", StringValue("10"), Value_Real(9), NOT_LESS, false, false},
        {"text 0x1F vs 31", StringValue("0x1F"), Value_Real(31), NOT_LESS, true, false},
        {"NaN", Value_Real(NAN), Value_Real(NAN), UNDEFINED, false, false},
        {"abc vs 1", StringValue("abc"), Value_Real(1), UNDEFINED, false, false},
        {"true vs 1", Value_Bool(true), Value_Real(1), NOT_LESS, true, false},
        {"null vs undefined", Null(), Value_Undefined(), UNDEFINED, true, false},
        {"null vs 0", Null(), Value_Real(0), NOT_LESS, false, false},
        {"empty text vs 0", StringValue(""), Value_Real(0), NOT_LESS, true, false},
    };
    for (const Case& c : cases) {
        ScopedValue left(c.left), right(c.right);
        RValue less = Value_Undefined();
        ASSERT_EQ(JS_RelationalCompare(&less, left.get(), right.get(), true), JS_OK) << c.name;
        if (c.less == UNDEFINED)
            EXPECT_EQ(Value_Kind(&less), VALUE_UNDEFINED) << c.name;
        else
            EXPECT_EQ(less.real != 0.0, c.less == LESS) << c.name;
        bool equal = !c.loose;
        ASSERT_EQ(JS_LooseEqual(&equal, left.get(), right.get()), JS_OK) << c.name;
        EXPECT_EQ(equal, c.loose) << c.name;
        EXPECT_EQ(JS_StrictEqual(left.get(), right.get()), c.strict) << c.name;
    }
}

TEST(ScriptObjectComparison, ObjectsAreEqualOnlyToThemselves)
{
    PlainObject a, b;
    RValue va = a.Value(), vb = b.Value();
    EXPECT_TRUE(JS_StrictEqual(&va, &va));
    EXPECT_FALSE(JS_StrictEqual(&va, &vb));
    bool equal = true;
    EXPECT_EQ(JS_LooseEqual(&equal, &va, &vb), JS_OK);
    EXPECT_FALSE(equal);
    RValue one = Value_Real(1);
    EXPECT_EQ(JS_LooseEqual(&equal, &va, &one), JS_CONVERSION_ERROR);
    EXPECT_FALSE(equal);
}

TEST(ScriptObjectHooks, InstallingGivesArgumentsTheLayersToNumber)
{
    ObjectHook_ToNumberFn saved = ObjectHook_ToNumber;
    ObjectHooks savedHooks = Object_Hooks;
    ScriptObject_InstallHooks();
    EXPECT_EQ(ObjectHook_ToNumber, &JS_ConvertToNumber);
    EXPECT_EQ(Object_Hooks.looseEqual, &JS_LooseEqual);
    ObjectHook_ToNumber = saved;
    Object_Hooks = savedHooks;
}

}  // namespace
