#include "engine/graphics/recorded_geometry.h"

#include <cstring>
#include <initializer_list>

#include "engine/assets/shader.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/transforms.h"

namespace {

void ReleaseList(RecordedList* list)
{
    if (!list->buffer) return;
    BatchBuffer_ReleaseDevice(list->buffer);
    KW_FREE(list->buffer);
    list->buffer = nullptr;
}

VertexPNCT* Room(RecordedList* list, int32_t n)
{
    const int32_t start = list->count;
    RecordedGeometry_Grow(list, n);
    return list->vertices + start;
}

void DrawList(RecordedList* list, int32_t kind, BackendTexture* texture)
{
    if (!list->vertices || list->count <= 0) return;
    if (!list->buffer) {
        RecordedGeometry_Grow(list, -1);
        auto* buffer = static_cast<BatchBuffer*>(KW_ALLOC(sizeof(BatchBuffer)));
        BatchBuffer_Init(buffer);
        if (BatchBuffer_Create(buffer, FORMAT_PNCT, static_cast<uint32_t>(list->count), 0))
            BatchBuffer_Upload(buffer, list->vertices, static_cast<uint32_t>(list->count) * sizeof(VertexPNCT));
        list->buffer = buffer;
    }
    Batch_DrawBuffer(kind, list->count, texture, list->buffer);
}

void ReleaseShared(RecordedGeometry* record)
{
    if (record->shared) KW_FREE(record->shared);
    if (record->corners) KW_FREE(record->corners);
    record->shared = nullptr;
    record->corners = nullptr;
    record->sharedCount = 0;
}

uint64_t VertexHash(const VertexPNCT& v)
{
    unsigned char bytes[sizeof(VertexPNCT)];
    std::memcpy(bytes, &v, sizeof bytes);
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// Finds the distinct vertices of the triangles (equal in every byte, so that
// each moves to exactly where its copies would) in the order they first come.
void MakeShared(RecordedGeometry* record)
{
    const int32_t n = record->triangles.count;
    const VertexPNCT* in = record->triangles.vertices;
    int32_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    auto* table = static_cast<int32_t*>(KW_ALLOC(sizeof(int32_t) * size_t(slots)));
    for (int32_t i = 0; i < slots; ++i) table[i] = -1;
    record->shared = static_cast<VertexPNCT*>(KW_ALLOC(sizeof(VertexPNCT) * size_t(n)));
    record->corners = static_cast<uint32_t*>(KW_ALLOC(sizeof(uint32_t) * size_t(n)));
    int32_t count = 0;
    for (int32_t k = 0; k < n; ++k) {
        int32_t slot = int32_t(VertexHash(in[k]) & uint64_t(slots - 1));
        while (table[slot] >= 0 && std::memcmp(&record->shared[table[slot]], &in[k], sizeof(VertexPNCT)) != 0)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] < 0) {
            table[slot] = count;
            record->shared[count++] = in[k];
        }
        record->corners[k] = uint32_t(table[slot]);
    }
    KW_FREE(table);
    record->shared = static_cast<VertexPNCT*>(
        MemoryManager_ResizeBlock(record->shared, sizeof(VertexPNCT) * size_t(count), __FILE__, __LINE__));
    record->sharedCount = count;
}

void Recolour(VertexPNCT* vertices, int32_t count, uint32_t from, uint32_t to)
{
    for (int32_t i = 0; i < count; ++i)
        if (vertices[i].colour == from) vertices[i].colour = to;
}

}  // namespace

RecordedGeometry* RecordedGeometry_New()
{
    auto* record = static_cast<RecordedGeometry*>(KW_ALLOC(sizeof(RecordedGeometry)));
    std::memset(record, 0, sizeof *record);
    record->textureKey = -1;
    record->defaultColour = 0xFFFFFFFEu;  // -2
    return record;
}

