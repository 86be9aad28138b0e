// Input recording and playback (-record <file>, -playback <file>): the whole
// step state, one 3034-byte frame per game step, no header.
#pragma once

#include <cstddef>
#include <cstdint>

struct KeyMouseState;

constexpr size_t INPUT_FRAME_SIZE = 3034;

// Opens the file the command line named (playback wins over recording); a
// name that cannot be used (none, a missing or unreadable file, anything but
// a regular file, the running game's own data file to record into) leaves
// both off, with a message: the live input stays on.
void IO_OpenRecordOrPlayback();
void IO_CloseRecordOrPlayback();
// True once IO_OpenRecordOrPlayback has opened a playback file, until it is
// called again; past the file's end the step state then only loses its
// edges each step. A playback file that could not be opened leaves it false.
bool InputPlaybackActive();
// True while a record or a playback file is open: from IO_OpenRecordOrPlayback
// opening one until it is closed (or a recording stops on a failed write).
// A file the options named that was refused leaves it false.
bool InputRecordOrPlaybackOpen();
// Writes StepInput as one frame (nothing without a record file); the first
// write that fails ends the recording, with a message.
void IO_RecordFrame();
// Reads one frame into StepInput; past the end of the file nothing more is read.
void IO_PlaybackFrame();

// The frame layout.
void InputFrame_Encode(const KeyMouseState& state, uint8_t frame[INPUT_FRAME_SIZE]);
void InputFrame_Decode(const uint8_t frame[INPUT_FRAME_SIZE], KeyMouseState& state);
