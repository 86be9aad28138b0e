// The room's instances and their events as the frame renderer and the views
// see them. Backgrounds, tiles, sprites, particles, layers and the cursor
// sprite keep the renderer's neutral answers until their modules supply them.
#include "engine/world/frame_world_engine.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/frame_world.h"
#include "engine/runtime/event_context.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/script.h"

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
        // With script objects the globals' object runs them; otherwise
        // nothing runs without the script instance.
        CInstance* self = ScriptObjectMode && GlobalObject ? static_cast<CInstance*>(GlobalObject)
                                                            : CameraScriptInstance;
        if (!self) return;
        const int32_t savedObject = EventObject;
        EventObject = cameraId;
        RValue result = Value_Undefined();
        Script_Run(script, self, self, 0, &result, nullptr);
        Value_Clear(&result);
        EventObject = savedObject;
    }
};

EngineFrameWorld engineWorld;

}  // namespace

CInstance* CameraScriptInstance = nullptr;

FrameWorld* EngineFrameWorld_Get() { return &engineWorld; }

void CameraScriptInstance_Create()
{
    CameraRegistry_CreateScriptInstance();
    // A private instance of no object at the origin.
    if (!CameraScriptInstance) CameraScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
}

void CameraScriptInstance_Delete()
{
    CameraRegistry_FreeScriptInstance();
    delete CameraScriptInstance;
    CameraScriptInstance = nullptr;
}
