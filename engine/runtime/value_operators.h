// Arithmetic of compiled code on values and the general value comparison.
//
// Operators have the form (result, left, right) -> result. The result is
// written whole without being released first: pass a value that holds nothing
// and is not an operand. Operands stay unchanged, except that converting an
// array operand reads its element [0][0] for writing, and except the compound
// addition and the increment, which change their left operand. `Int`, `Float`
// and `Real` name native int32, single and double constants.
//
// The cases where the left operand is a plain real are inlined here; every
// other case goes through the out-of-line routines below.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"

// Out-of-line forms, for every kind of operand.
RValue* ValueOperator_AddValueInt(RValue* result, const RValue* left, int32_t right);
RValue* ValueOperator_AddValueFloat(RValue* result, const RValue* left, float right);
RValue* ValueOperator_AddValueReal(RValue* result, const RValue* left, double right);
RValue* ValueOperator_AddValueValue(RValue* result, const RValue* left, RValue* right);
RValue* ValueOperator_SubValueReal(RValue* result, const RValue* left, double right);
RValue* ValueOperator_SubValueValue(RValue* result, const RValue* left, RValue* right);
RValue* ValueOperator_MulValueReal(RValue* result, const RValue* left, double right);
RValue* ValueOperator_MulValueValue(RValue* result, const RValue* left, RValue* right);
RValue* ValueOperator_DivValueReal(RValue* result, const RValue* left, double right);
RValue* ValueOperator_DivValueValue(RValue* result, const RValue* left, RValue* right);
int ValueOperator_Compare(const RValue* left, const RValue* right, double tolerance);

// left += right in place; the left's kind decides and stays.
void Value_AddAssign(RValue* left, RValue* right);
// result := copy of the old value, then value + 1 in place.
RValue* Value_PostIncrement(RValue* result, RValue* value);
// The runtime error "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void Value_ReportBadOperands(const char* op, const RValue* left, const RValue* right);

namespace ValueOperatorDetail {
inline RValue* StoreReal(RValue* result, double d, uint32_t flags)
{
    Value_StoreReal(result, d, flags);
    return result;
}
inline bool BothReal(const RValue* a, const RValue* b) { return (a->kind | b->kind) == VALUE_REAL; }
}  // namespace ValueOperatorDetail

// ---- addition

inline RValue* Value_Add_ValueInt(RValue* result, const RValue* left, int32_t right)
{
    if (left->kind == VALUE_REAL) return ValueOperatorDetail::StoreReal(result, left->real + right, left->flags);
    return ValueOperator_AddValueInt(result, left, right);
}
inline RValue* Value_Add_ValueFloat(RValue* result, const RValue* left, float right)
{
    if (left->kind == VALUE_REAL)
        return ValueOperatorDetail::StoreReal(result, left->real + static_cast<double>(right), left->flags);
    return ValueOperator_AddValueFloat(result, left, right);
}
inline RValue* Value_Add_ValueReal(RValue* result, const RValue* left, double right)
{
    if (left->kind == VALUE_REAL) return ValueOperatorDetail::StoreReal(result, left->real + right, left->flags);
    return ValueOperator_AddValueReal(result, left, right);
}
inline RValue* Value_Add_ValueValue(RValue* result, const RValue* left, RValue* right)
{
    if (ValueOperatorDetail::BothReal(left, right))
        return ValueOperatorDetail::StoreReal(result, left->real + right->real, left->flags);
    return ValueOperator_AddValueValue(result, left, right);
}
inline RValue* Value_Add_IntValue(RValue* result, int32_t left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, left + Value_ToReal(right), 0);
}
inline RValue* Value_Add_FloatValue(RValue* result, float left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, static_cast<double>(left) + Value_ToReal(right), 0);
}
inline RValue* Value_Add_RealValue(RValue* result, double left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, left + Value_ToReal(right), 0);
}

// ---- subtraction

inline RValue* Value_Sub_ValueReal(RValue* result, const RValue* left, double right)
{
    if (left->kind == VALUE_REAL) return ValueOperatorDetail::StoreReal(result, left->real - right, left->flags);
    return ValueOperator_SubValueReal(result, left, right);
}
inline RValue* Value_Sub_ValueInt(RValue* result, const RValue* left, int32_t right)
{
    return Value_Sub_ValueReal(result, left, right);
}
inline RValue* Value_Sub_ValueValue(RValue* result, const RValue* left, RValue* right)
{
    if (ValueOperatorDetail::BothReal(left, right))
        return ValueOperatorDetail::StoreReal(result, left->real - right->real, left->flags);
    return ValueOperator_SubValueValue(result, left, right);
}
inline RValue* Value_Sub_IntValue(RValue* result, int32_t left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, left - Value_ToReal(right), 0);
}
inline RValue* Value_Sub_RealValue(RValue* result, double left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, left - Value_ToReal(right), 0);
}

// ---- multiplication

inline RValue* Value_Mul_ValueReal(RValue* result, const RValue* left, double right)
{
    if (left->kind == VALUE_REAL) return ValueOperatorDetail::StoreReal(result, left->real * right, left->flags);
    return ValueOperator_MulValueReal(result, left, right);
}
inline RValue* Value_Mul_ValueInt(RValue* result, const RValue* left, int32_t right)
{
    return Value_Mul_ValueReal(result, left, right);
}
inline RValue* Value_Mul_ValueValue(RValue* result, const RValue* left, RValue* right)
{
    if (ValueOperatorDetail::BothReal(left, right))
        return ValueOperatorDetail::StoreReal(result, left->real * right->real, left->flags);
    return ValueOperator_MulValueValue(result, left, right);
}
inline RValue* Value_Mul_IntValue(RValue* result, int32_t left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, left * Value_ToReal(right), 0);
}
inline RValue* Value_Mul_RealValue(RValue* result, double left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, left * Value_ToReal(right), 0);
}

// ---- division (integer division by zero is a runtime error that leaves the
// result a copy of the left)

inline RValue* Value_Div_ValueReal(RValue* result, const RValue* left, double right)
{
    if (left->kind == VALUE_REAL) return ValueOperatorDetail::StoreReal(result, left->real / right, left->flags);
    return ValueOperator_DivValueReal(result, left, right);
}
inline RValue* Value_Div_ValueValue(RValue* result, const RValue* left, RValue* right)
{
    if (ValueOperatorDetail::BothReal(left, right))
        return ValueOperatorDetail::StoreReal(result, left->real / right->real, left->flags);
    return ValueOperator_DivValueValue(result, left, right);
}
inline RValue* Value_Div_RealValue(RValue* result, double left, RValue* right)
{
    return ValueOperatorDetail::StoreReal(result, left / Value_ToReal(right), 0);
}

// ---- comparison

// -1, 0 or 1. Reals (and int32 against a real) are equal within the tolerance.
inline int Value_Compare(const RValue* left, const RValue* right, double tolerance)
{
    if (ValueOperatorDetail::BothReal(left, right)) {
        double d = left->real - right->real;
        if (tolerance >= std::fabs(d)) return 0;
        return d < 0.0 ? -1 : 1;
    }
    return ValueOperator_Compare(left, right, tolerance);
}
