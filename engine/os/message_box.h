// Modal, top-most boxes: the message box with one OK button, and the error
// dialog with Copy, Clear, Abort and Ignore. Without a display to show them on
// their text goes to standard error.
#pragma once

// Returns 1 once the user has dismissed the box (or the text was printed).
int OS_ShowMessageBox(const char* caption, const char* text);


// True when a window can be shown: a display is set in the environment and
// the offscreen mode (LAWNSIEGE_OFFSCREEN=1) is not asked for.
bool OS_HasDisplay();
// True when the offscreen mode is asked for (LAWNSIEGE_OFFSCREEN=1): no
// window is wanted, so none missing is worth a word.
bool OS_OffscreenRequested();
// No window is asked for: the offscreen mode, or SDL's offscreen driver asked
// by name (SDL_VIDEODRIVER=offscreen; its dummy driver makes no GL window, so
// a window asked of it fails).
bool OS_NoWindowAsked();

// The error dialog's outcome.
enum OsErrorDialogResult : int {
    OS_ERROR_DIALOG_IGNORE = 0,
    OS_ERROR_DIALOG_ABORT = 1,
};

// Shows the error text with the buttons Copy (the text to the clipboard),
// Clear (empties the shown text), Abort and, when ignoreAllowed, Ignore. Copy
// and Clear keep the dialog open; it ends with Abort or Ignore. Line breaks
// may be CR LF. Without a display the text goes to standard error and the
// answer is Ignore when allowed, else Abort.
OsErrorDialogResult OS_ShowErrorDialog(const char* caption, const char* text, bool ignoreAllowed);

// The dialog's loop over one way of showing its box: `show` shows the text
// with the buttons and gives the pressed button's id (3 Abort, 4 Ignore, 1063
// Copy, 1064 Clear; -1 closed without a choice), false when no box could be
// shown; `copy` puts text on the clipboard. Escape and closing the box leave
// the dialog open; Copy after Clear copies nothing.
using OsErrorDialogBox = bool (*)(const char* caption, const char* text, bool ignoreAllowed, int* pressed);
OsErrorDialogResult OS_RunErrorDialog(const char* caption, const char* text, bool ignoreAllowed,
                                      OsErrorDialogBox show, bool (*copy)(const char* text));
