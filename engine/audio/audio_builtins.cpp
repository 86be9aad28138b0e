// The sound group's script functions: the legacy sound_* functions, the CD
// and MCI functions and the audio_* functions of the new system.
#include "engine/audio/audio_builtins.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/legacy_sound.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value.h"

namespace {

#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)
#define UNUSED_ARGS (void)args

void SetReal(RValue& result, double value) { result = Value_Real(value); }
void SetBool(RValue& result, bool value) { result = Value_Real(value ? 1.0 : 0.0); }

// A real argument read with the real getter (a numeric text is its number),
// narrowed for the operations that keep single-precision values.
float RealF(const RValue* args, int index) { return static_cast<float>(VTGR(args, index)); }

// ---- Legacy sound functions ----------------------------------------------------------

// The legacy functions act only while the legacy system plays.
bool LegacyOff() { return AudioNewSystem || AudioDisabled; }

bool LegacyExists(int32_t index)
{
    if (Sound_Exists(index)) return true;
    Error_ReportRuntime("Sound does not exist.", false);
    return false;
}

BUILTIN(F_SoundPlay)
{
    (void)result;
    if (LegacyOff()) return;
    const int32_t index = VTGI32(args, 0);
    if (LegacyExists(index)) LegacySound_Play(index, false);
}

BUILTIN(F_SoundLoop)
{
    (void)result;
    if (LegacyOff()) return;
    const int32_t index = VTGI32(args, 0);
    if (LegacyExists(index)) LegacySound_Play(index, true);
}

BUILTIN(F_SoundStop)
{
    (void)result;
    if (LegacyOff()) return;
    const int32_t index = VTGI32(args, 0);
    if (LegacyExists(index)) LegacySound_Stop(index);
}

BUILTIN(F_SoundStopAll)
{
    (void)result;
    UNUSED_ARGS;
    if (!LegacyOff()) LegacySound_StopAll();
}

BUILTIN(F_SoundIsPlaying)
{
    if (LegacyOff()) return;
    SetBool(result, LegacySound_IsPlaying(VTGI32(args, 0)));
}

BUILTIN(F_SoundVolume)
{
    (void)result;
    if (LegacyOff()) return;
    const int32_t index = VTGI32(args, 0);
    if (LegacyExists(index)) LegacySound_SetVolume(index, VTGR(args, 1), 1, true);
}

BUILTIN(F_SoundFade)
{
    (void)result;
    if (LegacyOff()) return;
    const int32_t index = VTGI32(args, 0);
    if (LegacyExists(index)) LegacySound_SetVolume(index, VTGR(args, 1), VTGI32(args, 2), false);
}

BUILTIN(F_SoundGlobalVolume)
{
    (void)result;
    if (!LegacyOff()) Sound_SetMasterVolume(RealF(args, 0));
}

// Effects, 3D settings and panning: only the guards, which prepare the
// sound as every use of it does.
BUILTIN(F_SoundGuardOnly)
{
    (void)result;
    if (LegacyOff()) return;
    const int32_t index = VTGI32(args, 0);
    if (LegacyExists(index)) LegacySound_GetHandle(index);
}

BUILTIN(F_Nothing)
{
    (void)result;
    UNUSED_ARGS;
}

// ---- CD and MCI ------------------------------------------------------------------------------

BUILTIN(F_CdInit) { (void)result; UNUSED_ARGS; CdAudio_Init(); }
BUILTIN(F_CdPresent) { UNUSED_ARGS; SetBool(result, CdAudio_IsPresent()); }
BUILTIN(F_CdNumber) { UNUSED_ARGS; SetReal(result, CdAudio_TrackCount()); }
BUILTIN(F_CdPlaying) { UNUSED_ARGS; SetBool(result, CdAudio_IsPlaying()); }
BUILTIN(F_CdPaused) { UNUSED_ARGS; SetBool(result, CdAudio_IsPaused()); }
BUILTIN(F_CdTrack) { UNUSED_ARGS; SetReal(result, CdAudio_CurrentTrack()); }
BUILTIN(F_CdLength) { UNUSED_ARGS; SetReal(result, CdAudio_Length()); }
BUILTIN(F_CdTrackLength) { SetReal(result, CdAudio_TrackLength(VTGI32(args, 0))); }
BUILTIN(F_CdPosition) { UNUSED_ARGS; SetReal(result, CdAudio_Position()); }
BUILTIN(F_CdTrackPosition) { UNUSED_ARGS; SetReal(result, CdAudio_TrackPosition()); }
BUILTIN(F_CdPlay) { (void)result; CdAudio_Play(VTGI32(args, 0), VTGI32(args, 1)); }
BUILTIN(F_CdStop) { (void)result; UNUSED_ARGS; CdAudio_Stop(); }
BUILTIN(F_CdPause) { (void)result; UNUSED_ARGS; CdAudio_Pause(); }
BUILTIN(F_CdResume) { (void)result; UNUSED_ARGS; CdAudio_Resume(); }
BUILTIN(F_CdSetPosition) { (void)result; CdAudio_SetPosition(VTGI32(args, 0)); }
BUILTIN(F_CdSetTrackPosition) { (void)result; CdAudio_SetTrackPosition(VTGI32(args, 0)); }
BUILTIN(F_CdOpenDoor) { (void)result; UNUSED_ARGS; CdAudio_OpenDoor(); }
BUILTIN(F_CdCloseDoor) { (void)result; UNUSED_ARGS; CdAudio_CloseDoor(); }

BUILTIN(F_MciCommand)
{
    char answer[256];
    const char* command = VTGS(args, 0);
    Mci_SendString(command ? command : "", answer, sizeof answer);
    Value_SetString(&result, answer);
}

// ---- The new system ------------------------------------------------------------------------

#define AUDIO_GUARD \
    if (AudioDisabled) return

BUILTIN(F_AudioSystem) { UNUSED_ARGS; AUDIO_GUARD; SetBool(result, Audio_SystemIsNew()); }

BUILTIN(F_AudioPlaySound)
{
    AUDIO_GUARD;
    SetReal(result, Audio_PlaySoundSimple(VTGI32(args, 0), VTGR(args, 1), VTGI32(args, 2)));
}

BUILTIN(F_AudioPlaySoundOn)
{
    AUDIO_GUARD;
    SetReal(result, Audio_PlaySound(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2), VTGR(args, 3)));
}

