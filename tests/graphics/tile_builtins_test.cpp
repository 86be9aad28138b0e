// draw_tile and draw_tilemap called through the table as scripts call them, on
// the recording null device: their tiles stand at the calling instance's depth;
// background and sprite elements made and set by the layer built-ins draw the
// frame their image index names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/layer_builtins.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/assets/sprite.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/transforms.h"
#include "engine/world/layer_drawing.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/instance_world.h"
#include "tests/support/vector_square.h"
#include "tools/lib/archive_vector.h"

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

    // A 16 x 16 set of four 8 x 8 tiles, drawn from its own texture; each
    // tile shows itself.
    int32_t TileSet()
    {
        static const uint32_t itself[4] = {0, 1, 2, 3};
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
        t.frames = itself;
        return index;
    }

    // The depth of every vertex drawn since the log was cleared.
    std::vector<float> Depths()
    {
        std::vector<float> out;
        for (const VertexPCT& v : DrawnVertices()) out.push_back(v.z);
        return out;
    }

    // The texture bound for each draw since the log was cleared; the log is cleared.
    std::vector<const void*> DrawnTextures()
    {
        Batch_Submit();
        std::vector<const void*> out;
        for (const NullCall& c : device->calls) {
            if (c.kind == NULLCALL_SETTEXTURE && c.a == 0) bound = c.texture;
            if (c.kind == NULLCALL_DRAW) out.push_back(bound);
        }
        device->ClearLog();
        return out;
    }

    InstanceWorld* world = nullptr;
    const void* bound = nullptr;   // the device keeps a texture until another is set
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
    // A set without a frame table (as a background made at run time has) has
    // every index past its table: nothing is drawn, whatever its frames per tile.
    BackgroundTileSet& t = Background_FromIndex(set)->tiles;
    t.frames = nullptr;
    for (int32_t frames : {1, 0}) {
        t.framesPerTile = frames;
        Builtins_CallNamed(caller, caller, "draw_tile", {set, 2, 0, 40, 40});
        EXPECT_TRUE(Depths().empty()) << "draw_tile, frames per tile " << frames;
        Builtins_CallNamed(caller, caller, "draw_tilemap", {map, 40, 40});
        EXPECT_TRUE(Depths().empty()) << "draw_tilemap, frames per tile " << frames;
    }
}

// An image index that is not a number or too large for an integer names the
// frame of the most negative integer, as the runtime truncates script reals
// (frame 0 of two); the sanitizer build stops at any other conversion of it.
TEST_F(TileBuiltins, LayerElementFramesOfIndicesOutsideTheIntegers)
{
    // Two 4 x 4 frames, each with a texture of its own.
    std::vector<uint32_t> strip(8 * 4, 0xFFFF0000u);
    auto* two = new CSprite();
    ASSERT_TRUE(two->SetFromPixels(strip.data(), 8, 4, 2, false, false, false, 0, 0, true));
    const int32_t sprite = Sprite_Append(two);
    CInstance* caller = world->CreateLoose(world->AddObject());
    auto call = [&](const char* name, std::initializer_list<Val> args) {
        return Builtins_CallNamed(caller, caller, name, args);
    };
    const int32_t layer = int32_t(call("layer_create", {0}).Real());
    struct Row {
        const char* create;
        const char* setter;
        const char* destroy;
    } rows[] = {
        {"layer_background_create", "layer_background_index", "layer_background_destroy"},
        {"layer_sprite_create", "layer_sprite_index", "layer_sprite_destroy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setter);
        const Val made = row.create == std::string("layer_sprite_create") ? call(row.create, {layer, 8, 8, sprite})
                                                                          : call(row.create, {layer, sprite});
        const int32_t element = int32_t(made.Real());
        std::vector<const void*> frames[2];
        for (int32_t frame = 0; frame < 2; ++frame) {
            call(row.setter, {element, frame});
            Render_DrawLayers(CullRect);
            frames[frame] = DrawnTextures();
            ASSERT_FALSE(frames[frame].empty());
        }
        EXPECT_NE(frames[0], frames[1]);
        for (double index : {std::numeric_limits<double>::quiet_NaN(), 1e20, -1e20}) {
            call(row.setter, {element, index});
            Render_DrawLayers(CullRect);
            EXPECT_EQ(DrawnTextures(), frames[0]) << index;
        }
        call(row.destroy, {element});
    }
}

// A background tiled one way only keeps the layer's offset the other way,
// for a vector sprite as for a bitmap one: tiled across at layer y 200, its
// one row of 10-pixel tiles is drawn from y 200 to 210 (wrapped like the
// tiled way, the vector row would be drawn at y 0).
TEST_F(TileBuiltins, BackgroundsTiledOneWayKeepTheLayersOffsetTheOther)
{
    std::vector<uint32_t> pixels(10 * 10, 0xFFFF0000u);
    auto* bitmap = new CSprite();
    ASSERT_TRUE(bitmap->SetFromPixels(pixels.data(), 10, 10, 1, false, false, false, 0, 0, true));
    const VectorDataDescription d = VectorSquare(200, 0xFFFF0000u);  // 200 twentieths: 10 pixels
    const std::vector<uint8_t> bytes = ArchiveVector_Encode(d);
    auto* vector = new CSprite();
    ASSERT_TRUE(vector->ParseVectorData(bytes.data(), uint32_t(bytes.size()), 0, 0));
    CInstance* caller = world->CreateLoose(world->AddObject());
    auto call = [&](const char* name, std::initializer_list<Val> args) {
        return Builtins_CallNamed(caller, caller, name, args);
    };
    const int32_t layer = int32_t(call("layer_create", {0}).Real());
    for (CSprite* sprite : {bitmap, vector}) {
        SCOPED_TRACE(sprite == vector ? "vector" : "bitmap");
        const int32_t index = Sprite_Append(sprite);
        const int32_t element = int32_t(call("layer_background_create", {layer, index}).Real());
        call("layer_background_htiled", {element, 1});
        call("layer_background_vtiled", {element, 0});
        call("layer_x", {layer, 0});
        call("layer_y", {layer, 200});
        Batch_Submit();
        device->ClearLog();
        Render_DrawLayers(CullRect);
        Batch_Submit();
        // The corners of everything drawn: textured quads or the vector's
        // coloured triangles.
        float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
        for (const NullCall& c : device->calls) {
            if (c.kind != NULLCALL_DRAW) continue;
            const size_t stride = c.fvf == FORMAT_PC ? sizeof(VertexPC) : sizeof(VertexPCT);
            for (size_t at = 0; at + stride <= c.data.size(); at += stride) {
                float xy[2];
                std::memcpy(xy, c.data.data() + at, sizeof xy);
                left = std::min(left, xy[0]);
                right = std::max(right, xy[0]);
                top = std::min(top, xy[1]);
                bottom = std::max(bottom, xy[1]);
            }
        }
        device->ClearLog();
        EXPECT_EQ(top, 200);
        EXPECT_EQ(bottom, 210);
        EXPECT_LE(left, 0);     // across, the row covers the whole area
        EXPECT_GE(right, 640);
        call("layer_background_destroy", {element});
    }
}

}  // namespace
