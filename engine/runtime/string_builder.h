// The runtime's growable text in memory-manager memory; it grows by half its
// capacity when full.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

struct StringBuilder {
    char* buffer = nullptr;  // NUL-terminated once anything was appended
    int32_t capacity = 0;
    int32_t used = 0;         // bytes without the NUL

    StringBuilder() = default;
    StringBuilder(const StringBuilder&) = delete;
    StringBuilder& operator=(const StringBuilder&) = delete;
    ~StringBuilder() { Free(); }

    // Makes room for n more bytes; returns the write position.
    char* Reserve(int32_t n);
    void Append(const char* text);  // nothing for a null text
    void AppendValue(const RValue* v);
    void AppendInt(int32_t i);
    void Free();
    const char* Text() const { return buffer != nullptr ? buffer : ""; }
};
