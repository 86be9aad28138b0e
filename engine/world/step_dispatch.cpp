#include "engine/world/step_dispatch.h"

#include <cmath>

#include "engine/assets/sprite.h"
#include "engine/base/launch_switches.h"
#include "engine/graphics/window_settings.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"

int32_t AsyncLoadMap = -1;
double MouseRoomX = 0.0, MouseRoomY = 0.0;
double MousePreviousRoomX = 0.0, MousePreviousRoomY = 0.0;
HTTP_REQ_CONTEXT* AsyncRequestList = nullptr;

namespace {

// -1 not yet known; 0 or 1 whether any object handles a joystick event.
int32_t joystickHandled = -1;
uint32_t joystickConnected = 0;  // bit 0 joystick 1, bit 1 joystick 2
bool joystickRepoll = true;

void ProfileBegin(int32_t tag)
{
    if (Run_Services.profilerSectionBegin) Run_Services.profilerSectionBegin(6, tag);
}

void ProfileEnd()
{
    if (Run_Services.profilerSectionEnd) Run_Services.profilerSectionEnd();
}

// Walks the own instances of every object of list (type, subtype) that are
// usable and older than the pass.
template <typename F>
void VisitList(int32_t type, int32_t subtype, uint64_t pass, F&& visit)
{
    int32_t count = 0;
    const int32_t* objects = ObjectEventList_Items(type, subtype, &count);
    for (int32_t k = 0; k < count; ++k) {
        for (ObjectInstanceNode* node = Object_OwnHead(Object_Get(objects[k])); node;) {
            ObjectInstanceNode* next = node->next;
            CInstance* instance = node->instance;
            if (instance->Usable() && instance->creationStamp <= pass) visit(instance);
            node = next;
        }
    }
}

// The common pass: the event on every instance of the list.
template <typename Filter>
void CommonPass(int32_t type, int32_t subtype, Filter&& wanted)
{
    const uint64_t pass = EventPass_Begin();
    VisitList(type, subtype, pass, [&](CInstance* instance) {
        if (wanted(instance)) Instance_PerformEvent(instance, instance, type, subtype);
    });
}

void CommonPass(int32_t type, int32_t subtype)
{
    CommonPass(type, subtype, [](CInstance*) { return true; });
}

bool HasSpriteOrMask(const CInstance* instance)
{
    return Sprite_FromIndex(instance->sprite_index) || Sprite_FromIndex(instance->mask_index);
}

void RefreshBox(CInstance* instance)
{
    if (instance->bboxDirty) Compute_BoundingBox(instance, true);
}

bool Held(int32_t button)
{
    const RunServices& s = Run_Services;
    return (s.mouseDown && s.mouseDown(button)) || (s.mousePressed && s.mousePressed(button));
}

void DispatchHeldButtons()
{
    bool any = false;
    for (int32_t button = 1; button <= 3; ++button) {
        if (!Held(button)) continue;
        any = true;
        Mouse_DispatchUnderCursor(button - 1);
        Mouse_DispatchGlobal(button + 49);
    }
    if (!any) Mouse_DispatchUnderCursor(3);
}

bool ListHolds(int32_t type, int32_t subtype, int32_t objectIndex)
{
    int32_t count = 0;
    const int32_t* objects = ObjectEventList_Items(type, subtype, &count);
    for (int32_t k = 0; k < count; ++k)
        if (objects[k] == objectIndex) return true;
    return false;
}

void DeliverAsync(int32_t subtype)
{
    if (subtype > 59) Async_DispatchEvent(subtype);
    if (AsyncLoadMap >= 0) DsMap_Destroy(AsyncLoadMap);
}

// ---- Views of the Other stage ----

struct ViewBounds {
    int32_t left, top, right, bottom;
    bool exact;          // corners hold the view's own rectangle
    float corners[8];    // x, y of four corners in order
    float orientation;   // +1 when the inner side of the edges is negative
};

bool MakeViewBounds(const RoomView& view, ViewBounds& b)
{
    b.exact = false;
    b.orientation = 1.0f;
    if (LayersMode) {
        if (!Run_Services.viewCameraCorners || !Run_Services.viewCameraCorners(view.cameraId, b.corners)) {
            b.left = b.top = b.right = b.bottom = 0;
            return true;
        }
        b.exact = true;
    } else if (view.angle <= 0.0001f) {
        b.left = int32_t(std::nearbyint(double(view.viewX)));
        b.top = int32_t(std::nearbyint(double(view.viewY)));
        b.right = int32_t(std::nearbyint(double(view.viewX) + view.viewW));
        b.bottom = int32_t(std::nearbyint(double(view.viewY) + view.viewH));
        return true;
    } else {
        const double hw = view.viewW / 2.0, hh = view.viewH / 2.0;
        const double cx = view.viewX + hw, cy = view.viewY + hh;
        const double theta = -double(view.angle) * M_PI / 180.0;
        const double s = std::sin(theta), c = std::cos(theta);
        const double offsets[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
        for (int k = 0; k < 4; ++k) {
            const double dx = offsets[k][0], dy = offsets[k][1];
            b.corners[2 * k] = float(cx + dx * c + dy * s);
            b.corners[2 * k + 1] = float(cy - dx * s + dy * c);
        }
        b.exact = true;
    }
    float minX = b.corners[0], maxX = b.corners[0], minY = b.corners[1], maxY = b.corners[1];
    for (int k = 1; k < 4; ++k) {
        minX = std::fmin(minX, b.corners[2 * k]);
        maxX = std::fmax(maxX, b.corners[2 * k]);
        minY = std::fmin(minY, b.corners[2 * k + 1]);
        maxY = std::fmax(maxY, b.corners[2 * k + 1]);
    }
    b.left = int32_t(minX);
    b.top = int32_t(minY);
    b.right = int32_t(maxX);
    b.bottom = int32_t(maxY);
    // A camera's transform may mirror the corners: orient the edges so their
    // inner side is negative either way.
    float area = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        area += b.corners[2 * k] * b.corners[2 * n + 1] - b.corners[2 * n] * b.corners[2 * k + 1];
    }
    // The view's own corners run with negative area in room coordinates (y
    // down), which puts the inner side of every edge at negative values.
    b.orientation = area <= 0.0f ? 1.0f : -1.0f;
    return true;
}

// The edge function of edge k for a point: negative on the inner side.
float EdgeValue(const ViewBounds& b, int k, float qx, float qy)
{
    const int n = (k + 1) % 4;
    const float px = b.corners[2 * k], py = b.corners[2 * k + 1];
    const float ex = b.corners[2 * n] - px, ey = b.corners[2 * n + 1] - py;
    return b.orientation * (ex * (qy - py) - ey * (qx - px));
}

bool PointOutsideExact(const ViewBounds& b, float x, float y)
{
    for (int k = 0; k < 4; ++k)
        if (EdgeValue(b, k, x, y) > 0.0f) return true;
    return false;
}

// With the outer box test passed, the view's edges are the remaining
// separating axes: separated when some edge has every box corner outside.
void BoxAgainstView(const ViewBounds& b, const CInstance* i, bool& separated, bool& inside)
{
    const float qx[4] = {float(i->bbox_left), float(i->bbox_right), float(i->bbox_right), float(i->bbox_left)};
    const float qy[4] = {float(i->bbox_top), float(i->bbox_top), float(i->bbox_bottom), float(i->bbox_bottom)};
    separated = false;
    inside = true;
    for (int k = 0; k < 4; ++k) {
        bool someInner = false;
        for (int c = 0; c < 4; ++c) {
            const float v = EdgeValue(b, k, qx[c], qy[c]);
            if (v < 0.0f) someInner = true;
            if (v > 0.0f) inside = false;
        }
        if (!someInner) separated = true;
    }
}

bool BoxMissesBounds(const CInstance* i, const ViewBounds& b)
{
    return i->bbox_right < b.left || i->bbox_left > b.right || i->bbox_bottom < b.top || i->bbox_top > b.bottom;
}

void ViewPasses(int32_t v, const ViewBounds& b)
{
    CommonPass(EVENT_OTHER, EV_OTHER_OUTSIDE_VIEW0 + v, [&](CInstance* i) {
        if (!HasSpriteOrMask(i)) {
            if (i->x < b.left || i->x > b.right || i->y < b.top || i->y > b.bottom) return true;
            return b.exact && PointOutsideExact(b, i->x, i->y);
        }
        RefreshBox(i);
        if (BoxMissesBounds(i, b)) return true;
        if (!b.exact) return false;
        bool separated, inside;
        BoxAgainstView(b, i, separated, inside);
        return separated;
    });
    CommonPass(EVENT_OTHER, EV_OTHER_BOUNDARY_VIEW0 + v, [&](CInstance* i) {
        if (!HasSpriteOrMask(i)) return false;
        RefreshBox(i);
        if (BoxMissesBounds(i, b)) return false;
        if (!b.exact)
            return !(i->bbox_left > b.left && i->bbox_top > b.top && i->bbox_right < b.right && i->bbox_bottom < b.bottom);
        bool separated, inside;
        BoxAgainstView(b, i, separated, inside);
        return !separated && !inside;
    });
}

}  // namespace

