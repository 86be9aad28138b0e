// The Windows virtual-key codes the game reads, as tests press them.
#pragma once

#include <cstdint>

constexpr int32_t KeyW = 87, KeyA = 65, KeyS = 83, KeyD = 68, KeyE = 69, KeySpace = 32, KeyFour = 52;
constexpr int32_t VkEnter = 13, VkEscape = 27, VkShift = 0x10;
