// The sound tables, the voice pool and its priorities, playing and stopping.
#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"

std::vector<CAudioSound*> AudioSounds;
std::vector<CAudioSound*> AudioBufferSounds;
std::vector<CAudioSound*> AudioPlayQueues;
std::vector<CAudioSound*> AudioStreams;
std::vector<char*> AudioSoundNames;
std::vector<CAudioVoice*> AudioVoices;
std::vector<CAudioEmitter*> AudioEmitters;
CAudioListener* AudioListener = nullptr;

namespace {

// Emitters and the listener live until the program ends (a restarted game
// keeps them); this frees them then, before the table itself goes.
struct ProgramEndRelease {
    ~ProgramEndRelease()
    {
        for (CAudioEmitter* emitter : AudioEmitters) delete emitter;
        AudioEmitters.clear();
        delete AudioListener;
        AudioListener = nullptr;
    }
} ReleaseAtProgramEnd;

}  // namespace
std::vector<uint32_t> AudioSources;
int32_t AudioSourceCount = 128;
int32_t AudioMaxVoices = 127;
int32_t AudioListenerMask = 1;
int32_t AudioNextInstanceId = AUDIO_INSTANCE_BASE + 1;
float AudioSimpleMaxDistance = 100000.0f;
bool AudioNewSystem = false;

namespace {

constexpr float DEFERRED_STOP_PRIORITY = -1e9f;

void ClearTable(std::vector<CAudioSound*>& table)
{
    for (CAudioSound* sound : table) {
        if (!sound) continue;
        sound->Release();
        delete sound;
    }
    table.clear();
}

CAudioSound* Slot(const std::vector<CAudioSound*>& table, int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(table.size())) return nullptr;
    return table[static_cast<size_t>(index)];
}

void DeleteSources()
{
    for (uint32_t source : AudioSources) {
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    AudioSources.clear();
    alGetError();
}

void DestroyVoices()
{
    for (CAudioEmitter* emitter : AudioEmitters)
        if (emitter) emitter->voices.clear();
    for (CAudioVoice* voice : AudioVoices) delete voice;
    AudioVoices.clear();
}

}  // namespace

// ---- Records ----------------------------------------------------------------------

void CAudioSound::Release()
{
    KW_FREE(name);
    name = nullptr;
    KW_FREE(path);
    path = nullptr;
    DeleteBuffer();
    queueVoice = nullptr;
}

void CAudioSound::DeleteBuffer()
{
    if (alBuffer > 0 && alcGetCurrentContext() && alIsBuffer(static_cast<ALuint>(alBuffer))) {
        const auto buffer = static_cast<ALuint>(alBuffer);
        alDeleteBuffers(1, &buffer);
    }
    alBuffer = -1;
}

CAudioSound* Audio_GetSoundByAnyId(int32_t id)
{
    if (id >= 0 && id < static_cast<int32_t>(AudioSounds.size())) return AudioSounds[id];
    if (id >= 0 && id <= static_cast<int32_t>(AudioSounds.size())) return nullptr;
    if (CAudioSound* s = Slot(AudioBufferSounds, int64_t(id) - AUDIO_BUFFER_SOUND_BASE)) return s;
    if (CAudioSound* s = Slot(AudioPlayQueues, int64_t(id) - AUDIO_PLAY_QUEUE_BASE)) return s;
    if (CAudioSound* s = Slot(AudioStreams, int64_t(id) - AUDIO_STREAM_BASE)) return s->destroying ? nullptr : s;
    return nullptr;
}

bool Audio_SoundIsOgg(const CAudioSound* sound) { return sound && (sound->streamed || sound->compressed); }

bool Audio_IsPlayQueueId(int32_t id) { return id >= AUDIO_PLAY_QUEUE_BASE && id <= AUDIO_PLAY_QUEUE_BASE + 99999; }

