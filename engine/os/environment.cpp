#include "engine/os/environment.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/memory_manager.h"

char* Env_GetVariable(const char* name)
{
    if (!name) return nullptr;
    const char* value = std::getenv(name);
    if (!value) return nullptr;
    const size_t length = std::strlen(value);
    char* copy = static_cast<char*>(MemoryManager_AllocBlock(length + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, value, length + 1);
    return copy;
}
