// The compiled game's function table and user variable records, generated
// from the manifest (kwlids) into the build folder.
#pragma once

#include <cstdint>

#include "engine/world/descriptor.h"

// The functions in code-index order: scripts, object events, creation codes.
// An entry whose function is not written yet holds no function, and so does
// each placeholder slot (a script no one names: nothing calls it and it has
// no code to write).
extern const CompiledFunctionEntry KwlFunctionTable[];
extern const int32_t KwlFunctionCount;
extern const int32_t KwlFunctionsNotBuilt;      // not written yet, placeholders apart
extern const int32_t KwlPlaceholderFunctions;

// User variables by slot (globals first); id is the slot until bound.
extern VariableNameRecord KwlVariableRecords[];
extern const int32_t KwlVariableRecordCount;
extern const int32_t KwlGlobalRecordCount;

// The descriptor the program hands the runner: the table and the variable
// records (the user slots); no call-stack head, the runner keeps its own.
// Prints once how many functions are not built yet, when any is not.
void Kwl_FillDescriptor(CompiledGameDescriptor* descriptor);

// After a load: true when every user variable was bound to the id the
// generated constants give it (100000 + slot); else reports the first that
// was not on the runner console and answers false.
bool Kwl_CheckBinding();
