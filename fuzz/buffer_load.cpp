// libFuzzer target over the buffer loader: the bytes of a file are loaded
// into a buffer of a fuzzed kind, size and alignment at fuzzed offsets (the
// copy that buffer_load, buffer_load_partial and the load groups make), then
// read back value by value, as saved values and as base64, digested, filled
// and copied. Nothing may reach outside the buffer's memory.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/console.h"
#include "engine/runtime/value_save.h"
#include "engine/services/buffer.h"

namespace {

struct QuietConsole : tagIConsole {
    void Print(const char*, ...) override {}
};

int32_t Take(const uint8_t*& data, size_t& size)
{
    int32_t v = 0;
    const size_t n = size < 2 ? size : 2;
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return int16_t(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietConsole quiet;
    RunnerConsole = &quiet;
    if (size < 10) return 0;
    const uint8_t fillByte = data[0];
    const int32_t kind = data[0] % 4;
    const int32_t alignment = 1 << (data[1] % 11);
    data += 2;
    size -= 2;
    const int32_t bufferSize = Take(data, size) & 0x3FF;
    const int32_t sourceOffset = Take(data, size);
    const int32_t count = Take(data, size);
    const int32_t destinationOffset = Take(data, size);

    Buffer* b = kind == BUFFER_FAST ? static_cast<Buffer*>(new Buffer_Fast(bufferSize, kind, alignment))
                                    : static_cast<Buffer*>(new Buffer_Standard(bufferSize, kind, alignment));
    b->CopyRangeIn(data, int32_t(size), sourceOffset, count, destinationOffset);

    b->Seek(0, 0);
    for (int32_t type = 0; type <= 14 && b->position < b->size; ++type) {
        RValue v = Value_Real(0);
        b->Read(Buffer_DataType(type), &v);
        b->Peek(sourceOffset, type, &v);
        Value_Clear(&v);
    }
    b->Seek(0, 0);
    RValue saved = Value_Undefined();
    Value_ReadFromBuffer(&saved, b);
    Value_Clear(&saved);

    RValue out = Value_Undefined();
    b->Md5(&out, sourceOffset, count);
    b->Sha1(&out, destinationOffset, count);
    b->Base64Encode(&out, sourceOffset, count);
    Buffer_Standard decoded;
    decoded.Base64Decode(Value_StringText(&out), destinationOffset & 0xFF, -1);
    Value_Clear(&out);
    RValue fill = Value_Real(fillByte);
    b->Fill(destinationOffset, count, BUFFER_U16, &fill);
    Buffer_Standard target(64, BUFFER_WRAP, 1);
    b->CopyTo(sourceOffset, count, &target, destinationOffset);
    char bytes[64];
    b->Seek(1, sourceOffset);
    b->ReadBytes(bytes, 1, 64);
    b->WriteBytes(bytes, 1, 64);
    b->Resize(bufferSize / 2);
    delete b;
    return 0;
}
