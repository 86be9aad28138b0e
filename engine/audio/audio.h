// The audio system on OpenAL: one id space over the sound assets, buffer
// sounds, play queues and streams; a pool of voices (one OpenAL source each)
// with priorities; emitters and the one listener; per-frame fades and
// deferred stops. Everything here runs on the main thread; streamed Ogg audio
// is decoded on the stream threads of ogg_audio.h.
#pragma once

#include <cstdint>
#include <vector>

struct CAudioVoice;

// ---- Ids ------------------------------------------------------------------------
constexpr int32_t AUDIO_BUFFER_SOUND_BASE = 100000;
constexpr int32_t AUDIO_PLAY_QUEUE_BASE = 200000;
constexpr int32_t AUDIO_STREAM_BASE = 300000;
constexpr int32_t AUDIO_INSTANCE_BASE = 400000;

// One playable thing: a sound asset, buffer sound, play queue or stream.
struct CAudioSound {
    char* name = nullptr;       // the file name (streams: the full path)
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* entry = nullptr;  // the AUDO entry: a 32-bit length, then the file image
    uint32_t entryLength = 0;   // the bytes of the image its block holds (at most the stated length)
    int32_t bufferId = -1;
    int32_t audoIndex = -1;
    int32_t alBuffer = -1;      // -1 or 0: none
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
    bool streamed = false;      // played from its own Ogg file beside the game
    bool compressed = false;    // Ogg data in memory, decoded while playing
    bool decodeOnLoad = false;  // Ogg data decoded whole when prepared
    bool destroying = false;    // a stream waiting to be freed
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    char* path = nullptr;       // resolved path of a streamed sound's file
    float length = -1.0f;      // seconds; negative: not known yet
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t totalSamples = 0;
    float trackStart = 0.0f;
    int32_t group = 0;
    int32_t queueFormat = 0;
    int32_t queueChannels = 0;
    CAudioVoice* queueVoice = nullptr;
    bool isQueue = false;

    // Frees name and path and the AL buffer (the record itself stays).
    void Release();
    // Deletes the AL buffer (group unload): alBuffer becomes -1.
    void DeleteBuffer();
};

struct CAudioEmitter;

// One voice of the pool: an OpenAL source in use for one playback.
struct CAudioVoice {
    bool loop = false;
    bool active = false;
    int32_t stopping = 0;       // deferred stop: 0 none, 1..3 running
    bool isOgg = false;
    bool stopped = false;
    int32_t sourceIndex = -1;
    int32_t instanceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
    int32_t syncGroup = -1;
    int32_t listenerMask = 1;
    CAudioEmitter* emitter = nullptr;
    // What the frame update last gave the voice's source, so that it sends
    // only what changed. Whoever sets these on the source otherwise calls
    // ForgetSent, and the next update sends them again.
    bool gainSent = false;
    bool placeSent = false;
    float sentGain = 0.0f;
    float sentPlace[6] = {};   // position, then velocity

    void ForgetSent()
    {
        gainSent = false;
        placeSent = false;
    }
};

struct CAudioEmitter {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    bool active = false;
    float falloffReference = 100.0f;
    float falloffMaximum = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    int32_t listenerMask = 1;
    std::vector<CAudioVoice*> voices;  // not owned; a slot may be null

    void Reset();
    void AddVoice(CAudioVoice* voice);
    void RemoveVoice(CAudioVoice* voice);
};

struct CAudioListener {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float orientation[6] = {0, 0, 1, 0, 1, 0};
    float gain = 1.0f;

    void SetGain(float value);
    // Sends position, velocity and orientation when they differ from what
    // was last sent to the current context.
    void Apply();
    // The next Apply sends everything (set on the context by other means).
    void ForgetSent() { sentContext = nullptr; }

    void* sentContext = nullptr;   // the context last sent to; null: nothing sent
    float sent[12] = {};   // position, velocity, orientation
};

// ---- State (main thread) -------------------------------------------------------
// The four record tables (owned pointers; null = empty slot).
extern std::vector<CAudioSound*> AudioSounds;
extern std::vector<CAudioSound*> AudioBufferSounds;
extern std::vector<CAudioSound*> AudioPlayQueues;
extern std::vector<CAudioSound*> AudioStreams;
extern std::vector<char*> AudioSoundNames;   // the sound-name table, by sound id
extern std::vector<CAudioVoice*> AudioVoices;  // the pool, in source-index order
extern std::vector<CAudioEmitter*> AudioEmitters;
extern CAudioListener* AudioListener;
extern std::vector<uint32_t> AudioSources;    // the OpenAL source names
extern int32_t AudioSourceCount;              // 128 at start
extern int32_t AudioMaxVoices;
extern int32_t AudioListenerMask;
extern int32_t AudioNextInstanceId;           // 400001 at start, never reset
extern float AudioSimpleMaxDistance;
// The new audio system is on (the options' flag 4); cleared by -noaudio.
extern bool AudioNewSystem;

