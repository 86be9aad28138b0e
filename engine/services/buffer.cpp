#include "engine/services/buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/base64.h"
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/surfaces.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/file_io.h"
#include "engine/services/md5.h"
#include "engine/services/sha1.h"

namespace {

constexpr int32_t MaxAlignment = 1024;
// Sizes, positions and lengths are 32-bit: a size or position past this
// cannot be held, and arithmetic that would go past it would overflow.
constexpr int64_t MaxBufferSize = INT32_MAX;

int32_t RoundAlignment(int32_t alignment)
{
    int32_t a = 1;
    while (a < alignment && a < MaxAlignment) a <<= 1;
    return a;
}

uint8_t* AlignedStart(uint8_t* block, int32_t alignment)
{
    const uintptr_t p = reinterpret_cast<uintptr_t>(block);
    const uintptr_t a = uintptr_t(alignment);
    return reinterpret_cast<uint8_t*>((p + a - 1) & ~(a - 1));
}

int32_t Mod(int64_t value, int32_t modulus)
{
    int64_t r = value % modulus;
    return int32_t(r < 0 ? r + modulus : r);
}

RValue* Mutable(const RValue* v) { return const_cast<RValue*>(v); }

// One number's bytes into out; its length.
template <typename T>
int PutBytes(T v, uint8_t out[8])
{
    std::memcpy(out, &v, sizeof v);
    return int(sizeof v);
}

// A u32 that a poke or a fill stores: the value as a 32-bit integer, except
// a value from 2^31 to 2^32 - 1, which a u32 holds but that conversion cannot
// (it would be stored as 2^31): such a value is taken whole, as a write takes
// it. Every other value is stored as the conversion gives it.
uint32_t PokedU32(RValue* v)
{
    const int32_t narrow = Value_ToInt32(v);
    if (narrow == INT32_MIN || narrow == INT32_MAX) {
        const int64_t whole = Value_ToInt64(v);
        if (whole >= 2147483648LL && whole <= 4294967295LL) return uint32_t(whole);
    }
    return uint32_t(narrow);
}

// The bytes of a number type into out (little-endian); its length, or -1 for
// types that are not numbers (and f16). A write takes a u32 as an unsigned
// 32-bit integer, a poke or a fill as PokedU32 does.
int EncodeNumber(int32_t type, const RValue* value, uint8_t out[8], bool poked)
{
    RValue* v = Mutable(value);
    switch (type) {
    case BUFFER_U8:
    case BUFFER_S8: return PutBytes(uint8_t(Value_ToInt32(v)), out);
    case BUFFER_U16:
    case BUFFER_S16: return PutBytes(uint16_t(Value_ToInt32(v)), out);
    case BUFFER_U32: return PutBytes(poked ? PokedU32(v) : uint32_t(Value_ToInt64(v)), out);
    case BUFFER_S32: return PutBytes(Value_ToInt32(v), out);
    case BUFFER_F32: return PutBytes(float(Value_ToReal(v)), out);
    case BUFFER_F64: return PutBytes(Value_ToReal(v), out);
    case BUFFER_BOOL: return PutBytes(uint8_t(Value_ToBool(v) ? 1 : 0), out);
    case BUFFER_U64: return PutBytes(Value_ToInt64(v), out);
    default: return -1;
    }
}

// A number type's bytes as a value: reals, and an int64 value for u64.
RValue DecodeNumber(int32_t type, const uint8_t* in)
{
    switch (type) {
    case BUFFER_U8: return Value_Real(in[0]);
    case BUFFER_S8: return Value_Real(int8_t(in[0]));
    case BUFFER_BOOL: return Value_Real(in[0]);
    case BUFFER_U16: { uint16_t v; std::memcpy(&v, in, 2); return Value_Real(v); }
    case BUFFER_S16: { int16_t v; std::memcpy(&v, in, 2); return Value_Real(v); }
    case BUFFER_U32: { uint32_t v; std::memcpy(&v, in, 4); return Value_Real(v); }
    case BUFFER_S32: { int32_t v; std::memcpy(&v, in, 4); return Value_Real(v); }
    case BUFFER_F32: { float v; std::memcpy(&v, in, 4); return Value_Real(v); }
    case BUFFER_F64: { double v; std::memcpy(&v, in, 8); return Value_Real(v); }
    case BUFFER_U64: { int64_t v; std::memcpy(&v, in, 8); return Value_Int64(v); }
    default: return Value_Real(0.0);
    }
}

// The bytes a value of a type is written as: a number's bytes, or a string's
// text (with its zero byte for strings). False when the value cannot be had.
struct Encoded {
    uint8_t number[8];
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
};

bool Encode(int32_t type, const RValue* value, Encoded* e, bool poked = false)
{
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        const char* text = Value_StringText(value);
        if (!text) return false;
        const size_t n = std::strlen(text) + (type == BUFFER_STRING ? 1 : 0);
        if (int64_t(n) > MaxBufferSize) return false;  // no 32-bit length holds it
        e->bytes = reinterpret_cast<const uint8_t*>(text);
        e->length = int32_t(n);
        return true;
    }
    const int n = EncodeNumber(type, value, e->number, poked);
    if (n < 0) return false;
    e->bytes = e->number;
    e->length = n;
    return true;
}

