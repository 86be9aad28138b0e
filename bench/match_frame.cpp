// Whole frames of the game with drawing, offscreen on OpenGL (llvmpipe on a
// machine without a GPU): the step, the 3D room, the models, the HUD and the
// present. Four bots on NORMAL. BM_MatchFrame args: the load (0: the first
// wave under way; 1: full load, bench/match_load.h, the enemies at the cap
// of 120) and the back buffer's height (720: 1280 x 720; 1048: 1863 x 1048,
// the window the game keeps on a 1920 x 1080 screen; 1080: 1920 x 1080).
// BM_MenuFrame: the title menu as the program first shows it. Counters per
// frame, read through a counting device: draw calls, the vertices they give the
// device, the primitives they draw and the state changes sent to it, and the
// batches the batcher left out as invisible (KW_BENCH_SKIP=0 draws them). Skipped
// where no offscreen GL context can be made.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/match_load.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/counting_device.h"
#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/os/window.h"
#include "engine/runner/layer_hooks.h"
#include "engine/services/file_io.h"
#include "tests/support/match_runner.h"
#include "tests/support/offscreen_gl.h"

namespace {

// KW_BENCH_WINDOW=1 draws into a window on the display (under Xvfb on a
// machine without one) instead of offscreen: the present then copies to the
// window and swaps, as the program's does.
OsWindow* BenchWindow = nullptr;

bool StartGL(benchmark::State& state, int32_t height)
{
    Runner_InstallLayerHooks();
    const int32_t width = height * 16 / 9;
    const char* windowed = std::getenv("KW_BENCH_WINDOW");
    if (windowed && windowed[0] == '1') {
        BenchWindow = OS_WindowCreate("bench", 0, 0, width, height, OSWIN_OPENGL);
        Display_PlatformFactory = GLPlatform_Create;
        if (!BenchWindow || !GR_D3D_Init(BenchWindow, width, height, 0)) {
            state.SkipWithError("no window GL");
            return false;
        }
    } else if (!OffscreenGL_Available() || !OffscreenGL_Start(width, height)) {
        state.SkipWithError("no offscreen GL");
        return false;
    }
    // There is no window either: the window's size is what Window_Create
    // would have set, the saved windowed size included, which a device reset
    // without a pending size goes back to (left unset, the game's first reset
    // gave a -1 x -1 back buffer; left from the case before, that case's).
    ClientWidth = SavedWindowedWidth = width;
    ClientHeight = SavedWindowedHeight = height;
    // KW_BENCH_MERGE=0 measures the model draws unmerged, for comparison.
    if (const char* merge = std::getenv("KW_BENCH_MERGE")) BatchMergeModels = merge[0] == '1';
    // KW_BENCH_FINISH=0 leaves frames flushed only, never waited for;
    // KW_BENCH_DEFER=0 makes Present wait for the renderer at once (not before
    // the next frame draws), for comparison.
    if (const char* finish = std::getenv("KW_BENCH_FINISH")) GLPresentFinishes = finish[0] == '1';
    if (const char* defer = std::getenv("KW_BENCH_DEFER")) GLPresentDefers = defer[0] == '1';
    if (const char* skip = std::getenv("KW_BENCH_SKIP")) BatchSkipInvisible = skip[0] == '1';
    return true;
}

void StopGL()
{
    Graphics_Shutdown();
    Display_PlatformFactory = nullptr;
    if (BenchWindow) OS_WindowDestroy(BenchWindow);
    BenchWindow = nullptr;
}

// Counts the device calls of the timed frames; the device goes back as it was
// before the runner is torn down.
class CountedFrames {
public:
    CountedFrames() : counter(GfxDevice), skippedBefore(BatchSkippedDraws) { GfxDevice = &counter; }
    ~CountedFrames() { GfxDevice = counter.Inner(); }
    void Report(benchmark::State& state) const
    {
        const double frames = double(state.iterations());
        state.counters["draws/frame"] = double(counter.counts.draws) / frames;
        // Batches left out as unable to change the picture (vertex alpha 0).
        state.counters["skipped/frame"] = double(BatchSkippedDraws - skippedBefore) / frames;
        state.counters["vertices/frame"] = double(counter.counts.vertices) / frames;
        state.counters["primitives/frame"] = double(counter.counts.primitives) / frames;
        state.counters["states/frame"] = double(counter.counts.StateChanges()) / frames;
        state.counters["transforms/frame"] = double(counter.counts.transforms) / frames;
        state.counters["renderstates/frame"] = double(counter.counts.renderStates) / frames;
        state.counters["samplers/frame"] = double(counter.counts.samplerStates) / frames;
        state.counters["textures/frame"] = double(counter.counts.textures) / frames;
        state.counters["streams+formats/frame"] = double(counter.counts.streams + counter.counts.vertexFormats) / frames;
        state.counters["lighting/frame"] = double(counter.counts.lighting) / frames;
        // Render states and transforms by kind, the ones sent at least once a frame.
        for (uint32_t kind = 0; kind < 256; ++kind)
            if (counter.counts.renderStateKinds[kind] >= int64_t(frames))
                state.counters["rs" + std::to_string(kind) + "/frame"] = double(counter.counts.renderStateKinds[kind]) / frames;
        static const char* const transformNames[3] = {"view", "projection", "world"};
        for (uint32_t kind = 0; kind < 3; ++kind)
            if (counter.counts.transformKinds[kind] >= int64_t(frames))
                state.counters[std::string("tf_") + transformNames[kind] + "/frame"] =
                    double(counter.counts.transformKinds[kind]) / frames;
    }

private:
    CountingDevice counter;
    int64_t skippedBefore;
};

void BM_MatchFrame(benchmark::State& state)
{
    if (!StartGL(state, int32_t(state.range(1)))) return;
    {
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        const bool atCap = state.range(0) != 0;
        std::string why;
        int32_t turn = 0;
        bool ready = runner.Start(MatchSetup{});
        if (ready && atCap)
            ready = MatchLoad::Load(runner, turn, why);
        else if (ready)
            ready = MatchLoad::IntoFirstWave(runner, why);
        if (!ready) {
            state.SkipWithError(why.empty() ? runner.Error().c_str() : why.c_str());
        } else {
            MatchRunner::SetDrawing(true);
            for (int32_t f = 0; f < 10; ++f) runner.Step();  // first uses of textures and buffers
            CountedFrames counted;
            int32_t n = 0;
            for (auto _ : state) {
                runner.Step();
                if (atCap && ++n % MatchLoad::TopUpSteps == 0) {
                    state.PauseTiming();
                    MatchLoad::TopUp(runner, turn);
                    state.ResumeTiming();
                }
            }
            counted.Report(state);
            // KW_BENCH_SHOT=<file>.png saves the last frame, to see what was drawn.
            if (const char* shot = std::getenv("KW_BENCH_SHOT")) {
                Path_AddToWhitelist(&WriteWhitelist, shot, false);
                kwl::Ctx c(nullptr, nullptr, "test");
                kwl::CallBuiltin(c, KWL_BUILTIN("screen_save"), {shot});
            }
            MatchLoad::Count(state, runner);
        }
    }
    StopGL();
}
BENCHMARK(BM_MatchFrame)
    ->Args({0, 720})
    ->Args({1, 720})
    ->Args({0, 1048})
    ->Args({1, 1048})
    ->Args({1, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

void BM_MenuFrame(benchmark::State& state)
{
    if (!StartGL(state, 720)) return;
    {
        MatchRunner runner(KW_GAME_DATA);
        if (!runner.EnterMenu()) {
            state.SkipWithError(runner.Error().c_str());
        } else {
            for (int32_t f = 0; f < 10; ++f) runner.Step();
            CountedFrames counted;
            for (auto _ : state) runner.Step();
            counted.Report(state);
        }
    }
    StopGL();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
