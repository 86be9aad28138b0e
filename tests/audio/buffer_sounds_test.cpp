// Sounds made from binary buffers, play queues and their event 74, and the
// delivery of recorded audio as event 73, on the loopback device.
#include <cstring>

#include "engine/base/launch_switches.h"
#include "engine/services/async_requests.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/services/runner_paths.h"
#include "engine/world/error_display.h"
#include "tests/audio/audio_fixture.h"

namespace {

struct Event {
    int32_t subtype;
    double a, b, c;  // the three keys asked for
};

double MapReal(int32_t map, const char* key)
{
    RValue k;
    Value_MakeString(&k, key);
    CDS_HashMap* m = DsMap_Get(map);
    CDS_MapElement* e = m ? m->Find(&k) : nullptr;
    Value_Free(&k);
    return e ? e->value.real : -999;
}

// The events waiting on the request list, oldest first, read through the
// keys given; the list is then forgotten.
std::vector<Event> TakeEvents(const char* a, const char* b, const char* c)
{
    std::vector<Event> events;
    for (HTTP_REQ_CONTEXT* r = AsyncRequestList; r; r = r->next) {
        int32_t map = -1;
        const int32_t subtype = r->resultBuilder(r, r->data, &map);
        events.push_back({subtype, MapReal(map, a), MapReal(map, b), MapReal(map, c)});
        DsMap_Destroy(map);
    }
    AsyncRequest_ForgetAll();
    return events;
}

// A buffer of 16-bit samples of a tone, its used size set.
int32_t ToneBuffer(double seconds, int32_t channels = 1)
{
    const std::vector<int16_t> tone = ArchiveAudio_Tone(441.0, seconds, kRate, channels);
    const auto bytes = int32_t(tone.size() * 2);
    const int32_t id = Buffer_Create(bytes, BUFFER_FIXED, 1);
    Buffer* buffer = Buffer_Get(id);
    std::memcpy(buffer->data, tone.data(), size_t(bytes));
    buffer->usedSize = bytes;
    return id;
}

class BufferSoundTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        AsyncRequest_ForgetAll();
        ErrorDialogsDisabled = true;
    }
    void TearDown() override
    {
        AudioTest::TearDown();
        AsyncRequest_ForgetAll();
        Buffer_FreeAll();
        ErrorDialogsDisabled = false;
    }
    static std::string LastError() { return LastErrorText && LastErrorText->text ? LastErrorText->text : ""; }
};

}  // namespace

TEST_F(BufferSoundTest, ABufferSoundPlaysThePcmOfItsBufferAndHoldsTheBuffer)
{
    const int32_t buffer = ToneBuffer(1.0);  // 88200 bytes of 16-bit mono
    const int32_t id = Audio_CreateBufferSound(buffer, 4, kRate, 0, 0, 0);
    EXPECT_EQ(id, AUDIO_BUFFER_SOUND_BASE);
    EXPECT_DOUBLE_EQ(Audio_GetSoundLength(id), 1.0);
    EXPECT_EQ(Buffer_Get(buffer)->inUseCount, 1);
    // The sound holds a copy of the PCM: what the buffer holds afterwards does not change it.
    std::memset(Buffer_Get(buffer)->data, 0, 88200);

    const int32_t instance = Audio_PlaySoundSimple(id, 1, 0);
    ASSERT_GT(instance, AUDIO_INSTANCE_BASE);
    const std::vector<int16_t> mix = Render(4096);
    int32_t peak = 0;
    for (int16_t s : mix) peak = std::max(peak, std::abs(int32_t(s)));
    EXPECT_GT(peak, 1000);  // the buffer's tone, not silence
    EXPECT_TRUE(Audio_IsPlaying(id));

    EXPECT_EQ(Audio_FreeBufferSound(id), 1);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FALSE(Audio_SoundExists(id));
    EXPECT_EQ(Buffer_Get(buffer)->inUseCount, 0);
    EXPECT_EQ(Audio_FreeBufferSound(id), 0);
    // The freed slot is taken again.
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 4, kRate, 0, 0, 0), id);
}

