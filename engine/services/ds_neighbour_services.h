// Services of neighbouring modules that the containers call but that are not
// linked in yet: whole-file access in the save area and the program directory
// (file paths module) and the buffer table (buffers module). Each has a weak
// neutral definition in ds_neighbour_fallbacks.cpp; the owning module's strong
// definition replaces it, and its own header then takes the declaration's
// place here.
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
