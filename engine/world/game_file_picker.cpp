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
    return KW_COPY_TEXT(chosen.c_str());
}
