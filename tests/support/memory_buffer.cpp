#include "memory_buffer.h"

#include <cstring>

void MemoryBuffer::Put(const void* data, size_t n)
{
    if (position + n > bytes.size()) bytes.resize(position + n);
    std::memcpy(bytes.data() + position, data, n);
    position += n;
}

bool MemoryBuffer::Take(void* data, size_t n)
{
    if (position + n > bytes.size()) return false;
    std::memcpy(data, bytes.data() + position, n);
    position += n;
    return true;
}

template <typename T>
static T As(const RValue* v)
{
    if (Value_Kind(v) == VALUE_INT64) return static_cast<T>(v->v64);
    return static_cast<T>(v->real);
}

int MemoryBuffer::Write(Buffer_DataType type, const RValue* value)
{
    switch (type) {
    case BUFFER_U8: case BUFFER_BOOL: { auto n = As<uint8_t>(value); Put(&n, 1); return 0; }
    case BUFFER_S8: { auto n = As<int8_t>(value); Put(&n, 1); return 0; }
    case BUFFER_U16: { auto n = As<uint16_t>(value); Put(&n, 2); return 0; }
    case BUFFER_S16: { auto n = As<int16_t>(value); Put(&n, 2); return 0; }
    case BUFFER_U32: { auto n = static_cast<uint32_t>(As<int64_t>(value)); Put(&n, 4); return 0; }
    case BUFFER_S32: { auto n = As<int32_t>(value); Put(&n, 4); return 0; }
    case BUFFER_F32: { auto n = As<float>(value); Put(&n, 4); return 0; }
    case BUFFER_F64: { auto n = As<double>(value); Put(&n, 8); return 0; }
    case BUFFER_U64: { auto n = As<int64_t>(value); Put(&n, 8); return 0; }
    case BUFFER_STRING: WriteString(Value_StringText(value)); return 0;
    default: return -1;
    }
}

int MemoryBuffer::Read(Buffer_DataType type, RValue* value)
{
    double d = 0.0;
    switch (type) {
    case BUFFER_U8: case BUFFER_BOOL: { uint8_t n; if (!Take(&n, 1)) return -1; d = n; break; }
    case BUFFER_S8: { int8_t n; if (!Take(&n, 1)) return -1; d = n; break; }
    case BUFFER_U16: { uint16_t n; if (!Take(&n, 2)) return -1; d = n; break; }
    case BUFFER_S16: { int16_t n; if (!Take(&n, 2)) return -1; d = n; break; }
    case BUFFER_U32: { uint32_t n; if (!Take(&n, 4)) return -1; d = n; break; }
    case BUFFER_S32: { int32_t n; if (!Take(&n, 4)) return -1; d = n; break; }
    case BUFFER_F32: { float n; if (!Take(&n, 4)) return -1; d = n; break; }
    case BUFFER_F64: { if (!Take(&d, 8)) return -1; break; }
    case BUFFER_U64: { int64_t n; if (!Take(&n, 8)) return -1; *value = Value_Int64(n); return 0; }
    case BUFFER_STRING: {
        char* text = ReadString();
        if (text == nullptr) return -1;
        Value_MakeString(value, text);
        value->flags = 0;
        Mem_Free(text);
        return 0;
    }
    default: return -1;
    }
    *value = Value_Real(d);
    return 0;
}

void MemoryBuffer::WriteString(const char* text)
{
    if (text == nullptr) text = "\x04";
    Put(text, std::strlen(text) + 1);
}

char* MemoryBuffer::ReadString()
{
    size_t end = position;
    while (end < bytes.size() && bytes[end] != 0) end++;
    if (end >= bytes.size()) return nullptr;
    size_t n = end - position;
    auto* text = static_cast<char*>(Mem_Alloc(n + 1));
    std::memcpy(text, bytes.data() + position, n + 1);
    position = end + 1;
    return text;
}
