// Steering sounds that play: pausing, gain fades, pitch, length, track
// position and listener masks, by record id or playing-instance id.
#include <AL/al.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/ogg_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

bool Off() { return AudioDisabled || !AudioNewSystem; }


void ApplyVoiceGain(CAudioVoice* voice)
{
    const uint32_t source = Audio_VoiceSource(voice);
    if (!source) return;
    const CAudioSound* sound = Audio_GetSoundByAnyId(voice->soundId);
    float gain = voice->gain * (sound ? sound->gain : 1.0f);
    if (voice->emitter) gain *= voice->emitter->gain;
    alSourcef(source, AL_GAIN, gain);
    voice->gainSent = true;
    voice->sentGain = gain;
}

void ApplySoundGain(int32_t id)
{
    for (CAudioVoice* voice : AudioVoices)
        if (voice->active && voice->stopping == 0 && voice->soundId == id) ApplyVoiceGain(voice);
}

// The record of an id, or of the voice of a playing-instance id.
CAudioSound* RecordOf(int32_t id)
{
    if (id >= AUDIO_INSTANCE_BASE) {
        const CAudioVoice* voice = Audio_FindVoiceByInstance(id);
        return voice ? Audio_GetSoundByAnyId(voice->soundId) : nullptr;
    }
    return Audio_GetSoundByAnyId(id);
}

template <typename Test>
bool AnyVoice(int32_t id, Test test)
{
    if (id >= AUDIO_INSTANCE_BASE) return test(Audio_FindVoiceByInstance(id));
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id && test(voice)) return true;
    return false;
}

}  // namespace

int32_t Audio_FadeFrames(int32_t milliseconds)
{
    int32_t fps = 30;
    if (LayersMode)
        fps = static_cast<int32_t>(MainGameClock.GetFPS());
    else if (ActiveRoom)
        fps = ActiveRoom->speed;
    // Mend: a rate of 0 (a room of speed 0 from the archive, or in layers
    // mode a clock of under one frame a second) would divide by zero; it
    // counts a millisecond a frame, as every rate that gives under one does.
    int32_t perFrame = fps > 0 ? 1000 / fps : 1;
    if (perFrame < 1) perFrame = 1;
    const int32_t frames = milliseconds / perFrame;
    return frames < 1 ? 1 : frames;
}

// ---- Pausing ----------------------------------------------------------------------------

void Audio_PauseVoice(CAudioVoice* voice)
{
    if (!voice || !voice->active || !Audio_GetSoundByAnyId(voice->soundId)) return;
    if (voice->isOgg) {
        OggAudio.PauseChannel(voice->sourceIndex);
        return;
    }
    const uint32_t source = Audio_VoiceSource(voice);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return;
    alSourcePause(source);
    if (ALenum e = alGetError()) RunnerConsole->Print("Error pausing sound %d error code %d\n", voice->soundId, e);
}

void Audio_ResumeVoice(CAudioVoice* voice)
{
    if (!voice || !voice->active || !Audio_GetSoundByAnyId(voice->soundId)) return;
    if (voice->isOgg) {
        OggAudio.ResumeChannel(voice->sourceIndex);
        return;
    }
    const uint32_t source = Audio_VoiceSource(voice);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PAUSED) return;
    alSourcePlay(source);
    if (ALenum e = alGetError()) RunnerConsole->Print("Error resuming sound %d error code %d\n", voice->soundId, e);
}

void Audio_PauseSound(int32_t id)
{
    if (Off()) return;
    if (id >= AUDIO_INSTANCE_BASE) {
        Audio_PauseVoice(Audio_FindVoiceByInstance(id));
        return;
    }
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id) Audio_PauseVoice(voice);
}

void Audio_ResumeSound(int32_t id)
{
    if (Off()) return;
    if (id >= AUDIO_INSTANCE_BASE) {
        Audio_ResumeVoice(Audio_FindVoiceByInstance(id));
        return;
    }
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id) Audio_ResumeVoice(voice);
}

void Audio_PauseAll()
{
    if (Off()) return;
    for (CAudioVoice* voice : AudioVoices)
        if (voice->active) Audio_PauseVoice(voice);
}

void Audio_ResumeAll()
{
    if (Off()) return;
    for (CAudioVoice* voice : AudioVoices)
        if (voice->active) Audio_ResumeVoice(voice);
}

// ---- Queries ------------------------------------------------------------------------------

bool Audio_IsPlaying(int32_t id)
{
    if (Off()) return false;
    return AnyVoice(id, [](const CAudioVoice* v) { return Audio_VoiceIsPlaying(v); });
}

