#include "engine/base/memory_manager.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/console.h"
#include "engine/base/memory_log.h"
#include "engine/base/out_of_memory.h"

namespace {

// A pool page is one C-heap block: a link to the previously newest page, then
// a window of W bytes in which the class-aligned blocks lie back to back.
// Everything here is plain data with constant initialisation, so the pools
// work before (and after) every other static object's lifetime.
struct PoolPage {
    PoolPage* previous;
};

struct Pool {
    size_t classSize;
    size_t window;
    PoolPage* pages;  // newest first
    void* freeHead;   // free blocks are linked through their first word
    int32_t pageCount;
    int64_t blocksInUse;
    int64_t freeBlocks;
};

Pool pools[MEM_POOL_CLASS_COUNT] = {
    {8, 128 * 1024, nullptr, nullptr, 0, 0, 0},
    {16, 256 * 1024, nullptr, nullptr, 0, 0, 0},
    {32, 256 * 1024, nullptr, nullptr, 0, 0, 0},
    {64, 512 * 1024, nullptr, nullptr, 0, 0, 0},
    {128, 512 * 1024, nullptr, nullptr, 0, 0, 0},
    {256, 1024 * 1024, nullptr, nullptr, 0, 0, 0},
};

int64_t headedBytes = 0;
int64_t headedCount = 0;

// The addresses of the live headed blocks. The guard words in front of a
// block are written as the header format asks, but recognising a block by
// reading them would read in front of pointers that are not ours (texts in
// the archive, literals) and could take a foreign pointer for one of ours;
// asking this set instead is exact and reads nothing outside our blocks.
// Open addressing with linear probing, at most half full, deletion by
// shifting the following entries back. Plain data, like the pools.
struct HeadedSet {
    uintptr_t* slots;  // 0: empty
    size_t mask;
    size_t count;
};
HeadedSet headedSet = {nullptr, 0, 0};

inline size_t HomeSlot(uintptr_t address, size_t mask)
{
    return size_t((uint64_t(address) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}

void HeadedSet_Place(HeadedSet& set, uintptr_t address)
{
    size_t i = HomeSlot(address, set.mask);
    while (set.slots[i] != 0) i = (i + 1) & set.mask;
    set.slots[i] = address;
}

void HeadedSet_Add(HeadedSet& set, uintptr_t address)
{
    if (2 * (set.count + 1) > set.mask + 1 || !set.slots) {
        const size_t oldSize = set.slots ? set.mask + 1 : 0;
        const size_t newSize = oldSize ? oldSize * 2 : 1024;
        uintptr_t* old = set.slots;
        set.slots = static_cast<uintptr_t*>(std::calloc(newSize, sizeof(uintptr_t)));
        if (!set.slots) Memory_OutOfMemory(newSize * sizeof(uintptr_t));
        set.mask = newSize - 1;
        for (size_t i = 0; i < oldSize; ++i)
            if (old[i]) HeadedSet_Place(set, old[i]);
        std::free(old);
    }
    HeadedSet_Place(set, address);
    ++set.count;
}

// The slot holding the address, or -1.
ptrdiff_t HeadedSet_Find(const HeadedSet& set, uintptr_t address)
{
    if (!set.slots) return -1;
    for (size_t i = HomeSlot(address, set.mask);; i = (i + 1) & set.mask) {
        if (set.slots[i] == address) return ptrdiff_t(i);
        if (set.slots[i] == 0) return -1;
    }
}

void HeadedSet_RemoveAt(HeadedSet& set, size_t hole)
{
    // Move back every following entry whose home does not lie between the
    // hole and its own slot, so no probe chain is broken.
    for (size_t i = (hole + 1) & set.mask; set.slots[i] != 0; i = (i + 1) & set.mask) {
        const size_t home = HomeSlot(set.slots[i], set.mask);
        const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (!stays) {
            set.slots[hole] = set.slots[i];
            hole = i;
        }
    }
    set.slots[hole] = 0;
    --set.count;
}

constexpr unsigned char PAGE_FILL = 0x78;

// Built at compile time and trivially destroyed, so the allocator is usable
// before the first and after the last static constructor or destructor.
constinit NamedMutex memoryManagerMutex("MemoryManagerMutex");

class MutexGuard {
public:
    MutexGuard() { memoryManagerMutex.Lock(); }
    ~MutexGuard() { memoryManagerMutex.Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;
};

inline int ClassIndex(size_t size)
{
    if (size <= 8) return 0;
    if (size <= 16) return 1;
    if (size <= 32) return 2;
    if (size <= 64) return 3;
    if (size <= 128) return 4;
    return 5;
}

inline uintptr_t WindowStart(const PoolPage* page)
{
    return reinterpret_cast<uintptr_t>(page) + sizeof(PoolPage);
}

bool PageContains(const Pool& pool, const PoolPage* page, uintptr_t address)
{
    const uintptr_t start = WindowStart(page);
    return address >= start && address < start + pool.window;
}

bool PoolContains(const Pool& pool, const void* p)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    for (const PoolPage* page = pool.pages; page; page = page->previous)
        if (PageContains(pool, page, address)) return true;
    return false;
}

// The pool one of whose pages holds p, searched in class order; null if none.
Pool* OwningPool(const void* p)
{
    for (Pool& pool : pools)
        if (PoolContains(pool, p)) return &pool;
    return nullptr;
}

void AddPage(Pool& pool)
{
    const size_t c = pool.classSize;
    const size_t bytes = pool.window + c + sizeof(PoolPage);
    PoolPage* page = static_cast<PoolPage*>(std::malloc(bytes));
    if (!page) Memory_OutOfMemory(bytes);
    std::memset(reinterpret_cast<unsigned char*>(page) + sizeof(PoolPage), PAGE_FILL, bytes - sizeof(PoolPage));
    page->previous = pool.pages;
    pool.pages = page;
    ++pool.pageCount;

    // Blocks start at the window start plus one class, rounded down to the
    // class size, so every block is aligned to its class and the last one
    // still ends inside the window. Pushing them in address order hands out
    // the highest block first.
    uintptr_t block = (WindowStart(page) + c) / c * c;
    const size_t blockCount = pool.window / c - 1;
    for (size_t i = 0; i < blockCount; ++i, block += c) {
        void** link = reinterpret_cast<void**>(block);
        *link = pool.freeHead;
        pool.freeHead = link;
    }
    pool.freeBlocks += int64_t(blockCount);
}

void* PoolAlloc(size_t size, bool clear)
{
    Pool& pool = pools[ClassIndex(size)];
    if (!pool.freeHead) AddPage(pool);
    void** block = static_cast<void**>(pool.freeHead);
    pool.freeHead = *block;
    ++pool.blocksInUse;
    --pool.freeBlocks;
    if (clear) std::memset(block, 0, pool.classSize);
    return block;
}

void PoolFree(Pool& pool, void* p)
{
    *static_cast<void**>(p) = pool.freeHead;
    pool.freeHead = p;
    --pool.blocksInUse;
    ++pool.freeBlocks;
}

inline MemBlockHeader* HeaderOf(const void* p)
{
    return reinterpret_cast<MemBlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - sizeof(MemBlockHeader));
}

inline bool IsHeaded(const void* p)
{
    return HeadedSet_Find(headedSet, reinterpret_cast<uintptr_t>(p)) >= 0;
}

void* HeadedAlloc(size_t size, bool clear)
{
    if (size > MEM_LARGEST_BLOCK) return nullptr;
    const size_t bytes = size + sizeof(MemBlockHeader);
    MemBlockHeader* header = static_cast<MemBlockHeader*>(clear ? std::calloc(1, bytes) : std::malloc(bytes));
    if (!header) Memory_OutOfMemory(bytes);
    header->size = uint32_t(size);
    header->guard1 = MEM_GUARD_1;
    header->guard2 = MEM_GUARD_2;
    header->zero = 0;
    headedBytes += int64_t(size);
    ++headedCount;
    HeadedSet_Add(headedSet, reinterpret_cast<uintptr_t>(header + 1));
    return header + 1;
}

// The caller holds the mutex.
void* RawAlloc(size_t size, bool clear)
{
    return size <= MEM_POOL_MAX_SIZE ? PoolAlloc(size, clear) : HeadedAlloc(size, clear);
}

}  // namespace

void* MemoryManager_AllocRaw(size_t size, const char*, int, bool clear)
{
    MutexGuard guard;
    return RawAlloc(size, clear);
}

void* MemoryManager_AllocBlock(size_t size, const char*, int, bool clear)
{
    if (size == 0) return nullptr;
    MutexGuard guard;
    void* block = RawAlloc(size, clear);
    if (block && MemLogOpenFlag.load(std::memory_order_relaxed)) MemLog_RecordAlloc(block, size);
    return block;
}

void MemoryManager_FreeBlock(void* p)
{
    if (!p) return;
    MutexGuard guard;
    if (MemLogOpenFlag.load(std::memory_order_relaxed)) MemLog_RecordFree(p);
    if (Pool* pool = OwningPool(p)) {
        PoolFree(*pool, p);
        return;
    }
    const ptrdiff_t slot = HeadedSet_Find(headedSet, reinterpret_cast<uintptr_t>(p));
    if (slot >= 0) {
        HeadedSet_RemoveAt(headedSet, size_t(slot));
        MemBlockHeader* header = HeaderOf(p);
        headedBytes -= header->size;
        --headedCount;
        std::free(header);
        return;
    }
    std::free(p);
}

void* MemoryManager_ResizeBlock(void* p, size_t size, const char* file, int line)
{
    if (!p) return size == 0 ? nullptr : MemoryManager_AllocBlock(size, file, line, true);

    MutexGuard guard;
    size_t oldSize;
    if (Pool* pool = OwningPool(p)) {
        oldSize = pool->classSize;
    } else if (IsHeaded(p)) {
        oldSize = HeaderOf(p)->size;
    } else {
        RunnerConsole->Print("Why are we reallocing a block that we didn't alloc?!\n");
        return nullptr;
    }
    if (oldSize >= size) return p;

    void* block = MemoryManager_AllocBlock(size, file, line, true);
    if (!block) return nullptr;  // a size the header cannot record: p stays valid
    std::memcpy(block, p, oldSize);
    MemoryManager_FreeBlock(p);
    return block;
}

void* MemoryManager_ResizePointer(void** pp, size_t size, const char* file, int line)
{
    *pp = MemoryManager_ResizeBlock(*pp, size, file, line);
    return *pp;
}

bool MemoryManager_IsOwnBlock(const void* p)
{
    if (!p) return false;
    MutexGuard guard;
    return IsHeaded(p);
}

size_t MemoryManager_BlockSize(const void* p)
{
    MutexGuard guard;
    const Pool* pool = OwningPool(p);
    return pool ? pool->classSize : 0;
}

size_t MemoryManager_BytesTaken(size_t size)
{
    return size <= MEM_POOL_MAX_SIZE ? pools[ClassIndex(size)].classSize : size + sizeof(MemBlockHeader);
}

void MemoryManager_PrintTotal()
{
    int64_t total;
    {
        MutexGuard guard;
        total = headedBytes;
    }
    RunnerConsole->Print("Total memory used = %d(0x%08lx) bytes\n", int(total), static_cast<unsigned long>(total));
}

int64_t MemoryManager_TotalBytes()
{
    MutexGuard guard;
    return headedBytes;
}

int64_t MemoryManager_HeadedCount()
{
    MutexGuard guard;
    return headedCount;
}

MemPoolStats MemoryManager_PoolStats(size_t classSize)
{
    MutexGuard guard;
    const Pool& pool = pools[ClassIndex(classSize)];
    return MemPoolStats{pool.pageCount, pool.blocksInUse, pool.freeBlocks};
}

NamedMutex& MemoryManager_Mutex()
{
    return memoryManagerMutex;
}
