// Cost of the built-ins compiled code calls most: a random draw, a distance,
// the text of a real and a substring, each through the built-in table.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/builtins/math_builtins.h"
#include "engine/builtins/random_builtins.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/random.h"

namespace {

int IndexOf(const char* name)
{
    static bool registered = [] {
        Math_RegisterBuiltins();
        return true;
    }();
    (void)registered;
    for (int i = 0; i < Code_Function_Count(); ++i)
        if (std::strcmp(Code_Function_Entry(i)->name, name) == 0) return i;
    return -1;
}

void RunBuiltin(benchmark::State& state, const char* name, RValue* args, int argc)
{
    int index = IndexOf(name);
    RValue* pointers[8];
    for (int i = 0; i < argc; ++i) pointers[i] = &args[i];
    RValue result = Value_Undefined();
    for (auto _ : state) {
        Builtin_CallByIndex(nullptr, nullptr, &result, argc, index, pointers);
        benchmark::DoNotOptimize(result);
    }
    Value_Clear(&result);
}

void BM_Random(benchmark::State& state)
{
    Random_SetSeed(1);
    RValue args[] = {Value_Real(100.0)};
    RunBuiltin(state, "random", args, 1);
}
BENCHMARK(BM_Random);

void BM_RandomDirect(benchmark::State& state)
{
    Random_SetSeed(1);
    for (auto _ : state) benchmark::DoNotOptimize(Math_Random(100.0));
}
BENCHMARK(BM_RandomDirect);

void BM_PointDistance(benchmark::State& state)
{
    RValue args[] = {Value_Real(12.5), Value_Real(-3.0), Value_Real(400.25), Value_Real(220.0)};
    RunBuiltin(state, "point_distance", args, 4);
}
BENCHMARK(BM_PointDistance);

void BM_StringOfReal(benchmark::State& state)
{
    RValue args[] = {Value_Real(state.range(0) == 0 ? 12345.0 : 3.14159)};
    RunBuiltin(state, "string", args, 1);
}
BENCHMARK(BM_StringOfReal)->Arg(0)->Arg(1);

void BM_StringCopy(benchmark::State& state)
{
    RValue args[3];
    args[0] = Value_Undefined();
    Value_SetString(&args[0], "The quick brown fox jumps over the lazy dog");
    args[1] = Value_Real(5);
    args[2] = Value_Real(10);
    RunBuiltin(state, "string_copy", args, 3);
    Value_Clear(&args[0]);
}
BENCHMARK(BM_StringCopy);

}  // namespace
