// The allocator's small-block path against the C heap, and the chained hash
// map's insert and lookup.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/base/hash.h"
#include "engine/base/member_map.h"
#include "engine/base/memory_manager.h"

static void BM_PooledAllocFree32(benchmark::State& state)
{
    for (auto _ : state) {
        void* p = MemoryManager_AllocBlock(32, __FILE__, __LINE__, false);
        benchmark::DoNotOptimize(p);
        MemoryManager_FreeBlock(p);
    }
}
BENCHMARK(BM_PooledAllocFree32);

static void BM_MallocFree32(benchmark::State& state)
{
    for (auto _ : state) {
        void* p = std::malloc(32);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_MallocFree32);

// Many live blocks at once: the free has to find the block's page.
static void BM_PooledBatch32(benchmark::State& state)
{
    std::vector<void*> blocks(size_t(state.range(0)));
    for (auto _ : state) {
        for (void*& p : blocks) p = MemoryManager_AllocBlock(32, __FILE__, __LINE__, false);
        for (void* p : blocks) MemoryManager_FreeBlock(p);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PooledBatch32)->Arg(1000)->Arg(100000);

static void BM_MallocBatch32(benchmark::State& state)
{
    std::vector<void*> blocks(size_t(state.range(0)));
    for (auto _ : state) {
        for (void*& p : blocks) p = std::malloc(32);
        for (void* p : blocks) std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MallocBatch32)->Arg(1000)->Arg(100000);

// Instance ids are consecutive from 100001, as in the instance-id map.
static void BM_HashInsertClear(benchmark::State& state)
{
    const int n = int(state.range(0));
    static int value;
    Hash<int> map(4096);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) map.Insert(100001 + i, &value);
        map.Clear(HASH_DISPOSE_NONE);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HashInsertClear)->Arg(1000)->Arg(10000);

static void BM_HashLookup(benchmark::State& state)
{
    const int n = int(state.range(0));
    static int value;
    Hash<int> map(4096);
    for (int i = 0; i < n; ++i) map.Insert(100001 + i, &value);
    int key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Find(100001 + key));
        key = key + 7 < n ? key + 7 : key + 7 - n;
    }
}
BENCHMARK(BM_HashLookup)->Arg(1000)->Arg(10000);

static void BM_MemberMapLookup(benchmark::State& state)
{
    MemberMap map;
    for (int slot = 0; slot < 64; ++slot) map.Insert(slot, nullptr);
    int slot = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Find(slot));
        slot = (slot + 5) & 63;
    }
}
BENCHMARK(BM_MemberMapLookup);
