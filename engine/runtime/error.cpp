#include "engine/runtime/error.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/exit.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/runtime/runtime_hooks.h"

static CallStackRecord* defaultHead = nullptr;
CallStackRecord** CallStackHead = &defaultHead;
bool ErrorsSuppressed = false;
bool ErrorOccurred = false;
bool ChainedGame = false;

namespace {

constexpr size_t MessageCapacity = 1024;  // messages are cut to 1023 characters
constexpr int32_t StreamInitialCapacity = 102400;

VMStopFunction vmStop = nullptr;
// The last runtime error's text, kept with ErrorOccurred so that a caller
// that finds the flag set can tell what went wrong.
char occurredText[MessageCapacity] = "";

// The fatal report, then the end of the game: only the game when another
// game started it, else the process (unless a test holds the report).
void ReportAndStop(const char* message, int exitCode)
{
    Error_ReportRuntime(message, true);
    if (ChainedGame) {
        if (Runtime_Hooks.gameEnd) Runtime_Hooks.gameEnd();
        return;
    }
    if (Error_ReportHookInstalled()) return;
    if (Runtime_Hooks.beforeFatalExit) Runtime_Hooks.beforeFatalExit();
    Runner_Exit(exitCode);
}

}  // namespace

void VM_SetStopFunction(VMStopFunction stop)
{
    vmStop = stop;
}

const char* Error_OccurredText() { return occurredText; }

void Error_Runtime(const char* format, ...)
{
    char message[MessageCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::memcpy(occurredText, message, sizeof occurredText);
    if (ErrorsSuppressed) {
        ErrorOccurred = true;
        return;
    }
    ReportAndStop(message, 1);
}

void VM_RuntimeError(VMState* state, const char* format, ...)
{
    ErrorOccurred = true;
    char message[MessageCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::memcpy(occurredText, message, sizeof occurredText);
    if (ErrorsSuppressed) {
        if (vmStop && state) vmStop(state);
        return;
    }
    ReportAndStop(message, -1);
}

TErrStreamConsole::TErrStreamConsole()
    : text(static_cast<char*>(MemoryManager_AllocBlock(StreamInitialCapacity, __FILE__, __LINE__, true))),
      capacity(StreamInitialCapacity)
{
    text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole()
{
    MemoryManager_FreeBlock(text);
}

void TErrStreamConsole::Print(const char* format, ...)
{
    if (!format) return;
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int formatted = std::vsnprintf(text + length, size_t(capacity - length), format, args);
    va_end(args);
    if (formatted < 0) {
        text[length] = '\0';
        va_end(again);
        return;
    }
    int64_t added = std::min<int64_t>(formatted, PrintCapacity - 1);
    // Room for what is kept, the byte after a cut (to see whether the cut
    // falls inside a character) and the NUL.
    const int64_t wanted = int64_t(length) + std::min<int64_t>(formatted, PrintCapacity) + 1;
    // The capacity and the length are 32-bit: a text they could not hold
    // would wrap them negative, so a print that would take it past that ends
    // the program as a refused allocation does.
    if (wanted > INT32_MAX) Memory_OutOfMemory(size_t(wanted));
    // Grown when the text would not fit with two spare bytes, by the new
    // text and 1024 more: also room for the byte after a cut. Never past
    // what the 32-bit capacity holds; the bound above keeps the text within.
    if (int64_t(length) + added + 2 >= capacity) {
        const int64_t grown = std::min<int64_t>(int64_t(capacity) + added + 1024, INT32_MAX);
        text = static_cast<char*>(MemoryManager_ResizeBlock(text, size_t(grown), __FILE__, __LINE__));
        capacity = int32_t(grown);
        std::vsnprintf(text + length, size_t(capacity - length), format, again);
    }
    va_end(again);
    if (formatted > added) {
        // A cut through a UTF-8 character would leave its first bytes as a
        // broken character in the report: the character goes whole.
        while (added > 0 && (static_cast<unsigned char>(text[length + added]) & 0xC0) == 0x80) --added;
        text[length + added] = '\0';
    }
    length += int32_t(added);
}
