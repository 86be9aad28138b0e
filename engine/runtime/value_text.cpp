#include "engine/runtime/value_text.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/runtime/error.h"
#include "engine/runtime/object_hooks.h"
#include "engine/runtime/value_convert.h"

ValueTextVisitRecord ValueTextVisit = {0, 0, 0};

void TextCursor_Append(char** cursor, char** start, int* capacity, const char* text)
{
    size_t used = (*start != nullptr) ? static_cast<size_t>(*cursor - *start) : 0;
    size_t length = std::strlen(text);
    size_t need = used + length + 1;
    if (*start == nullptr || static_cast<size_t>(*capacity) < need) {
        // The capacity is kept in an int: a text that needs more cannot be
        // held, and ends the program as a refused allocation does rather than
        // wrap; short of that, growth stops at the most an int holds.
        if (need + 1 > size_t(INT_MAX)) Memory_OutOfMemory(need + 1);
        size_t twice = static_cast<size_t>(*capacity) * 2;
        size_t grown = twice > need + 1 ? twice : need + 1;
        if (grown > size_t(INT_MAX)) grown = size_t(INT_MAX);
        *start = static_cast<char*>(Mem_Realloc(*start, grown));
        *cursor = *start + used;
        *capacity = static_cast<int>(grown);
    }
    std::memcpy(*cursor, text, length + 1);
    *cursor += length;
}

namespace {

// The stamp of an array whose rows are being printed: never below a start
// stamp, so an array met again inside itself prints as "{  }" (a separator
// refreshes the start stamp, and it would otherwise print without end). Its
// own stamp goes back when it closes.
constexpr uint32_t STAMP_BEING_PRINTED = UINT32_MAX;

// An array whose rows are being printed.
struct OpenArray {
    RValueArray* array;
    int32_t row;
    int32_t column;   // -1: the row's "{ " comes next
    uint32_t stamp;   // the array's visit stamp, set on entry
};

// The open arrays of one call, innermost last. They are kept here, not on the
// native stack: scripts nest arrays tens of thousands deep (a container text
// read back, a loop wrapping an array in another), and a recursion that deep
// overflows the native stack. If the printing is left early their stamps go
// back.
struct OpenArrays {
    std::vector<OpenArray> frames;  // allocates only when an array prints its rows
    ~OpenArrays()
    {
        for (const OpenArray& f : frames) f.array->visitStamp = f.stamp;
    }
};

void AppendNumber(char** cursor, char** start, int* capacity, double d)
{
    char text[512];
    if (std::isnan(d)) {
        TextCursor_Append(cursor, start, capacity, "NaN");
        return;
    }
    int64_t whole = Real_TruncateToInt64(d);
    if (static_cast<double>(whole) == d)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(whole));
    else
        std::snprintf(text, sizeof text, "%.2f", d);
    TextCursor_Append(cursor, start, capacity, text);
}

// The text of a value of any kind but array.
void AppendScalar(char** cursor, char** start, int* capacity, const RValue* v)
{
    char text[64];
    switch (Value_Kind(v)) {
    case VALUE_REAL:
        AppendNumber(cursor, start, capacity, v->real);
        break;
    case VALUE_STRING:
        if (v->str != nullptr && v->str->text != nullptr) TextCursor_Append(cursor, start, capacity, v->str->text);
        break;
    case VALUE_PTR:
        std::snprintf(text, sizeof text, "%p", v->ptr);
        TextCursor_Append(cursor, start, capacity, text);
        break;
    case VALUE_UNDEFINED:
        TextCursor_Append(cursor, start, capacity, "undefined");
        break;
    case VALUE_OBJECT:
        if (v->obj == nullptr)
            TextCursor_Append(cursor, start, capacity, "null");
        else if (ObjectHook_AppendText != nullptr)
            ObjectHook_AppendText(cursor, start, capacity, v->obj);
        break;
    case VALUE_INT32:
        std::snprintf(text, sizeof text, "%d", v->v32);
        TextCursor_Append(cursor, start, capacity, text);
        break;
    case VALUE_INT64:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v->v64));
        TextCursor_Append(cursor, start, capacity, text);
        break;
    case VALUE_BOOL:
        TextCursor_Append(cursor, start, capacity, v->real == 0.0 ? "0" : "1");
        break;
    case VALUE_UNSET:
        Error_Runtime("STRING argument is unset");
        break;
    default:
        break;
    }
}

// Counts the entry of one value; a scalar is printed whole and left. An array
// prints "{ " and, when it is printed in full (its stamp is below the start
// stamp), is opened: its entry is left when it closes.
void EnterValue(char** cursor, char** start, int* capacity, const RValue* v, OpenArrays& open)
{
    ValueTextVisit.counter++;
    if (ValueTextVisit.depth == 0) ValueTextVisit.startStamp = ValueTextVisit.counter;
    ValueTextVisit.depth++;
    if (Value_Kind(v) != VALUE_ARRAY) {
        AppendScalar(cursor, start, capacity, v);
        ValueTextVisit.depth--;
        return;
    }
    RValueArray* a = v->arr;
    TextCursor_Append(cursor, start, capacity, "{ ");
    if (a != nullptr && a->visitStamp < ValueTextVisit.startStamp) {
        open.frames.push_back({a, 0, -1, ValueTextVisit.counter});
        a->visitStamp = STAMP_BEING_PRINTED;
        return;
    }
    TextCursor_Append(cursor, start, capacity, " }");
    ValueTextVisit.depth--;
}

}  // namespace

// Each row is "{ ", its elements separated by "," (after which the start
// stamp is refreshed), then " }, "; the array ends with " }".
void Value_AppendText(char** cursor, char** start, int* capacity, const RValue* v)
{
    OpenArrays open;
    EnterValue(cursor, start, capacity, v, open);
    while (!open.frames.empty()) {
        OpenArray& f = open.frames.back();
        RValueArray* a = f.array;
        if (f.row >= a->rowCount) {
            a->visitStamp = f.stamp;
            open.frames.pop_back();
            TextCursor_Append(cursor, start, capacity, " }");
            ValueTextVisit.depth--;
            continue;
        }
        if (f.column < 0) {
            TextCursor_Append(cursor, start, capacity, "{ ");
            f.column = 0;
        }
        const RValueArrayRow& row = a->rows[f.row];
        if (f.column >= row.length) {
            TextCursor_Append(cursor, start, capacity, " }, ");
            f.row++;
            f.column = -1;
            continue;
        }
        if (f.column > 0) {
            TextCursor_Append(cursor, start, capacity, ",");
            ValueTextVisit.startStamp = ValueTextVisit.counter;
        }
        const RValue* item = &row.items[f.column++];
        EnterValue(cursor, start, capacity, item, open);  // may open an array: f is not used after
    }
}
