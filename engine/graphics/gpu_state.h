// The GPU state cache: every fixed-function render and sampler state goes
// through it. It keeps the current and the last-sent value of each state and
// sends only what changed, when the batcher submits a batch; any pending
// change ends the batch being built. Also the small setters behind the draw
// and d3d built-ins and the restore run after device creation and reset.
#pragma once

#include <cstdint>

// Engine render-state ids.
enum RenderStateId : int32_t {
    RS_ZTESTENABLE = 1,
    RS_FILLMODE = 2,
    RS_SHADEMODE = 3,
    RS_ZWRITEENABLE = 4,
    RS_ALPHATESTENABLE = 5,
    RS_SRCBLEND = 6,
    RS_DESTBLEND = 7,
    RS_CULLMODE = 8,
    RS_ZFUNC = 9,
    RS_ALPHATESTREF = 10,
    RS_ALPHATESTFUNC = 11,
    RS_BLENDENABLE = 12,
    RS_FOGENABLE = 13,
    RS_FOGCOLOR = 15,
    RS_FOGTABLEMODE = 16,
    RS_FOGSTART = 17,
    RS_FOGEND = 18,
    RS_RANGEFOGENABLE = 20,
    RS_LIGHTING = 21,
    RS_FOGVERTEXMODE = 23,
    RS_COLORWRITEENABLE = 24,
    RS_STENCILENABLE = 25,
    RS_STENCILFAIL = 26,
    RS_STENCILZFAIL = 27,
    RS_STENCILPASS = 28,
    RS_STENCILFUNC = 29,
    RS_STENCILREF = 30,
    RS_STENCILMASK = 31,
    RS_STENCILWRITEMASK = 32,
    RS_SEPALPHAENABLE = 33,
    RS_SRCBLENDALPHA = 34,
    RS_DESTBLENDALPHA = 35,
};
constexpr int32_t RENDER_STATE_COUNT = 36;

// Engine sampler value ids, per stage 0..7.
enum SamplerValueId : int32_t {
    SV_MAGFILTER = 0,
    SV_MINFILTER = 1,
    SV_ADDRESSU = 2,
    SV_ADDRESSV = 3,
    SV_MIPFILTER = 4,
    SV_MINMIP = 5,
    SV_MAXMIP = 6,
    SV_MIPBIAS = 7,
    SV_MAXANISO = 8,
    SV_MIPENABLE = 9,
};
constexpr int32_t SAMPLER_VALUE_COUNT = 10;
constexpr int32_t SAMPLER_STAGE_COUNT = 8;
constexpr int32_t SAMPLER_TOTAL = SAMPLER_VALUE_COUNT * SAMPLER_STAGE_COUNT;
constexpr int32_t GPU_STATE_STACK_SIZE = 32;

struct GpuStateEntry {
    uint32_t render[RENDER_STATE_COUNT];
    uint32_t sampler[SAMPLER_TOTAL];
};

struct GpuStateCache {
    uint64_t renderDirty;
    uint64_t samplerDirty[2];  // bit stage * 10 + value id
    uint32_t appliedRender[RENDER_STATE_COUNT];
    uint32_t appliedSampler[SAMPLER_TOTAL];
    uint32_t currentRender[RENDER_STATE_COUNT];
    uint32_t currentSampler[SAMPLER_TOTAL];
    bool anyDirty;
    GpuStateEntry stack[GPU_STATE_STACK_SIZE];
    int32_t stackCount;
};
extern GpuStateCache GpuState;

// Related globals kept by the setters.
extern uint8_t TexInterpolation[8];
extern uint8_t TexRepeat[8];
extern bool FogEnabled;
extern uint32_t FogColour;  // ARGB
extern float FogStart, FogEnd;
extern bool Mode3D;
extern bool HiddenSurface;
extern bool PerspectiveFlag;
// The game's texture interpolation option (restored after every reset).
extern bool TextureInterpolationOption;

void GpuState_Init();
void GpuState_SetRender(int32_t id, uint32_t value);
void GpuState_SetSampler(int32_t stage, int32_t valueId, uint32_t value);
uint32_t GpuState_GetRender(int32_t id);
uint32_t GpuState_GetSampler(int32_t stage, int32_t valueId);
inline bool GpuState_AnyDirty() { return GpuState.anyDirty; }
void GpuState_Apply();
void GpuState_ReapplyAll();
void GpuState_Push();
void GpuState_Pop();
// Writes render states 1..35 (4 bytes each); returns 35.
int32_t GpuState_WriteRenderStates(uint8_t* buffer);
void GpuState_Restore();

// Setters.
void Blend_SetFactors(uint32_t source, uint32_t dest);
void Blend_SetMode(int32_t mode);
void Blend_SetColourWrite(bool red, bool green, bool blue, bool alpha);
void D3D_SetCulling(bool on);
void D3D_SetHidden(bool on);
void D3D_SetLighting(bool on);
void D3D_SetShading(bool smooth);
void D3D_SetZWrite(bool on);
void D3D_SetFog(bool enable, uint32_t colour, double start, double end);
void Fog_UpdateRange();
void AlphaTest_SetEnable(bool on);
bool AlphaTest_GetEnable();
void AlphaTest_SetRef(uint32_t value);
uint32_t AlphaTest_GetRef();
void TexFilter_SetAll(bool on);
void TexFilter_SetStage(int32_t stage, bool on);
bool TexFilter_GetAll();
// Returns the previous global flag.
bool TexRepeat_SetAll(bool on);
void TexRepeat_SetStage(int32_t stage, bool on);
bool TexRepeat_GetAll();
void TexBlend_SetStage0(bool on);
void D3D_SetPerspective(bool on);
bool D3D_SetMode3D(bool on);
