#include "engine/world/interpreter_services.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/builtins/math_builtins.h"
#include "engine/graphics/messages.h"
#include "engine/net/extension.h"
#include "engine/os/message_box.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/debug_info.h"
#include "engine/world/error_display.h"
#include "engine/world/instance.h"
#include "engine/world/run_state.h"
#include "engine/world/runtime_services.h"
#include "engine/world/script.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"
#include "engine/world/with.h"

namespace {

// Code records made into buffers, by code index; a failed record is kept as
// null with `tried` set so it is reported once.
struct CodeSlot {
    VMBuffer* buffer = nullptr;
    bool tried = false;
};
std::vector<CodeSlot> codeSlots;

bool GetVariable(CInstance* self, CInstance* other, int32_t target, int32_t id, ArrayIndex index, RValue* result)
{
    switch (target) {
    case -1: return self && Variable_GetById(self, id, index, result);
    case -2: return other && Variable_GetById(other, id, index, result);
    case -5: return Variable_GetGlobal(id, index, result);
    default: return Variable_GetByIdOfTarget(target, id, index, result);
    }
}

bool SetVariable(CInstance* self, CInstance* other, int32_t target, int32_t id, ArrayIndex index, RValue* value)
{
    switch (target) {
    case -1: return self && Variable_SetById(self, id, index, value);
    case -2: return other && Variable_SetById(other, id, index, value);
    case -5: Variable_SetGlobal(id, index, value); return true;
    default: return Variable_SetByIdOnTarget(target, id, index, value);
    }
}

bool GetBuiltinVariable(int32_t index, RValue* result)
{
    if (index < 0 || index >= BuiltinVariableTable.count) return false;
    const BuiltinVariableEntry& e = BuiltinVariableTable.entries[index];
    if (!e.getter) return false;
    e.getter(nullptr, ARRAY_INDEX_NONE, result);
    return true;
}

int32_t BuiltinVariableCount() { return BuiltinVariableTable.count; }

bool VariableIsGlobal(int32_t id) { return Variable_GlobalFlag(id) != 0; }

const char* ArchiveString(int32_t index)
{
    if (index < 0 || uint32_t(index) >= ArchiveStrings.count) return nullptr;
    uint32_t offset = ArchiveList_At(ArchiveStrings, uint32_t(index));
    if (offset == 0) return nullptr;
    bool ok = true;
    const char* text = Archive_String(offset + 4, &ok);
    return ok ? text : nullptr;
}

const char* VariableName(int32_t id) { return Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, id); }

const char* ScopedVariableName(const char* codeName, int32_t scope, int32_t id)
{
    return Code_Variable_GetName(codeName, scope, id);
}

int32_t InstanceIdOf(CInstance* instance) { return instance ? instance->id : 0; }

// The code a script runs is named by its code record when it is bytecode.
const char* ScriptCodeName(int32_t index)
{
    const CScript* script = Script_Get(index);
    return script ? Interpreter_CodeName(script->codeIndex) : nullptr;
}

bool ScriptBytecode(int32_t index, const VMBuffer** buffer, const char** name)
{
    if (!Script_Exists(index)) return false;
    CScript* script = Script_Get(index);
    *name = script->name;
    *buffer = script->code ? script->code->bytecode : nullptr;
    if (!*buffer && script->codeIndex >= 0 && !script->compiledEntry) *buffer = Interpreter_CodeBuffer(script->codeIndex);
    return true;
}

void* WithBegin(CInstance** self, CInstance** other, int32_t target, int32_t* count)
{
    WithLoopState* state = new WithLoopState();
    *count = With_Begin(state, self, other, target);
    return state;
}

bool WithNext(void* state, CInstance** self, CInstance** other)
{
    return With_Next(static_cast<WithLoopState*>(state), self, other);
}

void WithEnd(void* state, CInstance** self, CInstance** other)
{
    WithLoopState* s = static_cast<WithLoopState*>(state);
    With_End(s, self, other);
    delete s;
}

// The name a code record gives its code (null for none); false when the
// record or its name lies outside the archive.
bool RecordName(uint32_t record, const char** name)
{
    ArchiveCursor cursor(record);
    const uint32_t offset = cursor.Word();
    bool ok = cursor.ok;
    *name = ok ? Archive_String(offset, &ok) : nullptr;
    return ok;
}

