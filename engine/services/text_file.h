// File handles for scripts: the whole file is read into a grow buffer when
// it is opened, every read, write and seek is served from memory, and a
// handle opened for writing writes its bytes back (into the save area) when
// it is closed. No file stays open between calls.
#pragma once

#include <cstdint>

#include "engine/services/buffer.h"

struct TextFileHandle {
    Buffer* buffer;
    bool isText;
    char* fileName;   // null for a handle that is only read
    bool writeBack;
};

// Mode letters in any order: "t" text, "r" read, "w" write, "a" append
// (read, write, at the end), "+" write. Null for a read-only open of a
// missing file or a mode with none of r, w, a, +. Reading looks in the
// program directory first, then the save area.
TextFileHandle* TextFile_Open(const char* name, const char* mode);
// Writes back when opened for writing; the handle is gone afterwards.
// False when a write-back failed.
bool TextFile_Close(TextFileHandle* handle);
// Closes every handle still open (the game ends): nothing written is lost.
void TextFile_CloseAll();

int32_t TextFile_Tell(TextFileHandle* handle);
int32_t TextFile_Seek(TextFileHandle* handle, int32_t offset, int32_t origin);
bool TextFile_AtEnd(TextFileHandle* handle);
bool TextFile_AtLineEnd(TextFileHandle* handle);
// The byte at the position (which moves on), 255 at the end.
int32_t TextFile_ReadByte(TextFileHandle* handle);
// Skips white space and reads a number in C notation; the characters used
// (0 when no number follows: the white space is read all the same).
int32_t TextFile_ReadReal(TextFileHandle* handle, double* out);
int32_t TextFile_Read(void* destination, int32_t elementSize, int32_t count, TextFileHandle* handle);
int32_t TextFile_Write(const void* source, int32_t elementSize, int32_t count, TextFileHandle* handle);
// Writes the text with every lone line feed turned into CR LF.
int32_t TextFile_WriteText(TextFileHandle* handle, const char* text);
