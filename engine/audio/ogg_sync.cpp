// Sync groups: several Ogg sounds mixed in software, in lockstep, onto one
// source of the group's own, each on the group's thread. Silent parts are not
// decoded and are brought back in place by a seek when they become audible.
#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_groups.h"
#include "engine/audio/ogg_channel.h"
#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/debug_overlay.h"

struct OggSyncThread {
    OggSyncThread() : mutex("OggMutex") {}

    char messages[2048] = {0};
    bool messagePending = false;
    bool failed = false;
    bool stopRequest = false;
    bool created = false;
    SOggChannel* channels = nullptr;
    int32_t capacity = 0;
    int32_t added = 0;
    int32_t groupIndex = -1;
    int64_t queuedPosition = 0;  // under the mutex: the track position reads it
    int64_t mixPosition = 0;
    int32_t fails = 0;
    std::vector<uint8_t> snapshot;
    NamedMutex mutex;
    WorkerThread worker;
    bool acceptsSounds = true;
    bool startRequest = false, stopPlaybackRequest = false, pauseRequest = false, resumeRequest = false;
    bool looping = false;
    bool playing = false;
    int16_t mix[2][OGG_PCM_HALF / 2] = {};
    int32_t current = 0;
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;
    ALenum format = AL_FORMAT_STEREO16;
    int32_t rate = 44100;
    int32_t frameChannels = 2;
    int32_t parts = 0;  // channels in play since the last start
    bool driven = false;  // no thread: OggSync_DriveAll runs its passes
    bool left = false;    // a driven group whose passes have ended

    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

namespace {

void ClearInUse(OggSyncThread* group, SOggChannel* channel)
{
    group->mutex.Lock();
    channel->inUse = false;
    group->mutex.Unlock();
}

void ClosePart(OggSyncThread* group, SOggChannel* channel)
{
    if (channel->state != OGG_IDLE) ov_clear(&channel->decoder);
    channel->state = OGG_IDLE;
    channel->buffersPlayed = 0;
    ClearInUse(group, channel);
}

// Adds n bytes of 16-bit samples into the current mix buffer, ramping the
// gain from g0 to g1 and clamping to -32767..32767.
void MixInto(OggSyncThread* group, const int16_t* samples, int32_t bytes, float g0, float g1)
{
    int16_t* out = group->mix[group->current];
    const int32_t count = bytes / 2;
    for (int32_t i = 0; i < count; ++i) {
        const float g = g0 + (static_cast<float>(i) / static_cast<float>(count)) * (g1 - g0);
        const auto value = static_cast<int32_t>(g * samples[i] + out[i]);
        out[i] = static_cast<int16_t>(std::clamp(value, -32767, 32767));
    }
}

int32_t MixBuffer(OggSyncThread* group, SOggChannel* channel, bool looping)
{
    char message[64] = "";
    const int32_t filled = OggChannel_DecodeHalf(channel, looping, message, sizeof message);
    if (message[0]) group->Report("%s", message);
    if (filled < 0) return 0;
    if (filled > 0) {
        const char* half = reinterpret_cast<const char*>(channel->pcm) + channel->half * OGG_PCM_HALF;
        const float gain = channel->sound ? channel->sound->gain : 1.0f;
        MixInto(group, reinterpret_cast<const int16_t*>(half), filled, channel->lastGain, gain);
        channel->lastGain = gain;
    }
    channel->half ^= 1;
    return filled;
}

bool OpenAll(OggSyncThread* group)
{
    for (int32_t k = 0; k < group->parts; ++k) {
        SOggChannel* channel = &group->channels[k];
        if (!channel->sound) continue;
        channel->lastGain = channel->sound->gain;
        // A part still open from the last start (a stop or a pause leaves it
        // open) is closed first: opened over, its decoder's memory and its
        // file would be lost, one more at every start.
        if (channel->state != OGG_IDLE) ov_clear(&channel->decoder);
        // Every start opens each part anew, so a part that a stop or its own end
        // took out of use is back in use.
        group->mutex.Lock();
        channel->inUse = true;
        group->mutex.Unlock();
        char message[256];
        if (!OggChannel_Open(channel, message, sizeof message)) {
            group->Report("failed to open stream file!");
            return false;
        }
        channel->state = OGG_LOOPING;
        channel->info = ov_info(&channel->decoder, -1);
        // The group plays in its first part's format, read while that part is
        // open: a first part that gives nothing is closed below, its info
        // freed with its decoder.
        if (k == 0 && channel->info) {
            const bool mono = channel->info->channels == 1;
            group->format = mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            group->frameChannels = mono ? 1 : 2;
            group->rate = static_cast<int32_t>(channel->info->rate);
        }
        channel->totalSamples = ov_pcm_total(&channel->decoder, -1);
        // A part of no samples (or one whose length the decoder cannot tell)
        // would have every mix take the group's position modulo 0: it counts
        // as endless, and gives nothing when it is mixed.
        if (channel->totalSamples <= 0) channel->totalSamples = INT64_MAX;
        if (channel->sound->gain >= 0.01f && MixBuffer(group, channel, group->looping) == 0) ClosePart(group, channel);
    }
    return true;
}

void MixAll(OggSyncThread* group)
{
    for (int32_t k = 0; k < group->parts; ++k) {
        SOggChannel* channel = &group->channels[k];
        if (channel->state == OGG_IDLE || !channel->sound) continue;
        // A part of a group that does not loop has ended once the group is
        // past its length: taken modulo its length, the position would seek
        // it back into its data, and it would play again for ever.
        if (!group->looping && group->mixPosition >= channel->totalSamples) {
            ClosePart(group, channel);
            continue;
        }
        const int64_t position = group->mixPosition % channel->totalSamples;
        group->mutex.Lock();
        const bool inUse = channel->inUse;
        group->mutex.Unlock();
        if ((channel->lastGain < 0.01f && channel->sound->gain < 0.01f) || !inUse) continue;
        ++channel->buffersPlayed;
        if (ov_pcm_tell(&channel->decoder) != position) ov_pcm_seek(&channel->decoder, position);
        if (MixBuffer(group, channel, group->looping) == 0) ClosePart(group, channel);
    }
}

void UnqueueAll(ALuint source)
{
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    while (queued-- > 0) {
        ALuint buffer;
        alSourceUnqueueBuffers(source, 1, &buffer);
    }
    alGetError();
}

int32_t FramesPerBuffer(const OggSyncThread* group) { return OGG_PCM_HALF / (group->frameChannels * 2); }

// Mixes the next buffer into the current mix buffer and queues it.
void QueueNext(OggSyncThread* group, ALuint buffer)
{
    std::fill(std::begin(group->mix[group->current]), std::end(group->mix[group->current]), 0);
    MixAll(group);
    alBufferData(buffer, group->format, group->mix[group->current], OGG_PCM_HALF, group->rate);
    group->current ^= 1;
    group->mixPosition += FramesPerBuffer(group);
    group->mutex.Lock();
    group->queuedPosition = group->mixPosition;
    group->mutex.Unlock();
    alSourceQueueBuffers(group->source, 1, &buffer);
}

void Begin(OggSyncThread* group)
{
    std::fill(&group->mix[0][0], &group->mix[0][0] + OGG_PCM_HALF, 0);
    group->mixPosition = 0;
    group->parts = 0;
    for (int32_t k = 0; k < group->capacity; ++k)
        if (group->channels[k].sound) group->parts = k + 1;
    group->current = 0;
    group->format = AL_FORMAT_STEREO16;
    group->frameChannels = 2;
    group->rate = 44100;
    if (!OpenAll(group)) {
        group->mutex.Lock();
        group->failed = true;
        group->mutex.Unlock();
        return;
    }
    alBufferData(group->buffers[0], group->format, group->mix[0], OGG_PCM_HALF, group->rate);
    group->mixPosition += FramesPerBuffer(group);
    group->current = 1;
    std::fill(std::begin(group->mix[1]), std::end(group->mix[1]), 0);
    MixAll(group);
    alBufferData(group->buffers[1], group->format, group->mix[1], OGG_PCM_HALF, group->rate);
    group->mixPosition += FramesPerBuffer(group);
    alSourceQueueBuffers(group->source, 2, group->buffers);
    group->mutex.Lock();
    group->queuedPosition = group->mixPosition;
    group->mutex.Unlock();
    alSourcePlay(group->source);
    alSourcef(group->source, AL_GAIN, 1.0f);
    group->current = 0;
}

void Refill(OggSyncThread* group)
{
    ALint processed = 0;
    alGetSourcei(group->source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(group->source, 1, &buffer);
        QueueNext(group, buffer);
    }
}

// What a pass of a group's thread asks next: to end the thread, to go round
// again at once, or to wait out the rest of its 16 ms.
enum class PassEnd { LEAVE, AGAIN, WAIT };

// One pass of a group's thread: takes the requests and keeps the source fed.
PassEnd Pass(OggSyncThread* group)
{
    group->mutex.Lock();
    const bool start = group->startRequest, stopPlayback = group->stopPlaybackRequest;
    const bool pause = group->pauseRequest, resume = group->resumeRequest;
    group->startRequest = group->stopPlaybackRequest = group->pauseRequest = group->resumeRequest = false;
    const bool leave = group->failed || group->stopRequest;
    for (int32_t k = 0; k < group->capacity; ++k) {
        SOggChannel& channel = group->channels[k];
        group->snapshot[8 * k] = channel.commands;
        channel.sound = channel.requestedSound;
        channel.commands = 0;
    }
    group->mutex.Unlock();
    if (leave) return PassEnd::LEAVE;
    ALint state = 0;
    alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    if (start) {
        if (state == AL_PLAYING) {
            group->Report("OggSyncThread already playing, ignoring new play request\n");
            return PassEnd::AGAIN;
        }
        Begin(group);
        alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    }
    if (stopPlayback) {
        // No parts until the next start, which opens each anew.
        alSourceStop(group->source);
        UnqueueAll(group->source);
        group->parts = 0;
    } else if (group->parts > 0 && state == AL_STOPPED) {
        Refill(group);
        alSourcePlay(group->source);
        ++group->fails;
    } else if (state == AL_PLAYING) {
        Refill(group);
    }
    if (pause && state == AL_PLAYING) alSourcePause(group->source);
    if (resume && state == AL_PAUSED) alSourcePlay(group->source);
    return PassEnd::WAIT;
}

// The end of a group's thread: the source stopped and emptied, every part closed.
void Leave(OggSyncThread* group)
{
    alSourceStop(group->source);
    UnqueueAll(group->source);
    for (int32_t k = 0; k < group->capacity; ++k)
        if (group->channels[k].state != OGG_IDLE) ClosePart(group, &group->channels[k]);
}

int Run(WorkerThread* worker)
{
    auto* group = static_cast<OggSyncThread*>(worker->data);
    for (;;) {
        const int64_t started = Timing_GetMicros();
        const PassEnd end = Pass(group);
        if (end == PassEnd::LEAVE) break;
        if (end == PassEnd::AGAIN) continue;
        const int64_t elapsedMs = (Timing_GetMicros() - started) / 1000;
        if (16 - elapsedMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(16 - elapsedMs));
    }
    Leave(group);
    return 0;
}

void ShutdownGroup(OggSyncThread* group)
{
    if (group->created) {
        group->mutex.Lock();
        group->stopRequest = true;
        group->mutex.Unlock();
        group->worker.Join();
        group->created = false;
    } else if (group->driven) {
        if (!group->left) Leave(group);
        group->driven = false;
    }
    if (group->messagePending) RunnerConsole->Print("%s", group->messages);
    group->messagePending = false;
    if (group->channels) {
        for (int32_t k = 0; k < group->capacity; ++k) KW_FREE(group->channels[k].pcm);
        delete[] group->channels;
        group->channels = nullptr;
    }
    if (group->source) {
        alDeleteSources(1, &group->source);
        alDeleteBuffers(2, group->buffers);
        group->source = 0;
        alGetError();
    }
}

bool Off() { return AudioDisabled || !AudioNewSystem; }

}  // namespace

bool OggSync_Driven = false;

void OggSync_DriveAll()
{
    for (OggSyncThread* group : OggAudio.syncGroups) {
        if (!group || !group->driven || group->left) continue;
        PassEnd end;
        while ((end = Pass(group)) == PassEnd::AGAIN) {
        }
        if (end == PassEnd::LEAVE) {
            Leave(group);
            group->left = true;
        }
    }
}

void OggSyncThread::Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    OggMessages_Append(mutex, messages, sizeof messages, &messagePending, format, args);
    va_end(args);
}

