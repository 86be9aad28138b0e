// A test suite whose tests share one loaded game (the data.win the build
// makes, with the compiled game bound): loaded once before the suite's first
// test, freed after its last. Built on another fixture (a save area, say)
// when a suite needs one; its SetUp runs first. Header only.
#pragma once

#include <gtest/gtest.h>

#include "engine/world/neighbour_services.h"
#include "tests/support/game_harness.h"

template <class Base>
class GameHarnessSuiteOn : public Base {
protected:
    static void SetUpTestSuite() { harness = new GameHarness(KW_GAME_DATA); }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }
    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(harness->Error(), "");
    }

    static inline GameHarness* harness = nullptr;
};
using GameHarnessSuite = GameHarnessSuiteOn<::testing::Test>;

// The same with the play room's pace and physics: 60 steps a second and a
// world of 10 pixels to the metre, made once for the suite.
class PhysicsRoomSuite : public GameHarnessSuite {
protected:
    static void SetUpTestSuite()
    {
        GameHarnessSuite::SetUpTestSuite();
        if (!harness->Error().empty()) return;
        ActiveRoom->speed = 60;
        ActiveRoom->pixelsToMetres = 0.1f;
        Physics_RoomWorldCreate(ActiveRoom);
    }
};
