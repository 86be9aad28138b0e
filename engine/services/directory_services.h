// Shell, process, temporary folder and directory services behind the file
// and system built-ins. Programs are started with an argument vector, never
// through a shell, so no text of a script can change what command runs.
#pragma once

#include <cstdint>

// Opens a document with the desktop's opener (xdg-open); with parameters,
// the file is a program run with them. True when it could be started.
bool Shell_Execute(const char* file, const char* parameters, const char* directory);
// Starts the program with the arguments (split at blanks, double quotes
// group); with wait set, returns when it has ended, pumping the window's
// messages every 50 ms. True when it started.
bool Process_Run(const char* program, const char* arguments, const char* directory, bool wait);

// The temporary folder: a folder of this run inside $TMPDIR (else /tmp),
// made at start-up and removed with all it holds at shutdown. Without a
// trailing separator.
const char* TempDir_Init();
const char* TempDir_Refresh();
const char* TempDir_Get();
void TempDir_DeleteAtExit();

// A new memory-manager text (the caller frees it).
char* Directory_GetCurrent();
bool File_Exists(const char* path);       // something that is neither a folder nor a device
bool Directory_Exists(const char* path);
bool Directory_Create(const char* path);
bool Directory_CreateRecursive(const char* path);
void Directory_DeleteRecursive(const char* path);
// Removes a folder with everything in it; symbolic links are removed, never
// followed. False at the first failure.
bool Directory_DeleteTree(const char* path);

// Path splitting ('\' and '/' both separate); new memory-manager texts.
char* Path_GetDirectory(const char* path);
char* Path_GetFileName(const char* path);
char* Path_GetExtension(const char* path);
char* Path_GetDrive(const char* path);
void Path_RemoveTrailingBackslash(char* path);

// File attribute bits as the file built-ins see them.
enum : int32_t {
    FILE_ATTR_READONLY = 1,
    FILE_ATTR_HIDDEN = 2,
    FILE_ATTR_SYSTEM = 4,
    FILE_ATTR_DIRECTORY = 16,
    FILE_ATTR_ARCHIVE = 32,
};
// Lists the names matching each mask (a folder and a pattern with * and ?,
// matched without regard to case, "*.*" every name) into the list through add, which keeps
// names unique. Folders are taken when the filter has bit 16; other entries
// when the filter has no other bit, or shares a bit of 0x37 with theirs.
using FileFindAdd = void (*)(void* list, const char* name);
void File_FindFirst(FileFindAdd add, void* list, const char* firstMask, const char* secondMask, double filter);
int32_t File_GetAttributes(const char* path);
