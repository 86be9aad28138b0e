// What graphics needs of neighbours not built yet: the draw colour, until the
// drawing built-ins land (pending_draw_colour.cpp). The input module's window
// entry points, the file paths and the platform's pause event come from their
// own headers.
#pragma once

#include <cstdint>

#include "engine/assets/texture.h"
#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/services/file_io.h"
#include "engine/services/platform_step.h"

// The draw colour state.
uint32_t Draw_GetColour();
float Draw_GetAlpha();
void Draw_SetColour(uint32_t colour);
void Draw_SetAlpha(float alpha);
// Clears the current render target with the colour (alpha in the top byte).
void Draw_Clear(uint32_t colour);

