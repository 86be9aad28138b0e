// What the frame renderer, view following and camera scripts need of the
// room's instances, tiles, backgrounds, particles, layers and scripts. The
// world installs its implementation with Frame_SetWorld; without one
// the frame draws rooms with nothing in them.
#pragma once

#include <cstdint>

struct CInstance;
struct RoomTile;
struct RoomBackground;
struct CullRectangle;

class FrameWorld {
public:
    virtual ~FrameWorld() = default;

    // The room's instance draw list, already in depth order.
    virtual CInstance* DrawListFirst() { return nullptr; }
    virtual CInstance* DrawListNext(CInstance*) { return nullptr; }
    // Not flagged for destruction, not deactivated, visible.
    virtual bool IsDrawable(CInstance*) { return false; }
    virtual double Depth(CInstance*) { return 0.0; }
    // The instance's object or an ancestor handles the event.
    virtual bool HandlesEvent(CInstance*, int32_t /*type*/, int32_t /*subtype*/) { return false; }
    // Performs the event on the instance (self and other), the current
    // drawing instance set around the call.
    virtual void PerformEvent(CInstance*, int32_t /*type*/, int32_t /*subtype*/) {}
    // The default drawing of an instance without a Draw handler: its sprite,
    // untransformed when scale, angle, blend and alpha are the defaults.
    virtual void DrawDefault(CInstance*) {}

    // Legacy backgrounds and tiles.
    virtual bool BackgroundExists(int32_t /*index*/) { return false; }
    virtual void DrawBackgroundSlot(const RoomBackground&, const CullRectangle&) {}
    virtual void DrawTile(const RoomTile&) {}

    // Particle systems: depths from the highest down; -100,000,000 or less means none.
    virtual double ParticleMaxDrawDepth() { return -1.0e9; }
    virtual double ParticleNextDrawDepth(double) { return -1.0e9; }
    virtual void ParticleDrawAtDepth(double) {}

    // Rooms with layers (layer count above 0).
    virtual int32_t LayerCount() { return 0; }
    virtual void DrawLayers(const CullRectangle&) {}
    // Runs a draw event over the layers; clear: clears with the window colour
    // before the first instance performs it; returns true when that happened.
    virtual bool DrawEventLayers(const CullRectangle&, int32_t /*type*/, int32_t /*subtype*/, bool /*clear*/)
    {
        return false;
    }

    // A walk of the room's instances for one draw event (type 8, the
    // subtype), as it begins and as it ends: the rooms' invariant check
    // watches what each walk draws.
    virtual void DrawWalk(int32_t /*type*/, int32_t /*subtype*/, bool /*begins*/) {}

    // The instance a view or camera follows: an instance id above 99999 or
    // the first live instance of an object; its bounding box brought up to
    // date. False when there is none.
    virtual bool FollowTarget(int32_t /*target*/, double* /*x*/, double* /*y*/) { return false; }

    // Runs a script with no arguments for a camera (the event object set to
    // the camera id); nothing for -1.
    virtual void RunCameraScript(int32_t /*script*/, int32_t /*cameraId*/) {}

    // The cursor sprite: whether the cursor_sprite variable names an existing
    // sprite, and drawing it transformed at the live mouse position.
    virtual bool HasCursorSprite() { return false; }
    virtual void DrawCursorSprite() {}
};

void Frame_SetWorld(FrameWorld* world);
FrameWorld* Frame_World();
