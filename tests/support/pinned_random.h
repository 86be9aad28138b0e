// While one lives, random(n) answers n times a set fraction: the fractions
// given, one a call in turn, the last one again once they run out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "tests/support/replaced_builtin.h"

class PinnedRandom {
public:
    explicit PinnedRandom(double fraction) : PinnedRandom({fraction}) {}
    PinnedRandom(std::initializer_list<double> fractions)
    {
        Fractions() = fractions;
        Next() = 0;
    }
    PinnedRandom(const PinnedRandom&) = delete;
    PinnedRandom& operator=(const PinnedRandom&) = delete;

    // The draws answered so far.
    static size_t Calls() { return Next(); }

private:
    static std::vector<double>& Fractions()
    {
        static std::vector<double> fractions;
        return fractions;
    }
    static size_t& Next()
    {
        static size_t next = 0;
        return next;
    }
    static void Answer(RValue& result, CInstance*, CInstance*, int, RValue* args)
    {
        const std::vector<double>& f = Fractions();
        const double fraction = f.empty() ? 0 : f[std::min(Next(), f.size() - 1)];
        ++Next();
        Value_Clear(&result);
        result = Value_Real(Value_ToReal(&args[0]) * fraction);
    }
    ReplacedBuiltin replaced_{"random", Answer};
};
