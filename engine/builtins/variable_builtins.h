// The Misc group's access to global and instance variables by name: built-in
// variables first, then the slots of the compiled game's names, then named
// members.
#pragma once

#include "engine/builtins/builtin_rows.h"

BuiltinRowSet VariableBuiltins_Rows();
