// ds_map: a hash map from script values to script values. The bucket count is
// fixed when the map is made; elements of one bucket keep the order in which
// they were added, and walking visits buckets 0..mask in turn. That walking
// order is what ds_map_find_first/next, the text encoding and copies see.
#pragma once

#include <cstdint>

#include "engine/services/ds_value.h"

class CDS_List;

struct CDS_MapElement {
    RValue key;
    RValue value;

    void SetKey(const RValue* v) { Value_Assign(&key, v); }
    void SetValue(const RValue* v) { Value_Assign(&value, v); }
    void Release();
};

// One element per node; the node carries the element's hash.
struct CDS_MapNode {
    CDS_MapNode* prev;
    CDS_MapNode* next;
    uint32_t hash;
    CDS_MapElement element;
    CDS_MapNode* sameHashNext;  // the next node of this hash, while the map keeps its hash index
};

struct CDS_MapBucket {
    CDS_MapNode* first;
    CDS_MapNode* last;
};

class CDS_HashMap {
public:
    CDS_HashMap();                    // 256 buckets
    explicit CDS_HashMap(int32_t buckets);  // n buckets, mask n - 1 (n <= 0: 256)
    ~CDS_HashMap();                   // clears (nested containers die with it)
    CDS_HashMap(const CDS_HashMap&) = delete;
    CDS_HashMap& operator=(const CDS_HashMap&) = delete;

    int32_t Size() const { return count; }
    bool IsEmpty() const { return count == 0; }
    int32_t BucketCount() const { return mask + 1; }

    CDS_MapElement* Find(const RValue* key) const;
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    // Adds copies of both unless an equal key is present (then false, nothing changes).
    bool Add(const RValue* key, const RValue* value);
    // Add with a string key and a string value (text) or else the real.
    bool AddNamed(const char* key, double real, const char* text);
    void Set(const RValue* key, const RValue* value, RValue* out);
    // true when the key was present and its value replaced; false when added.
    bool Replace(const RValue* key, const RValue* value);
    bool Delete(const RValue* key);

    CDS_MapElement* First() const;
    CDS_MapElement* Last() const;
    // The element after / before the first element (in walking order) whose
    // key equals the given key; the hash is not used.
    CDS_MapElement* Next(const RValue* key) const;
    CDS_MapElement* Previous(const RValue* key) const;

    void Clear();
    void CopyFrom(const CDS_HashMap* source);
    void GCMark(DsValueVisitor visit, void* context);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    // Walking: the first node, and the node after a node.
    CDS_MapNode* FirstNode() const;
    CDS_MapNode* NextNode(const CDS_MapNode* node) const;
    // Appends an element under the hash without testing for an equal key.
    CDS_MapElement* Insert(uint32_t hash, const RValue* key, const RValue* value);

private:
    CDS_MapNode* FindNode(const RValue* key, uint32_t hash) const;
    void Unlink(CDS_MapNode* node);
    void FreeAll();  // releases and frees every element, no nested destruction

    // Once the chains grow long (the bucket count never changes), lookups go
    // through an index from each hash to its nodes in bucket order; walking
    // order and every result stay those of the bucket chains.
    CDS_MapNode** IndexSlot(uint32_t hash) const;
    void IndexAdd(CDS_MapNode* node);
    void IndexRemove(CDS_MapNode* node);
    void IndexBuild();
    void IndexDrop();

    CDS_MapBucket* buckets;
    int32_t mask;
    int32_t count;
    CDS_MapNode** index;  // open addressing by hash: the first node of each hash
    uint32_t indexMask;
    int32_t indexUsed;
    bool clearing;  // a clear is running: marks naming this map are skipped
    friend void Ds_ClearNested(CDS_HashMap* map, CDS_List* list);
};

// Engine functions over the map table.
// Builds a map from count triples {const char* key, double real, const char*
// text or null} (text wins over the real) and stores it in the first free map
// slot; any thread. Returns the id. Pass the real as a double and a missing
// text as (const char*)nullptr: the arguments are read with those types.
int32_t DsMap_CreateFromPairs(int32_t count, ...);
// Adds key = real to map id; false for a null key or a bad id.
bool DsMap_TryAddReal(int32_t id, const char* key, double real);
// The map of an id, read under DsMutex; null for a bad id.
CDS_HashMap* DsMap_Get(int32_t id);
// Runs ds_map_destroy on the id.
void DsMap_Destroy(int32_t id);
