// The process-wide allocator: six size-class pools for blocks up to 256 bytes,
// headed C-heap blocks above that, one mutex, and the optional -memlog trace.
#pragma once

#include <cstddef>
#include <cstdint>

void* MemoryManager_AllocBlock(size_t size, const char* file, int line, bool clear);
void* MemoryManager_AllocRaw(size_t size, const char* file, int line, bool clear);
void MemoryManager_FreeBlock(void* p);
void* MemoryManager_ResizeBlock(void* p, size_t size, const char* file, int line);
void* MemoryManager_ResizePointer(void** pp, size_t size, const char* file, int line);
bool MemoryManager_IsOwnBlock(const void* p);
size_t MemoryManager_BlockSize(const void* p);
void MemoryManager_PrintTotal();
int64_t MemoryManager_TotalBytes();   // bytes in headed blocks
int64_t MemoryManager_HeadedCount();

int MemLabel_Push(const char* text);
void MemLabel_Pop();
void MemLog_Open(const char* path);  // path null: look for "-memlog " on the command line
void MemLog_Event(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Allocation helpers that tag the caller's place.
#define KW_ALLOC(size) MemoryManager_AllocBlock((size), __FILE__, __LINE__, true)
#define KW_FREE(p) MemoryManager_FreeBlock(p)
