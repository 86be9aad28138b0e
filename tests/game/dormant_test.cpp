// The dormant objects and scripts, run on the real engine with the game's
// data: the robot drawing trial, the stepwise loader's progress step and the
// frame-skip helpers (on a test clock).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/step_dispatch.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"
#include "tests/support/replaced_builtin.h"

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
    void SetUp() override
    {
        ASSERT_EQ(harness->Error(), "");
        kwl::SetGlobal(V::scaley, 1);  // the GUI scale start-up sets
    }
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

TEST_F(DormantTest, RobotSpinGainsFourByItsKindAndLeavesOtherKindsAloneWithoutAnError)
{
    // The robot's Step as the engine performs it, on each kind spin can hold.
    const double unchangedMark = -1;  // the value is still the very one put in
    const struct {
        const char* kind;
        RValue put;
        uint32_t kindAfter;
        double after;
        bool error;
    } rows[] = {
        {"real", Value_Real(2.5), VALUE_REAL, 6.5, false},
        {"bool", Value_Bool(true), VALUE_BOOL, 5, false},
        {"int32", Value_Int32(7), VALUE_INT32, 11, false},
        {"int64", Value_Int64(1LL << 40), VALUE_INT64, double((1LL << 40) + 4), false},
        {"undefined", Value_Undefined(), VALUE_UNDEFINED, unchangedMark, false},
        {"unset", Value_Unset(), VALUE_UNSET, unchangedMark, false},
        {"array", Value_Undefined(), VALUE_ARRAY, unchangedMark, false},
        {"string", Value_Undefined(), VALUE_STRING, unchangedMark, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        ErrorCapture errors;
        CInstance* robot = harness->Create(Obj::obj_test_robo, 10, 10);
        Val put(row.put);
        if (row.kindAfter == VALUE_ARRAY) {
            Ctx c(robot, robot, "test");
            put = CallBuiltin(c, KWL_BUILTIN("array_create"), {3, 9});
        } else if (row.kindAfter == VALUE_STRING) {
            put = Val("spin");
        }
        SetOn(robot->id, V::spin, put);
        Instance_PerformEvent(robot, robot, EVENT_STEP, 0);
        Val spin;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(robot), V::spin, ARRAY_INDEX_NONE, spin.raw());
        EXPECT_EQ(spin.kind(), row.kindAfter);
        if (row.after != unchangedMark) {
            EXPECT_DOUBLE_EQ(Value_ToReal(spin.raw()), row.after);
        } else if (row.kindAfter == VALUE_ARRAY) {
            EXPECT_EQ(spin.raw()->arr, put.raw()->arr) << "the same array";
            EXPECT_DOUBLE_EQ(spin.at(0, 2).real(), 9);
        } else if (row.kindAfter == VALUE_STRING) {
            EXPECT_STREQ(spin.text(), "spin");
        }
        if (row.error) {
            ASSERT_EQ(errors.Count(), 1u);
            EXPECT_EQ(errors.Last(), "unable to add a number to string");
        } else {
            EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        }
        Room_DeleteAllInstances(ActiveRoom);
    }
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
    // Two pointers order as "smaller" when the left one lies higher: the count
    // that is no number is left as it is, without an error, and the run goes
    // on counting rather than finishing.
    int cells[2] = {};
    SetOn(loader->id, V::progress, Val(Value_Pointer(&cells[1])));
    SetOn(loader->id, V::numb_of_models, Val(Value_Pointer(&cells[0])));
    SetOn(loader->id, V::done_loading, 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_d3dloadprogress, loader));
    Val progress;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(loader), V::progress, ARRAY_INDEX_NONE, progress.raw());
    EXPECT_EQ(progress.kind(), uint32_t(VALUE_PTR));
    EXPECT_EQ(progress.raw()->ptr, static_cast<void*>(&cells[1]));
    EXPECT_DOUBLE_EQ(Num(loader, "done_loading"), 0);
    EXPECT_EQ(All(Obj::obj_statichud).size(), 3u);
    EXPECT_TRUE(errors.All().empty());
}

