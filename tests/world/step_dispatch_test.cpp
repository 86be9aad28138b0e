// The per-step dispatchers with input and views: keys held, pressed and
// released; the mouse entering and leaving an instance; Outside View for
// rotated and unrotated views; asynchronous results and async_load.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/runner/command_line.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"
#include "tests/support/run_game_fixture.h"

namespace {

class StepDispatchTest : public RunGameFixture<> {
protected:
    void Start(std::vector<EventDescription> events, std::vector<PlacedInstanceDescription> placed, int32_t sprite = -1,
               const std::function<void()>& prepare = nullptr)
    {
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", std::move(events), -1, sprite)},
                                                {RunGame::Room("room0", std::move(placed))});
        ASSERT_TRUE(RunGame::Load(game));
        RunGame::AddSprite(10, 10);
        if (prepare) prepare();
        Run_Start();
    }
};

// The keys of the current step: held, went down, went up.
std::set<int32_t> keysDown, keysPressed, keysReleased;

TEST_F(StepDispatchTest, KeysHeldPressedAndReleased)
{
    // Keyboard A 1, press A 2, release A 3, any key 4, no key 5.
    Start({{5, 65, 1}, {9, 65, 2}, {10, 65, 3}, {5, 1, 4}, {5, 0, 5}}, {RunGame::Placed(0, 100001)}, -1, [] {
        Run_Services.keyDown = [](int32_t k) { return keysDown.count(k) > 0; };
        Run_Services.keyPressed = [](int32_t k) { return keysPressed.count(k) > 0; };
        Run_Services.keyReleased = [](int32_t k) { return keysReleased.count(k) > 0; };
    });
    struct Frame {
        std::set<int32_t> down, pressed, released;
    };
    const Frame frames[] = {{{65}, {65}, {}}, {{65}, {}, {}}, {{65}, {}, {}}, {{}, {}, {65}}, {{}, {}, {}}};
    std::vector<std::vector<int32_t>> seen;
    for (const Frame& f : frames) {
        keysDown = f.down;
        keysPressed = f.pressed;
        keysReleased = f.released;
        RunGame::Calls().clear();
        Run_FrameTick();
        std::vector<int32_t> codes;
        for (const RunGameCall& c : RunGame::Calls()) codes.push_back(c.code);
        seen.push_back(codes);
    }
    const std::vector<std::vector<int32_t>> expected = {{1, 2, 4}, {1, 4}, {1, 4}, {3, 5}, {5}};
    EXPECT_EQ(seen, expected);
}

TEST_F(StepDispatchTest, TheMouseEntersAndLeaves)
{
    static double mouseX = 50;
    Start({{6, 10, 1}, {6, 11, 2}}, {RunGame::Placed(0, 100001, 0, 0)}, 0, [] {
        Run_Services.mouseRoomPosition = [](double* x, double* y) {
            *x = mouseX;
            *y = mouseX;
            return true;
        };
    });
    const double path[] = {50, 5, 5, 50, 50, 5};
    std::vector<std::vector<int32_t>> seen;
    for (double x : path) {
        mouseX = x;
        RunGame::Calls().clear();
        Run_FrameTick();
        std::vector<int32_t> codes;
        for (const RunGameCall& c : RunGame::Calls()) codes.push_back(c.code);
        seen.push_back(codes);
    }
    // Never over at first: no Leave; then Enter and Leave once per crossing.
    const std::vector<std::vector<int32_t>> expected = {{}, {1}, {}, {2}, {}, {1}};
    EXPECT_EQ(seen, expected);
}

TEST_F(StepDispatchTest, OutsideViewForUnrotatedAndRotatedViews)
{
    // Instances without a sprite; Outside View 0 is code 1.
    Start({{7, 40, 1}}, {RunGame::Placed(0, 100001), RunGame::Placed(0, 100002), RunGame::Placed(0, 100003)});
    CInstance* a = InstanceIdMap_Get().Find(100001);
    CInstance* b = InstanceIdMap_Get().Find(100002);
    CInstance* c = InstanceIdMap_Get().Find(100003);
    ActiveRoom->viewsEnabled = 1;
    RoomView& view = *ActiveRoom->views[0];
    view.visible = 1;
    view.viewW = 100;
    view.viewH = 100;

    struct Case {
        float viewX, angle;
        float x[3];
        std::set<int32_t> outside;
    };
    const Case cases[] = {
        // Box left 10 (ties to even): 10 is in, 9.5 out.
        {10.5f, 0, {10, 9.5f, 50}, {100002}},
        // Box left 12 and right 112: 11.5 and 113 out.
        {11.5f, 0, {11.5f, 12, 113}, {100001, 100003}},
        // A negative angle counts as unrotated.
        {11.5f, -30, {11.5f, 12, 113}, {100001, 100003}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.viewX);
        view.viewX = k.viewX;
        view.viewY = 0;
        view.angle = k.angle;
        a->SetPosition(k.x[0], 50);
        b->SetPosition(k.x[1], 50);
        c->SetPosition(k.x[2], 50);
        RunGame::Calls().clear();
        Run_FrameTick();
        std::set<int32_t> outside;
        for (const RunGameCall& call : RunGame::Calls()) outside.insert(call.self);
        EXPECT_EQ(outside, k.outside);
    }

    // Rotated by 45 degrees: a corner of the outer box is outside the view's
    // own rectangle, its centre inside.
    view.viewX = 100;
    view.viewY = 100;
    view.viewW = 200;
    view.viewH = 100;
    view.angle = 45;
    a->SetPosition(100, 50);
    b->SetPosition(200, 150);
    c->SetPosition(400, 150);
    RunGame::Calls().clear();
    Run_FrameTick();
    std::set<int32_t> outside;
    for (const RunGameCall& call : RunGame::Calls()) outside.insert(call.self);
    EXPECT_EQ(outside, (std::set<int32_t>{100001, 100003}));
}

