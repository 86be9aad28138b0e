// The run loop on writer-built games: the order of room entry, the stage
// order of one step, alarms and time lines, the pending room codes the tick
// acts on, instances made and destroyed during a step, the run commands'
// messages, and pacing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/options.h"
#include "engine/base/timing.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/window.h"
#include "engine/os/window.h"
#include "engine/runner/command_line.h"
#include "engine/world/game_step.h"
#include "engine/world/run_commands.h"
#include "engine/world/runtime_services.h"
#include "tests/support/error_capture.h"
#include "tests/support/kept_values.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/wait_counter.h"
#include "engine/runner/run_loop.h"

namespace {

using Pair = std::pair<int32_t, int32_t>;  // code, self id

std::vector<Pair> Sequence(const std::vector<int32_t>& codes = {})
{
    std::vector<Pair> out;
    for (const RunGameCall& c : RunGame::Calls()) {
        bool wanted = codes.empty();
        for (int32_t code : codes) wanted = wanted || code == c.code;
        if (wanted) out.emplace_back(c.code, c.self);
    }
    return out;
}

class RunLoopTest : public RunGameFixture<> {
protected:
    // No frame sleeps unless a test asks for one.
    void SetUp() override
    {
        Timing_Init();
        RunGameFixture::SetUp();
    }

    // Loads and starts a game; sprites made by prepare exist before the first room.
    void Start(const ArchiveDescription& game, const std::function<void()>& prepare = nullptr)
    {
        ASSERT_TRUE(RunGame::Load(game));
        if (prepare) prepare();
        Run_Start();
    }

    static void Tick(int n = 1)
    {
        for (int i = 0; i < n && GameRunning; ++i) Run_FrameTick();
    }
};

TEST_F(RunLoopTest, RoomEntryRunsCreateCreationCodeGameStartRoomCodeRoomStart)
{
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {{0, 0, 1}, {7, 2, 2}, {7, 4, 3}})},
        {RunGame::Room("room0", {RunGame::Placed(0, 100001, 0, 0, 4), RunGame::Placed(0, 100002, 0, 0, 5)}, 6)});
    Start(game);
    const std::vector<Pair> expected = {{1, 100001}, {4, 100001}, {1, 100002}, {5, 100002}, {2, 100001},
                                        {2, 100002}, {6, 0},      {3, 100001}, {3, 100002}};
    EXPECT_EQ(Sequence(), expected);
    EXPECT_TRUE(GameRunning);
    EXPECT_EQ(ActiveRoomIndex, 0);
    // The Create events ran with the instances' own object as event object.
    EXPECT_EQ(RunGame::CallsOf(1)[0].type, 0);
    EXPECT_EQ(RunGame::CallsOf(2)[0].subtype, 2);
}

TEST_F(RunLoopTest, OneStepRunsItsStagesInOrder)
{
    // Animation End 9, Begin Step 10, Alarm 0 11, no key 12/13/14, no mouse
    // button 15, Step 16, Outside Room 17, Collision with itself 18, End Step 19.
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_s",
                         {{0, 0, 8}, {7, 7, 9}, {3, 1, 10}, {2, 0, 11}, {5, 0, 12}, {9, 0, 13}, {10, 0, 14},
                          {6, 3, 15}, {3, 0, 16}, {7, 0, 17}, {4, 0, 18}, {3, 2, 19}},
                         -1, 0)},
        {RunGame::Room("room0", {RunGame::Placed(0, 1, 0, 0), RunGame::Placed(0, 2, 5, 5), RunGame::Placed(0, 3, -50, 0)})});
    RunGame::Handlers()[8] = [](CInstance* self, CInstance*) { self->alarm[0] = 1; };
    Start(game, [] {
        RunGame::AddSprite(10, 10);
        Run_Services.mouseRoomPosition = [](double* x, double* y) {
            *x = 2;
            *y = 2;
            return true;
        };
        Run_Services.drawFrame = [] { RunGame::Calls().push_back({99, -1, -1, 0, 0, 0}); };
    });
    RunGame::Calls().clear();
    Tick();
    const std::vector<Pair> expected = {
        {9, 1},  {9, 2},  {9, 3},  {10, 1}, {10, 2}, {10, 3}, {11, 1}, {11, 2}, {11, 3}, {12, 1}, {12, 2},
        {12, 3}, {13, 1}, {13, 2}, {13, 3}, {14, 1}, {14, 2}, {14, 3}, {15, 1}, {16, 1}, {16, 2}, {16, 3},
        {17, 3}, {18, 1}, {18, 2}, {18, 2}, {18, 1}, {19, 1}, {19, 2}, {19, 3}, {99, -1}};
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(StepCounter, 1);
    // The pairs of one object meet in both orders, each with the other as other.
    std::vector<RunGameCall> collisions = RunGame::CallsOf(18);
    ASSERT_EQ(collisions.size(), 4u);
    EXPECT_EQ(collisions[0].other, 2);
    EXPECT_EQ(collisions[0].subtype, 0);
    // Outside Room fires once per exit.
    RunGame::Calls().clear();
    Tick();
    EXPECT_TRUE(RunGame::CallsOf(17).empty());
    EXPECT_TRUE(RunGame::CallsOf(11).empty());  // the alarm went to -1
}

