// Buffers made from, or filled with, the vertices of a script vertex buffer.
#pragma once

struct RValue;
struct CInstance;

// (vertex buffer, kind, alignment): a new buffer holding every vertex; its index, or -1.
void F_BufferCreateFromVertexBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// (vertex buffer, kind, alignment, first vertex, vertex count): the same for a run of vertices.
void F_BufferCreateFromVertexBufferExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// (vertex buffer, first vertex, vertex count, destination buffer, destination offset).
void F_BufferCopyFromVertexBuffer(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
