// Loads arbitrary bytes as bytecode: the check must refuse what is malformed,
// the listing must print what it accepts, and a run of accepted code must end
// with results or messages, never overreach.
//
// The first byte chooses how an error goes: bit 0 clear, as while the
// debugger evaluates (errors suppressed: the run stops after the erring
// instruction); set, as in a game another game started (the error ends that
// game and the run goes on past the instruction, which leaves what its
// success would). Then a byte of locals, a byte of arguments, and the code.
//
// With errors suppressed only code without backward jumps runs. In a chained
// game the code may loop, and call itself as script 0, within a budget of
// instructions per run; the bounds that end the loops and recursions an error
// let go on are lowered to be met well within that budget.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/console.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/runtime/object_hooks.h"
#include "engine/runtime/value_text.h"

namespace {

struct NullConsole : tagIConsole {
    void Print(const char*, ...) override {}
};

bool OnlyForwardJumps(const VMBuffer* b)
{
    const uint8_t* code = reinterpret_cast<const uint8_t*>(b->words);
    for (int32_t at = 0; at < b->length;) {
        uint32_t w;
        std::memcpy(&w, code + at, 4);
        // 0x36 or 0xF6 jumps as 0xB6 does (the handler is the opcode's low bits).
        if (VM_IsBranch(w) && VM_BranchOffset(w) <= 0) return false;
        at += VM_InstructionSize(w);
    }
    return true;
}

// Reports are made and dropped: a chained game's error returns to the run,
// as the game's own display would, without the text on standard error.
void DropReport(const char*, bool) {}

// The budget of a run in a chained game. The interpreter asks after every
// instruction (and after a built-in call) whether an exception is in flight;
// once the budget is spent the answer is yes, which ends the run as an
// exception nothing catches does.
constexpr int32_t RUN_BUDGET = 4096;
int32_t checksLeft = 0;
const char* BudgetSpent() { return --checksLeft < 0 ? "(the fuzz run's budget)" : nullptr; }

// Well below what a budget's run reaches: 64 jumps back, 32 calls deep.
constexpr VMGoOnBounds FUZZ_GO_ON_BOUNDS = {64, 32};

const VMBuffer* fuzzCode = nullptr;
bool FuzzScript(int32_t index, const VMBuffer** buffer, const char** name)
{
    if (index != 0) return false;
    *buffer = fuzzCode;
    *name = "fuzz";
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An earlier input's error flags do not carry over.
    ErrorsSuppressed = false;
    ErrorOccurred = false;
    ChainedGame = false;
    ValueTextVisit = {0, 0, 0};
    if (size < 3 || size > 4096) return 0;
    const bool chained = (data[0] & 1) != 0;
    data += 1;
    size -= 1;
    char message[256];
    VMBuffer* b = VMBuffer_Create(data + 2, int32_t((size - 2) & ~size_t(3)), data[0] % 8, data[1] % 4, message,
                                  sizeof message);
    if (!b) return 0;
    NullConsole console;
    VM_PrintCode("fuzz", b, &console);
    if (chained || OnlyForwardJumps(b)) {
        // Neither mode ends the process on an error.
        const ErrorReportHook previous = Error_SetReportHook(DropReport);
        const VMHooks savedVm = VM_Hooks;
        const ObjectHooks savedObjects = Object_Hooks;
        VMGoOnBounds savedBounds{};
        if (chained) {
            checksLeft = RUN_BUDGET;
            Object_Hooks.pendingExceptionText = BudgetSpent;
            fuzzCode = b;
            VM_Hooks.scriptBytecode = FuzzScript;
            savedBounds = VM_SetGoOnBounds(FUZZ_GO_ON_BOUNDS);
        }
        ErrorsSuppressed = !chained;
        ChainedGame = chained;
        RValue result = Value_Undefined();
        VM_ExecuteCode(b, "fuzz", nullptr, nullptr, &result, 0, nullptr);
        Value_Clear(&result);
        ErrorsSuppressed = false;
        ChainedGame = false;
        if (chained) {
            VM_SetGoOnBounds(savedBounds);
            fuzzCode = nullptr;
        }
        VM_Hooks = savedVm;
        Object_Hooks = savedObjects;
        Error_SetReportHook(previous);
    }
    VMBuffer_Free(b);
    return 0;
}
