// A path drawn on the null device: one line strip of its sampled points in
// the draw colour, never joined to a strip drawn before it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/assets/path.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"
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
            if (c.kind == NULLCALL_DRAW && c.data.size() >= sizeof(VertexPC)) {
                VertexPC v;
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
    p->DrawPath(100, 50, false);
    p->DrawPath(0, 0, true);
    Batch_Submit();
    std::vector<std::vector<VertexPC>> strips;
    for (const NullCall& c : device->calls)
        if (c.kind == NULLCALL_DRAW) {
            EXPECT_EQ(c.a, uint32_t(DEVPRIM_LINESTRIP));
            std::vector<VertexPC> v(c.data.size() / sizeof(VertexPC));
            std::memcpy(v.data(), c.data.data(), v.size() * sizeof(VertexPC));
            strips.push_back(v);
        }
    ASSERT_EQ(strips.size(), 2u);
    // Length 10: 2.5 rounds to 2 segments, three points, offset by the primitive offset.
    ASSERT_EQ(strips[0].size(), 3u);
    EXPECT_EQ(strips[0][0].x, 101.0f);
    EXPECT_EQ(strips[0][2].x, 111.0f);
    EXPECT_EQ(strips[0][1].y, 51.0f);
    EXPECT_EQ(strips[0][0].colour, 0xFFFF0000u);
    EXPECT_EQ(strips[1][0].x, 1.0f);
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
    EXPECT_EQ(starts[0], std::make_pair(101.0f, 51.0f));
    EXPECT_EQ(starts[1], std::make_pair(21.0f, 31.0f));

    DrawPathBuiltin(index + 1, 0, 0, 0);
    EXPECT_EQ(errors.Last(), "Trying to drawn non-existing path.");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(StripStarts().size(), 2u);
}

}  // namespace
