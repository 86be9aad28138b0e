#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/callstack.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value_convert.h"
#include "tests/support/error_capture.h"
#include "engine/world/script.h"

namespace {

// What the last called built-in saw.
struct Seen {
    int argc = -1;
    RValue args[4];
    RValue resultOnEntry;
    const BuiltinFunctionEntry* current = nullptr;
    int32_t firstRefCount = 0;
    std::string firstText;
};
Seen seen;
RValue kept;  // a value a built-in keeps beyond the call

void Record(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    seen.argc = argc;
    for (int i = 0; i < argc && i < 4; ++i) seen.args[i] = args[i];
    seen.resultOnEntry = result;
    seen.current = CurrentBuiltin;
    if (argc > 0 && Value_Kind(&args[0]) == VALUE_STRING) {
        seen.firstRefCount = args[0].str->refCount;
        seen.firstText = Value_StringText(&args[0]);
    }
    Value_SetString(&result, "done");
}

void Keep(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Value_Assign(&kept, &args[0]);
    result = Value_Real(1);
}

int innerIndex = -1;
const BuiltinFunctionEntry* currentAfterInner = nullptr;

void Outer(RValue& result, CInstance* self, CInstance* other, int, RValue*)
{
    RValue inner = Value_Undefined();
    Builtin_CallByIndex(self, other, &inner, 0, innerIndex, nullptr);
    currentAfterInner = CurrentBuiltin;
    Value_Free(&inner);
    result = Value_Real(2);
}

// Converts every argument, which reads an array's element [0][0] for writing.
void ConvertsAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += Value_ToReal(&args[i]);
    result = Value_Real(sum);
}

// Keeps its argument, then converts it (a write through the argument, which
// the kept copy makes shared).
void KeepsThenConverts(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Value_Assign(&kept, &args[0]);
    result = Value_Real(Value_ToReal(&args[0]));
}

void ReadsTwoNumbers(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(VTGR(args, 0) + VTGR(args, 1));
}

// Each test gets its own empty built-in table.
class BuiltinCallTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved = BuiltinTable;
        BuiltinTable = {nullptr, 0, 0};
        seen = Seen{};
        kept = Value_Undefined();
        record = Code_Function_Register("record", Record, -1, 0) - 1;
        keep = Code_Function_Register("keep", Keep, 1, 0) - 1;
    }
    void TearDown() override
    {
        Value_Clear(&kept);
        Code_Function_FreeTable();
        BuiltinTable = saved;
        CurrentBuiltin = nullptr;
    }

    BuiltinFunctionTable saved{};
    int record = -1;
    int keep = -1;
};

TEST_F(BuiltinCallTest, ArgumentsAreBorrowedBitForBit)
{
    RValue text = Value_Undefined();
    Value_SetString(&text, "hello");
    RValue number = Value_Real(2.5);
    RValue* args[] = {&text, &number};
    RValue result = Value_Undefined();

    RValue* answer = Builtin_CallByIndex(nullptr, nullptr, &result, 2, record, args);

    EXPECT_EQ(answer, &result);
    EXPECT_EQ(seen.argc, 2);
    EXPECT_EQ(std::memcmp(&seen.args[0], &text, sizeof(RValue)), 0);
    EXPECT_EQ(std::memcmp(&seen.args[1], &number, sizeof(RValue)), 0);
    EXPECT_EQ(seen.firstRefCount, 1);  // no reference added for the call
    EXPECT_EQ(text.str->refCount, 1);  // and none dropped after it
    EXPECT_STREQ(Value_StringText(&result), "done");
    Value_Free(&text);
    Value_Free(&result);
}

TEST_F(BuiltinCallTest, StoringAnArgumentTakesItsOwnReference)
{
    RValue text = Value_Undefined();
    Value_SetString(&text, "keep me");
    RValue* args[] = {&text};
    RValue result = Value_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, keep, args);
    EXPECT_EQ(text.str->refCount, 2);
    Value_Free(&text);
    EXPECT_STREQ(Value_StringText(&kept), "keep me");
}

TEST_F(BuiltinCallTest, PreviousResultIsReleasedBeforeTheCall)
{
    RValue shared = Value_Undefined();
    Value_SetString(&shared, "previous");
    RValue result = Value_Undefined();
    Value_Assign(&result, &shared);
    ASSERT_EQ(shared.str->refCount, 2);

    Builtin_CallByIndex(nullptr, nullptr, &result, 0, record, nullptr);

    EXPECT_EQ(Value_Kind(&seen.resultOnEntry), VALUE_UNDEFINED);
    EXPECT_EQ(seen.resultOnEntry.flags, 0u);
    EXPECT_EQ(seen.resultOnEntry.v64, 0);
    EXPECT_EQ(shared.str->refCount, 1);
    Value_Free(&shared);
    Value_Free(&result);
}

TEST_F(BuiltinCallTest, ResultThatIsAlsoAnArgumentStaysAliveForTheCall)
{
    RValue value = Value_Undefined();
    Value_SetString(&value, "argument and result");
    RValue* args[] = {&value};

    Builtin_CallByIndex(nullptr, nullptr, &value, 1, record, args);

    EXPECT_EQ(seen.firstRefCount, 1);  // still held while the built-in reads it
    EXPECT_EQ(seen.firstText, "argument and result");
    EXPECT_STREQ(Value_StringText(&value), "done");
    Value_Free(&value);
}

