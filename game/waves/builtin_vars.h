// Built-in instance variables (x, y, alarm, the physics variables) for the
// enemy and wave code: the layer names user variables only, so these are
// found by name in the built-in variable table once per call site.
#pragma once

#include "engine/runtime/variable_table.h"
#include "game/kwl/kwl.h"

namespace kwl {

class BuiltinVar {
public:
    explicit BuiltinVar(const char* name) : name_(name) {}
    VariableId Id()
    {
        if (id_ < 0) id_ = BuiltinVariable_Find(name_);
        return id_;
    }

private:
    const char* name_;
    VariableId id_ = -1;
};

// Self's built-in variable; index for the array ones (alarm[n]).
inline Val GetB(Ctx& c, BuiltinVar& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    Variable_GetById(Obj_(c.self), b.Id(), index, r.raw());
    return r;
}
inline void SetB(Ctx& c, BuiltinVar& b, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetById(Obj_(c.self), b.Id(), index, v.raw());
}
inline Val GetOtherB(Ctx& c, BuiltinVar& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Val r;
    Variable_GetById(Obj_(c.other), b.Id(), index, r.raw());
    return r;
}
inline void SetOtherB(Ctx& c, BuiltinVar& b, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    Variable_SetById(Obj_(c.other), b.Id(), index, v.raw());
}
// Of an object (first instance) or an instance id; undefined when none.
inline Val GetOfB(int32_t target, BuiltinVar& b, ArrayIndex index = ARRAY_INDEX_NONE)
{
    return GetOf(target, b.Id(), index);
}
inline void SetOnB(int32_t target, BuiltinVar& b, Val v, ArrayIndex index = ARRAY_INDEX_NONE)
{
    SetOn(target, b.Id(), std::move(v), index);
}

}  // namespace kwl

// Names a built-in variable at its use: KWL_BVAR("phy_rotation").
#define KWL_BVAR(name) ([]() -> ::kwl::BuiltinVar& { static ::kwl::BuiltinVar b(name); return b; }())