// A code record's bytecode: {name, length, bytes} in the older layout;
// {name, length, locals (16), arguments (16), offset to the bytes from this
// field, offset inside a shared block} in the newer one.
VMBuffer* MakeBuffer(int32_t codeIndex, char* message, size_t capacity)
{
    uint32_t record = ArchiveList_At(CodeEntries, uint32_t(codeIndex));
    if (record == 0) {
        std::snprintf(message, capacity, "code %d has no record", codeIndex);
        return nullptr;
    }
    // The name is checked with the bytecode: the code objects are named by it.
    const char* name;
    if (!RecordName(record, &name)) {
        std::snprintf(message, capacity, "code %d: its name lies outside the archive", codeIndex);
        return nullptr;
    }
    ArchiveCursor cursor(record);
    cursor.Word();  // name
    uint32_t length = cursor.Word();
    int32_t locals = 0, arguments = 0;
    uint64_t start;
    if (NewBytecodeLayout) {
        uint32_t counts = cursor.Word();
        locals = int32_t(counts & 0xFFFF);
        arguments = int32_t(counts >> 16);
        uint32_t field = cursor.at;
        int32_t relative = int32_t(cursor.Word());
        uint32_t inside = cursor.Word();
        start = uint64_t(int64_t(field) + relative) + inside;
    } else {
        start = cursor.at;
    }
    if (!cursor.ok || int64_t(start) < 0 || !Archive_InRange(start, length) || length > 0x7FFFFFF0u) {
        std::snprintf(message, capacity, "code %d: bytecode outside the archive", codeIndex);
        return nullptr;
    }
    return VMBuffer_Create(ArchiveBase + start, int32_t(length), locals, arguments, message, capacity);
}


// Rewrites one chain of references: each reference's operand holds the byte
// distance to the next (in its low `bits` bits, signed) until patched with
// the id. The chain is checked to stay inside the archive.
bool PatchChain(const char* name, uint32_t first, uint32_t count, int32_t id, int bits, bool keepTop)
{
    uint32_t at = first;
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t operand;
        if (!Archive_ReadWord(at + 4, &operand))
            return Archive_Fault("reference %u of %s lies outside the archive", n, name);
        const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        int32_t distance = bits >= 32 ? int32_t(operand) : int32_t(operand << (32 - bits)) >> (32 - bits);
        uint32_t patched = keepTop ? (operand & ~mask) | (uint32_t(id) & mask) : uint32_t(id);
        std::memcpy(ArchiveBase + at + 4, &patched, 4);
        at = uint32_t(int64_t(at) + distance);
    }
    return true;
}

// The references of a name, patched only when the archive holds bytecode:
// without a CODE chunk no reference can lie in code, and a chain followed
// anyway would write the id over whatever archive records its offsets name.
// The names themselves are defined, resolved and looked up all the same.
bool PatchReferences(const char* name, uint32_t first, uint32_t count, int32_t id, int bits, bool keepTop)
{
    return !CodeChunkPresent || PatchChain(name, first, count, id, bits, keepTop);
}

// A name the bytecode uses that nothing defines: the game cannot run. The
// report is fatal and the process ends with code 1; a chained game ends the
// game instead and the load goes on (the reference gets the negative id).
void FailName(const char* what, const char* name)
{
    char text[512];
    std::snprintf(text, sizeof text, "Error on load\nUnable to find %s %s\n", what, name ? name : "");
    Error_Display(text, true);
    if (!ChainedGame) Runner_Exit(1);
    Game_End();
}

// VARI: where each variable is referenced.
bool LoadVariables(const uint8_t* chunk, uint32_t size, uint8_t* archive)
{
    ScriptObjectSlotCount = 0;
    const uint32_t base = uint32_t(chunk - archive);
    if (NewBytecodeLayout) {
        if (size < 12) return Archive_Fault("VARI chunk too short");
        // The counts are the chunk's own, with or without code beside it: they
        // size the name tables and every new script object.
        int32_t globals = int32_t(Archive_U32(chunk)), instances = int32_t(Archive_U32(chunk + 4));
        int32_t locals = int32_t(Archive_U32(chunk + 8));
        if (instances == 0) instances = 2;
        Code_Variable_SetCounts(globals, instances);
        // Script objects get a slot for every instance variable.
        ScriptObjectSlotCount = instances;
        TraceConsole->Print("got %d global variables\n", globals);
        TraceConsole->Print("got %d instance variables\n", instances);
        TraceConsole->Print("got %d local variables\n", locals);
        for (uint32_t at = 12; at + 20 <= size; at += 20) {
            bool ok = true;
            const char* name = Archive_String(Archive_U32(chunk + at), &ok);
            int32_t scope = int32_t(Archive_U32(chunk + at + 4)), slot = int32_t(Archive_U32(chunk + at + 8));
            if (!ok || !name) return Archive_Fault("VARI entry at %u has no name", base + at);
            int32_t id = Code_Variable_Define(name, slot == -6 ? -6 : scope, slot);
            if (id < 0) FailName("variable", name);
            if (!PatchReferences(name, Archive_U32(chunk + at + 16), Archive_U32(chunk + at + 12), id, 28, true))
                return false;
        }
        return true;
    }
    for (uint32_t at = 0; at + 12 <= size; at += 12) {
        bool ok = true;
        const char* name = Archive_String(Archive_U32(chunk + at), &ok);
        if (!ok || !name) return Archive_Fault("VARI entry at %u has no name", base + at);
        int32_t id = Code_Variable_Resolve(name);
        if (id < 0) FailName("variable", name);
        if (!PatchReferences(name, Archive_U32(chunk + at + 8), Archive_U32(chunk + at + 4), id, 29, true))
            return false;
    }
    return true;
}

