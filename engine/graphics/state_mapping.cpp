#include "engine/graphics/state_mapping.h"

#include "engine/graphics/device_globals.h"
#include "engine/graphics/gpu_state.h"

bool SentZTest = false, SentFog = false, SentLighting = false;
uint32_t SentCullMode = 0;
int64_t GpuStateSendCount = 0;

uint32_t Map_BlendFactor(uint32_t value)
{
    return value >= 2 && value <= 17 ? value : DEVBLEND_ZERO;
}

uint32_t Map_CullMode(uint32_t value)
{
    return value == 1 ? DEVCULL_CW : value == 2 ? DEVCULL_CCW : DEVCULL_NONE;
}

uint32_t Map_FillMode(uint32_t value)
{
    return value == 1 ? DEVFILL_POINT : value == 2 ? DEVFILL_WIREFRAME : DEVFILL_SOLID;
}

uint32_t Map_ShadeMode(uint32_t value)
{
    return value == 1 ? DEVSHADE_FLAT : DEVSHADE_GOURAUD;
}

uint32_t Map_FogMode(uint32_t value)
{
    return value <= 2 ? value : DEVFOG_LINEAR;
}

uint32_t Map_CompareFunc(uint32_t value)
{
    return value >= 1 && value <= 7 ? value : DEVCMP_ALWAYS;
}

uint32_t Map_StencilOp(uint32_t value)
{
    return value >= 2 && value <= 8 ? value : DEVSTENCILOP_KEEP;
}

void GpuState_SendRender(int32_t id, uint32_t value)
{
    switch (id) {
    case RS_ZTESTENABLE: SentZTest = value != 0; break;
    case RS_FOGENABLE: SentFog = value != 0; break;
    case RS_LIGHTING: SentLighting = value != 0; break;
    case RS_CULLMODE: SentCullMode = value; break;
    default: break;
    }
    if (!GfxDevice) return;
    uint32_t state = 0;
    switch (id) {
    case RS_ZTESTENABLE: state = DEVRS_ZENABLE; break;
    case RS_FILLMODE: state = DEVRS_FILLMODE; value = Map_FillMode(value); break;
    case RS_SHADEMODE: state = DEVRS_SHADEMODE; value = Map_ShadeMode(value); break;
    case RS_ZWRITEENABLE: state = DEVRS_ZWRITEENABLE; break;
    case RS_ALPHATESTENABLE: state = DEVRS_ALPHATESTENABLE; break;
    case RS_SRCBLEND: state = DEVRS_SRCBLEND; value = Map_BlendFactor(value); break;
    case RS_DESTBLEND: state = DEVRS_DESTBLEND; value = Map_BlendFactor(value); break;
    case RS_CULLMODE: state = DEVRS_CULLMODE; value = Map_CullMode(value); break;
    case RS_ZFUNC: state = DEVRS_ZFUNC; value = Map_CompareFunc(value); break;
    case RS_ALPHATESTREF: state = DEVRS_ALPHAREF; break;
    case RS_ALPHATESTFUNC: state = DEVRS_ALPHAFUNC; value = Map_CompareFunc(value); break;
    case RS_BLENDENABLE: state = DEVRS_ALPHABLENDENABLE; break;
    case RS_FOGENABLE: state = DEVRS_FOGENABLE; break;
    case RS_FOGCOLOR: state = DEVRS_FOGCOLOR; break;
    case RS_FOGTABLEMODE: state = DEVRS_FOGTABLEMODE; value = Map_FogMode(value); break;
    case RS_FOGSTART: state = DEVRS_FOGSTART; break;
    case RS_FOGEND: state = DEVRS_FOGEND; break;
    case RS_RANGEFOGENABLE: state = DEVRS_RANGEFOGENABLE; break;
    case RS_LIGHTING: state = DEVRS_LIGHTING; break;
    case RS_FOGVERTEXMODE: state = DEVRS_FOGVERTEXMODE; value = Map_FogMode(value); break;
    case RS_COLORWRITEENABLE: state = DEVRS_COLORWRITEENABLE; value &= 15; break;
    case RS_STENCILENABLE: state = DEVRS_STENCILENABLE; break;
    case RS_STENCILFAIL: state = DEVRS_STENCILFAIL; value = Map_StencilOp(value); break;
    case RS_STENCILZFAIL: state = DEVRS_STENCILZFAIL; value = Map_StencilOp(value); break;
    case RS_STENCILPASS: state = DEVRS_STENCILPASS; value = Map_StencilOp(value); break;
    case RS_STENCILFUNC: state = DEVRS_STENCILFUNC; value = Map_CompareFunc(value); break;
    case RS_STENCILREF: state = DEVRS_STENCILREF; break;
    case RS_STENCILMASK: state = DEVRS_STENCILMASK; break;
    case RS_STENCILWRITEMASK: state = DEVRS_STENCILWRITEMASK; break;
    default: return;  // cached only
    }
    GfxDevice->SetRenderState(state, value);
    ++GpuStateSendCount;
}

void GpuState_SendSampler(uint32_t stage, int32_t valueId, uint32_t value)
{
    if (stage > 7 || !GfxDevice) return;
    if (valueId >= SV_MAGFILTER && valueId <= SV_ADDRESSV) ++GpuStateSendCount;
    switch (valueId) {
    case SV_MAGFILTER: GfxDevice->SetSamplerState(stage, DEVSAMP_MAGFILTER, value == 1 ? DEVTEXF_LINEAR : DEVTEXF_POINT); break;
    case SV_MINFILTER: GfxDevice->SetSamplerState(stage, DEVSAMP_MINFILTER, value == 1 ? DEVTEXF_LINEAR : DEVTEXF_POINT); break;
    case SV_ADDRESSU: GfxDevice->SetSamplerState(stage, DEVSAMP_ADDRESSU, value ? DEVTADDRESS_CLAMP : DEVTADDRESS_WRAP); break;
    case SV_ADDRESSV: GfxDevice->SetSamplerState(stage, DEVSAMP_ADDRESSV, value ? DEVTADDRESS_CLAMP : DEVTADDRESS_WRAP); break;
    default: break;
    }
}

void Device_EnableNormalize()
{
    if (GfxDevice) GfxDevice->SetRenderState(DEVRS_NORMALIZENORMALS, 1);
}
