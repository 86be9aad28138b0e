#include "engine/graphics/device_matrices.h"

#include <cstring>

#include "engine/assets/shader.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_shader.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/transforms.h"
#include "engine/os/clock.h"

GraphicsPlatform* GfxPlatform = nullptr;
GraphicsDevice* GfxDevice = nullptr;
DeviceCaps GfxCaps{};
int32_t SceneDepth = 0;
int32_t MaxRenderTargets = 1;
int32_t BackBufferWidth = 0, BackBufferHeight = 0;

Matrix44 DeviceMatrices[5];
bool HalfPixelOffset = true;
int32_t ViewportSizeW = 0, ViewportSizeH = 0;

int64_t FrameClockFrequency = 1000;
int64_t FrameClockLast = 0;
int64_t FrameClockDuration = 0;
float FrameClockSeconds = 0.0f, FrameClockMillis = 0.0f;
int64_t FrameClockAccumulator = 0;
int32_t FrameClockFrames = 0;
int32_t FrameClockLastSecondFrames = 0;

namespace {

// The world matrix the device has, and for which device.
Matrix44 sentWorld;
const GraphicsDevice* sentWorldDevice = nullptr;

void SendMatrix(int slot)
{
    DeviceTransform which = slot == MATRIX_VIEW ? DEVTS_VIEW : slot == MATRIX_PROJECTION ? DEVTS_PROJECTION
                                                                                         : DEVTS_WORLD;
    GfxDevice->SetTransform(which, &DeviceMatrices[slot == MATRIX_VIEW || slot == MATRIX_PROJECTION ? slot
                                                                                                    : MATRIX_WORLD]
                                        .m[0][0]);
}

// The steps of Matrix_Set without the half-pixel shift (manual clears).
void StoreAndSend(int slot, const Matrix44* in)
{
    int index = slot == MATRIX_VIEW || slot == MATRIX_PROJECTION ? slot : MATRIX_WORLD;
    if (index == MATRIX_WORLD && Batch_HoldsWorld()) {
        // The open batch is in world space already; the world goes out when it is drawn.
        DeviceMatrices[MATRIX_WORLD] = *in;
        Matrix_Multiply(&DeviceMatrices[3], &DeviceMatrices[MATRIX_WORLD], &DeviceMatrices[MATRIX_VIEW]);
        Matrix_Multiply(&DeviceMatrices[4], &DeviceMatrices[3], &DeviceMatrices[MATRIX_PROJECTION]);
        return;
    }
    Batch_Submit();
    DeviceMatrices[index] = *in;
    Matrix_Multiply(&DeviceMatrices[3], &DeviceMatrices[MATRIX_WORLD], &DeviceMatrices[MATRIX_VIEW]);
    Matrix_Multiply(&DeviceMatrices[4], &DeviceMatrices[3], &DeviceMatrices[MATRIX_PROJECTION]);
    // Scripts set the world several times per model (identity, then each
    // step of a transform); only the one in force at a draw is sent.
    if (index == MATRIX_WORLD) return;
    SendMatrix(slot);
    // A current shader reads the matrices from its registers.
    Shader_UploadMatrices(sentWorldDevice == GfxDevice ? sentWorld : DeviceMatrices[MATRIX_WORLD]);
    if (index == MATRIX_VIEW) Light_OnViewChanged();
    if (index == MATRIX_PROJECTION) Fog_UpdateRange();
}

}  // namespace

void Device_SendWorld(const Matrix44& world)
{
    if (!GfxDevice) return;
    if (sentWorldDevice == GfxDevice && std::memcmp(&sentWorld, &world, sizeof world) == 0) return;
    sentWorld = world;
    sentWorldDevice = GfxDevice;
    GfxDevice->SetTransform(DEVTS_WORLD, &world.m[0][0]);
    Shader_UploadMatrices(world);
}

void Device_ForgetWorld()
{
    sentWorldDevice = nullptr;
}

void Matrix_Get(int slot, Matrix44* out)
{
    *out = DeviceMatrices[slot];
}

void Matrix_Set(int slot, const Matrix44* in)
{
    if (!GfxDevice) return;
    Matrix44 m = *in;
    if (slot == MATRIX_PROJECTION && HalfPixelOffset) {
        // The device samples pixel centres at whole coordinates: shift by half a pixel.
        m.m[3][0] = static_cast<float>(m.m[3][0] - 1.0 / ViewportSizeW);
        m.m[3][1] = static_cast<float>(m.m[3][1] + 1.0 / ViewportSizeH);
        PrimitiveOffsetX = PrimitiveOffsetY = 1.0f;
    }
    StoreAndSend(slot, &m);
}

int Device_FogSupport()
{
    if (!GfxDevice) return 0;
    const DeviceCaps& caps = GfxDevice->Caps();
    return caps.tableFog ? 1 : caps.vertexFog ? 2 : 0;
}

