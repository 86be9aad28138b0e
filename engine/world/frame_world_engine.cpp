// The room's instances and their events as the frame renderer and the views
// see them, with their sprites, the room's backgrounds and tiles, and the
// particle systems among them by depth, and the room's layers, and the
// cursor sprite.
#include "engine/world/frame_world_engine.h"

#include <cmath>

#include "engine/assets/background.h"
#include "engine/assets/layers.h"
#include "engine/assets/sprite.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/window.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/transforms.h"
#include "engine/physics/particle_systems.h"
#include "engine/runtime/event_context.h"
#include "engine/world/archive.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/layer_drawing.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_state_check.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_globals.h"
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
        if (!instance->object) return false;
        // The draw stages ask this of every instance for every draw event:
        // the resolved handlers answer it (a collision's would also search
        // the other object's parents, which the object's own test does not).
        if (type == EVENT_COLLISION) return instance->object->HasEventInherited(type, subtype);
        return Object_FindEventHandler(instance->object->index, type, subtype, nullptr) != nullptr;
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
    void DrawDefault(CInstance* instance) override
    {
        CSprite* sprite = Sprite_FromIndex(instance->sprite_index);
        if (!sprite) return;
        int32_t frame = instance->ImageFrame();
        if (instance->image_xscale == 1.0f && instance->image_yscale == 1.0f && instance->image_angle == 0.0f &&
            (instance->image_blend & 0xFFFFFF) == 0xFFFFFF && instance->image_alpha == 1.0f)
            sprite->DrawAt(frame, instance->x, instance->y);
        else
            sprite->DrawTransformed(frame, instance->x, instance->y, instance->image_xscale, instance->image_yscale,
                                    instance->image_angle, instance->image_blend, instance->image_alpha);
    }

    double ParticleMaxDrawDepth() override { return Particle_MaxDrawDepth(); }
    double ParticleNextDrawDepth(double depth) override { return Particle_NextDrawDepth(depth); }
    void ParticleDrawAtDepth(double depth) override { Particle_DrawAtDepth(depth); }

    int32_t LayerCount() override
    {
        return ActiveRoom && ActiveRoom->layers ? ActiveRoom->layers->count : 0;
    }
    void DrawLayers(const CullRectangle& cull) override { Render_DrawLayers(cull); }
    bool DrawEventLayers(const CullRectangle& cull, int32_t type, int32_t subtype, bool clear) override
    {
        return Render_DrawEventLayers(cull, type, subtype, clear);
    }

    void DrawWalk(int32_t type, int32_t subtype, bool begins) override { RoomState_DrawWalk(type, subtype, begins); }

    bool BackgroundExists(int32_t index) override { return Background_IsValid(index); }

    void DrawBackgroundSlot(const RoomBackground& slot, const CullRectangle& cull) override
    {
        CBackgroundImage* image = Background_FromIndex(slot.index);
        if (!image) return;
        image->DrawRepeated(slot.x, slot.y, slot.xScale, slot.yScale, slot.tileH != 0, slot.tileV != 0,
                            float(cull.left), float(cull.top), float(cull.right - cull.left + 1),
                            float(cull.bottom - cull.top + 1), slot.blend, slot.alpha);
    }

    void DrawTile(const RoomTile& tile) override
    {
        if (!tile.visible) return;
        if (CBackgroundImage* image = Background_FromIndex(tile.background))
            image->DrawRegion(float(tile.sourceX), float(tile.sourceY), float(tile.width), float(tile.height), tile.x,
                              tile.y, tile.xScale, tile.yScale, tile.blend, tile.alpha);
    }

    bool HasCursorSprite() override { return Sprite_FromIndex(CursorSprite) != nullptr; }
    // At the live window position of the mouse, untransformed; the cursor's
    // own image index moves on one frame per drawn frame.
    void DrawCursorSprite() override
    {
        CSprite* sprite = Sprite_FromIndex(CursorSprite);
        if (!sprite) return;
        const int32_t frame = cursorImage;
        cursorImage = cursorImage == INT32_MAX ? 0 : cursorImage + 1;
        sprite->DrawTransformed(frame, float(LiveMouseX), float(LiveMouseY), 1, 1, 0, 0xFFFFFF, 1);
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

private:
    int32_t cursorImage = 0;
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
