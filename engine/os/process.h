// The running process: its own program file, and what happens when it
// faults.
#pragma once

#include <cstddef>

// The full path of the running program (/proc/self/exe); false when the
// system does not tell (out then holds an empty text).
bool OS_ExecutablePath(char* out, size_t capacity);

// From now on a fault of the process (invalid memory access, bus error,
// arithmetic fault, illegal instruction, abort) prints the message on
// standard output and ends the process with code 1, instead of a core dump.
// `leaving` (null: nothing) runs between the two: only what is safe inside a
// signal handler.
void OS_InstallFaultHandlers(const char* message, void (*leaving)() = nullptr);
