// Scripts of the archive (SCPT): named units of game code bound by code
// index to compiled functions (or bytecode), and the one way the runner calls
// a script by index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

#include "engine/runtime/value.h"

struct CInstance;
class CCode;
class CMemoryStream;
struct CompiledFunctionEntry;

class CScript {
public:
    explicit CScript(const char* name);
    virtual ~CScript();

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    // record: archive offset of the script record {name, code index}.
    bool LoadFromChunk(uint32_t record, const uint8_t* archive);
    bool Compile();
    CCode* GetCode() { return code; }
    // The source text, or a new empty text (memory-manager block, caller frees).
    char* GetText();

    // A stored source text, scrambled (length-prefixed text under
    // SCRIPT_TEXT_KEY). No chunk of the archive fills it: scripts loaded
    // from an archive have none.
    CMemoryStream* textStream;
    CCode* code;                            // bytecode builds
    const CompiledFunctionEntry* compiledEntry;
    int32_t codeIndex;
    char* sourceText;
    const char* name;
};

// Argument block of Script_Run: a count and a contiguous array of values.
struct ScriptArgumentBlock {
    int32_t count;
    RValue* values;
};

// The key of scrambled stored script texts.
constexpr int32_t SCRIPT_TEXT_KEY = 0x5343A7E1;

void Script_ResetAll();
bool Script_Load(const uint8_t* chunk, uint32_t size, const uint8_t* archive);
bool Script_Prepare();
bool Script_Run(int index, CInstance* self, CInstance* other, int argc, RValue* result, ScriptArgumentBlock* block);
// Script_Run for the built-ins that run a script: an error the runtime
// recorded during the run is reported after it as a non-fatal runtime error
// with its text; an error recorded before stays recorded, unreported.
bool Script_RunReportingError(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                              ScriptArgumentBlock* block);
int Script_Count();
bool Script_Exists(int index);
CScript* Script_Get(int index);
const char* Script_GetName(int index);    // "<undefined>" when there is no script
// The highest script index with exactly this name, or -1.
int Script_FindByName(const char* name);
// A callable name's id: scripts first (100000 + script), then extension
// functions (500000 + function), then the built-in table (its index); false
// with -1 for an empty or unknown name.
bool Code_Function_Lookup(const char* name, int* id);
void Script_FreeAll();
void Script_Shutdown();

// The running script's arguments, read by the argument variables.
extern RValue* VMArguments;
extern int32_t VMArgumentCount;
