// Runtime errors of script code and the script call stack.
#pragma once

#include <cstdint>

struct CallStackRecord {
    CallStackRecord* previous;
    const char* functionName;
    int32_t statement;
};

extern CallStackRecord** CallStackHead;  // the compiled game's head variable
extern bool ErrorsSuppressed;
extern bool ErrorOccurred;
extern bool ChainedGame;

void Error_Runtime(const char* format, ...) __attribute__((format(printf, 1, 2)));
