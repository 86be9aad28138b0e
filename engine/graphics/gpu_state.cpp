#include "engine/graphics/gpu_state.h"

#include <cmath>
#include <cstring>

#include "engine/base/console.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/state_mapping.h"
#include "engine/graphics/transforms.h"

GpuStateCache GpuState;
uint8_t TexInterpolation[8];
uint8_t TexRepeat[8];
bool FogEnabled = false;
uint32_t FogColour = 0;
float FogStart = 0.0f, FogEnd = 1.0f;
bool Mode3D = false;
bool HiddenSurface = true;
bool PerspectiveFlag = true;
bool TextureInterpolationOption = false;

namespace {

// The fog colour as the script gave it, for re-applying after a reset.
uint32_t fogEngineColour = 0;

uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

const uint32_t RenderDefaults[RENDER_STATE_COUNT] = {
    0,          0,          3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0 /* 0.0 */, 0x3F800000u /* 1.0 */,
    0,          0,          0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6};

const uint32_t SamplerDefaults[SAMPLER_VALUE_COUNT] = {1, 1, 0, 0, 1, 0 /* 0.0 */, 0x41800000u /* 16.0 */,
                                                       0 /* 0.0 */, 16, 2};

bool SamplerBit(int32_t bit)
{
    return (GpuState.samplerDirty[bit >> 6] >> (bit & 63)) & 1;
}

void SetSamplerBit(int32_t bit, bool on)
{
    uint64_t mask = uint64_t{1} << (bit & 63);
    if (on) GpuState.samplerDirty[bit >> 6] |= mask;
    else GpuState.samplerDirty[bit >> 6] &= ~mask;
}

void UpdateAnyDirty()
{
    GpuState.anyDirty = GpuState.renderDirty != 0 || GpuState.samplerDirty[0] != 0 || GpuState.samplerDirty[1] != 0;
}

void SetRenderDirty(int32_t id, bool on)
{
    uint64_t mask = uint64_t{1} << id;
    if (on) GpuState.renderDirty |= mask;
    else GpuState.renderDirty &= ~mask;
}

}  // namespace

void GpuState_Init()
{
    for (int32_t id = 1; id < RENDER_STATE_COUNT; ++id)
        GpuState.appliedRender[id] = GpuState.currentRender[id] = RenderDefaults[id];
    for (int32_t i = 0; i < SAMPLER_TOTAL; ++i)
        GpuState.appliedSampler[i] = GpuState.currentSampler[i] = SamplerDefaults[i % SAMPLER_VALUE_COUNT];
    GpuState.renderDirty = (uint64_t{1} << RENDER_STATE_COUNT) - 1;
    GpuState.samplerDirty[0] = ~uint64_t{0};
    GpuState.samplerDirty[1] = (uint64_t{1} << (SAMPLER_TOTAL - 64)) - 1;
    GpuState.anyDirty = true;
    // Emptied with its entries: an unbalanced pop in the next game loads the
    // empty bottom entry, as in a fresh process, not what this one pushed.
    GpuState.stackCount = 0;
    std::memset(GpuState.stack, 0, sizeof GpuState.stack);
    std::memset(TexInterpolation, 1, sizeof TexInterpolation);
    std::memset(TexRepeat, 0, sizeof TexRepeat);
    FogEnabled = false;
    FogColour = 0;
    fogEngineColour = 0;
    FogStart = 0.0f;
    FogEnd = 1.0f;
    HiddenSurface = true;
    PerspectiveFlag = true;
    Mode3D = false;
}

void GpuState_SetRender(int32_t id, uint32_t value)
{
    if (id < 0 || id >= RENDER_STATE_COUNT || GpuState.currentRender[id] == value) return;
    SetRenderDirty(id, value != GpuState.appliedRender[id]);
    GpuState.currentRender[id] = value;
    UpdateAnyDirty();
}

void GpuState_SetSampler(int32_t stage, int32_t valueId, uint32_t value)
{
    int32_t bit = stage * SAMPLER_VALUE_COUNT + valueId;
    if (bit < 0 || bit >= SAMPLER_TOTAL || GpuState.currentSampler[bit] == value) return;
    SetSamplerBit(bit, value != GpuState.appliedSampler[bit]);
    GpuState.currentSampler[bit] = value;
    UpdateAnyDirty();
}

uint32_t GpuState_GetRender(int32_t id)
{
    return id >= 0 && id < RENDER_STATE_COUNT ? GpuState.currentRender[id] : 0;
}

uint32_t GpuState_GetSampler(int32_t stage, int32_t valueId)
{
    if (stage < 0 || stage >= SAMPLER_STAGE_COUNT || valueId < 0 || valueId >= SAMPLER_VALUE_COUNT) return 0;
    return GpuState.currentSampler[stage * SAMPLER_VALUE_COUNT + valueId];
}

