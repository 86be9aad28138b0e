// String built-ins of the Math group. Script text is UTF-8; positions and
// counts are 1-based characters unless a name says byte. A missing text (a
// non-string argument) counts as the empty text.
#pragma once

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/value.h"

// A new memory-manager text of the value's text (the rules of `string`); the
// caller frees it with Mem_Free.
char* Math_ValueToText(RValue* value);

BuiltinRowSet StringBuiltins_Rows();