// Byte lengths of the number types that typed access reads and writes
// (strings, texts, f16 and unknown numbers: 0).
constexpr int8_t NumberLength[16] = {0, 1, 1, 2, 2, 4, 4, 0, 4, 8, 1, 0, 8, 0, 0, 0};

// A real's bytes for a number type, as EncodeNumber gives them.
inline void EncodeReal(int32_t type, double d, uint8_t* out)
{
    switch (type) {
    case BUFFER_U8: case BUFFER_S8: *out = uint8_t(Real_TruncateToInt32(d)); break;
    case BUFFER_BOOL: *out = Real_TruncateToInt32(d) > 0 ? 1 : 0; break;
    case BUFFER_U16: case BUFFER_S16: { const uint16_t v = uint16_t(Real_TruncateToInt32(d)); std::memcpy(out, &v, 2); break; }
    case BUFFER_U32: { const uint32_t v = uint32_t(Real_TruncateToInt64(d)); std::memcpy(out, &v, 4); break; }
    case BUFFER_S32: { const int32_t v = Real_TruncateToInt32(d); std::memcpy(out, &v, 4); break; }
    case BUFFER_F32: { const float v = float(d); std::memcpy(out, &v, 4); break; }
    case BUFFER_F64: std::memcpy(out, &d, 8); break;
    case BUFFER_U64: { const int64_t v = Real_TruncateToInt64(d); std::memcpy(out, &v, 8); break; }
    default: break;
    }
}

void SetReal(RValue* v, double d)
{
    Value_Clear(v);
    *v = Value_Real(d);
}

}  // namespace

int32_t Buffer_SizeOf(int32_t type)
{
    switch (type) {
    case BUFFER_U8: case BUFFER_S8: case BUFFER_BOOL: return 1;
    case BUFFER_U16: case BUFFER_S16: case BUFFER_F16: return 2;
    case BUFFER_U32: case BUFFER_S32: case BUFFER_F32: return 4;
    case BUFFER_F64: case BUFFER_U64: return 8;
    default: return 0;
    }
}

// ---- Construction -------------------------------------------------------------------

void* Buffer::operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
void Buffer::operator delete(void* p) { MemoryManager_FreeBlock(p); }

Buffer::Buffer() = default;

Buffer::Buffer(int32_t bytes, int32_t kindOf, int32_t align)
    : alignment(RoundAlignment(align)), kind(kindOf)
{
    if (bytes < 0) bytes = 0;
    blockSize = int64_t(bytes) + alignment;
    block = static_cast<uint8_t*>(Mem_Alloc(size_t(blockSize)));
    data = AlignedStart(block, alignment);
    size = bytes;
    usedSize = bytes;
}

Buffer::Buffer(uint8_t* memory, int32_t bytes, int32_t kindOf, int32_t align, bool owns)
    : block(memory), blockSize(bytes), data(memory), size(bytes), alignment(RoundAlignment(align)), kind(kindOf),
      usedSize(bytes), ownsMemory(owns)
{
}

Buffer::~Buffer()
{
    if (destroyedNote) *destroyedNote = true;
    if (ownsMemory && block) Mem_Free(block);
    Value_Clear(&scratch);
}

bool Buffer::Resize(int32_t newSize)
{
    if (newSize < 0) return false;  // no block of a negative size
    const int64_t newBlockSize = int64_t(newSize) + alignment;
    auto* newBlock = static_cast<uint8_t*>(Mem_Alloc(size_t(newBlockSize)));
    if (!newBlock) return false;
    uint8_t* newData = AlignedStart(newBlock, alignment);
    const int32_t keep = size < newSize ? size : newSize;
    if (keep > 0) std::memcpy(newData, data, size_t(keep));
    if (ownsMemory && block) Mem_Free(block);
    // The new block is ours whatever the old one was.
    block = newBlock;
    blockSize = newBlockSize;
    data = newData;
    ownsMemory = true;
    size = newSize;
    if (position >= newSize) {
        position = 0;
        wrapPhase = 0;
    }
    int32_t used = position > usedSize ? position : usedSize;
    usedSize = used < newSize ? used : newSize;
    return true;
}

// ---- Typed access -------------------------------------------------------------------

