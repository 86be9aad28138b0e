// Gamepad slots on a scripted back end: values, thresholds and dead zones,
// code mapping per slot kind, hot-plug events and the DirectInput pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/gamepad.h"
#include "engine/world/archive.h"
#include "tests/input/input_fixture.h"

namespace {

TEST(GamepadAxis, DeadZoneTable)
{
    CGamepadDevice pad(16, 4);
    struct Case {
        float deadZone, raw, expected;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 0.1f},   {0.0f, -0.7f, -0.7f}, {0.2f, 0.1f, 0.0f},  {0.2f, -0.1f, 0.0f},
        {0.2f, 0.6f, 0.5f},   {0.2f, -0.6f, -0.5f}, {0.2f, -1.0f, -1.0f}, {0.2f, 0.2f, 0.0f},
        {1.0f, 0.99f, 0.0f},  {1.0f, 1.0f, 1.0f},   {1.0f, -1.0f, -1.0f}, {0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        pad.axisDeadZone = c.deadZone;
        float axes[4] = {c.raw, 0, 0, 0}, buttons[16] = {};
        pad.SetValues(buttons, axes);
        EXPECT_NEAR(pad.AxisValue(0), c.expected, 1e-6) << "dead zone " << c.deadZone << " raw " << c.raw;
        EXPECT_NEAR(pad.AxisValue(0x8000), -c.expected, 1e-6) << "negated, raw " << c.raw;
    }
    EXPECT_EQ(pad.AxisValue(4), 0.0f);
    EXPECT_EQ(pad.AxisValue(-1), 0.0f);
}

TEST(GamepadButton, ThresholdEdgesAndAxisAsButton)
{
    CGamepadDevice pad(16, 40);
    float buttons[16] = {}, axes[40] = {};
    buttons[3] = 0.6f;
    axes[32] = -1.0f;  // a hat pushed left
    pad.SetValues(buttons, axes);
    EXPECT_TRUE(pad.ButtonCheck(3));
    EXPECT_TRUE(pad.ButtonPressed(3));
    EXPECT_FALSE(pad.ButtonReleased(3));
    pad.axisDeadZone = 0.2f;
    EXPECT_EQ(pad.ButtonValue(0x3020), 1.0f);  // gp_padl on a DirectInput slot
    EXPECT_EQ(pad.ButtonValue(0x1020), 0.0f);  // gp_padr
    EXPECT_TRUE(pad.ButtonPressed(0x3020));
    buttons[3] = 0.4f;
    axes[32] = 0.0f;
    pad.SetValues(buttons, axes);
    EXPECT_FALSE(pad.ButtonCheck(3));
    EXPECT_TRUE(pad.ButtonReleased(3));
    EXPECT_TRUE(pad.ButtonReleased(0x3020));
    EXPECT_FALSE(pad.ButtonCheck(16));
    EXPECT_FALSE(pad.ButtonCheck(-1));
    pad.SetVibration(1.5f, -2.0f);
    EXPECT_EQ(pad.vibrationLeft, 1.0f);
    EXPECT_EQ(pad.vibrationRight, 0.0f);
}

TEST(GamepadCodes, MappingPerSlotKind)
{
    struct Case {
        int32_t constant, xinput, dinput;
    };
    const Case buttons[] = {
        {GP_FACE1, 12, 0},     {GP_FACE4, 15, 3},       {GP_SHOULDERLB, 10, 6},   {GP_SELECT, 5, 8},
        {GP_START, 4, 9},      {GP_PADU, 0, 0x1021},    {GP_PADD, 1, 0x3021},     {GP_PADL, 2, 0x3020},
        {GP_PADR, 3, 0x1020},  {GP_AXISLH, 0, 0},       {40000, 0, 0},            {7, 7, 7},
    };
    for (const Case& c : buttons) {
        EXPECT_EQ(Gamepad_MapButtonCode(0, c.constant), c.xinput) << c.constant;
        EXPECT_EQ(Gamepad_MapButtonCode(4, c.constant), c.dinput) << c.constant;
    }
    const Case axes[] = {{GP_AXISLH, 0, 0}, {GP_AXISLV, 0x8001, 1}, {GP_AXISRH, 2, 2}, {GP_AXISRV, 0x8003, 5}};
    for (const Case& c : axes) {
        EXPECT_EQ(Gamepad_MapAxisCode(3, c.constant), c.xinput);
        EXPECT_EQ(Gamepad_MapAxisCode(11, c.constant), c.dinput);
    }
}

TEST(GamepadSlots, CountFollowsDirectInputSwitch)
{
    {
        ScriptedPadTable table(true);
        table.Create();
        EXPECT_EQ(GamepadCount, 4);
    }
    {
        ScriptedPadTable table;
        table.Create();
        EXPECT_EQ(GamepadCount, 12);
        EXPECT_EQ(Gamepad_Get(12), nullptr);
        EXPECT_EQ(Gamepad_Get(-1), nullptr);
    }
}

TEST(GamepadXInput, StateScalingAndVibration)
{
    ScriptedPadTable table;
    table.pads.present[1] = true;
    table.Create();
    ASSERT_TRUE(Gamepad_Get(1)->connected);
    EXPECT_STREQ(Gamepad_Get(1)->description, "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    table.pads.xinput[1] = XInputPadState{0x1000, 255, 0, 0, 32767, -32768, 0};
    Gamepad_Get(1)->SetVibration(1.0f, 0.5f);
    Gamepad_UpdateAll();
    CGamepadDevice* pad = Gamepad_Get(1);
    EXPECT_EQ(pad->ButtonValue(Gamepad_MapButtonCode(1, GP_SHOULDERLB)), 0.99609375f);
    EXPECT_TRUE(pad->ButtonCheck(Gamepad_MapButtonCode(1, GP_SHOULDERLB)));
    EXPECT_TRUE(pad->ButtonPressed(Gamepad_MapButtonCode(1, GP_FACE1)));
    // Stick up reads about -1 on gp_axislv, as XInput's y is negated.
    EXPECT_NEAR(pad->AxisValue(Gamepad_MapAxisCode(1, GP_AXISLV)), -1.0, 1e-4);
    EXPECT_EQ(pad->AxisValue(Gamepad_MapAxisCode(1, GP_AXISRH)), -1.0f);
    EXPECT_EQ(table.pads.vibration[1][0], 65535);
    EXPECT_EQ(table.pads.vibration[1][1], 32767);
}

TEST(GamepadHotPlug, UnplugAndPlugAgainOnTheSameSlot)
{
    ScriptedPadTable table;
    table.Create();
    EXPECT_TRUE(DrainPadEvents().empty());
    table.pads.present[2] = true;
    table.pads.changed = true;
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Discovered(2)}));

    table.pads.xinput[2].buttons = 0x1000;
    Gamepad_UpdateAll();
    table.pads.present[2] = false;  // the read fails before the device-change arrives
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Lost(2)}));
    EXPECT_FALSE(Gamepad_Get(2)->ButtonCheck(12));
    EXPECT_STREQ(Gamepad_Get(2)->description, "");
    EXPECT_EQ(Gamepad_Get(2)->ButtonCount(), 0);

    table.pads.present[2] = true;
    table.pads.changed = true;
    Gamepad_UpdateAll();
    Gamepad_PostDiscoveredForAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Discovered(2), Discovered(2)}));

    // Setting a disconnected slot disconnected again raises nothing but zeroes it.
    CGamepadDevice* idle = Gamepad_Get(3);
    idle->buttons[0] = 1.0f;
    idle->SetConnected(false);
    EXPECT_TRUE(DrainPadEvents().empty());
    EXPECT_EQ(idle->buttons[0], 0.0f);
}

