#include "engine/runtime/builtin_call.h"

#include <cstring>

#include "engine/runtime/builtin_registry.h"

namespace {

// An array argument lent to a built-in for one call. The bitwise copy holds
// no reference of its own, yet a built-in that writes through it (a
// conversion reads element [0][0] for writing, array_copy fills it) treats it
// as a holder: a shared payload was cloned for it and one reference the copy
// never held released, so the clone leaked and the caller's payload was
// freed one reference early under the values still sharing it. So the copy
// of a payload that is owned or shared holds a reference for the call, and
// whatever it clones or creates is its own and goes with it. What it writes
// lands where it would without the reference: a bit-for-bit copy is never the
// payload's owner, so it writes in place exactly when the payload has one
// reference. Where the caller holds the payload alone the copy stands in as
// owner and writes in place; a shared payload is cloned for the copy and
// left as it was, even when the caller's value owns it.
// A payload without owner that the caller holds alone is lent bit for bit:
// the copy, its sole holder, writes in place, and a copy the built-in keeps
// takes the ownership as any copy of an ownerless array does (a stand-in
// owner would keep it from the kept copy). Should the built-in keep a copy
// and then write through the argument, the clone made for the argument is
// its own and the reference the clone dropped goes back to the caller.
struct LentArray {
    bool lent;              // the argument was an array
    bool held;              // the copy holds a reference of its own for the call
    RValueArray* payload;   // as lent; null for an array without payload
    const RValue* owner;    // the payload's owner before the call
};

void Array_Lend(RValue* copy, LentArray* lent)
{
    RValueArray* a = copy->arr;
    lent->lent = true;
    lent->payload = a;
    lent->owner = a != nullptr ? a->owner : nullptr;
    lent->held = a != nullptr && (a->owner != nullptr || a->refCount != 1);
    if (!lent->held) return;
    if (a->refCount == 1) a->owner = copy;
    a->refCount++;
}

void Array_TakeBack(RValue* copy, const RValue* caller, const LentArray& lent)
{
    if (!lent.lent || Value_Kind(copy) != VALUE_ARRAY) return;
    RValueArray* a = lent.payload;
    if (!lent.held) {
        // Lent bit for bit: the copy holds nothing unless it got a payload of
        // its own (made for it, or cloned from the lent one, which gave up
        // the caller's reference for it).
        if (copy->arr == a) return;
        if (a != nullptr) a->refCount++;
        Value_Free(copy);
        return;
    }
    if (copy->arr == a && a->owner == copy) {
        // The owner goes back, to the caller only while it still holds the
        // payload (the call may have run code that replaced it).
        const bool callerHolds = Value_Kind(caller) == VALUE_ARRAY && caller->arr == a;
        a->owner = lent.owner == caller && !callerHolds ? nullptr : lent.owner;
    }
    Value_Free(copy);
}

}  // namespace

RValue* Builtin_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args)
{
    const BuiltinFunctionEntry* entry = &BuiltinTable.entries[index];

    // The copy lives on this frame: no allocation per call.
    RValue* copy = nullptr;
    LentArray* lent = nullptr;
    bool resultIsArgument = false;
    bool anyArray = false;
    if (argc > 0) {
        copy = static_cast<RValue*>(__builtin_alloca(sizeof(RValue) * static_cast<size_t>(argc)));
        for (int i = 0; i < argc; ++i) {
            std::memcpy(&copy[i], args[i], sizeof(RValue));
            resultIsArgument |= args[i] == result;
            anyArray |= Value_Kind(&copy[i]) == VALUE_ARRAY;
        }
    }
    if (anyArray) {
        lent = static_cast<LentArray*>(__builtin_alloca(sizeof(LentArray) * static_cast<size_t>(argc)));
        for (int i = 0; i < argc; ++i) {
            lent[i].lent = false;
            if (Value_Kind(&copy[i]) == VALUE_ARRAY) Array_Lend(&copy[i], &lent[i]);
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

    // Last lent first: the same payload lent twice names the first copy as
    // the owner the second one gives back.
    if (anyArray)
        for (int i = argc - 1; i >= 0; --i) Array_TakeBack(&copy[i], args[i], lent[i]);

    if (resultIsArgument && Value_IsReleasable(&previous)) {
        // The old payload moves to `previous`, so an array owned by the result
        // slot is owned by `previous` while it is released.
        if (Value_Kind(&previous) == VALUE_ARRAY && previous.arr && previous.arr->owner == result)
            previous.arr->owner = &previous;
        Value_Free(&previous);
    }
    return result;
}
