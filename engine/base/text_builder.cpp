#include "engine/base/text_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/out_of_memory.h"

void TextBuilder_Grow(TextBuilder* builder, int need)
{
    int capacity = (builder->capacity ? builder->capacity : need) * 3 / 2;
    if (capacity < need + builder->used) capacity = (need + builder->used) * 3 / 2;
    char* buffer = static_cast<char*>(std::malloc(size_t(capacity)));
    if (!buffer) Memory_OutOfMemory(size_t(capacity));
    if (builder->buffer) {
        std::memcpy(buffer, builder->buffer, size_t(builder->capacity));
        std::free(builder->buffer);
    }
    builder->buffer = buffer;
    builder->capacity = capacity;
}

TextBuilder* TextBuilder_Append(TextBuilder* builder, const char* text)
{
    if (!text) return builder;
    const int length = int(std::strlen(text));
    if (builder->capacity - builder->used < length + 1) TextBuilder_Grow(builder, length + 1);
    std::memcpy(builder->buffer + builder->used, text, size_t(length) + 1);
    builder->used += length;
    return builder;
}

void TextBuilder_AppendFormat(TextBuilder* builder, const char* format, va_list args)
{
    const int formatLength = int(std::strlen(format));
    const int minimumFree = std::max(formatLength, 16);
    if (builder->capacity - builder->used - 1 < minimumFree) TextBuilder_Grow(builder, minimumFree);
    builder->buffer[builder->used] = 0;

    for (;;) {
        // Room for capacity - used - 1 characters and the terminator.
        const int room = builder->capacity - builder->used;
        va_list attempt;
        va_copy(attempt, args);
        const int written = std::vsnprintf(builder->buffer + builder->used, size_t(room), format, attempt);
        va_end(attempt);
        if (written < 0) {
            // Mend: a format the C library refuses (a wide text it cannot
            // convert) fails however much room it gets, and the growth would
            // go on until memory ran out. Nothing is added for it.
            builder->buffer[builder->used] = 0;
            return;
        }
        if (written < room) {
            builder->used += written;
            builder->buffer[builder->used] = 0;
            return;
        }
        TextBuilder_Grow(builder, builder->capacity + std::max(formatLength, 32) * 3 / 2);
    }
}

void TextBuilder_Printf(TextBuilder* builder, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TextBuilder_AppendFormat(builder, format, args);
    va_end(args);
}

void TextBuilder_Free(TextBuilder* builder)
{
    std::free(builder->buffer);
    builder->buffer = nullptr;
    builder->used = 0;
    builder->capacity = 0;
}