TEST_F(StepDispatchTest, JoystickEventsRepeatWhileHeld)
{
    // Joystick 1 left 1, button 3 2; joystick 2 down 3, button 8 4.
    static JoystickState pads[2];
    static bool connected[2];
    Start({{6, 16, 1}, {6, 23, 2}, {6, 34, 3}, {6, 43, 4}}, {RunGame::Placed(0, 100001)}, -1, [] {
        Run_Services.joystickRead = [](int32_t pad, JoystickState* out) {
            *out = pads[pad];
            return connected[pad];
        };
    });
    struct Frame {
        bool connected0, connected1;
        JoystickState pad0, pad1;
        std::vector<int32_t> codes;
    };
    const JoystickState centred = {32768, 32768, 0};
    const Frame frames[] = {
        {true, false, {19999, 32768, 0x4}, centred, {1, 2}},
        {true, false, {19999, 32768, 0x4}, centred, {1, 2}},
        {true, false, {20000, 44000, 0}, centred, {}},
        // Connection is polled once: a pad plugged in later is not seen, and
        // a pad that stops answering is skipped for the step.
        {true, true, centred, {32768, 44001, 0x80}, {}},
        {false, true, {0, 0, 0}, centred, {}},
    };
    std::vector<std::vector<int32_t>> seen;
    for (const Frame& f : frames) {
        connected[0] = f.connected0;
        connected[1] = f.connected1;
        pads[0] = f.pad0;
        pads[1] = f.pad1;
        RunGame::Calls().clear();
        Run_FrameTick();
        std::vector<int32_t> codes;
        for (const RunGameCall& c : RunGame::Calls()) codes.push_back(c.code);
        EXPECT_EQ(codes, f.codes);
    }

    // Both pads connected from the start; "-nodirectinput" silences them.
    RunGame::Unload();
    connected[0] = connected[1] = true;
    pads[0] = centred;
    pads[1] = {32768, 44001, 0x80};
    Start({{6, 16, 1}, {6, 34, 3}, {6, 43, 4}}, {RunGame::Placed(0, 100001)}, -1, [] {
        Run_Services.joystickRead = [](int32_t pad, JoystickState* out) {
            *out = pads[pad];
            return connected[pad];
        };
    });
    RunGame::Calls().clear();
    Run_FrameTick();
    EXPECT_EQ(RunGame::Calls().size(), 2u);
    DirectInputDisabled = true;
    RunGame::Calls().clear();
    Run_FrameTick();
    DirectInputDisabled = false;
    EXPECT_TRUE(RunGame::Calls().empty());
}

int32_t cleanedUp = 0;

TEST_F(StepDispatchTest, AsynchronousResultsComeWithTheirMap)
{
    // HTTP 1, Dialog 2.
    Start({{7, 62, 1}, {7, 63, 2}}, {RunGame::Placed(0, 100001)});
    struct Seen {
        int32_t map;
        int32_t size;
    };
    std::vector<Seen> seen;
    auto look = [&](CInstance*, CInstance*) {
        CDS_HashMap* map = DsMap_Get(AsyncLoadMap);
        seen.push_back({AsyncLoadMap, map ? map->Size() : -1});
    };
    RunGame::Handlers()[1] = look;
    RunGame::Handlers()[2] = look;

    auto* request = new HTTP_REQ_CONTEXT();
    request->state = ASYNC_STATE_IN_PROGRESS;
    request->id = 7;
    request->url = "http://example.invalid/";
    request->totalLength = 100;
    request->received = 40;
    request->resultBuilder = [](HTTP_REQ_CONTEXT*, void*, int32_t* map) {
        *map = DsMap_CreateFromPairs(1, "result", 1.0, nullptr);
        return 63;
    };
    request->cleanUp = [](HTTP_REQ_CONTEXT*) { ++cleanedUp; };
    cleanedUp = 0;
    AsyncRequest_Add(request);

    // In progress: a progress map of five keys during the event only.
    Run_FrameTick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(seen[0].map, 0);
    EXPECT_EQ(seen[0].size, 5);
    EXPECT_EQ(AsyncLoadMap, -1);
    EXPECT_EQ(DsMap_Get(seen[0].map), nullptr);

    // Complete: the builder's subtype and map, then the request is gone.
    request->state = ASYNC_STATE_COMPLETE;
    Run_FrameTick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(RunGame::CallsOf(2).size(), 1u);
    EXPECT_EQ(seen[1].size, 1);
    EXPECT_EQ(DsMap_Get(seen[1].map), nullptr);
    EXPECT_EQ(cleanedUp, 1);
    EXPECT_EQ(AsyncRequestList, nullptr);
}

}  // namespace
