// A test suite whose tests share one loaded game (the data.win the build
// makes, with the compiled game bound): loaded once before the suite's first
// test, freed after its last. Header only.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_harness.h"

class GameHarnessSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness = new GameHarness(KW_GAME_DATA); }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }
    void SetUp() override { ASSERT_EQ(harness->Error(), ""); }

    static inline GameHarness* harness = nullptr;
};
