// The text form of the ds_* containers: upper-case hexadecimal of a
// little-endian byte stream holding a version number that names the container
// kind, its counts and its values, each in a self-describing value form.
// Written by the ds_*_write built-ins, read back by ds_*_read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/runtime/value.h"
#include "engine/services/memory_stream.h"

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

// Appends the value in the current form. Kinds without a form (and marked
// values) write their kind word alone, with a message on the runner console.
// Arrays are written to any depth; one that holds itself is written again as
// an empty array where it repeats, with a message.
void Value_Write(CMemoryStream* stream, const RValue* value);
// Releases the value, then reads one value in the given form. The stream's
// readers give 0 past the end of the data, so a cut text reads as zeros from
// its end on; an array claims no more rows and elements than the data left
// has 4-byte words.
void Value_Read(RValue* value, CMemoryStream* stream, int32_t form);

// The legacy map text (fields of hexadecimal digits between ':' and ','):
// decode one field at the cursor, leaving the cursor on the character that
// ended it. False for a malformed field.
bool Hex_DecodeText(const char** cursor, RValue* out);
bool Hex_DecodeReal(const char** cursor, double* out);
