#include "engine/world/game_file_picker.h"

#include <cstddef>
#include <string>

#include "engine/base/memory_manager.h"
#include "engine/os/file_dialog.h"

namespace {

// The chooser's answer is held in 2048 UTF-16 units, its terminator among
// them: a longer path does not fit, and no game is chosen.
constexpr size_t ChosenPathCapacity = 2048;

// The UTF-16 units of a UTF-8 text: one a character, two for a character
// above U+FFFF (a four-byte sequence).
size_t Utf16Units(const std::string& text)
{
    size_t units = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    return units;
}

}  // namespace

char* Runner_PickGameFile()
{
    OsFileDialogRequest request;
    request.save = false;
    request.filters.push_back({"All Files (*.*)", {"*.*"}});
    std::string chosen;
    if (OS_FileDialogRun(request, &chosen) != OsFileDialogOutcome::Chosen || chosen.empty()) return nullptr;
    if (Utf16Units(chosen) >= ChosenPathCapacity) return nullptr;
    // The path goes on as the chooser gave it, in UTF-8 as every path of the
    // engine: reducing each character to one byte would name another file
    // (or none) for any path outside ASCII, and the game chosen would not load.
    return KW_COPY_TEXT(chosen.c_str());
}
