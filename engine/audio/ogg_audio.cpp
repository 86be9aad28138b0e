#include "engine/audio/ogg_audio.h"

#include "engine/audio/ogg_channel.h"

#include <AL/al.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/services/file_io.h"

COggAudio OggAudio;

namespace {

// ---- The memory reader ------------------------------------------------------------

size_t OggMem_Read(void* destination, size_t size, size_t count, void* source)
{
    auto* channel = static_cast<SOggChannel*>(source);
    const CAudioSound* sound = channel->sound;
    if (!sound || !sound->data || channel->readPos >= sound->dataLength) return 0;
    size_t n = sound->dataLength - channel->readPos;
    if (size * count < n) n = size * count;
    std::memcpy(destination, sound->data + channel->readPos, n);
    channel->readPos += static_cast<uint32_t>(n);
    return n;
}

int OggMem_Seek(void* source, ogg_int64_t offset, int whence)
{
    auto* channel = static_cast<SOggChannel*>(source);
    const uint64_t length = channel->sound ? channel->sound->dataLength : 0;
    int64_t position;
    switch (whence) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = static_cast<int64_t>(channel->readPos) + offset; break;
    // From the end the offset counts as fseek counts it (the decoder's reader
    // contract): -10 is ten bytes before the end, not ten past it.
    case SEEK_END: position = static_cast<int64_t>(length) + offset; break;
    default: return -1;
    }
    if (static_cast<uint64_t>(position) > length) {
        channel->readPos = static_cast<uint32_t>(length);
        return -1;
    }
    channel->readPos = static_cast<uint32_t>(position);
    return 0;
}

int OggMem_Close(void*) { return 0; }
long OggMem_Tell(void* source) { return static_cast<long>(static_cast<SOggChannel*>(source)->readPos); }

}  // namespace

const ov_callbacks OggMemoryCallbacks = {OggMem_Read, OggMem_Seek, OggMem_Close, OggMem_Tell};

