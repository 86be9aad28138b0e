// Stand-in for the three Windows pad interfaces the input module reads:
// XInput (four numbered controllers), DirectInput (a list of attached game
// controllers that XInput does not serve) and the WinMM joysticks (the two
// classic joysticks, asked afresh on every call). GamepadBackend_Sdl() serves
// them from SDL2 game controllers and joysticks; tests give a scripted one.
#pragma once

#include <cstdint>

// XInput's controller state: button flags (d-pad up 0x0001 ... Y 0x8000),
// triggers 0..255, sticks -32768..32767 with up positive.
struct XInputPadState {
    uint16_t buttons;
    uint8_t leftTrigger, rightTrigger;
    int16_t leftX, leftY, rightX, rightY;
};

// One attached DirectInput-style device.
struct DInputDeviceInfo {
    int64_t id;             // stands for the instance GUID: stable while attached
    char name[128];         // product name
    int32_t buttonCount;
};

// DirectInput's extended joystick state: 32 axis words (x, y, z, rotations,
// two sliders, then velocity, acceleration and force) in -1000..1000, four
// hats in hundredths of a degree clockwise from up (0xFFFF centred), 128
// button bytes (non-zero held).
struct DInputJoyState {
    int32_t axes[32];
    uint32_t hats[4];
    uint8_t buttons[128];
};

// One WinMM joystick read: axes 0..65535 (centre 32767), buttons bit n - 1
// for button n, the hat in hundredths of a degree (65535 centred).
struct WinmmJoyInfo {
    uint32_t x, y, z, r, u, v;
    uint32_t buttons;
    uint32_t pov;
};

// WinMM's capability flags of a joystick (wCaps).
constexpr uint32_t JOYCAPS_HASZ = 0x1, JOYCAPS_HASR = 0x2, JOYCAPS_HASU = 0x4, JOYCAPS_HASV = 0x8,
                   JOYCAPS_HASPOV = 0x10, JOYCAPS_POVCTS = 0x40;

struct WinmmJoyCaps {
    char name[128];
    int32_t axes, buttons;
    uint32_t flags;  // JOYCAPS_*: the axes past x and y, the hat
};

class GamepadBackend {
public:
    virtual ~GamepadBackend() = default;
    // False when there is no XInput stand-in at all (its slots never connect).
    virtual bool XInputAvailable() = 0;
    // Lets go of every device (the game ends); a later call starts afresh.
    virtual void Stop() {}
    // Reads the devices once; answers true when devices came or went since
    // the last call (the window system's device-change message).
    virtual bool Update() = 0;
    // XInput slots 0..3: false when no controller is in the slot.
    virtual bool XInputGetState(int32_t slot, XInputPadState* out) = 0;
    // The capabilities' sub-type (1 standard gamepad); 0 when the call fails.
    virtual int32_t XInputSubType(int32_t slot) = 0;
    // Motor speeds 0..65535; silently nothing on a pad without motors.
    virtual void XInputSetVibration(int32_t slot, uint16_t left, uint16_t right) = 0;
    // DirectInput: the attached devices in enumeration order; answers the count.
    virtual int32_t DInputEnumerate(DInputDeviceInfo* out, int32_t capacity) = 0;
    // False when the device is gone or cannot be read.
    virtual bool DInputRead(int64_t id, DInputJoyState* out) = 0;
    // WinMM joysticks 0 (JOYSTICKID1) and 1 (JOYSTICKID2).
    virtual bool WinmmGetPos(int32_t joystick, WinmmJoyInfo* out) = 0;
    virtual bool WinmmGetCaps(int32_t joystick, WinmmJoyCaps* out) = 0;
};

// The SDL2 implementation (one per process; starts SDL's game-controller
// subsystem on first use, which also reads SDL_GAMECONTROLLERCONFIG).
GamepadBackend* GamepadBackend_Sdl();

// The keyboard as the operating system holds it, apart from the window's
// messages: the key state at this moment, the Num Lock toggle, and key
// presses synthesised into the window's message queue.
class KeyboardBackend {
public:
    virtual ~KeyboardBackend() = default;
    virtual bool KeyIsDown(int32_t virtualKey) = 0;
    virtual bool NumLockOn() = 0;
    virtual void SendKey(int32_t virtualKey, bool down) = 0;
};

KeyboardBackend* KeyboardBackend_Sdl();