void GpuState_Apply()
{
    if (!GpuState.anyDirty) return;
    for (int32_t id = 0; id < RENDER_STATE_COUNT; ++id) {
        if (!((GpuState.renderDirty >> id) & 1)) continue;
        GpuState_SendRender(id, GpuState.currentRender[id]);
        GpuState.appliedRender[id] = GpuState.currentRender[id];
    }
    for (int32_t bit = 0; bit < SAMPLER_TOTAL; ++bit) {
        if (!SamplerBit(bit)) continue;
        GpuState_SendSampler(static_cast<uint32_t>(bit / SAMPLER_VALUE_COUNT), bit % SAMPLER_VALUE_COUNT,
                             GpuState.currentSampler[bit]);
        GpuState.appliedSampler[bit] = GpuState.currentSampler[bit];
    }
    GpuState.renderDirty = 0;
    GpuState.samplerDirty[0] = 0;
    GpuState.samplerDirty[1] = 0;
    GpuState.anyDirty = false;
}

void GpuState_ReapplyAll()
{
    GpuState.renderDirty = (uint64_t{1} << RENDER_STATE_COUNT) - 1;
    GpuState.samplerDirty[0] |= (uint64_t{1} << SAMPLER_VALUE_COUNT) - 1;
    GpuState.anyDirty = true;
    GpuState_Apply();
}

void GpuState_Push()
{
    if (GpuState.stackCount >= GPU_STATE_STACK_SIZE) {
        RunnerConsole->Print("GPU state stack has run out of space\n");
        return;
    }
    GpuStateEntry& entry = GpuState.stack[GpuState.stackCount++];
    std::memcpy(entry.render, GpuState.currentRender, sizeof entry.render);
    std::memcpy(entry.sampler, GpuState.currentSampler, sizeof entry.sampler);
}

void GpuState_Pop()
{
    if (GpuState.stackCount == 0) RunnerConsole->Print("Attempting to drop below bottom of GPU state stack\n");
    else --GpuState.stackCount;
    const GpuStateEntry& entry = GpuState.stack[GpuState.stackCount];
    for (int32_t id = 0; id < RENDER_STATE_COUNT; ++id) {
        if (entry.render[id] == GpuState.currentRender[id]) continue;
        GpuState.currentRender[id] = entry.render[id];
        SetRenderDirty(id, entry.render[id] != GpuState.appliedRender[id]);
    }
    for (int32_t bit = 0; bit < SAMPLER_TOTAL; ++bit) {
        if (entry.sampler[bit] == GpuState.currentSampler[bit]) continue;
        GpuState.currentSampler[bit] = entry.sampler[bit];
        SetSamplerBit(bit, entry.sampler[bit] != GpuState.appliedSampler[bit]);
    }
    UpdateAnyDirty();
}

int32_t GpuState_WriteRenderStates(uint8_t* buffer)
{
    std::memcpy(buffer, &GpuState.currentRender[1], 35 * sizeof(uint32_t));
    return 35;
}

void GpuState_Restore()
{
    if (!GfxDevice) return;
    BackendTexture_ForgetBound();
    Batch_ForgetDeviceFormat();
    Device_ForgetWorld();
    Device_EnableNormalize();
    GpuState_SetRender(RS_BLENDENABLE, 1);
    GpuState_SetRender(RS_ZTESTENABLE, Mode3D && HiddenSurface ? 1 : 0);
    D3D_SetFog(FogEnabled, fogEngineColour, std::trunc(FogStart), std::trunc(FogEnd));
    BackendTexture_Bind(0, nullptr);
    TexFilter_SetAll(TextureInterpolationOption);
    Batch_Submit();
    TexBlend_ApplyStage0(true);
    TexRepeat_SetAll(TexRepeat[0] != 0);
    GpuState_ReapplyAll();
    Light_Restore();
}

void Blend_SetFactors(uint32_t source, uint32_t dest)
{
    GpuState_SetRender(RS_SRCBLEND, source);
    GpuState_SetRender(RS_DESTBLEND, dest);
    GpuState_SetRender(RS_SRCBLENDALPHA, source);
    GpuState_SetRender(RS_DESTBLENDALPHA, dest);
}

void Blend_SetMode(int32_t mode)
{
    switch (mode) {
    case 1: Blend_SetFactors(5, 2); break;
    case 2: Blend_SetFactors(5, 4); break;
    case 3: Blend_SetFactors(1, 4); break;
    default: Blend_SetFactors(5, 6); break;
    }
}

void Blend_SetColourWrite(bool red, bool green, bool blue, bool alpha)
{
    GpuState_SetRender(RS_COLORWRITEENABLE, (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u));
}

void D3D_SetCulling(bool on)
{
    GpuState_SetRender(RS_CULLMODE, on ? 2 : 0);
}

void D3D_SetHidden(bool on)
{
    HiddenSurface = on;
    GpuState_SetRender(RS_ZTESTENABLE, Mode3D && HiddenSurface ? 1 : 0);
}

