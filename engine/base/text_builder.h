// A growable C-heap text with printf-style appends (the usage report and the
// hardware survey are assembled in one). Grows by half its capacity.
#pragma once

#include <cstdarg>

struct TextBuilder {
    char* buffer = nullptr;
    int used = 0;      // characters before the terminator
    int capacity = 0;
};

// A null text does nothing.
TextBuilder* TextBuilder_Append(TextBuilder* builder, const char* text);
void TextBuilder_AppendFormat(TextBuilder* builder, const char* format, va_list args);
void TextBuilder_Printf(TextBuilder* builder, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Makes room for need more characters.
void TextBuilder_Grow(TextBuilder* builder, int need);
// Frees the buffer and zeroes all three fields.
void TextBuilder_Free(TextBuilder* builder);