namespace {

// get_timer answers the test's clock.
double& TestClock()
{
    static double now = 0;
    return now;
}
void TestTimer(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(TestClock()); }

class FrameSkipTest : public DormantTest {
protected:
    void SetUp() override
    {
        DormantTest::SetUp();
        timer_ = ReplaceBuiltin("get_timer", TestTimer);
        TestClock() = 5000000;
        ActiveRoom->speed = 60;
        DrawEventsEnabled = true;
    }
    void TearDown() override
    {
        Code_Function_Replace("get_timer", timer_);
        DrawEventsEnabled = true;
        DormantTest::TearDown();
    }
    CInstance* Make(int32_t object)
    {
        CInstance* i = harness->Create(object, 0, 0);
        Instance_PerformEvent(i, i, EVENT_CREATE, 0);
        return i;
    }

    BuiltinFunction timer_ = nullptr;
};

}  // namespace

// The root mean square of the window decides; a fresh window holds zeros, so
// a steady 17 ms fails the test only once the window is full, and from then
// on every second draw is skipped.
TEST_F(FrameSkipTest, VersionTwoSkipsEverySecondDrawOnceTheWindowIsSlow)
{
    ErrorCapture errors;
    CInstance* skip = Make(Obj::QRB_FrameSkip_v2_obj);
    EXPECT_DOUBLE_EQ(Num(skip, "numvals"), 300);
    int32_t firstSlow = 0, measurements = 0;
    std::vector<bool> drawn;
    for (int32_t step = 1; step <= 320; ++step) {
        const bool measures = Num(skip, "skip_frame") == 0;
        Instance_PerformEvent(skip, skip, EVENT_STEP, 2);
        measurements += measures;
        if (!firstSlow && Num(skip, "draw_enabled") == 0) firstSlow = measurements;
        drawn.push_back(DrawEventsEnabled);
        TestClock() += 17000;
    }
    EXPECT_EQ(firstSlow, 300);
    const std::vector<bool> tail(drawn.end() - 4, drawn.end());
    EXPECT_TRUE(tail == std::vector<bool>({true, false, true, false}) || tail == std::vector<bool>({false, true, false, true}));
    Instance_PerformEvent(skip, skip, EVENT_DESTROY, 0);
    EXPECT_TRUE(DrawEventsEnabled);
    EXPECT_DOUBLE_EQ(Num(skip, "draw_enabled"), 1);

    CInstance* steady = Make(Obj::QRB_FrameSkip_v2_obj);
    for (int32_t step = 0; step < 400; ++step) {
        Instance_PerformEvent(steady, steady, EVENT_STEP, 2);
        EXPECT_TRUE(DrawEventsEnabled) << step;
        TestClock() += 16667;
    }
    EXPECT_TRUE(errors.All().empty());
}

// DrawFPS 60 is 16,666.67 us of step time a draw: 16,667 us steps all draw,
// 16,666 us steps draw every second one.
TEST_F(FrameSkipTest, StaticVersionCapsDrawsByAccumulatedStepTime)
{
    ErrorCapture errors;
    for (const auto& [delta, pattern] : {std::pair<int64_t, std::vector<bool>>{16667, {true, true, true, true}},
                                         std::pair<int64_t, std::vector<bool>>{16666, {true, false, true, false}}}) {
        CInstance* cap = Make(Obj::QRB_FrameSkip_v2_Static_obj);
        DeltaTime = delta;
        std::vector<bool> drawn;
        for (int32_t step = 0; step < 4; ++step) {
            Instance_PerformEvent(cap, cap, EVENT_STEP, 1);
            drawn.push_back(DrawEventsEnabled);
        }
        EXPECT_EQ(drawn, pattern) << delta;
        Instance_PerformEvent(cap, cap, EVENT_OTHER, 5);
        EXPECT_TRUE(DrawEventsEnabled);
    }
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::DrawFPS), 60);
    EXPECT_TRUE(errors.All().empty());
}

