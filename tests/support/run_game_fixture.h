// The fixture of tests that run a RunGame through the loop: frames do not
// sleep (the alternate sync method) and each test ends with the game and its
// handlers gone. Base is the GoogleTest fixture class it derives from.
#pragma once

#include <gtest/gtest.h>

#include "engine/runner/command_line.h"
#include "tests/support/run_game.h"

template <class Base = testing::Test>
class RunGameFixture : public Base {
protected:
    void SetUp() override
    {
        savedSync = AlternateSyncMethod;
        AlternateSyncMethod = true;
    }
    void TearDown() override
    {
        RunGame::Unload();
        AlternateSyncMethod = savedSync;
    }

    bool savedSync = false;
};