namespace {

const ov_callbacks& MemoryCallbacks = OggMemoryCallbacks;

// ---- Channels ------------------------------------------------------------------------

void Say(OggStreamThread* thread, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Say(OggStreamThread* thread, const char* format, ...)
{
    if (!thread) return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    thread->Report("%s", line);
}

bool OpenSound(SOggChannel* channel, OggStreamThread* thread)
{
    char message[256];
    if (OggChannel_Open(channel, message, sizeof message)) return true;
    if (message[0]) Say(thread, "%s", message);
    return false;
}

ALenum FormatOf(const vorbis_info* info) { return info && info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Decodes up to one half into the buffer; the number of bytes (0: nothing).
int32_t FillBuffer(SOggChannel* channel, ALuint buffer, bool looping, OggStreamThread* thread)
{
    char message[64] = "";
    const int32_t filled = OggChannel_DecodeHalf(channel, looping, message, sizeof message);
    if (message[0]) Say(thread, "%s", message);
    const char* half = reinterpret_cast<const char*>(channel->pcm) + channel->half * OGG_PCM_HALF;
    if (filled > 0 && channel->info)
        alBufferData(buffer, FormatOf(channel->info), half, filled, static_cast<ALsizei>(channel->info->rate));
    channel->half ^= 1;
    return filled < 0 ? 0 : filled;
}

void UnqueueAll(SOggChannel* channel)
{
    ALint queued = 0;
    alGetSourcei(channel->source, AL_BUFFERS_QUEUED, &queued);
    // Stopped sources report every queued buffer as processed.
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer;
        alSourceUnqueueBuffers(channel->source, 1, &buffer);
    }
    alGetError();
}

void StopAndClose(SOggChannel* channel)
{
    if (channel->state == OGG_IDLE) return;
    alSourceStop(channel->source);
    UnqueueAll(channel);
    ov_clear(&channel->decoder);
    channel->info = nullptr;
    channel->state = OGG_IDLE;
    channel->buffersPlayed = 0;
}

void ClearInUse(OggStreamThread* thread, SOggChannel* channel)
{
    thread->mutex.Lock();
    channel->inUse = false;
    thread->mutex.Unlock();
}

// Fills both buffers from the current position and plays; false when the
// sound gave nothing (the channel is then closed and free).
bool QueueAndPlay(OggStreamThread* thread, SOggChannel* channel)
{
    const bool looping = channel->state == OGG_LOOPING;
    if (FillBuffer(channel, channel->buffers[0], looping, thread) == 0) {
        StopAndClose(channel);
        ClearInUse(thread, channel);
        return false;
    }
    const int32_t second = FillBuffer(channel, channel->buffers[1], looping, thread);
    alSourceQueueBuffers(channel->source, second > 0 ? 2 : 1, channel->buffers);
    alSourcePlay(channel->source);
    return true;
}

void Start(OggStreamThread* thread, SOggChannel* channel, bool loop, int32_t seekMs)
{
    // A sound that cannot be opened ends its playback at once, so its voice
    // does not count as playing for ever.
    if (!OpenSound(channel, thread)) {
        ClearInUse(thread, channel);
        return;
    }
    channel->state = loop ? OGG_LOOPING : OGG_PLAYING;
    channel->info = ov_info(&channel->decoder, -1);
    channel->buffersPlayed = 0;
    alSourcei(channel->source, AL_BUFFER, 0);
    if (ALenum e = alGetError()) Say(thread, "AL Error %x detaching buffer", e);
    alSourcei(channel->source, AL_LOOPING, AL_FALSE);
    if (ALenum e = alGetError()) Say(thread, "AL Error %x set looping to false", e);
    if (seekMs > 0) ov_time_seek(&channel->decoder, seekMs);
    QueueAndPlay(thread, channel);
}

void Seek(OggStreamThread* thread, SOggChannel* channel, int32_t seekMs)
{
    if (channel->state == OGG_IDLE) return;
    ALint state = 0;
    alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
    const bool paused = state == AL_PAUSED;
    alSourceStop(channel->source);
    UnqueueAll(channel);
    channel->buffersPlayed = 0;
    ov_time_seek(&channel->decoder, seekMs);
    if (!QueueAndPlay(thread, channel)) return;
    alSourcei(channel->source, AL_SAMPLE_OFFSET, 0);
    if (paused) alSourcePause(channel->source);
}

void Refill(OggStreamThread* thread, SOggChannel* channel)
{
    const bool looping = channel->state == OGG_LOOPING;
    ALint processed = 0;
    alGetSourcei(channel->source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel->source, 1, &buffer);
        ++channel->buffersPlayed;
        if (channel->state == OGG_DRAINING || FillBuffer(channel, buffer, looping, thread) == 0)
            channel->state = OGG_DRAINING;
        else
            alSourceQueueBuffers(channel->source, 1, &buffer);
    }
    ALint state = 0;
    alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        if (channel->state == OGG_DRAINING) {
            StopAndClose(channel);
            ClearInUse(thread, channel);
        } else {
            alSourcePlay(channel->source);  // the source ran dry
        }
    }
    alGetError();
}

// A temporary channel for probing and whole decodes.
struct TemporaryChannel {
    SOggChannel channel;
    bool open = false;
    ~TemporaryChannel()
    {
        if (open) ov_clear(&channel.decoder);
    }
};

}  // namespace

bool OggChannel_Open(SOggChannel* channel, char* message, size_t size)
{
    message[0] = 0;
    const CAudioSound* sound = channel->sound;
    if (!sound) return false;
    if (sound->streamed) {
        const char* path = sound->path;
        FILE* file = path ? std::fopen(path, "rb") : nullptr;
        if (!file) {
            std::snprintf(message, size, "Could not open Ogg file %s\n", path ? path : "(null)");
            return false;
        }
        const int error = ov_open(file, &channel->decoder, nullptr, 0);
        if (error != 0) {
            std::fclose(file);
            std::snprintf(message, size, "ov_open error %d\n", error);
            return false;
        }
        return true;
    }
    channel->readPos = 0;
    const int error = ov_open_callbacks(channel, &channel->decoder, nullptr, 0, OggMemoryCallbacks);
    if (error != 0) {
        std::snprintf(message, size, "ov_open_callbacks error %d\n", error);
        return false;
    }
    return true;
}

