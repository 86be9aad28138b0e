// Cost of the value runtime's hot operations as compiled code calls them.
#include <benchmark/benchmark.h>

#include "engine/runtime/value.h"
#include "engine/runtime/value_operators.h"

static void BM_RealAddValueValue(benchmark::State& state)
{
    RValue a = Value_Real(1.5), b = Value_Real(2.25), r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        Value_Add_ValueValue(&r, &a, &b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RealAddValueValue);

static void BM_RealAddValueInt(benchmark::State& state)
{
    RValue a = Value_Real(1.5), r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        Value_Add_ValueInt(&r, &a, 3);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RealAddValueInt);

static void BM_Int32AddValueValue(benchmark::State& state)
{
    RValue a = Value_Int32(5), b = Value_Real(2), r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        Value_Add_ValueValue(&r, &a, &b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Int32AddValueValue);

static void BM_RealCompare(benchmark::State& state)
{
    RValue a = Value_Real(0.1 + 0.2), b = Value_Real(0.3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(&b);
        benchmark::DoNotOptimize(Value_Compare(&a, &b, 1e-10));
    }
}
BENCHMARK(BM_RealCompare);

static void BM_StringConcatenation(benchmark::State& state)
{
    RValue a = Value_Undefined(), b = Value_Undefined();
    Value_SetString(&a, "score: ");
    Value_SetString(&b, "12345");
    for (auto _ : state) {
        RValue r;
        Value_Add_ValueValue(&r, &a, &b);
        benchmark::DoNotOptimize(r);
        Value_Free(&r);
    }
    Value_Free(&a);
    Value_Free(&b);
}
BENCHMARK(BM_StringConcatenation);

static void BM_ArrayElementRead(benchmark::State& state)
{
    RValue a = Value_Undefined();
    for (int i = 0; i < 64; i++) {
        RValue item = Value_Real(i);
        Value_ArraySet(&a, &item, i);
    }
    int i = 0;
    double sum = 0;
    for (auto _ : state) {
        sum += Value_ArrayElementRef(&a, i)->real;
        i = (i + 1) & 63;
    }
    benchmark::DoNotOptimize(sum);
    Value_Free(&a);
}
BENCHMARK(BM_ArrayElementRead);

static void BM_ArrayElementWrite(benchmark::State& state)
{
    RValue a = Value_Undefined();
    RValue item = Value_Real(1);
    Value_ArraySet(&a, &item, 63);
    int i = 0;
    for (auto _ : state) {
        item.real = i;
        Value_ArraySet(&a, &item, i);
        i = (i + 1) & 63;
    }
    benchmark::DoNotOptimize(a.arr);
    Value_Free(&a);
}
BENCHMARK(BM_ArrayElementWrite);

static void BM_AssignString(benchmark::State& state)
{
    RValue s = Value_Undefined(), t1 = Value_Undefined(), t2 = Value_Undefined();
    Value_SetString(&s, "a string shared by reference");
    Value_SetString(&t2, "other");
    for (auto _ : state) {
        Value_Assign(&t1, &s);
        Value_Assign(&t1, &t2);
    }
    benchmark::DoNotOptimize(t1);
    state.SetItemsProcessed(state.iterations() * 2);
    Value_Free(&s);
    Value_Free(&t1);
    Value_Free(&t2);
}
BENCHMARK(BM_AssignString);
