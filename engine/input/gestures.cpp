#include "engine/input/gestures.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/timing.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/ds_map.h"
#include "engine/services/os_queries.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/runtime_services.h"

int32_t EventDataMap = -1;

GestureSettings GestureSetting = {160000, 0.1f, 2.0f, 100000, 0.1f, 0.1f, 45.0f, 45.0f, 160000, 5.0f, 1};

namespace {

// The window feeds only the mouse, device 0, so in play only one-finger
// gestures occur; pinches and rotations are still recognised should a step
// state (a played-back frame) hold a second device down.
constexpr int32_t EVENT_GESTURE = 13;
constexpr int32_t GLOBAL_GESTURE_OFFSET = 64;
constexpr double PI = 3.14159265358979323846;

enum GestureKind : int32_t {
    KIND_UNKNOWN = 0, KIND_TAP = 1, KIND_DOUBLE_TAP = 2, KIND_DRAG = 3, KIND_PINCH = 4, KIND_ROTATE = 5,
};
enum : int32_t {
    EV_TAP = 0, EV_DOUBLE_TAP = 1, EV_DRAG_START = 2, EV_DRAGGING = 3, EV_DRAG_END = 4, EV_FLICK = 5,
    EV_PINCH_START = 6, EV_PINCH_IN = 7, EV_PINCH_OUT = 8, EV_PINCH_END = 9,
    EV_ROTATE_START = 10, EV_ROTATING = 11, EV_ROTATE_END = 12,
};

// The display's pixels per inch, read once a step: distances and speeds are in inches.
double DpiX = 96.0, DpiY = 96.0;

struct Point {
    int32_t x = 0, y = 0;
    bool operator!=(const Point& o) const { return x != o.x || y != o.y; }
};

// An event keeps its own copy of its gesture's instance list as it was when
// the event was queued: instances the gesture adds later in the step (a
// flick's, after its drag end) do not receive it.
struct QueuedEvent {
    int32_t type;
    int32_t map;
    std::vector<int32_t> instances;
};

std::vector<QueuedEvent> eventList;
int32_t nextGestureId = 0;

double InchDistance(double dx, double dy) { return std::sqrt((dx / DpiX) * (dx / DpiX) + (dy / DpiY) * (dy / DpiY)); }

bool FingerDown(int32_t device) { return IO_MouseDown(1, device); }

Point FingerPosition(int32_t device)
{
    return device >= 0 && device <= 9 ? Point{StepInput.deviceMouseX[device], StepInput.deviceMouseY[device]} : Point{};
}

struct Mapped {
    int32_t roomX = 0, roomY = 0, rawX = 0, rawY = 0, guiX = 0, guiY = 0;
};

Mapped MapPoint(Point p, int32_t view)
{
    Mapped m;
    m.rawX = m.roomX = p.x;
    m.rawY = m.roomY = p.y;
    if (view >= 0) View_WindowToRoom(view, p.x, p.y, &m.roomX, &m.roomY);
    else Views_WindowToRoom(p.x, p.y, &m.roomX, &m.roomY);
    IO_WindowToGui(p.x, p.y, &m.guiX, &m.guiY);
    return m;
}

// Instances handling (13, subtype) whose mask holds the window point.
void CollectInstances(int32_t subtype, Point p, std::vector<int32_t>& list, bool append)
{
    if (!append) list.clear();
    int32_t roomX = p.x, roomY = p.y;
    Views_WindowToRoom(p.x, p.y, &roomX, &roomY);
    const uint64_t pass = EventPass_Begin();
    int32_t count = 0;
    const int32_t* objects = ObjectEventList_Items(EVENT_GESTURE, subtype, &count);
    for (int32_t k = 0; k < count; ++k) {
        for (ObjectInstanceNode* node = Object_OwnHead(Object_Get(objects[k])); node; node = node->next) {
            CInstance* instance = node->instance;
            if (!instance->Usable() || instance->creationStamp > pass) continue;
            if (!instance->CollidesPoint(float(roomX), float(roomY), true)) continue;
            bool present = false;
            if (append)
                for (int32_t id : list) present |= id == instance->id;
            if (!present) list.push_back(instance->id);
        }
    }
}

class Gesture {
public:
    Gesture(int32_t kind_, int32_t device, int64_t now, Point start, Point position)
        : id(nextGestureId++), kind(kind_), touch(device), startTime(now), lastTime(now), pos(position),
          prevPos(position), startPos(start)
    {
    }
    virtual ~Gesture() = default;
    virtual void Update(int64_t now, std::vector<std::unique_ptr<Gesture>>& created) = 0;
    virtual bool UsesDevice(int32_t device) const { return touch == device; }
    virtual bool UsesTouch(int32_t) const { return false; }
    virtual int32_t FingerCount() const { return 1; }

