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

// While it lives, the built-in `name` runs `hook`; the one it replaced comes
// back when it goes.
class ReplacedBuiltin {
public:
    ReplacedBuiltin(const char* name, BuiltinFunction hook) : name_(name), original_(ReplaceBuiltin(name, hook)) {}
    ~ReplacedBuiltin() { Code_Function_Replace(name_, original_); }
    ReplacedBuiltin(const ReplacedBuiltin&) = delete;
    ReplacedBuiltin& operator=(const ReplacedBuiltin&) = delete;
    void operator()(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) const
    {
        original_(result, self, other, argc, args);
    }

private:
    const char* name_;
    BuiltinFunction original_;
};
