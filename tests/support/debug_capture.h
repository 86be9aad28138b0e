// Takes the game's debug console for its lifetime and keeps what is printed
// on it, for tests to read.
#pragma once

#include "engine/base/console.h"
#include "tests/support/text_console.h"

class DebugCapture : public TextConsole {
public:
    DebugCapture() : saved_(GameConsole) { GameConsole = this; }
    ~DebugCapture() override { GameConsole = saved_; }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

private:
    tagIConsole* saved_;
};
