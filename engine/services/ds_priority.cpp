#include "engine/services/ds_priority.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reals that are not NaN: the tolerant compare orders them consistently.
bool Heapable(const RValue* priority) { return priority->kind == VALUE_REAL && !std::isnan(priority->real); }

}  // namespace

CDS_Priority::CDS_Priority()
    : count(0), valueCapacity(0), values(nullptr), priorityCapacity(0), priorities(nullptr),
      valuesAllocated(0), prioritiesAllocated(0)
{
}

CDS_Priority::~CDS_Priority() { Clear(); }

// ---- Heaps ------------------------------------------------------------------------

bool CDS_Priority::Before(bool maximum, int32_t a, int32_t b) const
{
    const double pa = priorities[a].real, pb = priorities[b].real;
    if (pa != pb) return maximum ? pa > pb : pa < pb;
    return a < b;
}

void CDS_Priority::SiftUp(Heap& heap, bool maximum, int32_t at)
{
    const int32_t entry = heap.entries[size_t(at)];
    while (at > 0) {
        const int32_t parent = (at - 1) / 2;
        const int32_t above = heap.entries[size_t(parent)];
        if (!Before(maximum, entry, above)) break;
        heap.Place(at, above);
        at = parent;
    }
    heap.Place(at, entry);
}

void CDS_Priority::SiftDown(Heap& heap, bool maximum, int32_t at)
{
    const int32_t n = int32_t(heap.entries.size());
    const int32_t entry = heap.entries[size_t(at)];
    for (;;) {
        int32_t child = 2 * at + 1;
        if (child >= n) break;
        if (child + 1 < n && Before(maximum, heap.entries[size_t(child + 1)], heap.entries[size_t(child)])) ++child;
        const int32_t below = heap.entries[size_t(child)];
        if (!Before(maximum, below, entry)) break;
        heap.Place(at, below);
        at = child;
    }
    heap.Place(at, entry);
}

bool CDS_Priority::Build(Heap& heap, bool maximum)
{
    for (int32_t i = 0; i < count; ++i)
        if (!Heapable(&priorities[i])) return false;
    heap.entries.resize(size_t(count));
    heap.positions.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) heap.entries[size_t(i)] = heap.positions[size_t(i)] = i;
    for (int32_t at = count / 2 - 1; at >= 0; --at) SiftDown(heap, maximum, at);
    heap.valid = true;
    return true;
}

// The scan keeps the lowest index among the extreme priorities only when no
// other priority lies within the tolerance of the extreme one. The entries
// equal to the top form a subtree at the root; the nearest other priority is
// among their children. For the maximum, equal priorities must also compare
// as equal (not so for infinities, or a negative tolerance), or the scan
// would move on to a later one.
bool CDS_Priority::TopIsScanAnswer(const Heap& heap, bool maximum) const
{
    const int32_t n = int32_t(heap.entries.size());
    const double extreme = priorities[heap.entries[0]].real;
    const double tolerance = DS_Precision;
    const bool tiesKeepTheFirst = !maximum || (tolerance >= 0.0 && std::isfinite(extreme));
    int32_t stack[64];
    int32_t depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const int32_t at = stack[--depth];
        for (int32_t child = 2 * at + 1; child <= 2 * at + 2 && child < n; ++child) {
            const double p = priorities[heap.entries[size_t(child)]].real;
            if (p == extreme) {
                if (!tiesKeepTheFirst || depth == 64) return false;
                stack[depth++] = child;
            } else if (!(std::fabs(p - extreme) > tolerance)) {
                return false;
            }
        }
    }
    return true;
}

void CDS_Priority::HeapAdd(int32_t entry)
{
    for (int k = 0; k < 2; ++k) {
        Heap& heap = heaps[k];
        if (!heap.valid) continue;
        if (!Heapable(&priorities[entry])) {
            heap.valid = false;
            continue;
        }
        heap.entries.push_back(entry);
        if (heap.positions.size() <= size_t(entry)) heap.positions.resize(size_t(entry) + 1);
        SiftUp(heap, k == 1, int32_t(heap.entries.size()) - 1);
    }
}

void CDS_Priority::HeapRemove(int32_t removed)
{
    for (int k = 0; k < 2; ++k) {
        Heap& heap = heaps[k];
        if (!heap.valid) continue;
        const bool maximum = k == 1;
        // The heap's last element fills the removed entry's place.
        const int32_t at = heap.positions[size_t(removed)];
        const int32_t tail = heap.entries.back();
        heap.entries.pop_back();
        if (at < int32_t(heap.entries.size())) {
            heap.Place(at, tail);
            SiftDown(heap, maximum, at);
            SiftUp(heap, maximum, heap.positions[size_t(tail)]);
        }
    }
}

