// ds_list: a growable array of script values. A list owns the maps and lists
// that its marked items name (see ds_value.h).
#pragma once

#include <cstdint>

#include "engine/services/ds_value.h"

class CDS_HashMap;

class CDS_List {
public:
    CDS_List();
    virtual ~CDS_List();  // clears (nested containers die with it), frees the array
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    int32_t Size() const { return count; }
    bool IsEmpty() const { return count == 0; }
    // The slot at index, null outside 0..count-1.
    RValue* Get(int32_t index) { return (index >= 0 && index < count) ? &items[index] : nullptr; }

    void Add(const RValue* value);
    void Insert(int32_t index, const RValue* value);
    // Stores at index, growing the list when index >= count; out (when given)
    // receives a copy of what the slot held before.
    void Set(int32_t index, const RValue* value, RValue* out);
    void Replace(int32_t index, const RValue* value);
    void Delete(int32_t index);
    int32_t FindIndex(const RValue* value) const;
    void Sort(bool ascending);
    void Shuffle();
    void Clear();
    void CopyFrom(const CDS_List* source);
    void GCMark(DsValueVisitor visit, void* context);

    // Text encoding: a new memory-manager text owned by the caller.
    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    int32_t count;
    int32_t capacity;
    RValue* items;

    // Takes over a decoded slot array of n values as the whole list.
    void AdoptItems(RValue* newItems, int32_t n);

private:
    void Grow(int64_t newCapacity);
    int32_t allocated;
    bool clearing;  // a clear is running: marks naming this list are skipped
    friend void Ds_ClearNested(CDS_HashMap* map, CDS_List* list);
};
