// Checks of where a built-in group's registration put its entries. Header only.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/runtime/builtin_registry.h"

// An entry a group is expected to register: its place counted from the
// group's first entry, its name, argument count (-1 any) and flag.
struct ExpectedEntry {
    int offset;
    const char* name;
    int args;
    int flag;
};

// Compares the table's entries at first + offset with the expected ones.
inline void ExpectRegisteredEntries(int first, std::initializer_list<ExpectedEntry> expected)
{
    for (const ExpectedEntry& e : expected) {
        const BuiltinFunctionEntry* entry = Code_Function_Entry(first + e.offset);
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_STREQ(entry->name, e.name);
        EXPECT_EQ(entry->argumentCount, e.args) << e.name;
        EXPECT_EQ(entry->flag, e.flag) << e.name;
    }
}