BUILTIN(F_AudioPlaySoundAt)
{
    AUDIO_GUARD;
    SetReal(result, Audio_PlaySoundAt(VTGI32(args, 0), VTGR(args, 1), VTGR(args, 2), VTGR(args, 3), VTGR(args, 4),
                                      VTGR(args, 5), VTGR(args, 6), VTGI32(args, 7), VTGR(args, 8)));
}

BUILTIN(F_AudioStopSound) { (void)result; AUDIO_GUARD; Audio_StopSound(VTGI32(args, 0)); }
BUILTIN(F_AudioStopAll) { (void)result; UNUSED_ARGS; AUDIO_GUARD; Audio_StopAll(false); }
BUILTIN(F_AudioPauseSound) { (void)result; AUDIO_GUARD; Audio_PauseSound(VTGI32(args, 0)); }
BUILTIN(F_AudioResumeSound) { (void)result; AUDIO_GUARD; Audio_ResumeSound(VTGI32(args, 0)); }
BUILTIN(F_AudioPauseAll) { (void)result; UNUSED_ARGS; AUDIO_GUARD; Audio_PauseAll(); }
BUILTIN(F_AudioResumeAll) { (void)result; UNUSED_ARGS; AUDIO_GUARD; Audio_ResumeAll(); }
BUILTIN(F_AudioIsPlaying) { AUDIO_GUARD; SetBool(result, Audio_IsPlaying(VTGI32(args, 0))); }
BUILTIN(F_AudioIsPaused) { AUDIO_GUARD; SetBool(result, Audio_IsPaused(VTGI32(args, 0))); }
BUILTIN(F_AudioExists) { AUDIO_GUARD; SetBool(result, Audio_SoundExists(VTGI32(args, 0))); }
BUILTIN(F_AudioGetType) { AUDIO_GUARD; SetReal(result, Audio_GetType(VTGI32(args, 0))); }
BUILTIN(F_AudioGetName) { AUDIO_GUARD; Value_SetString(&result, Audio_GetName(VTGI32(args, 0))); }
BUILTIN(F_AudioSoundGain) { (void)result; AUDIO_GUARD; Audio_SetGain(VTGI32(args, 0), RealF(args, 1), VTGI32(args, 2)); }
BUILTIN(F_AudioSoundGetGain) { AUDIO_GUARD; SetReal(result, Audio_GetGain(VTGI32(args, 0))); }
BUILTIN(F_AudioSoundPitch) { (void)result; AUDIO_GUARD; Audio_SetPitch(VTGI32(args, 0), RealF(args, 1)); }
BUILTIN(F_AudioSoundGetPitch) { AUDIO_GUARD; SetReal(result, Audio_GetPitch(VTGI32(args, 0))); }
BUILTIN(F_AudioSoundLength) { AUDIO_GUARD; SetReal(result, Audio_GetSoundLength(VTGI32(args, 0))); }
BUILTIN(F_AudioSetTrackPos) { (void)result; AUDIO_GUARD; Audio_SetTrackPos(VTGI32(args, 0), RealF(args, 1)); }
BUILTIN(F_AudioGetTrackPos) { AUDIO_GUARD; SetReal(result, Audio_GetTrackPos(VTGI32(args, 0))); }

