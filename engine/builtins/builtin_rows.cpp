#include "engine/builtins/builtin_rows.h"

#include <cstring>

#include "engine/base/console.h"

void BuiltinRows_Register(BuiltinRowSet set)
{
    for (size_t r = 0; r < set.count; ++r)
        Code_Function_Register(set.rows[r].name, set.rows[r].entry, set.rows[r].argumentCount, set.rows[r].flag);
}

int BuiltinRows_RegisterInOrder(const char* const* names, size_t nameCount, const BuiltinRowSet* sets, size_t setCount)
{
    int missing = 0;
    for (size_t i = 0; i < nameCount; ++i) {
        const BuiltinRow* found = nullptr;
        for (size_t s = 0; s < setCount && found == nullptr; ++s) {
            for (size_t r = 0; r < sets[s].count; ++r) {
                if (std::strcmp(sets[s].rows[r].name, names[i]) == 0) {
                    found = &sets[s].rows[r];
                    break;
                }
            }
        }
        if (found == nullptr) {
            if (RunnerConsole != nullptr) RunnerConsole->Print("Built-in %s has no entry\n", names[i]);
            ++missing;
            continue;
        }
        Code_Function_Register(found->name, found->entry, found->argumentCount, found->flag);
    }
    return missing;
}
