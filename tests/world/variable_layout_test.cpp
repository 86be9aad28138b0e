// Instances keep user variables in dense cells laid out by their object; the
// member map still records the cells made, in order. These tests hold the
// dense form to what the member map of pooled cells gave: the same cells,
// the same iteration order, values that survive the cells moving, and inline
// doors that answer exactly as the out-of-line ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/variable_access.h"
#include "tests/support/fresh_globals.h"
#include "tests/support/instance_world.h"

namespace {

constexpr VariableId User(int32_t slot) { return VARIABLE_ID_FIRST_USER + slot; }

// Slot numbers in member-map order.
std::vector<int32_t> MapOrder(const MemberMap* map)
{
    std::vector<int32_t> keys;
    if (!map) return keys;
    int32_t cursor = -1;
    while (const MemberMap::Slot* slot = map->Next(&cursor)) keys.push_back(slot->key);
    return keys;
}

// The order a member map of pooled cells had after making cells in this order.
std::vector<int32_t> ReferenceOrder(const std::vector<int32_t>& made)
{
    MemberMap map;
    static RValue cell;
    for (int32_t slot : made)
        if (map.Find(slot) < 0) map.Insert(slot, &cell);
    return MapOrder(&map);
}

struct Access {
    int32_t slot;
    bool write;
};

class VariableLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { object = world.AddObject(); }

    void Apply(CInstance* i, const std::vector<Access>& accesses, std::vector<int32_t>* made)
    {
        for (const Access& a : accesses) {
            if (a.write) {
                RValue v = Value_Real(a.slot * 10.0);
                Variable_SetById(i, User(a.slot), ARRAY_INDEX_NONE, &v);
            } else {
                RValue v = Value_Undefined();
                Variable_GetById(i, User(a.slot), ARRAY_INDEX_NONE, &v);
                Value_Clear(&v);
            }
            made->push_back(a.slot);
        }
    }

    InstanceWorld world;
    int32_t object = 0;
};

TEST_F(VariableLayoutTest, CellsAndTheirOrderAreThoseOfPooledCells)
{
    CInstance* a = world.Create(object);
    CInstance* b = world.Create(object);
    // Keys that share home slots, reads that only make unset cells, enough
    // entries to grow the map twice, and a second instance that reaches
    // slots in another order and adds slots of its own to the layout.
    std::vector<Access> first = {{5, true},  {300, false}, {2, true},  {40, true},  {13, false}, {1296, true},
                                 {7, true},  {77, true},   {21, false}, {8, true},  {16, true},  {24, true},
                                 {32, true}, {5, true},    {64, false}, {1, true},  {9, true},   {200, true},
                                 {70000, true}};  // past any layout: a pooled cell
    std::vector<Access> second = {{200, true}, {1, false}, {600, true}, {5, true}, {33, true}, {2, false}, {97, true}};
    std::vector<int32_t> madeA, madeB;
    Apply(a, first, &madeA);
    Apply(b, second, &madeB);
    Apply(a, {{600, true}, {3, true}}, &madeA);

    EXPECT_EQ(MapOrder(a->memberMap), ReferenceOrder(madeA));
    EXPECT_EQ(MapOrder(b->memberMap), ReferenceOrder(madeB));
    for (int32_t slot : {5, 2, 1296, 600, 3, 70000}) {
        RValue v = Value_Undefined();
        ASSERT_TRUE(Variable_GetById(a, User(slot), ARRAY_INDEX_NONE, &v)) << slot;
        EXPECT_EQ(Value_Kind(&v), VALUE_REAL) << slot;
        EXPECT_EQ(v.real, slot * 10.0) << slot;
    }
    EXPECT_TRUE(ValueCell_IsPooled(a->GetSlotRef(70000)));
    EXPECT_FALSE(ValueCell_IsPooled(a->GetSlotRef(5)));
    RValue unset = Value_Undefined();
    Variable_GetById(a, User(13), ARRAY_INDEX_NONE, &unset);
    EXPECT_EQ(Value_Kind(&unset), VALUE_UNSET);
    RValue never = Value_Undefined();
    Variable_GetById(b, User(40), ARRAY_INDEX_NONE, &never);  // b's first read of 40
    EXPECT_EQ(Value_Kind(&never), VALUE_UNSET);

    // One layout for the object; each instance holds no more cells than
    // the object uses, and a later instance makes none until it reads one.
    VariableLayout* layout = Object_Get(object)->variableLayout;
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(a->layout, layout);
    EXPECT_EQ(b->layout, layout);
    EXPECT_EQ(layout->count, 21);  // the distinct slots either instance reached
    EXPECT_LE(a->denseCount, layout->count);
    CInstance* c = world.Create(object);
    EXPECT_EQ(c->denseCount, layout->count);
    EXPECT_EQ(c->memberMap, nullptr);
    RValue ten = Value_Real(10);
    Variable_SetById(c, User(1), ARRAY_INDEX_NONE, &ten);
    EXPECT_EQ(MapOrder(c->memberMap), std::vector<int32_t>{1});
}