BUILTIN(F_AudioSoundGetListenerMask)
{
    AUDIO_GUARD;
    SetReal(result, static_cast<uint32_t>(Audio_SoundGetListenerMask(VTGI32(args, 0))));
}

BUILTIN(F_AudioSoundSetListenerMask)
{
    (void)result;
    AUDIO_GUARD;
    Audio_SoundSetListenerMask(VTGI32(args, 0), VTGI32(args, 1));
}

BUILTIN(F_AudioChannelNum) { (void)result; AUDIO_GUARD; Audio_SetChannelCount(VTGI32(args, 0)); }
BUILTIN(F_AudioFalloffSetModel) { (void)result; AUDIO_GUARD; Audio_SetFalloffModel(VTGI32(args, 0)); }
BUILTIN(F_AudioMasterGain) { (void)result; AUDIO_GUARD; Audio_SetMasterGain(0, RealF(args, 0)); }
BUILTIN(F_AudioSetMasterGain) { (void)result; AUDIO_GUARD; Audio_SetMasterGain(VTGI32(args, 0), RealF(args, 1)); }
BUILTIN(F_AudioGetMasterGain) { AUDIO_GUARD; SetReal(result, Audio_GetMasterGain(VTGI32(args, 0))); }

// The three-number setters of the listeners and emitters: position,
// velocity and falloff of the one at an index (of listener 0 with no index).
using SetThreeFn = void (*)(int32_t, float, float, float);

template <SetThreeFn Set>
BUILTIN(F_SetThree)
{
    (void)result;
    AUDIO_GUARD;
    Set(VTGI32(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3));
}

template <SetThreeFn Set>
BUILTIN(F_SetThreeOfListener0)
{
    (void)result;
    AUDIO_GUARD;
    Set(0, RealF(args, 0), RealF(args, 1), RealF(args, 2));
}

BUILTIN(F_AudioListenerOrientation)
{
    (void)result;
    AUDIO_GUARD;
    Audio_ListenerSetOrientation(0, RealF(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3), RealF(args, 4),
                                 RealF(args, 5));
}

BUILTIN(F_AudioListenerSetOrientation)
{
    (void)result;
    AUDIO_GUARD;
    Audio_ListenerSetOrientation(VTGI32(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3), RealF(args, 4),
                                 RealF(args, 5), RealF(args, 6));
}

BUILTIN(F_AudioListenerGetData) { AUDIO_GUARD; SetReal(result, Audio_ListenerGetData(VTGI32(args, 0))); }
BUILTIN(F_AudioGetListenerMask) { UNUSED_ARGS; AUDIO_GUARD; SetReal(result, static_cast<uint32_t>(Audio_GetListenerMask())); }
BUILTIN(F_AudioSetListenerMask) { (void)result; AUDIO_GUARD; Audio_SetListenerMask(VTGI32(args, 0)); }
BUILTIN(F_AudioGetListenerInfo) { AUDIO_GUARD; SetReal(result, Audio_GetListenerInfo(VTGI32(args, 0))); }
BUILTIN(F_AudioGetListenerCount) { UNUSED_ARGS; AUDIO_GUARD; SetReal(result, Audio_GetListenerCount()); }

// ---- Emitters ----------------------------------------------------------------------------------

BUILTIN(F_EmitterCreate) { UNUSED_ARGS; AUDIO_GUARD; SetReal(result, Audio_EmitterCreate()); }
BUILTIN(F_EmitterFree) { (void)result; AUDIO_GUARD; Audio_EmitterFree(VTGI32(args, 0)); }
BUILTIN(F_EmitterExists) { AUDIO_GUARD; SetBool(result, Audio_EmitterExists(VTGI32(args, 0))); }

