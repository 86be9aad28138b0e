#include "engine/input/file_dialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/base/console.h"
#include "engine/os/file_dialog.h"
#include "engine/services/dialogs.h"

namespace {

// The shared result: as long as the path the chooser gives. In 260
// characters a longer path was refused as an error (the player's choice lost,
// as if cancelled), and a shorter one could outgrow 260 bytes in UTF-8; cut,
// it would name a different file.
std::string result;

std::vector<OsFileFilter> ParseFilter(const char* filter)
{
    std::vector<OsFileFilter> filters;
    if (!filter) return filters;
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = filter;; ++p) {
        if (*p == '|' || *p == 0) {
            parts.push_back(part);
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        OsFileFilter f{parts[i], {}};
        std::string pattern;
        for (const char* p = parts[i + 1].c_str();; ++p) {
            if (*p == ';' || *p == 0) {
                if (!pattern.empty()) f.patterns.push_back(pattern);
                pattern.clear();
                if (*p == 0) break;
            } else {
                pattern += *p;
            }
        }
        if (!f.patterns.empty()) filters.push_back(f);
    }
    return filters;
}

// Something other than a folder is there: saving would replace it.
bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// Through the dialogs' modal path: a box of the provider's taken directly
// would close an asynchronous box the game has up and answer it No.
bool AskReplace(const std::string& path, const std::string& caption)
{
    const size_t slash = path.rfind('/');
    const std::string prompt = (slash == std::string::npos ? path : path.substr(slash + 1)) +
                               " already exists.\nDo you want to replace it?";
    return Dialog_AskYesNo(caption.empty() ? "Save" : caption.c_str(), prompt.c_str());
}

const char* Run(bool save, const char* filter, const char* defaultName, const char* directory, const char* caption)
{
    OsFileDialogRequest request;
    request.save = save;
    request.filters = ParseFilter(filter);
    // The default name is cut to 259 bytes as the dialog's buffer holds it.
    request.defaultName = defaultName ? std::string(defaultName).substr(0, 259) : std::string();
    request.directory = directory ? directory : "";
    request.caption = caption ? caption : "";
    // The chooser runs in a child process, but the working directory is kept
    // whatever happens, as the game relies on it.
    char cwd[4096];
    const bool haveCwd = getcwd(cwd, sizeof cwd) != nullptr;
    std::string chosen;
    OsFileDialogOutcome outcome;
    for (;;) {
        chosen.clear();
        outcome = OS_FileDialogRun(request, &chosen);
        if (outcome != OsFileDialogOutcome::Chosen || !save) break;
        // A name typed without an extension gets the filter's default one.
        const std::string extension = Dialog_DefaultExtension(filter);
        const size_t slash = chosen.rfind('/');
        const std::string base = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
        if (!extension.empty() && base.find('.') == std::string::npos) chosen += "." + extension;
        // The overwrite question is ours, asked once the extension is on: the
        // chooser would ask about the name as typed ("save") and let "save.txt"
        // be replaced unasked. No goes back to the chooser.
        if (!Exists(chosen) || AskReplace(chosen, request.caption)) break;
        request.directory.clear();
        request.defaultName = chosen;
    }
    if (haveCwd && chdir(cwd) != 0) RunnerConsole->Print("Could not return to the folder %s\n", cwd);
    if (outcome == OsFileDialogOutcome::Unavailable) {
        RunnerConsole->Print("No file dialog can be shown here (no display or no zenity/kdialog); answering cancelled\n");
        return nullptr;
    }
    if (outcome != OsFileDialogOutcome::Chosen) return nullptr;
    result = chosen;
    return result.c_str();
}

}  // namespace

std::string Dialog_DefaultExtension(const char* filter)
{
    if (!filter) return "";
    const char* bar = std::strchr(filter, '|');
    if (!bar) return "";
    const char* dot = std::strchr(bar + 1, '.');
    if (!dot) return "";
    std::string extension;
    for (const char* p = dot + 1; *p && *p != '|' && *p != ';'; ++p) extension += *p;
    // "*.*" names no extension to add.
    if (extension.find('*') != std::string::npos || extension.find('?') != std::string::npos) return "";
    return extension;
}

const char* Dialog_GetOpenFileName(const char* filter, const char* defaultName, const char* directory,
                                   const char* caption)
{
    return Run(false, filter, defaultName, directory, caption);
}

const char* Dialog_GetSaveFileName(const char* filter, const char* defaultName, const char* directory,
                                   const char* caption)
{
    return Run(true, filter, defaultName, directory, caption);
}