TEST(GamepadHotPlug, NoXInputFeatureBitNoXInputSlots)
{
    ScriptedPadTable table;
    table.pads.present[0] = true;
    const uint64_t saved = FunctionClassifications;
    FunctionClassifications = ~uint64_t(4);
    table.Create();
    EXPECT_FALSE(Gamepad_Get(0)->connected);
    FunctionClassifications = saved;
}

TEST(GamepadDirectInput, HatsButtonsAndThePool)
{
    ScriptedPadTable table;
    auto& stick = table.pads.AddDevice(100, "Old Stick");
    stick.state.hats[0] = 27000;  // left
    stick.state.buttons[1] = 0x80;
    stick.state.axes[0] = 500;
    table.Create();
    CGamepadDevice* pad = Gamepad_Get(4);
    EXPECT_STREQ(pad->description, "Old Stick");
    EXPECT_FALSE(pad->connected);  // reported on the first poll
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Discovered(4)}));
    pad->axisDeadZone = 0.2f;
    EXPECT_NEAR(pad->ButtonValue(Gamepad_MapButtonCode(4, GP_PADL)), 1.0, 1e-5);
    EXPECT_EQ(pad->ButtonValue(Gamepad_MapButtonCode(4, GP_PADR)), 0.0f);
    EXPECT_EQ(pad->ButtonValue(Gamepad_MapButtonCode(4, GP_PADU)), 0.0f);
    EXPECT_TRUE(pad->ButtonCheck(Gamepad_MapButtonCode(4, GP_FACE2)));
    EXPECT_NEAR(pad->AxisValue(Gamepad_MapAxisCode(4, GP_AXISLH)), 0.375, 1e-6);

    // A centred hat reads 0 in all four directions.
    table.pads.devices[0].state.hats[0] = 0xFFFF;
    Gamepad_UpdateAll();
    for (int32_t c : {GP_PADU, GP_PADD, GP_PADL, GP_PADR}) EXPECT_EQ(pad->ButtonValue(Gamepad_MapButtonCode(4, c)), 0.0f);

    // Re-enumerating an unchanged device keeps its slot and raises nothing.
    table.pads.changed = true;
    Gamepad_UpdateAll();
    EXPECT_TRUE(DrainPadEvents().empty());
    EXPECT_TRUE(pad->connected);

    // A device that stops delivering reads 0 and is reported lost.
    table.pads.devices[0].readable = false;
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Lost(4)}));
}

TEST(GamepadDirectInput, NewDeviceTakesThePadTheLastLostOneGaveBack)
{
    ScriptedPadTable table;
    table.pads.AddDevice(1, "First");
    table.pads.AddDevice(2, "Second");
    table.Create();
    Gamepad_UpdateAll();
    DrainPadEvents();
    // The list is in reverse enumeration order: "Second" took slot 4, "First" slot 5.
    EXPECT_STREQ(Gamepad_Get(4)->description, "Second");
    EXPECT_STREQ(Gamepad_Get(5)->description, "First");

    table.pads.devices.clear();
    table.pads.changed = true;
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Lost(4), Lost(5)}));
    EXPECT_STREQ(Gamepad_Get(4)->description, "");

    table.pads.AddDevice(3, "Third");
    table.pads.changed = true;
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Discovered(5)}));
    EXPECT_STREQ(Gamepad_Get(5)->description, "Third");
}

}  // namespace
