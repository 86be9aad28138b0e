#include "engine/runtime/value_operators.h"

#include <cstdint>
#include <cstring>

#include "engine/base/out_of_memory.h"
#include "engine/runtime/error.h"
#include "engine/runtime/string_builder.h"

namespace {

// Integer arithmetic of the script wraps around.
inline int32_t Wrap32(uint32_t v) { return static_cast<int32_t>(v); }
inline int64_t Wrap64(uint64_t v) { return static_cast<int64_t>(v); }

enum class ArithOp { Sub, Mul, Div };

const char* OperatorText(ArithOp op)
{
    switch (op) {
    case ArithOp::Sub: return "-=";
    case ArithOp::Mul: return "*=";
    default: return "/=";
    }
}

constexpr const char* DIVIDE_BY_ZERO = "DoDiv :: Divide by zero";

// Mend: an integer division by 0, and the most negative integer divided by
// -1, end the program with the processor's division fault. A zero divisor is
// reported as the interpreter's division reports it and the left is kept; the
// quotient by -1 wraps round as the other integer operations do.
//
// result := left (op) right for the subtraction, multiplication and division
// of a value on the left; the left's kind decides and is kept. Any other kind
// is reported and gives a copy of the left.
RValue* Arithmetic(RValue* result, const RValue* left, RValue* right, ArithOp op)
{
    RValue copy;
    Value_CopyReference(&copy, left);
    switch (Value_Kind(left)) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        double r = Value_ToReal(right);
        if (op == ArithOp::Sub) copy.real = left->real - r;
        else if (op == ArithOp::Mul) copy.real = left->real * r;
        else copy.real = left->real / r;
        break;
    }
    case VALUE_INT32: {
        int32_t r = Value_ToInt32(right);
        uint32_t l = static_cast<uint32_t>(left->v32);
        if (op == ArithOp::Sub) copy.v32 = Wrap32(l - static_cast<uint32_t>(r));
        else if (op == ArithOp::Mul) copy.v32 = Wrap32(l * static_cast<uint32_t>(r));
        else if (r == 0) Error_Runtime("%s", DIVIDE_BY_ZERO);
        else if (r == -1) copy.v32 = Wrap32(0u - l);
        else copy.v32 = left->v32 / r;
        break;
    }
    case VALUE_INT64: {
        int64_t r = Value_ToInt64(right);
        uint64_t l = static_cast<uint64_t>(left->v64);
        if (op == ArithOp::Sub) copy.v64 = Wrap64(l - static_cast<uint64_t>(r));
        else if (op == ArithOp::Mul) copy.v64 = Wrap64(l * static_cast<uint64_t>(r));
        else if (r == 0) Error_Runtime("%s", DIVIDE_BY_ZERO);
        else if (r == -1) copy.v64 = Wrap64(0u - l);
        else copy.v64 = left->v64 / r;
        break;
    }
    default:
        Value_ReportBadOperands(OperatorText(op), &copy, right);
        break;
    }
    *result = copy;
    return result;
}

// Adding a number constant tests the whole kind word: a tagged number or
// string is passed through unchanged.
RValue* AddConstant(RValue* result, const RValue* left, double real, int32_t as32, int64_t as64)
{
    Value_CopyReference(result, left);
    switch (left->kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        result->real = left->real + real;
        break;
    case VALUE_STRING:
        Error_Runtime("unable to add a number to string");
        break;
    case VALUE_INT32:
        result->v32 = Wrap32(static_cast<uint32_t>(left->v32) + static_cast<uint32_t>(as32));
        break;
    case VALUE_INT64:
        result->v64 = Wrap64(static_cast<uint64_t>(left->v64) + static_cast<uint64_t>(as64));
        break;
    default:
        break;
    }
    return result;
}

const char* TextOrNull(const RValue* v) { return v->str != nullptr ? v->str->text : nullptr; }

