// What graphics needs of its neighbours: the draw colour state is the drawing
// core's (draw_primitives.h); the input module's window entry points, the file
// paths and the platform's pause event come from their
// own headers.
#pragma once

#include <cstdint>

#include "engine/assets/texture.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/services/file_io.h"
#include "engine/services/platform_step.h"

