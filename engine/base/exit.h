// The one road out of the process, so tests can watch it.
#pragma once

using RunnerExitHook = void (*)(int code);

// Ends the process with the given code. A hook installed by a test runs first;
// if it returns, the process exits.
[[noreturn]] void Runner_Exit(int code);
RunnerExitHook Runner_SetExitHook(RunnerExitHook hook);
