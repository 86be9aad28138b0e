// Script vertex buffers: blocks of vertices in a script vertex format, filled
// between vertex_begin and vertex_end by typed writers, drawn through the
// batcher (vertex_submit) or frozen into a device buffer drawn directly.
#pragma once

#include <cstdint>

#include "engine/graphics/batcher.h"

struct VertexLayout;

struct VertexBuilder {
    uint8_t* data;          // null once frozen (but for the vertices kept when its device went)
    uint32_t capacity;      // bytes
    uint32_t writeOffset;   // start of the vertex being written
    int32_t elementCounter; // fast writers: elements of the current vertex written
    int32_t elementCount;   // elements of the format being written
    uint32_t writtenBits;   // checked writers: elements of the current vertex written
    int32_t vertexCount;
    bool frozen;
    int32_t writingFormat;   // between vertex_begin and vertex_end, else -1
    int32_t finishedFormat;  // of the last vertex_end, -1 before
    VertexLayout* format;    // the writing format's layout
    BatchBuffer* deviceBuffer;
};

VertexBuilder* VertexBuilder_Get(int32_t id);
int32_t VertexBuilder_Create(uint32_t capacity);
void VertexBuilder_Reserve(VertexBuilder* record);
void VertexBuilder_Freeze(VertexBuilder* record);
void VertexBuilder_Destroy(VertexBuilder* record);
// Destroys every buffer and empties the table (tests, shutdown).
void VertexBuilder_FreeAll();
// Releases the device buffers of frozen buffers (graphics shutdown); their
// vertices are kept, and the next device is given them at their next draw.
void VertexBuilder_ReleaseAllDevice();
// Whether a buffer is being written in the format or was last ended in it.
bool VertexBuilder_UsesFormat(int32_t format);
// Puts the checked (true) or the fast writers, submit and freeze in the table.
void VertexBuilder_BindWriters(bool checked);
void VertexBuilder_RegisterBuiltins();
