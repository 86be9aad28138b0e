#include "engine/builtins/collision_builtins.h"

#include <algorithm>
#include <cmath>

#include "engine/builtins/game_services.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/collision_tree.h"
#include "engine/world/instance.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/object.h"
#include "engine/world/run_commands.h"
#include "engine/world/vt_object.h"

namespace {

constexpr double kNoone = -4.0;
constexpr double kNoDistance = 1000000.0;

void Real(RValue& result, double d) { result = Value_Real(d); }
void Truth(RValue& result, bool b) { result = Value_Real(b ? 1.0 : 0.0); }
void IdResult(RValue& result, CInstance* instance) { Real(result, instance ? double(instance->id) : kNoone); }

// self and other become the ids of those instances when they exist.
int32_t ResolveSelfOther(int32_t target, CInstance* self, CInstance* other)
{
    if (target == -1 && self) return self->id;
    if (target == -2 && other) return other->id;
    return target;
}

// ---- Placement tests of the caller ----------------------------------------------------

void PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    Truth(result, Game_Services.placeFree ? Game_Services.placeFree(self, x, y) : true);
}

void PlaceEmpty(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    Truth(result, Game_Services.placeEmpty ? Game_Services.placeEmpty(self, x, y) : true);
}

void PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    int32_t target = VTGI32(args, 2);
    if (target == -1) target = self ? self->id : -1;
    else if (target == -2 && other) target = other->id;
    if (target == -4) {
        Truth(result, false);
        return;
    }
    Truth(result, Game_Services.placeMeeting && Game_Services.placeMeeting(self, target, x, y));
}

// ---- Point queries ------------------------------------------------------------------------

struct PointQuery {
    int32_t target;
    float x, y;
    bool found;
};

bool PointQueryCallback(CInstance* candidate, void* context)
{
    auto* q = static_cast<PointQuery*>(context);
    if (!candidate || candidate->objectClass != VT_OBJECT_INSTANCE || !candidate->Usable()) return true;
    if (q->target >= TARGET_FIRST_INSTANCE_ID) {
        if (candidate->id != q->target) return true;
    } else if (q->target != TARGET_ALL) {
        if (candidate->object_index != q->target && !(candidate->object && candidate->object->IsDescendantOf(q->target)))
            return true;
    }
    if (!candidate->CollidesPoint(q->x, q->y, true)) return true;
    q->found = true;
    return false;
}

// The tree is searched with the point truncated to integers; a walk of the
// target's instances uses it as given.
bool PositionMeeting(int32_t target, float x, float y, int32_t ix, int32_t iy)
{
    switch (RunCmd_QueryMode(target, nullptr)) {
    case 2:
        return RunCmd_PositionHasInstance(x, y, target);
    case 1: {
        CollisionTree_Update();
        PointQuery query{target, float(ix), float(iy), false};
        CollisionTree_Query(InstanceBox{ix, iy, ix, iy}, PointQueryCallback, &query);
        return query.found;
    }
    default:
        return false;
    }
}

void PositionMeetingBuiltin(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t target = ResolveSelfOther(VTGI32(args, 2), self, other);
    bool found;
    if (RunCmd_QueryMode(target, nullptr) == 1) {
        int32_t ix = VTGI32(args, 0), iy = VTGI32(args, 1);
        found = PositionMeeting(target, float(ix), float(iy), ix, iy);
    } else {
        float x = VTGF(args, 0), y = VTGF(args, 1);
        found = PositionMeeting(target, x, y, 0, 0);
    }
    result = Value_Bool(found);
}

void PositionEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    Truth(result, !RunCmd_PositionHasInstance(x, y, TARGET_ALL));
}

// ---- Shape searches ---------------------------------------------------------------------------

struct ShapeArgs {
    float x1, y1, x2, y2;
    int32_t target;
    bool precise, notMe;
};

// (x1, y1, x2, y2, target, precise, not me) from the first argument on.
ShapeArgs ReadShape(RValue* args)
{
    ShapeArgs s;
    s.x1 = VTGF(args, 0);
    s.y1 = VTGF(args, 1);
    s.x2 = VTGF(args, 2);
    s.y2 = VTGF(args, 3);
    s.target = VTGI32(args, 4);
    s.precise = VTGB(args, 5);
    s.notMe = VTGB(args, 6);
    return s;
}

void CollisionPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1);
    int32_t target = VTGI32(args, 2);
    bool precise = VTGB(args, 3);
    bool notMe = VTGB(args, 4);
    IdResult(result, RunCmd_CollisionPoint(self, x, y, target, precise, notMe));
}

void CollisionRectangle(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    ShapeArgs s = ReadShape(args);
    const auto query = Game_Services.collisionRectangle;
    IdResult(result, query ? query(self, s.x1, s.y1, s.x2, s.y2, s.target, s.precise, s.notMe) : nullptr);
}

void CollisionCircle(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    float x = VTGF(args, 0), y = VTGF(args, 1), r = VTGF(args, 2);
    int32_t target = VTGI32(args, 3);
    bool precise = VTGB(args, 4);
    bool notMe = VTGB(args, 5);
    IdResult(result, RunCmd_CollisionEllipse(self, x - r, y - r, x + r, y + r, target, precise, notMe));
}

void CollisionEllipse(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    ShapeArgs s = ReadShape(args);
    IdResult(result, RunCmd_CollisionEllipse(self, s.x1, s.y1, s.x2, s.y2, s.target, s.precise, s.notMe));
}

void CollisionLine(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    ShapeArgs s = ReadShape(args);
    const auto query = Game_Services.collisionLine;
    IdResult(result, query ? query(self, s.x1, s.y1, s.x2, s.y2, s.target, s.precise, s.notMe) : nullptr);
}

// ---- Distances -----------------------------------------------------------------------------

void UpdateBox(CInstance* instance)
{
    if (instance->bboxDirty) Compute_BoundingBox(instance, true);
}

void DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    double x = VTGR(args, 0), y = VTGR(args, 1);
    // Mend: with no caller there is no box to measure from, and reading one
    // would go through null: 0 here, and distance_to_object finds nothing.
    if (!self) {
        Real(result, 0.0);
        return;
    }
    UpdateBox(self);
    double dx = x < self->bbox_left ? x - self->bbox_left : (x > self->bbox_right ? x - self->bbox_right : 0.0);
    double dy = y < self->bbox_top ? y - self->bbox_top : (y > self->bbox_bottom ? y - self->bbox_bottom : 0.0);
    Real(result, std::sqrt(dx * dx + dy * dy));
}

// The gap between two integer ranges; 0 when they overlap or touch.
int32_t Gap(int32_t aLow, int32_t aHigh, int32_t bLow, int32_t bHigh)
{
    if (aHigh < bLow) return bLow - aHigh;
    if (bHigh < aLow) return aLow - bHigh;
    return 0;
}

void DistanceToObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t target = VTGI32(args, 0);
    float best = float(kNoDistance);
    if (self) {
        UpdateBox(self);
        InstanceIterator it;
        InstanceIterator_Begin(&it, target, self, other, false);
        for (CInstance* i; (i = InstanceIterator_Current(&it)) != nullptr; InstanceIterator_Next(&it)) {
            if (i == self || !i->Usable()) continue;
            UpdateBox(i);
            const uint32_t dx = uint32_t(Gap(self->bbox_left, self->bbox_right, i->bbox_left, i->bbox_right));
            const uint32_t dy = uint32_t(Gap(self->bbox_top, self->bbox_bottom, i->bbox_top, i->bbox_bottom));
            // The sum is formed in 32-bit integers, as the boxes' coordinates are.
            const int32_t squared = int32_t(dx * dx + dy * dy);
            const float distance = std::sqrt(float(squared));
            if (distance < best) best = distance;
        }
    }
    Real(result, best);
}

// ---- Containment tests ----------------------------------------------------------------------

bool InTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double ex = x2 - x1, ey = y2 - y1;  // E along the first edge
    const double fx = x3 - x1, fy = y3 - y1;  // F along the third
    const double qx = px - x1, qy = py - y1;
    const double ee = ex * ex + ey * ey, ff = fx * fx + fy * fy, ef = ex * fx + ey * fy;
    const double ep = ex * qx + ey * qy, fp = fx * qx + fy * qy;
    const double d = ee * ff - ef * ef;
    if (d == 0.0) return false;
    const double u = (ee * fp - ef * ep) / d;
    const double w = (ff * ep - ef * fp) / d;
    return u >= 0.0 && w >= 0.0 && u + w < 1.0;
}

void PointInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float px = VTGF(args, 0), py = VTGF(args, 1);
    float x1 = VTGF(args, 2), y1 = VTGF(args, 3), x2 = VTGF(args, 4), y2 = VTGF(args, 5);
    Truth(result, x1 <= px && px <= x2 && y1 <= py && py <= y2);
}

void PointInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float v[8];
    for (int i = 0; i < 8; ++i) v[i] = VTGF(args, i);
    Truth(result, InTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
}

void PointInCircle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float px = VTGF(args, 0), py = VTGF(args, 1), cx = VTGF(args, 2), cy = VTGF(args, 3), r = VTGF(args, 4);
    const double dx = double(px) - cx, dy = double(py) - cy;
    Truth(result, double(r) >= std::sqrt(dx * dx + dy * dy));
}

void RectangleInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float v[8];
    for (int i = 0; i < 8; ++i) v[i] = VTGF(args, i);
    const float sl = std::min(v[0], v[2]), sr = std::max(v[0], v[2]);
    const float st = std::min(v[1], v[3]), sb = std::max(v[1], v[3]);
    const float dl = std::min(v[4], v[6]), dr = std::max(v[4], v[6]);
    const float dt = std::min(v[5], v[7]), db = std::max(v[5], v[7]);
    int answer = 0;
    if (sl >= dl && sr <= dr && st >= dt && sb <= db)
        answer = 1;
    else if (sl <= dr && dl <= sr && st <= db && dt <= sb)
        answer = 2;
    Real(result, answer);
}

void RectangleInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float v[10];
    for (int i = 0; i < 10; ++i) v[i] = VTGF(args, i);
    const float corners[4][2] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}};
    int inside = 0;
    for (const auto& c : corners) inside += InTriangle(c[0], c[1], v[4], v[5], v[6], v[7], v[8], v[9]) ? 1 : 0;
    Real(result, inside == 4 ? 1 : (inside > 0 ? 2 : 0));
}

void RectangleInCircle(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    float v[7];
    for (int i = 0; i < 7; ++i) v[i] = VTGF(args, i);
    const double sx1 = v[0], sy1 = v[1], sx2 = v[2], sy2 = v[3], cx = v[4], cy = v[5], r = v[6];
    const double r2 = r * r;
    auto squared = [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
    const double nx = std::min(std::max(sx1, cx), sx2), ny = std::min(std::max(sy1, cy), sy2);
    int answer = 0;
    if (squared(nx, ny) <= r2) {
        const bool all = r2 >= squared(sx1, sy1) && r2 >= squared(sx2, sy1) && r2 >= squared(sx2, sy2) &&
                         r2 >= squared(sx1, sy2);
        answer = all ? 1 : 2;
    }
    Real(result, answer);
}

const BuiltinRow kRows[] = {
    {"place_free", PlaceFree, 2, 0},
    {"place_empty", PlaceEmpty, 2, 0},
    {"place_meeting", PlaceMeeting, 3, 0},
    {"position_empty", PositionEmpty, 2, 0},
    {"position_meeting", PositionMeetingBuiltin, 3, 0},
    {"collision_point", CollisionPoint, 5, 0},
    {"collision_rectangle", CollisionRectangle, 7, 0},
    {"collision_circle", CollisionCircle, 6, 0},
    {"collision_ellipse", CollisionEllipse, 7, 0},
    {"collision_line", CollisionLine, 7, 0},
    {"distance_to_point", DistanceToPoint, 2, 0},
    {"distance_to_object", DistanceToObject, 1, 0},
    {"point_in_rectangle", PointInRectangle, 6, 1},
    {"point_in_triangle", PointInTriangle, 8, 1},
    {"point_in_circle", PointInCircle, 5, 1},
    {"rectangle_in_rectangle", RectangleInRectangle, 8, 1},
    {"rectangle_in_triangle", RectangleInTriangle, 10, 1},
    {"rectangle_in_circle", RectangleInCircle, 7, 1},
};

}  // namespace

bool Game_PositionMeeting(CInstance* self, CInstance* other, float x, float y, int32_t target)
{
    target = ResolveSelfOther(target, self, other);
    return PositionMeeting(target, x, y, Real_TruncateToInt32(x), Real_TruncateToInt32(y));
}

BuiltinRowSet CollisionBuiltins_Rows() { return BuiltinRows_Of(kRows); }
