// The legacy sound system, used by archives whose options leave the new-audio
// flag clear: one OpenAL buffer and four sources per sound, MP3 music through
// the media control interface (our own, over libmpg123), volume fades per frame.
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
// Sounds added from files a script names (save area, then program folder).
// Sound_Add keeps the slot even when the file cannot be read (-1 then).
int32_t Sound_Add(const char* path, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* path, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
int32_t LegacySound_GetKind(int32_t index);  // -1 when missing
bool LegacySound_GetPreload(int32_t index);
// Gives the sound's hardware slot back; it is prepared again when next used.
void LegacySound_Discard(int32_t index);
void LegacySound_Restore(int32_t index);
// After each OpenAL or freealut call of the hardware: prints the pending
// errors ("AL Error : ...", "ALUT Error : ..."); the operation goes on.
void SoundHardware_SayErrors();
// The legacy hardware's per-frame fades.
void LegacySound_Tick();
// Hardware table slots in use (prepared sounds, and released ones still playing).
int32_t LegacySound_HardwareSlotsInUse();

// The sound's hardware slot, prepared first when it has none (-1: none, or
// no such sound).
int32_t LegacySound_GetHandle(int32_t index);
// What the sound_* built-ins do for a legacy sound (false: no such sound).
bool LegacySound_Play(int32_t index, bool loop);
bool LegacySound_Stop(int32_t index);
bool LegacySound_IsPlaying(int32_t index);
bool LegacySound_SetVolume(int32_t index, double volume, int32_t milliseconds, bool store);
void LegacySound_StopAll();
void Sound_SetMasterVolume(float volume);
// What a new hardware object starts with: master and music volume 1, no music
// fade under way, no music file.
void LegacySound_ResetHardwareState();
