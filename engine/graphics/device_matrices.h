// The device's view, projection and world matrices and their products, the
// clear of the current targets, the device's fog capability, the frame clock
// read at the end of every frame, and the release of the device.
#pragma once

#include <cstdint>

#include "engine/graphics/matrix.h"

// view, projection, world, world x view, world x view x projection.
extern Matrix44 DeviceMatrices[5];
// While on, projections given to Matrix_Set are shifted by half a pixel.
extern bool HalfPixelOffset;
// Width and height of the current viewport (the half-pixel shift reads them).
extern int32_t ViewportSizeW, ViewportSizeH;

void Matrix_Get(int slot, Matrix44* out);
// The world matrix is stored and goes to the device at the next draw
// (Device_SyncWorld), and only when it differs from the one the device has.
void Matrix_Set(int slot, const Matrix44* in);
// Sends a world matrix unless the device has it already.
void Device_SendWorld(const Matrix44& world);
// Before a draw: gives the device the scripts' world matrix.
inline void Device_SyncWorld() { Device_SendWorld(DeviceMatrices[2]); }
// The device's world matrix is unknown (a new or reset device).
void Device_ForgetWorld();

// 1 table fog, 2 vertex fog, 0 neither.
int Device_FogSupport();
inline int Device_GetFogSupport() { return Device_FogSupport(); }
// colour: engine colour with alpha on top; flags: 1 target, 2 depth, 4 stencil.
void Device_Clear(uint32_t colour, float depth, uint32_t flags);

// Frame clock.
extern int64_t FrameClockFrequency;   // counts per second; 1000 = millisecond mode
extern int64_t FrameClockLast;
extern int64_t FrameClockDuration;    // last frame in counts
extern float FrameClockSeconds, FrameClockMillis;
extern int64_t FrameClockAccumulator;
extern int32_t FrameClockFrames;      // frames since the last whole second
extern int32_t FrameClockLastSecondFrames;
void FrameClock_Init();
void FrameClock_Update();

// Shutdown: pops every render target and releases the device and the platform.
void Device_Release();
