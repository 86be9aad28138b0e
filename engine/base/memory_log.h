// What the allocator tells the -memlog trace, and the one lock they share.
// Internal to the memory manager.
#pragma once

#include <atomic>
#include <cstddef>

#include "engine/base/named_mutex.h"

// "MemoryManagerMutex": exists from the start and is never destroyed, so
// allocations from other objects' static constructors and destructors are safe.
NamedMutex& MemoryManager_Mutex();

// Set while the trace is open: the allocator's fast test before any record work.
extern std::atomic<bool> MemLogOpenFlag;

// Record writers; the caller holds the mutex and has checked MemLog_IsOpen.
void MemLog_RecordAlloc(const void* block, size_t size);
void MemLog_RecordFree(const void* block);
