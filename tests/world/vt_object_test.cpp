#include <gtest/gtest.h>

#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/world/archive.h"
#include "engine/world/variable_list.h"
#include "engine/world/vt_object.h"

namespace {

// Reports its own destruction.
struct ProbeObject : VTObjectBase {
    explicit ProbeObject(bool* destroyedFlag, int32_t cls) : VTObjectBase(2, VALUE_UNSET), destroyed(destroyedFlag)
    {
        objectClass = cls;
    }
    ~ProbeObject() override { *destroyed = true; }
    bool* destroyed;
};

TEST(VTObjectBase, ReleasedPlainObjectIsRecycledWithItsSlotsAndSlot)
{
    VTObjectBase* first = VTObjectBase_Acquire(4, VALUE_UNSET, true);
    RValue* slots = first->slots;
    int32_t liveSlot = first->liveSlot;
    Value_SetString(&first->slots[1], "kept?");
    VTObjectBase_Release(first);
    EXPECT_EQ(first->liveSlot, -1);
    EXPECT_EQ(Value_Kind(&first->slots[1]), VALUE_UNDEFINED);  // released on recycling

    VTObjectBase* second = VTObjectBase_Acquire(3, VALUE_UNSET, true);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->slots, slots);
    EXPECT_EQ(second->liveSlot, liveSlot);
    EXPECT_EQ(second->slotCount, 3);
    EXPECT_EQ(Value_Kind(&second->slots[0]), VALUE_UNSET);  // kinds set to the default
    EXPECT_EQ(GCSlots_Get(liveSlot), second);
    VTObjectBase_Release(second);
}

// A recycled object whose slot array is smaller than the new slot count
// must not keep addressing the old, short array. Each row acquires an object
// (a fresh one without slots when the first asks for none), releases it and
// acquires it again as the row says; the last acquisition's slot array holds
// its whole count. The row marked "mend" pins the capacity that follows the
// array made for it: an object recycled without slots, given a smaller array
// than its old capacity, kept that capacity, so a later acquisition between
// the two counts took the short array as large enough.
TEST(VTObjectBase, RecycledSlotArrayHoldsEverySlotOfTheNewCount)
{
    struct Step {
        int32_t count;
        bool allocate;
    };
    const std::vector<std::vector<Step>> rows = {
        {{2, true}, {10, false}},
        {{2, true}, {10, true}},
        {{10, true}, {4, false}},
        {{10, false}, {4, true}, {8, true}},  // mend
    };
    for (const std::vector<Step>& row : rows) {
        VTObjectBase* object = nullptr;
        if (row[0].allocate) {
            object = VTObjectBase_Acquire(row[0].count, VALUE_UNSET, true);
        } else {
            object = new VTObjectBase(row[0].count, VALUE_UNSET);
            GCSlots_Add(object);
        }
        for (size_t i = 1; i < row.size(); ++i) {
            VTObjectBase_Release(object);
            VTObjectBase* again = VTObjectBase_Acquire(row[i].count, VALUE_UNSET, row[i].allocate);
            ASSERT_EQ(again, object);
        }
        const int32_t last = row.back().count;
        ASSERT_NE(object->slots, nullptr);
        size_t bytes = MemoryManager_BlockSize(object->slots);
        if (bytes == 0) bytes = reinterpret_cast<const MemBlockHeader*>(object->slots)[-1].size;
        EXPECT_GE(bytes, sizeof(RValue) * size_t(last)) << row[0].count << " -> " << last;
        EXPECT_LE(size_t(object->slotCapacity) * sizeof(RValue), bytes) << row[0].count << " -> " << last;
        RValue* cell = object->GetSlotRef(last - 1);
        EXPECT_GE(cell, object->slots);
        EXPECT_LT(cell, object->slots + bytes / sizeof(RValue));
        VTObjectBase_Release(object);
    }
}

