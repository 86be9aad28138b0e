// Start-up, frame hook and shutdown of the sound libraries and both sound
// systems, and the archive's sound chunks.
#include <AL/al.h>
#include <AL/alut.h>

#include "engine/assets/options.h"
#include "engine/audio/audio.h"
#include "engine/graphics/debug_overlay.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/legacy_sound.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/world/archive.h"
#include "engine/world/game_data.h"
#include "engine/world/run_services.h"

namespace {

constexpr uint32_t OPTION_NEW_AUDIO = 0x4;
constexpr int32_t PROFILE_SOUND_TICK = 17;  // "SoundTick" in group 6

bool HardwareStarted = false;

void ReadNewAudioFlag() { AudioNewSystem = (GameOptions.flags & OPTION_NEW_AUDIO) != 0 && !AudioDisabled; }

bool SoundChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive)
{
    ReadNewAudioFlag();
    if (GameOptions.flags & OPTION_NEW_AUDIO) return Audio_Load(chunk, size, archive);
    return Sound_Init(chunk, size, archive);
}

bool AudioChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive)
{
    if (GameOptions.flags & OPTION_NEW_AUDIO) return Audio_WAVs(chunk, size, archive, ArchiveLength, 0);
    return Wave_Init(chunk, size, archive);
}

bool GroupChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive)
{
    // Groups belong to the new system only.
    if (!(GameOptions.flags & OPTION_NEW_AUDIO)) return true;
    return AudioGroup_Load(chunk, size, archive);
}

void ResetSoundTables()
{
    Sound_ClearAll();
    AudioGroups.Free();
}

int PrepareSounds()
{
    Audio_Start();
    if (!Sound_PrepareAll()) return 0;
    Audio_PrepareSounds();
    return 1;
}

void StopAllNow() { Audio_StopAll(true); }

// The legacy hardware: starts OpenAL and freealut for both systems.
void SoundHardware_Init()
{
    if (AudioDisabled || HardwareStarted) return;
    if (!AudioDevice_IsOpen() && !AudioDevice_Open()) return;
    HardwareStarted = true;
    // The engine owns the device and context; freealut only reads files.
    alutInitWithoutContext(nullptr, nullptr);
    SoundHardware_SayErrors();
}

void SoundHardware_Tick()
{
    if (!HardwareStarted) return;
    Audio_CheckALError("SoundHardware::Tick");
    LegacySound_Tick();
    Mci_Tick();
}

}  // namespace

int Audio_Start()
{
    ReadNewAudioFlag();
    // Each game makes its hardware object anew: a chained game does not
    // play at the volumes the game before left, nor stop its music first.
    LegacySound_ResetHardwareState();
    SoundHardware_Init();
    Audio_Init();
    return 1;
}

void Sound_UpdateFrame()
{
    if (AudioDisabled) return;
    const RunServices& s = Run_Services;
    if (s.profilerSectionBegin) s.profilerSectionBegin(6, PROFILE_SOUND_TICK);
    SoundHardware_Tick();
    Audio_Tick();
    if (s.profilerSectionEnd) s.profilerSectionEnd();
}

void Sound_QuitHardware()
{
    // The archive fills the sound tables and groups with or without the
    // hardware, so they are freed either way.
    Audio_Quit();
    Sound_FreeAll();
    if (!HardwareStarted) return;
    alutExit();
    SoundHardware_SayErrors();
    Mp3_StopAndClose();
    AudioDevice_Close();
    HardwareStarted = false;
}

void Audio_InstallServices()
{
    AudioDevice_ChooseLibraryLogging();
    Archive_RegisterChunkLoader(Archive_Tag("SOND"), SoundChunk, ResetSoundTables);
    Archive_RegisterChunkLoader(Archive_Tag("AUDO"), AudioChunk, nullptr);
    Archive_RegisterChunkLoader(Archive_Tag("AGRP"), GroupChunk, nullptr);
    Runner_SetPrepareStep(PREPARE_SOUNDS, PrepareSounds);
    Run_Services.soundUpdateFrame = Sound_UpdateFrame;
    Run_Services.audioStopAll = StopAllNow;
    DebugOverlay_AudioView = Audio_DrawDebugOverlay;
    DebugOverlay_AudioSyncView = Audio_DrawSyncDebug;
}
