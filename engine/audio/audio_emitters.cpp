// Emitters (points voices play on), the one listener and the distance model.
#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/services/ds_map.h"

namespace {

ALenum DistanceModel = AL_INVERSE_DISTANCE;

CAudioEmitter* EmitterAt(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(AudioEmitters.size())) return nullptr;
    return AudioEmitters[index];
}

// Emitter operations act only while the new system runs.
CAudioEmitter* Emitter(int32_t index)
{
    if (AudioDisabled || !AudioNewSystem) return nullptr;
    return EmitterAt(index);
}

}  // namespace

void CAudioEmitter::Reset()
{
    *this = CAudioEmitter();
    listenerMask = AudioListenerMask;
}

void CAudioEmitter::AddVoice(CAudioVoice* voice)
{
    voice->emitter = this;
    voice->listenerMask = listenerMask;
    for (CAudioVoice*& slot : voices) {
        if (!slot || !slot->active) {
            slot = voice;
            return;
        }
    }
    voices.push_back(voice);
}

void CAudioEmitter::RemoveVoice(CAudioVoice* voice)
{
    for (CAudioVoice*& slot : voices) {
        if (slot == voice) {
            slot = nullptr;
            voice->emitter = nullptr;
            return;
        }
    }
}

int32_t Audio_EmitterCreate()
{
    if (AudioDisabled || !AudioNewSystem) return -1;
    for (size_t i = 0; i < AudioEmitters.size(); ++i) {
        CAudioEmitter*& slot = AudioEmitters[i];
        if (!slot) {
            slot = new CAudioEmitter();
            slot->Reset();
        }
        if (!slot->active) {
            slot->active = true;
            return static_cast<int32_t>(i);
        }
    }
    const size_t index = AudioEmitters.size();
    AudioEmitters.resize(index + 8, nullptr);
    auto* emitter = new CAudioEmitter();
    emitter->Reset();
    emitter->active = true;
    AudioEmitters[index] = emitter;
    return static_cast<int32_t>(index);
}

void Audio_EmitterFree(int32_t index)
{
    CAudioEmitter* emitter = Emitter(index);
    if (!emitter) return;
    for (CAudioVoice* voice : emitter->voices)
        if (voice && voice->active && voice->stopping == 0 && voice->sourceIndex >= 0)
            Audio_StopSound(voice->instanceId);
    emitter->active = false;
}

bool Audio_EmitterExists(int32_t index)
{
    const CAudioEmitter* emitter = Emitter(index);
    return emitter && emitter->active;
}

void Audio_EmitterSetPosition(int32_t index, float x, float y, float z)
{
    if (CAudioEmitter* e = Emitter(index)) {
        e->x = x;
        e->y = y;
        e->z = z;
    }
}

void Audio_EmitterGetPosition(int32_t index, float* x, float* y, float* z)
{
    const CAudioEmitter* e = Emitter(index);
    *x = e ? e->x : 0.0f;
    *y = e ? e->y : 0.0f;
    *z = e ? e->z : 0.0f;
}

void Audio_EmitterSetVelocity(int32_t index, float vx, float vy, float vz)
{
    if (CAudioEmitter* e = Emitter(index)) {
        e->vx = vx;
        e->vy = vy;
        e->vz = vz;
    }
}

void Audio_EmitterGetVelocity(int32_t index, float* vx, float* vy, float* vz)
{
    const CAudioEmitter* e = Emitter(index);
    *vx = e ? e->vx : 0.0f;
    *vy = e ? e->vy : 0.0f;
    *vz = e ? e->vz : 0.0f;
}

void Audio_EmitterSetFalloff(int32_t index, float reference, float maximum, float factor)
{
    CAudioEmitter* e = Emitter(index);
    if (!e) return;
    e->falloffReference = reference;
    e->falloffMaximum = maximum;
    e->falloffFactor = factor;
    for (CAudioVoice* voice : e->voices) {
        if (!voice || !Audio_VoiceIsPlaying(voice)) continue;
        const uint32_t source = Audio_VoiceSource(voice);
        alSourcef(source, AL_MAX_DISTANCE, maximum);
        alSourcef(source, AL_REFERENCE_DISTANCE, reference);
        alSourcef(source, AL_ROLLOFF_FACTOR, factor);
        if (alGetError()) RunnerConsole->Print("Error updating emitter\n");
    }
}

void Audio_EmitterSetGain(int32_t index, float gain)
{
    CAudioEmitter* e = Emitter(index);
    if (e && gain >= 0) e->gain = gain;
}

float Audio_EmitterGetGain(int32_t index)
{
    const CAudioEmitter* e = Emitter(index);
    return e ? e->gain : 0.0f;
}

void Audio_EmitterSetPitch(int32_t index, float pitch)
{
    CAudioEmitter* e = Emitter(index);
    if (!e || pitch < 0) return;
    e->pitch = pitch;
    for (CAudioVoice* voice : e->voices) {
        if (!voice || !voice->active || voice->stopping != 0) continue;
        const uint32_t source = Audio_VoiceSource(voice);
        const CAudioSound* sound = Audio_GetSoundByAnyId(voice->soundId);
        if (source && sound) alSourcef(source, AL_PITCH, sound->pitch * pitch);
    }
}

