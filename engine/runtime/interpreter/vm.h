// The bytecode interpreter: code objects that come with bytecode instead of a
// compiled function run on a typed value stack. Instruction words are 32 bits
// (opcode byte, two type nibbles, a variant or a signed 16-bit extra, or a
// signed 23-bit branch offset in words), optionally followed by a 4- or 8-byte
// operand. The interpreter sits in the value runtime and reaches instances,
// scripts and `with` through the hook table the world installs (VM_Hooks).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/runtime/value.h"

struct CInstance;
struct tagIConsole;

constexpr uint32_t VM_OPERAND_FOLLOWS = 0x40000000u;
inline uint32_t VM_Opcode(uint32_t w) { return w >> 24; }
inline int32_t VM_HandlerIndex(uint32_t w) { return int32_t((w >> 24) & 0x1F); }
inline int32_t VM_Type1(uint32_t w) { return int32_t((w >> 16) & 0xF); }
inline int32_t VM_Type2(uint32_t w) { return int32_t((w >> 20) & 0xF); }
inline int32_t VM_Variant(uint32_t w) { return int32_t((w >> 8) & 0xF); }
inline int32_t VM_Extra(uint32_t w) { return int16_t(w & 0xFFFF); }
inline int32_t VM_BranchOffset(uint32_t w) { return int32_t(w << 9) >> 9; }

enum VMType : int32_t {
    VM_TYPE_DOUBLE = 0,
    VM_TYPE_FLOAT = 1,
    VM_TYPE_INT = 2,
    VM_TYPE_LONG = 3,
    VM_TYPE_BOOL = 4,
    VM_TYPE_VARIABLE = 5,
    VM_TYPE_STRING = 6,
    VM_TYPE_DEBUG_STRING = 7,
    VM_TYPE_SHORT = 15,
};

// Opcode bytes (the handler is the low 5 bits).
enum VMOpcode : uint32_t {
    VM_OP_CONV = 0x07, VM_OP_MUL = 0x08, VM_OP_DIV = 0x09, VM_OP_REM = 0x0A, VM_OP_MOD = 0x0B,
    VM_OP_ADD = 0x0C, VM_OP_SUB = 0x0D, VM_OP_AND = 0x0E, VM_OP_OR = 0x0F, VM_OP_XOR = 0x10,
    VM_OP_NEG = 0x11, VM_OP_NOT = 0x12, VM_OP_SHL = 0x13, VM_OP_SHR = 0x14, VM_OP_SET = 0x15,
    VM_OP_POP = 0x45, VM_OP_PUSHI = 0x84, VM_OP_DUP = 0x86, VM_OP_RET = 0x9C, VM_OP_EXIT = 0x9D,
    VM_OP_POPZ = 0x9E, VM_OP_B = 0xB6, VM_OP_BT = 0xB7, VM_OP_BF = 0xB8, VM_OP_PUSHENV = 0xBA,
    VM_OP_POPENV = 0xBB, VM_OP_PUSH = 0xC0, VM_OP_PUSHL = 0xC1, VM_OP_PUSHG = 0xC2, VM_OP_PUSHB = 0xC3,
    VM_OP_CALL = 0xD9, VM_OP_BREAK = 0xFF,
};

// True for a word that runs as a branch, pushenv or popenv (whatever the
// opcode's high bits: the handler is the low five); a break word never jumps.
inline bool VM_IsBranch(uint32_t w)
{
    if (VM_Opcode(w) == VM_OP_BREAK) return false;
    const uint32_t index = uint32_t(VM_HandlerIndex(w));
    return index == (VM_OP_B & 0x1F) || index == (VM_OP_BT & 0x1F) || index == (VM_OP_BF & 0x1F) ||
           index == (VM_OP_PUSHENV & 0x1F) || index == (VM_OP_POPENV & 0x1F);
}

// Bit fields of a variable reference operand.
constexpr uint32_t VM_REF_ID_MASK = 0x0FFFFFFFu;
constexpr uint32_t VM_REF_INSTANCE_IN_EXTRA = 1u << 29;
constexpr uint32_t VM_REF_INSTANCE_OFFSET = 1u << 30;
constexpr uint32_t VM_REF_NO_INDEX = 1u << 31;