// Version one: nothing during the two-second warm-up; a steady 50 fps pulls
// the mean below 56 at the 25th sample; the period rounds halves to even and
// nothing is skipped while it lies above the room speed.
TEST_F(FrameSkipTest, VersionOneAdaptsItsPeriodAfterTheWarmUp)
{
    ErrorCapture errors;
    CInstance* skip = Make(Obj::QRB_FrameSkip_v1_obj);
    Instance_PerformEvent(skip, skip, EVENT_OTHER, 4);  // warm-up from now
    Fps = 50;
    DrawEventsEnabled = false;
    Instance_PerformEvent(skip, skip, EVENT_STEP, 2);
    EXPECT_FALSE(DrawEventsEnabled) << "the warm-up leaves the switch alone";
    EXPECT_DOUBLE_EQ(Num(skip, "checkat"), 0);
    TestClock() += 2000000;
    int32_t samples = 0;
    while (Num(skip, "skip_every") == 61 && samples < 60) {
        Instance_PerformEvent(skip, skip, EVENT_STEP, 2);
        ++samples;
    }
    EXPECT_EQ(samples, 25);
    EXPECT_NEAR(Num(skip, "skip_every"), 60.9, 1e-9);

    struct Case {
        double every;
        double checkat;
        bool skipped;
    };
    const Case cases[] = {{2.5, 19, true}, {2.5, 20, false}, {3.5, 3, true}, {3.5, 2, false},
                          {60, 59, true}, {60.2, 59, false}};
    Instance_PerformEvent(skip, skip, EVENT_OTHER, 4);  // a fresh window of 60s
    TestClock() += 2000000;
    Fps = 57;  // a mean between 56 and 60 leaves the period as it is
    for (const Case& k : cases) {
        kwl::Ctx c(skip, skip, "test");
        Set(c, V::skip_every, k.every);
        Set(c, V::checkat, k.checkat);
        Instance_PerformEvent(skip, skip, EVENT_STEP, 2);
        EXPECT_EQ(!DrawEventsEnabled, k.skipped) << k.every << " at " << k.checkat;
        EXPECT_DOUBLE_EQ(Num(skip, "checkat"), k.checkat + 1);
    }
    Instance_PerformEvent(skip, skip, EVENT_OTHER, 5);
    EXPECT_TRUE(DrawEventsEnabled);
    EXPECT_TRUE(errors.All().empty());
}

namespace {

std::string Text(const Val& v) { return v.isString() ? Value_StringText(v.raw()) : std::string(); }

// The leaderboard sample on this build's psn_* stubs; the pad-0 player's
// name can be given (the stub answers the number -1).
Val& PadName()
{
    static Val name;
    return name;
}
void TestPadName(RValue& result, CInstance*, CInstance*, int, RValue*) { Value_Assign(&result, PadName().raw()); }

class LeaderboardSampleTest : public DormantTest {
protected:
    void SetUp() override
    {
        DormantTest::SetUp();
        Gamepad_SetCount(2);
        for (int32_t p = 0; p < 2; ++p) {
            GamepadSlots[p] = new CGamepadDevice(16, 4);
            GamepadSlots[p]->connected = true;
        }
        control = harness->Create(Obj::oControl, 0, 0);
    }
    void TearDown() override
    {
        for (int32_t p = 0; p < 2; ++p) delete GamepadSlots[p];
        Gamepad_SetCount(0);
        AsyncLoadMap = -1;
        DormantTest::TearDown();
    }
    static Val Call(const char* name, Args args)
    {
        Ctx c(nullptr, nullptr, "test");
        Builtin b(name);
        return CallBuiltin(c, b, args);
    }
    void Social(std::initializer_list<std::pair<std::string, Val>> entries)
    {
        const Val map = Call("ds_map_create", {});
        for (const auto& e : entries) Call("ds_map_add", {map, e.first.c_str(), e.second});
        AsyncLoadMap = map.i32();
        Instance_PerformEvent(control, control, EVENT_OTHER, 70);
    }
    static void Buttons(int32_t pad, std::initializer_list<int32_t> now, std::initializer_list<int32_t> before = {})
    {
        for (int32_t b = 0; b < 16; ++b) GamepadSlots[pad]->buttons[b] = GamepadSlots[pad]->prevButtons[b] = 0;
        for (int32_t b : now) GamepadSlots[pad]->buttons[Gamepad_MapButtonCode(pad, b)] = 1;
        for (int32_t b : before) GamepadSlots[pad]->prevButtons[Gamepad_MapButtonCode(pad, b)] = 1;
    }
    Val Row(VariableId id, int32_t i)
    {
        Ctx c(control, control, "test");
        return Get(c, id, 0, i);
    }

