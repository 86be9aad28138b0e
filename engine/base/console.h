// Text sinks of the engine: the runner console (engine messages, -debugoutput),
// the game console (script output, -output) and the start-up trace console.
#pragma once

#include <cstdint>

struct tagIConsole {
    constexpr tagIConsole() = default;
    virtual ~tagIConsole() = default;
    virtual bool Query(int, int) { return true; }
    virtual void Print(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// A printing console. Log flag 1 appends to the -debugoutput file, 0 to the
// -output file; both print on standard output unless the run is headless.
struct TConsole : tagIConsole {
    constexpr explicit TConsole(uint8_t logFlag) : logFlag(logFlag) {}
    void Print(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    uint8_t logFlag;
};

// A console that discards everything.
struct DummyConsole : tagIConsole {
    constexpr DummyConsole() = default;
    void Print(const char*, ...) override __attribute__((format(printf, 2, 3))) {}
};

extern tagIConsole* RunnerConsole;
extern tagIConsole* GameConsole;
extern tagIConsole* TraceConsole;

// Output settings. The command-line parser fixes them before the archive is
// read; the consoles read them on every message.
extern bool HeadlessMode;  // -headless: nothing reaches standard output
// The archive's layers mode as the consoles see it (the header pass copies
// LayersMode here): standard output then receives whole lines.
extern bool ConsoleLayersMode;

// -output: the game console also appends to this file (null: no file).
void Console_SetOutputFile(const char* path);
const char* Console_OutputFile();

// -debugoutput: the runner console also appends to this file, and the trace
// console prints exactly like the runner console (null: no file, no trace).
void Console_SetDebugOutputFile(const char* path);
const char* Console_DebugOutputFile();
// While held, a log file's text is kept in memory, not written: the runner
// holds both from before it reads its options until its guard has said
// whether each file may be written, and answers for each on its own (a file
// outside the data folder as soon as the game's file is known, one inside it
// once the save folder is claimed). Released, the file's kept text is written
// and writing goes on as the text is printed, or, refused (write false), its
// kept text is dropped and the file is written no more. Answered for both at
// once, the text reaches the files in the order it was printed.
enum ConsoleLogFile { CONSOLE_DEBUG_OUTPUT = 0, CONSOLE_OUTPUT = 1 };
void Console_HoldLogFiles();
void Console_ReleaseLogFile(ConsoleLogFile file, bool write);
void Console_ReleaseLogFiles(bool writeDebugOutput, bool writeOutput);
bool Console_LogFileHeld(ConsoleLogFile file);
// A process that ends while files are held (a start that leaves before the
// guard has answered) has them answered for first by this, installed by the
// runner; whatever is held still is dropped. The memory log's held file
// asks for the answer too. Asked once at most.
using HeldFilesAnswer = void (*)();
void Console_SetHeldFilesAnswer(HeldFilesAnswer answer);
void Console_AnswerHeldFilesAtTheEnd();
// An end at once (a fault, a lack of memory) cannot ask the guard: it writes
// the held text of each file the runner has said the guard lets be written
// as things stand (false from each hold on), and drops the rest. Safe in a
// signal handler: system calls only, no lock, no allocation.
void Console_SetWritableAtOnce(ConsoleLogFile file, bool write);
void Console_WriteHeldAtOnce();
