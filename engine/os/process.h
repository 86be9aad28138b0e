// The running process: its own program file, and what happens when it
// faults.
#pragma once

#include <spawn.h>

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

// From now on a write to a pipe whose reader has gone (standard output into
// `lawnsiege | head -1`, a log pipe whose reader was killed) fails instead of
// ending the process, so the game's close still runs and writes what it
// keeps. The disposition the program was started with is kept for the
// programs it starts.
void OS_IgnoreBrokenPipes();
// In the child of a fork, before it runs another program: the broken-pipe
// disposition the program was started with back (only system calls: safe
// after a fork of a process with threads).
void OS_RestoreStartSignals();
// The same for a program started with posix_spawn: sets `attributes` (made
// with posix_spawnattr_init) so that it does; false when it cannot.
bool OS_SetSpawnStartSignals(posix_spawnattr_t* attributes);