    CInstance* control = nullptr;
};

std::vector<std::string> DebugLines(const BuiltinRecorder& rec)
{
    std::vector<std::string> out;
    for (const auto& call : rec.Of("show_debug_message")) out.push_back(call.texts.at(0));
    return out;
}

}  // namespace

TEST_F(LeaderboardSampleTest, CreateOffTheConsolesSetsUpEmptyTablesWithoutLookingForItsIni)
{
    ErrorCapture errors;
    BuiltinRecorder rec({"show_debug_message", "psn_init_np_libs", "file_exists"});
    Instance_PerformEvent(control, control, EVENT_CREATE, 0);
    Ctx c(control, control, "test");
    const std::string os = Text(String(GetB(c, KWL_BVAR("os_type"))));
    EXPECT_EQ(DebugLines(rec), std::vector<std::string>{"don't know os_type " + os});
    EXPECT_EQ(rec.Of("psn_init_np_libs").size(), 1u);
    EXPECT_TRUE(rec.Of("file_exists").empty());
    EXPECT_TRUE(GetGlobal(V::LeaderboardIndex).isUndefined() || Value_Kind(GetGlobal(V::LeaderboardIndex).raw()) == VALUE_UNSET);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::LBChunk), 15);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::Score), 0);
    for (int32_t pad = 0; pad < 2; ++pad) {
        EXPECT_DOUBLE_EQ(GetGlobal(V::TempRank, 0, pad).real(), -1);
        EXPECT_DOUBLE_EQ(GetGlobal(V::TempScore, 0, pad).real(), -1);
    }
    EXPECT_EQ(Text(Row(V::PlayerName, 24)), "");
    EXPECT_DOUBLE_EQ(Row(V::FriendPlayerScore, 24).real(), 0);
    EXPECT_DOUBLE_EQ(Num(control, "PosMax"), 14);
    EXPECT_DOUBLE_EQ(Num(control, "PosFirst"), 0);
    EXPECT_DOUBLE_EQ(Num(control, "NumLBEntries"), 25);
    EXPECT_DOUBLE_EQ(Num(control, "Loading"), 1);
    EXPECT_TRUE(errors.All().empty());
}

TEST_F(LeaderboardSampleTest, PadButtonsFetchPostAndMoveTheScoreAndPage)
{
    ErrorCapture errors;
    Instance_PerformEvent(control, control, EVENT_CREATE, 0);
    BuiltinRecorder rec({"show_debug_message", "psn_get_leaderboard_score_range", "psn_get_friends_scores"});
    Buttons(0, {32769});  // face 1: fetch the first page
    Buttons(1, {32773, 32774, 32775});  // both shoulders held, page back
    Instance_PerformEvent(control, control, EVENT_STEP, 0);
    EXPECT_EQ(DebugLines(rec), std::vector<std::string>{"looking for 1 to 16"});
    EXPECT_EQ(rec.Of("psn_get_leaderboard_score_range").size(), 1u);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::Score), 0) << "minus 10, then plus 10";
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::LBOffset), -1);

    rec.Clear();
    Buttons(0, {32769, 32770});  // fetch and post
    Buttons(1, {}, {32777});  // select released: friends
    Instance_PerformEvent(control, control, EVENT_STEP, 0);
    EXPECT_EQ(DebugLines(rec), (std::vector<std::string>{"looking for -14 to 1", "Circle pressed"}));
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::Friends), 1);
    Buttons(0, {32769});
    Buttons(1, {});
    Instance_PerformEvent(control, control, EVENT_STEP, 0);
    EXPECT_EQ(rec.Of("psn_get_friends_scores").size(), 1u);
    EXPECT_TRUE(errors.All().empty());
}

