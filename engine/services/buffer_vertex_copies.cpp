#include "engine/services/buffer_vertex_copies.h"

#include <string>

#include "engine/graphics/vertex_buffers.h"
#include "engine/graphics/vertex_format.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"

namespace {

// The vertices of a vertex buffer that may be copied, checked in the order the
// built-ins report: the buffer, frozen, empty, then the run of vertices.
struct VertexRun {
    const uint8_t* bytes = nullptr;
    int32_t vertexSize = 0;
    int32_t total = 0;  // bytes of every vertex
    int32_t first = 0;
    int32_t count = 0;
};

bool Fail(const char* prefix, const char* text)
{
    Error_ReportRuntime((std::string(prefix) + text).c_str(), false);
    return false;
}

// `ranged`: the first vertex and count are checked and cut; else every vertex.
// `alignment` is checked after the vertex buffer when the built-in makes a buffer.
bool TakeRun(const char* prefix, int32_t id, bool ranged, int32_t first, int32_t count, const char* missing,
             const char* frozen, const char* empty, const int32_t* alignment, VertexRun* run)
{
    const VertexBuilder* builder = VertexBuilder_Get(id);
    if (!builder) return Fail(prefix, missing);
    if (builder->frozen) return Fail(prefix, frozen);
    const VertexLayout* layout = VertexLayout_Find(builder->finishedFormat);
    if (builder->vertexCount <= 0 || builder->finishedFormat == -1 || !builder->data) return Fail(prefix, empty);
    if (alignment && (*alignment <= 0 || *alignment > 1024)) return Fail(prefix, "Illegal alignment size");
    if (ranged) {
        if (count <= 0) return Fail(prefix, "Specified number of verts invalid.");
        if (first < 0 || first >= builder->vertexCount) return Fail(prefix, "Specified start vertex out of range.");
        if (count > builder->vertexCount - first) count = builder->vertexCount - first;
    } else {
        first = 0;
        count = builder->vertexCount;
    }
    if (!layout || layout->vertexSize <= 0) return Fail(prefix, "vertex format is invalid.");
    run->bytes = builder->data;
    run->vertexSize = layout->vertexSize;
    run->total = layout->vertexSize * builder->vertexCount;
    run->first = first;
    run->count = count;
    return true;
}

void CreateFrom(RValue& result, const char* prefix, RValue* args, bool ranged)
{
    result = Value_Real(-1.0);
    VertexRun run;
    const int32_t alignment = VTGI32(args, 2);
    if (!TakeRun(prefix, VTGI32(args, 0), ranged, ranged ? VTGI32(args, 3) : 0, ranged ? VTGI32(args, 4) : 0,
                 "Specified vertex buffer doesn't exist.", "Can't create buffer from frozen vertex buffer.",
                 "Can't create buffer from empty vertex buffer.", &alignment, &run))
        return;
    const int32_t length = run.vertexSize * run.count;
    const int32_t index = Buffer_Create(length, VTGI32(args, 1), alignment);
    Buffer* buffer = Buffer_Get(index);
    if (!buffer) {
        Fail(prefix, "Error occurred created buffer");
        return;
    }
    Buffer_CopyMemoryIn(buffer, run.bytes, run.total, run.first * run.vertexSize, length, 0, false, false, false);
    result = Value_Real(index);
}

}  // namespace

void F_BufferCreateFromVertexBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CreateFrom(result, "buffer_create_from_vertex_buffer: ", args, false);
}

void F_BufferCreateFromVertexBufferExt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CreateFrom(result, "buffer_create_from_vertex_buffer_ext: ", args, true);
}

void F_BufferCopyFromVertexBuffer(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* prefix = "buffer_copy_from_vertex_buffer: ";
    VertexRun run;
    if (!TakeRun(prefix, VTGI32(args, 0), true, VTGI32(args, 1), VTGI32(args, 2), "Illegal Vertex Buffer Index",
                 "Can't copy from frozen vertex buffer.", "Can't copy from empty vertex buffer.", nullptr, &run))
        return;
    Buffer* destination = Buffer_Get(VTGI32(args, 3));
    if (!destination) {
        Fail(prefix, "Illegal Destination Buffer Index");
        return;
    }
    Buffer_CopyMemoryIn(destination, run.bytes, run.total, run.first * run.vertexSize, run.count * run.vertexSize,
                        VTGI32(args, 4), destination->kind == BUFFER_GROW || destination->size == 0,
                        destination->kind == BUFFER_WRAP, false);
}
