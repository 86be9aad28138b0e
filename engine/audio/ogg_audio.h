// Ogg Vorbis through Tremor (libvorbisidec's vorbisfile interface; never
// libvorbisfile in the same program): whole decodes into one OpenAL buffer,
// probing of lengths, and the stream threads that decode streamed sounds
// 16 KB at a time onto their voices' sources. Channel c (a voice's source
// index) lives in stream thread c mod 4 at slot c div 4.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/named_mutex.h"
#include "engine/base/worker_thread.h"

struct CAudioSound;
struct CAudioVoice;
struct SOggChannel;

constexpr int32_t OGG_PCM_HALF = 16384;  // bytes decoded per buffer

// Channel command bits (the thread reads them once per pass).
enum : uint8_t {
    OGG_CMD_PLAY = 0x01,
    OGG_CMD_LOOP = 0x02,
    OGG_CMD_PAUSED = 0x04,
    OGG_CMD_STOP = 0x08,
    OGG_CMD_SEEK = 0x10,
};

// Channel states.
enum : int32_t {
    OGG_IDLE = 0,
    OGG_PLAYING = 1,
    OGG_LOOPING = 2,
    OGG_DRAINING = 3,
};

struct OggStreamThread {
    OggStreamThread() : mutex("OggMutex") {}
    ~OggStreamThread();

    // Creates the channels on their sources and starts the thread.
    bool Create(int32_t index, int32_t threadCount, int32_t capacity);
    void Play(int32_t slot, CAudioSound* sound, bool loop, float seconds, int32_t listenerMask);
    void Stop(int32_t slot);
    void Seek(int32_t slot, float seconds);
    void SetPaused(int32_t slot, bool paused);
    void Shutdown();
    void FlushMessages();
    // Appends a message for the main thread (any thread; takes the mutex).
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool InUse(int32_t slot);

    char messages[2048] = {0};
    bool messagePending = false;
    bool stopRequest = false;
    bool running = false;
    SOggChannel* channels = nullptr;
    int32_t capacity = 0;
    int32_t threadIndex = -1;
    uint8_t* snapshot = nullptr;
    NamedMutex mutex;
    WorkerThread worker;

    static int Run(WorkerThread* worker);
};

struct OggSyncThread;

class COggAudio {
public:
    // Sync groups (ogg_sync.cpp): the group index, or -1.
    int32_t CreateSyncGroup(bool looping);
    void DestroySyncGroup(int32_t group);
    OggSyncThread* GetSyncGroup(int32_t group);

    void Init(int32_t threadCount, int32_t sourceCount);
    void Shutdown();
    // The thread of a channel and the channel's slot in it, created on first
    // use; null when the channel has none or the thread cannot be made.
    OggStreamThread* GetStreamThread(int32_t channel, int32_t* slot);
    int32_t PlaySound(int32_t channel, CAudioSound* sound, bool loop, float seconds, int32_t listenerMask,
                      int32_t syncGroup);
    void StopChannel(int32_t channel);
    void SeekChannel(int32_t channel, float seconds);
    void PauseChannel(int32_t channel);
    void ResumeChannel(int32_t channel);
    SOggChannel* FindChannel(int32_t channel, int32_t syncGroup);
    void ProbeSound(CAudioSound* sound);
    void Tick(std::vector<CAudioVoice*>& voices);
    // Channel data the track position reads (under the thread's lock).
    bool ChannelPosition(int32_t channel, int32_t* buffersPlayed, float* startSeconds);

    std::vector<OggSyncThread*> syncGroups;  // null = empty slot
    OggStreamThread* threads = nullptr;
    int32_t threadCount = 0;
    int32_t channelCount = 0;
    int32_t debugGroup = 0;
};

extern COggAudio OggAudio;

// When set before a sync group is created, the group gets no thread of its
// own: OggSync_DriveAll runs one pass of every such group on the caller's
// thread (what the thread does every 16 ms). The tests drive the groups so
// between renders of the loopback device, and what is mixed does not depend
// on how threads are scheduled.
extern bool OggSync_Driven;
void OggSync_DriveAll();

// The sync-group debug view of the group (the count alone when it does not exist).
void OggSync_DrawDebug(int32_t group);

// Decodes the record's in-memory Ogg data whole into a new OpenAL buffer;
// 0 on failure.
uint32_t DecompressOgg(CAudioSound* sound);
// Opens the record (its file or its data) and stores length, rate, channels
// and total samples; reports nothing on failure.
void Ogg_ProbeSound(CAudioSound* sound);
// Maps a streamed record's name beside the game and keeps the path when the
// file exists.
void Ogg_FindSoundFile(CAudioSound* sound);

// Whole decode of Ogg bytes into 16-bit PCM (the fuzzer and the benchmark):
// false when the data is not Ogg Vorbis.
bool Ogg_DecodeMemory(const uint8_t* data, uint32_t length, std::vector<int16_t>* pcm, int32_t* channels,
                      int32_t* rate);
