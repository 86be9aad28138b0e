// Variable names: the runner's name list behind user VariableIds, the global
// and instance slot tables, and the local names of bytecode code objects.
#include "engine/world/variable_names.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/base/murmur_hash.h"
#include "engine/world/archive.h"
#include "engine/world/variable_access.h"

// Both tables start with room for 8 names; the items are allocated on first use.
constexpr int32_t NAME_TABLE_START_CAPACITY = 8;
cARRAY_CLASS GlobalNameTable = {NAME_TABLE_START_CAPACITY, 0, 8, nullptr};
cARRAY_CLASS InstanceNameTable = {NAME_TABLE_START_CAPACITY, 0, 8, nullptr};

namespace {

char** nameList = nullptr;
int32_t nameCount = 0;
int32_t nameCapacity = 0;

// A chained hash index over nameList (bucket heads and per-name links, -1
// ends a chain): binding resolves well over a thousand names.
int32_t* nameBuckets = nullptr;
int32_t* nameLinks = nullptr;
int32_t nameBucketCount = 0;

uint32_t NameHash(const char* name) { return MurmurHash3_32(name, std::strlen(name), 0); }

void IndexName(int32_t position)
{
    uint32_t b = NameHash(nameList[position]) & uint32_t(nameBucketCount - 1);
    nameLinks[position] = nameBuckets[b];
    nameBuckets[b] = position;
}

// Sizes the index for the list's capacity (two buckets per name) and refills it.
void RebuildNameIndex()
{
    KW_FREE(nameBuckets);
    KW_FREE(nameLinks);
    nameBucketCount = 16;
    while (nameBucketCount < nameCapacity * 2) nameBucketCount *= 2;
    nameBuckets = static_cast<int32_t*>(KW_ALLOC(sizeof(int32_t) * size_t(nameBucketCount)));
    nameLinks = static_cast<int32_t*>(KW_ALLOC(sizeof(int32_t) * size_t(nameCapacity)));
    for (int32_t i = 0; i < nameBucketCount; ++i) nameBuckets[i] = -1;
    for (int32_t i = 0; i < nameCount; ++i) IndexName(i);
}

struct LocalNameTable {
    char* codeName;
    int32_t count;
    char** names;
};
LocalNameTable* localTables = nullptr;
int32_t localTableCount = 0;

bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

int FindSlot(const cARRAY_CLASS& table, const char* name)
{
    if (!table.items) return -1;
    int limit = table.used < table.capacity ? table.used : table.capacity;
    for (int i = 0; i < limit; ++i)
        if (Same(table.items[i], name)) return i;
    return -1;
}

void FreeLocals()
{
    for (int32_t i = 0; i < localTableCount; ++i) {
        KW_FREE(localTables[i].codeName);
        for (int32_t k = 0; k < localTables[i].count; ++k) KW_FREE(localTables[i].names[k]);
        KW_FREE(localTables[i].names);
    }
    KW_FREE(localTables);
    localTables = nullptr;
    localTableCount = 0;
}

}  // namespace

// ---- cARRAY_CLASS ---------------------------------------------------------------

namespace {
// The items of a table that has a capacity but has not stored anything yet.
void EnsureItems(cARRAY_CLASS& table)
{
    if (!table.items && table.capacity > 0)
        table.items = static_cast<char**>(KW_ALLOC(sizeof(char*) * size_t(table.capacity)));
}
}  // namespace

void cARRAY_CLASS::SetAt(int index, const char* text)
{
    if (index < 0 || index >= capacity) return;
    EnsureItems(*this);
    KW_FREE(items[index]);
    items[index] = KW_COPY_TEXT(text);
    if (index + 1 > used) used = index + 1;
}

const char* cARRAY_CLASS::GetAt(int index) const
{
    if (index < 0 || index >= capacity || !items) return nullptr;
    return items[index];
}

void cARRAY_CLASS::Resize(int newCapacity)
{
    if (newCapacity == capacity) return;
    if (newCapacity <= 0) {
        for (int i = 0; items && i < capacity; ++i) KW_FREE(items[i]);
        KW_FREE(items);
        items = nullptr;
        capacity = 0;
        return;
    }
    auto* grown = static_cast<char**>(KW_ALLOC(sizeof(char*) * size_t(newCapacity)));
    int keep = capacity < newCapacity ? capacity : newCapacity;
    if (!items) keep = capacity = 0;
    for (int i = 0; i < keep; ++i) grown[i] = items[i];
    for (int i = keep; i < capacity; ++i) KW_FREE(items[i]);
    KW_FREE(items);
    items = grown;
    capacity = newCapacity;
}

