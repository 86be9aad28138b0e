#include "engine/runner/at_sign_files.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/base/path_parts.h"
#include "engine/os/file_system.h"

namespace {

constexpr size_t TargetCapacity = 2048;

// The at signs part the name as folders, and so does a '/' (the file system
// reads one so). The target is the name resolved from its text alone, so a
// folder that links elsewhere changes nothing.
constexpr const char* AtSignSeparators = "@/";

void VisitFile(const char* name, void*)
{
    File_MoveAtPath(name);
}

}  // namespace

bool File_MoveAtPath(const char* name)
{
    if (!name || !std::strchr(name, '@')) return false;
    const size_t length = std::strlen(name);
    if (length >= TargetCapacity) return false;
    // The moves keep every file inside the working folder: a name whose ".."
    // parts climb above it, or whose first part is empty (its target rooted
    // at the top of the file system), would move the file out of it, so it
    // stays where it is. Checked before the file system is touched.
    const PathParts target = Path_ResolveParts(name, AtSignSeparators);
    if (target.climbsOut || name[0] == '@' || name[0] == '/') return false;
    for (size_t i = 0; i < length; ++i) {
        if (name[i] != '@') continue;
        // The folder named by the text so far; a failure shows in the move.
        const PathParts folder = Path_ResolveParts(name, i, AtSignSeparators);
        if (!folder.resolved.empty()) OS_CreateFolder(folder.resolved.c_str());
    }
    // A name that ends on a folder names no file to move to.
    if (target.namesFolder) return false;
    return OS_MoveFile(name, target.resolved.c_str());
}

void File_MoveAtPathsInFolder()
{
    OS_ForEachPlainFile(".", VisitFile, nullptr);
}

bool File_MoveAtPathsInGameFolder(const char* gamePath)
{
    // Mend: the moves are for the folder a package ships the game in, but
    // they took the working folder wherever the game was started from, and
    // every start moved the user's own files whose names hold an at sign
    // ("me@example.com.txt" became "me/example.com.txt"). They are made only
    // where the working folder is the folder of the game's archive (the
    // same folder by device and inode, however it is spelt).
    if (!gamePath || !*gamePath) return false;
    const char* slash = std::strrchr(gamePath, '/');
    const std::string folder = !slash ? "." : slash == gamePath ? "/" : std::string(gamePath, size_t(slash - gamePath));
    struct stat working, game;
    if (stat(".", &working) != 0 || stat(folder.c_str(), &game) != 0 || working.st_dev != game.st_dev ||
        working.st_ino != game.st_ino)
        return false;
    File_MoveAtPathsInFolder();
    return true;
}
