#include "engine/services/ds_encoding.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/base/console.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"

namespace {

int UpperHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------- writing

// Writes the value's kind word and payload; an array writes its row count
// and is handed back to have its rows written.
const RValueArray* WriteOne(CMemoryStream* s, const RValue* v, const std::unordered_set<const RValueArray*>& open)
{
    s->WriteInt(int32_t(v->kind));
    switch (v->kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        s->WriteReal(v->real);
        break;
    case VALUE_STRING: {
        const char* text = v->str ? v->str->text : nullptr;
        int32_t n = text ? int32_t(std::strlen(text)) : 0;
        s->WriteInt(n);
        s->Write(text, n);
        break;
    }
    case VALUE_ARRAY: {
        const RValueArray* a = v->arr;
        // An array inside itself would be written without end: where it
        // repeats it is written empty, as its text form prints it.
        if (a && open.count(a)) {
            RunnerConsole->Print("Attempting to WriteValue for an array that holds itself\n");
            a = nullptr;
        }
        s->WriteInt(a ? a->rowCount : 0);
        return a;
    }
    case VALUE_PTR:
        // The full pointer: this build's pointers are 64-bit.
        s->WriteInt64(int64_t(reinterpret_cast<intptr_t>(v->ptr)));
        break;
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        s->WriteInt(v->v32);
        break;
    case VALUE_INT64:
        s->WriteInt64(v->v64);
        break;
    default:
        RunnerConsole->Print("Attempting to WriteValue for unsupported type %d\n", int32_t(v->kind));
        break;
    }
    return nullptr;
}

// ---------------------------------------------------------------- reading

// One read of a container text: its stream, its value form, and the 4-byte
// words after the version not yet claimed. The stream gives 0 past the end
// of the data, so a cut text reads on as zeros; but a count read from the
// text is bounded by the words left (every value and array row written takes
// one of its own, so what a writer wrote always fits): without the bound a
// few bytes would have the read allocate gigabytes, or loop through billions
// of zeros, for values that are not there.
struct DsReader {
    CMemoryStream* s;
    int32_t form;
    int64_t words;

    DsReader(CMemoryStream* stream, int32_t valueForm)
        : s(stream), form(valueForm), words(std::max<int64_t>(0, stream->GetCapacity() - stream->GetPosition()) / 4)
    {
    }