void Buffer::AlignPosition()
{
    const int64_t a = alignment;
    int64_t p = position + int64_t(wrapPhase);
    p = (p + a - 1) / a * a - wrapPhase;
    // A wrap buffer resized to no bytes has nowhere to wrap to: taking whole
    // sizes of 0 off the position would never end. The position stays, at
    // or past the end, and the access finds no space.
    if (kind == BUFFER_WRAP && size > 0) {
        while (p >= size) {
            p -= size;
            wrapPhase = (wrapPhase + size) % alignment;
        }
    }
    // Rounded up past the 32-bit range the position stays at its top, which
    // is at or past every buffer's end: the access then finds no space
    // instead of wrapping to a negative offset.
    position = p > MaxBufferSize ? int32_t(MaxBufferSize) : int32_t(p);
}

void Buffer::NoteUsed(int32_t end)
{
    int32_t used = end > usedSize ? end : usedSize;
    usedSize = used < size ? used : size;
}

int Buffer::Write(Buffer_DataType type, const RValue* value)
{
    // The common case first: a real as a number type at a position where it
    // fits, outside wrap buffers.
    if (kind != BUFFER_WRAP && uint32_t(type) < 16 && Value_Kind(value) == VALUE_REAL) {
        const int32_t length = NumberLength[type];
        // In 64 bits: a position near the top of the 32-bit range rounds up past it.
        int64_t p = position;
        if (alignment > 1) p = ((p + wrapPhase + alignment - 1) & ~int64_t(alignment - 1)) - wrapPhase;
        if (length > 0 && p >= 0 && p <= size - length) {
            EncodeReal(type, value->real, data + p);
            position = int32_t(p + length);
            if (position > usedSize) usedSize = position;
            return BUFFER_OK;
        }
    }
    AlignPosition();
    if (position >= size && kind != BUFFER_GROW) return BUFFER_NO_SPACE;
    Encoded e;
    if (!Encode(type, value, &e)) return BUFFER_REFUSED;
    const int64_t end = int64_t(position) + e.length;
    if (end > size) {
        if (kind == BUFFER_GROW) {
            // A size past 32 bits cannot be held: no space. Doubling that
            // would pass it stops at what the value needs.
            if (end > MaxBufferSize) return BUFFER_NO_SPACE;
            int64_t grown = size > 0 ? size : 1;
            while (grown < end) grown *= 2;
            if (grown > MaxBufferSize) grown = end;
            if (!Resize(int32_t(grown))) return BUFFER_NO_SPACE;
        } else if (kind != BUFFER_WRAP) {
            return BUFFER_NO_SPACE;
        }
    }
    if (kind == BUFFER_WRAP) {
        if (size <= 0) return BUFFER_NO_SPACE;
        for (int32_t i = 0; i < e.length; ++i) {
            data[position++] = e.bytes[i];
            if (position >= size) {
                // The bytes up to the end are written: the used size reaches
                // it (the position after the write, back near the start,
                // would leave it short of them in a buffer resized larger).
                NoteUsed(position);
                position = 0;
                wrapPhase = (wrapPhase + size) % alignment;
            }
        }
    } else {
        if (e.length > 0) std::memcpy(data + position, e.bytes, size_t(e.length));
        position += e.length;
    }
    NoteUsed(position);
    return BUFFER_OK;
}

int Buffer::Read(Buffer_DataType type, RValue* value)
{
    if (kind != BUFFER_WRAP && uint32_t(type) < 16 && type != BUFFER_U64) {
        const int32_t length = NumberLength[type];
        // In 64 bits: a position near the top of the 32-bit range rounds up past it.
        int64_t p = position;
        if (alignment > 1) p = ((p + wrapPhase + alignment - 1) & ~int64_t(alignment - 1)) - wrapPhase;
        if (length > 0 && p >= 0 && p <= size - length) {
            if (Value_IsReleasable(value)) Value_Free(value);
            *value = DecodeNumber(type, data + p);
            position = int32_t(p + length);
            return BUFFER_OK;
        }
    }
    SetReal(value, 0.0);
    AlignPosition();
    if (position >= size || position < 0) {
        value->real = BUFFER_OUTSIDE;
        return BUFFER_REFUSED;
    }
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        const Buffer_StringSpan s = Buffer_FindString(data, size, usedSize, position, kind == BUFFER_WRAP);
        char* text = static_cast<char*>(Mem_Alloc(size_t(s.length) + 1));
        if (s.head > 0) std::memcpy(text, data + position, size_t(s.head));
        if (s.length > s.head) std::memcpy(text + s.head, data, size_t(s.length - s.head));
        text[s.length] = 0;
        Value_Clear(value);
        Value_MakeString(value, text);
        Mem_Free(text);
        position = int32_t(s.next);
        // Over the wrap point the phase moves on as the write's did there.
        if (s.wrapped) wrapPhase = (wrapPhase + size) % alignment;
        return BUFFER_OK;
    }
    const int32_t length = Buffer_SizeOf(type);
    if (int64_t(position) + length > size && kind != BUFFER_WRAP) {
        value->real = BUFFER_OUTSIDE;
        return BUFFER_REFUSED;
    }
    uint8_t bytes[8] = {};
    if (kind == BUFFER_WRAP) {
        for (int32_t i = 0; i < length; ++i) {
            bytes[i] = data[position++];
            if (position >= size) {
                position = 0;
                wrapPhase = (wrapPhase + size) % alignment;
            }
        }
    } else {
        if (length > 0) std::memcpy(bytes, data + position, size_t(length));
        position += length;
    }
    if (type == BUFFER_F16 || length == 0) return BUFFER_REFUSED;
    *value = DecodeNumber(type, bytes);
    return BUFFER_OK;
}

