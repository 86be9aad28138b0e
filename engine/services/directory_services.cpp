#include "engine/services/directory_services.h"

#include <dirent.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/base/user_environment.h"
#include "engine/graphics/messages.h"
#include "engine/os/process.h"
#include "engine/os/window.h"
#include "engine/services/file_io.h"
#include "engine/world/archive.h"

namespace {

char* tempDirText = nullptr;
bool tempDirOurs = false;  // the folder was made by this run
pid_t tempDirMaker = 0;    // the process that made it

// Mend: a process that ended without its shutdown (a start that failed for
// want of a game, a fatal error, no graphics device: each leaves through the
// runner's exit at once) left its empty folder in TMPDIR. The folder goes
// at any exit of the process that made it; a child forked from it (a death
// test's, one about to run another program) leaves it to its maker.
void DeleteTempDirAtProcessExit()
{
    if (tempDirMaker == getpid()) TempDir_DeleteAtExit();
}

char* Copy(const std::string& s) { return KW_COPY_TEXT(s.c_str()); }

// Arguments split at blanks; double quotes group blanks into one argument.
std::vector<std::string> SplitArguments(const char* text)
{
    std::vector<std::string> out;
    if (!text) return out;
    std::string current;
    bool quoted = false, any = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            any = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (any) out.push_back(current);
            current.clear();
            any = false;
        } else {
            current += *p;
            any = true;
        }
    }
    if (any) out.push_back(current);
    return out;
}

