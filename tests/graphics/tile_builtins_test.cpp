// draw_tile and draw_tilemap called through the table as scripts call them, on
// the recording null device: their tiles stand at the calling instance's depth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/layer_builtins.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/transforms.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/instance_world.h"

namespace {

class TileBuiltins : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        if (Code_Function_Find("draw_tile") < 0) Layers_RegisterBuiltins();
        world = new InstanceWorld();
        LayersMode = true;
        Layer_InitPools();
        Background_ResetAll();
        CullRect = CullRectangle{0, 0, 640, 480};
    }
    void TearDown() override
    {
        Layer_ReleaseRoom(world->room);
        delete world;
        Background_ResetAll();
        LayersMode = false;
        NullGraphicsTest::TearDown();
    }

    // A 16 x 16 set of four 8 x 8 tiles, drawn from its own texture.
    int32_t TileSet()
    {
        std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
        int32_t index = Background_CreateBlank();
        CBackgroundImage* set = Background_FromIndex(index);
        set->SetFromPixels(pixels.data(), 16, 16, false, false, true);
        set->BuildTexture();
        BackgroundTileSet& t = set->tiles;
        t.tileWidth = t.tileHeight = 8;
        t.columns = 2;
        t.framesPerTile = 1;
        t.tileCount = 4;
        return index;
    }

    // The depth of every vertex drawn since the log was cleared.
    std::vector<float> Depths()
    {
        Batch_Submit();
        std::vector<float> out;
        for (const NullCall& c : device->calls)
            if (c.kind == NULLCALL_DRAW)
                for (size_t at = 0; at + sizeof(VertexPCT) <= c.data.size(); at += sizeof(VertexPCT)) {
                    VertexPCT v;
                    std::memcpy(&v, c.data.data() + at, sizeof v);
                    out.push_back(v.z);
                }
        device->ClearLog();
        return out;
    }

    InstanceWorld* world = nullptr;
};

// However deep the caller stands, its tiles stand there too.
TEST_F(TileBuiltins, TilesStandAtTheCallersDepthHoweverFar)
{
    const int32_t set = TileSet();
    CInstance* caller = world->CreateLoose(world->AddObject());
    const int32_t layer = int32_t(Builtins_CallNamed(caller, caller, "layer_create", {0}).Real());
    const int32_t map = int32_t(Builtins_CallNamed(caller, caller, "layer_tilemap_create", {layer, 0, 0, set, 2, 1}).Real());
    Builtins_CallNamed(caller, caller, "tilemap_set", {map, 3, 0, 0});
    Builtins_CallNamed(caller, caller, "tilemap_set", {map, 1, 1, 0});
    struct Row {
        const char* builtin;
        float depth;
        size_t vertices;
    } rows[] = {
        {"draw_tile", 20000, 6},    {"draw_tile", -20000, 6},    {"draw_tile", 16000.5f, 6},
        {"draw_tilemap", 20000, 12}, {"draw_tilemap", -20000, 12},
    };
    for (const Row& row : rows) {
        caller->depth = row.depth;
        if (std::strcmp(row.builtin, "draw_tile") == 0)
            Builtins_CallNamed(caller, caller, row.builtin, {set, 2, 0, 40, 40});
        else
            Builtins_CallNamed(caller, caller, row.builtin, {map, 40, 40});
        const std::vector<float> depths = Depths();
        EXPECT_EQ(depths.size(), row.vertices) << row.builtin << " " << row.depth;
        for (float z : depths) EXPECT_EQ(z, row.depth) << row.builtin;
    }
}

}  // namespace
