// Keyboard and mouse state: the window's messages, the per-step refresh and
// its one-step edges, keyboard_string, key remapping and the queries' ranges.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"

namespace {

class IoState : public testing::Test {
protected:
    void SetUp() override
    {
        // Another test may have played back a frame with every pointer device down.
        StepInput = KeyMouseState{};
        LiveInput = KeyMouseState{};
        IO_Init();
        IO_Update();  // the first snapshot
    }
    void TearDown() override { IO_End(); }

    static void Step() { IO_Update(); }
    struct Edges {
        bool down, pressed, released;
        bool operator==(const Edges& o) const
        {
            return down == o.down && pressed == o.pressed && released == o.released;
        }
    };
    static Edges Key(int32_t key) { return {IO_KeyDown(key), IO_KeyPressed(key), IO_KeyReleased(key)}; }
    static Edges Mouse(int32_t b) { return {IO_MouseDown(b, 0), IO_MousePressed(b, 0), IO_MouseReleased(b, 0)}; }
};


TEST_F(IoState, KeyEdgesLastOneStep)
{
    IO_OnKeyDown(65, 0, false);
    Step();
    EXPECT_TRUE((Key(65) == Edges{true, true, false}));
    IO_OnKeyDown(65, 0, true);  // auto-repeat: no new press, but last and current key
    Step();
    EXPECT_TRUE((Key(65) == Edges{true, false, false}));
    EXPECT_EQ(IO_GetLastKey(), 65);
    EXPECT_EQ(IO_GetCurrentKey(), 65);
    IO_OnKeyUp(65, 0);
    Step();
    EXPECT_TRUE((Key(65) == Edges{false, false, true}));
    Step();
    EXPECT_TRUE((Key(65) == Edges{false, false, false}));

    // Pressed and released between two steps: both edges, not down.
    IO_OnKeyDown(66, 0, false);
    IO_OnKeyUp(66, 0);
    Step();
    EXPECT_TRUE((Key(66) == Edges{false, true, true}));
}

TEST_F(IoState, MouseButtonPressedAndReleasedInOneStepShowsOnlyReleased)
{
    IO_OnMouseDown(2, 10, 10);
    Step();
    EXPECT_TRUE((Mouse(2) == Edges{true, true, false}));
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    IO_OnMouseUp(2, 10, 10);
    IO_OnMouseDown(1, 10, 10);
    IO_OnMouseUp(1, 10, 10);
    Step();
    EXPECT_TRUE((Mouse(2) == Edges{false, false, true}));
    EXPECT_TRUE((Mouse(1) == Edges{false, false, true}));
    EXPECT_EQ(IO_GetLastMouseButton(0), 1);
    EXPECT_EQ(IO_GetMouseButton(0), 0);

    bool handled = false;
    IO_OnWheelDown(0, 0, 0, &handled);
    EXPECT_TRUE(handled);
    Step();
    EXPECT_TRUE(IO_WheelDown(0));
    EXPECT_FALSE(IO_WheelUp(0));
    Step();
    EXPECT_FALSE(IO_WheelDown(0));
}

TEST_F(IoState, CurrentKeyFallsBackToTheKeyHeldBefore)
{
    IO_OnKeyDown(65, 0, false);
    IO_OnKeyDown(66, 0, false);
    IO_OnKeyUp(66, 0);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 65);
    EXPECT_EQ(IO_GetLastKey(), 66);
    IO_OnKeyUp(65, 0);
    Step();
    EXPECT_EQ(IO_GetCurrentKey(), 0);
}

TEST_F(IoState, KeyboardStringLimits)
{
    IO_OnChar(8);  // backspace on an empty string
    IO_OnChar('a');
    IO_OnChar(9);  // control characters are never added
    IO_OnChar(27);
    IO_OnChar(0x00E9);
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a\xC3\xA9");
    EXPECT_EQ(IO_GetLastChar(), 0x00E9u);
    IO_OnChar(8);
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");

    // The 1024th character restarts the string with the 1023rd and the new one.
    IO_SetKeyboardString(nullptr);
    for (int i = 0; i < 1022; ++i) IO_OnChar('x');
    IO_OnChar('y');
    EXPECT_EQ(KeyboardStringLength, 1023);
    IO_OnChar('z');
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "yz");

    IO_SetKeyboardString(std::string(1500, 'q').c_str());
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'q'));
    EXPECT_EQ(KeyboardStringLength, 1024);
    Step();  // the live copy holds it too
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u);

    IO_Clear();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
}

TEST_F(IoState, OutOfRangeCodesAndRemapping)
{
    EXPECT_FALSE(IO_KeyDown(256));
    EXPECT_FALSE(IO_KeyDown(-1));
    EXPECT_FALSE(IO_MouseDown(0, 0));
    EXPECT_FALSE(IO_MouseDown(1, 10));
    EXPECT_EQ(IO_GetMouseButton(10), 0);
    EXPECT_EQ(IO_GetKeyMap(300), 300);
    IO_OnKeyDown(300, 0, false);  // ignored, no crash
    IO_SetMouseButton(4, 0);
    EXPECT_EQ(IO_GetMouseButton(0), 0);

    IO_SetKeyMap(65, 66);
    IO_OnKeyDown(65, 0, false);
    Step();
    EXPECT_TRUE(IO_KeyPressed(66));
    EXPECT_FALSE(IO_KeyDown(65));
    IO_SetKeyMap(65, 65);
}

TEST_F(IoState, ClearingKeysButtonsAndEverything)
{
    IO_OnKeyDown(70, 0, false);
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseDown(3, 0, 0);
    Step();
    IO_ClearKey(70);
    IO_ClearMouseButton(1, 0);
    EXPECT_FALSE(IO_KeyDown(70));
    EXPECT_FALSE(IO_MouseDown(1, 0));
    EXPECT_TRUE(IO_MouseDown(3, 0));
    Step();  // the live copies were cleared too
    EXPECT_FALSE(IO_KeyDown(70));
    EXPECT_FALSE(IO_MouseDown(1, 0));
    IO_Clear();
    Step();
    EXPECT_FALSE(IO_MouseDown(3, 0));
    EXPECT_EQ(IO_GetLastKey(), 0);
}

TEST_F(IoState, VirtualButtonDrivesAKeyWhileThePointerHoldsIt)
{
    VirtualButton* button = IO_NewVirtualButton();
    ASSERT_NE(button, nullptr);
    *button = VirtualButton{VB_IN_USE, button->index, 0, 0, 100000, 100000, 100000, 100000, 0, 0, 32, 0};
    // A button at record 32 or above never responds (the hit mask has 32 bits).
    VirtualButtons[40] = VirtualButton{VB_IN_USE, 40, 0, 0, 100000, 100000, 100000, 100000, 0, 0, 81, 0};
    IO_OnMouseDown(1, 5, 5);
    std::vector<Edges> seen;
    for (int i = 0; i < 3; ++i) {
        IO_CopyTouchPoints();
        Step();
        seen.push_back(Key(32));
        EXPECT_FALSE(IO_KeyDown(81) || IO_KeyPressed(81));
    }
    IO_OnMouseUp(1, 5, 5);
    IO_CopyTouchPoints();
    Step();
    seen.push_back(Key(32));
    const std::vector<Edges> expected = {{false, true, false}, {true, false, false}, {true, false, false},
                                         {false, false, true}};
    EXPECT_TRUE(seen == expected);
}

}  // namespace
