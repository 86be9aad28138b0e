// Walking script text: UTF-8 with characters of one to three bytes (code
// points up to 0xFFFF). Decoding looks only at the lead byte, as script text
// has always been read, but never steps over the terminating NUL, so
// malformed or truncated text cannot make a walk leave its buffer.
#pragma once

#include <cstdint>

// The code point at p (no advance); a sequence cut short by the NUL reads its
// missing bytes as 0.
uint32_t Utf8_Decode(const char* p);
// The code point at the cursor; the cursor moves past it (never past the NUL).
uint32_t Utf8_ReadChar(const char** cursor);
inline uint32_t Utf8_ReadChar(char** cursor) { return Utf8_ReadChar(const_cast<const char**>(cursor)); }
// Writes the low 16 bits of the code point as 1..3 bytes; code 0 writes one
// zero byte. The cursor moves past what was written.
void Utf8_WriteChar(char** cursor, uint32_t codePoint);
// Bytes Utf8_WriteChar writes for the code point: 1, 2 or 3.
int Utf8_CharSize(uint32_t codePoint);
// Bytes of the character that starts at p (1 at the NUL; never past it).
int Utf8_SeqLength(const char* p);
// Number of characters (0 for null).
int Utf8_Length(const char* text);
// Pointer to the character with the 0-based index, or to the NUL when the
// text is shorter.
const char* Utf8_Skip(const char* text, int count);
// Difference of the raw code points where the walk stopped (0 when equal
// ignoring case, by the C library's lower-case conversion).
int Utf8_CompareNoCase(const char* a, const char* b);
// The same over raw code points and at most n characters.
int Utf8_CompareN(const char* a, const char* b, int n);
// First occurrence of the pattern, or null.
const char* Utf8_Find(const char* text, const char* pattern);
// Last character equal to c1 or c2 (the low 8 bits of each, sign-extended),
// or null; used for path separators.
const char* Utf8_FindLastOf(const char* text, int c1, int c2);
// 0-based character index of the first occurrence, -1 when none or when
// either text is missing or empty.
int Utf8_Pos(const char* pattern, const char* text);
