// Script vertex formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/graphics/vertex_format.h"
#include "engine/runner/command_line.h"
#include "engine/runtime/builtin_registry.h"
#include "tests/graphics/null_fixture.h"

namespace {

class VertexFormats : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        ErrorDialogsDisabled = true;
        static bool registered = false;
        if (!registered) VertexLayout_RegisterBuiltins();
        registered = true;
    }
};

TEST_F(VertexFormats, ElementsOffsetsAndIds)
{
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    Call("vertex_format_add_colour");
    Call("vertex_format_add_textcoord");
    auto id = static_cast<int32_t>(Call("vertex_format_end").real);
    EXPECT_EQ(id & VERTEX_LAYOUT_ID_BIT, VERTEX_LAYOUT_ID_BIT);
    VertexLayout* layout = VertexLayout_Find(id);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->vertexSize, 20);
    EXPECT_EQ(layout->elements[1].offset, 8);
    EXPECT_EQ(layout->elements[2].offset, 12);
    EXPECT_EQ(layout->elementMask, 7u);
    EXPECT_NE(layout->declaration, nullptr);
    Call("vertex_format_begin");
    EXPECT_EQ(static_cast<int32_t>(Call("vertex_format_end").real), id + 1);
    EXPECT_EQ(VertexLayout_Find(id + 1)->vertexSize, 0);
    Call("vertex_format_delete", {Value_Real(id)});
    EXPECT_EQ(VertexLayout_Find(id), nullptr);
}

TEST_F(VertexFormats, MisuseIsReported)
{
    testing::internal::CaptureStdout();
    Call("vertex_format_add_normal");
    Call("vertex_format_begin");
    Call("vertex_format_begin");
    for (int i = 0; i < 33; ++i) Call("vertex_format_add_position_3d");
    Call("vertex_format_end");
    Call("vertex_format_end");
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* message : {"vertex_format_add_normal(): haven't started a new format.",
                                "vertex_format_begin(): Can't start a new format, still creating another one.",
                                "vertex_format_add_position_3d(): Too many elements",
                                "vertex_format_end(): Can't end format, you haven't started one yet."})
        EXPECT_NE(out.find(message), std::string::npos) << message;
}

TEST_F(VertexFormats, SwapEndianReversesEveryComponent)
{
    VertexLayout layout{};
    VertexLayout_AddElement(&layout, 2, 1, 1);
    VertexLayout_AddElement(&layout, 5, 2, 2);
    uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    VertexLayout_SwapEndian(&layout, data, 1, 0, 12, false);
    const uint8_t expected[12] = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9};
    EXPECT_EQ(std::memcmp(data, expected, 12), 0);
    MemoryManager_FreeBlock(layout.elements);

    // Mend: no layout, or one without elements, reverses nothing; the counts
    // read through null or divided by the vertex size of 0.
    VertexLayout empty{};
    VertexLayout_SwapEndian(nullptr, data, 1, 0, 12, false);
    VertexLayout_SwapEndian(&empty, data, 1, 20, 12, false);
    VertexLayout_SwapEndian(&empty, data, 1, 4, 0, true);
    EXPECT_EQ(std::memcmp(data, expected, 12), 0);
}

}  // namespace
