#include "engine/runtime/variable_table.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/runtime/runtime_hooks.h"

BuiltinVariableTableRecord BuiltinVariableTable = {};
int32_t BuiltinVariable_FirstGlobal = 0;
bool InstanceNotFound = false;

namespace {

char* CopyName(const char* text)
{
    size_t n = text ? std::strlen(text) : 0;
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(n + 1, __FILE__, __LINE__, false));
    if (n) std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

}  // namespace

void BuiltinVariable_Register(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter)
{
    if (BuiltinVariableTable.count >= BUILTIN_VARIABLE_CAPACITY) {
        Runtime_ShowMessage("INTERNAL ERROR: Adding too many variables");
        return;
    }
    BuiltinVariableEntry& entry = BuiltinVariableTable.entries[BuiltinVariableTable.count];
    MemoryManager_FreeBlock(entry.name);
    entry.name = CopyName(name);
    entry.getter = getter;
    entry.setter = setter;
    entry.settable = setter != nullptr;
    ++BuiltinVariableTable.count;
}

int BuiltinVariable_Find(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < BuiltinVariableTable.count; ++i)
        if (std::strcmp(BuiltinVariableTable.entries[i].name, name) == 0) return i;
    return -1;
}

const char* BuiltinVariable_GetName(int index)
{
    if (index < 0 || index >= BuiltinVariableTable.count) return "<unknown built-in variable>";
    return BuiltinVariableTable.entries[index].name;
}
