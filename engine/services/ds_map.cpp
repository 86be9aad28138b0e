#include "engine/services/ds_map.h"

#include <cstdarg>
#include <cstring>

#include "engine/base/out_of_memory.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value_operators.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_table.h"

void CDS_MapElement::Release()
{
    Value_Clear(&key);
    Value_Clear(&value);
}

CDS_HashMap::CDS_HashMap() : CDS_HashMap(256) {}

CDS_HashMap::CDS_HashMap(int32_t n) : count(0), index(nullptr), indexMask(0), indexUsed(0), clearing(false)
{
    // A script may ask for any count; a map needs at least one bucket.
    if (n <= 0) n = 256;
    mask = n - 1;
    const size_t bytes = size_t(n) * sizeof(CDS_MapBucket);
    buckets = static_cast<CDS_MapBucket*>(Mem_Alloc(bytes));
    // More buckets than the allocator gives end the program out of memory,
    // never a write through null.
    if (!buckets) Memory_OutOfMemory(bytes);
    std::memset(buckets, 0, bytes);
}

CDS_HashMap::~CDS_HashMap()
{
    Clear();
    IndexDrop();
    Mem_Free(buckets);
}

namespace {
// Chains this long on average make the map build its hash index.
constexpr int32_t IndexChainLength = 4;

inline uint32_t IndexHome(uint32_t hash, uint32_t mask)
{
    hash ^= hash >> 16;
    hash *= 0x45D9F3Bu;
    hash ^= hash >> 16;
    return hash & mask;
}
}  // namespace

CDS_MapNode** CDS_HashMap::IndexSlot(uint32_t hash) const
{
    uint32_t i = IndexHome(hash, indexMask);
    while (index[i] && index[i]->hash != hash) i = (i + 1) & indexMask;
    return &index[i];
}

void CDS_HashMap::IndexAdd(CDS_MapNode* n)
{
    n->sameHashNext = nullptr;
    CDS_MapNode** slot = IndexSlot(n->hash);
    if (*slot) {
        CDS_MapNode* tail = *slot;
        while (tail->sameHashNext) tail = tail->sameHashNext;
        tail->sameHashNext = n;
        return;
    }
    *slot = n;
    if (uint32_t(++indexUsed) * 2 > indexMask + 1) {
        // Grow: the chains stay as they are, their heads move.
        CDS_MapNode** old = index;
        uint32_t oldSize = indexMask + 1;
        indexMask = oldSize * 2 - 1;
        index = static_cast<CDS_MapNode**>(Mem_Alloc(size_t(indexMask + 1) * sizeof(CDS_MapNode*)));
        std::memset(index, 0, size_t(indexMask + 1) * sizeof(CDS_MapNode*));
        for (uint32_t i = 0; i < oldSize; ++i)
            if (old[i]) *IndexSlot(old[i]->hash) = old[i];
        Mem_Free(old);
    }
}

void CDS_HashMap::IndexRemove(CDS_MapNode* n)
{
    CDS_MapNode** slot = IndexSlot(n->hash);
    if (*slot != n) {
        CDS_MapNode* p = *slot;
        while (p->sameHashNext != n) p = p->sameHashNext;
        p->sameHashNext = n->sameHashNext;
        return;
    }
    if (n->sameHashNext) {
        *slot = n->sameHashNext;
        return;
    }
    // The hash leaves the index: shift later entries of the probe run back.
    uint32_t i = uint32_t(slot - index), j = i;
    for (;;) {
        j = (j + 1) & indexMask;
        if (!index[j]) break;
        uint32_t home = IndexHome(index[j]->hash, indexMask);
        bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        index[i] = index[j];
        i = j;
    }
    index[i] = nullptr;
    --indexUsed;
}

void CDS_HashMap::IndexBuild()
{
    uint32_t size = 64;
    while (uint64_t(size) < uint64_t(count) * 4) size *= 2;
    indexMask = size - 1;
    indexUsed = 0;
    index = static_cast<CDS_MapNode**>(Mem_Alloc(size_t(size) * sizeof(CDS_MapNode*)));
    std::memset(index, 0, size_t(size) * sizeof(CDS_MapNode*));
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) IndexAdd(n);
}

