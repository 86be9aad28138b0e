// One-finger gestures of the mouse: taps with and without tap counting, the
// double tap, a drag started by holding, and a flick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/window.h"
#include "engine/input/gestures.h"
#include "engine/input/io_state.h"
#include "engine/os/window.h"
#include "engine/services/ds_map.h"
#include "engine/world/archive.h"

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

class Gestures : public testing::Test {
protected:
    void SetUp() override
    {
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

// Two fingers: the mouse (device 0) and a touch finger (device 1), moved to
// the given window points each step; the two-finger events of the step with
// their map values.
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
        if (down1 && !IO_MouseDown(1, 1)) IO_OnFingerDown(1, x1, y1);
        else if (down1) IO_OnFingerMove(1, x1, y1);
        if (!down1 && IO_MouseDown(1, 1)) IO_OnFingerUp(1, x1, y1);
        IO_Update();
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

TEST(TouchEvents, FurtherFingersBecomePointerDevicesOneToNine)
{
    struct Case {
        int32_t phase;
        int64_t finger;
        bool delivered;
        OsEventKind kind;
        int32_t device, x, y;
    } cases[] = {
        {0, 70, false, OSEV_NONE, 0, 0, 0},            // the first finger is the mouse's
        {0, 71, true, OSEV_FINGERDOWN, 1, 200, 150},   // x 0.25 of 800, y 0.25 of 600
        {0, 72, true, OSEV_FINGERDOWN, 2, 200, 150},
        {1, 71, true, OSEV_FINGERMOVE, 1, 200, 150},
        {2, 71, true, OSEV_FINGERUP, 1, 200, 150},
        {0, 73, true, OSEV_FINGERDOWN, 1, 200, 150},   // the lowest free device again
        {1, 99, false, OSEV_NONE, 0, 0, 0},            // a finger never seen down
        {2, 70, false, OSEV_NONE, 0, 0, 0},
        {0, 74, false, OSEV_NONE, 0, 0, 0},            // the mouse's finger again
    };
    for (const Case& c : cases) {
        OsEvent event{};
        EXPECT_EQ(OS_TranslateTouch(c.phase, c.finger, 0.25f, 0.25f, 800, 600, &event), c.delivered) << c.finger;
        if (!c.delivered) continue;
        EXPECT_EQ(event.kind, c.kind) << c.finger;
        EXPECT_EQ(event.button, c.device) << c.finger;
        EXPECT_EQ(event.x, c.x);
        EXPECT_EQ(event.y, c.y);
    }
    OsEvent event{};
    for (int64_t finger : {72, 73, 74}) OS_TranslateTouch(2, finger, 0, 0, 800, 600, &event);
}

TEST_F(Gestures, NothingWithoutTheLayerFormat)
{
    LayersMode = false;
    Step(0, true);
    EXPECT_TRUE(Step(16, false).empty());
    EXPECT_TRUE(Step(300, false).empty());
}

}  // namespace
