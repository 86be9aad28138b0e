#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/world/archive.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"

namespace {

TEST(RuntimeServices, TextCopiesAndConcatenation)
{
    char* copy = String_Concat(nullptr, "ab");
    EXPECT_STREQ(copy, "ab");
    char* joined = String_Concat("ab", "cd");
    EXPECT_STREQ(joined, "abcd");
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
    EXPECT_EQ(Text_BoundedLength("abc", 10), 3);
    EXPECT_EQ(Text_BoundedLength("abcdef", 4), 4);
    VM_Free(copy);
    VM_Free(joined);
}

TEST(RuntimeServices, NthNameMapEntrySkipsEmptySlots)
{
    auto* object = new VTObjectBase(0, VALUE_UNSET);
    object->GetSlotRef(3);   // slot 4 of the map (key + 1)
    object->GetSlotRef(0);   // slot 1
    int32_t key = -1;
    EXPECT_EQ(NameMap_NthEntry(object->memberMap, 0, &key), object->GetSlotRef(0));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(NameMap_NthEntry(object->memberMap, 1, &key), object->GetSlotRef(3));
    EXPECT_EQ(key, 3);
    EXPECT_EQ(NameMap_NthEntry(object->memberMap, 2, &key), nullptr);
    EXPECT_EQ(NameMap_NthEntry(object->memberMap, -1, &key), nullptr);
    delete object;
}

class CollectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedGlobal = GlobalObject;
        GlobalObject = VTObjectBase_Acquire(2, VALUE_UNSET, true);
    }
    void TearDown() override
    {
        GlobalObject->slots[0] = Value_Undefined();
        VTObjectBase_Release(GlobalObject);
        GlobalObject = savedGlobal;
        ScriptObjectMode = false;
    }
    VTObjectBase* savedGlobal = nullptr;
};

TEST_F(CollectorTest, DoesNothingWithoutScriptObjects)
{
    VTObjectBase* loose = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    ScriptObjectMode = false;
    EXPECT_FALSE(GC_CollectObjects(nullptr));
    EXPECT_GE(loose->liveSlot, 0);
    VTObjectBase_Release(loose);
}

TEST_F(CollectorTest, ReleasesOnlyWhatNoRootReaches)
{
    ScriptObjectMode = true;
    VTObjectBase* held = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    VTObjectBase* loose = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    GlobalObject->slots[0].obj = held;
    GlobalObject->slots[0].kind = VALUE_OBJECT;

    EXPECT_FALSE(GC_CollectObjects(held));
    EXPECT_TRUE(GC_CollectObjects(loose));
    EXPECT_GE(loose->liveSlot, 0);  // asking releases nothing

    EXPECT_FALSE(GC_CollectObjects(nullptr));
    EXPECT_EQ(loose->liveSlot, -1);  // released into the recycle pool
    EXPECT_GE(held->liveSlot, 0);
    EXPECT_GE(GlobalObject->liveSlot, 0);
    VTObjectBase_Release(held);
}

class ScopedVariableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inner = VM_NewActivationObject(3);
        outer = VM_NewActivationObject(3);
        outerScope = {outer, nullptr};
        innerScope = {inner, &outerScope};
        VMScopeChain = &innerScope;
    }
    void TearDown() override
    {
        VMScopeChain = nullptr;
        VTObjectBase_Release(inner);
        VTObjectBase_Release(outer);
    }
    VTObjectBase* inner = nullptr;
    VTObjectBase* outer = nullptr;
    VMScope outerScope{}, innerScope{};
};

