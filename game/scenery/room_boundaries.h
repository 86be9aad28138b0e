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
    const double w = GetBuiltinReal(c, KWL_BVAR("room_width"));
    const double h = GetBuiltinReal(c, KWL_BVAR("room_height"));
    double inX = *x, inY = *y;
    bool moved = false;
    if (inX < 0) inX = 1, moved = true;
    if (inX > w) inX = w - 1, moved = true;
    if (inY < 0) inY = 1, moved = true;
    if (inY > h) inY = h - 1, moved = true;
    // Every enemy and player asks each step and nearly all are inside: the
    // edges are counted only for a centre beyond the room.
    if (!moved || CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(Obj::obj_roomboundaries)}).real() < 0.5)
        return false;
    *x = inX;
    *y = inY;
    return true;
}

}  // namespace kwl
