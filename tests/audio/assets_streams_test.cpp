// SOND and AUDO loading, Ogg decoding, streamed music beside the game, audio
// groups with their event 72, and the CD answers without a drive.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/audio/audio_builtins.h"
#include "engine/audio/legacy_sound.h"
#include "engine/audio/mci_audio.h"
#include "engine/audio/ogg_audio.h"
#include "engine/audio/ogg_channel.h"
#include "engine/world/archive.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"
#include "tests/audio/audio_fixture.h"

namespace {

std::vector<uint8_t> OggTone(double seconds, int32_t channels)
{
    return ArchiveAudio_EncodeOgg(ArchiveAudio_Tone(441.0, seconds, kRate, channels), kRate, channels);
}

// Renders and ticks until the condition holds (at most about ten seconds).
template <typename Condition>
bool RenderUntil(Condition condition)
{
    std::vector<int16_t> out(1024 * 2);
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        AudioDevice_Render(out.data(), 1024);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Audio_Tick();
    }
    return condition();
}

}  // namespace

TEST_F(AudioTest, SondRecordsSlotsNamesAndKinds)
{
    AudioDescription audio;
    const std::vector<uint8_t> wav = ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, kRate, 1), kRate, 1);
    audio.entries = {wav, wav};
    SoundDescription grouped = Sound("snd_twin", 101, 0);
    grouped.group = 5;  // no AGRP groups: every sound is in group 0
    audio.sounds = {grouped, std::nullopt, Sound("snd_twin", 100, 1, "music.ogg")};
    LoadSounds(audio);
    ASSERT_EQ(AudioSounds.size(), 3u);
    EXPECT_EQ(Audio_GetSoundByAnyId(1), nullptr);
    EXPECT_EQ(Audio_GetSoundName(1), nullptr);
    EXPECT_EQ(AudioSounds[0]->group, 0);
    EXPECT_GT(AudioSounds[0]->alBuffer, 0);
    EXPECT_EQ(AudioSounds[2]->alBuffer, 0);  // streamed: never an AL buffer
    EXPECT_EQ(Audio_FindSoundByName("snd_twin"), 2);
    EXPECT_EQ(Audio_GetType(2), 1);
    EXPECT_EQ(Audio_GetType(0), 0);
}

TEST_F(AudioTest, CorruptDataStaysSilentWithoutACrash)
{
    AudioDescription audio;
    audio.entries = {{'R', 'I', 'F', 'F', 1, 2, 3}, {'n', 'o', 't', ' ', 'o', 'g', 'g'}};
    audio.sounds = {Sound("snd_bad_wav", 101, 0), Sound("snd_bad_ogg", 103, 1), Sound("snd_bad_mem", 102, 1)};
    ConsoleCapture console;
    LoadSounds(audio);
    EXPECT_EQ(AudioSounds[0]->alBuffer, 0);
    EXPECT_EQ(AudioSounds[1]->alBuffer, 0);
    EXPECT_NE(console.Runner().find("Error -132 opening ogg stream for"), std::string::npos) << console.Runner();
    const int32_t id = Audio_PlaySoundSimple(0, 1, 0);
    EXPECT_GT(id, 0);
    EXPECT_FALSE(Audio_IsPlaying(id));
    // In-memory data that is not Ogg: the stream thread reports it.
    const int32_t unopened = Audio_PlaySoundSimple(2, 1, 0);
    EXPECT_TRUE(RenderUntil([&] { return console.Runner().find("ov_open_callbacks error") != std::string::npos; }));
    // A sound that cannot be opened ends at once: its voice is free again.
    EXPECT_TRUE(RenderUntil([&] { return !Audio_IsPlaying(unopened); }));
}