int32_t OggChannel_DecodeHalf(SOggChannel* channel, bool looping, char* message, size_t size)
{
    char* half = reinterpret_cast<char*>(channel->pcm) + channel->half * OGG_PCM_HALF;
    message[0] = 0;
    int32_t filled = 0;
    bool rewound = false;
    while (filled < OGG_PCM_HALF) {
        int bitstream = 0;
        const long got = ov_read(&channel->decoder, half + filled, OGG_PCM_HALF - filled, &bitstream);
        if (got < 0) {
            std::snprintf(message, size, "ov_read error: %ld\n", got);
            return -1;
        }
        if (got == 0) {
            // A stream with nothing to decode after a rewind would spin: end it.
            if (!looping || rewound) break;
            const int error = ov_raw_seek(&channel->decoder, 0);
            if (error != 0) {
                std::snprintf(message, size, "ov_raw_seek error %d\n", error);
                break;
            }
            rewound = true;
            continue;
        }
        rewound = false;
        filled += static_cast<int32_t>(got);
    }
    return filled;
}

void OggMessages_Append(NamedMutex& mutex, char* messages, size_t capacity, bool* pending, const char* format,
                        va_list args)
{
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    mutex.Lock();
    const size_t have = std::strlen(messages), add = std::strlen(line);
    if (have + add <= capacity - 1) {
        std::memcpy(messages + have, line, add + 1);
        *pending = true;
    }
    mutex.Unlock();
}

// ---- Stream threads ------------------------------------------------------------------

OggStreamThread::~OggStreamThread() { Shutdown(); }

void OggStreamThread::Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    OggMessages_Append(mutex, messages, sizeof messages, &messagePending, format, args);
    va_end(args);
}

void OggStreamThread::FlushMessages()
{
    mutex.Lock();
    if (messagePending) {
        RunnerConsole->Print("(%d): ", threadIndex);
        RunnerConsole->Print("%s", messages);
        messages[0] = 0;
        messagePending = false;
    }
    mutex.Unlock();
}

bool OggStreamThread::Create(int32_t index, int32_t threadCount, int32_t slots)
{
    if (running || slots <= 0 || index + threadCount * (slots - 1) >= AudioSourceCount) return false;
    channels = new SOggChannel[slots];
    capacity = slots;
    for (int32_t k = 0; k < slots; ++k) {
        SOggChannel& channel = channels[k];
        const int32_t sourceIndex = index + k * threadCount;
        channel.source = AudioSources[sourceIndex];
        Audio_CheckALError("SOggChannel before alGenBuffers");
        alGenBuffers(2, channel.buffers);
        Audio_CheckALError("SOggChannel alGenBuffers");
        channel.buffersCreated = true;
        channel.pcm = static_cast<uint8_t*>(KW_ALLOC(2 * OGG_PCM_HALF));
        channel.voiceIndex = sourceIndex;
    }
    snapshot = static_cast<uint8_t*>(KW_ALLOC(8 * static_cast<size_t>(slots)));
    messages[0] = 0;
    messagePending = false;
    stopRequest = false;
    threadIndex = index;
    running = true;
    if (!worker.Start(&OggStreamThread::Run, this)) {
        RunnerConsole->Print("Error %d creating ogg thread\n", static_cast<int>(worker.lastError));
        running = false;
        Shutdown();
        return false;
    }
    return true;
}