TEST_F(BufferSoundTest, LengthFollowsTheFormatAndTheRateIsClamped)
{
    const int32_t buffer = ToneBuffer(1.0);  // 88200 bytes
    // The rows marked "length mend" pin the mend of Audio_CreateBufferSound's
    // length: the seconds of what the sound plays (the bytes taken over the
    // rate and the frame's size), where the whole used size over the rate,
    // halved for 16-bit mono only, would give these sounds the length in
    // brackets, one they do not play for.
    struct Case {
        int32_t type, rate, offset, length, layout;
        double seconds;
    } cases[] = {
        {4, kRate, 0, 0, 0, 1.0},        // 16-bit mono
        {4, kRate, 0, 0, 1, 0.5},        // the same bytes as 16-bit stereo (length mend: 2.0)
        {1, kRate, 0, 0, 0, 2.0},        // 8-bit mono
        {4, kRate, 0, 0, 2, 1.0},        // 3D plays as mono
        {4, kRate, 44100, 0, 0, 0.5},    // from an offset to the end (length mend: 1.0)
        {4, kRate, -5, 44100, 0, 0.5},   // a negative offset is 0 (length mend: 1.0)
        {4, 500, 0, 2000, 0, 1.0},       // 500 Hz plays at 1000 (length mend: 44.1)
        {4, 96000, 0, 48000, 0, 0.5},    // 96000 Hz plays at 48000 (length mend: 0.91875)
        // From the end: nothing, an empty sound (length mend: 1.0).
        {4, kRate, 88200, 0, 0, 0.0},
        // Less than a frame: nothing that sounds, as the cut to whole frames
        // leaves none (length mend: 1.0).
        {4, kRate, 88199, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        const int32_t id = Audio_CreateBufferSound(buffer, c.type, c.rate, c.offset, c.length, c.layout);
        ASSERT_GE(id, AUDIO_BUFFER_SOUND_BASE);
        EXPECT_NEAR(Audio_GetSoundLength(id), c.seconds, 1e-6) << c.type << " " << c.rate << " " << c.layout;
        Audio_FreeBufferSound(id);
    }
}

TEST_F(BufferSoundTest, BadArgumentsAreRefusedWithTheirMessages)
{
    const int32_t buffer = ToneBuffer(0.1);  // 8820 bytes
    const int32_t empty = Buffer_Create(16, BUFFER_GROW, 1);
    Buffer_Get(empty)->usedSize = 0;
    ConsoleCapture console;
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 2, kRate, 0, 0, 0), -1);
    EXPECT_EQ(LastError(), "audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)");
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 4, kRate, 0, 0, 3), -1);
    EXPECT_EQ(LastError(), "audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d");
    EXPECT_EQ(Audio_CreateBufferSound(99, 4, kRate, 0, 0, 0), -1);
    EXPECT_EQ(Audio_CreateBufferSound(empty, 4, kRate, 0, 0, 0), -1);
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 4, kRate, 8000, 1000, 0), -1);
    // A negative length is refused (OpenAL would take no data for the sound).
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 4, kRate, 0, -2, 0), -1);
    EXPECT_EQ(console.Runner(), "audio_create_buffer_sound: Invalid buffer id: 99\n"
                                "audio_create_buffer_sound: not queueing data, buffer " +
                                    std::to_string(empty) +
                                    " is empty\n"
                                    "audio_create_buffer_sound: not enough data in buffer to create sound with "
                                    "offset 8000 length 1000"
                                    "audio_create_buffer_sound: not enough data in buffer to create sound with "
                                    "offset 0 length -2");
    EXPECT_EQ(Buffer_Get(buffer)->inUseCount, 0);
    EXPECT_TRUE(AudioBufferSounds.empty());

    EXPECT_EQ(Audio_CreatePlayQueue(4, kRate, 5), -1);
    EXPECT_EQ(LastError(), "audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
    EXPECT_EQ(Audio_CreatePlayQueue(0, kRate, 0), -1);
    EXPECT_EQ(LastError(), "audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)");
    EXPECT_EQ(Audio_QueueSound(AUDIO_PLAY_QUEUE_BASE + 3, buffer, 0, 0), -1);
    EXPECT_EQ(Audio_FreePlayQueue(AUDIO_PLAY_QUEUE_BASE + 3), 0);
    EXPECT_TRUE(AudioPlayQueues.empty());
}

TEST_F(BufferSoundTest, AQueuePlaysItsBuffersInTurnAndReportsEachFinishedOne)
{
    const int32_t first = ToneBuffer(0.05);
    const int32_t second = ToneBuffer(0.05);
    ConsoleCapture console;
    const int32_t queue = Audio_CreatePlayQueue(4, kRate, 0);
    EXPECT_EQ(queue, AUDIO_PLAY_QUEUE_BASE);
    EXPECT_EQ(console.Runner(), "create queue 200000\n");
    const int32_t voice = Audio_QueueSound(queue, first, 0, 0);
    ASSERT_GT(voice, AUDIO_INSTANCE_BASE);
    EXPECT_EQ(Audio_QueueSound(queue, second, 0, 0), voice);  // one voice per queue
    EXPECT_EQ(Buffer_Get(first)->inUseCount, 1);
    // Queuing does not start the queue; playing it does, once.
    Render(4096);
    Audio_Tick();
    EXPECT_TRUE(TakeEvents("queue_id", "buffer_id", "queue_shutdown").empty());
    ASSERT_GT(Audio_PlaySoundSimple(queue, 1, 0), AUDIO_INSTANCE_BASE);
    EXPECT_EQ(Audio_PlaySoundSimple(queue, 1, 0), -1);

    std::vector<Event> events;
    for (int i = 0; i < 20 && events.size() < 2; ++i) {
        Render(1024);
        Audio_Tick();
        for (const Event& e : TakeEvents("queue_id", "buffer_id", "queue_shutdown")) events.push_back(e);
    }
    ASSERT_EQ(events.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].subtype, 74);
        EXPECT_EQ(events[i].a, double(queue));
        EXPECT_EQ(events[i].b, double(i == 0 ? first : second));
        EXPECT_EQ(events[i].c, 0.0);
    }
    // The finished buffer sounds are gone and their buffers free again.
    for (CAudioSound* sound : AudioBufferSounds) EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(Buffer_Get(first)->inUseCount, 0);
    EXPECT_EQ(Buffer_Get(second)->inUseCount, 0);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    EXPECT_TRUE(TakeEvents("queue_id", "buffer_id", "queue_shutdown").empty());
}