uint32_t Audio_VoiceSource(const CAudioVoice* voice)
{
    if (!voice || voice->sourceIndex < 0 || voice->sourceIndex >= static_cast<int32_t>(AudioSources.size())) return 0;
    return AudioSources[voice->sourceIndex];
}

// ---- Start, size and end --------------------------------------------------------------

void Audio_CheckALError(const char* tag)
{
    if (!alcGetCurrentContext()) return;
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    if (tag)
        RunnerConsole->Print("OpenAL error: %d (%s)\n", error, tag);
    else
        RunnerConsole->Print("OpenAL error: %d\n", error);
}

void Audio_CreateSources(int32_t count)
{
    AudioMaxVoices = count - 1;
    AudioSourceCount = count;
    AudioSources.assign(static_cast<size_t>(count), 0);
    alGenSources(count, AudioSources.data());
    if (ALenum error = alGetError()) RunnerConsole->Print("Error creating audio sources %d\n", error);
    for (CAudioVoice* voice : AudioVoices) voice->ForgetSent();
    OggAudio.Init(4, count);
    AudioMaxVoices = count;
    Audio_CheckALError("Audio_CreateSources");
}

void Audio_Init()
{
    // Each game starts with the mask at 1, also one on the legacy sound
    // system or without audio, where the mask is still read and set.
    AudioListenerMask = 1;
    if (AudioDisabled) {
        AudioNewSystem = false;
        return;
    }
    if (!AudioNewSystem || !AudioDevice_IsOpen()) return;
    if (!AudioListener) AudioListener = new CAudioListener();
    // The source count of the last run (128 at program start): a restarted
    // game gets the same pool, not one more source each time.
    Audio_CreateSources(AudioSourceCount);
    Audio_SetFalloffModel(1);
    // Each game's listener starts at the origin looking along z with gain 1,
    // whatever the game before left: every tick sends what is stored (and
    // nothing has been sent to this context yet).
    *AudioListener = CAudioListener();
    alListener3f(AL_POSITION, 0, 0, 0);
    const float orientation[6] = {0, 0, 1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    Audio_CheckALError("Audio_Init");
}

void Audio_SetChannelCount(int32_t count)
{
    if (AudioDisabled || !AudioNewSystem) return;
    if (count < 2) count = 2;
    // A count within 3 of the largest 32-bit number grows past it: no pool
    // of that many sources can be held, and asking for one ends the program
    // as a refused allocation of the pool does (a 32-bit sum would wrap to a
    // negative count).
    const int64_t grown = int64_t(count) + count % 4;
    if (grown > INT32_MAX) Memory_OutOfMemory(size_t(grown) * sizeof(uint32_t));
    count = int32_t(grown);
    if (count == AudioSourceCount) return;
    RunnerConsole->Print("Audio setting channel count to %d\n", count);
    Audio_StopAll(true);
    OggAudio.Shutdown();
    DeleteSources();
    DestroyVoices();
    Audio_CreateSources(count);
}

void Audio_Quit()
{
    Audio_DropRunTimeSounds();
    Audio_StopAll(true);
    OggAudio.Shutdown();
    AudioGroups.Free();
    for (CAudioEmitter* emitter : AudioEmitters)
        if (emitter) emitter->voices.clear();
    DeleteSources();
    ClearTable(AudioSounds);
    DestroyVoices();
    for (char* name : AudioSoundNames) KW_FREE(name);
    AudioSoundNames.clear();
    ClearTable(AudioStreams);
}

bool Audio_SystemIsNew() { return AudioNewSystem; }

const char* Audio_GetDeviceName() { return AudioDevice_Name(); }

// ---- Lookups ----------------------------------------------------------------------------

CAudioVoice* Audio_FindVoiceByInstance(int32_t instanceId)
{
    for (CAudioVoice* voice : AudioVoices)
        if (voice->active && voice->stopping == 0 && voice->instanceId == instanceId) return voice;
    return nullptr;
}

CAudioVoice* Audio_FindVoiceBySound(int32_t id)
{
    for (CAudioVoice* voice : AudioVoices)
        if (voice->stopping == 0 && voice->soundId == id) return voice;
    return nullptr;
}

static ALint SourceState(const CAudioVoice* voice)
{
    ALint state = AL_INITIAL;
    if (const uint32_t source = Audio_VoiceSource(voice)) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool Audio_VoiceIsPlaying(const CAudioVoice* voice)
{
    if (!voice || !voice->active) return false;
    if (voice->isOgg) return true;
    const ALint state = SourceState(voice);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_VoiceIsPaused(const CAudioVoice* voice)
{
    return voice && voice->active && SourceState(voice) == AL_PAUSED;
}

// ---- Voices -------------------------------------------------------------------------------

CAudioVoice* Audio_AllocateVoice(int32_t soundId, float priority)
{
    CAudioSound* sound = Audio_GetSoundByAnyId(soundId);
    const bool ogg = Audio_SoundIsOgg(sound);
    if (sound && sound->isQueue)
        if (CAudioVoice* voice = Audio_FindVoiceBySound(soundId)) return voice;
    for (CAudioVoice* voice : AudioVoices) {
        const uint32_t source = Audio_VoiceSource(voice);
        if (Audio_IsPlayQueueId(voice->soundId)) {
            ALint queued = 0;
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) continue;
        }
        if (!voice->active) return voice;
        if (!voice->isOgg) {
            const ALint state = SourceState(voice);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                Audio_ReleaseVoice(voice);
                return voice;
            }
            continue;
        }
        if (voice->stopped && ogg && voice->stopping == 0) {
            if (voice->emitter) voice->emitter->RemoveVoice(voice);
            return voice;
        }
    }
    if (static_cast<int32_t>(AudioVoices.size()) < AudioMaxVoices &&
        AudioVoices.size() < AudioSources.size()) {
        auto* voice = new CAudioVoice();
        voice->sourceIndex = static_cast<int32_t>(AudioVoices.size());
        voice->listenerMask = AudioListenerMask;
        AudioVoices.push_back(voice);
        return voice;
    }
    CAudioVoice* victim = nullptr;
    for (CAudioVoice* voice : AudioVoices) {
        if (!(voice->priority < priority)) continue;
        if (voice->isOgg && !ogg) continue;
        if (!victim || voice->priority < victim->priority) victim = voice;
    }
    if (!victim) return nullptr;
    Audio_StopVoice(victim, true);
    return victim;
}

bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice)
{
    const uint32_t source = Audio_VoiceSource(voice);
    bool started = false;
    if (sound->isQueue) {
        alSourcePlay(source);
        started = true;
    } else if (Audio_SoundIsOgg(sound)) {
        Ogg_FindSoundFile(sound);
        started = OggAudio.PlaySound(voice->sourceIndex, sound, voice->loop, sound->trackStart, voice->listenerMask,
                                     -1) != -1;
    } else if (sound->alBuffer > 0) {
        alSourcei(source, AL_BUFFER, sound->alBuffer);
        if (ALenum e = alGetError()) {
            (void)e;
            RunnerConsole->Print("Error setting sample buffer\n");
        }
        alSourcei(source, AL_LOOPING, voice->loop ? AL_TRUE : AL_FALSE);
        if (sound->trackStart > 0) {
            alSourcef(source, AL_SEC_OFFSET, sound->trackStart);
            Audio_CheckALError("set track position offset failed");
        }
        alSourcePlay(source);
        started = true;
    }
    if (started) {
        voice->stopped = false;
        voice->isOgg = Audio_SoundIsOgg(sound);
        voice->active = true;
    }
    return started;
}

