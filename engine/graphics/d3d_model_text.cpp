// The .d3d model text: a line "100", a line with the command count, then one
// line per command (its kind and ten values). Lines end at LF, CR or NUL, so
// files written on either platform and the NUL-separated buffer form read
// alike.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/graphics/d3d_models.h"
#include "engine/services/buffer_table.h"
#include "engine/services/file_io.h"

namespace {

struct LineReader {
    const char* at;
    const char* end;

    // The next non-empty line, or false at the end of the data.
    bool Next(const char** start, const char** stop)
    {
        while (at < end) {
            const char* s = at;
            while (at < end && *at != '\n' && *at != '\r' && *at != '\0') ++at;
            const char* e = at;
            if (at < end) ++at;
            if (e > s) {
                *start = s;
                *stop = e;
                return true;
            }
        }
        return false;
    }
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A field as scanf's %d reads it; false when the text holds none.
bool ReadInt(const char** p, const char* end, int64_t* out)
{
    const char* s = *p;
    while (s < end && IsSpace(*s)) ++s;
    if (s < end && *s == '+') ++s;
    auto [next, ec] = std::from_chars(s, end, *out);
    if (ec == std::errc::result_out_of_range) {
        // scanf saturates; so does this.
        *out = (s < end && *s == '-') ? INT32_MIN : INT32_MAX;
        while (next < end && (*next == '-' || (*next >= '0' && *next <= '9'))) ++next;
    } else if (ec != std::errc()) {
        return false;
    }
    *p = next;
    return true;
}

// scanf takes an exponent mark with no digits after it ("1e", "1e+") as
// part of the number it read, so the next field starts after it.
const char* SkipDanglingExponent(const char* at, const char* end, char mark)
{
    if (at >= end || (*at != mark && *at != mark - 'a' + 'A')) return at;
    const char* after = at + 1;
    if (after < end && (*after == '+' || *after == '-')) ++after;
    return after < end && *after >= '0' && *after <= '9' ? at : after;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// scanf's %f also reads C's hexadecimal form ("0x1A", "-0x1.8p3"): the text
// after the sign and the "0x" prefix, when hexadecimal digits follow it.
// False when the text is no such number (a lone "0x" reads as 0 then).
bool ReadHexFloat(const char* s, const char* end, float* out, const char** next)
{
    const char* digits = s;
    const bool negative = digits < end && *digits == '-';
    if (digits < end && (*digits == '-' || *digits == '+')) ++digits;
    if (end - digits < 3 || digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X')) return false;
    digits += 2;
    if (!(IsHexDigit(digits[0]) || (digits[0] == '.' && digits + 1 < end && IsHexDigit(digits[1])))) return false;
    float f = 0;
    auto [stop, ec] = std::from_chars(digits, end, f, std::chars_format::hex);
    if (ec == std::errc::result_out_of_range) {
        double d = 0;
        std::from_chars(digits, end, d, std::chars_format::hex);
        f = std::fabs(d) < 1.0 ? 0.0f : INFINITY;
    } else if (ec != std::errc()) {
        return false;
    }
    *out = negative ? -f : f;
    *next = SkipDanglingExponent(stop, end, 'p');
    return true;
}

bool ReadFloat(const char** p, const char* end, float* out)
{
    const char* s = *p;
    while (s < end && IsSpace(*s)) ++s;
    if (ReadHexFloat(s, end, out, p)) return true;
    if (s < end && *s == '+' && s + 1 < end && *(s + 1) != '-') ++s;
    auto [next, ec] = std::from_chars(s, end, *out);
    if (ec == std::errc::result_out_of_range) {
        // Out of range: scanf gives infinity or zero with the sign of the text.
        const bool negative = *s == '-';
        double d = 0;
        std::from_chars(s, end, d);
        *out = std::fabs(d) < 1.0 ? (negative ? -0.0f : 0.0f) : (negative ? -INFINITY : INFINITY);
    } else if (ec != std::errc()) {
        return false;
    }
    *p = SkipDanglingExponent(next, end, 'e');
    return true;
}

// A float read into an integer slot: truncated toward zero, saturated, NaN 0.
int32_t ToIntegerSlot(float f)
{
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

int32_t ClampCount(int64_t n)
{
    return n > INT32_MAX ? INT32_MAX : n < 0 ? 0 : static_cast<int32_t>(n);
}

void AppendLine(char** text, size_t* length, size_t* capacity, const char* line, size_t n)
{
    if (*length + n + 1 > *capacity) {
        size_t grown = *capacity ? *capacity * 2 : 4096;
        while (grown < *length + n + 1) grown *= 2;
        *text = static_cast<char*>(*text ? MemoryManager_ResizeBlock(*text, grown, __FILE__, __LINE__)
                                         : KW_ALLOC(grown));
        *capacity = grown;
    }
    std::memcpy(*text + *length, line, n);
    *length += n;
    (*text)[*length] = 0;
}

// One command line in the given layout (field width 10 for files, none for buffers).
int FormatCommand(char* line, size_t size, const ModelCommand& c, bool file, const char* lineEnd)
{
    int n = std::snprintf(line, size, "%d", c.kind);
    for (int32_t slot = 0; slot < 10; ++slot) {
        const double v = ModelCommand_IsIntegerSlot(c.kind, slot) ? double(c.value[slot].i) : double(c.value[slot].f);
        n += std::snprintf(line + n, size - size_t(n), file ? " %10.4f" : " %.4f", v);
        if (size_t(n) >= size) return int(size) - 1;
    }
    n += std::snprintf(line + n, size - size_t(n), "%s", lineEnd);
    return size_t(n) >= size ? int(size) - 1 : n;
}

}  // namespace

bool ModelCommand_IsIntegerSlot(int32_t kind, int32_t slot)
{
    switch (kind) {
    case 3: return slot == 3;
    case 5: return slot == 5;
    case 7: return slot == 6;
    case 9: return slot == 8;
    case 11:
    case 12: return slot == 8 || slot == 9;
    case 13: return slot == 8;
    default: return false;
    }
}

bool Model3D_LoadText(Model3D* model, const char* text, uint32_t length)
{
    Model3D_Clear(model);
    if (!text || length == 0) return false;
    LineReader reader{text, text + length};
    const char* s;
    const char* e;
    if (!reader.Next(&s, &e) || e - s != 3 || std::memcmp(s, "100", 3) != 0) return false;
    if (!reader.Next(&s, &e)) return true;
    int64_t count = 0;
    if (!ReadInt(&s, e, &count)) count = 0;
    // Values a line leaves out keep those of the line before.
    int64_t kind = 0;
    float values[10] = {};
    for (int32_t n = ClampCount(count); n > 0 && reader.Next(&s, &e); --n) {
        const char* p = s;
        if (ReadInt(&p, e, &kind))
            for (float& v : values)
                if (!ReadFloat(&p, e, &v)) break;
        ModelValue slots[10];
        const auto k = static_cast<int32_t>(kind < INT32_MIN ? INT32_MIN : kind > INT32_MAX ? INT32_MAX : kind);
        for (int32_t slot = 0; slot < 10; ++slot) {
            if (ModelCommand_IsIntegerSlot(k, slot)) slots[slot].i = ToIntegerSlot(values[slot]);
            else slots[slot].f = values[slot];
        }
        Model3D_AddCommand(model, k, slots);
    }
    return true;
}

bool Model3D_LoadFile(Model3D* model, const char* path)
{
    Model3D_Clear(model);
    uint32_t size = 0;
    char* text = path && *path ? File_ReadWhole(path, &size) : nullptr;
    if (!text) return false;
    const bool ok = Model3D_LoadText(model, text, size);
    KW_FREE(text);
    return ok;
}

bool Model3D_LoadBuffer(Model3D* model, int32_t index)
{
    Model3D_Clear(model);
    Buffer* buffer = Buffer_Get(index);
    if (!buffer || !buffer->data || buffer->size <= 0) return false;
    return Model3D_LoadText(model, reinterpret_cast<const char*>(buffer->data), static_cast<uint32_t>(buffer->size));
}

char* Model3D_SaveText(const Model3D* model, uint32_t* length)
{
    char* text = nullptr;
    size_t used = 0, capacity = 0;
    char line[1024];
    int n = std::snprintf(line, sizeof line, "100\r\n%d\r\n", model->count);
    AppendLine(&text, &used, &capacity, line, size_t(n));
    for (int32_t i = 0; i < model->count; ++i) {
        n = FormatCommand(line, sizeof line, *model->commands[i], true, "\r\n");
        AppendLine(&text, &used, &capacity, line, size_t(n));
    }
    *length = static_cast<uint32_t>(used);
    return text;
}

bool Model3D_SaveFile(const Model3D* model, const char* path)
{
    if (!path || !*path || File_WriteHeldBack(path)) return false;
    FILE* file = File_OpenUtf8(path, "wb");
    if (!file) return false;
    uint32_t length = 0;
    char* text = Model3D_SaveText(model, &length);
    const bool ok = std::fwrite(text, 1, length, file) == length;
    KW_FREE(text);
    return std::fclose(file) == 0 && ok;
}

bool Model3D_SaveBuffer(const Model3D* model, int32_t index)
{
    Buffer* buffer = Buffer_Get(index);
    if (!buffer) return false;
    char line[1024];
    std::snprintf(line, sizeof line, "%d\n", 100);
    buffer->WriteString(line);
    std::snprintf(line, sizeof line, "%d\n", model->count);
    buffer->WriteString(line);
    for (int32_t i = 0; i < model->count; ++i) {
        FormatCommand(line, sizeof line, *model->commands[i], false, "\n");
        buffer->WriteString(line);
    }
    buffer->Seek(0, 0);
    return true;
}
