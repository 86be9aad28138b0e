// One-finger gestures of the mouse: taps with and without tap counting, the
// double tap, a drag started by holding, and a flick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/window.h"
#include "engine/input/gestures.h"
#include "engine/input/io_state.h"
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

TEST_F(Gestures, NothingWithoutTheLayerFormat)
{
    LayersMode = false;
    Step(0, true);
    EXPECT_TRUE(Step(16, false).empty());
    EXPECT_TRUE(Step(300, false).empty());
}

}  // namespace
