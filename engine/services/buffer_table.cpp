#include "engine/services/buffer_table.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/surfaces.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/async_save_load.h"
#include "engine/services/buffer_vertex_copies.h"

BufferTable Buffer_Table;

namespace {

constexpr char IllegalIndex[] = "Illegal Buffer Index";

void SetReal(RValue& result, double d)
{
    Value_Clear(&result);
    result = Value_Real(d);
}

// The buffer of an argument, or null after "Illegal Buffer Index".
Buffer* ArgBuffer(const RValue* args, int index)
{
    Buffer* b = Buffer_Get(VTGI32(args, index));
    if (!b) Error_ReportRuntime(IllegalIndex, false);
    return b;
}

// The index an argument names when it is of a kind that can name one.
bool ArgIndex(const RValue* arg, int32_t* index)
{
    switch (Value_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        *index = VTGI32(arg, 0);
        return true;
    case VALUE_STRING: {
        const char* text = Value_StringText(arg);
        char* end = nullptr;
        const double d = std::strtod(text, &end);
        if (end == text || *end) return false;
        *index = Real_TruncateToInt32(d);
        return true;
    }
    default:
        return false;
    }
}

Buffer* ArgBufferQuiet(const RValue* args, int index)
{
    int32_t i;
    return ArgIndex(&args[index], &i) ? Buffer_Get(i) : nullptr;
}

void F_BufferCreate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1);
    const int32_t size = VTGI32(args, 0);
    const int32_t kind = VTGI32(args, 1);
    const int32_t alignment = VTGI32(args, 2);
    if (size <= 0) {
        Error_ReportRuntime("buffer_create: Illegal size", false);
        return;
    }
    if (alignment <= 0 || alignment > 1024) {
        Error_ReportRuntime("buffer_create: Illegal alignment size", false);
        return;
    }
    SetReal(result, Buffer_Create(size, kind, alignment));
}

void F_BufferDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const int32_t index = VTGI32(args, 0);
    Buffer* b = Buffer_Get(index);
    if (!b) return;
    if (b->inUseCount > 0) {
        Error_ReportRuntime("Cannot delete buffer, it's in use", false);
        return;
    }
    Buffer_Free(index);
}

void F_BufferWrite(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, Buffer_WriteValue(VTGI32(args, 0), VTGI32(args, 1), &args[2]));
}

void F_BufferRead(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, 0);
    Buffer* b = ArgBuffer(args, 0);
    if (!b) return;
    const int code = b->Read(Buffer_DataType(VTGI32(args, 1)), &result);
    if (code != BUFFER_OK && Value_Kind(&result) == VALUE_REAL && result.real == BUFFER_OUTSIDE) {
        Error_ReportRuntime("Attempting to read from outside the buffer, returning 0", false);
        SetReal(result, 0);
    }
}

void F_BufferPoke(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Poke(VTGI32(args, 1), VTGI32(args, 2), &args[3]);
}

void F_BufferPeek(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Buffer* b = ArgBuffer(args, 0);
    if (!b) return;
    SetReal(result, 0);
    b->Peek(VTGI32(args, 1), VTGI32(args, 2), &result);
}

// A bad index leaves the result undefined: seek names no failure value.
void F_BufferSeek(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) SetReal(result, b->Seek(VTGI32(args, 1), VTGI32(args, 2)));
}

void F_BufferSave(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, 0);
    if (Buffer* b = ArgBuffer(args, 0)) b->Save(VTGS(args, 1), 0, -1);
}

void F_BufferSaveExt(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Save(VTGS(args, 1), VTGI32(args, 2), VTGI32(args, 3));
}

void F_BufferLoad(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1);
    auto* b = new Buffer_Standard();
    if (!b->Load(VTGS(args, 0), 0, -1, 0)) {
        delete b;
        Error_ReportRuntime("Cannot load buffer file", false);
        return;
    }
    SetReal(result, Buffer_Adopt(b));
}

void F_BufferLoadExt(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Load(VTGS(args, 1), 0, -1, VTGI32(args, 2));
}

void F_BufferLoadPartial(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Load(VTGS(args, 1), VTGI32(args, 2), VTGI32(args, 3), VTGI32(args, 4));
}

