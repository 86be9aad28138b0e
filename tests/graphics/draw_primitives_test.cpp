// The 2D drawing core on the recording null device: the colour and alpha
// state every primitive carries, the circle tables, the vertex geometry of
// rectangles, ellipses, rounded rectangles and user primitives, and that runs
// of primitives with unchanged state stay one draw call.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/builtins/graphic_builtins.h"
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/gpu_state.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"

namespace {

struct Pos {
    float x, y;
    uint32_t colour;
};

class DrawCore : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        Draw_SetAlpha(1.0f);
        Draw_SetColour(0);
        Draw_ResetCirclePrecision();
    }
    // Positions and colours of the vertices of every draw so far, in order.
    std::vector<Pos> Drawn()
    {
        Batch_Submit();
        std::vector<Pos> out;
        for (const NullCall& call : device->calls) {
            if (call.kind != NULLCALL_DRAW) continue;
            const size_t stride = call.data.size() / call.c;
            for (uint32_t i = 0; i < call.c; ++i) {
                Pos p;
                std::memcpy(&p.x, &call.data[i * stride], 4);
                std::memcpy(&p.y, &call.data[i * stride + 4], 4);
                std::memcpy(&p.colour, &call.data[i * stride + 12], 4);
                out.push_back(p);
            }
        }
        device->ClearLog();
        return out;
    }
    const NullCall* LastDraw() { return device->Last(NULLCALL_DRAW); }
};

TEST_F(DrawCore, AlphaBytesAndColourWords)
{
    Draw_SetAlpha(0.5f);
    EXPECT_EQ(DrawAlphaByte, 127u);
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 127.0f / 255.0f);
    Draw_SetColour(0x0000FF);  // red, engine order
    EXPECT_EQ(DrawColourWord, 0x7FFF0000u);
    EXPECT_EQ(Draw_GetColour(), 0x7F0000FFu);
    Draw_SetAlpha(3.0f);
    EXPECT_EQ(DrawAlphaByte, 255u);
    Draw_SetAlpha(-1.0f);
    EXPECT_EQ(DrawAlphaByte, 0u);
    EXPECT_EQ(DrawColourWord, 0x00FF0000u);
}

// draw_clear is opaque whatever its argument's top byte holds; draw_clear_alpha
// adds the alpha's byte to the colour as given, so bits above the colour's
// 24 stay in the word the target is cleared with.
TEST_F(DrawCore, ClearsTakeTheColourWithTheirAlphaBitsAdded)
{
    if (Code_Function_Find("draw_clear_alpha") < 0) Graphic_RegisterBuiltins();
    const struct {
        const char* name;
        std::vector<Val> args;
        uint32_t argb;  // the device's clear word
    } rows[] = {
        {"draw_clear", {0x0000FF}, 0xFFFF0000u},
        {"draw_clear", {0x400000FF}, 0xFFFF0000u},
        {"draw_clear_alpha", {0x00FF00, 0.5}, 0x7F00FF00u},
        {"draw_clear_alpha", {0x0000FF, 0}, 0x00FF0000u},
        {"draw_clear_alpha", {int32_t(0xFF00FF00u), 0.5}, 0xFF00FF00u},
        {"draw_clear_alpha", {0x400000FF, 0}, 0x40FF0000u},
    };
    for (const auto& row : rows) {
        device->ClearLog();
        Builtins_CallNamed(nullptr, nullptr, row.name, row.args.data(), row.args.size());
        const NullCall* clear = device->Last(NULLCALL_CLEAR);
        ASSERT_NE(clear, nullptr) << row.name;
        EXPECT_EQ(clear->b, row.argb) << row.name << " " << std::hex << uint32_t(int32_t(row.args[0].Real()));
    }
}

