// The runtime error report: one text that says what failed and where (the
// event and object, time line or shader that was running, the code position
// when known, and the chain of compiled scripts and events that led there).
// It is logged, kept as the last error for the game to read, and shown in the
// error dialog. A fatal error, or Abort in the dialog, stops the game at the
// end of the current tick.
#pragma once

#include <cstdint>

// A fatal report has asked the game to stop; later reports are dropped.
// Cleared only when a restart returns to the game that launched this one.
extern bool ErrorQuitting;
// A report was made (the error_occurred built-in; the game may clear it).
extern bool ErrorReported;

// Builds the report for a message and displays it (Runtime_Hooks.errorDisplay:
// the world's Error_Display). Never shown once ErrorQuitting is set.
void Error_ReportRuntime(const char* message, bool fatal);
// A report as whole lines on standard error, where nothing else would show it.
void Error_WriteToStandardError(const char* text);

// Where the running code object is, for the report's position line. Compiled
// code has no code object current; the bytecode interpreter installs a source
// that fills this while it runs code.
struct ErrorCodePosition {
    const char* codeName;      // the code object's name
    bool hasDebugInfo;         // the fields below are valid
    const char* functionName;  // from the debug information; null: use codeName
    int32_t line;
    const char* sourceLine;
};
// Fills the record and answers true when a code object is current.
using ErrorCodePositionSource = bool (*)(ErrorCodePosition* out);
void Error_SetCodePositionSource(ErrorCodePositionSource source);

// Test seam: while a hook is installed it receives every report (message and
// fatal flag) in place of the report and the display, and Error_Runtime /
// VM_RuntimeError return to their caller instead of ending the process (a
// chained game still ends the game). Returns the previous hook.
using ErrorReportHook = void (*)(const char* message, bool fatal);
ErrorReportHook Error_SetReportHook(ErrorReportHook hook);
bool Error_ReportHookInstalled();
