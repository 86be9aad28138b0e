#include "engine/physics/collision_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/value_convert.h"
#include "engine/world/collision_tree.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/run_commands.h"
#include "engine/world/room_switch.h"

namespace {

// Visits the instances a target names until the visitor answers false.
template <typename F>
void ForEachOfTarget(int32_t target, F&& visit)
{
    if (target == TARGET_ALL) {
        if (!ActiveRoom) return;
        for (CInstance* i = ActiveRoom->activeHead; i;) {
            CInstance* next = i->roomNext;
            if (!visit(i)) return;
            i = next;
        }
    } else if (target >= TARGET_FIRST_INSTANCE_ID) {
        if (CInstance* i = InstanceIdMap_Get().Find(target)) visit(i);
    } else {
        for (ObjectInstanceNode* node = Object_FamilyHead(Object_Get(target)); node;) {
            ObjectInstanceNode* next = node->next;
            if (!visit(node->instance)) return;
            node = next;
        }
    }
}

// Rounded down and truncated as script reals are: not a number or a bound too
// large for an integer is the most negative.
int32_t Floor(float v) { return Real_TruncateToInt32(std::floor(double(v))); }

// The tree's search box of a rectangle: its integer bounds, smaller corner first.
InstanceBox AreaOf(float x1, float y1, float x2, float y2)
{
    return InstanceBox{Floor(std::min(x1, x2)), Floor(std::min(y1, y2)), Floor(std::max(x1, x2)),
                       Floor(std::max(y1, y2))};
}

template <bool (CInstance::*Collides)(float, float, float, float, bool), bool (*Callback)(CInstance*, void*)>
CInstance* ShapeQuery(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                      bool notMe)
{
    if (notMe && caller && target == caller->id) return nullptr;
    switch (RunCmd_QueryMode(target, nullptr)) {
    case -1:
        return nullptr;
    case 1: {
        CollisionTree_Update();
        CollisionQueryState saved = CollisionQuery;
        CollisionQuery = {};
        CollisionQuery.target = target;
        CollisionQuery.instance = caller;
        CollisionQuery.exclude = notMe;
        CollisionQuery.excluded = caller;
        CollisionQuery.x1 = x1;
        CollisionQuery.y1 = y1;
        CollisionQuery.x2 = x2;
        CollisionQuery.y2 = y2;
        CollisionQuery.precise = precise;
        CollisionTree_Query(AreaOf(x1, y1, x2, y2), Callback, nullptr);
        CInstance* found = CollisionQuery.result;
        CollisionQuery = saved;
        return found;
    }
    default: {
        CInstance* found = nullptr;
        ForEachOfTarget(target, [&](CInstance* i) {
            if (!i->Usable() || (notMe && i == caller)) return true;
            if (!(i->*Collides)(x1, y1, x2, y2, precise)) return true;
            found = i;
            return false;
        });
        return found;
    }
    }
}

// Moves the instance to (x, y) for a test and back afterwards.
class Placed {
public:
    Placed(CInstance* instance, float x, float y) : instance(instance), oldX(instance->x), oldY(instance->y)
    {
        instance->SetPosition(x, y);
        if (instance->bboxDirty) Compute_BoundingBox(instance, true);
    }
    ~Placed() { instance->SetPosition(oldX, oldY); }
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;

    InstanceBox Area() const
    {
        return InstanceBox{std::min(instance->bbox_left, instance->bbox_right),
                           std::min(instance->bbox_top, instance->bbox_bottom),
                           std::max(instance->bbox_left, instance->bbox_right),
                           std::max(instance->bbox_top, instance->bbox_bottom)};
    }

private:
    CInstance* instance;
    float oldX, oldY;
};

// Empty (any instance) or free (solid instances only) at (x, y).
bool PlaceClear(CInstance* instance, float x, float y, bool solidOnly)
{
    if (!instance) return true;   // no caller to place: nothing can meet it
    Placed placed(instance, x, y);
    if (CollisionTree_Enabled()) {
        CollisionTree_Update();
        CollisionQueryState saved = CollisionQuery;
        CollisionQuery = {};
        CollisionQuery.instance = instance;
        CollisionQuery.placeFree = true;
        CollisionTree_Query(placed.Area(), solidOnly ? QueryCallback_PlaceFree : QueryCallback_PlaceMeeting, nullptr);
        bool clear = CollisionQuery.placeFree;
        CollisionQuery = saved;
        return clear;
    }
    bool clear = true;
    ForEachOfTarget(TARGET_ALL, [&](CInstance* i) {
        if (i == instance || !i->Usable() || (solidOnly && !i->solid)) return true;
        if (!Collision_Instance(i, instance, true)) return true;
        clear = false;
        return false;
    });
    return clear;
}

}  // namespace

CInstance* Collision_Rectangle(CInstance* instance, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notMe)
{
    return ShapeQuery<&CInstance::CollidesRectangle, QueryCallback_Rectangle>(instance, x1, y1, x2, y2, target,
                                                                               precise, notMe);
}

CInstance* Collision_Line(CInstance* instance, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                          bool notMe)
{
    // The tree is searched over the segment from its left end to its right end.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    return ShapeQuery<&CInstance::CollidesLine, QueryCallback_Line>(instance, x1, y1, x2, y2, target, precise, notMe);
}

CInstance* Collision_InstancePlace(CInstance* instance, float x, float y, int32_t target)
{
    if (!instance) return nullptr;   // no caller to place: nothing can meet it
    int32_t mode = RunCmd_QueryMode(target, nullptr);
    if (mode == -1) return nullptr;
    Placed placed(instance, x, y);
    if (mode == 1) {
        CollisionTree_Update();
        CollisionQueryState saved = CollisionQuery;
        CollisionQuery = {};
        CollisionQuery.target = target;
        CollisionQuery.instance = instance;
        CollisionTree_Query(placed.Area(), QueryCallback_InstanceMeeting, nullptr);
        CInstance* found = CollisionQuery.result;
        CollisionQuery = saved;
        return found;
    }
    CInstance* found = nullptr;
    ForEachOfTarget(target, [&](CInstance* i) {
        if (i == instance || !i->Usable() || !Collision_Instance(i, instance, true)) return true;
        found = i;
        return false;
    });
    return found;
}

bool Collision_PlaceMeeting(CInstance* instance, int32_t target, float x, float y)
{
    return Collision_InstancePlace(instance, x, y, target) != nullptr;
}

bool Collision_PlaceEmpty(CInstance* instance, float x, float y) { return PlaceClear(instance, x, y, false); }

bool Collision_PlaceFree(CInstance* instance, float x, float y) { return PlaceClear(instance, x, y, true); }
