// The OpenGL back end of the graphics device: OpenGL 2.1 compatibility
// (fixed function) with framebuffer objects. Every picture is drawn into a
// framebuffer object with y mirrored in the projection, so that row 0 of
// every surface is its top row as on the device it stands in for; the back
// buffer is such an object too and is copied to the window at present.
#pragma once

#include "engine/graphics/device/device.h"

struct OsWindow;

// Offscreen, a present waits for the renderer to finish the frame (on by
// default), so that frames never queue up; off, the frame is only flushed.
extern bool GLPresentFinishes;
// The wait a present owes (the window's swap, or offscreen the finish above)
// is left to CompletePresent, which the device does itself before the next
// frame draws, reads or changes its back buffer (on by default): the next
// frame's logic then runs while the renderer (llvmpipe's threads) draws this
// one. Off, Present waits at once.
extern bool GLPresentDefers;

// The platform (adapter and device factory) over a GL context made for the
// window (SDL) or offscreen (EGL surfaceless). Null when no context can be
// made; OS_GLLastError says why.
GraphicsPlatform* GLPlatform_Create(OsWindow* window);