TEST(OggMemoryReader, SeeksFromEachOriginAndStopsAtTheEnd)
{
    const uint8_t bytes[100] = {};
    CAudioSound sound;
    sound.data = bytes;
    sound.dataLength = 100;
    SOggChannel channel;
    channel.sound = &sound;
    struct Case {
        ogg_int64_t offset;
        int whence;
        int result;
        uint32_t position;
    };
    // From the end an offset counts as the C library counts it: -10 is ten bytes before it.
    const Case cases[] = {{40, SEEK_SET, 0, 40},   {10, SEEK_CUR, 0, 50},  {-10, SEEK_END, 0, 90},
                          {0, SEEK_END, 0, 100},   {101, SEEK_SET, -1, 100}, {5, 7, -1, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(OggMemoryCallbacks.seek_func(&channel, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(channel.readPos, c.position) << c.offset << " " << c.whence;
    }
    channel.readPos = 95;
    char out[16];
    EXPECT_EQ(OggMemoryCallbacks.read_func(out, 1, sizeof out, &channel), 5u);
    EXPECT_EQ(OggMemoryCallbacks.tell_func(&channel), 100);
}

TEST_F(AudioTest, OggDecodedOnLoadBecomesOneBufferOfFourBytesAFrame)
{
    const std::vector<uint8_t> ogg = OggTone(0.5, 2);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    AudioDescription audio;
    audio.entries = {ogg};
    audio.sounds = {Sound("snd_decoded", 103, 0), Sound("snd_compressed", 102, 0)};
    LoadSounds(audio);
    ALint size = 0;
    alGetBufferi(ALuint(AudioSounds[0]->alBuffer), AL_SIZE, &size);
    EXPECT_EQ(size, int32_t(kRate / 2) * 4);
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.5, 1e-3);
    EXPECT_NEAR(Audio_GetSoundLength(1), 0.5, 1e-3);  // probed from memory
    // A compressed sound plays through a stream channel to its end.
    const int32_t id = Audio_PlaySoundSimple(1, 1, 0);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(RenderUntil([&] { return !Audio_IsPlaying(id); }));
}

TEST_F(AudioTest, AStreamedTrackBesideTheGamePlaysLoopsAndSeeks)
{
    const std::vector<uint8_t> ogg = OggTone(1.0, 2);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    WriteFile("music.ogg", ogg);
    AudioDescription audio;
    audio.sounds = {Sound("snd_music", 100, 0, "music.ogg"), Sound("snd_gone", 100, 0, "missing.ogg")};
    audio.entries = {{1, 2, 3, 4}};
    LoadSounds(audio);
    EXPECT_NEAR(Audio_GetSoundLength(0), 1.0, 1e-3);

    const int32_t id = Audio_PlaySoundSimple(0, 1, 1);
    EXPECT_TRUE(Audio_IsPlaying(id));  // before the thread has started the source
    // Two buffers of 4096 stereo frames played: the position is past them.
    EXPECT_TRUE(RenderUntil([&] { return Audio_GetTrackPos(id) > 0.2; }));
    // Looping: still playing after more than the track's length, the position wraps.
    int frames = 0;
    EXPECT_TRUE(RenderUntil([&] { return (frames += 1024) > kRate * 3 / 2 || !Audio_IsPlaying(id); }));
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_LE(Audio_GetTrackPos(id), 1.0);
    Audio_SetTrackPos(id, 0.75f);
    EXPECT_TRUE(RenderUntil([&] {
        const double at = Audio_GetTrackPos(id);
        return at >= 0.75 && at < 0.95;
    }));
    Audio_StopSound(id);
    EXPECT_TRUE(RenderUntil([&] { return !AudioVoices[0]->active; }));

    ConsoleCapture console;
    const int32_t missing = Audio_PlaySoundSimple(1, 1, 0);
    EXPECT_GT(missing, 0);
    EXPECT_FALSE(Audio_IsPlaying(missing));
    EXPECT_EQ(console.Runner(), "COggAudio::PlaySound- could not find audio file for sound missing.ogg\n");
}

// A streamed track whose path beside the program passes 1024 bytes is found
// and probed: the decoder opens any path the system takes.
TEST_F(AudioTest, AStreamedTrackInADeepFolderIsFound)
{
    const std::vector<uint8_t> ogg = OggTone(0.5, 1);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    std::string name;
    while (name.size() < 1200) name += std::string(200, 'd') + "/";
    std::filesystem::create_directories(name);
    name += "music.ogg";
    WriteFile(name, ogg);
    AudioDescription audio;
    audio.sounds = {Sound("snd_music", 100, 0, name)};
    audio.entries = {{1, 2, 3, 4}};
    ConsoleCapture console;
    LoadSounds(audio);
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.5, 1e-3);
    const int32_t id = Audio_PlaySoundSimple(0, 1, 0);
    EXPECT_TRUE(RenderUntil([&] { return Audio_GetTrackPos(id) > 0.1; }));
    Audio_StopSound(id);
    EXPECT_EQ(console.Runner(), "");
}

TEST_F(AudioTest, ATruncatedStreamFileEndsWithoutHangingItsThread)
{
    std::vector<uint8_t> ogg = OggTone(1.0, 1);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    ogg.resize(ogg.size() / 2);
    WriteFile("cut.ogg", ogg);
    AudioDescription audio;
    audio.sounds = {Sound("snd_cut", 100, 0, "cut.ogg")};
    audio.entries = {{1}};
    LoadSounds(audio);
    const int32_t id = Audio_PlaySoundSimple(0, 1, 0);
    EXPECT_TRUE(RenderUntil([&] { return !Audio_IsPlaying(id); }));
}

TEST_F(AudioTest, AStreamFileThatIsNotOggIsReportedByItsDecoderCode)
{
    WriteFile("junk.ogg", std::vector<uint8_t>(64, 'x'));
    AudioDescription audio;
    audio.sounds = {Sound("snd_junk", 100, 0, "junk.ogg")};
    audio.entries = {{1}};
    LoadSounds(audio);
    ConsoleCapture console;
    const int32_t id = Audio_PlaySoundSimple(0, 1, 0);
    EXPECT_TRUE(RenderUntil([&] { return console.Runner().find("ov_open error") != std::string::npos; }));
    const std::string text = console.Runner();
    const size_t at = text.find("): ov_open error ");
    ASSERT_NE(at, std::string::npos) << text;
    // The decoder's code and the end of the line: no path follows it.
    EXPECT_EQ(text.substr(at + 3), "ov_open error -132\n") << text;
    EXPECT_TRUE(RenderUntil([&] { return !Audio_IsPlaying(id); }));
}

TEST_F(AudioTest, AnAudioGroupLoadsWithItsEvent72AndUnloads)
{
    LoadASoundInGroupOne();
    EXPECT_TRUE(AudioGroups.IsLoaded(0));
    EXPECT_EQ(AudioGroups.GetProgress(0), 100);
    EXPECT_FALSE(AudioGroups.Load(0));
    EXPECT_STREQ(AudioGroups.GetName(1), "grp_music");
    {
        // A sound of a group that is not loaded: -1 from the simple play, 0 from the other two.
        ConsoleCapture console;
        EXPECT_EQ(Audio_PlaySoundSimple(1, 1, 0), -1);
        EXPECT_EQ(Audio_PlaySoundAt(1, 0, 0, 0, 100, 1000, 1, 0, 1), 0);
        const int32_t emitter = Audio_EmitterCreate();
        EXPECT_EQ(Audio_PlaySound(emitter, 1, 0, 1), 0);
        Audio_EmitterFree(emitter);
        EXPECT_EQ(console.Runner(), ": Audio Group 1 is not loaded\n: Audio Group 1 is not loaded\n"
                                    ": Audio Group 1 is not loaded\n");
    }
    ConsoleCapture console;
    ASSERT_TRUE(AudioGroups.Load(1));
    EXPECT_FALSE(AudioGroups.Load(1));
    EXPECT_TRUE(RenderUntil([] { return AudioGroups.IsLoaded(1); }));
    EXPECT_EQ(AudioGroups.GetProgress(1), 100);
    // The event waits on the request queue with its map.
    ASSERT_NE(AsyncRequestList, nullptr);
    HTTP_REQ_CONTEXT* request = AsyncRequestList;
    while (request->next) request = request->next;
    int32_t map = -1;
    EXPECT_EQ(request->resultBuilder(request, request->data, &map), 72);
    RValue key;
    Value_MakeString(&key, "group_id");
    ASSERT_NE(DsMap_Get(map), nullptr);
    CDS_MapElement* element = DsMap_Get(map)->Find(&key);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->value.real, 1.0);
    Value_Free(&key);

    const int32_t id = Audio_PlaySoundSimple(1, 1, 1);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(AudioGroups.Unload(1));
    EXPECT_EQ(AudioGroups.GetState(1), AUDIO_GROUP_UNLOADING);
    EXPECT_TRUE(RenderUntil([] { return AudioGroups.GetState(1) == AUDIO_GROUP_UNLOADED; }));
    EXPECT_EQ(AudioSounds[1]->alBuffer, -1);
    EXPECT_EQ(console.Runner(), "Audio group 1 -> Loading...\nAudio group 1 -> Loaded\n"
                                "Audio group 1 -> Unloading...\nAudio group 1 -> Unloaded\n");
}

