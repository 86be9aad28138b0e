#include "engine/base/console.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/os/file_system.h"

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
// printed, each message as its file's mark (CONSOLE_DEBUG_OUTPUT or
// CONSOLE_OUTPUT) followed by its text and a terminating zero. (Mend: kept
// apart, the text of a -debugoutput and an -output naming one file reached it
// out of order, the whole debug output before the output, where several
// consoles append to one file in the order they print.) Each file is held
// and answered for on its own; a file answered leaves the stream.
struct HeldText {
    char* text;
    size_t length;
    size_t capacity;
};
constinit Immortal<std::mutex> heldLock{};
std::atomic<bool> holding[2] = {false, false};
// What an end at once may write of each file's held text (Console_WriteHeldAtOnce).
std::atomic<bool> writableAtOnce[2] = {false, false};
HeldText held = {};

// False when the file's text is no longer held (released meanwhile).
bool Keep(ConsoleLogFile file, const char* text)
{
    const std::lock_guard<std::mutex> lock(heldLock.object);
    if (!holding[file].load(std::memory_order_relaxed)) return false;
    const size_t length = std::strlen(text) + 2;  // the mark, the text, its zero
    if (held.length + length > held.capacity) {
        const size_t capacity = (held.length + length) * 2 + 4096;
        char* grown = static_cast<char*>(std::realloc(held.text, capacity));
        if (!grown) return true;  // a line lost rather than the run
        held.text = grown;
        held.capacity = capacity;
    }
    held.text[held.length] = char(file);
    std::memcpy(held.text + held.length + 1, text, length - 1);
    // The length last: an end at once reads whole messages only.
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

// A log goes only into a plain file, and its opening never waits: a FIFO's
// open waited for a reader for good, at the first line printed (the mend).
// The name is asked as each opening reaches it.
void AppendToFile(const char* path, const char* text)
{
    const int file = OS_OpenPlainFileForWriting(path, false);
    if (file < 0) return;  // a log that cannot be opened is not reported
    OS_WriteAll(file, text, std::strlen(text));
    close(file);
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
    const ConsoleLogFile file = logFlag == 1 ? CONSOLE_DEBUG_OUTPUT : CONSOLE_OUTPUT;
    if (toFile && (!holding[file].load(std::memory_order_acquire) || !Keep(file, text)))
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

bool AnyHeld()
{
    return holding[CONSOLE_DEBUG_OUTPUT].load(std::memory_order_acquire) ||
           holding[CONSOLE_OUTPUT].load(std::memory_order_acquire);
}

// A process that ends before the text was released: the runner answers for
// the files; what it leaves held is dropped.
void WriteHeldAtExit()
{
    if (!AnyHeld()) return;
    Console_AnswerHeldFilesAtTheEnd();
    if (AnyHeld()) Console_ReleaseLogFiles(false, false);
}

struct LogFileTarget {
    bool given;
    char* path;
};

LogFileTarget Target(ConsoleLogFile file)
{
    return file == CONSOLE_DEBUG_OUTPUT ? LogFileTarget{debugOutputGiven, debugOutputPath}
                                        : LogFileTarget{outputGiven, outputPath};
}

// Answers for the files of `answered`: each run of their held messages is
// appended to its file at one opening, in the order they were printed, when
// `write` allows it, and leaves the stream; the other file's messages stay.
// A file refused keeps its option (the trace still prints) with no file, as
// a file that cannot be opened.
void Release(const bool answered[2], const bool write[2])
{
    const std::lock_guard<std::mutex> lock(heldLock.object);
    bool wasHeld[2] = {false, false};
    for (int f = 0; f < 2; ++f)
        if (answered[f]) wasHeld[f] = holding[f].exchange(false, std::memory_order_acq_rel);
    size_t keptLength = 0;
    for (size_t at = 0; at < held.length;) {
        const int file = held.text[at];
        size_t end = at;
        while (end < held.length && held.text[end] == file) end += std::strlen(held.text + end + 1) + 2;
        if (!answered[file]) {
            std::memmove(held.text + keptLength, held.text + at, end - at);
            keptLength += end - at;
        } else if (const LogFileTarget target = Target(ConsoleLogFile(file));
                   wasHeld[file] && write[file] && target.given) {
            if (const int out = OS_OpenPlainFileForWriting(target.path, false); out >= 0) {
                for (size_t m = at; m < end; m += std::strlen(held.text + m + 1) + 2)
                    OS_WriteAll(out, held.text + m + 1, std::strlen(held.text + m + 1));
                close(out);
            }
        }
        at = end;
    }
    held.length = keptLength;
    for (int f = 0; f < 2; ++f)
        if (answered[f] && !write[f]) Target(ConsoleLogFile(f)).path[0] = '\0';
    if (held.length == 0) {
        std::free(held.text);
        held = HeldText{};
    }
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
    const std::lock_guard<std::mutex> lock(heldLock.object);
    for (int f = 0; f < 2; ++f) {
        writableAtOnce[f].store(false);
        holding[f].store(true, std::memory_order_release);
    }
}

void Console_ReleaseLogFile(ConsoleLogFile file, bool write)
{
    bool answered[2] = {false, false}, writes[2] = {false, false};
    answered[file] = true;
    writes[file] = write;
    Release(answered, writes);
}

void Console_ReleaseLogFiles(bool writeDebugOutput, bool writeOutput)
{
    const bool answered[2] = {true, true}, writes[2] = {writeDebugOutput, writeOutput};
    Release(answered, writes);
}

bool Console_LogFileHeld(ConsoleLogFile file) { return holding[file].load(std::memory_order_acquire); }

void Console_SetWritableAtOnce(ConsoleLogFile file, bool write) { writableAtOnce[file].store(write); }

void Console_WriteHeldAtOnce()
{
    // No lock and nothing but system calls: this may run in a signal handler,
    // or beside a thread stopped anywhere.
    bool writes[2];
    for (int f = 0; f < 2; ++f)
        writes[f] = holding[f].exchange(false) && writableAtOnce[f].load() && Target(ConsoleLogFile(f)).given;
    const char* text = held.text;
    const size_t length = text ? held.length : 0;
    for (size_t at = 0; at < length;) {
        const int file = text[at];
        const char* path = Target(ConsoleLogFile(file)).path;
        const int out = writes[file] ? OS_OpenPlainFileForWriting(path, false) : -1;
        for (; at < length && text[at] == file; at += std::strlen(text + at + 1) + 2)
            if (out >= 0) OS_WriteAll(out, text + at + 1, std::strlen(text + at + 1));
        if (out >= 0) close(out);
    }
}
