// The gamepad_* built-in functions (the "Gamepad.." group); the registration
// ends by loading the XInput stand-in.
#pragma once

void Gamepad_RegisterFunctions();