TEST_F(VariableLayoutTest, ValuesSurviveTheCellsMoving)
{
    CInstance* a = world.Create(object);
    RValue five = Value_Real(5);
    ASSERT_TRUE(Variable_SetById(a, User(1), ArrayIndex_Make(0, 2), &five));  // an array owned by its cell
    RValue text = Value_Undefined();
    Value_SetString(&text, "kept");
    Variable_SetById(a, User(2), ARRAY_INDEX_NONE, &text);
    Value_Clear(&text);
    RValue* before = a->GetSlotRef(1);
    for (int32_t slot = 10; slot < 200; slot += 3) {  // the dense array grows several times
        RValue v = Value_Real(slot);
        Variable_SetById(a, User(slot), ARRAY_INDEX_NONE, &v);
    }
    RValue* after = a->GetSlotRef(1);
    EXPECT_NE(before, after);
    ASSERT_EQ(Value_Kind(after), VALUE_ARRAY);
    EXPECT_EQ(after->arr->owner, after);  // an element write changes it in place
    RValue six = Value_Real(6);
    Variable_SetById(a, User(1), ArrayIndex_Make(0, 3), &six);
    EXPECT_EQ(a->GetSlotRef(1)->arr, after->arr);
    RValue element = Value_Undefined();
    EXPECT_TRUE(Variable_GetById(a, User(1), ArrayIndex_Make(0, 2), &element));
    EXPECT_EQ(element.real, 5);
    RValue out = Value_Undefined();
    Variable_GetById(a, User(2), ARRAY_INDEX_NONE, &out);
    EXPECT_STREQ(Value_StringText(&out), "kept");
    Value_Clear(&out);
    // Every member-map entry names the cell the instance reads.
    int32_t cursor = -1;
    while (const MemberMap::Slot* slot = a->memberMap->Next(&cursor)) EXPECT_EQ(slot->value, a->GetSlotRef(slot->key));
}

TEST_F(VariableLayoutTest, InlineDoorsAnswerAsTheOutOfLineOnes)
{
    enum State { NEVER, READ_ONCE, REAL, TEXT, ARRAY, UNDEFINED };
    auto prepare = [](CInstance* i, State state) {
        RValue v = Value_Undefined();
        switch (state) {
        case NEVER: return;
        case READ_ONCE: Variable_GetById(i, User(4), ARRAY_INDEX_NONE, &v); return;
        case REAL: v = Value_Real(2.5); break;
        case TEXT: Value_SetString(&v, "t"); break;
        case ARRAY: {
            RValue one = Value_Real(1);
            Variable_SetById(i, User(4), ArrayIndex_Make(0, 0), &one);
            return;
        }
        case UNDEFINED: break;
        }
        Variable_SetById(i, User(4), ARRAY_INDEX_NONE, &v);
        Value_Clear(&v);
    };
    auto same = [](const RValue& x, const RValue& y) {
        if (x.kind != y.kind || x.flags != y.flags) return false;
        if (Value_Kind(&x) == VALUE_STRING) return std::string(Value_StringText(&x)) == Value_StringText(&y);
        if (Value_Kind(&x) == VALUE_ARRAY) return true;
        return x.v64 == y.v64;
    };
    for (State state : {NEVER, READ_ONCE, REAL, TEXT, ARRAY, UNDEFINED}) {
        CInstance* fast = world.Create(object);
        CInstance* slow = world.Create(object);
        prepare(fast, state);
        prepare(slow, state);
        for (VariableId id : {User(4), VariableId(0), VariableId(50000)}) {
            RValue f = Value_Undefined(), s = Value_Undefined();
            EXPECT_EQ(Variable_GetSelf(fast, id, &f), Variable_GetById(slow, id, ARRAY_INDEX_NONE, &s)) << state;
            EXPECT_TRUE(same(f, s)) << state << " " << id;
            Value_Clear(&f);
            Value_Clear(&s);
        }
        if (state == REAL) {  // other kinds complain in the conversion, as the generic read would
            EXPECT_EQ(Variable_GetSelfReal(fast, User(4)), Variable_GetSelfRealSlow(slow, User(4)));
        }

        RValue value = Value_Real(7.25);
        EXPECT_EQ(Variable_SetSelf(fast, User(4), &value), Variable_SetById(slow, User(4), ARRAY_INDEX_NONE, &value));
        EXPECT_TRUE(same(*fast->GetSlotRef(4), *slow->GetSlotRef(4))) << state;
        EXPECT_TRUE(Variable_SetSelfReal(fast, User(4), -1.5));
        RValue minus = Value_Real(-1.5);
        Variable_SetById(slow, User(4), ARRAY_INDEX_NONE, &minus);
        EXPECT_TRUE(same(*fast->GetSlotRef(4), *slow->GetSlotRef(4))) << state;
        EXPECT_EQ(MapOrder(fast->memberMap), MapOrder(slow->memberMap)) << state;
    }
    EXPECT_FALSE(Variable_GetSelf(nullptr, User(4), nullptr));
    EXPECT_FALSE(Variable_SetSelfReal(nullptr, User(4), 1));
}

TEST(GlobalInlineDoors, AnswerAsTheOutOfLineOnesAndKeepFlags)
{
    FreshGlobals globals(3);
    RValue out = Value_Undefined();
    EXPECT_TRUE(Variable_GetGlobalValue(100000, &out));  // unset: the slow path
    EXPECT_EQ(Value_Kind(&out), VALUE_UNSET);
    EXPECT_FALSE(Variable_GetGlobalValue(100003, &out));  // past the slots
    EXPECT_EQ(Variable_GetGlobalReal(100003), 0.0);
    RValue two = Value_Real(2);
    Variable_SetGlobalValue(100001, &two);
    EXPECT_EQ(GlobalObject->slots[1].flags, 7u);  // an unset global gets flags 7
    GlobalObject->slots[1].flags = 3;
    Variable_SetGlobalReal(100001, 4.5);
    RValue nine = Value_Real(9);
    Variable_SetGlobalValue(100001, &nine);
    EXPECT_EQ(GlobalObject->slots[1].flags, 3u);  // a stored global keeps its flags
    EXPECT_EQ(Variable_GetGlobalReal(100001), 9.0);
    EXPECT_TRUE(Variable_GetGlobalValue(100001, &out));
    EXPECT_EQ(out.real, 9.0);
    EXPECT_EQ(out.flags, 3u);
}

}  // namespace
