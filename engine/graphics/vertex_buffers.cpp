#include "engine/graphics/vertex_buffers.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/base/memory_manager.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/vertex_format.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"

namespace {

// The table of buffers by id; a deleted buffer leaves an empty slot.
VertexBuilder** Table = nullptr;
int32_t TableSize = 0;

void Fatal(const char* message)
{
    Error_ReportRuntime(message, true);
}

VertexBuilder* NewRecord(uint32_t capacity)
{
    auto* record = static_cast<VertexBuilder*>(KW_ALLOC(sizeof(VertexBuilder)));
    std::memset(record, 0, sizeof *record);
    record->data = static_cast<uint8_t*>(KW_ALLOC(capacity ? capacity : 1));
    record->capacity = capacity;
    record->writingFormat = record->finishedFormat = -1;
    return record;
}

int32_t Store(VertexBuilder* record)
{
    int32_t id = 0;
    while (id < TableSize && Table[id]) ++id;
    if (id == TableSize) {
        const int32_t size = TableSize ? TableSize * 2 : 32;
        Table = static_cast<VertexBuilder**>(
            Table ? MemoryManager_ResizeBlock(Table, sizeof(VertexBuilder*) * size_t(size), __FILE__, __LINE__)
                  : KW_ALLOC(sizeof(VertexBuilder*) * size_t(size)));
        for (int32_t i = TableSize; i < size; ++i) Table[i] = nullptr;
        id = TableSize;
        TableSize = size;
    }
    Table[id] = record;
    return id;
}

void Grow(VertexBuilder* record, uint32_t needed)
{
    if (record->capacity >= needed) return;
    uint32_t capacity = record->capacity + record->capacity / 2 + (needed - record->writeOffset);
    if (capacity < needed) capacity = needed;
    record->data = static_cast<uint8_t*>(MemoryManager_ResizeBlock(record->data, capacity, __FILE__, __LINE__));
    std::memset(record->data + record->capacity, 0, capacity - record->capacity);
    record->capacity = capacity;
}

// ---- Writers --------------------------------------------------------------------------------

constexpr int32_t AnyUsage = -1;

struct Writer {
    const char* name;
    int32_t args;
    int32_t usage;
    int32_t type;
    int32_t bytes;
};

const Writer Writers[] = {
    {"vertex_position", 3, 1, 2, 8},     {"vertex_position_3d", 4, 1, 3, 12}, {"vertex_colour", 3, 2, 5, 4},
    {"vertex_color", 3, 2, 5, 4},        {"vertex_argb", 2, 2, 5, 4},         {"vertex_texcoord", 3, 4, 2, 8},
    {"vertex_normal", 4, 3, 3, 12},      {"vertex_float1", 2, AnyUsage, 1, 4}, {"vertex_float2", 3, AnyUsage, 2, 8},
    {"vertex_float3", 4, AnyUsage, 3, 12}, {"vertex_float4", 5, AnyUsage, 4, 16}, {"vertex_ubyte4", 5, AnyUsage, 6, 4},
};
enum WriterIndex { W_POSITION, W_POSITION3D, W_COLOUR, W_COLOR, W_ARGB, W_TEXCOORD, W_NORMAL, W_FLOAT1, W_FLOAT2,
                   W_FLOAT3, W_FLOAT4, W_UBYTE4 };

// The bytes a writer stores, from its arguments after the buffer id.
void Encode(int32_t writer, RValue* args, uint8_t* out)
{
    switch (writer) {
    case W_COLOUR:
    case W_COLOR: {
        const uint32_t colour = VTGU32(args, 1);
        const uint32_t word = Colour_ToARGB(colour, Colour_UnitToByte(VTGF(args, 2)));
        std::memcpy(out, &word, 4);
        return;
    }
    case W_ARGB: {
        const uint32_t word = VTGU32(args, 1);
        std::memcpy(out, &word, 4);
        return;
    }
    case W_UBYTE4:
        for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(VTGU32(args, 1 + i));
        return;
    default: {
        const int32_t n = Writers[writer].bytes / 4;
        for (int32_t i = 0; i < n; ++i) {
            const float f = VTGF(args, 1 + i);
            std::memcpy(out + 4 * i, &f, 4);
        }
        return;
    }
    }
}

void CheckedWrite(int32_t writer, RValue& result, int argc, RValue* args)
{
    const Writer& w = Writers[writer];
    result = Value_Real(0);
    if (argc != w.args) {
        Fatal("VERTEX BUILDER: Illegal argument count");
        return;
    }
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record || record->frozen) {
        Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
        return;
    }
    if (record->writingFormat == -1) {
        Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return;
    }
    if (record->writtenBits == 0) VertexBuilder_Reserve(record);
    VertexLayout* layout = VertexLayout_Find(record->writingFormat);
    if (!layout) {
        Fatal("VERTEX BUILDER: vertex format invalid\n\n");
        return;
    }
    const VertexLayoutElement* element = nullptr;
    bool matched = false;
    for (int32_t i = 0; i < layout->elementCount; ++i) {
        const VertexLayoutElement& e = layout->elements[i];
        if (e.type != w.type || (w.usage != AnyUsage && e.usage != w.usage)) continue;
        matched = true;
        if (record->writtenBits & uint32_t(e.bit)) continue;
        element = &e;
        break;
    }
    if (!element) {
        Fatal(matched ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                      : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
        return;
    }
    uint8_t* address = record->data + record->writeOffset + element->offset;
    record->writtenBits |= uint32_t(element->bit);
    if (record->writtenBits == layout->elementMask) {
        record->writtenBits = 0;
        ++record->vertexCount;
        record->writeOffset += uint32_t(layout->vertexSize);
    }
    Encode(writer, args, address);
}

// Trusts the script to write the elements in the format's order. An id
// that names no buffer, a frozen buffer (its data is gone) or one not
// between vertex_begin and vertex_end (no format to size the vertex by) is
// written through no buffer at all: such a write would reach a null record,
// freed data or a vertex count the buffer no longer takes.
void FastWrite(int32_t writer, RValue& result, RValue* args)
{
    (void)result;
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record || record->frozen || !record->format) return;
    const Writer& w = Writers[writer];
    if (record->elementCounter == 0) VertexBuilder_Reserve(record);
    if (record->writeOffset + uint32_t(w.bytes) > record->capacity) Grow(record, record->writeOffset + uint32_t(w.bytes));
    Encode(writer, args, record->data + record->writeOffset);
    record->writeOffset += uint32_t(w.bytes);
    if (++record->elementCounter >= record->elementCount) {
        ++record->vertexCount;
        record->elementCounter = 0;
    }
}

