// What the value runtime asks of the layers above it. The runtime sits below
// the world and may not include it, so the world installs these entries at
// start-up (World_InstallRuntimeHooks); an empty entry gives the neutral
// answer noted beside it.
#pragma once

#include <cstdint>

struct RuntimeHooks {
    // Names for the error report's headline. Empty: "".
    const char* (*eventDisplayName)(int32_t type, int32_t subtype);
    const char* (*objectName)(int32_t objectIndex);
    const char* (*timeLineName)(int32_t timeLine);  // null when it does not exist
    // Shows, logs and keeps a finished report, and stops the game when it is
    // fatal. Empty: the report goes to standard error and a fatal one sets
    // ErrorQuitting.
    int (*errorDisplay)(const char* text, bool fatal);
    // Ends the game after the current frame (a chained game's fatal error).
    void (*gameEnd)();
    // Runs just before a fatal error ends the process.
    void (*beforeFatalExit)();
    // The top-most message box of start-up and preparation failures.
    // Empty: the text goes to standard error.
    int (*showMessage)(const char* text);
};

extern RuntimeHooks Runtime_Hooks;

// Shows a start-up message through showMessage, or on standard error.
void Runtime_ShowMessage(const char* text);
