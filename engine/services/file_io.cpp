#include "engine/services/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/os/file_system.h"
#include "engine/runtime/value.h"
#include "engine/services/directory_services.h"
#include "engine/services/runner_paths.h"
#include "engine/services/save_area_guard.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/game_data.h"

PathWhitelistEntry* ReadWhitelist = nullptr;
PathWhitelistEntry* WriteWhitelist = nullptr;

namespace {

std::string Slashes(const char* path)
{
    std::string s = path ? path : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string FullPath(const char* path)
{
    const std::string normal = Slashes(path);
    char* full = Runner_AbsolutePath(normal.c_str());
    std::string result = full ? full : "";
    KW_FREE(full);
    return result;
}

std::string CurrentFolder()
{
    char folder[SYSTEM_PATH_CAPACITY];
    if (!OS_CurrentFolder(folder, sizeof folder)) return std::string();
    return folder;
}

// The part of path after root and its separator, when path lies inside root
// (a root ending in '/' needs no further separator). Null otherwise.
// The root must end where a separator follows it: the current folder has no
// trailing separator, and taken as a bare prefix a sibling folder whose name
// merely begins with its name ("<folder>x/f.txt") would count as inside it,
// and the one character skipped after it would map that file onto another
// one (the save area's "f.txt").
bool InsideRoot(const std::string& path, std::string root, std::string* rest)
{
    if (root.empty()) return false;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root == "/") {
        if (path.empty() || path[0] != '/') return false;
        *rest = path.substr(1);
        return true;
    }
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() == root.size()) {
        rest->clear();
        return true;
    }
    if (path[root.size()] != '/') return false;
    *rest = path.substr(root.size() + 1);
    return true;
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The names of a folder by their lower-case form (all the names that differ
// only in case, in name order), kept while the folder's modification time
// stays the same: a game looking up many files of one folder reads it once.
struct FolderNames {
    timespec modified;
    std::unordered_map<std::string, std::vector<std::string>> byLower;
};

std::string LowerAscii(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The entries of the folder whose names equal `part` but for their case.
bool FolderEntriesIgnoringCase(const std::string& folder, const std::string& part, std::vector<std::string>* entries)
{
    static std::mutex lock;  // file lookups also run on the asynchronous save and load threads
    static std::unordered_map<std::string, FolderNames> cache;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return false;
    std::lock_guard<std::mutex> guard(lock);
    FolderNames& names = cache[folder];
    const std::string lower = LowerAscii(part);
    const bool same = names.modified.tv_sec == st.st_mtim.tv_sec && names.modified.tv_nsec == st.st_mtim.tv_nsec;
    if (same && !names.byLower.empty()) {
        auto found = names.byLower.find(lower);
        if (found != names.byLower.end()) {
            *entries = found->second;
            return true;
        }
    }
    // Read again on a miss too: a timestamp of coarse resolution may hide a
    // name added since the last reading.
    names.byLower.clear();
    names.modified = st.st_mtim;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        cache.erase(folder);
        return false;
    }
    while (dirent* e = readdir(dir)) names.byLower[LowerAscii(e->d_name)].emplace_back(e->d_name);
    closedir(dir);
    for (auto& [key, list] : names.byLower) std::sort(list.begin(), list.end());
    auto found = names.byLower.find(lower);
    if (found == names.byLower.end()) return false;
    *entries = found->second;
    return true;
}

// Finds the parts from `next` on below `built` (a folder with its slash, or
// empty for the working folder): each part as it is named where that exists,
// else as a name of the folder that differs from it only in case. When the
// way down one such name fails, the next is tried: folders whose names differ
// only in case each hold files of their own, and the file named may lie in
// any of them (taking only the first, a name found there was missing).
bool MatchParts(const std::vector<std::string>& parts, size_t next, const std::string& built, bool trailingSlash,
                std::string* found)
{
    if (next == parts.size()) {
        *found = built;
        return true;
    }
    const std::string& part = parts[next];
    const std::string tail = next + 1 < parts.size() || trailingSlash ? "/" : "";
    struct stat st;
    if (lstat((built + part).c_str(), &st) == 0 && MatchParts(parts, next + 1, built + part + tail, trailingSlash, found))
        return true;
    std::vector<std::string> entries;
    if (!FolderEntriesIgnoringCase(built.empty() ? "." : built, part, &entries)) return false;
    for (const std::string& entry : entries)
        if (entry != part && MatchParts(parts, next + 1, built + entry + tail, trailingSlash, found)) return true;
    return false;
}

// The path as it exists on disk when it differs only in the case of its
// parts below `root` (a folder with its slash that the path begins with;
// empty: every part); the path unchanged when it exists or nothing matches.
// For a name that is not there (yet), its folder is found so (and so on up,
// to the root).
// Mend: the root is taken as given. Matched from the top of the disk, a name
// missing in the save area or the program's folder went on to the folders
// beside them (and beside every folder above) whose names differ only in
// case: file_exists("f.txt") found a "SAVE/f.txt" beside the save area
// "save/", a file outside every place a script may name.
std::string MatchCase(const std::string& path, const std::string& root = std::string())
{
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) == 0) return path;
    if (path.compare(0, root.size(), root) != 0) return path;
    std::vector<std::string> parts;
    for (size_t start = root.size(); start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    std::string found;
    const std::string top = !root.empty() ? root : path[0] == '/' ? "/" : "";
    if (MatchParts(parts, 0, top, path.back() == '/', &found)) return found;
    // Mend: a name that is not there yet (a file about to be written, a
    // folder to make, the mask of a listing) was taken as given, so a write
    // made a folder of its own beside the one there in another case, and a
    // listing in another case found nothing. It goes into the folder as
    // found, in the case that folder has on disk.
    const size_t slash = path.size() > 1 ? path.rfind('/', path.size() - 2) : std::string::npos;
    if (slash == std::string::npos || slash == 0 || slash < root.size()) return path;
    return MatchCase(path.substr(0, slash), root) + path.substr(slash);
}

// The root MatchCase keeps as given for a path in the folder: the folder
// with one slash.
std::string AreaRoot(const std::string& folder)
{
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return WithSlash(root);
}

// A listed path (a file picked in a dialog, a folder the game named for its
// saves) in the case it has on disk, while that is still listed.
// Mend, as for MatchCase's root: a whole entry holds its path in every case,
// but a folder's entry only in its own, and matched from the top of the disk
// a name missing under it went on to the folder beside it that differs only
// in case ("MODS/f.txt" for "mods/f.txt" under "mods/"), which is not listed.
std::string MatchCaseListed(const PathWhitelistEntry* list, const std::string& path)
{
    const std::string matched = MatchCase(path);
    return Path_IsWhitelisted(list, matched.c_str()) ? matched : path;
}

bool Put(char* out, int32_t capacity, const std::string& text)
{
    if (capacity <= 0) return false;
    if (text.size() + 1 > size_t(capacity)) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// Letter cases of every script, whatever the user's or the process's locale:
// paths compare as the file system folds them, not only in ASCII.
locale_t FoldingLocale()
{
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0)) l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0)) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

}  // namespace

