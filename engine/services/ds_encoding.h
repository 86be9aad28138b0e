// The text form of the ds_* containers: upper-case hexadecimal of a
// little-endian byte stream holding a version number that names the container
// kind, its counts and its values, each in a self-describing value form.
// Written by the ds_*_write built-ins, read back by ds_*_read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/runtime/value.h"

// Versions written; each kind also reads the version one below.
constexpr int32_t DS_VERSION_STACK = 102;
constexpr int32_t DS_VERSION_QUEUE = 202;
constexpr int32_t DS_VERSION_LIST = 302;
constexpr int32_t DS_VERSION_MAP = 402;
constexpr int32_t DS_VERSION_PRIORITY = 502;
constexpr int32_t DS_VERSION_GRID = 602;

// Value forms: 0 current, 1 legacy (every value read back as its string),
// 2 old (the x01 versions).
enum DsValueForm : int32_t { DS_FORM_CURRENT = 0, DS_FORM_LEGACY = 1, DS_FORM_OLD = 2 };

// A growable little-endian byte stream with a read position. Reads never go
// past the data: a read that would answers false and reads nothing.
class DsByteStream {
public:
    DsByteStream() = default;
    ~DsByteStream();
    DsByteStream(const DsByteStream&) = delete;
    DsByteStream& operator=(const DsByteStream&) = delete;

    void WriteInt(int32_t v) { WriteBytes(&v, 4); }
    void WriteInt64(int64_t v) { WriteBytes(&v, 8); }
    void WriteReal(double v) { WriteBytes(&v, 8); }
    void WriteBytes(const void* bytes, size_t length);
    // The bytes written as upper-case hexadecimal: a new memory-manager text.
    char* ToHexString() const;

    // Decodes the leading pairs of hexadecimal digits (either case) and
    // rewinds; decoding stops at the first pair that is not two digits.
    void FromHexString(const char* text);
    bool ReadInt(int32_t* v) { return ReadBytes(v, 4); }
    bool ReadInt64(int64_t* v) { return ReadBytes(v, 8); }
    bool ReadReal(double* v) { return ReadBytes(v, 8); }
    bool ReadBytes(void* out, size_t length);
    size_t Remaining() const { return size - position; }

private:
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t position = 0;
};

// Appends the value in the current form. Kinds without a form (and marked
// values) write their kind word alone, with a message on the runner console.
void Value_Write(DsByteStream* stream, const RValue* value);
// Releases the value, then reads one value in the given form. False when the
// data ends or is malformed; the value is then undefined.
bool Value_Read(RValue* value, DsByteStream* stream, int32_t form);

// The legacy map text (fields of hexadecimal digits between ':' and ','):
// decode one field at the cursor, leaving the cursor on the character that
// ended it. False for a malformed field.
bool Hex_DecodeText(const char** cursor, RValue* out);
bool Hex_DecodeReal(const char** cursor, double* out);
