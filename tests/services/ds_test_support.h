// Helpers for the container tests: values and new containers, calling ds_*
// built-ins by name with owned argument values, results released at scope
// end, and console capture.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "tests/support/text_console.h"
#include "engine/world/script.h"

inline RValue R(double d) { return Value_Real(d); }

inline RValue Str(const char* text)
{
    RValue v = Value_Undefined();
    Value_MakeString(&v, text);
    v.flags = 0;
    return v;
}

// A new reference to a value, for an argument that the call releases.
inline RValue Ref(const RValue& v)
{
    RValue copy;
    Value_CopyReference(&copy, &v);
    return copy;
}

// A result (or any value) released at scope end.
struct Held {
    RValue v = Value_Undefined();
    Held() = default;
    explicit Held(RValue initial) : v(initial) {}
    Held(Held&& o) noexcept : v(o.v) { o.v = Value_Undefined(); }
    Held& operator=(Held&& o) noexcept
    {
        if (this != &o) {
            Value_Clear(&v);
            v = o.v;
            o.v = Value_Undefined();
        }
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Value_Clear(&v); }
    uint32_t Kind() const { return v.kind; }
    double Real() const { return v.real; }
    std::string Text() const { return Value_StringText(&v) ? Value_StringText(&v) : "<not a string>"; }
    bool IsUndefined() const { return v.kind == VALUE_UNDEFINED; }
    RValue* get() { return &v; }
};

// The entry of a built-in of a group; another test may have emptied the
// table, and then the group registers again.
inline BuiltinFunction GroupEntry(void (*registerGroup)(), const char* name)
{
    int id = -1;
    if (!Code_Function_Lookup(name, &id) || id >= CALLABLE_SCRIPT_BASE) {
        registerGroup();
        Code_Function_Lookup(name, &id);
    }
    return Code_Function_Entry(id)->entryPoint;
}

inline BuiltinFunction DsEntry(const char* name) { return GroupEntry(Function_Data_Structures_Register, name); }

// Runs a built-in of a group; the arguments are consumed (released after the call).
inline Held CallInGroup(void (*registerGroup)(), const char* name, std::vector<RValue> args)
{
    Held result;
    GroupEntry(registerGroup, name)(result.v, nullptr, nullptr, int(args.size()), args.data());
    for (RValue& v : args) Value_Clear(&v);
    return result;
}

// Runs a container built-in; the arguments are consumed.
inline Held Call(const char* name, std::initializer_list<RValue> args = {})
{
    return CallInGroup(Function_Data_Structures_Register, name, args);
}

inline double CallReal(const char* name, std::initializer_list<RValue> args = {})
{
    Held r = Call(name, args);
    return Value_Kind(&r.v) == VALUE_REAL ? r.v.real : -12345.0;
}

// A real holding a container id, marked as a nested list or map.
inline RValue Marked(int32_t id, uint32_t mark)
{
    RValue v = R(id);
    v.kind = mark;
    return v;
}

// New empty containers in the id tables.
inline int32_t NewMap()
{
    int32_t id = DsMap_NewIndex();
    DS_Maps.slots[id] = new CDS_HashMap();
    return id;
}

inline int32_t NewList()
{
    int32_t id = DsList_NewIndex();
    DS_Lists.slots[id] = new CDS_List();
    return id;
}

// Collects what is printed on the game and runner consoles while in scope.
class ConsoleCapture : public TextConsole {
public:
    ConsoleCapture() : game(GameConsole), runner(RunnerConsole)
    {
        GameConsole = this;
        RunnerConsole = this;
    }
    ~ConsoleCapture() override
    {
        GameConsole = game;
        RunnerConsole = runner;
    }

private:
    tagIConsole* game;
    tagIConsole* runner;
};
