// The dynamic value: string and array payloads, copying with references,
// release, and array element access with copy on write.
#include "engine/runtime/value.h"

#include <cstring>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/runtime/error.h"

ArrayIndexFaultRecord ArrayIndexFault = {false, 0, 0, 0, 0};

ValueOwnedObject::~ValueOwnedObject() = default;

void* Mem_Alloc(size_t size, const char* file, int line) { return MemoryManager_AllocBlock(size, file, line, true); }
void* Mem_Realloc(void* block, size_t size, const char* file, int line)
{
    if (block == nullptr) return MemoryManager_AllocBlock(size, file, line, true);
    return MemoryManager_ResizeBlock(block, size, file, line);
}
void Mem_Free(void* block)
{
    if (block != nullptr) MemoryManager_FreeBlock(block);
}

// ---------------------------------------------------------------- strings

void RValueString::Release(RValueString* s)
{
    if (--s->refCount > 0) return;
    Mem_Free(s->text);
    s->text = nullptr;
    s->length = 0;
    Mem_Free(s);
}

void RValueString::InitFromText(RValueString* s, const char* text)
{
    s->refCount = 1;
    s->text = nullptr;
    s->length = 0;
    if (text == nullptr) return;
    size_t n = std::strlen(text);
    // The length is kept in 32 bits: a longer text cannot be held, and ends
    // the program as a refused allocation does rather than take a wrapped
    // length.
    if (n > size_t(INT32_MAX)) Memory_OutOfMemory(n + 1);
    s->text = static_cast<char*>(Mem_Alloc(n + 1));
    if (s->text == nullptr) return;
    std::memcpy(s->text, text, n + 1);
    s->length = static_cast<int32_t>(n);
}

void RValueString::InitWithLength(RValueString* s, int32_t n)
{
    s->refCount = 1;
    s->text = static_cast<char*>(Mem_Alloc(static_cast<size_t>(n) + 1));
    s->length = s->text != nullptr ? n : 0;
}

RValueString* RValueString_Drop(RValueString* s)
{
    if (s != nullptr) RValueString::Release(s);
    return nullptr;
}

RValueString* RValueString_New(const char* text)
{
    auto* s = static_cast<RValueString*>(Mem_Alloc(sizeof(RValueString)));
    if (s != nullptr) RValueString::InitFromText(s, text);
    return s;
}

const char* Value_StringText(const RValue* v)
{
    if (Value_Kind(v) != VALUE_STRING) return nullptr;
    if (v->str == nullptr || v->str->text == nullptr) return "";
    return v->str->text;
}

// ---------------------------------------------------------------- copying

// A copied array payload without owner is owned by the copy from now on.
static inline void ClaimOwnerIfFree(RValue* v)
{
    if (Value_Kind(v) == VALUE_ARRAY && v->arr != nullptr && v->arr->owner == nullptr) v->arr->owner = v;
}

void Value_MakeCopy(RValue* destination, const RValue* source)
{
    Value_CopyReference(destination, source);
    ClaimOwnerIfFree(destination);
}

void Value_Assign(RValue* target, const RValue* source)
{
    if (target == source) return;
    // Take the copy before releasing the target: the source may live inside
    // what the target holds (a := a[0]).
    RValue copy;
    Value_CopyReference(&copy, source);
    if (Value_IsReleasable(target)) Value_Free(target);
    *target = copy;
    ClaimOwnerIfFree(target);
}

// ---------------------------------------------------------------- release

// Releases every element, row by row, then the rows and the payload. A nested
// payload whose last reference an element held is destroyed on the spot, as
// a recursive release would, but its holders wait on a stack of our own:
// arrays nested some ten thousand deep would run a recursion out of the
// native stack.
// Drops one reference held by `holder` (null when the holder is not a
// value); true when it was the last, and the payload is to be destroyed.
static bool ArrayPayload_Drop(RValueArray* a, const RValue* holder)
{
    a->refCount--;
    if (holder != nullptr && a->owner == holder) a->owner = nullptr;
    return a->refCount <= 0;
}

static void ArrayPayload_Destroy(RValueArray* a)
{
    struct Frame {
        RValueArray* array;
        int32_t row, column;
    };
    std::vector<Frame> waiting;  // allocates only when a nested payload dies
    int32_t r = 0, c = 0;
    for (;;) {
        if (r < a->rowCount) {
            RValueArrayRow* row = &a->rows[r];
            if (c < row->length) {
                RValue* item = &row->items[c++];
                RValueArray* last = nullptr;
                if (Value_Kind(item) == VALUE_ARRAY && item->arr != nullptr) {
                    if (ArrayPayload_Drop(item->arr, item)) last = item->arr;
                } else if (Value_IsReleasable(item)) {
                    Value_Free(item);
                }
                *item = Value_Undefined();
                if (last != nullptr) {
                    waiting.push_back({a, r, c});
                    a = last;
                    r = c = 0;
                }
                continue;
            }
            Mem_Free(row->items);
            row->items = nullptr;
            row->length = 0;
            r++;
            c = 0;
            continue;
        }
        Mem_Free(a->rows);
        a->rows = nullptr;
        a->rowCount = 0;
        Mem_Free(a);
        if (waiting.empty()) return;
        a = waiting.back().array;
        r = waiting.back().row;
        c = waiting.back().column;
        waiting.pop_back();
    }
}

