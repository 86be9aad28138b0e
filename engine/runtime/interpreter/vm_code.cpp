// Bytecode checking, indexing and listing.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/console.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/interpreter/vm.h"

namespace {

uint32_t WordAt(const uint8_t* code, int32_t offset)
{
    uint32_t w;
    std::memcpy(&w, code + offset, 4);
    return w;
}

// Bytes of the instruction at offset (word plus operand), or 0 when its
// operand would run past the end.
int32_t InstructionSize(const uint8_t* code, int32_t length, int32_t offset)
{
    uint32_t w = WordAt(code, offset);
    int32_t size = VM_InstructionSize(w);
    return offset + size <= length ? size : 0;
}

void Pad(std::string& line, size_t column)
{
    while (line.size() < column) line += ' ';
}

}  // namespace

const char* VM_OpcodeName(uint32_t opcode)
{
    switch (opcode) {
    case 5: return "popv";
    case 7: return "conv";
    case 8: return "mul";
    case 9: return "div";
    case 10: return "rem";
    case 11: return "mod";
    case 12: return "add";
    case 13: return "sub";
    case 14: return "and";
    case 15: return "or";
    case 16: return "xor";
    case 17: return "neg";
    case 18: return "not";
    case 19: return "shl";
    case 20: return "shr";
    case 21: return "set";
    case 69: return "pop";
    case 128: return "pushv";
    case 132: return "push.i";
    case 134: return "dup";
    case 153:
    case 217: return "call";
    case 156: return "ret";
    case 157: return "exit";
    case 158: return "popz";
    case 182: return "b";
    case 183: return "bt";
    case 184: return "bf";
    case 186: return "pushenv";
    case 187: return "popenv";
    case 192: return "push";
    case 193: return "push.l";
    case 194: return "push.g";
    case 195: return "push.b";
    case 255: return "break";
    default: return "unknown";
    }
}

const char* VM_TypeSuffix(int32_t type)
{
    switch (type & 0xF) {
    case 0: return ".d";
    case 1: return ".f";
    case 2: return ".i";
    case 3: return ".l";
    case 4: return ".b";
    case 5: return ".v";
    case 6: return ".s";
    case 7: return ".ds";
    case 15: return ".e";
    default: return "";
    }
}

bool VM_CheckCode(const uint8_t* code, int32_t length, char* message, size_t capacity)
{
    if (length < 0 || length % 4 != 0) {
        std::snprintf(message, capacity, "bytecode length %d is not a whole number of words", length);
        return false;
    }
    // Instruction starts first, so that branches can be checked against them.
    // Mend: an operand past the end, and a jump outside the code or into an
    // operand, would read and run bytes that are not the code's.
    std::string starts(size_t(length / 4) + 1, '\0');
    for (int32_t at = 0; at < length;) {
        uint32_t w = WordAt(code, at);
        if ((w & VM_OPERAND_FOLLOWS) && VM_Type1(w) == VM_TYPE_FLOAT && VM_HandlerIndex(w) != int32_t(VM_OP_CALL & 0x1F)) {
            // The single-precision operand's size is not settled (4 or 8 bytes):
            // refused rather than guessed.
            std::snprintf(message, capacity, "single-precision operand at offset 0x%08x", at);
            return false;
        }
        int32_t size = InstructionSize(code, length, at);
        if (size == 0) {
            std::snprintf(message, capacity, "operand of the instruction at offset 0x%08x runs past the end", at);
            return false;
        }
        starts[size_t(at / 4)] = 1;
        at += size;
    }
    starts[size_t(length / 4)] = 1;
    for (int32_t at = 0; at < length; at += InstructionSize(code, length, at)) {
        uint32_t w = WordAt(code, at);
        if (!VM_IsBranch(w)) continue;
        // A break out of a with body goes on after the statement: its type
        // byte (0xF0) lies over the offset's high bits, which name no target.
        if (VM_HandlerIndex(w) == int32_t(VM_OP_POPENV & 0x1F) && ((w >> 16) & 0xFF) == 0xF0) continue;
        int64_t target = int64_t(at) + 4 * int64_t(VM_BranchOffset(w));
        if (target < 0 || target > length || !starts[size_t(target / 4)]) {
            std::snprintf(message, capacity, "branch at offset 0x%08x jumps outside the code (to %lld)", at,
                          static_cast<long long>(target));
            return false;
        }
    }
    return true;
}

VMBuffer* VMBuffer_Create(const uint8_t* code, int32_t length, int32_t localCount, int32_t argumentCount,
                          char* message, size_t capacity)
{
    if (!VM_CheckCode(code, length, message, capacity)) return nullptr;
    VMBuffer* b = static_cast<VMBuffer*>(Mem_Alloc(sizeof(VMBuffer)));
    b->length = length;
    b->localCount = localCount < 0 ? 0 : localCount;
    b->argumentCount = argumentCount;
    b->words = static_cast<uint32_t*>(Mem_Alloc(size_t(length) + 4));
    if (length > 0) std::memcpy(b->words, code, size_t(length));
    b->instructionAt = static_cast<int32_t*>(Mem_Alloc(sizeof(int32_t) * (size_t(length / 4) + 1)));
    for (int32_t i = 0; i <= length / 4; ++i) b->instructionAt[i] = -1;
    int32_t n = 0;
    for (int32_t at = 0; at < length; at += InstructionSize(code, length, at)) b->instructionAt[at / 4] = n++;
    b->instructionAt[length / 4] = n;
    b->instructionCount = n;
    b->handlers = static_cast<void**>(Mem_Alloc(sizeof(void*) * (size_t(n) + 1)));
    b->handlers[n] = nullptr;
    VM_PrepareHandlers(b);
    return b;
}