void F_BufferCopy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Buffer* source = Buffer_Get(VTGI32(args, 0));
    Buffer* destination = Buffer_Get(VTGI32(args, 3));
    if (!source || !destination) {
        Error_ReportRuntime("Illegal Source Buffer Index", false);
        return;
    }
    if (source == destination) {
        Error_ReportRuntime("Source and Destination buffers can't be the same", false);
        return;
    }
    source->CopyTo(VTGI32(args, 1), VTGI32(args, 2), destination, VTGI32(args, 4));
}

// The answer is a bool, not the real 1 or 0: typeof gives "bool".
void F_BufferExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Value_Clear(&result);
    result = Value_Bool(ArgBufferQuiet(args, 0) != nullptr);
}

void F_BufferGetType(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Buffer* b = ArgBufferQuiet(args, 0);
    SetReal(result, b ? b->kind : -1);
}

void F_BufferGetAlignment(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Buffer* b = ArgBufferQuiet(args, 0);
    SetReal(result, b ? b->alignment : -1);
}

void F_BufferFill(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Fill(VTGI32(args, 1), VTGI32(args, 4), VTGI32(args, 2), &args[3]);
}

// The buffer and surface of a surface transfer, or null after the
// built-in's own error.
Buffer* SurfaceTransferBuffer(const RValue* args, const char* name)
{
    Buffer* b = Buffer_Get(VTGI32(args, 0));
    if (!b) {
        Error_ReportRuntime((std::string("Error in ") + name + "(): Illegal Buffer Index").c_str(), false);
        return nullptr;
    }
    if (!Surface_Exists(VTGI32(args, 1))) {
        Error_ReportRuntime((std::string("Error in ") + name + "(): surface does not exist").c_str(), false);
        return nullptr;
    }
    return b;
}

// (buffer, surface, mode, offset, row gap); the mode is not used.
void F_BufferGetSurface(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = SurfaceTransferBuffer(args, "buffer_get_surface"))
        b->GetSurface(VTGI32(args, 1), VTGI32(args, 3), VTGI32(args, 4));
}

// (buffer, surface, mode, offset, row gap); the bytes are one block, so the
// row gap is not used, nor is the mode.
void F_BufferSetSurface(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = SurfaceTransferBuffer(args, "buffer_set_surface")) b->SetSurface(VTGI32(args, 1), VTGI32(args, 3));
}

void F_BufferGetSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Buffer* b = ArgBuffer(args, 0);
    SetReal(result, b ? b->size : -1);
}

void F_BufferTell(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Buffer* b = ArgBuffer(args, 0);
    SetReal(result, b ? b->position : -1);
}

void F_BufferResize(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Resize(VTGI32(args, 1));
}

void F_BufferMd5(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Md5(&result, VTGI32(args, 1), VTGI32(args, 2));
}

void F_BufferSha1(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Sha1(&result, VTGI32(args, 1), VTGI32(args, 2));
}

void F_BufferBase64Encode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Base64Encode(&result, VTGI32(args, 1), VTGI32(args, 2));
}

void F_BufferBase64Decode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1);
    auto* b = new Buffer_Standard();
    if (!b->Base64Decode(VTGS(args, 0), 0, -1)) {
        delete b;
        Error_ReportRuntime("Cannot load buffer file", false);
        return;
    }
    SetReal(result, Buffer_Adopt(b));
}

void F_BufferBase64DecodeExt(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (Buffer* b = ArgBuffer(args, 0)) b->Base64Decode(VTGS(args, 1), VTGI32(args, 2), -1);
}

void F_BufferSizeof(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, Buffer_SizeOf(VTGI32(args, 0)));
}

void F_BufferGetAddress(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Value_Clear(&result);
    result = Value_Pointer(nullptr);
    Buffer* b = Buffer_Get(VTGI32(args, 0));
    if (!b) {
        Error_ReportRuntime("buffer_get_address: Illegal Buffer Index", false);
        return;
    }
    result = Value_Pointer(b->data);
}

}  // namespace

int32_t Buffer_NewIndex()
{
    for (int32_t i = 0; i < Buffer_Table.count; ++i)
        if (!Buffer_Table.slots[i]) return i;
    const int32_t old = Buffer_Table.count;
    const int32_t grown = old == 0 ? 32 : old * 2;
    auto** slots = static_cast<Buffer**>(Mem_Alloc(sizeof(Buffer*) * size_t(grown)));
    if (old > 0) std::memcpy(slots, Buffer_Table.slots, sizeof(Buffer*) * size_t(old));
    if (Buffer_Table.slots) Mem_Free(Buffer_Table.slots);
    Buffer_Table.slots = slots;
    Buffer_Table.count = grown;
    return old;
}