    int32_t id, kind;
    int32_t touch;
    int32_t state = 0;
    int64_t startTime, lastTime;
    int32_t view = -1;
    Point pos, prevPos, delta, startPos;
    double speed = 0;
    std::vector<int32_t> instances;

protected:
    void TrackTouch(int64_t now)
    {
        if (!FingerDown(touch)) return;
        prevPos = pos;
        pos = FingerPosition(touch);
        delta = Point{pos.x - prevPos.x, pos.y - prevPos.y};
        if (now > lastTime) speed = InchDistance(delta.x, delta.y) / (double(now - lastTime) / 1000000.0);
        if (view == -1) view = Views_FindAtWindowPoint(pos.x, pos.y);
    }
    bool DragExceeded(int64_t now) const
    {
        return now - startTime > GestureSetting.dragTime ||
               InchDistance(delta.x, delta.y) > GestureSetting.dragDistance;
    }
    // The 14 one-finger keys and, when given, one more.
    int32_t FillEventMap(Point p, Point previous, const char* extraKey = nullptr, double extra = 0) const
    {
        const Mapped a = MapPoint(p, view), b = MapPoint(previous, view);
        const char* none = nullptr;
        const int32_t map = DsMap_CreateFromPairs(
            14, "gesture", double(id), none, "touch", double(touch), none, "posX", double(a.roomX), none, "posY",
            double(a.roomY), none, "rawposX", double(a.rawX), none, "rawposY", double(a.rawY), none, "guiposX",
            double(a.guiX), none, "guiposY", double(a.guiY), none, "diffX", double(a.roomX - b.roomX), none, "diffY",
            double(a.roomY - b.roomY), none, "rawdiffX", double(a.rawX - b.rawX), none, "rawdiffY",
            double(a.rawY - b.rawY), none, "guidiffX", double(a.guiX - b.guiX), none, "guidiffY",
            double(a.guiY - b.guiY), none);
        if (extraKey) DsMap_TryAddReal(map, extraKey, extra);
        return map;
    }
    void Queue(int32_t type, int32_t map) { eventList.push_back({type, map, instances}); }
    void Finish() { state = -1; }
};

class DragGesture final : public Gesture {
public:
    DragGesture(int32_t device, int64_t now, Point start) : Gesture(KIND_DRAG, device, now, start, start) {}
    void Update(int64_t now, std::vector<std::unique_ptr<Gesture>>&) override
    {
        TrackTouch(now);
        if (state == 0) {
            CollectInstances(EV_DRAG_START, startPos, instances, false);
            for (int32_t subtype : {EV_DRAGGING, EV_DRAG_END, EV_FLICK}) CollectInstances(subtype, startPos, instances, true);
            Queue(EV_DRAG_START, FillEventMap(startPos, startPos));
            state = 1;
            return;
        }
        if (FingerDown(touch)) {
            if (pos != prevPos) Queue(EV_DRAGGING, FillEventMap(pos, prevPos));
            return;
        }
        const double dt = double(now - lastTime) / 1000000.0;
        const double vx = dt > 0 ? (pos.x - prevPos.x) / dt : 0, vy = dt > 0 ? (pos.y - prevPos.y) / dt : 0;
        const bool flick = InchDistance(vx, vy) > GestureSetting.flickSpeed;
        Queue(EV_DRAG_END, FillEventMap(pos, prevPos, "isflick", flick ? 1 : 0));
        if (flick) {
            CollectInstances(EV_FLICK, pos, instances, true);
            Queue(EV_FLICK, FillEventMap(pos, prevPos, "isflick", 1));
        }
        Finish();
    }
};

class DoubleTapGesture final : public Gesture {
public:
    DoubleTapGesture(int32_t device, int64_t now, Point at) : Gesture(KIND_DOUBLE_TAP, device, now, at, at) {}
    void Update(int64_t now, std::vector<std::unique_ptr<Gesture>>& created) override
    {
        TrackTouch(now);
        if (FingerDown(touch)) {
            if (!DragExceeded(now)) return;
            if (!GestureSetting.tapCount) {
                created.push_back(std::make_unique<DragGesture>(touch, now, startPos));
                CollectInstances(EV_TAP, startPos, instances, false);
                Queue(EV_TAP, FillEventMap(startPos, startPos, "tapcount", 1));
            }
            Finish();
            return;
        }
        CollectInstances(EV_DOUBLE_TAP, pos, instances, false);
        Queue(EV_DOUBLE_TAP, FillEventMap(pos, prevPos));
        Finish();
    }
};

class TapGesture final : public Gesture {
public:
    TapGesture(int32_t device, int64_t now, Point start, Point at) : Gesture(KIND_TAP, device, now, start, at) {}
    void Update(int64_t now, std::vector<std::unique_ptr<Gesture>>& created) override
    {
        TrackTouch(now);
        if (GestureSetting.tapCount) Counting(now, created);
        else NotCounting(now, created);
    }

private:
    void QueueTap()
    {
        CollectInstances(EV_TAP, pos, instances, false);
        Queue(EV_TAP, FillEventMap(pos, prevPos, "tapcount", tapCount));
    }
    bool NearStart() const
    {
        return InchDistance(pos.x - startPos.x, pos.y - startPos.y) < GestureSetting.doubleTapDistance;
    }
    void Counting(int64_t now, std::vector<std::unique_ptr<Gesture>>& created)
    {
        switch (state) {
        case 0:
            tapCount = 1;
            QueueTap();
            startTime = now;
            state = 1;
            break;
        case 1:
            if (now - startTime > GestureSetting.doubleTapTime) {
                Finish();
            } else if (FingerDown(touch)) {
                if (!NearStart()) {
                    Finish();
                    break;
                }
                startTime = now;
                state = 2;
                if (tapCount == 1) created.push_back(std::make_unique<DoubleTapGesture>(touch, now, pos));
            }
            break;
        case 2:
            if (FingerDown(touch)) {
                if (DragExceeded(now)) {
                    created.push_back(std::make_unique<DragGesture>(touch, now, startPos));
                    Finish();
                }
            } else {
                ++tapCount;
                QueueTap();
                startTime = now;
                state = 1;
            }
            break;
        default: break;
        }
    }
    void NotCounting(int64_t now, std::vector<std::unique_ptr<Gesture>>& created)
    {
        if (now - startTime <= GestureSetting.doubleTapTime) {
            if (!FingerDown(touch)) return;
            if (NearStart()) {
                created.push_back(std::make_unique<DoubleTapGesture>(touch, now, pos));
                Finish();
                return;
            }
        }
        tapCount = 1;
        QueueTap();
        Finish();
    }