void RecordedGeometry_Grow(RecordedList* list, int32_t n)
{
    if (n == 0) return;
    if (n < 0) {
        if (list->capacity == list->count || !list->vertices) return;
        list->vertices = static_cast<VertexPNCT*>(MemoryManager_ResizeBlock(
            list->vertices, sizeof(VertexPNCT) * size_t(list->count > 0 ? list->count : 1), __FILE__, __LINE__));
        list->capacity = list->count;
        return;
    }
    const int64_t needed = int64_t(list->count) + n;
    if (needed > list->capacity) {
        int64_t capacity = list->capacity == 0 ? n : list->capacity;
        while (capacity < needed) capacity *= 2;
        list->vertices = static_cast<VertexPNCT*>(
            list->vertices ? MemoryManager_ResizeBlock(list->vertices, sizeof(VertexPNCT) * size_t(capacity), __FILE__,
                                                       __LINE__)
                           : KW_ALLOC(sizeof(VertexPNCT) * size_t(capacity)));
        list->capacity = static_cast<int32_t>(capacity);
    }
    list->count += n;
}

void RecordedGeometry_AddPrimitive(RecordedGeometry* record, int32_t kind, int32_t count, const VertexPNCT* p)
{
    if (count <= 0) return;
    ReleaseShared(record);
    switch (kind) {
    case 2:
        std::memcpy(Room(&record->lines, count), p, sizeof(VertexPNCT) * size_t(count));
        break;
    case 3: {
        if (count < 2) return;
        VertexPNCT* out = Room(&record->lines, 2 * (count - 1));
        for (int32_t i = 0; i + 1 < count; ++i) {
            *out++ = p[i];
            *out++ = p[i + 1];
        }
        break;
    }
    case 4:
        std::memcpy(Room(&record->triangles, count), p, sizeof(VertexPNCT) * size_t(count));
        break;
    case 5: {
        if (count < 3) return;
        VertexPNCT* out = Room(&record->triangles, 3 * (count - 2));
        for (int32_t i = 0; i + 2 < count; ++i) {
            // Odd triangles are turned round so that all keep the strip's facing.
            const bool odd = i % 2 == 1;
            *out++ = p[odd ? i + 2 : i];
            *out++ = p[i + 1];
            *out++ = p[odd ? i : i + 2];
        }
        break;
    }
    case 6: {
        if (count < 3) return;
        VertexPNCT* out = Room(&record->triangles, 3 * (count - 2));
        for (int32_t i = 1; i + 1 < count; ++i) {
            *out++ = p[0];
            *out++ = p[i];
            *out++ = p[i + 1];
        }
        break;
    }
    default:
        std::memcpy(Room(&record->points, count), p, sizeof(VertexPNCT) * size_t(count));
        break;
    }
}

void RecordedGeometry_Recolour(RecordedGeometry* record, uint32_t colour)
{
    if (record->defaultColour & 1) return;
    const uint32_t to = colour & ~1u;
    for (RecordedList* list : {&record->triangles, &record->lines, &record->points})
        Recolour(list->vertices, list->count, record->defaultColour, to);
    RecordedGeometry_ReleaseBuffers(record);
    // Vertices equal before stay equal after, so the shared vertices are
    // recoloured alike and their indices kept: a model drawn in a colour per
    // instance would otherwise be sorted into shared vertices at every draw.
    if (record->shared) Recolour(record->shared, record->sharedCount, record->defaultColour, to);
    record->defaultColour = to;
}

void RecordedGeometry_ReleaseBuffers(RecordedGeometry* record)
{
    ReleaseList(&record->triangles);
    ReleaseList(&record->lines);
    ReleaseList(&record->points);
}

void RecordedGeometry_Delete(RecordedGeometry* record)
{
    if (!record) return;
    RecordedGeometry_ReleaseBuffers(record);
    ReleaseShared(record);
    for (RecordedList* list : {&record->triangles, &record->lines, &record->points})
        if (list->vertices) KW_FREE(list->vertices);
    KW_FREE(record);
}

