#include "engine/runtime/callstack.h"

#include <cstdio>
#include <cstring>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"

int CallStack_Depth()
{
    int depth = 0;
    for (const CallStackRecord* record = *CallStackHead; record; record = record->previous) ++depth;
    return depth;
}

void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    int depth = CallStack_Depth();
    Value_Clear(&result);
    // Growing the last element zero-fills the whole row: every element reads as 0.
    Value_ArrayElementForWrite(&result, ArrayIndex_Make(0, depth));
    const CallStackRecord* record = *CallStackHead;
    for (int i = 0; i < depth; ++i, record = record->previous) {
        const char* name = record->functionName ? record->functionName : "";
        size_t size = std::strlen(name) + 16;
        char* text = static_cast<char*>(Mem_Alloc(size));
        if (record->statement < 0) std::snprintf(text, size, "%s", name);
        else std::snprintf(text, size, "%s:%lld", name, static_cast<long long>(record->statement) + 1);
        Value_MakeString(Value_ArrayElementForWrite(&result, ArrayIndex_Make(0, i)), text);
        Mem_Free(text);
    }
}

void Debug_RegisterBuiltins()
{
    Code_Function_Register("debug_get_callstack", F_DebugGetCallstack, 0, 0);
}
