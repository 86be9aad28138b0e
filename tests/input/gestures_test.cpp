// One-finger gestures of the mouse: taps with and without tap counting, the
// double tap, a drag started by holding, and a flick; pinches and rotations
// of two pointer devices, and in a running game fed by a played-back
// recording; a touch screen's fingers reaching only the mouse.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/window.h"
#include "engine/input/gestures.h"
#include "engine/input/input_record.h"
#include "engine/input/io_state.h"
#include "engine/os/window.h"
#include "engine/services/ds_map.h"
#include "engine/world/archive.h"
#include "engine/world/object_lists.h"
#include "engine/world/variable_access.h"
#include "tests/builtins/game_fixture.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/scripted_game.h"

namespace {

struct Seen {
    int32_t type;
    double extra;  // tapcount or isflick, -1 when absent
    double rawX;
    bool operator==(const Seen& o) const { return type == o.type && extra == o.extra && rawX == o.rawX; }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << "{" << s.type << ", " << s.extra << ", " << s.rawX << "}"; }

double MapReal(int32_t map, const char* key)
{
    CDS_HashMap* m = DsMap_Get(map);
    if (!m) return -1;
    RValue k = Value_Undefined();
    Value_SetString(&k, key);
    CDS_MapElement* e = m->Find(&k);
    Value_Clear(&k);
    return e ? e->value.real : -1;
}

// On a played room of a scripted game, for the gesture events its objects
// handle.
class Gestures : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        savedLayers = LayersMode;
        LayersMode = true;
        // Another test may have played back a frame with every pointer device down.
        StepInput = KeyMouseState{};
        LiveInput = KeyMouseState{};
        IO_Init();
        IO_Update();
        Gesture_Reset();
        savedSettings = GestureSetting;
        GestureSetting = GestureSettings{160000, 0.1f, 2.0f, 100000, 0.1f, 0.1f, 45.0f, 45.0f, 160000, 5.0f, 1};
    }
    void TearDown() override
    {
        Gesture_Reset();
        IO_End();
        LayersMode = savedLayers;
        GestureSetting = savedSettings;
        LiveMouseX = LiveMouseY = 0;
        GameFixture::TearDown();
        Object_Lists_Free();
    }
    // One step at time t milliseconds with the button held or not at x.
    std::vector<Seen> Step(int64_t ms, bool down, int32_t x = 100)
    {
        LiveMouseX = x;
        LiveMouseY = 50;
        if (down && !IO_MouseDown(1, 0)) IO_OnMouseDown(1, x, 50);
        if (!down && IO_MouseDown(1, 0)) IO_OnMouseUp(1, x, 50);
        IO_Update();
        Gesture_ProcessStepAt(ms * 1000);
        std::vector<Seen> seen;
        for (int32_t i = 0; i < Gesture_QueuedEventCount(); ++i) {
            int32_t type = 0, map = -1;
            Gesture_QueuedEvent(i, &type, &map);
            double extra = MapReal(map, type <= 1 ? "tapcount" : "isflick");
            seen.push_back({type, extra, MapReal(map, "rawposX")});
        }
        return seen;
    }
    bool savedLayers = false;
    GestureSettings savedSettings{};
};

TEST_F(Gestures, TapsWithAndWithoutCounting)
{
    EXPECT_TRUE(Step(0, true).empty());
    EXPECT_EQ(Step(16, false), (std::vector<Seen>{{0, 1, 100}}));
    EXPECT_TRUE(Step(32, false).empty());
    EXPECT_TRUE(Step(200, false).empty());  // the tap gesture ends after the double-tap time

    GestureSetting.tapCount = 0;
    EXPECT_TRUE(Step(1000, true).empty());
    EXPECT_TRUE(Step(1016, false).empty());
    EXPECT_TRUE(Step(1050, false).empty());
    EXPECT_EQ(Step(1200, false), (std::vector<Seen>{{0, 1, 100}}));
}

TEST_F(Gestures, TwoQuickPressesGiveTwoTapsAndADoubleTap)
{
    Step(0, true);
    EXPECT_EQ(Step(16, false), (std::vector<Seen>{{0, 1, 100}}));
    EXPECT_TRUE(Step(32, true).empty());
    EXPECT_EQ(Step(48, false), (std::vector<Seen>{{0, 2, 100}, {1, -1, 100}}));
}

