#include "engine/runner/at_sign_files.h"

#include <cstring>

#include "engine/os/file_system.h"

namespace {

constexpr size_t TargetCapacity = 2048;

// The moves keep every file inside the working folder: a name whose first
// part is empty (its target rooted at the top of the file system), or with a
// ".." part (after a folder that links elsewhere it leaves the folder too) or
// a separator, would move a file out of it, so it stays where it is. Any
// other part keeps the target inside: "." and an empty part after the first
// name the folder before them, as the at signs' backslashes do.
bool SafePart(const char* begin, const char* end, bool first)
{
    const size_t length = size_t(end - begin);
    if (length == 0) return !first;
    if (length == 2 && begin[0] == '.' && begin[1] == '.') return false;
    for (const char* p = begin; p < end; ++p)
        if (*p == '/') return false;
    return true;
}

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
    // Check every part before touching the file system.
    const char* partStart = name;
    for (const char* p = name;; ++p) {
        if (*p == '@' || *p == '\0') {
            if (!SafePart(partStart, p, partStart == name)) return false;
            if (*p == '\0') break;
            partStart = p + 1;
        }
    }
    char target[TargetCapacity];
    std::memcpy(target, name, length + 1);
    for (size_t i = 0; i < length; ++i) {
        if (target[i] != '@') continue;
        // The folder named by the text so far; a failure shows in the move.
        target[i] = '\0';
        OS_CreateFolder(target);
        target[i] = '/';
    }
    return OS_MoveFile(name, target);
}

void File_MoveAtPathsInFolder()
{
    OS_ForEachPlainFile(".", VisitFile, nullptr);
}
