// The pointers a walk has met: those kept in place and those past them in
// the set are found alike, and nothing else is.
#include <gtest/gtest.h>

#include "engine/base/seen_pointers.h"

TEST(SeenPointers, FoundInPlaceAndPastIt)
{
    int items[40];
    SeenPointers<int> seen;
    for (int added = 0; added < 40; ++added) {
        SCOPED_TRACE(added);
        // Every one added so far, up to the last kept in place, the first past
        // it and the last added, is found; the next one is not.
        for (int i = 0; i < added; ++i) EXPECT_TRUE(seen.Contains(&items[i])) << i;
        EXPECT_FALSE(seen.Contains(&items[added]));
        seen.Add(&items[added]);
    }
}