TEST_F(Gestures, HoldingStartsADragAndAFastReleaseIsAFlick)
{
    Step(0, true, 100);
    EXPECT_TRUE(Step(100, true, 100).empty());
    EXPECT_EQ(Step(200, true, 100), (std::vector<Seen>{{2, -1, 100}}));  // drag start at the press
    EXPECT_TRUE(Step(216, true, 100).empty());                             // no movement, no dragging
    EXPECT_EQ(Step(232, true, 300), (std::vector<Seen>{{3, -1, 300}}));
    EXPECT_EQ(Step(248, false, 300), (std::vector<Seen>{{4, 1, 300}, {5, 1, 300}}));
}

// The events of one gesture share its instance list, each as the list stood
// when it was queued: the instances the flick adds where the finger left get
// the flick but not the drag end queued before it; the one under the press,
// taken in at the drag start, gets both.
TEST_F(Gestures, ADragEndGoesOnlyToTheInstancesItsGestureHeldWhenItWasQueued)
{
    enum : int32_t { DRAG_END_CODE, FLICK_CODE };
    Load({ScriptedObject("obj_target", -1, 0,
                         {{EVENT_GESTURE, 4, DRAG_END_CODE}, {EVENT_GESTURE, 5, FLICK_CODE}})});
    LayersMode = true;  // a game of the layer format, which has gestures
    AddSprite(100, 100);
    Object_Lists_Rebuild();
    std::vector<std::pair<int32_t, int32_t>> performed;  // event subtype, instance id
    ScriptedGame_SetHandler(DRAG_END_CODE, [&](CInstance* self, CInstance*) { performed.emplace_back(4, self->id); });
    ScriptedGame_SetHandler(FLICK_CODE, [&](CInstance* self, CInstance*) { performed.emplace_back(5, self->id); });
    CInstance* underPress = Place(0, 50, 0);     // covers (100, 50), not (300, 50)
    CInstance* underRelease = Place(0, 250, 0);  // covers (300, 50), not (100, 50)

    Step(0, true, 100);
    Step(200, true, 100);  // drag start
    Step(232, true, 300);
    ASSERT_TRUE(performed.empty());
    ASSERT_EQ(Step(248, false, 300), (std::vector<Seen>{{4, 1, 300}, {5, 1, 300}}));
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {4, underPress->id}, {5, underPress->id}, {5, underRelease->id}};
    EXPECT_EQ(performed, expected);
    EXPECT_EQ(Gesture_QueuedEventInstances(0), std::vector<int32_t>{underPress->id});
    EXPECT_EQ(Gesture_QueuedEventInstances(1), (std::vector<int32_t>{underPress->id, underRelease->id}));
}

// Two fingers: the mouse (device 0) and pointer device 1, moved to the given
// window points each step; the two-finger events of the step with their map
// values. The window feeds device 0 only, so device 1 is written into the
// step state the recogniser samples, as a played-back frame holds it.
struct TwoFingerSeen {
    int32_t type;
    double relative, absolute;
};

class TwoFingers : public Gestures {
protected:
    std::vector<TwoFingerSeen> Both(int64_t ms, bool down0, int32_t x0, int32_t y0, bool down1, int32_t x1, int32_t y1)
    {
        LiveMouseX = x0;
        LiveMouseY = y0;
        if (down0 && !IO_MouseDown(1, 0)) IO_OnMouseDown(1, x0, y0);
        if (!down0 && IO_MouseDown(1, 0)) IO_OnMouseUp(1, x0, y0);
        IO_Update();
        StepInput.mouseDown[1][0] = down1 ? 1 : 0;
        StepInput.deviceMouseX[1] = x1;
        StepInput.deviceMouseY[1] = y1;
        Gesture_ProcessStepAt(ms * 1000);
        std::vector<TwoFingerSeen> seen;
        for (int32_t i = 0; i < Gesture_QueuedEventCount(); ++i) {
            int32_t type = 0, map = -1;
            Gesture_QueuedEvent(i, &type, &map);
            if (type >= 6 && type <= 9)
                seen.push_back({type, MapReal(map, "relativescale"), MapReal(map, "absolutescale")});
            else if (type >= 10)
                seen.push_back({type, MapReal(map, "relativeangle"), MapReal(map, "absoluteangle")});
        }
        return seen;
    }
    static std::vector<int32_t> Types(const std::vector<TwoFingerSeen>& seen)
    {
        std::vector<int32_t> types;
        for (const TwoFingerSeen& s : seen) types.push_back(s.type);
        return types;
    }
};

