// The pointers met on a walk that may come back on itself (a chain of
// prototypes, nested arrays): the first ones are kept in place, so a short
// walk allocates nothing; the rest in a set, so each step of a long walk
// stays a constant cost.
#pragma once

#include <unordered_set>

template <typename T>
class SeenPointers {
public:
    static constexpr int NEAR = 16;

    bool Contains(const T* p) const
    {
        for (int i = 0; i < count && i < NEAR; i++)
            if (near[i] == p) return true;
        return count > NEAR && far.count(p) != 0;
    }

    void Add(const T* p)
    {
        if (count < NEAR)
            near[count] = p;
        else
            far.insert(p);
        count++;
    }

private:
    const T* near[NEAR];
    int count = 0;
    std::unordered_set<const T*> far;
};
