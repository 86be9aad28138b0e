// Base64 of RFC 4648 (alphabet "A-Za-z0-9+/", padding "=").
#pragma once

#include <cstddef>

// Writes the encoding of length bytes and a terminating zero; output holds
// 4 * ceil(length / 3) + 1 characters.
void Base64_Encode(const void* bytes, size_t length, char* output);

// Decodes text up to its first "=" or first character outside the alphabet
// (decoding never fails), writing at most capacity - 1 bytes; with terminate
// set and room left, a zero byte follows them. Returns the bytes written,
// without the terminator.
size_t Base64_Decode(const char* text, size_t capacity, unsigned char* output, bool terminate);
