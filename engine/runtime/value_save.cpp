#include "engine/runtime/value_save.h"

#include <unordered_set>
#include <vector>

#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value_convert.h"

namespace {

// Scripts nest arrays tens of thousands deep (a loop wrapping an array in
// another, a container text read back), and a save must read back whatever
// was written: the writer and the reader keep the arrays they are in on
// stacks of their own, never on the native stack.

// ---------------------------------------------------------------- writing

void WriteS32(IBuffer* buffer, int32_t n)
{
    RValue item = Value_Real(n);
    buffer->Write(BUFFER_S32, &item);
}

// The arrays whose rows are being written, innermost last; `open` holds the
// same payloads, to tell an array met again inside itself.
struct WritePath {
    struct Frame {
        const RValueArray* array;
        int32_t row;
        int32_t column;  // -1: the row's length comes next
    };
    std::vector<Frame> frames;
    std::unordered_set<const RValueArray*> open;
};

// Writes the kind word and the payload. An array writes its row count and is
// opened, to have its rows written; one met again inside itself is written as
// an empty array, so the writer ends.
void WriteOne(const RValue* v, IBuffer* buffer, WritePath& path)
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
        if (a == nullptr || path.open.count(a) != 0) {
            WriteS32(buffer, 0);
            break;
        }
        WriteS32(buffer, a->rowCount);
        path.frames.push_back({a, 0, -1});
        path.open.insert(a);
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

// Saved files come from outside. Rows and elements are grown as they are
// read, so a count larger than the data cannot make the reader allocate more
// than the data holds; the budget ends a read that claims more values than
// the data can hold.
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

// An array whose rows are being read. Its last row is the one being filled;
// the rows and the elements read so far are counted in the array, so what was
// read is a valid array however the read ends.
struct ReadFrame {
    RValueArray* array;
    int32_t rowTotal;      // rows the data declares
    int32_t rowCapacity;
    int32_t length;        // elements the data declares for the last row
    int32_t itemCapacity;  // of the last row
};

// Reads one value's kind word and payload into v, which holds nothing; an
// array is made with v as its owner, reads its row count and is opened, to
// have its rows read. budget: values still allowed (each takes at least its
// 4-byte kind word).
bool ReadOne(RValue* v, IBuffer* buffer, int64_t* budget, std::vector<ReadFrame>& open)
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
    case VALUE_ARRAY: {
        v->arr = RValueArray_Create(v);
        int32_t rowTotal = 0;
        if (!ReadS32(buffer, &rowTotal) || rowTotal < 0) return false;
        open.push_back({v->arr, rowTotal, 0, 0, 0});
        return true;
    }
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

void Value_WriteToBuffer(const RValue* v, IBuffer* buffer)
{
    WritePath path;
    WriteOne(v, buffer, path);
    while (!path.frames.empty()) {
        WritePath::Frame& f = path.frames.back();
        if (f.row >= f.array->rowCount) {
            path.open.erase(f.array);
            path.frames.pop_back();
            continue;
        }
        const RValueArrayRow& row = f.array->rows[f.row];
        if (f.column < 0) {
            WriteS32(buffer, row.length);
            f.column = 0;
        }
        if (f.column >= row.length) {
            f.row++;
            f.column = -1;
            continue;
        }
        const RValue* item = &row.items[f.column++];
        WriteOne(item, buffer, path);  // may open an array: f is not used after
    }
}

bool Value_ReadFromBuffer(RValue* v, IBuffer* buffer)
{
    if (Value_IsReleasable(v)) Value_Free(v);
    *v = Value_Undefined();
    int64_t budget = buffer->ReadLimit() / 4;
    std::vector<ReadFrame> open;
    if (!ReadOne(v, buffer, &budget, open)) return false;
    while (!open.empty()) {
        ReadFrame& f = open.back();
        RValueArray* a = f.array;
        RValueArrayRow* row = a->rowCount > 0 ? &a->rows[a->rowCount - 1] : nullptr;
        if (row == nullptr || row->length == f.length) {
            // The last row is complete: the next row, or the array is.
            if (a->rowCount == f.rowTotal) {
                open.pop_back();
                continue;
            }
            int32_t length = 0;
            if (!ReadS32(buffer, &length) || length < 0) return false;
            if (a->rowCount == f.rowCapacity) {
                f.rowCapacity = GrownCapacity(f.rowCapacity, f.rowTotal);
                a->rows = static_cast<RValueArrayRow*>(
                    Mem_Realloc(a->rows, sizeof(RValueArrayRow) * static_cast<size_t>(f.rowCapacity)));
            }
            row = &a->rows[a->rowCount];
            row->length = 0;
            row->items = nullptr;
            a->rowCount++;
            f.length = length;
            f.itemCapacity = 0;
            continue;
        }
        const int32_t c = row->length;
        if (c == f.itemCapacity) {
            f.itemCapacity = GrownCapacity(f.itemCapacity, f.length);
            auto oldAddress = reinterpret_cast<uintptr_t>(row->items);
            row->items = static_cast<RValue*>(Mem_Realloc(row->items, sizeof(RValue) * static_cast<size_t>(f.itemCapacity)));
            ValueItems_Moved(row->items, c, oldAddress);
        }
        RValue* item = &row->items[c];
        *item = Value_Real(0.0);
        row->length = c + 1;
        if (!ReadOne(item, buffer, &budget, open)) return false;  // may open an array: f is not used after
    }
    return true;
}
