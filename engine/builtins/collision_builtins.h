// The collision and position queries of the Game group: placement tests of
// the caller, point and shape searches over a target's instances, distances
// between instances, and containment tests of points and rectangles in simple
// shapes.
#pragma once

#include <cstdint>

#include "engine/builtins/builtin_rows.h"

struct CInstance;

// position_meeting with plain arguments: an instance of the target contains
// the point. Through the collision tree the point is truncated to integers.
bool Game_PositionMeeting(CInstance* self, CInstance* other, float x, float y, int32_t target);

BuiltinRowSet CollisionBuiltins_Rows();
