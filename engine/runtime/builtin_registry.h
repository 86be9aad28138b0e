// The table of built-in script functions: every group registers its functions
// here at start-up, and compiled code calls them by table index.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

struct CInstance;

// Entry point of a built-in: (result, self, other, argument count, arguments).
using BuiltinFunction = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

struct BuiltinFunctionEntry {
    char name[64];
    BuiltinFunction entryPoint;
    int32_t argumentCount;  // -1: variable
    uint8_t flag;
    int32_t lastWord;       // -1 at registration
};

// Entries keep their index for the whole run; the capacity grows by 500.
struct BuiltinFunctionTable {
    BuiltinFunctionEntry* entries;
    int32_t count;
    int32_t capacity;
};
extern BuiltinFunctionTable BuiltinTable;

// Callable-name ids given by Code_Function_Lookup besides table indices.
constexpr int CALLABLE_SCRIPT_BASE = 100000;
constexpr int CALLABLE_EXTENSION_BASE = 500000;

// Appends an entry; answers the new count (its index + 1). Names longer than
// 63 characters are cut.
int Code_Function_Register(const char* name, BuiltinFunction entryPoint, int argumentCount, int flag);
// Re-points the first entry of exactly this name.
void Code_Function_Replace(const char* name, BuiltinFunction entryPoint);
// Fills the outputs for an index in 0..count-1; leaves them unchanged otherwise.
void Code_Function_GetInfo(int index, const char** name, BuiltinFunction* entryPoint, int* argumentCount, int* flag);
// The index of the first entry of exactly this name; -1 when there is none.
// (Code_Function_Lookup, in the world, also finds scripts and extensions.)
int Code_Function_Find(const char* name);
void Code_Function_FreeTable();
int Code_Function_Count();
// The entry at an index, or null outside the table.
const BuiltinFunctionEntry* Code_Function_Entry(int index);

// The entry being called, for argument error messages.
extern const BuiltinFunctionEntry* CurrentBuiltin;