// ---- Step and alarms ---------------------------------------------------------------------

void HandleStep(int32_t subtype)
{
    ProfileBegin(4);
    CommonPass(EVENT_STEP, subtype);
    ProfileEnd();
}

void HandleAlarm()
{
    ProfileBegin(8);
    const uint64_t pass = EventPass_Begin();
    for (int32_t alarm = 0; alarm < 12; ++alarm)
        VisitList(EVENT_ALARM, alarm, pass, [&](CInstance* instance) {
            if (instance->alarm[alarm] < 0) return;
            if (--instance->alarm[alarm] == 0) Instance_PerformEvent(instance, instance, EVENT_ALARM, alarm);
        });
    ProfileEnd();
}

// ---- Time lines ----------------------------------------------------------------------------

void TimeLine_StepAll()
{
    const RunServices& s = Run_Services;
    if (!ActiveRoom || !s.timeLineMomentCount || !s.timeLineMomentTime) return;
    const uint64_t pass = EventPass_Begin();
    for (CInstance* instance = ActiveRoom->activeHead; instance;) {
        CInstance* next = instance->roomNext;
        const int32_t line = instance->timeline_index;
        if (!instance->Usable() || instance->creationStamp > pass || !instance->timeline_running || line < 0) {
            instance = next;
            continue;
        }
        const int32_t moments = s.timeLineMomentCount(line);
        if (moments < 1) {
            instance = next;
            continue;
        }
        auto firstAtOrAfter = [&](float t) {
            int32_t m = 0;
            while (m < moments && float(s.timeLineMomentTime(line, m)) < t) ++m;
            return m;
        };
        auto lastAtOrBefore = [&](float t) {
            int32_t m = moments - 1;
            while (m >= 0 && float(s.timeLineMomentTime(line, m)) > t) --m;
            return m;
        };
        const float v = instance->timeline_speed;
        const float p = instance->timeline_position;
        const float q = instance->timelinePositionPrevious;
        if (v == 0.0f) {
            for (int32_t m = firstAtOrAfter(q), end = firstAtOrAfter(p); m < end; ++m)
                TimeLine_PerformMoment(instance, instance, line, m);
        } else if (v > 0.0f) {
            for (int32_t m = firstAtOrAfter(p), end = firstAtOrAfter(p + v); m < end; ++m)
                TimeLine_PerformMoment(instance, instance, line, m);
        } else {
            for (int32_t m = lastAtOrBefore(p), end = firstAtOrAfter(p + v); m > end && m >= 0; --m)
                TimeLine_PerformMoment(instance, instance, line, m);
        }
        // A moment that moved the position keeps it.
        if (instance->timeline_position == p) instance->timeline_position = p + v;
        instance->timelinePositionPrevious = p;
        if (instance->timeline_loop) {
            // The last moment as it is now: a moment may have deleted
            // moments (itself among them) or cleared the line.
            const float last = float(s.timeLineMomentTime(line, s.timeLineMomentCount(line) - 1));
            if (v < 0.0f) {
                if (instance->timeline_position < 0.0f) instance->timeline_position = last;
            } else if (instance->timeline_position > last) {
                instance->timeline_position = 0.0f;
            }
        }
        instance = next;
    }
}

