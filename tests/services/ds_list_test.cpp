#include <gtest/gtest.h>

#include <random>

#include "engine/runtime/value_operators.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_table.h"
#include "engine/services/random.h"
#include "tests/services/ds_test_support.h"

namespace {

std::vector<double> Reals(CDS_List& l)
{
    std::vector<double> out;
    for (int i = 0; i < l.Size(); ++i) out.push_back(l.Get(i)->real);
    return out;
}

TEST(DsList, AddGrowsByAnEighthAtLeastSixteen)
{
    CDS_List l;
    RValue one = R(1);
    std::vector<int> capacities;
    for (int i = 0; i < 230; ++i) {
        l.Add(&one);
        if (capacities.empty() || capacities.back() != l.capacity) capacities.push_back(l.capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204, 229, 257}));
}

TEST(DsList, InsertSetDeleteEdges)
{
    CDS_List l;
    RValue a = R(1), b = R(2), c = R(3);
    l.Add(&a);
    l.Insert(1, &b);   // at count: appends
    l.Insert(3, &c);   // count + 1: nothing
    l.Insert(-1, &c);  // nothing
    EXPECT_EQ(Reals(l), (std::vector<double>{1, 2}));
    l.Insert(0, &c);
    EXPECT_EQ(Reals(l), (std::vector<double>{3, 1, 2}));

    l.Delete(0);
    EXPECT_EQ(Reals(l), (std::vector<double>{1, 2}));
    l.Delete(0);
    EXPECT_EQ(Reals(l), (std::vector<double>{2}));
    EXPECT_EQ(l.items[1].kind, uint32_t(VALUE_REAL));  // the vacated slot is the real 0
    EXPECT_EQ(l.items[1].real, 0.0);
    l.Delete(5);
    l.Replace(1, &a);  // past the end: nothing
    EXPECT_EQ(l.Size(), 1);
}

TEST(DsList, SetPastTheEndExposesNeverUsedAndClearedSlots)
{
    RValue x = R(9);
    CDS_List fresh;
    fresh.Set(5, &x, nullptr);
    ASSERT_EQ(fresh.Size(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(fresh.Get(i)->kind == VALUE_REAL && fresh.Get(i)->real == 0.0) << i;

    CDS_List cleared;
    for (int i = 0; i < 3; ++i) cleared.Add(&x);
    cleared.Clear();
    Held old;
    cleared.Set(4, &x, &old.v);
    EXPECT_EQ(old.Kind(), uint32_t(VALUE_REAL));  // slot 4 was never used
    cleared.Set(5, &x, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cleared.Get(i)->kind, uint32_t(VALUE_UNDEFINED)) << i;
    EXPECT_EQ(cleared.Get(3)->kind, uint32_t(VALUE_REAL));
    cleared.Set(-1, &x, nullptr);
    EXPECT_EQ(cleared.Size(), 6);
}

TEST(DsList, FindIndexUsesTheTolerance)
{
    CDS_List l;
    RValue one = R(1), four = R(4.0);
    l.Add(&one);
    l.Add(&four);
    RValue i4 = Value_Int32(4), near = R(4.00000001), far = R(4.001);
    EXPECT_EQ(l.FindIndex(&i4), 1);
    EXPECT_EQ(l.FindIndex(&near), 1);
    EXPECT_EQ(l.FindIndex(&far), -1);
}

// The tag in flags identifies an item across moves.
RValue Tagged(double d, uint32_t tag)
{
    RValue v = R(d);
    v.flags = tag;
    return v;
}

std::vector<uint32_t> Tags(CDS_List& l)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < l.Size(); ++i) out.push_back(l.Get(i)->flags);
    return out;
}

TEST(DsList, SortKeepsEqualsInOrderAscendingAndReversesThemDescending)
{
    CDS_List up;
    RValue a = Tagged(2, 1), b = Tagged(1, 2), c = Tagged(2, 3);
    up.Add(&a); up.Add(&b); up.Add(&c);
    up.Sort(true);
    EXPECT_EQ(Tags(up), (std::vector<uint32_t>{2, 1, 3}));

    CDS_List down;
    RValue one = Tagged(1, 1), x = Tagged(2, 2), y = Tagged(2, 3);
    down.Add(&one); down.Add(&x); down.Add(&y);
    down.Sort(false);
    EXPECT_EQ(Tags(down), (std::vector<uint32_t>{3, 2, 1}));
}

