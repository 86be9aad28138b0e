#include "engine/services/save_area_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/player_notice.h"
#include "engine/os/file_system.h"
#include "engine/services/directory_services.h"
#include "engine/services/file_io.h"
#include "engine/services/runner_paths.h"
#include "engine/world/archive.h"
#include "engine/world/game_data.h"

namespace {

// How deep below the save folder the game's own files lie (its groups of
// asynchronous saves one level down).
constexpr int SaveFolderDepth = 3;

int lockedFolder = -1;  // the save folder, opened to hold its lock
bool heldElsewhere = false;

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
        } else if (S_ISREG(st.st_mode) && File_IsWriteTemporaryName(name.c_str()) && unlink(path.c_str()) == 0) {
            RunnerConsole->Print("Removed the temporary file of an interrupted save: %s\n", path.c_str());
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

// Whether `found` answers true for an entry of the folder (by its path), the
// entries read in turn until one does.
template <class Found>
bool AnyEntry(const std::string& folder, Found found)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (!any) {
        const dirent* e = readdir(dir);
        if (!e) break;
        const std::string name = e->d_name;
        if (name != "." && name != "..") any = found(folder + "/" + name);
    }
    closedir(dir);
    return any;
}

// Whether an entry of the folder, or of its folders down to `depth` levels, is
// that very file: another name of it (a hard link) or a link to it.
bool FolderHoldsFile(const std::string& folder, const struct stat& file, int depth)
{
    return AnyEntry(folder, [&](const std::string& path) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
        return depth > 0 && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
               FolderHoldsFile(path, file, depth - 1);
    });
}

// Whether the file lies in the folder, by its path as writing it reaches it,
// or by what `judged` is (the file, made already; else the folder it would be
// made in): that very folder or file, or one of the folder's.
bool FileInFolder(const char* path, const struct stat* file, std::string folder, int depth)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return false;
    return File_LiesIn(path, folder.c_str()) || (file && FolderHoldsFile(folder, *file, depth));
}

// Whether the file lies in a folder that an entry of the data folder links to.
// Mend (lost data): a save folder that is a link to a folder elsewhere (kept
// on another disk, a synced folder) is the save folder all the same once the
// game's name is known, but before that a file in it counted as outside the
// data folder, and a log written from then on went into the player's saves.
bool InFolderLinkedFromDataFolder(const char* path, const struct stat* file, const std::string& data)
{
    return AnyEntry(data, [&](const std::string& entry) {
        struct stat st;
        return lstat(entry.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(entry.c_str(), &st) == 0 &&
               S_ISDIR(st.st_mode) && FileInFolder(path, file, entry, SaveFolderDepth);
    });
}

std::string SavePath(const char* name)
{
    char path[FILE_PATH_CAPACITY];  // as the whole-file functions that read and write the saves
    Path_MapToSaveArea(path, sizeof path, name);
    return path;
}

constexpr const char* KeptMark = ".damaged-";
constexpr const char* NotHeld = "another copy of the game is using the save folder";

// The "<path>.damaged-<n>" that is already this very file (a copy kept at an
// earlier start that has not been saved over since), or "".
std::string KeptAlready(const std::string& path)
{
    struct stat file;
    if (lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix = path.substr(slash + 1) + KeptMark;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const std::string kept = folder + "/" + e->d_name;
        struct stat st;
        if (lstat(kept.c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
            found = kept;
            break;
        }
    }
    closedir(dir);
    return found;
}

// A byte copy under a name that does not exist yet (for a file system
// without hard links).
bool CopyToNew(const std::string& from, const std::string& to)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int error = errno;
        close(in);
        errno = error;
        return false;
    }
    char block[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, block + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        if (!ok) break;
    }
    if (ok) ok = fsync(out) == 0;
    const int error = errno;
    close(in);
    if (close(out) != 0) ok = false;
    if (!ok) {
        unlink(to.c_str());
        errno = error ? error : EIO;
    }
    return ok;
}

// A file's chunk headers, read a block at a time (an archive's chunks lie
// far apart, a file of empty chunks close together).
struct ChunkHeaderReader {
    int fd;
    uint64_t blockAt = 0;
    size_t blockHeld = 0;
    uint8_t block[64 * 1024];
};

bool ReadChunkHeader(uint64_t at, uint8_t* into, size_t count, void* context)
{
    auto& reader = *static_cast<ChunkHeaderReader*>(context);
    if (at < reader.blockAt || at + count > reader.blockAt + reader.blockHeld) {
        const ssize_t held = pread(reader.fd, reader.block, sizeof reader.block, off_t(at));
        if (held < 0) return false;
        reader.blockAt = at;
        reader.blockHeld = size_t(held);
        if (reader.blockHeld < count) return false;
    }
    std::memcpy(into, reader.block + (at - reader.blockAt), count);
    return true;
}

