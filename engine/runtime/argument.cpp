#include "engine/runtime/argument.h"

#include <cmath>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/object_hooks.h"
#include "engine/runtime/value_convert.h"

namespace {

const char* BuiltinName()
{
    return CurrentBuiltin != nullptr ? CurrentBuiltin->name : "<unknown>";
}

void ReportArgument(const char* format, const RValue* arg, int index)
{
    Error_Runtime(format, BuiltinName(), index + 1, Value_KindName(arg));
}

// NaN and the infinities (exponent all ones) read as 0.
inline double FiniteOrZero(double d) { return std::isfinite(d) ? d : 0.0; }

// ToNumber of a string or object argument; false when it failed (a conversion
// error is reported with the getter's message).
bool ToNumber(const RValue* arg, int index, const char* format, double* out)
{
    RValue number = Value_Real(0.0);
    int status = ObjectHook_ToNumber(&number, arg);
    if (status != 0) {
        if (status == 1) ReportArgument(format, arg, index);
        return false;
    }
    *out = number.real;
    return true;
}

}  // namespace

double VTGR(const RValue* args, int index)
{
    static const char* const format = "%s argument %d incorrect type (%s) expecting a Number (VTGR)";
    const RValue* arg = &args[index];
    double d = 0.0;
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return FiniteOrZero(arg->real);
    case VALUE_STRING:
    case VALUE_OBJECT:
        return ToNumber(arg, index, format, &d) ? d : 0.0;
    case VALUE_INT32:
        return arg->v32;
    case VALUE_INT64:
        return static_cast<double>(arg->v64);
    default:
        ReportArgument(format, arg, index);
        return 0.0;
    }
}

float VTGF(const RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return static_cast<float>(FiniteOrZero(arg->real));
    case VALUE_INT32:
        return static_cast<float>(arg->v32);
    case VALUE_INT64:
        return static_cast<float>(arg->v64);
    default:
        ReportArgument("%s argument %d incorrect type (%s) expecting a Number (VTGF)", arg, index);
        return 0.0f;
    }
}

int32_t VTGI32(const RValue* args, int index)
{
    static const char* const format = "%s argument %d incorrect type (%s) expecting a Number (VTGI32)";
    const RValue* arg = &args[index];
    double d = 0.0;
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Real_TruncateToInt32(FiniteOrZero(arg->real));
    case VALUE_STRING:
    case VALUE_OBJECT:
        return ToNumber(arg, index, format, &d) ? Real_TruncateToInt32(FiniteOrZero(d)) : 0;
    case VALUE_INT32:
    case VALUE_INT64:
        return static_cast<int32_t>(static_cast<uint32_t>(arg->v64));
    default:
        ReportArgument(format, arg, index);
        return 0;
    }
}

uint32_t VTGU32(const RValue* args, int index)
{
    static const char* const format = "%s argument %d incorrect type (%s) expecting a Number (VTGU32)";
    const RValue* arg = &args[index];
    double d = 0.0;
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return static_cast<uint32_t>(Real_TruncateToInt64(FiniteOrZero(arg->real)));
    case VALUE_STRING:
    case VALUE_OBJECT:
        return ToNumber(arg, index, format, &d) ? static_cast<uint32_t>(Real_TruncateToInt64(FiniteOrZero(d))) : 0;
    case VALUE_INT32:
    case VALUE_INT64:
        return static_cast<uint32_t>(arg->v64);
    default:
        ReportArgument(format, arg, index);
        return 0;
    }
}

int64_t Arg_GetInt64(const RValue* args, int index)
{
    static const char* const format = "%s argument %d incorrect type (%s) expecting a Number";
    const RValue* arg = &args[index];
    double d = 0.0;
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Real_TruncateToInt64(FiniteOrZero(arg->real));
    case VALUE_STRING:
    case VALUE_OBJECT:
        return ToNumber(arg, index, format, &d) ? Real_TruncateToInt64(FiniteOrZero(d)) : 0;
    case VALUE_INT32:
        return arg->v32;
    case VALUE_INT64:
        return arg->v64;
    default:
        ReportArgument(format, arg, index);
        return 0;
    }
}

bool VTGB(const RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
        return arg->real > 0.5;
    case VALUE_BOOL:
        return arg->real != 0.0;
    case VALUE_INT32:
        return arg->v32 > 0;
    case VALUE_INT64:
        return arg->v64 > 0;
    default:
        ReportArgument("%s argument %d incorrect type (%s) expecting a Number (VTGB)", arg, index);
        return false;
    }
}

intptr_t Arg_GetPointer(const RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
        return static_cast<intptr_t>(Real_TruncateToInt64(arg->real));
    case VALUE_PTR:
        return reinterpret_cast<intptr_t>(arg->ptr);
    case VALUE_INT32:
        return arg->v32;
    case VALUE_INT64:
        return static_cast<intptr_t>(arg->v64);
    default:
        ReportArgument("%s argument %d incorrect type (%s) expecting a Number or Pointer", arg, index);
        return -1;
    }
}

const char* VTGS(const RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (Value_Kind(arg)) {
    case VALUE_STRING:
        return arg->str != nullptr ? arg->str->text : nullptr;
    case VALUE_OBJECT:
        return nullptr;
    default:
        ReportArgument("%s argument %d incorrect type (%s) expecting a String (VTGS)", arg, index);
        return nullptr;
    }
}