void Audio_ReleaseVoice(CAudioVoice* voice)
{
    if (!voice) return;
    voice->active = false;
    voice->stopping = 0;
    voice->stopped = false;
    if (voice->emitter) voice->emitter->RemoveVoice(voice);
    voice->emitter = nullptr;
    if (const uint32_t source = Audio_VoiceSource(voice)) {
        // A play queue's voice gives its buffers back (each reported to the
        // game as shut down) before the source lets go.
        if (Audio_IsPlayQueueId(voice->soundId)) {
            alSourceStop(source);
            Audio_ProcessQueueBuffers(voice, voice->soundId, true);
        }
        alSourcei(source, AL_BUFFER, 0);
        alGetError();
    }
}

// Starts a set-up voice; the common checks and settings of the three play calls.
static CAudioSound* PlayableSound(int32_t soundId, int32_t notLoadedResult, int32_t* result)
{
    CAudioSound* sound = Audio_GetSoundByAnyId(soundId);
    if (!sound) {
        RunnerConsole->Print("Error: no sound exists for soundid %d\n", soundId);
        *result = 0;
        return nullptr;
    }
    if (!AudioGroups.IsLoaded(sound->group)) {
        RunnerConsole->Print("%s: Audio Group %d is not loaded\n", sound->name ? sound->name : "", sound->group);
        *result = notLoadedResult;
        return nullptr;
    }
    return sound;
}