int cARRAY_CLASS::Append(const char* text)
{
    EnsureItems(*this);
    int limit = used < capacity ? used : capacity;
    for (int i = 0; i < limit; ++i)
        if (!items[i]) {
            items[i] = KW_COPY_TEXT(text);
            return i;
        }
    // A table cut below its used count grows until the next slot fits.
    while (used >= capacity) Resize(capacity + (growStep > 0 ? growStep : 8));
    items[used] = KW_COPY_TEXT(text);
    return used++;
}

void cARRAY_CLASS::Free()
{
    Resize(0);
    used = 0;
}

namespace {
// Empties a name table back to its start state.
void ResetNameTable(cARRAY_CLASS& table)
{
    table.Free();
    table.capacity = NAME_TABLE_START_CAPACITY;
}
}  // namespace

// ---- Name list ------------------------------------------------------------------

int Code_Variable_FindName(const char* name)
{
    if (!name || nameCount == 0) return -1;
    for (int32_t i = nameBuckets[NameHash(name) & uint32_t(nameBucketCount - 1)]; i >= 0; i = nameLinks[i])
        if (Same(nameList[i], name)) return VARIABLE_ID_USER_BASE + i;
    return -1;
}

int Code_Variable_AddName(const char* name)
{
    int id = Code_Variable_FindName(name);
    if (id >= 0) return id;
    if (nameCount == nameCapacity) {
        int32_t capacity = nameCapacity ? nameCapacity * 2 : 64;
        auto* grown = static_cast<char**>(KW_ALLOC(sizeof(char*) * size_t(capacity)));
        for (int32_t i = 0; i < nameCount; ++i) grown[i] = nameList[i];
        KW_FREE(nameList);
        nameList = grown;
        nameCapacity = capacity;
        RebuildNameIndex();
    }
    nameList[nameCount] = KW_COPY_TEXT(name ? name : "");
    IndexName(nameCount);
    return VARIABLE_ID_USER_BASE + nameCount++;
}

int Code_Variable_Resolve(const char* name)
{
    int builtin = BuiltinVariable_Find(name);
    if (builtin >= 0) return builtin;
    return Code_Variable_AddName(name);
}

int Code_Variable_NameCount() { return nameCount; }

const char* Code_Variable_NameAt(int position)
{
    return position >= 0 && position < nameCount ? nameList[position] : nullptr;
}

// ---- Slot tables ----------------------------------------------------------------

void Code_Variable_SetCounts(int globalCount, int instanceCount)
{
    GlobalNameTable.Resize(globalCount);
    InstanceNameTable.Resize(instanceCount);
}

int Code_Variable_Define(const char* name, int scope, int slot)
{
    if (scope == VARIABLE_SCOPE_BUILTIN) return BuiltinVariable_Find(name);
    if (scope == VARIABLE_SCOPE_GLOBAL)
        GlobalNameTable.SetAt(slot, name);
    else if (scope == VARIABLE_SCOPE_SELF)
        InstanceNameTable.SetAt(slot, name);
    // The sum wraps as 32-bit arithmetic does: a slot an archive gives near
    // the largest integer makes a negative id, a variable not found (summed
    // as a signed int it overflowed, which is undefined).
    return int(uint32_t(VARIABLE_ID_USER_BASE) + uint32_t(slot));
}

int Code_Variable_FindInstanceSlot(const char* name) { return FindSlot(InstanceNameTable, name); }
int Code_Variable_FindGlobalSlot(const char* name) { return FindSlot(GlobalNameTable, name); }

int Code_Variable_Find(const char* name)
{
    int builtin = BuiltinVariable_Find(name);
    if (builtin >= 0) return builtin;
    int slot = Code_Variable_FindInstanceSlot(name);
    if (slot >= 0) return slot;
    slot = Code_Variable_FindGlobalSlot(name);
    if (slot >= 0) return VARIABLE_ID_USER_BASE + slot;
    return -1;
}

