// Room layer drawing on the offscreen OpenGL device, read back pixel by
// pixel: a tilemap's tiles with their mirror, flip and turn bits and their
// animation frames, a single tile, and the colour fill of a background
// element without a sprite under a view transform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/layers.h"
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/transforms.h"
#include "engine/os/gl_context.h"
#include "engine/world/archive.h"
#include "engine/world/layer_drawing.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/gl_room_frame.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Size = 64, Tile = 8;
// Engine colours (blue high) as the screen reads them.
constexpr uint32_t Black = 0xFF000000, Red = 0xFF0000FF, Green = 0xFF00FF00, Blue = 0xFFFF0000,
                   Yellow = 0xFF00FFFF, White = 0xFFFFFFFF;

class LayerDrawingOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Size, Size));
        LayersMode = true;
        Layer_InitPools();
        room = GLRoomFrame_Begin(Size);
        Draw_Clear(0xFF000000u);
        Background_ResetAll();
    }
    void TearDown() override
    {
        Background_ResetAll();
        Graphics_ResetForTest();
        GLRoomFrame_End(room);
        LayersMode = false;
    }
    uint32_t Pixel(int32_t x, int32_t y)
    {
        Batch_Submit();
        return Screen_GetPixel(x, y);
    }

    // A 16 x 16 tile set of four 8 x 8 tiles: 0 black, 1 red left half and
    // green right half, 2 blue top half and yellow bottom half, 3 white.
    int32_t TileSet()
    {
        std::vector<uint32_t> pixels(16 * 16);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                uint32_t c = 0xFF000000u;
                if (y < 8 && x >= 8) c = x < 12 ? 0xFFFF0000u : 0xFF00FF00u;
                if (y >= 8 && x < 8) c = y < 12 ? 0xFF0000FFu : 0xFFFFFF00u;
                if (y >= 8 && x >= 8) c = 0xFFFFFFFFu;
                pixels[size_t(y) * 16 + size_t(x)] = c;
            }
        int32_t index = Background_CreateBlank();
        CBackgroundImage* set = Background_FromIndex(index);
        set->SetFromPixels(pixels.data(), 16, 16, false, false, true);
        set->BuildTexture();
        BackgroundTileSet& t = set->tiles;
        t.tileWidth = t.tileHeight = Tile;
        t.columns = 2;
        t.framesPerTile = 2;
        t.tileCount = 4;
        // Frame 0 shows each tile itself; frame 1 shows tile 1 as tile 3.
        t.frames = frameTable;
        return index;
    }

    const uint32_t frameTable[8] = {0, 0, 1, 3, 2, 2, 3, 3};
    CRoomData* room = nullptr;
};

TEST_F(LayerDrawingOnGL, TilemapCellsShowTheirTilesMirroredFlippedAndTurned)
{
    CTilemapElement map;
    map.tileSet = TileSet();
    map.width = 8;
    map.height = 1;
    TileWord cells[8] = {1, 1 | TILE_MIRROR, 2, 2 | TILE_FLIP, 3, 0, 1 | TILE_ROTATE, 3 | 0x80000000u};
    map.cells = cells;
    const CullRectangle cull{0, 0, Size - 1, Size - 1};
    Tilemap_Draw(cull, nullptr, &map, 0, 8, 0);
    struct Case {
        int32_t x, y;
        uint32_t colour;
    } cases[] = {
        {1, 9, Red},     {6, 9, Green},            // tile 1
        {9, 9, Green},   {14, 9, Red},             // mirrored
        {17, 9, Blue},   {17, 14, Yellow},         // tile 2
        {25, 9, Yellow}, {25, 14, Blue},           // flipped
        {36, 12, White}, {44, 12, Black},          // tile 3, an empty cell
        {50, 9, Red},    {54, 9, Red}, {50, 14, Green},   // turned: the left half on top
        {60, 12, White},                           // bit 31 is masked off
        {4, 7, Black},   {4, 16, Black},           // nothing above or below the row
    };
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;

    // Animation frame 1: tile 1 shows tile 3.
    Draw_Clear(0xFF000000u);
    map.animationFrame = 1;
    Tilemap_Draw(cull, nullptr, &map, 0, 8, 0);
    EXPECT_EQ(Pixel(1, 9), White);
    EXPECT_EQ(Pixel(17, 9), Blue);
    map.cells = nullptr;
}

// A map whose tile set is drawn region by region (its entry does not cover
// the full image, as after a crop) draws every cell, the ones outside the
// cull rectangle too; a set drawn by texture coordinates is culled.
TEST_F(LayerDrawingOnGL, ARegionDrawnMapIsNotCulled)
{
    CTilemapElement map;
    map.tileSet = TileSet();
    map.width = 8;
    map.height = 1;
    TileWord cells[8] = {3, 0, 0, 0, 0, 0, 3, 0};
    map.cells = cells;
    const CullRectangle cull{0, 0, 15, 15};   // the first two columns
    Tilemap_Draw(cull, nullptr, &map, 0, 8, 0);
    EXPECT_EQ(Pixel(4, 12), White);
    EXPECT_EQ(Pixel(52, 12), Black);

    CBackgroundImage* set = Background_FromIndex(map.tileSet);
    set->BuildOwnEntry();
    ASSERT_NE(set->entry, nullptr);
    set->entry->fullWidth = int16_t(set->entry->fullWidth + 1);
    Draw_Clear(0xFF000000u);
    Tilemap_Draw(cull, nullptr, &map, 0, 8, 0);
    EXPECT_EQ(Pixel(4, 12), White);
    EXPECT_EQ(Pixel(52, 12), White);
    EXPECT_EQ(Pixel(44, 12), Black);
    map.cells = nullptr;
}