void VMBuffer_Free(VMBuffer* buffer)
{
    if (!buffer) return;
    Mem_Free(buffer->words);
    Mem_Free(buffer->instructionAt);
    Mem_Free(buffer->handlers);
    Mem_Free(buffer);
}

int32_t VM_PrintInstruction(const char* codeName, const uint8_t* code, int32_t length, int32_t offset, tagIConsole* console)
{
    if (offset < 0 || offset + 4 > length) return length;
    uint32_t w = WordAt(code, offset);
    uint32_t opcode = VM_Opcode(w);
    int32_t size = InstructionSize(code, length, offset);
    if (size == 0) size = length - offset;
    char part[128];
    std::snprintf(part, sizeof part, "%08x : ", uint32_t(offset));
    std::string line = part;
    for (int32_t i = 0; i < size; ++i) {
        std::snprintf(part, sizeof part, "%02x", code[offset + i]);
        line += part;
    }
    Pad(line, 36);
    line += VM_OpcodeName(opcode);
    // Every opcode with bit 7 set and bit 5 clear lists the suffix of its
    // type bits, push.i (132) as well: listed bare, it would be the one
    // instruction of its kind whose type bits the listing hides.
    if ((opcode & 0xA0) == 0x80) {
        line += VM_TypeSuffix(VM_Type1(w));
    } else if ((opcode & 0xA0) == 0) {
        line += VM_TypeSuffix(VM_Type1(w));
        line += VM_TypeSuffix(VM_Type2(w));
    }
    Pad(line, 46);
    const uint8_t* operand = code + offset + 4;
    // Bit 30 marks an operand even when its type takes no bytes after the
    // word (a short constant in the extra field); a cut-off operand lists nothing.
    if (w & VM_OPERAND_FOLLOWS) {
        const int32_t operandBytes = VM_OperandSize(VM_Type1(w));
        const bool whole = size >= 4 + operandBytes;
        int32_t i32 = 0;
        if (whole && operandBytes >= 4) std::memcpy(&i32, operand, 4);
        part[0] = '\0';
        switch (whole ? VM_Type1(w) : -1) {
        case VM_TYPE_DOUBLE: {
            double d;
            std::memcpy(&d, operand, 8);
            std::snprintf(part, sizeof part, "%f", d);
            break;
        }
        case VM_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, operand, 4);
            std::snprintf(part, sizeof part, "%f", double(f));
            break;
        }
        case VM_TYPE_INT:
            if (opcode == VM_OP_CALL && i32 <= 99999) {
                const BuiltinFunctionEntry* entry = Code_Function_Entry(i32);
                std::snprintf(part, sizeof part, "%s", entry ? entry->name : "");
            } else {
                std::snprintf(part, sizeof part, "%d", i32);
            }
            break;
        case VM_TYPE_LONG: {
            long long l;
            std::memcpy(&l, operand, 8);
            std::snprintf(part, sizeof part, "%lld", l);
            break;
        }
        case VM_TYPE_BOOL: std::snprintf(part, sizeof part, "%s", i32 == 1 ? "true" : "false"); break;
        case VM_TYPE_VARIABLE: {
            const char* name = nullptr;
            if ((uint32_t(i32) & VM_REF_INSTANCE_IN_EXTRA) && VM_Hooks.scopedVariableName) {
                const int32_t scope = VM_Extra(w) + ((uint32_t(i32) & VM_REF_INSTANCE_OFFSET) ? 100000 : 0);
                name = VM_Hooks.scopedVariableName(codeName, scope, int32_t(uint32_t(i32) & VM_REF_ID_MASK));
            }
            std::snprintf(part, sizeof part, "$%s$", name ? name : "unknown");
            break;
        }
        case VM_TYPE_STRING:
        case VM_TYPE_DEBUG_STRING: {
            const auto table = VM_Type1(w) == VM_TYPE_STRING ? VM_Hooks.archiveString : VM_Hooks.debuggerCodeString;
            const char* text = table ? table(i32) : nullptr;
            line += '"';
            line += text ? text : "";
            std::snprintf(part, sizeof part, "\"");
            break;
        }
        case VM_TYPE_SHORT: std::snprintf(part, sizeof part, "%d", VM_Extra(w)); break;
        default: break;
        }
        line += part;
    } else if (opcode & 0x20) {
        std::snprintf(part, sizeof part, "0x%08x", uint32_t(offset + VM_BranchOffset(w) * 4));
        line += part;
    }
    line += '\n';
    console->Print("%s", line.c_str());
    return offset + size;
}

void VM_PrintCode(const char* codeName, const VMBuffer* buffer, tagIConsole* console)
{
    const uint8_t* code = reinterpret_cast<const uint8_t*>(buffer->words);
    for (int32_t at = 0; at < buffer->length;) at = VM_PrintInstruction(codeName, code, buffer->length, at, console);
}
