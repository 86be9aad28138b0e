#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/os/environment.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/services/directory_services.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/services/runner_paths.h"

namespace {

// A file found through the existence tests has a path they could take; a
// folder, a search mask or a new name goes straight to the system, which
// takes paths up to its own limit.
constexpr int32_t FoundPathSize = FILE_PATH_CAPACITY;
constexpr int32_t PathSize = SYSTEM_PATH_CAPACITY;

// The names of the current file search, in the order found, each once.
std::vector<std::string> FindList;
size_t FindIndex = 0;
bool FindActive = false;

int (*ParameterCountSource)() = nullptr;
const char* (*ParameterAtSource)(int) = nullptr;

void SetText(RValue& result, const char* text)
{
    Value_Clear(&result);
    Value_SetString(&result, text ? text : "");
}

// Takes ownership of a memory-manager text.
void SetOwnedText(RValue& result, char* text)
{
    SetText(result, text);
    if (text) KW_FREE(text);
}

void FindAddUnique(void*, const char* name)
{
    if (!name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
    for (const std::string& known : FindList)
        if (known == name) return;
    FindList.emplace_back(name);
}

// The name translated to where it is read from: the save area when it is
// there, else the program directory when it is there; "" when nowhere.
std::string FoundPath(const char* name)
{
    char path[FoundPathSize];
    path[0] = 0;
    if (File_ExistsInSaveArea(name)) Path_MapToSaveArea(path, FoundPathSize, name);
    else if (File_ExistsInProgramDir(name)) Path_MapToProgramDir(path, FoundPathSize, name);
    return path;
}

void F_FileExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    const bool exists = name && (File_ExistsInSaveArea(name) || File_ExistsInProgramDir(name));
    result = Value_Real(exists ? 1.0 : 0.0);
}

void F_FileDelete(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    // Only what the game wrote can go: a file beside the program stays.
    if (!name || !File_ExistsInSaveArea(name)) return;
    result = Value_Real(File_DeleteInSaveArea(name) ? 1.0 : 0.0);
}

// The original platform's rename fails when the new name is taken; POSIX
// rename would silently replace that file and lose it.
bool RenameWithoutReplacing(const char* from, const char* to)
{
    if (std::strcmp(from, to) == 0) return std::rename(from, to) == 0;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: look first.
    return !File_CanOpen(to) && !Directory_Exists(to) && std::rename(from, to) == 0;
}

void F_FileRename(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* from = VTGS(args, 0);
    const char* to = VTGS(args, 1);
    if (!from || !to || !File_ExistsInSaveArea(from)) return;
    char oldPath[PathSize];
    char newPath[PathSize];
    Path_MapToSaveArea(oldPath, PathSize, from);
    Path_MapToSaveArea(newPath, PathSize, to);
    const bool held = File_WriteHeldBack(oldPath) || File_WriteHeldBack(newPath);
    result = Value_Real(oldPath[0] && newPath[0] && !held && RenameWithoutReplacing(oldPath, newPath) ? 1.0 : 0.0);
}

void F_FileCopy(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1.0);
    const char* source = VTGS(args, 0);
    const char* destination = VTGS(args, 1);
    if (!source || !destination) return;
    // The source is looked up first, then the destination mapped and its
    // folders made (each may say on the console that a name is refused).
    const std::string from = FoundPath(source);
    char target[FoundPathSize];
    Path_MapToSaveArea(target, FoundPathSize, destination);
    if (target[0]) File_CreatePathFolders(target);
    // The copy goes to a temporary file beside the destination, which it then
    // replaces: a file copied onto itself keeps its bytes, where opening the
    // destination first would empty it before a byte was read, and a write
    // that fails (a full disk) leaves the destination as it was and is
    // reported, where the bytes not written would be lost silently.
    // Replacing is no way round a destination the program may not write:
    // opening that file for writing fails, and so does the copy (the writer
    // refuses it).
    bool written = false;
    if (std::FILE* in = from.empty() ? nullptr : File_OpenUtf8(from.c_str(), "rb")) {
        written = File_WriteStreamAt(target, in);
        std::fclose(in);
    } else {
        uint32_t size = 0;
        char* bytes = File_ReadFromProgramDir(source, &size);
        if (!bytes) {
            RunnerConsole->Print("Unable to open source file %s\n", source);
            return;
        }
        written = File_WriteWholeAt(target, bytes, size);
        KW_FREE(bytes);
    }
    if (!written) {
        RunnerConsole->Print("Unable to open destination file %s\n", destination);
        return;
    }
    result = Value_Real(0.0);
}

void F_DirectoryExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    bool exists = false;
    if (name) {
        char path[PathSize];
        Path_MapToSaveArea(path, PathSize, name);
        exists = path[0] && Directory_Exists(path);
        if (!exists) {
            Path_MapToProgramDir(path, PathSize, name);
            exists = path[0] && Directory_Exists(path);
        }
    }
    result = Value_Real(exists ? 1.0 : 0.0);
}

