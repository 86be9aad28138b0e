// Calls built-ins by name through the table, as compiled code does, with
// values that release themselves.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/builtins/math_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value.h"

struct Val {
    RValue v;

    Val() : v(Value_Undefined()) {}
    Val(double d) : v(Value_Real(d)) {}
    Val(int i) : v(Value_Real(i)) {}
    Val(const char* text) : v(Value_Undefined()) { Value_SetString(&v, text); }
    Val(const std::string& text) : Val(text.c_str()) {}
    Val(const Val& other) : v(Value_Undefined()) { Value_CopyReference(&v, &other.v); }
    Val& operator=(const Val& other)
    {
        Value_Assign(&v, &other.v);
        return *this;
    }
    ~Val() { Value_Clear(&v); }

    static Val Raw(RValue raw)
    {
        Val x;
        x.v = raw;
        return x;
    }
    // A new empty array owned by this value.
    static Val Array()
    {
        Val x;
        x.v.kind = VALUE_ARRAY;
        x.v.arr = RValueArray_Create(&x.v);
        return x;
    }

    uint32_t Kind() const { return Value_Kind(&v); }
    double Real() const { return v.real; }
    std::string Text() const
    {
        const char* t = Value_StringText(&v);
        return t != nullptr ? t : "<not a string>";
    }
};

inline void Builtins_RegisterGroupsOnce()
{
    static bool done = [] {
        Math_RegisterBuiltins();
        Misc_RegisterBuiltins();
        return true;
    }();
    (void)done;
}

// Table index of the first built-in of that name, -1 when none.
inline int Builtins_IndexOf(const char* name)
{
    for (int i = 0; i < Code_Function_Count(); ++i)
        if (std::strcmp(Code_Function_Entry(i)->name, name) == 0) return i;
    return -1;
}

// Calls the built-in of that name with self and other; a name the table lacks
// fails the test.
inline Val Builtins_CallNamed(CInstance* self, CInstance* other, const char* name, const Val* args, size_t count)
{
    int index = Builtins_IndexOf(name);
    Val result;
    if (index < 0) {
        ADD_FAILURE() << "no built-in " << name;
        return result;
    }
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < count; ++i) pointers.push_back(const_cast<RValue*>(&args[i].v));
    Builtin_CallByIndex(self, other, &result.v, static_cast<int>(pointers.size()), index, pointers.data());
    return result;
}

inline Val Builtins_CallNamed(CInstance* self, CInstance* other, const char* name, std::initializer_list<Val> args)
{
    return Builtins_CallNamed(self, other, name, args.begin(), args.size());
}

inline Val Call(const char* name, std::initializer_list<Val> args = {})
{
    Builtins_RegisterGroupsOnce();
    return Builtins_CallNamed(nullptr, nullptr, name, args);
}

// For rows whose argument count varies.
inline Val Call(const char* name, const std::vector<Val>& args)
{
    Builtins_RegisterGroupsOnce();
    return Builtins_CallNamed(nullptr, nullptr, name, args.data(), args.size());
}

// A built-in, its arguments, and the kind of its result as typeof names it.
struct KindRow {
    const char* name;
    std::vector<Val> args;
    const char* kind;
};

// Calls each row's built-in by name with self and reads its result's kind
// through typeof, as an author reads it.
inline void ExpectResultKinds(CInstance* self, const std::vector<KindRow>& rows)
{
    Builtins_RegisterGroupsOnce();
    for (size_t i = 0; i < rows.size(); ++i) {
        const KindRow& row = rows[i];
        Val result = Builtins_CallNamed(self, nullptr, row.name, row.args.data(), row.args.size());
        EXPECT_EQ(Call("typeof", {result}).Text(), row.kind) << row.name << " (row " << i << ")";
    }
}

// The elements of a one-row array answer, as integers (none for any other).
inline std::vector<int32_t> Reals(const Val& v)
{
    std::vector<int32_t> out;
    if (v.Kind() != VALUE_ARRAY || !v.v.arr || v.v.arr->rowCount == 0) return out;
    const RValueArrayRow& row = v.v.arr->rows[0];
    for (int32_t i = 0; i < row.length; ++i) out.push_back(int32_t(row.items[i].real));
    return out;
}