// ---- Start, size and end ---------------------------------------------------------
void Audio_Init();
// The frames a fade of the given milliseconds takes at the game's rate (the
// room's speed, or the clock's in layers mode), at least 1.
int32_t Audio_FadeFrames(int32_t milliseconds);
void Audio_CreateSources(int32_t count);
void Audio_SetChannelCount(int32_t count);
void Audio_Quit();
bool Audio_SystemIsNew();
void Audio_CheckALError(const char* tag);
const char* Audio_GetDeviceName();

// ---- Records and voices ------------------------------------------------------------
CAudioSound* Audio_GetSoundByAnyId(int32_t id);
bool Audio_SoundIsOgg(const CAudioSound* sound);
int32_t Audio_PlaySoundSimple(int32_t soundId, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double falloffReference,
                          double falloffMaximum, double falloffFactor, int32_t loop, double priority);
int32_t Audio_PlaySound(int32_t emitter, int32_t soundId, int32_t loop, double priority);
CAudioVoice* Audio_AllocateVoice(int32_t soundId, float priority);
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice);
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_StopVoice(CAudioVoice* voice, bool immediate);
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediate);
void Audio_StopGroup(int32_t group);
CAudioVoice* Audio_FindVoiceByInstance(int32_t instanceId);
CAudioVoice* Audio_FindVoiceBySound(int32_t id);
bool Audio_VoiceIsPlaying(const CAudioVoice* voice);
bool Audio_VoiceIsPaused(const CAudioVoice* voice);
bool Audio_IsPlayQueueId(int32_t id);
// The OpenAL source of a voice (0 when it has none).
uint32_t Audio_VoiceSource(const CAudioVoice* voice);

// ---- Emitters, listener, falloff ---------------------------------------------------
int32_t Audio_EmitterCreate();
void Audio_EmitterFree(int32_t index);
bool Audio_EmitterExists(int32_t index);
void Audio_EmitterSetPosition(int32_t index, float x, float y, float z);
void Audio_EmitterGetPosition(int32_t index, float* x, float* y, float* z);
void Audio_EmitterSetVelocity(int32_t index, float vx, float vy, float vz);
void Audio_EmitterGetVelocity(int32_t index, float* vx, float* vy, float* vz);
void Audio_EmitterSetFalloff(int32_t index, float reference, float maximum, float factor);
void Audio_EmitterSetGain(int32_t index, float gain);
float Audio_EmitterGetGain(int32_t index);
void Audio_EmitterSetPitch(int32_t index, float pitch);
float Audio_EmitterGetPitch(int32_t index);
void Audio_EmitterSetListenerMask(int32_t index, int32_t mask);
int32_t Audio_EmitterGetListenerMask(int32_t index);
void Audio_ListenerSetPosition(int32_t index, float x, float y, float z);
void Audio_ListenerSetVelocity(int32_t index, float vx, float vy, float vz);
void Audio_ListenerSetOrientation(int32_t index, float lx, float ly, float lz, float ux, float uy, float uz);
int32_t Audio_ListenerGetData(int32_t index);
void Audio_SetMasterGain(int32_t index, float gain);
float Audio_GetMasterGain(int32_t index);
int32_t Audio_GetListenerMask();
void Audio_SetListenerMask(int32_t mask);
int32_t Audio_GetListenerInfo(int32_t index);
int32_t Audio_GetListenerCount();
void Audio_SetFalloffModel(int32_t model);
// The OpenAL distance model now in force (for the tests and the debug view).
int32_t Audio_GetDistanceModel();

// ---- Tick and debug views ------------------------------------------------------------
void Audio_Tick();
void Audio_SetDebug(bool on);
void Audio_SyncGroupDebug(int32_t group);
// The two debug views the overlay draws: the playing sources, and the sync
// group chosen by audio_sync_group_debug.
void Audio_DrawDebugOverlay();
void Audio_DrawSyncDebug();

