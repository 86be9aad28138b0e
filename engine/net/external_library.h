// Functions of external libraries bound by name for the external_* built-ins:
// a table of bindings (library, function, argument layout, result kind), the
// loading of libraries beside the game and the calls through them.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

constexpr int32_t DLL_MAX_ARGUMENTS = 16;
// Above this many arguments a function may only take reals.
constexpr int32_t DLL_MAX_STRING_ARGUMENTS = 4;

// Binds a function of a library in the program directory (a plain file name;
// names with folders are refused). stringArguments[i] marks argument i as
// text; callType is accepted for both conventions (one convention on this
// platform). Answers the binding's id, or -1 after a console line.
int32_t DLL_Define(const char* library, const char* function, int32_t callType, int32_t argumentCount,
                   const bool* stringArguments, bool resultIsString);

// Calls a binding when the id names one, the count equals its argument count
// and its library is loaded; the result becomes a real or a string. Otherwise
// the result is real 0.
void DLL_Call(int32_t id, int32_t count, const RValue* arguments, RValue* result);

// Releases the library once and clears its handle in every binding made from
// it; later calls through those bindings answer real 0.
void External_FreeDll(const char* library);

// Releases every library and forgets every binding (shutdown, tests).
void External_FreeAll();