void OggStreamThread::Shutdown()
{
    if (running) {
        mutex.Lock();
        stopRequest = true;
        mutex.Unlock();
        worker.Join();
        running = false;
    }
    if (channels) {
        for (int32_t k = 0; k < capacity; ++k) {
            SOggChannel& channel = channels[k];
            if (channel.buffersCreated) alDeleteBuffers(2, channel.buffers);
            KW_FREE(channel.pcm);
        }
        delete[] channels;
        channels = nullptr;
    }
    capacity = 0;
    KW_FREE(snapshot);
    snapshot = nullptr;
}

void OggStreamThread::Play(int32_t slot, CAudioSound* sound, bool loop, float seconds, int32_t mask)
{
    mutex.Lock();
    SOggChannel& channel = channels[slot];
    channel.commands = loop ? (OGG_CMD_PLAY | OGG_CMD_LOOP) : OGG_CMD_PLAY;
    if (seconds > 0) {
        channel.commands |= OGG_CMD_SEEK;
        channel.seekSeconds = seconds;
    } else {
        channel.seekSeconds = 0;
    }
    channel.requestedSound = sound;
    channel.inUse = true;
    channel.buffersPlayed = 0;
    channel.listenerMask = mask;
    mutex.Unlock();
}

void OggStreamThread::Stop(int32_t slot)
{
    mutex.Lock();
    channels[slot].commands = OGG_CMD_STOP;
    mutex.Unlock();
}

void OggStreamThread::Seek(int32_t slot, float seconds)
{
    mutex.Lock();
    channels[slot].commands |= OGG_CMD_SEEK;
    channels[slot].seekSeconds = seconds;
    mutex.Unlock();
}

void OggStreamThread::SetPaused(int32_t slot, bool paused)
{
    mutex.Lock();
    uint8_t& commands = channels[slot].commands;
    if (commands & OGG_CMD_PLAY) commands = paused ? (commands | OGG_CMD_PAUSED) : (commands & ~OGG_CMD_PAUSED);
    mutex.Unlock();
}

bool OggStreamThread::InUse(int32_t slot)
{
    mutex.Lock();
    const bool inUse = channels[slot].inUse;
    mutex.Unlock();
    return inUse;
}

int OggStreamThread::Run(WorkerThread* worker)
{
    auto* self = static_cast<OggStreamThread*>(worker->data);
    for (;;) {
        const int64_t started = Timing_GetMicros();
        self->mutex.Lock();
        const bool stop = self->stopRequest;
        for (int32_t k = 0; k < self->capacity; ++k) {
            SOggChannel& channel = self->channels[k];
            self->snapshot[8 * k] = channel.commands;
            channel.sound = channel.requestedSound;
            channel.seekMs = static_cast<int32_t>(channel.seekSeconds * 1000.0f);
            channel.commands = 0;
        }
        self->mutex.Unlock();
        if (stop) {
            for (int32_t k = 0; k < self->capacity; ++k) {
                StopAndClose(&self->channels[k]);
                ClearInUse(self, &self->channels[k]);
            }
            return 0;
        }
        for (int32_t k = 0; k < self->capacity; ++k) {
            SOggChannel& channel = self->channels[k];
            const uint8_t commands = self->snapshot[8 * k];
            if (commands == 0 && channel.state == OGG_IDLE) continue;
            if ((commands & OGG_CMD_PLAY) || commands == OGG_CMD_STOP) {
                StopAndClose(&channel);
                // A stop frees the channel, on an idle one too: a stop posted
                // in the same pass as the play it cancels finds the channel
                // not started yet, and left in use there its voice would
                // count as playing for good.
                if (commands == OGG_CMD_STOP) ClearInUse(self, &channel);
            }
            if (commands & OGG_CMD_PLAY)
                Start(self, &channel, (commands & OGG_CMD_LOOP) != 0, (commands & OGG_CMD_SEEK) ? channel.seekMs : 0);
            else if (commands & OGG_CMD_SEEK)
                ::Seek(self, &channel, channel.seekMs);
            if (channel.state != OGG_IDLE) Refill(self, &channel);
        }
        const int64_t elapsedMs = (Timing_GetMicros() - started) / 1000;
        if (16 - elapsedMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(16 - elapsedMs));
    }
}

