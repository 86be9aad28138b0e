// A built-in's real argument given as the text "0.25" is read as the number
// 0.25: the real getter converts a numeric text where the float getter
// refused it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"

// Calls `call` with `args` whose argument `slot` is 0.25, then "0.25": both
// calls leave the same state (what `call` returns) and neither is reported.
// The state the text left.
template <typename Call>
auto ExpectATextReadAsItsNumber(const std::vector<Val>& args, size_t slot, const ErrorCapture& errors, Call&& call)
{
    std::vector<Val> given = args;
    const size_t before = errors.Count();
    given[slot] = 0.25;
    const auto number = call(given);
    given[slot] = "0.25";
    const auto text = call(given);
    EXPECT_EQ(errors.Count(), before) << errors.Last();
    EXPECT_EQ(text, number);
    return text;
}
