#include "engine/assets/resource_table.h"

char* Resource_CopyName(const char* text)
{
    size_t n = text ? std::strlen(text) : 0;
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(n + 1, __FILE__, __LINE__, false));
    if (n) std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}
