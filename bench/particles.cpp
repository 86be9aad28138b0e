// 20,000 live particles: a stream of 200 a step of 100-step lives in a
// steady state, with speed, gravity, a wiggle and a three-colour fade. The
// update alone, the draw of one frame on the offscreen OpenGL device, and
// both together as a frame. Baseline: the same number of plain textured
// quads through the batcher, to show what drawing particles adds. And a
// list filled one particle at a time, to show what its growth costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/transforms.h"
#include "engine/physics/particle_emitters.h"
#include "engine/physics/particle_shapes.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/services/random.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Width = 640, Height = 480;
constexpr int32_t LiveParticles = 20000;

bool StartGraphics()
{
    static bool started = false, ok = false;
    if (started) return ok;
    started = true;
    ok = OffscreenGL_Start(Width, Height, 0x08);
    if (ok) Particle_CreateShapeTextures();
    return ok;
}

// A system holding 20,000 particles, streamed to its steady state.
int32_t SteadySystem()
{
    Particle_Reset();
    Random_SetSeed(1);
    int32_t type = ParticleType_Create();
    ParticleType_SetShape(type, 1);
    ParticleType_SetLife(type, 100, 100);
    ParticleType_SetSize(type, 0.1f, 0.3f, 0.001f, 0.05f);
    ParticleType_SetSpeed(type, 1, 3, -0.01f, 0.2f);
    ParticleType_SetDirection(type, 0, 360, 1, 10);
    ParticleType_SetGravity(type, 0.05f, 270);
    ParticleType_SetColour3(type, 0x00FFFF, 0x0080FF, 0x404040);
    ParticleType_SetAlpha3(type, 1, 0.8f, 0);
    int32_t system = ParticleSystem_Create(-1, true);
    int32_t emitter = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, emitter, 100, 540, 100, 380, PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR);
    ParticleEmitter_Stream(system, emitter, type, LiveParticles / 100);
    for (int i = 0; i < 150; ++i) ParticleSystem_Update(system);
    return system;
}

void Counters(benchmark::State& state, int32_t system)
{
    state.counters["particles"] = ParticleSystem_ParticleCount(system);
}

void BM_ParticleUpdate(benchmark::State& state)
{
    int32_t system = SteadySystem();
    for (auto _ : state) ParticleSystem_Update(system);
    Counters(state, system);
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMillisecond);

// A system filled with 200,000 particles made one at a time, as spawning
// makes them: the list grows while it fills.
void BM_ParticleListFill(benchmark::State& state)
{
    Particle_Reset();
    Random_SetSeed(1);
    const int32_t type = ParticleType_Create();
    for (auto _ : state) {
        const int32_t system = ParticleSystem_Create(-1, true);
        for (int i = 0; i < 200000; ++i) ParticleSystem_CreateParticles(system, 0, 0, type, 1);
        benchmark::DoNotOptimize(ParticleSystem_ParticleCount(system));
        ParticleSystem_Destroy(system);
    }
}
BENCHMARK(BM_ParticleListFill)->Unit(benchmark::kMillisecond);

void BeginFrame()
{
    Frame_Begin();
    Device_SetViewport(0, 0, Width, Height);
    View_SetProjection2D(0, 0, Width, Height, 0);
    Device_Clear(0xFF000000u, 1.0f, 7);
}

// False (the run skipped) when no offscreen GL device can be made.
bool GraphicsOrSkip(benchmark::State& state)
{
    if (StartGraphics()) return true;
    state.SkipWithError("no offscreen GL device");
    return false;
}

// Frames of the steady system drawn, each updated first when update is set.
void DrawFrames(benchmark::State& state, bool update)
{
    if (!GraphicsOrSkip(state)) return;
    int32_t system = SteadySystem();
    for (auto _ : state) {
        BeginFrame();
        if (update) ParticleSystem_Update(system);
        ParticleSystem_Draw(system);
        Batch_Submit();
        Frame_End(true);
    }
    Counters(state, system);
}

void BM_ParticleDraw(benchmark::State& state) { DrawFrames(state, false); }
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMillisecond);

void BM_ParticleUpdateAndDraw(benchmark::State& state) { DrawFrames(state, true); }
BENCHMARK(BM_ParticleUpdateAndDraw)->Unit(benchmark::kMillisecond);

// The baseline: as many plain quads of the same texture, written straight into the batch.
void BM_PlainQuadsBaseline(benchmark::State& state)
{
    if (!GraphicsOrSkip(state)) return;
    BackendTexture* texture = Particle_ShapeTexture(1);
    for (auto _ : state) {
        BeginFrame();
        for (int32_t i = 0; i < LiveParticles; ++i) {
            float x = float(100 + i % 440), y = float(100 + (i / 440) * 6);
            auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
            v[0] = VertexPCT{x - 6, y - 6, 0, 0xFFFFFFFF, 0, 0};
            v[1] = VertexPCT{x + 6, y - 6, 0, 0xFFFFFFFF, 1, 0};
            v[2] = VertexPCT{x + 6, y + 6, 0, 0xFFFFFFFF, 1, 1};
            v[3] = v[2];
            v[4] = VertexPCT{x - 6, y + 6, 0, 0xFFFFFFFF, 0, 1};
            v[5] = v[0];
        }
        Batch_Submit();
        Frame_End(true);
    }
}
BENCHMARK(BM_PlainQuadsBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