// FUNC: where each function is called, then (newer layout) the local names.
bool LoadFunctions(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    uint32_t at = 0, end = size;
    if (NewBytecodeLayout) {
        if (size < 4) return Archive_Fault("FUNC chunk too short");
        uint32_t count = Archive_U32(chunk);
        if (count > (size - 4) / 12) return Archive_Fault("FUNC chunk lists %u functions in %u bytes", count, size);
        at = 4;
        end = 4 + count * 12;
    }
    for (; at + 12 <= end; at += 12) {
        bool ok = true;
        const char* name = Archive_String(Archive_U32(chunk + at), &ok);
        if (!ok || !name) return Archive_Fault("FUNC entry at %u has no name", at);
        int id = -1;
        if (!Code_Function_Lookup(name, &id) || id < 0) {
            id = -1;
            FailName("function", name);
        }
        if (!PatchReferences(name, Archive_U32(chunk + at + 8), Archive_U32(chunk + at + 4), id, 32, false))
            return false;
    }
    if (NewBytecodeLayout && end < size) return Code_Variable_LoadLocals(chunk + end, size - end);
    return true;
}

}  // namespace

static void UpgradeOldOpcodes(uint8_t* code, uint32_t length);
static bool CheckCodeRecords();

bool Interpreter_CheckCodeChunk()
{
    if (!NewBytecodeLayout) {
        for (uint32_t i = 0; i < CodeEntries.count; ++i) {
            uint32_t record = ArchiveList_At(CodeEntries, i);
            if (record == 0) continue;
            ArchiveCursor cursor(record);
            cursor.Word();  // name
            uint32_t length = cursor.Word();
            if (!cursor.ok || !Archive_InRange(cursor.at, length))
                return Archive_Fault("bytecode refused: code %u: bytecode outside the archive", i);
            UpgradeOldOpcodes(ArchiveBase + cursor.at, length);
        }
    }
    return CheckCodeRecords();
}

const char* Interpreter_CodeName(int32_t codeIndex)
{
    if (codeIndex < 0 || uint32_t(codeIndex) >= CodeEntries.count) return nullptr;
    const uint32_t record = ArchiveList_At(CodeEntries, uint32_t(codeIndex));
    const char* name = nullptr;
    return record != 0 && RecordName(record, &name) ? name : nullptr;
}

const VMBuffer* Interpreter_CodeBuffer(int32_t codeIndex)
{
    if (codeIndex < 0 || uint32_t(codeIndex) >= CodeEntries.count) return nullptr;
    if (codeSlots.size() < CodeEntries.count) codeSlots.resize(CodeEntries.count);
    CodeSlot& slot = codeSlots[size_t(codeIndex)];
    if (!slot.tried) {
        slot.tried = true;
        char message[256] = "";
        slot.buffer = MakeBuffer(codeIndex, message, sizeof message);
        if (!slot.buffer) RunnerConsole->Print("Bytecode refused: %s\n", message);
    }
    return slot.buffer;
}

