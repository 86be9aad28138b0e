// Frames on the offscreen OpenGL device: 10,000 textured quads through the
// batcher, 200 lit, fogged batches of 500 triangles, and 120 figures each drawn
// as a match draws an enemy (a blended, unculled, lit shadow quad, then an
// opaque, culled, unlit model). Each iteration is one whole frame, presented.
// Counters: frames per second and state sends per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/offscreen_frame.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/state_mapping.h"
#include "engine/graphics/transforms.h"
#include "tests/support/offscreen_gl.h"

namespace {

using bench::BeginFrame3D;
using bench::DefineLights;
using bench::Height;
using bench::MakeTexture;
using bench::QuadGrid;
using bench::StartGraphics;
using bench::Width;

void ReportCounters(benchmark::State& state, int64_t sends)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sends/frame"] = static_cast<double>(sends) / static_cast<double>(state.iterations());
}

void BM_TexturedQuads(benchmark::State& state)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    BackendTexture* texture = MakeTexture(1);
    int64_t sends = 0;
    for (auto _ : state) {
        Frame_Begin();
        Device_SetViewport(0, 0, Width, Height);
        View_SetProjection2D(0, 0, Width, Height, 0);
        Device_Clear(0xFF203040u, 1.0f, 7);
        int64_t before = GpuStateSendCount;
        for (int32_t i = 0; i < 10000; ++i) {
            float x = static_cast<float>(i % 100) * 6.0f, y = static_cast<float>(i / 100) * 4.5f;
            auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
            v[0] = VertexPCT{x, y, 0, 0xFFFFFFFF, 0, 0};
            v[1] = VertexPCT{x + 8, y, 0, 0xFFFFFFFF, 1, 0};
            v[2] = VertexPCT{x, y + 8, 0, 0xFFFFFFFF, 0, 1};
            v[3] = v[2];
            v[4] = v[1];
            v[5] = VertexPCT{x + 8, y + 8, 0, 0xFFFFFFFF, 1, 1};
        }
        Batch_Submit();
        sends += GpuStateSendCount - before;
        Frame_End(true);
    }
    ReportCounters(state, sends);
    BackendTexture_Free(texture);
}
BENCHMARK(BM_TexturedQuads)->Unit(benchmark::kMillisecond);

void BM_LitFoggedBatches(benchmark::State& state)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    BackendTexture* textures[2] = {MakeTexture(1), MakeTexture(2)};
    // One batch: a 10 x 25 grid of small quads, 500 triangles, facing the
    // viewer; small on screen so the frame measures more than fill rate.
    const std::vector<VertexPNCT> mesh = QuadGrid(25, 10, 0.2f, -2.5f, -1, 0xFFFFFFFF);
    int64_t sends = 0;
    for (auto _ : state) {
        BeginFrame3D();
        int64_t before = GpuStateSendCount;
        D3D_SetLighting(true);
        DefineLights();
        D3D_SetFog(true, 0x808080, 40, 200);
        for (int32_t batch = 0; batch < 200; ++batch) {
            Transform_SetTranslation(static_cast<float>(batch % 20) * 3 - 30, static_cast<float>(batch / 20) * 3 - 15,
                                     static_cast<float>(batch % 7) * 10);
            auto* v = static_cast<VertexPNCT*>(
                Batch_Reserve(DEVPRIM_TRIANGLELIST, textures[batch & 1], FORMAT_PNCT, static_cast<int32_t>(mesh.size())));
            std::copy(mesh.begin(), mesh.end(), v);
        }
        Batch_Submit();
        Transform_SetIdentity();
        D3D_SetFog(false, 0, 0, 0);
        D3D_SetLighting(false);
        D3D_SetMode3D(false);
        Batch_Submit();
        sends += GpuStateSendCount - before;
        Frame_End(true);
    }
    ReportCounters(state, sends);
    BackendTexture_Free(textures[0]);
    BackendTexture_Free(textures[1]);
}
BENCHMARK(BM_LitFoggedBatches)->Unit(benchmark::kMillisecond);

// The render states change four times a figure here: the frame measures what
// the device and the driver do per state change more than drawing.
void BM_ShadowThenModel(benchmark::State& state)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    BackendTexture* textures[2] = {MakeTexture(3), MakeTexture(4)};
    // The model: a 4 x 5 grid of quads, 40 triangles.
    const std::vector<VertexPNCT> model = QuadGrid(4, 5, 0.25f, -0.5f, 0, 0xFFC0C0C0);
    int64_t sends = 0;
    for (auto _ : state) {
        BeginFrame3D();
        int64_t before = GpuStateSendCount;
        DefineLights();
        for (int32_t figure = 0; figure < 120; ++figure) {
            const float x = static_cast<float>(figure % 12) * 4 - 22, y = static_cast<float>(figure / 12) * 3 - 14;
            Transform_SetTranslation(x, y, 0);
            GpuState_SetRender(RS_BLENDENABLE, 1);
            D3D_SetCulling(false);
            D3D_SetLighting(true);
            auto* s = static_cast<VertexPNCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, textures[0], FORMAT_PNCT, 6));
            const VertexPNCT a{-1, -0.2f, 0, 0, 0, -1, 0x80FFFFFF, 0, 0}, b{1, -0.2f, 0, 0, 0, -1, 0x80FFFFFF, 1, 0};
            const VertexPNCT c{-1, 0.2f, 0, 0, 0, -1, 0x80FFFFFF, 0, 1}, d{1, 0.2f, 0, 0, 0, -1, 0x80FFFFFF, 1, 1};
            s[0] = a, s[1] = b, s[2] = c, s[3] = c, s[4] = b, s[5] = d;
            D3D_SetCulling(true);
            D3D_SetLighting(false);
            GpuState_SetRender(RS_BLENDENABLE, 0);
            auto* v = static_cast<VertexPNCT*>(
                Batch_Reserve(DEVPRIM_TRIANGLELIST, textures[1], FORMAT_PNCT, static_cast<int32_t>(model.size())));
            std::copy(model.begin(), model.end(), v);
        }
        Batch_Submit();
        Transform_SetIdentity();
        D3D_SetLighting(false);
        D3D_SetCulling(false);
        D3D_SetMode3D(false);
        Batch_Submit();
        sends += GpuStateSendCount - before;
        Frame_End(true);
    }
    ReportCounters(state, sends);
    BackendTexture_Free(textures[0]);
    BackendTexture_Free(textures[1]);
}
BENCHMARK(BM_ShadowThenModel)->Unit(benchmark::kMillisecond);

}  // namespace
