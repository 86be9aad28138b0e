// OpenGL contexts for the graphics device: an SDL2 context on an on-screen
// window, or an EGL surfaceless context (Mesa) when the window is offscreen.
// The device loads every GL entry point through OS_GLGetProcAddress.
#pragma once

#include <cstdint>

struct OsWindow;
struct OsGLContext;

// True when a context can be made for the window: SDL's GL for an on-screen
// window, an EGL display otherwise.
bool OS_GLAvailable(OsWindow* window);
// Makes a current GL 2.1 compatibility context; null on failure (the reason
// in OS_GLLastError).
OsGLContext* OS_GLContextCreate(OsWindow* window);
void OS_GLContextDestroy(OsGLContext* context);
void* OS_GLGetProcAddress(OsGLContext* context, const char* name);
bool OS_GLMakeCurrent(OsGLContext* context);
bool OS_GLIsOffscreen(const OsGLContext* context);
// Shows the window's default framebuffer (nothing offscreen).
void OS_GLSwapBuffers(OsGLContext* context);
void OS_GLSetSwapInterval(OsGLContext* context, int32_t interval);
// Size of the window's default framebuffer in pixels (0 x 0 offscreen): the
// window's size at this moment, asked of the window system.
void OS_GLDrawableSize(OsGLContext* context, int32_t* width, int32_t* height);
const char* OS_GLLastError();
