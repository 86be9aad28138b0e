#include "engine/runner/at_sign_files.h"

#include <sys/stat.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/path_parts.h"
#include "engine/os/file_system.h"
#include "engine/runner/command_line.h"
#include "engine/services/runner_paths.h"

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

// Files by what they are (device and inode), whatever names reach them.
using FileIdentities = std::vector<std::pair<dev_t, ino_t>>;

void AddIdentity(FileIdentities& files, const char* path)
{
    struct stat st;
    if (path && *path && stat(path, &st) == 0) files.emplace_back(st.st_dev, st.st_ino);
}

// The program's own files for this run: its game's data file and the debug
// information read beside it (the data file's name with ".vtdebug"), the
// program itself, and every file the command line names (the game to return
// to, the recording, the logs, the profile, the memory log, and any other
// token that names a file, which the game may read).
FileIdentities FilesOfTheRun(const char* gamePath)
{
    FileIdentities files;
    AddIdentity(files, gamePath);
    std::string debugInformation = gamePath;
    if (const size_t dot = debugInformation.rfind('.'); dot != std::string::npos)
        AddIdentity(files, debugInformation.replace(dot, std::string::npos, ".vtdebug").c_str());
    AddIdentity(files, Runner_ExecutablePath());
    const std::initializer_list<const char*> named = {ReturnGamePath,   InputRecordPath,           InputPlaybackPath,
                                                      ProfileDumpPath,  Console_DebugOutputFile(), Console_OutputFile(),
                                                      MemLog_Path()};
    for (const char* path : named) AddIdentity(files, path);
    for (int i = 0; i < CommandLine_ParameterCount(); ++i) AddIdentity(files, CommandLine_ParameterAt(i));
    return files;
}

void VisitFilePassingOver(const char* name, void* context)
{
    const auto& passedOver = *static_cast<const FileIdentities*>(context);
    struct stat st;
    if (lstat(name, &st) != 0) return;
    for (const auto& [device, inode] : passedOver)
        if (st.st_dev == device && st.st_ino == inode) return;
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
    // Mend: the moves took the program's own files of that folder too: an
    // archive whose name holds an at sign was moved away before it was read
    // (every start then failed to find the game), and a log or memory log
    // named so was cut in two, its first lines moved and the rest written
    // under its name. The files of the run are passed over.
    FileIdentities passedOver = FilesOfTheRun(gamePath);
    OS_ForEachPlainFile(".", VisitFilePassingOver, &passedOver);
    return true;
}
