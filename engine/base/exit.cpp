#include "engine/base/exit.h"

#include <cstdio>
#include <cstdlib>

static RunnerExitHook exitHook = nullptr;

RunnerExitHook Runner_SetExitHook(RunnerExitHook hook)
{
    RunnerExitHook previous = exitHook;
    exitHook = hook;
    return previous;
}

void Runner_Exit(int code)
{
    if (exitHook) exitHook(code);
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

void Runner_ExitAtOnce(int code)
{
    if (exitHook) exitHook(code);
    std::fflush(nullptr);
    std::_Exit(code);
}
