#include "engine/graphics/batcher.h"

#include <cstddef>
#include <cstring>

#include "engine/assets/shader.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/state_mapping.h"
#include "engine/graphics/vertex_format.h"
#include "engine/runtime/error.h"
#include "engine/world/run_services.h"

int32_t BatchDrawCalls = 0;
int32_t BatchTriangles = 0;
int32_t BatchBufferCount = 0;
int64_t BatchBufferBytes = 0;
int64_t BatchFrameCounter = 10;
int32_t BatchMinPoolVertices = 16384;
bool BatchSkipInvisible = true;
int64_t BatchSkippedDraws = 0;
uint32_t BatchSystemBlockSize = 294912;
uint32_t BatchSingleBufferSize = 294912;

namespace {

constexpr int32_t PROFILE_GRAPHICS_FLUSH = 12;

// The open batch.
int32_t openType = -1;
BackendTexture* openTexture = nullptr;
uint32_t openFormat = 0;        // as requested
uint32_t openDeviceFormat = 0;  // after the short codes are mapped
uint32_t openVertexSize = 0;
uint8_t* openStart = nullptr;
BatchBuffer* openBuffer = nullptr;
bool noAppend = true;
bool openDiscarded = false;  // the vertices go to the scratch block and are not drawn
// The open batch holds vertices already in world space (merged model parts):
// it is drawn under an identity world matrix, so world changes do not end it.
bool openPretransformed = false;
bool deviceWorldHeld = false;  // the device has identity for world, not DeviceMatrices' world
// A pretransformed batch drawn through indices: they are kept here until the draw.
bool openIndexed = false;
uint32_t* indexBlock = nullptr;
int32_t indexCapacity = 0;
int32_t indexCount = 0;

// System memory.
uint8_t* systemBlock = nullptr;
uint32_t systemUsed = 0;  // vertices

BatchBuffer* singleBuffer = nullptr;
BatchBuffer* listHead = nullptr;
BatchBuffer* listTail = nullptr;

// Where vertices go when no buffer could take them, so callers never write
// through a null pointer.
alignas(16) uint8_t scratch[BATCH_MAX_BYTES];

enum class Method { Single, Pool, System };

Method CurrentMethod()
{
    if (VertexBufferSystemMemory) return Method::System;
    return VertexBufferDynamic ? Method::Single : Method::Pool;
}

bool IsStripOrFan(int32_t type)
{
    return type == DEVPRIM_LINESTRIP || type == DEVPRIM_TRIANGLESTRIP || type == DEVPRIM_TRIANGLEFAN;
}

int32_t PrimitiveCount(int32_t type, int32_t vertices)
{
    switch (type) {
    case DEVPRIM_LINELIST: return vertices / 2;
    case DEVPRIM_LINESTRIP: return vertices - 1;
    case DEVPRIM_TRIANGLELIST: return vertices / 3;
    case DEVPRIM_TRIANGLESTRIP:
    case DEVPRIM_TRIANGLEFAN: return vertices - 2;
    default: return vertices;
    }
}

DevicePrimitive DeviceType(int32_t type)
{
    return type >= DEVPRIM_LINELIST && type <= DEVPRIM_TRIANGLEFAN ? static_cast<DevicePrimitive>(type)
                                                                  : DEVPRIM_POINTLIST;
}

// The fixed format the device was last given, while known (a declaration
// given since, or a reset, makes it unknown): most draws keep it.
bool sentFormatKnown = false;
uint32_t sentFormat = 0;

// Sets the device's vertex format; false when a user layout has no declaration.
bool SetDeviceFormat(uint32_t format)
{
    if (format & FORMAT_USER_BIT) {
        VertexLayout* layout = VertexLayout_Find(static_cast<int32_t>(format));
        if (!layout || !layout->declaration) return false;
        sentFormatKnown = false;
        GfxDevice->SetVertexDeclaration(layout->declaration);
        return true;
    }
    if (sentFormatKnown && sentFormat == format) return true;
    GfxDevice->SetFVF(format);
    sentFormat = format;
    sentFormatKnown = true;
    return true;
}

void CountTriangles(int32_t type, int32_t primitives)
{
    if (type == DEVPRIM_TRIANGLELIST || type == DEVPRIM_TRIANGLESTRIP || type == DEVPRIM_TRIANGLEFAN)
        BatchTriangles += primitives;
}

// A batch left out still counts in the frame's statistics: the overlay's
// figure is the batches the frame draws, whether the device was spared one.
void CountSkippedDraw()
{
    ++BatchSkippedDraws;
    ++BatchDrawCalls;
}

void ReportCreateFailure(uint32_t bytes)
{
    Error_Runtime("Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated with "
                  "total size of %d KB\n",
                  static_cast<int32_t>(bytes), BatchBufferCount, static_cast<int32_t>(BatchBufferBytes / 1024));
}

// Makes the device buffer of a record: the preferred pool first, then the default pool.
bool CreateDeviceBuffer(BatchBuffer* record, uint32_t bytes, bool dynamic)
{
    if (!GfxDevice) return false;
    DeviceVertexBuffer* buffer = nullptr;
    if (dynamic) {
        buffer = GfxDevice->CreateVertexBuffer(bytes, DEVUSAGE_DYNAMIC | DEVUSAGE_WRITEONLY, DEVPOOL_SYSTEMMEM);
        if (buffer) record->flags |= BATCHBUF_DYNAMIC;
    } else {
        buffer = GfxDevice->CreateVertexBuffer(bytes, DEVUSAGE_WRITEONLY, DEVPOOL_MANAGED);
    }
    if (!buffer) buffer = GfxDevice->CreateVertexBuffer(bytes, DEVUSAGE_WRITEONLY, DEVPOOL_DEFAULT);
    if (!buffer) {
        ReportCreateFailure(bytes);
        return false;
    }
    record->buffer = buffer;
    ++BatchBufferCount;
    BatchBufferBytes += bytes;
    return true;
}

uint32_t BufferBytes(const BatchBuffer* record)
{
    return record->flags & BATCHBUF_BYTES ? record->capacity : record->capacity * record->vertexSize;
}

// The scripts' world goes to the device again at the next draw that needs it.
void ReleaseWorld()
{
    deviceWorldHeld = false;
}

void SyncWorld()
{
    if (!deviceWorldHeld) Device_SyncWorld();
}

void CloseBatch()
{
    ReleaseWorld();
    openPretransformed = false;
    openIndexed = false;
    indexCount = 0;
    openType = -1;
    openTexture = nullptr;
    openFormat = 0;
    noAppend = true;
    openDiscarded = false;
}

// True when the alpha test in force discards a fragment of alpha 0.
bool AlphaTestRejectsZero(const uint32_t* rs)
{
    if (!rs[RS_ALPHATESTENABLE]) return false;
    const uint32_t ref = rs[RS_ALPHATESTREF] & 0xFF;
    switch (Map_CompareFunc(rs[RS_ALPHATESTFUNC])) {
    case DEVCMP_NEVER:
    case DEVCMP_GREATER: return true;
    case DEVCMP_LESS:
    case DEVCMP_NOTEQUAL: return ref == 0;
    case DEVCMP_EQUAL:
    case DEVCMP_GREATEREQUAL: return ref != 0;
    default: return false;
    }
}

// True when a blend of source alpha 0 keeps the destination: the source
// weighed by its alpha, the destination by one or by one minus it.
bool BlendKeepsTarget(uint32_t source, uint32_t dest)
{
    source = Map_BlendFactor(source);
    dest = Map_BlendFactor(dest);
    return source == DEVBLEND_BOTHSRCALPHA ||
           (source == DEVBLEND_SRCALPHA && (dest == DEVBLEND_INVSRCALPHA || dest == DEVBLEND_ONE));
}

// True when the state the device holds turns a draw of vertex alpha 0 into no
// change of the target at all. The fragment's alpha is the vertex's only under
// the fixed pipeline with stage 0 modulating (a shader or a replacing stage
// may make its own); lit vertices keep their colour's alpha as the diffuse.
bool StateIgnoresZeroAlpha()
{
    if (!BatchSkipInvisible || CurrentShader || !TexBlendStage0Modulates) return false;
    const uint32_t* rs = GpuState.appliedRender;
    if (!rs[RS_BLENDENABLE] || !BlendKeepsTarget(rs[RS_SRCBLEND], rs[RS_DESTBLEND])) return false;
    if (rs[RS_SEPALPHAENABLE] && !BlendKeepsTarget(rs[RS_SRCBLENDALPHA], rs[RS_DESTBLENDALPHA])) return false;
    // Blending does not stop depth and stencil writes; only the alpha test does.
    if (AlphaTestRejectsZero(rs)) return true;
    if (rs[RS_ZTESTENABLE] && rs[RS_ZWRITEENABLE]) return false;
    if (rs[RS_STENCILENABLE] && rs[RS_STENCILWRITEMASK] != 0 &&
        (Map_StencilOp(rs[RS_STENCILFAIL]) != DEVSTENCILOP_KEEP ||
         Map_StencilOp(rs[RS_STENCILZFAIL]) != DEVSTENCILOP_KEEP ||
         Map_StencilOp(rs[RS_STENCILPASS]) != DEVSTENCILOP_KEEP))
        return false;
    return true;
}

}  // namespace