bool Audio_IsPaused(int32_t id)
{
    if (Off()) return false;
    return AnyVoice(id, [](const CAudioVoice* v) { return Audio_VoiceIsPaused(v); });
}

bool Audio_SoundExists(int32_t id)
{
    if (Off()) return false;
    if (id >= AUDIO_INSTANCE_BASE) return Audio_VoiceIsPlaying(Audio_FindVoiceByInstance(id));
    return id >= 0 && id < static_cast<int32_t>(AudioSounds.size()) && AudioSounds[id];
}

int32_t Audio_GetType(int32_t id)
{
    if (Off()) return -1;
    const CAudioSound* sound = RecordOf(id);
    if (!sound) return -1;
    return sound->streamed ? 1 : 0;
}

const char* Audio_GetName(int32_t id)
{
    if (Off()) return "<undefined>";
    if (id >= AUDIO_INSTANCE_BASE) {
        const CAudioVoice* voice = Audio_FindVoiceByInstance(id);
        if (!voice) return "<undefined>";
        id = voice->soundId;
    }
    const char* name = Audio_GetSoundName(id);
    return name ? name : "<undefined>";
}

// ---- Gain -----------------------------------------------------------------------------------

void Audio_SetGain(int32_t id, float gain, int32_t milliseconds)
{
    if (Off()) return;
    const int32_t frames = Audio_FadeFrames(milliseconds);
    if (gain < 0) gain = 0;
    if (id < AUDIO_INSTANCE_BASE) {
        CAudioSound* sound = Audio_GetSoundByAnyId(id);
        if (!sound) return;
        if (milliseconds != 0) {
            sound->fadeStep = (gain - sound->gain) / static_cast<float>(frames);
            sound->fadeFrames = frames;
        } else if (gain != sound->gain || sound->fadeFrames > 0) {
            sound->gain = gain;
            sound->fadeFrames = 0;
            ApplySoundGain(id);
        }
        return;
    }
    CAudioVoice* voice = Audio_FindVoiceByInstance(id);
    if (!voice) return;
    if (milliseconds != 0) {
        voice->fadeStep = (gain - voice->gain) / static_cast<float>(frames);
        voice->fadeFrames = frames;
    } else if (gain != voice->gain || voice->fadeFrames > 0) {
        voice->gain = gain;
        voice->fadeFrames = 0;
        ApplyVoiceGain(voice);
    }
}

float Audio_GetGain(int32_t id)
{
    if (Off()) return 0.0f;
    if (id >= AUDIO_INSTANCE_BASE) {
        const CAudioVoice* voice = Audio_FindVoiceByInstance(id);
        return voice ? voice->gain : 0.0f;
    }
    const CAudioSound* sound = Audio_GetSoundByAnyId(id);
    return sound ? sound->gain : 0.0f;
}

void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds)
{
    if (Off()) return;
    for (size_t i = 0; i < AudioSounds.size(); ++i)
        if (AudioSounds[i] && AudioSounds[i]->group == group)
            Audio_SetGain(static_cast<int32_t>(i), gain, milliseconds);
}

// ---- Pitch ------------------------------------------------------------------------------------

void Audio_SetPitch(int32_t id, float pitch)
{
    if (Off()) return;
    if (pitch < 0.0039f) pitch = 0.0039f;
    if (pitch > 256.0f) pitch = 256.0f;
    if (id < AUDIO_INSTANCE_BASE) {
        if (CAudioSound* sound = Audio_GetSoundByAnyId(id)) sound->pitch = pitch;
        for (CAudioVoice* voice : AudioVoices) {
            if (!voice->active || voice->stopping != 0 || voice->soundId != id) continue;
            if (const uint32_t source = Audio_VoiceSource(voice))
                alSourcef(source, AL_PITCH, voice->emitter ? pitch * voice->emitter->pitch : pitch);
        }
        return;
    }
    CAudioVoice* voice = Audio_FindVoiceByInstance(id);
    if (!voice) return;
    voice->pitch = pitch;
    if (const uint32_t source = Audio_VoiceSource(voice)) alSourcef(source, AL_PITCH, pitch);
}

float Audio_GetPitch(int32_t id)
{
    if (Off()) return 1.0f;
    if (id >= AUDIO_INSTANCE_BASE) {
        const CAudioVoice* voice = Audio_FindVoiceByInstance(id);
        return voice ? voice->pitch : 1.0f;
    }
    const CAudioSound* sound = Audio_GetSoundByAnyId(id);
    return sound ? sound->pitch : 1.0f;
}

