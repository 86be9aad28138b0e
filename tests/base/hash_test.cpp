#include "engine/base/hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "engine/base/member_map.h"
#include "engine/base/murmur_hash.h"

namespace {

struct Counted {
    static int alive;
    int id;
    explicit Counted(int i) : id(i) { ++alive; }
    virtual ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(Hash, KeysSharingABucketStayReachableInInsertionOrder)
{
    Hash<int> map(512);
    int a = 1, b = 2, c = 3, d = 4;
    // The bucket is the key masked by 511: these three share bucket 7 (and -505 too).
    map.Insert(7, &a);
    map.Insert(7 + 512, &b);
    map.Insert(-505, &c);
    map.Insert(8, &d);
    EXPECT_EQ(map.Count(), 4);
    EXPECT_EQ(map.Bucket(7).first->value, &a);
    EXPECT_EQ(map.Bucket(7).last->value, &c);
    EXPECT_EQ(map.Find(7), &a);
    EXPECT_EQ(map.Find(519), &b);
    EXPECT_EQ(map.Find(-505), &c);
    EXPECT_EQ(map.Find(8), &d);
    EXPECT_EQ(map.Find(7 + 1024), nullptr);

    EXPECT_TRUE(map.Delete(7, HASH_DISPOSE_NONE));
    EXPECT_EQ(map.Find(7), nullptr);
    EXPECT_EQ(map.Find(519), &b);
    EXPECT_EQ(map.Find(-505), &c);
    EXPECT_TRUE(map.Unlink(-505));  // the last of the chain
    EXPECT_EQ(map.Bucket(7).first, map.Bucket(7).last);
    EXPECT_EQ(map.Find(519), &b);
    EXPECT_EQ(map.Count(), 2);

    EXPECT_FALSE(map.Delete(12345, HASH_DISPOSE_FREE));
    EXPECT_FALSE(map.Unlink(7));
    EXPECT_EQ(map.Count(), 2);
}

TEST(Hash, DuplicateKeysAreFoundAndRemovedFirstToLast)
{
    Hash<int> map(16);
    int first = 1, second = 2;
    map.Insert(5, &first);
    map.Insert(5, &second);
    EXPECT_EQ(map.Find(5), &first);
    EXPECT_TRUE(map.Unlink(5));
    EXPECT_EQ(map.Find(5), &second);
    EXPECT_TRUE(map.Unlink(5));
    EXPECT_EQ(map.Find(5), nullptr);
    EXPECT_EQ(map.Count(), 0);
}

TEST(Hash, DisposeModesReleaseValuesAsAsked)
{
    {
        Hash<Counted> map(8);
        for (int i = 0; i < 20; ++i) map.Insert(i, new Counted(i));
        EXPECT_EQ(Counted::alive, 20);
        EXPECT_TRUE(map.Delete(3, HASH_DISPOSE_DELETE));
        EXPECT_EQ(Counted::alive, 19);
        map.Clear(HASH_DISPOSE_DELETE);
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_EQ(map.Count(), 0);
        HashIterator<Counted> it;
        EXPECT_EQ(map.FirstEntry(it), nullptr);
    }
    {
        // Values living in memory-manager blocks: destructor then free, or free alone.
        const int64_t headedBefore = MemoryManager_HeadedCount();
        Hash<Counted> map(8);
        for (int i = 0; i < 4; ++i) {
            void* block = MemoryManager_AllocBlock(512, __FILE__, __LINE__, true);
            map.Insert(i, new (block) Counted(i));
        }
        EXPECT_TRUE(map.Delete(0, HASH_DISPOSE_DESTRUCT_FREE));
        EXPECT_EQ(Counted::alive, 3);
        map.Clear(HASH_DISPOSE_DESTRUCT_FREE);
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_EQ(MemoryManager_HeadedCount(), headedBefore);

        Hash<void> raw(4);
        raw.Insert(1, MemoryManager_AllocBlock(1000, __FILE__, __LINE__, false));
        raw.Insert(2, MemoryManager_AllocBlock(1000, __FILE__, __LINE__, false));
        raw.Clear(HASH_DISPOSE_FREE);
        EXPECT_EQ(MemoryManager_HeadedCount(), headedBefore);
    }
    {
        Counted kept(1);
        Hash<Counted> map(8);
        map.Insert(1, &kept);
        map.Clear(HASH_DISPOSE_NONE);
        EXPECT_EQ(Counted::alive, 1);
    }
}

TEST(Hash, IterationWalksBucketsInOrderAndChainsInInsertionOrder)
{
    Hash<int> map(8);
    int values[6] = {0, 1, 2, 3, 4, 5};
    const int keys[6] = {13, 5, 2, 21, 10, 0};  // buckets 5, 5, 2, 5, 2, 0
    for (int i = 0; i < 6; ++i) map.Insert(keys[i], &values[i]);

    std::vector<int> seen;
    HashIterator<int> it;
    for (int* v = map.FirstEntry(it); v; v = map.NextEntry(it)) seen.push_back(*v);
    EXPECT_EQ(seen, (std::vector<int>{5, 2, 4, 0, 1, 3}));
    EXPECT_EQ(it.bucket, -1);
    EXPECT_EQ(map.NextEntry(it), nullptr);

    // Starting from a later bucket index skips the earlier buckets.
    HashIterator<int> fromThree;
    fromThree.bucket = 3;
    EXPECT_EQ(map.FirstEntry(fromThree), &values[0]);
}

TEST(MemberMap, GrowsWhenTheEighthEntryArrives)
{
    MemberMap map;
    RValue* cells[32];
    for (int key = 0; key < 7; ++key) {
        cells[key] = reinterpret_cast<RValue*>(0x1000 + key);
        map.Insert(key * 3, cells[key]);
    }
    EXPECT_EQ(map.SlotCount(), 8);
    map.Insert(100, nullptr);  // count 7 > threshold 6 before this insertion
    EXPECT_EQ(map.SlotCount(), 16);
    EXPECT_EQ(map.Count(), 8);
    for (int key = 0; key < 7; ++key) {
        const int slot = map.Find(key * 3);
        ASSERT_GE(slot, 0) << key;
        EXPECT_EQ(map.At(slot).key, key * 3);
        EXPECT_EQ(map.At(slot).value, cells[key]);
    }
    EXPECT_EQ(MemberMap_Hash(0), 1u);
}

TEST(MemberMap, CollidingKeysAreAllFoundAndAbsentOnesAreNot)
{
    // Keys 15, 31, 47 ... all start at slot 0 of a 16-slot map (hash key + 1);
    // mixed with neighbours they force displacement and robin-hood swaps.
    MemberMap map;
    std::vector<int> keys;
    for (int i = 0; i < 9; ++i) keys.push_back(15 + 16 * i);
    for (int i = 0; i < 3; ++i) keys.push_back(i);
    for (int key : keys) {
        ASSERT_EQ(map.Find(key), -1);
        map.Insert(key, reinterpret_cast<RValue*>(intptr_t(key + 1)));
    }
    for (int key : keys) {
        const int slot = map.Find(key);
        ASSERT_GE(slot, 0) << key;
        EXPECT_EQ(map.At(slot).value, reinterpret_cast<RValue*>(intptr_t(key + 1)));
    }
    for (int absent : {3, 4, 15 + 16 * 9, 1000}) EXPECT_EQ(map.Find(absent), -1) << absent;

    // Bigger maps keep every key; Next walks each used slot once, in index order.
    MemberMap big;
    for (int key = 0; key < 5000; key += 2) big.Insert(key, nullptr);
    std::set<int> walked;
    int cursor = -1, lastIndex = -1;
    while (const MemberMap::Slot* slot = big.Next(&cursor)) {
        EXPECT_GT(cursor, lastIndex);
        lastIndex = cursor;
        walked.insert(slot->key);
    }
    EXPECT_EQ(walked.size(), 2500u);
    EXPECT_EQ(big.Count(), 2500);
    EXPECT_LE(big.Count(), int(big.SlotCount() * 0.8) + 1);
    for (int key = 1; key < 5000; key += 2) ASSERT_EQ(big.Find(key), -1) << key;
}

TEST(LabelMap, TextKeysAreFoundByContent)
{
    LabelMap map;
    const char* names[] = {"string copy", "Array Set Value", "WAD file", "GEN8", "STRG", "OBJT", "ROOM", "CODE", "FUNC"};
    for (int i = 0; i < 9; ++i) map.Insert(names[i], i);
    EXPECT_EQ(map.SlotCount(), 16);
    for (int i = 0; i < 9; ++i) {
        char copy[32];
        std::strcpy(copy, names[i]);  // another pointer to the same text
        const int slot = map.Find(copy);
        ASSERT_GE(slot, 0) << names[i];
        EXPECT_EQ(map.At(slot).value, i);
    }
    EXPECT_EQ(map.Find("TPAG"), -1);
}

TEST(MurmurHash, MatchesTheReferenceVectors)
{
    struct Case {
        const char* text;
        uint32_t seed;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0, 0x00000000u},
        {"", 1, 0x514E28B7u},
        {"hello", 0, 0x248BFA47u},
        {"The quick brown fox jumps over the lazy dog", 0, 0x2E4FF723u},
    };
    for (const Case& c : cases) EXPECT_EQ(MurmurHash3_32(c.text, std::strlen(c.text), c.seed), c.hash) << c.text;
}

}  // namespace