// A faded-out sprite, the HUD's tint at strength 0 or a band not shown costs
// the rasteriser a full pass over its pixels for nothing; such draws are left
// out where leaving them out cannot show.
bool Batch_DrawLeavesTarget(uint32_t format, const void* vertices, uint32_t count)
{
    size_t colourOffset;
    switch (format) {
    case FORMAT_PC: colourOffset = offsetof(VertexPC, colour); break;
    case FORMAT_PCT: colourOffset = offsetof(VertexPCT, colour); break;
    case FORMAT_PNCT: colourOffset = offsetof(VertexPNCT, colour); break;
    default: return false;
    }
    if (!vertices || count == 0 || !StateIgnoresZeroAlpha()) return false;
    const uint32_t size = VertexFormat_Size(format);
    const auto* at = static_cast<const uint8_t*>(vertices) + colourOffset;
    for (uint32_t i = 0; i < count; ++i, at += size) {
        uint32_t colour;
        std::memcpy(&colour, at, sizeof colour);
        if (colour >> 24) return false;
    }
    return true;
}

uint32_t VertexFormat_Size(uint32_t code)
{
    if (code & FORMAT_USER_BIT) {
        VertexLayout* layout = VertexLayout_Find(static_cast<int32_t>(code));
        return layout ? static_cast<uint32_t>(layout->vertexSize) : 0;
    }
    uint32_t size = 0;
    if ((code & DEVFVF_POSITION_MASK) == DEVFVF_XYZ) size = 12;
    else if ((code & DEVFVF_POSITION_MASK) == DEVFVF_XYZRHW) size = 16;
    if (code & DEVFVF_NORMAL) size += 12;
    if (code & DEVFVF_DIFFUSE) size += 4;
    if (code & 0x100) size += 8;
    return size;
}

