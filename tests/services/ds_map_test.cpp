#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/value_operators.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_table.h"
#include "tests/services/ds_test_support.h"

namespace {

struct Key {
    Held v;
    explicit Key(const char* s) : v(Str(s)) {}
    explicit Key(RValue r) : v(r) {}
    // &key reads as the key value in the calls below.
    const RValue* operator&() const { return &v.v; }
};

TEST(DsMap, AddKeepsReplaceOverwritesSetReportsOld)
{
    CDS_HashMap m;
    Key k("a");
    RValue one = R(1), two = R(2), three = R(3);
    EXPECT_TRUE(m.Add(&k, &one));
    EXPECT_FALSE(m.Add(&k, &two));
    EXPECT_EQ(m.Find(&k)->value.real, 1.0);
    EXPECT_TRUE(m.Replace(&k, &two));
    EXPECT_EQ(m.Find(&k)->value.real, 2.0);

    Key b("b");
    EXPECT_FALSE(m.Replace(&b, &three));  // absent: added, false
    EXPECT_EQ(m.Size(), 2);

    Held old;
    Key c("c");
    m.Set(&c, &one, &old.v);  // absent: out gets the new value
    EXPECT_EQ(old.Real(), 1.0);
    m.Set(&c, &three, &old.v);
    EXPECT_EQ(old.Real(), 1.0);
    EXPECT_EQ(m.Find(&c)->value.real, 3.0);
    EXPECT_TRUE(m.Delete(&c));
    EXPECT_FALSE(m.Delete(&c));
    EXPECT_EQ(m.Size(), 2);
}

TEST(DsMap, NumericKeysJoinByValueAndHash)
{
    CDS_HashMap m;
    RValue v = R(7);
    Key real3(R(3)), int3(Value_Int32(3)), int64_3(Value_Int64(3));
    m.Add(&real3, &v);
    EXPECT_TRUE(m.Exists(&int3));
    EXPECT_TRUE(m.Exists(&int64_3));
    // Set with the int32 key makes the stored key the int32.
    m.Set(&int3, &v, nullptr);
    EXPECT_EQ(m.First()->key.kind, uint32_t(VALUE_INT32));

    // Equal within the tolerance, but different bits: two keys.
    Key one(R(1)), nearOne(R(1 + 1e-9));
    EXPECT_TRUE(m.Add(&one, &v));
    EXPECT_TRUE(m.Add(&nearOne, &v));
    EXPECT_EQ(m.Size(), 3);
}

TEST(DsMap, KeysOfOneBucketAreTestedByValue)
{
    CDS_HashMap m(1);
    Key s("3"), r(R(3)), t("x");
    RValue a = R(1), b = R(2);
    m.Add(&s, &a);
    m.Add(&r, &b);
    EXPECT_EQ(m.Find(&s)->value.real, 1.0);
    EXPECT_EQ(m.Find(&r)->value.real, 2.0);
    EXPECT_EQ(m.Find(&t), nullptr);
    m.Delete(&r);
    EXPECT_NE(m.Find(&s), nullptr);
}

TEST(DsMap, WalkingOrderIsBucketsThenInsertion)
{
    CDS_HashMap m(4);
    std::vector<int> order;
    RValue v = R(0);
    for (int i = 0; i < 12; ++i) {
        Key k(R(i));
        m.Add(&k, &v);
    }
    int prevBucket = -1, n = 0;
    for (CDS_MapNode* node = m.FirstNode(); node; node = m.NextNode(node), ++n) {
        int bucket = int(node->hash & 3u);
        EXPECT_GE(bucket, prevBucket);
        prevBucket = bucket;
    }
    EXPECT_EQ(n, 12);

    // First/Next/Previous/Last agree with the node walk.
    CDS_MapElement* e = m.First();
    std::vector<double> forward;
    while (e) {
        forward.push_back(e->key.real);
        e = m.Next(&e->key);
    }
    ASSERT_EQ(forward.size(), 12u);
    EXPECT_EQ(m.Last()->key.real, forward.back());
    Key last(R(forward.back())), first(R(forward.front())), absent(R(99));
    EXPECT_EQ(m.Previous(&last)->key.real, forward[10]);
    EXPECT_EQ(m.Next(&last), nullptr);
    EXPECT_EQ(m.Previous(&first), nullptr);
    EXPECT_EQ(m.Next(&absent), nullptr);
}

TEST(DsMap, SizedMapUsesOnlyBucketsInsideTheMask)
{
    CDS_HashMap m(100);
    RValue v = R(0);
    std::set<uint32_t> used;
    for (int i = 0; i < 400; ++i) {
        Key k(R(i));
        m.Add(&k, &v);
    }
    for (CDS_MapNode* n = m.FirstNode(); n; n = m.NextNode(n)) used.insert(n->hash & 99u);
    for (uint32_t b : used) EXPECT_EQ(b & ~99u, 0u) << b;
    EXPECT_EQ(used.size(), 16u);
    EXPECT_EQ(m.Size(), 400);
    CDS_HashMap fallback(0);
    EXPECT_EQ(fallback.BucketCount(), 256);
}

// A map whose chains grow long takes a hash index; every answer must stay the
// one the bucket chains give. With one bucket the walking order is the order
// of insertion, which a plain vector models.
TEST(DsMap, LongChainsGiveTheSameAnswersAsTheChainsThemselves)
{
    std::mt19937 rng(11);
    for (int buckets : {1, 4}) {
        CDS_HashMap m(buckets);
        std::vector<std::pair<Held, double>> model;
        auto makeKey = [&](uint32_t r) {
            switch (r % 3) {
            case 0: return Value_Real(double(r % 97));
            case 1: return Value_Int32(int32_t(r % 97));  // joins the real of the same number
            default: return Str(std::to_string(r % 53).c_str());
            }
        };
        auto modelFind = [&](const RValue* k) -> int {
            for (size_t i = 0; i < model.size(); ++i)
                if (Value_Compare(&model[i].first.v, k, DS_Precision) == 0) return int(i);
            return -1;
        };
        for (int step = 0; step < 4000; ++step) {
            uint32_t r = uint32_t(rng());
            Held key(makeKey(r >> 4));
            RValue value = R(step);
            int at = modelFind(&key.v);
            switch (r % 4) {
            case 0:
            case 1:
                EXPECT_EQ(m.Add(&key.v, &value), at < 0);
                if (at < 0) model.emplace_back(Held(makeKey(r >> 4)), step);
                break;
            case 2:
                EXPECT_EQ(m.Delete(&key.v), at >= 0);
                if (at >= 0) model.erase(model.begin() + at);
                break;
            default: {
                CDS_MapElement* e = m.Find(&key.v);
                ASSERT_EQ(e != nullptr, at >= 0);
                if (e) {
                    EXPECT_EQ(e->value.real, model[size_t(at)].second);
                }
            }
            }
            ASSERT_EQ(m.Size(), int32_t(model.size()));
        }
        if (buckets == 1) {
            size_t i = 0;
            for (CDS_MapNode* n = m.FirstNode(); n; n = m.NextNode(n), ++i)
                ASSERT_EQ(n->element.value.real, model[i].second);
        }
    }
}

TEST(DsMap, ClearDestroysNestedContainersInnermostFirst)
{
    int32_t outer = NewMap(), list = NewList(), inner = NewMap();
    RValue toList = Marked(list, DS_MARK_LIST), toInner = Marked(inner, DS_MARK_MAP);
    Key k("items");
    DS_Maps.slots[outer]->Add(&k, &toList);
    DS_Lists.slots[list]->Add(&toInner);

    DS_Maps.slots[outer]->Clear();
    EXPECT_EQ(DS_Lists.Get(list), nullptr);
    EXPECT_EQ(DS_Maps.Get(inner), nullptr);
    EXPECT_NE(DS_Maps.Get(outer), nullptr);
    delete DS_Maps.slots[outer];
    DS_Maps.slots[outer] = nullptr;
}

TEST(DsMap, CopyKeepsMarksSoEitherClearDestroysTheNestedList)
{
    int32_t list = NewList();
    CDS_HashMap a, b;
    Key k("l");
    RValue toList = Marked(list, DS_MARK_LIST);
    a.Add(&k, &toList);
    a.CopyFrom(&a);
    EXPECT_EQ(a.Size(), 1);
    b.CopyFrom(&a);
    EXPECT_EQ(b.Find(&k)->value.kind, DS_MARK_LIST);
    b.Clear();
    EXPECT_EQ(DS_Lists.Get(list), nullptr);
    a.Clear();  // names a free slot now: nothing more happens
}

TEST(DsMap, CreateFromPairsKeepsTheFirstOfARepeatedKey)
{
    int32_t empty = DsMap_CreateFromPairs(0);
    ASSERT_NE(DsMap_Get(empty), nullptr);
    EXPECT_EQ(DsMap_Get(empty)->Size(), 0);

    int32_t id = DsMap_CreateFromPairs(3, "id", 4.0, (const char*)nullptr, "url", 0.0, "http://x",
                                       "id", 5.0, (const char*)nullptr);
    CDS_HashMap* m = DsMap_Get(id);
    ASSERT_NE(m, nullptr);
    Key idKey("id"), url("url");
    EXPECT_EQ(m->Find(&idKey)->value.real, 4.0);
    EXPECT_STREQ(Value_StringText(&m->Find(&url)->value), "http://x");

    EXPECT_TRUE(DsMap_TryAddReal(id, "status", 1.0));
    EXPECT_TRUE(DsMap_TryAddReal(id, "status", 2.0));  // present: true, nothing added
    EXPECT_FALSE(DsMap_TryAddReal(id, nullptr, 2.0));
    EXPECT_FALSE(DsMap_TryAddReal(-1, "x", 2.0));
    EXPECT_EQ(m->Size(), 3);

    EXPECT_EQ(DsMap_Get(DS_Maps.count), nullptr);
    DsMap_Destroy(id);
    DsMap_Destroy(empty);
    EXPECT_EQ(DsMap_Get(id), nullptr);
}

}  // namespace
