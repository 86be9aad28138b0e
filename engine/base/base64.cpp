#include "engine/base/base64.h"

#include <cstdint>
#include <cstring>

// The terminating zero is the 65th entry: the decoder's reverse search finds
// it for the zero characters that pad a final partial group.
static const char ALPHABET[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void Base64_Encode(const void* bytes, size_t length, char* output)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    char* out = output;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        *out++ = ALPHABET[(group >> 18) & 63];
        *out++ = ALPHABET[(group >> 12) & 63];
        *out++ = ALPHABET[(group >> 6) & 63];
        *out++ = ALPHABET[group & 63];
    }
    const size_t rest = length - i;
    if (rest > 0) {
        const uint32_t group = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        *out++ = ALPHABET[(group >> 18) & 63];
        *out++ = ALPHABET[(group >> 12) & 63];
        *out++ = rest == 2 ? ALPHABET[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = 0;
}

static uint8_t AlphabetIndex(char c)
{
    for (int i = 64; i >= 0; --i)
        if (ALPHABET[i] == c) return uint8_t(i);
    return 255;
}

// Letters and digits of the C locale, whatever locale the process runs in.
static bool InAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

size_t Base64_Decode(const char* text, size_t capacity, unsigned char* output, bool terminate)
{
    const size_t limit = capacity > 0 ? capacity - 1 : 0;
    size_t written = 0;
    auto emit = [&](uint8_t byte) {
        if (written < limit) output[written++] = byte;
    };
    auto decodeGroup = [&](const char* group, int bytesWanted) {
        const uint8_t i0 = AlphabetIndex(group[0]), i1 = AlphabetIndex(group[1]);
        const uint8_t i2 = AlphabetIndex(group[2]), i3 = AlphabetIndex(group[3]);
        const uint8_t b[3] = {
            uint8_t((i0 << 2) | ((i1 >> 4) & 3)),
            uint8_t(((i2 >> 2) & 15) ^ (i1 << 4)),
            uint8_t((i2 << 6) + i3),
        };
        for (int k = 0; k < bytesWanted; ++k) emit(b[k]);
    };

    char group[4];
    int filled = 0;
    const size_t length = text ? std::strlen(text) : 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '=' || !InAlphabet(c)) break;
        group[filled++] = c;
        if (filled == 4) {
            decodeGroup(group, 3);
            filled = 0;
        }
    }
    if (filled > 0) {
        for (int k = filled; k < 4; ++k) group[k] = 0;
        decodeGroup(group, filled - 1);
    }
    if (terminate && written < capacity) output[written] = 0;
    return written;
}