namespace {

// Moves vertices into world space. Normals go through the inverse transpose,
// so lighting under a scaled world stays as the device would compute it.
void MoveIntoWorld(const VertexPNCT* in, int32_t n, const Matrix44& world, VertexPNCT* out)
{
    // A local copy: read through the reference, every store to out could
    // alias the matrix, and each vertex would load it again.
    float m[4][4];
    std::memcpy(m, world.m, sizeof m);
    // Inverse transpose of the upper 3x3 (row vectors: n' = n * inverse(M)^T).
    float c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];  // cofactor
        }
    const float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    const float scale = det != 0.0f ? 1.0f / det : 1.0f;
    for (int32_t k = 0; k < n; ++k) {
        const VertexPNCT v = in[k];  // a copy: out may alias in as far as the compiler knows
        VertexPNCT& o = out[k];
        o.x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
        o.y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
        o.z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2];
        // inverse(M)^T is the cofactor matrix over the determinant.
        o.nx = (v.nx * c[0][0] + v.ny * c[1][0] + v.nz * c[2][0]) * scale;
        o.ny = (v.nx * c[0][1] + v.ny * c[1][1] + v.nz * c[2][1]) * scale;
        o.nz = (v.nx * c[0][2] + v.ny * c[1][2] + v.nz * c[2][2]) * scale;
        o.colour = v.colour;
        o.u = v.u;
        o.v = v.v;
    }
}

// Adds the triangles, moved into world space, to the open merged batch:
// through indices where the batch can take them, each shared vertex once.
void DrawMerged(RecordedGeometry* record, const Matrix44& world)
{
    if (Batch_CanIndex()) {
        if (!record->corners) MakeShared(record);
        uint32_t* indices = nullptr;
        uint32_t base = 0;
        auto* out = static_cast<VertexPNCT*>(Batch_ReservePretransformedIndexed(
            record->texture, record->sharedCount, record->triangles.count, &indices, &base));
        MoveIntoWorld(record->shared, record->sharedCount, world, out);
        for (int32_t k = 0; k < record->triangles.count; ++k) indices[k] = base + record->corners[k];
        return;
    }
    const int32_t n = record->triangles.count;
    MoveIntoWorld(record->triangles.vertices, n, world,
                  static_cast<VertexPNCT*>(Batch_ReservePretransformed(record->texture, n)));
}

}  // namespace

void RecordedGeometry_Draw(RecordedGeometry* record, float x, float y, float z)
{
    // Not under a shader: it reads its position input and its world matrix as
    // the model gives them, and merged parts would hand it positions already
    // moved into world space under an identity world.
    if (BatchMergeModels && GfxDevice && !CurrentShader && record->triangles.count > 0 &&
        record->triangles.vertices && record->lines.count <= 0 && record->points.count <= 0 &&
        record->triangles.count <= Batch_MaxVertices()) {
        Matrix44 world, moved, translation;
        Matrix_Get(MATRIX_WORLD, &world);
        Matrix_BuildTranslation(&translation, x, y, z);
        Matrix_Multiply(&moved, &translation, &world);
        const bool repeat = TexRepeat_SetAll(true);
        DrawMerged(record, moved);
        TexRepeat_SetAll(repeat);
        return;
    }
    Batch_Submit();
    Matrix44 saved, moved, translation;
    Matrix_Get(MATRIX_WORLD, &saved);
    Matrix_BuildTranslation(&translation, x, y, z);
    Matrix_Multiply(&moved, &translation, &saved);
    Matrix_Set(MATRIX_WORLD, &moved);
    Cull_MarkDirty();
    const bool repeat = TexRepeat_SetAll(true);
    DrawList(&record->triangles, 4, record->texture);
    DrawList(&record->lines, 2, record->texture);
    DrawList(&record->points, 1, record->texture);
    TexRepeat_SetAll(repeat);
    Matrix_Set(MATRIX_WORLD, &saved);
    Cull_MarkDirty();
}