// Drops one reference held by `holder` (null when the holder is not a value).
static void ArrayPayload_Release(RValueArray* a, const RValue* holder)
{
    if (ArrayPayload_Drop(a, holder)) ArrayPayload_Destroy(a);
}

void Value_Free(RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_STRING:
        if (v->str != nullptr) RValueString::Release(v->str);
        v->str = nullptr;
        break;
    case VALUE_ARRAY:
        if (v->arr != nullptr) ArrayPayload_Release(v->arr, v);
        v->arr = nullptr;
        break;
    case VALUE_PTR:
        if ((v->flags & VALUE_FLAG_OWNS_POINTER) != 0 && v->ptr != nullptr) {
            delete static_cast<ValueOwnedObject*>(v->ptr);
            v->ptr = nullptr;
        }
        break;
    default:
        break;
    }
}

void Value_SetString(RValue* v, const char* text)
{
    // Copy first: the text may belong to the string the value releases.
    RValueString* s = RValueString_New(text);
    if (Value_IsReleasable(v)) Value_Free(v);
    v->v64 = 0;
    v->str = s;
    v->flags = 0;
    v->kind = VALUE_STRING;
}

void Value_MakeString(RValue* v, const char* text)
{
    v->v64 = 0;
    v->str = RValueString_New(text);
    v->kind = VALUE_STRING;
}

void Value_SetStringFromRecord(RValue* v, RValueString* s)
{
    if (s != nullptr) s->refCount++;
    if (Value_IsReleasable(v)) Value_Free(v);
    v->v64 = 0;
    v->str = s;
    v->flags = 0;
    v->kind = VALUE_STRING;
}

// ---------------------------------------------------------------- arrays

RValueArray* RValueArray_Create(const RValue* owner)
{
    auto* a = static_cast<RValueArray*>(Mem_Alloc(sizeof(RValueArray)));
    a->refCount = 1;
    a->rows = nullptr;
    a->owner = owner;
    a->visitStamp = 0;
    a->rowCount = 0;
    return a;
}

RValueArray* RValueArray_Clone(RValueArray* source, const RValue* owner)
{
    if (source == nullptr) return nullptr;
    RValueArray* a = RValueArray_Create(owner);
    if (source->rowCount > 0) {
        a->rows = static_cast<RValueArrayRow*>(Mem_Alloc(sizeof(RValueArrayRow) * static_cast<size_t>(source->rowCount)));
        a->rowCount = source->rowCount;
        for (int32_t r = 0; r < source->rowCount; r++) {
            const RValueArrayRow& from = source->rows[r];
            RValueArrayRow& to = a->rows[r];
            to.length = from.length;
            to.items = nullptr;
            if (from.length <= 0) continue;
            to.items = static_cast<RValue*>(Mem_Alloc(sizeof(RValue) * static_cast<size_t>(from.length)));
            for (int32_t c = 0; c < from.length; c++) Value_MakeCopy(&to.items[c], &from.items[c]);
        }
    }
    // The value that pointed at the source points at the clone from now on.
    ArrayPayload_Release(source, nullptr);
    return a;
}

// Grows the rows to cover `row` (>= 0); new rows are empty.
static void Array_GrowRows(RValueArray* a, int32_t row)
{
    if (row < a->rowCount) return;
    int32_t count = row + 1;
    a->rows = static_cast<RValueArrayRow*>(Mem_Realloc(a->rows, sizeof(RValueArrayRow) * static_cast<size_t>(count)));
    std::memset(a->rows + a->rowCount, 0, sizeof(RValueArrayRow) * static_cast<size_t>(count - a->rowCount));
    a->rowCount = count;
}