// ---- Keyboard --------------------------------------------------------------------------------

void Keyboard_DispatchKey(int32_t key) { CommonPass(EVENT_KEYBOARD, key); }
void Keyboard_DispatchPress(int32_t key) { CommonPass(EVENT_KEYPRESS, key); }
void Keyboard_DispatchRelease(int32_t key) { CommonPass(EVENT_KEYRELEASE, key); }

void Keyboard_HandleEvents()
{
    const RunServices& s = Run_Services;
    bool anyDown = false, anyPressed = false, anyReleased = false;
    for (int32_t key = 8; key <= 255; ++key) {
        const bool pressed = s.keyPressed && s.keyPressed(key);
        const bool down = pressed || (s.keyDown && s.keyDown(key));
        if (down) {
            anyDown = true;
            Keyboard_DispatchKey(key);
            if (pressed) {
                anyPressed = true;
                Keyboard_DispatchPress(key);
            }
        }
        if (s.keyReleased && s.keyReleased(key)) {
            anyReleased = true;
            Keyboard_DispatchRelease(key);
        }
    }
    Keyboard_DispatchKey(anyDown ? 1 : 0);
    Keyboard_DispatchPress(anyPressed ? 1 : 0);
    Keyboard_DispatchRelease(anyReleased ? 1 : 0);
}

