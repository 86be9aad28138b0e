// The built-in table as a test found it: the entries the test registered are
// dropped when it ends. Which built-ins a game registers depends on its format
// (a game with room layers has no instance_create), so a table filled for one
// test's game must not serve the next test's.
#pragma once

#include <cstdint>

#include "engine/runtime/builtin_registry.h"

class BuiltinTableKept {
public:
    BuiltinTableKept() : count_(BuiltinTable.count) {}
    BuiltinTableKept(const BuiltinTableKept&) = delete;
    BuiltinTableKept& operator=(const BuiltinTableKept&) = delete;
    // Entries are plain records in one block: the ones past the count found
    // are written over by the next registration.
    ~BuiltinTableKept()
    {
        if (BuiltinTable.count > count_) BuiltinTable.count = count_;
    }

private:
    int32_t count_;
};
