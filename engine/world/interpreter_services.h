// The world's side of the bytecode interpreter: variable access on instances
// and the globals, with statements, scripts' bytecode, archive strings and
// names (VM_Hooks), and the CODE chunk's bytecode checked and bound to the
// code objects that run it.
#pragma once

#include <cstdint>

struct VMBuffer;

void World_InstallInterpreterHooks();

// The checked bytecode of code record n of the CODE chunk (made on first use
// and kept until Interpreter_FreeCode, which the archive runs when it drops
// its code entries); null, with one console line naming the fault, when the
// record or its bytecode is malformed.
const VMBuffer* Interpreter_CodeBuffer(int32_t codeIndex);
// The name code record n gives its code, null when it has none (or no record).
const char* Interpreter_CodeName(int32_t codeIndex);
// Checks every record of the CODE chunk: false with the first fault as the
// archive fault.
bool Interpreter_CheckCodeChunk();
void Interpreter_FreeCode();
