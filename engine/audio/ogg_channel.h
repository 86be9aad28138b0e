// The stream channel shared by the stream threads and the sync groups
// (inside the audio folder only).
#pragma once

#include <AL/al.h>
#include <tremor/ivorbisfile.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/audio/ogg_audio.h"

struct SOggChannel {
    OggVorbis_File decoder;
    vorbis_info* info = nullptr;
    uint8_t* pcm = nullptr;  // two halves of OGG_PCM_HALF bytes
    int32_t half = 0;
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;
    int32_t voiceIndex = -1;
    CAudioSound* sound = nullptr;
    uint32_t readPos = 0;
    int32_t state = OGG_IDLE;
    bool buffersCreated = false;
    bool inUse = false;
    uint8_t commands = 0;
    CAudioSound* requestedSound = nullptr;
    int32_t listenerMask = 1;
    int32_t buffersPlayed = 0;
    int32_t seekMs = 0;
    float seekSeconds = 0.0f;
    float lastGain = 1.0f;
    int64_t totalSamples = INT64_MAX;

    SOggChannel() { std::memset(&decoder, 0, sizeof decoder); }
};

// The memory reader over a channel's sound data.
extern const ov_callbacks OggMemoryCallbacks;

// Opens the channel's sound from its file (streamed) or its data; on failure
// the message for the owner's log (may be empty).
bool OggChannel_Open(SOggChannel* channel, char* message, size_t size);

// Decodes into the channel's current half until it is full or the stream ends
// (rewinding once at the end when looping). Answers the bytes decoded, or -1
// on a read error; `message` is set when something must be reported.
int32_t OggChannel_DecodeHalf(SOggChannel* channel, bool looping, char* message, size_t size);

// Appends a formatted line to a thread's message text under its mutex; a
// line that does not fit is dropped.
void OggMessages_Append(NamedMutex& mutex, char* messages, size_t capacity, bool* pending, const char* format,
                        va_list args);

// Sync-group services the stream side calls.
struct OggSyncThread;
int32_t OggSync_AddSound(OggSyncThread* group, CAudioSound* sound);
// Prints the group's messages; true when its start failed.
bool OggSync_FlushAndCheckFailed(OggSyncThread* group);
// True when one of the group's parts plays the record.
bool OggSync_HasSound(OggSyncThread* group, const CAudioSound* sound);
