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

int Code_Function_Register(const char* name, BuiltinFunction entryPoint, int argumentCount, int flag);
void Code_Function_Replace(const char* name, BuiltinFunction entryPoint);
void Code_Function_GetInfo(int index, const char** name, BuiltinFunction* entryPoint, int* argumentCount, int* flag);
bool Code_Function_Lookup(const char* name, int* id);
void Code_Function_FreeTable();
int Code_Function_Count();
const BuiltinFunctionEntry* Code_Function_Entry(int index);

// The entry being called, for argument error messages.
extern const BuiltinFunctionEntry* CurrentBuiltin;
