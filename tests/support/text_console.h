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

// A text console standing in as the runner's console while it lives, so that
// what a row prints is kept off the test's output; the console it found comes
// back when it goes.
struct RunnerConsoleCaught : TextConsole {
    RunnerConsoleCaught() : saved_(RunnerConsole) { RunnerConsole = this; }
    ~RunnerConsoleCaught() { RunnerConsole = saved_; }
    RunnerConsoleCaught(const RunnerConsoleCaught&) = delete;
    RunnerConsoleCaught& operator=(const RunnerConsoleCaught&) = delete;

private:
    tagIConsole* saved_;
};
