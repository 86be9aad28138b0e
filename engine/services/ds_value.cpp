#include "engine/services/ds_value.h"

#include <cmath>
#include <cstring>

#include "engine/base/crc32.h"
#include "engine/base/out_of_memory.h"
#include "engine/runtime/value_operators.h"

double DS_Precision = 1e-8;

void DS_SetPrecision(double value) { DS_Precision = std::fabs(value); }

int DsValue_Compare(const RValue* stored, const RValue* given)
{
    return Value_Compare(stored, given, DS_Precision);
}

uint32_t Value_Hash(const RValue* v)
{
    double real;
    switch (Value_Kind(v)) {
    case VALUE_STRING: {
        const char* text = Value_StringText(v);
        return CRC32_String(text ? text : "");
    }
    case VALUE_ARRAY: case VALUE_PTR: case VALUE_VEC3: case VALUE_OBJECT:
    case VALUE_VEC4: case VALUE_VEC44: case VALUE_ACCESSOR:
        return CRC32_Buffer(&v->v64, 8);
    case VALUE_UNDEFINED: case VALUE_UNSET:
        return 0;
    case VALUE_REAL: case VALUE_BOOL: real = v->real; break;
    case VALUE_INT32: real = double(v->v32); break;
    case VALUE_INT64: real = double(v->v64); break;
    // Kinds without a numeric reading (null, an iterator) are read as the
    // real conversion reads them: it reports the wrong kind, and gives 0.
    default: {
        RValue read = *v;  // a kind with nothing to own
        real = Value_ToReal(&read);
        break;
    }
    }
    return CRC32_Buffer(&real, 8);
}

void DsValue_CopyOut(RValue* result, const RValue* stored)
{
    Value_Assign(result, stored);
    result->kind &= DS_KIND_UNMARKED;
}

RValue* DsSlots_Reserve(RValue* items, int32_t* allocated, int32_t needed)
{
    if (needed <= *allocated) return items;
    size_t bytes = size_t(needed) * sizeof(RValue);
    const auto oldAddress = reinterpret_cast<uintptr_t>(items);
    auto* grown = static_cast<RValue*>(items ? Mem_Realloc(items, bytes) : Mem_Alloc(bytes));
    // A block past what the allocator gives (a script's index or count can ask
    // for one) comes back null: the program ends out of memory, as for any
    // request that cannot be served, instead of writing through null.
    if (!grown) Memory_OutOfMemory(bytes);
    items = grown;
    // A slot owning an array keeps owning it at its new place: left naming the
    // old block, whether it writes in place would depend on whether the block
    // moved, and a value later put there would pass for the owner.
    if (oldAddress != 0) ValueItems_Moved(items, *allocated, oldAddress);
    std::memset(items + *allocated, 0, size_t(needed - *allocated) * sizeof(RValue));
    *allocated = needed;
    return items;
}

void DsSlots_Free(RValue** items, int32_t* allocated)
{
    if (*items) Mem_Free(*items);
    *items = nullptr;
    *allocated = 0;
}

void DsSlots_Take(RValue** items, int32_t* allocated, RValue* newItems, int32_t n)
{
    if (n > *allocated) {
        DsSlots_Free(items, allocated);
        *items = newItems;
        *allocated = n;
        return;
    }
    if (n > 0) {
        std::memcpy(static_cast<void*>(*items), newItems, size_t(n) * sizeof(RValue));
        ValueItems_Moved(*items, n, reinterpret_cast<uintptr_t>(newItems));
    }
    if (newItems) Mem_Free(newItems);
}

void DsSlots_Release(RValue* items, int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i) Value_Clear(&items[i]);
}