// ---- Mouse ---------------------------------------------------------------------------------

void Mouse_DispatchUnderCursor(int32_t subtype)
{
    const float x = float(MouseRoomX), y = float(MouseRoomY);
    CommonPass(EVENT_MOUSE, subtype, [&](CInstance* i) { return i->CollidesPoint(x, y, true); });
}

void Mouse_DispatchGlobal(int32_t subtype) { CommonPass(EVENT_MOUSE, subtype); }

void Mouse_DispatchEnterLeave()
{
    const float x = float(MouseRoomX), y = float(MouseRoomY);
    const uint64_t statePass = EventPass_Begin();
    auto update = [&](CInstance* i) {
        const uint8_t state = i->CollidesPoint(x, y, true) ? MOUSE_STATE_OVER : MOUSE_STATE_OUTSIDE;
        const uint8_t change = uint8_t(state ^ (i->mouseState & 3));
        i->mouseState = uint8_t(state | change << 2);
    };
    VisitList(EVENT_MOUSE, 10, statePass, update);
    // An object in both lists has had its instances visited already.
    int32_t count = 0;
    const int32_t* leaving = ObjectEventList_Items(EVENT_MOUSE, 11, &count);
    for (int32_t k = 0; k < count; ++k) {
        if (ListHolds(EVENT_MOUSE, 10, leaving[k])) continue;
        for (ObjectInstanceNode* node = Object_OwnHead(Object_Get(leaving[k])); node;) {
            ObjectInstanceNode* next = node->next;
            if (node->instance->Usable() && node->instance->creationStamp <= statePass) update(node->instance);
            node = next;
        }
    }
    CommonPass(EVENT_MOUSE, 10, [](CInstance* i) {
        return (i->mouseState & 3) == MOUSE_STATE_OVER && ((i->mouseState >> 2) & MOUSE_STATE_OVER);
    });
    CommonPass(EVENT_MOUSE, 11, [](CInstance* i) {
        return (i->mouseState & 3) == MOUSE_STATE_OUTSIDE && ((i->mouseState >> 2) & MOUSE_STATE_OUTSIDE);
    });
}

