// The main menu set up for drawing: the engine with the game's data on the
// recording null device, the persistent controller and the menu object made
// and set up as after start-up, models loaded. Tests hook the built-ins they
// read with a BuiltinRecorder and run Draw().
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world/run_state.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/null_device_game.h"

void kwl_Object_obj_ctrlp_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_mm_Create_0(CInstance*, CInstance*);
void kwl_Object_obj_mm_Draw_0(CInstance*, CInstance*);

class MenuDrawTest : public NullDeviceGameTest {
protected:
    void SetUp() override
    {
        NullDeviceGameTest::SetUp();
        if (HasFatalFailure()) return;
        menu = harness->Create(Obj::obj_mm);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        kwl_Object_obj_ctrlp_Create_0(ctrlp, ctrlp);
        Write(ctrlp, V::splashscreened, 1);
        kwl_Object_obj_mm_Create_0(menu, menu);
        Write(ctrlp, V::done_loading, 1);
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

    // A number as the golden logs show an index.
    static std::string Num(int32_t n) { return std::to_string(n); }

    CInstance* menu = nullptr;
    CInstance* ctrlp = nullptr;
};

// One page of the menu drawn alone, with a recorder on the built-ins its
// tests read; each draw starts a fresh log.
class MenuPageTest : public MenuDrawTest {
protected:
    explicit MenuPageTest(std::vector<std::string> recorded) : recorded_(std::move(recorded)) {}
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        rec = std::make_unique<BuiltinRecorder>(recorded_);
    }
    void TearDown() override
    {
        rec.reset();
        MenuDrawTest::TearDown();
    }
    void DrawPage(void (*page)(kwl::Ctx&))
    {
        rec->Clear();
        kwl::Ctx c(menu, menu, "test");
        page(c);
    }

    // How a page's log opens: the page turned to face the camera, scaled and
    // placed at the menu (1 -19 30 with the menu at the origin and no player
    // panel open), at full alpha.
    static constexpr const char* PageOpening =
        "d3d_transform_set_identity\n"
        "d3d_transform_add_rotation_y 90\n"
        "d3d_transform_add_rotation_x 90\n"
        "d3d_transform_add_rotation_z 90\n"
        "d3d_transform_add_scaling 0.03 0.03 0.03\n"
        "d3d_transform_add_translation 1 -19 30\n"
        "draw_set_alpha 1\n";

    std::unique_ptr<BuiltinRecorder> rec;

private:
    const std::vector<std::string> recorded_;
};
