// Runtime errors of script code and the script call stack.
#pragma once

#include <cstdint>

#include "engine/base/console.h"
#include "engine/runtime/error_report.h"

// One running compiled function. It lives in that function's stack frame;
// push: previous := head, head := record; pop: head := previous.
struct CallStackRecord {
    CallStackRecord* previous;
    const char* functionName;  // not owned
    int32_t statement;         // statement about to run; -1: none (built-ins)
};

extern CallStackRecord** CallStackHead;  // the compiled game's head variable
extern bool ErrorsSuppressed;  // the debugger evaluates: errors only set ErrorOccurred
extern bool ErrorOccurred;
// The text of the last runtime error raised, also one only recorded while
// errors are suppressed ("" before any).
const char* Error_OccurredText();
extern bool ChainedGame;       // launched by another game: errors end the game, not the process

// Reports a script error as fatal, then ends the process with exit code 1
// (a chained game ends the game instead). Returns only while errors are
// suppressed, for a chained game, or while a report hook is installed.
void Error_Runtime(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The bytecode interpreter's twin: always sets ErrorOccurred, stops the
// interpreter while errors are suppressed, and exits with code -1.
struct VMState;
void VM_RuntimeError(VMState* state, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The interpreter installs how a run is stopped (program counter to the end,
// call depth 0).
using VMStopFunction = void (*)(VMState* state);
void VM_SetStopFunction(VMStopFunction stop);
// And what it does when a fatal error lets the runs in progress go on (a
// chained game's, or a built-in's own report), whoever reported it.
using VMGoOnFunction = void (*)();
void VM_SetGoOnFunction(VMGoOnFunction goOn);

// The report itself (Error_ReportRuntime, the report state and the test hook)
// is in error_report.h; how it is shown, in the world's error_display.h.

// An in-memory console that collects a report's text. One print is formatted
// as into a scratch text of PrintCapacity bytes: longer output is cut to
// PrintCapacity - 1 bytes (never inside a UTF-8 character). The buffer
// grows by the print and 1024 bytes whenever the text would not fit with two
// bytes to spare.
struct TErrStreamConsole : tagIConsole {
    static constexpr int32_t PrintCapacity = 16384;  // NUL included

    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    void Print(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    const char* Text() const { return text; }
    int32_t Length() const { return length; }

    char* text;          // memory-manager block, NUL-terminated
    int32_t capacity;    // bytes
    int32_t length = 0;  // of the text, without the NUL
};
