// The step time of a whole match without drawing: four bots on NORMAL on the
// first map, started from the menu as a player starts it, measured once the
// first wave is under way (portals open, enemies about, bots firing).
// Counters: enemies alive and instances in the room at the end.
// BM_MatchStepAtCap: the same under full load (bench/match_load.h): the
// enemies kept at the match's cap of 120, the bots in god mode firing; the
// shots they fire over the timed steps stand beside the step time, since
// bots that fire less make a step cheaper without it being faster.
#include <benchmark/benchmark.h>

#include "engine/runner/layer_hooks.h"
#include "engine/world/room.h"
#include "engine/world/run_state.h"
#include "bench/match_load.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

void BM_MatchStep(benchmark::State& state)
{
    Runner_InstallLayerHooks();
    MatchRunner runner(KW_GAME_DATA);
    MatchRunner::SetDrawing(false);
    MatchSetup setup;
    setup.map = int32_t(state.range(0));
    if (!runner.Start(setup)) {
        state.SkipWithError(runner.Error().c_str());
        return;
    }
    runner.Run(1000, false);  // past the opening break into the first wave
    for (auto _ : state) runner.Step();
    const MatchReport& r = runner.Report();
    if (!r.errors.empty()) state.SkipWithError(r.errors.front().c_str());
    state.counters["enemies"] = double(MatchRunner::Count(Obj::obj_enemy));
    state.counters["regular_waves"] = double(r.regularWaves);
}
BENCHMARK(BM_MatchStep)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_MatchStepAtCap(benchmark::State& state)
{
    Runner_InstallLayerHooks();
    MatchRunner runner(KW_GAME_DATA);
    int32_t turn = 0;
    if (!MatchLoad::StartLoaded(runner, state, turn)) return;
    // The enemies alive just before each top-up: the low points of the load.
    double lowSum = 0;
    int32_t lows = 0;
    int32_t n = 0;
    int64_t shots = 0;
    for (auto _ : state) {
        runner.Step();
        if (++n % MatchLoad::TopUpSteps == 0) {
            state.PauseTiming();
            lowSum += MatchRunner::Count(Obj::obj_enemy);
            ++lows;
            shots += MatchLoad::ShotsSinceArmed(runner);  // before the top-up arms them again
            MatchLoad::TopUp(runner, turn);
            state.ResumeTiming();
        }
    }
    shots += MatchLoad::ShotsSinceArmed(runner);
    MatchLoad::Count(state, runner);
    state.counters["enemies_low_avg"] = lows ? lowSum / lows : 0;
    state.counters["shots"] = double(shots);
    state.counters["cap"] = double(MatchLoad::Cap());
}
BENCHMARK(BM_MatchStepAtCap)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