void D3D_SetLighting(bool on)
{
    GpuState_SetRender(RS_LIGHTING, on ? 1 : 0);
}

void D3D_SetShading(bool smooth)
{
    GpuState_SetRender(RS_SHADEMODE, smooth ? 2 : 1);
}

void D3D_SetZWrite(bool on)
{
    GpuState_SetRender(RS_ZWRITEENABLE, on ? 1 : 0);
}

void D3D_SetFog(bool enable, uint32_t colour, double start, double end)
{
    FogEnabled = enable;
    fogEngineColour = colour;
    FogColour = Colour_ToARGB(colour, 255);
    // Only the low 16 bits of each distance count, as a signed number.
    FogStart = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(start))));
    FogEnd = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(end))));
    int support = Device_FogSupport();
    if (!enable) {
        GpuState_SetRender(RS_FOGENABLE, 0);
        return;
    }
    GpuState_SetRender(RS_FOGENABLE, 1);
    if (support == 1) {
        GpuState_SetRender(RS_FOGTABLEMODE, 3);
    } else if (support == 2) {
        GpuState_SetRender(RS_FOGVERTEXMODE, 3);
        GpuState_SetRender(RS_RANGEFOGENABLE, 1);
    } else {
        FogEnabled = false;
        GpuState_SetRender(RS_FOGENABLE, 0);
        return;
    }
    GpuState_SetRender(RS_FOGCOLOR, FogColour);
    Fog_UpdateRange();
}

void Fog_UpdateRange()
{
    float start = FogStart, end = FogEnd;
    if (ProjectionOrtho) {
        start = (FogStart - ProjectionNear) / (ProjectionFar - ProjectionNear);
        end = (FogEnd - ProjectionNear) / (ProjectionFar - ProjectionNear);
    }
    GpuState_SetRender(RS_FOGSTART, FloatBits(start));
    GpuState_SetRender(RS_FOGEND, FloatBits(end));
}

void AlphaTest_SetEnable(bool on)
{
    if (GfxDevice) GpuState_SetRender(RS_ALPHATESTENABLE, on ? 1 : 0);
}

bool AlphaTest_GetEnable()
{
    return GpuState_GetRender(RS_ALPHATESTENABLE) != 0;
}

void AlphaTest_SetRef(uint32_t value)
{
    GpuState_SetRender(RS_ALPHATESTREF, value);
}

uint32_t AlphaTest_GetRef()
{
    return GpuState_GetRender(RS_ALPHATESTREF);
}

void TexFilter_SetAll(bool on)
{
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage) TexFilter_SetStage(stage, on);
}

void TexFilter_SetStage(int32_t stage, bool on)
{
    if (stage < 0 || stage >= SAMPLER_STAGE_COUNT) return;
    TexInterpolation[stage] = on ? 1 : 0;
    GpuState_SetSampler(stage, SV_MAGFILTER, on ? 1 : 0);
    GpuState_SetSampler(stage, SV_MINFILTER, on ? 1 : 0);
}

bool TexFilter_GetAll()
{
    return TexInterpolation[0] != 0;
}

bool TexRepeat_SetAll(bool on)
{
    bool previous = TexRepeat[0] != 0;
    // Every model part sets and restores this around its draw; nearly always
    // every stage holds the value already.
    const uint32_t address = on ? 0 : 1;
    bool held = true;
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT && held; ++stage)
        held = TexRepeat[stage] == (on ? 1 : 0) &&
               GpuState.currentSampler[stage * SAMPLER_VALUE_COUNT + SV_ADDRESSU] == address &&
               GpuState.currentSampler[stage * SAMPLER_VALUE_COUNT + SV_ADDRESSV] == address;
    if (held) return previous;
    for (int32_t stage = 0; stage < SAMPLER_STAGE_COUNT; ++stage) TexRepeat_SetStage(stage, on);
    return previous;
}

void TexRepeat_SetStage(int32_t stage, bool on)
{
    if (stage < 0 || stage >= SAMPLER_STAGE_COUNT) return;
    TexRepeat[stage] = on ? 1 : 0;
    GpuState_SetSampler(stage, SV_ADDRESSU, on ? 0 : 1);
    GpuState_SetSampler(stage, SV_ADDRESSV, on ? 0 : 1);
}

bool TexRepeat_GetAll()
{
    return TexRepeat[0] != 0;
}

void TexBlend_SetStage0(bool on)
{
    Batch_Submit();
    TexBlend_ApplyStage0(on);
}

void D3D_SetPerspective(bool on)
{
    PerspectiveFlag = on;
}

bool D3D_SetMode3D(bool on)
{
    if (on != Mode3D) {
        Batch_Submit();
        Mode3D = on;
        D3D_SetPerspective(on);
        D3D_SetHidden(on);
    }
    return true;
}
