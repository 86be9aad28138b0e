// The graphics frame's entry points for the tick and the step, installed once
// a device exists, and the engine's view of the room for the renderer.
#include "engine/graphics/camera.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_timer.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/text.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/world/frame_world_engine.h"
#include "engine/world/run_services.h"

void RunServices_InstallGraphics()
{
    RunServices& s = Run_Services;
    if (!s.frameBegin) s.frameBegin = &Frame_Begin;
    if (!s.frameEnd) s.frameEnd = &Frame_End;
    if (!s.framePresentComplete) s.framePresentComplete = [] { Device_CompletePresent(); };
    if (!s.drawFrame) s.drawFrame = &Render_DrawFrame;
    if (!s.reapplyGpuState) s.reapplyGpuState = &GpuState_ReapplyAll;
    if (!s.gpuStateInit) s.gpuStateInit = &GpuState_Init;
    if (!s.textureFilterAll) s.textureFilterAll = &TexFilter_SetAll;
    if (!s.setCursor) s.setCursor = &Window_SetCursor;
    if (!s.renderFitToRoomViews) s.renderFitToRoomViews = &Render_FitToRoomViews;
    if (!s.windowApplyPendingSize) s.windowApplyPendingSize = &Window_ApplyPendingSize;
    if (!s.displayResetDevice) s.displayResetDevice = [] { Display_ResetDevice(); };
    if (!s.displayResetCountdown) s.displayResetCountdown = &DisplayResetCountdown;
    if (!s.textResetState) s.textResetState = &Text_ResetState;
    if (!s.overlaySectionBegin)
        s.overlaySectionBegin = [](const char* name, uint32_t colour) { FrameTimer_BeginSection(colour, name); };
    if (!s.overlaySectionEnd) s.overlaySectionEnd = &FrameTimer_EndSection;
    if (!s.viewCameraCorners) s.viewCameraCorners = &ViewCamera_GetCorners;
    if (!s.mouseRoomPosition)
        s.mouseRoomPosition = [](double* x, double* y) {
            int32_t roomX = 0, roomY = 0;
            Window_DeviceMouseToRoom(0, &roomX, &roomY);
            *x = roomX;
            *y = roomY;
            return true;
        };
    if (!s.windowActive) s.windowActive = &Window_IsActive;
    if (!s.cameraScriptInstanceCreate) s.cameraScriptInstanceCreate = &CameraScriptInstance_Create;
    if (!s.cameraScriptInstanceDelete) s.cameraScriptInstanceDelete = &CameraScriptInstance_Delete;
    // screen_save: the back buffer whole, written as RGBA bytes. A saved
    // screen is opaque whatever alpha the drawing left in the back buffer.
    if (!s.screenReadPixels)
        s.screenReadPixels = [](int32_t* width, int32_t* height) {
            *width = BackBufferWidth;
            *height = BackBufferHeight;
            uint32_t* pixels = Screen_ReadPixels(BackBufferWidth, BackBufferHeight, 0, 0, width, height);
            if (pixels)
                for (int64_t i = 0, n = int64_t{*width} * *height; i < n; ++i) pixels[i] |= 0xFF000000u;
            return pixels;
        };
    if (!s.pngWriteFile)
        s.pngWriteFile = [](const char* file, const uint32_t* pixels, int32_t width, int32_t height) {
            return write_png_file(file, reinterpret_cast<const uint8_t*>(pixels), width, height);
        };
    Frame_SetWorld(EngineFrameWorld_Get());
}
