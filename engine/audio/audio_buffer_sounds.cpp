// Sounds made at run time from binary buffers, and play queues: one voice
// onto which buffer sounds are queued, each finished one reported to the game
// as asynchronous event 74.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/services/async_requests.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/world/error_display.h"

namespace {

constexpr int32_t kBufferU8 = 1;
constexpr int32_t kBufferS16 = 4;
constexpr int32_t kLayoutStereo = 1;
constexpr float kQueuePriority = 10.0f;

// Off as every operation of the new system is, and also without a device
// (none could be opened): there would be no context to make buffers in.
bool AudioOff() { return AudioDisabled || !AudioNewSystem || !alcGetCurrentContext(); }

CAudioSound* TableSlot(std::vector<CAudioSound*>& table, int32_t id, int32_t base)
{
    const int64_t slot = int64_t(id) - base;
    if (slot < 0 || slot >= int64_t(table.size())) return nullptr;
    return table[size_t(slot)];
}

// The queue's voice while it still plays the queue (a voice taken away for
// another playback no longer counts).
CAudioVoice* QueueVoice(const CAudioSound* queue, int32_t queueId)
{
    if (!queue->queueVoice) return nullptr;
    for (CAudioVoice* voice : AudioVoices)
        if (voice == queue->queueVoice) return voice->soundId == queueId ? voice : nullptr;
    return nullptr;
}

// Unqueues every processed buffer of the source, frees its buffer sound and
// reports it to the game when the voice plays a queue.
void DrainProcessed(CAudioVoice* voice, uint32_t source, int32_t queueId, bool shutdown)
{
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint alBuffer = 0;
        alSourceUnqueueBuffers(source, 1, &alBuffer);
        if (alGetError() != AL_NO_ERROR) break;
        int32_t bufferId = -1;
        for (size_t slot = 0; slot < AudioBufferSounds.size(); ++slot) {
            CAudioSound* sound = AudioBufferSounds[slot];
            if (!sound || sound->alBuffer != int32_t(alBuffer)) continue;
            bufferId = sound->bufferId;
            Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE + int32_t(slot));
            break;
        }
        if (Audio_IsPlayQueueId(voice->soundId)) {
            const char* none = nullptr;
            AsyncEvent_Post(DsMap_CreateFromPairs(3, "queue_id", double(queueId), none, "buffer_id", double(bufferId),
                                                  none, "queue_shutdown", shutdown ? 1.0 : 0.0, none),
                            ASYNC_EVENT_AUDIO_PLAYBACK);
        }
    }
}

}  // namespace

