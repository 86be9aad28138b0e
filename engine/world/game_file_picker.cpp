#include "engine/world/game_file_picker.h"

#include <string>

#include "engine/base/memory_manager.h"
#include "engine/os/file_dialog.h"

char* Runner_PickGameFile()
{
    OsFileDialogRequest request;
    request.save = false;
    request.filters.push_back({"All Files (*.*)", {"*.*"}});
    std::string chosen;
    if (OS_FileDialogRun(request, &chosen) != OsFileDialogOutcome::Chosen || chosen.empty()) return nullptr;
    // The path goes on as the chooser gave it, in UTF-8 as every path of the
    // engine: reducing each character to one byte would name another file
    // (or none) for any path outside ASCII, and the game chosen would not load.
    return KW_COPY_TEXT(chosen.c_str());
}
