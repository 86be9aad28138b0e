#include <gtest/gtest.h>

#include <string>

#include "engine/base/memory_manager.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/script.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "tests/support/error_capture.h"
#include "tests/support/fresh_globals.h"
#include "tests/support/instance_world.h"
#include "tests/support/memory_buffer.h"

namespace {

constexpr VariableId SCORE = 100003;  // user slot 3

// A table of two test built-ins: "hp" (per instance, settable, in alarm 0)
// and "clock" (read-only).
bool GetHp(CInstance* self, ArrayIndex, RValue* result)
{
    *result = Value_Real(self->GetAlarm(0));
    return true;
}
bool SetHp(CInstance* self, ArrayIndex, RValue* value)
{
    self->SetAlarm(0, int32_t(value->real));
    return true;
}
bool GetClock(CInstance*, ArrayIndex, RValue* result)
{
    *result = Value_Real(42);
    return true;
}

class VariableAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltinVariable_FreeAll();
        BuiltinVariable_Register("hp", GetHp, SetHp);
        BuiltinVariable_FirstGlobal = 1;
        BuiltinVariable_Register("clock", GetClock, nullptr);
        parent = world.AddObject();
        child = world.AddObject(parent);
        other = world.AddObject();
    }
    void TearDown() override { BuiltinVariable_FreeAll(); }

    static double Real(bool ok, const RValue& v) { return ok ? v.real : -999; }
    double Read(int32_t target, VariableId id)
    {
        RValue v = Value_Undefined();
        bool ok = Variable_GetByIdOfTarget(target, id, ARRAY_INDEX_NONE, &v);
        return Real(ok, v);
    }
    void Write(CInstance* i, VariableId id, double value)
    {
        RValue v = Value_Real(value);
        Variable_SetById(i, id, ARRAY_INDEX_NONE, &v);
    }

    InstanceWorld world;
    int32_t parent = 0, child = 0, other = 0;
};