int Code_Variable_SlotFor(VTObjectBase* instance, const char* name)
{
    if (instance == GlobalObject && !ScriptObjectMode) return Code_Variable_FindGlobalSlot(name);
    return Code_Variable_FindInstanceSlot(name);
}

int Code_Variable_SlotForAdd(VTObjectBase* instance, const char* name)
{
    bool global = instance == GlobalObject && !ScriptObjectMode;
    cARRAY_CLASS& table = global ? GlobalNameTable : InstanceNameTable;
    int slot = FindSlot(table, name);
    return slot >= 0 ? slot : table.Append(name);
}

const char* Code_Variable_GetName(const char* codeName, int scope, int id)
{
    if (id < VARIABLE_ID_USER_BASE) return BuiltinVariable_GetName(id);
    return Code_Variable_GetScopedName(codeName, scope, id);
}

const char* Code_Variable_GetScopedName(const char* codeName, int scope, int id)
{
    static const char unknown[] = "<unknown variable>";
    int k = id - VARIABLE_ID_USER_BASE;
    if (NewBytecodeLayout && k >= 0) {
        const char* text = nullptr;
        if (scope == VARIABLE_SCOPE_GLOBAL) {
            if (k < GlobalNameTable.used) text = GlobalNameTable.GetAt(k);
        } else if (scope == -7 || scope == -12) {
            for (int32_t i = 0; i < localTableCount; ++i)
                if (Same(localTables[i].codeName, codeName)) {
                    if (k < localTables[i].count) text = localTables[i].names[k];
                    break;
                }
        } else if (scope == -1 || scope == -9 || scope == -11 || scope > VARIABLE_ID_USER_BASE) {
            if (k < InstanceNameTable.used) text = InstanceNameTable.GetAt(k);
        }
        // Mend: a slot below the used count that holds no name (a freed one,
        // one past the capacity) gives the unknown text too, not null: the
        // bytecode listing prints the name with "%s", and a null is no text.
        return text ? text : unknown;
    }
    if (!NewBytecodeLayout && k >= 0 && k < nameCount) return nameList[k];
    return unknown;
}

bool Code_Variable_LoadLocals(const uint8_t* record, uint32_t size)
{
    FreeLocals();
    if (size < 4) return Archive_Fault("local variable table is too short");
    uint32_t count = Archive_U32(record);
    uint64_t at = 4;
    // Each entry needs at least its two words: this bounds the count by the data.
    if (uint64_t(count) * 8 > size - 4) return Archive_Fault("local variable table lists too many codes (%u)", count);
    localTables = count ? static_cast<LocalNameTable*>(KW_ALLOC(sizeof(LocalNameTable) * count)) : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 8 > size) return Archive_Fault("local variable table ends inside entry %u", i);
        uint32_t n = Archive_U32(record + at);
        uint32_t nameOffset = Archive_U32(record + at + 4);
        at += 8;
        if (uint64_t(n) * 8 > size - at) return Archive_Fault("local variable entry %u lists too many names (%u)", i, n);
        bool ok = true;
        const char* codeName = Archive_String(nameOffset, &ok);
        if (!ok) return false;
        LocalNameTable& table = localTables[localTableCount++];
        table.codeName = KW_COPY_TEXT(codeName ? codeName : "");
        table.count = 0;
        table.names = n ? static_cast<char**>(KW_ALLOC(sizeof(char*) * n)) : nullptr;
        for (uint32_t k = 0; k < n; ++k) {
            const char* local = Archive_String(Archive_U32(record + at + 4), &ok);
            if (!ok) return false;
            at += 8;
            table.names[table.count++] = KW_COPY_TEXT(local ? local : "");
        }
    }
    return true;
}

void Code_Variable_Shutdown() {}

void Code_Variable_FreeAll()
{
    for (int32_t i = 0; i < nameCount; ++i) KW_FREE(nameList[i]);
    KW_FREE(nameList);
    nameList = nullptr;
    nameCount = nameCapacity = 0;
    KW_FREE(nameBuckets);
    KW_FREE(nameLinks);
    nameBuckets = nameLinks = nullptr;
    nameBucketCount = 0;
    ResetNameTable(GlobalNameTable);
    ResetNameTable(InstanceNameTable);
    FreeLocals();
}
