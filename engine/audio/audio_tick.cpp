// The once-per-frame update: group events, the listener, stream channels,
// fades, deferred stops, effective gains and emitter positions.
#include <AL/al.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

void AdvanceRecordFades(std::vector<CAudioSound*>& table)
{
    for (CAudioSound* sound : table) {
        if (!sound || sound->fadeFrames <= 0) continue;
        float gain = static_cast<float>(static_cast<double>(sound->gain) + sound->fadeStep);
        sound->gain = gain < 0 ? 0.0f : (gain > 1 ? 1.0f : gain);
        --sound->fadeFrames;
    }
}

}  // namespace

void Audio_Tick()
{
    if (!AudioNewSystem) return;
    AudioGroups.Tick();
    if (AudioListener) AudioListener->Apply();
    Audio_CheckALError("Audio_Tick Start");
    OggAudio.Tick(AudioVoices);
    AdvanceRecordFades(AudioSounds);
    AdvanceRecordFades(AudioBufferSounds);
    AdvanceRecordFades(AudioPlayQueues);

    for (CAudioVoice* voice : AudioVoices) {
        if (!voice->active) continue;
        if (voice->stopping != 0) {
            ++voice->stopping;
            if (voice->stopping == 3)
                Audio_StopVoice(voice, true);
            else if (voice->stopping >= 4)
                voice->stopping = 0;
            continue;
        }
        if (voice->fadeFrames > 0) {
            const float gain = voice->gain + voice->fadeStep;
            voice->gain = gain < 0 ? 0.0f : (gain > 1 ? 1.0f : gain);
            --voice->fadeFrames;
        }
        const uint32_t source = Audio_VoiceSource(voice);
        if (!source) continue;
        const CAudioSound* sound = AudioDisabled ? nullptr : Audio_GetSoundByAnyId(voice->soundId);
        float gain = voice->gain * (sound ? sound->gain : 1.0f);
        if (voice->emitter) gain *= voice->emitter->gain;
        alSourcef(source, AL_GAIN, gain);
    }

    for (CAudioEmitter* emitter : AudioEmitters) {
        if (!emitter || !emitter->active) continue;
        for (CAudioVoice*& voice : emitter->voices) {
            if (!voice) continue;
            if (Audio_VoiceIsPlaying(voice)) {
                const uint32_t source = Audio_VoiceSource(voice);
                alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
                alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
                if (alGetError()) RunnerConsole->Print("Error updating emitter\n");
            } else {
                voice->active = false;
                voice->stopping = 0;
                voice->stopped = false;
                voice->emitter = nullptr;
                voice = nullptr;
            }
        }
    }
    Audio_TickRecorders();
    Audio_TickPlayQueues();
    Audio_CheckALError("Audio_Tick End");

    double fps = 30.0;
    if (LayersMode)
        fps = MainGameClock.GetFPS();
    else if (ActiveRoom && ActiveRoom->speed > 0)
        fps = ActiveRoom->speed;
    AudioDevice_AdvanceFrame(fps);
}

void Audio_SetDebug(bool on) { DebugOverlayFlags = on ? 16 : 0; }

void Audio_SyncGroupDebug(int32_t group)
{
    DebugOverlayFlags = group == -1 ? 0 : 32;
    OggAudio.debugGroup = group;
}
