// PLACEHOLDER until the runtime error report lands.
#include "engine/runtime/error.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/exit.h"

static CallStackRecord* defaultHead = nullptr;
CallStackRecord** CallStackHead = &defaultHead;
bool ErrorsSuppressed = false;
bool ErrorOccurred = false;
bool ChainedGame = false;

void Error_Runtime(const char* format, ...)
{
    if (ErrorsSuppressed) { ErrorOccurred = true; return; }
    char message[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    std::fprintf(stderr, "FATAL ERROR\n%s\n", message);
    Runner_Exit(1);
}
