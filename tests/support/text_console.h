// A console that keeps what is printed on it, for tests to read.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/console.h"

struct TextConsole : tagIConsole {
    void Print(const char* format, ...) override
    {
        char buffer[4096];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buffer, sizeof buffer, format, ap);
        va_end(ap);
        text += buffer;
    }
    std::string text;
};
