// The GPU state cache and the render-state mapping, on the null device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/state_mapping.h"
#include "tests/graphics/null_fixture.h"

namespace {

using StateCache = NullGraphicsTest;

int32_t RenderSends(const NullDevice* device, uint32_t state)
{
    int32_t n = 0;
    for (const NullCall& call : device->calls)
        if (call.kind == NULLCALL_RENDERSTATE && call.a == state) ++n;
    return n;
}

TEST_F(StateCache, SendsOnlyWhatChanged)
{
    GpuState_SetRender(RS_SRCBLEND, 2);
    GpuState_SetRender(RS_SRCBLEND, 2);
    EXPECT_TRUE(GpuState_AnyDirty());
    GpuState_Apply();
    EXPECT_EQ(device->Count(NULLCALL_RENDERSTATE), 1);
    EXPECT_EQ(device->renderStates[DEVRS_SRCBLEND], 2u);
    GpuState_Apply();
    EXPECT_EQ(device->Count(NULLCALL_RENDERSTATE), 1);
}

TEST_F(StateCache, SettingBackBeforeTheSubmitCancelsTheSendAndKeepsTheBatch)
{
    auto* first = Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PC, 3);
    GpuState_SetRender(RS_SRCBLEND, 2);
    GpuState_SetRender(RS_SRCBLEND, 5);
    EXPECT_FALSE(GpuState_AnyDirty());
    auto* second = static_cast<uint8_t*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PC, 3));
    EXPECT_EQ(second, static_cast<uint8_t*>(first) + 3 * sizeof(VertexPC));
    Batch_Submit();
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(device->Count(NULLCALL_RENDERSTATE), 0);
}

TEST_F(StateCache, StatesWithoutADeviceStateAreKeptButNeverSent)
{
    for (int32_t id : {0, 14, 19, 22, 33, 34, 35}) {
        // Id 0 keeps its value across re-initialisation, so a repeated run finds 77 there already.
        const uint32_t value = GpuState_GetRender(id) == 77u ? 78u : 77u;
        GpuState_SetRender(id, value);
        EXPECT_EQ(GpuState_GetRender(id), value);
        EXPECT_TRUE(GpuState_AnyDirty()) << id;
        GpuState_Apply();
    }
    for (int32_t value = 4; value <= 9; ++value) GpuState_SetSampler(0, value, 99);
    EXPECT_TRUE(GpuState_AnyDirty());
    GpuState_Apply();
    EXPECT_EQ(device->Count(NULLCALL_RENDERSTATE), 0);
    EXPECT_EQ(device->Count(NULLCALL_SAMPLERSTATE), 0);
    EXPECT_EQ(GpuState_GetSampler(0, 9), 99u);
}

// Every stage's sampler values are cached alike: a change of any stage ends
// the batch and is sent at the next apply, with or without a texture there.
TEST_F(StateCache, SamplerChangesOfEveryStageEndTheBatchAndAreSent)
{
    auto stageSends = [&](uint32_t stage) {
        int32_t n = 0;
        for (const NullCall& call : device->calls)
            if (call.kind == NULLCALL_SAMPLERSTATE && call.a == stage) ++n;
        return n;
    };
    // Start-up left every stage clamped and filtered by the game's option.
    ASSERT_EQ(GpuState_GetSampler(2, SV_ADDRESSU), 1u);
    Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PC, 3);
    GpuState_SetSampler(2, SV_ADDRESSU, 0);
    EXPECT_TRUE(GpuState_AnyDirty());
    Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PC, 3);
    EXPECT_EQ(Draws(), 1);  // the first triangle went out on its own
    EXPECT_EQ(stageSends(2), 1);
    EXPECT_EQ(device->samplerStates[2][DEVSAMP_ADDRESSU], DEVTADDRESS_WRAP);
    EXPECT_FALSE(GpuState_AnyDirty());
    const uint32_t filter = GpuState_GetSampler(7, SV_MAGFILTER);
    GpuState_SetSampler(7, SV_MAGFILTER, filter ? 0 : 1);
    GpuState_Apply();
    EXPECT_EQ(stageSends(7), 1);
    EXPECT_EQ(device->samplerStates[7][DEVSAMP_MAGFILTER], filter ? DEVTEXF_POINT : DEVTEXF_LINEAR);
    Batch_Submit();
}

