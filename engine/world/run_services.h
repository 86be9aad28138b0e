// What the frame tick, the game step, the event stages and room switching ask
// of the graphics, audio, input, platform, physics, particle, layer, time-line,
// network and profiler subsystems, gathered in one table. Each subsystem (or
// the start-up that links it) installs its entries; an entry left empty is a
// neutral stand-in: frames succeed without a window, no sound plays, no key
// is ever down, no time line exists. So the loop runs headless and in tests,
// which install fakes of their own.
#pragma once

#include <cstdint>

struct CInstance;
class CRoomData;
struct CRoomLayer;

// One joystick as the joystick stage reads it (joyGetPosEx: axes 0..65535).
struct JoystickState {
    uint32_t x, y;
    uint32_t buttons;  // bit n - 1: button n held
};

struct RunServices {
    // ---- Graphics ----
    bool (*frameBegin)();
    bool (*frameEnd)(bool present);
    // Shows the frame the last frameEnd presented if that is still owed
    // (the window's swap): the tick calls it before it sleeps.
    void (*framePresentComplete)();
    void (*drawFrame)();                   // the Draw stage: views, instances by depth, GUI
    void (*reapplyGpuState)();
    void (*windowApplyPendingSize)();      // display reset countdown above 1
    void (*displayResetDevice)();          // countdown exactly 1
    int32_t* displayResetCountdown;        // the window module's countdown, null when none
    void (*renderFitToRoomViews)();
    void (*setCursor)(int32_t cursor);     // 0 default, -1 none
    void (*textureFilterAll)(bool interpolate);
    void (*textResetState)();
    void (*gpuStateInit)();
    // Overlay frame-bar sections of the debug overlay.
    void (*overlaySectionBegin)(const char* name, uint32_t colour);
    void (*overlaySectionEnd)();
    // Corners of a view's camera rectangle in room space (left-top, right-top,
    // right-bottom, left-bottom as x, y pairs); false without a camera.
    bool (*viewCameraCorners)(int32_t cameraId, float corners[8]);
    // The back buffer at the display size as 32-bit pixels (a memory-manager
    // block the caller frees; null when it cannot be read), and a PNG writer.
    uint32_t* (*screenReadPixels)(int32_t* width, int32_t* height);
    bool (*pngWriteFile)(const char* file, const uint32_t* pixels, int32_t width, int32_t height);

    // ---- Audio ----
    void (*soundUpdateFrame)();
    void (*audioStopAll)();

    // ---- Input and window ----
    void (*ioUpdate)();
    void (*ioClear)();
    void (*ioDrawVirtualButtons)();
    void (*ioClearVirtualButtons)();
    bool (*keyDown)(int32_t key);          // key codes 0..255
    bool (*keyPressed)(int32_t key);
    bool (*keyReleased)(int32_t key);
    bool (*mouseDown)(int32_t button);     // buttons 1..3 of device 0
    bool (*mousePressed)(int32_t button);
    bool (*mouseReleased)(int32_t button);
    bool (*wheelUp)();
    bool (*wheelDown)();
    bool (*mouseRoomPosition)(double* x, double* y);  // device 0 in room space
    bool (*joystickRead)(int32_t pad, JoystickState* out);  // pads 0 and 1; false: not connected
    void (*gamepadPostDiscoveredForAll)();
    void (*gestureProcessStep)();
    bool (*windowActive)();                // the game window is the active one
    bool windowHidden;                     // the mouse stage runs only while clear

    // ---- Platform, network, store, debugger ----
    void (*platformStep)();
    void (*usageReportStep)();            // after the Draw section; sends at most once per process
    void (*networkPollAll)();
    void (*steamUpdate)();
    void (*debugFrameUpdate)();
    bool (*debuggerWantsWait)();
    void (*extensionCallbacksRun)();
    void (*httpPollThreads)();
    bool (*extensionRunInit)();
    bool (*extensionRunFinal)();

    // ---- Physics, particles, layers, camera registry ----
    // One step of the room's physics world.
    void (*physicsWorldStep)(CRoomData* room, double speed, bool anyPath);
    void (*particlesUpdateAll)();
    void (*effectClear)();
    void (*particleAttachLayers)();
    void (*particleDetachLayers)();
    void (*layerBuildRoomStart)(CRoomData* room);
    void (*layerUnbuildRoom)(CRoomData* room);
    void (*layerAnimateRoom)(CRoomData* room, double fps);  // layer scrolling and element animation
    CRoomLayer* (*layerFindByName)(CRoomData* room, const char* name);  // names compared without case
    void (*cameraScriptInstanceCreate)();
    void (*cameraScriptInstanceDelete)();

    // ---- Time lines ----
    // Moments of a time line in time order; -1 when it does not exist.
    int32_t (*timeLineMomentCount)(int32_t timeLine);
    int32_t (*timeLineMomentTime)(int32_t timeLine, int32_t moment);
    // A moment's code: an odd value is (script index << 1) | 1, an even
    // non-zero value a CEvent; 0 none.
    uintptr_t (*timeLineMomentCode)(int32_t timeLine, int32_t moment);

    // ---- Saved games ----
    void (*gameLoadProcessQueued)();
    bool (*gameLoadFromFile)(const char* file);

    // ---- Profiler ----
    void (*profilerFrameBegin)();
    void (*profilerFrameEnd)();
    void (*profilerSectionBegin)(int32_t group, int32_t tag);
    void (*profilerSectionEnd)();
    void (*profilerStart)(const char* file, int32_t frames);
    int64_t (*profilerOwnFrameMicros)();  // the profiler's own time in the last frame
};

extern RunServices Run_Services;

// Empties every entry (the neutral stand-ins).
void RunServices_Reset();
// Fills the empty graphics entries with the graphics frame's own entry points
// and gives the renderer the engine's view of the room. Run_Start calls it
// when a graphics device exists.
void RunServices_InstallGraphics();

// Times one operation as a profiler section (group 6, the collision and
// drawing group, unless given), closed on every way out; nothing when no
// profiler is installed.
class ProfileSection {
public:
    explicit ProfileSection(int32_t tag, int32_t group = 6)
    {
        if (Run_Services.profilerSectionBegin && Run_Services.profilerSectionEnd) {
            Run_Services.profilerSectionBegin(group, tag);
            open = true;
        }
    }
    ~ProfileSection()
    {
        if (open) Run_Services.profilerSectionEnd();
    }
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

private:
    bool open = false;
};
