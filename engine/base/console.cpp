#include "engine/base/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Console objects must work before any initialiser runs and after every
// destructor has run, so they are built at compile time and never destroyed.
template <class T>
union Immortal {
    template <class... A>
    constexpr explicit Immortal(A... args) : object(args...) {}
    ~Immortal() {}
    T object;
};

constinit Immortal<TConsole> runnerConsole{uint8_t{1}};
constinit Immortal<TConsole> gameConsole{uint8_t{0}};
constinit Immortal<TConsole> traceConsole{uint8_t{1}};
constinit Immortal<DummyConsole> dummyTraceConsole{};

// The longest path the system opens, its terminating zero included.
constexpr size_t PathCapacity = 4096;
char outputPath[PathCapacity];
char debugOutputPath[PathCapacity];
bool outputGiven = false;
bool debugOutputGiven = false;

constexpr size_t MessageCapacity = 4096;

// A path longer than the system opens is kept as no file, as the system
// would refuse it: cut to fit, it would name another file.
void StorePath(char* target, bool& given, const char* path)
{
    given = path != nullptr;
    if (!path || std::strlen(path) >= PathCapacity) path = "";
    std::snprintf(target, PathCapacity, "%s", path);
}

void AppendToFile(const char* path, const char* text)
{
    FILE* file = std::fopen(path, "a+");
    if (!file) return;  // a log that cannot be opened is not reported
    std::fputs(text, file);
    std::fclose(file);
}

// Layers mode prints whole lines: CR LF and LF CR pairs become one LF and
// the text always ends with one line end.
void PrintLines(const char* text)
{
    char lines[MessageCapacity + 1];
    size_t used = 0;
    for (const char* p = text; *p; ++p) {
        bool pair = (p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r');
        lines[used++] = pair ? '\n' : *p;
        if (pair) ++p;
    }
    if (used == 0 || lines[used - 1] != '\n') lines[used++] = '\n';
    std::fwrite(lines, 1, used, stdout);
}

}  // namespace

tagIConsole* RunnerConsole = &runnerConsole.object;
tagIConsole* GameConsole = &gameConsole.object;
tagIConsole* TraceConsole = &dummyTraceConsole.object;

bool HeadlessMode = false;
bool ConsoleLayersMode = false;

void TConsole::Print(const char* format, ...)
{
    if (!format) return;
    va_list args;
    va_start(args, format);
    if (!HeadlessMode && !ConsoleLayersMode) {
        va_list whole;
        va_copy(whole, args);
        std::vfprintf(stdout, format, whole);
        va_end(whole);
    }
    char text[MessageCapacity];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    if (logFlag == 1 && debugOutputGiven) AppendToFile(debugOutputPath, text);
    if (logFlag == 0 && outputGiven) AppendToFile(outputPath, text);

    if (!HeadlessMode && ConsoleLayersMode) PrintLines(text);
    std::fflush(stdout);
}

void Console_SetOutputFile(const char* path)
{
    StorePath(outputPath, outputGiven, path);
}

const char* Console_OutputFile()
{
    return outputGiven ? outputPath : nullptr;
}

void Console_SetDebugOutputFile(const char* path)
{
    StorePath(debugOutputPath, debugOutputGiven, path);
    TraceConsole = debugOutputGiven ? static_cast<tagIConsole*>(&traceConsole.object) : &dummyTraceConsole.object;
}

const char* Console_DebugOutputFile()
{
    return debugOutputGiven ? debugOutputPath : nullptr;
}