uint32_t VertexFormat_FromSize(uint32_t code)
{
    switch (code) {
    case 16: return FORMAT_PC;
    case 24: return FORMAT_PCT;
    case 36: return FORMAT_PNCT;
    default: return code;
    }
}

void Batch_SetMethod(int32_t method)
{
    Batch_Submit();
    VertexBufferSystemMemory = method == 2;
    VertexBufferDynamic = method == 0;
}

void BatchBuffer_Init(BatchBuffer* record)
{
    std::memset(record, 0, sizeof *record);
}

bool BatchBuffer_Create(BatchBuffer* record, uint32_t format, uint32_t size, uint32_t flags)
{
    record->format = format;
    record->vertexSize = VertexFormat_Size(format);
    uint32_t bytes = size;
    if (flags & BATCHBUF_BYTES) {
        record->flags |= BATCHBUF_BYTES;
    } else {
        bytes = size * record->vertexSize;
    }
    record->capacity = size;
    return CreateDeviceBuffer(record, bytes, (flags & BATCHBUF_DYNAMIC) != 0);
}

BatchBuffer* BatchBuffer_New(uint32_t format, int32_t n)
{
    if (n < BatchMinPoolVertices) n = BatchMinPoolVertices;
    auto* record = static_cast<BatchBuffer*>(KW_ALLOC(sizeof(BatchBuffer)));
    BatchBuffer_Init(record);
    record->format = format;
    record->vertexSize = VertexFormat_Size(format);
    record->capacity = static_cast<uint32_t>(n);
    if (!CreateDeviceBuffer(record, static_cast<uint32_t>(n) * record->vertexSize, true)) {
        KW_FREE(record);
        return nullptr;
    }
    BatchBuffer_Link(record);
    record->frameStamp = BatchFrameCounter - 7;
    return record;
}

