// The "File.." group of built-ins: INI documents, text and binary file
// handles, the file system and file names, programs and the environment,
// HTTP requests, JSON, CSV and zip. File_RegisterBuiltins registers the
// whole group in its fixed order; each part keeps its rows beside its
// entries.
#pragma once

#include <cstdint>

#include "engine/builtins/builtin_rows.h"

// Clears the file tables, then registers the group's 73 built-ins.
void File_RegisterBuiltins();

// Direct entries of compiled scripts: the same as ini_open, ini_read_real
// and ini_write_real with plain arguments. A null name opens nothing.
void File_IniOpen(const char* name);
double File_IniReadReal(const char* section, const char* key, double defaultValue);
void File_IniWriteReal(const char* section, const char* key, double value);
// Closes the current INI document without writing it (tests, a new game).
void File_IniForget();

// At shutdown: every binary and text handle still open is closed (written
// data saved), then the asynchronous request list is forgotten.
void File_CloseAll();
// Forgets every text and binary handle and the legacy file (registration).
void FileHandles_Reset();

// The rows of each part of the group.
BuiltinRowSet IniBuiltins_Rows();
BuiltinRowSet FileHandleBuiltins_Rows();
BuiltinRowSet FileSystemBuiltins_Rows();
BuiltinRowSet HttpBuiltins_Rows();
BuiltinRowSet JsonBuiltins_Rows();

// json_decode's rules: a text that is not an object is wrapped under the
// key "default" (an array as the array, anything else as a string); text
// that still does not parse is wrapped as a string once more. The id of a
// new map, or -1.
int32_t Json_DecodeText(const char* text);

// Where parameter_count and parameter_string read the command line's words
// (the runner installs its parser's list at start-up).
void FileBuiltins_SetCommandLine(int (*count)(), const char* (*at)(int));