TEST_F(RunLoopTest, AlarmsFireWhenTheyReachZero)
{
    struct Case {
        int32_t start;
        int32_t rearm;  // set again when it fires, 0 for not
        std::vector<int32_t> steps;
    };
    const std::vector<Case> cases = {{1, 0, {1}}, {3, 0, {3}}, {0, 0, {}}, {-1, 0, {}}, {1, 2, {1, 3, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        ArchiveDescription game =
            RunGame::Game({RunGame::Object("obj_t", {{0, 0, 1}, {2, 5, 2}})}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
        std::vector<int32_t> fired;
        RunGame::Handlers()[1] = [&](CInstance* self, CInstance*) { self->alarm[5] = c.start; };
        RunGame::Handlers()[2] = [&](CInstance* self, CInstance*) {
            fired.push_back(StepCounter + 1);
            if (c.rearm) self->alarm[5] = c.rearm;
        };
        Start(game);
        Tick(6);
        EXPECT_EQ(fired, c.steps);
        RunGame::Unload();
    }
}

// One alarm number at a time: alarm 0 of every instance (objects in their
// order, each object's instances in theirs), then alarm 1 of every instance,
// so what an alarm 0 event sets is seen by the same step's later alarms.
TEST_F(RunLoopTest, AlarmsRunOneNumberAtATimeOverAllInstances)
{
    // obj_a: Create 1, Alarm 0 2, Alarm 1 3; obj_b: Create 4, Alarm 0 5, Alarm 1 6, Alarm 11 7.
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {{0, 0, 1}, {2, 0, 2}, {2, 1, 3}}),
         RunGame::Object("obj_b", {{0, 0, 4}, {2, 0, 5}, {2, 1, 6}, {2, 11, 7}})},
        {RunGame::Room("room0", {RunGame::Placed(1, 100001), RunGame::Placed(0, 100002), RunGame::Placed(1, 100003),
                                 RunGame::Placed(0, 100004)})});
    auto arm = [](CInstance* self, CInstance*) {
        self->alarm[0] = 1;
        self->alarm[1] = 1;
        self->alarm[11] = self->id == 100003 ? 1 : -1;
    };
    RunGame::Handlers()[1] = arm;
    RunGame::Handlers()[4] = arm;
    // The first alarm 0: holds back the other obj_a instance's alarm 0 not yet
    // counted, stops an obj_b alarm 1 and arms one that fires in this step.
    RunGame::Handlers()[2] = [](CInstance* self, CInstance*) {
        if (self->id != 100002) return;
        InstanceId_Lookup(100004)->alarm[0] = 2;
        InstanceId_Lookup(100001)->alarm[1] = -1;
        InstanceId_Lookup(100001)->alarm[11] = 1;
    };
    Start(game);
    RunGame::Calls().clear();
    Tick();
    const std::vector<Pair> expected = {{2, 100002}, {5, 100001}, {5, 100003}, {3, 100002},
                                        {3, 100004}, {6, 100003}, {7, 100001}, {7, 100003}};
    EXPECT_EQ(Sequence({2, 3, 5, 6, 7}), expected);
    RunGame::Calls().clear();
    Tick();
    EXPECT_EQ(Sequence({2, 3, 5, 6, 7}), (std::vector<Pair>{{2, 100004}}));
}

