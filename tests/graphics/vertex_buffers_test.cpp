// Script vertex buffers: writers placing elements by the format, the errors
// of misuse, growth, submit in chunks, freeze, and buffers made from bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/vertex_buffers.h"
#include "engine/graphics/vertex_format.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"

namespace {

class VertexBuffers : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        static bool registered = false;
        if (!registered) {
            VertexLayout_RegisterBuiltins();
            VertexBuilder_RegisterBuiltins();
        }
        registered = true;
        VertexBuilder_BindWriters(true);
    }
    void TearDown() override
    {
        VertexBuilder_FreeAll();
        VertexBuilder_BindWriters(true);
        NullGraphicsTest::TearDown();
    }
    static RValue R(double d) { return Value_Real(d); }
    // Position (2D) then colour: 12 bytes a vertex.
    static int32_t PositionColourFormat()
    {
        Call("vertex_format_begin");
        Call("vertex_format_add_position");
        Call("vertex_format_add_colour");
        return static_cast<int32_t>(Call("vertex_format_end").real);
    }
};

TEST_F(VertexBuffers, CheckedWritersPlaceElementsByTheFormat)
{
    const int32_t format = PositionColourFormat();
    const auto id = static_cast<int32_t>(Call("vertex_create_buffer").real);
    Call("vertex_begin", {R(id), R(format)});
    Call("vertex_colour", {R(id), R(0x0000FF), R(0.5)});
    Call("vertex_position", {R(id), R(3), R(4)});
    Call("vertex_end", {R(id)});
    VertexBuilder* b = VertexBuilder_Get(id);
    EXPECT_EQ(Call("vertex_get_number", {R(id)}).real, 1);
    EXPECT_EQ(b->writeOffset, 12u);
    float xy[2];
    uint32_t colour;
    std::memcpy(xy, b->data, 8);
    std::memcpy(&colour, b->data + 8, 4);
    EXPECT_EQ(xy[0], 3);
    EXPECT_EQ(xy[1], 4);
    EXPECT_EQ(colour, 0x7FFF0000u);
}

// What each built-in answers, read as an author reads it (typeof), in order
// through a buffer's life and on the paths that fail (the checked writers
// answer 0, the unchecked ones nothing).
TEST_F(VertexBuffers, ResultKindsAsAnAuthorReadsThem)
{
    ErrorCapture errors;
    const auto kind = [](const char* name, std::vector<double> args) {
        std::vector<RValue> values;
        for (double d : args) values.push_back(R(d));
        Val result = Val::Raw(Call(name, values));
        return ::Call("typeof", {result}).Text();
    };
    EXPECT_EQ(kind("vertex_format_end", {}), "undefined");  // none begun
    EXPECT_EQ(kind("vertex_format_add_position", {}), "undefined");
    EXPECT_EQ(kind("vertex_format_begin", {}), "number");
    EXPECT_EQ(kind("vertex_format_add_position", {}), "undefined");
    EXPECT_EQ(kind("vertex_format_add_custom", {5, 2}), "undefined");
    RValue end = Call("vertex_format_end");
    EXPECT_EQ(::Call("typeof", {Val::Raw(end)}).Text(), "number");
    const double format = end.real;
    const double buffer = Call("vertex_create_buffer").real;
    struct Row {
        const char* name;
        std::vector<double> args;
        const char* kind;
    };
    const Row rows[] = {
        {"vertex_create_buffer_ext", {10}, "number"},
        {"vertex_begin", {buffer, format}, "number"},
        {"vertex_position", {buffer, 1, 2}, "number"},
        {"vertex_argb", {buffer, 0}, "number"},
        {"vertex_end", {buffer}, "number"},
        {"vertex_get_number", {buffer}, "number"},
        {"vertex_get_buffer_size", {buffer}, "number"},
        {"vertex_submit", {buffer, 4, -1}, "number"},
        {"vertex_freeze", {buffer}, "number"},
        {"vertex_get_number", {999}, "number"},
        {"vertex_get_buffer_size", {999}, "number"},
        {"vertex_create_buffer_from_buffer", {999, format}, "number"},
        {"vertex_delete_buffer", {buffer}, "number"},
        {"vertex_format_delete", {format}, "undefined"},
    };
    for (const Row& r : rows) EXPECT_EQ(kind(r.name, r.args), r.kind) << r.name;

    const double fast = Call("vertex_create_buffer").real;
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    const double second = Call("vertex_format_end").real;
    Call("vertex_begin", {R(fast), R(second)});
    VertexBuilder_BindWriters(false);
    EXPECT_EQ(kind("vertex_position", {fast, 1, 2}), "undefined");
    EXPECT_EQ(kind("vertex_freeze", {999}), "number");
    VertexBuilder_BindWriters(true);
}

