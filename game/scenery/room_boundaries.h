// What the room's edges (obj_roomboundaries) mean to the bodies they hold:
// the nearest free place inside for a body whose centre went beyond them.
#pragma once

#include "game/kwl/kwl.h"

namespace kwl {

// Mend: the edges are thin and hold a body from either side, so a body whose
// centre a step carried past one (a walk, a push through a landed foot's box)
// is held outside for good. In a room with the edges, a centre (x, y) beyond
// the room is moved one pixel inside on each axis it left by, where the edge
// pushes the body in; true when it moved. Where a solid static body that the
// self's body meets holds that place (a wall along the edge, or two at a
// corner), or the edge would push the body against one (a slit between a
// wall and the edge no wider than the body), it goes on to the nearest place inside the room where the whole
// body meets none: a centre put inside a wall's body stayed there for good. A
// room without the edges lets a body walk back by itself and is left alone.
bool Room_BackInside(Ctx& c, double* x, double* y);

}  // namespace kwl
