#include "engine/graphics/colour_alpha.h"

uint32_t Colour_SetAlpha(uint32_t colour, double alpha)
{
    const double scaled = alpha * 255.0;
    // Clamp before converting: out-of-range doubles have no integer part to take (NaN gives 0).
    const uint32_t a = scaled >= 255.0 ? 255u : scaled > 0.0 ? uint32_t(scaled) : 0u;
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return a << 24 | red << 16 | green << 8 | blue;
}
