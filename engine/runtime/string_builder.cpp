#include "engine/runtime/string_builder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/out_of_memory.h"

#include "engine/runtime/value_text.h"

// The capacity is kept in 32 bits: a text that needs more cannot be held, and
// ends the program as a refused allocation does rather than wrap; short of
// that, growth stops at the most the capacity holds.
char* StringBuilder::Reserve(int32_t n)
{
    if (capacity - used - 1 < n) {
        const int64_t needed = static_cast<int64_t>(used) + n + 1;
        if (needed > INT32_MAX) Memory_OutOfMemory(static_cast<size_t>(needed));
        int64_t grown = static_cast<int64_t>(capacity != 0 ? capacity : n) * 3 / 2;
        int64_t wanted = (static_cast<int64_t>(used) + n) * 3 / 2;
        if (wanted > grown) grown = wanted;
        // Never less than the bytes asked for plus the terminator.
        if (grown < needed) grown = needed;
        if (grown > INT32_MAX) grown = INT32_MAX;
        auto* fresh = static_cast<char*>(Mem_Alloc(static_cast<size_t>(grown)));
        if (buffer != nullptr) {
            std::memcpy(fresh, buffer, static_cast<size_t>(capacity));
            Mem_Free(buffer);
        }
        buffer = fresh;
        capacity = static_cast<int32_t>(grown);
    }
    return buffer + used;
}

void StringBuilder::Append(const char* text)
{
    if (text == nullptr) return;
    const size_t n = std::strlen(text);
    if (n >= size_t(INT32_MAX)) Memory_OutOfMemory(n + 1);  // more than the capacity holds
    auto length = static_cast<int32_t>(n);
    char* at = Reserve(length + 1);
    std::memcpy(at, text, static_cast<size_t>(length) + 1);
    used += length;
}

void StringBuilder::AppendValue(const RValue* v)
{
    int tempCapacity = 256;
    char* start = static_cast<char*>(Mem_Alloc(static_cast<size_t>(tempCapacity)));
    char* cursor = start;
    *cursor = 0;
    Value_AppendText(&cursor, &start, &tempCapacity, v);
    Append(start);
    Mem_Free(start);
}

void StringBuilder::AppendInt(int32_t i)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", i);
    Append(text);
}

void StringBuilder::Free()
{
    Mem_Free(buffer);
    buffer = nullptr;
    capacity = 0;
    used = 0;
}
