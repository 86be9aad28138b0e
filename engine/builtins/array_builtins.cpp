#include "engine/builtins/array_builtins.h"

#include <cstdio>

#include "engine/builtins/math_builtins.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_operators.h"

namespace {

// --- type tests and conversions ------------------------------------------------

template <uint32_t Kind>
void IsKind(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(args[0].kind == Kind ? 1.0 : 0.0);
}

void TypeOf(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Value_SetString(&result, Value_KindName(&args[0]));
}

void ToReal(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Value_ToReal(&args[0]));
}

void ToInt64(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Int64(Value_ToInt64(&args[0]));
}

void ToPointer(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Pointer(reinterpret_cast<void*>(Value_ToPointer(&args[0])));
}

// --- arrays ---------------------------------------------------------------------

bool IsArray(const RValue* v) { return Value_Kind(v) == VALUE_ARRAY; }
bool HasPayload(const RValue* v) { return IsArray(v) && v->arr != nullptr; }

int32_t RowLength(const RValueArray* a, int32_t row)
{
    if (a == nullptr || row < 0 || row >= a->rowCount) return 0;
    return a->rows[row].length;
}

// row * 32000 + column, negative ones included, as the write takes it. Mend:
// an index past 32 bits would wrap onto another element (row 134218 lands on
// row 0, column 8704); it becomes the most negative index instead, whose row
// is negative, so the write neither stores nor grows a row.
ArrayIndex PackIndex(int32_t row, int32_t column)
{
    int64_t index = static_cast<int64_t>(row) * ARRAY_ROW_STRIDE + column;
    return (index >= INT32_MIN && index <= INT32_MAX) ? static_cast<ArrayIndex>(index) : INT32_MIN;
}

void ArrayLength1d(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(HasPayload(&args[0]) ? RowLength(args[0].arr, 0) : 0);
}

void ArrayLength2d(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t row = VTGI32(args, 1);
    result = Value_Real(HasPayload(&args[0]) ? RowLength(args[0].arr, row) : 0);
}

void ArrayHeight2d(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    bool ok = argc == 1 && HasPayload(&args[0]);
    result = Value_Real(ok ? args[0].arr->rowCount : 0);
}

// The read both get forms share: a copy of the element, or real 0 and the
// array_get error when the index lies outside the array. The error tells the
// row and column the script asked for.
void GetElement(RValue& result, RValue* array, ArrayIndex index, int32_t row, int32_t column)
{
    const RValue* element = Value_ArrayElementOrNull(array, index);
    if (element == nullptr) {
        int32_t rowCount = array->arr != nullptr ? array->arr->rowCount : 0;
        int32_t rowLength = (row >= 0 && row < rowCount) ? array->arr->rows[row].length : -1;
        result = Value_Real(0.0);
        char message[128];
        std::snprintf(message, sizeof message, "array_get :: Index [%d,%d] out of range [%d,%d]", row, column,
                      rowCount, rowLength);
        Error_ReportRuntime(message, false);
        return;
    }
    Value_CopyReference(&result, element);
}

void ArrayGet(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (!IsArray(&args[0])) return;
    const ArrayIndex index = VTGI32(args, 1);
    GetElement(result, &args[0], index, ArrayIndex_Row(index), ArrayIndex_Column(index));
}

void ArrayGet2d(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 3 || !IsArray(&args[0])) return;
    const int32_t row = VTGI32(args, 1), column = VTGI32(args, 2);
    // The element is the one the packed index addresses, as for array_get:
    // (1, -5) reads row 0, column 31995 when it exists. The error names the
    // row and column as given. An index too large for 32 bits addresses nothing.
    const int64_t packed = static_cast<int64_t>(row) * ARRAY_ROW_STRIDE + column;
    const bool fits = packed > INT32_MIN && packed <= INT32_MAX;
    GetElement(result, &args[0], fits ? static_cast<ArrayIndex>(packed) : -1, row, column);
}

enum class SetForm { Plain, Pre, Post };

// The shared checks and write of the setters: argument 0 must be an array
// with a payload and the count must match; the write goes into that payload.
void ArraySetAt(RValue& result, int argc, RValue* args, bool twoD, SetForm form)
{
    int expected = twoD ? 4 : 3;
    // Mend: called with no argument there is no argument 0 to test (the list
    // is empty, and reading it would go past it): that is the wrong count.
    if (argc < 1 || !HasPayload(&args[0])) {
        if (argc >= 1)
            Error_ReportRuntime(twoD ? "array_set_2d :: argument 0 is not an array" : "array_set :: argument 0 is not an array",
                                false);
        else
            Error_ReportRuntime(twoD ? "array_set_2d :: takes 4 arguments" : "array_set :: takes 3 arguments", false);
        return;
    }
    if (argc != expected) {
        Error_ReportRuntime(twoD ? "array_set_2d :: takes 4 arguments" : "array_set :: takes 3 arguments", false);
        return;
    }
    ArrayIndex index = twoD ? PackIndex(VTGI32(args, 1), VTGI32(args, 2)) : VTGI32(args, 1);
    const RValue* value = &args[expected - 1];
    if (form == SetForm::Post) {
        const RValue* old = Value_ArrayElementOrNull(&args[0], index);
        if (old != nullptr) Value_CopyReference(&result, old);
    }
    Value_ArraySetElement(&args[0], value, index);
    if (form == SetForm::Pre) Value_CopyReference(&result, value);
}