TEST_F(StateCache, GettersAndSettersOutOfRange)
{
    EXPECT_EQ(GpuState_GetRender(36), 0u);
    EXPECT_EQ(GpuState_GetSampler(8, 0), 0u);
    EXPECT_EQ(GpuState_GetSampler(0, 10), 0u);
    TexFilter_SetStage(8, false);
    EXPECT_FALSE(GpuState_AnyDirty());
}

TEST_F(StateCache, StackHoldsThirtyTwoAndReportsOverAndUnderflow)
{
    for (uint32_t i = 0; i < 32; ++i) {
        GpuState_SetRender(RS_ALPHATESTREF, i);
        GpuState_Push();
    }
    testing::internal::CaptureStdout();
    GpuState_SetRender(RS_ALPHATESTREF, 100);
    GpuState_Push();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GPU state stack has run out of space\n"), std::string::npos);
    for (int32_t i = 31; i >= 0; --i) {
        GpuState_Pop();
        EXPECT_EQ(GpuState_GetRender(RS_ALPHATESTREF), static_cast<uint32_t>(i));
    }
    GpuState_SetRender(RS_ALPHATESTREF, 55);
    testing::internal::CaptureStdout();
    GpuState_Pop();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Attempting to drop below bottom of GPU state stack\n"),
              std::string::npos);
    EXPECT_EQ(GpuState_GetRender(RS_ALPHATESTREF), 0u);  // the bottom entry again
}

TEST_F(StateCache, FogKeepsTheLowSixteenBitsAndRescalesUnderOrthographic)
{
    D3D_SetFog(true, 0x0000FF, 70000, 100);
    EXPECT_EQ(FogStart, 4464.0f);
    EXPECT_EQ(GpuState_GetRender(RS_FOGCOLOR), 0xFFFF0000u);  // red, as a device colour
    EXPECT_EQ(GpuState_GetRender(RS_FOGTABLEMODE), 3u);
    // The 2D projection is orthographic with near 1 and far 32000.
    float end;
    uint32_t bits = GpuState_GetRender(RS_FOGEND);
    std::memcpy(&end, &bits, 4);
    EXPECT_FLOAT_EQ(end, (100.0f - 1.0f) / 31999.0f);
}

TEST_F(StateCache, FogStaysOffOnADeviceWithoutFog)
{
    device->caps.tableFog = device->caps.vertexFog = false;
    D3D_SetFog(true, 0xFFFFFF, 0, 100);
    EXPECT_FALSE(FogEnabled);
    EXPECT_EQ(GpuState_GetRender(RS_FOGENABLE), 0u);
}

