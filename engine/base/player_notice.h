// What the player must know, apart from the console's start-up chatter: a
// save kept aside, a save that failed, a recording that cannot be written.
// Each line goes to standard error at once and is shown in the game's window
// (the overlay draws it over the game's own picture) for some seconds of the
// frames after.
#pragma once

#include <cstdint>

// Lines kept for the window at once; an older one gives way to a newer.
constexpr int32_t PLAYER_NOTICE_LINES = 4;
// Seconds a line stays on the screen, counted from the first frame that
// shows it: long enough for a player to read two or three lines of it.
constexpr int32_t PLAYER_NOTICE_SECONDS = 15;

// One line (a trailing line end is dropped). Safe from any thread.
void PlayerNotice_Post(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies the lines still to be shown, oldest first; their count.
int32_t PlayerNotice_Lines(char lines[PLAYER_NOTICE_LINES][512]);
// A frame has been drawn with the lines on it: the lines whose seconds are
// over are dropped.
void PlayerNotice_FrameDrawn();
void PlayerNotice_Clear();
// The clock the seconds are read from, in microseconds (tests); null gives
// back the system's monotonic clock.
void PlayerNotice_SetClock(int64_t (*micros)());
