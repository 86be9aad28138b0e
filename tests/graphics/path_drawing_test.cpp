// A path drawn on the null device: one line-strip primitive of its sampled
// points in the draw colour at the draw depth, never joined to a strip drawn
// before it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/assets/path.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/neighbours.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"

namespace {

class PathDrawing : public NullGraphicsTest {
protected:
    void TearDown() override
    {
        Path_DeleteAll();
        NullGraphicsTest::TearDown();
    }

    // The first x and y of every strip drawn so far.
    std::vector<std::pair<float, float>> StripStarts()
    {
        Batch_Submit();
        std::vector<std::pair<float, float>> starts;
        for (const NullCall& c : device->calls)
            if (c.kind == NULLCALL_DRAW && c.data.size() >= sizeof(VertexPCT)) {
                VertexPCT v;
                std::memcpy(&v, c.data.data(), sizeof v);
                starts.emplace_back(v.x, v.y);
            }
        return starts;
    }
};

// draw_path (path, x, y, absolute) as compiled code calls it.
void DrawPathBuiltin(double path, double x, double y, double absolute)
{
    if (Code_Function_Find("draw_path") < 0) Graphic_RegisterBuiltins();
    RValue args[4] = {Value_Real(path), Value_Real(x), Value_Real(y), Value_Real(absolute)};
    RValue* pointers[4] = {&args[0], &args[1], &args[2], &args[3]};
    RValue result = Value_Undefined();
    Builtin_CallByIndex(nullptr, nullptr, &result, 4, Code_Function_Find("draw_path"), pointers);
    Value_Clear(&result);
}

TEST_F(PathDrawing, EachPathIsALineStripOfItsOwn)
{
    CMotionPath* p = Path_FromIndex(Path_CreateBlank());
    p->SetClosed(false);
    p->AddPoint(0, 0, 100);
    p->AddPoint(10, 0, 100);
    Draw_SetColour(0x0000FF);  // red
    Draw_SetAlpha(1.0f);
    const float depth = Draw_Depth;
    p->DrawPath(100, 50, false);
    p->DrawPath(0, 0, true);
    Batch_Submit();
    std::vector<std::vector<VertexPCT>> strips;
    for (const NullCall& c : device->calls)
        if (c.kind == NULLCALL_DRAW) {
            EXPECT_EQ(c.a, uint32_t(DEVPRIM_LINESTRIP));
            std::vector<VertexPCT> v(c.data.size() / sizeof(VertexPCT));
            std::memcpy(v.data(), c.data.data(), v.size() * sizeof(VertexPCT));
            strips.push_back(v);
        }
    ASSERT_EQ(strips.size(), 2u);
    // Length 10: 2.5 rounds to 2 segments, three points, exactly where they lie.
    ASSERT_EQ(strips[0].size(), 3u);
    EXPECT_EQ(strips[0][0].x, 100.0f);
    EXPECT_EQ(strips[0][2].x, 110.0f);
    EXPECT_EQ(strips[0][1].y, 50.0f);
    EXPECT_EQ(strips[0][1].z, depth);
    EXPECT_EQ(strips[0][0].colour, 0xFFFF0000u);
    EXPECT_EQ(strips[1][0].x, 0.0f);
}

// A path longer than one primitive holds is still drawn whole, as strips
// that share their end points.
TEST_F(PathDrawing, ALongPathIsDrawnWhole)
{
    CMotionPath* p = Path_FromIndex(Path_CreateBlank());
    p->SetClosed(false);
    p->AddPoint(0, 0, 100);
    p->AddPoint(8000, 0, 100);  // 2000 segments, 2001 points
    Draw_SetAlpha(1.0f);
    p->DrawPath(0, 0, true);
    Batch_Submit();
    size_t points = 0, strips = 0;
    float last = -1.0f;
    for (const NullCall& c : device->calls) {
        if (c.kind != NULLCALL_DRAW) continue;
        std::vector<VertexPCT> v(c.data.size() / sizeof(VertexPCT));
        std::memcpy(v.data(), c.data.data(), v.size() * sizeof(VertexPCT));
        ASSERT_FALSE(v.empty());
        if (strips++ > 0) {
            EXPECT_EQ(v.front().x, last);
        }
        points += v.size();
        last = v.back().x;
    }
    EXPECT_EQ(strips, 2u);
    EXPECT_EQ(points, 2001u + 1u);
    EXPECT_EQ(last, 8000.0f);
}

TEST_F(PathDrawing, TheBuiltinDrawsRelativeAtTheGivenPlaceAndAbsoluteWhereThePointsAre)
{
    const int32_t index = Path_CreateBlank();
    CMotionPath* p = Path_FromIndex(index);
    p->SetClosed(false);
    p->AddPoint(20, 30, 100);
    p->AddPoint(30, 30, 100);
    Draw_SetAlpha(1.0f);
    ErrorCapture errors;
    DrawPathBuiltin(index, 100, 50, 0);  // relative: its first point at (100, 50)
    DrawPathBuiltin(index, 100, 50, 1);  // absolute: the given place is ignored
    EXPECT_EQ(errors.Count(), 0u);
    const auto starts = StripStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], std::make_pair(100.0f, 50.0f));
    EXPECT_EQ(starts[1], std::make_pair(20.0f, 30.0f));

    DrawPathBuiltin(index + 1, 0, 0, 0);
    EXPECT_EQ(errors.Last(), "Trying to drawn non-existing path.");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(StripStarts().size(), 2u);
}

}  // namespace
