// The vertex batcher on the null device: when batches continue and when they
// are drawn, and the three vertex buffer methods.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/gpu_state.h"
#include "engine/net/profiler.h"
#include "engine/world/run_services.h"
#include "tests/graphics/null_fixture.h"

namespace {

class Batcher : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        for (auto*& texture : textures) texture = BackendTexture_Create(4, 4, 1, 0, TEXKIND_ARGB);
    }
    // A sprite: two triangles.
    void Quad(BackendTexture* texture)
    {
        auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
        for (int i = 0; i < 6; ++i) v[i] = VertexPCT{float(i), 0, 0, 0xFFFFFFFF, 0, 0};
    }
    // Ends the frame as the device's end of scene does.
    void NextFrame()
    {
        Batch_Submit();
        Batch_EndFrame();
    }
    BackendTexture* textures[2];
};

TEST_F(Batcher, LikeRequestsShareOneDraw)
{
    Quad(textures[0]);
    Quad(textures[0]);
    Batch_Submit();
    ASSERT_EQ(Draws(), 1);
    EXPECT_EQ(device->Last(NULLCALL_DRAW)->c, 12u);
    EXPECT_EQ(device->Last(NULLCALL_DRAW)->texture, textures[0]->texture);

    // Wholly clear under alpha blending without depth writes, the batch is
    // left out, and still counts in the frame as one draw of four triangles,
    // in each vertex buffer method.
    BatchSkipInvisible = true;
    Blend_SetMode(0);
    D3D_SetZWrite(false);
    for (int method : {0, 1, 2}) {
        Batch_SetMethod(method);
        device->ClearLog();
        const int32_t calls = BatchDrawCalls, triangles = BatchTriangles;
        const int64_t skipped = BatchSkippedDraws;
        for (int quad = 0; quad < 2; ++quad) {
            auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, textures[0], FORMAT_PCT, 6));
            for (int i = 0; i < 6; ++i) v[i] = VertexPCT{float(i), 0, 0, 0x00FFFFFF, 0, 0};
        }
        Batch_Submit();
        EXPECT_EQ(Draws(), 0) << "method " << method;
        EXPECT_EQ(BatchSkippedDraws - skipped, 1) << "method " << method;
        EXPECT_EQ(BatchDrawCalls - calls, 1) << "method " << method;
        EXPECT_EQ(BatchTriangles - triangles, 4) << "method " << method;
        NextFrame();
    }
}

TEST_F(Batcher, TextureOrStateChangeEndsTheBatch)
{
    Quad(textures[0]);
    Quad(textures[1]);
    Batch_Submit();
    EXPECT_EQ(Draws(), 2);
    device->ClearLog();
    Quad(textures[0]);
    Blend_SetMode(1);
    Quad(textures[0]);
    Batch_Submit();
    EXPECT_EQ(Draws(), 2);
    // The state change reaches the device between the two draws.
    int32_t firstDraw = -1, blend = -1, secondDraw = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(device->calls.size()); ++i) {
        const NullCall& c = device->calls[i];
        if (c.kind == NULLCALL_DRAW) (firstDraw < 0 ? firstDraw : secondDraw) = i;
        if (c.kind == NULLCALL_RENDERSTATE && c.a == DEVRS_DESTBLEND) blend = i;
    }
    EXPECT_LT(firstDraw, blend);
    EXPECT_LT(blend, secondDraw);
}

TEST_F(Batcher, StripsNeverAppend)
{
    for (int i = 0; i < 2; ++i) Batch_Reserve(DEVPRIM_TRIANGLESTRIP, textures[0], FORMAT_PCT, 4);
    Batch_Submit();
    EXPECT_EQ(Draws(), 2);
}

TEST_F(Batcher, UnreserveGivesBackTheUnwrittenVertices)
{
    Batch_Reserve(DEVPRIM_TRIANGLELIST, textures[0], FORMAT_PCT, 600);
    Batch_Unreserve(6);
    Batch_Submit();
    EXPECT_EQ(device->Last(NULLCALL_DRAW)->c, 594u);
}

