// The legacy sound system, used by archives whose options leave the new-audio
// flag clear: one OpenAL buffer and four sources per sound, MP3 music through
// the media control interface (not available here), volume fades per frame.
#pragma once

#include <cstdint>

bool Sound_Init(const uint8_t* chunk, uint32_t size, uint8_t* archive);
bool Wave_Init(const uint8_t* chunk, uint32_t size, uint8_t* archive);
void Sound_ClearAll();
bool Sound_PrepareAll();
void Sound_FreeAll();
int32_t Sound_Count();
bool Sound_Exists(int32_t index);
const char* Sound_GetName(int32_t index);
int32_t Sound_FindByName(const char* name);
// The legacy hardware's per-frame fades.
void LegacySound_Tick();

// What the sound_* built-ins do for a legacy sound (false: no such sound).
bool LegacySound_Play(int32_t index, bool loop);
bool LegacySound_Stop(int32_t index);
bool LegacySound_IsPlaying(int32_t index);
bool LegacySound_SetVolume(int32_t index, double volume, int32_t milliseconds, bool store);
void LegacySound_StopAll();
void Sound_SetMasterVolume(float volume);
