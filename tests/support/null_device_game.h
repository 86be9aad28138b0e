// The engine with the game's data on the recording null device, script
// errors caught: where every test of the game's drawing objects starts.
// A derived SetUp calls this one first and stops when it failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"

class NullDeviceGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quiet = std::make_unique<ErrorCapture>();
        Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
        ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
        Frame_Begin();
        harness = std::make_unique<GameHarness>(KW_GAME_DATA);
        ASSERT_EQ(harness->Error(), "");
    }
    void TearDown() override
    {
        harness.reset();
        Graphics_Shutdown();
        Display_PlatformFactory = nullptr;
        quiet.reset();
    }

    std::unique_ptr<ErrorCapture> quiet;
    std::unique_ptr<GameHarness> harness;
};