BUILTIN(F_EmitterGain) { (void)result; AUDIO_GUARD; Audio_EmitterSetGain(VTGI32(args, 0), RealF(args, 1)); }
BUILTIN(F_EmitterPitch) { (void)result; AUDIO_GUARD; Audio_EmitterSetPitch(VTGI32(args, 0), RealF(args, 1)); }
BUILTIN(F_EmitterGetGain) { AUDIO_GUARD; SetReal(result, Audio_EmitterGetGain(VTGI32(args, 0))); }
BUILTIN(F_EmitterGetPitch) { AUDIO_GUARD; SetReal(result, Audio_EmitterGetPitch(VTGI32(args, 0))); }

template <int Component, bool Velocity>
BUILTIN(F_EmitterGetComponent)
{
    AUDIO_GUARD;
    float v[3];
    if (Velocity)
        Audio_EmitterGetVelocity(VTGI32(args, 0), &v[0], &v[1], &v[2]);
    else
        Audio_EmitterGetPosition(VTGI32(args, 0), &v[0], &v[1], &v[2]);
    SetReal(result, v[Component]);
}

BUILTIN(F_EmitterGetListenerMask)
{
    AUDIO_GUARD;
    SetReal(result, static_cast<uint32_t>(Audio_EmitterGetListenerMask(VTGI32(args, 0))));
}

BUILTIN(F_EmitterSetListenerMask)
{
    (void)result;
    AUDIO_GUARD;
    Audio_EmitterSetListenerMask(VTGI32(args, 0), VTGI32(args, 1));
}

// ---- Groups, run-time sounds, recording, sync groups, debugging ----------------------------

BUILTIN(F_GroupLoad) { AUDIO_GUARD; SetBool(result, AudioGroups.Load(VTGI32(args, 0))); }
BUILTIN(F_GroupUnload) { AUDIO_GUARD; SetBool(result, AudioGroups.Unload(VTGI32(args, 0))); }
BUILTIN(F_GroupIsLoaded) { AUDIO_GUARD; SetBool(result, AudioGroups.IsLoaded(VTGI32(args, 0))); }
BUILTIN(F_GroupLoadProgress) { AUDIO_GUARD; SetReal(result, AudioGroups.GetProgress(VTGI32(args, 0))); }
BUILTIN(F_GroupName) { AUDIO_GUARD; Value_SetString(&result, AudioGroups.GetName(VTGI32(args, 0))); }
BUILTIN(F_GroupStopAll) { (void)result; AUDIO_GUARD; Audio_StopGroup(VTGI32(args, 0)); }

BUILTIN(F_GroupSetGain)
{
    (void)result;
    AUDIO_GUARD;
    Audio_GroupSetGain(VTGI32(args, 0), RealF(args, 1), VTGI32(args, 2));
}

BUILTIN(F_CreateBufferSound)
{
    AUDIO_GUARD;
    SetReal(result, Audio_CreateBufferSound(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2), VTGI32(args, 3),
                                            VTGI32(args, 4), VTGI32(args, 5)));
}

BUILTIN(F_FreeBufferSound) { AUDIO_GUARD; SetReal(result, Audio_FreeBufferSound(VTGI32(args, 0))); }

BUILTIN(F_CreatePlayQueue)
{
    AUDIO_GUARD;
    SetReal(result, Audio_CreatePlayQueue(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2)));
}

BUILTIN(F_QueueSound)
{
    AUDIO_GUARD;
    SetReal(result, Audio_QueueSound(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2), VTGI32(args, 3)));
}

BUILTIN(F_FreePlayQueue) { AUDIO_GUARD; SetReal(result, Audio_FreePlayQueue(VTGI32(args, 0))); }
BUILTIN(F_CreateStream)
{
    AUDIO_GUARD;
    SetReal(result, Audio_CreateStream(VTGS(args, 0)));
}

BUILTIN(F_DestroyStream) { AUDIO_GUARD; SetReal(result, Audio_DestroyStream(VTGI32(args, 0))); }

