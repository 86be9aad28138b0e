// The media control interface the CD and MP3 functions talk to: a small
// command interpreter of our own. It plays MP3 files opened as the device
// type mpegvideo (libmpg123 decoding, streamed on an OpenAL source of its
// own); no CD drive exists here, so every cdaudio command fails as for a
// missing device and the CD functions answer as for a drive without a disc.
// Everything runs on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Error codes of the interpreter (0 is success); Mci_GetErrorString spells them out.
enum : uint32_t {
    MCI_ERROR_NO_DEVICE = 263,
    MCI_ERROR_UNKNOWN_COMMAND = 301,
    MCI_ERROR_BAD_PARAMETER = 302,
    MCI_ERROR_NOT_OPEN = 303,
    MCI_ERROR_ALIAS_IN_USE = 304,
    MCI_ERROR_FILE_NOT_FOUND = 305,
    MCI_ERROR_NOT_A_FILE = 306,
    MCI_ERROR_EMPTY_FILE = 307,
    MCI_ERROR_NOT_MP3 = 308,
    MCI_ERROR_NO_OUTPUT = 309,
    MCI_ERROR_OUT_OF_RANGE = 310,
    MCI_ERROR_UNKNOWN_TYPE = 311,
};

// Sends a command; the answer text (empty when there is none) goes to
// answer, cut to answerSize - 1 characters. Returns 0 on success, else an
// error code for Mci_GetErrorString.
//
// Commands of an mpegvideo device (keywords in any case; a name with blanks
// in double quotes):
//   open <file> [type mpegvideo] [alias <name>]   (a file ending .mp3 needs no type)
//   set <name> time format milliseconds|ms  /  set <name> seek exactly on|off
//   play <name> [repeat]      pause <name>      resume <name>      stop <name>
//   seek <name> to start|end|<milliseconds>
//   status <name> mode|length|position|volume  (mode: "playing", "paused", "stopped")
//   setaudio <name> volume to <0..1000>
//   close <name>|all
// Every command is done when it returns, so "wait" (refused on play, which
// returns at once) and "notify" (no window to notify) change nothing. A
// stopped device plays on from where it stopped, from the start once it had
// reached the end.
uint32_t Mci_SendString(const char* command, char* answer, size_t answerSize);
void Mci_GetErrorString(uint32_t error, char* text, size_t size);

// Keeps the playing devices' queues filled and notices the ones that ended
// (once a frame; every command to a device does it for that device too).
void Mci_Tick();
// Closes every open device (a script's "close all"). The MP3 music's alias
// number stays: it changes only as the music opens, stops and closes files.
void Mci_CloseAll();
// The audio output is about to close (a game ends): the devices give back
// its sources and stay open, keeping their modes and places; each takes a
// source of the next output when it is next used (a playing one at the next
// tick).
void Mci_ReleaseOutput();
// The number of the device open under the name, 0 when none is. Each open
// takes a number of its own, so a device closed and another opened under the
// same name have different numbers.
uint32_t Mci_GetDeviceID(const char* alias);
// Open devices (for the tests).
int32_t Mci_OpenCount();

// The commands sent, for the tests (the last 64).
const char* Mci_SentCommand(int32_t back);  // 0 = the last one; null when none
void Mci_ClearSent();

void CdAudio_Init();
bool CdAudio_IsPresent();
int32_t CdAudio_TrackCount();
bool CdAudio_IsPlaying();
bool CdAudio_IsPaused();
int32_t CdAudio_CurrentTrack();
int32_t CdAudio_Length();
int32_t CdAudio_TrackLength(int32_t track);
int32_t CdAudio_Position();
int32_t CdAudio_TrackPosition();
void CdAudio_Play(int32_t first, int32_t last);
void CdAudio_Stop();
void CdAudio_Pause();
void CdAudio_Resume();
void CdAudio_SetPosition(int32_t milliseconds);
void CdAudio_SetTrackPosition(int32_t milliseconds);
void CdAudio_OpenDoor();
void CdAudio_CloseDoor();

// MP3 music of the legacy system.
void Mp3_Open(const char* fileName, bool loop, float volume);
void Mp3_StopAndClose();
bool Mp3_IsActive();
bool Mp3_IsPlaying();
void Mp3_SetVolume(float volume);
// The alias number of the file opened last (0 when none is open).
int32_t Mp3_AliasNumber();
// The alias number a process starts with, 0, and no alias the music opened
// (for the tests, each of which starts as a new process would).
void Mp3_ResetAliasNumber();