TEST_F(LayerDrawingOnGL, AMapOfMoreCellsThanOneReservationHoldsIsDrawnWhole)
{
    // One-pixel tiles: 0 black, 1 red, 2 blue, 3 white; a 64 x 64 map covers the screen.
    const uint32_t pixels[4] = {0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFFFFFFFFu};
    int32_t index = Background_CreateBlank();
    CBackgroundImage* set = Background_FromIndex(index);
    set->SetFromPixels(pixels, 2, 2, false, false, true);
    set->BuildTexture();
    BackgroundTileSet& t = set->tiles;
    t.tileWidth = t.tileHeight = 1;
    t.columns = 2;
    t.framesPerTile = 1;
    t.tileCount = 4;
    static const uint32_t itself[4] = {0, 1, 2, 3};   // each tile shows itself
    t.frames = itself;
    std::vector<TileWord> cells(size_t(Size) * Size, 3);
    cells[0] = 1;
    cells[size_t(Size) * Size / 2 + 5] = 2;
    for (int32_t x = 0; x < Size; ++x) cells[size_t(Size - 1) * Size + size_t(x)] = 0;   // an empty last row
    CTilemapElement map;
    map.tileSet = index;
    map.width = map.height = Size;
    map.cells = cells.data();
    Tilemap_Draw(CullRectangle{0, 0, Size - 1, Size - 1}, nullptr, &map, 0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), Red);
    EXPECT_EQ(Pixel(1, 0), White);
    EXPECT_EQ(Pixel(5, Size / 2), Blue);
    EXPECT_EQ(Pixel(Size - 1, Size - 2), White);
    EXPECT_EQ(Pixel(Size - 1, Size - 1), Black);
    map.cells = nullptr;
}

TEST_F(LayerDrawingOnGL, ASingleTileAndAMapOnALayerAtItsOffset)
{
    int32_t set = TileSet();
    Tile_Draw(CullRectangle{0, 0, Size - 1, Size - 1}, Background_FromIndex(set), 2 | TILE_FLIP, 0, 40, 40, 0);
    EXPECT_EQ(Pixel(41, 41), Yellow);
    EXPECT_EQ(Pixel(41, 46), Blue);

    CRoomLayer* layer = Layer_CreateNamed(room, 0, "ground");
    layer->xOffset = 16;
    auto* map = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
    map->tileSet = set;
    map->width = map->height = 1;
    map->cells = static_cast<TileWord*>(KW_ALLOC(sizeof(TileWord)));
    map->cells[0] = 3;
    Layer_InsertElement(room, layer, map, true);
    Draw_Clear(0xFF000000u);
    Render_DrawLayers(CullRectangle{0, 0, Size - 1, Size - 1});
    EXPECT_EQ(Pixel(17, 1), White);
    EXPECT_EQ(Pixel(15, 1), Black);
}

TEST_F(LayerDrawingOnGL, ABackgroundWithoutASpriteFillsTheViewportUnderAnyView)
{
    CRoomLayer* layer = Layer_CreateNamed(room, 0, "sky");
    auto* e = static_cast<CBackgroundElement*>(Layer_TakeElement(LAYER_ELEMENT_BACKGROUND));
    e->settings = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
    *e->settings = CLayerBackground{true, false, -1, false, false, 1, 1, 0xFF0000, 1, 0, 1, 0};
    Layer_InsertElement(room, layer, e, true);
    // A view far from the origin, turned: the fill ignores it.
    View_SetProjection2D(500, 300, Size, Size, 30);
    Matrix44 before, after;
    Matrix_Get(MATRIX_PROJECTION, &before);
    Render_DrawLayers(CullRectangle{500, 300, 500 + Size - 1, 300 + Size - 1});
    Matrix_Get(MATRIX_PROJECTION, &after);
    for (int32_t y : {0, Size / 2, Size - 1})
        for (int32_t x : {0, Size / 2, Size - 1}) EXPECT_EQ(Pixel(x, y), Blue) << x << "," << y;
    // The projection comes back as it was, without a second half-pixel shift.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(after.m[r][c], before.m[r][c]) << r << "," << c;
    // Invisible: nothing drawn.
    e->settings->visible = false;
    Draw_Clear(0xFF000000u);
    Render_DrawLayers(CullRectangle{500, 300, 500 + Size - 1, 300 + Size - 1});
    EXPECT_EQ(Pixel(10, 10), Black);
}

}  // namespace
