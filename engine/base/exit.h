// The one road out of the process, so tests can watch it.
#pragma once

using RunnerExitHook = void (*)(int code);

// Ends the process with the given code. A hook installed by a test runs first;
// if it returns, the process exits.
[[noreturn]] void Runner_Exit(int code);
// Ends the process with the given code at once, for a failure that may strike
// on any thread: the test hook first, then the standard streams' buffered
// output is written, and nothing else runs - no exit handlers, no destructors
// of static objects, which other threads may still be using.
[[noreturn]] void Runner_ExitAtOnce(int code);
RunnerExitHook Runner_SetExitHook(RunnerExitHook hook);
