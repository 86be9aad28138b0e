// A growing in-memory IBuffer for tests: little-endian items appended at the
// seek position, read back after Rewind().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/runtime/ibuffer.h"

class MemoryBuffer : public IBuffer {
public:
    int Write(Buffer_DataType type, const RValue* value) override;
    int Read(Buffer_DataType type, RValue* value) override;
    void WriteString(const char* text) override;
    char* ReadString() override;

    void Rewind() { position = 0; }
    std::vector<uint8_t> bytes;
    size_t position = 0;

private:
    void Put(const void* data, size_t n);
    bool Take(void* data, size_t n);
};
