// PLACEHOLDER: Mem_* until the value runtime lands.
#include "engine/runtime/value.h"
#include "engine/core/memory_manager.h"
void* Mem_Alloc(size_t size, const char* file, int line) { return MemoryManager_AllocBlock(size, file, line, true); }
void* Mem_Realloc(void* block, size_t size, const char* file, int line) { return MemoryManager_ResizeBlock(block, size, file, line); }
void Mem_Free(void* block) { MemoryManager_FreeBlock(block); }
