// Batches whose every vertex alpha is 0, on the offscreen OpenGL device: the
// batcher leaves one out exactly when drawing it would leave the target's
// colour and depth as they were. Each case is drawn three ways (not at all,
// drawn with the skip off, drawn with the skip on) and the pictures compared;
// a probe drawn behind the quad afterwards shows any depth it wrote.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/transforms.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Size = 32;

// The state every case starts from and the probe is drawn in.
void BaseState()
{
    Blend_SetMode(0);
    GpuState_SetRender(RS_BLENDENABLE, 1);
    GpuState_SetRender(RS_ALPHATESTFUNC, DEVCMP_GREATER);
    AlphaTest_SetEnable(false);
    AlphaTest_SetRef(0);
    D3D_SetLighting(false);
    D3D_SetHidden(true);
    D3D_SetZWrite(true);
    TexBlend_SetStage0(true);
}

// A quad over x in [x0, 20] at depth z (the eye looks from z = -10 toward +z),
// its last corner in its own colour.
void Quad(float x0, float z, uint32_t colour, uint32_t lastColour)
{
    auto* v = static_cast<VertexPC*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PC, 6));
    const float corners[6][2] = {{x0, -20}, {20, -20}, {20, 20}, {x0, -20}, {20, 20}, {x0, 20}};
    for (int i = 0; i < 6; ++i) v[i] = {corners[i][0], corners[i][1], z, i == 5 ? lastColour : colour};
    Batch_Submit();
}

class InvisibleDraws : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Size, Size));
    }
    void TearDown() override
    {
        BatchSkipInvisible = true;
        BaseState();
        D3D_SetMode3D(false);
        Transform_SetIdentity();
        Graphics_ResetForTest();
    }

    // The frame's pixels after: a clear, the case's quad at z = 0 (when
    // drawn), then an opaque probe at z = 2 over the right half, depth-tested.
    std::vector<uint32_t> Picture(const std::function<void()>& state, uint32_t colour, uint32_t lastColour, bool draw)
    {
        Frame_Begin();
        Device_Clear(0xFF204060u, 1.0f, 7);
        D3D_SetMode3D(true);
        Projection_SetLookAtPerspective(0, 0, -10, 0, 0, 0, 0, 1, 0, 60, 1, 1, 100);
        Transform_SetIdentity();
        BaseState();
        state();
        if (draw) Quad(-20, 0, colour, lastColour);
        BaseState();
        D3D_SetZWrite(false);
        Quad(0, 2, 0xFF30C050u, 0xFF30C050u);
        int32_t w = Size, h = Size;
        uint32_t* pixels = Screen_ReadPixels(Size, Size, 0, 0, &w, &h);
        std::vector<uint32_t> result;
        if (pixels) result.assign(pixels, pixels + size_t(w) * size_t(h));
        if (pixels) MemoryManager_FreeBlock(pixels);
        Frame_End(false);
        return result;
    }
};

TEST_F(InvisibleDraws, LeftOutExactlyWhenTheDrawChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> state;
        uint32_t lastColour;  // the quad's last corner; the others are 0x00E01020
        bool skipped;
        bool changes;  // drawing it shows in the picture
    };
    const Case cases[] = {
        {"alpha blend, z write off", [] { D3D_SetZWrite(false); }, 0x00E01020u, true, false},
        {"additive, z write off", [] { Blend_SetMode(1); D3D_SetZWrite(false); }, 0x00E01020u, true, false},
        {"z write on but no z test", [] { D3D_SetHidden(false); }, 0x00E01020u, true, false},
        {"z write on, alpha test rejecting 0", [] { AlphaTest_SetEnable(true); }, 0x00E01020u, true, false},
        {"lit, z write off", [] { D3D_SetLighting(true); D3D_SetZWrite(false); }, 0x00E01020u, true, false},
        {"z write on", [] {}, 0x00E01020u, false, true},
        {"z write on, alpha test passing 0",
         [] {
             AlphaTest_SetEnable(true);
             GpuState_SetRender(RS_ALPHATESTFUNC, DEVCMP_LESSEQUAL);
         },
         0x00E01020u, false, true},
        {"blend one, zero", [] { Blend_SetFactors(DEVBLEND_ONE, DEVBLEND_ZERO); D3D_SetZWrite(false); }, 0x00E01020u,
         false, true},
        {"blending off", [] { GpuState_SetRender(RS_BLENDENABLE, 0); D3D_SetZWrite(false); }, 0x00E01020u, false,
         true},
        {"one corner not clear", [] { D3D_SetZWrite(false); }, 0xFFE01020u, false, true},
        {"stage 0 not modulating", [] { TexBlend_SetStage0(false); D3D_SetZWrite(false); }, 0x00E01020u, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> without = Picture(c.state, 0x00E01020u, c.lastColour, false);
        ASSERT_EQ(without.size(), size_t(Size) * Size);
        BatchSkipInvisible = false;
        const std::vector<uint32_t> drawn = Picture(c.state, 0x00E01020u, c.lastColour, true);
        BatchSkipInvisible = true;
        const int64_t before = BatchSkippedDraws;
        const std::vector<uint32_t> skipping = Picture(c.state, 0x00E01020u, c.lastColour, true);
        EXPECT_EQ(BatchSkippedDraws - before, c.skipped ? 1 : 0);
        EXPECT_EQ(skipping, drawn);
        if (c.skipped) {
            EXPECT_EQ(drawn, without);
        }
        if (c.changes) {
            EXPECT_NE(drawn, without);
        }
    }
}

}  // namespace