TEST_F(BufferSoundTest, FreeingOrLosingAQueueReportsEveryBufferStillQueued)
{
    const int32_t buffers[] = {ToneBuffer(1.0), ToneBuffer(1.0), ToneBuffer(1.0)};
    const int32_t queue = Audio_CreatePlayQueue(4, kRate, 0);
    for (int32_t b : buffers) ASSERT_GT(Audio_QueueSound(queue, b, 0, 0), AUDIO_INSTANCE_BASE);
    Audio_PlaySoundSimple(queue, 1, 0);
    Render(1024);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    std::vector<Event> events = TakeEvents("queue_id", "buffer_id", "queue_shutdown");
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].b, double(buffers[i]));
        EXPECT_EQ(events[i].c, 1.0);
    }
    EXPECT_EQ(Audio_QueueSound(queue, buffers[0], 0, 0), -1);

    // A queue whose voice is stopped reports its buffers as shut down too,
    // and takes a voice again for the next buffer.
    const int32_t again = Audio_CreatePlayQueue(4, kRate, 0);
    Audio_QueueSound(again, buffers[0], 0, 0);
    Audio_QueueSound(again, buffers[1], 0, 0);
    Audio_StopAll(true);
    events = TakeEvents("queue_id", "buffer_id", "queue_shutdown");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].c, 1.0);
    EXPECT_GT(Audio_QueueSound(again, buffers[2], 0, 0), AUDIO_INSTANCE_BASE);
    EXPECT_GT(Audio_PlaySoundSimple(again, 1, 0), AUDIO_INSTANCE_BASE);
    EXPECT_TRUE(Audio_IsPlaying(again));
}

TEST_F(BufferSoundTest, RecordedSamplesArriveInABufferWithEvent73)
{
    const int32_t id = Audio_PostRecorded(
        2, 1700,
        [](void*, uint8_t* into, int32_t samples) {
            for (int32_t i = 0; i < samples; ++i) reinterpret_cast<int16_t*>(into)[i] = int16_t(i);
        },
        nullptr);
    Buffer* buffer = Buffer_Get(id);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->usedSize, 3400);
    EXPECT_EQ(reinterpret_cast<int16_t*>(buffer->data)[1699], 1699);
    const std::vector<Event> events = TakeEvents("buffer_id", "channel_index", "data_len");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subtype, 73);
    EXPECT_EQ(events[0].a, double(id));
    EXPECT_EQ(events[0].b, 2.0);
    EXPECT_EQ(events[0].c, 3400.0);
}

TEST_F(BufferSoundTest, AStreamFileIsTakenFromTheSaveAreaFirstAndFoundWithoutRegardToCase)
{
    std::filesystem::create_directories("Music");
    WriteFile("Music/Track.OGG", {1, 2, 3});
    std::filesystem::create_directories("save");
    WriteFile("save/mine.ogg", {1});
    WriteFile("mine.ogg", {1});
    const std::string previous = Runner_SaveAreaPrefix();
    Runner_SetSaveAreaPrefix((folder / "save/").c_str());
    ConsoleCapture console;
    const int32_t music = Audio_CreateStream("music\\track.ogg");
    const int32_t mine = Audio_CreateStream("mine.ogg");
    Runner_SetSaveAreaPrefix(previous.c_str());
    ASSERT_EQ(music, AUDIO_STREAM_BASE);
    ASSERT_EQ(mine, AUDIO_STREAM_BASE + 1);
    EXPECT_TRUE(std::filesystem::equivalent(AudioStreams[0]->path, "Music/Track.OGG"));
    EXPECT_TRUE(std::filesystem::equivalent(AudioStreams[1]->path, "save/mine.ogg"));
    EXPECT_EQ(console.Runner(), "create stream 300000\ncreate stream 300001\n");
}
