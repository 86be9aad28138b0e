// Open-addressing map with robin-hood displacement, for lookups that must be
// cheap where removals do not happen: the member map of script-visible objects
// (slot number -> value cell) and the memory log's label map (text -> label
// id). One template, with the key's hash as a policy.
//
// Slots live in one zeroed C-heap array whose size is a power of two; a
// stored hash of 0 marks an empty slot, so policies never produce 0. Probing
// compares hashes only: for integer keys the hash determines the key.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/murmur_hash.h"
#include "engine/base/out_of_memory.h"

struct RValue;

template <typename Key, typename Value, typename HashPolicy>
class RobinHoodMap {
public:
    struct Slot {
        Key key;
        Value value;
        int32_t hash;  // 0: empty
    };

    static constexpr int32_t INITIAL_SLOTS = 8;

    RobinHoodMap() { Init(); }
    ~RobinHoodMap() { std::free(slots); }
    RobinHoodMap(const RobinHoodMap&) = delete;
    RobinHoodMap& operator=(const RobinHoodMap&) = delete;

    int32_t SlotCount() const { return slotCount; }
    int32_t Count() const { return count; }
    const Slot& At(int32_t index) const { return slots[index]; }
    Slot& At(int32_t index) { return slots[index]; }

    static int32_t HashOf(Key key) { return int32_t(HashPolicy::Hash(key) & 0x7FFFFFFFu); }

    // The slot index holding the key, or -1.
    int32_t Find(Key key) const
    {
        const int32_t h = HashOf(key);
        int32_t i = h & mask;
        for (int32_t d = 0; slots[i].hash != 0 && Displacement(i) >= d; ++d) {
            if (slots[i].hash == h) return i;
            i = (i + 1) & mask;
        }
        return -1;
    }

    // Adds a key that is not present yet (callers look it up first).
    void Insert(Key key, Value value)
    {
        if (threshold < count) Grow();
        ++count;
        Place(Slot{key, value, HashOf(key)});
    }

    // Doubles the slot array and re-inserts every entry in index order.
    void Grow()
    {
        Slot* old = slots;
        const int32_t oldCount = slotCount;
        slotCount *= 2;
        Allocate();
        for (int32_t i = 0; i < oldCount; ++i)
            if (old[i].hash != 0) Place(old[i]);
        std::free(old);
    }

    // The next used slot after the cursor (start with -1); null at the end.
    const Slot* Next(int32_t* cursor) const
    {
        for (int32_t i = *cursor + 1; i < slotCount; ++i) {
            if (slots[i].hash != 0) {
                *cursor = i;
                return &slots[i];
            }
        }
        *cursor = slotCount;
        return nullptr;
    }

private:
    void Init()
    {
        slotCount = INITIAL_SLOTS;
        count = 0;
        Allocate();
    }

    void Allocate()
    {
        const size_t bytes = sizeof(Slot) * size_t(slotCount);
        slots = static_cast<Slot*>(std::calloc(1, bytes));
        if (!slots) Memory_OutOfMemory(bytes);
        mask = slotCount - 1;
        threshold = int32_t(slotCount * 0.8);
    }

    int32_t Displacement(int32_t index) const
    {
        return (slotCount + index - (slots[index].hash & mask)) & mask;
    }

    void Place(Slot entry)
    {
        int32_t i = entry.hash & mask;
        int32_t d = 0;
        for (;;) {
            if (slots[i].hash == 0) {
                slots[i] = entry;
                return;
            }
            const int32_t residentDistance = Displacement(i);
            if (residentDistance < d) {
                Slot resident = slots[i];
                slots[i] = entry;
                entry = resident;
                d = residentDistance;
            }
            i = (i + 1) & mask;
            ++d;
        }
    }

    int32_t slotCount = 0;
    int32_t count = 0;
    int32_t mask = 0;
    int32_t threshold = 0;
    Slot* slots = nullptr;
};

// Member keys are slot numbers (never negative), so key + 1 is never 0.
struct MemberKeyHash {
    static uint32_t Hash(int32_t key) { return uint32_t(key) + 1; }
};

// Label texts: MurmurHash3 of the bytes. A text whose hash would read as an
// empty slot is moved to 1 so it can still be stored.
struct TextKeyHash {
    static uint32_t Hash(const char* text)
    {
        uint32_t h = MurmurHash3_32(text, std::strlen(text), 0) & 0x7FFFFFFFu;
        return h ? h : 1;
    }
};

using MemberMap = RobinHoodMap<int32_t, RValue*, MemberKeyHash>;
using LabelMap = RobinHoodMap<const char*, int32_t, TextKeyHash>;

inline uint32_t MemberMap_Hash(int32_t key) { return MemberKeyHash::Hash(key); }