void HandleMouse()
{
    const RunServices& s = Run_Services;
    if (s.windowHidden) return;
    ProfileBegin(9);
    if (s.gestureProcessStep) s.gestureProcessStep();
    MousePreviousRoomX = MouseRoomX;
    MousePreviousRoomY = MouseRoomY;
    if (!s.mouseRoomPosition || !s.mouseRoomPosition(&MouseRoomX, &MouseRoomY)) {
        MouseRoomX = Window_DeviceMouseRoomX(0);
        MouseRoomY = Window_DeviceMouseRoomY(0);
    }
    if (!LayersMode) DispatchHeldButtons();
    for (int32_t button = 1; button <= 3; ++button) {
        if (!s.mousePressed || !s.mousePressed(button)) continue;
        Mouse_DispatchUnderCursor(button + 3);
        Mouse_DispatchGlobal(12);
        Mouse_DispatchGlobal(button + 52);
    }
    if (LayersMode) DispatchHeldButtons();
    for (int32_t button = 1; button <= 3; ++button) {
        if (!s.mouseReleased || !s.mouseReleased(button)) continue;
        Mouse_DispatchUnderCursor(button + 6);
        Mouse_DispatchGlobal(13);
        Mouse_DispatchGlobal(button + 55);
    }
    Mouse_DispatchEnterLeave();
    if (s.wheelUp && s.wheelUp()) Mouse_DispatchGlobal(60);
    if (s.wheelDown && s.wheelDown()) Mouse_DispatchGlobal(61);
    ProfileEnd();
}

// ---- Joysticks ---------------------------------------------------------------------------

void Joystick_Reset()
{
    joystickHandled = -1;
    joystickConnected = 0;
    joystickRepoll = true;
}

void Joystick_PollConnected()
{
    joystickConnected = 0;
    JoystickState state;
    for (int32_t pad = 0; pad < 2; ++pad)
        if (Run_Services.joystickRead && Run_Services.joystickRead(pad, &state)) joystickConnected |= 1u << pad;
}

void Joystick_DispatchEvent(int32_t subtype) { CommonPass(EVENT_MOUSE, subtype); }

void Joystick_HandleEvents()
{
    if (DirectInputDisabled) return;
    if (joystickHandled < 0) {
        int32_t total = 0;
        for (int32_t subtype = 16; subtype <= 43; ++subtype) total += ObjectEventCounts[EVENT_MOUSE][subtype];
        joystickHandled = total > 0 ? 1 : 0;
    }
    if (joystickHandled == 0) return;
    if (joystickRepoll) {
        joystickRepoll = false;
        Joystick_PollConnected();
    }
    if (joystickConnected == 0) return;
    for (int32_t pad = 0; pad < 2; ++pad) {
        JoystickState state;
        if (!(joystickConnected & (1u << pad)) || !Run_Services.joystickRead || !Run_Services.joystickRead(pad, &state))
            continue;
        const int32_t base = pad == 0 ? 16 : 31;
        if (state.x < 20000) Joystick_DispatchEvent(base);
        if (state.x > 44000) Joystick_DispatchEvent(base + 1);
        if (state.y < 20000) Joystick_DispatchEvent(base + 2);
        if (state.y > 44000) Joystick_DispatchEvent(base + 3);
        for (int32_t button = 1; button <= 8; ++button)
            if (state.buttons & (1u << (button - 1))) Joystick_DispatchEvent(base + 4 + button);
    }
}

// ---- Other events ----------------------------------------------------------------------------