float Audio_EmitterGetPitch(int32_t index)
{
    const CAudioEmitter* e = Emitter(index);
    return e ? e->pitch : 1.0f;
}

void Audio_EmitterSetListenerMask(int32_t index, int32_t mask)
{
    if (CAudioEmitter* e = Emitter(index)) e->listenerMask = mask;
}

int32_t Audio_EmitterGetListenerMask(int32_t index)
{
    const CAudioEmitter* e = Emitter(index);
    return e ? e->listenerMask : 1;
}

// ---- Listener -------------------------------------------------------------------------

static CAudioListener* Listener(int32_t index)
{
    if (AudioDisabled || !AudioNewSystem || index != 0) return nullptr;
    return AudioListener;
}

void CAudioListener::SetGain(float value)
{
    gain = value;
    if (alcGetCurrentContext()) alListenerf(AL_GAIN, value);
}

void CAudioListener::Apply()
{
    ALCcontext* context = alcGetCurrentContext();
    if (!context) return;
    // Every parameter goes through the library's context lock: only changes are sent.
    const bool all = sentContext != context;
    const float now[12] = {x,  y,  z, vx, vy, vz, orientation[0], orientation[1], orientation[2], orientation[3],
                           orientation[4], orientation[5]};
    auto changed = [&](int32_t first, int32_t count) {
        bool differs = all;
        for (int32_t k = first; k < first + count; ++k) differs = differs || !(now[k] == sent[k]);
        for (int32_t k = first; k < first + count; ++k) sent[k] = now[k];
        return differs;
    };
    sentContext = context;
    if (changed(0, 3)) {
        alListener3f(AL_POSITION, x, y, z);
        if (ALenum e = alGetError()) RunnerConsole->Print("Error setting listener position %d\n", e);
    }
    if (changed(3, 3)) {
        alListener3f(AL_VELOCITY, vx, vy, vz);
        if (ALenum e = alGetError()) RunnerConsole->Print("Error setting listener velocity %d\n", e);
    }
    if (changed(6, 6)) {
        alListenerfv(AL_ORIENTATION, orientation);
        if (ALenum e = alGetError()) RunnerConsole->Print("Error setting listener orientation %d\n", e);
    }
}

void Audio_ListenerSetPosition(int32_t index, float x, float y, float z)
{
    if (CAudioListener* l = Listener(index)) {
        l->x = x;
        l->y = y;
        l->z = z;
    }
}

void Audio_ListenerSetVelocity(int32_t index, float vx, float vy, float vz)
{
    if (CAudioListener* l = Listener(index)) {
        l->vx = vx;
        l->vy = vy;
        l->vz = vz;
    }
}

void Audio_ListenerSetOrientation(int32_t index, float lx, float ly, float lz, float ux, float uy, float uz)
{
    if (CAudioListener* l = Listener(index)) {
        const float values[6] = {lx, ly, lz, ux, uy, uz};
        for (int i = 0; i < 6; ++i) l->orientation[i] = values[i];
    }
}

int32_t Audio_ListenerGetData(int32_t index)
{
    const CAudioListener* l = Listener(index);
    if (!l) return -1;
    const char* none = nullptr;
    return DsMap_CreateFromPairs(12, "x", double(l->x), none, "y", double(l->y), none, "z", double(l->z), none,
                                 "vx", double(l->vx), none, "vy", double(l->vy), none, "vz", double(l->vz), none,
                                 "lookat_x", double(l->orientation[0]), none, "lookat_y", double(l->orientation[1]),
                                 none, "lookat_z", double(l->orientation[2]), none, "up_x", double(l->orientation[3]),
                                 none, "up_y", double(l->orientation[4]), none, "up_z", double(l->orientation[5]),
                                 none);
}

void Audio_SetMasterGain(int32_t index, float gain)
{
    CAudioListener* l = Listener(index);
    if (!l) return;
    l->SetGain(gain < 0 ? 0.0f : gain);
}

float Audio_GetMasterGain(int32_t index)
{
    const CAudioListener* l = Listener(index);
    return l ? l->gain : 0.0f;
}

int32_t Audio_GetListenerMask() { return AudioListenerMask; }
void Audio_SetListenerMask(int32_t mask) { AudioListenerMask = mask; }

int32_t Audio_GetListenerInfo(int32_t index)
{
    if (index != 0) return -1;
    const char* none = nullptr;
    return DsMap_CreateFromPairs(3, "name", 0.0, "default", "mask", 1.0, none, "index", double(index), none);
}

int32_t Audio_GetListenerCount() { return 1; }

void Audio_SetFalloffModel(int32_t model)
{
    if (AudioDisabled) return;
    static const ALenum models[7] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};
    if (model < 0 || model > 6) {
        RunnerConsole->Print("Attempting to set audio falloff to unknown model\n");
        return;
    }
    DistanceModel = models[model];
    if (alcGetCurrentContext()) alDistanceModel(DistanceModel);
}

int32_t Audio_GetDistanceModel() { return DistanceModel; }