TEST_F(RunLoopTest, TimeLinesPerformTheMomentsThePositionPasses)
{
    // Moments at steps 0, 2 and 5 running script 0 (code 56), 1 and 0 again.
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_t", {{0, 0, 1}})}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})},
                                            {"scr_m0", "scr_m1"});
    RunGame::Handlers()[1] = [](CInstance* self, CInstance*) {
        self->timeline_index = 0;
        self->timeline_running = 1;
        self->timeline_loop = 1;
    };
    std::vector<std::pair<int32_t, int32_t>> performed;  // step, moment time
    for (int code : {RunGame::SCRIPT_FIRST, RunGame::SCRIPT_FIRST + 1})
        RunGame::Handlers()[size_t(code)] = [&](CInstance*, CInstance*) { performed.emplace_back(StepCounter + 1, EventNumber); };
    Start(game, [] {
        Run_Services.timeLineMomentCount = [](int32_t line) { return line == 0 ? 3 : -1; };
        Run_Services.timeLineMomentTime = [](int32_t, int32_t m) { return m == 0 ? 0 : m == 1 ? 2 : 5; };
        Run_Services.timeLineMomentCode = [](int32_t, int32_t m) { return uintptr_t(((m == 1 ? 1 : 0) << 1) | 1); };
    });
    const int32_t typeBefore = EventType;
    Tick(8);
    // Step 6 leaves the position at 6, past the last moment: looping takes it
    // back to 0, so step 7 performs the first moment again.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 0}, {3, 2}, {6, 5}, {7, 0}};
    EXPECT_EQ(performed, expected);
    EXPECT_EQ(EventType, typeBefore);  // the time-line context is gone again
}

TEST_F(RunLoopTest, TheTickActsOnThePendingRoomCode)
{
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {{3, 1, 1}, {3, 0, 2}, {7, 2, 3}, {7, 3, 4}, {7, 5, 5}, {7, 4, 6}})},
        {RunGame::Room("room0", {RunGame::Placed(0, 100001)}), RunGame::Room("room1", {RunGame::Placed(0, 100002)})});
    bool presented = true;
    auto install = [&] {
        Run_Services.frameEnd = [](bool present) {
            RunGame::Calls().push_back({98, present ? 1 : 0, -1, 0, 0, 0});
            return true;
        };
    };

    // A room index: the rest of the step is skipped, the frame not shown,
    // and the switch happens in the same tick.
    int32_t code = 1;
    RunGame::Handlers()[1] = [&](CInstance*, CInstance*) { RunCmd_GotoRoom(code); };
    Start(game, install);
    RunGame::Calls().clear();
    Tick();
    EXPECT_EQ(ActiveRoomIndex, 1);
    EXPECT_TRUE(RunGame::CallsOf(2).empty());
    presented = RunGame::CallsOf(98).at(0).self == 1;
    EXPECT_FALSE(presented);
    EXPECT_EQ(Sequence({5, 6}), (std::vector<Pair>{{5, 100001}, {6, 100002}}));
    EXPECT_EQ(PendingRoomCode, -1);

    // -1: nothing; -100 ends the game after the frame, which is shown.
    code = -1;
    RunGame::Handlers()[1] = [](CInstance*, CInstance*) {};
    Tick();
    EXPECT_TRUE(GameRunning);
    RunGame::Handlers()[1] = [](CInstance*, CInstance*) { RunCmd_EndGame(); };
    RunGame::Calls().clear();
    Tick();
    EXPECT_FALSE(GameRunning);
    EXPECT_EQ(RunGame::CallsOf(98).at(0).self, 1);
    RunGame::Unload();

    // -200: Room End and Game End, then the first room again with Game Start,
    // the generator of the run-time library seeded again, and 3D mode off
    // as at a game's start.
    std::srand(2101988);
    const int expectedDraw = std::rand();
    std::srand(7);
    RunGame::Handlers()[2] = [](CInstance*, CInstance*) {
        if (StepCounter != 2) return;
        D3D_SetMode3D(true);
        RunCmd_RestartGame();
    };
    // The GPU state's reset at the game's end, as the program installs it with a device.
    Start(game, [] { Run_Services.gpuStateInit = GpuState_Init; });
    Tick(2);
    EXPECT_EQ(RunGame::CallsOf(3).size(), 1u);
    Tick();
    EXPECT_FALSE(Mode3D);
    EXPECT_EQ(std::rand(), expectedDraw);
    EXPECT_EQ(Sequence({3, 4, 5}), (std::vector<Pair>{{3, 100001}, {5, 100001}, {4, 100001}, {3, 100001}}));
    EXPECT_EQ(StepCounter, 0);
    EXPECT_TRUE(GameRunning);
    RunGame::Unload();

    // -400: a room that does not exist is fatal and stops the game.
    {
        ErrorCapture errors;
        RunGame::Handlers()[1] = [](CInstance*, CInstance*) { RunCmd_GotoRoom(99); };
        Start(game);
        Tick();
        EXPECT_EQ(errors.Last(), "Unexisting room number: 99");
        EXPECT_TRUE(errors.LastFatal());
        EXPECT_FALSE(GameRunning);
    }
    RunGame::Unload();

    // -300: the saved game named to game_load is loaded, and the game goes on.
    static std::string loaded;
    loaded.clear();
    RunGame::Handlers()[1] = [](CInstance*, CInstance*) {
        Run_SetPendingLoad("save1.dat");
        PendingRoomCode = -300;
    };
    Start(game, [] {
        Run_Services.gameLoadFromFile = [](const char* file) {
            loaded = file;
            return true;
        };
    });
    Tick();
    EXPECT_EQ(loaded, "save1.dat");
    EXPECT_EQ(PendingRoomCode, -1);
    EXPECT_TRUE(GameRunning);
}

