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
bool ErrorQuitting = false;
bool ErrorReported = false;

namespace {

constexpr size_t MessageCapacity = 1024;  // messages are cut to 1023 characters
constexpr size_t HeadlineCapacity = 32768;
constexpr int32_t StreamInitialCapacity = 102400;
constexpr size_t StreamScratchCapacity = 16384;

ErrorReportHook reportHook = nullptr;
VMStopFunction vmStop = nullptr;

const char* const HashLine =
    "############################################################################################\n";
const char* const DashLine =
    "--------------------------------------------------------------------------------------------\n";

}  // namespace

ErrorReportHook Error_SetReportHook(ErrorReportHook hook)
{
    ErrorReportHook previous = reportHook;
    reportHook = hook;
    return previous;
}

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

    Error_ReportRuntime(message, true);
    if (ChainedGame) {
        Game_End();
        return;
    }
    if (reportHook) return;
    Runner_Exit(1);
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

    Error_ReportRuntime(message, true);
    if (ChainedGame) {
        Game_End();
        return;
    }
    if (reportHook) return;
    Runner_Exit(-1);
}

void Error_ReportRuntime(const char* message, bool fatal)
{
    if (!message) message = "";
    if (reportHook) {
        reportHook(message, fatal);
        return;
    }

    // The running event is not known to the report yet: the headline names
    // the action only.
    static char headline[HeadlineCapacity];
    const int action = 1;
    std::snprintf(headline, HeadlineCapacity, "%sERROR in\naction number %d\n\n\n%s", fatal ? "FATAL " : "", action,
                  message);

    TErrStreamConsole callStack;
    callStack.Print("%s", DashLine);
    for (const CallStackRecord* record = *CallStackHead; record; record = record->previous) {
        const char* name = record->functionName ? record->functionName : "";
        if (record->statement < 0) callStack.Print("called from - %s\n", name);
        else callStack.Print("called from - %s (line %d)\n", name, record->statement);
    }

    TErrStreamConsole report;
    report.Print("%s", HashLine);
    report.Print("%s\n", headline);
    report.Print("%s", HashLine);
    report.Print("%s", callStack.Text());

    if (!ErrorQuitting) Error_Display(report.Text(), fatal);
}

int Error_Display(const char* text, bool fatal)
{
    if (ErrorQuitting) return 0;
    if (!text) text = "";
    // Without an error dialog the report goes to standard error.
    std::fputs(text, stderr);
    std::fflush(stderr);
    if (!ErrorsSuppressed) GameConsole->Print("ERROR!!! :: %s\n", text);
    ErrorReported = true;
    if (fatal) {
        ErrorQuitting = true;
        PendingRoomCode = -400;
    }
    return 0;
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
