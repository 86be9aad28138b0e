#include "engine/runtime/value_convert.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/base/crc32.h"
#include "engine/base/seen_pointers.h"
#include "engine/runtime/error.h"

namespace {

// Error texts of one conversion: the unset message and the wrong-kind format.
struct ConversionErrors {
    const char* unset;
    const char* wrongKind;
};
constexpr ConversionErrors REAL_ERRORS = {"REAL argument is unset", "REAL argument incorrect type %d"};
constexpr ConversionErrors I32_ERRORS = {"I32 argument is unset", "I32 argument incorrect type %d"};
constexpr ConversionErrors I64_ERRORS = {"I64 argument is unset", "I64 argument incorrect type %d"};
constexpr ConversionErrors PTR_ERRORS = {"PTR argument is unset", "PTR argument incorrect type %d"};

void ReportWrongKind(const ConversionErrors& errors, const RValue* v)
{
    if (Value_Kind(v) == VALUE_UNSET)
        Error_Runtime("%s", errors.unset);
    else
        Error_Runtime(errors.wrongKind, static_cast<int>(Value_Kind(v)));
}

// Follows element [0][0] of nested arrays (read for writing) to the first
// value that is not an array, however deep. An array met twice on the way
// (one that holds itself) would make the descent endless: it is reported as
// a wrong kind and gives null. The payload is checked before the write, which
// may clone it.
RValue* FollowFirstElement(RValue* v, const ConversionErrors& errors)
{
    SeenPointers<RValueArray> seen;
    while (Value_Kind(v) == VALUE_ARRAY) {
        const RValueArray* payload = v->arr;
        if (payload != nullptr && seen.Contains(payload)) {
            Error_Runtime(errors.wrongKind, static_cast<int>(VALUE_ARRAY));
            return nullptr;
        }
        seen.Add(payload);
        v = Value_ArrayElementForWrite(v, 0);
    }
    return v;
}

const char* TextOrNull(const RValue* v)
{
    return (v->str != nullptr) ? v->str->text : nullptr;
}

}  // namespace

int32_t Text_ToInt32(const char* text)
{
    long long n = std::strtoll(text, nullptr, 10);
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(n);
}

double Value_ToRealSlow(RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->real;
    case VALUE_STRING: {
        const char* text = TextOrNull(v);
        return text != nullptr ? std::atof(text) : 0.0;
    }
    case VALUE_ARRAY: {
        RValue* element = FollowFirstElement(v, REAL_ERRORS);
        return element != nullptr ? Value_ToReal(element) : 0.0;
    }
    case VALUE_UNDEFINED:
        return 0.0;
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return static_cast<double>(v->v64);
    default:
        ReportWrongKind(REAL_ERRORS, v);
        return 0.0;
    }
}

int32_t Value_ToInt32(RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Real_TruncateToInt32(v->real);
    case VALUE_STRING: {
        const char* text = TextOrNull(v);
        return text != nullptr ? Text_ToInt32(text) : 0;
    }
    case VALUE_ARRAY: {
        RValue* element = FollowFirstElement(v, I32_ERRORS);
        return element != nullptr ? Value_ToInt32(element) : 0;
    }
    case VALUE_UNDEFINED:
        return 0;
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
    case VALUE_PTR:
        return static_cast<int32_t>(static_cast<uint32_t>(v->v64));
    default:
        ReportWrongKind(I32_ERRORS, v);
        return 0;
    }
}

int64_t Value_ToInt64(RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Real_TruncateToInt64(v->real);
    case VALUE_STRING: {
        const char* text = TextOrNull(v);
        return text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
    }
    case VALUE_ARRAY: {
        RValue* element = FollowFirstElement(v, I64_ERRORS);
        return element != nullptr ? Value_ToInt64(element) : 0;
    }
    case VALUE_UNDEFINED:
        return 0;
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return v->v64;
    case VALUE_PTR:
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
    default:
        ReportWrongKind(I64_ERRORS, v);
        return 0;
    }
}

// Pointers keep their full width here: a pointer-size integer of 64 bits.
intptr_t Value_ToPointer(RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return static_cast<intptr_t>(Real_TruncateToInt64(v->real));
    case VALUE_STRING: {
        const char* text = TextOrNull(v);
        return text != nullptr ? static_cast<intptr_t>(std::strtoll(text, nullptr, 16)) : 0;
    }
    case VALUE_ARRAY: {
        RValue* element = FollowFirstElement(v, PTR_ERRORS);
        return element != nullptr ? Value_ToPointer(element) : 0;
    }
    case VALUE_UNDEFINED:
        return 0;
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return static_cast<intptr_t>(v->v64);
    case VALUE_PTR:
        return reinterpret_cast<intptr_t>(v->ptr);
    default:
        ReportWrongKind(PTR_ERRORS, v);
        return 0;
    }
}

bool Value_ToBool(RValue* v) { return Value_ToInt32(v) > 0; }

const char* Kind_Name(uint32_t kind)
{
    static const char* const names[] = {"number", "string", "array", "ptr", "vec3", "undefined", "object", "int32",
                                        "vec4", "vec44", "int64", "accessor", "null", "bool", "iterator"};
    kind &= KIND_MASK;
    return kind < sizeof names / sizeof names[0] ? names[kind] : "unknown";
}

const char* Value_KindName(const RValue* v) { return Kind_Name(v->kind); }

uint32_t Value_HashKey(const RValue* v)
{
    switch (Value_Kind(v)) {
    case VALUE_REAL:
        return static_cast<uint32_t>(Real_TruncateToInt32(v->real));
    case VALUE_STRING:
        return v->str != nullptr ? CRC32_String(v->str->text) : 0;
    case VALUE_ARRAY: {
        // The payload's identity: equal keys (the same payload) hash alike
        // however the array grows.
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v->arr));
        return static_cast<uint32_t>(bits ^ (bits >> 32));
    }
    case VALUE_UNDEFINED:
        return 0;
    case VALUE_UNSET:
        Error_Runtime("HASH argument is unset");
        return static_cast<uint32_t>(v->v64);
    default:
        return static_cast<uint32_t>(v->v64);
    }
}