    int32_t tapCount = 0;
};

class UnknownGesture final : public Gesture {
public:
    UnknownGesture(int32_t device, int64_t now, Point at) : Gesture(KIND_UNKNOWN, device, now, at, at) {}
    void Update(int64_t now, std::vector<std::unique_ptr<Gesture>>& created) override
    {
        TrackTouch(now);
        if (FingerDown(touch)) {
            if (!DragExceeded(now)) return;
            created.push_back(std::make_unique<DragGesture>(touch, now, startPos));
        } else {
            created.push_back(std::make_unique<TapGesture>(touch, now, startPos, pos));
        }
        Finish();
    }
};

// ---- Fingers: the samples of each press -------------------------------------------------

struct TouchSample {
    int64_t time;
    int32_t x, y;
    float xIn, yIn;  // inches
    float vx, vy;    // inches per second from the previous sample
};

struct TouchTracker {
    int32_t device = 0, id = 0;
    TouchSample first{};
    std::vector<TouchSample> samples;  // oldest first, at most 64
    bool released = false;
    int64_t releaseTime = 0;

    void AddSample(int64_t t, int32_t x, int32_t y)
    {
        TouchSample s{t, x, y, float(x / DpiX), float(y / DpiY), 0.0f, 0.0f};
        if (!samples.empty() && t > samples.back().time) {
            const double seconds = double(t - samples.back().time) / 1000000.0;
            s.vx = float((s.xIn - samples.back().xIn) / seconds);
            s.vy = float((s.yIn - samples.back().yIn) / seconds);
        }
        if (samples.size() == 64) samples.erase(samples.begin());
        samples.push_back(s);
    }
    const TouchSample* Latest() const { return samples.empty() ? nullptr : &samples.back(); }
    // Whether the finger moved between its last two samples.
    bool MovedLast() const
    {
        const size_t n = samples.size();
        return n >= 2 && (samples[n - 1].x != samples[n - 2].x || samples[n - 1].y != samples[n - 2].y);
    }
};

std::vector<std::unique_ptr<TouchTracker>> touchList;
int32_t nextTrackerId = 0;

TouchTracker* FindTracker(int32_t id)
{
    for (const std::unique_ptr<TouchTracker>& t : touchList)
        if (t->id == id) return t.get();
    return nullptr;
}

void SampleTouches(int64_t now)
{
    std::erase_if(touchList, [](const std::unique_ptr<TouchTracker>& t) { return t->released; });
    for (const std::unique_ptr<TouchTracker>& t : touchList) {
        if (FingerDown(t->device)) {
            const Point p = FingerPosition(t->device);
            t->AddSample(now, p.x, p.y);
        } else {
            t->released = true;
            t->releaseTime = now;
        }
    }
    for (int32_t device = 0; device <= 9; ++device) {
        if (!FingerDown(device)) continue;
        bool followed = false;
        for (const std::unique_ptr<TouchTracker>& t : touchList) followed |= t->device == device;
        if (followed) continue;
        auto tracker = std::make_unique<TouchTracker>();
        tracker->device = device;
        tracker->id = nextTrackerId++;
        const Point p = FingerPosition(device);
        tracker->AddSample(now, p.x, p.y);
        tracker->first = tracker->samples.back();
        touchList.push_back(std::move(tracker));
    }
}

// The angle of the line from one point to another, continuous around the circle.
double LineAngle(double x1, double y1, double x2, double y2)
{
    const double a = std::atan2(y2 - y1, x2 - x1);
    return a < 0 ? a + 2 * PI : a;
}

// An angle change taken the short way round, in both directions: a turn
// across the line where the angle goes from 2 pi back to 0 is a small change,
// not nearly a whole turn the other way.
double Wrapped(double change)
{
    if (change > PI) change -= 2 * PI;
    if (change < -PI) change += 2 * PI;
    return change;
}

// ---- Two-finger gestures -----------------------------------------------------------------

class TwoFingerGesture : public Gesture {
public:
    TwoFingerGesture(int32_t kind_, int32_t first, int32_t second, int64_t now)
        : Gesture(kind_, -1, now, Point{}, Point{}), touch1(first), touch2(second)
    {
    }
    bool UsesDevice(int32_t device) const override
    {
        const TouchTracker* a = FindTracker(touch1);
        const TouchTracker* b = FindTracker(touch2);
        return (a && a->device == device) || (b && b->device == device);
    }
    bool UsesTouch(int32_t id) const override { return id == touch1 || id == touch2; }
    int32_t FingerCount() const override { return 2; }

