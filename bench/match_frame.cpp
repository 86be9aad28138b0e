// A whole frame of a match with drawing, offscreen on OpenGL at 1280 x 720
// (llvmpipe on a machine without a GPU): the step, the 3D room, the models,
// the HUD and the present (which finishes the frame offscreen). Four bots on
// NORMAL; arg 0: the first wave under way; arg 1: full load (bench/match_load.h,
// the enemies at the cap of 120). Skipped where no offscreen GL context can be made.
#include <benchmark/benchmark.h>

#include "bench/match_load.h"
#include "engine/graphics/display.h"
#include "engine/runner/layer_hooks.h"
#include "tests/support/match_runner.h"
#include "tests/support/offscreen_gl.h"

namespace {

void BM_MatchFrame(benchmark::State& state)
{
    Runner_InstallLayerHooks();
    if (!OffscreenGL_Available() || !OffscreenGL_Start(1280, 720)) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    ClientWidth = 1280;
    ClientHeight = 720;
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
            int32_t n = 0;
            for (auto _ : state) {
                runner.Step();
                if (atCap && ++n % MatchLoad::TopUpSteps == 0) {
                    state.PauseTiming();
                    MatchLoad::TopUp(runner, turn);
                    state.ResumeTiming();
                }
            }
            MatchLoad::Count(state, runner);
        }
    }
    Graphics_Shutdown();
    Display_PlatformFactory = nullptr;
}
BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
