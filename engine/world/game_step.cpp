// One game step: input and platform services, then the event stages in
// their fixed order with the deferred lists applied after each, motion,
// collisions, particles, drawing and background scrolling.
#include "engine/world/game_step.h"

#include <cmath>
#include <cstdint>

#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/base/timing.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/collision_stage.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/runtime_services.h"
#include "engine/world/step_dispatch.h"

int32_t StepCounter = 0;
bool DrawEventsEnabled = true;
int64_t DeltaTime = 0;
int64_t LastStepTime = 0;
int64_t FrameStartTime = 0;
int32_t TickSpeed = 60;
int64_t FrameWaitTime = 0;
int32_t FramesThisSecond = 0;
int32_t Fps = 0;
int64_t FpsSecondStart = 0;
int64_t WallClockSeconds = 0;
bool WaitingForDebugger = false;
bool TimingWaitEnabled = true;

namespace {

// A frame-bar section of the debug overlay; the one before is closed first.
struct OverlaySection {
    explicit OverlaySection(const char* name, uint32_t colour)
    {
        if (Run_Services.overlaySectionBegin) Run_Services.overlaySectionBegin(name, colour);
    }
    ~OverlaySection()
    {
        if (Run_Services.overlaySectionEnd) Run_Services.overlaySectionEnd();
    }
    OverlaySection(const OverlaySection&) = delete;
    OverlaySection& operator=(const OverlaySection&) = delete;
};

// Applies the deferred lists; true when the step must stop for a room change.
bool StageDone()
{
    UpdateActiveLists();
    return PendingRoomCode != -1;
}

// The stages of the Update section; false when a room change cut them short.
bool RunStages(bool anyTimeLine, bool anyPath)
{
    const RunServices& s = Run_Services;
    HandleStep(EV_STEP_BEGIN);
    if (StageDone()) return false;
    if (s.networkPollAll) s.networkPollAll();
    if (s.steamUpdate) s.steamUpdate();
    if (StageDone()) return false;
    if (anyTimeLine) TimeLine_StepAll();
    if (StageDone()) return false;
    HandleAlarm();
    if (StageDone()) return false;
    Keyboard_HandleEvents();
    if (StageDone()) return false;
    Joystick_HandleEvents();
    if (StageDone()) return false;
    HandleMouse();
    if (StageDone()) return false;
    HandleStep(EV_STEP_NORMAL);
    if (StageDone()) return false;
    const bool physicsStepped = HandleInstanceMovement(anyPath);
    if (StageDone()) return false;
    HandleOther();
    if (StageDone()) return false;
    Async_ProcessQueues();
    if (StageDone()) return false;
    // A physics world raises collision events inside its own step.
    if (!physicsStepped) {
        HandleCollision();
        if (StageDone()) return false;
    }
    HandleStep(EV_STEP_END);
    return !StageDone();
}

}  // namespace

void UpdateActiveLists()
{
    const RunServices& s = Run_Services;
    if (s.profilerSectionBegin) s.profilerSectionBegin(6, 7);
    if (DeferredActivationList.count > 0) {
        if (ActiveRoom) ActiveRoom->ApplyActivationChanges();
        DeferredActivationList.Clear();
    }
    if (DeferredObjectChangeList.count > 0) Room_ApplyObjectChanges();
    if (DeferredDepthList.count > 0) Room_ApplyDepthChanges();
    if (s.profilerSectionEnd) s.profilerSectionEnd();
}

void Room_ApplyObjectChanges()
{
    // Entries added meanwhile are applied too.
    for (int32_t k = 0; k < DeferredObjectChangeList.count; ++k) DeferredObjectChangeList.items[k]->ApplyObjectChange();
    DeferredObjectChangeList.Clear();
}

void Room_ApplyDepthChanges()
{
    // All unlinks before all inserts, so several changes in one stage sort right.
    // Only what the room's list held goes back into it: a placeholder instance
    // of the layer or camera scripts whose depth a script wrote is no room
    // instance, and put in the list it would be walked with the room's
    // instances and deleted with the room while its owner still holds it.
    if (ActiveRoom) {
        for (int32_t k = 0; k < DeferredDepthList.count; ++k) {
            CInstance*& instance = DeferredDepthList.items[k];
            if (!instance->deactivated && !RoomInstances_Unlink(ActiveRoom, instance)) instance = nullptr;
        }
        for (int32_t k = 0; k < DeferredDepthList.count; ++k) {
            CInstance* instance = DeferredDepthList.items[k];
            if (instance && !instance->deactivated) RoomInstances_InsertByDepth(ActiveRoom, instance);
        }
    }
    DeferredDepthList.Clear();
}

