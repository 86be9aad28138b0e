#include "engine/base/player_notice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/os/clock.h"

namespace {

struct Line {
    char text[512];
    int64_t shownMicros;  // the time it has been on the screen
    int64_t lastDrawn;    // the clock at the last frame that showed it
    bool drawn;           // a frame has shown it
};

// A frame counts for at most this much of a line's time: a line stays its
// seconds with frames fast or slow, but a frame that took longer (the game
// held by a box, a long load between rooms) does not use the line up unseen.
constexpr int64_t LongestFrameMicros = 1000000;

std::mutex guard;
Line lines[PLAYER_NOTICE_LINES];
int32_t count = 0;
int64_t (*noticeClock)() = OS_ClockMicros;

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
    lines[count].shownMicros = 0;
    lines[count].lastDrawn = 0;
    lines[count].drawn = false;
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
    const int64_t now = noticeClock();
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        Line& line = lines[i];
        if (line.drawn) line.shownMicros += std::clamp<int64_t>(now - line.lastDrawn, 0, LongestFrameMicros);
        line.lastDrawn = now;
        line.drawn = true;
        if (line.shownMicros < int64_t{PLAYER_NOTICE_SECONDS} * 1000000) lines[kept++] = line;
    }
    count = kept;
}

void PlayerNotice_Clear()
{
    std::lock_guard<std::mutex> lock(guard);
    count = 0;
}

void PlayerNotice_SetClock(int64_t (*micros)())
{
    std::lock_guard<std::mutex> lock(guard);
    noticeClock = micros ? micros : OS_ClockMicros;
}