static void SetUpVoice(CAudioVoice* voice, int32_t soundId, int32_t loop, float priority)
{
    voice->instanceId = AudioNextInstanceId++;
    voice->soundId = soundId;
    voice->loop = loop > 0;
    voice->priority = priority;
    voice->gain = 1.0f;
    // A voice's own pitch lasts for its playback: a reused voice must not play
    // the next sound at the pitch set on the one before.
    voice->pitch = 1.0f;
    voice->fadeFrames = 0;
    voice->ForgetSent();   // the caller sets the source up
}

int32_t Audio_PlaySoundSimple(int32_t soundId, double priority, int32_t loop)
{
    if (AudioDisabled || !AudioNewSystem) return -1;
    int32_t result = -1;
    CAudioSound* sound = PlayableSound(soundId, -1, &result);
    if (!sound) return result;
    CAudioVoice* voice = Audio_AllocateVoice(soundId, static_cast<float>(priority));
    if (!voice) return -1;
    const uint32_t source = Audio_VoiceSource(voice);
    if (sound->isQueue) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return -1;
    }
    SetUpVoice(voice, soundId, loop, static_cast<float>(priority));
    voice->listenerMask = AudioListenerMask;
    if (ALenum e = alGetError()) RunnerConsole->Print("Error before playing sample %d\n", e);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_MAX_DISTANCE, AudioSimpleMaxDistance);
    alSourcef(source, AL_GAIN, sound->gain);
    alSourcef(source, AL_PITCH, sound->pitch);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    Audio_StartVoice(sound, voice);
    if (ALenum e = alGetError()) RunnerConsole->Print("Error playing simple sound %d\n", e);
    return voice->instanceId;
}

int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double falloffReference,
                          double falloffMaximum, double falloffFactor, int32_t loop, double priority)
{
    if (AudioDisabled || !AudioNewSystem) return -1;
    int32_t result = -1;
    CAudioSound* sound = PlayableSound(soundId, 0, &result);
    if (!sound) return result;
    CAudioVoice* voice = Audio_AllocateVoice(soundId, static_cast<float>(priority));
    if (!voice) return -1;
    const uint32_t source = Audio_VoiceSource(voice);
    SetUpVoice(voice, soundId, loop, static_cast<float>(priority));
    if (alGetError()) RunnerConsole->Print("Error prior to playing sample\n");
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_MAX_DISTANCE, static_cast<float>(falloffMaximum));
    alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<float>(falloffReference));
    alSourcef(source, AL_ROLLOFF_FACTOR, static_cast<float>(falloffFactor));
    alSourcef(source, AL_GAIN, sound->gain);
    alSourcef(source, AL_PITCH, sound->pitch);
    if (alGetError()) RunnerConsole->Print("Error setting sample buffer\n");
    Audio_StartVoice(sound, voice);
    if (alGetError()) RunnerConsole->Print("Error playing sample\n");
    alSource3f(source, AL_POSITION, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    if (alGetError()) RunnerConsole->Print("Error updating sample position\n");
    return voice->instanceId;
}

