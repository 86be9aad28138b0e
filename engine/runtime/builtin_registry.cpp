#include "engine/runtime/builtin_registry.h"

#include <cstdio>
#include <cstring>

#include "engine/base/memory_manager.h"

BuiltinFunctionTable BuiltinTable = {nullptr, 0, 0};
const BuiltinFunctionEntry* CurrentBuiltin = nullptr;

namespace {
constexpr int32_t CapacityStep = 500;
}

int Code_Function_Register(const char* name, BuiltinFunction entryPoint, int argumentCount, int flag)
{
    if (BuiltinTable.count >= BuiltinTable.capacity) {
        int32_t capacity = BuiltinTable.capacity + CapacityStep;
        size_t bytes = sizeof(BuiltinFunctionEntry) * static_cast<size_t>(capacity);
        BuiltinTable.entries = static_cast<BuiltinFunctionEntry*>(
            BuiltinTable.entries ? MemoryManager_ResizeBlock(BuiltinTable.entries, bytes, __FILE__, __LINE__)
                                 : MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, true));
        BuiltinTable.capacity = capacity;
    }
    BuiltinFunctionEntry& entry = BuiltinTable.entries[BuiltinTable.count];
    std::snprintf(entry.name, sizeof entry.name, "%s", name ? name : "");
    entry.entryPoint = entryPoint;
    entry.argumentCount = argumentCount;
    entry.flag = static_cast<uint8_t>(flag);
    entry.lastWord = -1;
    return ++BuiltinTable.count;
}

void Code_Function_Replace(const char* name, BuiltinFunction entryPoint)
{
    if (!name) return;
    for (int32_t i = 0; i < BuiltinTable.count; ++i) {
        if (std::strcmp(BuiltinTable.entries[i].name, name) == 0) {
            BuiltinTable.entries[i].entryPoint = entryPoint;
            return;
        }
    }
}

void Code_Function_GetInfo(int index, const char** name, BuiltinFunction* entryPoint, int* argumentCount, int* flag)
{
    if (index < 0 || index >= BuiltinTable.count) return;
    const BuiltinFunctionEntry& entry = BuiltinTable.entries[index];
    if (name) *name = entry.name;
    if (entryPoint) *entryPoint = entry.entryPoint;
    if (argumentCount) *argumentCount = entry.argumentCount;
    if (flag) *flag = entry.flag;
}

int Code_Function_Find(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < BuiltinTable.count; ++i)
        if (std::strcmp(BuiltinTable.entries[i].name, name) == 0) return i;
    return -1;
}

void Code_Function_FreeTable()
{
    if (BuiltinTable.entries) MemoryManager_FreeBlock(BuiltinTable.entries);
    BuiltinTable = {nullptr, 0, 0};
}

int Code_Function_Count()
{
    return BuiltinTable.count;
}

const BuiltinFunctionEntry* Code_Function_Entry(int index)
{
    if (index < 0 || index >= BuiltinTable.count) return nullptr;
    return &BuiltinTable.entries[index];
}