// ---- Length and track position ------------------------------------------------------------------

double Audio_GetSoundLength(int32_t id)
{
    if (Off()) return -1.0;
    CAudioSound* sound = RecordOf(id);
    if (!sound) return -1.0;
    if (sound->length >= 0) return sound->length;
    if (Audio_SoundIsOgg(sound)) {
        // Compressed data of an unloaded group is gone: nothing to measure.
        if (!sound->streamed && !sound->data) return -1.0;
        OggAudio.ProbeSound(sound);
        return sound->length;
    }
    if (sound->alBuffer <= 0) return -1.0;
    const auto buffer = static_cast<ALuint>(sound->alBuffer);
    ALint size = 0, channels = 0, bits = 0, frequency = 0;
    alGetError();
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    if (alGetError() != AL_NO_ERROR) return -1.0;
    // Mend: no channels, or fewer than 8 bits a sample, would divide an
    // integer by zero (a crash); such a buffer has no length to give.
    if (channels == 0 || bits / 8 == 0) return -1.0;
    const int32_t frames = size / channels / (bits / 8);
    sound->length = static_cast<float>(static_cast<double>(frames) / frequency);
    return sound->length;
}

void Audio_SetTrackPos(int32_t id, float seconds)
{
    if (Off()) return;
    if (seconds < 0) seconds = 0;
    if (Audio_IsPlayQueueId(id)) {
        RunnerConsole->Print("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id < AUDIO_INSTANCE_BASE) {
        CAudioSound* sound = Audio_GetSoundByAnyId(id);
        if (sound && seconds < Audio_GetSoundLength(id)) sound->trackStart = seconds;
        return;
    }
    CAudioVoice* voice = Audio_FindVoiceByInstance(id);
    if (!voice) return;
    if (voice->isOgg) {
        OggAudio.SeekChannel(voice->sourceIndex, seconds);
    } else if (Audio_VoiceIsPlaying(voice)) {
        alSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, seconds);
        Audio_CheckALError("Set track position failed");
    }
}

double Audio_GetTrackPos(int32_t id)
{
    if (Off()) return 0.0;
    const CAudioVoice* voice = nullptr;
    if (id >= AUDIO_INSTANCE_BASE) {
        voice = Audio_FindVoiceByInstance(id);
    } else if (Audio_IsPlayQueueId(id)) {
        voice = Audio_FindVoiceBySound(id);
    } else {
        const CAudioSound* sound = Audio_GetSoundByAnyId(id);
        return sound ? sound->trackStart : 0.0;
    }
    if (!voice) return 0.0;
    CAudioSound* sound = Audio_GetSoundByAnyId(voice->soundId);
    const uint32_t source = Audio_VoiceSource(voice);
    if (!Audio_SoundIsOgg(sound)) {
        ALfloat offset = 0;
        if (source) alGetSourcef(source, AL_SEC_OFFSET, &offset);
        return offset;
    }
    if (voice->stopped) return 0.0;
    if (sound->sampleRate <= 0) OggAudio.ProbeSound(sound);
    ALint sampleOffset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &sampleOffset);
    Audio_CheckALError("Audio_GetTrackPos");
    int32_t buffersPlayed = 0;
    float start = 0;
    if (!OggAudio.ChannelPosition(voice->sourceIndex, &buffersPlayed, &start) || sound->sampleRate <= 0) return 0.0;
    const int32_t framesPerBuffer = OGG_PCM_HALF / ((sound->channels == 1 ? 1 : 2) * 2);
    double position =
        static_cast<double>(buffersPlayed * framesPerBuffer + sampleOffset) / sound->sampleRate + start;
    if (position > sound->length) {
        // A looping stream without a length (0: an unseekable file) keeps its
        // running position: the remainder by 0 is no number.
        if (!voice->loop)
            position = sound->length;
        else if (sound->length > 0)
            position = std::fmod(position, static_cast<double>(sound->length));
    }
    return position;
}

// ---- Listener masks -------------------------------------------------------------------------------

int32_t Audio_SoundGetListenerMask(int32_t id)
{
    if (Off() || id < AUDIO_INSTANCE_BASE) return 1;
    const CAudioVoice* voice = Audio_FindVoiceByInstance(id);
    return voice ? voice->listenerMask : 1;
}

void Audio_SoundSetListenerMask(int32_t id, int32_t mask)
{
    if (Off() || id < AUDIO_INSTANCE_BASE) return;
    if (CAudioVoice* voice = Audio_FindVoiceByInstance(id)) voice->listenerMask = mask;
}