// Range answers fill the table from entries whose rank is not 0; an entry of
// the pad-0 player's name (the stub's "-1") is the local row; the display
// shows the fetched rows, the heading and the local row.
TEST_F(LeaderboardSampleTest, AnswersFillTheTablesAndTheDisplayShowsThem)
{
    ErrorCapture errors;
    Instance_PerformEvent(control, control, EVENT_CREATE, 0);
    BuiltinRecorder rec({"show_debug_message"});
    Social({{"id", Val("2002")}});
    EXPECT_EQ(DebugLines(rec), std::vector<std::string>{"lb received social event with id 2002"});
    EXPECT_DOUBLE_EQ(Num(control, "Loading"), 1);

    Social({{"id", Val(2002)}, {"numentries", Val(3)}, {"rank0", Val(1)}, {"playerid0", Val("ann")},
            {"scorevalue0", Val(900)}, {"rank1", Val(0)}, {"playerid1", Val("bob")}, {"rank2", Val("3")},
            {"playerid2", Val("-1")}, {"scorevalue2", Val(700)}});
    EXPECT_DOUBLE_EQ(Num(control, "NumValidEntries"), 3);
    EXPECT_DOUBLE_EQ(Num(control, "PosMe"), 2);
    EXPECT_EQ(Text(Row(V::PlayerName, 1)), "") << "a rank-0 entry stays cleared";
    EXPECT_DOUBLE_EQ(Row(V::PlayerScore, 0).real(), 900);
    EXPECT_DOUBLE_EQ(Num(control, "Loading"), 0);
    EXPECT_DOUBLE_EQ(Num(control, "PosMax"), 0);

    Social({{"id", Val(2004)}, {"temppad", Val(1.7)}, {"tempscore", Val(950)}, {"temprank", Val(7)}});
    EXPECT_DOUBLE_EQ(GetGlobal(V::TempRank, 0, 1).real(), 7);
    EXPECT_DOUBLE_EQ(GetGlobal(V::TempScore, 0, 0).real(), -1);

    BuiltinFunction stub = nullptr;
    {
        int count = 0, flag = 0;
        const char* name = nullptr;
        Code_Function_GetInfo(Code_Function_Find("psn_name_for_pad"), &name, &stub, &count, &flag);
    }
    PadName() = Val("-1");
    Code_Function_Replace("psn_name_for_pad", TestPadName);
    BuiltinRecorder draw({"draw_text", "draw_text_transformed"});
    Instance_PerformEvent(control, control, EVENT_DRAW, 0);
    Code_Function_Replace("psn_name_for_pad", stub);
    EXPECT_EQ(draw.Log(),
              "draw_text 50 50 -1\n"
              "draw_text_transformed 380 80 \"1\" 1 1 0\n"
              "draw_text_transformed 430 80 \"ANN\" 1 1 0\n"
              "draw_text_transformed 750 80 \"900\" 1 1 0\n"
              "draw_text_transformed 380 110 \"\" 1 1 0\n"
              "draw_text_transformed 430 110 \"\" 1 1 0\n"
              "draw_text_transformed 380 140 \"3\" 1 1 0\n"
              "draw_text_transformed 430 140 \"-1\" 1 1 0\n"
              "draw_text_transformed 750 140 \"700\" 1 1 0\n"
              "draw_text_transformed 380 50 \"\\#\" 1 1 0\n"
              "draw_text_transformed 430 50 \"PLAYER\" 1 1 0\n"
              "draw_text_transformed 750 50 \"Score\" 1 1 0\n"
              "draw_text_transformed 380 590 \"3\" 1 1 0\n"
              "draw_text_transformed 430 590 \"-1\" 1 1 0\n"
              "draw_text_transformed 750 590 \"700\" 1 1 0\n");
    EXPECT_TRUE(errors.All().empty());
}

