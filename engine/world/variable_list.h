// A small hash table of values looked up by key instead of by slot: variables
// kept by variable id, named members of script-object mode, and members keyed
// by any value. Nodes are never returned to the heap: released nodes wait in
// one process-wide pool for the next list that needs one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"
#include "engine/runtime/value.h"

class IBuffer;
namespace save_io {
class SaveCursor;
}

struct VariableNode {
    VariableNode* next;    // bucket chain
    RValue key;            // int32 variable id, string name, or any value
    RValue value;
    int32_t hash;

    // Each releases what the node held first, then copies (strings and
    // arrays gain a reference).
    void SetValueKey(const RValue* source);
    void CopyValue(const RValue* source);
    void CopyFrom(const VariableNode* other);
    void Assign(const VariableNode* other) { CopyFrom(other); }
};

constexpr int32_t VARIABLE_LIST_BUCKETS = 64;

class CVariableList {
public:
    CVariableList();
    virtual ~CVariableList();
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    void Insert(VariableNode* node);
    VariableNode* FindNode(int32_t id) const;
    bool Contains(int32_t id) const { return FindNode(id) != nullptr; }
    VariableNode* FindByName(const char* text) const;
    VariableNode* FindByValueKey(const RValue* key) const;
    // The node of a named variable: kept under its name (a store by name) or
    // under the id a loaded game keys it by; either is the same variable.
    VariableNode* FindVariable(const char* name) const;

    // A missing variable reads as 12345678.9 with false under the
    // uninitialised-variables option, else as 0 with true.
    bool GetValue(int32_t id, ArrayIndex index, RValue* out);
    void SetValue(int32_t id, ArrayIndex index, const RValue* value);

    void RemoveNode(VariableNode* node);
    // Releases every node into the pool (buckets left as they were).
    void ReleaseAll();
    void FreeNodes() { ReleaseAll(); }
    // Releases every node and empties the buckets.
    void Clear();
    void CopyFrom(const CVariableList* other);

    // Saved-game records: the count, then name and value of each node.
    void SaveToBuffer(IBuffer* buffer) const;
    void LoadFromBuffer(IBuffer* buffer);

    VariableNode* buckets[VARIABLE_LIST_BUCKETS];
    int32_t count;
};

// Passes a member list's saved record in the saved-state check's bytes. False
// when it does not lie whole in them.
bool VariableList_WalkSaved(save_io::SaveCursor* cursor);

// The value a missing variable reads as under the uninitialised-variables option.
constexpr double UNINITIALISED_VARIABLE_VALUE = 12345678.9;

VariableNode* VariableNode_Alloc(int32_t id);
VariableNode* VariableNode_AllocNamed(const char* text);
VariableNode* VariableNode_AllocValueKey(const RValue* key);
VariableNode* VariableNode_Clone(const VariableNode* node);
// Nodes waiting in the free-node pool.
int32_t VariableNode_PoolCount();

// Walks every node of a list, bucket by bucket.
struct VariableListIterator {
    VariableNode* current;
    VariableNode* const* bucket;     // the bucket of the current node
    VariableNode* const* bucketEnd;
};
VariableNode* VariableListIterator_Begin(VariableListIterator* it, const CVariableList* list);
VariableNode* VariableListIterator_Next(VariableListIterator* it);
