// The dynamic value every script, built-in and container exchanges, with its
// reference-counted string and array payloads and the primitive operations
// that create, copy, release and index values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct VTObjectBase;
struct RValueString;
struct RValueArray;

enum RValueKind : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_VEC44 = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_UNSET = 0x00FFFFFF,
};

constexpr uint32_t KIND_MASK = 0x00FFFFFF;
constexpr uint32_t KIND_TAG_MAP = 0x80000000u;   // value holds a ds_map index (JSON decode)
constexpr uint32_t KIND_TAG_LIST = 0x40000000u;  // value holds a ds_list index (JSON decode)
constexpr uint32_t VALUE_FLAG_OWNS_POINTER = 8;  // pointer kind: the value deletes the object

// What an owning pointer-kind value points to: releasing the value deletes it
// through this destructor. Copies never carry the owning flag, so one value
// stays the only deleter.
struct ValueOwnedObject {
    virtual ~ValueOwnedObject();
};

// Payload, flags, kind word: compiled code reads and writes these directly.
struct RValue {
    union {
        double real;
        int32_t v32;
        int64_t v64;
        void* ptr;
        RValueString* str;
        RValueArray* arr;
        VTObjectBase* obj;
    };
    uint32_t flags;
    uint32_t kind;
};
static_assert(sizeof(RValue) == 16, "RValue must stay 16 bytes");

inline uint32_t Value_Kind(const RValue* v) { return v->kind & KIND_MASK; }
// Kinds 1..4 may own a payload.
inline bool Value_IsReleasable(const RValue* v) { return ((v->kind - 1) & KIND_MASK) < 4; }

struct RValueString {
    char* text;        // NUL-terminated UTF-8, memory-manager block; may be null
    int32_t refCount;
    int32_t length;    // bytes without the NUL

    static void Release(RValueString* s);
    static void InitFromText(RValueString* s, const char* text);
    static void InitWithLength(RValueString* s, int32_t n);
};
RValueString* RValueString_Drop(RValueString* s);  // null-safe release; returns null
RValueString* RValueString_New(const char* text);  // count 1, copy of text (null allowed)

struct RValueArrayRow {
    int32_t length;
    RValue* items;
};

struct RValueArray {
    int32_t refCount;
    RValueArrayRow* rows;
    const RValue* owner;   // compared only, never dereferenced
    uint32_t visitStamp;
    int32_t rowCount;
};

// row * 32000 + column; ARRAY_INDEX_NONE addresses the whole value.
using ArrayIndex = int32_t;
constexpr ArrayIndex ARRAY_INDEX_NONE = INT32_MIN;
constexpr int32_t ARRAY_ROW_STRIDE = 32000;
inline int32_t ArrayIndex_Row(ArrayIndex i) { return i / ARRAY_ROW_STRIDE; }
inline int32_t ArrayIndex_Column(ArrayIndex i) { return i % ARRAY_ROW_STRIDE; }
inline ArrayIndex ArrayIndex_Make(int32_t row, int32_t column) { return row * ARRAY_ROW_STRIDE + column; }

struct ArrayIndexFaultRecord {
    bool set;
    int32_t row;
    int32_t column;
    int32_t rowCount;
    int32_t rowLength;  // -1 when the row does not exist
};
extern ArrayIndexFaultRecord ArrayIndexFault;