// The group built-ins and audio_stop_all call the group manager and the
// voices whatever the new-audio flag says: only -noaudio stops them. The
// flag is cleared here around each call, with a group and a voice at hand.
TEST_F(AudioTest, TheGroupBuiltInsAndStopAllCallThroughWithTheNewAudioFlagClear)
{
    LoadASoundInGroupOne();
    auto call = [](const char* name, std::vector<RValue> args) {
        AudioNewSystem = false;
        const RValue result = CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
        AudioNewSystem = true;
        return result;
    };
    ConsoleCapture console;
    EXPECT_EQ(call("audio_group_load", {Value_Real(1)}).real, 1.0);
    EXPECT_EQ(AudioGroups.GetState(1), AUDIO_GROUP_LOADING);
    ASSERT_TRUE(RenderUntil([] { return AudioGroups.IsLoaded(1); }));
    EXPECT_EQ(call("audio_group_unload", {Value_Real(1)}).real, 1.0);
    EXPECT_EQ(AudioGroups.GetState(1), AUDIO_GROUP_UNLOADING);

    const int32_t id = Audio_PlaySoundSimple(0, 1, 1);
    ASSERT_TRUE(Audio_IsPlaying(id));
    call("audio_stop_all", {});
    EXPECT_TRUE(RenderUntil([id] { return !Audio_IsPlaying(id); }));

    // Under -noaudio they do nothing and leave the result untouched.
    AudioDisabled = true;
    const RValue untouched = call("audio_group_load", {Value_Real(1)});
    EXPECT_EQ(Value_Kind(&untouched), uint32_t(VALUE_UNDEFINED));
    AudioDisabled = false;
}

TEST_F(AudioTest, AMissingOrMalformedGroupFileIsRefused)
{
    AudioDescription audio;
    audio.groups = {"audiogroup_default", "grp_a", "grp_b"};
    SoundDescription a = Sound("snd_a", 101, 0), b = Sound("snd_b", 101, 0);
    a.group = 1;
    b.group = 2;
    audio.sounds = {a, b};
    audio.entries = {{}};
    LoadSounds(audio);
    WriteFile("audiogroup2.dat", {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'T', 'X', 'T', 'R', 4, 0, 0, 0, 0, 0, 0, 0});
    ConsoleCapture console;
    EXPECT_FALSE(AudioGroups.Load(1));
    EXPECT_FALSE(AudioGroups.Load(2));
    EXPECT_EQ(console.Runner(), "Failed to load audiogroup1.dat\nFormat error loading audiogroup2.dat\n");
}

