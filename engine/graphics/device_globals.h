// The one graphics device of the process and the facts about it that the
// graphics modules share.
#pragma once

#include <cstdint>

#include "engine/base/launch_switches.h"
#include "engine/graphics/device/device.h"

extern GraphicsPlatform* GfxPlatform;  // the adapter and device factory; null before start-up
extern GraphicsDevice* GfxDevice;      // the device; null when there is none
extern DeviceCaps GfxCaps;             // read once after the device is made
extern int32_t SceneDepth;             // 1 while a frame's scene is open
// ManualClearMode (clears draw a quad) and BatchManualClearMode (the batcher
// fills each submitted pool buffer) are switches of the command line.
extern int32_t MaxRenderTargets;       // simultaneous render targets, at most 4
extern int32_t BackBufferWidth, BackBufferHeight;