// left := left text + right text; a missing text counts as empty, and two
// missing texts give a string without text.
void Concatenate(RValue* left, const RValue* right)
{
    const char* a = TextOrNull(left);
    const char* b = TextOrNull(right);
    RValueString* joined = nullptr;
    if (a != nullptr || b != nullptr) {
        size_t la = a != nullptr ? std::strlen(a) : 0;
        size_t lb = b != nullptr ? std::strlen(b) : 0;
        // A string's length is kept in 32 bits: a longer one cannot be held,
        // and ends the program as a refused allocation does rather than wrap.
        if (la + lb > size_t(INT32_MAX)) Memory_OutOfMemory(la + lb + 1);
        joined = static_cast<RValueString*>(Mem_Alloc(sizeof(RValueString)));
        RValueString::InitWithLength(joined, static_cast<int32_t>(la + lb));
        if (joined->text != nullptr) {
            if (la != 0) std::memcpy(joined->text, a, la);
            if (lb != 0) std::memcpy(joined->text + la, b, lb);
            joined->text[la + lb] = 0;
        }
    } else {
        joined = RValueString_New(nullptr);
    }
    // The right text was read before the left lets go of its payload (s += s).
    if (left->str != nullptr) RValueString::Release(left->str);
    left->v64 = 0;
    left->str = joined;
    left->flags = 0;
    left->kind = VALUE_STRING;
}

}  // namespace

void Value_ReportBadOperands(const char* op, const RValue* left, const RValue* right)
{
    StringBuilder leftText;
    StringBuilder rightText;
    leftText.AppendValue(left);
    rightText.AppendValue(right);
    Error_Runtime("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, leftText.Text(),
                  static_cast<int>(Value_Kind(left)), rightText.Text(), static_cast<int>(Value_Kind(right)));
}

void Value_AddAssign(RValue* left, RValue* right)
{
    switch (Value_Kind(left)) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        double r = Value_ToReal(right);
        left->real += r;
        break;
    }
    case VALUE_STRING:
        if (Value_Kind(right) == VALUE_STRING)
            Concatenate(left, right);
        else
            Error_Runtime("unable to add a number to string");
        break;
    case VALUE_INT32: {
        int32_t r = Value_ToInt32(right);
        left->v32 = Wrap32(static_cast<uint32_t>(left->v32) + static_cast<uint32_t>(r));
        break;
    }
    case VALUE_INT64: {
        int64_t r = Value_ToInt64(right);
        left->v64 = Wrap64(static_cast<uint64_t>(left->v64) + static_cast<uint64_t>(r));
        break;
    }
    default:
        Value_ReportBadOperands("+=", left, right);
        break;
    }
}

RValue* Value_PostIncrement(RValue* result, RValue* value)
{
    Value_CopyReference(result, value);
    switch (Value_Kind(value)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        value->real += 1.0;
        break;
    case VALUE_INT32:
        value->v32 = Wrap32(static_cast<uint32_t>(value->v32) + 1u);
        break;
    case VALUE_INT64:
        value->v64 = Wrap64(static_cast<uint64_t>(value->v64) + 1u);
        break;
    default:
        Value_ReportBadOperands("++", value, value);
        break;
    }
    return result;
}

RValue* ValueOperator_AddValueInt(RValue* result, const RValue* left, int32_t right)
{
    return AddConstant(result, left, right, right, right);
}

RValue* ValueOperator_AddValueFloat(RValue* result, const RValue* left, float right)
{
    double d = right;
    return AddConstant(result, left, d, Real_TruncateToInt32(d), Real_TruncateToInt64(d));
}

RValue* ValueOperator_AddValueReal(RValue* result, const RValue* left, double right)
{
    return AddConstant(result, left, right, Real_TruncateToInt32(right), Real_TruncateToInt64(right));
}

RValue* ValueOperator_AddValueValue(RValue* result, const RValue* left, RValue* right)
{
    RValue copy;
    Value_CopyReference(&copy, left);
    Value_AddAssign(&copy, right);
    *result = copy;
    return result;
}

RValue* ValueOperator_SubValueReal(RValue* result, const RValue* left, double right)
{
    RValue r = Value_Real(right);
    return Arithmetic(result, left, &r, ArithOp::Sub);
}

RValue* ValueOperator_SubValueValue(RValue* result, const RValue* left, RValue* right)
{
    return Arithmetic(result, left, right, ArithOp::Sub);
}

RValue* ValueOperator_MulValueReal(RValue* result, const RValue* left, double right)
{
    RValue r = Value_Real(right);
    return Arithmetic(result, left, &r, ArithOp::Mul);
}

