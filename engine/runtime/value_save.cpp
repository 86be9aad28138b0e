#include "engine/runtime/value_save.h"

#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value_convert.h"

namespace {

// ---------------------------------------------------------------- writing

// The arrays being written on the way down: an array that holds itself is
// written as an empty array where it repeats, so the writer ends.
struct ActiveArray {
    const RValueArray* payload;
    const ActiveArray* outer;
};

bool IsActive(const ActiveArray* active, const RValueArray* a)
{
    for (; active != nullptr; active = active->outer)
        if (active->payload == a) return true;
    return false;
}

void WriteS32(IBuffer* buffer, int32_t n)
{
    RValue item = Value_Real(n);
    buffer->Write(BUFFER_S32, &item);
}

void WriteValue(const RValue* v, IBuffer* buffer, const ActiveArray* active)
{
    WriteS32(buffer, static_cast<int32_t>(v->kind));
    RValue item;
    switch (Value_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        item = Value_Real(v->real);
        buffer->Write(BUFFER_F64, &item);
        break;
    case VALUE_STRING: {
        // A string without text is written as the empty text it reads as.
        const char* text = Value_StringText(v);
        buffer->WriteString(text);
        break;
    }
    case VALUE_ARRAY: {
        const RValueArray* a = v->arr;
        if (a == nullptr || IsActive(active, a)) {
            WriteS32(buffer, 0);
            break;
        }
        ActiveArray frame = {a, active};
        WriteS32(buffer, a->rowCount);
        for (int32_t r = 0; r < a->rowCount; r++) {
            const RValueArrayRow& row = a->rows[r];
            WriteS32(buffer, row.length);
            for (int32_t c = 0; c < row.length; c++) WriteValue(&row.items[c], buffer, &frame);
        }
        break;
    }
    case VALUE_PTR:
        // The full 64-bit pointer.
        item = Value_Int64(static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr)));
        buffer->Write(BUFFER_U64, &item);
        break;
    case VALUE_INT32:
        WriteS32(buffer, v->v32);
        break;
    case VALUE_INT64:
        item = Value_Int64(v->v64);
        buffer->Write(BUFFER_U64, &item);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- reading

// Saved files come from outside. Nesting is bounded (VALUE_SAVE_MAX_NESTING:
// each nested array is a call of the reader, so a file of a few megabytes
// that nests arrays without end would overflow the stack). Rows and elements
// are grown as they are read, so a count larger than the data cannot make the
// reader allocate more than the data holds.
constexpr int32_t FIRST_ALLOCATION = 16;

bool ReadS32(IBuffer* buffer, int32_t* out)
{
    RValue item = Value_Real(0.0);
    if (buffer->Read(BUFFER_S32, &item) != 0) return false;
    *out = Real_TruncateToInt32(item.real);
    return true;
}

bool ReadU64(IBuffer* buffer, int64_t* out)
{
    RValue item = Value_Int64(0);
    if (buffer->Read(BUFFER_U64, &item) != 0) return false;
    *out = item.v64;
    return true;
}

// Next capacity for `count` + 1 entries of a declared total.
int32_t GrownCapacity(int32_t capacity, int32_t total)
{
    int64_t next = capacity == 0 ? FIRST_ALLOCATION : static_cast<int64_t>(capacity) * 2;
    return static_cast<int32_t>(next < total ? next : total);
}

// budget: values still allowed; each takes at least its 4-byte kind word, so a
// count that claims more than the buffer can hold ends the read.
bool ReadValue(RValue* v, IBuffer* buffer, int depth, int64_t* budget);

bool ReadArray(RValue* v, IBuffer* buffer, int depth, int64_t* budget)
{
    RValueArray* a = RValueArray_Create(v);
    v->arr = a;
    int32_t rowTotal = 0;
    if (depth >= VALUE_SAVE_MAX_NESTING || !ReadS32(buffer, &rowTotal) || rowTotal < 0) return false;
    int32_t rowCapacity = 0;
    for (int32_t r = 0; r < rowTotal; r++) {
        int32_t length = 0;
        if (!ReadS32(buffer, &length) || length < 0) return false;
        if (r == rowCapacity) {
            rowCapacity = GrownCapacity(rowCapacity, rowTotal);
            a->rows = static_cast<RValueArrayRow*>(
                Mem_Realloc(a->rows, sizeof(RValueArrayRow) * static_cast<size_t>(rowCapacity)));
        }
        RValueArrayRow* row = &a->rows[r];
        row->length = 0;
        row->items = nullptr;
        a->rowCount = r + 1;
        int32_t itemCapacity = 0;
        for (int32_t c = 0; c < length; c++) {
            if (c == itemCapacity) {
                itemCapacity = GrownCapacity(itemCapacity, length);
                auto oldAddress = reinterpret_cast<uintptr_t>(row->items);
                row->items = static_cast<RValue*>(
                    Mem_Realloc(row->items, sizeof(RValue) * static_cast<size_t>(itemCapacity)));
                ValueItems_Moved(row->items, c, oldAddress);
            }
            RValue* item = &row->items[c];
            *item = Value_Real(0.0);
            row->length = c + 1;
            if (!ReadValue(item, buffer, depth + 1, budget)) return false;
        }
    }
    return true;
}

// v holds nothing on entry.
bool ReadValue(RValue* v, IBuffer* buffer, int depth, int64_t* budget)
{
    if (--*budget < 0) return false;
    int32_t kindWord = 0;
    if (!ReadS32(buffer, &kindWord)) return false;
    v->v64 = 0;
    v->flags = 0;
    v->kind = static_cast<uint32_t>(kindWord);
    // The payload follows by the kind without its tag bits, as it was
    // written, so a tagged value does not throw the rest of the stream off.
    switch (Value_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        RValue item = Value_Real(0.0);
        if (buffer->Read(BUFFER_F64, &item) != 0) return false;
        v->real = item.real;
        return true;
    }
    case VALUE_STRING: {
        char* text = buffer->ReadString();
        if (text == nullptr) return false;
        v->str = RValueString_New(text);
        Mem_Free(text);
        return true;
    }
    case VALUE_ARRAY:
        return ReadArray(v, buffer, depth, budget);
    case VALUE_PTR: {
        int64_t n = 0;
        if (!ReadU64(buffer, &n)) return false;
        v->ptr = reinterpret_cast<void*>(static_cast<intptr_t>(n));
        return true;
    }
    case VALUE_INT32: {
        int32_t n = 0;
        if (!ReadS32(buffer, &n)) return false;
        v->v32 = n;
        return true;
    }
    case VALUE_INT64:
        return ReadU64(buffer, &v->v64);
    default:
        return true;
    }
}

}  // namespace

void Value_WriteToBuffer(const RValue* v, IBuffer* buffer) { WriteValue(v, buffer, nullptr); }

bool Value_ReadFromBuffer(RValue* v, IBuffer* buffer)
{
    if (Value_IsReleasable(v)) Value_Free(v);
    *v = Value_Undefined();
    int64_t budget = buffer->ReadLimit() / 4;
    return ReadValue(v, buffer, 0, &budget);
}
