// A global object and a global flag table of a test's own, for tests of the
// globals themselves: what the test found is given back when it ends, and
// what it made is freed. (A flag table of 10000 left behind lengthened every
// later test's saved game by 40000 bytes.)
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"
#include "engine/runtime/value.h"
#include "engine/world/variable_access.h"
#include "engine/world/vt_object.h"

class FreshGlobals {
public:
    // A global object of that many unset slots, and a flag table as the
    // runner's start makes it.
    explicit FreshGlobals(int32_t slots)
        : object_(GlobalObject), flags_(GlobalVariableFlags), flagCount_(GlobalVariableFlagCount)
    {
        GlobalObject = VTObjectBase_Acquire(slots, VALUE_UNSET, true);
        GlobalVariableFlags = nullptr;  // kept, not freed by the reset
        Variable_ResetGlobalFlags();
    }
    FreshGlobals(const FreshGlobals&) = delete;
    FreshGlobals& operator=(const FreshGlobals&) = delete;
    // The test may have replaced either: whichever is current is the test's.
    ~FreshGlobals()
    {
        VTObjectBase_Release(GlobalObject);
        GlobalObject = object_;
        MemoryManager_FreeBlock(GlobalVariableFlags);
        GlobalVariableFlags = flags_;
        GlobalVariableFlagCount = flagCount_;
    }

private:
    VTObjectBase* object_;
    uint8_t* flags_;
    int32_t flagCount_;
};
