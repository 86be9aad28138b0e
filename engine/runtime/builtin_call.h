// How compiled code calls a built-in function by its table index.
#pragma once

#include "engine/runtime/value.h"

struct CInstance;

// Calls built-in number `index` with argc arguments and answers `result`.
// The built-in gets a private copy of the argument array that borrows the
// payloads (it takes its own reference to keep one); an array argument's copy
// holds a reference for the call, so what the built-in writes through it
// never costs the caller's values theirs. The result is released and set to
// undefined first. No range check: indices come from load-time binding.
RValue* Builtin_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args);
