#include "engine/runtime/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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
        size_t twice = static_cast<size_t>(*capacity) * 2;
        size_t grown = twice > need + 1 ? twice : need + 1;
        *start = static_cast<char*>(Mem_Realloc(*start, grown));
        *cursor = *start + used;
        *capacity = static_cast<int>(grown);
    }
    std::memcpy(*cursor, text, length + 1);
    *cursor += length;
}

namespace {

// The arrays being printed on the way down from the outermost call: an array
// that holds itself would otherwise print without end, since a separator lets
// an array appear again.
struct ActiveArray {
    const RValueArray* payload;
    const ActiveArray* outer;
};
const ActiveArray* activeArrays = nullptr;

bool IsBeingPrinted(const RValueArray* a)
{
    for (const ActiveArray* p = activeArrays; p != nullptr; p = p->outer)
        if (p->payload == a) return true;
    return false;
}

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

void AppendArray(char** cursor, char** start, int* capacity, RValueArray* a)
{
    TextCursor_Append(cursor, start, capacity, "{ ");
    if (a != nullptr && a->visitStamp < ValueTextVisit.startStamp && !IsBeingPrinted(a)) {
        a->visitStamp = ValueTextVisit.counter;
        ActiveArray frame = {a, activeArrays};
        activeArrays = &frame;
        for (int32_t r = 0; r < a->rowCount; r++) {
            TextCursor_Append(cursor, start, capacity, "{ ");
            const RValueArrayRow& row = a->rows[r];
            for (int32_t c = 0; c < row.length; c++) {
                if (c > 0) {
                    TextCursor_Append(cursor, start, capacity, ",");
                    ValueTextVisit.startStamp = ValueTextVisit.counter;
                }
                Value_AppendText(cursor, start, capacity, &row.items[c]);
            }
            TextCursor_Append(cursor, start, capacity, " }, ");
        }
        activeArrays = frame.outer;
    }
    TextCursor_Append(cursor, start, capacity, " }");
}

}  // namespace

void Value_AppendText(char** cursor, char** start, int* capacity, const RValue* v)
{
    ValueTextVisit.counter++;
    if (ValueTextVisit.depth == 0) ValueTextVisit.startStamp = ValueTextVisit.counter;
    ValueTextVisit.depth++;

    char text[64];
    switch (Value_Kind(v)) {
    case VALUE_REAL:
        AppendNumber(cursor, start, capacity, v->real);
        break;
    case VALUE_STRING:
        if (v->str != nullptr && v->str->text != nullptr) TextCursor_Append(cursor, start, capacity, v->str->text);
        break;
    case VALUE_ARRAY:
        AppendArray(cursor, start, capacity, v->arr);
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

    ValueTextVisit.depth--;
}