void F_DirectoryCreate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(0.0);
    const char* name = VTGS(args, 0);
    if (!name) return;
    char path[PathSize];
    Path_MapToSaveArea(path, PathSize, name);
    if (!path[0]) return;
    // Held back for another copy, nothing is made; a folder that is there
    // already answers 1, as it does where no folder can be made.
    const bool there = File_WriteHeldBack(path) ? Directory_Exists(path) : Directory_CreateRecursive(path);
    if (there) result = Value_Real(1.0);
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// True when deleting the folder would delete the save area: the folder is the
// save area itself or holds it. Both paths are absolute and without "." and
// ".." parts, as the mapping into the save area leaves them.
bool HoldsTheSaveArea(const char* folder)
{
    const std::string save = WithoutTrailingSlashes(Runner_SaveAreaPrefix());
    const std::string target = WithoutTrailingSlashes(folder);
    if (save.empty() || target.empty()) return false;
    if (save == target || target == "/") return true;
    return save.size() > target.size() && save.compare(0, target.size(), target) == 0 && save[target.size()] == '/';
}

void F_DirectoryDestroy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Value_Kind(&args[0]) != VALUE_STRING) return;
    const char* name = VTGS(args, 0);
    if (!name) return;
    char path[PathSize];
    Path_MapToSaveArea(path, PathSize, name);
    // The save area itself is never a target: "", ".", "x/.." or its own path
    // would map onto it and delete every saved file with it.
    if (path[0] && !HoldsTheSaveArea(path) && !File_WriteHeldBack(path)) Directory_DeleteTree(path);
}

void F_FileFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* mask = VTGS(args, 0);
    const double attributes = VTGR(args, 1);
    SetText(result, "");
    FindList.clear();
    FindIndex = 0;
    FindActive = false;
    if (!mask) return;
    char saveMask[PathSize];
    char programMask[PathSize];
    Path_MapToSaveArea(saveMask, PathSize, mask);
    Path_MapToProgramDir(programMask, PathSize, mask);
    File_FindFirst(FindAddUnique, nullptr, saveMask, programMask, attributes);
    if (FindList.empty()) return;
    FindActive = true;
    SetText(result, FindList[0].c_str());
}

void F_FileFindNext(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetText(result, "");
    if (!FindActive) return;
    if (FindIndex < FindList.size()) ++FindIndex;
    if (FindIndex < FindList.size()) SetText(result, FindList[FindIndex].c_str());
}

void F_FileFindClose(RValue&, CInstance*, CInstance*, int, RValue*)
{
    if (FindActive) FindList.clear();
    FindIndex = 0;
    FindActive = false;
}

void F_FileAttributes(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    const std::string path = name ? FoundPath(name) : std::string();
    result = Value_Real(path.empty() ? 0.0 : double(File_GetAttributes(path.c_str()) & 55));
}

void F_FilenameName(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetOwnedText(result, Path_GetFileName(VTGS(args, 0)));
}

void F_FilenameDrive(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetOwnedText(result, Path_GetDrive(VTGS(args, 0)));
}

void F_FilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* path = VTGS(args, 0);
    // The last point anywhere, also one inside a folder name.
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    SetText(result, dot ? dot : "");
}

// The folder part of a path; for a bare name, the folder of the file where
// it is found ("" when it is found nowhere).
std::string FolderPart(const char* path)
{
    char* folder = Path_GetDirectory(path);
    std::string part = folder ? folder : "";
    if (folder) KW_FREE(folder);
    if (!part.empty()) return part;
    const std::string mapped = FoundPath(path);
    if (mapped.empty()) return part;
    folder = Path_GetDirectory(mapped.c_str());
    part = folder ? folder : "";
    if (folder) KW_FREE(folder);
    return part;
}

void F_FilenamePath(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* path = VTGS(args, 0);
    if (!path) {
        Error_ReportRuntime("null string passed to filename_path", true);
        SetText(result, "");
        return;
    }
    std::string part = FolderPart(path);
    if (!part.empty()) part += '\\';
    SetText(result, part.c_str());
}

void F_FilenameDir(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* path = VTGS(args, 0);
    if (!path) {
        Error_ReportRuntime("null string passed to filename_dir", true);
        SetText(result, "");
        return;
    }
    std::string part = FolderPart(path);
    if (part.size() >= 2 && (part.back() == '\\' || part.back() == '/')) part.pop_back();
    SetText(result, part.c_str());
}

void F_FilenameChangeExt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* path = VTGS(args, 0);
    const char* extension = VTGS(args, 1);
    if (!path) {
        SetText(result, "");
        return;
    }
    if (!extension) extension = "";
    std::string text = path;
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) {
        if (*extension && *extension != '.') text += '.';
        text += extension;
    } else {
        text = text.substr(0, dot) + extension;
    }
    SetText(result, text.c_str());
}