template <int N>
void CheckedWriter(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CheckedWrite(N, result, argc, args);
}

template <int N>
void FastWriter(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    FastWrite(N, result, args);
}

// ---- Submit and freeze ----------------------------------------------------------------------

bool IsList(int32_t kind)
{
    return kind == DEVPRIM_POINTLIST || kind == DEVPRIM_LINELIST || kind == DEVPRIM_TRIANGLELIST;
}

void Submit(RValue& result, RValue* args)
{
    result = Value_Real(-1);
    // The unchecked vertex_submit comes here with any id: one naming no
    // buffer draws nothing instead of reading through a null record.
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record) return;
    const int32_t kind = VTGI32(args, 1);
    BackendTexture* texture = TextureValue_Handle(Arg_GetTextureValue(args, 2));
    if (record->frozen) {
        // A buffer kept from a game before this one: its device buffer went
        // with that game's device, and the vertices kept then make it again
        // (a failure to make it reports itself).
        if (!record->deviceBuffer && record->data && GfxDevice) {
            // Its format deleted, it draws nothing and says nothing, as a
            // frozen buffer of this game does: a device buffer sized in no
            // format would be the fatal failure to make one of 0 bytes.
            if (!VertexLayout_Find(record->finishedFormat)) return;
            VertexBuilder_Freeze(record);
            if (!record->deviceBuffer || !record->deviceBuffer->buffer) return;
        }
        // Mend: a frozen buffer whose vertices the device no longer holds (they
        // could not be read back as its device went, or its device buffer could
        // not be made) drew nothing and said nothing.
        const bool lost = !record->deviceBuffer || !record->deviceBuffer->buffer;
        if (lost && GfxDevice && record->vertexCount > 0 && record->finishedFormat != -1) {
            Fatal("vertex_submit: frozen vertex buffer has lost its vertices");
            return;
        }
        Batch_DrawBuffer(kind, record->vertexCount, texture, record->deviceBuffer);
        return;
    }
    VertexLayout* layout = VertexLayout_Find(record->finishedFormat);
    if (!layout) {
        Fatal("vertex_submit: vertex format invalid");
        return;
    }
    const uint32_t size = uint32_t(layout->vertexSize);
    const auto format = static_cast<uint32_t>(record->finishedFormat);
    const int64_t count = record->vertexCount;
    // Nothing to draw asks the batcher for nothing (a reservation of no
    // vertices could still make it ask the device for a buffer). The copy is
    // the whole vertices' bytes: a buffer made from a binary buffer can hold
    // more (its used size), which would run past the reserved space.
    if (count <= 0) return;
    if (count * size < BATCH_MAX_BYTES && count < BATCH_MAX_VERTICES) {
        void* space = Batch_Reserve(kind, texture, format, int32_t(count));
        if (space) std::memcpy(space, record->data, size_t(count) * size);
        return;
    }
    // Too big for one batch: lists are drawn in whole-primitive chunks;
    // strips and fans cannot be cut and are not drawn.
    if (!IsList(kind)) return;
    // A format of no bytes sets no byte limit on a chunk (and cannot divide it).
    int64_t chunk = size > 0 ? BATCH_MAX_BYTES / size : BATCH_MAX_VERTICES;
    if (chunk > BATCH_MAX_VERTICES) chunk = BATCH_MAX_VERTICES;
    const int64_t unit = kind == DEVPRIM_TRIANGLELIST ? 3 : kind == DEVPRIM_LINELIST ? 2 : 1;
    chunk -= chunk % unit;
    for (int64_t done = 0; done < count && chunk > 0;) {
        const int64_t n = count - done < chunk ? count - done : chunk;
        void* space = Batch_Reserve(kind, texture, format, int32_t(n));
        if (space) std::memcpy(space, record->data + size_t(done) * size, size_t(n) * size);
        Batch_Submit();
        done += n;
    }
}

