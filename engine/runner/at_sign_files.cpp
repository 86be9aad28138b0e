#include "engine/runner/at_sign_files.h"

#include <cstring>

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