// Code points of a UTF-8 text, lower-cased; invalid bytes stand for themselves.
std::u32string Path_Folded(const char* text)
{
    locale_t locale = FoldingLocale();
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t c = *p;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= (0x3F >> extra);
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) c = (c << 6) | (*p & 0x3F);
        out.push_back(locale != static_cast<locale_t>(0) ? char32_t(towlower_l(wint_t(c), locale))
                                                         : char32_t(std::towlower(wint_t(c))));
    }
    return out;
}

namespace {

bool RegularFile(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void Path_ToOnDisk(char* out, int32_t capacity, const char* path)
{
    Put(out, capacity, MatchCase(Slashes(path)));
}

// ---- Allowed paths ------------------------------------------------------------------

void Path_AddToWhitelist(PathWhitelistEntry** list, const char* text, bool isPrefix)
{
    if (!list || !text) return;
    auto* entry = static_cast<PathWhitelistEntry*>(KW_ALLOC(sizeof(PathWhitelistEntry)));
    entry->text = KW_COPY_TEXT(Slashes(text).c_str());
    entry->isPrefix = isPrefix;
    entry->next = *list;
    *list = entry;
}

bool Path_IsWhitelisted(const PathWhitelistEntry* list, const char* path)
{
    if (!path) return false;
    const std::string normal = Slashes(path);
    for (const PathWhitelistEntry* e = list; e; e = e->next) {
        if (e->isPrefix) {
            if (normal.compare(0, std::strlen(e->text), e->text) == 0) return true;
        } else if (Path_Folded(e->text) == Path_Folded(normal.c_str())) {
            return true;
        }
    }
    return false;
}

bool Path_IsUnderWhitelistedPrefix(const PathWhitelistEntry* list, const char* path)
{
    if (!path) return false;
    const std::string normal = Slashes(path);
    for (const PathWhitelistEntry* e = list; e; e = e->next)
        if (e->isPrefix && normal.compare(0, std::strlen(e->text), e->text) == 0) return true;
    return false;
}

void Path_ClearWhitelists()
{
    for (PathWhitelistEntry** list : {&ReadWhitelist, &WriteWhitelist}) {
        while (PathWhitelistEntry* e = *list) {
            *list = e->next;
            KW_FREE(e->text);
            KW_FREE(e);
        }
    }
}

// ---- Translations -------------------------------------------------------------------

void Path_MapToProgramDir(char* out, int32_t capacity, const char* path)
{
    if (capacity > 0) out[0] = 0;
    if (!path || capacity <= 0) return;
    const std::string full = FullPath(path);
    const std::string program = WithSlash(Runner_ProgramDirectory());
    const char* working = GameValues.workingDirectory;
    std::string rest;
    std::string result;
    if (InsideRoot(full, CurrentFolder(), &rest)) {
        std::string inProgram;
        result = MatchCase(InsideRoot(full, program, &inProgram) ? full : program + rest, AreaRoot(program));
    } else if (working && *working && InsideRoot(full, Slashes(working), &rest)) {
        result = MatchCase(program + rest, AreaRoot(program));
    } else if (Path_IsWhitelisted(ReadWhitelist, full.c_str())) {
        result = MatchCaseListed(ReadWhitelist, full);
    } else {
        return;
    }
    Put(out, capacity, result);
}

namespace {

void MapToSaveArea(char* out, int32_t capacity, const char* path, bool report);

}  // namespace

void Path_MapToSaveArea(char* out, int32_t capacity, const char* path) { MapToSaveArea(out, capacity, path, true); }

char* File_ReadFromSaveAreaSilently(const char* name, uint32_t* size)
{
    char path[FILE_PATH_CAPACITY];
    MapToSaveArea(path, sizeof path, name, false);
    return File_ReadWhole(path, size);
}

bool File_ExistsInSaveAreaSilently(const char* name)
{
    char path[FILE_PATH_CAPACITY];
    MapToSaveArea(path, sizeof path, name, false);
    return File_CanOpen(path);
}

namespace {

// `report`: a save says where it was refused or redirected; a read does not.
void MapToSaveArea(char* out, int32_t capacity, const char* path, bool report)
{
    if (capacity > 0) out[0] = 0;
    if (!path || capacity <= 0) return;
    const std::string full = FullPath(path);
    const std::string save = Runner_SaveAreaPrefix();
    const char* working = GameValues.workingDirectory;
    const bool listed = Path_IsWhitelisted(WriteWhitelist, full.c_str());
    std::string rest;
    std::string result;
    bool warn = listed;
    // The save area is looked at first: it may lie inside the working
    // folder (a game started from the home folder), and a path already in it
    // must not be moved into it a second time.
    // Without a save area (no game name, or one that leaves the data folder)
    // only a listed path is written: an empty area would place every name
    // in the working folder, beside the program, and every other path on the
    // disk "begins" with it.
    if (!save.empty() && InsideRoot(full, save, &rest)) {
        result = MatchCase(full, AreaRoot(save));
    } else if (!save.empty() && InsideRoot(full, CurrentFolder(), &rest)) {
        result = MatchCase(WithSlash(save) + rest, AreaRoot(save));
    } else if (!save.empty() && working && *working && InsideRoot(full, Slashes(working), &rest)) {
        result = MatchCase(WithSlash(save) + rest, AreaRoot(save));
    } else if (listed) {
        result = MatchCaseListed(WriteWhitelist, full);
        warn = false;
    } else {
        if (report) RunnerConsole->Print("Error! not allowing save with filename '%s'\n", full.c_str());
        return;
    }
    if (!Put(out, capacity, result)) {
        if (report) RunnerConsole->Print("Error! not allowing save with filename '%s'\n", full.c_str());
        return;
    }
    if (warn && report) RunnerConsole->Print("Warning! Save location - redirected to: '%s'\n", out);
}

}  // namespace

// ---- Whole files --------------------------------------------------------------------

char* File_ReadWhole(const char* path, uint32_t* size)
{
    if (!path || !*path) return nullptr;
    // Not blocking: opening a FIFO would wait for a writer for good. A
    // regular file reads the same either way.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    // The readers hold the length as a signed 32-bit size (buffers, text
    // files, saved games): a longer file would reach them as a negative
    // length, and their copies would overrun what they made of it, so it is
    // not read at all.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX) {
        close(fd);
        return nullptr;
    }
    const size_t length = size_t(st.st_size);
    // The block is zeroed first: a file that gives fewer bytes than its size
    // (it shrank meanwhile, or a read failed part way) reads as what it gave
    // followed by zeros, at the length it had when it was opened.
    char* block = static_cast<char*>(MemoryManager_AllocBlock(length + 1, __FILE__, __LINE__, true));
    size_t done = 0;
    while (done < length) {
        const ssize_t n = read(fd, block + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    if (size) *size = uint32_t(length);
    return block;
}

bool File_CanOpen(const char* path)
{
    if (!path || !*path) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool regular = RegularFile(fd);
    close(fd);
    return regular;
}

FILE* File_OpenUtf8(const char* path, const char* mode)
{
    if (!path || !mode) return nullptr;
    return std::fopen(path, mode);
}

char* File_ReadFromSaveArea(const char* name, uint32_t* size)
{
    char path[FILE_PATH_CAPACITY];
    Path_MapToSaveArea(path, sizeof path, name);
    return File_ReadWhole(path, size);
}

char* File_ReadFromProgramDir(const char* name, uint32_t* size)
{
    char path[FILE_PATH_CAPACITY];
    Path_MapToProgramDir(path, sizeof path, name);
    return File_ReadWhole(path, size);
}

bool File_ExistsInSaveArea(const char* name)
{
    char path[FILE_PATH_CAPACITY];
    Path_MapToSaveArea(path, sizeof path, name);
    return File_CanOpen(path);
}

bool File_ExistsInProgramDir(const char* name)
{
    char path[FILE_PATH_CAPACITY];
    Path_MapToProgramDir(path, sizeof path, name);
    return File_CanOpen(path);
}

namespace {

// Writes the bytes to the descriptor; false (errno set) when it cannot.
bool WriteAll(int fd, const char* p, size_t length)
{
    size_t done = 0;
    while (p && done < length) {
        const ssize_t n = write(fd, p + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The file a write to the path reaches: the path itself, or for a symbolic
// link the end of its chain of links, as opening the link for writing reaches
// it (a link to nothing names the file that write makes). False, errno set,
// for a chain longer than the system follows or a name that cannot be read.
bool WriteTarget(const char* path, std::string* target)
{
    constexpr int MostLinksFollowed = 40;  // the system's own bound (ELOOP past it)
    std::string at = path;
    for (int links = 0; links <= MostLinksFollowed; ++links) {
        char text[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), text, sizeof text);
        if (length < 0) {
            // Not a link (EINVAL), or nothing there yet (ENOENT): the file itself.
            if (errno != EINVAL && errno != ENOENT) return false;
            *target = at;
            return true;
        }
        if (size_t(length) >= sizeof text) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(text, size_t(length));
        // A relative link is read from the folder the link is in.
        const size_t slash = at.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = at.substr(0, slash + 1) + next;
        at = next;
    }
    errno = ELOOP;
    return false;
}

// The file written as opening it for writing ("wb") writes it: through its
// links, into the file itself, so that its owner, its permissions and its
// other names stay; made new when it is not there. It gets what `fill`
// writes to the descriptor and ends where the writing ended; false (errno
// set) when it cannot be opened or written. The new bytes go over the old
// ones before the rest is cut away, where "wb" empties the file first: a
// file copied onto itself keeps its bytes, as a replaced one does.
template <class Fill>
bool WriteInPlace(const std::string& target, Fill fill)
{
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = fill(fd);
    int error = errno;
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ftruncate(fd, end) != 0) {
        if (ok) error = errno;
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    errno = error;
    return ok;
}

// The bytes of the descriptor, from its start, written to the descriptor `to`.
bool CopyDescriptor(int from, int to)
{
    if (lseek(from, 0, SEEK_SET) != 0) return false;
    char block[4096];
    for (;;) {
        const ssize_t n = read(from, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, block, size_t(n))) return false;
    }
}

// The path with every folder that exists resolved as the system resolves it
// (links followed), the part not made yet appended as it is. A link at its
// end is followed to its target whether that target is made or not: opening
// the path for writing makes the target. (Mend: such a link was taken as a
// file of the link's own folder, so a file it made inside the save folder
// was counted outside it.)
std::string ResolvedAsFarAsItExists(const std::string& spelt)
{
    std::string full;
    if (!WriteTarget(spelt.c_str(), &full)) full = spelt;
    std::string at = full;
    while (!at.empty()) {
        if (char* real = realpath(at.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved + full.substr(at.size());
        }
        const size_t slash = at.rfind('/');
        if (slash == std::string::npos) break;
        at.resize(slash);
    }
    return full;
}

constexpr const char* WriteTemporaryMark = ".lawnsiege-saving-";
constexpr size_t WriteTemporaryTail = 6;  // mkostemp's six letters or digits

// Mend: the new file was "<file>.saving-" and six letters or digits, a name
// a player's own copy may have ("lssavefile.sav.saving-backup"), and the next
// start's sweep of interrupted saves deleted such copies. It is hidden and
// carries the program's own mark.
std::string WriteTemporaryPattern(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, name) + "." + target.substr(name) + WriteTemporaryMark +
           std::string(WriteTemporaryTail, 'X');
}

// The file at the path gets what `fill` writes to the descriptor it is given.
template <class Fill>
bool WriteReplacing(const char* path, Fill fill)
{
    if (!path || !*path || File_WriteHeldBack(path)) return false;
    File_CreatePathFolders(path);
    // Mend: the file is replaced by renaming a new one onto it, which would
    // put a plain file in place of a symbolic link (a player's save kept
    // elsewhere behind a link lost its link, the file it named left as it
    // was). Opened for writing, the link is written through to its target: the
    // new file is made beside that target and renamed onto it, so the link
    // stays and a write cut short still leaves the target whole. The target's
    // folders are not made: opening it would not make them either.
    std::string target;
    if (!WriteTarget(path, &target)) return false;
    struct stat st;
    const bool replacing = stat(target.c_str(), &st) == 0;
    // A folder (or a device) where the file should be is not replaced.
    if (replacing && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
        return false;
    }
    // Mend, as for the link: the rename replaced a file the program may not
    // write (one read-only to it, or another user's), which opening it for
    // writing refuses. Such a file is not written. Whether it may be written
    // is asked as opening it asks, for the program's own user: a file only
    // its owner may not write (0466 of another user) is written, and so is
    // any file for the superuser.
    if (replacing && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    // The mark lets the next start find what an interrupted save left.
    std::string temporary = WriteTemporaryPattern(target);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    // Mend: with no new file beside it (a save in a folder the player may not
    // write, or behind a link into one) nothing was saved, where opening the
    // file writes into it. It is written in place then, as opening it would.
    if (fd < 0) return WriteInPlace(target, fill);
    bool ok = fill(fd);
    // A new file gets the permissions a plain new file would get. The mask is
    // read once, on the main thread's first save, as reading it means
    // changing it for a moment.
    static const mode_t mask = [] {
        const mode_t m = umask(022);
        umask(m);
        return m;
    }();
    // Mend: the new file took the permissions of a plain new file and the
    // writer's owner, where writing into the file keeps both (a private save
    // became readable by all, another user's save became the writer's). The
    // new file takes the old one's owner and permissions; where the owner
    // cannot be given away, the file is written in place from the new one, as
    // opening it would write it. A file with a second name (a damaged save
    // kept aside under it) gets its owner back too wherever it can, and is
    // replaced even where it cannot, so that the kept copy keeps its bytes.
    bool asItIs = true;
    struct stat made;
    if (ok && replacing) {
        const bool ownerKept = fstat(fd, &made) == 0 && ((made.st_uid == st.st_uid && made.st_gid == st.st_gid) ||
                                                          fchown(fd, st.st_uid, st.st_gid) == 0);
        asItIs = ownerKept || st.st_nlink > 1;
    }
    if (ok && asItIs) ok = fchmod(fd, replacing ? st.st_mode & 07777 : 0666 & ~mask) == 0;
    if (ok && asItIs) ok = fsync(fd) == 0;
    // A rename refused (another user's file in a folder that only lets owners
    // rename their files) is the same: the file is written in place.
    if (ok && asItIs && rename(temporary.c_str(), target.c_str()) == 0) {
        close(fd);  // its bytes are on the disk: fsync said so
        return true;
    }
    if (ok) ok = WriteInPlace(target, [&](int out) { return CopyDescriptor(fd, out); });
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = error;
    return ok;
}

}  // namespace

bool File_IsWriteTemporaryName(const char* name)
{
    if (!name || name[0] != '.') return false;
    const std::string text = name + 1;
    const size_t markLength = std::strlen(WriteTemporaryMark);
    if (text.size() <= markLength + WriteTemporaryTail) return false;  // a file's name before the mark
    const size_t mark = text.size() - WriteTemporaryTail - markLength;
    if (text.compare(mark, markLength, WriteTemporaryMark) != 0) return false;
    for (size_t i = mark + markLength; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool File_WriteWholeAt(const char* path, const void* bytes, uint32_t length)
{
    return WriteReplacing(path, [&](int fd) { return WriteAll(fd, static_cast<const char*>(bytes), length); });
}

bool File_WriteStreamAt(const char* path, std::FILE* source)
{
    return WriteReplacing(path, [&](int fd) {
        char block[4096];
        size_t n = 0;
        while (source && (n = std::fread(block, 1, sizeof block, source)) > 0)
            if (!WriteAll(fd, block, n)) return false;
        return true;
    });
}

bool File_WriteWhole(const char* name, const void* bytes, uint32_t length)
{
    char path[FILE_PATH_CAPACITY];
    Path_MapToSaveArea(path, sizeof path, name);
    return File_WriteWholeAt(path, bytes, length);
}

bool File_DeleteInSaveArea(const char* name)
{
    char path[FILE_PATH_CAPACITY];
    Path_MapToSaveArea(path, sizeof path, name);
    return path[0] && !File_WriteHeldBack(path) && unlink(path) == 0;
}

// Mend: a second copy's notice says it will not save, but only the
// asynchronous saver held back, and the game's other writes (game_save, the
// buffer, text, binary and INI files, copies, renames, deletions) went on
// over the first copy's files. Whether the path lies in the save area is
// asked both as it is spelt (made absolute, "." and ".." taken out) and as
// the system resolves it, so that neither a link nor a climb reaches past it.
bool File_WriteHeldBack(const char* path)
{
    if (SaveArea_WritesAllowed() || !File_LiesInSaveArea(path)) return false;
    errno = EBUSY;
    return true;
}

namespace {

// The path made absolute with its parts as they are spelt: the system
// resolves a ".." after a link from the folder the link leads to, where
// taking it out of the spelling goes back past the link's own name.
std::string AbsoluteAsSpelt(const char* path)
{
    const std::string spelt = Slashes(path);
    if (spelt[0] == '/') return spelt;
    const std::string folder = CurrentFolder();
    return folder.empty() ? FullPath(path) : folder + "/" + spelt;
}

// What writing the path reaches (through its links, as opening it for writing
// follows them): the nearest of it that exists, resolved (its real path, or
// the whole target when it exists), and the part not made yet after it, its
// empty and "." parts dropped. False when not even "/" can be resolved.
bool NearestExisting(const char* path, std::string* existing, std::string* rest)
{
    const std::string spelt = AbsoluteAsSpelt(path);
    std::string target;
    if (!WriteTarget(spelt.c_str(), &target)) target = spelt;
    for (std::string at = target;;) {
        if (char* real = realpath(at.empty() ? "/" : at.c_str(), nullptr)) {
            *existing = real;
            std::free(real);
            rest->clear();
            for (size_t start = at.size(); start < target.size();) {
                size_t end = target.find('/', start);
                if (end == std::string::npos) end = target.size();
                const std::string part = target.substr(start, end - start);
                if (!part.empty() && part != ".") *rest += "/" + part;
                start = end + 1;
            }
            return true;
        }
        if (at.empty()) return false;
        at.resize(at.rfind('/') == std::string::npos ? 0 : at.rfind('/'));
    }
}

// Whether the resolved path, or a folder above it, is the one of `root`'s
// device and inode.
bool AtOrUnder(std::string at, const struct stat& root)
{
    for (;;) {
        struct stat st;
        if (stat(at.empty() ? "/" : at.c_str(), &st) == 0 && st.st_dev == root.st_dev && st.st_ino == root.st_ino)
            return true;
        if (at.empty() || at == "/") return false;
        at.resize(at.rfind('/'));
    }
}

}  // namespace

bool File_LiesIn(const char* path, const char* folder)
{
    if (!path || !*path || !folder || !*folder) return false;
    const std::string root = FullPath(folder);
    const std::string full = FullPath(path);
    std::string rest;
    // Mend: as the system resolves it, the path was resolved from its
    // spelling with "." and ".." taken out, so a ".." behind a link to a
    // folder of the save folder ("<link>/../new.txt") was counted where the
    // link lies, and a file it made in the save folder counted outside it.
    // The part not made yet is taken as it is spelt, "." and ".." resolved.
    if (InsideRoot(full, root, &rest) ||
        InsideRoot(FullPath(ResolvedAsFarAsItExists(AbsoluteAsSpelt(path)).c_str()), ResolvedAsFarAsItExists(root),
                   &rest))
        return true;
    // Mend: a path is no proof of where a folder is. Reached through another
    // mount of the folder (a bind mount of the save folder), a name not made
    // yet was taken for one outside it, and written into it. The nearest of
    // it that exists is judged by its device and inode, and so is every
    // folder above it.
    struct stat rootStatus;
    std::string existing;
    return stat(root.c_str(), &rootStatus) == 0 && S_ISDIR(rootStatus.st_mode) &&
           NearestExisting(path, &existing, &rest) && AtOrUnder(existing, rootStatus);
}

bool File_NearestExistingStatus(const char* path, struct stat* status)
{
    std::string existing, rest;
    return path && *path && NearestExisting(path, &existing, &rest) && stat(existing.c_str(), status) == 0;
}

bool File_SameTarget(const char* a, const char* b)
{
    if (!a || !*a || !b || !*b) return false;
    std::string existing[2], rest[2];
    struct stat st[2];
    for (int i = 0; i < 2; ++i)
        if (!NearestExisting(i == 0 ? a : b, &existing[i], &rest[i]) || stat(existing[i].c_str(), &st[i]) != 0)
            return false;
    return st[0].st_dev == st[1].st_dev && st[0].st_ino == st[1].st_ino && rest[0] == rest[1];
}

bool File_LiesInSaveArea(const char* path) { return File_LiesIn(path, Runner_SaveAreaPrefix()); }

void File_CreatePathFolders(const char* path)
{
    if (!path || File_WriteHeldBack(path)) return;
    const std::string normal = Slashes(path);
    const size_t slash = normal.rfind('/');
    if (slash == std::string::npos || slash == 0 || normal.size() >= size_t(FILE_PATH_CAPACITY)) return;
    Directory_CreateRecursive(normal.substr(0, slash).c_str());
}

void Options_PlatformHook() {}