    int32_t touch1, touch2;
    // The midpoint or pivot: where the fingers' centre lay when the gesture
    // began, kept for all its events as the fingers move.
    double centreX = 0, centreY = 0;

protected:
    // Both fingers, or null when one is gone or released.
    bool Fingers(const TouchTracker** a, const TouchTracker** b) const
    {
        *a = FindTracker(touch1);
        *b = FindTracker(touch2);
        return *a && *b && !(*a)->released && !(*b)->released && (*a)->Latest() && (*b)->Latest();
    }
    // The keys both kinds share, then the centre under its own names.
    int32_t FillEventMap(const char* centre, const char* first, const char* second, double firstValue,
                         double secondValue) const
    {
        const TouchTracker* a = FindTracker(touch1);
        const TouchTracker* b = FindTracker(touch2);
        const char* none = nullptr;
        const int32_t map = DsMap_CreateFromPairs(1, "gesture", double(id), none);
        DsMap_TryAddReal(map, "touch1", a ? a->device : -1);
        DsMap_TryAddReal(map, "touch2", b ? b->device : -1);
        for (int k = 0; k < 2; ++k) {
            const TouchTracker* t = k == 0 ? a : b;
            const TouchSample* s = t ? t->Latest() : nullptr;
            const Mapped m = MapPoint(s ? Point{s->x, s->y} : Point{}, view);
            const std::string n = k == 0 ? "1" : "2";
            DsMap_TryAddReal(map, ("posX" + n).c_str(), m.roomX);
            DsMap_TryAddReal(map, ("posY" + n).c_str(), m.roomY);
            DsMap_TryAddReal(map, ("rawposX" + n).c_str(), m.rawX);
            DsMap_TryAddReal(map, ("rawposY" + n).c_str(), m.rawY);
            DsMap_TryAddReal(map, ("guiposX" + n).c_str(), m.guiX);
            DsMap_TryAddReal(map, ("guiposY" + n).c_str(), m.guiY);
        }
        const Mapped c = MapPoint(Point{int32_t(centreX), int32_t(centreY)}, view);
        const std::string name = centre;
        DsMap_TryAddReal(map, (name + "X").c_str(), c.roomX);
        DsMap_TryAddReal(map, (name + "Y").c_str(), c.roomY);
        DsMap_TryAddReal(map, ("raw" + name + "X").c_str(), c.rawX);
        DsMap_TryAddReal(map, ("raw" + name + "Y").c_str(), c.rawY);
        DsMap_TryAddReal(map, ("gui" + name + "X").c_str(), c.guiX);
        DsMap_TryAddReal(map, ("gui" + name + "Y").c_str(), c.guiY);
        DsMap_TryAddReal(map, first, firstValue);
        DsMap_TryAddReal(map, second, secondValue);
        return map;
    }
    // The opening both kinds share: the centre between the fingers, the
    // instances there that listen to the subtypes, the view under it.
    void OpenAtCentre(const TouchSample& p1, const TouchSample& p2, std::initializer_list<int32_t> subtypes)
    {
        centreX = (p1.x + p2.x) / 2.0;
        centreY = (p1.y + p2.y) / 2.0;
        bool append = false;
        for (int32_t subtype : subtypes) {
            CollectInstances(subtype, Point{int32_t(centreX), int32_t(centreY)}, instances, append);
            append = true;
        }
        view = Views_FindAtWindowPoint(int32_t(centreX), int32_t(centreY));
    }
};

class PinchGesture final : public TwoFingerGesture {
public:
    PinchGesture(int32_t first, int32_t second, int64_t now) : TwoFingerGesture(KIND_PINCH, first, second, now) {}
    void Update(int64_t, std::vector<std::unique_ptr<Gesture>>&) override
    {
        const TouchTracker *a = nullptr, *b = nullptr;
        const bool down = Fingers(&a, &b);
        if (state == 0) {
            if (!down) {
                Finish();
                return;
            }
            const TouchSample &p1 = *a->Latest(), &p2 = *b->Latest();
            OpenAtCentre(p1, p2, {EV_PINCH_IN, EV_PINCH_OUT, EV_PINCH_START, EV_PINCH_END});
            startDistance = lastDistance = InchDistance(p2.x - p1.x, p2.y - p1.y);
            Queue(EV_PINCH_START, Map(1, 1));
            state = 1;
            return;
        }
        if (!down) {
            Queue(EV_PINCH_END, Map(1, 1));
            Finish();
            return;
        }
        if (!a->MovedLast() && !b->MovedLast()) return;
        const TouchSample &p1 = *a->Latest(), &p2 = *b->Latest();
        const double d = InchDistance(p2.x - p1.x, p2.y - p1.y);
        const double absolute = startDistance > 0 ? d / startDistance : 1.0;
        if (!(lastDistance > 0)) return;
        const double relative = d / lastDistance;
        lastDistance = d;
        if (relative > 1) Queue(EV_PINCH_OUT, Map(relative, absolute));
        else if (relative < 1) Queue(EV_PINCH_IN, Map(relative, absolute));
    }

private:
    int32_t Map(double relative, double absolute) const
    {
        return FillEventMap("midpoint", "relativescale", "absolutescale", relative, absolute);
    }
    double startDistance = 0, lastDistance = 0;
};

class RotateGesture final : public TwoFingerGesture {
public:
    RotateGesture(int32_t first, int32_t second, int64_t now) : TwoFingerGesture(KIND_ROTATE, first, second, now) {}
    void Update(int64_t, std::vector<std::unique_ptr<Gesture>>&) override
    {
        constexpr double DEGREES = 57.2957763671875;
        const TouchTracker *a = nullptr, *b = nullptr;
        const bool down = Fingers(&a, &b);
        if (state == 0) {
            if (!down) {
                Finish();
                return;
            }
            const TouchSample &p1 = *a->Latest(), &p2 = *b->Latest();
            OpenAtCentre(p1, p2, {EV_ROTATING, EV_ROTATE_START, EV_ROTATE_END});
            lastAngle = LineAngle(p1.x, p1.y, p2.x, p2.y);
            Queue(EV_ROTATE_START, Map(0, 0));
            state = 1;
            return;
        }
        if (!down) {
            Queue(EV_ROTATE_END, Map(0, totalAngle * DEGREES));
            Finish();
            return;
        }
        const TouchSample &p1 = *a->Latest(), &p2 = *b->Latest();
        const double angle = LineAngle(p1.x, p1.y, p2.x, p2.y);
        if (angle == lastAngle) return;
        const double change = Wrapped(angle - lastAngle);
        totalAngle += change;
        lastAngle = angle;
        Queue(EV_ROTATING, Map(change * DEGREES, totalAngle * DEGREES));
    }

private:
    int32_t Map(double relative, double absolute) const
    {
        return FillEventMap("pivot", "relativeangle", "absoluteangle", relative, absolute);
    }
    double lastAngle = 0, totalAngle = 0;
};

std::vector<std::unique_ptr<Gesture>> gestureList;

// Whether a pair is taken: a running gesture of this kind uses both fingers,
// or a running two-finger gesture uses exactly one of them.
bool PairTaken(int32_t kind, int32_t first, int32_t second)
{
    for (const std::unique_ptr<Gesture>& g : gestureList) {
        if (g->FingerCount() != 2) continue;
        const bool one = g->UsesTouch(first), other = g->UsesTouch(second);
        if (one && other && g->kind == kind) return true;
        if (one != other) return true;
    }
    return false;
}

struct Vec {
    double x = 0, y = 0;
    double Length() const { return std::sqrt(x * x + y * y); }
    Vec Unit() const
    {
        const double l = Length();
        return l > 0 ? Vec{x / l, y / l} : Vec{};
    }
    double Dot(const Vec& o) const { return x * o.x + y * o.y; }
};

bool PinchStarts(const TouchTracker& a, const TouchTracker& b)
{
    const TouchSample &la = *a.Latest(), &lb = *b.Latest();
    const Vec m1{la.xIn - a.first.xIn, la.yIn - a.first.yIn}, m2{lb.xIn - b.first.xIn, lb.yIn - b.first.yIn};
    if (!(m1.Length() > GestureSetting.pinchDistance) && !(m2.Length() > GestureSetting.pinchDistance)) return false;
    const Vec s = Vec{double(lb.xIn - la.xIn), double(lb.yIn - la.yIn)}.Unit();
    const double towards = std::cos(GestureSetting.pinchAngleTowards * PI / 180.0);
    const double away = std::cos(GestureSetting.pinchAngleAway * PI / 180.0);
    const double c1 = m1.Unit().Dot(s), c2 = m2.Unit().Dot(Vec{-s.x, -s.y});
    auto beyond = [&](double c) { return c > towards || c < -away; };
    if (m1.Length() < 0.001 && m2.Length() >= 0.001) return beyond(c2);
    if (m2.Length() < 0.001) return beyond(c1);
    if (!(m1.Unit().Dot(m2.Unit()) < -std::cos(PI / 4))) return false;
    return beyond(c1) || beyond(c2);
}

bool RotationStarts(const TouchTracker& a, const TouchTracker& b, int64_t now)
{
    const std::vector<TouchSample>& s1 = a.samples;
    const std::vector<TouchSample>& s2 = b.samples;
    size_t i1 = s1.size() - 1, i2 = s2.size() - 1;
    double previous = LineAngle(s1[i1].x, s1[i1].y, s2[i2].x, s2[i2].y);
    double sum = 0;
    const int64_t since = now - GestureSetting.rotateTime;
    bool covered = false;
    while (s1[i1].time >= since || s2[i2].time >= since) {
        // Back along the finger whose sample is later.
        const bool back1 = i1 > 0 && (i2 == 0 || s1[i1].time >= s2[i2].time);
        const bool back2 = !back1 && i2 > 0;
        if (!back1 && !back2) break;
        if (back1) --i1;
        else --i2;
        const double angle = LineAngle(s1[i1].x, s1[i1].y, s2[i2].x, s2[i2].y);
        const double change = Wrapped(previous - angle);
        if (sum != 0 && (sum + change > 0) != (sum > 0)) break;
        sum += change;
        previous = angle;
        if (s1[i1].time < since && s2[i2].time < since) covered = true;
    }
    return covered && std::fabs(sum) > GestureSetting.rotateAngle * 0.01745329;
}

void StartTwoFingerGestures(int64_t now)
{
    for (size_t i = 0; i < touchList.size(); ++i) {
        for (size_t j = i + 1; j < touchList.size(); ++j) {
            const TouchTracker &a = *touchList[i], &b = *touchList[j];
            if (a.released || b.released || !a.Latest() || !b.Latest()) continue;
            if (!PairTaken(KIND_PINCH, a.id, b.id) && PinchStarts(a, b))
                gestureList.push_back(std::make_unique<PinchGesture>(a.id, b.id, now));
        }
    }
    for (size_t i = 0; i < touchList.size(); ++i) {
        for (size_t j = i + 1; j < touchList.size(); ++j) {
            const TouchTracker &a = *touchList[i], &b = *touchList[j];
            if (a.released || b.released || !a.Latest() || !b.Latest()) continue;
            if (!PairTaken(KIND_ROTATE, a.id, b.id) && RotationStarts(a, b, now))
                gestureList.push_back(std::make_unique<RotateGesture>(a.id, b.id, now));
        }
    }
}

void ClearEvents()
{
    for (QueuedEvent& e : eventList)
        if (e.map >= 0) DsMap_Destroy(e.map);
    eventList.clear();
}

void FireEvents()
{
    for (const QueuedEvent& e : eventList) {
        EventDataMap = e.map;
        const uint64_t pass = EventPass_Begin();
        for (int32_t instanceId : e.instances) {
            CInstance* instance = InstanceId_Lookup(instanceId);
            if (!instance || !instance->Usable() || instance->creationStamp > pass) continue;
            Instance_PerformEvent(instance, instance, EVENT_GESTURE, e.type);
        }
        int32_t count = 0;
        const int32_t* objects = ObjectEventList_Items(EVENT_GESTURE, GLOBAL_GESTURE_OFFSET + e.type, &count);
        for (int32_t k = 0; k < count; ++k) {
            for (ObjectInstanceNode* node = Object_OwnHead(Object_Get(objects[k])); node;) {
                ObjectInstanceNode* next = node->next;
                CInstance* instance = node->instance;
                if (instance->Usable() && instance->creationStamp <= pass)
                    Instance_PerformEvent(instance, instance, EVENT_GESTURE, GLOBAL_GESTURE_OFFSET + e.type);
                node = next;
            }
        }
    }
    EventDataMap = -1;
}

// Times are given in seconds and kept in whole microseconds.
template <int64_t GestureSettings::*Field>
void SetTime(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // Truncated as script reals are: a time too long for 64 bits is the most negative one.
    GestureSetting.*Field = Real_TruncateToInt64(VTGR(args, 0) * 1000000.0);
}

template <int64_t GestureSettings::*Field>
void GetTime(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(double(GestureSetting.*Field) / 1000000.0);
}

template <float GestureSettings::*Field>
void SetFloat(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    GestureSetting.*Field = VTGF(args, 0);
}

template <float GestureSettings::*Field>
void GetFloat(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(GestureSetting.*Field);
}

void SetTapCount(RValue&, CInstance*, CInstance*, int, RValue* args) { GestureSetting.tapCount = VTGB(args, 0) ? 1 : 0; }
void GetTapCount(RValue& result, CInstance*, CInstance*, int, RValue*) { result = Value_Real(GestureSetting.tapCount ? 1 : 0); }

}  // namespace

