// ds_* containers beside the standard containers doing the same work:
// map set/find of 100,000 string and real keys, list add and sort of 100,000
// reals, insert and delete at the front of a list, priority add/delete-min,
// and text encode+decode of a 10,000-entry map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_priority.h"

namespace {

constexpr int Keys = 100000;

std::vector<std::string> KeyTexts()
{
    std::vector<std::string> keys;
    for (int i = 0; i < Keys; ++i) keys.push_back("key_" + std::to_string(i * 7919));
    return keys;
}

std::vector<double> RandomReals(int n)
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> d(0.0, 1e6);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = d(rng);
    return v;
}

std::vector<RValue> StringValues(const std::vector<std::string>& texts)
{
    std::vector<RValue> values;
    for (const std::string& t : texts) {
        RValue v = Value_Undefined();
        Value_MakeString(&v, t.c_str());
        values.push_back(v);
    }
    return values;
}

void ReleaseAll(std::vector<RValue>& values)
{
    for (RValue& v : values) Value_Clear(&v);
}

// Set every key, then find every key; buckets: 256 as ds_map_create gives,
// or one per key as ds_map_create(131072) gives.
void DsMap_StringKeys(benchmark::State& state)
{
    std::vector<RValue> keys = StringValues(KeyTexts());
    for (auto _ : state) {
        CDS_HashMap map(int32_t(state.range(0)));
        for (int i = 0; i < Keys; ++i) {
            RValue v = Value_Real(i);
            map.Set(&keys[size_t(i)], &v, nullptr);
        }
        double sum = 0;
        for (int i = 0; i < Keys; ++i) sum += map.Find(&keys[size_t(i)])->value.real;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Keys * 2);
    ReleaseAll(keys);
}
BENCHMARK(DsMap_StringKeys)->Arg(256)->Arg(131072)->Unit(benchmark::kMillisecond);

