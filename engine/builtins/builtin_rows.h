// Registration rows of built-in groups. A group lists its names in the fixed
// order of its table; the rows, kept beside the entries they name, give each
// name its entry, argument count and flag.
#pragma once

#include <cstddef>

#include "engine/runtime/builtin_registry.h"

struct BuiltinRow {
    const char* name;
    BuiltinFunction entry;
    int argumentCount;  // -1: any number
    int flag;
};

struct BuiltinRowSet {
    const BuiltinRow* rows;
    size_t count;
};

template <size_t N>
constexpr BuiltinRowSet BuiltinRows_Of(const BuiltinRow (&rows)[N]) { return {rows, N}; }

// Registers every row of the set in its order.
void BuiltinRows_Register(BuiltinRowSet set);

// Registers the names in the given order, each with the row of that name
// found in the sets. Returns the number of names that had no row (0 when the
// group is complete); such names are not registered.
int BuiltinRows_RegisterInOrder(const char* const* names, size_t nameCount, const BuiltinRowSet* sets, size_t setCount);
