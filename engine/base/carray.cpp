#include "engine/base/carray.h"

void cARRAY_MEMORY::Resize(int32_t n)
{
    if (n <= 0) {
        for (int32_t i = 0; i < count; ++i)
            if (MemoryManager_IsOwnBlock(items[i])) MemoryManager_FreeBlock(items[i]);
        MemoryManager_FreeBlock(items);
        items = nullptr;
        count = 0;
        return;
    }
    items = static_cast<void**>(MemoryManager_ResizeBlock(items, sizeof(void*) * size_t(n), __FILE__, __LINE__));
    count = n;
}

void cARRAY_MEMORY::InsertAt(int32_t index, void* block)
{
    if (index < 0) index = 0;
    if (index > count) index = count;
    Resize(count + 1);
    std::memmove(items + index + 1, items + index, sizeof(void*) * size_t(count - 1 - index));
    items[index] = block;
}

int32_t NameArray_Count(const cARRAY_MEMORY* array)
{
    return array ? array->count : 0;
}

const char* NameArray_Get(const cARRAY_MEMORY* array, int32_t index)
{
    if (!array || index < 0 || index >= array->count) return nullptr;
    return static_cast<const char*>(array->items[index]);
}
