// The two plain growable arrays of the runner's tables: one of pointers to
// memory-manager blocks (names and the like), one of fixed-size records
// (room order, live tiles). Plain data: Reset forgets without freeing.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/base/memory_manager.h"

struct cARRAY_MEMORY {
    int32_t count;
    void** items;

    // n = 0 frees every entry that is one of the allocator's headed blocks
    // (texts inside the archive are left alone) and then the array.
    void Resize(int32_t n);
    // Grows by one and stores the block at index (clamped to 0..count).
    void InsertAt(int32_t index, void* block);
    void Clear() { Resize(0); }
    void Reset()
    {
        count = 0;
        items = nullptr;
    }
};

// The count and an item (null outside 0..count-1) of a name array.
int32_t NameArray_Count(const cARRAY_MEMORY* array);
const char* NameArray_Get(const cARRAY_MEMORY* array, int32_t index);

template <typename T>
struct cARRAY_STRUCTURE {
    int32_t count;
    T* items;

    // n = 0 frees the array; otherwise it holds n records (new ones zero).
    void Resize(int32_t n)
    {
        if (n <= 0) {
            Free();
            return;
        }
        items = static_cast<T*>(MemoryManager_ResizeBlock(items, sizeof(T) * size_t(n), __FILE__, __LINE__));
        count = n;
    }
    void Free()
    {
        MemoryManager_FreeBlock(items);
        items = nullptr;
        count = 0;
    }
    void Reset()
    {
        count = 0;
        items = nullptr;
    }
};
