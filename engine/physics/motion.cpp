#include "engine/physics/motion.h"

#include <cmath>

#include "engine/physics/collision_queries.h"
#include "engine/physics/motion_paths.h"
#include "engine/world/instance.h"
#include "engine/world/run_commands.h"

PotentialSettings Motion_Potential = {30.0f, 10.0f, 3.0f, true};
MotionPathAccess MotionPath_Access = {};

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

double Cos(double degrees) { return std::cos(degrees * kDegrees); }
double Sin(double degrees) { return std::sin(degrees * kDegrees); }

bool FreeAt(CInstance* instance, double x, double y, bool all)
{
    return all ? Collision_PlaceEmpty(instance, float(x), float(y)) : Collision_PlaceFree(instance, float(x), float(y));
}

// Steps of one pixel: the distance rounded half to even, or 1000 for none.
int32_t ContactSteps(float maximum)
{
    if (maximum <= 0.0f) return 1000;
    return int32_t(std::nearbyint(double(maximum)));
}

// The saved pose of a planner, put back when the planning ends.
struct SavedPose {
    explicit SavedPose(CInstance* instance) : instance(instance), x(instance->x), y(instance->y), d(instance->direction) {}
    ~SavedPose()
    {
        instance->SetPosition(x, y);
        instance->SetDirection(d);
    }
    SavedPose(const SavedPose&) = delete;
    SavedPose& operator=(const SavedPose&) = delete;
    CInstance* instance;
    float x, y, d;
};

void StartPath(int32_t path, float x, float y)
{
    MotionPath_Access.resetStraightOpen(path);
    MotionPath_Access.addPoint(path, x, y, 100.0f);
}

}  // namespace

bool MotionPath_Exists(int32_t path)
{
    const MotionPathAccess& a = MotionPath_Access;
    return a.exists && a.resetStraightOpen && a.addPoint && a.reverse && a.length && a.exists(path);
}

void Motion_PotentialSettings(float maximumRotation, float rotationStep, float ahead, bool onTheSpot)
{
    Motion_Potential.maximumRotation = maximumRotation < 1.0f ? 1.0f : maximumRotation;
    Motion_Potential.rotationStep = rotationStep < 1.0f ? 1.0f : rotationStep;
    Motion_Potential.ahead = ahead < 1.0f ? 1.0f : ahead;
    Motion_Potential.onTheSpot = onTheSpot;
}

void Motion_ResetPotentialSettings() { Motion_Potential = {30.0f, 10.0f, 3.0f, true}; }

void Motion_MoveContact(CInstance* instance, float direction, float maximum, bool all)
{
    if (!instance) return;
    int32_t n = ContactSteps(maximum);
    double dx = Cos(direction), dy = -Sin(direction);
    if (!FreeAt(instance, instance->x, instance->y, all)) return;
    for (int32_t k = 0; k < n; ++k) {
        double nx = instance->x + dx, ny = instance->y + dy;
        if (!FreeAt(instance, nx, ny, all)) break;
        instance->SetPosition(float(nx), float(ny));
    }
}

bool Motion_MoveOutside(CInstance* instance, float direction, float maximum, bool all)
{
    if (!instance) return true;
    int32_t n = ContactSteps(maximum);
    double dx = Cos(direction), dy = -Sin(direction);
    bool free = FreeAt(instance, instance->x, instance->y, all);
    for (int32_t k = 0; !free && k < n; ++k) {
        instance->SetPosition(float(instance->x + dx), float(instance->y + dy));
        free = FreeAt(instance, instance->x, instance->y, all);
    }
    return free;
}

void Motion_MoveBounce(CInstance* instance, bool advanced, bool all)
{
    if (!instance) return;
    bool blocked = false;
    if (!FreeAt(instance, instance->x, instance->y, all)) {
        instance->SetPosition(instance->xprevious, instance->yprevious);
        blocked = true;
    }
    const double x = instance->x, y = instance->y;
    if (advanced) {
        const double speed = instance->speed;
        const double d0 = std::nearbyint(instance->direction / 10.0) * 10.0;
        auto freeToward = [&](double d) { return FreeAt(instance, x + speed * Cos(d), y - speed * Sin(d), all); };
        double g = d0;
        for (int k = 1; k <= 35; ++k) {
            g = d0 - 10.0 * k;
            if (freeToward(g)) break;
            blocked = true;
        }
        double h = d0;
        for (int k = 1; k <= 35; ++k) {
            h = d0 + 10.0 * k;
            if (freeToward(h)) {
                if (!blocked) return;
                break;
            }
            blocked = true;
        }
        instance->SetDirection(float(h + g + 180.0 - d0));
        return;
    }
    const double hs = instance->hspeed, vs = instance->vspeed;
    bool a = FreeAt(instance, x + hs, y, all);
    bool b = FreeAt(instance, x, y + vs, all);
    bool c = FreeAt(instance, x + hs, y + vs, all);
    if (!a) {
        instance->SetHSpeed(float(-hs));
        if (!b) instance->SetVSpeed(float(-vs));
    } else if (!b) {
        instance->SetVSpeed(float(-vs));
    } else if (!c) {
        instance->SetHSpeed(float(-hs));
        instance->SetVSpeed(float(-vs));
    }
}

