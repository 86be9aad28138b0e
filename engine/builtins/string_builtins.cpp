#include "engine/builtins/string_builtins.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <string>

#include "engine/builtins/utf8.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_text.h"

namespace {

// The text argument, "" when it is missing (an object, or a wrong kind after
// the getter's report).
const char* TextArg(RValue* args, int index)
{
    const char* text = VTGS(args, index);
    return text != nullptr ? text : "";
}

void SetText(RValue& result, const char* text, size_t length)
{
    std::string copy(text, length);
    Value_SetString(&result, copy.c_str());
}

void SetText(RValue& result, const std::string& text) { Value_SetString(&result, text.c_str()); }

// --- conversion and formatting ---------------------------------------------

// The number rule of the text form, without the growable buffer: whole
// values as integers, others with two decimals.
void SetRealText(RValue& result, double d)
{
    char text[512];
    char* end;
    int64_t whole = Real_TruncateToInt64(d);
    if (static_cast<double>(whole) == d)
        end = std::to_chars(text, text + sizeof text - 1, whole).ptr;
    else
        end = std::to_chars(text, text + sizeof text - 1, d, std::chars_format::fixed, 2).ptr;
    *end = 0;
    Value_SetString(&result, text);
}

void StringOf(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    RValue* v = &args[0];
    if (v->kind == VALUE_REAL && !std::isnan(v->real)) {
        SetRealText(result, v->real);
        return;
    }
    if (Value_Kind(v) == VALUE_STRING && v->str != nullptr && v->str->text != nullptr) {
        // The same text: share the payload instead of copying it.
        Value_CopyReference(&result, v);
        return;
    }
    char* text = Math_ValueToText(v);
    Value_SetString(&result, text);
    Mem_Free(text);
}

void StringFormat(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (args[0].kind == VALUE_STRING) {
        Value_CopyReference(&result, &args[0]);
        return;
    }
    double value = VTGR(args, 0);
    int32_t total = VTGI32(args, 1);
    int32_t decimals = VTGI32(args, 2);
    // A negative width pads on the right, as the C library reads a minus
    // flag. A negative precision would make a malformed format: no decimals.
    // The printed text holds at most 255 characters.
    int64_t width = static_cast<int64_t>(total) + decimals;
    if (width < -255) width = -255;
    if (width > 255) width = 255;
    if (decimals < 0) decimals = 0;
    if (decimals > 255) decimals = 255;
    char text[256];
    std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), value);
    Value_SetString(&result, text);
}

void Chr(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t code = VTGI32(args, 0);
    char text[4] = {};
    if (code < 0) {
        text[0] = static_cast<char>(code & 0x7F);
    } else {
        char* cursor = text;
        Utf8_WriteChar(&cursor, static_cast<uint32_t>(code));
    }
    Value_SetString(&result, text);
}

void AnsiChar(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    char text[2] = {static_cast<char>(VTGI32(args, 0) & 0xFF), 0};
    Value_SetString(&result, text);
}

void Ord(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Utf8_Decode(TextArg(args, 0)));
}

// --- length, search and access ---------------------------------------------

void StringLength(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Utf8_Length(TextArg(args, 0)));
}

void StringByteLength(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(static_cast<double>(std::strlen(TextArg(args, 0))));
}

void StringPos(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* pattern = TextArg(args, 0);
    result = Value_Real(Utf8_Pos(pattern, TextArg(args, 1)) + 1);
}

void StringCopy(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = TextArg(args, 0);
    int32_t index = VTGI32(args, 1);
    int32_t count = VTGI32(args, 2);
    const char* from = Utf8_Skip(text, index < 1 ? 0 : index - 1);
    const char* to = Utf8_Skip(from, count < 0 ? 0 : count);
    SetText(result, from, static_cast<size_t>(to - from));
}

void StringCharAt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = TextArg(args, 0);
    int32_t index = VTGI32(args, 1);
    const char* at = Utf8_Skip(text, index < 1 ? 0 : index - 1);
    SetText(result, at, static_cast<size_t>(Utf8_SeqLength(at) * (*at != 0)));
}

