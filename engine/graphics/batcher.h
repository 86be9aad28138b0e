// The vertex batcher: the only road of immediate drawing to the device. A
// caller reserves room for n vertices of a primitive type, texture and vertex
// format and writes them; like requests with no GPU state change between
// them extend one batch, which is drawn with one call when anything differs,
// when it is full, when state changes, or on an explicit submit.
#pragma once

#include <cstdint>

struct BackendTexture;
class DeviceVertexBuffer;

struct VertexPC {
    float x, y, z;
    uint32_t colour;
};
struct VertexPCT {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct VertexPNCT {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(VertexPC) == 16 && sizeof(VertexPCT) == 24 && sizeof(VertexPNCT) == 36);

// Vertex format codes: the device codes, or the short codes 16, 24, 36.
constexpr uint32_t FORMAT_PC = 0x042;
constexpr uint32_t FORMAT_PCT = 0x142;
constexpr uint32_t FORMAT_PNCT = 0x152;
constexpr uint32_t FORMAT_USER_BIT = 0x1000000;

uint32_t VertexFormat_Size(uint32_t code);
uint32_t VertexFormat_FromSize(uint32_t code);

// Buffer flags.
constexpr uint32_t BATCHBUF_LOCKED = 1, BATCHBUF_DYNAMIC = 2, BATCHBUF_USED = 4, BATCHBUF_BYTES = 8;

struct BatchBuffer {
    BatchBuffer* prev;
    BatchBuffer* next;
    DeviceVertexBuffer* buffer;
    uint32_t format;
    uint32_t vertexSize;
    uint32_t flags;
    uint32_t lockStart;
    uint32_t used;
    uint32_t capacity;  // vertices, or bytes when byte-addressed
    uint8_t* lockPointer;
    int64_t frameStamp;
};

// Vertex buffer method (the command line's VertexBufferDynamic and
// VertexBufferSystemMemory): a single growing dynamic buffer (method 0, the
// default), a pool of buffers (method 1, both clear) or system memory (method
// 2, wins when both are set).
void Batch_SetMethod(int32_t method);

// Statistics of the frame and of the buffers.
extern int32_t BatchDrawCalls;
extern int32_t BatchTriangles;
extern int32_t BatchBufferCount;
extern int64_t BatchBufferBytes;
extern int64_t BatchFrameCounter;
extern int32_t BatchMinPoolVertices;
extern uint32_t BatchSystemBlockSize;
extern uint32_t BatchSingleBufferSize;

constexpr int32_t BATCH_MAX_VERTICES = 65536;
constexpr uint32_t BATCH_MAX_BYTES = 2359296;
inline int32_t Batch_MaxVertices() { return BATCH_MAX_VERTICES; }

void* Batch_Reserve(int32_t type, BackendTexture* texture, uint32_t format, int32_t n);
void Batch_Unreserve(int32_t n);
// Model parts already moved into world space: a triangle-list batch of the
// full vertex format drawn under an identity world matrix. Parts sharing
// texture and render states join one draw even when the world matrix changes
// between them (Matrix_Set then only stores the matrix, see Batch_HoldsWorld).
extern bool BatchMergeModels;
void* Batch_ReservePretransformed(BackendTexture* texture, int32_t n);
// The same with indices: room for n vertices and indexCount indices into the
// batch's vertices (*indices); the part's own index i is written as *base + i.
// Only where Batch_CanIndex answers true.
void* Batch_ReservePretransformedIndexed(BackendTexture* texture, int32_t n, int32_t indexCount, uint32_t** indices,
                                         uint32_t* base);
bool Batch_CanIndex();
// True while the device's world matrix is identity for such a batch; the
// stored world is sent when the batch is drawn.
bool Batch_HoldsWorld();
// Draws such a batch if one is open (before a light or material changes).
void Batch_EndPretransformed();
void Batch_Submit();
// A batch of the engine's vertex formats whose every vertex alpha is 0 is not
// drawn when the state in force makes such a draw leave the target's colour,
// depth and stencil as they were (Batch_DrawLeavesTarget). False draws them
// all (for comparison); the count of batches left out since start.
extern bool BatchSkipInvisible;
extern int64_t BatchSkippedDraws;
bool Batch_DrawLeavesTarget(uint32_t format, const void* vertices, uint32_t count);
void Batch_EndFrame();
void Batch_DrawBuffer(int32_t type, int32_t vertices, BackendTexture* texture, BatchBuffer* buffer);
void Batch_FreeAll();
// The device's vertex format is sent again at the next draw (after a device
// reset, or for a new device).
void Batch_ForgetDeviceFormat();
// Forgets a texture the open batch refers to (the texture is being freed).
void Batch_ForgetTexture(BackendTexture* texture);
// Draws vertices in memory of a format (no texture binding).
void Batch_DrawPrimitives(int32_t type, int32_t vertices, const void* memory, uint32_t format);

void BatchBuffer_Init(BatchBuffer* record);
bool BatchBuffer_Create(BatchBuffer* record, uint32_t format, uint32_t size, uint32_t flags);
BatchBuffer* BatchBuffer_New(uint32_t format, int32_t n);
void BatchBuffer_Lock(BatchBuffer* record);
void BatchBuffer_Unlock(BatchBuffer* record);
void BatchBuffer_Upload(BatchBuffer* record, const void* data, uint32_t bytes);
// Copies the buffer's first bytes (at most its size) out of the device;
// false when the device gives none.
bool BatchBuffer_Read(BatchBuffer* record, void* out, uint32_t bytes);
void BatchBuffer_ReleaseDevice(BatchBuffer* record);
void BatchBuffer_Link(BatchBuffer* record);
void BatchBuffer_Unlink(BatchBuffer* record);
BatchBuffer* Batch_FindBuffer(int32_t n, uint32_t format);