TEST_F(TwoFingers, FingersMovingApartAndTogetherPinch)
{
    // 96 pixels an inch (no display here): 20 pixels apart on each side is
    // well past the pinch distance of 0.1 inch.
    EXPECT_TRUE(Both(0, true, 100, 100, true, 200, 100).empty());
    EXPECT_TRUE(Both(16, true, 80, 100, true, 220, 100).empty());  // the pinch starts at the end of this step
    std::vector<TwoFingerSeen> seen = Both(32, true, 80, 100, true, 220, 100);
    ASSERT_EQ(Types(seen), (std::vector<int32_t>{6}));
    EXPECT_EQ(seen[0].relative, 1);
    EXPECT_EQ(seen[0].absolute, 1);
    seen = Both(48, true, 30, 100, true, 240, 100);  // 140 to 210 pixels apart
    ASSERT_EQ(Types(seen), (std::vector<int32_t>{8}));
    EXPECT_NEAR(seen[0].relative, 1.5, 1e-6);
    EXPECT_NEAR(seen[0].absolute, 1.5, 1e-6);
    EXPECT_TRUE(Both(64, true, 30, 100, true, 240, 100).empty());  // nothing moved
    seen = Both(80, true, 65, 100, true, 205, 100);                 // back to 140
    ASSERT_EQ(Types(seen), (std::vector<int32_t>{7}));
    EXPECT_NEAR(seen[0].relative, 140.0 / 210.0, 1e-6);
    EXPECT_NEAR(seen[0].absolute, 1.0, 1e-6);
    EXPECT_EQ(Types(Both(96, true, 65, 100, false, 205, 100)), (std::vector<int32_t>{9}));
}

TEST_F(TwoFingers, FingersTurningAroundTheirMidpointRotate)
{
    // The line between the fingers turns 2 degrees a step around (200, 200).
    auto at = [](int32_t step, int32_t side) {
        const double a = (2.0 * step) * 3.14159265358979323846 / 180.0;
        return std::pair<int32_t, int32_t>{int32_t(std::lround(200 + side * 100 * std::cos(a))),
                                           int32_t(std::lround(200 + side * 100 * std::sin(a)))};
    };
    std::vector<int32_t> types;
    double total = 0;
    int32_t started = -1;
    for (int32_t step = 0; step <= 20; ++step) {
        const auto [x0, y0] = at(step, -1);
        const auto [x1, y1] = at(step, 1);
        for (const TwoFingerSeen& s : Both(16 * step, true, x0, y0, true, x1, y1)) {
            if (s.type < 10) continue;
            if (s.type == 10 && started < 0) started = step;
            types.push_back(s.type);
            if (s.type == 11) {
                EXPECT_NEAR(s.relative, 2.0, 0.7);
                total = s.absolute;
            }
        }
    }
    // Only once the turning has lasted the rotate time (0.16 s, ten steps).
    EXPECT_GE(started, 11);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types[0], 10);
    EXPECT_GT(total, 2.0 * (20 - started) - 2.0);
    const std::vector<TwoFingerSeen> end = Both(16 * 21, true, 0, 0, false, 0, 0);
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end.back().type, 12);
    EXPECT_NEAR(end.back().absolute, total, 1e-9);
}

TEST_F(TwoFingers, ATurnAcrossTheZeroAngleIsASmallChange)
{
    // The line between the fingers turns 2 degrees a step from -30 to +30
    // degrees: across the angle where 2 pi becomes 0 again.
    auto at = [](int32_t step, int32_t side) {
        const double a = (2.0 * step - 30.0) * 3.14159265358979323846 / 180.0;
        return std::pair<int32_t, int32_t>{int32_t(std::lround(200 + side * 100 * std::cos(a))),
                                           int32_t(std::lround(200 + side * 100 * std::sin(a)))};
    };
    std::vector<double> changes;
    for (int32_t step = 0; step <= 30; ++step) {
        const auto [x0, y0] = at(step, -1);
        const auto [x1, y1] = at(step, 1);
        for (const TwoFingerSeen& s : Both(16 * step, true, x0, y0, true, x1, y1))
            if (s.type == 11) changes.push_back(s.relative);
    }
    ASSERT_GE(changes.size(), 15u);
    for (double change : changes) EXPECT_NEAR(change, 2.0, 0.7);
}