void Gesture_RegisterFunctions()
{
    // Only games of the layer format have gestures to set up.
    if (!LayersMode) return;
    using G = GestureSettings;
    Code_Function_Register("gesture_drag_time", SetTime<&G::dragTime>, 1, 0);
    Code_Function_Register("gesture_drag_distance", SetFloat<&G::dragDistance>, 1, 0);
    Code_Function_Register("gesture_flick_speed", SetFloat<&G::flickSpeed>, 1, 0);
    Code_Function_Register("gesture_double_tap_time", SetTime<&G::doubleTapTime>, 1, 0);
    Code_Function_Register("gesture_double_tap_distance", SetFloat<&G::doubleTapDistance>, 1, 0);
    Code_Function_Register("gesture_pinch_distance", SetFloat<&G::pinchDistance>, 1, 0);
    Code_Function_Register("gesture_pinch_angle_towards", SetFloat<&G::pinchAngleTowards>, 1, 0);
    Code_Function_Register("gesture_pinch_angle_away", SetFloat<&G::pinchAngleAway>, 1, 0);
    Code_Function_Register("gesture_rotate_time", SetTime<&G::rotateTime>, 1, 0);
    Code_Function_Register("gesture_rotate_angle", SetFloat<&G::rotateAngle>, 1, 0);
    Code_Function_Register("gesture_tap_count", SetTapCount, 1, 0);
    Code_Function_Register("gesture_get_drag_time", GetTime<&G::dragTime>, 0, 0);
    Code_Function_Register("gesture_get_drag_distance", GetFloat<&G::dragDistance>, 0, 0);
    Code_Function_Register("gesture_get_flick_speed", GetFloat<&G::flickSpeed>, 0, 0);
    Code_Function_Register("gesture_get_double_tap_time", GetTime<&G::doubleTapTime>, 0, 0);
    Code_Function_Register("gesture_get_double_tap_distance", GetFloat<&G::doubleTapDistance>, 0, 0);
    Code_Function_Register("gesture_get_pinch_distance", GetFloat<&G::pinchDistance>, 0, 0);
    Code_Function_Register("gesture_get_pinch_angle_towards", GetFloat<&G::pinchAngleTowards>, 0, 0);
    Code_Function_Register("gesture_get_pinch_angle_away", GetFloat<&G::pinchAngleAway>, 0, 0);
    Code_Function_Register("gesture_get_rotate_time", GetTime<&G::rotateTime>, 0, 0);
    Code_Function_Register("gesture_get_rotate_angle", GetFloat<&G::rotateAngle>, 0, 0);
    Code_Function_Register("gesture_get_tap_count", GetTapCount, 0, 0);
}

