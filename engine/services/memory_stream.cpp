#include "engine/services/memory_stream.h"

#include <zlib.h>

#include <cstring>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/services/file_io.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

voidpf ZAlloc(voidpf, uInt items, uInt size) { return KW_ALLOC(size_t(items) * size); }
void ZFree(voidpf, voidpf p) { KW_FREE(p); }

}  // namespace

void* CMemoryStream::operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
void CMemoryStream::operator delete(void* p) { MemoryManager_FreeBlock(p); }

CMemoryStream::CMemoryStream(int64_t initialCapacity)
{
    // A block the memory manager cannot hold leaves the stream empty.
    if (initialCapacity > 0) {
        data = static_cast<uint8_t*>(KW_ALLOC(size_t(initialCapacity)));
        if (data) capacity = initialCapacity;
    }
}

CMemoryStream::~CMemoryStream()
{
    if (!borrowed && data) KW_FREE(data);
}

void MemoryBlock_Delete(CMemoryStream* stream) { delete stream; }

void Stream_BuildScrambleTable(int32_t key, uint8_t table[256])
{
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    uint32_t state = uint32_t(key);
    for (uint32_t i = 255; i >= 1; --i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t j = (state >> 16) % (i + 1);
        const uint8_t t = table[i];
        table[i] = table[j];
        table[j] = t;
    }
}

void Stream_BuildUnscrambleTable(int32_t key, uint8_t table[256])
{
    uint8_t scramble[256];
    Stream_BuildScrambleTable(key, scramble);
    for (int i = 0; i < 256; ++i) table[scramble[i]] = uint8_t(i);
}

namespace {

void MapRange(uint8_t* data, int64_t capacity, const uint8_t table[256], int64_t start, int64_t length)
{
    if (!data || start < 0 || start >= capacity) return;
    const int64_t end = length <= 0 || length > capacity - start ? capacity : start + length;
    for (int64_t i = start; i < end; ++i) data[i] = table[data[i]];
}

}  // namespace

void CMemoryStream::Unscramble(int32_t key, int64_t start, int64_t length)
{
    uint8_t table[256];
    Stream_BuildUnscrambleTable(key, table);
    MapRange(data, capacity, table, start, length);
}

void CMemoryStream::Scramble(int32_t key, int64_t start, int64_t length)
{
    uint8_t table[256];
    Stream_BuildScrambleTable(key, table);
    MapRange(data, capacity, table, start, length);
}

void CMemoryStream::Attach(uint8_t* memory, int64_t size)
{
    data = memory;
    capacity = size;
    position = 0;
}

bool CMemoryStream::Reserve(int64_t end)
{
    if (end <= capacity) return true;
    int64_t grown = 2 * capacity > end ? 2 * capacity : end;
    auto* bigger = static_cast<uint8_t*>(KW_ALLOC(size_t(grown)));
    if (!bigger) return false;  // past what the memory manager can hold in one block
    if (data && capacity > 0) std::memcpy(bigger, data, size_t(capacity));
    if (!borrowed && data) KW_FREE(data);
    borrowed = false;
    data = bigger;
    capacity = grown;
    return true;
}

int64_t CMemoryStream::Read(void* destination, int64_t length)
{
    int64_t n = capacity - position;
    if (length < n) n = length;
    if (n <= 0 || position < 0) return 0;
    std::memcpy(destination, data + position, size_t(n));
    position += n;
    return n;
}

int64_t CMemoryStream::Write(const void* source, int64_t length)
{
    if (length <= 0 || !source || position < 0) return 0;
    if (!Reserve(position + length)) return 0;
    std::memcpy(data + position, source, size_t(length));
    position += length;
    return length;
}

int64_t CMemoryStream::Seek(int64_t offset, int origin)
{
    if (origin == 0) position = offset;
    else if (origin == 1) position += offset;
    else if (origin == 2) position = capacity + offset;
    return position;
}

void CMemoryStream::WriteInt(int32_t value) { Write(&value, 4); }
void CMemoryStream::WriteInt64(int64_t value) { Write(&value, 8); }
void CMemoryStream::WriteReal(double value) { Write(&value, 8); }

namespace {

// A number that lies whole inside the data, else 0 with the position moved to the end.
template <typename T>
T ReadWhole(CMemoryStream& stream)
{
    T v = 0;
    int64_t position = stream.GetPosition(), capacity = stream.GetCapacity();
    if (position < 0 || position + int64_t(sizeof v) > capacity) {
        if (position < capacity) stream.SetPosition(capacity);
        return 0;
    }
    stream.Read(&v, sizeof v);
    return v;
}

}  // namespace

int32_t CMemoryStream::ReadInt() { return ReadWhole<int32_t>(*this); }
int64_t CMemoryStream::ReadInt64() { return ReadWhole<int64_t>(*this); }
double CMemoryStream::ReadReal() { return ReadWhole<double>(*this); }

