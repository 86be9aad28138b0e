// Services of modules not built yet that the containers call: whole-file
// access in the save area and the program directory (the file module, neutral
// in pending_files.cpp) and the buffer table (the buffer module, neutral in
// pending_buffers.cpp). When a module lands, its own header takes these
// declarations' place and its files replace the pending one.
#pragma once

#include <cstdint>

class IBuffer;

// ---- Files ------------------------------------------------------------------------
// Whole files by a script's file name. The readers answer a new zero-filled
// memory-manager block (with a terminating zero byte) and its size, or null.
bool File_ExistsInSaveArea(const char* name);
bool File_ExistsInProgramDir(const char* name);
char* File_ReadFromSaveArea(const char* name, uint32_t* size);
char* File_ReadFromProgramDir(const char* name, uint32_t* size);
// Writes the bytes as the whole file in the save area; false when it cannot.
bool File_WriteWhole(const char* name, const void* bytes, uint32_t length);

// ---- Buffers ----------------------------------------------------------------------
// The buffer of an index, or null.
IBuffer* Buffer_Get(int32_t index);