// A group file cut short is read as far as it goes: audio_group_load loads it,
// and the sound whose entry lies in the file is bound and plays. Rows: the
// AUDO chunk claims more bytes than the file holds; the entry table counts
// more entries than the chunk holds; the entry's length runs past the file.
TEST_F(AudioTest, AGroupFileShorterThanItsChunkLoadsWhatItHolds)
{
    const struct {
        const char* name;
        uint32_t at;  // the word patched: 12 chunk length, 16 entry count, 0 the entry's length
        uint32_t add;
    } cases[] = {{"chunk", 12, 4096}, {"count", 16, 0x10000000}, {"entry", 0, 0x7FFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadASoundInGroupOne();
        std::vector<uint8_t> file =
            ArchiveAudio_GroupFile({{}, ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, kRate, 1), kRate, 1)});
        uint32_t at = c.at, word = 0;
        if (at == 0) std::memcpy(&at, file.data() + 24, 4);  // entry 1's offset
        std::memcpy(&word, file.data() + at, 4);
        word += c.add;
        std::memcpy(file.data() + at, &word, 4);
        WriteFile("audiogroup1.dat", file);
        ConsoleCapture console;
        EXPECT_EQ(CallNamedBuiltin("audio_group_load", {Value_Real(1)}, Sound_RegisterBuiltins).real, 1.0);
        ASSERT_TRUE(RenderUntil([] { return AudioGroups.IsLoaded(1); })) << console.Runner();
        EXPECT_GT(AudioSounds[1]->alBuffer, 0);
        EXPECT_TRUE(Audio_IsPlaying(Audio_PlaySoundSimple(1, 1, 1)));
        Audio_Quit();
        Audio_Init();
    }
}

// The archive's AUDO chunk read as far as the archive holds it, by the new
// system and by the legacy one: a table that counts more entries than the
// chunk holds binds the sounds whose entries it holds (a sound whose index
// lies past it stays silent), and an entry whose length runs past the
// archive holds the bytes the archive has. The archive loads either way.
TEST_F(AudioTest, AnAudoChunkCutShortBindsWhatTheArchiveHolds)
{
    const std::vector<uint8_t> wav = ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, kRate, 1), kRate, 1);
    AudioDescription audio;
    audio.sounds = {Sound("snd_first", 101, 0), Sound("snd_last", 101, 1), Sound("snd_past", 101, 0x1000000)};
    audio.entries = {wav, wav};
    const struct {
        const char* name;
        bool legacy;
        bool count;  // else the last entry's length
    } cases[] = {{"new count", false, true}, {"new entry", false, false},
                 {"legacy count", true, true}, {"legacy entry", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.legacy) {
            GameOptions.flags &= ~4u;
            AudioNewSystem = false;
        }
        ArchiveDescription archive = TestArchive_Basic();
        ArchiveAudio_Add(archive, audio);
        std::vector<uint8_t> bytes = ArchiveWriter_Build(archive);
        uint32_t audo = 8;
        for (uint32_t size; std::memcmp(&bytes[audo], "AUDO", 4) != 0; audo += size + 8)
            std::memcpy(&size, &bytes[audo + 4], 4);
        audo += 8;
        uint32_t at = audo, word = 0x10000000;
        if (!c.count) {
            std::memcpy(&at, &bytes[audo + 8], 4);  // entry 1's length word
            word = 0x7FFF0000;
        }
        std::memcpy(&bytes[at], &word, 4);
        ConsoleCapture console;
        ASSERT_TRUE(TestArchive_LoadBytes(bytes).walk) << Archive_LastFault() << console.Runner();
        if (c.legacy) {
            Sound_PrepareAll();
            for (int32_t sound : {0, 1}) {
                EXPECT_TRUE(LegacySound_Play(sound, false)) << sound;
                EXPECT_TRUE(LegacySound_IsPlaying(sound)) << sound;
            }
            LegacySound_Play(2, false);
            EXPECT_FALSE(LegacySound_IsPlaying(2));
            Sound_FreeAll();
            GameOptions.flags |= 4;
            AudioNewSystem = true;
        } else {
            Audio_PrepareSounds();
            for (int32_t sound : {0, 1}) {
                EXPECT_GT(AudioSounds[sound]->alBuffer, 0) << sound;
                EXPECT_TRUE(Audio_IsPlaying(Audio_PlaySoundSimple(sound, 1, 0))) << sound;
            }
            EXPECT_EQ(AudioSounds[2]->entry, nullptr);
            EXPECT_EQ(AudioSounds[2]->alBuffer, 0);
        }
        TestArchive_Unload();
    }
}

TEST(CdAudio, WithoutADiscNothingIsSentAfterThePresenceQuery)
{
    Mci_ClearSent();
    CdAudio_Play(2, 3);
    CdAudio_Stop();
    EXPECT_STREQ(Mci_SentCommand(0), "status cdaudio media present");
    EXPECT_STREQ(Mci_SentCommand(1), "open cdaudio");
    EXPECT_EQ(Mci_SentCommand(4), nullptr);
    EXPECT_FALSE(CdAudio_IsPresent());
    EXPECT_EQ(CdAudio_TrackCount(), 0);
    EXPECT_FALSE(CdAudio_IsPaused());
    EXPECT_EQ(CdAudio_TrackPosition(), 0);
}

