// PLACEHOLDER until the consoles land: everything to standard output.
#include "engine/core/console.h"

#include <cstdarg>
#include <cstdio>

namespace {
struct StdoutConsole : tagIConsole {
    void Print(const char* format, ...) override
    {
        if (!format) return;
        va_list ap;
        va_start(ap, format);
        std::vfprintf(stdout, format, ap);
        va_end(ap);
        std::fflush(stdout);
    }
};
StdoutConsole runnerConsole, gameConsole, traceConsole;
}

tagIConsole* RunnerConsole = &runnerConsole;
tagIConsole* GameConsole = &gameConsole;
tagIConsole* TraceConsole = &traceConsole;