bool Spawn(const std::vector<std::string>& arguments, const char* directory, pid_t* pid)
{
    if (arguments.empty() || arguments[0].empty()) return false;
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (directory && *directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
    // The user's environment: what the program set for its own libraries stays its own.
    std::vector<char*> environment = UserEnvironment_Get();
    // The signals as the game was started with them: a broken pipe the game
    // ignores for its own close ends the program as it would have.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const bool signalsSet = OS_SetSpawnStartSignals(&attributes);
    const int failed = signalsSet ? posix_spawnp(pid, argv[0], &actions, &attributes, argv.data(), environment.data())
                                  : EINVAL;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

// A program that is not waited for is reaped by a thread of its own when it
// ends, so it leaves no zombie behind.
void ReapLater(pid_t pid)
{
    try {
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

// "http://...", "mailto:...": a scheme of two or more characters and a colon
// ("C:" is a drive).
bool IsAddress(const char* text)
{
    const char* p = text;
    if (!std::isalpha(static_cast<unsigned char>(*p))) return false;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.') ++p;
    return *p == ':' && p - text >= 2;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path) == 0 ? 0 : -1; }

const char* LastSeparator(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    return slash > backslash ? slash : backslash;
}

}  // namespace

bool Shell_Execute(const char* file, const char* parameters, const char* directory)
{
    if (!file || !*file) return false;
    std::vector<std::string> arguments;
    if (IsAddress(file)) {
        arguments = {"xdg-open", file};
    } else {
        // As the shell does: a program is run with the parameters, any other
        // document opened with the desktop's choice, and a name that is there
        // neither in the folder nor, as a bare name, on the search path fails
        // (the opener would only report it once the game had been told yes).
        std::string where = file[0] == '/' || !directory || !*directory ? std::string(file)
                                                                         : std::string(directory) + "/" + file;
        // A script names a file with "\" and in any letter case, as on the
        // desktop it was written for: what is opened is the file on disk.
        char onDisk[4096];
        Path_ToOnDisk(onDisk, sizeof onDisk, where.c_str());
        if (*onDisk) where = onDisk;
        struct stat st;
        const bool bare = std::strchr(file, '/') == nullptr && std::strchr(file, '\\') == nullptr;
        bool program = true;
        if (stat(where.c_str(), &st) == 0) {
            program = S_ISREG(st.st_mode) && access(where.c_str(), X_OK) == 0;
            if (program) arguments.push_back(where);
            else arguments = {"xdg-open", where};
        } else if (bare) {
            arguments.push_back(file);  // looked for on the search path
        } else {
            return false;
        }
        if (program)
            for (std::string& a : SplitArguments(parameters)) arguments.push_back(a);
    }
    pid_t pid;
    if (!Spawn(arguments, directory, &pid)) return false;
    ReapLater(pid);
    return true;
}

bool Process_Run(const char* program, const char* arguments, const char* directory, bool wait)
{
    if (!program) return false;
    std::vector<std::string> argv = {program};
    for (std::string& a : SplitArguments(arguments)) argv.push_back(a);
    pid_t pid;
    if (!Spawn(argv, directory, &pid)) return false;
    if (!wait) {
        ReapLater(pid);
        return true;
    }
    for (;;) {
        int status;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        // Mend: the wait heard no close signal (SIGTERM, SIGINT), and a
        // program that did not end kept the game from ending but by being
        // killed. A close ends the wait, as it ends a box's; the program runs
        // on, reaped when it ends.
        if (OS_CloseSignalled()) {
            ReapLater(pid);
            break;
        }
        Messages_Pump();
        usleep(50000);
    }
    return true;
}

// ---- Temporary folder ---------------------------------------------------------------

const char* TempDir_Refresh()
{
    TempDir_DeleteAtExit();
    const char* base = std::getenv("TMPDIR");
    if (!base || !*base) base = "/tmp";
    std::string name = GameName && *GameName ? GameName : "lawnsiege";
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    std::string pattern = std::string(base) + "/" + name + "-XXXXXX";
    if (mkdtemp(pattern.data())) {
        tempDirOurs = true;
        tempDirMaker = getpid();
        static const bool atExit = std::atexit(DeleteTempDirAtProcessExit) == 0;
        (void)atExit;
    } else {
        pattern = base;
        tempDirOurs = false;
    }
    KW_FREE(tempDirText);
    tempDirText = Copy(pattern);
    return tempDirText;
}

const char* TempDir_Init() { return TempDir_Refresh(); }

const char* TempDir_Get() { return tempDirText ? tempDirText : ""; }

void TempDir_DeleteAtExit()
{
    if (tempDirText && tempDirOurs) Directory_DeleteTree(tempDirText);
    tempDirOurs = false;
}

// ---- Directories --------------------------------------------------------------------

char* Directory_GetCurrent()
{
    char folder[4096];
    return Copy(getcwd(folder, sizeof folder) ? folder : "");
}

bool File_Exists(const char* path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && !S_ISCHR(st.st_mode) &&
           !S_ISBLK(st.st_mode);
}

bool Directory_Exists(const char* path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool Directory_Create(const char* path) { return path && *path && mkdir(path, 0777) == 0; }

bool Directory_CreateRecursive(const char* path)
{
    if (!path || !*path) return false;
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p.back() == '/') p.pop_back();
    // Two characters or fewer stand for a drive ("C:"): nothing to create.
    if (p.size() <= 2) return true;
    if (Directory_Exists(p.c_str())) return true;
    char* parent = Path_GetDirectory(p.c_str());
    const bool hasParent = parent && *parent && p != parent;
    // A folder made meanwhile by another program counts as made. Where one
    // cannot be made, errno keeps the creation's own reason.
    int error = ENOENT;
    const auto make = [&error](const char* folder) {
        if (Directory_Create(folder)) return true;
        error = errno;
        // Mend: a file where a folder of the path should be gave "File
        // exists", where writing into the path then says "Not a directory":
        // the true reason. Mend: a link there that leads nowhere (or round in
        // a loop) was said "Not a directory" too, where writing through it
        // says why it leads nowhere ("No such file or directory").
        struct stat st;
        if (error == EEXIST && !Directory_Exists(folder)) error = stat(folder, &st) != 0 ? errno : ENOTDIR;
        return Directory_Exists(folder);
    };
    bool ok = false;
    if (hasParent) {
        ok = Directory_CreateRecursive(parent);
        if (!ok) error = errno;
        else ok = make(p.c_str());
    }
    // A folder just under "/" has the empty parent here; the root stands where
    // a drive would, so it is made rather than refused as a relative name is.
    else if (p[0] == '/') ok = make(p.c_str());
    KW_FREE(parent);
    if (!ok) errno = error;
    return ok;
}

void Directory_DeleteRecursive(const char* path)
{
    if (path) Directory_DeleteTree(path);
}

bool Directory_DeleteTree(const char* path)
{
    if (!Directory_Exists(path)) return false;
    return nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

// ---- Path splitting -----------------------------------------------------------------

char* Path_GetDirectory(const char* path)
{
    if (!path) return Copy("");
    const char* last = LastSeparator(path);
    if (!last || last == path) return Copy("");
    return Copy(std::string(path, size_t(last - path)));
}

char* Path_GetFileName(const char* path)
{
    if (!path) return Copy("");
    const char* last = LastSeparator(path);
    return Copy(last ? last + 1 : path);
}

// A point inside a folder name starts no extension ("a.b/c" has none): the
// legacy sounds route on this text, and a separator in it is never a file type.
char* Path_GetExtension(const char* path)
{
    if (!path) return Copy("");
    const char* dot = std::strrchr(path, '.');
    const char* last = LastSeparator(path);
    if (!dot || (last && dot < last)) return Copy("");
    return Copy(dot);
}

char* Path_GetDrive(const char* path)
{
    if (path && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':')
        return Copy(std::string(path, 2));
    return Copy("");
}

void Path_RemoveTrailingBackslash(char* path)
{
    if (!path) return;
    const size_t n = std::strlen(path);
    if (n >= 2 && path[n - 1] == '\\') path[n - 1] = 0;
}

// ---- Finding files ------------------------------------------------------------------

int32_t File_GetAttributes(const char* path)
{
    if (!path || !*path) return 0;
    struct stat st;
    if (stat(path, &st) != 0) return 0;
    int32_t bits = 0;
    // No file carries the archive mark (32): the file system here keeps no
    // backup mark to read it from, and a hidden read-only file gives 3.
    if (S_ISDIR(st.st_mode)) bits |= FILE_ATTR_DIRECTORY;
    // Read-only is the file's own mark, whoever asks (root may write
    // anything): its owner may not write it.
    if ((st.st_mode & S_IWUSR) == 0) bits |= FILE_ATTR_READONLY;
    const char* last = LastSeparator(path);
    const char* name = last ? last + 1 : path;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) bits |= FILE_ATTR_HIDDEN;
    return bits & 0x37;
}

namespace {

// A mask as the listing of the platform the games were made for reads it:
// letters in either case (beyond ASCII too, as paths compare here); '*' any
// run of characters; '?' one character (a letter of several UTF-8 bytes is
// one), or none where the name has a dot or has ended; a '.' before a
// wildcard or at the mask's end also matches the name's end, and a '*' before
// a '.' stops at the name's last dot. So "*.*" is every name, "*." every name
// without a dot, "save.*" "save" too and "slot?.txt" "slot.txt"; '[' is a
// plain character.
// (A glob would hide every name without a dot from "*.*": README, a save "slot".)
class ListingMask {
public:
    explicit ListingMask(const std::string& text)
    {
        const std::u32string mask = Path_Folded(text.c_str());
        for (size_t k = 0; k < mask.size(); ++k) {
            const char32_t c = mask[k], next = k + 1 < mask.size() ? mask[k + 1] : 0;
            if (c == '*') tokens.push_back(next == '.' ? STAR_TO_LAST_DOT : STAR);
            else if (c == '?') tokens.push_back(ONE_OR_NONE);
            else if (c == '.' && (next == '?' || next == '*' || next == 0)) tokens.push_back(DOT_OR_END);
            else tokens.push_back(int64_t(c));
        }
    }

    bool Matches(const char* text)
    {
        name = Path_Folded(text);
        length = name.size();
        const size_t dot = name.rfind(U'.');
        lastDot = dot != std::u32string::npos ? dot : length;
        // Each (token, character) pair is tried once, however many stars.
        seen.assign((tokens.size() + 1) * (length + 1), 0);
        return From(0, 0);
    }

private:
    enum : int64_t { STAR = -1, STAR_TO_LAST_DOT = -2, ONE_OR_NONE = -3, DOT_OR_END = -4 };

    bool From(size_t t, size_t n)
    {
        char& state = seen[t * (length + 1) + n];
        if (state == 0) state = Step(t, n) ? 1 : 2;
        return state == 1;
    }

    bool Step(size_t t, size_t n)
    {
        if (t == tokens.size()) return n == length;
        switch (tokens[t]) {
        case STAR:
        case STAR_TO_LAST_DOT: {
            const size_t last = tokens[t] == STAR || lastDot < n ? length : lastDot;
            for (size_t end = n; end <= last; ++end)
                if (From(t + 1, end)) return true;
            return false;
        }
        case ONE_OR_NONE:
            if (n == length || name[n] == '.') {
                while (t < tokens.size() && tokens[t] == ONE_OR_NONE) ++t;
                return From(t, n);
            }
            return From(t + 1, n + 1);
        case DOT_OR_END:
            if (n < length && name[n] == '.') return From(t + 1, n + 1);
            return n == length && From(t + 1, n);
        default: return n < length && int64_t(name[n]) == tokens[t] && From(t + 1, n + 1);
        }
    }

    std::vector<int64_t> tokens;  // a folded code point, or one of the wildcards above
    std::u32string name;
    size_t length = 0, lastDot = 0;
    std::vector<char> seen;  // per (token, character): 0 not tried, 1 matches, 2 does not
};

}  // namespace

void File_FindFirst(FileFindAdd add, void* list, const char* firstMask, const char* secondMask, double filter)
{
    if (!add) return;
    const int32_t wanted = int32_t(std::nearbyint(filter));
    for (const char* mask : {firstMask, secondMask}) {
        if (!mask || !*mask) continue;
        std::string m = mask;
        for (char& c : m)
            if (c == '\\') c = '/';
        const size_t slash = m.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : m.substr(0, slash));
        ListingMask pattern(slash == std::string::npos ? m : m.substr(slash + 1));
        DIR* dir = opendir(folder.c_str());
        if (!dir) continue;
        while (dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            if (!pattern.Matches(name)) continue;
            const int32_t attributes = File_GetAttributes((folder + "/" + name).c_str());
            const bool taken = (attributes & FILE_ATTR_DIRECTORY)
                                   ? (wanted & FILE_ATTR_DIRECTORY) != 0
                                   : ((wanted & ~FILE_ATTR_DIRECTORY) == 0 || (wanted & attributes & 0x37) != 0);
            if (taken) add(list, name);
        }
        closedir(dir);
    }
}
