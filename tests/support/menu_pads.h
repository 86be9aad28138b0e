// The four connected pads and the cleared keys the main menu's tests start
// from: made at construction, taken away at destruction. Header only.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"

class MenuPads {
public:
    MenuPads()
    {
        Clear();
        Gamepad_SetCount(4);
        for (int32_t p = 0; p < 4; ++p) {
            GamepadSlots[p] = new CGamepadDevice(16, 4);
            GamepadSlots[p]->connected = true;
        }
    }
    ~MenuPads()
    {
        Clear();
        for (int32_t p = 0; p < 4; ++p) {
            delete GamepadSlots[p];
            GamepadSlots[p] = nullptr;
        }
        Gamepad_SetCount(0);
    }
    MenuPads(const MenuPads&) = delete;
    MenuPads& operator=(const MenuPads&) = delete;

    // No key and no pad button held or pressed.
    static void Clear()
    {
        std::memset(StepInput.keyDown, 0, sizeof StepInput.keyDown);
        std::memset(StepInput.keyPressed, 0, sizeof StepInput.keyPressed);
        for (int32_t p = 0; p < GamepadCount; ++p)
            if (GamepadSlots[p]) {
                std::memset(GamepadSlots[p]->buttons, 0, sizeof(float) * 16);
                std::memset(GamepadSlots[p]->prevButtons, 0, sizeof(float) * 16);
            }
    }
};
