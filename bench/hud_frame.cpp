// The game's typical HUD frame through the drawing built-ins on the offscreen
// OpenGL device: 400 mixed calls per frame (rectangles and rounded panels,
// sprites with alpha, 60 lines of transformed text, colour, alpha and
// blend-mode switches), and a run of 400 rectangles with unchanged state.
// Counters: frames per second and batcher flushes (draw calls) per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/transforms.h"
#include "engine/runtime/builtin_registry.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Width = 640, Height = 480;

int32_t HudSprite = -1;

bool StartGraphics()
{
    static bool started = false, ok = false;
    if (started) return ok;
    started = true;
    ok = OffscreenGL_Start(Width, Height, 0x08);
    if (!ok) return false;
    Graphic_RegisterBuiltins();
    std::vector<uint32_t> pixels(32 * 32, 0xFFFFFFFFu);
    for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 0x80FF8040u;
    auto* sprite = new CSprite();
    sprite->SetFromPixels(pixels.data(), 32, 32, 1, false, false, false, 16, 16, true);
    HudSprite = Sprite_Append(sprite);
    return true;
}

// Calls a registered built-in as compiled code does, with values.
struct BuiltinCall {
    explicit BuiltinCall(const char* name) : entry(Code_Function_Entry(Code_Function_Find(name))->entryPoint) {}
    void operator()(std::vector<RValue>& args) const
    {
        RValue result = Value_Undefined();
        entry(result, nullptr, nullptr, int(args.size()), args.data());
    }
    BuiltinFunction entry;
};

void BeginFrame()
{
    Frame_Begin();
    Device_SetViewport(0, 0, Width, Height);
    View_SetProjection2D(0, 0, Width, Height, 0);
    Device_Clear(0xFF203040u, 1.0f, 7);
}

void ReportCounters(benchmark::State& state, int64_t draws)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["flushes/frame"] = double(draws) / double(state.iterations());
}

void BM_HudFrame(benchmark::State& state)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    const BuiltinCall rectangle("draw_rectangle"), text("draw_text_transformed"), roundrect("draw_roundrect_ext");
    std::vector<RValue> rectArgs(5), textArgs(6), roundArgs(7);
    RValue line = Value_Undefined();
    Value_SetString(&line, "SCORE 12345  WAVE 7");
    // The vertex buffer method: 0 one dynamic buffer, 1 a pool, 2 system memory.
    Batch_SetMethod(int32_t(state.range(0)));
    int64_t draws = 0;
    for (auto _ : state) {
        BeginFrame();
        int32_t before = BatchDrawCalls;
        // 20 panels of 20 calls each: 400 calls.
        for (int32_t panel = 0; panel < 20; ++panel) {
            const float px = float(panel % 5) * 120.0f, py = float(panel / 5) * 110.0f;
            Draw_SetAlpha(0.6f);                                               // 1
            Draw_SetColour(0x202020);                                          // 2
            roundArgs = {Value_Real(px), Value_Real(py), Value_Real(px + 110), Value_Real(py + 100),
                         Value_Real(10), Value_Real(10), Value_Real(0)};
            roundrect(roundArgs);                                              // 3
            Draw_SetAlpha(1.0f);                                               // 4
            for (int32_t r = 0; r < 5; ++r) {                                  // 5..9
                Draw_SetColour(0x00FF00 + uint32_t(r));
                rectArgs = {Value_Real(px + 4), Value_Real(py + 4 + r * 6), Value_Real(px + 60 + r * 8),
                            Value_Real(py + 8 + r * 6), Value_Real(r == 4 ? 1 : 0)};
                rectangle(rectArgs);
            }
            for (int32_t s = 0; s < 5; ++s)                                    // 10..14 (5 of 15 sprites)
                Graphic_DrawSpriteExt(nullptr, HudSprite, 0, px + 20 + s * 16, py + 50, 0.5f, 0.5f, 0.0f, 0xFFFFFF,
                                      0.75f);
            Graphic_SetBlendMode(1);                                           // 15
            Graphic_DrawSpriteExt(nullptr, HudSprite, 0, px + 55, py + 55, 1.5f, 1.5f, float(panel), 0x80FFFF,
                                  0.5f);                                        // 16
            Graphic_SetBlendMode(0);                                           // 17
            for (int32_t t = 0; t < 3; ++t) {                                  // 18..20 (60 lines a frame)
                textArgs = {Value_Real(px + 4), Value_Real(py + 70 + t * 10), line, Value_Real(0.5),
                            Value_Real(0.5), Value_Real(0)};
                text(textArgs);
            }
        }
        Batch_Submit();
        draws += BatchDrawCalls - before;
        Frame_End(true);
    }
    Value_Clear(&line);
    Batch_SetMethod(0);
    ReportCounters(state, draws);
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_UnchangedStateRun(benchmark::State& state)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    const BuiltinCall rectangle("draw_rectangle");
    std::vector<RValue> args(5);
    int64_t draws = 0;
    for (auto _ : state) {
        BeginFrame();
        int32_t before = BatchDrawCalls;
        for (int32_t i = 0; i < 400; ++i) {
            Graphic_SetBlendMode(0);
            Draw_SetAlpha(0.8f);
            Draw_SetColour(uint32_t(i) * 4099u);
            args = {Value_Real(i % 40 * 16), Value_Real(i / 40 * 16), Value_Real(i % 40 * 16 + 12),
                    Value_Real(i / 40 * 16 + 12), Value_Real(0)};
            rectangle(args);
        }
        Batch_Submit();
        draws += BatchDrawCalls - before;
        Frame_End(true);
    }
    ReportCounters(state, draws);
}
BENCHMARK(BM_UnchangedStateRun)->Unit(benchmark::kMicrosecond);

}  // namespace
