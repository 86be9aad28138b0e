// Cost of one built-in call through the table: argument copy, result reset,
// CurrentBuiltin bookkeeping and the indirect call.
#include <benchmark/benchmark.h>

#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"

namespace {

void Add(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(args[0].real + args[1].real);
}

void BM_BuiltinCallByIndexTwoReals(benchmark::State& state)
{
    int index = Code_Function_Register("bench_add", Add, 2, 0) - 1;
    RValue a = Value_Real(1.5);
    RValue b = Value_Real(2.25);
    RValue* args[] = {&a, &b};
    RValue result = Value_Undefined();
    for (auto _ : state) {
        Builtin_CallByIndex(nullptr, nullptr, &result, 2, index, args);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    Code_Function_FreeTable();
}
BENCHMARK(BM_BuiltinCallByIndexTwoReals);

}  // namespace