    // A count of things of `per` values each, as far as the words left
    // allow; a negative count is none.
    int32_t Take(int32_t count, int32_t per = 1)
    {
        int64_t n = std::clamp<int64_t>(count, 0, words / per);
        words -= n * per;
        return int32_t(n);
    }
};

// A zero-filled array of n values (null for none): every slot reads as the real 0.
RValue* NewSlots(int32_t n)
{
    if (n <= 0) return nullptr;
    auto* slots = static_cast<RValue*>(Mem_Alloc(size_t(n) * sizeof(RValue)));
    std::memset(slots, 0, size_t(n) * sizeof(RValue));
    return slots;
}

void ReadString(DsReader& r, RValue* v)
{
    char* text = nullptr;
    r.s->ReadString(&text);
    Value_MakeString(v, text);
    Mem_Free(text);
}

// Reads one value's kind word and payload into v, which holds nothing; an
// array is made with v as its owner, its rows sized and zero-filled, and is
// handed back to have its elements read.
RValueArray* ReadOne(DsReader& r, RValue* v)
{
    *v = Value_Undefined();
    const int32_t kind = r.s->ReadInt();
    if (r.form == DS_FORM_LEGACY) {
        r.s->ReadReal();
        ReadString(r, v);
        return nullptr;
    }
    const uint32_t k = uint32_t(kind);
    if (k == VALUE_STRING) {
        ReadString(r, v);
        return nullptr;
    }
    if (k == VALUE_ARRAY) {
        v->kind = VALUE_ARRAY;
        v->arr = RValueArray_Create(v);
        const int32_t rows = r.Take(r.s->ReadInt());
        if (rows > 0) {
            v->arr->rows = static_cast<RValueArrayRow*>(Mem_Alloc(size_t(rows) * sizeof(RValueArrayRow)));
            std::memset(v->arr->rows, 0, size_t(rows) * sizeof(RValueArrayRow));
            v->arr->rowCount = rows;
        }
        return v->arr;
    }
    if (r.form == DS_FORM_OLD) {
        if (k == VALUE_REAL) {
            v->real = r.s->ReadReal();
            v->kind = VALUE_REAL;
        } else {
            // Any other kind word, with a zero payload. A marked word stays
            // undefined: it would name map or list 0, which clearing the
            // list or map that holds it would destroy.
            v->kind = k;
            if (DsValue_IsMarked(v)) *v = Value_Undefined();
        }
        return nullptr;
    }
    switch (k) {
    case VALUE_REAL:
    case VALUE_BOOL:
        v->real = r.s->ReadReal();
        v->kind = k;
        break;
    case VALUE_PTR:
        v->ptr = reinterpret_cast<void*>(intptr_t(r.s->ReadInt64()));
        v->kind = VALUE_PTR;
        break;
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        v->v32 = r.s->ReadInt();
        v->kind = VALUE_INT32;
        break;
    case VALUE_INT64:
        v->v64 = r.s->ReadInt64();
        v->kind = VALUE_INT64;
        break;
    default:
        RunnerConsole->Print("Attempting to ReadValue for unsupported type %d\n", kind);
        break;
    }
    return nullptr;
}

// Reads one value into v, which holds nothing. Nested arrays are read from a
// stack of our own: a text can nest them as deep as its length allows.
void ReadValue(DsReader& r, RValue* v)
{
    struct Frame {
        RValueArray* array;
        int32_t row, column;  // column -1: the row's length comes next
    };
    std::vector<Frame> open;
    RValueArray* a = ReadOne(r, v);
    if (a) open.push_back({a, 0, -1});
    while (!open.empty()) {
        Frame& f = open.back();
        if (f.row >= f.array->rowCount) {
            open.pop_back();
            continue;
        }
        RValueArrayRow& row = f.array->rows[f.row];
        if (f.column < 0) {
            row.length = r.Take(r.s->ReadInt());
            row.items = NewSlots(row.length);
            f.column = 0;
        }
        if (f.column == row.length) {
            f.row++;
            f.column = -1;
            continue;
        }
        RValue* item = &row.items[f.column++];
        if (RValueArray* nested = ReadOne(r, item)) open.push_back({nested, 0, -1});
    }
}

// n values read in place into a new zero-filled slot array (null for none).
RValue* ReadSlots(DsReader& r, int32_t n)
{
    RValue* slots = NewSlots(n);
    for (int32_t i = 0; i < n; ++i) ReadValue(r, &slots[i]);
    return slots;
}

// Opens a container text: the version must be one of the kind's two.
bool OpenText(CMemoryStream* s, const char* text, int32_t version, bool legacy, int32_t* form)
{
    if (!text) return false;
    s->FromHexString(text);
    const int32_t v = s->ReadInt();
    if (v != version && v != version - 1) return false;
    *form = legacy ? DS_FORM_LEGACY : v == version - 1 ? DS_FORM_OLD : DS_FORM_CURRENT;
    return true;
}

char* HexText(const CMemoryStream& s)
{
    char* text = nullptr;
    s.ToHexString(&text);
    return text;
}

}  // namespace

void Value_Write(CMemoryStream* stream, const RValue* value)
{
    // The arrays whose rows are being written, innermost last; `open` holds
    // the same payloads to tell an array met again inside itself.
    struct Frame {
        const RValueArray* array;
        int32_t row, column;  // column -1: the row's length comes next
    };
    std::vector<Frame> path;
    std::unordered_set<const RValueArray*> open;
    const RValue* v = value;
    for (;;) {
        if (v) {
            if (const RValueArray* a = WriteOne(stream, v, open)) {
                path.push_back({a, 0, -1});
                open.insert(a);
            }
            v = nullptr;
        }
        if (path.empty()) return;
        Frame& f = path.back();
        if (f.row >= f.array->rowCount) {
            open.erase(f.array);
            path.pop_back();
            continue;
        }
        const RValueArrayRow& row = f.array->rows[f.row];
        if (f.column < 0) {
            stream->WriteInt(row.length);
            f.column = 0;
        }
        if (f.column < row.length) {
            v = &row.items[f.column++];
        } else {
            f.row++;
            f.column = -1;
        }
    }
}

