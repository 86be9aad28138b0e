#include "engine/services/ds_encoding.h"

#include <algorithm>
#include <cstring>

#include "engine/base/console.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"

namespace {

// Arrays nest; a text can ask for any depth, the stack cannot give it.
constexpr int MaxArrayDepth = 256;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int UpperHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void WriteValueAt(DsByteStream* s, const RValue* v, int depth);

void WriteArray(DsByteStream* s, const RValueArray* a, int depth)
{
    if (!a || depth >= MaxArrayDepth) {
        s->WriteInt(0);
        return;
    }
    s->WriteInt(a->rowCount);
    for (int32_t r = 0; r < a->rowCount; ++r) {
        const RValueArrayRow& row = a->rows[r];
        s->WriteInt(row.length);
        for (int32_t c = 0; c < row.length; ++c) WriteValueAt(s, &row.items[c], depth + 1);
    }
}

void WriteValueAt(DsByteStream* s, const RValue* v, int depth)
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
        s->WriteBytes(text, size_t(n));
        break;
    }
    case VALUE_ARRAY:
        WriteArray(s, v->arr, depth);
        break;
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
}

// A length or count that the rest of the data can hold, at least `unit` bytes each.
bool CountFits(DsByteStream* s, int32_t n, size_t unit) { return n >= 0 && size_t(n) <= s->Remaining() / unit; }

bool ReadString(DsByteStream* s, RValue* v)
{
    int32_t n;
    if (!s->ReadInt(&n) || !CountFits(s, n, 1)) return false;
    char* text = static_cast<char*>(Mem_Alloc(size_t(n) + 1));
    bool ok = s->ReadBytes(text, size_t(n));
    text[n] = 0;
    Value_MakeString(v, text);
    Mem_Free(text);
    return ok;
}

bool ReadValueAt(RValue* v, DsByteStream* s, int32_t form, int depth);

bool ReadArray(RValue* v, DsByteStream* s, int32_t form, int depth)
{
    v->v64 = 0;
    v->flags = 0;
    v->kind = VALUE_ARRAY;
    v->arr = RValueArray_Create(v);
    int32_t rows;
    if (depth >= MaxArrayDepth || !s->ReadInt(&rows) || !CountFits(s, rows, 4)) return false;
    RValueArray* a = v->arr;
    if (rows > 0) {
        a->rows = static_cast<RValueArrayRow*>(Mem_Alloc(size_t(rows) * sizeof(RValueArrayRow)));
        std::memset(a->rows, 0, size_t(rows) * sizeof(RValueArrayRow));
        a->rowCount = rows;
    }
    for (int32_t r = 0; r < rows; ++r) {
        int32_t length;
        if (!s->ReadInt(&length) || !CountFits(s, length, 4)) return false;
        if (length > 0) {
            a->rows[r].items = static_cast<RValue*>(Mem_Alloc(size_t(length) * sizeof(RValue)));
            std::memset(a->rows[r].items, 0, size_t(length) * sizeof(RValue));
            a->rows[r].length = length;
        }
        for (int32_t c = 0; c < length; ++c)
            if (!ReadValueAt(&a->rows[r].items[c], s, form, depth + 1)) return false;
    }
    return true;
}