TEST_F(AudioTest, AStreamIsCreatedPlayedAndDestroyed)
{
    const std::vector<uint8_t> ogg = OggTone(0.5, 1);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    WriteFile("voice.ogg", ogg);
    ConsoleCapture console;
    EXPECT_EQ(Audio_CreateStream("nothing.ogg"), -1);
    const int32_t stream = Audio_CreateStream("voice.ogg");
    EXPECT_EQ(stream, 300000);
    EXPECT_EQ(Audio_GetSoundLength(stream), 0.0);  // not probed yet
    const int32_t id = Audio_PlaySoundSimple(stream, 1, 1);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(RenderUntil([&] { return Audio_GetTrackPos(id) > 0.1; }));
    EXPECT_NEAR(Audio_GetSoundLength(stream), 0.5, 1e-3);
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    EXPECT_EQ(Audio_GetSoundByAnyId(stream), nullptr);
    EXPECT_EQ(Audio_DestroyStream(stream), 1);  // its slot is not empty yet
    EXPECT_EQ(Audio_DestroyStream(12), -1);
    EXPECT_TRUE(RenderUntil([] { return AudioStreams[0] == nullptr; }));
    EXPECT_EQ(Audio_DestroyStream(stream), -1);  // the slot is empty now
    EXPECT_EQ(console.Runner(), "audio_create_stream : could not file file 'nothing.ogg'\n"
                                "create stream 300000\n"
                                "audio_destroy_stream : Invalid stream id: 12\n");
}

// A stop that reaches a stream's channel before its play started (play and
// stop within one pass of the stream thread, as when the thread comes late)
// frees the channel: the voice is released, and a sound of any kind can take
// it. Stream threads are held out of their passes while the step posts both.
TEST_F(AudioTest, AStreamStoppedBeforeItsPlayStartedFreesItsVoice)
{
    const std::vector<uint8_t> ogg = OggTone(0.5, 1);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    WriteFile("voice.ogg", ogg);
    LoadWavSounds({0.5});
    ConsoleCapture console;
    const auto call = [](const char* name, std::vector<RValue> args) {
        return CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
    };
    const struct {
        const char* stop;
        bool byStream;   // the stop names the stream, not the playing sound
    } rows[] = {{"audio_destroy_stream", true}, {"audio_stop_sound", false}, {"audio_stop_all", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stop);
        RValue name = Text("voice.ogg");
        const int32_t stream = int32_t(call("audio_create_stream", {name}).real);
        Value_Clear(&name);
        ASSERT_GE(stream, 0);
        std::vector<OggStreamThread*> held;
        for (int32_t c = 0; c < OggAudio.threadCount; ++c) {
            int32_t slot = 0;
            if (OggStreamThread* thread = OggAudio.GetStreamThread(c, &slot)) held.push_back(thread);
        }
        for (OggStreamThread* thread : held) thread->mutex.Lock();
        const int32_t id = int32_t(call("audio_play_sound", {Value_Real(stream), Value_Real(1), Value_Real(0)}).real);
        CAudioVoice* voice = Audio_FindVoiceByInstance(id);
        ASSERT_NE(voice, nullptr);
        if (row.byStream) call(row.stop, {Value_Real(stream)});
        else if (std::strcmp(row.stop, "audio_stop_all") == 0) call(row.stop, {});
        else call(row.stop, {Value_Real(id)});
        for (int k = 0; k < 3; ++k) Audio_Tick();   // a stop that waits reaches the channel here
        // A destroyed stream goes in the tick, the channel asked to play it
        // not having taken it as its sound (its stop is all it will take).
        EXPECT_EQ(AudioStreams[0] == nullptr, row.byStream);
        for (OggStreamThread* thread : held) thread->mutex.Unlock();
        EXPECT_TRUE(RenderUntil([&] { return !voice->active; }));
        const int32_t tone = int32_t(call("audio_play_sound", {Value_Real(0), Value_Real(1), Value_Real(0)}).real);
        EXPECT_EQ(Audio_FindVoiceByInstance(tone), voice);
        call("audio_stop_all", {});
        if (!row.byStream) call("audio_destroy_stream", {Value_Real(stream)});
        EXPECT_TRUE(RenderUntil([] { return AudioStreams[0] == nullptr && !AudioVoices[0]->active; }));
    }
}

// A stream whose stored length is 0 (what an unseekable file leaves): a voice
// that does not loop is at that length; a looping one has nothing to wrap by
// and tells its running position.
TEST_F(AudioTest, TheTrackPositionOfAStreamOfLengthZeroIsThatLengthUnlessItLoops)
{
    const std::vector<uint8_t> ogg = OggTone(1.0, 1);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    WriteFile("voice.ogg", ogg);
    ConsoleCapture console;
    struct Case {
        double loop;
        bool atLength;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        const int32_t stream = Audio_CreateStream("voice.ogg");
        ASSERT_GE(stream, 0);
        const int32_t id = Audio_PlaySoundSimple(stream, 1, c.loop);
        // The first reading probes the file, which stores its length: make it 0 again.
        ASSERT_TRUE(RenderUntil([&] { return Audio_GetTrackPos(id) > 0.1; })) << c.loop;
        Audio_GetSoundByAnyId(stream)->length = 0.0f;
        const RValue at = CallNamedBuiltin("audio_sound_get_track_position", {Value_Real(id)}, Sound_RegisterBuiltins);
        ASSERT_EQ(Value_Kind(&at), uint32_t(VALUE_REAL)) << c.loop;
        if (c.atLength) {
            EXPECT_EQ(at.real, 0.0) << c.loop;
        } else {
            EXPECT_GT(at.real, 0.1) << c.loop;
            EXPECT_LT(at.real, 10.0) << c.loop;
        }
        Audio_StopSound(id);
        EXPECT_EQ(Audio_DestroyStream(stream), 1);
        EXPECT_TRUE(RenderUntil([] { return AudioStreams[0] == nullptr; })) << c.loop;
    }
}