void Instance_AdvanceAnimation(CInstance* instance)
{
    // With layers the sprite's own playback speed scales the step: frames per
    // game frame (type 1) or frames per second of the game clock.
    CSprite* sprite = LayersMode ? Sprite_FromIndex(instance->sprite_index) : nullptr;
    if (!sprite) {
        instance->image_index += instance->image_speed;
    } else if (sprite->playbackSpeedType == 1) {
        instance->image_index += sprite->playbackSpeed * instance->image_speed;
    } else {
        double fps = MainGameClock.GetFPS();
        if (fps != 0.0) instance->image_index += float(double(sprite->playbackSpeed) / fps) * instance->image_speed;
    }
    const int32_t frames = instance->GetImageNumber();
    if (std::trunc(instance->image_index) >= frames) {
        instance->image_index -= float(frames);
        Instance_PerformEvent(instance, instance, EVENT_OTHER, EV_OTHER_ANIMATION_END);
    } else if (instance->image_index < 0.0f) {
        instance->image_index += float(frames);
        Instance_PerformEvent(instance, instance, EVENT_OTHER, EV_OTHER_ANIMATION_END);
    }
}

bool HandleInstanceMovement(bool anyPath)
{
    const RunServices& s = Run_Services;
    CRoomData* room = ActiveRoom;
    if (!room) return false;
    if (s.profilerSectionBegin) s.profilerSectionBegin(6, 5);
    if (room->physicsWorld && s.physicsWorldStep) {
        const double speed = LayersMode ? MainGameClock.GetFPS() : double(room->speed);
        s.physicsWorldStep(room, speed, anyPath);
        if (s.profilerSectionEnd) s.profilerSectionEnd();
        return true;
    }
    const uint64_t pass = EventPass_Begin();
    for (CInstance* instance = room->activeHead; instance;) {
        CInstance* next = instance->roomNext;
        instance->ApplyFriction();
        if (instance->AdvancePath() && instance->creationStamp <= pass)
            Instance_PerformEvent(instance, instance, EVENT_OTHER, EV_OTHER_END_OF_PATH);
        instance->SetPosition(float(double(instance->x) + double(instance->hspeed)),
                              float(double(instance->y) + double(instance->vspeed)));
        instance = next;
    }
    if (s.profilerSectionEnd) s.profilerSectionEnd();
    return false;
}

void DoAStep()
{
    const RunServices& s = Run_Services;
    const int64_t now = Timing_GetMicros();
    DeltaTime = now - LastStepTime;
    LastStepTime = now;
    {
        OverlaySection section("Garbage Collector", 0xff808080u);
        GC_CollectObjects(nullptr);
        if (s.reapplyGpuState) s.reapplyGpuState();
        if (s.gameLoadProcessQueued) s.gameLoadProcessQueued();
    }
    {
        OverlaySection section("IO&Vantoo", 0xff00ff00u);
        if (s.ioUpdate) s.ioUpdate();
        if (s.platformStep) s.platformStep();
    }
    // Paused while another window is in the foreground: input only.
    if ((GameOptions.flags & GAME_OPTION_PAUSE_INACTIVE) && s.windowActive && !s.windowActive()) return;

    {
        OverlaySection section("Update", 0xff0000ffu);
        bool anyTimeLine = false, anyPath = false;
        if (ActiveRoom) {
            for (CInstance* instance = ActiveRoom->activeHead; instance;) {
                CInstance* next = instance->roomNext;
                instance->xprevious = instance->x;
                instance->yprevious = instance->y;
                instance->path_positionprevious = instance->path_position;
                Instance_AdvanceAnimation(instance);
                anyTimeLine = anyTimeLine || instance->timeline_running;
                anyPath = anyPath || instance->path_index >= 0;
                instance = next;
            }
            ActiveRoom->AnimateLayerSprites();
        }
        if (!RunStages(anyTimeLine, anyPath)) return;
        if (s.particlesUpdateAll) s.particlesUpdateAll();
    }
    {
        OverlaySection section("Draw", 0xff00ffffu);
        if (ActiveRoom) ActiveRoom->RemoveDestroyedInstances();
        if (DrawEventsEnabled) {
            if (s.drawFrame) s.drawFrame();
            UpdateActiveLists();
        }
    }
    // Sent once per process when the game data enables the report.
    if (s.usageReportStep) s.usageReportStep();
    {
        OverlaySection section("Scroll", 0xff008080u);
        if (ActiveRoom) ActiveRoom->ScrollBackgrounds();
        UpdateActiveLists();
        // Mend: a loaded state may hold the largest int (an edited one, or one
        // saved after as many steps), and the step after it overflowed into
        // a negative count. The count stays at the largest.
        if (StepCounter < INT32_MAX) ++StepCounter;
    }
    Room_FreeReplaced();
}