void HandleOther()
{
    ProfileBegin(10);
    CRoomData* room = ActiveRoom;
    if (!room) {
        ProfileEnd();
        return;
    }
    const double width = room->width, height = room->height;

    CommonPass(EVENT_OTHER, EV_OTHER_OUTSIDE, [&](CInstance* i) {
        bool inside;
        if (HasSpriteOrMask(i)) {
            RefreshBox(i);
            inside = i->bbox_right >= 0 && i->bbox_left <= width && i->bbox_bottom >= 0 && i->bbox_top <= height;
        } else {
            inside = i->x >= 0.0f && i->x <= width && i->y >= 0.0f && i->y <= height;
        }
        if (inside) {
            i->outside = 0;
            return false;
        }
        if (i->outside) return false;
        // Set before the event so an event that reads the flag sees it; the
        // event fires once per exit either way.
        i->outside = 1;
        return true;
    });

    CommonPass(EVENT_OTHER, EV_OTHER_BOUNDARY, [&](CInstance* i) {
        if (HasSpriteOrMask(i)) {
            RefreshBox(i);
            return !(i->bbox_left >= 0 && i->bbox_right <= width && i->bbox_top >= 0 && i->bbox_bottom <= height);
        }
        return i->x < 0.0f || i->x > width || i->y < 0.0f || i->y > height;
    });

    if (room->viewsEnabled) {
        for (int32_t v = 0; v < ROOM_VIEW_COUNT; ++v) {
            const RoomView* view = room->views[v];
            if (!view || !view->visible) continue;
            ViewBounds bounds;
            MakeViewBounds(*view, bounds);
            ViewPasses(v, bounds);
        }
    }
    ProfileEnd();
}

// ---- Asynchronous events ---------------------------------------------------------------------

void AsyncRequest_Add(HTTP_REQ_CONTEXT* request)
{
    DsMutexGuard lock;
    request->next = AsyncRequestList;
    AsyncRequestList = request;
}

int32_t HttpRequest_MakeProgressMap(HTTP_REQ_CONTEXT* request, void*, int32_t* mapId)
{
    *mapId = DsMap_CreateFromPairs(5, "id", double(request->id), nullptr, "status", 1.0, nullptr, "url", 0.0,
                                   request->url ? request->url : "", "contentLength", double(request->totalLength),
                                   nullptr, "sizeDownloaded", double(request->received), nullptr);
    return EV_OTHER_HTTP;
}

void Async_DispatchEvent(int32_t subtype)
{
    const bool dispatched = (subtype >= 60 && subtype <= 64) || subtype == 67 || (subtype >= 69 && subtype <= 75);
    if (!dispatched) return;
    const uint64_t pass = EventPass_Begin();
    VisitList(EVENT_OTHER, subtype, pass, [&](CInstance* instance) {
        PerformEvent(instance, instance, instance->object_index, EVENT_OTHER, subtype);
    });
}

void Async_ProcessQueues()
{
    const RunServices& s = Run_Services;
    if (s.extensionCallbacksRun) s.extensionCallbacksRun();
    if (s.httpPollThreads) s.httpPollThreads();

    DsMutexGuard lock;
    HTTP_REQ_CONTEXT* previous = nullptr;
    for (HTTP_REQ_CONTEXT* request = AsyncRequestList; request;) {
        HTTP_REQ_CONTEXT* next = request->next;
        if (!request->active) {
            previous = request;
            request = next;
            continue;
        }
        if (request->perStep) request->perStep(request);
        if (request->state == ASYNC_STATE_IN_PROGRESS) {
            if (request->resultBuilder) {
                AsyncLoadMap = -1;
                int32_t map = -1;
                const int32_t subtype = HttpRequest_MakeProgressMap(request, request->data, &map);
                AsyncLoadMap = map;
                DeliverAsync(subtype);
                AsyncLoadMap = -1;
            }
        } else if (request->state == ASYNC_STATE_COMPLETE) {
            if (previous)
                previous->next = next;
            else
                AsyncRequestList = next;
            AsyncLoadMap = -1;
            if (request->resultBuilder) {
                int32_t map = -1;
                const int32_t subtype = request->resultBuilder(request, request->data, &map);
                if (AsyncLoadMap < 0) AsyncLoadMap = map;
                DeliverAsync(subtype);
            }
            AsyncLoadMap = -1;
            if (request->cleanUp) request->cleanUp(request);
            delete request;
            // Handlers may have changed the list: start again from its head.
            previous = nullptr;
            request = AsyncRequestList;
            continue;
        }
        previous = request;
        request = next;
    }
}
