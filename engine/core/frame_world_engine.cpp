// The room's instances and their events as the frame renderer and the views
// see them. Backgrounds, tiles, sprites, particles, layers and the cursor
// sprite keep the renderer's neutral answers until their modules supply them.
#include "engine/core/frame_world_engine.h"

#include "engine/core/event_context.h"
#include "engine/core/event_dispatch.h"
#include "engine/core/instance.h"
#include "engine/core/neighbour_services.h"
#include "engine/core/object.h"
#include "engine/core/room.h"
#include "engine/core/room_switch.h"
#include "engine/core/script.h"
#include "engine/graphics/frame_world.h"

namespace {

class EngineFrameWorld final : public FrameWorld {
public:
    // The room list runs from the lowest depth up; drawing starts at the
    // highest depth.
    CInstance* DrawListFirst() override { return ActiveRoom ? ActiveRoom->activeTail : nullptr; }
    CInstance* DrawListNext(CInstance* instance) override { return instance->roomPrevious; }
    bool IsDrawable(CInstance* instance) override
    {
        return !instance->destroyed && !instance->deactivated && instance->visible;
    }
    double Depth(CInstance* instance) override { return instance->depth; }
    bool HandlesEvent(CInstance* instance, int32_t type, int32_t subtype) override
    {
        return instance->object && instance->object->HasEventInherited(type, subtype);
    }
    void PerformEvent(CInstance* instance, int32_t type, int32_t subtype) override
    {
        Instance_PerformEvent(instance, instance, type, subtype);
    }
    bool FollowTarget(int32_t target, double* x, double* y) override
    {
        CInstance* found = nullptr;
        if (target > 99999) {
            found = InstanceIdMap_Get().Find(target);
            if (found && !found->Usable()) found = nullptr;
        } else {
            for (ObjectInstanceNode* node = Object_FamilyHead(Object_Get(target)); node && !found; node = node->next)
                if (node->instance->Usable()) found = node->instance;
        }
        if (!found) return false;
        if (found->bboxDirty) Compute_BoundingBox(found, true);
        *x = found->x;
        *y = found->y;
        return true;
    }
    void RunCameraScript(int32_t script, int32_t cameraId) override
    {
        if (script == -1) return;
        const int32_t savedObject = EventObject;
        EventObject = cameraId;
        RValue result = Value_Undefined();
        Script_Run(script, CameraScriptInstance, CameraScriptInstance, 0, &result, nullptr);
        Value_Clear(&result);
        EventObject = savedObject;
    }
};

EngineFrameWorld engineWorld;

}  // namespace

FrameWorld* EngineFrameWorld_Get() { return &engineWorld; }