int32_t OggSync_AddSound(OggSyncThread* group, CAudioSound* sound)
{
    if (group->added >= group->capacity) {
        RunnerConsole->Print("Too many sounds added to sync group, not adding this one.\n");
        return group->capacity;
    }
    const int32_t index = group->added++;
    group->mutex.Lock();
    SOggChannel& channel = group->channels[index];
    channel.commands = OGG_CMD_PLAY;
    channel.requestedSound = sound;
    channel.inUse = true;
    channel.buffersPlayed = 0;
    group->mutex.Unlock();
    return index;
}

bool OggSync_HasSound(OggSyncThread* group, const CAudioSound* sound)
{
    group->mutex.Lock();
    bool found = false;
    for (int32_t k = 0; k < group->added && !found; ++k) found = group->channels[k].requestedSound == sound;
    group->mutex.Unlock();
    return found;
}

bool OggSync_FlushAndCheckFailed(OggSyncThread* group)
{
    group->mutex.Lock();
    if (group->messagePending) {
        RunnerConsole->Print("(%d): ", group->groupIndex);
        RunnerConsole->Print("%s", group->messages);
        group->messages[0] = 0;
        group->messagePending = false;
    }
    const bool failed = group->failed;
    group->mutex.Unlock();
    return failed;
}

int32_t COggAudio::CreateSyncGroup(bool looping)
{
    auto* group = new OggSyncThread();
    group->looping = looping;
    size_t slot = 0;
    while (slot < syncGroups.size() && syncGroups[slot]) ++slot;
    if (slot == syncGroups.size()) syncGroups.push_back(nullptr);
    syncGroups[slot] = group;
    group->groupIndex = static_cast<int32_t>(slot);
    group->capacity = threadCount > 0 ? channelCount / threadCount : 0;
    group->channels = new SOggChannel[group->capacity];
    for (int32_t k = 0; k < group->capacity; ++k)
        group->channels[k].pcm = static_cast<uint8_t*>(KW_ALLOC(2 * OGG_PCM_HALF));
    group->snapshot.assign(8 * static_cast<size_t>(group->capacity), 0);
    alGenSources(1, &group->source);
    alSourcef(group->source, AL_GAIN, 0.0f);
    alGenBuffers(2, group->buffers);
    if (OggSync_Driven) {
        group->driven = true;
        return static_cast<int32_t>(slot);
    }
    group->created = group->worker.Start(Run, group);
    if (!group->created) {
        RunnerConsole->Print("Error %d creating ogg thread\n", static_cast<int>(group->worker.lastError));
        DestroySyncGroup(static_cast<int32_t>(slot));
        return -1;
    }
    return static_cast<int32_t>(slot);
}