void F_SubmitChecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (argc != 3) {
        Fatal("vertex_submit: Illegal argument count");
        return;
    }
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record) {
        Fatal("vertex_submit: Illegal vertex buffer specified.");
        return;
    }
    if (record->finishedFormat == -1) {
        Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
        return;
    }
    const int32_t kind = VTGI32(args, 1);
    if (kind < 1 || kind > (record->frozen ? 5 : 6)) {
        Fatal("vertex_submit: Primitive type error.");
        return;
    }
    Submit(result, args);
}

void F_SubmitFast(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Submit(result, args);
}

void F_FreezeChecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (argc != 1) {
        Fatal("vertex_freeze: Illegal argument count");
        return;
    }
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record || record->frozen) {
        Fatal("vertex_freeze: Illegal vertex buffer specified.");
        return;
    }
    if (record->writingFormat != -1) {
        Fatal("vertex_freeze: must end the vertex builder first");
        return;
    }
    VertexBuilder_Freeze(record);
}

void F_FreezeFast(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1);
    // An empty slot freezes nothing, as an id outside the table does; a
    // buffer frozen before is left so: its data is gone, and a second device
    // buffer would be made from none while the first was lost.
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (record && !record->frozen) VertexBuilder_Freeze(record);
}

// ---- The other built-ins --------------------------------------------------------------------

void F_CreateBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1);
    if (argc != 0) {
        Fatal("vertex_create_buffer: Illegal argument count");
        return;
    }
    result = Value_Real(VertexBuilder_Create(32768));
}

void F_CreateBufferExt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    uint32_t size = VTGU32(args, 0);
    if (size < 256) size = 256;
    result = Value_Real(VertexBuilder_Create(size));
}

void F_DeleteBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (argc != 1) {
        Fatal("vertex_delete_buffer: Illegal argument count");
        return;
    }
    const int32_t id = static_cast<int32_t>(VTGU32(args, 0));
    VertexBuilder* record = VertexBuilder_Get(id);
    if (!record) {
        Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
        return;
    }
    VertexBuilder_Destroy(record);
    Table[id] = nullptr;
}

void F_Begin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(0);
    if (argc != 2) {
        Fatal("vertex_begin: Illegal argument count");
        return;
    }
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record || record->frozen) {
        Fatal("vertex_begin: Illegal vertex buffer specified.");
        return;
    }
    const int32_t format = VTGI32(args, 1);
    VertexLayout* layout = VertexLayout_Find(format);
    if (!layout) {
        Fatal("vertex_create_buffer: Illegal vertex format specified");
        return;
    }
    record->writtenBits = 0;
    record->writeOffset = 0;
    record->vertexCount = 0;
    record->elementCounter = 0;
    record->writingFormat = format;
    record->elementCount = layout->elementCount;
    record->format = layout;
}

