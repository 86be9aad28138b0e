// Loads arbitrary bytes as bytecode: the check must refuse what is malformed,
// the listing must print what it accepts, and a run of accepted code without
// backward jumps must end with results or messages, never overreach.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/console.h"
#include "engine/runtime/error.h"
#include "engine/runtime/interpreter/vm.h"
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
        at += 4 + ((w & VM_OPERAND_FOLLOWS) ? VM_OperandSize(VM_Type1(w)) : 0);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An earlier input's error flags do not carry over.
    ErrorsSuppressed = false;
    ErrorOccurred = false;
    ValueTextVisit = {0, 0, 0};
    if (size < 2 || size > 4096) return 0;
    char message[256];
    VMBuffer* b = VMBuffer_Create(data + 2, int32_t((size - 2) & ~size_t(3)), data[0] % 8, data[1] % 4, message,
                                  sizeof message);
    if (!b) return 0;
    NullConsole console;
    VM_PrintCode("fuzz", b, &console);
    if (OnlyForwardJumps(b)) {
        // Suppressed errors stop the run without ending the process.
        ErrorsSuppressed = true;
        RValue result = Value_Undefined();
        VM_ExecuteCode(b, "fuzz", nullptr, nullptr, &result, 0, nullptr);
        Value_Clear(&result);
        ErrorsSuppressed = false;
    }
    VMBuffer_Free(b);
    return 0;
}
