// The pad interfaces on SDL2: SDL game controllers take the four XInput
// slots in the order they appear (a slot keeps its pad while it stays
// attached), the other SDL joysticks are the DirectInput devices, and the
// WinMM joysticks are SDL's first two joysticks of any kind.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/os/gamepad_backend.h"
#include "engine/os/window.h"

namespace {

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Hundredths of a degree clockwise from up, as DirectInput and WinMM report a hat.
uint32_t HatHundredths(uint8_t hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFF;
    }
}

class SdlGamepads final : public GamepadBackend {
public:
    bool XInputAvailable() override { return Start(); }

    void Stop() override
    {
        if (!started) return;
        for (Slot& slot : slots) {
            if (slot.controller) SDL_GameControllerClose(slot.controller);
            slot = Slot{};
        }
        for (Device& device : devices) SDL_JoystickClose(device.joystick);
        devices.clear();
        known.clear();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        started = false;
    }

    bool Update() override
    {
        if (!Start()) return false;
        SDL_GameControllerUpdate();
        // The attached devices now, by instance id.
        std::vector<SDL_JoystickID> now;
        std::vector<bool> controller;
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            now.push_back(SDL_JoystickGetDeviceInstanceID(i));
            controller.push_back(SDL_IsGameController(i) == SDL_TRUE);
        }
        const bool changed = now != known;
        known = now;
        // Slots whose controller went away become free.
        for (Slot& slot : slots) {
            if (slot.controller && !SDL_GameControllerGetAttached(slot.controller)) {
                SDL_GameControllerClose(slot.controller);
                slot = Slot{};
            }
        }
        for (size_t k = 0; k < devices.size();) {
            if (!SDL_JoystickGetAttached(devices[k].joystick)) {
                SDL_JoystickClose(devices[k].joystick);
                devices.erase(devices.begin() + long(k));
            } else {
                ++k;
            }
        }
        // New controllers take the lowest free slot; other joysticks join the DirectInput list.
        for (int i = 0; i < count; ++i) {
            if (Holds(now[size_t(i)])) continue;
            if (controller[size_t(i)]) {
                for (Slot& slot : slots) {
                    if (slot.controller) continue;
                    slot.controller = SDL_GameControllerOpen(i);
                    slot.id = now[size_t(i)];
                    break;
                }
            } else if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) {
                devices.push_back({now[size_t(i)], joystick});
            }
        }
        return changed;
    }

    bool XInputGetState(int32_t slot, XInputPadState* out) override
    {
        if (slot < 0 || slot >= 4 || !slots[slot].controller) return false;
        SDL_GameController* pad = slots[slot].controller;
        if (!SDL_GameControllerGetAttached(pad)) return false;
        static const struct {
            SDL_GameControllerButton button;
            uint16_t flag;
        } buttons[] = {
            {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
            {SDL_CONTROLLER_BUTTON_START, 0x0010},      {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
            {SDL_CONTROLLER_BUTTON_A, 0x1000},          {SDL_CONTROLLER_BUTTON_B, 0x2000},
            {SDL_CONTROLLER_BUTTON_X, 0x4000},          {SDL_CONTROLLER_BUTTON_Y, 0x8000},
        };
        *out = XInputPadState{};
        for (const auto& b : buttons)
            if (SDL_GameControllerGetButton(pad, b.button)) out->buttons |= b.flag;
        // SDL's triggers run 0..32767, XInput's 0..255.
        auto trigger = [&](SDL_GameControllerAxis axis) {
            int32_t v = ClampInt(SDL_GameControllerGetAxis(pad, axis), 0, 32767);
            return uint8_t(v * 255 / 32767);
        };
        out->leftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        out->rightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        // SDL's y axes grow downwards, XInput's upwards: negated, so that a
        // stick at rest stays at 0 (the lowest value has no negation in 16
        // bits and becomes the highest).
        auto upwards = [&](SDL_GameControllerAxis axis) {
            const int32_t v = SDL_GameControllerGetAxis(pad, axis);
            return int16_t(v == -32768 ? 32767 : -v);
        };
        out->leftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        out->leftY = upwards(SDL_CONTROLLER_AXIS_LEFTY);
        out->rightX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
        out->rightY = upwards(SDL_CONTROLLER_AXIS_RIGHTY);
        return true;
    }

    int32_t XInputSubType(int32_t slot) override
    {
        return slot >= 0 && slot < 4 && slots[slot].controller ? 1 : 0;
    }

    void XInputSetVibration(int32_t slot, uint16_t left, uint16_t right) override
    {
        if (slot < 0 || slot >= 4 || !slots[slot].controller) return;
        // Sent every step; the second's duration stops the motors of a game that stopped sending.
        SDL_GameControllerRumble(slots[slot].controller, left, right, 1000);
    }

    int32_t DInputEnumerate(DInputDeviceInfo* out, int32_t capacity) override
    {
        int32_t n = 0;
        for (const Device& device : devices) {
            if (n >= capacity) break;
            DInputDeviceInfo& info = out[n++];
            info.id = device.id;
            const char* name = SDL_JoystickName(device.joystick);
            std::snprintf(info.name, sizeof info.name, "%s", name ? name : "");
            info.buttonCount = SDL_JoystickNumButtons(device.joystick);
        }
        return n;
    }

    bool DInputRead(int64_t id, DInputJoyState* out) override
    {
        for (const Device& device : devices) {
            if (device.id != id) continue;
            SDL_Joystick* joystick = device.joystick;
            if (!SDL_JoystickGetAttached(joystick)) return false;
            *out = DInputJoyState{};
            const int axes = SDL_JoystickNumAxes(joystick);
            for (int a = 0; a < axes && a < 8; ++a)
                out->axes[a] = ClampInt(SDL_JoystickGetAxis(joystick, a) * 1000 / 32767, -1000, 1000);
            for (int h = 0; h < 4; ++h)
                out->hats[h] = h < SDL_JoystickNumHats(joystick) ? HatHundredths(SDL_JoystickGetHat(joystick, h)) : 0xFFFF;
            const int buttons = SDL_JoystickNumButtons(joystick);
            for (int b = 0; b < buttons && b < 128; ++b) out->buttons[b] = SDL_JoystickGetButton(joystick, b) ? 0x80 : 0;
            return true;
        }
        return false;
    }

    bool WinmmGetPos(int32_t joystick, WinmmJoyInfo* out) override
    {
        SDL_Joystick* stick = OpenWinmm(joystick);
        if (!stick) return false;
        auto axis = [&](int a) {
            return a < SDL_JoystickNumAxes(stick) ? uint32_t(int32_t(SDL_JoystickGetAxis(stick, a)) + 32768) : 32767u;
        };
        *out = WinmmJoyInfo{axis(0), axis(1), axis(2), axis(3), axis(4), axis(5), 0, 0xFFFF};
        const int buttons = SDL_JoystickNumButtons(stick);
        for (int b = 0; b < buttons && b < 32; ++b)
            if (SDL_JoystickGetButton(stick, b)) out->buttons |= 1u << b;
        if (SDL_JoystickNumHats(stick) > 0) out->pov = HatHundredths(SDL_JoystickGetHat(stick, 0));
        SDL_JoystickClose(stick);
        return true;
    }

    bool WinmmGetCaps(int32_t joystick, WinmmJoyCaps* out) override
    {
        SDL_Joystick* stick = OpenWinmm(joystick);
        if (!stick) return false;
        const char* name = SDL_JoystickName(stick);
        std::snprintf(out->name, sizeof out->name, "%s", name ? name : "");
        out->axes = SDL_JoystickNumAxes(stick);
        out->buttons = SDL_JoystickNumButtons(stick);
        // Axes 2 to 5 are z, r, u and v, as the position reads them; the hat
        // reports diagonals too, so its angle is continuous.
        const uint32_t axisFlags[] = {JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
        out->flags = 0;
        for (int a = 2; a < 6; ++a)
            if (a < out->axes) out->flags |= axisFlags[a - 2];
        if (SDL_JoystickNumHats(stick) > 0) out->flags |= JOYCAPS_HASPOV | JOYCAPS_POVCTS;
        SDL_JoystickClose(stick);
        return true;
    }

private:
    struct Slot {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
    };
    struct Device {
        SDL_JoystickID id;
        SDL_Joystick* joystick;
    };

    bool Start()
    {
        if (started) return true;
        if (failed) return false;
        // Pads are read by polling each step; queued pad events would pile up
        // unread when no window drains SDL's queue.
        // XInput reads pads whichever window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "SDL game controllers could not start (%s); no gamepads\n", SDL_GetError());
            failed = true;
            return false;
        }
        SDL_JoystickEventState(SDL_IGNORE);
        SDL_GameControllerEventState(SDL_IGNORE);
        started = true;
        return true;
    }

    bool Holds(SDL_JoystickID id) const
    {
        for (const Slot& slot : slots)
            if (slot.controller && slot.id == id) return true;
        for (const Device& device : devices)
            if (device.id == id) return true;
        return false;
    }

    // The WinMM joystick's SDL joystick, opened for one read (null when absent).
    SDL_Joystick* OpenWinmm(int32_t joystick)
    {
        if (!Start()) return nullptr;
        SDL_JoystickUpdate();
        if (joystick < 0 || joystick >= SDL_NumJoysticks()) return nullptr;
        return SDL_JoystickOpen(joystick);
    }

    bool started = false, failed = false;
    Slot slots[4];
    std::vector<Device> devices;
    std::vector<SDL_JoystickID> known;
};

class SdlKeyboard final : public KeyboardBackend {
public:
    bool KeyIsDown(int32_t virtualKey) override { return OS_KeyIsDown(virtualKey); }

    bool NumLockOn() override
    {
        // Toggled on and not held at this moment, as the key state reads it.
        return OS_NumLockToggled() && !OS_KeyIsDown(0x90);
    }

    void SendKey(int32_t virtualKey, bool down) override { OS_SendKey(virtualKey, down); }
};

}  // namespace

GamepadBackend* GamepadBackend_Sdl()
{
    static SdlGamepads backend;
    return &backend;
}

KeyboardBackend* KeyboardBackend_Sdl()
{
    static SdlKeyboard backend;
    return &backend;
}
