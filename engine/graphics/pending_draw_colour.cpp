// The draw colour and alpha until the draw-state module lands: one colour
// and alpha, and the clear of the current render target.
#include "engine/graphics/neighbours.h"

#include "engine/graphics/colour.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_matrices.h"

namespace {

uint32_t drawColour = 0xFF000000u;  // as a vertex colour word
float drawAlpha = 1.0f;

}  // namespace

uint32_t Draw_GetColour()
{
    // The colour word is a vertex colour; the engine colour has red low.
    return ((drawColour >> 16) & 0xFF) | (drawColour & 0xFF00) | (drawColour & 0xFF) << 16;
}

float Draw_GetAlpha()
{
    return drawAlpha;
}

void Draw_SetColour(uint32_t colour)
{
    drawColour = Colour_ToARGB(colour, 255);
}

void Draw_SetAlpha(float alpha)
{
    drawAlpha = alpha;
}

void Draw_Clear(uint32_t colour)
{
    Device_Clear(colour, 1.0f, 7);
}