TEST_F(DrawCore, EveryPrimitiveCarriesTheColourAndAlpha)
{
    Draw_SetColour(0x123456);
    Draw_SetAlpha(0.25f);
    const uint32_t word = 0x3F563412u;  // alpha 63, red 0x56, green 0x34, blue 0x12
    const std::vector<std::function<void()>> primitives = {
        [] { Draw_Point(1, 2); },
        [] { Draw_Line(1, 2, 30, 40); },
        [] { Draw_LineWidth(1, 2, 30, 40, 3); },
        [] { Draw_Triangle(1, 2, 30, 2, 1, 40, false); },
        [] { Draw_Triangle(1, 2, 30, 2, 1, 40, true); },
        [] { Draw_Rectangle(1, 2, 30, 40, false); },
        [] { Draw_Rectangle(1, 2, 30, 40, true); },
        [] { Draw_Circle(20, 20, 5, false); },
        [] { Draw_Ellipse(1, 2, 30, 40, true); },
        [] { Draw_RoundRect(1, 2, 30, 40, 10, 10, false); },
        [] { Draw_Arrow(1, 2, 30, 40, 5); },
        // Colour arguments take the draw alpha too.
        [] { Draw_LineColour(1, 2, 30, 40, 0x123456, 0x123456); },
        [] { Draw_RectangleColour(1, 2, 30, 40, 0x123456, 0x123456, 0x123456, 0x123456, false); },
        [] { Draw_CircleColour(20, 20, 5, 0x123456, 0x123456, true); },
    };
    for (size_t i = 0; i < primitives.size(); ++i) {
        primitives[i]();
        std::vector<Pos> v = Drawn();
        ASSERT_FALSE(v.empty()) << "primitive " << i;
        for (const Pos& p : v) EXPECT_EQ(p.colour, word) << "primitive " << i;
    }
}

TEST_F(DrawCore, CirclePrecisionTablesAndVertexCounts)
{
    const int32_t cases[][2] = {{3, 4}, {65, 64}, {30, 28}, {24, 24}, {-5, 4}};
    for (const auto& c : cases) {
        Draw_SetCirclePrecision(c[0]);
        EXPECT_EQ(CirclePrecision, c[1]) << c[0];
    }
    Draw_SetCirclePrecision(28);
    EXPECT_FLOAT_EQ(CircleCosTable[0], 1.0f);
    EXPECT_NEAR(CircleSinTable[7], 1.0f, 1e-6);   // a quarter turn
    EXPECT_NEAR(CircleCosTable[28], 1.0f, 1e-6);  // the last point closes the circle
    Draw_Circle(50, 50, 10, true);
    EXPECT_EQ(Drawn().size(), 29u);
    Draw_Circle(50, 50, 10, false);
    std::vector<Pos> filled = Drawn();
    ASSERT_EQ(filled.size(), 84u);
    // Centre first; point 0 at the right of the box (the offset is 1).
    EXPECT_FLOAT_EQ(filled[0].x, 51.0f);
    EXPECT_FLOAT_EQ(filled[1].x, 61.0f);
    EXPECT_FLOAT_EQ(filled[1].y, 51.0f);
}

TEST_F(DrawCore, RectangleEdgesFilledAgainstOutline)
{
    Draw_Rectangle(20, 20, 10, 10, false);  // corners in any order
    std::vector<Pos> f = Drawn();
    ASSERT_EQ(f.size(), 6u);
    const float filled[6][2] = {{10, 10}, {21, 10}, {21, 21}, {21, 21}, {10, 21}, {10, 10}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(f[size_t(i)].x, filled[i][0]) << i;
        EXPECT_FLOAT_EQ(f[size_t(i)].y, filled[i][1]) << i;
    }
    Draw_Rectangle(10, 10, 20, 20, true);
    Batch_Submit();
    // A line strip then the four corner points.
    ASSERT_EQ(device->Count(NULLCALL_DRAW), 2);
    EXPECT_EQ(LastDraw()->a, uint32_t(DEVPRIM_POINTLIST));
    std::vector<Pos> o = Drawn();
    ASSERT_EQ(o.size(), 9u);
    EXPECT_FLOAT_EQ(o[0].x, 11.0f);
    EXPECT_FLOAT_EQ(o[2].x, 21.0f);
    EXPECT_FLOAT_EQ(o[2].y, 21.0f);
}

TEST_F(DrawCore, ColouredRectangleMovesWholeEdgesOnly)
{
    Draw_RectangleColour(0, 0, 9, 9.5f, 1, 2, 3, 4, false);
    std::vector<Pos> v = Drawn();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_FLOAT_EQ(v[1].x, 10.01f);  // 9 + 1 is whole: nudged
    EXPECT_FLOAT_EQ(v[2].y, 10.5f);   // 9.5 + 1 is not
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);    // the left edge takes no offset
}

