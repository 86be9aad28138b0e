// Reads values of the save format from arbitrary bytes, then writes them back
// and prints them: the reader must stop on damaged data without overreaching.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/runtime/error.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/string_builder.h"
#include "engine/runtime/value_save.h"
#include "engine/runtime/value_text.h"

namespace {

class ByteBuffer : public IBuffer {
public:
    ByteBuffer(const uint8_t* data, size_t size) : bytes(data, data + size) {}

    int Write(Buffer_DataType type, const RValue* value) override
    {
        if (type == BUFFER_U64) {
            int64_t n = Value_Kind(value) == VALUE_INT64 ? value->v64 : static_cast<int64_t>(value->real);
            Append(&n, 8);
        } else if (type == BUFFER_F64) {
            Append(&value->real, 8);
        } else {
            int32_t n = static_cast<int32_t>(value->real);
            Append(&n, 4);
        }
        return 0;
    }

    int Read(Buffer_DataType type, RValue* value) override
    {
        if (type == BUFFER_U64) {
            int64_t n;
            if (!Take(&n, 8)) return -1;
            *value = Value_Int64(n);
        } else if (type == BUFFER_F64) {
            double d;
            if (!Take(&d, 8)) return -1;
            *value = Value_Real(d);
        } else {
            int32_t n;
            if (!Take(&n, 4)) return -1;
            *value = Value_Real(n);
        }
        return 0;
    }

    void WriteString(const char* text) override { Append(text, std::strlen(text) + 1); }

    char* ReadString() override
    {
        size_t end = position;
        while (end < bytes.size() && bytes[end] != 0) end++;
        if (end >= bytes.size()) return nullptr;
        auto* text = static_cast<char*>(Mem_Alloc(end - position + 1));
        std::memcpy(text, bytes.data() + position, end - position + 1);
        position = end + 1;
        return text;
    }

    std::vector<uint8_t> written;

private:
    void Append(const void* data, size_t n)
    {
        auto* p = static_cast<const uint8_t*>(data);
        written.insert(written.end(), p, p + n);
    }
    bool Take(void* data, size_t n)
    {
        if (bytes.size() - position < n) return false;
        std::memcpy(data, bytes.data() + position, n);
        position += n;
        return true;
    }

    std::vector<uint8_t> bytes;
    size_t position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Script errors (an unset value printed) return instead of ending the run.
    Error_SetReportHook([](const char*, bool) {});
    // The printer's visit stamps start over, as in a fresh program.
    ValueTextVisit = {0, 0, 0};
    ByteBuffer buffer(data, size);
    for (int i = 0; i < 16; i++) {
        RValue v = Value_Undefined();
        bool whole = Value_ReadFromBuffer(&v, &buffer);
        Value_WriteToBuffer(&v, &buffer);
        StringBuilder text;
        text.AppendValue(&v);
        Value_Clear(&v);
        if (!whole) break;
    }
    return 0;
}
