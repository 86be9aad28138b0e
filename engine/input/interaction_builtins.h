// The keyboard, mouse, joystick and io built-ins of the "Interaction.." group,
// and the cores other built-ins share (device_mouse_check_button and the
// compiled game's direct keyboard check).
#pragma once

#include <cstdint>

class KeyboardBackend;

void Input_RegisterInteractionBuiltins();

// keyboard_check: key 0 no key held, key 1 any key held, 2..255 that key; else false.
bool Interaction_KeyboardCheck(int32_t key);
// Button 1..3, -1 (mb_any) or 0 (mb_none) of a pointer device on the step state.
bool Mouse_CheckButton(int32_t device, int32_t button);
bool Mouse_CheckButtonPressed(int32_t device, int32_t button);
bool Mouse_CheckButtonReleased(int32_t device, int32_t button);
// The numeric-keypad code of the joystick's direction (101 when it cannot be read).
int32_t Joystick_Direction(int32_t id);
// Tests replace the operating system's keyboard (null: the SDL one).
void Interaction_SetKeyboardBackend(KeyboardBackend* backend);