Buffer_StringSpan Buffer_FindString(const uint8_t* data, int64_t size, int64_t used, int64_t position, bool wraps)
{
    const int64_t limit = used < size ? used : size;
    Buffer_StringSpan s{};
    if (position < limit)
        if (const void* zero = std::memchr(data + position, 0, size_t(limit - position))) {
            s.length = s.head = static_cast<const uint8_t*>(zero) - (data + position);
            s.next = position + s.length + 1;
            s.terminated = true;
            return s;
        }
    // A string written across the wrap point of a wrap buffer goes on at
    // offset 0. Read only to the buffer's end and on a byte past it, it came
    // back cut, and every read after it out of step; so the rest of the
    // buffer is searched from its start for the zero byte that ends it.
    if (wraps && limit == size && position > 0 && position < size)
        if (const void* zero = std::memchr(data, 0, size_t(position))) {
            const int64_t tail = static_cast<const uint8_t*>(zero) - data;
            s.head = size - position;
            s.length = s.head + tail;
            s.next = tail + 1;
            s.wrapped = s.terminated = true;
            return s;
        }
    // No zero byte: the bytes up to the written end, and the position one past it.
    s.length = s.head = limit > position ? limit - position : 0;
    s.next = (limit > position ? limit : position) + 1;
    return s;
}

int Buffer::WriteStringCode(const char* text)
{
    Value_Clear(&scratch);
    Value_MakeString(&scratch, text ? text : "\x04");
    const int code = Write(BUFFER_STRING, &scratch);
    Value_Clear(&scratch);
    return code;
}

void Buffer::WriteString(const char* text) { WriteStringCode(text); }

char* Buffer::ReadString()
{
    char* copy = nullptr;
    if (Read(BUFFER_STRING, &scratch) == BUFFER_OK) {
        const char* text = Value_StringText(&scratch);
        if (text) copy = KW_COPY_TEXT(text);
    }
    Value_Clear(&scratch);
    return copy;
}

int32_t Buffer::Seek(int32_t base, int32_t offset)
{
    switch (base) {
    case 0:
        wrapPhase = 0;
        position = offset < 0 ? 0 : offset;
        break;
    case 1: {
        int64_t p = int64_t(position) + offset;
        // Adding or taking off a wrap buffer's size of 0 would never bring
        // the position into it: such a buffer seeks as a plain one does.
        if (kind == BUFFER_WRAP && size > 0) {
            while (p < 0) {
                p += size;
                wrapPhase = (wrapPhase + alignment - size % alignment) % alignment;
            }
            while (p >= size) {
                p -= size;
                wrapPhase = (wrapPhase + size) % alignment;
            }
        } else if (p < 0) {
            p = 0;
        }
        // No upper limit but the position's own 32 bits: a sum past them
        // stays at the top rather than wrapping to a negative position.
        position = p > MaxBufferSize ? int32_t(MaxBufferSize) : int32_t(p);
        break;
    }
    case 2: {
        if (offset < 0) offset = 0;
        wrapPhase = 0;
        position = size - (offset < size ? offset : size);
        break;
    }
    default:
        break;
    }
    return position;
}

void Buffer::Peek(int32_t offset, int32_t type, RValue* value)
{
    // A wrap buffer of no bytes would take the offset modulo 0 (a division
    // by zero); a plain one of no bytes holds no value at any offset.
    if (offset < 0 || size <= 0) return;
    const int32_t length = Buffer_SizeOf(type);
    uint8_t bytes[8] = {};
    if (kind == BUFFER_WRAP) {
        int32_t at = Mod(offset, size);
        for (int32_t i = 0; i < length; ++i) {
            bytes[i] = data[at];
            if (++at >= size) at = 0;
        }
    } else {
        if (int64_t(offset) + length > size) return;
        if (length > 0) std::memcpy(bytes, data + offset, size_t(length));
    }
    Value_Clear(value);
    if (type == BUFFER_U64 || type == BUFFER_F16 || length == 0)
        *value = Value_Real(0.0);
    else
        *value = DecodeNumber(type, bytes);
}