// The stepwise load: a start step, then one model a step, the progress script
// counting; after step 41 all 40 are made and the run is done.
TEST_F(DormantTest, StepwiseLoaderMakesOneModelAStepAndStopsAfterTheFortieth)
{
    ErrorCapture errors;
    CInstance* loader = harness->Create(Obj::obj_d3dloader, 0, 0);
    Instance_PerformEvent(loader, loader, EVENT_CREATE, 0);
    {
        Ctx c(loader, loader, "test");
        Set(c, V::sfx_mm, -1);  // no emitter: the finishing sounds play nothing
    }
    BuiltinRecorder rec({"d3d_model_create", "show_debug_message"});
    Instance_PerformEvent(loader, loader, EVENT_STEP, 0);
    EXPECT_TRUE(rec.Of("d3d_model_create").empty());
    ASSERT_EQ(rec.Of("show_debug_message").size(), 1u);
    EXPECT_EQ(rec.Of("show_debug_message")[0].texts[0], "AAAY STARTING PROGRESS");
    for (int32_t step = 2; step <= 45; ++step) Instance_PerformEvent(loader, loader, EVENT_STEP, 0);
    EXPECT_EQ(rec.Of("d3d_model_create").size(), 40u);
    EXPECT_DOUBLE_EQ(Num(loader, "done_loading"), 1);
    EXPECT_DOUBLE_EQ(Num(loader, "progress"), 40);
    Ctx c(loader, loader, "test");
    EXPECT_TRUE(Eq(Get(c, V::mdl, 0, 3), Get(c, V::mdl_head_bear)));
    EXPECT_TRUE(Eq(Get(c, V::mdl_body, 0, 9), Get(c, V::mdl_torso_dragon)));
    EXPECT_FALSE(Eq(Get(c, V::mdl_torso_dragon), Get(c, V::mdl_torso_turtle))) << "a model of its own";

    // A progress that is not whole matches no row: loading stops for good.
    CInstance* stuck = harness->Create(Obj::obj_d3dloader, 0, 0);
    Instance_PerformEvent(stuck, stuck, EVENT_CREATE, 0);
    Ctx s(stuck, stuck, "test");
    Set(s, V::progress, 2.5);
    rec.Clear();
    for (int32_t step = 0; step < 5; ++step) Instance_PerformEvent(stuck, stuck, EVENT_STEP, 0);
    EXPECT_TRUE(rec.Of("d3d_model_create").empty());
    EXPECT_DOUBLE_EQ(Num(stuck, "done_loading"), 0);
}

// A (key 65) asks for the buffered load; the save/load event that answers it
// reads the buffer back, fills the model and ends the load; a second A while
// loading starts nothing.
TEST_F(DormantTest, BufferedLoaderFillsTheModelWhenItsLoadAnswers)
{
    ErrorCapture errors;
    CInstance* ctrl = harness->Create(Obj::obj_ctrl, 0, 0);
    Ctx c(ctrl, ctrl, "test");
    const int32_t id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_d3dbuffertest}).i32();
    CInstance* test = InstanceIdMap_Get().Find(id);
    ASSERT_NE(test, nullptr);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::loading), 0);
    BuiltinRecorder rec({"show_debug_message", "buffer_create", "d3d_model_load"});
    StepInput.keyPressed[65] = 1;
    Instance_PerformEvent(test, test, EVENT_STEP, 0);
    Instance_PerformEvent(test, test, EVENT_STEP, 0);
    StepInput.keyPressed[65] = 0;
    EXPECT_EQ(rec.Of("buffer_create").size(), 1u) << "one load at a time";
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::loading), 1);
    // The answer of the load, as the asynchronous stage delivers it.
    const Val map = CallBuiltin(c, KWL_BUILTIN("ds_map_create"), {});
    CallBuiltin(c, KWL_BUILTIN("ds_map_add"), {map, "id", 0});
    CallBuiltin(c, KWL_BUILTIN("ds_map_add"), {map, "status", 1});
    CallBuiltin(c, KWL_BUILTIN("ds_map_add"), {map, "error", 0});
    AsyncLoadMap = map.i32();
    Instance_PerformEvent(test, test, EVENT_OTHER, 72);
    AsyncLoadMap = -1;
    EXPECT_DOUBLE_EQ(Num(test, "done_loading"), 1);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::loading), 0);
    EXPECT_EQ(rec.Of("d3d_model_load").size(), 1u);
    std::vector<std::string> lines;
    for (const auto& call : rec.Of("show_debug_message")) lines.push_back(call.texts[0]);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "loading d3d file...");
    EXPECT_EQ(lines[2], "load d3d");
    EXPECT_EQ(lines.back(), "load complete.");
    EXPECT_TRUE(errors.All().empty());
}