int32_t Audio_CreateBufferSound(int32_t bufferId, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout)
{
    if (AudioOff()) return -1;
    if (type != kBufferU8 && type != kBufferS16) {
        Error_Display("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    Buffer* buffer = Buffer_Get(bufferId);
    if (!buffer) {
        RunnerConsole->Print("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferId);
        return -1;
    }
    if (buffer->usedSize <= 0) {
        RunnerConsole->Print("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferId);
        return -1;
    }
    rate = std::clamp(rate, 1000, 48000);
    if (layout < 0 || layout > 2) {
        Error_Display("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (offset < 0) offset = 0;
    const int64_t used = std::min<int64_t>(buffer->usedSize, buffer->size);
    // A negative length passes the check of the span, but OpenAL refuses a
    // negative size and the sound would be made without any data, its id
    // answered as if it had been made: it is refused as a span the buffer
    // cannot give.
    if (used < int64_t(offset) + length || length < 0) {
        RunnerConsole->Print("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d "
                             "length %d",
                             offset, length);
        return -1;
    }
    const int64_t taken = length == 0 ? used - offset : length;

    const int32_t channels = layout == kLayoutStereo ? 2 : 1;
    const int32_t frameBytes = channels * (type == kBufferS16 ? 2 : 1);
    // OpenAL takes whole frames only (it refuses the data of any other size,
    // which would leave the sound silent): a trailing part of a frame cannot
    // sound. What is left may be nothing, an empty sound.
    const auto bytes = static_cast<ALsizei>(taken - taken % frameBytes);
    ALenum format;
    if (layout == kLayoutStereo)
        format = type == kBufferU8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    else
        format = type == kBufferU8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;

    alGetError();
    ALuint alBuffer = 0;
    alGenBuffers(1, &alBuffer);
    Audio_CheckALError("Audio_CreateBufferSound(1)");
    if (alBuffer == 0) return -1;
    alBufferData(alBuffer, format, buffer->data + offset, bytes, rate);
    Audio_CheckALError("Audio_CreateBufferSound(2)");

    size_t slot = 0;
    while (slot < AudioBufferSounds.size() && AudioBufferSounds[slot]) ++slot;
    if (slot == AudioBufferSounds.size()) AudioBufferSounds.resize(AudioBufferSounds.size() + 16, nullptr);
    auto* sound = new CAudioSound();
    sound->alBuffer = int32_t(alBuffer);
    sound->channels = channels;
    // The length of what was taken, in seconds of sound: the whole used size
    // over the rate, halved for 16-bit mono only, would give a stereo or 8-bit
    // sound (or one taken from an offset) a length it does not play for.
    sound->length = float(double(bytes) / (double(rate) * frameBytes));
    sound->sampleRate = 0;
    sound->bufferId = bufferId;
    buffer->inUseCount += 1;
    AudioBufferSounds[slot] = sound;
    return AUDIO_BUFFER_SOUND_BASE + int32_t(slot);
}

int32_t Audio_FreeBufferSound(int32_t id)
{
    CAudioSound* sound = TableSlot(AudioBufferSounds, id, AUDIO_BUFFER_SOUND_BASE);
    if (!sound) return 0;
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id) Audio_StopVoice(voice, true);
    if (Buffer* buffer = Buffer_Get(sound->bufferId))
        if (buffer->inUseCount > 0) buffer->inUseCount -= 1;
    sound->Release();
    delete sound;
    AudioBufferSounds[size_t(id - AUDIO_BUFFER_SOUND_BASE)] = nullptr;
    return 1;
}

static void Audio_FreeAllBufferSounds()
{
    for (size_t slot = 0; slot < AudioBufferSounds.size(); ++slot)
        if (AudioBufferSounds[slot]) Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE + int32_t(slot));
    AudioBufferSounds.clear();
}

int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t layout)
{
    if (AudioOff()) return -1;
    if (layout < 0 || layout > 2) {
        Error_Display("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (rate < 1000) rate = 1000;
    if (type != kBufferU8 && type != kBufferS16) {
        Error_Display("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    size_t slot = 0;
    while (slot < AudioPlayQueues.size() && AudioPlayQueues[slot]) ++slot;
    if (slot == AudioPlayQueues.size()) AudioPlayQueues.push_back(nullptr);
    auto* queue = new CAudioSound();
    queue->sampleRate = std::min(rate, 48000);
    queue->queueFormat = type;
    queue->queueChannels = layout;
    queue->isQueue = true;
    queue->length = 0.0f;
    AudioPlayQueues[slot] = queue;
    const int32_t id = AUDIO_PLAY_QUEUE_BASE + int32_t(slot);
    RunnerConsole->Print("create queue %d\n", id);
    return id;
}

int32_t Audio_QueueSound(int32_t queueId, int32_t bufferId, int32_t offset, int32_t length)
{
    if (AudioOff()) return -1;
    CAudioSound* queue = TableSlot(AudioPlayQueues, queueId, AUDIO_PLAY_QUEUE_BASE);
    if (!queue) {
        RunnerConsole->Print("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
        return -1;
    }
    const int32_t soundId =
        Audio_CreateBufferSound(bufferId, queue->queueFormat, queue->sampleRate, offset, length, queue->queueChannels);
    CAudioSound* sound = TableSlot(AudioBufferSounds, soundId, AUDIO_BUFFER_SOUND_BASE);
    if (!sound) {
        RunnerConsole->Print("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }

    CAudioVoice* voice = QueueVoice(queue, queueId);
    if (!voice) {
        voice = Audio_AllocateVoice(queueId, kQueuePriority);
        if (!voice) {
            // Every voice is busy at a higher priority: nothing is queued.
            RunnerConsole->Print("audio_queue_buffer_sound : no voice free for queue %d\n", queueId);
            Audio_FreeBufferSound(soundId);
            return -1;
        }
        voice->instanceId = AudioNextInstanceId++;
        voice->soundId = queueId;
        voice->gain = 1.0f;
        voice->fadeFrames = 0;
        voice->fadeStep = 0.0f;
        voice->listenerMask = AudioListenerMask;
        voice->loop = false;
        voice->priority = kQueuePriority;
        voice->ForgetSent();   // set up below
        const uint32_t source = Audio_VoiceSource(voice);
        alSourcef(source, AL_MAX_DISTANCE, AudioSimpleMaxDistance);
        alSourcef(source, AL_GAIN, queue->gain);
        alSourcef(source, AL_PITCH, queue->pitch);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSource3f(source, AL_VELOCITY, 0, 0, 0);
        queue->queueVoice = voice;
    }
    if (sound->alBuffer > 0) {
        const uint32_t source = Audio_VoiceSource(voice);
        alGetError();
        const auto alBuffer = static_cast<ALuint>(sound->alBuffer);
        alSourceQueueBuffers(source, 1, &alBuffer);
        if (alGetError() != AL_NO_ERROR) RunnerConsole->Print("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        alSourcei(source, AL_LOOPING, AL_FALSE);
        if (alGetError() != AL_NO_ERROR)
            RunnerConsole->Print("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    }
    return voice->instanceId;
}

int32_t Audio_FreePlayQueue(int32_t queueId)
{
    CAudioSound* queue = TableSlot(AudioPlayQueues, queueId, AUDIO_PLAY_QUEUE_BASE);
    if (!queue) return 0;
    if (CAudioVoice* voice = QueueVoice(queue, queueId)) {
        if (const uint32_t source = Audio_VoiceSource(voice)) {
            // Playing and stopping marks every queued buffer processed.
            alSourcePlay(source);
            alSourceStop(source);
            DrainProcessed(voice, source, queueId, true);
        }
        Audio_StopVoice(voice, true);
    }
    queue->Release();
    delete queue;
    AudioPlayQueues[size_t(queueId - AUDIO_PLAY_QUEUE_BASE)] = nullptr;
    return 1;
}

void Audio_ProcessQueueBuffers(CAudioVoice* voice, int32_t queueId, bool shutdown)
{
    if (!voice) return;
    if (const uint32_t source = Audio_VoiceSource(voice)) DrainProcessed(voice, source, queueId, shutdown);
}

void Audio_TickPlayQueues()
{
    for (size_t slot = 0; slot < AudioPlayQueues.size(); ++slot) {
        if (!AudioPlayQueues[slot]) continue;
        const int32_t id = AUDIO_PLAY_QUEUE_BASE + int32_t(slot);
        Audio_ProcessQueueBuffers(Audio_FindVoiceBySound(id), id, false);
    }
}

void Audio_DropRunTimeSounds()
{
    for (size_t slot = 0; slot < AudioPlayQueues.size(); ++slot) {
        CAudioSound* queue = AudioPlayQueues[slot];
        if (!queue) continue;
        CAudioVoice* voice = QueueVoice(queue, AUDIO_PLAY_QUEUE_BASE + int32_t(slot));
        if (const uint32_t source = Audio_VoiceSource(voice)) {
            alSourceStop(source);
            ALint queued = 0;
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            while (queued-- > 0) {
                ALuint alBuffer = 0;
                alSourceUnqueueBuffers(source, 1, &alBuffer);
            }
            alGetError();
        }
        if (voice) voice->soundId = -1;
        queue->Release();
        delete queue;
    }
    AudioPlayQueues.clear();
    Audio_FreeAllBufferSounds();
}