void BatchBuffer_Lock(BatchBuffer* record)
{
    if (record->flags & BATCHBUF_LOCKED || !record->buffer) return;
    bool bytes = (record->flags & BATCHBUF_BYTES) != 0;
    uint32_t scale = bytes ? 1 : record->vertexSize;
    uint32_t offset = record->used * scale;
    uint32_t length = (record->capacity - record->used) * scale;
    record->lockStart = record->used;
    bool dynamic = (record->flags & BATCHBUF_DYNAMIC) != 0;
    uint32_t lockFlags;
    if (!bytes && !(record->flags & BATCHBUF_USED)) {
        record->flags |= BATCHBUF_USED;
        lockFlags = dynamic ? DEVLOCK_DISCARD : 0;
    } else if (dynamic) {
        lockFlags = offset == 0 ? DEVLOCK_DISCARD : DEVLOCK_NOOVERWRITE;
    } else {
        lockFlags = 0;
    }
    void* pointer = nullptr;
    if (length == 0 || !record->buffer->Lock(offset, length, &pointer, lockFlags)) pointer = nullptr;
    if (!pointer) {
        record->lockPointer = nullptr;
        return;
    }
    record->flags |= BATCHBUF_LOCKED;
    record->lockPointer = static_cast<uint8_t*>(pointer);
}

void BatchBuffer_Unlock(BatchBuffer* record)
{
    if (!(record->flags & BATCHBUF_LOCKED)) return;
    record->buffer->Unlock();
    record->flags &= ~BATCHBUF_LOCKED;
    record->lockPointer = nullptr;
}

void BatchBuffer_Upload(BatchBuffer* record, const void* data, uint32_t bytes)
{
    if (!record || (record->flags & BATCHBUF_LOCKED) || !data || !record->buffer) return;
    uint32_t length = bytes < BufferBytes(record) ? bytes : BufferBytes(record);
    void* pointer = nullptr;
    if (!record->buffer->Lock(0, length, &pointer, record->flags & BATCHBUF_DYNAMIC ? DEVLOCK_DISCARD : 0) ||
        !pointer) {
        Error_ReportRuntime("Error: Could not update vertex buffer", false);
        return;
    }
    std::memcpy(pointer, data, length);
    if (!record->buffer->Unlock()) Error_ReportRuntime("Error: Could not unlock vertex buffer", false);
}

bool BatchBuffer_Read(BatchBuffer* record, void* out, uint32_t bytes)
{
    if (!record || (record->flags & BATCHBUF_LOCKED) || !out || !record->buffer) return false;
    const uint32_t length = bytes < BufferBytes(record) ? bytes : BufferBytes(record);
    if (length == 0) return true;
    void* pointer = nullptr;
    if (!record->buffer->Lock(0, length, &pointer, DEVLOCK_READONLY) || !pointer) return false;
    std::memcpy(out, pointer, length);
    return record->buffer->Unlock();
}

void BatchBuffer_ReleaseDevice(BatchBuffer* record)
{
    if (!record || !record->buffer) return;
    BatchBuffer_Unlock(record);
    BatchBufferBytes -= BufferBytes(record);
    --BatchBufferCount;
    delete record->buffer;
    record->buffer = nullptr;
}

void BatchBuffer_Link(BatchBuffer* record)
{
    record->prev = listTail;
    record->next = nullptr;
    if (listTail) listTail->next = record;
    else listHead = record;
    listTail = record;
}

void BatchBuffer_Unlink(BatchBuffer* record)
{
    if (record->prev) record->prev->next = record->next;
    else if (listHead == record) listHead = record->next;
    if (record->next) record->next->prev = record->prev;
    else if (listTail == record) listTail = record->prev;
    record->prev = record->next = nullptr;
}