void Device_Clear(uint32_t colour, float depth, uint32_t flags)
{
    if (!GfxDevice || flags == 0 || SceneDepth != 1) return;
    Batch_Submit();
    uint32_t argb = (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | ((colour >> 16) & 0xFF);
    if (!ManualClearMode) {
        uint32_t deviceFlags = (flags & 1 ? DEVCLEAR_TARGET : 0) | (flags & 2 ? DEVCLEAR_ZBUFFER : 0) |
                               (flags & 4 ? DEVCLEAR_STENCIL : 0);
        GfxDevice->Clear(deviceFlags, argb, 1.0f, 0);
        return;
    }
    // Clear by drawing a quad over each target, leaving every state as it was.
    DeviceSurface* kept[4] = {};
    int32_t n = 0;
    for (int32_t i = 0; i < MaxRenderTargets; ++i)
        if (DeviceSurface* target = GfxDevice->GetRenderTarget(static_cast<uint32_t>(i))) kept[n++] = target;
    DeviceSurface* depthSurface = GfxDevice->GetDepthStencilSurface();
    Matrix44 saved[3] = {DeviceMatrices[MATRIX_WORLD], DeviceMatrices[MATRIX_VIEW], DeviceMatrices[MATRIX_PROJECTION]};
    GpuState_Push();
    // The quads are drawn by fixed function, whatever shader the scripts chose.
    ShaderRecord* savedShader = PendingShader;
    Shader_SetPending(nullptr);
    Shader_ApplyCurrent();
    GpuState_SetRender(RS_ZTESTENABLE, 1);
    GpuState_SetRender(RS_ZFUNC, 8);
    GpuState_SetRender(RS_BLENDENABLE, 0);
    GpuState_SetRender(RS_ALPHATESTENABLE, 0);
    GpuState_SetRender(RS_LIGHTING, 0);
    GpuState_SetRender(RS_CULLMODE, 0);
    GpuState_SetRender(RS_COLORWRITEENABLE, flags & 1 ? 15 : 0);
    GpuState_SetRender(RS_ZWRITEENABLE, flags & 2 ? 1 : 0);
    HalfPixelOffset = false;
    Matrix44 identity;
    Matrix_Identity(&identity);
    StoreAndSend(MATRIX_WORLD, &identity);
    Cull_MarkDirty();
    StoreAndSend(MATRIX_VIEW, &identity);
    Cull_MarkDirty();
    StoreAndSend(MATRIX_PROJECTION, &identity);
    Cull_MarkDirty();
    if (n > 1) {
        RenderTarget_Push();
        for (int32_t i = 1; i < n; ++i) GfxDevice->SetRenderTarget(static_cast<uint32_t>(i), nullptr);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (n > 1) {
            GfxDevice->SetRenderTarget(0, kept[i]);
            GfxDevice->SetDepthStencilSurface(i == 0 ? depthSurface : nullptr);
        }
        auto* v = static_cast<VertexPC*>(Batch_Reserve(DEVPRIM_TRIANGLESTRIP, nullptr, FORMAT_PC, 4));
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int32_t k = 0; k < 4; ++k) v[k] = VertexPC{corners[k][0], corners[k][1], depth, argb};
        Batch_Submit();
    }
    if (n > 1) RenderTarget_Pop();
    GpuState_Pop();
    StoreAndSend(MATRIX_WORLD, &saved[0]);
    Cull_MarkDirty();
    StoreAndSend(MATRIX_VIEW, &saved[1]);
    Cull_MarkDirty();
    StoreAndSend(MATRIX_PROJECTION, &saved[2]);
    Cull_MarkDirty();
    Shader_SetPending(savedShader);
    if (ShaderChanged) Shader_ApplyCurrent();
    HalfPixelOffset = true;
}

void FrameClock_Init()
{
    SceneDepth = 0;
    // The system clock counts microseconds.
    FrameClockFrequency = 1000000;
    FrameClockLast = OS_ClockMicros();
    FrameClockAccumulator = 0;
    FrameClockFrames = 0;
}

void FrameClock_Update()
{
    int64_t reading = OS_ClockMicros();
    FrameClockDuration = reading - FrameClockLast;
    FrameClockSeconds = static_cast<float>(static_cast<double>(FrameClockDuration) / FrameClockFrequency);
    FrameClockMillis = static_cast<float>(1000.0 / FrameClockFrequency * FrameClockDuration);
    FrameClockLast = reading;
    FrameClockAccumulator += FrameClockDuration;
    ++FrameClockFrames;
    if (FrameClockAccumulator > FrameClockFrequency) {
        FrameClockAccumulator -= FrameClockFrequency;
        FrameClockLastSecondFrames = FrameClockFrames;
        FrameClockFrames = 0;
    }
}

void Device_Release()
{
    RenderTarget_PopAll();
    delete GfxDevice;
    GfxDevice = nullptr;
    delete GfxPlatform;
    GfxPlatform = nullptr;
}