TEST_F(DrawCore, RoundedRectangleShapes)
{
    Draw_SetCirclePrecision(24);
    Draw_RoundRect(0, 0, 100, 50, 10, 10, false);
    std::vector<Pos> v = Drawn();
    ASSERT_EQ(v.size(), 30u);  // n + 6
    EXPECT_FLOAT_EQ(v[29].x, v[1].x);
    EXPECT_FLOAT_EQ(v[29].y, v[1].y);
    // Radius 0: the corners collapse onto the rectangle's corners.
    Draw_RoundRect(0, 0, 100, 50, 0, 0, false);
    v = Drawn();
    ASSERT_EQ(v.size(), 30u);
    EXPECT_FLOAT_EQ(v[1].x, 101.01f);
    EXPECT_FLOAT_EQ(v[1].y, 51.01f);
    // The outline replaces the centre by the first arc point.
    Draw_RoundRect(0, 0, 100, 50, 10, 10, true);
    v = Drawn();
    EXPECT_FLOAT_EQ(v[0].x, v[1].x);
}

TEST_F(DrawCore, UserPrimitiveLimitsAndKinds)
{
    Draw_PrimitiveBegin(4, -1);
    for (int i = 0; i < 1005; ++i) Draw_PrimitiveVertex(float(i), 0);
    EXPECT_EQ(UserPrimitive.count, 1001);
    Draw_PrimitiveBegin(4, -1);
    for (int i = 0; i < 5; ++i) Draw_PrimitiveVertex(float(i), float(i));
    Draw_PrimitiveEnd();
    Batch_Submit();
    ASSERT_EQ(device->Count(NULLCALL_DRAW), 1);
    EXPECT_EQ(LastDraw()->b, 1u);  // one whole triangle of the five vertices
    EXPECT_FLOAT_EQ(Drawn()[2].x, 2.0f);  // no offset for user vertices
    // Too few vertices, or a kind outside 1..6, draw nothing.
    Draw_PrimitiveBegin(5, -1);
    Draw_PrimitiveVertex(0, 0);
    Draw_PrimitiveVertex(1, 1);
    Draw_PrimitiveEnd();
    Draw_PrimitiveBegin(9, -1);
    for (int i = 0; i < 6; ++i) Draw_PrimitiveVertex(0, 0);
    Draw_PrimitiveEnd();
    EXPECT_TRUE(Drawn().empty());
    ErrorCapture errors;
    Draw_PrimitiveBegin(4, 77);
    EXPECT_EQ(errors.Last(), "Illegal texture supplied.");
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(UserPrimitive.kind, 4);
    // An entry whose page has no texture has no size to divide by: its
    // vertices keep u and v as given and draw untextured (the mend of the
    // read of a page that is not there).
    if (Code_Function_Find("draw_primitive_begin_texture") < 0) Graphic_RegisterBuiltins();
    auto* entry = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
    *entry = TPageEntry{16, 8, 32, 32, 0, 0, 32, 32, 32, 32, 999};
    const size_t before = errors.Count();
    Builtins_CallNamed(nullptr, nullptr, "draw_primitive_begin_texture", {4, Val::Raw(Value_Pointer(entry))});
    EXPECT_EQ(errors.Count(), before);
    for (const auto& [x, u] : {std::pair{0, 0.5}, {8, 1.0}, {0, 0.0}})
        Builtins_CallNamed(nullptr, nullptr, "draw_vertex_texture", {x, 8, u, 0.25});
    Builtins_CallNamed(nullptr, nullptr, "draw_primitive_end", {});
    Batch_Submit();
    ASSERT_NE(LastDraw(), nullptr);
    EXPECT_EQ(LastDraw()->texture, nullptr);
    const std::vector<VertexPCT> drawn = VerticesOf(*LastDraw());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].u, 0.5f);
    EXPECT_EQ(drawn[1].u, 1.0f);
    EXPECT_EQ(drawn[2].v, 0.25f);
    // On a page that is there, the coordinates a vertex is given address the
    // entry's rectangle (a 32 x 32 entry at (16, 8) of a 128 x 128 page); a
    // vertex given none keeps u 0, v 0, not the entry's corner.
    std::vector<uint32_t> pixels(128 * 128, 0xFFFFFFFFu);
    const int32_t page = Texture_CreateFromPixels(128, 128, pixels.data(), 128 * 128 * 4);
    ASSERT_TRUE(Texture_IsValid(page));
    entry->textureId = int16_t(page);
    struct Row {
        const char* name;
        std::vector<Val> args;
        float u, v;
    };
    const Row rows[] = {
        {"draw_vertex", {1, 2}, 0.0f, 0.0f},
        {"draw_vertex_colour", {1, 2, 255, 1}, 0.0f, 0.0f},
        {"draw_vertex_texture", {1, 2, 0.5, 0.25}, 0.25f, 0.125f},
        {"draw_vertex_texture_colour", {1, 2, 0.5, 0.25, 255, 1}, 0.25f, 0.125f},
    };
    for (const Row& row : rows) {
        Builtins_CallNamed(nullptr, nullptr, "draw_primitive_begin_texture", {4, Val::Raw(Value_Pointer(entry))});
        Builtins_CallNamed(nullptr, nullptr, row.name, row.args.data(), row.args.size());
        ASSERT_EQ(UserPrimitive.count, 1) << row.name;
        EXPECT_EQ(UserPrimitive.vertices[0].u, row.u) << row.name;
        EXPECT_EQ(UserPrimitive.vertices[0].v, row.v) << row.name;
    }
    Draw_PrimitiveBegin(4, -1);
    Texture_Free(page);
    MemoryManager_FreeBlock(entry);
    // A valid texture id stays one past 16384 textures (it was refused as
    // illegal, being above the least entry value).
    std::vector<int32_t> ids;
    while (ids.size() < 0x4000) ids.push_back(Texture_WrapHandle(nullptr, 1, 1));
    uint32_t pixel = 0xFFFFFFFFu;
    const int32_t large = Texture_CreateFromPixels(1, 1, &pixel, 4);
    ASSERT_GT(large, 0x4000);
    const size_t reports = errors.Count();
    Builtins_CallNamed(nullptr, nullptr, "draw_primitive_begin_texture", {4, large});
    EXPECT_EQ(errors.Count(), reports) << errors.Last();
    EXPECT_EQ(UserPrimitive.textureId, large);
    for (int i = 0; i < 3; ++i) Draw_PrimitiveVertex(float(i), 0);
    Draw_PrimitiveEnd();
    Batch_Submit();
    ASSERT_NE(LastDraw(), nullptr);
    EXPECT_EQ(LastDraw()->texture, Texture_GetHandle(large)->texture);
    Draw_PrimitiveBegin(4, -1);
    Texture_Free(large);
    for (int32_t id : ids) Texture_Free(id);
}

