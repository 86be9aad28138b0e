// The bytecode interpreter running loops of 1000 steps over its value stack:
// locals read and written as variables, an array value pushed and discarded,
// a script called with an array argument, the swap form of dup, a deep
// recursion whose calls' values move from block to block, and a loop that
// meets an error on every pass after a fatal error let the run go on.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/runtime/value.h"

namespace {

constexpr int32_t LOCAL_I = 100000, LOCAL_SUM = 100001, LOCAL_ARRAY = 100002;
constexpr int32_t SCRIPT = 3;
constexpr int16_t STEPS = 1000;

struct Code {
    std::vector<uint32_t> words;

    static uint32_t Word(uint32_t opcode, int32_t t1, int32_t t2, int32_t low16)
    {
        return opcode << 24 | uint32_t(t2) << 20 | uint32_t(t1) << 16 | (uint32_t(low16) & 0xFFFF);
    }
    static uint32_t Ref(int32_t id) { return uint32_t(id) | VM_REF_INSTANCE_IN_EXTRA | VM_REF_NO_INDEX; }
    void Emit(uint32_t w) { words.push_back(w); }
    void PushInt(int16_t v) { Emit(Word(VM_OP_PUSHI, VM_TYPE_INT, 0, v)); }
    void PushLocal(int32_t id)
    {
        Emit(Word(VM_OP_PUSH, VM_TYPE_VARIABLE, 0, -7));
        Emit(Ref(id));
    }
    void PopLocal(int32_t id, int32_t type)
    {
        Emit(Word(VM_OP_POP, VM_TYPE_VARIABLE, type, -7));
        Emit(Ref(id));
    }
    void PopElement(int32_t id)  // local[index] := value, the index on top
    {
        Emit(Word(VM_OP_POP, VM_TYPE_VARIABLE, VM_TYPE_INT, -7));
        Emit(uint32_t(id) | VM_REF_INSTANCE_IN_EXTRA);
    }

    // array := [1, 2]; i := 0; while (i < STEPS) { body; i += 1 }; return sum
    static Code Loop(void (*body)(Code&))
    {
        Code c;
        for (int16_t k = 0; k < 2; ++k) {
            c.PushInt(k + 1);
            c.PushInt(k);
            c.PopElement(LOCAL_ARRAY);
        }
        c.PushInt(0);
        c.PopLocal(LOCAL_I, VM_TYPE_INT);
        c.PushInt(0);
        c.PopLocal(LOCAL_SUM, VM_TYPE_INT);
        const int32_t top = int32_t(c.words.size());
        c.PushLocal(LOCAL_I);
        c.PushInt(STEPS);
        c.Emit(Word(VM_OP_SET, VM_TYPE_INT, VM_TYPE_VARIABLE, 1 << 8));  // i < STEPS
        const int32_t exit = int32_t(c.words.size());
        c.Emit(0);
        body(c);
        c.PushLocal(LOCAL_I);
        c.PushInt(1);
        c.Emit(Word(VM_OP_ADD, VM_TYPE_INT, VM_TYPE_VARIABLE, 0));
        c.PopLocal(LOCAL_I, VM_TYPE_VARIABLE);
        const int32_t back = int32_t(c.words.size());
        c.Emit(uint32_t(VM_OP_B) << 24 | (uint32_t(top - back) & 0x7FFFFF));
        const int32_t end = int32_t(c.words.size());
        c.words[size_t(exit)] = uint32_t(VM_OP_BF) << 24 | (uint32_t(end - exit) & 0x7FFFFF);
        c.PushLocal(LOCAL_SUM);
        c.Emit(Word(VM_OP_RET, VM_TYPE_VARIABLE, 0, 0));
        return c;
    }