BatchBuffer* Batch_FindBuffer(int32_t n, uint32_t format)
{
    for (BatchBuffer* b = listHead; b; b = b->next) {
        if ((b->flags & BATCHBUF_BYTES) || b->format != format) continue;
        if (b->capacity - b->used >= static_cast<uint32_t>(n) && b->frameStamp + 4 < BatchFrameCounter) return b;
    }
    return BatchBuffer_New(format, n);
}

namespace {

void* Reserve(int32_t type, BackendTexture* texture, uint32_t format, int32_t n, bool pretransformed,
              bool indexed = false)
{
    if (n < 0) n = 0;
    Method method = CurrentMethod();
    bool fits = false;
    if (type == openType && texture == openTexture && format == openFormat && !GpuState_AnyDirty() && !noAppend &&
        pretransformed == openPretransformed && indexed == openIndexed) {
        if (openDiscarded) {
            fits = false;
        } else if (method == Method::System) {
            fits = (systemUsed + n) * openVertexSize <= BatchSystemBlockSize;
        } else if (openBuffer) {
            fits = openBuffer->flags & BATCHBUF_BYTES
                       ? openBuffer->used + n * openVertexSize <= openBuffer->capacity
                       : openBuffer->used + n <= openBuffer->capacity;
        }
    }
    if (!fits) {
        Batch_Submit();
        openType = type;
        openTexture = texture;
        openFormat = format;
        openDeviceFormat = VertexFormat_FromSize(format);
        openVertexSize = VertexFormat_Size(openDeviceFormat);
        uint32_t bytes = static_cast<uint32_t>(n) * openVertexSize;
        openBuffer = nullptr;
        openStart = nullptr;
        if (method == Method::System) {
            if (BatchSystemBlockSize < bytes) {
                if (systemBlock) KW_FREE(systemBlock);
                systemBlock = nullptr;
                while (BatchSystemBlockSize < bytes) BatchSystemBlockSize *= 2;
            }
            if (!systemBlock)
                systemBlock = static_cast<uint8_t*>(MemoryManager_AllocBlock(BatchSystemBlockSize, __FILE__, __LINE__,
                                                                             false));
            openStart = systemBlock;
            systemUsed = 0;
        } else {
            if (method == Method::Single) {
                if (BatchSingleBufferSize < bytes) {
                    if (singleBuffer) {
                        BatchBuffer_Unlink(singleBuffer);
                        BatchBuffer_ReleaseDevice(singleBuffer);
                        KW_FREE(singleBuffer);
                        singleBuffer = nullptr;
                    }
                    while (BatchSingleBufferSize < bytes) BatchSingleBufferSize *= 2;
                }
                if (!singleBuffer && GfxDevice) {
                    auto* record = static_cast<BatchBuffer*>(KW_ALLOC(sizeof(BatchBuffer)));
                    BatchBuffer_Init(record);
                    if (BatchBuffer_Create(record, 0, BatchSingleBufferSize, BATCHBUF_BYTES | BATCHBUF_DYNAMIC)) {
                        BatchBuffer_Link(record);
                        record->frameStamp = BatchFrameCounter - 7;
                        singleBuffer = record;
                    } else {
                        KW_FREE(record);
                    }
                }
                if (singleBuffer && singleBuffer->capacity < singleBuffer->used + bytes) singleBuffer->used = 0;
                openBuffer = singleBuffer;
            } else if (GfxDevice) {
                openBuffer = Batch_FindBuffer(n, openDeviceFormat);
            }
            if (openBuffer) {
                BatchBuffer_Lock(openBuffer);
                openStart = openBuffer->lockPointer;
            }
        }
        noAppend = IsStripOrFan(type);
        openDiscarded = openStart == nullptr;
        if (pretransformed && !openDiscarded) {
            Matrix44 identity;
            Matrix_Identity(&identity);
            Device_SendWorld(identity);
            deviceWorldHeld = true;
            openPretransformed = true;
            openIndexed = indexed;
        }
        if (openDiscarded) return scratch;
    }
    if (openDiscarded) return scratch;
    if (method == Method::System) {
        uint8_t* result = openStart + static_cast<size_t>(openVertexSize) * systemUsed;
        systemUsed += static_cast<uint32_t>(n);
        return result;
    }
    uint32_t offset = openBuffer->used - openBuffer->lockStart;
    if (openBuffer->flags & BATCHBUF_BYTES) {
        openBuffer->used += static_cast<uint32_t>(n) * openVertexSize;
        return openStart + offset;
    }
    openBuffer->used += static_cast<uint32_t>(n);
    return openStart + static_cast<size_t>(openVertexSize) * offset;
}

}  // namespace

