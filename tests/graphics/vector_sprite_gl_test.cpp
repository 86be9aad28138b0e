// Vector sprites drawn on the offscreen OpenGL device: solid fills under the
// drawing colour and scale, clip layers through the stencil (the mask itself
// never shows, instances above the clip depth are not clipped), and a
// linear gradient fill's texture across a shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/transforms.h"
#include "engine/os/gl_context.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/graphics/null_fixture.h"
#include "tools/lib/archive_vector.h"
#include "tests/support/gl_room_frame.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Size = 64;

// A square shape of side twentieths, offset by (dx, dy) twentieths, in one fill.
VectorObjectDescription Square(float side, VectorFillDescription fill)
{
    VectorSubshapeDescription s;
    s.fill = 0;
    s.vertices = {0, 0, side, 0, side, side, 0, side};
    s.triangles = {0, 1, 2, 0, 2, 3};
    VectorStyleGroupDescription g;
    g.fills = {fill};
    g.subshapes = {s};
    VectorObjectDescription o;
    o.groups = {g};
    return o;
}

VectorFillDescription Solid(uint32_t argb)
{
    VectorFillDescription f;
    f.colour = argb;
    return f;
}

VectorInstanceDescription Placed(int32_t object, int32_t depth, float dx, float dy, int32_t clipDepth = 0)
{
    VectorInstanceDescription i;
    i.object = object;
    i.depth = depth;
    i.clipDepth = clipDepth;
    i.matrix[2] = dx;
    i.matrix[5] = dy;
    return i;
}

bool ChannelsNear(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t d = int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

class VectorOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Size, Size));
        room = GLRoomFrame_Begin(Size);
        GfxDevice->Clear(DEVCLEAR_TARGET | DEVCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
    }
    void TearDown() override
    {
        delete sprite;
        Graphics_ResetForTest();
        GLRoomFrame_End(room);
    }
    void Make(const VectorDataDescription& d)
    {
        std::vector<uint8_t> bytes = ArchiveVector_Encode(d);
        sprite = new CSprite;
        ASSERT_TRUE(sprite->ParseVectorData(bytes.data(), uint32_t(bytes.size()), 0, 0));
    }
    // A sprite of one red square 10 pixels wide, its origin at its corner.
    void MakeRedSquare()
    {
        VectorDataDescription d;
        d.objects = {Square(200, Solid(0xFFFF0000u))};
        d.bounds[1] = d.bounds[3] = 200;
        VectorFrameDescription f;
        f.instances = {Placed(0, 1, 0, 0)};
        d.frames = {f};
        Make(d);
    }
    uint32_t Pixel(int32_t x, int32_t y)
    {
        Batch_Submit();
        return Screen_GetPixel(x, y);
    }
    CRoomData* room = nullptr;
    CSprite* sprite = nullptr;
};

TEST_F(VectorOnGL, SolidFillTintedScaledAndPlaced)
{
    MakeRedSquare();
    // Scaled by 2 at (10, 20): pixels 10..29 x 20..39.
    sprite->DrawTransformed(0, 10, 20, 2, 2, 0, 0xFFFFFF, 1);
    // Drawn again at (40, 0) under a green drawing colour: red x green is black.
    sprite->DrawTransformed(0, 40, 0, 1, 1, 0, 0x00FF00, 1);
    struct Case {
        int32_t x, y;
        uint32_t colour;  // engine colour, alpha on top
    } cases[] = {
        {11, 21, 0xFF0000FEu}, {28, 38, 0xFF0000FEu}, {31, 21, 0xFF000000u}, {11, 41, 0xFF000000u},
        {45, 5, 0xFF000000u},  {9, 21, 0xFF000000u},
    };
    for (const Case& c : cases) EXPECT_PRED3(ChannelsNear, Pixel(c.x, c.y), c.colour, 3) << c.x << "," << c.y;
}

// Tiled in one direction only: the other keeps the position asked for (a
// row at y 30, not wrapped to the area's top), and the tiled one fills the
// area from before its left edge.
TEST_F(VectorOnGL, TilingOneWayKeepsTheOtherPosition)
{
    MakeRedSquare();
    sprite->DrawRepeated(0, 5, 30, 1, 1, true, false, 0, 0, float(Size), float(Size), 0xFFFFFF, 1);
    const uint32_t red = 0xFF0000FEu, black = 0xFF000000u;
    struct Case {
        int32_t x, y;
        uint32_t colour;
    } cases[] = {{1, 32, red}, {33, 38, red}, {62, 31, red}, {1, 2, black}, {33, 8, black}, {20, 42, black}};
    for (const Case& c : cases) EXPECT_PRED3(ChannelsNear, Pixel(c.x, c.y), c.colour, 3) << c.x << "," << c.y;
}