// Bytes of an operand of a type (low 4 bits): 8 for double and int64, 4 for
// float, int32, bool, variable, string and debugger string, 0 otherwise.
// Mend: a debugger string (7) is sized 4 here for the listing and the walks
// over the code (opcode upgrade, operand skip) as well, though their own
// table gives it none: its index is the word after the instruction, which the
// run loop steps over and the listing prints as the operand. Sized 0, they
// read that index as the next instruction.
inline int32_t VM_OperandSize(int32_t type)
{
    constexpr int8_t sizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return sizes[type & 0xF];
}
// Bytes of the instruction a word begins: the word and its operand.
inline int32_t VM_InstructionSize(uint32_t w) { return 4 + ((w & VM_OPERAND_FOLLOWS) ? VM_OperandSize(VM_Type1(w)) : 0); }
// "push", "call", ... by opcode byte; "unknown" otherwise.
const char* VM_OpcodeName(uint32_t opcode);
// ".d", ".i", ... by type; "" otherwise.
const char* VM_TypeSuffix(int32_t type);

// Checks bytecode before it may run: every word a known instruction, its
// operand inside the code, every branch landing on an instruction start or
// the end. False with a message naming the offset otherwise.
bool VM_CheckCode(const uint8_t* code, int32_t length, char* message, size_t capacity);

// One code's bytecode, checked and indexed (an own copy of the words), with
// the handler of every instruction found once, so the run loop never decodes
// an opcode.
struct VMBuffer {
    uint32_t* words;
    int32_t length;         // bytes
    int32_t localCount;
    int32_t argumentCount;
    int32_t* instructionAt;  // per word: instruction number starting there, -1 inside an operand
    int32_t instructionCount;
    void** handlers;  // per instruction (the interpreter's own handler type)
};
// Fills a buffer's handler table (VMBuffer_Create calls it).
void VM_PrepareHandlers(VMBuffer* buffer);
// A new buffer for checked bytecode; null (message filled) when the check fails.
VMBuffer* VMBuffer_Create(const uint8_t* code, int32_t length, int32_t localCount, int32_t argumentCount,
                          char* message, size_t capacity);
void VMBuffer_Free(VMBuffer* buffer);

// The instruction at offset as one listing line on the console (bytes,
// mnemonic with its type suffixes, operand or branch target); answers the
// next instruction's offset.
int32_t VM_PrintInstruction(const char* codeName, const uint8_t* code, int32_t length, int32_t offset,
                            tagIConsole* console);
void VM_PrintCode(const char* codeName, const VMBuffer* buffer, tagIConsole* console);

// What the interpreter asks of the world. Targets are those of variable
// references: -1 self, -2 other, -3 all, -4 noone, -5 global, object
// indexes and instance ids (100000 and above).
struct VMHooks {
    bool (*getVariable)(CInstance* self, CInstance* other, int32_t target, int32_t id, ArrayIndex index,
                        RValue* result);
    bool (*setVariable)(CInstance* self, CInstance* other, int32_t target, int32_t id, ArrayIndex index,
                        RValue* value);
    // Global built-in variable n (push.b); false when there is none.
    bool (*getBuiltinVariable)(int32_t index, RValue* result);
    int32_t (*builtinVariableCount)();
    bool (*variableIsGlobal)(int32_t id);  // declared with `globalvar`
    const char* (*archiveString)(int32_t index);  // null outside the table
    // The string table that came with code the debugger sent (push.ds);
    // null outside it, or when no such code came.
    const char* (*debuggerCodeString)(int32_t index);
    const char* (*variableName)(int32_t id);
    // A variable's name in the scope a listed reference names (its extra field).
    const char* (*scopedVariableName)(const char* codeName, int32_t scope, int32_t id);
    const char* (*targetName)(int32_t target);
    int32_t (*instanceId)(CInstance* instance);
    // The bytecode of script n and its name; false when there is no script,
    // true with a null buffer for a script without bytecode.
    bool (*scriptBytecode)(int32_t index, const VMBuffer** buffer, const char** name);
    // The name of the code that script n runs (null for none): the name a
    // call of it runs under. Null hook: the script's name.
    const char* (*scriptCodeName)(int32_t index);
    // A with statement: the opaque walk state, self and other switched to the
    // first instance; *count 0 when none. Next steps on; End restores.
    void* (*withBegin)(CInstance** self, CInstance** other, int32_t target, int32_t* count);
    bool (*withNext)(void* state, CInstance** self, CInstance** other);
    void (*withEnd)(void* state, CInstance** self, CInstance** other);
    bool (*extensionCall)(int32_t index, int32_t count, const RValue* arguments, RValue* result);
    // Serves the window's messages, once every 4096 branches, so that a long
    // loop keeps the window responsive.
    int (*pumpMessages)();
    void (*profilerBegin)(int32_t group, int32_t tag);
    void (*profilerEnd)();
    const double* comparisonEpsilon;  // null: 1e-10
    // Set in script-object mode (null: off), where an unset value read from
    // a variable is a value like any other, and storing one is the error.
    const bool* scriptObjectMode;
    // The stack-overflow box: no owner window, an OK button.
    int (*messageBox)(const char* caption, const char* text);
    // The remote debugger, as far as the run loop needs it. While it is
    // connected (or breakpoints are armed) runs take the debug loop, which
    // polls the debugger and stops in step mode or on a stop request.
    struct Debugger {
        bool (*connected)();
        void (*frameUpdate)();
        void (*pauseLoop)();
        int64_t (*microsSinceUpdate)();  // since the debugger's last frame update
        void (*suspendProfiler)(bool suspend);
        // The source and line of an offset in a code; false without debug information.
        bool (*sourceLine)(const VMBuffer* buffer, int32_t offset, const void** source, int32_t* line);
        // Step mode, set by the debugger: -1 none, 0 into, 1 over, 2 out, with
        // where the step started and the call depth there; a stop ends it.
        int32_t stepKind = -1;
        const void* stepSource = nullptr;
        int32_t stepLine = 0;
        int32_t stepDepth = 0;
        bool stopRequested = false;
    } debugger;
    // The running call's arguments, read by the argument variables: each run
    // sets them to its own and restores them at its end.
    RValue** arguments;
    int32_t* argumentCount;
};
extern VMHooks VM_Hooks;

