#include "engine/builtins/utf8.h"

#include <cwctype>

int Utf8_SeqLength(const char* p)
{
    uint8_t lead = static_cast<uint8_t>(p[0]);
    if (lead < 0x80) return 1;
    int want = (lead & 0x20) ? 3 : 2;
    // A NUL inside the sequence ends the text there.
    int n = 1;
    while (n < want && p[n] != 0) ++n;
    return n;
}

uint32_t Utf8_Decode(const char* p)
{
    uint8_t lead = static_cast<uint8_t>(p[0]);
    if (lead < 0x80) return lead;
    uint8_t b1 = static_cast<uint8_t>(p[1]);
    if ((lead & 0x20) == 0) return static_cast<uint32_t>(((lead & 0x1F) << 6) | (b1 & 0x3F));
    // Mend: a three-byte lead just before the text's end would read past it.
    uint8_t b2 = b1 != 0 ? static_cast<uint8_t>(p[2]) : 0;
    return static_cast<uint16_t>(((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

uint32_t Utf8_ReadChar(const char** cursor)
{
    const char* p = *cursor;
    uint32_t cp = Utf8_Decode(p);
    if (*p != 0) *cursor = p + Utf8_SeqLength(p);
    return cp;
}

int Utf8_CharSize(uint32_t codePoint)
{
    codePoint &= 0xFFFF;
    if (codePoint < 0x80) return 1;
    if (codePoint < 0x800) return 2;
    return 3;
}

void Utf8_WriteChar(char** cursor, uint32_t codePoint)
{
    codePoint &= 0xFFFF;
    uint8_t* p = reinterpret_cast<uint8_t*>(*cursor);
    if (codePoint < 0x80) {
        *p++ = static_cast<uint8_t>(codePoint);
    } else if (codePoint < 0x800) {
        *p++ = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
        *p++ = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    } else {
        *p++ = static_cast<uint8_t>(0xE0 | ((codePoint >> 12) & 0x0F));
        *p++ = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
        *p++ = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    }
    *cursor = reinterpret_cast<char*>(p);
}

int Utf8_Length(const char* text)
{
    if (text == nullptr) return 0;
    int n = 0;
    while (*text != 0) {
        text += Utf8_SeqLength(text);
        ++n;
    }
    return n;
}

const char* Utf8_Skip(const char* text, int count)
{
    while (count > 0 && *text != 0) {
        text += Utf8_SeqLength(text);
        --count;
    }
    return text;
}

int Utf8_CompareNoCase(const char* a, const char* b)
{
    while (*a != 0 && *b != 0) {
        uint32_t ca = Utf8_Decode(a);
        uint32_t cb = Utf8_Decode(b);
        if (std::towlower(static_cast<wint_t>(ca)) != std::towlower(static_cast<wint_t>(cb))) break;
        a += Utf8_SeqLength(a);
        b += Utf8_SeqLength(b);
    }
    return static_cast<int>(Utf8_Decode(a)) - static_cast<int>(Utf8_Decode(b));
}

int Utf8_CompareN(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i) {
        uint32_t ca = Utf8_Decode(a);
        uint32_t cb = Utf8_Decode(b);
        if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0) break;
        a += Utf8_SeqLength(a);
        b += Utf8_SeqLength(b);
    }
    return 0;
}

const char* Utf8_Find(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr) return nullptr;
    int patternLength = Utf8_Length(pattern);
    for (const char* p = text; *p != 0; p += Utf8_SeqLength(p)) {
        if (Utf8_CompareN(p, pattern, patternLength) == 0) return p;
    }
    return nullptr;
}

const char* Utf8_FindLastOf(const char* text, int c1, int c2)
{
    if (text == nullptr) return nullptr;
    int32_t a = static_cast<int8_t>(c1);
    int32_t b = static_cast<int8_t>(c2);
    const char* last = nullptr;
    for (const char* p = text; *p != 0; p += Utf8_SeqLength(p)) {
        int32_t cp = static_cast<int32_t>(Utf8_Decode(p));
        if (cp == a || cp == b) last = p;
    }
    return last;
}

int Utf8_Pos(const char* pattern, const char* text)
{
    if (pattern == nullptr || text == nullptr || *pattern == 0 || *text == 0) return -1;
    int patternLength = Utf8_Length(pattern);
    int index = 0;
    for (const char* p = text; *p != 0; p += Utf8_SeqLength(p), ++index) {
        if (Utf8_CompareN(p, pattern, patternLength) == 0) return index;
    }
    return -1;
}