TEST_F(ScopedVariableTest, StoresGoWhereTheVariableExistsElseInnermost)
{
    RValue one = Value_Real(1), two = Value_Real(2), out = Value_Undefined();
    outer->slots[2] = Value_Real(9);
    VM_SetScopedVariable(100002, ARRAY_INDEX_NONE, &one);
    EXPECT_EQ(outer->slots[2].real, 1);
    EXPECT_EQ(Value_Kind(&inner->slots[2]), VALUE_UNSET);

    VM_SetScopedVariable(100001, ARRAY_INDEX_NONE, &two);
    EXPECT_EQ(inner->slots[1].real, 2);
    EXPECT_EQ(inner->slots[1].flags, 7u);
    EXPECT_TRUE(VM_GetScopedVariable(100002, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 1);
    EXPECT_FALSE(VM_GetScopedVariable(100000, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), VALUE_UNSET);

    // The outer variable was made without the deletable bit; the stored one has it.
    EXPECT_FALSE(VM_DeleteScopedVariable(100002, ARRAY_INDEX_NONE));
    EXPECT_TRUE(VM_DeleteScopedVariable(100001, ARRAY_INDEX_NONE));
    EXPECT_EQ(Value_Kind(&inner->slots[1]), VALUE_UNSET);
    EXPECT_TRUE(VM_DeleteScopedVariable(100000, ARRAY_INDEX_NONE));  // nobody has it
}

// A scope without slots (a script object's): its variables are named members.
TEST_F(ScopedVariableTest, AScopeWithoutSlotsKeepsAStoreWhereItsReadsLook)
{
    VTObjectBase* bare = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    VMScope bareScope{bare, nullptr};
    VMScopeChain = &bareScope;
    const VariableId stored = Code_Variable_AddName("scoped_stored");
    const VariableId listed = Code_Variable_AddName("scoped_listed");
    RValue five = Value_Real(5), six = Value_Real(6), out = Value_Undefined();

    VM_SetScopedVariable(stored, ARRAY_INDEX_NONE, &five);
    ASSERT_TRUE(VM_GetScopedVariable(stored, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 5);
    ASSERT_NE(bare->members, nullptr);
    const VariableNode* node = bare->members->FindByName("scoped_stored");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value.flags, 7u);  // made by a store
    EXPECT_EQ(bare->members->count, 1);
    VM_SetScopedVariable(stored, ARRAY_INDEX_NONE, &six);  // the same member again
    EXPECT_EQ(bare->members->count, 1);
    ASSERT_TRUE(VM_GetScopedVariable(stored, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 6);
    EXPECT_TRUE(VM_DeleteScopedVariable(stored, ARRAY_INDEX_NONE));
    EXPECT_FALSE(VM_GetScopedVariable(stored, ARRAY_INDEX_NONE, &out));

    // A named member is read as a whole value, even at an index.
    RValue array = Value_Undefined(), ten = Value_Real(10), twenty = Value_Real(20);
    Value_ArraySet(&array, &ten, 0);
    Value_ArraySet(&array, &twenty, 1);
    bare->SetMemberValue("scoped_listed", &array, 7);
    Value_Clear(&array);
    ASSERT_TRUE(VM_GetScopedVariable(listed, 1, &out));
    ASSERT_EQ(Value_Kind(&out), VALUE_ARRAY);
    EXPECT_EQ(out.arr->rows[0].length, 2);
    Value_Clear(&out);
    VMScopeChain = nullptr;
    VTObjectBase_Release(bare);
}

}  // namespace

namespace {

// A slotless object's variable is one member: what the interpreter's scoped
// store writes, the by-id read sees, and what the by-id store writes, the
// scoped read sees; for an instance-like object and for the global object.
TEST_F(ScopedVariableTest, ByIdAndScopedAccessShareOneMemberOfASlotlessObject)
{
    VTObjectBase* bare = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    if (!bare->members) bare->members = new CVariableList();
    VTObjectBase* savedGlobal = GlobalObject;
    VMScope bareScope{bare, nullptr};
    VMScopeChain = &bareScope;
    const VariableId first = Code_Variable_AddName("shared_scoped_first");
    const VariableId second = Code_Variable_AddName("shared_byid_first");
    RValue out = Value_Undefined();
    struct Access {
        const char* name;
        bool (*get)(VTObjectBase*, VariableId, ArrayIndex, RValue*);
        void (*set)(VTObjectBase*, VariableId, ArrayIndex, RValue*);
    };
    const Access accesses[] = {
        {"by id", Variable_GetById,
         [](VTObjectBase* o, VariableId id, ArrayIndex i, RValue* v) { EXPECT_TRUE(Variable_SetById(o, id, i, v)); }},
        {"global", [](VTObjectBase*, VariableId id, ArrayIndex i, RValue* r) { return Variable_GetGlobal(id, i, r); },
         [](VTObjectBase*, VariableId id, ArrayIndex i, RValue* v) { Variable_SetGlobal(id, i, v); }},
    };
    for (const Access& a : accesses) {
        bare->members->Clear();
        GlobalObject = bare;
        RValue one = Value_Real(1), two = Value_Real(2), three = Value_Real(3), four = Value_Real(4);
        // Scoped store, by-id read; by-id store, scoped read.
        VM_SetScopedVariable(first, ARRAY_INDEX_NONE, &one);
        ASSERT_TRUE(a.get(bare, first, ARRAY_INDEX_NONE, &out)) << a.name;
        EXPECT_EQ(out.real, 1) << a.name;
        a.set(bare, first, ARRAY_INDEX_NONE, &two);
        ASSERT_TRUE(VM_GetScopedVariable(first, ARRAY_INDEX_NONE, &out)) << a.name;
        EXPECT_EQ(out.real, 2) << a.name;
        // The other way round: made by the by-id store first.
        a.set(bare, second, ARRAY_INDEX_NONE, &three);
        ASSERT_TRUE(VM_GetScopedVariable(second, ARRAY_INDEX_NONE, &out)) << a.name;
        EXPECT_EQ(out.real, 3) << a.name;
        VM_SetScopedVariable(second, ARRAY_INDEX_NONE, &four);
        ASSERT_TRUE(a.get(bare, second, ARRAY_INDEX_NONE, &out)) << a.name;
        EXPECT_EQ(out.real, 4) << a.name;
        EXPECT_EQ(bare->members->count, 2) << a.name;  // one member each
        GlobalObject = savedGlobal;
    }
    Value_Clear(&out);
    VMScopeChain = nullptr;
    VTObjectBase_Release(bare);
}

}  // namespace