void DsMap_RealKeys(benchmark::State& state)
{
    std::vector<double> reals = RandomReals(Keys);
    for (auto _ : state) {
        CDS_HashMap map(int32_t(state.range(0)));
        for (int i = 0; i < Keys; ++i) {
            RValue k = Value_Real(reals[size_t(i)]), v = Value_Real(i);
            map.Set(&k, &v, nullptr);
        }
        double sum = 0;
        for (int i = 0; i < Keys; ++i) {
            RValue k = Value_Real(reals[size_t(i)]);
            sum += map.Find(&k)->value.real;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Keys * 2);
}
BENCHMARK(DsMap_RealKeys)->Arg(256)->Arg(131072)->Unit(benchmark::kMillisecond);

void Std_UnorderedMapStringKeys(benchmark::State& state)
{
    std::vector<std::string> keys = KeyTexts();
    for (auto _ : state) {
        std::unordered_map<std::string, double> map;
        for (int i = 0; i < Keys; ++i) map[keys[size_t(i)]] = i;
        double sum = 0;
        for (int i = 0; i < Keys; ++i) sum += map.find(keys[size_t(i)])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Keys * 2);
}
BENCHMARK(Std_UnorderedMapStringKeys)->Unit(benchmark::kMillisecond);

void Std_UnorderedMapRealKeys(benchmark::State& state)
{
    std::vector<double> reals = RandomReals(Keys);
    for (auto _ : state) {
        std::unordered_map<double, double> map;
        for (int i = 0; i < Keys; ++i) map[reals[size_t(i)]] = i;
        double sum = 0;
        for (int i = 0; i < Keys; ++i) sum += map.find(reals[size_t(i)])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Keys * 2);
}
BENCHMARK(Std_UnorderedMapRealKeys)->Unit(benchmark::kMillisecond);

void DsList_AddSort(benchmark::State& state)
{
    std::vector<double> reals = RandomReals(Keys);
    for (auto _ : state) {
        CDS_List list;
        for (double d : reals) {
            RValue v = Value_Real(d);
            list.Add(&v);
        }
        list.Sort(true);
        benchmark::DoNotOptimize(list.Get(0)->real);
    }
    state.SetItemsProcessed(state.iterations() * Keys);
}
BENCHMARK(DsList_AddSort)->Unit(benchmark::kMillisecond);

// Inserting at the front and deleting the front of a list of n reals: each
// moves every item by one slot.
void DsList_InsertDeleteFront(benchmark::State& state)
{
    const int n = int(state.range(0));
    CDS_List list;
    for (int i = 0; i < n; ++i) {
        RValue v = Value_Real(i);
        list.Add(&v);
    }
    RValue front = Value_Real(-1);
    for (auto _ : state) {
        list.Insert(0, &front);
        list.Delete(0);
        benchmark::DoNotOptimize(list.Get(0)->real);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(DsList_InsertDeleteFront)->Arg(100)->Arg(10000);

void Std_VectorAddStableSort(benchmark::State& state)
{
    std::vector<double> reals = RandomReals(Keys);
    for (auto _ : state) {
        std::vector<double> v;
        for (double d : reals) v.push_back(d);
        std::stable_sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v[0]);
    }
    state.SetItemsProcessed(state.iterations() * Keys);
}
BENCHMARK(Std_VectorAddStableSort)->Unit(benchmark::kMillisecond);

// The priority queue keeps an unsorted array; delete-min is answered from a
// heap built on the first delete.
void DsPriority_AddDeleteMin(benchmark::State& state)
{
    int n = int(state.range(0));
    std::vector<double> reals = RandomReals(n);
    for (auto _ : state) {
        CDS_Priority queue;
        for (int i = 0; i < n; ++i) {
            RValue v = Value_Real(i), p = Value_Real(reals[size_t(i)]);
            queue.Add(&v, &p);
        }
        RValue out = Value_Real(0);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            queue.DeleteMin(&out);
            sum += out.real;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(DsPriority_AddDeleteMin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void Std_PriorityQueueAddPopMin(benchmark::State& state)
{
    int n = int(state.range(0));
    std::vector<double> reals = RandomReals(n);
    using Entry = std::pair<double, int>;
    for (auto _ : state) {
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        for (int i = 0; i < n; ++i) queue.push({reals[size_t(i)], i});
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            sum += queue.top().second;
            queue.pop();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(Std_PriorityQueueAddPopMin)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr int EncodedEntries = 10000;

void DsMap_EncodeDecode(benchmark::State& state)
{
    CDS_HashMap map;
    std::vector<std::string> texts = KeyTexts();
    for (int i = 0; i < EncodedEntries; ++i) {
        RValue k = Value_Undefined(), v = Value_Real(i * 0.5);
        Value_MakeString(&k, texts[size_t(i)].c_str());
        map.Add(&k, &v);
        Value_Clear(&k);
    }
    for (auto _ : state) {
        char* text = map.WriteToString();
        CDS_HashMap back;
        back.ReadFromString(text, false);
        Mem_Free(text);
        benchmark::DoNotOptimize(back.Size());
    }
    state.SetItemsProcessed(state.iterations() * EncodedEntries);
}
BENCHMARK(DsMap_EncodeDecode)->Unit(benchmark::kMillisecond);

// The same bytes (key text, real) into a hexadecimal text and back into an
// unordered_map.
void Std_UnorderedMapHexRoundTrip(benchmark::State& state)
{
    std::unordered_map<std::string, double> map;
    std::vector<std::string> texts = KeyTexts();
    for (int i = 0; i < EncodedEntries; ++i) map[texts[size_t(i)]] = i * 0.5;
    static const char Digits[] = "0123456789ABCDEF";
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        auto put = [&](const void* p, size_t n) {
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        };
        for (const auto& [k, v] : map) {
            uint32_t n = uint32_t(k.size());
            put(&n, 4);
            put(k.data(), n);
            put(&v, 8);
        }
        std::string hex(bytes.size() * 2, '0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            hex[2 * i] = Digits[bytes[i] >> 4];
            hex[2 * i + 1] = Digits[bytes[i] & 15];
        }
        auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
        std::vector<uint8_t> in(hex.size() / 2);
        for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
        std::unordered_map<std::string, double> back;
        for (size_t p = 0; p < in.size();) {
            uint32_t n;
            std::memcpy(&n, &in[p], 4);
            std::string k(reinterpret_cast<const char*>(&in[p + 4]), n);
            double v;
            std::memcpy(&v, &in[p + 4 + n], 8);
            back.emplace(std::move(k), v);
            p += 12 + n;
        }
        benchmark::DoNotOptimize(back.size());
    }
    state.SetItemsProcessed(state.iterations() * EncodedEntries);
}
BENCHMARK(Std_UnorderedMapHexRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
