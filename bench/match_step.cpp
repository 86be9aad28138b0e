// The step time of a whole match without drawing: four bots on NORMAL,
// started from the menu as a player starts it, measured once the first wave
// is under way (portals open, enemies about, bots firing), on each of the
// four maps and from several seeds of the game's randomize. A map's step
// varies between seeds by more than it repeats for one seed (a round plays
// out otherwise), so a change reads as a change of cost only against the
// same map and seed, or against a map's spread over its seeds.
// Counters: enemies alive and instances in the room at the end, and
// `touching`, the physics world's touching contacts (bodies pressed against
// bodies) a step, sampled: the step's cost follows them more than it
// follows the shots.
// BM_MatchStepAtCap: the same under full load (bench/match_load.h): the
// enemies kept at the match's cap of 120, the bots in god mode firing; the
// shots they fire over the timed steps stand beside the step time, since
// bots that fire less make a step cheaper without it being faster.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include "engine/physics/physics_world.h"
#include "engine/runner/layer_hooks.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_state.h"
#include "bench/match_load.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// Steps between two samples of the touching contacts (taken off the clock).
constexpr int32_t SampleSteps = 30;

// The physics world's contacts whose fixtures touch now.
int32_t TouchingContacts()
{
    if (!ActiveRoom || !ActiveRoom->physicsWorld) return 0;
    int32_t touching = 0;
    for (const b2Contact* c = ActiveRoom->physicsWorld->world->GetContactList(); c; c = c->GetNext())
        touching += c->IsTouching();
    return touching;
}

// The maps (1 suburb, 2 camp, 3 school, 4 the void) and the seeds each is
// timed from.
void MapsAndSeeds(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"map", "seed"});
    for (int64_t map = 1; map <= 4; ++map)
        for (int64_t seed = 1; seed <= 4; ++seed) b->Args({map, seed});
}

bool Start(MatchRunner& runner, benchmark::State& state)
{
    MatchRunner::SetDrawing(false);
    runner.SetSeed(int32_t(state.range(1)));
    MatchSetup setup;
    setup.map = int32_t(state.range(0));
    if (!runner.Start(setup)) {
        state.SkipWithError(runner.Error().c_str());
        return false;
    }
    return true;
}

void BM_MatchStep(benchmark::State& state)
{
    Runner_InstallLayerHooks();
    MatchRunner runner(KW_GAME_DATA);
    if (!Start(runner, state)) return;
    runner.Run(1000, false);  // past the opening break into the first wave
    int64_t touching = 0, samples = 0;
    int32_t n = 0;
    for (auto _ : state) {
        runner.Step();
        if (++n % SampleSteps == 0) {
            state.PauseTiming();
            touching += TouchingContacts();
            ++samples;
            state.ResumeTiming();
        }
    }
    const MatchReport& r = runner.Report();
    if (!r.errors.empty()) state.SkipWithError(r.errors.front().c_str());
    state.counters["enemies"] = double(MatchRunner::Count(Obj::obj_enemy));
    state.counters["regular_waves"] = double(r.regularWaves);
    state.counters["touching"] = samples ? double(touching) / double(samples) : 0;
}
BENCHMARK(BM_MatchStep)->Apply(MapsAndSeeds)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_MatchStepAtCap(benchmark::State& state)
{
    Runner_InstallLayerHooks();
    MatchRunner runner(KW_GAME_DATA);
    runner.SetSeed(int32_t(state.range(1)));
    int32_t turn = 0;
    if (!MatchLoad::StartLoaded(runner, state, turn)) return;
    // The enemies alive just before each top-up: the low points of the load.
    double lowSum = 0;
    int32_t lows = 0;
    int32_t n = 0;
    int64_t shots = 0, touching = 0;
    for (auto _ : state) {
        runner.Step();
        if (++n % MatchLoad::TopUpSteps == 0) {
            state.PauseTiming();
            lowSum += MatchRunner::Count(Obj::obj_enemy);
            touching += TouchingContacts();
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
    state.counters["touching"] = lows ? double(touching) / lows : 0;
    state.counters["cap"] = double(MatchLoad::Cap());
}
BENCHMARK(BM_MatchStepAtCap)->Apply(MapsAndSeeds)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