// The reference: the insertion sort over Value_Compare, one swap at a time.
void InsertionSort(std::vector<RValue>& v, bool ascending)
{
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j >= 1; --j) {
            int r = Value_Compare(&v[j - 1], &v[j], DS_Precision);
            if (ascending ? r <= 0 : r > 0) break;
            std::swap(v[j - 1], v[j]);
        }
}

// Lists of reals with many ties, reals within the tolerance of each other,
// and mixed kinds must all come out exactly as the insertion sort leaves them.
TEST(DsList, SortMatchesTheInsertionSortOnTiesNearTiesAndMixedKinds)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        for (bool ascending : {true, false}) {
            std::vector<RValue> values;
            int n = 1 + int(rng() % 40);
            for (int i = 0; i < n; ++i) {
                double d = double(rng() % 6);
                if (round % 3 == 1 && rng() % 4 == 0) d += 5e-9;  // equal within the tolerance only
                RValue v = Tagged(d, uint32_t(i));
                if (round % 3 == 2 && rng() % 5 == 0) {
                    v = Value_Int32(int32_t(d));
                    v.flags = uint32_t(i);
                }
                values.push_back(v);
            }
            CDS_List l;
            for (RValue& v : values) l.Add(&v);
            l.Sort(ascending);
            InsertionSort(values, ascending);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(l.Get(i)->flags, values[size_t(i)].flags) << "round " << round << " item " << i;
                ASSERT_EQ(l.Get(i)->kind, values[size_t(i)].kind);
            }
        }
    }
}

TEST(DsList, SortOrdersKindsNumbersFirstAndStringsByBytes)
{
    CDS_List l;
    RValue s1 = Str("b"), s2 = Str("a"), n = R(5);
    l.Add(&s1); l.Add(&n); l.Add(&s2);
    l.Sort(true);
    EXPECT_EQ(l.Get(0)->kind, uint32_t(VALUE_REAL));
    EXPECT_STREQ(Value_StringText(l.Get(1)), "a");
    EXPECT_STREQ(Value_StringText(l.Get(2)), "b");
    Value_Clear(&s1);
    Value_Clear(&s2);
}