// A built-in that writes through an array argument shared by a and b (a the
// owner): passed once, twice, or as the result slot too, the call leaves
// every holder its reference.
TEST_F(BuiltinCallTest, WritingThroughASharedArrayArgumentKeepsItsHolders)
{
    const int convert = Code_Function_Register("converts_all", ConvertsAll, -1, 0) - 1;
    enum class Form { Once, Twice, AsResultToo };
    for (Form form : {Form::Once, Form::Twice, Form::AsResultToo}) {
        SCOPED_TRACE(int(form));
        RValue a = Value_Undefined(), b = Value_Undefined(), result = Value_Undefined();
        RValue five = Value_Real(5);
        Value_ArraySet(&a, &five, 0);
        Value_Assign(&b, &a);
        RValueArray* payload = a.arr;
        RValue* once[] = {&b};
        RValue* twice[] = {&a, &a};
        RValue* asResult[] = {&a};
        switch (form) {
        case Form::Once: Builtin_CallByIndex(nullptr, nullptr, &result, 1, convert, once); break;
        case Form::Twice: Builtin_CallByIndex(nullptr, nullptr, &result, 2, convert, twice); break;
        case Form::AsResultToo: Builtin_CallByIndex(nullptr, nullptr, &a, 1, convert, asResult); break;
        }
        RValue* answer = form == Form::AsResultToo ? &a : &result;
        EXPECT_EQ(Value_Kind(answer), VALUE_REAL);
        EXPECT_EQ(answer->real, form == Form::Twice ? 10.0 : 5.0);
        ASSERT_EQ(b.arr, payload);
        if (form == Form::AsResultToo) {
            EXPECT_EQ(payload->refCount, 1);
            EXPECT_EQ(payload->owner, nullptr);  // its owner holds a number now
        } else {
            EXPECT_EQ(a.arr, payload);
            EXPECT_EQ(payload->refCount, 2);
            EXPECT_EQ(payload->owner, &a);
        }
        Value_Clear(&a);
        Value_Clear(&b);
        Value_Clear(&result);
    }
}

// An array without owner that the caller holds alone: the argument writes in
// place as the caller's value would; a copy the built-in keeps owns it, and
// keeps it when the built-in then writes through the argument (the clone made
// for the argument goes with the call, the caller keeps its reference).
TEST_F(BuiltinCallTest, AnOwnerlessArrayHeldAloneIsLentAsItIs)
{
    const int convert = Code_Function_Register("converts_all", ConvertsAll, -1, 0) - 1;
    const int keepsThenConverts = Code_Function_Register("keeps_then_converts", KeepsThenConverts, 1, 0) - 1;
    const struct {
        const char* what;
        int index;
        int32_t refCount;  // after the call
        bool keptOwns;
    } rows[] = {
        {"converted", convert, 1, false},
        {"kept, then converted", keepsThenConverts, 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RValue a = Value_Undefined(), result = Value_Undefined();
        RValue five = Value_Real(5);
        Value_ArraySet(&a, &five, 1);  // [0, 5]: element [0][0] is 0
        a.arr->owner = nullptr;        // its owner has gone
        RValueArray* payload = a.arr;
        RValue* args[] = {&a};
        Builtin_CallByIndex(nullptr, nullptr, &result, 1, row.index, args);
        EXPECT_EQ(result.real, 0.0);
        ASSERT_EQ(a.arr, payload);
        EXPECT_EQ(payload->refCount, row.refCount);
        EXPECT_EQ(payload->owner, row.keptOwns ? &kept : nullptr);
        if (row.keptOwns) {
            EXPECT_EQ(kept.arr, payload);
        }
        Value_Clear(&a);
        Value_Clear(&kept);
        Value_Clear(&result);
    }
}

TEST_F(BuiltinCallTest, CurrentBuiltinNamesTheRunningEntryAndNests)
{
    innerIndex = record;
    int outer = Code_Function_Register("outer", Outer, 0, 0) - 1;
    RValue result = Value_Undefined();

    Builtin_CallByIndex(nullptr, nullptr, &result, 0, outer, nullptr);

    EXPECT_EQ(seen.current, Code_Function_Entry(record));
    EXPECT_EQ(currentAfterInner, Code_Function_Entry(outer));
    EXPECT_EQ(CurrentBuiltin, nullptr);
}

TEST_F(BuiltinCallTest, ArgumentErrorNamesTheBuiltinAndArgument)
{
    int index = Code_Function_Register("add_two", ReadsTwoNumbers, 2, 0) - 1;
    RValue first = Value_Real(1);
    RValue second = Value_Undefined();
    Value_ArrayElementForWrite(&second, ArrayIndex_Make(0, 0));
    RValue* args[] = {&first, &second};
    RValue result = Value_Undefined();

    ErrorCapture capture;
    Builtin_CallByIndex(nullptr, nullptr, &result, 2, index, args);

    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Last().rfind("add_two argument 2 ", 0), 0u) << capture.Last();
    Value_Free(&second);
}

TEST_F(BuiltinCallTest, DebugGetCallstackIsRegisteredWithoutArguments)
{
    Debug_RegisterBuiltins();
    int id = -1;
    ASSERT_TRUE(Code_Function_Lookup("debug_get_callstack", &id));
    const BuiltinFunctionEntry* entry = Code_Function_Entry(id);
    EXPECT_EQ(entry->argumentCount, 0);
    EXPECT_EQ(entry->entryPoint, &F_DebugGetCallstack);

    RValue result = Value_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, 0, id, nullptr);
    EXPECT_EQ(Value_Kind(&result), VALUE_ARRAY);
    Value_Free(&result);
}

}  // namespace
