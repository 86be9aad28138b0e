// Built-in variables (current_time, working_directory, room, alarm, async_load)
// for the session controller and the model loader: the id is found by name
// once per call site and then read or written through the variable door.
#pragma once

#include "engine/runtime/variable_table.h"
#include "engine/world/variable_access.h"
#include "game/kwl/kwl.h"

namespace kwl {

class BuiltinVariable {
public:
    explicit BuiltinVariable(const char* name) : name_(name) {}
    VariableId Id()
    {
        if (id_ < 0) id_ = BuiltinVariable_Find(name_);
        return id_;
    }

private:
    const char* name_;
    VariableId id_ = -1;
};

// The built-in variable of self; index selects an element (alarm[n]).
inline Val GetBuiltin(Ctx& c, BuiltinVariable& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    if (b.Id() >= 0) Variable_GetById(Obj_(c.self), b.Id(), index, r.raw());
    return r;
}
inline void SetBuiltin(Ctx& c, BuiltinVariable& b, ArrayIndex index, Val v)
{
    if (b.Id() >= 0) Variable_SetById(Obj_(c.self), b.Id(), index, v.raw());
}

// alarm[n] := steps on self.
inline void SetAlarm(Ctx& c, int32_t alarm, double steps)
{
    static BuiltinVariable alarmVariable("alarm");
    SetBuiltin(c, alarmVariable, ArrayIndex_Make(0, alarm), Val(steps));
}

// A script's plain answer, the real 0.
inline void ReturnZero(RValue& result)
{
    const Val zero(0);
    Value_Assign(&result, zero.raw());
}

}  // namespace kwl

#define KWL_BUILTIN_VARIABLE(name) \
    ([]() -> ::kwl::BuiltinVariable& { static ::kwl::BuiltinVariable b(name); return b; }())
