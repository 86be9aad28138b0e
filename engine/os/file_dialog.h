// The desktop's open and save file choosers, run as a child process (zenity,
// else kdialog) with an argument vector: nothing the game passes reaches a
// shell.
#pragma once

#include <string>
#include <vector>

struct OsFileFilter {
    std::string description;
    std::vector<std::string> patterns;  // "*.png", "*.*"
};

struct OsFileDialogRequest {
    bool save;
    std::vector<OsFileFilter> filters;
    std::string defaultName;
    std::string directory;  // empty: the chooser's own choice
    std::string caption;
};

enum class OsFileDialogOutcome { Chosen, Cancelled, Unavailable };

// Shows the chooser and waits for it. Unavailable without a display or
// when neither chooser program can run.
OsFileDialogOutcome OS_FileDialogRun(const OsFileDialogRequest& request, std::string* chosen);