bool BatchMergeModels = true;

void* Batch_Reserve(int32_t type, BackendTexture* texture, uint32_t format, int32_t n)
{
    return Reserve(type, texture, format, n, false);
}

void* Batch_ReservePretransformed(BackendTexture* texture, int32_t n)
{
    return Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PNCT, n, true);
}

bool Batch_CanIndex()
{
    return GfxDevice && CurrentMethod() != Method::System;
}

void* Batch_ReservePretransformedIndexed(BackendTexture* texture, int32_t n, int32_t count, uint32_t** indices,
                                         uint32_t* base)
{
    void* vertices = Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PNCT, n, true, true);
    // The vertices the batch held before these.
    uint32_t held = 0;
    if (openIndexed && openBuffer) {
        held = openBuffer->used - openBuffer->lockStart;
        if (openBuffer->flags & BATCHBUF_BYTES) held /= openVertexSize ? openVertexSize : 1;
        held -= static_cast<uint32_t>(n);
    }
    if (count < 0) count = 0;
    if (indexCount + count > indexCapacity) {
        int32_t capacity = indexCapacity == 0 ? 4096 : indexCapacity;
        while (capacity < indexCount + count) capacity *= 2;
        indexBlock = static_cast<uint32_t*>(
            indexBlock ? MemoryManager_ResizeBlock(indexBlock, sizeof(uint32_t) * size_t(capacity), __FILE__, __LINE__)
                       : KW_ALLOC(sizeof(uint32_t) * size_t(capacity)));
        indexCapacity = capacity;
    }
    *indices = indexBlock + indexCount;
    *base = held;
    // A batch whose vertices go nowhere draws nothing: its indices are not kept.
    if (openIndexed) indexCount += count;
    return vertices;
}

bool Batch_HoldsWorld()
{
    return deviceWorldHeld;
}

void Batch_EndPretransformed()
{
    if (openPretransformed) Batch_Submit();
}

void Batch_Unreserve(int32_t n)
{
    if (openType == -1 || openDiscarded || n <= 0) return;
    if (CurrentMethod() == Method::System) {
        systemUsed = static_cast<uint32_t>(n) > systemUsed ? 0 : systemUsed - n;
        return;
    }
    if (!openBuffer) return;
    uint32_t amount = openBuffer->flags & BATCHBUF_BYTES ? static_cast<uint32_t>(n) * openVertexSize
                                                         : static_cast<uint32_t>(n);
    uint32_t reserved = openBuffer->used - openBuffer->lockStart;
    openBuffer->used -= amount > reserved ? reserved : amount;
}

void Batch_DrawPrimitives(int32_t type, int32_t vertices, const void* memory, uint32_t format)
{
    int32_t primitives = PrimitiveCount(type, vertices);
    if (primitives <= 0 || !GfxDevice) return;
    CountTriangles(type, primitives);
    if (Batch_DrawLeavesTarget(format, memory, static_cast<uint32_t>(vertices))) {
        CountSkippedDraw();
        return;
    }
    if (!SetDeviceFormat(format)) return;
    SyncWorld();
    GfxDevice->DrawPrimitiveUP(DeviceType(type), static_cast<uint32_t>(primitives), memory, VertexFormat_Size(format));
    ++BatchDrawCalls;
}