void ValueItems_Moved(RValue* items, int32_t count, uintptr_t oldAddress)
{
    auto newAddress = reinterpret_cast<uintptr_t>(items);
    if (newAddress == oldAddress) return;
    // A block shifted within its own memory (an insert or a delete) has new
    // places that were old places of other items. Walking against the shift
    // (from the top when it moved up) re-points an owner only to places whose
    // items are already done: walking with it, the owner re-pointed to item
    // i's new place would name item i + 1's old place, and item i + 1 sharing
    // the payload would pass for its owner.
    const bool up = newAddress > oldAddress;
    for (int32_t k = 0; k < count; k++) {
        const int32_t i = up ? count - 1 - k : k;
        RValue* item = &items[i];
        if (Value_Kind(item) != VALUE_ARRAY || item->arr == nullptr) continue;
        if (reinterpret_cast<uintptr_t>(item->arr->owner) == oldAddress + sizeof(RValue) * static_cast<size_t>(i))
            item->arr->owner = item;
    }
}

void Value_Swap(RValue* a, RValue* b)
{
    const bool aOwns = Value_Kind(a) == VALUE_ARRAY && a->arr != nullptr && a->arr->owner == a;
    const bool bOwns = Value_Kind(b) == VALUE_ARRAY && b->arr != nullptr && b->arr->owner == b;
    const RValue t = *a;
    *a = *b;
    *b = t;
    if (aOwns) b->arr->owner = b;
    if (bOwns) a->arr->owner = a;
}

// Grows the row to cover `column` (>= 0); new elements read as the real 0.
// An element that owns a nested array keeps owning it when the row's block
// moves. Left naming the old place, whether the element still writes in place
// (its sharers seeing the write) or clones would depend on whether the memory
// manager moved the block (3 to 4 items stay in one block, 2 to 3 move), and
// a value later put at the old place would pass for the owner.
static void Array_GrowRow(RValueArrayRow* r, int32_t column)
{
    if (column < r->length) return;
    int32_t count = column + 1;
    auto oldAddress = reinterpret_cast<uintptr_t>(r->items);
    r->items = static_cast<RValue*>(Mem_Realloc(r->items, sizeof(RValue) * static_cast<size_t>(count)));
    ValueItems_Moved(r->items, r->length, oldAddress);
    std::memset(r->items + r->length, 0, sizeof(RValue) * static_cast<size_t>(count - r->length));
    r->length = count;
}

void Value_MakeRealArray(RValue* result, const double* values, size_t count)
{
    Value_Clear(result);
    result->kind = VALUE_ARRAY;
    result->arr = RValueArray_Create(result);
    if (count == 0) return;
    // The row is sized here for every value: set element by element, an
    // element index reaches column 31999 at most and the 32001st value would
    // start a second row.
    Array_GrowRows(result->arr, 0);
    RValueArrayRow& row = result->arr->rows[0];
    row.items = static_cast<RValue*>(Mem_Alloc(sizeof(RValue) * count));
    for (size_t i = 0; i < count; ++i) row.items[i] = Value_Real(values[i]);
    row.length = static_cast<int32_t>(count);
}

// Makes the value's payload one it may write: created when missing, cloned
// when shared with others and not owned by this value.
static RValueArray* Array_PrepareForWrite(RValue* v)
{
    if (Value_Kind(v) != VALUE_ARRAY || v->arr == nullptr) {
        if (Value_IsReleasable(v)) Value_Free(v);
        v->v64 = 0;
        v->flags = 0;
        v->kind = VALUE_ARRAY;
        v->arr = RValueArray_Create(v);
    } else if (v->arr->owner != v && v->arr->refCount != 1) {
        v->arr = RValueArray_Clone(v->arr, v);
    }
    return v->arr;
}

static void SetFault(int32_t row, int32_t column, const RValueArray* a)
{
    ArrayIndexFault.set = true;
    ArrayIndexFault.row = row;
    ArrayIndexFault.column = column;
    ArrayIndexFault.rowCount = a != nullptr ? a->rowCount : 0;
    ArrayIndexFault.rowLength = (a != nullptr && row >= 0 && row < a->rowCount) ? a->rows[row].length : -1;
}

RValue* Value_ArrayElementForWrite(RValue* v, ArrayIndex index)
{
    RValueArray* a = Array_PrepareForWrite(v);
    int32_t row = ArrayIndex_Row(index);
    int32_t column = ArrayIndex_Column(index);
    if (row < 0) return nullptr;
    Array_GrowRows(a, row);
    if (column < 0) return nullptr;
    RValueArrayRow* r = &a->rows[row];
    Array_GrowRow(r, column);
    return &r->items[column];
}

RValue* Value_ArrayElementRef(RValue* v, ArrayIndex index)
{
    if (Value_Kind(v) != VALUE_ARRAY || v->arr == nullptr) {
        Error_Runtime("trying to index variable that is not an array");
        return v;
    }
    RValueArray* a = v->arr;
    if (a->owner == nullptr) a->owner = v;
    int32_t row = ArrayIndex_Row(index);
    int32_t column = ArrayIndex_Column(index);
    if (row < 0 || row >= a->rowCount) {
        Error_Runtime("first index out of bounds request %d maximum size is %d", row, a->rowCount);
        return nullptr;
    }
    RValueArrayRow* r = &a->rows[row];
    if (column < 0 || column >= r->length) {
        Error_Runtime("second index out of bounds request %d,%d maximum size is %d", row, column, r->length);
        return nullptr;
    }
    return &r->items[column];
}

