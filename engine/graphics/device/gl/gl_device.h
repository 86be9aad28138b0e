// The OpenGL back end of the graphics device: OpenGL 2.1 compatibility
// (fixed function) with framebuffer objects. Every picture is drawn into a
// framebuffer object with y mirrored in the projection, so that row 0 of
// every surface is its top row as on the device it stands in for; the back
// buffer is such an object too and is copied to the window at present.
#pragma once

#include "engine/graphics/device/device.h"

struct OsWindow;

// Present waits for the renderer to finish the offscreen frame (on by
// default). Off, the frame is only flushed and drawn while the next is built;
// on llvmpipe that costs the main thread more time than the overlap saves,
// as its drawing threads take every core.
extern bool GLPresentFinishes;

// The platform (adapter and device factory) over a GL context made for the
// window (SDL) or offscreen (EGL surfaceless). Null when no context can be
// made; OS_GLLastError says why.
GraphicsPlatform* GLPlatform_Create(OsWindow* window);
