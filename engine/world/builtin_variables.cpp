// The built-in variable table's filling and the conversion rules shared by
// the setters.
#include "engine/world/builtin_variables.h"

#include <cmath>

#include "engine/base/memory_manager.h"
#include "engine/runtime/value_convert.h"

namespace {

// The processor's conversion: nearest, ties to even; out of range or NaN
// gives the most negative integer.
int32_t NearestInt32(double d)
{
    double r = std::nearbyint(d);
    return (r > -2147483649.0 && r < 2147483648.0) ? int32_t(r) : INT32_MIN;
}

}  // namespace

double Convert_Real(RValue* v) { return Value_ToReal(v); }
float Convert_Single(RValue* v) { return float(Value_ToReal(v)); }
int32_t Convert_NearestInteger(RValue* v) { return NearestInt32(Value_ToReal(v)); }
int32_t Convert_NarrowInteger(RValue* v) { return NearestInt32(double(Convert_Single(v))); }
bool Convert_Switch(RValue* v) { return Convert_NearestInteger(v) > 0.5; }
bool Convert_NonZeroSwitch(RValue* v) { return Convert_NarrowInteger(v) != 0; }
bool Convert_HalfSwitch(RValue* v) { return Value_ToReal(v) > 0.5; }
int32_t Convert_Int32(RValue* v) { return Value_ToInt32(v); }

void BuiltinVariable_PutReal(RValue* result, double value)
{
    if (Value_IsReleasable(result)) Value_Free(result);
    *result = Value_Real(value);
}

int32_t BuiltinVariable_Slot(ArrayIndex index, int32_t last) { return index >= 0 && index <= last ? index : 0; }

void BuiltinVariables_Init()
{
    for (BuiltinVariableEntry& entry : BuiltinVariableTable.entries) {
        MemoryManager_FreeBlock(entry.name);
        entry = {};
    }
    BuiltinVariableTable.count = 0;
    BuiltinVariables_RegisterInstance();
    BuiltinVariable_FirstGlobal = BuiltinVariableTable.count;
    BuiltinVariables_RegisterGlobal();
}
