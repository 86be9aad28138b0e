// Variable ids as compiled code passes them, and the built-in variable table
// they index: a VariableId below 10000 is a built-in variable, 100000 + n is
// user slot n of an instance or of the global object.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

struct CInstance;

using VariableId = int32_t;

constexpr VariableId VARIABLE_ID_FIRST_USER = 100000;
constexpr VariableId VARIABLE_ID_BUILTIN_LIMIT = 10000;

// Targets as compiled code passes them.
constexpr int32_t TARGET_SELF = -1;
constexpr int32_t TARGET_OTHER = -2;
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_NOONE = -4;
constexpr int32_t TARGET_GLOBAL = -5;
constexpr int32_t TARGET_BUILTIN = -6;
constexpr int32_t TARGET_LOCAL = -7;
constexpr int32_t TARGET_FIRST_INSTANCE_ID = 100000;

// ---- Built-in variable table ------------------------------------------------------

// (self, array index, result) -> false when no value can be produced (the
// result is then left untouched).
using BuiltinVariableGetter = bool (*)(CInstance* self, ArrayIndex index, RValue* result);
// (self, array index, new value) -> false when the value was refused.
using BuiltinVariableSetter = bool (*)(CInstance* self, ArrayIndex index, RValue* value);

struct BuiltinVariableEntry {
    char* name;
    BuiltinVariableGetter getter;
    BuiltinVariableSetter setter;
    uint8_t settable;
};

constexpr int32_t BUILTIN_VARIABLE_CAPACITY = 500;

struct BuiltinVariableTableRecord {
    BuiltinVariableEntry entries[BUILTIN_VARIABLE_CAPACITY];
    int32_t count;
};
extern BuiltinVariableTableRecord BuiltinVariableTable;
// Table position where the game-wide variables begin; below it the
// per-instance ones.
extern int32_t BuiltinVariable_FirstGlobal;

void BuiltinVariable_Register(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter);
int BuiltinVariable_Find(const char* name);
const char* BuiltinVariable_GetName(int index);

// Set when a read through a target found no instance.
extern bool InstanceNotFound;
