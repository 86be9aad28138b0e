// A built-in's entry replaced for a test: the hook stands where the built-in
// stood, and what stood there comes back to be called on or put back.
#pragma once

#include "engine/runtime/builtin_registry.h"

inline BuiltinFunction ReplaceBuiltin(const char* name, BuiltinFunction hook)
{
    const char* found = nullptr;
    BuiltinFunction original = nullptr;
    int count = 0, flag = 0;
    Code_Function_GetInfo(Code_Function_Find(name), &found, &original, &count, &flag);
    Code_Function_Replace(name, hook);
    return original;
}