BUILTIN(F_CreateSyncGroup) { AUDIO_GUARD; SetReal(result, Audio_CreateSyncGroup(VTGI32(args, 0) > 0)); }
BUILTIN(F_PlayInSyncGroup) { AUDIO_GUARD; SetReal(result, Audio_PlayInSyncGroup(VTGI32(args, 0), VTGI32(args, 1))); }
BUILTIN(F_StartSyncGroup) { AUDIO_GUARD; Audio_StartSyncGroup(VTGI32(args, 0)); SetReal(result, 0); }
BUILTIN(F_StopSyncGroup) { AUDIO_GUARD; Audio_StopSyncGroup(VTGI32(args, 0)); SetReal(result, 0); }
BUILTIN(F_PauseSyncGroup) { AUDIO_GUARD; Audio_PauseSyncGroup(VTGI32(args, 0)); SetReal(result, 0); }
BUILTIN(F_ResumeSyncGroup) { AUDIO_GUARD; Audio_ResumeSyncGroup(VTGI32(args, 0)); SetReal(result, 0); }
BUILTIN(F_DestroySyncGroup) { AUDIO_GUARD; Audio_DestroySyncGroup(VTGI32(args, 0)); SetReal(result, 0); }
BUILTIN(F_SyncGroupTrackPos) { AUDIO_GUARD; SetReal(result, Audio_SyncGroupGetTrackPos(VTGI32(args, 0))); }
BUILTIN(F_SyncGroupIsPlaying) { AUDIO_GUARD; SetBool(result, Audio_SyncGroupIsPlaying(VTGI32(args, 0))); }

BUILTIN(F_RecorderCount) { UNUSED_ARGS; AUDIO_GUARD; SetReal(result, Audio_GetRecorderCount()); }
BUILTIN(F_RecorderInfo) { AUDIO_GUARD; SetReal(result, Audio_GetRecorderInfo(VTGI32(args, 0))); }
BUILTIN(F_StartRecording) { AUDIO_GUARD; SetReal(result, Audio_StartRecording(VTGI32(args, 0))); }
// Runs under -noaudio too, so a recorder can always be closed.
BUILTIN(F_StopRecording) { SetReal(result, Audio_StopRecording(VTGI32(args, 0))); }

BUILTIN(F_AudioDebug) { AUDIO_GUARD; Audio_SetDebug(VTGI32(args, 0) > 0); SetReal(result, 0); }
BUILTIN(F_SyncGroupDebug) { AUDIO_GUARD; Audio_SyncGroupDebug(VTGI32(args, 0)); SetReal(result, 0); }

// ---- Deprecated music functions ---------------------------------------------------------------

template <const char* const* Line>
BUILTIN(F_Deprecated)
{
    (void)result;
    UNUSED_ARGS;
    AUDIO_GUARD;
    RunnerConsole->Print("%s", *Line);
}

const char* const PlayMusicLine = "audio_play_music :: deprecated function\n";
const char* const StopMusicLine = "audio_stop_music :: deprecated function\n";
const char* const PauseMusicLine = "audio_pause_music :: deprecated function\n";
const char* const ResumeMusicLine = "audio_resume_music :: deprecated function\n";
const char* const MusicGainLine = "audio_music_gain :: deprecated function\n";

BUILTIN(F_MusicIsPlaying)
{
    UNUSED_ARGS;
    AUDIO_GUARD;
    RunnerConsole->Print("audio_music_is_playing :: deprecated function\n");
    SetReal(result, 0);
}

struct Row {
    const char* name;
    BuiltinFunction entry;
    int arguments;
    int flag;
};