RValue* Value_ArrayElementOrNull(RValue* v, ArrayIndex index)
{
    if (Value_Kind(v) == VALUE_UNSET) {
        Error_Runtime("ARRAY argument is unset");
        return nullptr;
    }
    if (Value_Kind(v) != VALUE_ARRAY || v->arr == nullptr) return nullptr;
    RValueArray* a = v->arr;
    int32_t row = ArrayIndex_Row(index);
    int32_t column = ArrayIndex_Column(index);
    if (row < 0 || row >= a->rowCount) return nullptr;
    RValueArrayRow* r = &a->rows[row];
    if (column < 0 || column >= r->length) return nullptr;
    return &r->items[column];
}

bool Value_ArrayGet(RValue* result, RValue* source, ArrayIndex index)
{
    if (Value_Kind(source) == VALUE_ARRAY) {
        if (index == ARRAY_INDEX_NONE) {
            if (source->arr != nullptr && source->arr->owner == nullptr) source->arr->owner = source;
            Value_Assign(result, source);
            return true;
        }
        RValueArray* a = source->arr;
        int32_t row = ArrayIndex_Row(index);
        int32_t column = ArrayIndex_Column(index);
        if (a == nullptr || row < 0 || row >= a->rowCount || column < 0 || column >= a->rows[row].length) {
            SetFault(row, column, a);
            if (Value_IsReleasable(result)) Value_Free(result);
            *result = Value_Real(0.0);
            return false;
        }
        Value_Assign(result, &a->rows[row].items[column]);
        return true;
    }
    if (index != ARRAY_INDEX_NONE) Error_Runtime("trying to index a variable which is not an array");
    Value_Assign(result, source);
    return true;
}

// Stores a held copy (its references already taken) at the index, growing the
// rows and the row; a negative row or column stores nothing and records the
// fault. The held copy is consumed either way.
static void Array_StoreHeld(RValueArray* a, RValue* held, ArrayIndex index)
{
    int32_t row = ArrayIndex_Row(index);
    int32_t column = ArrayIndex_Column(index);
    if (row < 0 || column < 0) {
        if (row >= 0) Array_GrowRows(a, row);
        SetFault(row, column, a);
        if (Value_IsReleasable(held)) Value_Free(held);
        return;
    }
    if (row >= a->rowCount || column >= a->rows[row].length) {
        MemLabel_Push("Array Set Value");
        Array_GrowRows(a, row);
        Array_GrowRow(&a->rows[row], column);
        MemLabel_Pop();
    }
    RValue* element = &a->rows[row].items[column];
    if (Value_IsReleasable(element)) Value_Free(element);
    // Field by field, and the owner test on the held copy: a whole-record
    // copy read back at once stalls on the fresh stores.
    element->v64 = held->v64;
    element->flags = held->flags;
    element->kind = held->kind;
    if (Value_Kind(held) == VALUE_ARRAY && held->arr != nullptr && held->arr->owner == nullptr)
        held->arr->owner = element;
}

void Value_ArraySet(RValue* target, const RValue* source, ArrayIndex index)
{
    if (index == ARRAY_INDEX_NONE) {
        if (source == target) return;
        if (Value_Kind(source) == VALUE_ARRAY && source->arr != nullptr && source->arr->owner == nullptr)
            source->arr->owner = source;
        Value_Assign(target, source);
        return;
    }
    // Hold a copy of the source: it may be an element of the target's payload,
    // which the clone or the growth below can move or free.
    RValue held;
    Value_CopyReference(&held, source);
    if (Value_Kind(target) != VALUE_ARRAY) {
        if (Value_IsReleasable(target)) Value_Free(target);
        target->v64 = 0;
        target->flags = 0;
        target->kind = VALUE_ARRAY;
    }
    RValueArray* a = Array_PrepareForWrite(target);
    if (a->owner == nullptr) a->owner = target;
    Array_StoreHeld(a, &held, index);
}

void Value_ArraySetElement(RValue* arrayValue, const RValue* source, ArrayIndex index)
{
    RValue held;
    Value_CopyReference(&held, source);
    RValueArray* a = arrayValue->arr;
    if (Value_Kind(arrayValue) != VALUE_ARRAY || a == nullptr) a = Array_PrepareForWrite(arrayValue);
    Array_StoreHeld(a, &held, index);
}
