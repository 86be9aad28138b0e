// The engine with the game's data on the recording null device, script
// errors caught, and a save area of its own: where every test of the game's
// drawing objects starts. A derived SetUp calls this one first and stops
// when it failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/runner/run_loop.h"
#include "engine/services/async_requests.h"
#include "engine/services/async_save_load.h"
#include "tests/services/io_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"

// The game a test starts runs the session controller, whose first start
// saves a new game: in the test program's own data folder that save stayed
// for every later test, whose games then loaded it, and whose session tests
// found "a save that could not be read" and kept it aside.
class NullDeviceGameTest : public SaveAreaTest {
protected:
    void SetUp() override
    {
        SaveAreaTest::SetUp();
        if (HasFatalFailure()) return;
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
        // A save the game left queued must not write into a later test's save area.
        AsyncRequest_ForgetAll();
        AsyncSaveLoad_Reset();
        SaveAreaTest::TearDown();
    }

    // One frame of the main loop, the recording device keeping that frame's
    // calls alone: it keeps every call with the vertices drawn, and a minute
    // of match frames held hundreds of megabytes (gigabytes under the
    // sanitizers) until the test's end.
    static void Frame()
    {
        if (NullDevice* device = dynamic_cast<NullDevice*>(GfxDevice)) device->ClearLog();
        Run_FrameTick();
    }

    std::unique_ptr<ErrorCapture> quiet;
    std::unique_ptr<GameHarness> harness;
};