void Batch_Submit()
{
    // Timed as the profiler's "GraphicsFlush" section (group 6).
    const bool profiled = Run_Services.profilerSectionBegin && Run_Services.profilerSectionEnd;
    if (profiled) Run_Services.profilerSectionBegin(6, PROFILE_GRAPHICS_FLUSH);
    if (openType != -1 && !openDiscarded && GfxDevice) {
        // Mend: the batch's texture goes to the stage the current shader
        // samples its base texture from (0 without a shader), where stage 0
        // alone left a shader whose base texture sits at another stage (s1)
        // sampling whatever was bound there, not the picture drawn.
        BackendTexture_Bind(uint32_t(ShaderBaseTextureStage), openTexture);
        if (CurrentMethod() == Method::System) {
            Batch_DrawPrimitives(openType, static_cast<int32_t>(systemUsed), systemBlock, openDeviceFormat);
            systemUsed = 0;
        } else if (openBuffer) {
            bool bytes = (openBuffer->flags & BATCHBUF_BYTES) != 0;
            uint32_t count = openBuffer->used - openBuffer->lockStart;
            if (bytes) count /= openVertexSize ? openVertexSize : 1;
            int32_t primitives = PrimitiveCount(openType, openIndexed ? indexCount : static_cast<int32_t>(count));
            // Read while the buffer is still mapped.
            if (primitives > 0 && Batch_DrawLeavesTarget(openDeviceFormat, openStart, count)) {
                CountTriangles(openType, primitives);
                CountSkippedDraw();
                primitives = 0;
            }
            BatchBuffer_Unlock(openBuffer);
            if (primitives > 0 && SetDeviceFormat(openDeviceFormat)) {
                CountTriangles(openType, primitives);
                uint32_t offset = bytes ? openBuffer->lockStart : openVertexSize * openBuffer->lockStart;
                GfxDevice->SetStreamSource(openBuffer->buffer, offset, openVertexSize);
                SyncWorld();
                if (openIndexed)
                    GfxDevice->DrawIndexedPrimitive(DeviceType(openType), count, static_cast<uint32_t>(primitives),
                                                    indexBlock);
                else
                    GfxDevice->DrawPrimitive(DeviceType(openType), 0, static_cast<uint32_t>(primitives));
                ++BatchDrawCalls;
            }
            if (BatchManualClearMode) openBuffer->used = openBuffer->capacity;
        }
    }
    CloseBatch();
    GpuState_Apply();
    if (profiled) Run_Services.profilerSectionEnd();
}

void Batch_EndFrame()
{
    for (BatchBuffer* b = listHead; b; b = b->next) {
        BatchBuffer_Unlock(b);
        if (b->flags & BATCHBUF_USED) {
            if (!(b->flags & BATCHBUF_BYTES)) b->used = 0;
            b->frameStamp = BatchFrameCounter;
            b->flags &= ~BATCHBUF_USED;
        }
    }
    ++BatchFrameCounter;
    openBuffer = nullptr;
    CloseBatch();
    if (BatchManualClearMode) BatchMinPoolVertices = 4096;
    BatchTriangles = 0;
}

void Batch_DrawBuffer(int32_t type, int32_t vertices, BackendTexture* texture, BatchBuffer* buffer)
{
    if (!buffer || vertices < 1 || !GfxDevice) return;
    Batch_Submit();
    BackendTexture_Bind(uint32_t(ShaderBaseTextureStage), texture);
    int32_t primitives = PrimitiveCount(type, vertices);
    BatchBuffer_Unlock(buffer);
    if (primitives <= 0 || !buffer->buffer || !SetDeviceFormat(buffer->format)) return;
    CountTriangles(type, primitives);
    GfxDevice->SetStreamSource(buffer->buffer, buffer->vertexSize * buffer->lockStart, buffer->vertexSize);
    SyncWorld();
    GfxDevice->DrawPrimitive(DeviceType(type), 0, static_cast<uint32_t>(primitives));
    ++BatchDrawCalls;
}

void Batch_FreeAll()
{
    CloseBatch();
    openBuffer = nullptr;
    while (listHead) {
        BatchBuffer* b = listHead;
        BatchBuffer_Unlink(b);
        BatchBuffer_ReleaseDevice(b);
        KW_FREE(b);
    }
    singleBuffer = nullptr;
    if (indexBlock) KW_FREE(indexBlock);
    indexBlock = nullptr;
    indexCapacity = 0;
    if (systemBlock) KW_FREE(systemBlock);
    systemBlock = nullptr;
    systemUsed = 0;
    BatchSystemBlockSize = 294912;
    BatchSingleBufferSize = 294912;
    BatchBufferCount = 0;
    BatchBufferBytes = 0;
}

void Batch_ForgetTexture(BackendTexture* texture)
{
    if (texture && openTexture == texture) Batch_Submit();
}

void Batch_ForgetDeviceFormat()
{
    sentFormatKnown = false;
}