void Buffer::Poke(int32_t offset, int32_t type, const RValue* value)
{
    // No bytes: nothing fits, and a wrap buffer's offset modulo 0 would divide by zero.
    if (offset < 0 || size <= 0 || type == BUFFER_U64 || type == BUFFER_F16) return;
    Encoded e;
    if (!Encode(type, value, &e, true)) return;
    if (kind == BUFFER_WRAP) {
        int32_t at = Mod(offset, size);
        for (int32_t i = 0; i < e.length; ++i) {
            data[at] = e.bytes[i];
            if (++at >= size) at = 0;
        }
        NoteUsed(int64_t(offset) + e.length > size ? size : offset + e.length);
        return;
    }
    if (int64_t(offset) + e.length > size) return;
    if (e.length > 0) std::memcpy(data + offset, e.bytes, size_t(e.length));
    NoteUsed(offset + e.length);
}

// ---- Fast buffers -------------------------------------------------------------------

int Buffer_Fast::Write(Buffer_DataType type, const RValue* value)
{
    if (type != BUFFER_U8) return BUFFER_FAST_TYPE;
    if (position >= size || position < 0) return BUFFER_NO_SPACE;
    data[position++] = uint8_t(Value_ToInt32(Mutable(value)));
    return BUFFER_OK;
}

int Buffer_Fast::Read(Buffer_DataType type, RValue* value)
{
    SetReal(value, 0.0);
    if (type != BUFFER_U8) return BUFFER_FAST_TYPE;
    if (position >= size || position < 0) return BUFFER_NO_SPACE;
    value->real = data[position++];
    return BUFFER_OK;
}

void Buffer_Fast::Peek(int32_t offset, int32_t, RValue* value)
{
    SetReal(value, offset >= 0 && offset < size ? data[offset] : 0.0);
}

void Buffer_Fast::Poke(int32_t offset, int32_t, const RValue* value)
{
    if (offset >= 0 && offset < size) data[offset] = uint8_t(Value_ToInt32(Mutable(value)));
}

// ---- Raw bytes ----------------------------------------------------------------------

int32_t Buffer::WriteBytes(const void* bytes, int32_t elementSize, int32_t count)
{
    const int64_t wanted = int64_t(elementSize) * count;
    if (wanted <= 0 || !bytes) return 0;
    if (wanted > MaxBufferSize) return 0;  // the count moved is answered in 32 bits
    int32_t n = int32_t(wanted);
    const auto* in = static_cast<const uint8_t*>(bytes);
    if (kind == BUFFER_GROW) {
        if (position < 0) position = 0;
        const int64_t end = int64_t(position) + n;
        if (end > MaxBufferSize) return 0;
        if (end > size && !Resize(int32_t(end))) return 0;
    } else if (kind == BUFFER_WRAP && size > 0) {
        position = Mod(position, size);
        int32_t done = 0;
        while (done < n) {
            int32_t piece = size - position;
            if (piece > n - done) piece = n - done;
            std::memcpy(data + position, in + done, size_t(piece));
            done += piece;
            NoteUsed(position + piece);
            position = (position + piece) % size;
        }
        return n;
    } else {
        if (position < 0 || position >= size) return 0;
        if (n > size - position) n = size - position;
    }
    std::memcpy(data + position, in, size_t(n));
    position += n;
    NoteUsed(position);
    return n;
}

int32_t Buffer::ReadBytes(void* destination, int32_t elementSize, int32_t count)
{
    const int64_t wanted = int64_t(elementSize) * count;
    if (wanted <= 0 || !destination || size <= 0) return 0;
    auto* out = static_cast<uint8_t*>(destination);
    if (kind == BUFFER_WRAP) {
        int64_t n = wanted;
        position = Mod(position, size);
        int64_t done = 0;
        while (done < n) {
            int64_t piece = size - position;
            if (piece > n - done) piece = n - done;
            std::memcpy(out + done, data + position, size_t(piece));
            done += piece;
            position = int32_t((position + piece) % size);
        }
        return int32_t(n);
    }
    if (position < 0 || position >= size) return 0;
    int32_t n = wanted > size - position ? size - position : int32_t(wanted);
    std::memcpy(out, data + position, size_t(n));
    position += n;
    return n;
}