RValue* ValueOperator_MulValueValue(RValue* result, const RValue* left, RValue* right)
{
    return Arithmetic(result, left, right, ArithOp::Mul);
}

RValue* ValueOperator_DivValueReal(RValue* result, const RValue* left, double right)
{
    RValue r = Value_Real(right);
    return Arithmetic(result, left, &r, ArithOp::Div);
}

RValue* ValueOperator_DivValueValue(RValue* result, const RValue* left, RValue* right)
{
    return Arithmetic(result, left, right, ArithOp::Div);
}

// ---------------------------------------------------------------- comparison

namespace {

template <typename T>
int CompareExact(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareStrings(const RValue* left, const RValue* right)
{
    if (left->str == nullptr || right->str == nullptr) return 1;
    const char* a = left->str->text;
    const char* b = right->str->text;
    // A missing text equals a missing or empty one, on either side.
    if (a == nullptr) return (b == nullptr || *b == 0) ? 0 : 1;
    if (b == nullptr) return *a == 0 ? 0 : 1;
    int c = std::strcmp(a, b);  // compares as unsigned bytes
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

constexpr uint32_t Pair(uint32_t l, uint32_t r) { return l * 16 + r; }

}  // namespace

int ValueOperator_Compare(const RValue* left, const RValue* right, double tolerance)
{
    uint32_t lk = Value_Kind(left);
    uint32_t rk = Value_Kind(right);
    if (lk < 16 && rk < 16) {
        switch (Pair(lk, rk)) {
        case Pair(VALUE_REAL, VALUE_REAL):
        case Pair(VALUE_REAL, VALUE_BOOL):
        case Pair(VALUE_BOOL, VALUE_REAL):
        case Pair(VALUE_BOOL, VALUE_BOOL): {
            double d = left->real - right->real;
            if (tolerance >= std::fabs(d)) return 0;
            return d < 0.0 ? -1 : 1;
        }
        case Pair(VALUE_INT32, VALUE_REAL):
        case Pair(VALUE_REAL, VALUE_INT32): {
            float a = lk == VALUE_INT32 ? static_cast<float>(left->v32) : static_cast<float>(left->real);
            float b = rk == VALUE_INT32 ? static_cast<float>(right->v32) : static_cast<float>(right->real);
            float d = a - b;
            if (static_cast<float>(tolerance) >= std::fabs(d)) return 0;
            return d < 0.0f ? -1 : 1;
        }
        case Pair(VALUE_INT32, VALUE_INT32):
            return CompareExact(left->v32, right->v32);
        case Pair(VALUE_INT32, VALUE_INT64):
            return CompareExact<int64_t>(left->v32, right->v64);
        case Pair(VALUE_INT64, VALUE_INT32):
            return CompareExact<int64_t>(left->v64, right->v32);
        case Pair(VALUE_INT64, VALUE_INT64):
            return CompareExact(left->v64, right->v64);
        case Pair(VALUE_REAL, VALUE_INT64):
        case Pair(VALUE_BOOL, VALUE_INT64):
            return CompareExact(Real_TruncateToInt64(left->real), right->v64);
        case Pair(VALUE_INT64, VALUE_REAL):
        case Pair(VALUE_INT64, VALUE_BOOL):
            return CompareExact(left->v64, Real_TruncateToInt64(right->real));
        case Pair(VALUE_INT32, VALUE_BOOL):
            return CompareExact(left->v32, Real_TruncateToInt32(right->real));
        case Pair(VALUE_BOOL, VALUE_INT32):
            return CompareExact(Real_TruncateToInt32(left->real), right->v32);
        case Pair(VALUE_STRING, VALUE_STRING):
            return CompareStrings(left, right);
        case Pair(VALUE_ARRAY, VALUE_ARRAY):
            return (left->arr != nullptr && left->arr == right->arr) ? 0 : 1;
        case Pair(VALUE_PTR, VALUE_PTR): {
            auto a = reinterpret_cast<uintptr_t>(left->ptr);
            auto b = reinterpret_cast<uintptr_t>(right->ptr);
            if (a == b) return 0;
            return a < b ? 1 : -1;
        }
        case Pair(VALUE_UNDEFINED, VALUE_UNDEFINED):
            return 0;
        default:
            break;
        }
    }
    return lk == VALUE_REAL ? -1 : 1;
}
