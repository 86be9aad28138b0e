#include "engine/services/ds_priority.h"

#include <cstring>

CDS_Priority::CDS_Priority()
    : count(0), valueCapacity(0), values(nullptr), priorityCapacity(0), priorities(nullptr),
      valuesAllocated(0), prioritiesAllocated(0)
{
}

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue* value, const RValue* priority)
{
    if (count >= valueCapacity) {
        values = DsSlots_Reserve(values, &valuesAllocated, count + 16);
        priorities = DsSlots_Reserve(priorities, &prioritiesAllocated, count + 16);
        valueCapacity = priorityCapacity = count + 16;
    }
    Value_Assign(&values[count], value);
    Value_Assign(&priorities[count], priority);
    ++count;
}

int32_t CDS_Priority::IndexOf(const RValue* value) const
{
    for (int32_t i = 0; i < count; ++i)
        if (DsValue_Compare(&values[i], value) == 0) return i;
    return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority)
{
    int32_t i = IndexOf(value);
    if (i >= 0) Value_Assign(&priorities[i], priority);
}

RValue* CDS_Priority::FindPriority(const RValue* value)
{
    int32_t i = IndexOf(value);
    return i >= 0 ? &priorities[i] : nullptr;
}

int32_t CDS_Priority::Select(bool maximum) const
{
    if (count <= 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < count; ++i) {
        int r = DsValue_Compare(&priorities[i], &priorities[best]);
        if (maximum ? r > 0 : r < 0) best = i;
    }
    return best;
}

RValue* CDS_Priority::FindMin()
{
    int32_t i = Select(false);
    return i >= 0 ? &values[i] : nullptr;
}

RValue* CDS_Priority::FindMax()
{
    int32_t i = Select(true);
    return i >= 0 ? &values[i] : nullptr;
}

void CDS_Priority::DeleteAt(int32_t best, RValue* out)
{
    Value_Clear(out);
    *out = Value_Real(0.0);
    if (best < 0) return;
    Value_Assign(out, &values[best]);
    Value_Clear(&values[best]);
    Value_Clear(&priorities[best]);
    int32_t last = count - 1;
    values[best] = values[last];
    priorities[best] = priorities[last];
    if (last != best) {
        // The moved slots' references now live at best.
        std::memset(&values[last], 0, sizeof(RValue));
        std::memset(&priorities[last], 0, sizeof(RValue));
    } else {
        values[last].kind = priorities[last].kind = VALUE_REAL;
    }
    --count;
}

void CDS_Priority::DeleteMin(RValue* out) { DeleteAt(Select(false), out); }

void CDS_Priority::DeleteMax(RValue* out) { DeleteAt(Select(true), out); }

void CDS_Priority::DeleteValue(const RValue* value)
{
    int32_t i = IndexOf(value);
    if (i < 0) return;
    Value_Clear(&values[i]);
    Value_Clear(&priorities[i]);
    int32_t last = count - 1;
    if (i != last) {
        Value_Assign(&values[i], &values[last]);
        Value_Assign(&priorities[i], &priorities[last]);
    }
    --count;
}

void CDS_Priority::Clear()
{
    DsSlots_Release(values, 0, valuesAllocated);
    DsSlots_Release(priorities, 0, prioritiesAllocated);
    DsSlots_Free(&values, &valuesAllocated);
    DsSlots_Free(&priorities, &prioritiesAllocated);
    count = valueCapacity = priorityCapacity = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority* source)
{
    if (source == this) return;
    if (valueCapacity > source->valueCapacity) DsSlots_Release(values, source->valueCapacity, valueCapacity);
    if (priorityCapacity > source->priorityCapacity)
        DsSlots_Release(priorities, source->priorityCapacity, priorityCapacity);
    count = source->count;
    values = DsSlots_Reserve(values, &valuesAllocated, source->valueCapacity);
    priorities = DsSlots_Reserve(priorities, &prioritiesAllocated, source->priorityCapacity);
    valueCapacity = source->valueCapacity;
    priorityCapacity = source->priorityCapacity;
    for (int32_t i = 0; i < valueCapacity; ++i) Value_Assign(&values[i], &source->values[i]);
    for (int32_t i = 0; i < priorityCapacity; ++i) Value_Assign(&priorities[i], &source->priorities[i]);
}

void CDS_Priority::GCMark(DsValueVisitor visit, void* context)
{
    for (int32_t i = 0; i < valueCapacity; ++i) visit(&values[i], context);
    for (int32_t i = 0; i < priorityCapacity; ++i) visit(&priorities[i], context);
}

void CDS_Priority::AdoptItems(RValue* newValues, RValue* newPriorities, int32_t n)
{
    Clear();
    values = newValues;
    priorities = newPriorities;
    count = valueCapacity = priorityCapacity = valuesAllocated = prioritiesAllocated = n;
}
