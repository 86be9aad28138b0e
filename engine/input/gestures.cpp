#include "engine/input/gestures.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/timing.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/ds_map.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/runtime_services.h"

int32_t EventDataMap = -1;

GestureSettings GestureSetting = {160000, 0.1f, 2.0f, 100000, 0.1f, 0.1f, 45.0f, 45.0f, 160000, 5.0f, 1};

namespace {

// Only the mouse (device 0) is ever down here, so only the one-finger
// gestures can start; pinch and rotate need two fingers at once.
constexpr int32_t EVENT_GESTURE = 13;
constexpr int32_t GLOBAL_GESTURE_OFFSET = 64;
// The display's pixels per inch: distances and speeds are measured in inches.
constexpr double DPI = 96.0;

enum GestureKind : int32_t { KIND_UNKNOWN = 0, KIND_TAP = 1, KIND_DOUBLE_TAP = 2, KIND_DRAG = 3 };
enum : int32_t {
    EV_TAP = 0, EV_DOUBLE_TAP = 1, EV_DRAG_START = 2, EV_DRAGGING = 3, EV_DRAG_END = 4, EV_FLICK = 5,
};

struct Point {
    int32_t x = 0, y = 0;
    bool operator!=(const Point& o) const { return x != o.x || y != o.y; }
};

struct QueuedEvent {
    int32_t type;
    int32_t map;
    std::vector<int32_t> instances;
};

std::vector<QueuedEvent> eventList;
int32_t nextGestureId = 0;

double InchDistance(double dx, double dy) { return std::sqrt((dx / DPI) * (dx / DPI) + (dy / DPI) * (dy / DPI)); }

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

std::vector<std::unique_ptr<Gesture>> gestureList;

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
        for (int32_t id : e.instances) {
            CInstance* instance = InstanceId_Lookup(id);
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
    GestureSetting.*Field = int64_t(VTGR(args, 0) * 1000000.0);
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
        for (const std::unique_ptr<Gesture>& g : gestureList) used |= g->touch == device;
        if (!used) gestureList.push_back(std::make_unique<UnknownGesture>(device, now, FingerPosition(device)));
    }
}

void Gesture_ProcessStep() { Gesture_ProcessStepAt(Timing_GetMicros()); }

void Gesture_Reset()
{
    ClearEvents();
    gestureList.clear();
    EventDataMap = -1;
}

int32_t Gesture_QueuedEventCount() { return int32_t(eventList.size()); }

void Gesture_QueuedEvent(int32_t index, int32_t* type, int32_t* map)
{
    *type = eventList[size_t(index)].type;
    *map = eventList[size_t(index)].map;
}