// ---- Sound controls --------------------------------------------------------------------
void Audio_PauseVoice(CAudioVoice* voice);
void Audio_ResumeVoice(CAudioVoice* voice);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
bool Audio_SoundExists(int32_t id);
int32_t Audio_GetType(int32_t id);
const char* Audio_GetName(int32_t id);
void Audio_SetGain(int32_t id, float gain, int32_t milliseconds);
float Audio_GetGain(int32_t id);
void Audio_GroupSetGain(int32_t group, float gain, int32_t milliseconds);
void Audio_SetPitch(int32_t id, float pitch);
float Audio_GetPitch(int32_t id);
double Audio_GetSoundLength(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
double Audio_GetTrackPos(int32_t id);
int32_t Audio_SoundGetListenerMask(int32_t id);
void Audio_SoundSetListenerMask(int32_t id, int32_t mask);

// ---- Sound assets (SOND and AUDO) -----------------------------------------------------
bool Audio_Load(const uint8_t* chunk, uint32_t size, uint8_t* archive);
// Binds the records of the group to the entries of an AUDO chunk body whose
// offsets count from base (a block of baseLength bytes: the archive or a group file).
bool Audio_WAVs(const uint8_t* chunk, uint32_t size, const uint8_t* base, uint32_t baseLength, int32_t group);
void Audio_PrepareSounds();
void Audio_PrepareSound(CAudioSound* sound, int32_t group);
void Audio_PrepareGroupSounds(int32_t group);
int32_t Audio_FindSoundByName(const char* name);
int32_t Audio_SoundNameCount();
const char* Audio_GetSoundName(int32_t index);

// ---- Streams ------------------------------------------------------------------------
// An Ogg file of the save area or beside the game as a stream id (300000 +
// slot), or -1; destroying hides the id at once and frees the record once no
// stream channel plays it.
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);

// ---- Buffer sounds and play queues -------------------------------------------------
// A sound (100000 + slot) of PCM taken from a binary buffer: data type 1
// (unsigned 8-bit) or 4 (signed 16-bit), layout 0 mono, 1 stereo, 2 3D (as
// mono); the buffer cannot be deleted while the sound exists. -1 when refused.
int32_t Audio_CreateBufferSound(int32_t bufferId, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout);
int32_t Audio_FreeBufferSound(int32_t id);
// A play queue (200000 + slot): buffer sounds queued on one voice; each one
// finished is freed and reported as asynchronous event 74.
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t layout);
// Answers the queue voice's playing-instance id, or -1.
int32_t Audio_QueueSound(int32_t queueId, int32_t bufferId, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t queueId);
void Audio_ProcessQueueBuffers(CAudioVoice* voice, int32_t queueId, bool shutdown);
// The tick's share: the processed buffers of every queue.
void Audio_TickPlayQueues();
// Shutdown: every queue and buffer sound goes without events.
void Audio_DropRunTimeSounds();

// ---- Sync groups ---------------------------------------------------------------------
int32_t Audio_CreateSyncGroup(bool looping);
void Audio_DestroySyncGroup(int32_t group);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
double Audio_SyncGroupGetTrackPos(int32_t group);
int32_t Audio_SyncGroupSoundCount(int32_t group);

// ---- Recording -------------------------------------------------------------------------
// Capture devices (enumerated anew by the count) and recorders at 16000 Hz
// mono; each tick a recorder with more than a tenth of a second captured
// delivers it in a new buffer as asynchronous event 73.
int32_t Audio_GetRecorderCount();
int32_t Audio_GetRecorderInfo(int32_t index);
int32_t Audio_StartRecording(int32_t index);
int32_t Audio_StopRecording(int32_t index);
void Audio_TickRecorders();
// Posts event 73 for channel index with a new buffer of samples 16-bit
// samples that fill writes; answers the buffer id.
int32_t Audio_PostRecorded(int32_t channelIndex, int32_t samples, void (*fill)(void* context, uint8_t* into,
                                                                             int32_t samples),
                           void* context);

// ---- Engine hooks ---------------------------------------------------------------------
// Starts the sound libraries and both sound systems (game preparation).
int Audio_Start();
// Once per frame before the game step: the legacy tick, then Audio_Tick.
void Sound_UpdateFrame();
// The exit sequence: quits the audio system and the sound libraries.
void Sound_QuitHardware();
// Registers the archive's SOND, AUDO and AGRP loaders, the sound preparation
// step and the frame services.
void Audio_InstallServices();
