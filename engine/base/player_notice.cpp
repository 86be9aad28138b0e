#include "engine/base/player_notice.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct Line {
    char text[512];
    int32_t framesLeft;
};

std::mutex guard;
Line lines[PLAYER_NOTICE_LINES];
int32_t count = 0;

}  // namespace

void PlayerNotice_Post(const char* format, ...)
{
    if (!format) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = '\0';
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::lock_guard<std::mutex> lock(guard);
    if (count == PLAYER_NOTICE_LINES) {
        std::memmove(&lines[0], &lines[1], sizeof(Line) * (PLAYER_NOTICE_LINES - 1));
        --count;
    }
    std::memcpy(lines[count].text, text, length + 1);
    lines[count].framesLeft = PLAYER_NOTICE_FRAMES;
    ++count;
}

int32_t PlayerNotice_Lines(char out[PLAYER_NOTICE_LINES][512])
{
    std::lock_guard<std::mutex> lock(guard);
    for (int32_t i = 0; i < count; ++i) std::memcpy(out[i], lines[i].text, sizeof lines[i].text);
    return count;
}

void PlayerNotice_FrameDrawn()
{
    std::lock_guard<std::mutex> lock(guard);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (--lines[i].framesLeft > 0) lines[kept++] = lines[i];
    count = kept;
}

void PlayerNotice_Clear()
{
    std::lock_guard<std::mutex> lock(guard);
    count = 0;
}
