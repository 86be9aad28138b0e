// Buffer writes and reads of each value type beside a memcpy of the same
// bytes item by item (the per-byte rates compare); INI parse and serialise of
// a 1 MB text; an asynchronous buffer save and load of the game's save size
// (4 KB) through the save area and the asynchronous stage.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/services/async_save_load.h"
#include "engine/services/buffer_table.h"
#include "engine/services/directory_services.h"
#include "engine/services/ini_file.h"
#include "engine/services/runner_paths.h"
#include "engine/world/step_dispatch.h"

namespace {

constexpr int Items = 16384;

void BM_MemcpyBaseline(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    std::vector<uint8_t> out(Items * size);
    uint64_t value = 0x0102030405060708;
    for (auto _ : state) {
        for (int i = 0; i < Items; ++i) std::memcpy(out.data() + size_t(i) * size, &value, size);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Items * int64_t(size));
}
BENCHMARK(BM_MemcpyBaseline)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

void BM_BufferWrite(benchmark::State& state)
{
    const int32_t type = int32_t(state.range(0));
    const int32_t size = Buffer_SizeOf(type);
    Buffer_Standard b(Items * size, BUFFER_FIXED, 1);
    RValue v = Value_Real(7);
    for (auto _ : state) {
        b.Seek(0, 0);
        for (int i = 0; i < Items; ++i) b.Write(Buffer_DataType(type), &v);
        benchmark::DoNotOptimize(b.data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Items * size);
}
BENCHMARK(BM_BufferWrite)
    ->Arg(BUFFER_U8)->Arg(BUFFER_S8)->Arg(BUFFER_U16)->Arg(BUFFER_S16)->Arg(BUFFER_U32)->Arg(BUFFER_S32)
    ->Arg(BUFFER_F32)->Arg(BUFFER_F64)->Arg(BUFFER_BOOL)->Arg(BUFFER_U64);

void BM_BufferRead(benchmark::State& state)
{
    const int32_t type = int32_t(state.range(0));
    const int32_t size = Buffer_SizeOf(type);
    Buffer_Standard b(Items * size, BUFFER_FIXED, 1);
    RValue v = Value_Real(0);
    for (auto _ : state) {
        b.Seek(0, 0);
        for (int i = 0; i < Items; ++i) b.Read(Buffer_DataType(type), &v);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Items * size);
}
BENCHMARK(BM_BufferRead)
    ->Arg(BUFFER_U8)->Arg(BUFFER_S8)->Arg(BUFFER_U16)->Arg(BUFFER_S16)->Arg(BUFFER_U32)->Arg(BUFFER_S32)
    ->Arg(BUFFER_F32)->Arg(BUFFER_F64)->Arg(BUFFER_BOOL)->Arg(BUFFER_U64);

void BM_BufferStringWrite(benchmark::State& state)
{
    Buffer_Standard b(Items * 16, BUFFER_FIXED, 1);
    for (auto _ : state) {
        b.Seek(0, 0);
        for (int i = 0; i < Items; ++i) b.WriteString("fifteen chars!!");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Items * 16);
}
BENCHMARK(BM_BufferStringWrite);

std::string MegabyteIni()
{
    std::string text;
    for (int s = 0; text.size() < (1u << 20); ++s) {
        text += "[section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 20; ++k) text += "key" + std::to_string(k) + "=\"value " + std::to_string(k * s) + "\"\r\n";
    }
    return text;
}

void BM_IniParse1MB(benchmark::State& state)
{
    const std::string text = MegabyteIni();
    for (auto _ : state) {
        IniFile ini;
        ini.OpenFromString(text.c_str());
        benchmark::DoNotOptimize(ini.Sections());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_IniParse1MB);

void BM_IniSerialise1MB(benchmark::State& state)
{
    const std::string text = MegabyteIni();
    IniFile ini;
    ini.OpenFromString(text.c_str());
    for (auto _ : state) {
        char* out = ini.Serialise();
        benchmark::DoNotOptimize(out);
        KW_FREE(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_IniSerialise1MB);

void Call(BuiltinFunction f, std::vector<RValue> args)
{
    RValue result = Value_Undefined();
    f(result, nullptr, nullptr, int(args.size()), args.data());
    Value_Clear(&result);
    for (RValue& a : args) Value_Clear(&a);
}

RValue Text(const char* t)
{
    RValue v = Value_Undefined();
    Value_MakeString(&v, t);
    return v;
}

// The game's save path: 4 KB of INI text saved in the group "saveforls",
// then loaded back, each through one asynchronous stage.
void BM_AsyncSaveLoadRoundTrip4KB(benchmark::State& state)
{
    char folder[] = "/tmp/bench_save_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    struct Quiet : tagIConsole {
        void Print(const char*, ...) override {}
    } quiet;
    tagIConsole* runner = RunnerConsole;
    RunnerConsole = &quiet;
    Runner_SetSaveAreaPrefix((std::string(folder) + "/").c_str());
    const int32_t out = Buffer_Create(4096, BUFFER_FIXED, 1);
    std::memset(Buffer_Get(out)->data, 'x', 4096);
    const int32_t in = Buffer_Create(4096, BUFFER_GROW, 1);
    for (auto _ : state) {
        Call(F_BufferAsyncGroupBegin, {Text("saveforls")});
        Call(F_BufferSaveAsync, {Value_Real(out), Text("lssavefile.sav"), Value_Real(0), Value_Real(4096)});
        Call(F_BufferAsyncGroupEnd, {});
        Async_ProcessQueues();
        Call(F_BufferAsyncGroupBegin, {Text("saveforls")});
        Call(F_BufferLoadAsync, {Value_Real(in), Text("lssavefile.sav"), Value_Real(0), Value_Real(-1)});
        Call(F_BufferAsyncGroupEnd, {});
        Async_ProcessQueues();
    }
    if (std::memcmp(Buffer_Get(in)->data, Buffer_Get(out)->data, 4096) != 0) state.SkipWithError("round trip differs");
    Buffer_FreeAll();
    Runner_SetSaveAreaPrefix(nullptr);
    Directory_DeleteTree(folder);
    RunnerConsole = runner;
}
BENCHMARK(BM_AsyncSaveLoadRoundTrip4KB)->Unit(benchmark::kMicrosecond);

}  // namespace