void F_End(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(0);
    if (argc != 1) {
        Fatal("vertex_end: Illegal argument count");
        return;
    }
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record || record->frozen) {
        Fatal("vertex_end: Illegal vertex buffer specified.");
        return;
    }
    if (record->writtenBits != 0) {
        Fatal("vertex_end: Must finish writing vertex before end.");
        return;
    }
    record->finishedFormat = record->writingFormat;
    record->writingFormat = -1;
    record->format = nullptr;
}

void F_GetNumber(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(0);
    if (argc != 1) {
        Fatal("vertex_get_number: Illegal argument count");
        return;
    }
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record) {
        Fatal("vertex_get_number: specified vertex buffer doesn't exists");
        return;
    }
    result = Value_Real(record->vertexCount);
}

void F_GetBufferSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    VertexBuilder* record = VertexBuilder_Get(VTGI32(args, 0));
    if (!record) {
        result = Value_Real(-1);
        Error_Runtime("Vertex Buffer index is out of range");
        return;
    }
    result = Value_Real(record->capacity);
}

// Makes a finished buffer from a binary buffer's bytes: its used bytes, or
// count vertices from an offset with the range rules of buffer copies (an
// offset is held inside a plain buffer, taken round a wrapping one; bytes
// past a plain buffer's end stay zero).
void FromBuffer(RValue& result, int argc, RValue* args, bool ext)
{
    const char* name = ext ? "vertex_create_buffer_from_buffer_ext" : "vertex_create_buffer_from_buffer";
    char message[160];
    result = Value_Real(-1);
    if (argc != (ext ? 4 : 2)) {
        std::snprintf(message, sizeof message, "%s: Illegal argument count", name);
        Fatal(message);
        return;
    }
    Buffer* source = Buffer_Get(VTGI32(args, 0));
    if (!source) {
        std::snprintf(message, sizeof message, "%s: specified buffer doesn't exists", name);
        Fatal(message);
        return;
    }
    const int32_t format = VTGI32(args, 1);
    VertexLayout* layout = VertexLayout_Find(format);
    if (!layout) {
        std::snprintf(message, sizeof message, "%s: specified vertex format doesn't exist", name);
        Fatal(message);
        return;
    }
    const int64_t size = layout->vertexSize;
    int64_t offset = 0, bytes = source->usedSize, capacity = bytes < 256 ? 256 : bytes;
    // A format without elements holds no vertex in any number of bytes (and
    // the used size cannot be divided by its size of 0).
    int64_t count = size > 0 ? bytes / size : 0;
    if (ext) {
        offset = VTGI32(args, 2);
        count = VTGI32(args, 3);
        bytes = capacity = count * size;
    }
    // A negative count would ask for a block of negative size, and one of more
    // bytes than a buffer's 32-bit sizes hold cannot be made.
    if (count < 0 || capacity > INT32_MAX) {
        std::snprintf(message, sizeof message, "%s: could not create vertex buffer", name);
        Fatal(message);
        return;
    }
    const int32_t id = VertexBuilder_Create(uint32_t(capacity));
    VertexBuilder* record = Table[id];
    Buffer_CopyMemory(record->data, int32_t(capacity), source->data, source->size, int32_t(offset), int32_t(bytes), 0,
                      false, ext && source->kind == BUFFER_WRAP);
    record->finishedFormat = format;
    record->writeOffset = uint32_t(bytes);
    record->vertexCount = int32_t(count);
    record->elementCount = layout->elementCount;
    result = Value_Real(id);
}

void F_FromBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    FromBuffer(result, argc, args, false);
}

void F_FromBufferExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    FromBuffer(result, argc, args, true);
}

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

template <int... I>
void BindWriters(std::integer_sequence<int, I...>, bool checked, bool reg)
{
    const Builtin safe[] = {CheckedWriter<I>...};
    const Builtin fast[] = {FastWriter<I>...};
    for (size_t i = 0; i < sizeof safe / sizeof safe[0]; ++i) {
        if (reg) Code_Function_Register(Writers[i].name, safe[i], Writers[i].args, 0);
        else Code_Function_Replace(Writers[i].name, checked ? safe[i] : fast[i]);
    }
}

}  // namespace

VertexBuilder* VertexBuilder_Get(int32_t id)
{
    return id >= 0 && id < TableSize ? Table[id] : nullptr;
}

int32_t VertexBuilder_Create(uint32_t capacity)
{
    return Store(NewRecord(capacity));
}

