// ds_priority: an unsorted array of {value, priority} entries. Adding is
// constant time; the minimum and maximum are those of a linear scan in which
// the lowest index wins among equal priorities.
//
// The scan is answered from a binary heap of entry indexes (one for the
// minimum, one for the maximum, each built on first use) keyed by (priority,
// index). The heap's top is the scan's answer whenever every priority is a
// real that is not NaN and the next priority past the extreme one differs
// from it by more than the comparison tolerance (and, for the maximum, ties
// compare equal): then the tolerant compare orders like the exact one.
// Otherwise the scan itself runs, so the answers never differ from it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/services/ds_value.h"

class CDS_Priority {
public:
    CDS_Priority();
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    int32_t Size() const { return count; }
    bool IsEmpty() const { return count == 0; }
    void Add(const RValue* value, const RValue* priority);
    void ChangePriority(const RValue* value, const RValue* priority);
    RValue* FindPriority(const RValue* value);  // the priority slot, or null
    RValue* FindMin();                          // the value slot, or null
    RValue* FindMax();
    // out receives the removed value; the real 0 when empty. The last entry
    // takes the removed entry's place.
    void DeleteMin(RValue* out);
    void DeleteMax(RValue* out);
    void DeleteValue(const RValue* value);
    void Clear();
    void CopyFrom(const CDS_Priority* source);
    void GCMark(DsValueVisitor visit, void* context);
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void AdoptItems(RValue* newValues, RValue* newPriorities, int32_t n);

    int32_t count;
    int32_t valueCapacity;
    RValue* values;
    int32_t priorityCapacity;
    RValue* priorities;

private:
    struct Heap {
        std::vector<int32_t> entries;    // entry indexes in heap order
        std::vector<int32_t> positions;  // entry index -> place in entries
        bool valid = false;
        // Puts the entry at a place in heap order and notes where it is.
        void Place(int32_t at, int32_t entry)
        {
            entries[size_t(at)] = entry;
            positions[size_t(entry)] = at;
        }
    };
    int32_t Select(bool maximum);        // -1 when empty
    int32_t Scan(bool maximum) const;
    bool Before(bool maximum, int32_t a, int32_t b) const;
    void SiftUp(Heap& heap, bool maximum, int32_t at);
    void SiftDown(Heap& heap, bool maximum, int32_t at);
    bool Build(Heap& heap, bool maximum);
    bool TopIsScanAnswer(const Heap& heap, bool maximum) const;
    void HeapAdd(int32_t entry);
    void HeapRemove(int32_t entry);
    // The entry at index `from` (the last) now lives at index `to`.
    void HeapRenumber(int32_t from, int32_t to);
    void HeapPriorityChanged(int32_t entry);
    void HeapInvalidate();
    Heap heaps[2];                       // [0] minimum, [1] maximum
    int32_t IndexOf(const RValue* value) const;
    void DeleteAt(int32_t best, RValue* out);
    int32_t valuesAllocated;
    int32_t prioritiesAllocated;
};
