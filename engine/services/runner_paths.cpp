#include "engine/services/runner_paths.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/path_parts.h"
#include "engine/os/file_system.h"
#include "engine/os/process.h"
#include "engine/world/archive.h"

namespace {

constexpr size_t PathCapacity = 4096;

char programPath[PathCapacity];
bool programPathKnown = false;
char* savePrePend = nullptr;

// The parts of `path` as the file functions resolve them, each after a '/':
// empty and "." parts go, ".." takes the part before it. `backslashes`: '\'
// parts them too. False when a ".." finds no part before it (the result
// stays at its root).
bool ResolveParts(const char* path, bool backslashes, std::string* result)
{
    const PathParts parts = Path_ResolveParts(path, backslashes ? "/\\" : "/");
    *result = parts.resolved.empty() ? std::string() : "/" + parts.resolved;
    return !parts.climbsOut;
}

// The save-folder name as a folder below the user data folder, its parts
// parted by '/' or '\' as the original platform parts them ("Studio/Game" is
// the folder Game in the folder Studio), "." and ".." parts resolved as the
// file functions resolve them; "" when the parts climb out of the data folder
// or come back to it ("..", ".", "a/.."): the saves would then lie above or
// among other programs' folders, and a folder the game deletes could be
// theirs.
std::string FolderBelowDataFolder(const char* name)
{
    std::string folder;
    if (!ResolveParts(name, true, &folder) || folder.empty()) return {};
    return folder.substr(1);
}

}  // namespace

const char* Runner_ExecutablePath()
{
    if (!programPathKnown) {
        OS_ExecutablePath(programPath, sizeof programPath);
        programPathKnown = true;
    }
    return programPath;
}

const char* Runner_SaveAreaPrefix()
{
    if (savePrePend && *savePrePend) return savePrePend;
    const char* name = GameName;
    if (!name || !*name) return savePrePend ? savePrePend : "";
    const std::string folder = FolderBelowDataFolder(name);
    if (folder.empty()) return savePrePend ? savePrePend : "";
    char base[PathCapacity];
    if (!OS_UserDataFolder(base, sizeof base)) return savePrePend ? savePrePend : "";

    // Mend: a data folder spelt with a trailing slash, "." or ".." parts (HOME
    // set to "/home/user/") gave a prefix no full path of a save begins with,
    // and every save and load was refused. Spelt as full paths are.
    char* spelt = Runner_AbsolutePath(base);
    char prefix[PathCapacity * 2];
    int written = std::snprintf(prefix, sizeof prefix, "%s/%s/", std::strcmp(spelt, "/") == 0 ? "" : spelt,
                                folder.c_str());
    KW_FREE(spelt);
    if (written < 0 || size_t(written) >= sizeof prefix) return savePrePend ? savePrePend : "";
    TraceConsole->Print("SavePrePend = %s\n", prefix);
    Runner_SetSaveAreaPrefix(prefix);
    return savePrePend;
}

void Runner_SetSaveAreaPrefix(const char* prefix)
{
    char* copy = prefix ? KW_COPY_TEXT(prefix) : nullptr;
    KW_FREE(savePrePend);
    savePrePend = copy;
}

char* Runner_AbsolutePath(const char* path)
{
    if (!path) path = "";
    // Held whole, however long: a name cut before its parts are resolved
    // would resolve to another file (a name that climbs back with ".."
    // parts can be long and still name a short path).
    std::string joined;
    if (path[0] == '/') {
        joined = path;
    } else {
        char folder[PathCapacity];
        if (!OS_CurrentFolder(folder, sizeof folder)) return KW_COPY_TEXT(path);
        joined = std::string(folder) + "/" + path;
    }
    std::string result;
    ResolveParts(joined.c_str(), false, &result);  // ".." at the root stays there
    if (result.empty()) result = "/";
    return KW_COPY_TEXT(result.c_str());
}