void StringOrdAt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = TextArg(args, 0);
    int32_t index = VTGI32(args, 1);
    const char* at = Utf8_Skip(text, index < 1 ? 0 : index - 1);
    result = Value_Real(*at == 0 ? -1.0 : static_cast<double>(Utf8_Decode(at)));
}

void StringByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = TextArg(args, 0);
    int32_t index = VTGI32(args, 1);
    size_t length = std::strlen(text);
    if (length == 0) {
        result = Value_Real(0.0);
        return;
    }
    int64_t i = static_cast<int64_t>(index) - 1;
    if (i < 0) i = 0;
    if (i > static_cast<int64_t>(length) - 1) i = static_cast<int64_t>(length) - 1;
    result = Value_Real(static_cast<int8_t>(text[i]));
}

void StringSetByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    std::string text = TextArg(args, 0);
    int32_t index = VTGI32(args, 1);
    int32_t byte = VTGI32(args, 2);
    int64_t i = static_cast<int64_t>(index) - 1;
    if (i < 0 || i >= static_cast<int64_t>(text.size())) {
        Error_ReportRuntime("string_set_byte_at : index beyond end of string", false);
    } else {
        text[static_cast<size_t>(i)] = static_cast<char>(byte & 0xFF);
    }
    // A zero byte ends the text there, as the C text it becomes.
    SetText(result, text.c_str(), std::strlen(text.c_str()));
}

// --- editing ------------------------------------------------------------------

void StringDelete(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = TextArg(args, 0);
    int32_t index = VTGI32(args, 1);
    int32_t count = VTGI32(args, 2);
    int64_t b = static_cast<int64_t>(index) - 1;
    int n = Utf8_Length(text);
    if (b < 0 || b >= n || count <= 0) {
        Value_SetString(&result, text);
        return;
    }
    const char* cutStart = Utf8_Skip(text, static_cast<int>(b));
    const char* cutEnd = Utf8_Skip(cutStart, count);
    std::string out(text, static_cast<size_t>(cutStart - text));
    out += cutEnd;
    SetText(result, out);
}

void StringInsert(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* insert = TextArg(args, 0);
    const char* text = TextArg(args, 1);
    int32_t index = VTGI32(args, 2);
    int n = Utf8_Length(text);
    int64_t p = static_cast<int64_t>(index) - 1;
    if (p < 0) p = 0;
    if (p > n) p = n;
    const char* split = Utf8_Skip(text, static_cast<int>(p));
    std::string out(text, static_cast<size_t>(split - text));
    out += insert;
    out += split;
    SetText(result, out);
}

// The user's locale decides which characters are letters and their other
// case; the process locale itself is left alone.
locale_t UserCtypeLocale()
{
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0)) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

void ConvertCase(RValue& result, RValue* args, bool upper)
{
    const char* text = TextArg(args, 0);
    locale_t locale = UserCtypeLocale();
    std::string out;
    out.reserve(std::strlen(text));
    char buffer[4];
    for (const char* p = text; *p != 0;) {
        wint_t c = static_cast<wint_t>(Utf8_ReadChar(&p));
        if (upper ? iswlower_l(c, locale) : iswupper_l(c, locale)) c = upper ? towupper_l(c, locale) : towlower_l(c, locale);
        char* cursor = buffer;
        Utf8_WriteChar(&cursor, static_cast<uint32_t>(c));
        out.append(buffer, static_cast<size_t>(cursor - buffer));
    }
    SetText(result, out);
}

void StringLower(RValue& result, CInstance*, CInstance*, int, RValue* args) { ConvertCase(result, args, false); }
void StringUpper(RValue& result, CInstance*, CInstance*, int, RValue* args) { ConvertCase(result, args, true); }

void StringRepeat(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = TextArg(args, 0);
    int32_t count = VTGI32(args, 1);
    std::string out;
    if (count > 0) {
        out.reserve(std::strlen(text) * static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) out += text;
    }
    SetText(result, out);
}