void Value_Read(RValue* value, CMemoryStream* stream, int32_t form)
{
    Value_Clear(value);
    DsReader r(stream, form);
    ReadValue(r, value);
}

// ---------------------------------------------------------------- legacy map fields

bool Hex_DecodeText(const char** cursor, RValue* out)
{
    const char* p = *cursor;
    size_t n = 0;
    while (p[n] && p[n] != ':' && p[n] != ',') ++n;
    if (n % 2) return false;
    char* text = static_cast<char*>(Mem_Alloc(n / 2 + 1));
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = UpperHexDigit(p[2 * i]), lo = UpperHexDigit(p[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            Mem_Free(text);
            return false;
        }
        text[i] = char(hi << 4 | lo);
    }
    text[n / 2] = 0;
    Value_Clear(out);
    Value_MakeString(out, text);
    Mem_Free(text);
    *cursor = p + n;
    return true;
}

bool Hex_DecodeReal(const char** cursor, double* out)
{
    const char* p = *cursor;
    size_t n = 0;
    while (p[n] && p[n] != ':' && p[n] != ',') ++n;
    if (n % 2 || n > 16) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < 16; ++i) {
        int d = 0;
        if (i < n && (d = UpperHexDigit(p[i])) < 0) return false;
        bits = bits << 4 | uint64_t(d);
    }
    std::memcpy(out, &bits, 8);
    *cursor = p + n;
    return true;
}

// ---------------------------------------------------------------- containers

namespace {

// The stack and the list are written alike: version, count, the items.
char* WriteCounted(int32_t version, const RValue* items, int32_t count)
{
    CMemoryStream s;
    s.WriteInt(version);
    s.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) Value_Write(&s, &items[i]);
    return HexText(s);
}

// Reads a text WriteCounted wrote into new slots (null for none), *n their
// count; false when the text is not of the kind.
bool ReadCounted(const char* text, int32_t version, bool legacy, RValue** slots, int32_t* n)
{
    CMemoryStream s;
    int32_t form;
    if (!OpenText(&s, text, version, legacy, &form)) return false;
    DsReader r(&s, form);
    *n = r.Take(s.ReadInt());
    *slots = ReadSlots(r, *n);
    return true;
}

}  // namespace

char* CDS_Stack::WriteToString() const
{
    return WriteCounted(DS_VERSION_STACK, items, count);
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy)
{
    RValue* slots;
    int32_t n;
    if (!ReadCounted(text, DS_VERSION_STACK, legacy, &slots, &n)) return false;
    AdoptItems(slots, n);
    return true;
}

char* CDS_Queue::WriteToString() const
{
    CMemoryStream s;
    s.WriteInt(DS_VERSION_QUEUE);
    s.WriteInt(tail);
    s.WriteInt(head);
    s.WriteInt(capacity);
    for (int32_t i = 0; i < capacity; ++i) Value_Write(&s, &items[i]);
    return HexText(s);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy)
{
    CMemoryStream s;
    int32_t form;
    if (!OpenText(&s, text, DS_VERSION_QUEUE, legacy, &form)) return false;
    DsReader r(&s, form);
    const int32_t t = s.ReadInt();
    const int32_t h = s.ReadInt();
    const int32_t n = r.Take(s.ReadInt());
    RValue* slots = ReadSlots(r, n);
    // The queue hands out items[head..tail-1] and its tail item: a head
    // below 0 or past the tail, or a tail past the slots, would have it read
    // outside them. They are bounded to the slots read.
    const int32_t tail = std::clamp(t, 0, n);
    AdoptItems(slots, n, tail, std::clamp(h, 0, tail));
    return true;
}

char* CDS_List::WriteToString() const
{
    return WriteCounted(DS_VERSION_LIST, items, count);
}

bool CDS_List::ReadFromString(const char* text, bool legacy)
{
    RValue* slots;
    int32_t n;
    if (!ReadCounted(text, DS_VERSION_LIST, legacy, &slots, &n)) return false;
    AdoptItems(slots, n);
    return true;
}

char* CDS_HashMap::WriteToString() const
{
    CMemoryStream s;
    s.WriteInt(DS_VERSION_MAP);
    s.WriteInt(count);
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) {
        Value_Write(&s, &n->element.key);
        Value_Write(&s, &n->element.value);
    }
    return HexText(s);
}