// A tiling of over a million tiles is drawn whole (tiles a sixteenth of a
// pixel wide fill every pixel of the frame: 1025 x 1025 of them); one that
// asks for about 4 x 10^13 (a scale of 1e-6) would hold the game for good
// and draws nothing.
TEST_F(VectorOnGL, EveryTilingAGameCanFinishIsDrawnWhole)
{
    MakeRedSquare();
    const uint32_t red = 0xFF0000FEu, black = 0xFF000000u;
    const struct {
        float scale;
        uint32_t colour;
    } rows[] = {{1.0f / 160, red}, {1.0e-6f, black}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        GfxDevice->Clear(DEVCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        sprite->DrawRepeated(0, 0, 0, row.scale, row.scale, true, true, 0, 0, float(Size), float(Size), 0xFFFFFF, 1);
        for (const int32_t at : {1, 20, 40, 62}) EXPECT_PRED3(ChannelsNear, Pixel(at, 63 - at), row.colour, 3) << at;
    }
}

TEST_F(VectorOnGL, ClipLayersMaskThroughTheStencil)
{
    VectorDataDescription d;
    d.objects = {Square(200, Solid(0xFFFFFFFFu)),   // the mask: 10 pixels, white
                 Square(400, Solid(0xFF00FF00u)),   // 20 pixels, green
                 Square(200, Solid(0xFF0000FFu))};  // 10 pixels, blue
    d.bounds[1] = d.bounds[3] = 1200;
    VectorFrameDescription f;
    // The mask clips depths up to 3; green at depth 2 is cut to the mask;
    // blue at depth 5 is above the clip and drawn whole.
    f.instances = {Placed(0, 1, 0, 0, 3), Placed(1, 2, 100, 100), Placed(2, 5, 600, 600)};
    d.frames = {f};
    Make(d);
    const uint32_t stencilBefore = GpuState_GetRender(RS_STENCILENABLE);
    sprite->DrawTransformed(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    struct Case {
        int32_t x, y;
        uint32_t colour;
    } cases[] = {
        {12, 12, 0xFF000000u},  // the mask alone: no colour written
        {17, 17, 0xFF00FE00u},  // green inside the mask
        {25, 25, 0xFF000000u},  // green outside the mask: clipped
        {45, 45, 0xFFFE0000u},  // blue above the clip depth
    };
    for (const Case& c : cases) EXPECT_PRED3(ChannelsNear, Pixel(c.x, c.y), c.colour, 3) << c.x << "," << c.y;
    EXPECT_EQ(GpuState_GetRender(RS_STENCILENABLE), stencilBefore);
    // The stencil was cleared again: a second draw elsewhere clips the same way.
    sprite->DrawTransformed(0, 40, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_PRED3(ChannelsNear, Pixel(47, 17), 0xFF00FE00u, 3);
    EXPECT_PRED3(ChannelsNear, Pixel(55, 25), 0xFF000000u, 3);
}

TEST_F(VectorOnGL, LinearGradientRunsAcrossTheShape)
{
    VectorFillDescription g;
    g.kind = 2;
    g.stops = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
    // Shape x 0..800 onto gradient space -16384..16384.
    g.matrix[0] = 32768.0f / 800.0f;
    g.matrix[2] = -16384.0f;
    VectorDataDescription d;
    d.objects = {Square(800, g)};
    d.bounds[1] = d.bounds[3] = 800;
    VectorFrameDescription f;
    f.instances = {Placed(0, 1, 0, 0)};
    d.frames = {f};
    Make(d);
    sprite->DrawTransformed(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    auto red = [&](int32_t x) { return Pixel(x, 20) & 0xFF; };
    EXPECT_LT(red(1), 0x20u);
    EXPECT_GT(red(38), 0xE0u);
    EXPECT_LT(red(10), red(20));
    EXPECT_LT(red(20), red(30));
}

}  // namespace
