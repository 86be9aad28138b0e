// The media control interface the CD and MP3 functions talk to. No CD drive
// and no MP3 player exist here: every command fails as a missing device does,
// and the CD functions answer as for a drive without a disc.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t MCI_ERROR_NO_DEVICE = 263;

// Sends a command; the answer text (empty here) goes to answer. Returns 0 on
// success, else an error code for Mci_GetErrorString.
uint32_t Mci_SendString(const char* command, char* answer, size_t answerSize);
void Mci_GetErrorString(uint32_t error, char* text, size_t size);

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
