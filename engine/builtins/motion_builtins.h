// The motion built-ins of the Game group: random placement, grid snapping,
// wrapping at the room's edges, contact and bounce moves, direction and
// speed, path following, and the motion-planning steps, paths and grids
// (whose cores the physics subsystem provides through Game_Services).
#pragma once

#include "engine/builtins/builtin_rows.h"

BuiltinRowSet MotionBuiltins_Rows();
