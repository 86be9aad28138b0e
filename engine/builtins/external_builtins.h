// The Misc group's external_* built-ins: binding functions of libraries
// beside the game, calling them with reals and texts, and freeing them.
// Registered only outside secure mode.
#pragma once

#include "engine/builtins/builtin_rows.h"

BuiltinRowSet ExternalBuiltins_Rows();