void VertexBuilder_Reserve(VertexBuilder* record)
{
    if (!record->format || !record->data) return;
    const uint32_t size = uint32_t(record->format->vertexSize);
    if (record->capacity < record->writeOffset + size) Grow(record, record->writeOffset + size);
}

void VertexBuilder_Freeze(VertexBuilder* record)
{
    // A buffer of no vertices gets no device buffer: one of 0 bytes cannot be
    // made, and its failure would end the game for a buffer that draws nothing.
    if (record->vertexCount > 0 && record->finishedFormat != -1) {
        auto* buffer = static_cast<BatchBuffer*>(KW_ALLOC(sizeof(BatchBuffer)));
        BatchBuffer_Init(buffer);
        if (BatchBuffer_Create(buffer, uint32_t(record->finishedFormat), uint32_t(record->vertexCount), 0))
            BatchBuffer_Upload(buffer, record->data, record->writeOffset);
        record->deviceBuffer = buffer;
    }
    record->frozen = true;
    if (record->data) KW_FREE(record->data);
    record->data = nullptr;
}

void VertexBuilder_Destroy(VertexBuilder* record)
{
    if (!record) return;
    if (record->data) KW_FREE(record->data);
    if (record->deviceBuffer) {
        BatchBuffer_ReleaseDevice(record->deviceBuffer);
        KW_FREE(record->deviceBuffer);
    }
    KW_FREE(record);
}

void VertexBuilder_FreeAll()
{
    for (int32_t i = 0; i < TableSize; ++i) VertexBuilder_Destroy(Table[i]);
    if (Table) KW_FREE(Table);
    Table = nullptr;
    TableSize = 0;
}

void VertexBuilder_ReleaseAllDevice()
{
    for (int32_t i = 0; i < TableSize; ++i) {
        VertexBuilder* record = Table[i];
        if (!record || !record->deviceBuffer) continue;
        // Mend: a buffer lives until it is deleted, also into the next game of
        // the process, but a frozen one's vertices were only in the device
        // buffer that goes now, so the next game drew nothing of it. They are
        // read back and kept for its next draw, as its format is kept.
        if (record->frozen && !record->data && record->writeOffset > 0) {
            auto* kept = static_cast<uint8_t*>(
                MemoryManager_AllocBlock(record->writeOffset, __FILE__, __LINE__, true));
            if (BatchBuffer_Read(record->deviceBuffer, kept, record->writeOffset))
                record->data = kept;
            else
                KW_FREE(kept);
        }
        BatchBuffer_ReleaseDevice(record->deviceBuffer);
        KW_FREE(record->deviceBuffer);
        record->deviceBuffer = nullptr;
    }
}

bool VertexBuilder_UsesFormat(int32_t format)
{
    for (int32_t i = 0; i < TableSize; ++i)
        if (Table[i] && (Table[i]->writingFormat == format || Table[i]->finishedFormat == format)) return true;
    return false;
}

void VertexBuilder_BindWriters(bool checked)
{
    BindWriters(std::make_integer_sequence<int, 12>(), checked, false);
    Code_Function_Replace("vertex_submit", checked ? F_SubmitChecked : F_SubmitFast);
    Code_Function_Replace("vertex_freeze", checked ? F_FreezeChecked : F_FreezeFast);
}

void VertexBuilder_RegisterBuiltins()
{
    Code_Function_Register("vertex_create_buffer", F_CreateBuffer, 0, 0);
    Code_Function_Register("vertex_create_buffer_ext", F_CreateBufferExt, 1, 0);
    Code_Function_Register("vertex_delete_buffer", F_DeleteBuffer, 1, 0);
    Code_Function_Register("vertex_begin", F_Begin, 2, 0);
    Code_Function_Register("vertex_end", F_End, 1, 0);
    BindWriters(std::make_integer_sequence<int, 12>(), true, true);
    Code_Function_Register("vertex_submit", F_SubmitChecked, 3, 0);
    Code_Function_Register("vertex_freeze", F_FreezeChecked, 1, 0);
    Code_Function_Register("vertex_get_number", F_GetNumber, 1, 0);
    Code_Function_Register("vertex_get_buffer_size", F_GetBufferSize, 1, 0);
    Code_Function_Register("vertex_create_buffer_from_buffer", F_FromBuffer, 2, 0);
    Code_Function_Register("vertex_create_buffer_from_buffer_ext", F_FromBufferExt, 4, 0);
}
