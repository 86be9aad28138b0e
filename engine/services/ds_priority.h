// ds_priority: an unsorted array of {value, priority} entries. Adding is
// constant time; the minimum and maximum are found by a linear scan in which
// the lowest index wins among equal priorities.
#pragma once

#include <cstdint>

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
    int32_t Select(bool maximum) const;  // -1 when empty
    int32_t IndexOf(const RValue* value) const;
    void DeleteAt(int32_t best, RValue* out);
    int32_t valuesAllocated;
    int32_t prioritiesAllocated;
};
