// The built-in variables for the length of a test that sets them by name, as
// compiled code does (a Create writing `depth` or `layer`), freed as it ends.
#pragma once

#include "engine/world/builtin_variables.h"
#include "engine/world/variable_access.h"

struct BuiltinVariablesKept {
    BuiltinVariablesKept() { BuiltinVariables_Init(); }
    ~BuiltinVariablesKept() { BuiltinVariable_FreeAll(); }
    BuiltinVariablesKept(const BuiltinVariablesKept&) = delete;
    BuiltinVariablesKept& operator=(const BuiltinVariablesKept&) = delete;
};