TEST_F(RunLoopTest, InstancesMadeAndDestroyedDuringAStep)
{
    // obj_a's Step makes a new obj_b and destroys the placed one.
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_a", {{3, 0, 1}}),
         RunGame::Object("obj_b", {{0, 0, 2}, {3, 0, 3}, {3, 2, 4}, {1, 0, 5}, {12, 0, 6}})},
        {RunGame::Room("room0", {RunGame::Placed(0, 100001), RunGame::Placed(1, 100002)})});
    int32_t made = -1;
    RunGame::Handlers()[1] = [&](CInstance*, CInstance*) {
        CInstance* fresh = RunCmd_CreateInstance(1, 0, 0);
        made = fresh->id;
        EXPECT_TRUE(fresh->created);
        RunCmd_DestroyInstance(InstanceIdMap_Get().Find(100002));
    };
    game.header.lastInstanceId = 100010;
    Start(game);
    RunGame::Calls().clear();
    Tick();
    ASSERT_GT(made, 0);
    // The new one is created at once, misses the Step it was made in but gets
    // End Step; the destroyed one gets Destroy and Clean Up, then nothing.
    const std::vector<Pair> expected = {{1, 100001}, {2, made}, {5, 100002}, {6, 100002}, {4, made}};
    EXPECT_EQ(Sequence({1, 2, 3, 4, 5, 6}), expected);
    EXPECT_EQ(InstanceIdMap_Get().Find(100002), nullptr);
    EXPECT_EQ(ActiveRoom->activeCount, 2);
    EXPECT_EQ(DestroyedCount, 0);
}

TEST_F(RunLoopTest, RunCommandsReportTheirFaults)
{
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{0, 0, 1}}), RunGame::Object("obj_b", {})},
                                            {RunGame::Room("room0"), RunGame::Room("room1")});
    Start(game);
    ErrorCapture errors;
    EXPECT_EQ(RunCmd_CreateInstance(9999, 0, 0), nullptr);
    EXPECT_EQ(errors.Last(), "Creating instance for non-existing object: 9999");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(ActiveRoom->activeCount, 0);

    // A Create event that destroys its instance: the instance still comes back.
    RunGame::Handlers()[1] = [](CInstance* self, CInstance*) { RunCmd_DestroyInstance(self); };
    CInstance* gone = RunCmd_CreateInstance(0, 0, 0);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->destroyed);

    CInstance* a = RunCmd_CreateInstance(1, 25, 35);
    RunCmd_ChangeInstance(a, 77, false);
    EXPECT_EQ(errors.Last(), "Asking to change into non-existing object: 77");
    RunCmd_SetSprite(a, 5);
    EXPECT_EQ(errors.Last(), "Setting instance to non-existing sprite: 5");

    // Grid alignment rounds halves to even.
    RunCmd_SnapToGrid(a, 10, 10);
    EXPECT_EQ(a->x, 20.0f);
    EXPECT_EQ(a->y, 40.0f);

    // An instance changed into an object during a stage already counts for it.
    RunCmd_ChangeInstance(a, 0, false);
    EXPECT_EQ(RunCmd_CountInstances(0), 1);
    EXPECT_EQ(RunCmd_CountInstances(TARGET_ALL), 1);
    UpdateActiveLists();
    EXPECT_EQ(RunCmd_CountInstances(0), 1);
    EXPECT_EQ(RunCmd_CountInstances(1), 0);

    // The room order has no wrap.
    RunCmd_GotoPreviousRoom();
    EXPECT_EQ(errors.Last(), "Moving to previous room before the first room.");
    EXPECT_EQ(PendingRoomCode, -400);
    PendingRoomCode = -1;
    RunCmd_GotoNextRoom();
    EXPECT_EQ(PendingRoomCode, 1);
    Tick();
    RunCmd_GotoNextRoom();
    EXPECT_EQ(errors.Last(), "Moving to next room after the last room.");
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(PendingRoomCode, -400);
}