void CMemoryStream::WriteString(const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    WriteInt(int32_t(n));
    if (n) Write(text, int64_t(n));
}

void CMemoryStream::ReadString(char** out)
{
    const int32_t length = ReadInt();
    *out = nullptr;
    if (length <= 0) return;
    // A length beyond the data takes only what is there.
    const int64_t left = capacity - position;
    const int64_t n = length < left ? length : (left > 0 ? left : 0);
    char* text = static_cast<char*>(KW_ALLOC(size_t(n) + 1));
    Read(text, n);
    text[n] = 0;
    *out = text;
}

int64_t CMemoryStream::ToHexString(char** out) const
{
    *out = nullptr;
    if (position <= 0) return position;
    const int64_t n = position < capacity ? position : capacity;
    static const char digits[] = "0123456789ABCDEF";
    char* text = static_cast<char*>(MemoryManager_AllocBlock(size_t(n) * 2 + 1, __FILE__, __LINE__, false));
    if (!text) return position;  // too long a text for one block: none
    for (int64_t i = 0; i < n; ++i) {
        text[2 * i] = digits[data[i] >> 4];
        text[2 * i + 1] = digits[data[i] & 15];
    }
    text[2 * n] = 0;
    *out = text;
    return position;
}

void CMemoryStream::FromHexString(const char* text)
{
    if (!text || !*text) return;
    int64_t count = 0;
    while (text[2 * count] && text[2 * count + 1] && HexValue(text[2 * count]) >= 0 &&
           HexValue(text[2 * count + 1]) >= 0)
        ++count;
    if (count > capacity || borrowed) {
        if (!borrowed && data) KW_FREE(data);
        data = count > 0 ? static_cast<uint8_t*>(KW_ALLOC(size_t(count))) : nullptr;
        borrowed = false;
    }
    for (int64_t i = 0; i < count; ++i) data[i] = uint8_t(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
    capacity = count;
    position = 0;
}

int64_t CMemoryStream::CopyFrom(CMemoryStream* source, int64_t length, bool share)
{
    borrowed = share;
    if (length == 0) {
        source->position = 0;
        Write(source->data, source->capacity);
        source->position = source->capacity;
        return source->capacity;
    }
    // No more than the source holds past its position: a shared stream of the
    // whole length asked for would read beyond the source's data (a block's
    // length comes from the data itself).
    int64_t available = source->capacity - source->position;
    if (available < 0) available = 0;
    const int64_t n = length < available ? length : available;
    if (share) {
        data = source->data + source->position;
        capacity = n;
        position = n;
    } else {
        Write(source->data + source->position, n);
    }
    source->position += length;
    return n;
}

void CMemoryStream::LoadFile(const char* name, int64_t offset)
{
    if (!borrowed && data) KW_FREE(data);
    data = nullptr;
    capacity = 0;
    borrowed = false;
    uint32_t length = 0;
    char* bytes = File_ExistsInSaveArea(name) ? File_ReadFromSaveArea(name, &length)
                                              : File_ReadFromProgramDir(name, &length);
    if (!bytes) return;
    if (offset < 0) offset = 0;
    if (offset < int64_t(length)) {
        capacity = int64_t(length) - offset;
        data = static_cast<uint8_t*>(KW_ALLOC(size_t(capacity)));
        std::memcpy(data, bytes + offset, size_t(capacity));
    }
    KW_FREE(bytes);
}

int Stream_Inflate(CMemoryStream* source, CMemoryStream* destination)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    int result = inflateInit(&z);
    if (result != Z_OK) return result;
    uint8_t in[16384], out[16384];
    result = Z_DATA_ERROR;
    for (;;) {
        const int64_t got = source->Read(in, sizeof in);
        if (got <= 0) break;
        z.next_in = in;
        z.avail_in = uInt(got);
        int status;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_NEED_DICT) status = Z_DATA_ERROR;
            if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
                inflateEnd(&z);
                return status;
            }
            const int64_t produced = int64_t(sizeof out - z.avail_out);
            if (produced > 0 && destination->Write(out, produced) != produced) {
                inflateEnd(&z);
                return -1;
            }
        } while (z.avail_out == 0 && status != Z_STREAM_END);
        if (status == Z_STREAM_END) {
            result = Z_OK;
            break;
        }
    }
    inflateEnd(&z);
    return result;
}

CMemoryStream* ZDecompressStream(CMemoryStream* source)
{
    const int32_t length = source->ReadInt();
    auto* shared = new CMemoryStream(0);
    shared->borrowed = true;
    if (length > 0) shared->CopyFrom(source, length, true);
    shared->SetPosition(0);
    RunnerConsole->Print("ZDecompressStream %d\n", length);
    auto* out = new CMemoryStream(0);
    if (Stream_Inflate(shared, out) != Z_OK) {
        delete shared;
        delete out;
        return nullptr;
    }
    RunnerConsole->Print("Done ZDecompressStream\n");
    delete shared;
    out->SetPosition(0);
    return out;
}
