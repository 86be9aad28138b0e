// Buffers by index: the table that scripts address buffers through, and the
// buffer_* built-ins over it.
#pragma once

#include <cstdint>

#include "engine/services/buffer.h"

struct BufferTable {
    Buffer** slots = nullptr;
    int32_t count = 0;
};
extern BufferTable Buffer_Table;

// The first empty slot; when there is none the table doubles (32 slots the
// first time) and the first new slot is answered.
int32_t Buffer_NewIndex();
// The buffer of an index, or null.
Buffer* Buffer_Get(int32_t index);
// A new buffer of a kind 0..4 (another kind is a fatal script error); -1
// when it cannot be made.
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// A fixed buffer with alignment 1 over memory (freed with it when owns).
int32_t Buffer_CreateFromMemory(uint8_t* memory, int32_t size, bool owns);
// Takes a buffer made elsewhere into a new slot; answers its index.
int32_t Buffer_Adopt(Buffer* buffer);
// Destroys the buffer of an index and empties its slot.
void Buffer_Free(int32_t index);
// Destroys every buffer and empties the table (shutdown, tests).
void Buffer_FreeAll();
// Writes a value at the buffer's position; "Illegal Buffer Index" and -1
// for an index that names no buffer.
int32_t Buffer_WriteValue(int32_t index, int32_t type, const RValue* value);

// Registers the buffer_* built-ins.
void Buffer_Manager_Register();
