#include <gtest/gtest.h>

#include "engine/runtime/value.h"

TEST(ValueLayout, IsSixteenBytes)
{
    EXPECT_EQ(sizeof(RValue), 16u);
}
