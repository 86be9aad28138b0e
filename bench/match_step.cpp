// The step time of a whole match without drawing: four bots on NORMAL on the
// first map, started from the menu as a player starts it, measured once the
// first wave is under way (portals open, enemies about, bots firing).
// Counters: enemies alive and instances in the room at the end.
#include <benchmark/benchmark.h>

#include "engine/runner/layer_hooks.h"
#include "engine/world/room.h"
#include "engine/world/run_state.h"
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

}  // namespace