// ---- COggAudio -------------------------------------------------------------------------

void COggAudio::Init(int32_t count, int32_t sourceCount)
{
    Shutdown();
    threads = new OggStreamThread[count];
    threadCount = count;
    channelCount = count * (sourceCount / count);
}

void COggAudio::Shutdown()
{
    if (threads) {
        for (int32_t t = 0; t < threadCount; ++t) threads[t].Shutdown();
        delete[] threads;
        threads = nullptr;
    }
    threadCount = 0;
    for (size_t g = 0; g < syncGroups.size(); ++g) DestroySyncGroup(static_cast<int32_t>(g));
    syncGroups.clear();
}

OggStreamThread* COggAudio::GetStreamThread(int32_t channel, int32_t* slot)
{
    if (!threads || channel < 0 || channel >= channelCount) return nullptr;
    OggStreamThread* thread = &threads[channel % threadCount];
    *slot = channel / threadCount;
    if (!thread->running && !thread->Create(channel % threadCount, threadCount, channelCount / threadCount))
        return nullptr;
    return thread;
}

int32_t COggAudio::PlaySound(int32_t channel, CAudioSound* sound, bool loop, float seconds, int32_t mask,
                             int32_t syncGroup)
{
    if (sound->streamed && !sound->path) {
        RunnerConsole->Print("COggAudio::PlaySound- could not find audio file for sound %s\n",
                             sound->name ? sound->name : "");
        return -1;
    }
    if (syncGroup != -1) {
        // A group that does not exist answers -1, as the other refusals do:
        // 0 is the index of a group's first channel, a sound added where
        // none was.
        OggSyncThread* group = GetSyncGroup(syncGroup);
        return group ? OggSync_AddSound(group, sound) : -1;
    }
    int32_t slot = 0;
    OggStreamThread* thread = GetStreamThread(channel, &slot);
    // Voices beyond the stream channels (a channel count not a multiple of
    // four) cannot stream: the playback does not start.
    if (!thread) return -1;
    thread->Play(slot, sound, loop, seconds, mask);
    return slot;
}

void COggAudio::StopChannel(int32_t channel)
{
    int32_t slot = 0;
    if (OggStreamThread* thread = GetStreamThread(channel, &slot)) thread->Stop(slot);
}

void COggAudio::SeekChannel(int32_t channel, float seconds)
{
    int32_t slot = 0;
    if (OggStreamThread* thread = GetStreamThread(channel, &slot)) thread->Seek(slot, seconds);
}

void COggAudio::PauseChannel(int32_t channel)
{
    if (channel < 0 || channel >= static_cast<int32_t>(AudioSources.size())) return;
    const ALuint source = AudioSources[channel];
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(source);
    if (state != AL_PLAYING && state != AL_PAUSED) {
        int32_t slot = 0;
        if (OggStreamThread* thread = GetStreamThread(channel, &slot)) thread->SetPaused(slot, true);
    }
}

void COggAudio::ResumeChannel(int32_t channel)
{
    if (channel < 0 || channel >= static_cast<int32_t>(AudioSources.size())) return;
    const ALuint source = AudioSources[channel];
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) alSourcePlay(source);
    if (state != AL_PLAYING && state != AL_PAUSED) {
        int32_t slot = 0;
        if (OggStreamThread* thread = GetStreamThread(channel, &slot)) thread->SetPaused(slot, false);
    }
}

SOggChannel* COggAudio::FindChannel(int32_t channel, int32_t syncGroup)
{
    if (syncGroup != -1 || !threads || channel < 0 || channel >= channelCount) return nullptr;
    OggStreamThread& thread = threads[channel % threadCount];
    if (!thread.running) return nullptr;
    return &thread.channels[channel / threadCount];
}

