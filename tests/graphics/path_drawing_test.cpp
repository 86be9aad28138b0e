// A path drawn on the null device: one line strip of its sampled points in
// the draw colour, never joined to a strip drawn before it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/assets/path.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/neighbours.h"
#include "tests/graphics/null_fixture.h"

namespace {

class PathDrawing : public NullGraphicsTest {
protected:
    void TearDown() override
    {
        Path_DeleteAll();
        NullGraphicsTest::TearDown();
    }
};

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

}  // namespace
