// Folders and files of the file system as the runner's start-up uses them:
// the plain files of a folder, folder creation, moving a file without
// replacing another, the working folder, the user's data folder, and the
// log files the command line names.
#pragma once

#include <cstddef>
#include <string>

// Calls visit with the name of every entry of the folder that is a plain
// file, is not hidden (no leading '.') and is not read-only (its mode lets
// its owner write it).
// False when the folder cannot be read.
using OsFileVisitor = void (*)(const char* name, void* context);
bool OS_ForEachPlainFile(const char* folder, OsFileVisitor visit, void* context);

// Creates one folder; true when it exists afterwards.
bool OS_CreateFolder(const char* path);
// Moves (renames) a file; fails, leaving both alone, when the target exists.
bool OS_MoveFile(const char* from, const char* to);
// The working folder; false when it cannot be told.
bool OS_CurrentFolder(char* out, size_t capacity);
// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share, the account's home in the password database standing
// for an unset or empty HOME; false when there is no home either.
bool OS_UserDataFolder(char* out, size_t capacity);

// Opens a plain file for writing, made when it is not there, emptied when
// `empty` is set and else appended to; never blocks: a name that is not a
// plain file (a FIFO, which would wait for a reader, a device, a folder) is
// refused, also one that became such after it was checked, as the opened
// file itself is asked. The descriptor, or -1 (errno set: EINVAL for a name
// that is no plain file). Only system calls: safe in a signal handler.
int OS_OpenPlainFileForWriting(const char* path, bool empty);
// Why OS_OpenPlainFileForWriting refused, as the user is told it: its EINVAL,
// a name that is no plain file, is "not a regular file"; any other errno the
// system's own words.
std::string OS_PlainFileRefusalReason(int error);
// Writes the bytes whole (through interruptions); false when the file takes
// no more. Only system calls.
bool OS_WriteAll(int fd, const void* data, size_t length);