bool COggAudio::ChannelPosition(int32_t channel, int32_t* buffersPlayed, float* startSeconds)
{
    SOggChannel* found = FindChannel(channel, -1);
    if (!found) return false;
    OggStreamThread& thread = threads[channel % threadCount];
    thread.mutex.Lock();
    *buffersPlayed = found->buffersPlayed;
    *startSeconds = found->seekSeconds;
    thread.mutex.Unlock();
    return true;
}

void COggAudio::ProbeSound(CAudioSound* sound)
{
    Ogg_FindSoundFile(sound);
    Ogg_ProbeSound(sound);
}

void COggAudio::Tick(std::vector<CAudioVoice*>& voices)
{
    if (!threads) return;
    for (int32_t t = 0; t < threadCount; ++t) {
        OggStreamThread& thread = threads[t];
        if (!thread.running) continue;
        thread.FlushMessages();
        for (int32_t k = 0; k < thread.capacity; ++k) {
            const int32_t index = thread.channels[k].voiceIndex;
            if (index >= static_cast<int32_t>(voices.size())) break;
            CAudioVoice* voice = voices[index];
            if (voice && voice->active && voice->isOgg && !thread.InUse(k)) Audio_ReleaseVoice(voice);
        }
    }
    // Destroyed streams go once no channel plays them any more.
    for (size_t i = AudioStreams.size(); i-- > 0;) {
        CAudioSound* stream = AudioStreams[i];
        if (!stream || !stream->destroying) continue;
        bool playing = false;
        for (int32_t t = 0; t < threadCount && !playing; ++t) {
            OggStreamThread& thread = threads[t];
            if (!thread.running) continue;
            thread.mutex.Lock();
            for (int32_t k = 0; k < thread.capacity && !playing; ++k)
                playing = thread.channels[k].inUse && thread.channels[k].sound == stream;
            thread.mutex.Unlock();
        }
        // A sync group's part keeps its record for every later start of the
        // group: freed now, the record would be read at that start. It goes
        // with the group.
        for (size_t g = 0; g < syncGroups.size() && !playing; ++g)
            playing = syncGroups[g] && OggSync_HasSound(syncGroups[g], stream);
        if (playing) continue;
        stream->Release();
        delete stream;
        AudioStreams[i] = nullptr;
    }
    // Groups whose start failed go.
    for (size_t g = 0; g < syncGroups.size(); ++g)
        if (syncGroups[g] && OggSync_FlushAndCheckFailed(syncGroups[g])) DestroySyncGroup(static_cast<int32_t>(g));
}

// ---- Whole decodes and probing ----------------------------------------------------------

void Ogg_FindSoundFile(CAudioSound* sound)
{
    if (!sound || !sound->streamed || sound->path || !sound->name) return;
    // The file is opened by the decoder itself: its path takes what the
    // system takes, however deep the program's folder is.
    char path[SYSTEM_PATH_CAPACITY];
    Path_MapToProgramDir(path, sizeof path, sound->name);
    if (File_CanOpen(path)) sound->path = KW_COPY_TEXT(path);
}

void Ogg_ProbeSound(CAudioSound* sound)
{
    if (!sound) return;
    if (sound->streamed && !sound->path) {
        char path[SYSTEM_PATH_CAPACITY];
        Path_MapToProgramDir(path, sizeof path, sound->name);
        if (!File_CanOpen(path)) {
            RunnerConsole->Print("can't find file for %s at %s\n", sound->name ? sound->name : "", path);
            return;
        }
        sound->path = KW_COPY_TEXT(path);
    }
    TemporaryChannel temporary;
    temporary.channel.sound = sound;
    temporary.open = OpenSound(&temporary.channel, nullptr);
    if (!temporary.open) return;
    const vorbis_info* info = ov_info(&temporary.channel.decoder, -1);
    const ogg_int64_t total = ov_pcm_total(&temporary.channel.decoder, -1);
    if (!info || info->rate <= 0) return;
    sound->length = total == OV_EINVAL ? 0.0f : static_cast<float>(static_cast<double>(total) / info->rate);
    sound->sampleRate = static_cast<int32_t>(info->rate);
    sound->channels = info->channels;
    sound->totalSamples = total;
}