// Older-layout bytecode numbers its opcodes differently: each word's opcode
// is renumbered in place, and the comparisons, which had one opcode per
// kind, become `set` with the kind in bits 8-15.
static void UpgradeOldOpcodes(uint8_t* code, uint32_t length)
{
    static const uint8_t remap[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                      20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
    for (uint32_t at = 0; at + 4 <= length;) {
        uint32_t w;
        std::memcpy(&w, code + at, 4);
        const uint32_t old = w >> 24;
        const uint32_t now = (old & 0xE0) | remap[old & 0x1F];
        w = (w & 0x00FFFFFFu) | now << 24;
        if ((now & 0x1F) == 21) w = (w & 0xFFFF00FFu) | ((old - 16) & 0xFF) << 8;
        std::memcpy(code + at, &w, 4);
        at += 4 + ((w & VM_OPERAND_FOLLOWS) ? uint32_t(VM_OperandSize(VM_Type1(w))) : 0);
    }
}

static bool CheckCodeRecords()
{
    for (uint32_t i = 0; i < CodeEntries.count; ++i) {
        if (ArchiveList_At(CodeEntries, i) == 0) continue;
        char message[256] = "";
        VMBuffer* buffer = MakeBuffer(int32_t(i), message, sizeof message);
        if (!buffer) return Archive_Fault("bytecode refused: %s", message);
        VMBuffer_Free(buffer);
    }
    return true;
}

void Interpreter_FreeCode()
{
    for (CodeSlot& slot : codeSlots) VMBuffer_Free(slot.buffer);
    codeSlots.clear();
}

namespace {

// The code whose bytecode a buffer holds, -1 when none does.
int32_t CodeIndexOf(const VMBuffer* buffer)
{
    for (size_t i = 0; i < codeSlots.size(); ++i)
        if (codeSlots[i].buffer && codeSlots[i].buffer == buffer) return int32_t(i);
    return -1;
}

// The error report's position line while bytecode runs: the code's name and,
// when the debug-information file covers the code, its source line and the
// name and line number that the nearest "#line" directive gives.
bool BytecodePosition(ErrorCodePosition* out)
{
    VMRunInfo run;
    if (!VM_GetRun(0, &run)) return false;
    *out = ErrorCodePosition{run.name, false, nullptr, 0, nullptr};
    const int32_t index = CodeIndexOf(run.buffer);
    const char* source = DebugInfo_CodeSource(index);
    DebugLineTable table;
    if (!source || !DebugInfo_CodeLines(index, &table)) return true;
    const DebugLinePair* pair = DebugInfo_FindEntry(&table, uint32_t(run.current));
    if (!pair) return true;
    static char* functionName = nullptr;  // kept until the next report
    KW_FREE(functionName);
    functionName = nullptr;
    out->line = DebugInfo_GetLineNumber(pair, source, &functionName);
    out->sourceLine = DebugInfo_GetSourceLine(pair, source);
    out->functionName = functionName && *functionName ? functionName : nullptr;
    out->hasDebugInfo = true;
    return true;
}

// The source and line of an offset of a code, for the debugger's step mode.
bool BytecodeSourceLine(const VMBuffer* buffer, int32_t offset, const void** sourceOut, int32_t* line)
{
    const int32_t index = CodeIndexOf(buffer);
    const char* source = DebugInfo_CodeSource(index);
    DebugLineTable table;
    if (!source || !DebugInfo_CodeLines(index, &table)) return false;
    const DebugLinePair* pair = DebugInfo_FindEntry(&table, uint32_t(offset));
    if (!pair) return false;
    char* functionName = nullptr;
    *line = DebugInfo_GetLineNumber(pair, source, &functionName);
    KW_FREE(functionName);
    *sourceOut = source;
    return true;
}

}  // namespace

void World_InstallInterpreterHooks()
{
    VM_Hooks.messageBox = OS_ShowMessageBox;
    VM_Hooks.debugger.sourceLine = BytecodeSourceLine;
    Error_SetCodePositionSource(BytecodePosition);
    VM_Hooks.getVariable = GetVariable;
    VM_Hooks.setVariable = SetVariable;
    VM_Hooks.getBuiltinVariable = GetBuiltinVariable;
    VM_Hooks.builtinVariableCount = BuiltinVariableCount;
    VM_Hooks.variableIsGlobal = VariableIsGlobal;
    VM_Hooks.archiveString = ArchiveString;
    VM_Hooks.variableName = VariableName;
    VM_Hooks.scopedVariableName = ScopedVariableName;
    VM_Hooks.targetName = Object_NameOfTarget;
    VM_Hooks.instanceId = InstanceIdOf;
    VM_Hooks.scriptBytecode = ScriptBytecode;
    VM_Hooks.scriptCodeName = ScriptCodeName;
    VM_Hooks.withBegin = WithBegin;
    VM_Hooks.withNext = WithNext;
    VM_Hooks.withEnd = WithEnd;
    VM_Hooks.extensionCall = Extension_CallFunction;
    VM_Hooks.pumpMessages = Messages_Pump;
    VM_Hooks.comparisonEpsilon = &MathEpsilon;
    VM_Hooks.scriptObjectMode = &ScriptObjectMode;
    VM_Hooks.arguments = &VMArguments;
    VM_Hooks.argumentCount = &VMArgumentCount;
    // The CODE chunk's records are checked when the archive is walked, so a
    // malformed one refuses the archive instead of failing mid-game.
    Archive_RegisterChunkLoader(
        Archive_Tag("CODE"), [](const uint8_t*, uint32_t, uint8_t*) { return Interpreter_CheckCodeChunk(); },
        Interpreter_FreeCode);
    Archive_RegisterChunkLoader(Archive_Tag("VARI"), LoadVariables, nullptr);
    Archive_RegisterChunkLoader(Archive_Tag("FUNC"), LoadFunctions, nullptr);
}
