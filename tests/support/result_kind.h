// The kind of a built-in's result as an author reads it with typeof: the
// built-in is called by name through the table, as compiled code calls it
// (the result starts undefined), and typeof is called on what it gave.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/builtins/math_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value.h"

// typeof of a value, called by name through the table.
inline std::string TypeOfValue(const RValue& value)
{
    if (Code_Function_Find("typeof") < 0) Math_RegisterBuiltins();
    RValue copy = Value_Undefined();
    Value_CopyReference(&copy, &value);
    RValue text = Value_Undefined();
    RValue* argument = &copy;
    Builtin_CallByIndex(nullptr, nullptr, &text, 1, Code_Function_Find("typeof"), &argument);
    std::string kind = Value_StringText(&text) ? Value_StringText(&text) : "<not a string>";
    Value_Clear(&text);
    Value_Clear(&copy);
    return kind;
}

// The arguments are released afterwards; a name the table lacks fails the test.
inline std::string ResultKind(CInstance* self, const char* name, std::vector<RValue> args)
{
    const int index = Code_Function_Find(name);
    std::string kind = "<no built-in>";
    if (index < 0) {
        ADD_FAILURE() << "no built-in " << name;
    } else {
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        RValue result = Value_Undefined();
        Builtin_CallByIndex(self, self, &result, int(pointers.size()), index, pointers.data());
        kind = TypeOfValue(result);
        Value_Clear(&result);
    }
    for (RValue& a : args) Value_Clear(&a);
    return kind;
}

// A row of a result-kind table: the built-in, its arguments and the kind
// typeof gives for what it answers on that path.
struct ResultKindRow {
    const char* name;
    std::vector<RValue> args;
    const char* kind;
};

// Runs the rows in order (a row may rely on what the rows before it did).
inline void ExpectResultKindsInOrder(CInstance* self, std::vector<ResultKindRow> rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(ResultKind(self, rows[i].name, std::move(rows[i].args)), rows[i].kind)
            << "row " << i << ": " << rows[i].name;
}
