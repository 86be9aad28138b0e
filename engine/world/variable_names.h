// Variable names: the runner's list of user variable names (the source of
// user VariableIds, 100000 + position), the global and instance slot tables
// filled from the compiled game's name records, and per-code local names.
#pragma once

#include <cstdint>

struct VTObjectBase;

// Slot table of owned texts: slot = index, null = free slot.
struct cARRAY_CLASS {
    int32_t capacity;
    int32_t used;        // one past the highest slot ever set
    int32_t growStep;
    char** items;

    void SetAt(int index, const char* text);   // stores a copy
    const char* GetAt(int index) const;        // null at or beyond the capacity
    void Resize(int newCapacity);              // 0 frees the items
    int Append(const char* text);              // stores a copy; first free slot below used, else at used
    void Free();
};

constexpr int32_t VARIABLE_ID_USER_BASE = 100000;

// Scope codes of variable references.
constexpr int32_t VARIABLE_SCOPE_SELF = -1;
constexpr int32_t VARIABLE_SCOPE_GLOBAL = -5;
constexpr int32_t VARIABLE_SCOPE_BUILTIN = -6;
constexpr int32_t VARIABLE_SCOPE_LOCAL = -7;

extern cARRAY_CLASS GlobalNameTable;
extern cARRAY_CLASS InstanceNameTable;

int Code_Variable_AddName(const char* name);
int Code_Variable_FindName(const char* name);
int Code_Variable_Resolve(const char* name);
int Code_Variable_NameCount();
const char* Code_Variable_NameAt(int position);  // VariableNameList[position], or null
void Code_Variable_SetCounts(int globalCount, int instanceCount);
int Code_Variable_Define(const char* name, int scope, int slot);
int Code_Variable_FindInstanceSlot(const char* name);
int Code_Variable_FindGlobalSlot(const char* name);
int Code_Variable_Find(const char* name);
int Code_Variable_SlotFor(VTObjectBase* instance, const char* name);
int Code_Variable_SlotForAdd(VTObjectBase* instance, const char* name);
const char* Code_Variable_GetName(const char* codeName, int scope, int id);
const char* Code_Variable_GetScopedName(const char* codeName, int scope, int id);
// The FUNC chunk's local-name record: false (fault recorded) when it runs
// outside the archive.
bool Code_Variable_LoadLocals(const uint8_t* record, uint32_t size);
void Code_Variable_Shutdown();
// Forgets every name and empties the tables (shutdown, tests).
void Code_Variable_FreeAll();
