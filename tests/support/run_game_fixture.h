// The fixture of tests that run a RunGame through the loop: frames do not
// sleep (the tick's wait is off; alternate sync would have a device pace them
// instead) and each test ends with the game and its handlers gone. Base is the GoogleTest fixture class it derives from.
#pragma once

#include <gtest/gtest.h>

#include "engine/runner/command_line.h"
#include "engine/world/game_step.h"
#include "tests/support/run_game.h"

template <class Base = testing::Test>
class RunGameFixture : public Base {
protected:
    void SetUp() override
    {
        savedWait = TimingWaitEnabled;
        TimingWaitEnabled = false;
    }
    void TearDown() override
    {
        RunGame::Unload();
        TimingWaitEnabled = savedWait;
    }

    bool savedWait = true;
};
