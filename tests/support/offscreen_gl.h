// Starts the graphics device on the offscreen OpenGL platform (EGL), as the
// GL tests and the drawing benchmarks need it. Header only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/surfaces.h"
#include "engine/os/gl_context.h"

// True when this machine can make an offscreen GL context at all.
inline bool OffscreenGL_Available()
{
    setenv("LAWNSIEGE_OFFSCREEN", "1", 0);
    return OS_GLAvailable(nullptr);
}

// Brings the device up offscreen at width x height with the given option
// flags; false when it could not.
inline bool OffscreenGL_Start(int32_t width, int32_t height, uint32_t optionFlags = 0)
{
    setenv("LAWNSIEGE_OFFSCREEN", "1", 0);
    Display_PlatformFactory = GLPlatform_Create;
    return GR_D3D_Init(nullptr, width, height, optionFlags);
}

// The window given the device's size first, then the device started: the
// device's drawing size is held to the window's, and a test before this one
// may have left another window size behind (keep it with ClientSizeKept).
inline bool OffscreenGL_StartInWindow(int32_t width, int32_t height)
{
    ClientWidth = width;
    ClientHeight = height;
    return OffscreenGL_Start(width, height);
}

// Stops the device and forgets the offscreen platform, and the application
// surface that went with the device, as a game's start forgets it: its size
// would size the next device's surface (a later test's pictures drawn at an
// earlier test's window size, then scaled to the window).
inline void OffscreenGL_Stop()
{
    Graphics_Shutdown();
    Display_PlatformFactory = nullptr;
    ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
    AppSurfaceWidth = AppSurfaceHeight = -1;
    AppSurfaceResizeWidth = AppSurfaceResizeHeight = -1;
    AppSurfaceResizePending = false;
    AppSurfaceBaseWidth = AppSurfaceBaseHeight = -1;
    AppSurfaceDrawEnabled = true;
}

// Gives the window's size back at scope end: a device started later in the
// same process is held to the window's size.
struct ClientSizeKept {
    const int32_t width = ClientWidth, height = ClientHeight;
    ~ClientSizeKept()
    {
        ClientWidth = width;
        ClientHeight = height;
    }
};
