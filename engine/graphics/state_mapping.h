// The only place that turns the engine's render-state and sampler numbering
// into the device's: one cached value is sent, with its value translated.
#pragma once

#include <cstdint>

uint32_t Map_BlendFactor(uint32_t value);
uint32_t Map_CullMode(uint32_t value);
uint32_t Map_FillMode(uint32_t value);
uint32_t Map_ShadeMode(uint32_t value);
uint32_t Map_FogMode(uint32_t value);
uint32_t Map_CompareFunc(uint32_t value);
uint32_t Map_StencilOp(uint32_t value);

void GpuState_SendRender(int32_t id, uint32_t value);
void GpuState_SendSampler(uint32_t stage, int32_t valueId, uint32_t value);
void Device_EnableNormalize();

// What was last sent for z-test, fog and lighting, and the cull value (read
// by the primitive and model code).
extern bool SentZTest, SentFog, SentLighting;
extern uint32_t SentCullMode;

// Render and sampler states sent to the device since start (a statistic).
extern int64_t GpuStateSendCount;
