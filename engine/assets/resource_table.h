// The table behind sprites, backgrounds, fonts and paths: resource pointers and
// their names by index, one count for both. A slot may be empty (null);
// run-time resources are appended with a generated name and their index is
// never handed out again while the table lives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/memory_manager.h"

char* Resource_CopyName(const char* text);

template <class T>
class ResourceTable {
public:
    int32_t Count() const { return count; }
    T* Get(int32_t index) const { return index >= 0 && index < count ? items[index] : nullptr; }
    // The name of a filled slot, else null.
    const char* NameOf(int32_t index) const { return Get(index) ? names[index] : nullptr; }
    // First filled slot with a byte-equal name, or -1.
    int32_t IndexOfName(const char* name) const
    {
        if (!name) return -1;
        for (int32_t i = 0; i < count; ++i)
            if (items[i] && names[i] && std::strcmp(names[i], name) == 0) return i;
        return -1;
    }

    // Exactly n slots: the first ones kept, new ones empty.
    void Resize(int32_t n)
    {
        auto* t = static_cast<T**>(MemoryManager_AllocBlock(sizeof(T*) * size_t(n + 1), __FILE__, __LINE__, true));
        auto* m = static_cast<char**>(MemoryManager_AllocBlock(sizeof(char*) * size_t(n + 1), __FILE__, __LINE__, true));
        std::memset(t, 0, sizeof(T*) * size_t(n + 1));
        std::memset(m, 0, sizeof(char*) * size_t(n + 1));
        int32_t keep = count < n ? count : n;
        if (keep) {
            std::memcpy(t, items, sizeof(T*) * size_t(keep));
            std::memcpy(m, names, sizeof(char*) * size_t(keep));
        }
        MemoryManager_FreeBlock(items);
        MemoryManager_FreeBlock(names);
        items = t;
        names = m;
        count = n;
    }
    // A new empty resource in a new last slot named prefix + its index.
    int32_t Append(const char* prefix)
    {
        int32_t index = count;
        Resize(count + 1);
        Fill(index, prefix);
        return index;
    }
    // Gives the last slot back (a creation that failed).
    void DropLast()
    {
        if (count == 0) return;
        int32_t last = count - 1;
        delete items[last];
        MemoryManager_FreeBlock(names[last]);
        items[last] = nullptr;
        names[last] = nullptr;
        count = last;
    }
    // Makes sure slot index holds a resource and a name (prefix + index when it has none).
    void Fill(int32_t index, const char* prefix)
    {
        if (!items[index]) items[index] = new T();
        if (!names[index]) {
            char text[256];
            std::snprintf(text, sizeof text, "%s%d", prefix, index);
            names[index] = Resource_CopyName(text);
        }
    }
    // Puts a resource and a copy of its name in a slot (which must be empty).
    void Set(int32_t index, T* item, const char* name)
    {
        items[index] = item;
        names[index] = Resource_CopyName(name);
    }
    // Deletes the resource and its name; the slot stays, empty.
    bool Remove(int32_t index)
    {
        if (!Get(index)) return false;
        delete items[index];
        items[index] = nullptr;
        MemoryManager_FreeBlock(names[index]);
        names[index] = nullptr;
        return true;
    }
    // Deletes every resource and name and the arrays.
    void Reset()
    {
        for (int32_t i = 0; i < count; ++i) {
            delete items[i];
            MemoryManager_FreeBlock(names[i]);
        }
        MemoryManager_FreeBlock(items);
        MemoryManager_FreeBlock(names);
        items = nullptr;
        names = nullptr;
        count = 0;
    }

    T** items = nullptr;
    char** names = nullptr;
    int32_t count = 0;
};
