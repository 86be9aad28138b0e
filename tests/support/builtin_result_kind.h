// What an author reads of a built-in's answer: the built-in called by name
// through the table as compiled code calls it (so its result starts out
// undefined), and typeof of that answer, typeof called by name too.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/builtins/math_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"

// An answer of a built-in, released at scope end.
struct NamedAnswer {
    RValue v = Value_Undefined();
    NamedAnswer() = default;
    NamedAnswer(const NamedAnswer&) = delete;
    NamedAnswer& operator=(const NamedAnswer&) = delete;
    ~NamedAnswer() { Value_Clear(&v); }
};

// Calls the built-in `name` (the table must hold it) with the arguments,
// which the call consumes, into `answer`, with `self` as self and other.
inline void Builtin_AnswerOf(NamedAnswer& answer, const char* name, std::vector<RValue> args,
                             CInstance* self = nullptr)
{
    const int index = Code_Function_Find(name);
    if (index < 0) {
        ADD_FAILURE() << "no built-in " << name;
    } else {
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        Builtin_CallByIndex(self, self, &answer.v, int(pointers.size()), index, pointers.data());
    }
    for (RValue& a : args) Value_Clear(&a);
}

// typeof of a value ("number", "string", "bool", "undefined", "ptr", ...).
inline std::string Builtin_TypeOf(const RValue& value)
{
    if (Code_Function_Find("typeof") < 0) Math_RegisterBuiltins();
    RValue copy;
    Value_CopyReference(&copy, &value);
    NamedAnswer kind;
    Builtin_AnswerOf(kind, "typeof", {copy});
    const char* text = Value_StringText(&kind.v);
    return text ? text : "<typeof gave no text>";
}

// typeof of what the built-in `name` answers for the arguments (consumed).
inline std::string Builtin_ResultKind(const char* name, std::vector<RValue> args, CInstance* self = nullptr)
{
    NamedAnswer answer;
    Builtin_AnswerOf(answer, name, std::move(args), self);
    return Builtin_TypeOf(answer.v);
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
        EXPECT_EQ(Builtin_ResultKind(rows[i].name, std::move(rows[i].args), self), rows[i].kind)
            << "row " << i << ": " << rows[i].name;
}