namespace {

// The colon-separated map text of old saves: entries "t:key:value" joined by
// ',', where bit 0 of t - '0' makes the key a string and bit 1 the value.
// Each entry goes into the map as it is read; a malformed field ends the read
// (false) with the entries before it kept. A text that ends early gives
// empty fields: a real 0 or an empty string.
bool ReadLegacyMap(CDS_HashMap* map, const char* text)
{
    const char* p = text;
    for (;;) {
        const int t = *p++ - '0';
        if (*p) ++p;  // the ':' after the type digit
        RValue key = Value_Undefined(), value = Value_Undefined();
        double d = 0;
        bool ok = (t & 1) ? Hex_DecodeText(&p, &key) : Hex_DecodeReal(&p, &d);
        if (ok && !(t & 1)) key = Value_Real(d);
        if (ok) {
            if (*p) ++p;  // the separator between key and value
            ok = (t & 2) ? Hex_DecodeText(&p, &value) : Hex_DecodeReal(&p, &d);
            if (ok && !(t & 2)) value = Value_Real(d);
        }
        if (ok) map->Insert(Value_Hash(&key), &key, &value);
        Value_Clear(&key);
        Value_Clear(&value);
        if (!ok) return false;
        if (!*p || !*++p) return true;  // the ',' between entries, or the end
    }
}

}  // namespace

bool CDS_HashMap::ReadFromString(const char* text, bool /*legacy*/)
{
    Clear();
    if (!text || !text[0] || !text[1]) return false;
    if (text[1] == ':') return ReadLegacyMap(this, text);

    CMemoryStream s;
    int32_t form;
    if (!OpenText(&s, text, DS_VERSION_MAP, false, &form)) return false;
    DsReader r(&s, DS_FORM_CURRENT);
    const int32_t n = r.Take(s.ReadInt(), 2);
    for (int32_t i = 0; i < n; ++i) {
        RValue key, value;
        ReadValue(r, &key);
        ReadValue(r, &value);
        Add(&key, &value);
        Value_Clear(&key);
        Value_Clear(&value);
    }
    return true;
}

char* CDS_Priority::WriteToString() const
{
    CMemoryStream s;
    s.WriteInt(DS_VERSION_PRIORITY);
    s.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) Value_Write(&s, &priorities[i]);
    for (int32_t i = 0; i < count; ++i) Value_Write(&s, &values[i]);
    return HexText(s);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy)
{
    CMemoryStream s;
    int32_t form;
    if (!OpenText(&s, text, DS_VERSION_PRIORITY, legacy, &form)) return false;
    DsReader r(&s, form);
    const int32_t n = r.Take(s.ReadInt(), 2);
    RValue* newPriorities = ReadSlots(r, n);
    RValue* newValues = ReadSlots(r, n);
    AdoptItems(newValues, newPriorities, n);
    return true;
}

char* CDS_CellGrid::WriteToString() const
{
    CMemoryStream s;
    s.WriteInt(DS_VERSION_GRID);
    s.WriteInt(width);
    s.WriteInt(height);
    if (cells) {
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y) Value_Write(&s, Cell(x, y));
    }
    return HexText(s);
}

bool CDS_CellGrid::ReadFromString(const char* text, bool legacy)
{
    CMemoryStream s;
    int32_t form;
    if (!OpenText(&s, text, DS_VERSION_GRID, legacy, &form)) return false;
    DsReader r(&s, form);
    const int32_t w = s.ReadInt();
    const int32_t h = s.ReadInt();
    if (w <= 0 || h <= 0) {
        AdoptCells(nullptr, w, h);
        return true;
    }
    // A size whose cells the text has not the words for is refused, the grid
    // kept: a few bytes would otherwise ask for gigabytes of cells, and no
    // smaller size keeps the grid's shape.
    const int64_t n = int64_t(w) * int64_t(h);
    if (n > r.words) return false;
    r.words -= n;
    // The text runs x-major; cells are stored row by row. Values are read in
    // place so that arrays keep their owning cell.
    RValue* newCells = NewSlots(int32_t(n));
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) ReadValue(r, &newCells[size_t(x) + size_t(y) * size_t(w)]);
    AdoptCells(newCells, w, h);
    return true;
}