int32_t Audio_PlaySound(int32_t emitterIndex, int32_t soundId, int32_t loop, double priority)
{
    if (AudioDisabled || !AudioNewSystem) return -1;
    int32_t result = -1;
    CAudioSound* sound = PlayableSound(soundId, 0, &result);
    if (!sound) return result;
    if (ALenum e = alGetError()) RunnerConsole->Print("Error prior to playing sample 2 %d\n", e);
    CAudioEmitter* emitter = emitterIndex >= 0 && emitterIndex < static_cast<int32_t>(AudioEmitters.size())
                                 ? AudioEmitters[emitterIndex]
                                 : nullptr;
    if (!emitter || !emitter->active) {
        RunnerConsole->Print("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
        return -1;
    }
    CAudioVoice* voice = Audio_AllocateVoice(soundId, static_cast<float>(priority));
    if (!voice) return -1;
    const uint32_t source = Audio_VoiceSource(voice);
    SetUpVoice(voice, soundId, loop, static_cast<float>(priority));
    emitter->AddVoice(voice);
    if (ALenum e = alGetError()) RunnerConsole->Print("Error prior to playing sample %d\n", e);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_MAX_DISTANCE, emitter->falloffMaximum);
    alSourcef(source, AL_REFERENCE_DISTANCE, emitter->falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
    alSourcef(source, AL_GAIN, sound->gain * emitter->gain);
    alSourcef(source, AL_PITCH, sound->pitch * emitter->pitch);
    alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
    alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
    Audio_StartVoice(sound, voice);
    if (ALenum e = alGetError()) RunnerConsole->Print("Error playing sample %d\n", e);
    return voice->instanceId;
}

// ---- Stopping -----------------------------------------------------------------------------

void Audio_StopVoice(CAudioVoice* voice, bool immediate)
{
    if (!voice) return;
    if (!voice->active && !Audio_IsPlayQueueId(voice->soundId)) return;
    const uint32_t source = Audio_VoiceSource(voice);
    if (!immediate) {
        if (voice->stopping != 0) return;
        voice->stopping = 1;
        voice->gain = 0.0f;
        voice->priority = DEFERRED_STOP_PRIORITY;
        voice->ForgetSent();
        if (source) alSourcef(source, AL_GAIN, 0.0f);
        return;
    }
    voice->stopped = true;
    if (voice->isOgg) {
        OggAudio.StopChannel(voice->sourceIndex);
        return;
    }
    if (source) {
        alSourceStop(source);
        if (ALenum e = alGetError()) RunnerConsole->Print("Error stopping sound %d error code %d\n", voice->soundId, e);
    }
    Audio_ReleaseVoice(voice);
}

void Audio_StopSound(int32_t id)
{
    if (AudioDisabled || !AudioNewSystem) return;
    if (id >= AUDIO_INSTANCE_BASE) {
        Audio_StopVoice(Audio_FindVoiceByInstance(id), false);
        return;
    }
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id && !voice->stopped) Audio_StopVoice(voice, false);
}

void Audio_StopAll(bool immediate)
{
    for (CAudioVoice* voice : AudioVoices) Audio_StopVoice(voice, immediate);
}

void Audio_StopGroup(int32_t group)
{
    if (AudioDisabled || !AudioNewSystem) return;
    for (CAudioVoice* voice : AudioVoices) {
        if (!voice->active) continue;
        const CAudioSound* sound = Audio_GetSoundByAnyId(voice->soundId);
        if (sound && sound->group == group) Audio_StopVoice(voice, false);
    }
}
