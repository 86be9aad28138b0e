#include "engine/services/save_area_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/base/console.h"
#include "engine/services/directory_services.h"
#include "engine/services/file_io.h"
#include "engine/services/runner_paths.h"

namespace {

constexpr const char* LockName = ".lock";
constexpr const char* TemporaryMark = ".saving-";

int lockFile = -1;
bool heldElsewhere = false;

bool TemporaryTail(const std::string& tail)
{
    if (tail.size() != 6) return false;
    for (char c : tail)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The older form "<file>.XXXXXX": only beside its file, and only with a digit
// or a capital, as a random tail almost always has and a word has not.
bool OlderTemporary(const std::string& folder, const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || !TemporaryTail(name.substr(dot + 1))) return false;
    bool mixed = false;
    for (char c : name.substr(dot + 1))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) mixed = true;
    struct stat st;
    return mixed && stat((folder + "/" + name.substr(0, dot)).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Temporary(const std::string& folder, const std::string& name)
{
    const size_t mark = name.rfind(TemporaryMark);
    if (mark != std::string::npos && mark > 0 && TemporaryTail(name.substr(mark + std::strlen(TemporaryMark))))
        return true;
    return OlderTemporary(folder, name);
}

int32_t RemoveIn(const std::string& folder, int depth)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int32_t removed = 0;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth > 0) removed += RemoveIn(path, depth - 1);
        } else if (S_ISREG(st.st_mode) && Temporary(folder, name) && unlink(path.c_str()) == 0) {
            RunnerConsole->Print("Removed the temporary file of an interrupted save: %s\n", path.c_str());
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

std::string SavePath(const char* name)
{
    char path[2048];
    Path_MapToSaveArea(path, sizeof path, name);
    return path;
}

}  // namespace

bool SaveArea_Claim()
{
    SaveArea_Release();
    std::string folder = Runner_SaveAreaPrefix();
    if (folder.empty()) return true;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Directory_CreateRecursive(folder.c_str());
    const std::string path = folder + "/" + LockName;
    lockFile = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFile < 0) {
        // No lock can be taken (a read-only folder): writes fail on their own.
        RunnerConsole->Print("Cannot lock the save folder %s: %s\n", folder.c_str(),
                             std::generic_category().message(errno).c_str());
        return true;
    }
    if (flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
        close(lockFile);
        lockFile = -1;
        heldElsewhere = true;
        RunnerConsole->Print("Another copy of the game is using the save folder %s: this copy will not save.\n",
                             folder.c_str());
        return false;
    }
    SaveArea_RemoveLeftoverTemporaries(folder.c_str());
    return true;
}

void SaveArea_Release()
{
    if (lockFile >= 0) close(lockFile);
    lockFile = -1;
    heldElsewhere = false;
}

bool SaveArea_WritesAllowed() { return !heldElsewhere; }

int32_t SaveArea_RemoveLeftoverTemporaries(const char* folder)
{
    if (!folder || !*folder) return 0;
    return RemoveIn(folder, 3);
}

SaveAreaEntryKind File_EntryInSaveArea(const char* name)
{
    const std::string path = SavePath(name);
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0) return SAVE_ENTRY_MISSING;
    return S_ISREG(st.st_mode) ? SAVE_ENTRY_FILE : SAVE_ENTRY_OTHER;
}

bool File_KeepAsideInSaveArea(const char* name, char* out, int32_t capacity)
{
    auto put = [&](const std::string& text) {
        if (capacity > 0) std::snprintf(out, size_t(capacity), "%s", text.c_str());
    };
    const std::string path = SavePath(name);
    if (path.empty()) {
        put("the name is outside the save area");
        return false;
    }
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path + ".damaged-" + std::to_string(n);
        struct stat st;
        if (lstat(aside.c_str(), &st) == 0) continue;
        // A hard link never replaces a name that exists, so two copies of the
        // game cannot take the same number; a folder or a FIFO moves instead.
        if (link(path.c_str(), aside.c_str()) == 0) {
            if (unlink(path.c_str()) != 0) {
                const int error = errno;
                unlink(aside.c_str());
                put(std::generic_category().message(error));
                return false;
            }
        } else if (errno == EEXIST) {
            continue;
        } else if (rename(path.c_str(), aside.c_str()) != 0) {
            put(std::generic_category().message(errno));
            return false;
        }
        put(aside);
        return true;
    }
    put("no free name");
    return false;
}