// With 128 sources a group takes 32 sounds: the 33rd is refused with its
// message and the channel count as its answer. Adding opens nothing, so any
// compressed record will do; a group with nothing added does not start.
TEST_F(AudioTest, ASyncGroupTakesOneSoundPerChannelOfAStreamThread)
{
    AudioDescription audio;
    audio.entries = {ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, kRate, 1), kRate, 1)};
    audio.sounds = {Sound("snd_part", 102, 0), Sound("snd_plain", 101, 0),
                    Sound("snd_music", 100, 0, "no_such_music.ogg")};
    LoadSounds(audio);
    ConsoleCapture console;
    const int32_t group = Audio_CreateSyncGroup(true);
    ASSERT_GE(group, 0);
    Audio_StartSyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), -1);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 7), -1);
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), i);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), 32);
    EXPECT_EQ(Audio_SyncGroupSoundCount(group), 32);
    EXPECT_EQ(console.Runner(), "Error: cannot play uncompressed sounds in a sync group\n"
                                "Error: no sound exists for soundid 7\n"
                                "Too many sounds added to sync group, not adding this one.\n");
    Audio_DestroySyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(group), -1.0);
    // A group that does not exist takes nothing: -1, the mend of the 0 that
    // would name a first channel. A streamed sound whose file is missing is
    // reported first, as for a group that exists.
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
    EXPECT_EQ(Audio_PlayInSyncGroup(-1, 0), -1);
    {
        ConsoleCapture missing;
        EXPECT_EQ(Audio_PlayInSyncGroup(group, 2), -1);
        EXPECT_EQ(missing.Runner(), "COggAudio::PlaySound- could not find audio file for sound no_such_music.ogg\n");
    }
    EXPECT_EQ(Audio_CreateSyncGroup(false), group);   // the slot is taken again
    Audio_DestroySyncGroup(group);
}

// A playing group's position is what has been heard: the source's offset
// counts from the oldest buffer still queued, so the two buffers queued
// ahead (about 0.19 s of stereo) are not counted as played.
TEST_F(AudioTest, ASyncGroupPositionIsWhatHasBeenHeard)
{
    const std::vector<uint8_t> ogg = OggTone(2.0, 2);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    AudioDescription audio;
    audio.entries = {ogg};
    audio.sounds = {Sound("snd_part", 102, 0)};
    LoadSounds(audio);
    const int32_t group = Audio_CreateSyncGroup(false);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, 0), 0);
    Audio_StartSyncGroup(group);
    // Small pieces, with time for the group's thread between them: the
    // source can have played no more than was rendered.
    std::vector<int16_t> out(64 * 2);
    int64_t rendered = 0;
    double position = 0;
    for (int i = 0; i < 4000 && position <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        AudioDevice_Render(out.data(), 64);
        rendered += 64;
        position = Audio_SyncGroupGetTrackPos(group);
    }
    ASSERT_GT(position, 0.0);
    EXPECT_LE(position, double(rendered) / kRate + 1e-9);
    Audio_DestroySyncGroup(group);
}

// A sync group's passes, driven on this thread between renders of the
// loopback device: what is mixed and heard does not hang on how the group's
// thread would be scheduled (a thread that fell behind let the source run
// dry, and a stop and a start could meet in one of its passes).
class DrivenSyncGroups {
public:
    DrivenSyncGroups() { OggSync_Driven = true; }
    ~DrivenSyncGroups() { OggSync_Driven = false; }
    DrivenSyncGroups(const DrivenSyncGroups&) = delete;
    DrivenSyncGroups& operator=(const DrivenSyncGroups&) = delete;

    // One pass of every group, as its thread makes every 16 ms, and a tick.
    static void Pass()
    {
        OggSync_DriveAll();
        Audio_Tick();
    }
    // n times: 16 ms of sound (705 frames) rendered, then a pass; the
    // loudest sample of each render.
    static std::vector<int32_t> Play(int n)
    {
        std::vector<int32_t> peaks;
        std::vector<int16_t> out(size_t(kPassFrames) * 2);
        for (int i = 0; i < n; ++i) {
            AudioDevice_Render(out.data(), kPassFrames);
            peaks.push_back(Peak(out));
            Pass();
        }
        return peaks;
    }
    static constexpr int32_t kPassFrames = 705;
};