struct Centre {
    int32_t subtype;
    double x, y;  // the event's raw midpoint or pivot
    bool operator==(const Centre& o) const { return subtype == o.subtype && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Centre& c)
{
    return os << "{" << c.subtype << ", " << c.x << ", " << c.y << "}";
}

// A game of the layer format run by the frame tick on a played-back
// recording: each frame holds the mouse (device 0) down at its point and
// pointer device 1 down, which the frame leaves at the window's origin, so
// the two make pinches and rotations. An object takes the global two-finger
// events and notes each one's centre from its event_data.
class TwoFingersInPlay : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture::SetUp();
        BuiltinVariables_Init();  // event_data
        StepInput = KeyMouseState{};
        LiveInput = KeyMouseState{};
        Gesture_Reset();
        savedSettings = GestureSetting;
        // A rotate time of 0: the ticks do not wait, and a turn would have to
        // last 0.16 s of the clock's time to start a rotation.
        GestureSetting = GestureSettings{160000, 0.1f, 2.0f, 100000, 0.1f, 0.1f, 45.0f, 45.0f, 0, 5.0f, 1};
    }
    void TearDown() override
    {
        Stop();
        GestureSetting = savedSettings;
        BuiltinVariable_FreeAll();
        RunGameFixture::TearDown();
    }
    // Ends the playback and the game's gestures: the next input is live again.
    void Stop()
    {
        InputPlayback = false;
        IO_OpenRecordOrPlayback();
        IO_End();
        KW_FREE(InputPlaybackPath);
        InputPlaybackPath = nullptr;
        std::remove(path.c_str());
        Gesture_Reset();
        StepInput = KeyMouseState{};
        RunGame::Unload();
    }

    // Plays the mouse along the points with device 1 held, then one frame
    // with device 1 up and one with both up; the centres the events carried.
    std::vector<Centre> Play(const std::vector<std::pair<int32_t, int32_t>>& points)
    {
        std::vector<std::vector<uint8_t>> frames;
        auto frame = [&](bool down0, bool down1, std::pair<int32_t, int32_t> at) {
            KeyMouseState state{};
            state.mouseDown[0][0] = down0;
            state.mouseDown[1][0] = down1;
            state.mouseX = at.first;
            state.mouseY = at.second;
            std::vector<uint8_t> bytes(INPUT_FRAME_SIZE);
            InputFrame_Encode(state, bytes.data());
            frames.push_back(bytes);
        };
        for (const auto& at : points) frame(true, true, at);
        frame(true, false, points.back());
        frame(false, false, points.back());
        std::FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(out, nullptr);
        if (!out) return {};
        for (const std::vector<uint8_t>& bytes : frames) std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);

        constexpr int32_t CODE = 1;
        std::vector<EventDescription> events;
        for (int32_t subtype = 70; subtype <= 76; ++subtype) events.push_back({13, subtype, CODE});
        ArchiveDescription game =
            RunGame::Game({RunGame::Object("obj_hand", events)}, {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
        game.header.major = 2;  // the layer format, which has gestures
        EXPECT_TRUE(RunGame::Load(game));
        Input_InstallRunServices();
        InputPlayback = true;
        KW_FREE(InputPlaybackPath);
        InputPlaybackPath = static_cast<char*>(KW_ALLOC(path.size() + 1));
        std::snprintf(InputPlaybackPath, path.size() + 1, "%s", path.c_str());
        IO_Init();
        EXPECT_TRUE(InputPlaybackActive());
        std::vector<Centre> seen;
        RunGame::Handlers()[CODE] = [&](CInstance* self, CInstance*) {
            const int32_t map = int32_t(Variable_GetBuiltinReal(self, BuiltinVariable_Find("event_data")));
            const bool pinch = EventNumber <= 73;
            seen.push_back({EventNumber, MapReal(map, pinch ? "rawmidpointX" : "rawpivotX"),
                            MapReal(map, pinch ? "rawmidpointY" : "rawpivotY")});
        };
        Run_Start();
        for (size_t i = 0; i < frames.size(); ++i) Run_FrameTick();
        Stop();
        return seen;
    }

    std::string path = testing::TempDir() + "gestures_test_" + std::to_string(getpid()) + ".rec";
    GestureSettings savedSettings{};
};

