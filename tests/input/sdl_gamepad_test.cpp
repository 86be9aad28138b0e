// The SDL back end with SDL's virtual joysticks: a game controller plugged
// in and out headless gives the System Events with their maps, its buttons
// and sticks arrive in the XInput sense, and a plain joystick joins the
// DirectInput slots.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "tests/input/input_fixture.h"

namespace {

struct Rumble {
    uint16_t low = 0, high = 0;
};

int SDLCALL OnRumble(void* userdata, Uint16 low, Uint16 high)
{
    auto* r = static_cast<Rumble*>(userdata);
    r->low = low;
    r->high = high;
    return 0;
}

class SdlPads : public testing::Test {
protected:
    void SetUp() override
    {
        DirectInputDisabled = false;
        Gamepad_Shutdown();
        Gamepad_SetBackend(GamepadBackend_Sdl());
        XInput_Load();
        if (!XInput_IsAvailable()) GTEST_SKIP() << "SDL game controllers cannot start here";
        DInput_CreatePadPool();
        DInput_Init();
        DrainPadEvents();
    }
    void TearDown() override
    {
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        Gamepad_UpdateAll();
        Gamepad_Shutdown();
        Gamepad_SetBackend(nullptr);
        DrainPadEvents();
    }

    // A virtual pad: a game controller (SDL's button and axis order) or a plain joystick with a hat.
    static int Attach(bool controller, Rumble* rumble)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = controller ? SDL_CONTROLLER_AXIS_MAX : 2;
        desc.nbuttons = controller ? SDL_CONTROLLER_BUTTON_MAX : 4;
        desc.nhats = controller ? 0 : 1;
        desc.name = controller ? "Virtual Pad" : "Virtual Stick";
        desc.userdata = rumble;
        desc.Rumble = OnRumble;
        return SDL_JoystickAttachVirtualEx(&desc);
    }

    // The SDL joystick opened for setting the virtual device's inputs.
    static SDL_Joystick* Handle(int deviceIndex)
    {
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    }
};

TEST_F(SdlPads, ControllerPluggedAndUnpluggedDeliversSystemEvents)
{
    Rumble rumble;
    const int device = Attach(true, &rumble);
    ASSERT_GE(device, 0) << SDL_GetError();
    if (!SDL_IsGameController(device)) GTEST_SKIP() << "this SDL gives virtual joysticks no controller mapping";
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Discovered(0)}));
    CGamepadDevice* pad = Gamepad_Get(0);
    ASSERT_TRUE(pad->connected);
    EXPECT_STREQ(pad->description, "Xbox 360 Controller (XInput STANDARD GAMEPAD)");

    SDL_Joystick* joystick = Handle(device);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad->SetVibration(0.5f, 1.0f);
    Gamepad_UpdateAll();
    EXPECT_TRUE(pad->ButtonCheck(Gamepad_MapButtonCode(0, GP_FACE1)));
    EXPECT_EQ(pad->ButtonValue(Gamepad_MapButtonCode(0, GP_SHOULDERRB)), 0.99609375f);
    EXPECT_NEAR(pad->AxisValue(Gamepad_MapAxisCode(0, GP_AXISLV)), -1.0, 1e-4);
    EXPECT_EQ(rumble.low, 32767);
    EXPECT_EQ(rumble.high, 65535);

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    Gamepad_UpdateAll();
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Lost(0)}));
    EXPECT_FALSE(pad->connected);
    EXPECT_FALSE(pad->ButtonCheck(Gamepad_MapButtonCode(0, GP_FACE1)));
}

// The vertical sticks in the XInput sense: up is positive, and a stick at
// rest reads exactly 0.
TEST_F(SdlPads, VerticalSticksReadZeroAtRestAndUpwardsPositive)
{
    const int device = Attach(true, nullptr);
    ASSERT_GE(device, 0) << SDL_GetError();
    if (!SDL_IsGameController(device)) GTEST_SKIP() << "this SDL gives virtual joysticks no controller mapping";
    Gamepad_UpdateAll();
    CGamepadDevice* pad = Gamepad_Get(0);
    ASSERT_TRUE(pad->connected);
    SDL_Joystick* joystick = Handle(device);
    struct Row {
        int16_t sdl;      // SDL's value, down positive
        float expected;   // the pad's axis
    };
    const Row rows[] = {
        {0, 0.0f}, {-32768, 32767.0f / 32768.0f}, {32767, -32767.0f / 32768.0f}, {-16384, 0.5f}, {1, -1.0f / 32768.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sdl);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, row.sdl);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, row.sdl);
        Gamepad_UpdateAll();
        EXPECT_EQ(pad->AxisValue(1), row.expected);  // left stick, vertical
        EXPECT_EQ(pad->AxisValue(3), row.expected);  // right stick, vertical
        EXPECT_EQ(pad->AxisValue(0), 0.0f);
    }
}

TEST_F(SdlPads, PlainJoystickJoinsTheDirectInputSlots)
{
    const int device = Attach(false, nullptr);
    ASSERT_GE(device, 0) << SDL_GetError();
    if (SDL_IsGameController(device)) GTEST_SKIP() << "this SDL maps the plain joystick as a controller";
    Gamepad_UpdateAll();  // the device arrives
    EXPECT_EQ(DrainPadEvents(), (std::vector<PadEvent>{Discovered(4)}));
    ASSERT_EQ(SDL_JoystickSetVirtualHat(Handle(device), 0, SDL_HAT_LEFT), 0) << SDL_GetError();
    Gamepad_UpdateAll();
    CGamepadDevice* pad = Gamepad_Get(4);
    EXPECT_STREQ(pad->description, "Virtual Stick");
    EXPECT_NEAR(pad->ButtonValue(Gamepad_MapButtonCode(4, GP_PADL)), 1.0, 1e-5);
    EXPECT_EQ(pad->ButtonValue(Gamepad_MapButtonCode(4, GP_PADR)), 0.0f);
}

}  // namespace