// Whether the file is a game's data file, as the game's loader takes one:
// its container and the tags of its chunks (read without waiting on what is
// no plain file). Its container's start alone took files no game loads from
// for a game's (a RIFF sound, a memory log of one record: their first 8
// bytes hold their length as an archive's do), and refused their writing.
bool GameDataFile(const char* path)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    uint8_t first[8];
    bool game = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && pread(fd, first, sizeof first, 0) == 8;
    if (game) {
        auto reader = std::make_unique<ChunkHeaderReader>();
        reader->fd = fd;
        game = Archive_IsGameArchiveFile(first, uint64_t(st.st_size), ReadChunkHeader, reader.get());
    }
    close(fd);
    return game;
}

}  // namespace

namespace {

// The path each file of the command line is written to (or the recording
// read from), null when it names none.
const char* CommandLineFilePath(CommandLineFile file)
{
    switch (file) {
    case CMDLINE_FILE_RECORDING: return InputRecording || InputPlayback ? InputRecordPath : nullptr;
    case CMDLINE_FILE_DEBUG_OUTPUT: return Console_DebugOutputFile();
    case CMDLINE_FILE_OUTPUT: return Console_OutputFile();
    case CMDLINE_FILE_PROFILE: return ProfileDumpPath;
    case CMDLINE_FILE_MEMORY_LOG: return MemLog_Path();
    default: return nullptr;
    }
}

// Mend (lost data): two options naming one file both wrote it, each over the
// other (a recording made it empty and its frames went between the log's
// lines; a memory log's records between the output's). The one named first
// keeps it. A file input is played back from is written by none.
const char* SharedFileRefusal(CommandLineFile file, const char* path)
{
    constexpr const char* writtenBy[CMDLINE_FILE_COUNT] = {
        "the file input is recorded to", "the file the debug output is written to",
        "the file the output is written to", "the file the profile is written to",
        "the file the memory log is written to"};
    if (file != CMDLINE_FILE_RECORDING && InputPlayback &&
        File_SameTarget(path, CommandLineFilePath(CMDLINE_FILE_RECORDING)))
        return "the file input is played back from";
    const int32_t position = CommandLineFilePosition[file];
    const auto appendsLines = [](int other) {
        return other == CMDLINE_FILE_DEBUG_OUTPUT || other == CMDLINE_FILE_OUTPUT;
    };
    for (int other = 0; other < CMDLINE_FILE_COUNT; ++other) {
        const int32_t before = CommandLineFilePosition[other];
        if (position < 0 || before < 0 || before >= position) continue;
        if (appendsLines(file) && appendsLines(other)) continue;
        if (File_SameTarget(path, CommandLineFilePath(CommandLineFile(other)))) return writtenBy[other];
    }
    return nullptr;
}

}  // namespace

const char* SaveArea_CommandLineFileRefusal(CommandLineFile which, const char* path, bool saveFolderKnown)
{
    if (!path || !*path) return nullptr;
    struct stat file;
    // Mend: a FIFO held the start for good, its opening waiting for a
    // reader (the memory log's under the allocator's lock, deaf to a close),
    // and a profile's froze the game at its frame; a device or a folder
    // takes no log. None of them is written.
    const bool made = stat(path, &file) == 0;
    if (made && !S_ISREG(file.st_mode)) return S_ISDIR(file.st_mode) ? "Is a directory" : "not a regular file";
    struct stat game;
    if (made && GamePath && *GamePath && stat(GamePath, &game) == 0 && game.st_dev == file.st_dev &&
        game.st_ino == file.st_ino)
        return "the running game's data file";
    // Mend (lost data): only the running game's data file was kept from
    // them, and the game to return to (-exit) or one the game runs
    // (vtg_player_run, which names it only while the game runs) was written
    // over while the first game ran, and its start failed. No game's data
    // file is written, whichever game the run may load.
    if (made && GameDataFile(path)) return "a game's data file";
    // A file not made yet is judged by the folder it would be made in (the
    // nearest that exists of what writing it reaches), by what that folder
    // is. Mend (lost data): judged by its path alone, a name reached through
    // another mount of the save folder (a bind mount) counted as outside it,
    // and the log was written into the save folder.
    struct stat nearest;
    const struct stat* judged = made ? &file : File_NearestExistingStatus(path, &nearest) ? &nearest : nullptr;
    if (FileInFolder(path, judged, Runner_SaveAreaPrefix(), SaveFolderDepth))
        return "a file in the game's save folder";
    char data[4096];
    if (!saveFolderKnown && OS_UserDataFolder(data, sizeof data) &&
        (FileInFolder(path, judged, data, SaveFolderDepth + 1) || InFolderLinkedFromDataFolder(path, judged, data)))
        return "a file in the data folder, where the save folders lie";
    return SharedFileRefusal(which, path);
}