void CDS_HashMap::IndexDrop()
{
    if (index) Mem_Free(index);
    index = nullptr;
    indexMask = 0;
    indexUsed = 0;
}

CDS_MapNode* CDS_HashMap::FindNode(const RValue* key, uint32_t hash) const
{
    if (index) {
        for (CDS_MapNode* n = *IndexSlot(hash); n; n = n->sameHashNext)
            if (DsValue_Compare(&n->element.key, key) == 0) return n;
        return nullptr;
    }
    for (CDS_MapNode* n = buckets[hash & uint32_t(mask)].first; n; n = n->next)
        if (n->hash == hash && DsValue_Compare(&n->element.key, key) == 0) return n;
    return nullptr;
}

CDS_MapElement* CDS_HashMap::Find(const RValue* key) const
{
    CDS_MapNode* n = FindNode(key, Value_Hash(key));
    return n ? &n->element : nullptr;
}

CDS_MapElement* CDS_HashMap::Insert(uint32_t hash, const RValue* key, const RValue* value)
{
    CDS_MapNode* n = static_cast<CDS_MapNode*>(Mem_Alloc(sizeof(CDS_MapNode)));
    std::memset(n, 0, sizeof *n);
    n->hash = hash;
    Value_Assign(&n->element.key, key);
    Value_Assign(&n->element.value, value);
    CDS_MapBucket& b = buckets[hash & uint32_t(mask)];
    n->prev = b.last;
    if (b.last) b.last->next = n;
    else b.first = n;
    b.last = n;
    ++count;
    if (index) IndexAdd(n);
    else if (int64_t(count) > int64_t(IndexChainLength) * (int64_t(mask) + 1)) IndexBuild();
    return &n->element;
}

void CDS_HashMap::Unlink(CDS_MapNode* n)
{
    if (index) IndexRemove(n);
    CDS_MapBucket& b = buckets[n->hash & uint32_t(mask)];
    if (n->prev) n->prev->next = n->next;
    else b.first = n->next;
    if (n->next) n->next->prev = n->prev;
    else b.last = n->prev;
    --count;
}

bool CDS_HashMap::Add(const RValue* key, const RValue* value)
{
    uint32_t h = Value_Hash(key);
    if (FindNode(key, h)) return false;
    Insert(h, key, value);
    return true;
}

bool CDS_HashMap::AddNamed(const char* key, double real, const char* text)
{
    RValue k = Value_Undefined(), v = Value_Real(real);
    Value_MakeString(&k, key);
    if (text) Value_MakeString(&v, text);
    bool added = Add(&k, &v);
    Value_Clear(&k);
    Value_Clear(&v);
    return added;
}

void CDS_HashMap::Set(const RValue* key, const RValue* value, RValue* out)
{
    uint32_t h = Value_Hash(key);
    if (CDS_MapNode* n = FindNode(key, h)) {
        if (out) Value_Assign(out, &n->element.value);
        n->element.SetKey(key);
        n->element.SetValue(value);
        return;
    }
    if (out) Value_Assign(out, value);
    Insert(h, key, value);
}

bool CDS_HashMap::Replace(const RValue* key, const RValue* value)
{
    uint32_t h = Value_Hash(key);
    if (CDS_MapNode* n = FindNode(key, h)) {
        n->element.SetValue(value);
        return true;
    }
    Insert(h, key, value);
    return false;
}

bool CDS_HashMap::Delete(const RValue* key)
{
    CDS_MapNode* n = FindNode(key, Value_Hash(key));
    if (!n) return false;
    Unlink(n);
    n->element.Release();
    Mem_Free(n);
    return true;
}

CDS_MapNode* CDS_HashMap::FirstNode() const
{
    for (int32_t b = 0; b <= mask; ++b)
        if (buckets[b].first) return buckets[b].first;
    return nullptr;
}

