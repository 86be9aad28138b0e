// The once-per-frame update: group events, the listener, stream channels,
// fades, deferred stops, effective gains and emitter positions.
#include <AL/al.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/graphics/debug_overlay.h"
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
        // Every parameter goes through the library's context lock: only a change is sent.
        if (voice->gainSent && gain == voice->sentGain) continue;
        alSourcef(source, AL_GAIN, gain);
        voice->gainSent = true;
        voice->sentGain = gain;
    }

    for (CAudioEmitter* emitter : AudioEmitters) {
        if (!emitter || !emitter->active) continue;
        for (CAudioVoice*& voice : emitter->voices) {
            if (!voice) continue;
            if (Audio_VoiceIsPlaying(voice)) {
                const float place[6] = {emitter->x, emitter->y, emitter->z, emitter->vx, emitter->vy, emitter->vz};
                bool same = voice->placeSent;
                for (int32_t k = 0; k < 6 && same; ++k) same = place[k] == voice->sentPlace[k];
                if (same) continue;
                const uint32_t source = Audio_VoiceSource(voice);
                alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
                alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
                if (alGetError()) RunnerConsole->Print("Error updating emitter\n");
                voice->placeSent = true;
                for (int32_t k = 0; k < 6; ++k) voice->sentPlace[k] = place[k];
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

void Audio_DrawDebugOverlay()
{
    const float w3 = float(DebugOverlay_TextWidth("MMM", 3));
    const float w5 = float(DebugOverlay_TextWidth("MMMMM", 5));
    const float w8 = float(DebugOverlay_TextWidth("MMMMMMMM", 8));
    constexpr uint32_t outline = 0x0FF00000u, white = 0xFFFFFFFFu, red = 0xFF0000FFu;
    float y = 100.0f;
    for (int32_t i = 0; i < AudioSourceCount && size_t(i) < AudioSources.size(); ++i) {
        const ALuint source = AudioSources[size_t(i)];
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        ALint queued = 0, processed = 0, buffer = 0, size = 0, bits = 0, channels = 0, offset = 0;
        ALfloat gain = 0.0f;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        alGetSourcei(source, AL_BUFFER, &buffer);
        if (buffer > 0 && alIsBuffer(ALuint(buffer))) {
            alGetBufferi(ALuint(buffer), AL_SIZE, &size);
            alGetBufferi(ALuint(buffer), AL_BITS, &bits);
            alGetBufferi(ALuint(buffer), AL_CHANNELS, &channels);
        }
        alGetSourcef(source, AL_GAIN, &gain);
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        // Each column stands its width further on than the one before it.
        float x = 10.0f;
        DebugOverlay_PrintOutlined(x, y, outline, white, "%d", int(source));
        x += w8;
        DebugOverlay_PrintOutlined(x, y, outline, white, "%d", buffer);
        x += w8;
        DebugOverlay_PrintOutlined(x, y, outline, white, "%d", processed);
        x += w3;
        DebugOverlay_PrintOutlined(x, y, outline, white, "%d", queued);
        x += w3;
        DebugOverlay_PrintOutlined(x, y, outline, white, "%d", int(gain * 65536.0f));
        x += w5;
        DebugOverlay_PrintOutlined(x, y, outline, white, "%08x", unsigned(offset));
        float box = x + w8;
        for (int32_t j = 0; j < queued; ++j, box += 105.0f) {
            DebugOverlay_FillRect(box, y, 100.0f, DebugOverlayLineHeight, 0xFFFFFFFFu);
            DebugOverlay_PrintOutlined(box + 40.0f, y, outline, red, "%d", j);
            // A buffer of no size has no position to show.
            if (j == 0 && size > 0)
                DebugOverlay_FillRect(box + float(offset) * 100.0f * float(bits / 8) * float(channels) / float(size), y,
                                      1.0f, DebugOverlayLineHeight, red);
        }
        y += DebugOverlayLineHeight;
    }
}

void Audio_DrawSyncDebug()
{
    if (OggAudio.debugGroup != -1) OggSync_DrawDebug(OggAudio.debugGroup);
}
