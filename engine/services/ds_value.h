// What every ds_* container shares: the comparison tolerance, the hash of map
// keys, the nested-container marks and the zero-filled slot arrays.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

// Tolerance of every container comparison; 1e-8 at start.
extern double DS_Precision;
// Stores |value| in DS_Precision (behind ds_set_precision).
void DS_SetPrecision(double value);

// A real whose kind word carries one of these bits is the id of a nested map
// or list that the holding map or list owns.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
// Copies handed back to scripts lose the top eight bits of the kind word.
constexpr uint32_t DS_KIND_UNMARKED = 0x00FFFFFFu;

inline bool DsValue_IsMarked(const RValue* v)
{
    return (v->kind & 0xFFFFu) == 0 && (v->kind & (DS_MARK_MAP | DS_MARK_LIST)) != 0;
}

// Value_Compare with DS_Precision: -1, 0 or 1.
int DsValue_Compare(const RValue* stored, const RValue* given);
// 32-bit hash of a map key; keys that compare equal hash alike.
uint32_t Value_Hash(const RValue* v);
// result := copy of the stored value with the marks cleared.
void DsValue_CopyOut(RValue* result, const RValue* stored);

// The collector walks container values through this callback.
using DsValueVisitor = void (*)(RValue* value, void* context);

// A growable slot array. `allocated` is what the array physically holds; slots
// past it are zero-filled when it grows, and a shrink keeps the block, so that
// slots a container vacated keep their state (the real 0, or undefined after a
// clear), as the text encodings and ds_list_set can expose them.
// Slots that move keep the arrays they own.
RValue* DsSlots_Reserve(RValue* items, int32_t* allocated, int32_t needed);
void DsSlots_Free(RValue** items, int32_t* allocated);
// The n slots of newItems (a block of their own, freed here) become the first
// n of the array, whose slots 0 to n - 1 hold nothing; an array that holds
// more keeps its block and the slots past n as they are.
void DsSlots_Take(RValue** items, int32_t* allocated, RValue* newItems, int32_t n);
// Releases every slot from `from` to `to` - 1 (the slots become undefined).
void DsSlots_Release(RValue* items, int32_t from, int32_t to);
