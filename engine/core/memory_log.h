// What the allocator tells the -memlog trace, and the one lock they share.
// Internal to the memory manager.
#pragma once

#include <cstddef>

#include "engine/services/named_mutex.h"

// "MemoryManagerMutex", created on first need and never destroyed, so
// allocations from other objects' static destructors stay safe.
NamedMutex& MemoryManager_Mutex();

// Record writers; the caller holds the mutex and has checked MemLog_IsOpen.
void MemLog_RecordAlloc(const void* block, size_t size);
void MemLog_RecordFree(const void* block);