// Two parts of one tone in lockstep, the second silent at first; its gain
// raised while the group plays, it ramps up over one buffer and rejoins at
// the others' position, so the two add up to twice the one (misplaced, they
// would partly cancel). A stop silences the group; a start plays every part
// again from the beginning, past the buffers the start fills.
TEST_F(AudioTest, ASyncGroupMixesItsPartsInLockstep)
{
    const std::vector<uint8_t> ogg = ArchiveAudio_EncodeOgg(ArchiveAudio_Tone(441.0, 1.0, kRate, 2, 0.25), kRate, 2);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    const std::vector<uint8_t> none = ArchiveAudio_EncodeOgg({}, kRate, 2);   // no samples
    const std::vector<uint8_t> noneMono = ArchiveAudio_EncodeOgg({}, kRate / 2, 1);
    ASSERT_FALSE(none.empty());
    ASSERT_FALSE(noneMono.empty());
    AudioDescription audio;
    audio.entries = {ogg, ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, kRate, 1), kRate, 1), none, noneMono};
    audio.sounds = {Sound("snd_part_a", 102, 0), Sound("snd_part_b", 102, 0), Sound("snd_plain", 101, 1),
                    Sound("snd_part_none", 102, 2), Sound("snd_part_none_mono", 102, 3)};
    LoadSounds(audio);
    DrivenSyncGroups driven;
    ConsoleCapture console;
    const int32_t empty = Audio_CreateSyncGroup(true);
    Audio_StartSyncGroup(empty);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(empty));  // nothing added
    EXPECT_EQ(Audio_PlayInSyncGroup(empty, 2), -1);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(empty, i % 2), i);
    EXPECT_EQ(Audio_PlayInSyncGroup(empty, 0), 32);
    EXPECT_EQ(Audio_SyncGroupSoundCount(empty), 32);
    EXPECT_EQ(console.Runner(), "Error: cannot play uncompressed sounds in a sync group\n"
                                "Too many sounds added to sync group, not adding this one.\n");
    Audio_DestroySyncGroup(empty);
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(empty), -1.0);

    const int32_t group = Audio_CreateSyncGroup(true);
    EXPECT_EQ(group, empty);  // the slot is reused
    Audio_SetGain(1, 0.0f, 0);  // a silent part
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 1), 1);
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    driven.Pass();  // the group takes the start
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(group), 0.0);
    // Past the two buffers the start filled (8192 frames): heard as rendered.
    const std::vector<int32_t> one = driven.Play(20);
    EXPECT_NEAR(Audio_SyncGroupGetTrackPos(group), 20.0 * driven.kPassFrames / kRate, 1e-9);
    for (size_t i = 0; i < one.size(); ++i) EXPECT_GT(one[i], 3000) << "pass " << i;

    Audio_SetGain(1, 1.0f, 0);
    const std::vector<int32_t> both = driven.Play(30);
    // Buffers of 4096 frames from the start: the two queued when the gain
    // changed (frames 12288 to 20479) play without the second part; the next
    // one (to 24575) ramps its gain from 0 to 1, heard from 6380 frames into
    // these passes, that is from pass 9 to within pass 14; then both parts
    // are heard at full gain.
    for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(double(both[i]) / double(one.back()), 1.0, 0.05) << "pass " << i;
    for (size_t i = 10; i < 14; ++i) {
        EXPECT_GT(double(both[i]) / double(one.back()), 1.1) << "pass " << i;
        EXPECT_LT(double(both[i]) / double(one.back()), 1.9) << "pass " << i;
        EXPECT_GT(both[i], both[i - 1]) << "pass " << i;
    }
    for (size_t i = 15; i < both.size(); ++i)
        EXPECT_NEAR(double(both[i]) / double(one.back()), 2.0, 0.1) << "pass " << i;

    Audio_StartSyncGroup(group);
    driven.Pass();
    EXPECT_NE(console.Runner().find("OggSyncThread already playing, ignoring new play request\n"), std::string::npos);
    EXPECT_NEAR(Audio_SyncGroupGetTrackPos(group), 50.0 * driven.kPassFrames / kRate, 1e-9);  // unchanged
    Audio_StopSyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    driven.Pass();
    // Silence, down to the output's dither.
    EXPECT_LT(driven.Play(2).back(), 8);

    // A stopped group starts again from the beginning, with sound past its
    // first buffers: every part is mixed again, not only what the start fills.
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    driven.Pass();
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(group), 0.0);
    const std::vector<int32_t> again = driven.Play(20);
    EXPECT_NEAR(Audio_SyncGroupGetTrackPos(group), 20.0 * driven.kPassFrames / kRate, 1e-9);
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_NEAR(double(again[i]) / double(one.back()), 2.0, 0.1) << "pass " << i;
    Audio_DestroySyncGroup(group);

    // A part played from its file holds the file while its group plays and
    // while the group is stopped; the next start opens it anew, letting go of
    // the one it had (not keeping both), and the group's end closes it. The
    // part's stream, destroyed once it was added, stays for the group's
    // starts and goes with the group.
    WriteFile("layer.ogg", ogg);
    const int32_t stream = Audio_CreateStream("layer.ogg");
    const size_t streamSlot = size_t(stream - 300000);
    const auto filesOpen = [] {
        int32_t n = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (std::filesystem::read_symlink(fd.path(), error).filename() == "layer.ogg" && !error) ++n;
        }
        return n;
    };
    const int32_t filed = Audio_CreateSyncGroup(true);
    ASSERT_EQ(Audio_PlayInSyncGroup(filed, stream), 0);
    EXPECT_EQ(filesOpen(), 0);   // adding opens nothing
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    driven.Pass();
    for (int round = 0; round < 2; ++round) {
        Audio_StartSyncGroup(filed);
        driven.Pass();
        EXPECT_EQ(filesOpen(), 1) << "playing, round " << round;
        EXPECT_GT(driven.Play(3).back(), 3000) << "round " << round;
        Audio_StopSyncGroup(filed);
        driven.Pass();
        EXPECT_EQ(filesOpen(), 1) << "stopped, round " << round;
        ASSERT_NE(AudioStreams[streamSlot], nullptr) << "round " << round;
    }
    Audio_DestroySyncGroup(filed);
    EXPECT_EQ(filesOpen(), 0);
    driven.Pass();
    EXPECT_EQ(AudioStreams[streamSlot], nullptr);

    // A part of no samples: silent at the start and then raised, it is mixed
    // from the group's position modulo its length, which it takes as endless
    // (not 0), and gives nothing; first and audible, it gives the group its
    // format while it is open, and is closed at once, as it has nothing to
    // mix. Either way the other part plays as alone. A mono first part at
    // half the rate gives the group its format and rate all the same: the
    // group's position counts its frames at that rate.
    const struct {
        int32_t none;
        float startGain;
        bool noneFirst;
    } parts[] = {{3, 0.0f, false}, {3, 1.0f, true}, {4, 1.0f, true}};
    for (const auto& row : parts) {
        SCOPED_TRACE(row.noneFirst ? (row.none == 4 ? "first, mono" : "first") : "raised");
        Audio_SetGain(row.none, row.startGain, 0);
        driven.Play(1);   // the last group's sound fades out
        const int32_t odd = Audio_CreateSyncGroup(true);
        ASSERT_EQ(Audio_PlayInSyncGroup(odd, row.noneFirst ? row.none : 0), 0);
        ASSERT_EQ(Audio_PlayInSyncGroup(odd, row.noneFirst ? 0 : row.none), 1);
        Audio_StartSyncGroup(odd);
        driven.Pass();
        std::vector<int32_t> alone = driven.Play(5);
        Audio_SetGain(row.none, 1.0f, 0);
        const std::vector<int32_t> later = driven.Play(10);
        alone.insert(alone.end(), later.begin(), later.end());
        if (row.none == 3) {
            for (size_t i = 0; i < alone.size(); ++i)
                EXPECT_NEAR(double(alone[i]) / double(one.back()), 1.0, 0.05) << "pass " << i;
        }
        // Whole frames at the group's rate: at half the rate, within one.
        EXPECT_NEAR(Audio_SyncGroupGetTrackPos(odd), 15.0 * driven.kPassFrames / kRate,
                    row.none == 4 ? 2.0 / kRate : 1e-9);
        Audio_DestroySyncGroup(odd);
    }
}