void Gesture_ProcessStepAt(int64_t now)
{
    // Gestures are recognised only for games in the layer format.
    if (!LayersMode) return;
    ClearEvents();
    DpiX = Display_GetDpiX();
    DpiY = Display_GetDpiY();
    // A display that reports no density would make every inch distance infinite or NaN.
    if (!(DpiX > 0)) DpiX = 96.0;
    if (!(DpiY > 0)) DpiY = 96.0;
    SampleTouches(now);
    // A gesture made during the pass (a tap after its press) is appended and
    // runs in the same pass.
    for (size_t i = 0; i < gestureList.size(); ++i) {
        Gesture* gesture = gestureList[i].get();
        gesture->Update(now, gestureList);
        gesture->lastTime = now;
    }
    FireEvents();
    std::erase_if(gestureList, [](const std::unique_ptr<Gesture>& g) { return g->state == -1; });
    for (int32_t device = 0; device <= 9; ++device) {
        if (!FingerDown(device)) continue;
        bool used = false;
        for (const std::unique_ptr<Gesture>& g : gestureList) used |= g->UsesDevice(device);
        if (!used) gestureList.push_back(std::make_unique<UnknownGesture>(device, now, FingerPosition(device)));
    }
    StartTwoFingerGestures(now);
}

void Gesture_ProcessStep() { Gesture_ProcessStepAt(Timing_GetMicros()); }

void Gesture_Reset()
{
    ClearEvents();
    gestureList.clear();
    touchList.clear();
    EventDataMap = -1;
}

int32_t Gesture_QueuedEventCount() { return int32_t(eventList.size()); }

void Gesture_QueuedEvent(int32_t index, int32_t* type, int32_t* map)
{
    *type = eventList[size_t(index)].type;
    *map = eventList[size_t(index)].map;
}

std::vector<int32_t> Gesture_QueuedEventInstances(int32_t index)
{
    return eventList[size_t(index)].instances;
}
