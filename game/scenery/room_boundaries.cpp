#include "game/scenery/room_boundaries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/physics/physics_queries.h"

namespace kwl {

namespace {

// The nearest whole-pixel offset from (*x, *y) inside [1, w - 1] x [1, h - 1]
// where the instance's whole body meets no static body it collides with (the
// room's edges among them), walking square rings out until no nearer place is
// left; (*x, *y) stay when the room holds none. A place free for the centre
// alone held the body as well: on the seam of two walls that meet (the camp's
// barriers along its north edge) or in a slit narrower than the body (between
// the suburb's rocks and its east edge), whose walls took the body's centre
// in again for good.
void NearestFreePlace(const CInstance* self, double w, double h, double* x, double* y)
{
    const auto inside = [&](double px, double py) { return px >= 1 && px <= w - 1 && py >= 1 && py <= h - 1; };
    const auto free = [&](double px, double py) {
        return inside(px, py) && !Physics_BodyMeetsStaticBodyAt(self, float(px), float(py));
    };
    const int64_t reach = int64_t(std::ceil(std::max(w, h)));
    int64_t bestSquare = -1, bestX = 0, bestY = 0;
    for (int64_t r = 1; r <= reach && (bestSquare < 0 || r * r < bestSquare); ++r)
        for (int64_t dy = -r; dy <= r; ++dy) {
            // The ring's rows at its top and bottom, then its two columns.
            const bool edgeRow = std::llabs(dy) == r;
            for (int64_t dx = -r; dx <= r; dx += edgeRow ? 1 : 2 * r) {
                const int64_t square = dx * dx + dy * dy;
                if (bestSquare >= 0 && square >= bestSquare) continue;
                if (!free(*x + double(dx), *y + double(dy))) continue;
                bestSquare = square;
                bestX = dx;
                bestY = dy;
            }
        }
    if (bestSquare < 0) return;
    *x += double(bestX);
    *y += double(bestY);
}

// Whether the body, put at (x, y), meets a solid static body other than the
// edges where the edges leave it: moved in on each axis until its box lies
// within the room. A centre clear one pixel inside was not enough: in the
// slit between the suburb's toll booth and its south edge, exactly as wide
// as a player's body, the edge pushed the body against the booth, which held
// it between them for good.
bool HeldWhereTheEdgesLeaveIt(const CInstance* self, double w, double h, double x, double y)
{
    float left, top, right, bottom;
    if (!Physics_BodyExtent(self, &left, &top, &right, &bottom)) return false;
    if (x + left < 0) x = -left;
    else if (x + right > w) x = w - right;
    if (y + top < 0) y = -top;
    else if (y + bottom > h) y = h - bottom;
    return Physics_BodyMeetsStaticBodyAt(self, float(x), float(y), -1, Obj::obj_roomboundaries);
}

}  // namespace

bool Room_BackInside(Ctx& c, double* x, double* y)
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
    if (Physics_PointInStaticBody(c.self, float(inX), float(inY)) || HeldWhereTheEdgesLeaveIt(c.self, w, h, inX, inY))
        NearestFreePlace(c.self, w, h, &inX, &inY);
    *x = inX;
    *y = inY;
    return true;
}

}  // namespace kwl