// The midpoint of a pinch and the pivot of a rotation are where the fingers'
// centre lay when the gesture began, on every event of it.
TEST_F(TwoFingersInPlay, TheCentreStaysWhereTheGestureBegan)
{
    const struct Row {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> mouse;
        std::vector<Centre> expected;
    } rows[] = {
        // Straight away from device 1: the pinch starts after the second
        // frame and opens with the mouse at (300, 200).
        {"pinch",
         {{240, 160}, {300, 200}, {300, 200}, {450, 300}, {600, 400}},
         {{70, 150, 100}, {72, 150, 100}, {72, 150, 100}, {73, 150, 100}}},
        // Round device 1, 500 pixels out, 10 degrees a frame from 20 degrees:
        // the rotation opens with the mouse at 40 degrees.
        {"rotate",
         {{470, 172}, {434, 250}, {384, 322}, {322, 384}, {250, 434}},
         {{74, 192, 161}, {75, 192, 161}, {75, 192, 161}, {76, 192, 161}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Play(row.mouse), row.expected);
    }
}

// A touch screen through the window, step by step: SDL's finger events and
// the mouse events it makes from the first finger. Only the mouse reaches a
// pointer device; devices 1 to 9 stay 0 whatever the fingers do.
using TouchScreen = Gestures;

TEST_F(TouchScreen, OnlyTheEmulatedMouseReachesAPointerDevice)
{
    auto finger = [](uint32_t type, int64_t id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = e.tfinger.y = 0.25f;
        e.tfinger.pressure = 1.0f;
        return e;
    };
    auto mouse = [](uint32_t type, int32_t x) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = SDL_TOUCH_MOUSEID;
            e.motion.x = x;
            e.motion.y = 150;
        } else {
            e.button.which = SDL_TOUCH_MOUSEID;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = 150;
        }
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event event;
        bool mouseDown;  // device 0's button 1 after the step
        int32_t mouseX;  // device 0's window x
    } cases[] = {
        {"first finger down", finger(SDL_FINGERDOWN, 70), false, 0},
        {"its emulated motion", mouse(SDL_MOUSEMOTION, 200), false, 200},
        {"its emulated press", mouse(SDL_MOUSEBUTTONDOWN, 200), true, 200},
        {"second finger down", finger(SDL_FINGERDOWN, 71), true, 200},
        {"second finger moves", finger(SDL_FINGERMOTION, 71), true, 200},
        {"third finger down", finger(SDL_FINGERDOWN, 72), true, 200},
        {"second finger up", finger(SDL_FINGERUP, 71), true, 200},
        {"first finger moves", mouse(SDL_MOUSEMOTION, 260), true, 260},
        {"its emulated release", mouse(SDL_MOUSEBUTTONUP, 260), false, 260},
        {"first finger up", finger(SDL_FINGERUP, 70), false, 260},
        {"third finger up", finger(SDL_FINGERUP, 72), false, 260},
    };
    for (const Case& c : cases) {
        OS_TranslateSdlEvent(c.event);
        OsEvent event{};
        while (OS_PollEvent(&event)) Window_Proc(event);
        IO_Update();
        EXPECT_EQ(IO_MouseDown(1, 0), c.mouseDown) << c.what;
        EXPECT_EQ(StepInput.deviceMouseX[0], c.mouseX) << c.what;
        for (int32_t device = 1; device <= 9; ++device) {
            for (int32_t button = 1; button <= 3; ++button)
                EXPECT_FALSE(IO_MouseDown(button, device) || IO_MousePressed(button, device) ||
                             IO_MouseReleased(button, device))
                    << c.what << ", device " << device;
            EXPECT_EQ(IO_GetMouseButton(device), 0) << c.what;
            EXPECT_EQ(IO_GetLastMouseButton(device), 0) << c.what;
            EXPECT_EQ(StepInput.deviceMouseX[device], 0) << c.what;
            EXPECT_EQ(StepInput.deviceMouseY[device], 0) << c.what;
        }
    }
}

TEST_F(Gestures, NothingWithoutTheLayerFormat)
{
    LayersMode = false;
    Step(0, true);
    EXPECT_TRUE(Step(16, false).empty());
    EXPECT_TRUE(Step(300, false).empty());
}

}  // namespace
