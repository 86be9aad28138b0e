// The dormant objects and scripts, run on the real engine with the game's
// data: the robot drawing trial and the stepwise loader's progress step.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/variable_table.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"

using namespace kwl;

namespace {

class DormantTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness = new GameHarness(KW_GAME_DATA); }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }
    void SetUp() override { ASSERT_EQ(harness->Error(), ""); }
    void TearDown() override { Room_DeleteAllInstances(ActiveRoom); }

    static double Num(CInstance* i, const char* name)
    {
        VariableId id = GameHarness::VariableIdOf(name);
        if (id < 0) id = BuiltinVariable_Find(name);
        Val v;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(i), id, ARRAY_INDEX_NONE, v.raw());
        return v.real();
    }
    static std::vector<CInstance*> All(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
            if (!i->destroyed && i->object_index == object) out.push_back(i);
        return out;
    }

    static GameHarness* harness;
};
GameHarness* DormantTest::harness = nullptr;

}  // namespace

TEST_F(DormantTest, TestObjectScattersTwoHundredSpinningRobotsAndStopsSpawning)
{
    ErrorCapture errors;
    ActiveRoom->width = 800;
    ActiveRoom->height = 600;
    CInstance* ctrl = harness->Create(Obj::obj_ctrl, 0, 0);
    SetOn(ctrl->id, V::spawning, 1);
    Ctx c(ctrl, ctrl, "test");
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_test});
    EXPECT_DOUBLE_EQ(Num(ctrl, "spawning"), 0);
    const std::vector<CInstance*> robots = All(Obj::obj_test_robo);
    ASSERT_EQ(robots.size(), 200u);
    for (CInstance* r : robots) {
        EXPECT_GE(r->x, 0);
        EXPECT_LT(r->x, 800);
        EXPECT_GE(r->y, 0);
        EXPECT_LT(r->y, 600);
        EXPECT_GE(Num(r, "rot"), 0);
        EXPECT_LT(Num(r, "rot"), 360);
        EXPECT_DOUBLE_EQ(Num(r, "spin"), 0);
    }
    for (int s = 0; s < 90; ++s) Instance_PerformEvent(robots[0], robots[0], EVENT_STEP, 0);
    EXPECT_DOUBLE_EQ(Num(robots[0], "spin"), 360) << "never wrapped";
    EXPECT_TRUE(errors.All().empty());
}

TEST_F(DormantTest, LoadProgressCountsToTheEndThenFinishesOnEveryLaterCall)
{
    ErrorCapture errors;
    CInstance* loader = harness->Create(Obj::obj_ctrl, 0, 0);
    {
        Ctx c(loader, loader, "test");
        Set(c, V::sfx_mm, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        Set(c, V::numb_of_models, 40);
        Set(c, V::done_loading, 0);
    }
    const struct {
        double progress, after, done;
        size_t overlays;
    } cases[] = {{39, 40, 0, 0}, {40, 40, 1, 1}, {40, 40, 1, 2}, {41, 41, 1, 3}};
    for (const auto& t : cases) {
        SetOn(loader->id, V::progress, t.progress);
        ASSERT_TRUE(harness->RunScript(Scr::scr_d3dloadprogress, loader));
        EXPECT_DOUBLE_EQ(Num(loader, "progress"), t.after) << t.progress;
        EXPECT_DOUBLE_EQ(Num(loader, "done_loading"), t.done) << t.progress;
        EXPECT_EQ(All(Obj::obj_statichud).size(), t.overlays) << t.progress;
    }
    EXPECT_TRUE(errors.All().empty());
}