bool SaveArea_Claim()
{
    SaveArea_Release();
    std::string folder = Runner_SaveAreaPrefix();
    if (folder.empty()) {
        // A game with a name and no data folder to put it in (no HOME, and
        // the account has no home either) saves nowhere: the player learns it
        // now, not at each save that fails.
        char data[4096];
        if (GameName && *GameName && !OS_UserDataFolder(data, sizeof data)) {
            // Mend: "no HOME is set" was said of a HOME set empty or to a
            // relative path too, which the user then looks for in vain.
            const char* home = std::getenv("HOME");
            const char* dataHome = std::getenv("XDG_DATA_HOME");
            std::string why = "the path of the data folder is too long";
            if (!(dataHome && *dataHome == '/') && !(home && *home == '/'))
                why = std::string(!home    ? "no HOME is set"
                                  : !*home ? "HOME is empty"
                                           : "HOME (" + std::string(home) + ") is not an absolute path") +
                      " and the account has no home folder";
            const std::string said = "Cannot find the save folder: " + why + "; this copy will not save.";
            RunnerConsole->Print("%s\n", said.c_str());
            PlayerNotice_Post("%s", said.c_str());
        }
        return true;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Writes fail on their own where the folder cannot hold them, but the
    // player learns it now, not at the first save that fails.
    const auto tell = [&folder](const char* what, int error) {
        const std::string reason = std::generic_category().message(error);
        RunnerConsole->Print("%s %s: %s\n", what, folder.c_str(), reason.c_str());
        PlayerNotice_Post("%s %s: %s", what, folder.c_str(), reason.c_str());
    };
    // The creation's own reason (a parent that cannot be written, a
    // read-only file system), not the opening's that follows it.
    if (!Directory_CreateRecursive(folder.c_str())) {
        tell("Cannot make the save folder", errno);
        return true;
    }
    // Mend: the lock was a file in the folder (".lock"), which the game's
    // file built-ins listed among its saves, opened and deleted; once it was
    // deleted, a second copy wrote beside the first. The lock is held on the
    // folder itself, so it is no file of the game's, and every spelling of
    // the folder (a link to it too) reaches the one lock.
    lockedFolder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool locked = lockedFolder >= 0 && flock(lockedFolder, LOCK_EX | LOCK_NB) == 0;
    if (!locked && lockedFolder >= 0 && errno == EWOULDBLOCK) {
        close(lockedFolder);
        lockedFolder = -1;
        heldElsewhere = true;
        RunnerConsole->Print("Another copy of the game is using the save folder %s: this copy will not save.\n",
                             folder.c_str());
        PlayerNotice_Post("Another copy of the game is using the save folder %s: this copy will not save.",
                          folder.c_str());
        return false;
    }
    if (!locked) {
        // No lock can be taken (a folder that cannot be opened, a file system
        // that locks nothing).
        const int error = errno;
        if (lockedFolder >= 0) close(lockedFolder);
        lockedFolder = -1;
        tell("Cannot lock the save folder", error);
        return true;
    }
    // The lock holds on a folder the game cannot write (read-only, or not the
    // player's) too: that is said all the same.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) tell("Cannot write to the save folder", errno);
    SaveArea_RemoveLeftoverTemporaries(folder.c_str());
    return true;
}

void SaveArea_Release()
{
    if (lockedFolder >= 0) close(lockedFolder);
    lockedFolder = -1;
    heldElsewhere = false;
}

bool SaveArea_WritesAllowed() { return !heldElsewhere; }

int32_t SaveArea_RemoveLeftoverTemporaries(const char* folder)
{
    if (!folder || !*folder) return 0;
    return RemoveIn(folder, SaveFolderDepth);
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
    if (!SaveArea_WritesAllowed()) {
        put(NotHeld);
        return false;
    }
    const std::string path = SavePath(name);
    if (path.empty()) {
        put("the name is outside the save area");
        return false;
    }
    // Already kept by an earlier start: only the name in the way goes.
    if (const std::string kept = KeptAlready(path); !kept.empty()) {
        if (unlink(path.c_str()) != 0) {
            put(std::generic_category().message(errno));
            return false;
        }
        put(kept);
        return true;
    }
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path + KeptMark + std::to_string(n);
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

bool File_KeepCopyInSaveArea(const char* name, char* out, int32_t capacity, bool* newlyKept)
{
    if (newlyKept) *newlyKept = false;
    auto put = [&](const std::string& text) {
        if (capacity > 0) std::snprintf(out, size_t(capacity), "%s", text.c_str());
    };
    if (!SaveArea_WritesAllowed()) {
        put(NotHeld);
        return false;
    }
    const std::string path = SavePath(name);
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        put(path.empty() ? "the name is outside the save area" : "not a file");
        return false;
    }
    if (const std::string kept = KeptAlready(path); !kept.empty()) {
        put(kept);
        return true;
    }
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path + KeptMark + std::to_string(n);
        if (lstat(aside.c_str(), &st) == 0) continue;
        // A second name for the same bytes: the save writer replaces the
        // name, never the bytes, so the kept copy stays as it was.
        if (link(path.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            if (!CopyToNew(path, aside)) {
                if (errno == EEXIST) continue;
                put(std::generic_category().message(errno));
                return false;
            }
        }
        put(aside);
        if (newlyKept) *newlyKept = true;
        return true;
    }
    put("no free name");
    return false;
}
