// Variable lists: 64 buckets of nodes keyed by variable id, name or value,
// with one shared pool of spare nodes.
#include "engine/world/variable_list.h"

#include <cstring>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/crc32.h"
#include "engine/builtins/math_builtins.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_operators.h"
#include "engine/runtime/value_save.h"
#include "engine/world/save_io.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"

namespace {

VariableNode* nodePool = nullptr;
int32_t nodePoolCount = 0;

void ReleaseValue(RValue* v)
{
    if (Value_IsReleasable(v)) Value_Free(v);
    *v = Value_Undefined();
}

VariableNode* TakeNode()
{
    VariableNode* node = nodePool;
    if (node) {
        nodePool = node->next;
        --nodePoolCount;
    } else {
        node = static_cast<VariableNode*>(MemoryManager_AllocBlock(sizeof(VariableNode), __FILE__, __LINE__, true));
    }
    node->next = nullptr;
    node->key = Value_Undefined();
    node->value = Value_Real(0.0);
    node->hash = 0;
    return node;
}

void PoolNode(VariableNode* node)
{
    ReleaseValue(&node->key);
    ReleaseValue(&node->value);
    node->next = nodePool;
    nodePool = node;
    ++nodePoolCount;
}

// Copies into a node's value or key, which take ownership of an unowned array.
void CopyInto(RValue* target, const RValue* source)
{
    RValue copy;
    Value_CopyReference(&copy, source);
    ReleaseValue(target);
    *target = copy;
    if (Value_Kind(target) == VALUE_ARRAY && target->arr && target->arr->owner == nullptr) target->arr->owner = target;
}

bool IsIdKey(const VariableNode* node) { return Value_Kind(&node->key) == VALUE_INT32; }

}  // namespace

// ---- Nodes ------------------------------------------------------------------------

void VariableNode::SetValueKey(const RValue* source)
{
    CopyInto(&key, source);
    hash = int32_t(Value_HashKey(source));
}

void VariableNode::CopyValue(const RValue* source) { CopyInto(&value, source); }

void VariableNode::CopyFrom(const VariableNode* other)
{
    if (other == this) return;
    CopyInto(&key, &other->key);
    CopyInto(&value, &other->value);
    hash = other->hash;
}

VariableNode* VariableNode_Alloc(int32_t id)
{
    VariableNode* node = TakeNode();
    node->key = Value_Int32(id);
    node->hash = id & (VARIABLE_LIST_BUCKETS - 1);
    return node;
}

VariableNode* VariableNode_AllocNamed(const char* text)
{
    VariableNode* node = TakeNode();
    Value_MakeString(&node->key, text);
    node->key.flags = 0;
    node->hash = int32_t(CRC32_String(text));
    return node;
}

VariableNode* VariableNode_AllocValueKey(const RValue* key)
{
    VariableNode* node = TakeNode();
    node->SetValueKey(key);
    return node;
}

VariableNode* VariableNode_Clone(const VariableNode* source)
{
    VariableNode* node = TakeNode();
    node->CopyFrom(source);
    return node;
}

int32_t VariableNode_PoolCount() { return nodePoolCount; }

// ---- The list ------------------------------------------------------------------------

CVariableList::CVariableList() : buckets(), count(0) {}

CVariableList::~CVariableList() { Clear(); }

void CVariableList::Insert(VariableNode* node)
{
    VariableNode*& head = buckets[node->hash & (VARIABLE_LIST_BUCKETS - 1)];
    node->next = head;
    head = node;
    ++count;
}

VariableNode* CVariableList::FindNode(int32_t id) const
{
    for (VariableNode* node = buckets[id & (VARIABLE_LIST_BUCKETS - 1)]; node; node = node->next)
        if (IsIdKey(node) && node->key.v32 == id) return node;
    return nullptr;
}

VariableNode* CVariableList::FindByName(const char* text) const
{
    if (!text) return nullptr;
    int32_t hash = int32_t(CRC32_String(text));
    for (VariableNode* node = buckets[hash & (VARIABLE_LIST_BUCKETS - 1)]; node; node = node->next) {
        if (node->hash != hash || Value_Kind(&node->key) != VALUE_STRING) continue;
        const char* name = Value_StringText(&node->key);
        if (name && std::strcmp(name, text) == 0) return node;
    }
    return nullptr;
}

VariableNode* CVariableList::FindByValueKey(const RValue* key) const
{
    int32_t hash = int32_t(Value_HashKey(key));
    for (VariableNode* node = buckets[hash & (VARIABLE_LIST_BUCKETS - 1)]; node; node = node->next)
        // Numbers match within the comparison epsilon scripts set with math_set_epsilon.
        if (node->hash == hash && Value_Compare(&node->key, key, MathEpsilon) == 0) return node;
    return nullptr;
}

bool CVariableList::GetValue(int32_t id, ArrayIndex index, RValue* out)
{
    ArrayIndexFault.set = false;
    InstanceNotFound = false;
    if (VariableNode* node = FindNode(id)) return Value_ArrayGet(out, &node->value, index);
    if (Value_IsReleasable(out)) Value_Free(out);
    if (GameOptions.flags & GAME_OPTION_UNINITIALISED_VARIABLES) {
        *out = Value_Real(UNINITIALISED_VARIABLE_VALUE);
        return false;
    }
    *out = Value_Real(0.0);
    return true;
}

