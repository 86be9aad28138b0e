// The integer bounding box of an instance and the collision tests built on
// it: box first, then the sprite's per-pixel masks when precision is asked.
#include <algorithm>
#include <cmath>

#include "engine/assets/options.h"
#include "engine/world/collision_tree.h"
#include "engine/world/instance.h"
#include "engine/world/run_services.h"

namespace {

// The collision group's profiler tags (group 6; 0 is the collision stage).
constexpr int32_t PROFILE_COLLISION_INSTANCE = 1;
constexpr int32_t PROFILE_COMPUTE_BOUNDING_BOX = 2;

constexpr double PI_SINGLE = 3.1415927;

bool Truncating()
{
    return (GameOptions.flags & GAME_OPTION_COLLISION_TREE) && !(GameOptions.flags & GAME_OPTION_BBOX_ROUNDING);
}

int32_t R(double v)
{
    double r = Truncating() ? std::trunc(v) : std::nearbyint(v);
    return (r > -2147483649.0 && r < 2147483648.0) ? int32_t(r) : INT32_MIN;
}

int32_t Rounded(double v) { return R(std::nearbyint(v)); }

// Whole numbers that do not fit (a huge position or scale) become INT32_MIN, as
// above; the edge one before that stays INT32_MIN, so the box tests' edge + 1
// stays in range too.
int32_t Truncated(double v)
{
    const double t = std::trunc(v);
    return (t > -2147483649.0 && t < 2147483648.0) ? int32_t(t) : INT32_MIN;
}
int32_t OneBefore(int32_t edge) { return edge == INT32_MIN ? INT32_MIN : edge - 1; }

bool UsableSprite(const CSprite* sprite) { return sprite && sprite->frameCount > 0; }

// Brings the box up to date before a test.
void Refresh(CInstance* instance)
{
    if (instance->bboxDirty) Compute_BoundingBox(instance, true);
}

SpritePose PoseOf(const CInstance* instance, bool truncate)
{
    SpritePose pose;
    pose.frame = Real_TruncateToInt32(double(instance->image_index));
    pose.box = instance->Box();
    pose.x = truncate ? std::trunc(instance->x) : std::nearbyint(instance->x);
    pose.y = truncate ? std::trunc(instance->y) : std::nearbyint(instance->y);
    pose.xscale = instance->image_xscale;
    pose.yscale = instance->image_yscale;
    pose.angle = instance->image_angle;
    return pose;
}

bool BoxOverlapsRect(const CInstance* instance, double minX, double minY, double maxX, double maxY)
{
    return instance->bbox_right + 1 > minX && instance->bbox_left <= maxX && instance->bbox_bottom + 1 > minY &&
           instance->bbox_top <= maxY;
}

}  // namespace

CSprite* Instance_CollisionSprite(const CInstance* instance)
{
    return Sprite_FromIndex(instance->mask_index >= 0 ? instance->mask_index : instance->sprite_index);
}

