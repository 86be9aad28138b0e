// The main menu set up for drawing: the engine with the game's data on the
// recording null device, the persistent controller and the menu object made
// and set up as after start-up, models loaded. Tests hook the built-ins they
// read with a BuiltinRecorder and run Draw().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/world/run_state.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"

void kwl_Object_obj_ctrlp_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_mm_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_mm_Draw_0(CInstance*, CInstance*);

class MenuDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quiet = std::make_unique<ErrorCapture>();
        Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
        ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
        Frame_Begin();
        harness = std::make_unique<GameHarness>(KW_GAME_DATA);
        ASSERT_EQ(harness->Error(), "");
        menu = harness->Create(Obj::obj_mm);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        kwl_Object_obj_ctrlp_Create_0(ctrlp, ctrlp);
        Write(ctrlp, V::splashscreened, 1);
        kwl_Object_obj_mm_Create_0(menu, menu);
        Write(ctrlp, V::done_loading, 1);
    }
    void TearDown() override
    {
        harness.reset();
        Graphics_Shutdown();
        Display_PlatformFactory = nullptr;
        quiet.reset();
    }

    void Draw() { kwl_Object_obj_mm_Draw_0(menu, menu); }

    static void Write(CInstance* i, VariableId id, kwl::Val v)
    {
        kwl::Ctx c(i, i, "test");
        kwl::Set(c, id, std::move(v));
    }
    static void WriteAt(CInstance* i, VariableId id, int32_t index, kwl::Val v)
    {
        kwl::Ctx c(i, i, "test");
        kwl::Set(c, id, index, std::move(v));
    }

    std::unique_ptr<ErrorCapture> quiet;
    std::unique_ptr<GameHarness> harness;
    CInstance* menu = nullptr;
    CInstance* ctrlp = nullptr;
};