TEST_F(RunLoopTest, AnimationWrapsByOneCycleAndReportsItsEnd)
{
    // obj_f has a five-frame sprite, obj_n none (frame count 0).
    ArchiveDescription game = RunGame::Game(
        {RunGame::Object("obj_f", {{7, 7, 1}}, -1, 0), RunGame::Object("obj_n", {{7, 7, 1}})}, {RunGame::Room("room0")});
    Start(game, [] { RunGame::AddSprite(10, 10, 5); });
    struct Case {
        int32_t object;
        float index, speed;
        float expected;
        bool ended;
    };
    const Case cases[] = {
        {0, 4.5f, 1.0f, 0.5f, true},   {0, 0.2f, -1.0f, 4.2f, true}, {0, 3.5f, 1.0f, 4.5f, false},
        {0, 4.5f, 7.0f, 6.5f, true},   {1, 0.0f, 0.0f, 0.0f, true},  {1, 2.5f, 0.5f, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.index << " " << c.speed);
        CInstance* instance = RunCmd_CreateInstance(c.object, 0, 0);
        instance->image_index = c.index;
        instance->image_speed = c.speed;
        RunGame::Calls().clear();
        Instance_AdvanceAnimation(instance);
        EXPECT_FLOAT_EQ(instance->image_index, c.expected);
        EXPECT_EQ(RunGame::CallsOf(1).size(), c.ended ? 1u : 0u);
    }
}

