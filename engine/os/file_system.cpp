#include "engine/os/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

bool OS_ForEachPlainFile(const char* folder, OsFileVisitor visit, void* context)
{
    DIR* directory = opendir(folder && *folder ? folder : ".");
    if (!directory) return false;
    const int folderFd = dirfd(directory);
    while (dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;  // hidden, and the . and .. entries
        struct stat status;
        // Symbolic links, devices and the like are the system's, not the package's.
        if (fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode)) continue;
        // Read-only is the file's own mark, whoever runs the program (root may
        // write anything, another user may not write what its owner may): its
        // owner may not write it, as the file attributes read it.
        if ((status.st_mode & S_IWUSR) == 0) continue;
        visit(entry->d_name, context);
    }
    closedir(directory);
    return true;
}

bool OS_CreateFolder(const char* path)
{
    if (!path || !*path) return false;
    if (mkdir(path, 0777) == 0) return true;
    struct stat status;
    return errno == EEXIST && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool OS_MoveFile(const char* from, const char* to)
{
    if (!from || !to) return false;
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}

int OS_OpenPlainFileForWriting(const char* path, bool empty)
{
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK a FIFO's open waits for a reader for good; with it,
    // one without a reader is refused (ENXIO) and one with a reader opens,
    // to be refused below.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (empty ? 0 : O_APPEND), 0666);
    if (fd < 0) {
        if (errno == ENXIO) errno = EINVAL;
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if ((empty && ftruncate(fd, 0) != 0) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Mend: the refusal of a FIFO or a socket (made after the start's check
// answered for the name) was said "Invalid argument", where the start and a
// recording say it is not a regular file.
std::string OS_PlainFileRefusalReason(int error)
{
    return error == EINVAL ? "not a regular file" : std::generic_category().message(error);
}

bool OS_WriteAll(int fd, const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

bool OS_CurrentFolder(char* out, size_t capacity)
{
    if (!out || capacity == 0) return false;
    if (getcwd(out, capacity)) return true;
    out[0] = '\0';
    return false;
}

namespace {

// The account's home in the password database, "" when it has none there
// (or none that is an absolute path).
std::string AccountHome()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    for (;;) {
        passwd entry;
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') return {};
        return found->pw_dir;
    }
}

}  // namespace

bool OS_UserDataFolder(char* out, size_t capacity)
{
    if (!out || capacity == 0) return false;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Mend: without HOME (a service, a cron job, a cleared environment) there
    // was no save folder at all, and every start was a new game. "~" is the
    // account's home, as the base-directory convention's users take it: the
    // password database's when HOME is unset or empty. A relative HOME is
    // ignored as a relative XDG_DATA_HOME is (taken as it was, the save folder
    // could not be made and the game never saved).
    std::string account;
    if (!(dataHome && dataHome[0] == '/') && !(home && home[0] == '/')) {
        account = AccountHome();
        home = account.c_str();
    }
    int written = -1;
    // Only an absolute path names the folder: a relative one is ignored, as
    // the base-directory convention says, like an empty one. (Mend: taken as
    // it was, a save's path held the relative prefix twice or could not be
    // written, and the next start never found the save.)
    if (dataHome && dataHome[0] == '/')
        written = std::snprintf(out, capacity, "%s", dataHome);
    else if (home && home[0] == '/')
        written = std::snprintf(out, capacity, "%s/.local/share", home);
    if (written < 0 || size_t(written) >= capacity) {
        out[0] = '\0';
        return false;
    }
    return true;
}
