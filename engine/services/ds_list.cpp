#include "engine/services/ds_list.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_table.h"
#include "engine/services/random.h"

CDS_List::CDS_List() : count(0), capacity(0), items(nullptr), allocated(0), clearing(false) {}

CDS_List::~CDS_List()
{
    Clear();
    DsSlots_Release(items, 0, allocated);
    DsSlots_Free(&items, &allocated);
}

void CDS_List::Grow(int64_t newCapacity)
{
    // Counts are 32 bits: a list that would need more slots (ds_list_set far
    // past the end) cannot be made, and ends out of memory as every list too
    // large for the allocator does.
    if (newCapacity > INT32_MAX) Memory_OutOfMemory(size_t(newCapacity) * sizeof(RValue));
    items = DsSlots_Reserve(items, &allocated, int32_t(newCapacity));
    capacity = int32_t(newCapacity);
}

void CDS_List::Add(const RValue* value)
{
    if (count >= capacity) Grow(int64_t(count) + std::max(capacity / 8, 16));
    Value_Assign(&items[count], value);
    ++count;
}

void CDS_List::Insert(int32_t index, const RValue* value)
{
    if (index < 0 || index > count) return;
    if (count >= capacity) Grow(int64_t(count) + 16);
    // The slot that drops off the end held nothing that needs releasing: slots
    // at or beyond count never hold references.
    Value_Clear(&items[count]);
    std::memmove(&items[index + 1], &items[index], size_t(count - index) * sizeof(RValue));
    // The moved slots keep the arrays they own (see DsSlots_Reserve).
    ValueItems_Moved(&items[index + 1], count - index, reinterpret_cast<uintptr_t>(&items[index]));
    std::memset(&items[index], 0, sizeof(RValue));
    Value_Assign(&items[index], value);
    ++count;
}

void CDS_List::Set(int32_t index, const RValue* value, RValue* out)
{
    if (index < 0) return;
    const int64_t n = std::max<int64_t>(count, int64_t(index) + 1);
    if (n >= capacity) Grow(n + 16);
    count = int32_t(n);
    if (out) Value_Assign(out, &items[index]);
    Value_Assign(&items[index], value);
}

void CDS_List::Replace(int32_t index, const RValue* value)
{
    if (index < 0 || index >= count) return;
    Value_Assign(&items[index], value);
}

void CDS_List::Delete(int32_t index)
{
    if (index < 0 || index >= count) return;
    Value_Clear(&items[index]);
    std::memmove(&items[index], &items[index + 1], size_t(count - index - 1) * sizeof(RValue));
    ValueItems_Moved(&items[index], count - index - 1, reinterpret_cast<uintptr_t>(&items[index + 1]));
    std::memset(&items[count - 1], 0, sizeof(RValue));
    --count;
}

int32_t CDS_List::FindIndex(const RValue* value) const
{
    for (int32_t i = 0; i < count; ++i)
        if (DsValue_Compare(&items[i], value) == 0) return i;
    return -1;
}

namespace {

// The list's order is an insertion sort over Value_Compare with the tolerance.
// When every item is a finite real (or bool), or every item a string with a
// text, and no two different reals lie within the tolerance, that comparison
// is a strict weak order; the insertion sort is then exactly a stable sort of
// the list (ascending) or of the reversed list (descending), which this does
// in n log n. Anything else takes the insertion sort itself.
bool SortFast(RValue* items, int32_t count, bool ascending)
{
    uint32_t first = items[0].kind & KIND_MASK;
    bool reals = first == VALUE_REAL || first == VALUE_BOOL;
    bool strings = first == VALUE_STRING;
    if (!reals && !strings) return false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t k = items[i].kind & KIND_MASK;
        if (reals) {
            if ((k != VALUE_REAL && k != VALUE_BOOL) || !std::isfinite(items[i].real)) return false;
        } else if (k != VALUE_STRING || !items[i].str || !items[i].str->text) {
            return false;
        }
    }

    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) order[size_t(i)] = ascending ? i : count - 1 - i;
    if (reals) {
        if (ascending)
            std::stable_sort(order.begin(), order.end(),
                             [items](int32_t a, int32_t b) { return items[a].real < items[b].real; });
        else
            std::stable_sort(order.begin(), order.end(),
                             [items](int32_t a, int32_t b) { return items[a].real > items[b].real; });
        for (int32_t i = 1; i < count; ++i) {
            double gap = std::fabs(items[order[size_t(i)]].real - items[order[size_t(i - 1)]].real);
            if (gap != 0.0 && !(gap > DS_Precision)) return false;
        }
    } else {
        auto cmp = [items](int32_t a, int32_t b) { return std::strcmp(items[a].str->text, items[b].str->text); };
        if (ascending)
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return cmp(a, b) < 0; });
        else
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return cmp(a, b) > 0; });
    }

    std::vector<RValue> sorted(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) sorted[size_t(i)] = items[order[size_t(i)]];
    std::memcpy(items, sorted.data(), size_t(count) * sizeof(RValue));
    return true;
}

}  // namespace

void CDS_List::Sort(bool ascending)
{
    if (count < 2) return;
    if (SortFast(items, count, ascending)) return;
    for (int32_t i = 1; i < count; ++i) {
        for (int32_t j = i; j >= 1; --j) {
            int r = DsValue_Compare(&items[j - 1], &items[j]);
            if (ascending ? r <= 0 : r > 0) break;
            Value_Swap(&items[j - 1], &items[j]);
        }
    }
}

void CDS_List::Shuffle()
{
    for (int64_t n = int64_t(count) * 8; n > 0; --n) {
        uint32_t a = Random_Int(count);
        uint32_t b = Random_Int(count);
        Value_Swap(&items[a], &items[b]);
    }
}

void CDS_List::Clear()
{
    DsMutexGuard lock;
    if (clearing) return;
    Ds_ClearNested(nullptr, this);
}

void CDS_List::CopyFrom(const CDS_List* source)
{
    if (source == this) return;
    // Items past the source's capacity would stay in the array with their
    // references, out of reach of a clear or the collector, and come back
    // with a set past the end: they are released and left as new slots are
    // (the real 0). The slots past the count hold nothing and stay as they
    // are (undefined where a clear left them).
    if (count > source->capacity) {
        DsSlots_Release(items, source->capacity, count);
        std::memset(static_cast<void*>(items + source->capacity), 0,
                    size_t(count - source->capacity) * sizeof(RValue));
    }
    count = source->count;
    items = DsSlots_Reserve(items, &allocated, source->capacity);
    capacity = source->capacity;
    for (int32_t i = 0; i < source->capacity; ++i) Value_Assign(&items[i], &source->items[i]);
}

void CDS_List::GCMark(DsValueVisitor visit, void* context)
{
    for (int32_t i = 0; i < count; ++i) visit(&items[i], context);
}

void CDS_List::AdoptItems(RValue* newItems, int32_t n)
{
    Clear();
    // The array keeps its slots past the n read, as the clear left them
    // (undefined) or as they were (the real 0): a later set past the end
    // shows them. Slots past the count hold no references.
    DsSlots_Take(&items, &allocated, newItems, n);
    count = capacity = n;
}
