// The error dialog: the report text in a read-only box with Copy, Clear,
// Abort and Ignore (Ignore hidden for fatal errors).
#pragma once

// What the dialog shows: the converted text and whether Ignore is offered.
// Created at start-up, filled by every dialog.
struct ErrorFormRecord {
    char* text;  // memory-manager text, null before the first dialog
    bool ignoreAllowed;
};
extern ErrorFormRecord ErrorForm;

void ErrorForm_Create();
void ErrorForm_Free();

// The text as the dialog's box shows it: a rule of 43 underscores between CR
// LF pairs first; every CR or LF becomes CR LF, a CR or LF directly after the
// one just converted is taken with it (so CR LF and LF LF each give one line
// break), and a tab becomes 7 blanks. A new memory-manager text.
char* ErrorDialog_FormatText(const char* text);

// Formats the text into ErrorForm and shows the dialog; true exactly when the
// user chose Abort.
bool Error_DisplayDialog(const char* text, bool ignoreAllowed);

// Shows the modal dialog for a filled form: 1 for Abort, 0 for Ignore.
int ErrorDialog_Show(ErrorFormRecord* form);

// What shows a filled form in the dialog's place (a remote debugger's pause
// loop, a test): answers 1 for Abort, 0 for Ignore. Null: the dialog.
// Returns the previous one.
using ErrorDialogPresenter = int (*)(ErrorFormRecord* form);
ErrorDialogPresenter ErrorDialog_SetPresenter(ErrorDialogPresenter presenter);
