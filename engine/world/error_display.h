// How a finished error report reaches the user: the log, the error dialog
// (none with -noerrors or -headless), the text the error_last built-in reads,
// and the stop of the game after a fatal error. The runtime builds the report and
// hands it here through Runtime_Hooks.errorDisplay.
#pragma once

struct RValueString;

// The last report's text, reference-counted; null before the first. The
// storage is the one the error_last built-in reads (GameValues.lastError).
extern RValueString*& LastErrorText;

// Logs and keeps a finished report, shows it unless dialogs are off, and
// stops the game when it is fatal (or the user chose Abort). Answers 0.
int Error_Display(const char* text, bool fatal);