// A part whose data ends is heard once in a group that does not loop: past
// its length the part stops, and a longer part of the group plays on alone
// (mixed from the group's position modulo its length, the short part played
// its tail, fell silent and came back for ever). In a looping group the
// short part repeats. Each group is made and driven through the built-ins.
TEST_F(AudioTest, AOneShotSyncGroupPartIsHeardOnce)
{
    // 0.3 s ends at frame 13230, within pass 18 (705 frames a pass); 1.5 s
    // within pass 93. Both tones in phase: together twice one alone.
    const std::vector<uint8_t> shortTone = OggTone(0.3, 2), longTone = OggTone(1.5, 2);
    if (shortTone.empty() || longTone.empty()) GTEST_SKIP() << "oggenc is not installed";
    AudioDescription audio;
    audio.entries = {shortTone, longTone};
    audio.sounds = {Sound("snd_short", 102, 0), Sound("snd_long", 102, 1)};
    LoadSounds(audio);
    DrivenSyncGroups driven;
    const auto call = [](const char* name, std::vector<RValue> args) {
        return CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
    };
    const struct {
        const char* what;
        double loop;
        bool withLong;
    } rows[] = {{"one-shot", 0, false}, {"looping", 1, false}, {"one-shot with a longer part", 0, true}};
    double alone = 0;  // the short part's loudness on its own
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const RValue group = call("audio_create_sync_group", {Value_Real(row.loop)});
        ASSERT_GE(group.real, 0.0);
        EXPECT_EQ(call("audio_play_in_sync_group", {group, Value_Real(0), Value_Real(0), Value_Real(0)}).real, 0.0);
        if (row.withLong) {
            EXPECT_EQ(call("audio_play_in_sync_group", {group, Value_Real(1), Value_Real(0), Value_Real(0)}).real, 1.0);
        }
        call("audio_start_sync_group", {group});
        driven.Pass();
        const std::vector<int32_t> peaks = driven.Play(90);
        if (alone == 0) alone = peaks[5];
        ASSERT_GT(alone, 3000.0);
        for (size_t i = 0; i < peaks.size(); ++i) {
            const double level = peaks[i] / alone;
            if (row.loop > 0) {
                EXPECT_NEAR(level, 1.0, 0.1) << "pass " << i;
            } else if (i <= 17) {
                EXPECT_NEAR(level, row.withLong ? 2.0 : 1.0, 0.15) << "pass " << i;
            } else if (i >= 20) {
                EXPECT_NEAR(level, row.withLong ? 1.0 : 0.0, row.withLong ? 0.1 : 0.01) << "pass " << i;
            }
        }
        call("audio_destroy_sync_group", {group});
        driven.Play(1);
    }
}