TEST_F(Batcher, DrawsTheVerticesAsWritten)
{
    for (int method : {0, 1, 2}) {
        Batch_SetMethod(method);
        device->ClearLog();
        Quad(textures[0]);
        Quad(textures[0]);
        Batch_Submit();
        ASSERT_EQ(Draws(), 1) << "method " << method;
        const NullCall* draw = device->Last(NULLCALL_DRAW);
        ASSERT_EQ(draw->data.size(), 12 * sizeof(VertexPCT)) << "method " << method;
        VertexPCT last;
        std::memcpy(&last, draw->data.data() + 11 * sizeof(VertexPCT), sizeof last);
        EXPECT_EQ(last.x, 5.0f);
        EXPECT_EQ(draw->fvf, FORMAT_PCT);
        NextFrame();
    }
}

TEST_F(Batcher, SystemMemoryBlockDoublesToFit)
{
    Batch_SetMethod(2);
    EXPECT_EQ(BatchSystemBlockSize, 294912u);
    Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PNCT, 10000);  // 360,000 bytes
    EXPECT_EQ(BatchSystemBlockSize, 589824u);
}

TEST_F(Batcher, PoolBuffersRestFourFramesBeforeReuse)
{
    Batch_SetMethod(1);
    BatchFrameCounter = 20;
    Quad(textures[0]);
    Batch_Submit();
    const DeviceVertexBuffer* used = nullptr;
    BatchBuffer* buffer = Batch_FindBuffer(1, FORMAT_PCT);
    used = buffer->buffer;  // the buffer of frame 20 still has room
    Batch_EndFrame();
    for (int64_t frame = 21; frame <= 25; ++frame) {
        BatchBuffer* found = Batch_FindBuffer(BatchMinPoolVertices, FORMAT_PCT);
        if (frame < 25) EXPECT_NE(found->buffer, used) << "frame " << frame;
        else EXPECT_EQ(found->buffer, used) << "frame " << frame;
        Batch_EndFrame();
    }
}

std::vector<std::pair<int32_t, int32_t>> flushSections;
int32_t flushEnds = 0;
void RecordFlushBegin(int32_t group, int32_t tag) { flushSections.emplace_back(group, tag); }
void RecordFlushEnd() { ++flushEnds; }

// Every submit, also one with nothing open, is one "GraphicsFlush" section.
TEST_F(Batcher, SubmitsAreTimedAsGraphicsFlushSections)
{
    Quad(textures[0]);
    auto savedBegin = Run_Services.profilerSectionBegin;
    auto savedEnd = Run_Services.profilerSectionEnd;
    Run_Services.profilerSectionBegin = RecordFlushBegin;
    Run_Services.profilerSectionEnd = RecordFlushEnd;
    flushSections.clear();
    flushEnds = 0;
    Batch_Submit();
    Batch_Submit();
    Run_Services.profilerSectionBegin = savedBegin;
    Run_Services.profilerSectionEnd = savedEnd;
    ASSERT_EQ(flushSections.size(), 2u);
    for (const auto& section : flushSections) {
        EXPECT_EQ(section.first, 6);
        char name[64];
        EXPECT_STREQ(Profiler_SectionName(section.first, section.second, name, sizeof name), "GraphicsFlush");
    }
    EXPECT_EQ(flushEnds, 2);
}

TEST_F(Batcher, ManualClearsFillEachSubmittedPoolBuffer)
{
    Batch_SetMethod(1);
    BatchManualClearMode = true;
    int32_t before = BatchBufferCount;
    Quad(textures[0]);
    Batch_Submit();
    Quad(textures[0]);
    Batch_Submit();
    // The second batch could not go into the first buffer.
    EXPECT_EQ(BatchBufferCount, before + 2);
    Batch_EndFrame();
    EXPECT_EQ(BatchMinPoolVertices, 4096);
}

}  // namespace
