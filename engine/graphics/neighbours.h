// What graphics needs of neighbours not built yet: the platform's pause
// event. The draw colour state is the drawing core's (draw_primitives.h);
// the input module's window entry points and the file paths come from their
// own headers.
#pragma once

#include <cstdint>

#include "engine/assets/texture.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/input/gamepad.h"
#include "engine/input/io_state.h"
#include "engine/services/file_io.h"

// Losing the activation raises the pause event (platform; pending_platform.cpp).
void OS_RaisePauseEvent();
