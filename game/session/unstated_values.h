// Values of the session controller that no description fixes, each chosen here.
#pragma once

#include <cstdint>

namespace session_unstated {

// The hidden cheat combination on a pad: press the first button while the
// two shoulder buttons are held (gp_select pressed, gp_shoulderl and
// gp_shoulderr held).
constexpr int32_t CheatPadPress = 32777;      // gp_select
constexpr int32_t CheatPadHoldFirst = 32773;  // gp_shoulderl
constexpr int32_t CheatPadHoldSecond = 32774; // gp_shoulderr

// The hidden cheat combination on the keyboard: C pressed while Control and
// Shift are held.
constexpr int32_t CheatKeyPress = 67;       // 'C'
constexpr int32_t CheatKeyHoldFirst = 17;   // vk_control
constexpr int32_t CheatKeyHoldSecond = 16;  // vk_shift

}  // namespace session_unstated