    VMBuffer* Build(int32_t locals) const
    {
        char message[256] = "";
        return VMBuffer_Create(reinterpret_cast<const uint8_t*>(words.data()), int32_t(words.size() * 4), locals, 0,
                               message, sizeof message);
    }
};

VMBuffer* calledScript = nullptr;

// `sum` is what the loop answers: a run that stops early is no measure.
void RunLoop(benchmark::State& state, void (*body)(Code&), double sum = 0)
{
    VMBuffer* code = Code::Loop(body).Build(3);
    Code exit;
    exit.Emit(Code::Word(VM_OP_EXIT, VM_TYPE_SHORT, 0, 0));
    calledScript = exit.Build(0);
    const auto savedHook = VM_Hooks.scriptBytecode;
    VM_Hooks.scriptBytecode = [](int32_t index, const VMBuffer** buffer, const char** name) {
        if (index != SCRIPT) return false;
        *buffer = calledScript;
        *name = "called";
        return true;
    };
    for (auto _ : state) {
        RValue result = Value_Undefined();
        VM_ExecuteCode(code, "loop", nullptr, nullptr, &result, 0, nullptr);
        if (Value_Kind(&result) != VALUE_REAL || result.real != sum) state.SkipWithError("the loop stopped early");
        Value_Clear(&result);
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
    VM_Hooks.scriptBytecode = savedHook;
    VMBuffer_Free(calledScript);
    calledScript = nullptr;
    VMBuffer_Free(code);
}

// sum := sum + i
void Interpreter_LocalsAsVariables(benchmark::State& state)
{
    RunLoop(state, [](Code& c) {
        c.PushLocal(LOCAL_SUM);
        c.PushLocal(LOCAL_I);
        c.Emit(Code::Word(VM_OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE, 0));
        c.PopLocal(LOCAL_SUM, VM_TYPE_VARIABLE);
    }, STEPS * (STEPS - 1) / 2);
}
BENCHMARK(Interpreter_LocalsAsVariables);

// An array value pushed and discarded.
void Interpreter_ArrayPushDiscard(benchmark::State& state)
{
    RunLoop(state, [](Code& c) {
        c.PushLocal(LOCAL_ARRAY);
        c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    });
}
BENCHMARK(Interpreter_ArrayPushDiscard);

// A script called with the array as its argument.
void Interpreter_ScriptCallWithArray(benchmark::State& state)
{
    RunLoop(state, [](Code& c) {
        c.PushLocal(LOCAL_ARRAY);
        c.Emit(Code::Word(VM_OP_CALL, VM_TYPE_INT, 0, 1));
        c.Emit(uint32_t(100000 + SCRIPT));
        c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    });
}
BENCHMARK(Interpreter_ScriptCallWithArray);

// The array and i change places (dup swap), then both are discarded.
void Interpreter_DupSwap(benchmark::State& state)
{
    RunLoop(state, [](Code& c) {
        c.PushLocal(LOCAL_ARRAY);
        c.PushLocal(LOCAL_I);
        c.Emit(Code::Word(VM_OP_DUP, VM_TYPE_VARIABLE, 0, 0x0111));
        c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
        c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    });
}
BENCHMARK(Interpreter_DupSwap);

// recurse(): if (more()) { 1.5 stays on the stack under recurse(); }, 20000
// calls deep: each call and return, and the calls' values moving to blocks
// of their own as the recursion passes a block's end and back.
constexpr int32_t DEPTH = 20000;
int32_t callsLeft = 0;
void F_More(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(--callsLeft > 0 ? 1.0 : 0.0); }

void Interpreter_DeepRecursion(benchmark::State& state)
{
    const int32_t more = Code_Function_Register("bench_more", F_More, 0, 0) - 1;
    Code c;
    c.Emit(Code::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0));
    c.Emit(uint32_t(more));
    c.Emit(Code::Word(VM_OP_CONV, VM_TYPE_VARIABLE, VM_TYPE_BOOL, 0));
    const int32_t exit = int32_t(c.words.size());
    c.Emit(0);
    c.PushInt(3);
    c.Emit(Code::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0));
    c.Emit(uint32_t(100000 + SCRIPT));
    c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_INT, 0, 0));
    const int32_t end = int32_t(c.words.size());
    c.words[size_t(exit)] = uint32_t(VM_OP_BF) << 24 | (uint32_t(end - exit) & 0x7FFFFF);
    c.PushInt(1);
    c.Emit(Code::Word(VM_OP_RET, VM_TYPE_INT, 0, 0));
    calledScript = c.Build(0);
    const auto savedHook = VM_Hooks.scriptBytecode;
    VM_Hooks.scriptBytecode = [](int32_t index, const VMBuffer** buffer, const char** name) {
        if (index != SCRIPT) return false;
        *buffer = calledScript;
        *name = "recurse";
        return true;
    };
    for (auto _ : state) {
        callsLeft = DEPTH;
        RValue result = Value_Undefined();
        VM_ExecuteCode(calledScript, "recurse", nullptr, nullptr, &result, 0, nullptr);
        if (Value_Kind(&result) != VALUE_REAL || result.real != 1.0 || callsLeft != 0)
            state.SkipWithError("the recursion stopped early");
        Value_Clear(&result);
    }
    state.SetItemsProcessed(state.iterations() * DEPTH);
    VM_Hooks.scriptBytecode = savedHook;
    VMBuffer_Free(calledScript);
    calledScript = nullptr;
}
BENCHMARK(Interpreter_DeepRecursion);

// while (true) { pass(); local_i } in a game another game started, where the
// first error has asked the game to stop: every pass reads an unset local, an
// error whose report is no longer shown, until the bound on the loops of a run
// an error let go on (lowered to 1000 passes) ends the run.
int32_t passesMade = 0;
void F_Pass(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(++passesMade); }

void Interpreter_FailingReadOnEveryPassAfterTheGameStops(benchmark::State& state)
{
    const int32_t pass = Code_Function_Register("bench_pass", F_Pass, 0, 0) - 1;
    Code c;
    const int32_t top = int32_t(c.words.size());
    c.Emit(Code::Word(VM_OP_CALL, VM_TYPE_INT, 0, 0));
    c.Emit(uint32_t(pass));
    c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    c.PushLocal(LOCAL_I);
    c.Emit(Code::Word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
    const int32_t back = int32_t(c.words.size());
    c.Emit(uint32_t(VM_OP_B) << 24 | (uint32_t(top - back) & 0x7FFFFF));
    VMBuffer* code = c.Build(3);
    const bool savedChained = ChainedGame, savedQuitting = ErrorQuitting;
    ChainedGame = true;
    ErrorQuitting = true;
    const VMGoOnBounds savedBounds = VM_SetGoOnBounds({STEPS - 1, 1 << 20});
    for (auto _ : state) {
        passesMade = 0;
        RValue result = Value_Undefined();
        VM_ExecuteCode(code, "loop", nullptr, nullptr, &result, 0, nullptr);
        if (passesMade != STEPS) state.SkipWithError("the loop did not run to the bound");
        Value_Clear(&result);
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
    VM_SetGoOnBounds(savedBounds);
    ChainedGame = savedChained;
    ErrorQuitting = savedQuitting;
    ErrorOccurred = false;
    VMBuffer_Free(code);
}
BENCHMARK(Interpreter_FailingReadOnEveryPassAfterTheGameStops);

}  // namespace
