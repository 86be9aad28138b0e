// The process environment as UTF-8 texts.
#pragma once

// A new memory-manager text with the variable's value (the caller frees it),
// or null when the variable is not set.
char* Env_GetVariable(const char* name);