Buffer* Buffer_Get(int32_t index)
{
    if (index < 0 || index >= Buffer_Table.count) return nullptr;
    return Buffer_Table.slots[index];
}

int32_t Buffer_Adopt(Buffer* buffer)
{
    const int32_t index = Buffer_NewIndex();
    Buffer_Table.slots[index] = buffer;
    return index;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment)
{
    if (kind < BUFFER_FIXED || kind > BUFFER_VBUFFER) {
        Error_Runtime("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                      "buffer_vbuffer");
        return -1;
    }
    Buffer* b = kind == BUFFER_FAST ? static_cast<Buffer*>(new Buffer_Fast(size, kind, alignment))
                                    : static_cast<Buffer*>(new Buffer_Standard(size, kind, alignment));
    return Buffer_Adopt(b);
}

int32_t Buffer_CreateFromMemory(uint8_t* memory, int32_t size, bool owns)
{
    return Buffer_Adopt(new Buffer_Standard(memory, size, BUFFER_FIXED, 1, owns));
}

void Buffer_Free(int32_t index)
{
    // Callers pass indexes they hold; one outside the table would free
    // nothing rather than memory past it.
    if (index < 0 || index >= Buffer_Table.count) return;
    delete Buffer_Table.slots[index];
    Buffer_Table.slots[index] = nullptr;
}

void Buffer_FreeAll()
{
    for (int32_t i = 0; i < Buffer_Table.count; ++i) delete Buffer_Table.slots[i];
    if (Buffer_Table.slots) Mem_Free(Buffer_Table.slots);
    Buffer_Table = BufferTable();
}

int32_t Buffer_WriteValue(int32_t index, int32_t type, const RValue* value)
{
    Buffer* b = Buffer_Get(index);
    if (!b) {
        Error_ReportRuntime(IllegalIndex, false);
        return -1;
    }
    return b->Write(Buffer_DataType(type), value);
}

void Buffer_Manager_Register()
{
    struct Entry {
        const char* name;
        BuiltinFunction function;
        int arguments;
    };
    static const Entry entries[] = {
        {"buffer_create", F_BufferCreate, 3},
        {"buffer_delete", F_BufferDelete, 1},
        {"buffer_write", F_BufferWrite, 3},
        {"buffer_read", F_BufferRead, 2},
        {"buffer_poke", F_BufferPoke, 4},
        {"buffer_peek", F_BufferPeek, 3},
        {"buffer_seek", F_BufferSeek, 3},
        {"buffer_save", F_BufferSave, 2},
        {"buffer_save_ext", F_BufferSaveExt, 4},
        {"buffer_load", F_BufferLoad, 1},
        {"buffer_load_ext", F_BufferLoadExt, 3},
        {"buffer_load_partial", F_BufferLoadPartial, 5},
        {"buffer_save_async", F_BufferSaveAsync, 4},
        {"buffer_load_async", F_BufferLoadAsync, 4},
        {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1},
        {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
        {"buffer_async_group_option", F_BufferAsyncGroupOption, 2},
        {"buffer_copy", F_BufferCopy, 5},
        {"buffer_exists", F_BufferExists, 1},
        {"buffer_get_type", F_BufferGetType, 1},
        {"buffer_get_alignment", F_BufferGetAlignment, 1},
        {"buffer_fill", F_BufferFill, 5},
        {"buffer_get_size", F_BufferGetSize, 1},
        {"buffer_tell", F_BufferTell, 1},
        {"buffer_resize", F_BufferResize, 2},
        {"buffer_md5", F_BufferMd5, 3},
        {"buffer_sha1", F_BufferSha1, 3},
        {"buffer_base64_encode", F_BufferBase64Encode, 3},
        {"buffer_base64_decode", F_BufferBase64Decode, 1},
        {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3},
        {"buffer_sizeof", F_BufferSizeof, 1},
        {"buffer_get_address", F_BufferGetAddress, 1},
        {"buffer_get_surface", F_BufferGetSurface, 5},
        {"buffer_set_surface", F_BufferSetSurface, 5},
        {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
        {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
        {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},
    };
    for (const Entry& e : entries) Code_Function_Register(e.name, e.function, e.arguments, 0);
}