TEST(VTObjectBase, ReleasingInstancesAndAccessorsDestroysThem)
{
    for (int32_t cls : {int32_t(VT_OBJECT_INSTANCE), int32_t(VT_OBJECT_ACCESSOR)}) {
        bool destroyed = false;
        auto* object = new ProbeObject(&destroyed, cls);
        GCSlots_Add(object);
        int32_t before = GCSlots_Count();
        VTObjectBase_Release(object);
        EXPECT_TRUE(destroyed) << cls;
        EXPECT_EQ(GCSlots_Count(), before - 1);
    }
}

TEST(VTObjectBase, MemberCellsComeFromThePoolOncePerSlot)
{
    auto* object = new VTObjectBase(10, VALUE_UNSET);
    ValueCellStats before = ValueCell_Stats();
    RValue* cell = object->GetSlotRef(7);
    EXPECT_EQ(object->GetSlotRef(7), cell);
    EXPECT_EQ(Value_Kind(cell), VALUE_UNSET);
    EXPECT_TRUE(ValueCell_IsPooled(cell));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cell) % 16, 0u);
    for (int32_t slot = 0; slot < 20; ++slot) object->GetSlotRef(slot);  // grows the member map
    EXPECT_EQ(object->GetSlotRef(7), cell);
    EXPECT_EQ(ValueCell_Stats().cellsInUse, before.cellsInUse + 20);
    delete object;
    EXPECT_EQ(ValueCell_Stats().cellsInUse, before.cellsInUse);
}

TEST(VTObjectBase, LiveTableGrowsByHalfWhenFull)
{
    std::vector<VTObjectBase*> objects;
    int32_t capacity = GCSlots_Capacity();
    while (GCSlots_Count() < capacity) objects.push_back(VTObjectBase_Acquire(0, VALUE_UNSET, false));
    EXPECT_EQ(GCSlots_Capacity(), capacity);
    objects.push_back(VTObjectBase_Acquire(0, VALUE_UNSET, false));
    EXPECT_EQ(GCSlots_Capacity(), capacity * 3 / 2);
    for (VTObjectBase* object : objects) VTObjectBase_Release(object);
}

TEST(VTObjectBase, ReachabilityFollowsMembersAndStopsOnCycles)
{
    VTObjectBase* a = VTObjectBase_Acquire(1, VALUE_UNSET, true);
    VTObjectBase* b = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    VTObjectBase* lonely = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    a->slots[0].obj = b;
    a->slots[0].kind = VALUE_OBJECT;
    RValue* back = b->GetSlotRef(3);
    back->obj = a;
    back->kind = VALUE_ACCESSOR;

    ++GCPassNumber;
    std::vector<uint8_t> flags(size_t(GCSlots_Capacity()), 0);
    a->FlagReachable(flags.data(), int32_t(flags.size()));
    EXPECT_EQ(flags[size_t(a->liveSlot)], 1);
    EXPECT_EQ(flags[size_t(b->liveSlot)], 1);
    EXPECT_EQ(flags[size_t(lonely->liveSlot)], 0);

    *back = Value_Undefined();
    a->slots[0] = Value_Undefined();
    for (VTObjectBase* o : {a, b, lonely}) VTObjectBase_Release(o);
}

TEST(VTObjectBase, MemberSettersRespectExtensible)
{
    bool saved = ScriptObjectMode;
    ScriptObjectMode = true;
    auto* object = new VTObjectBase(0, VALUE_UNSET);
    ScriptObjectMode = saved;
    ASSERT_NE(object->members, nullptr);

    object->SetMemberString("greeting", "hi", 7);
    VariableNode* node = object->members->FindByName("greeting");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(Value_StringText(&node->value), "hi");
    EXPECT_EQ(node->value.flags, 7u);

    // Any non-zero value keeps it extensible, a negative or fractional one too.
    for (double flag : {-1.0, 0.25}) {
        object->SetMemberReal("[[Extensible]]", flag, 0);
        object->SetMemberReal("open", flag, 0);
        ASSERT_NE(object->members->FindByName("open"), nullptr) << flag;
        EXPECT_EQ(object->members->FindByName("open")->value.real, flag);
    }

    object->SetMemberBool("[[Extensible]]", false, 0);
    object->SetMemberReal("blocked", 1.0, 0);
    EXPECT_EQ(object->members->FindByName("blocked"), nullptr);
    delete object;
}

}  // namespace