TEST_F(StateCache, BlendModes)
{
    struct Case {
        int32_t mode;
        uint32_t src, dest;
    } cases[] = {{1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {0, 5, 6}, {7, 5, 6}};
    for (const Case& c : cases) {
        Blend_SetMode(c.mode);
        EXPECT_EQ(GpuState_GetRender(RS_SRCBLEND), c.src) << c.mode;
        EXPECT_EQ(GpuState_GetRender(RS_DESTBLEND), c.dest) << c.mode;
        EXPECT_EQ(GpuState_GetRender(RS_SRCBLENDALPHA), c.src) << c.mode;
    }
}

TEST_F(StateCache, MappingOfValues)
{
    struct Case {
        int32_t id;
        uint32_t value;
        uint32_t state, sent;
    } cases[] = {
        {RS_SRCBLEND, 0, DEVRS_SRCBLEND, DEVBLEND_ZERO},      {RS_DESTBLEND, 18, DEVRS_DESTBLEND, DEVBLEND_ZERO},
        {RS_SRCBLEND, 17, DEVRS_SRCBLEND, 17},                {RS_CULLMODE, 0, DEVRS_CULLMODE, DEVCULL_NONE},
        {RS_CULLMODE, 3, DEVRS_CULLMODE, DEVCULL_NONE},       {RS_CULLMODE, 0xFFFFFFFF, DEVRS_CULLMODE, DEVCULL_NONE},
        {RS_CULLMODE, 2, DEVRS_CULLMODE, DEVCULL_CCW},        {RS_ZFUNC, 0, DEVRS_ZFUNC, DEVCMP_ALWAYS},
        {RS_ZFUNC, 1, DEVRS_ZFUNC, DEVCMP_NEVER},             {RS_COLORWRITEENABLE, 0x1F, DEVRS_COLORWRITEENABLE, 15},
        {RS_FILLMODE, 2, DEVRS_FILLMODE, DEVFILL_WIREFRAME},  {RS_SHADEMODE, 1, DEVRS_SHADEMODE, DEVSHADE_FLAT},
        {RS_STENCILFAIL, 9, DEVRS_STENCILFAIL, DEVSTENCILOP_KEEP}, {RS_FOGTABLEMODE, 7, DEVRS_FOGTABLEMODE, DEVFOG_LINEAR},
    };
    for (const Case& c : cases) {
        device->ClearLog();
        GpuState_SendRender(c.id, c.value);
        ASSERT_EQ(device->Count(NULLCALL_RENDERSTATE), 1);
        EXPECT_EQ(device->calls[0].a, c.state) << c.id << " " << c.value;
        EXPECT_EQ(device->calls[0].b, c.sent) << c.id << " " << c.value;
    }
    device->ClearLog();
    GpuState_SendSampler(8, SV_MAGFILTER, 1);
    GpuState_SendSampler(0, SV_MIPFILTER, 1);
    EXPECT_EQ(device->Count(NULLCALL_SAMPLERSTATE), 0);
    GpuState_SendSampler(0, SV_ADDRESSU, 1);
    EXPECT_EQ(device->samplerStates[0][DEVSAMP_ADDRESSU], DEVTADDRESS_CLAMP);
}

TEST_F(StateCache, RestoreAfterResetResendsRenderStatesAndStageZero)
{
    device->ClearLog();
    GpuState_Restore();
    EXPECT_EQ(RenderSends(device, DEVRS_ALPHABLENDENABLE), 1);
    EXPECT_EQ(device->renderStates[DEVRS_NORMALIZENORMALS], 1u);
    int32_t stageZero = 0, others = 0;
    for (const NullCall& call : device->calls)
        if (call.kind == NULLCALL_SAMPLERSTATE) (call.a == 0 ? stageZero : others)++;
    EXPECT_EQ(stageZero, 4);
    EXPECT_EQ(others, 0);
}

}  // namespace

namespace {

using ManualClear = NullGraphicsTest;

TEST_F(ManualClear, DepthOnlyClearDrawsAQuadAndLeavesEverythingAsItWas)
{
    ManualClearMode = true;
    Matrix44 projectionBefore;
    Matrix_Get(MATRIX_PROJECTION, &projectionBefore);
    GpuState_SetRender(RS_ZFUNC, 4);
    GpuState_Apply();
    device->ClearLog();
    Device_Clear(0xFF0000FF, 0.5f, 2);
    ManualClearMode = false;
    EXPECT_EQ(device->Count(NULLCALL_CLEAR), 0);
    const NullCall* draw = device->Last(NULLCALL_DRAW);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->a, static_cast<uint32_t>(DEVPRIM_TRIANGLESTRIP));
    VertexPC corner;
    std::memcpy(&corner, draw->data.data(), sizeof corner);
    EXPECT_EQ(corner.z, 0.5f);
    EXPECT_EQ(corner.colour, 0xFFFF0000u);  // red and blue exchanged
    // Colour writes were off and z writes on while the quad was drawn.
    uint32_t colourWrite = 99, zWrite = 99;
    for (const NullCall& call : device->calls) {
        if (&call == draw) break;
        if (call.kind == NULLCALL_RENDERSTATE && call.a == DEVRS_COLORWRITEENABLE) colourWrite = call.b;
        if (call.kind == NULLCALL_RENDERSTATE && call.a == DEVRS_ZWRITEENABLE) zWrite = call.b;
    }
    EXPECT_EQ(colourWrite, 0u);
    EXPECT_NE(zWrite, 0u);  // on already, or sent on
    Matrix44 projectionAfter;
    Matrix_Get(MATRIX_PROJECTION, &projectionAfter);
    EXPECT_EQ(std::memcmp(&projectionBefore, &projectionAfter, sizeof projectionAfter), 0);
    EXPECT_EQ(GpuState_GetRender(RS_ZFUNC), 4u);
    EXPECT_EQ(GpuState_GetRender(RS_COLORWRITEENABLE), 15u);
}

TEST_F(ManualClear, ClearOutsideTheSceneDoesNothing)
{
    Frame_End(false);
    device->ClearLog();
    Device_Clear(0, 1.0f, 7);
    EXPECT_EQ(device->calls.size(), 0u);
}

}  // namespace