template <bool TwoD, SetForm Form>
void ArraySet(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    ArraySetAt(result, argc, args, TwoD, Form);
}

void ArrayEquals(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 2) {
        Error_ReportRuntime("array_equals :: takes 2 arguments", false);
        return;
    }
    if (!IsArray(&args[0])) {
        Error_ReportRuntime("array_equals :: argument 0 is not an array", false);
        return;
    }
    if (!IsArray(&args[1])) {
        Error_ReportRuntime("array_equals :: argument 1 is not an array", false);
        return;
    }
    const RValueArray* a = args[0].arr;
    const RValueArray* b = args[1].arr;
    int32_t rowsA = a != nullptr ? a->rowCount : 0;
    int32_t rowsB = b != nullptr ? b->rowCount : 0;
    bool equal = rowsA == rowsB;
    for (int32_t r = 0; equal && r < rowsA; ++r) {
        const RValueArrayRow& rowA = a->rows[r];
        const RValueArrayRow& rowB = b->rows[r];
        equal = rowA.length == rowB.length;
        for (int32_t c = 0; equal && c < rowA.length; ++c)
            equal = Value_Compare(&rowA.items[c], &rowB.items[c], MathEpsilon) == 0;
    }
    result = Value_Bool(equal);
}

void ArrayCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    int32_t size = argc >= 1 ? VTGI32(args, 0) : 0;
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    result.arr = RValueArray_Create(&result);
    if (size <= 0) return;
    if (argc >= 2) {
        // From the last element down, so the row is sized once.
        for (int32_t i = size - 1; i >= 0; --i) Value_ArraySetElement(&result, &args[1], i);
    } else {
        RValue zero = Value_Real(0.0);
        Value_ArraySetElement(&result, &zero, size - 1);
    }
}

void ArrayCopy(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 5) {
        Error_ReportRuntime("array_copy :: takes 5 arguments", false);
        return;
    }
    if (!IsArray(&args[0]) || !IsArray(&args[2])) {
        Error_ReportRuntime(!IsArray(&args[0]) ? "array_copy :: argument 0 is not an array"
                                               : "array_copy :: argument 2 is not an array",
                            false);
        return;
    }
    int32_t destIndex = VTGI32(args, 1);
    int32_t srcIndex = VTGI32(args, 3);
    int32_t length = VTGI32(args, 4);
    // From the last element to the first, so a copy to a later place within
    // one array reads every element before overwriting it.
    for (int64_t k = static_cast<int64_t>(length) - 1; k >= 0; --k) {
        int64_t from = srcIndex + k;
        int64_t to = destIndex + k;
        // A place past 32 bits has no packed index: it addresses nothing.
        if (from < INT32_MIN || from > INT32_MAX || to < INT32_MIN || to > INT32_MAX) continue;
        const RValue* element = Value_ArrayElementOrNull(&args[2], static_cast<ArrayIndex>(from));
        if (element != nullptr) Value_ArraySetElement(&args[0], element, static_cast<ArrayIndex>(to));
    }
}

const BuiltinRow kRows[] = {
    {"is_bool", IsKind<VALUE_BOOL>, 1, 0},
    {"is_real", IsKind<VALUE_REAL>, 1, 0},
    {"is_string", IsKind<VALUE_STRING>, 1, 0},
    {"is_array", IsKind<VALUE_ARRAY>, 1, 0},
    {"is_undefined", IsKind<VALUE_UNDEFINED>, 1, 0},
    {"is_int32", IsKind<VALUE_INT32>, 1, 0},
    {"is_int64", IsKind<VALUE_INT64>, 1, 0},
    {"is_ptr", IsKind<VALUE_PTR>, 1, 0},
    {"is_vec3", IsKind<VALUE_VEC3>, 1, 0},
    {"is_vec4", IsKind<VALUE_VEC4>, 1, 0},
    {"is_matrix", IsKind<VALUE_VEC44>, 1, 0},
    {"typeof", TypeOf, 1, 0},
    {"array_length_1d", ArrayLength1d, 1, 0},
    {"array_length_2d", ArrayLength2d, 2, 0},
    {"array_height_2d", ArrayHeight2d, 1, 0},
    {"array_get", ArrayGet, 2, 0},
    {"array_set", ArraySet<false, SetForm::Plain>, 3, 0},
    {"array_set_pre", ArraySet<false, SetForm::Pre>, 3, 0},
    {"array_set_post", ArraySet<false, SetForm::Post>, 3, 0},
    {"array_get_2D", ArrayGet2d, 3, 0},
    {"array_set_2D", ArraySet<true, SetForm::Plain>, 4, 0},
    {"array_set_2D_pre", ArraySet<true, SetForm::Pre>, 4, 0},
    {"array_set_2D_post", ArraySet<true, SetForm::Post>, 4, 0},
    {"array_equals", ArrayEquals, 2, 0},
    {"array_create", ArrayCreate, -1, 0},
    {"array_copy", ArrayCopy, 5, 0},
    {"real", ToReal, 1, 0},
    {"int64", ToInt64, 1, 0},
    {"ptr", ToPointer, 1, 0},
};

}  // namespace

BuiltinRowSet ArrayBuiltins_Rows()
{
    return BuiltinRows_Of(kRows);
}
