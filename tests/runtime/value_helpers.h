// Small helpers for the value tests: a value released at scope end and array
// building by row and column.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/runtime/string_builder.h"
#include "engine/runtime/value.h"

struct ScopedValue {
    RValue v = Value_Undefined();
    ScopedValue() = default;
    explicit ScopedValue(const RValue& initial) : v(initial) {}
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { Value_Clear(&v); }
    RValue* operator->() { return &v; }
    RValue* get() { return &v; }
};

inline RValue StringValue(const char* text)
{
    RValue v = Value_Undefined();
    Value_MakeString(&v, text);
    v.flags = 0;
    return v;
}

// Stores a copy of `item` at [row, column] of `array`.
inline void SetElement(RValue* array, int row, int column, const RValue& item)
{
    Value_ArraySet(array, &item, ArrayIndex_Make(row, column));
}

// An array of reals, one initializer list per row (rows not empty).
inline void MakeRealArray(RValue* array, std::initializer_list<std::initializer_list<double>> rows)
{
    int r = 0;
    for (auto& row : rows) {
        int c = 0;
        for (double d : row) SetElement(array, r, c++, Value_Real(d));
        r++;
    }
    if (rows.size() == 0 && Value_Kind(array) != VALUE_ARRAY) {
        Value_Clear(array);
        array->kind = VALUE_ARRAY;
        array->arr = RValueArray_Create(array);
    }
}

// Arrays nested `depth` deep at element [0][0] around the real `innermost`,
// as a script builds them by wrapping an array in another.
inline void MakeNestedArray(RValue* out, int depth, double innermost)
{
    Value_Clear(out);
    RValue item = Value_Real(innermost);
    Value_ArraySet(out, &item, 0);
    for (int level = 1; level < depth; ++level) {
        RValue outer = Value_Undefined();
        Value_ArraySet(&outer, out, 0);
        Value_Clear(out);
        *out = outer;
        out->arr->owner = out;
    }
}

// The text form of MakeNestedArray (depth, innermost) for an integer innermost.
inline std::string NestedArrayText(int depth, const std::string& innermost)
{
    std::string text;
    text.reserve(size_t(depth) * 10 + innermost.size());
    for (int level = 0; level < depth; ++level) text += "{ { ";
    text += innermost;
    for (int level = 0; level < depth; ++level) text += " },  }";
    return text;
}

inline std::string TextOf(const RValue* v)
{
    StringBuilder b;
    b.AppendValue(v);
    return b.Text();
}
