// Code objects and the creation-code table. This build runs compiled code:
// a code object takes its function from the descriptor's table by index.
#include "engine/world/code.h"

#include "engine/runtime/interpreter/vm.h"
#include "engine/world/interpreter_services.h"

#include "engine/base/memory_manager.h"
#include "engine/runtime/error.h"
#include "engine/world/descriptor.h"
#include "engine/world/run_services.h"

CodeObjectChainHead CodeObjectChain = {nullptr, 0};
uint8_t CodeExecEnabled = 1;

namespace {
CCode** codeTable = nullptr;
int32_t codeTableCount = 0;
int32_t codeTableCapacity = 0;
}

CCode::CCode(int index, int flag)
    : next(nullptr), kind(flag == 1 ? CODE_KIND_FLAGGED : CODE_KIND_NORMAL), valid(1), sourceText(""),
      constantValue(), bytecode(nullptr), debugData(nullptr), sourceText2(nullptr), name(nullptr), index(index),
      compiledEntry(nullptr), kept(0), bytecodeOffset(0), localCount(0), argumentCount(0)
{
    constantValue.v64 = 0;
    constantValue.flags = 0;
    constantValue.kind = VALUE_REAL;
    // An index outside the compiled table binds to nothing and runs nothing.
    // So does one whose entry is a script: a code object calls its function
    // as an event, (self, other), and a script called so reads its result and
    // arguments from whatever the registers hold (an archive that is not this
    // game's crashed so). Its loader names the item on the runner console.
    compiledEntry = CompiledGame_EntryFor(index, COMPILED_CALL_EVENT);
    // Code without a compiled function runs its record's bytecode, and takes
    // that record's name: the error report and the local variables' names go by it.
    name = compiledEntry ? compiledEntry->name : Interpreter_CodeName(index);
    sourceText2 = sourceText;
    if (index >= 0) {
        next = CodeObjectChain.head;
        CodeObjectChain.head = this;
        ++CodeObjectChain.count;
    }
}

CCode::~CCode()
{
    if (!kept && index >= 0) {
        for (CCode** link = &CodeObjectChain.head; *link; link = &(*link)->next)
            if (*link == this) {
                *link = next;
                --CodeObjectChain.count;
                break;
            }
    }
    if (Value_IsReleasable(&constantValue)) Value_Free(&constantValue);
}

int CodeTable_Add(int codeIndex, int flag)
{
    if (codeTableCount + 1 > codeTableCapacity) {
        int32_t capacity = (codeTableCapacity * 3 + 1) / 2;
        if (capacity == 0) capacity = GameDescriptor && GameDescriptor->scriptCount > 0 ? GameDescriptor->scriptCount : 0;
        // Without compiled functions (no descriptor, or one of none) the
        // first size would be 0 and the entry written past a table of none.
        if (capacity < codeTableCount + 1) capacity = codeTableCount + 1;
        auto* grown = static_cast<CCode**>(KW_ALLOC(sizeof(CCode*) * size_t(capacity)));
        if (!grown) return 0;
        for (int32_t i = 0; i < codeTableCount; ++i) grown[i] = codeTable[i];
        KW_FREE(codeTable);
        codeTable = grown;
        codeTableCapacity = capacity;
    }
    CCode* code = codeIndex != -1 ? new CCode(codeIndex, flag) : nullptr;
    codeTable[codeTableCount] = code;
    return codeTableCount++;
}

CCode* CodeTable_Get(int tableIndex)
{
    if (tableIndex < 0 || tableIndex >= codeTableCount) return nullptr;
    return codeTable[tableIndex];
}

int CodeTable_Count() { return codeTableCount; }

void CodeTable_Free()
{
    for (int32_t i = 0; i < codeTableCount; ++i) delete codeTable[i];
    KW_FREE(codeTable);
    codeTable = nullptr;
    codeTableCount = codeTableCapacity = 0;
}

bool CodeObject_Run(CInstance* self, CInstance* other, CCode* code, RValue* result, int)
{
    if (!CodeExecEnabled) return true;
    ErrorOccurred = false;
    if (!code) return true;
    switch (code->kind) {
    case CODE_KIND_NORMAL:
    case CODE_KIND_FLAGGED:
        if (code->compiledEntry && code->compiledEntry->function)
            CompiledEntry_Event(code->compiledEntry)(self, other);
        else if (const VMBuffer* bytecode = code->bytecode ? code->bytecode : Interpreter_CodeBuffer(code->index);
                 bytecode && bytecode->instructionCount > 0) {
            // Interpreted code shows up in the frame profiler as its own section.
            if (Run_Services.profilerSectionBegin) Run_Services.profilerSectionBegin(1, code->index);
            VM_ExecuteCode(bytecode, code->name, self, other, result, 0, nullptr);
            if (Run_Services.profilerSectionEnd) Run_Services.profilerSectionEnd();
        }
        break;
    case CODE_KIND_CONSTANT:
        if (result) Value_Assign(result, &code->constantValue);
        break;
    default: break;
    }
    return true;
}

bool CodeObject_RunReportingError(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument)
{
    return CodeObject_Run(self, other, code, result, argument);
}

bool CodeObject_RunForResult(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument)
{
    return CodeObject_Run(self, other, code, result, argument);
}

void Code_Shutdown() {}
