// The value save format of saved games: the kind word as s32, then the
// payload by kind (real f64, text string, array row count and rows of
// length + elements, pointer and int64 u64, int32 s32).
//
// The format is described once, by Value_VisitSaved below: the writer, the
// reader and the saved-state check (which passes values on raw bytes) are
// its visitors, so they cannot disagree on where a value ends.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/runtime/value.h"

class IBuffer;

// Arrays of any depth are written and read back: neither side recurses.
void Value_WriteToBuffer(const RValue* v, IBuffer* buffer);

// Reads one value, replacing what v held. False when the stream ended or was
// malformed before the value was complete; v then holds what was read (a
// valid value: arrays hold the rows and elements read so far).
bool Value_ReadFromBuffer(RValue* v, IBuffer* buffer);

// One saved value, item by item in stream order. The visitor V stands for a
// value by a V::Item (what it writes from, reads into, or nothing) and keeps
// a V::Array for each array whose rows are being visited:
//
//   int32_t Kind(Item)          the kind word; the payload follows by it, tag bits set aside
//   void Real(Item)             f64: reals and bools
//   void Text(Item)             string
//   void Wide(Item)             u64: pointers and int64 values
//   void Int32(Item)            s32
//   int32_t Rows(Item, Array&)  an array's row count (an array without rows: 0)
//   int32_t Length(Array&)      the length of the array's next row
//   Item Element(Array&)        the next element of that row
//   void Close(Array&)          after the last row of an array that had rows
//   bool Ok()                   false once an item is not there: the visit stops
//
// Arrays nest as deep as a script builds them (tens of thousands): the
// arrays being visited are kept on a stack of our own, never the native one.
template <class V>
bool Value_VisitSaved(V& v, typename V::Item root)
{
    struct Open {
        typename V::Array array;
        int32_t rowsLeft;
        int32_t itemsLeft;  // in the row being visited
    };
    std::vector<Open> open;
    typename V::Item item = root;
    for (;;) {
        const int32_t kind = v.Kind(item);
        if (!v.Ok()) return false;
        // Mend: the payload follows by the low 24 bits, tag bits set aside.
        // A value the JSON decoder tagged (a nested map's or list's id) is
        // written with its payload; ending it at the tagged kind word would
        // read that payload as the next value, and the rest of the save wrong.
        switch (uint32_t(kind) & KIND_MASK) {
        case VALUE_REAL:
        case VALUE_BOOL:
            v.Real(item);
            break;
        case VALUE_STRING:
            v.Text(item);
            break;
        case VALUE_ARRAY: {
            Open o{};
            o.rowsLeft = v.Rows(item, o.array);
            if (v.Ok() && o.rowsLeft > 0) open.push_back(o);
            break;
        }
        case VALUE_PTR:
        case VALUE_INT64:
            v.Wide(item);
            break;
        case VALUE_INT32:
            v.Int32(item);
            break;
        default:
            break;
        }
        if (!v.Ok()) return false;
        // On to the next element: rows without one left are passed, and
        // arrays without a row left are closed.
        for (;;) {
            if (open.empty()) return true;
            Open& o = open.back();
            if (o.itemsLeft > 0) {
                o.itemsLeft--;
                item = v.Element(o.array);
                break;
            }
            if (o.rowsLeft == 0) {
                v.Close(o.array);
                open.pop_back();
                continue;
            }
            o.rowsLeft--;
            o.itemsLeft = v.Length(o.array);
            if (!v.Ok()) return false;
        }
    }
}