// Runtime allocation routines (memory manager, tagged with the caller's place).
void* Mem_Alloc(size_t size, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void* Mem_Realloc(void* block, size_t size, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void Mem_Free(void* block);

// Constructors for values that hold nothing yet.
inline RValue Value_Real(double d) { RValue v; v.v64 = 0; v.real = d; v.flags = 0; v.kind = VALUE_REAL; return v; }
// Writes a real and its flags word into a cell as one 16-byte store: a whole
// copy of the cell read soon after (a temporary handed to a setter) is then
// forwarded from that store instead of waiting for three smaller ones.
inline void Value_StoreReal(RValue* cell, double d, uint32_t flags = 0)
{
    static_assert(VALUE_REAL == 0, "the kind word of a real is 0");
#if defined(__SSE2__)
    const __m128i high = _mm_cvtsi32_si128(int32_t(flags));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cell), _mm_unpacklo_epi64(_mm_castpd_si128(_mm_set_sd(d)), high));
#else
    RValue v;
    v.real = d;
    v.flags = flags;
    v.kind = VALUE_REAL;
    std::memcpy(static_cast<void*>(cell), &v, sizeof v);
#endif
}
inline RValue Value_Bool(bool b) { RValue v; v.real = b ? 1.0 : 0.0; v.flags = 0; v.kind = VALUE_BOOL; return v; }
inline RValue Value_Int32(int32_t i) { RValue v; v.v64 = 0; v.v32 = i; v.flags = 0; v.kind = VALUE_INT32; return v; }
inline RValue Value_Int64(int64_t i) { RValue v; v.v64 = i; v.flags = 0; v.kind = VALUE_INT64; return v; }
inline RValue Value_Undefined() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_UNDEFINED; return v; }
inline RValue Value_Unset() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_UNSET; return v; }
inline RValue Value_Pointer(void* p) { RValue v; v.ptr = p; v.flags = 0; v.kind = VALUE_PTR; return v; }

void Value_Free(RValue* v);
void Value_SetString(RValue* v, const char* text);
void Value_MakeString(RValue* v, const char* text);
void Value_SetStringFromRecord(RValue* v, RValueString* s);
void Value_Assign(RValue* target, const RValue* source);
// Value_Assign into a value that holds nothing: the destination is overwritten
// without being released (fresh temporaries, results, new elements).
void Value_MakeCopy(RValue* destination, const RValue* source);
// The same copy without claiming an unowned array payload: for results that
// live in temporaries, which must not become an array's owner. The copy of an
// owning pointer does not own it.
inline void Value_CopyReference(RValue* destination, const RValue* source);
// Releases v and leaves it undefined: the common "clear" of holders.
inline void Value_Clear(RValue* v) { if (Value_IsReleasable(v)) Value_Free(v); *v = Value_Undefined(); }
// The text of a string value, "" for a missing payload or text; null for other kinds.
const char* Value_StringText(const RValue* v);

RValueArray* RValueArray_Create(const RValue* owner);
// After a block of `count` values moved from oldAddress to items (the two
// ranges may overlap, as in a memmove): array payloads owned by a moved value
// name its new place as owner, so that ownership follows the value, not
// wherever the allocator or a shift put it.
void ValueItems_Moved(RValue* items, int32_t count, uintptr_t oldAddress);
// Exchanges two values as they are (references travel with them); an array
// either one owned is owned at its new place.
void Value_Swap(RValue* a, RValue* b);
RValueArray* RValueArray_Clone(RValueArray* source, const RValue* owner);

RValue* Value_ArrayElementForWrite(RValue* v, ArrayIndex index);
RValue* Value_ArrayElementRef(RValue* v, ArrayIndex index);
RValue* Value_ArrayElementOrNull(RValue* v, ArrayIndex index);
bool Value_ArrayGet(RValue* result, RValue* source, ArrayIndex index);
void Value_ArraySet(RValue* target, const RValue* source, ArrayIndex index);
void Value_ArraySetElement(RValue* arrayValue, const RValue* source, ArrayIndex index);
// Makes the value (released first) a new array owned by it: one row of the
// given reals, however many.
void Value_MakeRealArray(RValue* result, const double* values, size_t count);

inline void Value_CopyReference(RValue* destination, const RValue* source)
{
    destination->v64 = source->v64;
    destination->flags = source->flags;
    destination->kind = source->kind;
    switch (Value_Kind(source)) {
    case VALUE_STRING:
        if (source->str != nullptr) source->str->refCount++;
        break;
    case VALUE_ARRAY:
        if (source->arr != nullptr) source->arr->refCount++;
        break;
    case VALUE_PTR:
        destination->flags &= ~VALUE_FLAG_OWNS_POINTER;
        break;
    default:
        break;
    }
}
