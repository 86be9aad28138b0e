// Code objects: every script, event and creation code the engine runs by
// reference, bound either to a compiled function of the descriptor's table or
// to bytecode. CodeObject_Run is the one door through which such code runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

#include "engine/runtime/value.h"

struct CInstance;
struct CompiledFunctionEntry;
struct VMBuffer;

enum CodeKind : int32_t {
    CODE_KIND_NONE = 0,
    CODE_KIND_NORMAL = 1,
    CODE_KIND_FLAGGED = 2,   // constructed with flag 1
    CODE_KIND_CONSTANT = 3,  // yields its stored value
};

class CCode {
public:
    CCode(int index, int flag);
    virtual ~CCode();

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    CCode* next;                  // CodeObjectChain link
    int32_t kind;
    uint8_t valid;
    const char* sourceText;       // "" for compiled code
    RValue constantValue;         // result of a constant code object
    VMBuffer* bytecode;           // null for compiled code
    VMBuffer* debugData;
    const char* sourceText2;
    const char* name;
    int32_t index;                // code index, -1 none
    const CompiledFunctionEntry* compiledEntry;
    uint8_t kept;                 // a kept object is not unlinked by its destructor
    int32_t bytecodeOffset;
    int32_t localCount;
    int32_t argumentCount;
};

// Every code object with a non-negative index, newest first.
struct CodeObjectChainHead {
    CCode* head;
    int32_t count;
};
extern CodeObjectChainHead CodeObjectChain;

// Cleared by "-oldexec": no code object runs.
extern uint8_t CodeExecEnabled;

// Room and instance creation codes.
int CodeTable_Add(int codeIndex, int flag);
CCode* CodeTable_Get(int tableIndex);
int CodeTable_Count();
void CodeTable_Free();

bool CodeObject_Run(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument);
bool CodeObject_RunReportingError(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument);
bool CodeObject_RunForResult(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument);
void Code_Shutdown();