const Row Rows[] = {
    {"sound_play", F_SoundPlay, 1, 0},
    {"sound_loop", F_SoundLoop, 1, 0},
    {"sound_stop", F_SoundStop, 1, 0},
    {"sound_stop_all", F_SoundStopAll, 0, 0},
    {"sound_isplaying", F_SoundIsPlaying, 1, 0},
    {"sound_volume", F_SoundVolume, 2, 0},
    {"sound_fade", F_SoundFade, 3, 0},
    {"sound_global_volume", F_SoundGlobalVolume, 1, 0},
    {"sound_pan", F_SoundGuardOnly, 2, 0},
    {"sound_effect_set", F_SoundGuardOnly, 2, 1},
    {"sound_effect_chorus", F_SoundGuardOnly, 8, 1},
    {"sound_effect_compressor", F_SoundGuardOnly, 7, 1},
    {"sound_effect_echo", F_SoundGuardOnly, 6, 1},
    {"sound_effect_flanger", F_SoundGuardOnly, 8, 1},
    {"sound_effect_gargle", F_SoundGuardOnly, 3, 1},
    {"sound_effect_equalizer", F_SoundGuardOnly, 4, 1},
    {"sound_effect_reverb", F_SoundGuardOnly, 5, 1},
    {"sound_3d_set_sound_position", F_SoundGuardOnly, 4, 1},
    {"sound_3d_set_sound_velocity", F_SoundGuardOnly, 4, 1},
    {"sound_3d_set_sound_distance", F_SoundGuardOnly, 3, 1},
    {"sound_3d_set_sound_cone", F_SoundGuardOnly, 7, 1},
    {"sound_background_tempo", F_Nothing, 1, 0},
    {"sound_set_search_directory", F_Nothing, 1, 0},
    {"cd_init", F_CdInit, 0, 1},
    {"cd_present", F_CdPresent, 0, 1},
    {"cd_number", F_CdNumber, 0, 1},
    {"cd_playing", F_CdPlaying, 0, 1},
    {"cd_paused", F_CdPaused, 0, 1},
    {"cd_track", F_CdTrack, 0, 1},
    {"cd_length", F_CdLength, 0, 1},
    {"cd_track_length", F_CdTrackLength, 1, 1},
    {"cd_position", F_CdPosition, 0, 1},
    {"cd_track_position", F_CdTrackPosition, 0, 1},
    {"cd_play", F_CdPlay, 2, 1},
    {"cd_stop", F_CdStop, 0, 1},
    {"cd_pause", F_CdPause, 0, 1},
    {"cd_resume", F_CdResume, 0, 1},
    {"cd_set_position", F_CdSetPosition, 1, 1},
    {"cd_set_track_position", F_CdSetTrackPosition, 1, 1},
    {"cd_open_door", F_CdOpenDoor, 0, 1},
    {"cd_close_door", F_CdCloseDoor, 0, 1},
    {"MCI_command", F_MciCommand, 1, 1},
    {"audio_system", F_AudioSystem, 0, 1},
    {"audio_play_sound", F_AudioPlaySound, 3, 1},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4, 1},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9, 1},
    {"audio_stop_sound", F_AudioStopSound, 1, 1},
    {"audio_stop_all", F_AudioStopAll, 0, 1},
    {"audio_pause_sound", F_AudioPauseSound, 1, 1},
    {"audio_resume_sound", F_AudioResumeSound, 1, 1},
    {"audio_pause_all", F_AudioPauseAll, 0, 1},
    {"audio_resume_all", F_AudioResumeAll, 0, 1},
    {"audio_is_playing", F_AudioIsPlaying, 1, 1},
    {"audio_is_paused", F_AudioIsPaused, 1, 1},
    {"audio_exists", F_AudioExists, 1, 1},
    {"audio_get_type", F_AudioGetType, 1, 1},
    {"audio_get_name", F_AudioGetName, 1, 1},
    {"audio_sound_gain", F_AudioSoundGain, 3, 1},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1, 1},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, 1},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1, 1},
    {"audio_sound_length", F_AudioSoundLength, 1, 1},
    {"audio_sound_set_track_position", F_AudioSetTrackPos, 2, 1},
    {"audio_sound_get_track_position", F_AudioGetTrackPos, 1, 1},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1, 1},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2, 1},
    {"audio_channel_num", F_AudioChannelNum, 1, 1},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1, 1},
    {"audio_master_gain", F_AudioMasterGain, 1, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2, 1},
    {"audio_get_master_gain", F_AudioGetMasterGain, 1, 1},
    {"audio_listener_position", F_SetThreeOfListener0<Audio_ListenerSetPosition>, 3, 1},
    {"audio_listener_velocity", F_SetThreeOfListener0<Audio_ListenerSetVelocity>, 3, 1},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6, 1},
    {"audio_listener_set_position", F_SetThree<Audio_ListenerSetPosition>, 4, 1},
    {"audio_listener_set_velocity", F_SetThree<Audio_ListenerSetVelocity>, 4, 1},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7, 1},
    {"audio_listener_get_data", F_AudioListenerGetData, 1, 1},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0, 1},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1, 1},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1, 1},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0, 1},
    {"audio_emitter_create", F_EmitterCreate, 0, 1},
    {"audio_emitter_free", F_EmitterFree, 1, 1},
    {"audio_emitter_exists", F_EmitterExists, 1, 1},
    {"audio_emitter_position", F_SetThree<Audio_EmitterSetPosition>, 4, 1},
    {"audio_emitter_velocity", F_SetThree<Audio_EmitterSetVelocity>, 4, 1},
    {"audio_emitter_falloff", F_SetThree<Audio_EmitterSetFalloff>, 4, 1},
    {"audio_emitter_gain", F_EmitterGain, 2, 1},
    {"audio_emitter_pitch", F_EmitterPitch, 2, 1},
    {"audio_emitter_get_gain", F_EmitterGetGain, 1, 1},
    {"audio_emitter_get_pitch", F_EmitterGetPitch, 1, 1},
    {"audio_emitter_get_x", F_EmitterGetComponent<0, false>, 1, 1},
    {"audio_emitter_get_y", F_EmitterGetComponent<1, false>, 1, 1},
    {"audio_emitter_get_z", F_EmitterGetComponent<2, false>, 1, 1},
    {"audio_emitter_get_vx", F_EmitterGetComponent<0, true>, 1, 1},
    {"audio_emitter_get_vy", F_EmitterGetComponent<1, true>, 1, 1},
    {"audio_emitter_get_vz", F_EmitterGetComponent<2, true>, 1, 1},
    {"audio_emitter_get_listener_mask", F_EmitterGetListenerMask, 1, 1},
    {"audio_emitter_set_listener_mask", F_EmitterSetListenerMask, 2, 1},
    {"audio_group_load", F_GroupLoad, 1, 0},
    {"audio_group_unload", F_GroupUnload, 1, 0},
    {"audio_group_is_loaded", F_GroupIsLoaded, 1, 0},
    {"audio_group_load_progress", F_GroupLoadProgress, 1, 0},
    {"audio_group_name", F_GroupName, 1, 0},
    {"audio_group_stop_all", F_GroupStopAll, 1, 0},
    {"audio_group_set_gain", F_GroupSetGain, 3, 0},
    {"audio_create_buffer_sound", F_CreateBufferSound, 6, 0},
    {"audio_free_buffer_sound", F_FreeBufferSound, 1, 0},
    {"audio_create_play_queue", F_CreatePlayQueue, 3, 0},
    {"audio_queue_sound", F_QueueSound, 4, 0},
    {"audio_free_play_queue", F_FreePlayQueue, 1, 0},
    {"audio_create_stream", F_CreateStream, 1, 0},
    {"audio_destroy_stream", F_DestroyStream, 1, 0},
    {"audio_get_recorder_count", F_RecorderCount, 0, 0},
    {"audio_get_recorder_info", F_RecorderInfo, 1, 0},
    {"audio_start_recording", F_StartRecording, 1, 0},
    {"audio_stop_recording", F_StopRecording, 1, 0},
    {"audio_create_sync_group", F_CreateSyncGroup, 1, 0},
    {"audio_play_in_sync_group", F_PlayInSyncGroup, 4, 0},
    {"audio_start_sync_group", F_StartSyncGroup, 1, 0},
    {"audio_stop_sync_group", F_StopSyncGroup, 1, 0},
    {"audio_pause_sync_group", F_PauseSyncGroup, 1, 0},
    {"audio_resume_sync_group", F_ResumeSyncGroup, 1, 0},
    {"audio_destroy_sync_group", F_DestroySyncGroup, 1, 0},
    {"audio_sync_group_get_track_pos", F_SyncGroupTrackPos, 1, 0},
    {"audio_sync_group_is_playing", F_SyncGroupIsPlaying, 1, 0},
    {"audio_sync_group_debug", F_SyncGroupDebug, 1, 0},
    {"audio_debug", F_AudioDebug, 1, 0},
    {"audio_play_music", F_Deprecated<&PlayMusicLine>, 2, 0},
    {"audio_stop_music", F_Deprecated<&StopMusicLine>, 0, 1},
    {"audio_pause_music", F_Deprecated<&PauseMusicLine>, 0, 1},
    {"audio_resume_music", F_Deprecated<&ResumeMusicLine>, 0, 1},
    {"audio_music_gain", F_Deprecated<&MusicGainLine>, 2, 1},
    {"audio_music_is_playing", F_MusicIsPlaying, 0, 1},
};

}  // namespace

void Sound_RegisterBuiltins()
{
    for (const Row& row : Rows) Code_Function_Register(row.name, row.entry, row.arguments, row.flag);
}
