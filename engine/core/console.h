// Text sinks of the engine: the runner console (engine messages, -debugoutput),
// the game console (script output, -output) and the start-up trace console.
#pragma once

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Query(int, int) { return true; }
    virtual void Print(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

extern tagIConsole* RunnerConsole;
extern tagIConsole* GameConsole;
extern tagIConsole* TraceConsole;