void CDS_Priority::HeapRenumber(int32_t from, int32_t to)
{
    for (int k = 0; k < 2; ++k) {
        Heap& heap = heaps[k];
        if (!heap.valid) continue;
        const int32_t place = heap.positions[size_t(from)];
        heap.Place(place, to);
        // A smaller index with the same priority can only move up.
        SiftUp(heap, k == 1, place);
    }
}

void CDS_Priority::HeapPriorityChanged(int32_t entry)
{
    for (int k = 0; k < 2; ++k) {
        Heap& heap = heaps[k];
        if (!heap.valid) continue;
        if (!Heapable(&priorities[entry])) {
            heap.valid = false;
            continue;
        }
        const int32_t at = heap.positions[size_t(entry)];
        SiftDown(heap, k == 1, at);
        SiftUp(heap, k == 1, heap.positions[size_t(entry)]);
    }
}

void CDS_Priority::HeapInvalidate()
{
    for (Heap& heap : heaps) {
        heap.valid = false;
        heap.entries.clear();
    }
}

void CDS_Priority::Add(const RValue* value, const RValue* priority)
{
    if (count >= valueCapacity) {
        // The capacity grows by 16; the blocks behind it grow by half, so a
        // long run of adds does not reallocate every 16th time.
        const int32_t needed = count + 16;
        values = DsSlots_Reserve(values, &valuesAllocated, std::max(needed, needed > valuesAllocated ? valuesAllocated * 3 / 2 : 0));
        priorities = DsSlots_Reserve(priorities, &prioritiesAllocated,
                                     std::max(needed, needed > prioritiesAllocated ? prioritiesAllocated * 3 / 2 : 0));
        valueCapacity = priorityCapacity = needed;
    }
    Value_Assign(&values[count], value);
    Value_Assign(&priorities[count], priority);
    ++count;
    HeapAdd(count - 1);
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
    if (i < 0) return;
    Value_Assign(&priorities[i], priority);
    HeapPriorityChanged(i);
}

RValue* CDS_Priority::FindPriority(const RValue* value)
{
    int32_t i = IndexOf(value);
    return i >= 0 ? &priorities[i] : nullptr;
}

int32_t CDS_Priority::Select(bool maximum)
{
    if (count <= 0) return -1;
    Heap& heap = heaps[maximum ? 1 : 0];
    if (heap.valid || Build(heap, maximum)) {
        if (TopIsScanAnswer(heap, maximum)) return heap.entries[0];
    }
    return Scan(maximum);
}

int32_t CDS_Priority::Scan(bool maximum) const
{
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
    HeapRemove(best);
    values[best] = values[last];
    priorities[best] = priorities[last];
    if (last != best) {
        // The moved slots' references, and the arrays they own, now live at best.
        ValueItems_Moved(&values[best], 1, reinterpret_cast<uintptr_t>(&values[last]));
        ValueItems_Moved(&priorities[best], 1, reinterpret_cast<uintptr_t>(&priorities[last]));
        std::memset(&values[last], 0, sizeof(RValue));
        std::memset(&priorities[last], 0, sizeof(RValue));
    } else {
        values[last].kind = priorities[last].kind = VALUE_REAL;
    }
    --count;
    if (last != best) HeapRenumber(last, best);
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
    HeapRemove(i);
    if (i != last) {
        Value_Assign(&values[i], &values[last]);
        Value_Assign(&priorities[i], &priorities[last]);
    }
    --count;
    if (i != last) HeapRenumber(last, i);
}

void CDS_Priority::Clear()
{
    HeapInvalidate();
    DsSlots_Release(values, 0, valuesAllocated);
    DsSlots_Release(priorities, 0, prioritiesAllocated);
    DsSlots_Free(&values, &valuesAllocated);
    DsSlots_Free(&priorities, &prioritiesAllocated);
    count = valueCapacity = priorityCapacity = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority* source)
{
    if (source == this) return;
    HeapInvalidate();
    // As a stack copied over by a smaller one: the slots past the smaller
    // capacity let go of their references before the capacity drops below them.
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
    Clear();  // the heaps go with the old entries
    values = newValues;
    priorities = newPriorities;
    count = valueCapacity = priorityCapacity = valuesAllocated = prioritiesAllocated = n;
}