bool ReadValueAt(RValue* v, DsByteStream* s, int32_t form, int depth)
{
    Value_Clear(v);
    int32_t kind;
    if (!s->ReadInt(&kind)) return false;

    if (form == DS_FORM_LEGACY) {
        double real;
        if (!s->ReadReal(&real)) return false;
        return ReadString(s, v);
    }

    uint32_t k = uint32_t(kind);
    if (k == VALUE_STRING) return ReadString(s, v);
    if (k == VALUE_ARRAY) return ReadArray(v, s, form, depth);
    if (form == DS_FORM_OLD) {
        if (k == VALUE_REAL) {
            if (!s->ReadReal(&v->real)) return false;
            v->kind = VALUE_REAL;
            return true;
        }
        // Older texts carry other kinds by their kind word alone. Kinds whose
        // zero payload is not a usable value (objects, iterators, marked
        // container ids, unknown words) come back undefined.
        switch (k) {
        case VALUE_PTR: case VALUE_UNDEFINED: case VALUE_INT32: case VALUE_INT64: case VALUE_NULL: case VALUE_BOOL:
            v->kind = k;
            break;
        default:
            break;
        }
        return true;
    }

    switch (k) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (!s->ReadReal(&v->real)) return false;
        v->kind = k;
        return true;
    case VALUE_PTR: {
        int64_t p;
        if (!s->ReadInt64(&p)) return false;
        v->ptr = reinterpret_cast<void*>(intptr_t(p));
        v->kind = VALUE_PTR;
        return true;
    }
    case VALUE_UNDEFINED:
        return true;
    case VALUE_INT32:
        if (!s->ReadInt(&v->v32)) return false;
        v->kind = VALUE_INT32;
        return true;
    case VALUE_INT64:
        if (!s->ReadInt64(&v->v64)) return false;
        v->kind = VALUE_INT64;
        return true;
    default:
        RunnerConsole->Print("Attempting to ReadValue for unsupported type %d\n", kind);
        return true;
    }
}

// Reads n values into a new zero-filled slot array; null (and nothing left
// behind) when the data runs out or is malformed. n = 0 gives null and true.
bool ReadSlots(DsByteStream* s, int32_t n, int32_t form, RValue** out)
{
    *out = nullptr;
    if (!CountFits(s, n, form == DS_FORM_LEGACY ? 16 : 4)) return false;
    if (n == 0) return true;
    RValue* slots = static_cast<RValue*>(Mem_Alloc(size_t(n) * sizeof(RValue)));
    std::memset(slots, 0, size_t(n) * sizeof(RValue));
    for (int32_t i = 0; i < n; ++i) {
        if (!ReadValueAt(&slots[i], s, form, 0)) {
            for (int32_t j = 0; j <= i; ++j) Value_Clear(&slots[j]);
            Mem_Free(slots);
            return false;
        }
    }
    *out = slots;
    return true;
}

void FreeSlots(RValue* slots, int32_t n)
{
    if (!slots) return;
    for (int32_t i = 0; i < n; ++i) Value_Clear(&slots[i]);
    Mem_Free(slots);
}