void Buffer::CopyRangeOut(uint8_t** out, int32_t* length, int32_t offset, int32_t count)
{
    *out = nullptr;
    *length = 0;
    if (size <= 0) return;
    if (offset < 0) offset = 0;
    if (offset > size - 1) offset = size - 1;
    if (count < 0 || count > size - offset) count = size - offset;
    if (count <= 0) return;
    *out = static_cast<uint8_t*>(Mem_Alloc(size_t(count)));
    std::memcpy(*out, data + offset, size_t(count));
    *length = count;
}

int Buffer::CopyRangeIn(const uint8_t* bytes, int32_t length, int32_t sourceOffset, int32_t count,
                        int32_t destinationOffset)
{
    if (!bytes || length <= 0) return 0;
    Buffer_CopyMemoryIn(this, bytes, length, sourceOffset, count, destinationOffset,
                        kind == BUFFER_GROW || size == 0, kind == BUFFER_WRAP, false);
    return 1;
}

namespace {

// The ranges of one copy, as the range rules leave them.
struct CopyRange {
    int32_t sourceOffset;
    int32_t count;
    int32_t destinationOffset;
    bool sourceWraps;
    bool destinationWraps;
};

// The source side: a wrapping source starts at its offset modulo its length
// and wraps only when the range runs past its end; a plain one clamps the
// offset into it and the count to what follows.
void FitSource(CopyRange& r, int32_t sourceLength)
{
    if (r.count < 0) r.count = sourceLength;
    if (r.sourceWraps) {
        r.sourceOffset = Mod(r.sourceOffset, sourceLength);
        if (int64_t(r.sourceOffset) + r.count <= sourceLength) r.sourceWraps = false;
    } else {
        if (r.sourceOffset < 0) r.sourceOffset = 0;
        if (r.sourceOffset > sourceLength - 1) r.sourceOffset = sourceLength - 1;
        if (r.count > sourceLength - r.sourceOffset) r.count = sourceLength - r.sourceOffset;
    }
}

// A destination that does not grow: a wrapping one starts at the offset modulo
// its length; a plain one refuses an offset past its end (false) and cuts the
// count to what fits.
bool FitFixedDestination(CopyRange& r, int32_t destinationLength)
{
    if (r.destinationWraps) {
        r.destinationOffset = Mod(r.destinationOffset, destinationLength);
        return true;
    }
    if (r.destinationOffset < 0) r.destinationOffset = 0;
    if (r.destinationOffset >= destinationLength) return false;
    if (r.count > destinationLength - r.destinationOffset) r.count = destinationLength - r.destinationOffset;
    return true;
}

// Copies a fitted range of count > 0 bytes: at once when neither side wraps,
// else piece by piece, each ending at the nearer end. The destination's end
// offset (back at its start when a wrapping copy ends on its end).
int32_t CopyPieces(uint8_t* destination, int32_t destinationLength, const uint8_t* source, int32_t sourceLength,
                   const CopyRange& r)
{
    if (!r.destinationWraps && !r.sourceWraps) {
        std::memcpy(destination + r.destinationOffset, source + r.sourceOffset, size_t(r.count));
        return r.destinationOffset + r.count;
    }
    int64_t left = r.count, d = r.destinationOffset;
    int32_t s = r.sourceOffset;
    while (left > 0) {
        int64_t piece = left;
        if (piece > destinationLength - d) piece = destinationLength - d;
        if (piece > sourceLength - s) piece = sourceLength - s;
        if (piece <= 0) break;
        std::memcpy(destination + d, source + s, size_t(piece));
        left -= piece;
        d = (d + piece) % destinationLength;
        s = int32_t((s + piece) % sourceLength);
    }
    return int32_t(d);
}

}  // namespace

int32_t Buffer_CopyMemoryIn(Buffer* buffer, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                            int32_t count, int32_t destinationOffset, bool grow, bool destinationWraps,
                            bool sourceWraps)
{
    if (!buffer || !source || sourceLength <= 0) return -1;
    CopyRange r{sourceOffset, count, destinationOffset, sourceWraps, destinationWraps && !grow};
    FitSource(r, sourceLength);
    if (!grow) {
        if (buffer->size <= 0 || !FitFixedDestination(r, buffer->size)) return -1;
    } else {
        if (r.destinationOffset < 0) r.destinationOffset = 0;
        const int64_t end = int64_t(r.destinationOffset) + r.count;
        if (end > MaxBufferSize) return -1;
        if (end > buffer->size && !buffer->Resize(int32_t(end))) return -1;
    }
    // A copy of no bytes writes nothing; a plain one still counts its offset
    // as written up to, as one of some bytes counts its end. A wrapping one
    // counts only the pieces it wrote: none.
    if (r.count <= 0 && r.destinationWraps) return r.destinationOffset;
    const int32_t end =
        r.count > 0 ? CopyPieces(buffer->data, buffer->size, source, sourceLength, r) : r.destinationOffset;
    // The copy has written up to its end, or to the buffer's end when it wrapped.
    const int64_t used = std::max<int64_t>(int64_t(r.destinationOffset) + r.count, buffer->usedSize);
    buffer->usedSize = int32_t(std::min<int64_t>(used, buffer->size));
    return end;
}

