// The whole game step on a room of 2000 instances of four objects: walkers
// with a Step event, timers with a re-armed alarm, and two kinds that handle
// collisions with each other, a quarter of them overlapping a partner. The
// tick runs with -manualvsync, so nothing sleeps. Argument: 0 object-pair
// collisions, 1 the collision tree.
#include <benchmark/benchmark.h>

#include "engine/base/console.h"
#include "engine/base/timing.h"
#include "engine/runner/command_line.h"
#include "tests/support/run_game.h"
#include "engine/world/game_step.h"

namespace {

struct SilentConsole : tagIConsole {
    void Print(const char*, ...) override {}
};
SilentConsole silent;

enum Code : int32_t { WALK = 1, TIMER_CREATE = 2, TIMER_ALARM = 3, HIT = 4, HIT_BACK = 5 };
enum Object : int32_t { WALKER, TIMER, ROCK, BALL };
constexpr int32_t INSTANCES = 2000;

ArchiveDescription StepGame()
{
    ArchiveDescription game =
        RunGame::Game({RunGame::Object("obj_walker", {{3, 0, WALK}}, -1, 0),
                       RunGame::Object("obj_timer", {{0, 0, TIMER_CREATE}, {2, 0, TIMER_ALARM}}, -1, 0),
                       RunGame::Object("obj_rock", {{4, BALL, HIT}}, -1, 0), RunGame::Object("obj_ball", {{4, ROCK, HIT_BACK}}, -1, 0)},
                      {RunGame::Room("room0")});
    game.header.lastInstanceId = 100000 + INSTANCES;
    RoomDescription& room = *game.rooms[0];
    room.width = room.height = 4000;
    int32_t id = 100000;
    // 50 columns of 40 rows, 64 pixels apart; rocks and balls alternate
    // columns, and every other ball sits on the rock to its left.
    for (int32_t i = 0; i < INSTANCES; ++i) {
        const int32_t column = i % 50, row = i / 50;
        int32_t object = row < 10 ? WALKER : row < 20 ? TIMER : (column % 2 == 0 ? ROCK : BALL);
        int32_t x = column * 64, y = row * 64;
        if (object == BALL && row % 2 == 0) x -= 60;
        room.instances.push_back(RunGame::Placed(object, ++id, x, y));
    }
    return game;
}

void BM_GameStep(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    Timing_Init();
    AlternateSyncMethod = true;
    RunGame::Recording() = false;
    RunGame::Handlers()[WALK] = [](CInstance* self, CInstance*) {
        self->SetPosition(self->x + ((StepCounter / 32) % 2 ? -1.0f : 1.0f), self->y);
    };
    RunGame::Handlers()[TIMER_CREATE] = [](CInstance* self, CInstance*) { self->alarm[0] = 3; };
    RunGame::Handlers()[TIMER_ALARM] = [](CInstance* self, CInstance*) { self->alarm[0] = 3; };
    int64_t hits = 0;
    RunGame::Handlers()[HIT] = [&](CInstance*, CInstance*) { ++hits; };
    if (!RunGame::Load(StepGame())) {
        state.SkipWithError("the game did not load");
        return;
    }
    RunGame::AddSprite(16, 16);
    if (state.range(0)) GameOptions.flags = GAME_OPTION_COLLISION_TREE;
    Run_Start();
    for (auto _ : state) Run_FrameTick();
    state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["per_instance_step"] = benchmark::Counter(double(state.iterations()) * INSTANCES,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits_per_step"] = double(hits) / double(state.iterations() ? state.iterations() : 1);
    RunGame::Unload();
}
BENCHMARK(BM_GameStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