// Opens a container text: the version must be one of the kind's two.
bool OpenText(DsByteStream* s, const char* text, int32_t version, bool legacy, int32_t* form)
{
    if (!text) return false;
    s->FromHexString(text);
    int32_t v;
    if (!s->ReadInt(&v) || (v != version && v != version - 1)) return false;
    *form = legacy ? DS_FORM_LEGACY : v == version - 1 ? DS_FORM_OLD : DS_FORM_CURRENT;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- stream

DsByteStream::~DsByteStream()
{
    if (data) Mem_Free(data);
}

void DsByteStream::WriteBytes(const void* bytes, size_t length)
{
    if (length == 0) return;
    if (position + length > capacity) {
        size_t grown = std::max(capacity * 2, position + length);
        data = static_cast<uint8_t*>(data ? Mem_Realloc(data, grown) : Mem_Alloc(grown));
        capacity = grown;
    }
    std::memcpy(data + position, bytes, length);
    position += length;
    if (position > size) size = position;
}

char* DsByteStream::ToHexString() const
{
    static const char Digits[] = "0123456789ABCDEF";
    char* text = static_cast<char*>(Mem_Alloc(size * 2 + 1));
    for (size_t i = 0; i < size; ++i) {
        text[2 * i] = Digits[data[i] >> 4];
        text[2 * i + 1] = Digits[data[i] & 15];
    }
    text[size * 2] = 0;
    return text;
}

void DsByteStream::FromHexString(const char* text)
{
    size_t pairs = 0;
    while (HexDigit(text[2 * pairs]) >= 0 && HexDigit(text[2 * pairs + 1]) >= 0) ++pairs;
    if (pairs > capacity) {
        if (data) Mem_Free(data);
        data = static_cast<uint8_t*>(Mem_Alloc(pairs));
        capacity = pairs;
    }
    for (size_t i = 0; i < pairs; ++i)
        data[i] = uint8_t(HexDigit(text[2 * i]) << 4 | HexDigit(text[2 * i + 1]));
    size = pairs;
    position = 0;
}

bool DsByteStream::ReadBytes(void* out, size_t length)
{
    if (length > size - position) return false;
    if (length) std::memcpy(out, data + position, length);
    position += length;
    return true;
}

void Value_Write(DsByteStream* stream, const RValue* value) { WriteValueAt(stream, value, 0); }

bool Value_Read(RValue* value, DsByteStream* stream, int32_t form)
{
    if (ReadValueAt(value, stream, form, 0)) return true;
    Value_Clear(value);
    return false;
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

char* CDS_Stack::WriteToString() const
{
    DsByteStream s;
    s.WriteInt(DS_VERSION_STACK);
    s.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) Value_Write(&s, &items[i]);
    return s.ToHexString();
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy)
{
    DsByteStream s;
    int32_t form, n;
    RValue* slots;
    if (!OpenText(&s, text, DS_VERSION_STACK, legacy, &form) || !s.ReadInt(&n) || !ReadSlots(&s, n, form, &slots))
        return false;
    AdoptItems(slots, n);
    return true;
}

char* CDS_Queue::WriteToString() const
{
    DsByteStream s;
    s.WriteInt(DS_VERSION_QUEUE);
    s.WriteInt(tail);
    s.WriteInt(head);
    s.WriteInt(capacity);
    for (int32_t i = 0; i < capacity; ++i) Value_Write(&s, &items[i]);
    return s.ToHexString();
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy)
{
    DsByteStream s;
    int32_t form, t, h, n;
    RValue* slots;
    if (!OpenText(&s, text, DS_VERSION_QUEUE, legacy, &form) || !s.ReadInt(&t) || !s.ReadInt(&h) || !s.ReadInt(&n))
        return false;
    // The queue reads items[head..tail-1]: both must lie inside the slots.
    if (h < 0 || h > t || t > n) return false;
    if (!ReadSlots(&s, n, form, &slots)) return false;
    AdoptItems(slots, n, t, h);
    return true;
}

char* CDS_List::WriteToString() const
{
    DsByteStream s;
    s.WriteInt(DS_VERSION_LIST);
    s.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) Value_Write(&s, &items[i]);
    return s.ToHexString();
}

bool CDS_List::ReadFromString(const char* text, bool legacy)
{
    DsByteStream s;
    int32_t form, n;
    RValue* slots;
    if (!OpenText(&s, text, DS_VERSION_LIST, legacy, &form) || !s.ReadInt(&n) || !ReadSlots(&s, n, form, &slots))
        return false;
    AdoptItems(slots, n);
    return true;
}

char* CDS_HashMap::WriteToString() const
{
    DsByteStream s;
    s.WriteInt(DS_VERSION_MAP);
    s.WriteInt(count);
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) {
        Value_Write(&s, &n->element.key);
        Value_Write(&s, &n->element.value);
    }
    return s.ToHexString();
}

namespace {

// The colon-separated map text of old saves: entries "t:key:value" joined by
// ',', t a digit 0..3 whose bit 0 makes the key a string and bit 1 the value.
bool ReadLegacyMap(CDS_HashMap* map, const char* text)
{
    struct Entry {
        RValue key, value;
    };
    size_t capacity = 16, used = 0;
    Entry* entries = static_cast<Entry*>(Mem_Alloc(capacity * sizeof(Entry)));
    bool ok = true;
    const char* p = text;
    while (*p) {
        int t = *p - '0';
        if (t < 0 || t > 3 || p[1] != ':') {
            ok = false;
            break;
        }
        p += 2;
        if (used == capacity) {
            capacity *= 2;
            entries = static_cast<Entry*>(Mem_Realloc(entries, capacity * sizeof(Entry)));
        }
        Entry& e = entries[used];
        e.key = Value_Undefined();
        e.value = Value_Undefined();
        ++used;
        double d;
        if (t & 1) ok = Hex_DecodeText(&p, &e.key);
        else if ((ok = Hex_DecodeReal(&p, &d))) e.key = Value_Real(d);
        if (!ok || !*p) {
            ok = false;
            break;
        }
        ++p;  // the separator between key and value
        if (t & 2) ok = Hex_DecodeText(&p, &e.value);
        else if ((ok = Hex_DecodeReal(&p, &d))) e.value = Value_Real(d);
        if (!ok || !*p) break;
        ++p;  // the ',' between entries
    }
    if (ok) {
        for (size_t i = 0; i < used; ++i) map->Insert(Value_Hash(&entries[i].key), &entries[i].key, &entries[i].value);
    }
    for (size_t i = 0; i < used; ++i) {
        Value_Clear(&entries[i].key);
        Value_Clear(&entries[i].value);
    }
    Mem_Free(entries);
    return ok;
}

}  // namespace

