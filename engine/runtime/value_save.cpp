#include "engine/runtime/value_save.h"

#include <unordered_set>

#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value_convert.h"

namespace {

void WriteS32(IBuffer* buffer, int32_t n)
{
    RValue item = Value_Real(n);
    buffer->Write(BUFFER_S32, &item);
}

// ---------------------------------------------------------------- writing

struct ValueWriter {
    using Item = const RValue*;
    struct Array {
        const RValueArray* array;
        const RValueArrayRow* row;  // the row being written
        int32_t nextRow;
        int32_t column;
    };

    IBuffer* buffer;
    // The arrays whose rows are being written, to tell an array met again
    // inside itself: that one is written as an empty array, so the writer ends.
    std::unordered_set<const RValueArray*> open;

    int32_t Kind(const RValue* v)
    {
        WriteS32(buffer, static_cast<int32_t>(v->kind));
        return static_cast<int32_t>(v->kind);
    }
    void Real(const RValue* v)
    {
        RValue item = Value_Real(v->real);
        buffer->Write(BUFFER_F64, &item);
    }
    // A string without text is written as the empty text it reads as.
    void Text(const RValue* v) { buffer->WriteString(Value_StringText(v)); }
    // The full 64-bit pointer.
    void Wide(const RValue* v)
    {
        RValue item = Value_Int64(Value_Kind(v) == VALUE_PTR ? static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr))
                                                             : v->v64);
        buffer->Write(BUFFER_U64, &item);
    }
    void Int32(const RValue* v) { WriteS32(buffer, v->v32); }
    // An array value without rows (no payload) writes a row count of 0, so
    // that the reader, which always reads one, stays in step.
    int32_t Rows(const RValue* v, Array& a)
    {
        const RValueArray* array = v->arr;
        if (array == nullptr || open.count(array) != 0) {
            WriteS32(buffer, 0);
            return 0;
        }
        WriteS32(buffer, array->rowCount);
        if (array->rowCount > 0) open.insert(array);
        a = {array, nullptr, 0, 0};
        return array->rowCount;
    }
    int32_t Length(Array& a)
    {
        a.row = &a.array->rows[a.nextRow++];
        a.column = 0;
        WriteS32(buffer, a.row->length);
        return a.row->length;
    }
    const RValue* Element(Array& a) { return &a.row->items[a.column++]; }
    void Close(Array& a) { open.erase(a.array); }
    bool Ok() const { return true; }
};

// ---------------------------------------------------------------- reading

// Saved files come from outside. Rows and elements are grown as they are
// read, so a count larger than the data cannot make the reader allocate more
// than the data holds; the budget ends a read that claims more values than
// the data can hold.
constexpr int32_t FIRST_ALLOCATION = 16;

// Next capacity for `count` + 1 entries of a declared total.
int32_t GrownCapacity(int32_t capacity, int32_t total)
{
    int64_t next = capacity == 0 ? FIRST_ALLOCATION : static_cast<int64_t>(capacity) * 2;
    return static_cast<int32_t>(next < total ? next : total);
}

// Reads into values that hold nothing. An array is made with its value as
// owner; its last row is the one being filled, and the rows and elements
// read so far are counted in the array, so what was read is a valid array
// however the read ends.
struct ValueReader {
    using Item = RValue*;
    struct Array {
        RValueArray* array;
        int32_t rowTotal;      // rows the data declares
        int32_t rowCapacity;
        int32_t length;        // elements the data declares for the last row
        int32_t itemCapacity;  // of the last row
    };

    IBuffer* buffer;
    int64_t budget;  // values still allowed: each takes at least its 4-byte kind word
    bool ok = true;

    int32_t S32()
    {
        RValue item = Value_Real(0.0);
        if (ok && buffer->Read(BUFFER_S32, &item) != 0) ok = false;
        return ok ? Real_TruncateToInt32(item.real) : 0;
    }
    int32_t Kind(RValue* v)
    {
        if (--budget < 0) ok = false;
        const int32_t word = S32();
        if (!ok) return 0;
        v->v64 = 0;
        v->flags = 0;
        v->kind = static_cast<uint32_t>(word);
        return word;
    }
    void Real(RValue* v)
    {
        RValue item = Value_Real(0.0);
        if (buffer->Read(BUFFER_F64, &item) != 0) ok = false;
        else v->real = item.real;
    }
    void Text(RValue* v)
    {
        char* text = buffer->ReadString();
        if (text == nullptr) {
            ok = false;
            return;
        }
        v->str = RValueString_New(text);
        Mem_Free(text);
    }
    void Wide(RValue* v)
    {
        RValue item = Value_Int64(0);
        if (buffer->Read(BUFFER_U64, &item) != 0) ok = false;
        else if (Value_Kind(v) == VALUE_PTR) v->ptr = reinterpret_cast<void*>(static_cast<intptr_t>(item.v64));
        else v->v64 = item.v64;
    }
    void Int32(RValue* v)
    {
        const int32_t n = S32();
        if (ok) v->v32 = n;
    }
    int32_t Rows(RValue* v, Array& a)
    {
        v->arr = RValueArray_Create(v);
        const int32_t rows = S32();
        if (rows < 0) ok = false;
        a = {v->arr, rows, 0, 0, 0};
        return ok ? rows : 0;
    }
    int32_t Length(Array& a)
    {
        const int32_t length = S32();
        if (length < 0) ok = false;
        if (!ok) return 0;
        RValueArray* array = a.array;
        if (array->rowCount == a.rowCapacity) {
            a.rowCapacity = GrownCapacity(a.rowCapacity, a.rowTotal);
            array->rows = static_cast<RValueArrayRow*>(
                Mem_Realloc(array->rows, sizeof(RValueArrayRow) * static_cast<size_t>(a.rowCapacity)));
        }
        RValueArrayRow* row = &array->rows[array->rowCount];
        row->length = 0;
        row->items = nullptr;
        array->rowCount++;
        a.length = length;
        a.itemCapacity = 0;
        return length;
    }
    RValue* Element(Array& a)
    {
        RValueArrayRow* row = &a.array->rows[a.array->rowCount - 1];
        const int32_t c = row->length;
        if (c == a.itemCapacity) {
            a.itemCapacity = GrownCapacity(a.itemCapacity, a.length);
            auto oldAddress = reinterpret_cast<uintptr_t>(row->items);
            row->items =
                static_cast<RValue*>(Mem_Realloc(row->items, sizeof(RValue) * static_cast<size_t>(a.itemCapacity)));
            ValueItems_Moved(row->items, c, oldAddress);
        }
        RValue* item = &row->items[c];
        *item = Value_Real(0.0);
        row->length = c + 1;
        return item;
    }
    void Close(Array&) {}
    bool Ok() const { return ok; }
};

}  // namespace

void Value_WriteToBuffer(const RValue* v, IBuffer* buffer)
{
    ValueWriter writer{buffer, {}};
    Value_VisitSaved(writer, v);
}

bool Value_ReadFromBuffer(RValue* v, IBuffer* buffer)
{
    if (Value_IsReleasable(v)) Value_Free(v);
    *v = Value_Undefined();
    ValueReader reader{buffer, buffer->ReadLimit() / 4};
    return Value_VisitSaved(reader, v);
}