void Compute_BoundingBox(CInstance* instance, bool updateTree)
{
    ProfileSection section(PROFILE_COMPUTE_BOUNDING_BOX);
    InstanceBox previous = instance->Box();
    CSprite* sprite = Instance_CollisionSprite(instance);
    double x = instance->x, y = instance->y;
    if (!sprite) {
        instance->bbox_left = instance->bbox_right = Truncated(x);
        instance->bbox_top = instance->bbox_bottom = Truncated(y);
        instance->precise = 0;
    } else if (instance->image_angle == 0.0f) {
        // Mend: an archive's sprite box and origin are any 32-bit values, so
        // their differences are taken in double (exact for any two, and the
        // same as before wherever the int difference did not overflow).
        double xs = instance->image_xscale, ys = instance->image_yscale;
        int32_t left = R((double(sprite->bboxLeft) - sprite->xorigin) * xs + x);
        int32_t right = R((double(sprite->bboxRight) - sprite->bboxLeft + 1) * xs + left);
        if (right < left) std::swap(left, right);
        int32_t top = R((double(sprite->bboxTop) - sprite->yorigin) * ys + y);
        int32_t bottom = R((double(sprite->bboxBottom) - sprite->bboxTop + 1) * ys + top);
        if (bottom < top) std::swap(top, bottom);
        instance->bbox_left = left;
        instance->bbox_right = OneBefore(right);
        instance->bbox_top = top;
        instance->bbox_bottom = OneBefore(bottom);
        instance->precise = sprite->precise;
    } else {
        double r = double(instance->image_angle) * PI_SINGLE / 180.0;
        double c = std::cos(r), s = std::sin(r);
        double xs = instance->image_xscale, ys = instance->image_yscale;
        double x1 = (double(std::min(sprite->bboxLeft, sprite->bboxRight)) - sprite->xorigin) * xs;
        double x2 = (double(std::max(sprite->bboxLeft, sprite->bboxRight)) - sprite->xorigin + 1) * xs;
        double y1 = (double(std::min(sprite->bboxTop, sprite->bboxBottom)) - sprite->yorigin) * ys;
        double y2 = (double(std::max(sprite->bboxTop, sprite->bboxBottom)) - sprite->yorigin + 1) * ys;
        instance->bbox_left = R(x + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
        instance->bbox_right = OneBefore(R(x + std::max(c * x1, c * x2) + std::max(s * y1, s * y2)));
        instance->bbox_top = R(y + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
        instance->bbox_bottom = OneBefore(R(y + std::max(c * y1, c * y2) - std::min(s * x1, s * x2)));
        instance->precise = sprite->precise;
    }
    instance->bboxDirty = 0;
    if (updateTree) CollisionTree_MoveInstance(instance, &previous);
}

bool CInstance::CollidesPoint(float px, float py, bool wantPrecise)
{
    if (destroyed) return false;
    Refresh(this);
    if (!(bbox_left <= px && px < bbox_right + 1 && bbox_top <= py && py < bbox_bottom + 1)) return false;
    CSprite* sprite = Instance_CollisionSprite(this);
    if (!UsableSprite(sprite)) return false;
    // The point asks the sprite itself, not the flag the box copied from it.
    if (!wantPrecise || !sprite->precise) return true;
    return sprite->MaskHitsPoint(PoseOf(this, false), Rounded(px), Rounded(py));
}

bool CInstance::CollidesRectangle(float x1, float y1, float x2, float y2, bool wantPrecise)
{
    if (destroyed) return false;
    Refresh(this);
    if (!BoxOverlapsRect(this, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return false;
    if (!wantPrecise || !precise) return true;
    CSprite* sprite = Instance_CollisionSprite(this);
    if (!UsableSprite(sprite)) return false;
    return sprite->MaskHitsRect(PoseOf(this, false), Rounded(x1), Rounded(y1), Rounded(x2), Rounded(y2));
}

bool CInstance::CollidesEllipse(float x1, float y1, float x2, float y2, bool wantPrecise)
{
    if (destroyed) return false;
    Refresh(this);
    if (!BoxOverlapsRect(this, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return false;
    int32_t rx1 = Rounded(x1), ry1 = Rounded(y1), rx2 = Rounded(x2), ry2 = Rounded(y2);
    if (rx1 == rx2 || ry1 == ry2) return CollidesRectangle(x1, y1, x2, y2, wantPrecise);
    InstanceBox ellipse{std::min(rx1, rx2), std::min(ry1, ry2), std::max(rx1, rx2), std::max(ry1, ry2)};
    double cx = (double(x1) + x2) / 2.0, cy = (double(y1) + y2) / 2.0;
    bool centreInColumn = cx >= bbox_left && cx <= bbox_right;
    bool centreInRow = cy >= bbox_top && cy <= bbox_bottom;
    if (!centreInColumn && !centreInRow) {
        if (!Ellipse_ContainsPoint(ellipse, bbox_left, bbox_top) && !Ellipse_ContainsPoint(ellipse, bbox_right, bbox_top) &&
            !Ellipse_ContainsPoint(ellipse, bbox_left, bbox_bottom) && !Ellipse_ContainsPoint(ellipse, bbox_right, bbox_bottom))
            return false;
    }
    if (!wantPrecise || !precise) return true;
    CSprite* sprite = Instance_CollisionSprite(this);
    if (!UsableSprite(sprite)) return false;
    return sprite->MaskHitsEllipse(PoseOf(this, false), ellipse.left, ellipse.top, ellipse.right, ellipse.bottom);
}

bool CInstance::CollidesLine(float x1, float y1, float x2, float y2, bool wantPrecise)
{
    if (destroyed) return false;
    Refresh(this);
    if (!BoxOverlapsRect(this, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return false;
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (bx != ax) {
        double slope = (by - ay) / (bx - ax);
        if (ax < bbox_left) {
            ay += (bbox_left - ax) * slope;
            ax = bbox_left;
        }
        if (bx > bbox_right + 1) {
            by -= (bx - (bbox_right + 1)) * slope;
            bx = bbox_right + 1;
        }
    }
    if ((ay < bbox_top && by < bbox_top) || (ay >= bbox_bottom + 1 && by >= bbox_bottom + 1)) return false;
    if (!wantPrecise || !precise) return true;
    CSprite* sprite = Instance_CollisionSprite(this);
    if (!UsableSprite(sprite)) return false;
    return sprite->MaskHitsLine(PoseOf(this, false), Rounded(ax), Rounded(ay), Rounded(bx), Rounded(by));
}

// Skeletal sprites have no runtime here, so an instance never carries a
// skeleton state and this is the plain instance test.
bool CInstance::CollidesMasks(CInstance* other, bool wantPrecise) { return Collision_Instance(this, other, wantPrecise); }

bool Collision_Instance(CInstance* instance, CInstance* other, bool wantPrecise)
{
    ProfileSection section(PROFILE_COLLISION_INSTANCE);
    if (instance == other || !instance || !other || instance->destroyed || other->destroyed) return false;
    Refresh(instance);
    Refresh(other);
    if (!(other->bbox_left < instance->bbox_right + 1 && instance->bbox_left < other->bbox_right + 1 &&
          other->bbox_top < instance->bbox_bottom + 1 && instance->bbox_top < other->bbox_bottom + 1))
        return false;
    CSprite* a = Instance_CollisionSprite(instance);
    CSprite* b = Instance_CollisionSprite(other);
    if (!UsableSprite(a) || !UsableSprite(b)) return false;
    if (!wantPrecise || (!a->precise && !b->precise)) return true;
    bool truncate = (GameOptions.flags & GAME_OPTION_COLLISION_TREE) != 0;
    return a->MasksOverlap(PoseOf(instance, truncate), b, PoseOf(other, truncate));
}
