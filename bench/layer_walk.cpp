// The layer draw walks of a room in layers mode on the null device: 2,000
// instances on 20 layers (100 each) whose Draw and Draw GUI events do
// nothing, and 20 sprite elements. Each iteration is one walk of the Draw
// event with the layers' elements (Render_DrawLayers) and one of Draw GUI
// (Render_DrawEventLayers); the quiet case changes nothing, the busy one has
// one instance of each layer set its depth in its Draw event, so that the
// walk takes that layer again from its head.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/transforms.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/layer_drawing.h"
#include "engine/world/variable_access.h"
#include "tests/support/run_game.h"

namespace {

constexpr int32_t LAYERS = 20, PER_LAYER = 100;
constexpr int32_t DRAW = 1, DRAW_GUI = 2;

bool Start()
{
    static bool started = false;
    if (started) return true;
    Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
    if (!GR_D3D_Init(nullptr, 64, 64, 0)) return false;
    BuiltinVariables_Init();
    RunGame::Recording() = false;
    std::vector<PlacedInstanceDescription> placed;
    RoomDescription room = RunGame::Room("room0");
    room.flags = 2u << 16;
    for (int32_t l = 0; l < LAYERS; ++l) {
        RoomLayerDescription layer;
        layer.id = 1 + l;
        layer.depth = 10 * l;
        for (int32_t k = 0; k < PER_LAYER; ++k) {
            const int32_t id = 100001 + l * PER_LAYER + k;
            room.instances.push_back(RunGame::Placed(0, id, k, l));
            layer.instanceIds.push_back(id);
        }
        room.layers.push_back(layer);
    }
    ArchiveDescription game =
        RunGame::Game({RunGame::Object("obj_figure", {{8, EV_DRAW, DRAW}, {8, EV_DRAW_GUI, DRAW_GUI}}, -1, 0)}, {room});
    game.header.major = 2;
    game.header.lastInstanceId = 100000 + LAYERS * PER_LAYER;
    if (!RunGame::Load(game)) return false;
    RunGame::AddSprite(8, 8);
    Layers_RegisterBuiltins();
    Run_Start();
    for (CRoomLayer* l = ActiveRoom->layers->head; l; l = l->next) {
        auto* sprite = static_cast<CSpriteElement*>(Layer_TakeElement(LAYER_ELEMENT_SPRITE));
        sprite->spriteIndex = 0;
        Layer_InsertElement(ActiveRoom, l, sprite, true);
    }
    started = true;
    return true;
}

void Walk(benchmark::State& state, bool busy)
{
    if (!Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    static const int depth = BuiltinVariable_Find("depth");
    // In the busy walk one instance of each layer moves 5 deeper (onto a
    // layer of its own) and back the next time.
    static int64_t draws = 0;
    draws = 0;
    RunGame::Handlers()[DRAW] = [busy](CInstance* self, CInstance*) {
        ++draws;
        if (!busy || (self->id - 100001) % PER_LAYER != 0) return;
        const int32_t d = int32_t(self->depth);
        Variable_SetBuiltinReal(self, depth, d % 10 == 0 ? d + 5 : d - 5);
    };
    RunGame::Handlers()[DRAW_GUI] = [](CInstance*, CInstance*) { ++draws; };
    const CullRectangle cull{0, 0, 63, 63};
    for (auto _ : state) {
        if (auto* device = dynamic_cast<NullDevice*>(GfxDevice)) device->ClearLog();
        Render_DrawLayers(cull);
        Render_DrawEventLayers(cull, 8, EV_DRAW_GUI, false);
    }
    state.counters["events/walk"] = double(draws) / double(state.iterations()) / 2;
    state.counters["instances/s"] =
        benchmark::Counter(double(state.iterations()) * LAYERS * PER_LAYER * 2, benchmark::Counter::kIsRate);
}

void BM_LayerWalkQuiet(benchmark::State& state) { Walk(state, false); }
void BM_LayerWalkBusy(benchmark::State& state) { Walk(state, true); }

}  // namespace

BENCHMARK(BM_LayerWalkQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerWalkBusy)->Unit(benchmark::kMicrosecond);
