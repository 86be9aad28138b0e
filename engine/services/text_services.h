// Small platform services: a sleep in microseconds, the byte order, and the
// older text format's '#' line breaks.
#pragma once

#include <cstdint>

void Support_Sleep(int64_t microseconds);
// False here; byte swaps between buffers and vertex buffers depend on it.
bool Platform_IsBigEndian();
// In games of the older text format a '#' is a line break and "\#" a literal
// '#': rewrites the text in place and answers its number of characters. With
// the newer format the text is left as it is. 0 for a null text.
int32_t String_HashToNewline(char* text);
// The rewrite itself, whatever the text format (text drawing decides by the
// layers mode instead); a text that is not null.
int32_t String_RewriteHashToNewline(char* text);