int32_t Buffer_CopyMemory(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                          int32_t sourceLength, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                          bool destinationWraps, bool sourceWraps)
{
    if (!destination || !source || sourceLength <= 0 || destinationLength <= 0) return -1;
    CopyRange r{sourceOffset, count, destinationOffset, sourceWraps, destinationWraps};
    FitSource(r, sourceLength);
    if (!FitFixedDestination(r, destinationLength)) return -1;
    if (r.count <= 0) return r.destinationOffset;
    return CopyPieces(destination, destinationLength, source, sourceLength, r);
}

void Buffer::CopyTo(int32_t sourceOffset, int32_t count, Buffer* destination, int32_t destinationOffset)
{
    // buffer_copy refuses one buffer for both ends before it gets here; a copy
    // onto itself would read from the block that growing the buffer frees.
    if (!destination || destination == this) return;
    Buffer_CopyMemoryIn(destination, data, size, sourceOffset, count, destinationOffset,
                        destination->kind == BUFFER_GROW || destination->size == 0,
                        destination->kind == BUFFER_WRAP, kind == BUFFER_WRAP);
}

// ---- Fill ---------------------------------------------------------------------------

void Buffer::Fill(int32_t offset, int32_t count, int32_t type, const RValue* value)
{
    if (size <= 0 || type == BUFFER_U64 || type == BUFFER_F16) return;
    Encoded e;
    // An empty text is a value of no bytes: filling with it would write it
    // again and again at the same place and never end. It fills nothing.
    if (!Encode(type, value, &e, true) || e.length == 0) return;
    if (count < 0) count = size;
    const bool wraps = kind == BUFFER_WRAP;
    if (wraps) {
        offset = Mod(offset, size);
    } else {
        if (offset < 0 || offset >= size) return;
        if (count > size - offset) count = size - offset;
    }
    // Positions run unwrapped from offset; writes land at position mod size.
    auto put = [&](int64_t at, const uint8_t* bytes, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t where = wraps ? int32_t((at + i) % size) : int32_t(at + i);
            data[where] = bytes ? bytes[i] : 0;
        }
        const int64_t end = at + n;
        NoteUsed(end > size ? size : int32_t(end));
    };
    const int64_t a = alignment;
    const int64_t end = int64_t(offset) + count;
    int64_t at = offset;
    while (at < end) {
        if (at % a == 0 && at + e.length <= end) {
            put(at, e.bytes, e.length);
            at += e.length;
        } else if (at % a == 0) {
            put(at, nullptr, int32_t(end - at));  // the rest is too short for a value
            break;
        }
        int64_t next = (at + a - 1) / a * a;
        if (next > end) next = end;
        if (next > at) put(at, nullptr, int32_t(next - at));
        at = next;
    }
}

// ---- Files, text encodings and digests ----------------------------------------------

bool Buffer::Save(const char* name, int32_t offset, int32_t count)
{
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    CopyRangeOut(&bytes, &length, offset, count);
    const bool written = File_WriteWhole(name, bytes, uint32_t(length));
    if (bytes) Mem_Free(bytes);
    return written;
}

int Buffer::Load(const char* name, int32_t sourceOffset, int32_t count, int32_t destinationOffset)
{
    if (!name || std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0) return 0;
    uint32_t length = 0;
    char* bytes = nullptr;
    if (File_ExistsInSaveArea(name))
        bytes = File_ReadFromSaveArea(name, &length);
    else if (File_ExistsInProgramDir(name))
        bytes = File_ReadFromProgramDir(name, &length);
    if (!bytes) return 0;
    int result = 0;
    // A file longer than a buffer can be is not loaded at all: taken as a
    // negative 32-bit length it would copy nothing and still answer loaded.
    if (length > 0 && length <= MaxBufferSize)
        result = CopyRangeIn(reinterpret_cast<uint8_t*>(bytes), int32_t(length), sourceOffset, count,
                             destinationOffset);
    Mem_Free(bytes);
    return result;
}

void Buffer::Base64Encode(RValue* out, int32_t offset, int32_t count)
{
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    CopyRangeOut(&bytes, &length, offset, count);
    char* text = static_cast<char*>(Mem_Alloc(size_t(length + 2) / 3 * 4 + 1));
    Base64_Encode(bytes, size_t(length), text);
    Value_Clear(out);
    Value_MakeString(out, text);
    Mem_Free(text);
    if (bytes) Mem_Free(bytes);
}

int Buffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t count)
{
    if (!text) return 0;
    const size_t textLength = std::strlen(text);
    if (textLength > size_t(MaxBufferSize)) return 0;
    const size_t capacity = 3 * textLength / 4 + 4;
    auto* decoded = static_cast<uint8_t*>(Mem_Alloc(capacity));
    Base64_Decode(text, capacity, decoded, false);
    CopyRangeIn(decoded, int32_t(capacity), 0, count, destinationOffset);
    Mem_Free(decoded);
    return 1;
}

namespace {

// The digest range: a wrap buffer may run over its end and go on at 0.
template <class Feed>
void DigestRange(const Buffer& b, int32_t offset, int32_t count, Feed feed)
{
    // No bytes to digest; a wrap buffer's offset modulo 0 would divide by zero.
    if (b.size <= 0) return;
    if (count < 0) count = b.size;
    if (b.kind == BUFFER_WRAP) {
        int32_t at = Mod(offset, b.size);
        int64_t left = count;
        while (left > 0) {
            int64_t piece = b.size - at;
            if (piece > left) piece = left;
            feed(b.data + at, uint32_t(piece));
            left -= piece;
            at = 0;
        }
        return;
    }
    if (offset < 0) offset = 0;
    if (offset > b.size - 1) offset = b.size - 1;
    if (count > b.size - offset) count = b.size - offset;
    if (count > 0) feed(b.data + offset, uint32_t(count));
}

}  // namespace

void Buffer::Md5(RValue* out, int32_t offset, int32_t count)
{
    if (size <= 0) return;
    Md5Context c;
    Md5_Init(&c);
    DigestRange(*this, offset, count, [&](const uint8_t* p, uint32_t n) { Md5_Update(&c, p, n); });
    Md5_Final(&c);
    char text[33];
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", c.digest[i]);
    Value_Clear(out);
    Value_MakeString(out, text);
}

void Buffer::Sha1(RValue* out, int32_t offset, int32_t count)
{
    Sha1Context c;
    Sha1_Reset(&c);
    DigestRange(*this, offset, count, [&](const uint8_t* p, uint32_t n) { Sha1_Input(&c, p, n); });
    Sha1_Result(&c);
    char text[41];
    for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", c.messageDigest[i]);
    Value_Clear(out);
    Value_MakeString(out, text);
}

namespace {

// The surface's texture when the byte range from offset, rows with their
// gaps, lies inside a buffer of size bytes. A negative offset or gap would
// reach outside the buffer, so it is refused too.
BackendTexture* SurfaceTextureFitting(int32_t surface, int32_t offset, int32_t rowGap, int32_t size,
                                      int32_t* width, int32_t* height)
{
    const SurfaceRecord* record = Surface_Find(surface);
    if (!record || record->textureId < 0 || offset < 0 || rowGap < 0) return nullptr;
    const int64_t w = record->width, h = record->height;
    if (w <= 0 || h <= 0) return nullptr;
    if (int64_t(offset) + h * w * 4 + (h - 1) * int64_t(rowGap) > int64_t(size)) return nullptr;
    *width = record->width;
    *height = record->height;
    return Texture_GetHandle(record->textureId);
}

}  // namespace

void Buffer::GetSurface(int32_t surface, int32_t offset, int32_t rowGap)
{
    int32_t w = 0, h = 0;
    BackendTexture* texture = SurfaceTextureFitting(surface, offset, rowGap, size, &w, &h);
    if (!texture) return;
    Batch_Submit();
    uint32_t* block = BackendTexture_ReadPixels(texture, 0, 0, w, h);
    if (!block) return;
    const int64_t rowBytes = int64_t(w) * 4;
    uint8_t* out = data + offset;
    for (int32_t row = 0; row < h; ++row) {
        std::memcpy(out, block + int64_t(row) * w, size_t(rowBytes));
        out += rowBytes + rowGap;
    }
    MemoryManager_FreeBlock(block);
    NoteUsed(int32_t(out - data - rowGap));
}

void Buffer::SetSurface(int32_t surface, int32_t offset)
{
    int32_t w = 0, h = 0;
    BackendTexture* texture = SurfaceTextureFitting(surface, offset, 0, size, &w, &h);
    if (!texture) return;
    Batch_Submit();
    const int64_t count = int64_t(w) * h;
    auto* block = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(count) * 4, __FILE__, __LINE__, false));
    if (!block) return;
    std::memcpy(block, data + offset, size_t(count) * 4);
    BackendTexture_WritePixels(block, texture, 0, 0, w, h);
    MemoryManager_FreeBlock(block);
}
