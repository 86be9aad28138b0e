#include <gtest/gtest.h>

#include <string>

#include "engine/assets/options.h"
#include "engine/builtins/math_builtins.h"
#include "engine/runtime/value_save.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tests/support/memory_buffer.h"

namespace {

TEST(VariableList, IdsSharingABucketAreBothFoundAndRemovalPoolsTheNode)
{
    CVariableList list;
    RValue one = Value_Real(1), two = Value_Real(2);
    list.SetValue(100005, ARRAY_INDEX_NONE, &one);
    list.SetValue(100005 + 64, ARRAY_INDEX_NONE, &two);
    EXPECT_EQ(list.count, 2);
    ASSERT_NE(list.FindNode(100005), nullptr);
    EXPECT_EQ(list.FindNode(100005)->value.real, 1.0);
    EXPECT_EQ(list.FindNode(100069)->value.real, 2.0);

    int32_t pooled = VariableNode_PoolCount();
    list.RemoveNode(list.FindNode(100005));
    EXPECT_EQ(list.count, 1);
    EXPECT_FALSE(list.Contains(100005));
    EXPECT_TRUE(list.Contains(100069));
    EXPECT_EQ(VariableNode_PoolCount(), pooled + 1);
    VariableNode* reused = VariableNode_Alloc(7);
    EXPECT_EQ(VariableNode_PoolCount(), pooled);
    CVariableList holder;
    holder.Insert(reused);
}

TEST(VariableList, NamesAreCaseSensitive)
{
    CVariableList list;
    list.Insert(VariableNode_AllocNamed("score"));
    EXPECT_NE(list.FindByName("score"), nullptr);
    EXPECT_EQ(list.FindByName("Score"), nullptr);
}

TEST(VariableList, ValueKeysMatchWithinTheComparisonTolerance)
{
    CVariableList list;
    RValue key = Value_Real(3.0);
    list.Insert(VariableNode_AllocValueKey(&key));
    RValue near = Value_Real(3.0 + 1e-12);
    EXPECT_NE(list.FindByValueKey(&near), nullptr);
    RValue other = Value_Real(4.0);
    EXPECT_EQ(list.FindByValueKey(&other), nullptr);
    // The tolerance is the current math epsilon, whatever a script set it to.
    const double savedEpsilon = MathEpsilon;
    const struct {
        double epsilon, probe;
        bool found;
    } cases[] = {{0.01, 3.005, true}, {1e-13, 3.0 + 1e-12, false}, {1e-10, 3.005, false}};
    for (const auto& c : cases) {
        MathEpsilon = c.epsilon;
        RValue probe = Value_Real(c.probe);
        EXPECT_EQ(list.FindByValueKey(&probe) != nullptr, c.found) << c.epsilon << " " << c.probe;
    }
    MathEpsilon = savedEpsilon;
}

TEST(VariableList, MissingVariableReadsByTheUninitialisedOption)
{
    CVariableList list;
    RValue out = Value_Undefined();
    InstanceNotFound = true;
    GameOptions.flags = 0;
    EXPECT_TRUE(list.GetValue(100001, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.kind, VALUE_REAL);
    EXPECT_EQ(out.real, 0.0);
    EXPECT_FALSE(InstanceNotFound);

    GameOptions.flags = GAME_OPTION_UNINITIALISED_VARIABLES;
    EXPECT_FALSE(list.GetValue(100001, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.real, 12345678.9);
    GameOptions.flags = 0;
}

TEST(VariableList, ElementWritesAndCopiesHoldTheirOwnReferences)
{
    CVariableList source;
    RValue text = Value_Undefined();
    Value_MakeString(&text, "shared");
    source.SetValue(100002, ArrayIndex_Make(0, 3), &text);
    Value_Clear(&text);

    CVariableList copy;
    copy.CopyFrom(&source);
    source.Clear();

    RValue out = Value_Undefined();
    ASSERT_TRUE(copy.GetValue(100002, ArrayIndex_Make(0, 3), &out));
    EXPECT_STREQ(Value_StringText(&out), "shared");
    Value_Clear(&out);
}

TEST(VariableList, SavedListsLoadByNameAndSkipUnknownNames)
{
    int32_t lives = Code_Variable_AddName("vl_lives");
    int32_t name = Code_Variable_AddName("vl_name");
    CVariableList list;
    RValue three = Value_Real(3);
    RValue text = Value_Undefined();
    Value_MakeString(&text, "kit");
    list.SetValue(lives, ARRAY_INDEX_NONE, &three);
    list.SetValue(name, ARRAY_INDEX_NONE, &text);
    Value_Clear(&text);

    MemoryBuffer saved;
    list.SaveToBuffer(&saved);
    saved.Rewind();
    CVariableList loaded;
    loaded.LoadFromBuffer(&saved);
    EXPECT_EQ(loaded.count, 2);
    EXPECT_EQ(loaded.FindNode(lives)->value.real, 3.0);
    EXPECT_STREQ(Value_StringText(&loaded.FindNode(name)->value), "kit");

    // A member kept under its name (a store into an object without slots) is
    // saved by that name and read back as the same variable.
    VTObjectBase* bare = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    if (!bare->members) bare->members = new CVariableList();
    RValue seven = Value_Real(7);
    ASSERT_TRUE(Variable_SetById(bare, lives, ARRAY_INDEX_NONE, &seven));
    MemoryBuffer named;
    bare->members->SaveToBuffer(&named);
    named.Rewind();
    bare->members->LoadFromBuffer(&named);
    RValue out = Value_Undefined();
    ASSERT_TRUE(Variable_GetById(bare, lives, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 7.0);
    EXPECT_EQ(bare->members->count, 1);
    VTObjectBase_Release(bare);

    // A record naming a variable the game no longer has is read and dropped.
    MemoryBuffer foreign;
    RValue count = Value_Real(2);
    foreign.Write(BUFFER_S32, &count);
    foreign.WriteString("vl_vanished");
    RValue lost = Value_Real(9);
    Value_WriteToBuffer(&lost, &foreign);
    foreign.WriteString("vl_lives");
    RValue five = Value_Real(5);
    Value_WriteToBuffer(&five, &foreign);
    foreign.Rewind();
    loaded.LoadFromBuffer(&foreign);
    EXPECT_EQ(loaded.count, 1);
    EXPECT_EQ(loaded.FindNode(lives)->value.real, 5.0);
}

// A loaded game keys a slotless object's members by id; every way the
// variable is read or written then uses that one member.
TEST(VariableList, LoadedMembersAreOneVariableForEveryAccess)
{
    const char* name = "vl_loaded_hp";
    const VariableId id = Code_Variable_AddName(name);
    struct Path {
        const char* name;
        double (*get)(VTObjectBase*, const char*, VariableId);
        void (*set)(VTObjectBase*, const char*, VariableId, double);
    };
    const Path paths[] = {
        {"by id",
         [](VTObjectBase* o, const char*, VariableId v) {
             RValue r = Value_Undefined();
             Variable_GetById(o, v, ARRAY_INDEX_NONE, &r);
             return Value_Kind(&r) == VALUE_REAL ? r.real : -1.0;
         },
         [](VTObjectBase* o, const char*, VariableId v, double x) {
             RValue r = Value_Real(x);
             Variable_SetById(o, v, ARRAY_INDEX_NONE, &r);
         }},
        {"scoped",
         [](VTObjectBase* o, const char*, VariableId v) {
             VMScope scope{o, nullptr};
             VMScopeChain = &scope;
             RValue r = Value_Undefined();
             VM_GetScopedVariable(v, ARRAY_INDEX_NONE, &r);
             VMScopeChain = nullptr;
             return Value_Kind(&r) == VALUE_REAL ? r.real : -1.0;
         },
         [](VTObjectBase* o, const char*, VariableId v, double x) {
             VMScope scope{o, nullptr};
             VMScopeChain = &scope;
             RValue r = Value_Real(x);
             VM_SetScopedVariable(v, ARRAY_INDEX_NONE, &r);
             VMScopeChain = nullptr;
         }},
        {"member by name",
         [](VTObjectBase* o, const char* n, VariableId) {
             RValue* cell = o->GetOrAddMember(n);
             return Value_Kind(cell) == VALUE_REAL ? cell->real : -1.0;
         },
         [](VTObjectBase* o, const char* n, VariableId, double x) {
             RValue r = Value_Real(x);
             o->SetMemberValue(n, &r, 7);
         }},
    };
    VTObjectBase* bare = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    if (!bare->members) bare->members = new CVariableList();
    for (const Path& p : paths) {
        CVariableList saved;
        RValue five = Value_Real(5);
        saved.SetValue(id, ARRAY_INDEX_NONE, &five);
        MemoryBuffer buffer;
        saved.SaveToBuffer(&buffer);
        buffer.Rewind();
        bare->members->LoadFromBuffer(&buffer);
        EXPECT_EQ(p.get(bare, name, id), 5) << p.name;
        p.set(bare, name, id, 6);
        for (const Path& q : paths) EXPECT_EQ(q.get(bare, name, id), 6) << p.name << " then " << q.name;
        EXPECT_EQ(bare->members->count, 1) << p.name;
    }
    VTObjectBase_Release(bare);
}

}  // namespace
