// A 256 x 256 tilemap of 16 x 16 tiles drawn through one 640 x 480 view per
// frame on the offscreen OpenGL device, the view panning across the map; and
// the same map drawn whole (a view covering all 65,536 cells). Each iteration
// is one presented frame. Counter: frames per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/layers.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/transforms.h"
#include "engine/world/layer_drawing.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Width = 640, Height = 480, Cells = 256, Tile = 16;

bool StartGraphics()
{
    static const bool ok = OffscreenGL_Start(Width, Height, 0x08);
    return ok;
}

// A tile set of 8 x 8 tiles of 16 x 16 pixels, and a map using all of them
// with every flag combination.
struct TilemapScene {
    TilemapScene()
    {
        int32_t index = Background_CreateBlank();
        set = Background_FromIndex(index);
        set->FillColour(Tile * 8, Tile * 8, 0xFF40A060u, true);
        set->tiles.tileWidth = set->tiles.tileHeight = Tile;
        set->tiles.columns = 8;
        set->tiles.framesPerTile = 1;
        set->tiles.tileCount = 64;
        map.tileSet = index;
        map.width = map.height = Cells;
        words.resize(size_t(Cells) * Cells);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = uint32_t(1 + i % 63) | (uint32_t(i / 63) % 8u) << 28;
        map.cells = words.data();
    }
    ~TilemapScene() { map.cells = nullptr; }

    CBackgroundImage* set;
    CTilemapElement map;
    std::vector<TileWord> words;
};

void DrawFrames(benchmark::State& state, int32_t viewW, int32_t viewH, bool pan)
{
    if (!StartGraphics()) {
        state.SkipWithError("no offscreen GL device");
        return;
    }
    static TilemapScene scene;
    int32_t frame = 0;
    for (auto _ : state) {
        int32_t x = pan ? (frame * 7) % (Cells * Tile - viewW) : 0;
        int32_t y = pan ? (frame * 3) % (Cells * Tile - viewH) : 0;
        ++frame;
        Frame_Begin();
        Device_SetViewport(0, 0, Width, Height);
        View_SetProjection2D(float(x), float(y), float(viewW), float(viewH), 0);
        Device_Clear(0xFF203040u, 1.0f, 7);
        CullRectangle cull{x, y, x + viewW - 1, y + viewH - 1};
        Tilemap_Draw(cull, nullptr, &scene.map, 0, 0, 0);
        Batch_Submit();
        Frame_End(true);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TilemapOneView(benchmark::State& state) { DrawFrames(state, Width, Height, true); }
void BM_TilemapWholeMap(benchmark::State& state) { DrawFrames(state, Cells * Tile, Cells * Tile, false); }

}  // namespace

BENCHMARK(BM_TilemapOneView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilemapWholeMap)->Unit(benchmark::kMillisecond);
