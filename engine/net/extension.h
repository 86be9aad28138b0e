// Extension packages: functions of external libraries bound by name through
// the archive's EXTN chunk. This game ships none: the chunk is read and
// checked, there is nothing to bind, the init and final functions of the
// (absent) packages run as nothing, and lookups answer "not found".
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

// Reads the EXTN chunk: a list of package records. False (with an archive
// fault) for a list that does not fit the chunk.
bool Extension_Load(const uint8_t* chunk, uint32_t size, uint8_t* archive);
// Empties the table of packages (before a new archive walk).
void Extension_Reset();
// Packages the chunk listed.
int32_t Extension_PackageCount();
// Binds the packages' functions at preparation: 1 success.
int Extension_Prepare();
// Each package's initialisation function at game begin, finalisation at
// game end; true when every one that exists ran.
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();
// The index of the extension function with this exact name, or -1.
int Extension_FindFunction(const char* name);
// Calls extension function index with the arguments; false (result real 0)
// when there is no such function.
bool Extension_CallFunction(int32_t index, int32_t count, const RValue* arguments, RValue* result);