TEST_F(RunLoopTest, AnInactiveWindowPausesEverythingButInput)
{
    ArchiveDescription game =
        RunGame::Game({RunGame::Object("obj_a", {{3, 1, 1}, {3, 0, 2}})}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
    static int inputUpdates;
    inputUpdates = 0;
    // The window's own focus, as its events leave it.
    const auto focus = [](OsEventKind kind) {
        OsEvent event{};
        event.kind = kind;
        Window_Proc(event);
    };
    focus(OSEV_FOCUS_LOST);
    Start(game, [] {
        Run_Services.ioUpdate = [] { ++inputUpdates; };
        Run_Services.windowActive = &Window_IsActive;
    });
    RunGame::Calls().clear();

    // Without the pause option an inactive window changes nothing.
    Tick();
    EXPECT_EQ(StepCounter, 1);
    EXPECT_EQ(RunGame::CallsOf(2).size(), 1u);

    GameOptions.flags |= GAME_OPTION_PAUSE_INACTIVE;
    RunGame::Calls().clear();
    Tick(2);
    EXPECT_EQ(inputUpdates, 3);
    EXPECT_EQ(StepCounter, 1);
    EXPECT_TRUE(RunGame::Calls().empty());

    focus(OSEV_FOCUS_GAINED);
    Tick();
    EXPECT_EQ(StepCounter, 2);
    EXPECT_EQ(Sequence(), (std::vector<Pair>{{1, 100001}, {2, 100001}}));
}

// The options' draw colour comes back when a game with layers begins again;
// without layers the colour the game left stays.
TEST_F(RunLoopTest, ARestartWithLayersResetsTheDrawColourToTheOptions)
{
    ArchiveDescription game =
        RunGame::Game({RunGame::Object("obj_a", {{3, 0, 1}})}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
    Start(game);
    // The options' colour, and the draw colour the restart sets from it.
    KeptValues kept(GameOptions.drawColour, GameOptions.drawColourSet, DrawColourWord);
    GameOptions.drawColour = 0xFF123456;
    GameOptions.drawColourSet = true;
    for (const bool layers : {false, true}) {
        Draw_SetColour(0x000000);
        LayersMode = layers;
        RunCmd_RestartGame();
        Tick();
        LayersMode = false;
        // The options' value is the colour word itself.
        if (layers) EXPECT_EQ(DrawColourWord, 0xFF123456u);
        else EXPECT_EQ(DrawColourWord & 0xFFFFFFu, 0u);
        EXPECT_TRUE(GameRunning);
    }
}

// The waits are checked as the tick computes them, never against the clock:
// a loaded machine may stop the test between any two readings. A frame start
// later than any reading stands for a frame whose work took no time (the tick
// takes its reading as the frame start, as when the clock goes back), so its
// wait is the whole frame; whether the tick slept is read from the clock's
// wait passes.
constexpr int64_t NoWorkYet = INT64_MAX;

TEST_F(RunLoopTest, PacingFollowsTheRoomSpeed)
{
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {})}, {RunGame::Room("room0")});
    game.rooms[0]->speed = 100;
    static bool working;
    working = false;
    Start(game, [] {
        // A step that works for 4 ms (a sleep lasts at least its time).
        Run_Services.frameBegin = [] {
            if (working) Timing_SleepMicros(4000);
            return true;
        };
    });
    WaitCounter waits;

    // Sleeping: each frame at 100 per second waits out its 10 ms.
    TimingWaitEnabled = true;  // the fixture turns the wait off; these rows measure it
    AlternateSyncMethod = false;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        FrameStartTime = NoWorkYet;
        WaitCounter::Clear();
        Tick();
        EXPECT_EQ(TickSpeed, 100);
        EXPECT_EQ(FrameWaitTime, 10000);
        EXPECT_GT(WaitCounter::Passes(), 0) << "the tick slept";
    }
    // The wait is counted from the end of the previous one: the step's work
    // comes out of the next frame's wait.
    working = true;
    Tick();
    working = false;
    Tick();
    EXPECT_GE(FrameWaitTime, 0);
    EXPECT_LE(FrameWaitTime, 10000 - 4000);

    // A speed of 0 becomes 1 in the room; with -manualvsync nothing sleeps,
    // though the wait computed is a whole second.
    ActiveRoom->speed = 0;
    AlternateSyncMethod = true;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        FrameStartTime = NoWorkYet;
        WaitCounter::Clear();
        Tick();
        EXPECT_EQ(ActiveRoom->speed, 1);
        EXPECT_EQ(TickSpeed, 1);
        EXPECT_EQ(FrameWaitTime, 1000000);
        EXPECT_EQ(WaitCounter::Passes(), 0) << "nothing sleeps";
    }
}

// A frame whose showing is still owed (the window's swap) is shown before the
// tick sleeps, and the time that takes comes out of the sleep; a tick that
// does not sleep leaves it to the next frame's first draw.
TEST_F(RunLoopTest, APresentStillOwedIsCompletedBeforeTheTickSleeps)
{
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {})}, {RunGame::Room("room0")});
    game.rooms[0]->speed = 10;
    static int completed = 0;
    completed = 0;
    Start(game, [] {
        Run_Services.framePresentComplete = [] {
            ++completed;
            Timing_SleepMicros(4000);  // the renderer finishing the frame
        };
    });
    TimingWaitEnabled = true;  // the fixture turns the wait off; these rows measure it
    AlternateSyncMethod = false;
    for (int frame = 0; frame < 3; ++frame) {
        FrameStartTime = NoWorkYet;  // 100 ms to spare
        Tick();
    }
    EXPECT_EQ(completed, 3);
    EXPECT_GE(FrameWaitTime, 0);
    EXPECT_LE(FrameWaitTime, 100000 - 4000);

    // With the display pacing itself the tick does not sleep: not called.
    completed = 0;
    AlternateSyncMethod = true;
    for (int frame = 0; frame < 2; ++frame) {
        FrameStartTime = NoWorkYet;
        Tick();
    }
    EXPECT_EQ(completed, 0);
    AlternateSyncMethod = false;
}

}  // namespace
