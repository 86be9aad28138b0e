// The game's heaviest kind of frame on the offscreen OpenGL device: 300 model
// draws of 200 to 2,000 triangles, each with its own world transform, under
// lighting and fog, plus 40 built-in shapes; and the loading of a
// 20,000-line .d3d file (MB/s of text). The frame reports the draw calls and
// state changes it sends to the device per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/offscreen_frame.h"
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/device/counting_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/transforms.h"
#include "tests/support/offscreen_gl.h"

namespace {

using bench::BeginFrame3D;
using bench::DefineLights;
using bench::Height;
using bench::StartGraphics;
using bench::Width;

// A model of a grid of quads as triangle strips, one strip per row: rows x
// columns x 2 triangles.
int32_t GridModel(int32_t rows, int32_t columns)
{
    const int32_t id = Model_Create();
    for (int32_t r = 0; r < rows; ++r) {
        Model_PrimitiveBegin(id, DEVPRIM_TRIANGLESTRIP);
        for (int32_t c = 0; c <= columns; ++c) {
            const float x = float(c) / float(columns) * 2 - 1, y0 = float(r) / float(rows) * 2 - 1,
                        y1 = float(r + 1) / float(rows) * 2 - 1;
            Model_VertexNormalTexture(id, x, y0, 0, 0, 0, -1, float(c) / float(columns), float(r) / float(rows));
            Model_VertexNormalTexture(id, x, y1, 0, 0, 0, -1, float(c) / float(columns),
                                      float(r + 1) / float(rows));
        }
        Model_PrimitiveEnd(id);
    }
    return id;
}

void BM_ModelFrame(benchmark::State& state)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    std::vector<uint32_t> pixels(32 * 32);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
    const int32_t texture = Texture_CreateFromPixels(32, 32, pixels.data(), 32 * 32 * 4);
    // Ten models from 200 to 2,000 triangles (10 rows of 10 .. 100 quads).
    std::vector<int32_t> models;
    int64_t trianglesPerFrame = 0;
    for (int32_t k = 1; k <= 10; ++k) models.push_back(GridModel(10, 10 * k));
    for (int32_t i = 0; i < 300; ++i) trianglesPerFrame += 200 * (i % 10 + 1);
    Draw_SetColour(0xFFFFFF);
    Draw_SetAlpha(1);
    CountingDevice counter(GfxDevice);
    GfxDevice = &counter;
    for (auto _ : state) {
        BeginFrame3D();
        D3D_SetLighting(true);
        DefineLights();
        D3D_SetFog(true, 0x808080, 40, 200);
        for (int32_t i = 0; i < 300; ++i) {
            Transform_SetRotationZ(float(i * 7));
            Transform_AddTranslation(float(i % 20) * 3 - 30, float(i / 20) * 3 - 22, float(i % 7) * 10);
            Model_Draw(models[size_t(i % 10)], 0, 0, 0, texture);
        }
        for (int32_t i = 0; i < 40; ++i) {
            Transform_SetTranslation(float(i % 10) * 6 - 30, float(i / 10) * 6 - 12, 20);
            switch (i % 5) {
            case 0: Prim_DrawBlock(-1, -1, -1, 1, 1, 1, texture, 1, 1); break;
            case 1: Prim_DrawCylinder(-1, -1, -1, 1, 1, 1, texture, 1, 1, true, 24); break;
            case 2: Prim_DrawEllipsoid(-1, -1, -1, 1, 1, 1, texture, 1, 1, 24); break;
            case 3: Prim_DrawWall(-1, -1, -1, 1, 1, 1, texture, 1, 1); break;
            default: Prim_DrawFloor(-1, -1, -1, 1, 1, 1, texture, 1, 1); break;
            }
        }
        Transform_SetIdentity();
        D3D_SetFog(false, 0, 0, 0);
        D3D_SetLighting(false);
        D3D_SetMode3D(false);
        Batch_Submit();
        Frame_End(true);
    }
    GfxDevice = counter.Inner();
    state.counters["draws/frame"] = double(counter.counts.draws) / double(state.iterations());
    state.counters["states/frame"] = double(counter.counts.StateChanges()) / double(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["model triangles/frame"] = double(trianglesPerFrame);
    for (int32_t id : models) Model_Destroy(id);
    Texture_Free(texture);
}
BENCHMARK(BM_ModelFrame)->Unit(benchmark::kMillisecond);

void BM_LoadModelText(benchmark::State& state)
{
    // 20,000 command lines of the kinds model files hold most.
    const int32_t source = Model_Create();
    Model_PrimitiveBegin(source, DEVPRIM_TRIANGLELIST);
    for (int32_t i = 0; i < 19998; ++i)
        Model_VertexNormalTexture(source, float(i) * 0.37f, -float(i) * 1.25f, float(i % 97) * 3.5f, 0.577f, -0.577f,
                                  0.577f, float(i % 13) / 13.0f, float(i % 7) / 7.0f);
    Model_PrimitiveEnd(source);
    uint32_t length = 0;
    char* text = Model3D_SaveText(Model_Get(source), &length);
    Model3D* model = Model3D_New();
    for (auto _ : state) {
        Model3D_LoadText(model, text, length);
        benchmark::DoNotOptimize(model->count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
    state.counters["lines"] = double(model->count);
    Model3D_Destroy(model);
    KW_FREE(text);
    Model_Destroy(source);
}
BENCHMARK(BM_LoadModelText)->Unit(benchmark::kMillisecond);

}  // namespace
