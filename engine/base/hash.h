// The engine's chained hash map from a 32-bit key to a pointer: the instance-id
// map, the object table, the surface map and other tables whose keys are
// already well spread integers. A key's bucket is the key masked by the bucket
// count, so the key is not hashed; chains keep insertion order and the map
// does not check for duplicate keys.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/base/memory_manager.h"

// What Delete and Clear do with a removed value.
enum HashDispose : int {
    HASH_DISPOSE_NONE = 0,
    HASH_DISPOSE_DELETE = 1,          // virtual deleting destructor
    HASH_DISPOSE_FREE = 2,            // memory-manager free
    HASH_DISPOSE_DESTRUCT_FREE = 3,   // virtual destructor, then memory-manager free
};

template <typename T>
struct HashNode {
    HashNode* previous;
    HashNode* next;
    int32_t key;
    T* value;
};

template <typename T>
struct HashBucket {
    HashNode<T>* first;
    HashNode<T>* last;
};

template <typename T>
class Hash;

// Walks the values bucket by bucket, each chain in insertion order. The bucket
// index becomes -1 at the end.
template <typename T>
struct HashIterator {
    int32_t bucket = 0;
    HashNode<T>* node = nullptr;
    const Hash<T>* map = nullptr;
};

template <typename T>
class Hash {
public:
    using Node = HashNode<T>;

    // bucketCount must be a power of two.
    explicit Hash(int32_t bucketCount)
        : mask(bucketCount - 1), count(0)
    {
        buckets = static_cast<HashBucket<T>*>(
            MemoryManager_AllocBlock(sizeof(HashBucket<T>) * size_t(bucketCount), __FILE__, __LINE__, true));
    }

    ~Hash()
    {
        Clear(HASH_DISPOSE_NONE);
        MemoryManager_FreeBlock(buckets);
    }

    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    int32_t Count() const { return count; }
    int32_t Mask() const { return mask; }
    const HashBucket<T>& Bucket(int32_t index) const { return buckets[index]; }

    // Appends a new node for the key at the end of its chain.
    Node* Insert(int32_t key, T* value)
    {
        Node* node = static_cast<Node*>(MemoryManager_AllocBlock(sizeof(Node), __FILE__, __LINE__, true));
        node->key = key;
        node->value = value;
        HashBucket<T>& bucket = buckets[key & mask];
        node->previous = bucket.last;
        if (bucket.last)
            bucket.last->next = node;
        else
            bucket.first = node;
        bucket.last = node;
        ++count;
        return node;
    }

    // The first node of the key's chain with an equal key, or null.
    Node* FindNode(int32_t key) const
    {
        for (Node* node = buckets[key & mask].first; node; node = node->next)
            if (node->key == key) return node;
        return nullptr;
    }

    T* Find(int32_t key) const
    {
        Node* node = FindNode(key);
        return node ? node->value : nullptr;
    }

    // Removes the first node with the key and disposes of its value; false
    // when the key is absent.
    bool Delete(int32_t key, int disposeMode)
    {
        Node* node = FindNode(key);
        if (!node) return false;
        Detach(node);
        Dispose(node->value, disposeMode);
        MemoryManager_FreeBlock(node);
        --count;
        return true;
    }

    // As Delete, leaving the value to the caller.
    bool Unlink(int32_t key) { return Delete(key, HASH_DISPOSE_NONE); }

    // Removes the node of the key that holds this value (not merely the
    // first of the key: two values may share a key), leaving the value to
    // the caller; false when there is none.
    bool UnlinkValue(int32_t key, const T* value)
    {
        for (Node* node = buckets[key & mask].first; node; node = node->next) {
            if (node->key != key || node->value != value) continue;
            Detach(node);
            MemoryManager_FreeBlock(node);
            --count;
            return true;
        }
        return false;
    }

    void Clear(int disposeMode)
    {
        for (int32_t index = mask; index >= 0; --index) {
            Node* node = buckets[index].first;
            buckets[index].first = nullptr;
            buckets[index].last = nullptr;
            while (node) {
                Node* next = node->next;
                Dispose(node->value, disposeMode);
                MemoryManager_FreeBlock(node);
                --count;
                node = next;
            }
        }
    }

    // The first value at or after the iterator's bucket index; null (and the
    // index -1) when there is none.
    T* FirstEntry(HashIterator<T>& it) const
    {
        it.map = this;
        for (; it.bucket >= 0 && it.bucket <= mask; ++it.bucket) {
            if (buckets[it.bucket].first) {
                it.node = buckets[it.bucket].first;
                return it.node->value;
            }
        }
        it.bucket = -1;
        it.node = nullptr;
        return nullptr;
    }

    // The value after the iterator's current one: the rest of its chain, then
    // the following buckets.
    T* NextEntry(HashIterator<T>& it) const
    {
        if (it.bucket < 0 || !it.node) return nullptr;
        if (it.node->next) {
            it.node = it.node->next;
            return it.node->value;
        }
        ++it.bucket;
        return FirstEntry(it);
    }

    static void Dispose(T* value, int disposeMode)
    {
        if (!value) return;
        switch (disposeMode) {
        case HASH_DISPOSE_DELETE:
            if constexpr (!std::is_void_v<T>) delete value;
            break;
        case HASH_DISPOSE_FREE:
            MemoryManager_FreeBlock(value);
            break;
        case HASH_DISPOSE_DESTRUCT_FREE:
            if constexpr (!std::is_void_v<T>) value->~T();
            MemoryManager_FreeBlock(value);
            break;
        default:
            break;
        }
    }

private:
    void Detach(Node* node)
    {
        HashBucket<T>& bucket = buckets[node->key & mask];
        if (node->previous)
            node->previous->next = node->next;
        else
            bucket.first = node->next;
        if (node->next)
            node->next->previous = node->previous;
        else
            bucket.last = node->previous;
    }

    HashBucket<T>* buckets;
    int32_t mask;
    int32_t count;
};
