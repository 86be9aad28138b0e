// Script colours (0x00BBGGRR) with an alpha, as device colours (0xAARRGGBB).
#pragma once

#include <cstdint>

// alpha 0..1 becomes the integer part of alpha * 255, clamped to 0..255.
uint32_t Colour_SetAlpha(uint32_t colour, double alpha);