template <bool Letters, bool Digits>
void Filter(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = TextArg(args, 0);
    std::string out;
    // Only ASCII characters can pass, and no byte of a longer character is
    // ASCII, so bytes can be tested one by one.
    for (const char* p = text; *p != 0; ++p) {
        char c = *p;
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool digit = c >= '0' && c <= '9';
        if ((Letters && letter) || (Digits && digit)) out += c;
    }
    SetText(result, out);
}

void Replace(RValue& result, RValue* args, bool all)
{
    const char* text = TextArg(args, 0);
    const char* pattern = TextArg(args, 1);
    const char* replacement = TextArg(args, 2);
    size_t patternBytes = std::strlen(pattern);
    std::string out;
    const char* rest = text;
    while (*rest != 0) {
        const char* match = patternBytes == 0 ? nullptr : Utf8_Find(rest, pattern);
        if (match == nullptr) break;
        out.append(rest, static_cast<size_t>(match - rest));
        out += replacement;
        rest = Utf8_Skip(match, Utf8_Length(pattern));
        if (!all) break;
    }
    out += rest;
    SetText(result, out);
}

void StringReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, false); }
void StringReplaceAll(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, true); }

void StringCount(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* pattern = TextArg(args, 0);
    const char* text = TextArg(args, 1);
    const char* end = text + std::strlen(text);
    int count = 0;
    // Each search starts one byte after the previous match began, so
    // overlapping occurrences count.
    for (const char* start = text; start < end;) {
        const char* match = Utf8_Find(start, pattern);
        if (match == nullptr) break;
        ++count;
        start = match + 1;
    }
    result = Value_Real(count);
}

void StringHashToNewline(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    char* owned = nullptr;
    const char* text;
    if (Value_Kind(&args[0]) == VALUE_STRING) {
        text = Value_StringText(&args[0]);
    } else {
        owned = Math_ValueToText(&args[0]);
        text = owned;
    }
    std::string out;
    char previous = 0;
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '#' && previous != '\\') {
            out += "\r\n";
        } else {
            out += *p;
        }
        previous = *p;
    }
    Mem_Free(owned);
    SetText(result, out);
}

const BuiltinRow kRows[] = {
    {"string", StringOf, 1, 0},
    {"string_format", StringFormat, 3, 0},
    {"chr", Chr, 1, 0},
    {"ansi_char", AnsiChar, 1, 0},
    {"ord", Ord, 1, 0},
    {"string_length", StringLength, 1, 0},
    {"string_pos", StringPos, 2, 0},
    {"string_copy", StringCopy, 3, 0},
    {"string_char_at", StringCharAt, 2, 0},
    {"string_ord_at", StringOrdAt, 2, 0},
    {"string_byte_length", StringByteLength, 1, 0},
    {"string_byte_at", StringByteAt, 2, 0},
    {"string_set_byte_at", StringSetByteAt, 3, 0},
    {"string_delete", StringDelete, 3, 0},
    {"string_insert", StringInsert, 3, 0},
    {"string_lower", StringLower, 1, 0},
    {"string_upper", StringUpper, 1, 0},
    {"string_repeat", StringRepeat, 2, 0},
    {"string_letters", Filter<true, false>, 1, 0},
    {"string_digits", Filter<false, true>, 1, 0},
    {"string_lettersdigits", Filter<true, true>, 1, 0},
    {"string_replace", StringReplace, 3, 0},
    {"string_replace_all", StringReplaceAll, 3, 0},
    {"string_count", StringCount, 2, 0},
    {"string_hash_to_newline", StringHashToNewline, 1, 0},
};

}  // namespace

char* Math_ValueToText(RValue* value)
{
    char* start = nullptr;
    char* cursor = nullptr;
    int capacity = 0;
    Value_AppendText(&cursor, &start, &capacity, value);
    if (start == nullptr) {
        start = static_cast<char*>(Mem_Alloc(1));
        start[0] = 0;
    }
    return start;
}

BuiltinRowSet StringBuiltins_Rows()
{
    return BuiltinRows_Of(kRows);
}