bool Motion_IsFree(CInstance* instance, float x, float y, int32_t target, bool all)
{
    if (target == TARGET_ALL) return FreeAt(instance, x, y, all);
    return !Collision_PlaceMeeting(instance, target, x, y);
}

double Motion_PointDirection(double x1, double y1, double x2, double y2)
{
    double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0.0) return dy > 0.0 ? 270.0 : (dy < 0.0 ? 90.0 : 0.0);
    double a = std::atan2(dy, dx) / kDegrees;
    return a <= 0.0 ? -a : 360.0 - a;
}

double Motion_AngleDifference(double a, double b)
{
    while (a <= 0.0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    while (b < 0.0) b += 360.0;
    while (b >= 360.0) b -= 360.0;
    double d = std::fabs(b - a);
    return d > 180.0 ? 360.0 - d : d;
}

bool Motion_LinearStep(CInstance* instance, float x, float y, float step, int32_t target, bool all)
{
    if (!instance) return false;
    if (instance->x == x && instance->y == y) return true;
    double dx = double(x) - instance->x, dy = double(y) - instance->y;
    double dist = std::sqrt(dx * dx + dy * dy);
    bool reached = step >= dist;
    double tx = reached ? x : instance->x + dx * step / dist;
    double ty = reached ? y : instance->y + dy * step / dist;
    if (Motion_IsFree(instance, float(tx), float(ty), target, all)) {
        instance->SetDirection(float(Motion_PointDirection(instance->x, instance->y, tx, ty)));
        instance->SetPosition(float(tx), float(ty));
    }
    return reached;
}

bool Motion_PotentialStep(CInstance* instance, float x, float y, float step, int32_t target, bool all)
{
    if (!instance) return false;
    if (instance->x == x && instance->y == y) return true;
    double dx = double(x) - instance->x, dy = double(y) - instance->y;
    if (step >= std::sqrt(dx * dx + dy * dy)) {
        if (Motion_IsFree(instance, x, y, target, all)) {
            instance->SetDirection(float(Motion_PointDirection(instance->x, instance->y, x, y)));
            instance->SetPosition(x, y);
        }
        return true;
    }
    const PotentialSettings& s = Motion_Potential;
    const double g = Motion_PointDirection(instance->x, instance->y, x, y);
    auto attempt = [&](double t) {
        if (Motion_AngleDifference(t, instance->direction) > s.maximumRotation) return false;
        double cx = Cos(t), cy = -Sin(t);
        double ax = instance->x + s.ahead * step * cx, ay = instance->y + s.ahead * step * cy;
        if (!Motion_IsFree(instance, float(ax), float(ay), target, all)) return false;
        double sx = instance->x + step * cx, sy = instance->y + step * cy;
        if (!Motion_IsFree(instance, float(sx), float(sy), target, all)) return false;
        instance->SetDirection(float(t));
        instance->SetPosition(float(sx), float(sy));
        return true;
    };
    for (double m = 0.0; m < 180.0; m += s.rotationStep)
        if (attempt(g - m) || attempt(g + m)) return false;
    if (s.onTheSpot) instance->SetDirection(instance->direction + s.maximumRotation);
    return false;
}

bool Motion_LinearPath(CInstance* instance, int32_t path, float x, float y, float step, int32_t target, bool all)
{
    if (!instance || !MotionPath_Exists(path) || step <= 0.0f) return false;
    SavedPose pose(instance);
    MotionPath_Access.resetStraightOpen(path);
    for (;;) {
        float px = instance->x, py = instance->y;
        MotionPath_Access.addPoint(path, px, py, 100.0f);
        if (Motion_LinearStep(instance, x, y, step, target, all)) {
            MotionPath_Access.addPoint(path, x, y, 100.0f);
            return true;
        }
        if (instance->x == px && instance->y == py) return false;
    }
}

bool Motion_PotentialPath(CInstance* instance, int32_t path, float x, float y, float step, float factor,
                          int32_t target, bool all)
{
    if (!instance || !MotionPath_Exists(path) || step <= 0.0f || factor < 1.0f) return false;
    SavedPose pose(instance);
    StartPath(path, instance->x, instance->y);
    double dx = double(x) - instance->x, dy = double(y) - instance->y;
    const double limit = factor * std::sqrt(dx * dx + dy * dy);
    double length = MotionPath_Access.length(path);
    int32_t unchanged = 0;
    for (;;) {
        if (Motion_PotentialStep(instance, x, y, step, target, all)) {
            MotionPath_Access.addPoint(path, x, y, 100.0f);
            return true;
        }
        MotionPath_Access.addPoint(path, instance->x, instance->y, 100.0f);
        double now = MotionPath_Access.length(path);
        if (now > limit) return false;
        unchanged = now == length ? unchanged + 1 : 0;
        if (unchanged > 100) return false;
        length = now;
    }
}
