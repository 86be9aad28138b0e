#include "engine/runtime/error.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/exit.h"
#include "engine/base/memory_manager.h"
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
    if (!format || cut) return;
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int added = std::vsnprintf(text + length, size_t(capacity - length), format, args);
    va_end(args);
    if (added < 0) {
        text[length] = '\0';
        va_end(again);
        return;
    }
    const int64_t wanted = int64_t(length) + added + 1;
    if (wanted > capacity) {
        const int64_t noticeLength = int64_t(std::strlen(CutNotice));
        const bool cutting = wanted > MaxBytes - noticeLength;
        int64_t grown = std::max<int64_t>(int64_t(capacity) * 2, wanted);
        if (grown > MaxBytes) grown = MaxBytes;
        if (grown > capacity) {
            text = static_cast<char*>(MemoryManager_ResizeBlock(text, size_t(grown), __FILE__, __LINE__));
            capacity = int32_t(grown);
        }
        // Leave room for the notice when cutting.
        const int64_t room = cutting ? MaxBytes - noticeLength - length : capacity - length;
        std::vsnprintf(text + length, size_t(room), format, again);
        if (cutting) {
            length = int32_t(MaxBytes - noticeLength - 1);
            std::memcpy(text + length, CutNotice, size_t(noticeLength) + 1);
            length += int32_t(noticeLength);
            cut = true;
            va_end(again);
            return;
        }
    }
    va_end(again);
    length += added;
}
