#include "engine/services/text_services.h"

#include "engine/base/timing.h"
#include "engine/builtins/utf8.h"
#include "engine/world/archive.h"

namespace {
// The archive's header says which text format the game was made with.
bool NewTextFormat() { return GameHeader && GameHeaderSize > 13 && GameHeader[13] > 1; }
}  // namespace

void Support_Sleep(int64_t microseconds) { Timing_SleepMicros(microseconds); }

bool Platform_IsBigEndian() { return false; }

int32_t String_HashToNewline(char* text)
{
    if (!text) return 0;
    if (NewTextFormat()) return Utf8_Length(text);
    return String_RewriteHashToNewline(text);
}

int32_t String_RewriteHashToNewline(char* text)
{
    const char* read = text;
    char* write = text;
    char* lastWritten = nullptr;  // the last character written, for "\#"
    int32_t count = 0;
    while (*read) {
        const char* start = read;
        uint32_t c = Utf8_ReadChar(&read);
        if (c == '#' && lastWritten && *lastWritten == '\\') {
            *lastWritten = '#';
            continue;
        }
        lastWritten = write;
        if (c == '#') {
            *write++ = '\r';
        } else if (Utf8_CharSize(c) <= read - write) {
            Utf8_WriteChar(&write, c);
        } else {
            // A sequence cut short by the text's end decodes to a character
            // that takes more bytes than it had: where the "\#" rewrites
            // before it have not left it the room, written it would run past
            // the text, so its own bytes stay.
            while (start < read) *write++ = *start++;
        }
        ++count;
    }
    *write = 0;
    return count;
}