TEST_F(VariableAccessTest, SelfAccessByBuiltinIndexAndUserSlot)
{
    CInstance* i = world.Create(child);
    RValue v = Value_Undefined();
    Write(i, 0, 17);
    EXPECT_EQ(i->GetAlarm(0), 17);
    EXPECT_TRUE(Variable_GetById(i, 1, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(v.real, 42);
    RValue value = Value_Real(1);
    EXPECT_FALSE(Variable_SetById(i, 1, ARRAY_INDEX_NONE, &value));  // read-only

    // A user slot never written reads as unset; an element write makes an array.
    EXPECT_TRUE(Variable_GetById(i, SCORE, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(Value_Kind(&v), VALUE_UNSET);
    RValue five = Value_Real(5);
    EXPECT_TRUE(Variable_SetById(i, SCORE, ArrayIndex_Make(0, 2), &five));
    EXPECT_TRUE(Variable_GetById(i, SCORE, ArrayIndex_Make(0, 2), &v));
    EXPECT_EQ(v.real, 5);
    Value_Clear(&v);
}

TEST_F(VariableAccessTest, IdsThatNameNothingAnswerFalse)
{
    CInstance* i = world.Create(child);
    RValue v = Value_Real(7);
    for (VariableId id : {-5, 2, 499, 9999, 10000, 99999}) {
        EXPECT_FALSE(Variable_GetById(i, id, ARRAY_INDEX_NONE, &v)) << id;
        EXPECT_FALSE(Variable_SetById(i, id, ARRAY_INDEX_NONE, &v)) << id;
        EXPECT_EQ(v.real, 7) << id;
    }
    EXPECT_FALSE(Variable_GetById(nullptr, SCORE, ARRAY_INDEX_NONE, &v));
    // A per-instance built-in through an object that is not an instance.
    VTObjectBase* plain = VTObjectBase_Acquire(4, VALUE_UNSET, true);
    EXPECT_FALSE(Variable_GetById(plain, 0, ARRAY_INDEX_NONE, &v));
    EXPECT_TRUE(Variable_GetById(plain, 1, ARRAY_INDEX_NONE, &v));
    EXPECT_FALSE(Variable_GetById(plain, 100004, ARRAY_INDEX_NONE, &v));  // past its slot array
    VTObjectBase_Release(plain);
}

TEST_F(VariableAccessTest, OtherObjectReadsTheFirstInstanceAndWritesEveryOne)
{
    CInstance* a = world.Create(child);
    CInstance* b = world.Create(parent);
    CInstance* c = world.Create(other);
    Write(a, SCORE, 1);
    Write(b, SCORE, 2);
    Write(c, SCORE, 3);

    EXPECT_EQ(Read(parent, SCORE), 1);   // family list order: a joined first
    EXPECT_EQ(Read(child, SCORE), 1);
    EXPECT_EQ(Read(TARGET_ALL, SCORE), 1);
    EXPECT_EQ(Read(c->id, SCORE), 3);

    RValue nine = Value_Real(9);
    EXPECT_TRUE(Variable_SetByIdOnTarget(parent, SCORE, ARRAY_INDEX_NONE, &nine));
    EXPECT_EQ(Read(a->id, SCORE), 9);
    EXPECT_EQ(Read(b->id, SCORE), 9);
    EXPECT_EQ(Read(c->id, SCORE), 3);
    RValue eight = Value_Real(8);
    Variable_SetByIdOnTarget(TARGET_ALL, 0, ARRAY_INDEX_NONE, &eight);
    EXPECT_EQ(a->GetAlarm(0), 8);
    EXPECT_EQ(c->GetAlarm(0), 8);

    Variable_SetSlotOnTarget(other, 3, ARRAY_INDEX_NONE, &eight);
    RValue v = Value_Undefined();
    EXPECT_TRUE(Variable_GetSlotOfTarget(c->id, 3, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(v.real, 8);
}

TEST_F(VariableAccessTest, MissingInstancesReadNothingAndSetInstanceNotFound)
{
    CInstance* lone = world.Create(other);
    world.Deactivate(lone);
    CInstance* gone = world.Create(parent);
    gone->destroyed = 1;

    struct {
        int32_t target;
    } cases[] = {{other}, {parent}, {gone->id}, {123456}, {TARGET_NOONE}, {TARGET_GLOBAL}};
    for (auto& c : cases) {
        RValue v = Value_Real(-1);
        InstanceNotFound = false;
        EXPECT_FALSE(Variable_GetByIdOfTarget(c.target, SCORE, ARRAY_INDEX_NONE, &v)) << c.target;
        EXPECT_TRUE(InstanceNotFound) << c.target;
        EXPECT_EQ(v.real, -1) << c.target;  // untouched
    }
    EXPECT_STREQ(Object_NameOfTarget(gone->id), "<unknown_object>");
    EXPECT_STREQ(Object_NameOfTarget(parent), Object_GetName(parent));
}

TEST_F(VariableAccessTest, PendingObjectChangeIsFoundThroughAncestorsByIdOnly)
{
    CInstance* i = world.Create(other);
    Write(i, SCORE, 4);
    i->ChangeObject(child);  // still on other's lists until the step applies it
    EXPECT_EQ(Read(parent, SCORE), 4);
    RValue v = Value_Undefined();
    EXPECT_FALSE(Variable_GetSlotOfObject(parent, 3, ARRAY_INDEX_NONE, &v));
    EXPECT_TRUE(Variable_GetSlotOfObject(child, 3, ARRAY_INDEX_NONE, &v));
}

TEST_F(VariableAccessTest, WritesWithoutInstancesReportTheTarget)
{
    ErrorCapture errors;
    RValue v = Value_Real(1);
    Variable_SetByIdOnTarget(TARGET_ALL, SCORE, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '-3'");
    Variable_SetByIdOnTarget(parent, SCORE, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '" + std::to_string(parent) + "' name '" +
                                 Object_GetName(parent) + "'");
    Variable_SetByIdOnTarget(777, SCORE, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '777' name '(null)'");
    Variable_SetByIdOnTarget(100777, SCORE, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(errors.Last(), "Unable to find any instance for object index '100777'");
    size_t reported = errors.Count();
    EXPECT_FALSE(Variable_SetByIdOnTarget(TARGET_NOONE, SCORE, ARRAY_INDEX_NONE, &v));
    Variable_SetSlotOnTarget(parent, 3, ARRAY_INDEX_NONE, &v);  // slot writes are silent
    EXPECT_EQ(errors.Count(), reported);
}

TEST(BuiltinVariableTable, RegistrationStopsAt500)
{
    BuiltinVariable_FreeAll();
    for (int i = 0; i < 500; ++i) BuiltinVariable_Register(("v" + std::to_string(i)).c_str(), GetClock, nullptr);
    BuiltinVariable_Register("one_too_many", GetClock, nullptr);
    EXPECT_EQ(BuiltinVariableTable.count, 500);
    EXPECT_EQ(BuiltinVariable_Find("one_too_many"), -1);
    EXPECT_EQ(BuiltinVariable_Find("v7"), 7);
    EXPECT_STREQ(BuiltinVariable_GetName(500), "<unknown built-in variable>");
    BuiltinVariable_FreeAll();
    EXPECT_EQ(BuiltinVariableTable.count, 0);
}

class GlobalVariableTest : public ::testing::Test {
protected:
    FreshGlobals globals{3};
};

TEST_F(GlobalVariableTest, StoringIntoAnUnsetGlobalGivesItFlagsSeven)
{
    RValue v = Value_Real(2);
    Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(GlobalObject->slots[1].flags, 7u);
    GlobalObject->slots[1].flags = 3;
    Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(GlobalObject->slots[1].flags, 3u);

    RValue out = Value_Undefined();
    EXPECT_TRUE(Variable_GetGlobal(100000, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), VALUE_UNSET);
    EXPECT_FALSE(Variable_GetGlobal(100003, ARRAY_INDEX_NONE, &out));  // no such slot
}

TEST_F(GlobalVariableTest, SavedGlobalsRestoreValuesAndFlags)
{
    RValue v = Value_Real(6);
    Variable_SetGlobal(100002, ARRAY_INDEX_NONE, &v);
    GlobalVariableFlags[2] = 5;
    MemoryBuffer buffer;
    Variable_SaveGlobals(&buffer);

    RValue zero = Value_Real(0);
    Variable_SetGlobal(100002, ARRAY_INDEX_NONE, &zero);
    Variable_ResetGlobalFlags();
    buffer.Rewind();
    Variable_LoadGlobals(&buffer);
    EXPECT_EQ(GlobalObject->slots[2].real, 6);
    EXPECT_EQ(GlobalVariableFlagCount, 10000);
    EXPECT_EQ(GlobalVariableFlags[2], 1);
    EXPECT_EQ(Variable_GlobalFlag(100002), 1);
    EXPECT_EQ(Variable_GlobalFlag(100000 + 10000), 0);

    // A game with another number of globals reports the change and still reads.
    GlobalObject->slotCount = 2;
    ErrorCapture errors;
    buffer.Rewind();
    Variable_LoadGlobals(&buffer);
    EXPECT_EQ(errors.Last(), "Save game format has changed");
    GlobalObject->slotCount = 3;
}

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

// A global object with named members: an unset global named like a built-in
// function reads as a function object; one named like nothing stays unset.
// The function object, made outside script-object mode, has no list of named
// members until its entry is set (mend: the list is made on demand).
TEST_F(GlobalVariableTest, AnUnsetGlobalNamedLikeABuiltinReadsAsAFunction)
{
    // Names of globals come from the global name table in the newer layout.
    const bool layout = NewBytecodeLayout;
    NewBytecodeLayout = true;
    int known = -1;
    if (!Code_Function_Lookup("probe_global_fn", &known)) Code_Function_Register("probe_global_fn", F_Nothing, 0, 0);
    const int32_t named = GlobalNameTable.Append("probe_global_fn");
    const int32_t plain = GlobalNameTable.Append("probe_global_plain");
    VTObjectBase_Release(GlobalObject);
    GlobalObject = VTObjectBase_Acquire((named > plain ? named : plain) + 1, VALUE_UNSET, true);
    GlobalObject->members = new CVariableList();

    RValue out = Value_Undefined();
    EXPECT_TRUE(Variable_GetGlobal(VARIABLE_ID_USER_BASE + named, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), VALUE_OBJECT);
    Value_Clear(&out);
    EXPECT_TRUE(Variable_GetGlobal(VARIABLE_ID_USER_BASE + plain, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), VALUE_UNSET);

    delete GlobalObject->members;
    GlobalObject->members = nullptr;
    NewBytecodeLayout = layout;
}

// A flag table saved empty comes back as no table at all.
TEST_F(GlobalVariableTest, AFlagTableSavedEmptyLeavesNoTable)
{
    MemoryManager_FreeBlock(GlobalVariableFlags);
    GlobalVariableFlags = nullptr;
    GlobalVariableFlagCount = 0;
    MemoryBuffer buffer;
    Variable_SaveGlobals(&buffer);

    Variable_ResetGlobalFlags();
    buffer.Rewind();
    Variable_LoadGlobals(&buffer);
    EXPECT_EQ(GlobalVariableFlagCount, 0);
    EXPECT_EQ(GlobalVariableFlags, nullptr);
    EXPECT_EQ(Variable_GlobalFlag(100000), 0);
    Variable_ResetGlobalFlags();
}

}  // namespace
