#include "engine/runtime/builtin_call.h"

#include <cstring>

#include "engine/runtime/builtin_registry.h"

RValue* Builtin_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args)
{
    const BuiltinFunctionEntry* entry = &BuiltinTable.entries[index];

    // The copy lives on this frame: no allocation per call.
    RValue* copy = nullptr;
    bool resultIsArgument = false;
    if (argc > 0) {
        copy = static_cast<RValue*>(__builtin_alloca(sizeof(RValue) * static_cast<size_t>(argc)));
        for (int i = 0; i < argc; ++i) {
            std::memcpy(&copy[i], args[i], sizeof(RValue));
            resultIsArgument |= args[i] == result;
        }
    }

    // When the result is also an argument, its old payload is borrowed by the
    // copy: release it only after the call.
    RValue previous = *result;
    if (!resultIsArgument && Value_IsReleasable(result)) Value_Free(result);
    *result = Value_Undefined();

    const BuiltinFunctionEntry* outer = CurrentBuiltin;
    CurrentBuiltin = entry;
    entry->entryPoint(*result, self, other, argc, copy);
    CurrentBuiltin = outer;

    if (resultIsArgument && Value_IsReleasable(&previous)) {
        // The old payload moves to `previous`, so an array owned by the result
        // slot is owned by `previous` while it is released.
        if (Value_Kind(&previous) == VALUE_ARRAY && previous.arr && previous.arr->owner == result)
            previous.arr->owner = &previous;
        Value_Free(&previous);
    }
    return result;
}