uint32_t DecompressOgg(CAudioSound* sound)
{
    if (!sound || !sound->data || sound->dataLength == 0) return 0;
    const char* name = sound->name ? sound->name : "";
    RunnerConsole->Print("Decoding ogg %s ...\n", name);
    TemporaryChannel temporary;
    temporary.channel.sound = sound;
    temporary.channel.readPos = 0;
    const int error = ov_open_callbacks(&temporary.channel, &temporary.channel.decoder, nullptr, 0, MemoryCallbacks);
    if (error != 0) {
        RunnerConsole->Print("Error %d opening ogg stream for %s\n", error, name);
        return 0;
    }
    temporary.open = true;
    const vorbis_info* info = ov_info(&temporary.channel.decoder, -1);
    const ogg_int64_t total = ov_pcm_total(&temporary.channel.decoder, -1);
    // A total the decoder cannot give (a negative error code) would wrap into
    // a size of nearly 4 GB; with a memory reader it does not happen.
    if (!info || total < 0) return 0;
    const int32_t frameBytes = info->channels == 1 ? 2 : 4;
    const uint64_t wanted = static_cast<uint64_t>(total) * static_cast<uint64_t>(frameBytes);
    // A size past 31 bits is refused, not cut to its low 32 bits: cut, the
    // sound would lose all but a fragment silently, and uncut, neither the
    // decoder's read (an int count) nor alBufferData (an ALsizei) can take it.
    if (wanted > 0x7fffffffu) {
        RunnerConsole->Print("ERROR: failed to allocate buffer of %d bytes for sound %s\n", -1, name);
        return 0;
    }
    const auto size = static_cast<int32_t>(wanted);
    auto* block = static_cast<char*>(KW_ALLOC(static_cast<size_t>(size) + 1));
    if (!block) {
        RunnerConsole->Print("ERROR: failed to allocate buffer of %d bytes for sound %s\n", size, name);
        return 0;
    }
    int32_t decoded = 0;
    while (decoded < size) {
        int bitstream = 0;
        const long got = ov_read(&temporary.channel.decoder, block + decoded, size - decoded, &bitstream);
        if (got < 1) {
            if (got < 0) RunnerConsole->Print("ov_read error: %ld\n", got);
            break;
        }
        decoded += static_cast<int32_t>(got);
    }
    if (decoded != size) RunnerConsole->Print("Ogg unexpected decompressed size: %d (expected: %d)\n", decoded, size);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, block, decoded,
                 static_cast<ALsizei>(info->rate));
    Audio_CheckALError("DecompressOgg: alBufferData");
    KW_FREE(block);
    return buffer;
}

bool Ogg_DecodeMemory(const uint8_t* data, uint32_t length, std::vector<int16_t>* pcm, int32_t* channels,
                      int32_t* rate)
{
    CAudioSound record;
    record.data = data;
    record.dataLength = length;
    TemporaryChannel temporary;
    temporary.channel.sound = &record;
    if (ov_open_callbacks(&temporary.channel, &temporary.channel.decoder, nullptr, 0, MemoryCallbacks) != 0)
        return false;
    temporary.open = true;
    const vorbis_info* info = ov_info(&temporary.channel.decoder, -1);
    if (!info) return false;
    *channels = info->channels;
    *rate = static_cast<int32_t>(info->rate);
    pcm->clear();
    char piece[4096];
    for (;;) {
        int bitstream = 0;
        const long got = ov_read(&temporary.channel.decoder, piece, sizeof piece, &bitstream);
        if (got <= 0) break;
        const auto* samples = reinterpret_cast<const int16_t*>(piece);
        pcm->insert(pcm->end(), samples, samples + got / 2);
    }
    return true;
}
