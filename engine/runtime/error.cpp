#include "engine/runtime/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/exit.h"
#include "engine/core/memory_manager.h"
#include "engine/core/run_state.h"

static CallStackRecord* defaultHead = nullptr;
CallStackRecord** CallStackHead = &defaultHead;
bool ErrorsSuppressed = false;
bool ErrorOccurred = false;
bool ChainedGame = false;

namespace {

constexpr size_t MessageCapacity = 1024;  // messages are cut to 1023 characters
constexpr int32_t StreamInitialCapacity = 102400;
constexpr size_t StreamScratchCapacity = 16384;

VMStopFunction vmStop = nullptr;

// The fatal report, then the end of the game: only the game when another
// game started it, else the process (unless a test holds the report).
void ReportAndStop(const char* message, int exitCode)
{
    Error_ReportRuntime(message, true);
    if (ChainedGame) {
        Game_End();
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

void Error_Runtime(const char* format, ...)
{
    if (ErrorsSuppressed) {
        ErrorOccurred = true;
        return;
    }
    char message[MessageCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (ErrorsSuppressed) return;
    ReportAndStop(message, 1);
}

void VM_RuntimeError(VMState* state, const char* format, ...)
{
    ErrorOccurred = true;
    if (ErrorsSuppressed) {
        if (vmStop && state) vmStop(state);
        return;
    }
    char message[MessageCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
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
    char scratch[StreamScratchCapacity];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(scratch, sizeof scratch, format, args);
    va_end(args);
    if (written < 0) return;
    size_t added = std::strlen(scratch);
    size_t used = std::strlen(text);
    if (used + added + 2 >= static_cast<size_t>(capacity)) {
        capacity += static_cast<int32_t>(added) + 1024;
        text = static_cast<char*>(MemoryManager_ResizeBlock(text, capacity, __FILE__, __LINE__));
    }
    std::memcpy(text + used, scratch, added + 1);
}
