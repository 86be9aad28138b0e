#include "engine/base/console.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// The log files' text kept while the files may not be written yet
// (Console_HoldLogFiles); plain memory, as the consoles outlive every
// destructor. Both files' text is kept in one stream, in the order it was
// printed, each message as its file's mark (HeldDebugOutput or HeldOutput)
// followed by its text and a terminating zero. (Mend: kept apart, the text of
// a -debugoutput and an -output naming one file reached it out of order, the
// whole debug output before the output, where several consoles append to one
// file in the order they print.)
struct HeldText {
    char* text;
    size_t length;
    size_t capacity;
};
constexpr char HeldDebugOutput = 0;
constexpr char HeldOutput = 1;
constinit Immortal<std::mutex> heldLock{};
std::atomic<bool> holding{false};
HeldText held = {};

// False when the text is no longer held (released meanwhile).
bool Keep(char file, const char* text)
{
    const std::lock_guard<std::mutex> lock(heldLock.object);
    if (!holding.load(std::memory_order_relaxed)) return false;
    const size_t length = std::strlen(text) + 2;  // the mark, the text, its zero
    if (held.length + length > held.capacity) {
        const size_t capacity = (held.length + length) * 2 + 4096;
        char* grown = static_cast<char*>(std::realloc(held.text, capacity));
        if (!grown) return true;  // a line lost rather than the run
        held.text = grown;
        held.capacity = capacity;
    }
    held.text[held.length] = file;
    std::memcpy(held.text + held.length + 1, text, length - 1);
    held.length += length;
    return true;
}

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

    const bool toFile = logFlag == 1 ? debugOutputGiven : logFlag == 0 && outputGiven;
    if (toFile && (!holding.load(std::memory_order_acquire) || !Keep(logFlag == 1 ? HeldDebugOutput : HeldOutput, text)))
        AppendToFile(logFlag == 1 ? debugOutputPath : outputPath, text);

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

namespace {

std::atomic<HeldFilesAnswer> heldFilesAnswer{nullptr};

// A process that ends before the text was released: the runner answers for
// the files; what it leaves held is dropped.
void WriteHeldAtExit()
{
    if (!holding.load(std::memory_order_acquire)) return;
    Console_AnswerHeldFilesAtTheEnd();
    if (holding.load(std::memory_order_acquire)) Console_ReleaseLogFiles(false, false);
}

}  // namespace

void Console_SetHeldFilesAnswer(HeldFilesAnswer answer) { heldFilesAnswer.store(answer); }

void Console_AnswerHeldFilesAtTheEnd()
{
    static std::atomic<bool> asked{false};
    const HeldFilesAnswer answer = heldFilesAnswer.load();
    if (answer && !asked.exchange(true)) answer();
}

void Console_HoldLogFiles()
{
    static const bool atExit = std::atexit(WriteHeldAtExit) == 0;
    (void)atExit;
    holding.store(true, std::memory_order_release);
}

void Console_ReleaseLogFiles(bool writeDebugOutput, bool writeOutput)
{
    const std::lock_guard<std::mutex> lock(heldLock.object);
    const bool wasHeld = holding.exchange(false, std::memory_order_acq_rel);
    const struct {
        bool write;
        bool given;
        char* path;
    } files[] = {{writeDebugOutput, debugOutputGiven, debugOutputPath}, {writeOutput, outputGiven, outputPath}};
    // Each run of messages of one file is appended to it at one opening, in
    // the order they were printed.
    for (size_t at = 0; wasHeld && at < held.length;) {
        const char file = held.text[at];
        const auto& f = files[file == HeldDebugOutput ? 0 : 1];
        FILE* out = f.write && f.given ? std::fopen(f.path, "a+") : nullptr;
        for (; at < held.length && held.text[at] == file; at += std::strlen(held.text + at + 1) + 2)
            if (out) std::fputs(held.text + at + 1, out);
        if (out) std::fclose(out);
    }
    // Refused, the option stays given (the trace still prints) with no
    // file, as a file that cannot be opened.
    for (const auto& f : files)
        if (!f.write) f.path[0] = '\0';
    std::free(held.text);
    held = HeldText{};
}