TEST_F(VertexBuffers, MisuseIsAFatalReport)
{
    ErrorCapture errors;
    const int32_t format = PositionColourFormat();
    const auto id = static_cast<int32_t>(Call("vertex_create_buffer").real);
    Call("vertex_position", {R(id), R(0), R(0)});
    EXPECT_EQ(errors.Last(), "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    Call("vertex_begin", {R(id), R(format)});
    Call("vertex_position", {R(id), R(0), R(0)});
    Call("vertex_position", {R(id), R(0), R(0)});
    EXPECT_EQ(errors.Last(), "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    Call("vertex_normal", {R(id), R(0), R(0), R(1)});
    EXPECT_EQ(errors.Last(), "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    Call("vertex_end", {R(id)});
    EXPECT_EQ(errors.Last(), "vertex_end: Must finish writing vertex before end.");
    EXPECT_TRUE(errors.LastFatal());
    Call("vertex_submit", {R(id), R(4), R(-1)});
    EXPECT_EQ(errors.Last(), "vertex_submit: Must finish with vertex_end() before submitting.");
    Call("vertex_colour", {R(id), R(0), R(1)});
    Call("vertex_end", {R(id)});
    Call("vertex_freeze", {R(id)});
    Call("vertex_submit", {R(id), R(6), R(-1)});
    EXPECT_EQ(errors.Last(), "vertex_submit: Primitive type error.");
    Call("vertex_begin", {R(id), R(format)});
    EXPECT_EQ(errors.Last(), "vertex_begin: Illegal vertex buffer specified.");
    Call("vertex_delete_buffer", {R(999)});
    EXPECT_EQ(errors.Last(), "vertex_delete_buffer: Invalid vertex buffer specified");
}

TEST_F(VertexBuffers, SizesGrowthAndReusedIds)
{
    const int32_t format = PositionColourFormat();
    const auto id = static_cast<int32_t>(Call("vertex_create_buffer_ext", {R(10)}).real);
    EXPECT_EQ(Call("vertex_get_buffer_size", {R(id)}).real, 256);
    Call("vertex_begin", {R(id), R(format)});
    for (int i = 0; i < 100; ++i) {
        Call("vertex_position", {R(id), R(i), R(0)});
        Call("vertex_colour", {R(id), R(0), R(1)});
    }
    Call("vertex_end", {R(id)});
    EXPECT_EQ(VertexBuilder_Get(id)->vertexCount, 100);
    EXPECT_GE(VertexBuilder_Get(id)->capacity, 1200u);
    float x;
    std::memcpy(&x, VertexBuilder_Get(id)->data + 99 * 12, 4);
    EXPECT_EQ(x, 99);
    Call("vertex_delete_buffer", {R(id)});
    EXPECT_EQ(Call("vertex_create_buffer").real, id);
}

TEST_F(VertexBuffers, FastWritersFollowTheFormatOrder)
{
    const int32_t format = PositionColourFormat();
    VertexBuilder_BindWriters(false);
    const auto id = static_cast<int32_t>(Call("vertex_create_buffer_ext", {R(0)}).real);
    Call("vertex_begin", {R(id), R(format)});
    for (int i = 0; i < 50; ++i) {
        Call("vertex_position", {R(id), R(i), R(1)});
        Call("vertex_argb", {R(id), R(0xFF00FF00u)});
    }
    Call("vertex_end", {R(id)});
    // Mend: writes that have no buffer to go to are dropped: no such buffer,
    // a buffer after vertex_end (no format) and, below, a frozen one.
    Call("vertex_position", {R(999), R(0), R(0)});
    Call("vertex_position", {R(id), R(7), R(7)});
    Call("vertex_argb", {R(id), R(0)});
    VertexBuilder* b = VertexBuilder_Get(id);
    EXPECT_EQ(b->vertexCount, 50);
    EXPECT_EQ(b->writeOffset, 50u * 12);
    uint32_t colour;
    std::memcpy(&colour, b->data + 49 * 12 + 8, 4);
    EXPECT_EQ(colour, 0xFF00FF00u);
    // Submitting no buffer draws nothing; freezing twice keeps the first
    // device buffer; a frozen buffer takes no writes.
    const int32_t draws = device->Count(NULLCALL_DRAW);
    Call("vertex_submit", {R(999), R(4), R(-1)});
    EXPECT_EQ(device->Count(NULLCALL_DRAW), draws);
    Call("vertex_freeze", {R(id)});
    BatchBuffer* frozen = b->deviceBuffer;
    ASSERT_NE(frozen, nullptr);
    Call("vertex_freeze", {R(id)});
    EXPECT_EQ(b->deviceBuffer, frozen);
    Call("vertex_position", {R(id), R(7), R(7)});
    EXPECT_EQ(b->vertexCount, 50);
    EXPECT_EQ(b->data, nullptr);
    // Frozen while still begun (the unchecked freeze allows it): its data is gone.
    const auto begun = static_cast<int32_t>(Call("vertex_create_buffer").real);
    Call("vertex_begin", {R(begun), R(format)});
    Call("vertex_position", {R(begun), R(1), R(1)});
    Call("vertex_argb", {R(begun), R(0)});
    Call("vertex_freeze", {R(begun)});
    Call("vertex_position", {R(begun), R(2), R(2)});
    Call("vertex_argb", {R(begun), R(0)});
    EXPECT_EQ(VertexBuilder_Get(begun)->vertexCount, 1);
    EXPECT_EQ(VertexBuilder_Get(begun)->data, nullptr);
}

TEST_F(VertexBuffers, SubmitDrawsListsInChunksAndFrozenBuffersDirectly)
{
    Call("vertex_format_begin");
    Call("vertex_format_add_position_3d");
    const auto format = static_cast<int32_t>(Call("vertex_format_end").real);
    const auto id = static_cast<int32_t>(Call("vertex_create_buffer").real);
    Call("vertex_begin", {R(id), R(format)});
    for (int i = 0; i < 70000; ++i) Call("vertex_position_3d", {R(id), R(i), R(0), R(0)});
    Call("vertex_end", {R(id)});
    Call("vertex_submit", {R(id), R(4), R(-1)});
    Batch_Submit();
    int32_t vertices = 0;
    for (const NullCall& c : device->calls)
        if (c.kind == NULLCALL_DRAW) {
            EXPECT_EQ(c.c % 3, 0u);
            vertices += int32_t(c.c);
        }
    EXPECT_EQ(vertices, 69999);  // whole triangles
    EXPECT_GE(Draws(), 2);
    device->ClearLog();
    Call("vertex_submit", {R(id), R(5), R(-1)});  // a strip this long is not drawn
    Batch_Submit();
    EXPECT_EQ(Draws(), 0);

    const auto small = static_cast<int32_t>(Call("vertex_create_buffer").real);
    Call("vertex_begin", {R(small), R(format)});
    for (int i = 0; i < 6; ++i) Call("vertex_position_3d", {R(small), R(i), R(0), R(0)});
    Call("vertex_end", {R(small)});
    Call("vertex_freeze", {R(small)});
    EXPECT_EQ(VertexBuilder_Get(small)->data, nullptr);
    Call("vertex_submit", {R(small), R(4), R(-1)});
    ASSERT_EQ(Draws(), 1);
    const NullCall* draw = device->Last(NULLCALL_DRAW);
    EXPECT_EQ(draw->c, 6u);
    float x;
    std::memcpy(&x, draw->data.data() + 5 * 12, 4);
    EXPECT_EQ(x, 5);

    // A format of no bytes is a format that exists: its buffers are submitted
    // as any other (nothing on this device refuses them), also past a chunk's
    // vertex limit, where a chunk has no byte limit (nothing to divide by).
    Call("vertex_format_begin");
    const auto none = static_cast<int32_t>(Call("vertex_format_end").real);
    const int32_t bytes = Buffer_Create(16, BUFFER_FIXED, 1);
    ErrorCapture errors;
    for (double count : {0.0, 3.0, 70000.0})
        for (int kind : {1, 4, 5}) {
            const double empty = Call("vertex_create_buffer_from_buffer_ext", {R(bytes), R(none), R(0), R(count)}).real;
            Call("vertex_submit", {R(empty), R(kind), R(-1)});
            Batch_Submit();
            EXPECT_EQ(errors.Count(), 0u) << count << " vertices, kind " << kind << ": " << errors.Last();
        }
    Buffer_Free(bytes);
}

// A buffer lives into the next game, whose device is a new one: a frozen
// buffer's vertices are read back as its device buffer goes and make it again
// at its next draw; where that cannot be, vertex_submit says so.
TEST_F(VertexBuffers, AFrozenBufferOutlivesItsDeviceBuffer)
{
    const int32_t format = PositionColourFormat();
    const auto written = static_cast<int32_t>(Call("vertex_create_buffer").real);
    Call("vertex_begin", {R(written), R(format)});
    for (int i = 0; i < 3; ++i) {
        Call("vertex_position", {R(written), R(i), R(10 + i)});
        Call("vertex_argb", {R(written), R(0xFF000000u + i)});
    }
    Call("vertex_end", {R(written)});
    // Made from 100 bytes: 8 vertices of 12, so more bytes than its device buffer holds.
    const int32_t bytes = Buffer_Create(100, BUFFER_FIXED, 1);
    for (int i = 0; i < 100; ++i) Buffer_Get(bytes)->data[i] = uint8_t(i);
    Buffer_Get(bytes)->usedSize = 100;
    const auto made = static_cast<int32_t>(Call("vertex_create_buffer_from_buffer", {R(bytes), R(format)}).real);
    Buffer_Free(bytes);
    ErrorCapture errors;
    for (int32_t id : {written, made}) {
        SCOPED_TRACE(id == written ? "written" : "from a binary buffer");
        Call("vertex_freeze", {R(id)});
        Call("vertex_submit", {R(id), R(4), R(-1)});
        const std::vector<uint8_t> first = device->Last(NULLCALL_DRAW)->data;
        ASSERT_EQ(first.size(), size_t(Call("vertex_get_number", {R(id)}).real) / 3 * 3 * 12);  // whole triangles
        VertexBuilder_ReleaseAllDevice();
        device->ClearLog();
        Call("vertex_submit", {R(id), R(4), R(-1)});
        ASSERT_EQ(Draws(), 1);
        EXPECT_EQ(device->Last(NULLCALL_DRAW)->data, first);
        EXPECT_EQ(VertexBuilder_Get(id)->data, nullptr);  // held by the device again
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();

    // The new device cannot make it: that failure, then the loss at each draw.
    VertexBuilder_ReleaseAllDevice();
    device->failCreateVertexBuffer = true;
    device->ClearLog();
    Call("vertex_submit", {R(written), R(4), R(-1)});
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Last().rfind("Fatal Error: Can not create vertex buffer of size 36 bytes", 0), 0u)
        << errors.Last();
    device->failCreateVertexBuffer = false;
    Call("vertex_submit", {R(written), R(4), R(-1)});
    EXPECT_EQ(errors.Last(), "vertex_submit: frozen vertex buffer has lost its vertices");
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(Draws(), 0);
}

TEST_F(VertexBuffers, BuffersMadeFromBinaryBuffers)
{
    const int32_t format = PositionColourFormat();
    Call("vertex_format_begin");
    const auto none = static_cast<int32_t>(Call("vertex_format_end").real);  // no elements: 0 bytes a vertex
    const int32_t plain = Buffer_Create(100, BUFFER_FIXED, 1), wraps = Buffer_Create(100, BUFFER_WRAP, 1);
    for (int32_t bytes : {plain, wraps}) {
        Buffer* source = Buffer_Get(bytes);
        for (int i = 0; i < 100; ++i) source->data[i] = uint8_t(i);
        source->usedSize = 100;
    }
    const auto id = static_cast<int32_t>(Call("vertex_create_buffer_from_buffer", {R(plain), R(format)}).real);
    VertexBuilder* b = VertexBuilder_Get(id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->vertexCount, 8);
    EXPECT_EQ(b->writeOffset, 100u);
    EXPECT_EQ(b->capacity, 256u);
    EXPECT_EQ(b->finishedFormat, format);
    EXPECT_EQ(b->data[99], 99);
    EXPECT_EQ(b->data[100], 0);

    // From an offset, count vertices of 12 bytes: a plain buffer holds the
    // offset inside it (the last byte past the end) and leaves the bytes past
    // its end zero; a wrapping one takes the offset round and goes on at its
    // start. -1 in the bytes: zero.
    struct Row {
        int32_t buffer, offset, count;
        std::vector<int> bytes;
    } rows[] = {
        {plain, 96, 1, {96, 97, 98, 99, -1, -1, -1, -1, -1, -1, -1, -1}},
        {plain, -5, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {plain, 200, 1, {99, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {plain, 100, 1, {99, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {wraps, 96, 1, {96, 97, 98, 99, 0, 1, 2, 3, 4, 5, 6, 7}},
        {wraps, -4, 1, {96, 97, 98, 99, 0, 1, 2, 3, 4, 5, 6, 7}},
        {wraps, 250, 1, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61}},
        {plain, 0, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.buffer == wraps ? "wrapping, offset " : "plain, offset ") + std::to_string(row.offset));
        ErrorCapture errors;
        const auto ext = static_cast<int32_t>(
            Call("vertex_create_buffer_from_buffer_ext", {R(row.buffer), R(format), R(row.offset), R(row.count)}).real);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        VertexBuilder* e = VertexBuilder_Get(ext);
        EXPECT_NE(e, nullptr);
        if (!e) continue;
        EXPECT_EQ(e->capacity, uint32_t(12 * row.count));
        EXPECT_EQ(e->writeOffset, uint32_t(12 * row.count));
        EXPECT_EQ(e->vertexCount, row.count);
        EXPECT_EQ(e->finishedFormat, format);
        std::vector<int> got;
        for (uint32_t i = 0; i < e->capacity; ++i) got.push_back(e->data[i]);
        std::vector<int> want = row.bytes;
        for (int& w : want) w = w < 0 ? 0 : w;
        EXPECT_EQ(got, want);
    }
    // A format of no bytes holds no vertex in a binary buffer's used bytes
    // (which are kept), and count vertices in no bytes; a negative count
    // would ask for a block of negative size.
    const VertexBuilder* empty =
        VertexBuilder_Get(int32_t(Call("vertex_create_buffer_from_buffer", {R(plain), R(none)}).real));
    const VertexBuilder* nothing =
        VertexBuilder_Get(int32_t(Call("vertex_create_buffer_from_buffer_ext", {R(plain), R(none), R(4), R(3)}).real));
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(nothing, nullptr);
    if (empty && nothing) {
        EXPECT_EQ(empty->vertexCount, 0);
        EXPECT_EQ(empty->writeOffset, 100u);
        EXPECT_EQ(empty->data[99], 99);
        EXPECT_EQ(nothing->vertexCount, 3);
        EXPECT_EQ(nothing->capacity, 0u);
    }
    // A binary buffer resized past its 8 written bytes, then given a copy of
    // no bytes at 24, holds 24 used bytes: two vertices of 12.
    int unused = -1;
    if (!Code_Function_Lookup("buffer_copy", &unused)) Buffer_Manager_Register();
    const auto grown = static_cast<int32_t>(Call("buffer_create", {R(8), R(BUFFER_GROW), R(1)}).real);
    Call("buffer_resize", {R(grown), R(64)});
    Call("buffer_copy", {R(plain), R(0), R(0), R(grown), R(24)});
    const auto two = static_cast<int32_t>(Call("vertex_create_buffer_from_buffer", {R(grown), R(format)}).real);
    EXPECT_EQ(Call("vertex_get_number", {R(two)}).real, 2);
    Buffer_Free(grown);
    ErrorCapture errors;
    EXPECT_EQ(Call("vertex_create_buffer_from_buffer_ext", {R(plain), R(format), R(0), R(-1)}).real, -1);
    EXPECT_EQ(errors.Last(), "vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    EXPECT_TRUE(errors.LastFatal());
    Buffer_Free(plain);
    Buffer_Free(wraps);
}

TEST_F(VertexBuffers, BinaryBuffersMadeFromAndFilledWithVertices)
{
    int unused = -1;
    if (!Code_Function_Lookup("buffer_copy_from_vertex_buffer", &unused)) Buffer_Manager_Register();
    const int32_t format = PositionColourFormat();
    const auto id = static_cast<int32_t>(Call("vertex_create_buffer").real);
    Call("vertex_begin", {R(id), R(format)});
    for (int v = 0; v < 3; ++v) {
        Call("vertex_position", {R(id), R(2 * v + 1), R(2 * v + 2)});
        Call("vertex_colour", {R(id), R(0x00FF00 + v), R(1)});
    }
    Call("vertex_end", {R(id)});
    const uint8_t* vertices = VertexBuilder_Get(id)->data;
    auto bytesOf = [](int32_t buffer, int32_t from, int32_t count) {
        const Buffer* b = Buffer_Get(buffer);
        return std::vector<uint8_t>(b->data + from, b->data + from + count);
    };
    const std::vector<uint8_t> all(vertices, vertices + 36);

    // Every vertex, and a run cut at the last vertex.
    const auto whole = static_cast<int32_t>(Call("buffer_create_from_vertex_buffer", {R(id), R(0), R(1)}).real);
    ASSERT_GE(whole, 0);
    EXPECT_EQ(Buffer_Get(whole)->size, 36);
    EXPECT_EQ(bytesOf(whole, 0, 36), all);
    const auto tail =
        static_cast<int32_t>(Call("buffer_create_from_vertex_buffer_ext", {R(id), R(1), R(4), R(1), R(5)}).real);
    ASSERT_GE(tail, 0);
    EXPECT_EQ(Buffer_Get(tail)->size, 24);
    EXPECT_EQ(Buffer_Get(tail)->alignment, 4);
    EXPECT_EQ(bytesOf(tail, 0, 24), std::vector<uint8_t>(all.begin() + 12, all.end()));
    // Into an empty grow buffer at offset 4: it grows to hold the vertex.
    const int32_t grow = Buffer_Create(0, 1, 1);
    Call("buffer_copy_from_vertex_buffer", {R(id), R(2), R(1), R(grow), R(4)});
    EXPECT_EQ(Buffer_Get(grow)->size, 16);
    EXPECT_EQ(bytesOf(grow, 4, 12), std::vector<uint8_t>(all.begin() + 24, all.end()));

    const auto empty = static_cast<int32_t>(Call("vertex_create_buffer").real);
    struct Misuse {
        const char* name;
        std::vector<double> args;
        const char* report;
    } misuses[] = {
        {"buffer_create_from_vertex_buffer", {99, 0, 1},
         "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."},
        {"buffer_create_from_vertex_buffer", {double(empty), 0, 1},
         "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."},
        {"buffer_create_from_vertex_buffer", {double(id), 0, 2048},
         "buffer_create_from_vertex_buffer: Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {double(id), 0, 0, 0, 1},
         "buffer_create_from_vertex_buffer_ext: Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {double(id), 0, 1, 0, 0},
         "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
        {"buffer_create_from_vertex_buffer_ext", {double(id), 0, 1, 3, 1},
         "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer", {99, 0, 1, double(grow), 0},
         "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
        {"buffer_copy_from_vertex_buffer", {double(id), -1, 1, double(grow), 0},
         "buffer_copy_from_vertex_buffer: Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer", {double(id), 0, 1, 77, 0},
         "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
    };
    for (const Misuse& m : misuses) {
        ErrorCapture errors;
        std::vector<RValue> args;
        for (double a : m.args) args.push_back(R(a));
        const RValue result = Call(m.name, args);
        EXPECT_EQ(errors.Last(), m.report) << m.name;
        if (std::string(m.name) != "buffer_copy_from_vertex_buffer") {
            EXPECT_EQ(result.real, -1.0) << m.report;
        }
    }
    Call("vertex_freeze", {R(id)});
    ErrorCapture errors;
    Call("buffer_copy_from_vertex_buffer", {R(id), R(0), R(1), R(grow), R(0)});
    EXPECT_EQ(errors.Last(), "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer.");
    for (int32_t b : {whole, tail, grow}) Buffer_Free(b);
}

}  // namespace