// Runs bytecode with self and other and n arguments; the value on top of
// the stack at the end (or real 0 when the stack is empty) goes to result.
// Calls of scripts with bytecode run in the same run, on one stack that
// grows as they nest; ret at the run's own level leaves its value on top.
// A run takes no locals object and no this value: every caller runs code
// without a scope, and the this value a code object's run would hand over
// is its argument, the flag 1 or a truth value, never an object. Stored in
// local slot 0 as an object value (script-object mode), as a pointer to
// address 1, the first use of that local would follow it; the slot starts
// unset like every other local instead.
void VM_ExecuteCode(const VMBuffer* buffer, const char* name, CInstance* self, CInstance* other, RValue* result,
                    int32_t argumentCount, const RValue* arguments);

// Breakpoints of the debugger: a word of a buffer's code (its address) is
// replaced by a break word while armed. 255 entries can be used; adding an
// address already present, or beyond that, does nothing.
void VM_AddBreakpoint(uint32_t* address);
void VM_RemoveBreakpoint(uint32_t* address);
void VM_ClearBreakpoints();
void VM_ArmBreakpoints();
void VM_DisarmBreakpoints();
// At start-up: the table emptied (nothing written back).
void VM_ResetBreakpoints();
int32_t VM_BreakpointCount();

// Bytecode functions in progress: calls of scripts within a run, and runs
// nested through built-ins.
int32_t VM_RunDepth();

// What the runs in progress hold together (stacks, frames, with records,
// every call's locals and arguments), and the most they may hold: a request
// past it ends the program out of memory. The bound is the largest block the
// memory manager serves; tests lower it to meet it cheaply (the previous one
// is returned).
size_t VM_HeldBytes();
size_t VM_SetMemoryBound(size_t bytes);

// A run that a fatal error let go on (a chained game's error, a built-in's
// own report) ends, with the runs it was started from and those started from
// it, when their jumps back together pass `passes` or a call would take the
// functions in progress past `depth` (see TakeBranch). Tests lower the bounds
// to meet them cheaply (the previous ones are returned); the count of jumps
// back starts afresh.
struct VMGoOnBounds {
    uint64_t passes;
    int32_t depth;
};
VMGoOnBounds VM_SetGoOnBounds(VMGoOnBounds bounds);

// The newest run in progress (null outside the interpreter) and the position
// of its stack's top: where a catch set up now would put a thrown value. An
// exception whose catcher is a run is caught there after the instruction
// that raised it; a run that is not its catcher is left.
struct VMState;
VMState* VM_CurrentState();
intptr_t VM_StackPosition(const VMState* state);

// A bytecode run in progress, as the debugger's records show it.
struct VMRunInfo {
    const VMBuffer* buffer;
    const char* name;
    int32_t current;  // byte offset of the instruction being executed
    int32_t pc;       // byte offset of the next one (where a call returns to)
    CInstance* self;
    CInstance* other;
    const RValue* locals;
    int32_t localCount;
    const RValue* arguments;
    int32_t argumentCount;
};
// The run at that depth, 0 the innermost; false when there is none.
bool VM_GetRun(int32_t depth, VMRunInfo* out);
