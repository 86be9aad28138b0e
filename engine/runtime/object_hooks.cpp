#include "engine/runtime/object_hooks.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

ObjectHook_ToNumberFn ObjectHook_ToNumber = ObjectHook_DefaultToNumber;
ObjectHook_AppendTextFn ObjectHook_AppendText = nullptr;
ObjectHooks Object_Hooks = {};

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

static double ParseNumberLiteral(const char* text)
{
    const char* p = text;
    while (IsSpace(*p)) p++;
    const char* end = p + std::strlen(p);
    while (end > p && IsSpace(end[-1])) end--;
    if (p == end) return 0.0;
    size_t n = static_cast<size_t>(end - p);

    if (n > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        double value = 0.0;
        for (const char* q = p + 2; q < end; q++) {
            if (!std::isxdigit(static_cast<unsigned char>(*q))) return NAN;
            int digit = std::isdigit(static_cast<unsigned char>(*q)) ? *q - '0' : (std::tolower(*q) - 'a' + 10);
            value = value * 16.0 + digit;
        }
        return value;
    }

    const char* q = p;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (static_cast<size_t>(end - q) == 8 && std::strncmp(q, "Infinity", 8) == 0) return negative ? -INFINITY : INFINITY;

    // Decimal literal: digits, optional fraction, optional exponent; at least
    // one digit in the mantissa.
    int digits = 0;
    while (q < end && std::isdigit(static_cast<unsigned char>(*q))) { q++; digits++; }
    if (q < end && *q == '.') {
        q++;
        while (q < end && std::isdigit(static_cast<unsigned char>(*q))) { q++; digits++; }
    }
    if (digits == 0) return NAN;
    if (q < end && (*q == 'e' || *q == 'E')) {
        q++;
        if (q < end && (*q == '+' || *q == '-')) q++;
        int exponentDigits = 0;
        while (q < end && std::isdigit(static_cast<unsigned char>(*q))) { q++; exponentDigits++; }
        if (exponentDigits == 0) return NAN;
    }
    if (q != end) return NAN;
    return std::strtod(p, nullptr);
}

int ObjectHook_DefaultToNumber(RValue* result, const RValue* value)
{
    double d = NAN;
    if (Value_Kind(value) == VALUE_STRING) d = ParseNumberLiteral(Value_StringText(value));
    *result = Value_Real(d);
    return 0;
}