bool CDS_HashMap::ReadFromString(const char* text, bool /*legacy*/)
{
    Clear();
    if (!text || !text[0] || !text[1]) return false;
    if (text[1] == ':') return ReadLegacyMap(this, text);

    DsByteStream s;
    int32_t form, n;
    RValue* slots;
    if (!OpenText(&s, text, DS_VERSION_MAP, false, &form) || !s.ReadInt(&n) || n < 0 || n > INT32_MAX / 2 ||
        !ReadSlots(&s, n * 2, DS_FORM_CURRENT, &slots))
        return false;
    for (int32_t i = 0; i < n; ++i) Add(&slots[2 * i], &slots[2 * i + 1]);
    FreeSlots(slots, n * 2);
    return true;
}

char* CDS_Priority::WriteToString() const
{
    DsByteStream s;
    s.WriteInt(DS_VERSION_PRIORITY);
    s.WriteInt(count);
    for (int32_t i = 0; i < count; ++i) Value_Write(&s, &priorities[i]);
    for (int32_t i = 0; i < count; ++i) Value_Write(&s, &values[i]);
    return s.ToHexString();
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy)
{
    DsByteStream s;
    int32_t form, n;
    RValue *newPriorities, *newValues;
    if (!OpenText(&s, text, DS_VERSION_PRIORITY, legacy, &form) || !s.ReadInt(&n) || n < 0 || n > INT32_MAX / 2 ||
        !CountFits(&s, n * 2, form == DS_FORM_LEGACY ? 16 : 4) || !ReadSlots(&s, n, form, &newPriorities))
        return false;
    if (!ReadSlots(&s, n, form, &newValues)) {
        FreeSlots(newPriorities, n);
        return false;
    }
    AdoptItems(newValues, newPriorities, n);
    return true;
}

char* CDS_CellGrid::WriteToString() const
{
    DsByteStream s;
    s.WriteInt(DS_VERSION_GRID);
    s.WriteInt(width);
    s.WriteInt(height);
    if (cells) {
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y) Value_Write(&s, Cell(x, y));
    }
    return s.ToHexString();
}

bool CDS_CellGrid::ReadFromString(const char* text, bool legacy)
{
    DsByteStream s;
    int32_t form, w, h;
    if (!OpenText(&s, text, DS_VERSION_GRID, legacy, &form) || !s.ReadInt(&w) || !s.ReadInt(&h)) return false;
    if (w <= 0 || h <= 0) {
        AdoptCells(nullptr, w, h);
        return true;
    }
    int64_t n = int64_t(w) * int64_t(h);
    if (n > int64_t(s.Remaining() / (form == DS_FORM_LEGACY ? 16 : 4))) return false;
    // The text runs x-major; cells are stored row by row. Values are read in
    // place so that arrays keep their owning cell.
    RValue* newCells = static_cast<RValue*>(Mem_Alloc(size_t(n) * sizeof(RValue)));
    std::memset(newCells, 0, size_t(n) * sizeof(RValue));
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            if (!ReadValueAt(&newCells[size_t(x) + size_t(y) * size_t(w)], &s, form, 0)) {
                FreeSlots(newCells, int32_t(n));
                return false;
            }
        }
    }
    AdoptCells(newCells, w, h);
    return true;
}