TEST_F(DrawCore, HealthBarAndButtonColours)
{
    // Amount 50 is the mid colour exactly; 150 is the full bar in the max colour.
    Draw_HealthBar(0, 0, 100, 10, 50, 0, 0x0000FF, 0x00FF00, 0x00FF00, 0, false, false);
    std::vector<Pos> v = Drawn();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(v[1].x, 51.01f);  // half of 100, plus the offset, a whole edge nudged
    Draw_HealthBar(0, 0, 100, 10, 150, 0, 0x0000FF, 0x808000, 0xFF0000, 0, false, false);
    v = Drawn();
    EXPECT_EQ(v[0].colour, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(v[1].x, 101.01f);
    Draw_HealthBar(0, 0, 100, 10, 0, 0x808080, 0, 0, 0, 0, true, true);
    EXPECT_EQ(Drawn().size(), 10u);  // only the back and its border
    // A pressed button has its grey triangle at the top left.
    Draw_Button(0, 0, 20, 20, false);
    v = Drawn();
    EXPECT_EQ(v[0].colour, 0xFF808080u);
    EXPECT_EQ(v[3].colour, 0xFFFFFFFFu);
}

TEST_F(DrawCore, DegenerateShapesDrawNothing)
{
    Draw_LineWidth(5, 5, 5, 5, 3);
    Draw_Arrow(5, 5, 5, 5, 3);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawCore, UnchangedStateKeepsOneDrawCall)
{
    for (int i = 0; i < 50; ++i) {
        Blend_SetMode(0);
        Draw_SetColour(uint32_t(i) * 1000u);
        Draw_SetAlpha(0.5f);
        Draw_Rectangle(float(i), 0, float(i) + 4, 4, false);
        Draw_Triangle(0, 0, 1, 0, 0, 1, false);
    }
    Batch_Submit();
    EXPECT_EQ(device->Count(NULLCALL_DRAW), 1);
    device->ClearLog();
    // A real blend change ends the batch.
    Draw_Rectangle(0, 0, 4, 4, false);
    Blend_SetMode(1);
    Draw_Rectangle(0, 0, 4, 4, false);
    Batch_Submit();
    EXPECT_EQ(device->Count(NULLCALL_DRAW), 2);
    Blend_SetMode(0);
}

}  // namespace
