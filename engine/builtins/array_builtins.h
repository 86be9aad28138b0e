// Type tests, conversions and array built-ins of the Math group. Built-ins
// receive shallow copies of their arguments, so the array setters write into
// the payload the caller's variable shares (no copy on write).
#pragma once

#include "engine/builtins/builtin_rows.h"

BuiltinRowSet ArrayBuiltins_Rows();