void F_ExecuteProgram(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* program = VTGS(args, 0);
    const char* arguments = VTGS(args, 1);
    const bool wait = VTGB(args, 2);
    result = Value_Real(0.0);
    char* folder = Directory_GetCurrent();
    const bool started = Process_Run(program, arguments ? arguments : "", folder, wait);
    if (folder) KW_FREE(folder);
    if (!started) {
        RunnerConsole->Print("Cannot execute %s\n", program ? program : "");
        result = Value_Real(-1.0);
    }
}

void F_ExecuteShell(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* file = VTGS(args, 0);
    const char* arguments = VTGS(args, 1);
    result = Value_Real(0.0);
    if (!file) return;
    char* folder = Directory_GetCurrent();
    const bool started = Shell_Execute(file, arguments, folder);
    if (folder) KW_FREE(folder);
    if (!started) {
        RunnerConsole->Print("Cannot execute %s\n", file);
        result = Value_Real(-1.0);
    }
}

void F_ParameterCount(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(ParameterCountSource ? ParameterCountSource() : 0);
}

void F_ParameterString(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int32_t index = VTGI32(args, 0);
    const int count = ParameterCountSource ? ParameterCountSource() : 0;
    const char* word = (index >= 0 && index < count && ParameterAtSource) ? ParameterAtSource(index) : nullptr;
    SetText(result, word);
}

void F_EnvironmentGetVariable(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    char* value = name ? Env_GetVariable(name) : nullptr;
    SetOwnedText(result, value);
}

const BuiltinRow kRows[] = {
    {"file_exists", F_FileExists, 1, 0},
    {"file_delete", F_FileDelete, 1, 0},
    {"file_rename", F_FileRename, 2, 0},
    {"file_copy", F_FileCopy, 2, 0},
    {"directory_exists", F_DirectoryExists, 1, 0},
    {"directory_create", F_DirectoryCreate, 1, 0},
    {"directory_destroy", F_DirectoryDestroy, 1, 0},
    {"file_find_first", F_FileFindFirst, 2, 0},
    {"file_find_next", F_FileFindNext, 0, 0},
    {"file_find_close", F_FileFindClose, 0, 0},
    {"file_attributes", F_FileAttributes, 2, 0},
    {"filename_name", F_FilenameName, 1, 0},
    {"filename_path", F_FilenamePath, 1, 0},
    {"filename_dir", F_FilenameDir, 1, 0},
    {"filename_drive", F_FilenameDrive, 1, 0},
    {"filename_ext", F_FilenameExt, 1, 0},
    {"filename_change_ext", F_FilenameChangeExt, 2, 0},
    {"execute_program", F_ExecuteProgram, 3, 0},
    {"execute_shell", F_ExecuteShell, 2, 0},
    {"parameter_count", F_ParameterCount, 0, 0},
    {"parameter_string", F_ParameterString, 1, 0},
    {"environment_get_variable", F_EnvironmentGetVariable, 1, 0},
};

const char* const kGroupOrder[] = {
    "file_bin_open", "file_bin_rewrite", "file_bin_close", "file_bin_position", "file_bin_size", "file_bin_seek",
    "file_bin_read_byte", "file_bin_write_byte", "file_text_open_from_string", "file_text_open_read",
    "file_text_open_write", "file_text_open_append", "file_text_close", "file_text_read_string",
    "file_text_read_real", "file_text_readln", "file_text_eof", "file_text_eoln", "file_text_write_string",
    "file_text_write_real", "file_text_writeln", "file_open_read", "file_open_write", "file_open_append",
    "file_close", "file_read_string", "file_read_real", "file_readln", "file_eof", "file_write_string",
    "file_write_real", "file_writeln", "file_exists", "file_delete", "file_rename", "file_copy",
    "directory_exists", "directory_create", "directory_destroy", "file_find_first", "file_find_next",
    "file_find_close", "file_attributes", "filename_name", "filename_path", "filename_dir", "filename_drive",
    "filename_ext", "filename_change_ext", "execute_program", "execute_shell", "parameter_count",
    "parameter_string", "environment_get_variable", "ini_open_from_string", "ini_open", "ini_close",
    "ini_read_string", "ini_read_real", "ini_write_string", "ini_write_real", "ini_key_exists",
    "ini_section_exists", "ini_key_delete", "ini_section_delete", "http_post_string", "http_get",
    "http_get_file", "http_request", "json_encode", "json_decode", "zip_unzip", "load_csv",
};

}  // namespace

void FileBuiltins_SetCommandLine(int (*count)(), const char* (*at)(int))
{
    ParameterCountSource = count;
    ParameterAtSource = at;
}

BuiltinRowSet FileSystemBuiltins_Rows() { return BuiltinRows_Of(kRows); }

void File_RegisterBuiltins()
{
    FileHandles_Reset();
    const BuiltinRowSet sets[] = {FileHandleBuiltins_Rows(), FileSystemBuiltins_Rows(), IniBuiltins_Rows(),
                                  HttpBuiltins_Rows(), JsonBuiltins_Rows()};
    BuiltinRows_RegisterInOrder(kGroupOrder, sizeof kGroupOrder / sizeof kGroupOrder[0], sets,
                                sizeof sets / sizeof sets[0]);
}