void COggAudio::DestroySyncGroup(int32_t index)
{
    OggSyncThread* group = GetSyncGroup(index);
    if (!group) return;
    ShutdownGroup(group);
    delete group;
    syncGroups[index] = nullptr;
}

OggSyncThread* COggAudio::GetSyncGroup(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(syncGroups.size())) return nullptr;
    return syncGroups[index];
}

// ---- The script's operations ------------------------------------------------------------

int32_t Audio_CreateSyncGroup(bool looping)
{
    if (Off()) return -1;
    const int32_t group = OggAudio.CreateSyncGroup(looping);
    Audio_CheckALError("Audio_CreateSyncGroup");
    return group;
}

void Audio_DestroySyncGroup(int32_t group)
{
    if (!Off()) OggAudio.DestroySyncGroup(group);
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId)
{
    if (Off()) return -1;
    CAudioSound* sound = Audio_GetSoundByAnyId(soundId);
    if (!sound) {
        RunnerConsole->Print("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    if (!Audio_SoundIsOgg(sound)) {
        RunnerConsole->Print("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!AudioGroups.IsLoaded(sound->group)) {
        RunnerConsole->Print("%s: Audio Group %d is not loaded\n", sound->name ? sound->name : "", sound->group);
        return -1;
    }
    Ogg_FindSoundFile(sound);
    return OggAudio.PlaySound(-1, sound, false, 0, 1, group);
}

static void Request(int32_t index, bool OggSyncThread::*flag, bool playing, bool setsPlaying)
{
    if (Off()) return;
    OggSyncThread* group = OggAudio.GetSyncGroup(index);
    if (!group) return;
    group->mutex.Lock();
    if (flag == &OggSyncThread::startRequest && group->added == 0) {
        group->mutex.Unlock();
        return;
    }
    group->*flag = true;
    if (setsPlaying) group->playing = playing;
    group->mutex.Unlock();
}

void Audio_StartSyncGroup(int32_t group) { Request(group, &OggSyncThread::startRequest, true, true); }
void Audio_StopSyncGroup(int32_t group) { Request(group, &OggSyncThread::stopPlaybackRequest, false, true); }
void Audio_PauseSyncGroup(int32_t group) { Request(group, &OggSyncThread::pauseRequest, false, false); }
void Audio_ResumeSyncGroup(int32_t group) { Request(group, &OggSyncThread::resumeRequest, false, false); }

bool Audio_SyncGroupIsPlaying(int32_t index)
{
    if (Off()) return false;
    OggSyncThread* group = OggAudio.GetSyncGroup(index);
    if (!group) return false;
    group->mutex.Lock();
    const bool playing = group->playing;
    group->mutex.Unlock();
    return playing;
}

double Audio_SyncGroupGetTrackPos(int32_t index)
{
    if (Off()) return -1.0;
    OggSyncThread* group = OggAudio.GetSyncGroup(index);
    if (!group) return -1.0;
    CAudioSound* first = group->added > 0 ? group->channels[0].requestedSound : nullptr;
    int32_t rate = 44100;
    int32_t channels = 2;
    if (first) {
        if (first->sampleRate <= 0) OggAudio.ProbeSound(first);
        if (first->sampleRate > 0) rate = first->sampleRate;
        channels = first->channels == 1 ? 1 : 2;
    }
    ALint offset = 0, queued = 0;
    alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(group->source, AL_BUFFERS_QUEUED, &queued);
    group->mutex.Lock();
    const int64_t queuedPosition = group->queuedPosition;
    group->mutex.Unlock();
    // The source's offset counts from the oldest buffer still queued, while
    // queuedPosition is where the newest one ends: added as they are, the
    // position would run ahead of what was heard by every queued buffer. So
    // the queued buffers are taken off first.
    const int64_t played = queuedPosition - int64_t(queued) * (OGG_PCM_HALF / (channels * 2)) + offset;
    return static_cast<double>(played < 0 ? 0 : played) / rate;
}

int32_t Audio_SyncGroupSoundCount(int32_t index)
{
    OggSyncThread* group = OggAudio.GetSyncGroup(index);
    return group ? group->added : 0;
}

void OggSync_DrawDebug(int32_t index)
{
    constexpr uint32_t outline = 0xFF000000u, white = 0xFFFFFFFFu, red = 0xFF0000FFu;
    int32_t inUse = 0;
    for (OggSyncThread* g : OggAudio.syncGroups)
        if (g) ++inUse;
    OggSyncThread* group = OggAudio.GetSyncGroup(index);
    if (!group) {
        DebugOverlay_PrintOutlined(10, 100, outline, white, "Audio Sync Count %d", inUse);
        return;
    }
    DebugOverlay_PrintOutlined(10, 100, outline, white, "Audio Sync Count %d Debug %d, %d channels, %d fails", inUse,
                               index, group->added, group->fails);
    const float line = DebugOverlayLineHeight;
    float y = 100.0f + 2.0f * line;
    ALint queued = 0, offset = 0, state = 0;
    if (group->source) {
        alGetSourcei(group->source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
        alGetSourcei(group->source, AL_SOURCE_STATE, &state);
    }
    const CAudioSound* first = group->channels && group->capacity > 0 ? group->channels[0].sound : nullptr;
    const int32_t firstChannels = first ? first->channels : 1;
    for (int32_t j = 0; j < queued; ++j) {
        DebugOverlay_FillRect(10.0f + 105.0f * float(j), y, 100.0f, line, white);
        if (j == 0)
            DebugOverlay_FillRect(10.0f + float(offset) * 200.0f * float(firstChannels) / 16384.0f, y, 1.0f, line, red);
    }
    DebugOverlay_PrintOutlined(10, y, outline, white, "%d buffers queued", queued);
    y += 2.0f * line;
    for (int32_t i = 0; i < group->added && i < group->capacity; ++i) {
        const SOggChannel& c = group->channels[i];
        CAudioSound* sound = c.sound;
        if (sound && sound->sampleRate <= 0) OggAudio.ProbeSound(sound);
        uint32_t colour = sound && sound->gain > 0.01f ? 0xFF00FF00u : 0xFF0000FFu;
        if (state == AL_INITIAL) colour = 0xFF00FFFFu;
        else if (state == AL_PAUSED) colour = 0xFFFF0000u;
        else if (state == AL_STOPPED) colour = 0xFFFF00FFu;
        const long long total = static_cast<long long>(c.totalSamples);
        const long long position = total > 0 ? static_cast<long long>(group->mixPosition % c.totalSamples) : 0;
        DebugOverlay_PrintOutlined(10, y, outline, colour, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
                                   i, sound && sound->name ? sound->name : "NULL", total, sound ? sound->channels : 1,
                                   sound ? (sound->sampleRate > 0 ? sound->sampleRate : 44100) : 44100, total, position);
        y += line;
    }
}
