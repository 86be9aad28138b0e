// The record and playback file. Plain stdio for now, kept behind these few
// calls so the file can move onto the engine's file layer in one place.
#pragma once

#include <cstddef>
#include <cstdint>

struct InputFile;

// Opens for writing (created or emptied) or for reading; null on failure.
InputFile* InputFile_Open(const char* path, bool forWriting);
void InputFile_Close(InputFile* file);
// Writes and flushes; false when not all of it was written.
bool InputFile_Write(InputFile* file, const uint8_t* data, size_t size);
// Reads up to size bytes; answers the number read (0 at the end).
size_t InputFile_Read(InputFile* file, uint8_t* data, size_t size);
// True once a read hit the end of the file.
bool InputFile_AtEnd(InputFile* file);
