// 1,000 sprites a frame on the offscreen OpenGL device (llvmpipe here), 32 x 32
// each from four textures, drawn by fixed function, under the pass-through
// HLSL shader, and under a tint shader whose uniform changes every ten
// sprites. Each iteration is one whole frame, presented.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/offscreen_frame.h"
#include "engine/assets/shader.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/device_shader.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/transforms.h"
#include "tests/support/offscreen_gl.h"
#include "tools/lib/archive_resources.h"

namespace {

using bench::Height;
using bench::MakeTexture;
using bench::StartGraphics;
using bench::Width;

const char* const TintFragment =
    "sampler2D kw_BaseTexture : register(s0);\n"
    "float4 tint;\n"
    "struct PixelIn { float4 colour : COLOR0; float2 uv : TEXCOORD0; };\n"
    "float4 main(PixelIn p) : COLOR0 { return tex2D(kw_BaseTexture, p.uv) * p.colour * tint; }\n";

// A shader record compiled from its two texts, as the loader makes one.
ShaderRecord* MakeShader(const char* fragment)
{
    auto* r = new ShaderRecord{};
    r->index = 0;
    r->name = "sh_bench";
    r->typeCode = 1;
    r->sources[4] = ShaderPassVertexText;
    r->sources[5] = fragment;
    return Shader_Compile(r) ? r : nullptr;
}

// Arg 0: fixed function; 1: the pass-through shader; 2: the tint shader.
void BM_Sprites(benchmark::State& state)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    BackendTexture* textures[4] = {MakeTexture(1), MakeTexture(2), MakeTexture(3), MakeTexture(4)};
    const int mode = static_cast<int>(state.range(0));
    ShaderRecord* shader = mode == 0 ? nullptr : MakeShader(mode == 1 ? ShaderPassFragmentText : TintFragment);
    if (mode != 0 && !shader) {
        state.SkipWithError("the shader did not compile");
        return;
    }
    const int32_t tint = shader ? Shader_FindUniform(shader, "tint") : -1;
    for (auto _ : state) {
        Frame_Begin();
        Device_SetViewport(0, 0, Width, Height);
        View_SetProjection2D(0, 0, Width, Height, 0);
        Device_Clear(0xFF203040u, 1.0f, 7);
        Shader_SetPending(shader);
        if (ShaderChanged) Shader_ApplyCurrent();
        for (int32_t i = 0; i < 1000; ++i) {
            if (tint >= 0 && i % 10 == 0) {
                const double value[4] = {1.0, (i % 100) / 100.0, 0.5, 1.0};
                Batch_Submit();
                Shader_SetUniformF(tint, 4, value);
            }
            const float x = static_cast<float>((i * 37) % (Width - 32)), y = static_cast<float>((i * 53) % (Height - 32));
            auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, textures[i / 250], FORMAT_PCT, 6));
            v[0] = VertexPCT{x, y, 0, 0xFFFFFFFF, 0, 0};
            v[1] = VertexPCT{x + 32, y, 0, 0xFFFFFFFF, 1, 0};
            v[2] = VertexPCT{x, y + 32, 0, 0xFFFFFFFF, 0, 1};
            v[3] = v[2];
            v[4] = v[1];
            v[5] = VertexPCT{x + 32, y + 32, 0, 0xFFFFFFFF, 1, 1};
        }
        Batch_Submit();
        Frame_End(true);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Shader_SetPending(nullptr);
    Shader_ApplyCurrent();
    if (shader) {
        Shader_ReleaseNative(shader->deviceShader);
        delete shader;
    }
    for (BackendTexture* t : textures) BackendTexture_Free(t);
}
BENCHMARK(BM_Sprites)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