void CVariableList::SetValue(int32_t id, ArrayIndex index, const RValue* value)
{
    ArrayIndexFault.set = false;
    VariableNode* node = FindNode(id);
    if (!node) {
        node = VariableNode_Alloc(id);
        Insert(node);
    }
    Value_ArraySet(&node->value, value, index);
}

void CVariableList::RemoveNode(VariableNode* node)
{
    VariableNode** link = &buckets[node->hash & (VARIABLE_LIST_BUCKETS - 1)];
    while (*link && *link != node) link = &(*link)->next;
    if (!*link) return;
    *link = node->next;
    --count;
    PoolNode(node);
}

void CVariableList::ReleaseAll()
{
    for (VariableNode*& head : buckets) {
        VariableNode* node = head;
        while (node) {
            VariableNode* next = node->next;
            PoolNode(node);
            node = next;
        }
        head = nullptr;
    }
    count = 0;
}

void CVariableList::Clear() { ReleaseAll(); }

void CVariableList::CopyFrom(const CVariableList* other)
{
    // A copy onto itself would clear the list before reading it: it is
    // already its own copy and stays as it is.
    if (other == this) return;
    Clear();
    if (!other) return;
    for (VariableNode* head : other->buckets)
        for (VariableNode* node = head; node; node = node->next) Insert(VariableNode_Clone(node));
}

// ---- Saved games ------------------------------------------------------------------------

namespace {

// A member list in a saved game: the member count, then each member's name
// (a string) and its value (the value format's). Described once: the writer,
// the reader and the saved-state check's walk all go through it.
template <class V>
void MemberListRecord(V& v)
{
    const int32_t n = v.Members();
    for (int32_t i = 0; i < n && v.Ok(); ++i) {
        v.Name(i);
        v.Value();
    }
}

// Members bucket by bucket.
struct MembersPut : save_io::Put<CVariableList> {
    VariableListIterator it{};
    VariableNode* node = nullptr;
    int32_t Members() { return Count(object->count); }
    void Name(int32_t i)
    {
        node = i == 0 ? VariableListIterator_Begin(&it, object) : VariableListIterator_Next(&it);
        // A member kept under its name is saved by that name: its key holds
        // text, not a variable id to look the name up by.
        b->WriteString(Value_Kind(&node->key) == VALUE_STRING
                           ? Value_StringText(&node->key)
                           : Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, node->key.v32));
    }
    void Value() { Value_WriteToBuffer(&node->value, b); }
};

// A member is keyed by the id its name has in the loading game; one named
// like no variable of it is read and dropped.
struct MembersGet : save_io::Get<CVariableList> {
    char* name = nullptr;
    int32_t id = -1;
    int32_t Members() { return Count(); }
    void Name(int32_t)
    {
        name = b->ReadString();
        id = name ? Code_Variable_FindName(name) : -1;
        if (id < 0) RunnerConsole->Print("WARNING: Load game failed to find variable \"%s\"\n", name ? name : "");
    }
    void Value()
    {
        if (id < 0) {
            RValue discarded = Value_Undefined();
            ok = Value_ReadFromBuffer(&discarded, b);
            Value_Clear(&discarded);
        } else {
            VariableNode* node = TakeNode();
            node->key = Value_Int32(id);
            node->hash = id;
            ok = Value_ReadFromBuffer(&node->value, b);
            object->Insert(node);
        }
        Mem_Free(name);
        name = nullptr;
    }
};

struct MembersWalk : save_io::Walk {
    int32_t Members() { return Count(); }
    void Name(int32_t) { c->Text(); }
    void Value() { c->Value(); }
};

}  // namespace

void CVariableList::SaveToBuffer(IBuffer* buffer) const
{
    MembersPut v{{buffer, this}};
    MemberListRecord(v);
}

VariableNode* CVariableList::FindVariable(const char* name) const
{
    if (VariableNode* node = FindByName(name)) return node;
    const int32_t id = name ? Code_Variable_FindName(name) : -1;
    return id >= 0 ? FindNode(id) : nullptr;
}

void CVariableList::LoadFromBuffer(IBuffer* buffer)
{
    Clear();
    MembersGet v{{buffer, this}};
    MemberListRecord(v);
}

bool VariableList_WalkSaved(save_io::SaveCursor* cursor)
{
    MembersWalk v{{cursor}};
    MemberListRecord(v);
    return v.Ok();
}

// ---- Iteration ------------------------------------------------------------------------

VariableNode* VariableListIterator_Begin(VariableListIterator* it, const CVariableList* list)
{
    it->bucket = list->buckets;
    it->bucketEnd = list->buckets + VARIABLE_LIST_BUCKETS;
    it->current = nullptr;
    for (; it->bucket < it->bucketEnd; ++it->bucket)
        if (*it->bucket) {
            it->current = *it->bucket;
            break;
        }
    return it->current;
}

VariableNode* VariableListIterator_Next(VariableListIterator* it)
{
    if (!it->current) return nullptr;
    if (it->current->next) {
        it->current = it->current->next;
        return it->current;
    }
    it->current = nullptr;
    for (++it->bucket; it->bucket < it->bucketEnd; ++it->bucket)
        if (*it->bucket) {
            it->current = *it->bucket;
            break;
        }
    return it->current;
}