CDS_MapNode* CDS_HashMap::NextNode(const CDS_MapNode* n) const
{
    if (n->next) return n->next;
    for (int32_t b = int32_t(n->hash & uint32_t(mask)) + 1; b <= mask; ++b)
        if (buckets[b].first) return buckets[b].first;
    return nullptr;
}

CDS_MapElement* CDS_HashMap::First() const
{
    CDS_MapNode* n = FirstNode();
    return n ? &n->element : nullptr;
}

CDS_MapElement* CDS_HashMap::Last() const
{
    for (int32_t b = mask; b >= 0; --b)
        if (buckets[b].last) return &buckets[b].last->element;
    return nullptr;
}

namespace {
// Walking lookups compare the given key first, and ignore marks on the stored key.
bool WalkKeyEquals(const RValue* given, const RValue* stored)
{
    RValue plain = *stored;
    plain.kind &= DS_KIND_UNMARKED;
    return Value_Compare(given, &plain, DS_Precision) == 0;
}
}  // namespace

CDS_MapElement* CDS_HashMap::Next(const RValue* key) const
{
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) {
        if (WalkKeyEquals(key, &n->element.key)) {
            CDS_MapNode* after = NextNode(n);
            return after ? &after->element : nullptr;
        }
    }
    return nullptr;
}

CDS_MapElement* CDS_HashMap::Previous(const RValue* key) const
{
    CDS_MapNode* before = nullptr;
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) {
        if (WalkKeyEquals(key, &n->element.key)) return before ? &before->element : nullptr;
        before = n;
    }
    return nullptr;
}

void CDS_HashMap::FreeAll()
{
    for (int32_t b = mask; b >= 0; --b) {
        CDS_MapNode* n = buckets[b].first;
        while (n) {
            CDS_MapNode* next = n->next;
            n->element.Release();
            Mem_Free(n);
            n = next;
        }
        buckets[b].first = buckets[b].last = nullptr;
    }
    count = 0;
    IndexDrop();
}

void CDS_HashMap::Clear()
{
    DsMutexGuard lock;
    if (clearing) return;
    Ds_ClearNested(this, nullptr);
}

void CDS_HashMap::CopyFrom(const CDS_HashMap* source)
{
    if (source == this) return;
    FreeAll();
    for (CDS_MapNode* n = source->FirstNode(); n; n = source->NextNode(n))
        Insert(Value_Hash(&n->element.key), &n->element.key, &n->element.value);
}

void CDS_HashMap::GCMark(DsValueVisitor visit, void* context)
{
    for (CDS_MapNode* n = FirstNode(); n; n = NextNode(n)) {
        visit(&n->element.key, context);
        visit(&n->element.value, context);
    }
}

int32_t DsMap_CreateFromPairs(int32_t count, ...)
{
    // Built outside the lock: nobody else can see the map yet.
    CDS_HashMap* map = new CDS_HashMap();
    va_list ap;
    va_start(ap, count);
    for (int32_t i = 0; i < count; ++i) {
        const char* key = va_arg(ap, const char*);
        double real = va_arg(ap, double);
        const char* text = va_arg(ap, const char*);
        map->AddNamed(key, real, text);
    }
    va_end(ap);
    DsMutexGuard lock;
    int32_t id = DsMap_NewIndex();
    DS_Maps.slots[id] = map;
    return id;
}

bool DsMap_TryAddReal(int32_t id, const char* key, double real)
{
    if (!key) return false;
    CDS_HashMap* map = DsMap_Get(id);
    if (!map) return false;
    map->AddNamed(key, real, nullptr);
    return true;
}

CDS_HashMap* DsMap_Get(int32_t id)
{
    DsMutexGuard lock;
    return DS_Maps.Get(id);
}

void DsMap_Destroy(int32_t id)
{
    RValue result = Value_Undefined();
    RValue arg = Value_Real(id);
    F_DsMapDestroy(result, nullptr, nullptr, 1, &arg);
    Value_Clear(&result);
}
