// PLACEHOLDER until the pooled allocator lands: plain C heap.
#include "engine/core/memory_manager.h"

#include <cstdlib>
#include <cstring>

void* MemoryManager_AllocBlock(size_t size, const char*, int, bool clear)
{
    if (size == 0) return nullptr;
    return clear ? std::calloc(1, size) : std::malloc(size);
}
void* MemoryManager_AllocRaw(size_t size, const char* f, int l, bool clear) { return MemoryManager_AllocBlock(size, f, l, clear); }
void MemoryManager_FreeBlock(void* p) { std::free(p); }
void* MemoryManager_ResizeBlock(void* p, size_t size, const char*, int) { return std::realloc(p, size); }
void* MemoryManager_ResizePointer(void** pp, size_t size, const char* f, int l) { return *pp = MemoryManager_ResizeBlock(*pp, size, f, l); }
bool MemoryManager_IsOwnBlock(const void*) { return false; }
size_t MemoryManager_BlockSize(const void*) { return 0; }
void MemoryManager_PrintTotal() {}
int64_t MemoryManager_TotalBytes() { return 0; }
int64_t MemoryManager_HeadedCount() { return 0; }
int MemLabel_Push(const char*) { return 0; }
void MemLabel_Pop() {}
void MemLog_Open(const char*) {}
void MemLog_Event(const char*, ...) {}
