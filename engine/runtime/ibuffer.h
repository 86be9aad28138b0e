// The binary buffer as the value runtime sees it: typed reads and writes at
// the seek position, which advances. Buffers themselves live beside this.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

// Value types of buffers; multi-byte items are little-endian.
enum Buffer_DataType : int32_t {
    BUFFER_U8 = 1,
    BUFFER_S8 = 2,
    BUFFER_U16 = 3,
    BUFFER_S16 = 4,
    BUFFER_U32 = 5,
    BUFFER_S32 = 6,
    BUFFER_F32 = 8,
    BUFFER_F64 = 9,
    BUFFER_BOOL = 10,
    BUFFER_STRING = 11,  // NUL-terminated
    BUFFER_U64 = 12,
    BUFFER_TEXT = 13,    // without terminator
};

class IBuffer {
public:
    virtual ~IBuffer() = default;

    // Writes the value converted to the type. Numbers are passed as reals,
    // BUFFER_U64 as an int64 value (a real is truncated). 0 on success, -1
    // when nothing could be written.
    virtual int Write(Buffer_DataType type, const RValue* value) = 0;

    // Reads one item of the type into a value that holds nothing: a real for
    // the number types, an int64 value for BUFFER_U64, a string for the text
    // types. 0 on success, -1 when the item is not there (value untouched).
    virtual int Read(Buffer_DataType type, RValue* value) = 0;

    // Writes a NUL-terminated text; a null text is written as the one-byte
    // text "\x04".
    virtual void WriteString(const char* text) = 0;

    // A new copy (Mem_Alloc, the caller frees it with Mem_Free) of the
    // NUL-terminated text at the seek position; null when there is none.
    virtual char* ReadString() = 0;

    // The most bytes a saved value read from here can span. A wrapping
    // buffer never runs out of data, so its size is what bounds the read.
    virtual int64_t ReadLimit() const { return INT64_MAX; }
};
