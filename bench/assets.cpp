// Sprites and text on the offscreen OpenGL device. Each iteration is one
// whole frame, presented. Baseline: 10,000 raw textured quads written into
// the batcher directly, in the same run. Counters: frames per second and
// batcher flushes (draw calls) per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/text.h"
#include "engine/graphics/transforms.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Width = 640, Height = 480;

bool StartGraphics()
{
    static const bool ok = OffscreenGL_Start(Width, Height, 0x08);
    return ok;
}

// A 32 x 32 sprite on a texture of its own.
CSprite* MakeSprite(uint32_t seed)
{
    std::vector<uint32_t> pixels(32 * 32);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u + seed);
    auto* sprite = new CSprite();
    sprite->SetFromPixels(pixels.data(), 32, 32, 1, false, false, false, 16, 16, true);
    return sprite;
}

void BeginFrame()
{
    Frame_Begin();
    Device_SetViewport(0, 0, Width, Height);
    View_SetProjection2D(0, 0, Width, Height, 0);
    Device_Clear(0xFF203040u, 1.0f, 7);
    CullRect = CullRectangle{0, 0, Width, Height};
    CullDirty = false;
}

void Report(benchmark::State& state, int64_t flushes)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["flushes/frame"] = static_cast<double>(flushes) / static_cast<double>(state.iterations());
}

void BM_RawQuadsBaseline(benchmark::State& state)
{
    if (!StartGraphics()) return state.SkipWithError("no offscreen GL device");
    CSprite* sprite = MakeSprite(1);
    BackendTexture* texture = Texture_GetHandle(sprite->textureIds[0]);
    int64_t flushes = 0;
    for (auto _ : state) {
        BeginFrame();
        int32_t before = BatchDrawCalls;
        for (int32_t i = 0; i < 10000; ++i) {
            float x = float(i % 100) * 6.0f, y = float(i / 100) * 4.5f;
            auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
            v[0] = VertexPCT{x, y, 0, 0xFFFFFFFF, 0, 0};
            v[1] = VertexPCT{x + 32, y, 0, 0xFFFFFFFF, 1, 0};
            v[2] = VertexPCT{x + 32, y + 32, 0, 0xFFFFFFFF, 1, 1};
            v[3] = v[2];
            v[4] = VertexPCT{x, y + 32, 0, 0xFFFFFFFF, 0, 1};
            v[5] = v[0];
        }
        Batch_Submit();
        flushes += BatchDrawCalls - before;
        Frame_End(true);
    }
    Report(state, flushes);
    delete sprite;
}
BENCHMARK(BM_RawQuadsBaseline)->Unit(benchmark::kMillisecond);

void BM_SpritesOnePage(benchmark::State& state)
{
    if (!StartGraphics()) return state.SkipWithError("no offscreen GL device");
    CSprite* sprite = MakeSprite(1);
    int64_t flushes = 0;
    for (auto _ : state) {
        BeginFrame();
        int32_t before = BatchDrawCalls;
        for (int32_t i = 0; i < 10000; ++i)
            sprite->DrawTransformed(0, float(i % 100) * 6.0f + 16, float(i / 100) * 4.5f + 16, 1, 1, float(i % 360),
                                    0xFFFFFF, 1);
        Batch_Submit();
        flushes += BatchDrawCalls - before;
        Frame_End(true);
    }
    Report(state, flushes);
    delete sprite;
}
BENCHMARK(BM_SpritesOnePage)->Unit(benchmark::kMillisecond);

void BM_SpritesEightPagesInterleaved(benchmark::State& state)
{
    if (!StartGraphics()) return state.SkipWithError("no offscreen GL device");
    std::vector<CSprite*> sprites;
    for (uint32_t i = 0; i < 8; ++i) sprites.push_back(MakeSprite(i + 1));
    int64_t flushes = 0;
    for (auto _ : state) {
        BeginFrame();
        int32_t before = BatchDrawCalls;
        for (int32_t i = 0; i < 1000; ++i)
            sprites[size_t(i % 8)]->DrawAt(0, float(i % 40) * 16.0f + 16, float(i / 40) * 19.0f + 16);
        Batch_Submit();
        flushes += BatchDrawCalls - before;
        Frame_End(true);
    }
    Report(state, flushes);
    for (CSprite* s : sprites) delete s;
}
BENCHMARK(BM_SpritesEightPagesInterleaved)->Unit(benchmark::kMillisecond);

void BM_Text2000Glyphs(benchmark::State& state)
{
    if (!StartGraphics()) return state.SkipWithError("no offscreen GL device");
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::ifstream(path)) return state.SkipWithError("no DejaVu Sans font file");
    int32_t font = Font_CreateFromFile(path, 12, false, false, 32, 127);
    Text_SetFont(font);
    // 40 lines of 50 characters.
    std::string text;
    for (int32_t line = 0; line < 40; ++line) {
        for (int32_t c = 0; c < 50; ++c) text.push_back(char('A' + (line + c) % 26));
        if (line < 39) text.push_back('#');
    }
    int64_t flushes = 0;
    for (auto _ : state) {
        BeginFrame();
        int32_t before = BatchDrawCalls;
        Text_Draw(4, 4, text.c_str(), 11, -1);
        Batch_Submit();
        flushes += BatchDrawCalls - before;
        Frame_End(true);
    }
    Report(state, flushes);
    Font_Remove(font);
}
BENCHMARK(BM_Text2000Glyphs)->Unit(benchmark::kMillisecond);

}  // namespace
