// What the room's edges (obj_roomboundaries) mean to the bodies they hold:
// the point one pixel inside for a body whose centre went beyond them.
#pragma once

#include "game/kwl/kwl.h"

namespace kwl {

// Mend: the edges are thin and hold a body from either side, so a body whose
// centre a step carried past one (a walk, a push through a landed foot's box)
// is held outside for good. In a room with the edges, a centre (x, y) beyond
// the room is moved one pixel inside on each axis it left by, where the edge
// pushes the body in; true when it moved. A room without the edges lets a
// body walk back by itself and is left alone.
inline bool Room_BackInside(Ctx& c, double* x, double* y)
{
    if (CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(Obj::obj_roomboundaries)}).real() < 0.5) return false;
    const double w = GetBuiltinReal(c, KWL_BVAR("room_width"));
    const double h = GetBuiltinReal(c, KWL_BVAR("room_height"));
    bool moved = false;
    if (*x < 0) *x = 1, moved = true;
    if (*x > w) *x = w - 1, moved = true;
    if (*y < 0) *y = 1, moved = true;
    if (*y > h) *y = h - 1, moved = true;
    return moved;
}

}  // namespace kwl
