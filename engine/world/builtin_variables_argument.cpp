// The argument variables: argument[i], argument0..argument15, the count and
// the relative flag of the running action. They read the arguments of the
// script call that is running, which each call sets and restores.
#include <utility>

#include "engine/runtime/error.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/script.h"

void BuiltinVariables_RegisterArguments();

namespace {

bool GV_ArgumentRelative(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, ActionRelative ? 1.0 : 0.0);
    return true;
}

bool GV_ArgumentCount(CInstance*, ArrayIndex, RValue* result)
{
    BuiltinVariable_PutReal(result, VMArgumentCount);
    return true;
}

bool GV_Argument(CInstance*, ArrayIndex index, RValue* result)
{
    if (index < 0 || index >= VMArgumentCount || !VMArguments) {
        Error_ReportRuntime("illegal access of argument, argument is not provided to script", true);
        return false;
    }
    Value_Assign(result, &VMArguments[index]);
    return true;
}

// Arguments exist only up to the count: a write beyond it has nowhere to go
// and is refused.
bool SV_Argument(CInstance*, ArrayIndex index, RValue* value)
{
    int32_t position = BuiltinVariable_Slot(index, 15);
    if (position >= VMArgumentCount || !VMArguments) return false;
    Value_ArraySet(&VMArguments[position], value, ARRAY_INDEX_NONE);
    return true;
}

template <int N>
bool GV_ArgumentN(CInstance*, ArrayIndex index, RValue* result)
{
    if (VMArgumentCount > N && VMArguments) {
        if (Value_IsReleasable(result)) Value_Free(result);
        *result = Value_Undefined();
        return Value_ArrayGet(result, &VMArguments[N], index);
    }
    if (Value_IsReleasable(result)) Value_Free(result);
    *result = Value_Undefined();
    return true;
}

template <int N>
bool SV_ArgumentN(CInstance*, ArrayIndex index, RValue* value)
{
    if (VMArgumentCount <= N || !VMArguments) return false;
    Value_ArraySet(&VMArguments[N], value, index);
    return true;
}

template <int... N>
void RegisterNumbered(std::integer_sequence<int, N...>)
{
    static const char* const names[] = {"argument0",  "argument1",  "argument2",  "argument3",
                                        "argument4",  "argument5",  "argument6",  "argument7",
                                        "argument8",  "argument9",  "argument10", "argument11",
                                        "argument12", "argument13", "argument14", "argument15"};
    (BuiltinVariable_Register(names[N], GV_ArgumentN<N>, SV_ArgumentN<N>), ...);
}

}  // namespace

void BuiltinVariables_RegisterArguments()
{
    BuiltinVariable_Register("argument_relative", GV_ArgumentRelative, nullptr);
    BuiltinVariable_Register("argument", GV_Argument, SV_Argument);
    RegisterNumbered(std::make_integer_sequence<int, 16>());
    BuiltinVariable_Register("argument_count", GV_ArgumentCount, nullptr);
}