TEST(DsList, ShuffleFollowsTheSharedGenerator)
{
    auto shuffled = [] {
        Random_SetSeed(1234);
        CDS_List l;
        for (int i = 0; i < 10; ++i) {
            RValue v = R(i);
            l.Add(&v);
        }
        l.Shuffle();
        return Reals(l);
    };
    std::vector<double> first = shuffled();
    EXPECT_EQ(first, shuffled());
    EXPECT_NE(first, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<double> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // 8 x count pairs of draws.
    Random_SetSeed(99);
    CDS_List two;
    RValue a = R(1), b = R(2);
    two.Add(&a);
    two.Add(&b);
    two.Shuffle();
    uint32_t next = Random_Next();
    Random_SetSeed(99);
    for (int i = 0; i < 32; ++i) Random_Int(2);
    EXPECT_EQ(next, Random_Next());
}

TEST(DsList, CopyFromSelfAndOtherSharesStrings)
{
    CDS_List a, b;
    RValue s = Str("text");
    a.Add(&s);
    a.CopyFrom(&a);
    EXPECT_EQ(a.Size(), 1);
    b.CopyFrom(&a);
    ASSERT_EQ(b.Size(), 1);
    EXPECT_EQ(b.Get(0)->str, a.Get(0)->str);
    EXPECT_EQ(s.str->refCount, 3);
    Value_Clear(&s);
}

TEST(DsList, ABiggerListCopiedOverAndSetPastItsEndShowsZeros)
{
    CDS_List big, small;
    RValue s = Str("text"), one = R(1);
    for (int i = 0; i < 40; ++i) big.Add(&s);
    small.Add(&one);
    big.CopyFrom(&small);
    EXPECT_EQ(big.Size(), 1);
    EXPECT_EQ(big.capacity, small.capacity);
    EXPECT_EQ(s.str->refCount, 1);   // the dropped slots let go of the text
    big.Set(35, &one, nullptr);
    ASSERT_EQ(big.Size(), 36);
    for (int32_t i : {1, 15, 16, 20, 34}) {
        EXPECT_EQ(big.Get(i)->kind, uint32_t(VALUE_REAL)) << i;
        EXPECT_EQ(big.Get(i)->real, 0.0) << i;
    }
    EXPECT_EQ(big.Get(35)->real, 1.0);
    Value_Clear(&s);
}

TEST(DsList, ClearDestroysMarkedMapsOnly)
{
    int32_t owned = NewMap(), kept = NewMap();
    CDS_List l;
    RValue m = Marked(owned, DS_MARK_MAP), plain = R(kept);
    l.Add(&m);
    l.Add(&plain);
    l.Clear();
    EXPECT_EQ(DS_Maps.Get(owned), nullptr);
    EXPECT_NE(DS_Maps.Get(kept), nullptr);
    EXPECT_EQ(l.items[0].kind, uint32_t(VALUE_UNDEFINED));
    delete DS_Maps.slots[kept];
    DS_Maps.slots[kept] = nullptr;
}

TEST(DsList, MarksThatDoNotNameAContainerDestroyNothing)
{
    int32_t map = NewMap();
    CDS_List l;
    RValue free = Marked(DS_Maps.count + 3, DS_MARK_MAP);
    RValue markedString = Str("x");
    markedString.kind |= DS_MARK_MAP;  // not a real: not a nested container
    RValue truncated = R(map + 0.9);
    truncated.kind = DS_MARK_MAP;      // 2.9 names map 2
    l.Add(&free);
    l.Add(&markedString);
    Value_Clear(&markedString);
    l.Clear();
    EXPECT_NE(DS_Maps.Get(map), nullptr);
    l.Add(&truncated);
    l.Clear();
    EXPECT_EQ(DS_Maps.Get(map), nullptr);
}

TEST(DsList, NestedDestructionSurvivesCyclesOfMarks)
{
    // list -> map -> list (the same list) and a map holding itself.
    int32_t listId = NewList(), mapId = NewMap(), selfMap = NewMap();
    RValue toMap = Marked(mapId, DS_MARK_MAP), toList = Marked(listId, DS_MARK_LIST);
    RValue toSelf = Marked(selfMap, DS_MARK_MAP), key = Str("k");
    DS_Lists.slots[listId]->Add(&toMap);
    DS_Maps.slots[mapId]->Add(&key, &toList);
    DS_Maps.slots[selfMap]->Add(&key, &toSelf);
    Value_Clear(&key);

    delete DS_Lists.slots[listId];
    DS_Lists.slots[listId] = nullptr;
    EXPECT_EQ(DS_Maps.Get(mapId), nullptr);

    DS_Maps.slots[selfMap]->Clear();
    EXPECT_NE(DS_Maps.Get(selfMap), nullptr);
    EXPECT_EQ(DS_Maps.slots[selfMap]->Size(), 0);
    delete DS_Maps.slots[selfMap];
    DS_Maps.slots[selfMap] = nullptr;
}

}  // namespace

// A slot that owns an array keeps owning it when the list grows and its
// slots move, as an array element does when its row moves: ownership follows
// the value, not wherever the allocator put it.
TEST(DsList, ASlotOwningAnArrayKeepsItWhenTheListGrows)
{
    const struct {
        const char* what;
        int32_t before;  // values in the list before the one that grows it
    } rows[] = {{"16 slots to 160", 100}, {"16 slots to thousands", 2000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CDS_List list;
        RValue array = Value_Undefined(), one = Value_Real(1);
        Value_ArraySet(&array, &one, 0);
        array.arr->owner = nullptr;  // its owner has gone: the slot's copy takes it
        list.Add(&array);
        RValueArray* payload = array.arr;
        ASSERT_EQ(payload->owner, list.Get(0));
        const RValue* before = list.Get(0);
        for (int32_t i = 0; i < row.before; ++i) list.Add(&one);
        ASSERT_NE(list.Get(0), before);  // the slots moved
        EXPECT_EQ(payload->owner, list.Get(0));
        Value_Clear(&array);
    }
}
