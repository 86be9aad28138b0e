// The device side of the d3d_light_* built-ins: one material, the ambient
// colour and eight fixed-function lights.
#pragma once

#include <cstdint>

// colour: engine colour (red in the low byte).
void Light_DefineAmbient(uint32_t colour);
void Light_DefineDirection(int32_t light, float dx, float dy, float dz, uint32_t colour);
void Light_DefinePoint(int32_t light, float x, float y, float z, float range, uint32_t colour);
void Light_Enable(int32_t light, bool enable);
// After the view or projection changed: the device places lights itself.
void Light_OnViewChanged();
// Sends what was defined (also before the device existed) to a new or reset
// device; part of the GPU state restore.
void Light_Restore();
// A device released: the next one starts with no lights defined.
void Light_Forget();
