// Ids, the voice pool and its priorities, stopping, the channel count rule,
// emitters and the tick's fades.
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_builtins.h"
#include "engine/base/out_of_memory.h"
#include "engine/services/ds_map.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/fresh_death_test_child.h"

TEST_F(AudioTest, InstanceIdsCountUpAndAreNeverReused)
{
    LoadWavSounds({0.05});
    // 400001 in a fresh process (CTest runs each test alone).
    const int32_t first = AudioNextInstanceId;
    EXPECT_GE(first, 400001);
    EXPECT_EQ(Audio_PlaySoundSimple(0, 1, 0), first);
    EXPECT_EQ(Audio_PlaySoundSimple(0, 1, 0), first + 1);
    // A finished voice is reused without a stop call, under a new id.
    Render(kRate / 5);
    const size_t voices = AudioVoices.size();
    EXPECT_EQ(Audio_PlaySoundSimple(0, 1, 0), first + 2);
    EXPECT_EQ(AudioVoices.size(), voices);
    // Ids go on over a rebuilt pool.
    Audio_SetChannelCount(8);
    EXPECT_EQ(Audio_PlaySoundSimple(0, 1, 0), first + 3);
}

TEST_F(AudioTest, TheFullPoolStealsTheEarliestLowestPriorityVoice)
{
    LoadWavSounds({1.0});
    const int32_t first = AudioNextInstanceId;
    std::vector<int32_t> ids;
    for (int i = 0; i < 128; ++i) ids.push_back(Audio_PlaySoundSimple(0, i == 5 || i == 9 ? 0.5 : 1.0, 1));
    EXPECT_EQ(AudioVoices.size(), 128u);
    for (int32_t id : ids) EXPECT_GT(id, 0);
    ConsoleCapture console;
    // Nothing of lower priority than 0.5: no voice.
    EXPECT_EQ(Audio_PlaySoundSimple(0, 0.5, 0), -1);
    // Priority 0.75 takes voice 5 (0.5, earlier than voice 9).
    const int32_t stolen = Audio_PlaySoundSimple(0, 0.75, 0);
    EXPECT_EQ(stolen, first + 128);
    EXPECT_EQ(AudioVoices[5]->instanceId, stolen);
    EXPECT_EQ(Audio_FindVoiceByInstance(ids[5]), nullptr);
    EXPECT_NE(Audio_FindVoiceByInstance(ids[9]), nullptr);
}

TEST_F(AudioTest, ChannelCountRule)
{
    struct Case {
        int32_t asked, sources;
    };
    // Below 2 is 2, then n + n mod 4: 2 becomes 4.
    for (const Case& c : {Case{5, 6}, Case{1, 4}, Case{6, 8}, Case{7, 10}, Case{16, 16}}) {
        ConsoleCapture console;
        Audio_SetChannelCount(c.asked);
        EXPECT_EQ(AudioSourceCount, c.sources) << c.asked;
        EXPECT_EQ(AudioSources.size(), size_t(c.sources));
    }
    ConsoleCapture console;
    Audio_SetChannelCount(16);
    EXPECT_EQ(console.Runner(), "");  // the same count does nothing

    // The largest count grows past 32 bits (2147483647 + 3): a pool that
    // cannot be held ends the program out of memory, not a negative count.
    FreshDeathTestChild fresh;
    EXPECT_EXIT(
        {
            Memory_SuppressOutOfMemoryBox(true);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the out-of-memory line, for the death test to read
            CallNamedBuiltin("audio_channel_num", {Value_Real(2147483647.0)}, Sound_RegisterBuiltins);
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 8589934600 bytes");
}

TEST_F(AudioTest, ADeferredStopSilencesAtOnceAndStopsOnTheSecondTick)
{
    LoadWavSounds({1.0});
    const int32_t id = Audio_PlaySoundSimple(0, 1, 1);
    Render(256);
    EXPECT_TRUE(Audio_IsPlaying(id));
    Audio_StopSound(id);
    EXPECT_EQ(Audio_FindVoiceByInstance(id), nullptr);
    EXPECT_FALSE(Audio_IsPlaying(id));
    ALfloat gain = 1;
    alGetSourcef(AudioSources[0], AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    Audio_Tick();
    EXPECT_EQ(SourceState(id), AL_PLAYING);
    EXPECT_EQ(AudioVoices[0]->stopping, 2);
    Audio_Tick();
    EXPECT_FALSE(AudioVoices[0]->active);
    ALint state = 0;
    alGetSourcei(AudioSources[0], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(AudioTest, IsPlayingFollowsASoundThroughItsLife)
{
    LoadWavSounds({0.1});
    EXPECT_FALSE(Audio_IsPlaying(0));
    const int32_t id = Audio_PlaySoundSimple(0, 1, 0);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(Audio_IsPlaying(0));
    Audio_PauseSound(id);
    EXPECT_TRUE(Audio_IsPaused(id));
    EXPECT_TRUE(Audio_IsPlaying(id));
    Audio_ResumeSound(id);
    Render(kRate / 20);
    EXPECT_TRUE(Audio_IsPlaying(id));
    Render(kRate / 10);
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FALSE(Audio_IsPlaying(0));
    EXPECT_FALSE(Audio_SoundExists(id));
    EXPECT_TRUE(Audio_SoundExists(0));
}

TEST_F(AudioTest, BadIdsAndAMissingEmitterAnswerTheirValues)
{
    LoadWavSounds({0.1});
    ConsoleCapture console;
    EXPECT_EQ(Audio_PlaySoundSimple(7, 1, 0), 0);
    EXPECT_EQ(Audio_PlaySound(3, 0, 0, 1), -1);
    EXPECT_EQ(console.Runner(), "Error: no sound exists for soundid 7\n"
                                "Audio_PlaySound Attempting to play sound on inactive emitter 3\n");
    EXPECT_EQ(Audio_GetSoundByAnyId(1), nullptr);  // the count itself
    EXPECT_EQ(Audio_GetSoundByAnyId(100000), nullptr);
    EXPECT_EQ(Audio_GetGain(999), 0.0f);
    EXPECT_EQ(Audio_GetPitch(400999), 1.0f);
    EXPECT_EQ(Audio_GetType(5), -1);
    EXPECT_STREQ(Audio_GetName(5), "<undefined>");
    EXPECT_STREQ(Audio_GetName(0), "snd_0");
}

TEST_F(AudioTest, NoAudioTurnsEverythingOff)
{
    LoadWavSounds({0.1});
    AudioDisabled = true;
    EXPECT_EQ(Audio_PlaySoundSimple(0, 1, 0), -1);
    EXPECT_EQ(Audio_EmitterCreate(), -1);
    EXPECT_FALSE(Audio_SoundExists(0));
    EXPECT_EQ(Audio_GetSoundLength(0), -1.0);
    AudioDisabled = false;
}

TEST_F(AudioTest, EmittersAreReusedWithTheirOldSettingsAndGrowByEight)
{
    const int32_t first = Audio_EmitterCreate();
    Audio_EmitterSetPosition(first, 1, 2, 3);
    Audio_EmitterSetVelocity(first, 4, 5, 6);
    Audio_EmitterSetFalloff(first, 7, 8, 9);
    Audio_EmitterSetGain(first, 0.25f);
    Audio_EmitterSetPitch(first, 1.5f);
    Audio_EmitterSetListenerMask(first, 6);
    Audio_EmitterFree(first);
    EXPECT_FALSE(Audio_EmitterExists(first));
    EXPECT_EQ(Audio_EmitterCreate(), first);
    // Every setting the freed emitter had is kept.
    float x, y, z;
    Audio_EmitterGetPosition(first, &x, &y, &z);
    EXPECT_EQ(x + y + z, 6.0f);
    EXPECT_EQ(x * 100 + y * 10 + z, 123.0f);
    Audio_EmitterGetVelocity(first, &x, &y, &z);
    EXPECT_EQ(x * 100 + y * 10 + z, 456.0f);
    const CAudioEmitter* kept = AudioEmitters[size_t(first)];
    EXPECT_EQ(kept->falloffReference * 100 + kept->falloffMaximum * 10 + kept->falloffFactor, 789.0f);
    EXPECT_EQ(Audio_EmitterGetGain(first), 0.25f);
    EXPECT_EQ(Audio_EmitterGetPitch(first), 1.5f);
    EXPECT_EQ(Audio_EmitterGetListenerMask(first), 6);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(Audio_EmitterCreate(), i);
    EXPECT_EQ(AudioEmitters.size(), 16u);
    EXPECT_FALSE(Audio_EmitterExists(10));
    Audio_EmitterGetPosition(10, &x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
    Audio_EmitterSetGain(first, -1);  // ignored
    EXPECT_EQ(Audio_EmitterGetGain(first), 0.25f);
}

TEST_F(AudioTest, ListenerAndFalloffSettings)
{
    ConsoleCapture console;
    Audio_SetFalloffModel(3);
    Audio_SetFalloffModel(7);
    EXPECT_EQ(console.Runner(), "Attempting to set audio falloff to unknown model\n");
    EXPECT_EQ(Audio_GetDistanceModel(), AL_LINEAR_DISTANCE);
    Audio_ListenerSetPosition(1, 5, 5, 5);
    EXPECT_EQ(AudioListener->x, 0.0f);
    EXPECT_EQ(Audio_ListenerGetData(1), -1);
    Audio_SetMasterGain(0, -0.5f);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.0f);
    ALfloat gain = 1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
}

// The listener's data map: each of the twelve keys holds its own setting.
TEST_F(AudioTest, TheListenersDataMapNamesEverySetting)
{
    Audio_ListenerSetPosition(0, 1, 2, 3);
    Audio_ListenerSetVelocity(0, 4, 5, 6);
    Audio_ListenerSetOrientation(0, 7, 8, 9, 10, 11, 12);
    const int32_t id = Audio_ListenerGetData(0);
    CDS_HashMap* map = DsMap_Get(id);
    ASSERT_NE(map, nullptr);
    std::map<std::string, double> got;
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n))
        got[Value_StringText(&n->element.key)] = n->element.value.real;
    const std::map<std::string, double> expected = {
        {"x", 1},         {"y", 2},         {"z", 3},         {"vx", 4},   {"vy", 5},   {"vz", 6},
        {"lookat_x", 7},  {"lookat_y", 8},  {"lookat_z", 9},  {"up_x", 10}, {"up_y", 11}, {"up_z", 12},
    };
    EXPECT_EQ(got, expected);
    DsMap_Destroy(id);
    Audio_ListenerSetPosition(0, 0, 0, 0);
    Audio_ListenerSetVelocity(0, 0, 0, 0);
    Audio_ListenerSetOrientation(0, 0, 0, 1, 0, 1, 0);
}

TEST_F(AudioTest, GainFadesRunOverFramesAndPitchIsClamped)
{
    LoadWavSounds({1.0});
    // No room: 30 frames a second, 33 ms a frame, 1000 ms = 30 frames.
    Audio_SetGain(0, 0.0f, 1000);
    for (int i = 0; i < 15; ++i) Audio_Tick();
    EXPECT_NEAR(Audio_GetGain(0), 0.5f, 1e-5);
    for (int i = 0; i < 15; ++i) Audio_Tick();
    EXPECT_NEAR(Audio_GetGain(0), 0.0f, 1e-5);
    Audio_SetGain(0, 3.0f, 100);  // a fade ends at 1
    for (int i = 0; i < 5; ++i) Audio_Tick();
    EXPECT_EQ(Audio_GetGain(0), 1.0f);
    Audio_SetGain(0, 0.5f, 0);  // at once
    EXPECT_EQ(Audio_GetGain(0), 0.5f);

    struct Case {
        float asked, kept;
    };
    for (const Case& c : {Case{0.0f, 0.0039f}, Case{300.0f, 256.0f}, Case{2.0f, 2.0f}}) {
        Audio_SetPitch(0, c.asked);
        EXPECT_EQ(Audio_GetPitch(0), c.kept);
    }
    // An instance's fade leaves the record alone.
    const int32_t id = Audio_PlaySoundSimple(0, 1, 1);
    Audio_SetGain(id, 0.0f, 66);
    Audio_Tick();
    EXPECT_NEAR(Audio_GetGain(id), 0.5f, 1e-5);
    EXPECT_EQ(Audio_GetGain(0), 0.5f);

    // Mend: a rate of no whole frame a second counts a millisecond a frame
    // (1000 div 0 would divide by zero): 50 ms fade over 50 frames.
    FadeRates rates;
    for (const FadeRates::Rate& rate : FadeRates::Rows) {
        SCOPED_TRACE(rate.what);
        rates.Use(rate);
        Audio_SetGain(0, 1.0f, 0);
        Audio_SetGain(0, 0.0f, 50);
        for (int i = 0; i < 25; ++i) Audio_Tick();
        EXPECT_NEAR(Audio_GetGain(0), 0.5f, 1e-5);
    }
}

// The update sends a source only what changed; what reaches the source must
// still follow every change: fades, emitters that move or change gain, sound
// gains set meanwhile, a voice handed to another playback, the listener.
TEST_F(AudioTest, SourcesAndListenerFollowEveryChangeThroughTheUpdate)
{
    LoadWavSounds({1.0, 1.0});
    auto sourceGain = [](int32_t voice) {
        ALfloat g = -1;
        alGetSourcef(AudioSources[size_t(voice)], AL_GAIN, &g);
        return g;
    };
    auto sourcePlace = [](int32_t voice, ALenum what) {
        ALfloat v[3] = {-1, -1, -1};
        alGetSource3f(AudioSources[size_t(voice)], what, &v[0], &v[1], &v[2]);
        return std::vector<float>(v, v + 3);
    };
    const int32_t emitter = Audio_EmitterCreate();
    Audio_EmitterSetPosition(emitter, 1, 2, 3);
    const int32_t id = Audio_PlaySound(emitter, 0, 1, 1);
    Audio_Tick();
    EXPECT_EQ(sourcePlace(0, AL_POSITION), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(sourceGain(0), 1.0f);

    // Something else writes the source: the record says what it should hold.
    alSourcef(AudioSources[0], AL_GAIN, 0.75f);
    Audio_SetGain(0, 0.5f, 0);   // the sound's gain, sent at once
    Audio_Tick();
    EXPECT_EQ(sourceGain(0), 0.5f);
    Audio_EmitterSetGain(emitter, 0.5f);
    Audio_EmitterSetPosition(emitter, 4, 5, 6);
    Audio_EmitterSetVelocity(emitter, 0, 1, 0);
    Audio_Tick();
    EXPECT_EQ(sourceGain(0), 0.25f);
    EXPECT_EQ(sourcePlace(0, AL_POSITION), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(sourcePlace(0, AL_VELOCITY), (std::vector<float>{0, 1, 0}));
    Audio_SetGain(id, 0.0f, 66);   // two frames
    Audio_Tick();
    EXPECT_NEAR(sourceGain(0), 0.125f, 1e-6);
    Audio_Tick();
    Audio_Tick();
    EXPECT_EQ(sourceGain(0), 0.0f);

    // The same voice for a plain sound, then on the emitter again where the
    // emitter still is: set up afresh each time.
    Audio_StopVoice(AudioVoices[0], true);
    const int32_t plain = Audio_PlaySoundSimple(1, 1, 1);
    ASSERT_EQ(AudioVoices[0]->instanceId, plain);
    ASSERT_NE(plain, id);
    Audio_Tick();
    EXPECT_EQ(sourceGain(0), 1.0f);
    EXPECT_EQ(sourcePlace(0, AL_POSITION), (std::vector<float>{0, 0, 0}));
    Audio_StopVoice(AudioVoices[0], true);
    Audio_PlaySound(emitter, 1, 1, 1);
    alSource3f(AudioSources[0], AL_POSITION, 9, 9, 9);
    Audio_Tick();
    EXPECT_EQ(sourcePlace(0, AL_POSITION), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(sourceGain(0), 0.5f);

    Audio_ListenerSetPosition(0, 7, 8, 9);
    Audio_Tick();
    ALfloat l[3] = {};
    alGetListener3f(AL_POSITION, &l[0], &l[1], &l[2]);
    EXPECT_EQ(std::vector<float>(l, l + 3), (std::vector<float>{7, 8, 9}));
    alListener3f(AL_POSITION, 0, 0, 0);
    AudioListener->ForgetSent();
    Audio_Tick();
    alGetListener3f(AL_POSITION, &l[0], &l[1], &l[2]);
    EXPECT_EQ(l[0], 7.0f);
}

TEST_F(AudioTest, AFinishedVoiceOnAnEmitterIsFreedByTheNextTick)
{
    LoadWavSounds({0.05});
    const int32_t emitter = Audio_EmitterCreate();
    const int32_t onEmitter = Audio_PlaySound(emitter, 0, 0, 1);
    const int32_t plain = Audio_PlaySoundSimple(0, 1, 0);
    Render(kRate / 5);
    Audio_Tick();
    EXPECT_FALSE(AudioVoices[0]->active);
    EXPECT_EQ(AudioVoices[0]->emitter, nullptr);
    EXPECT_TRUE(AudioVoices[1]->active);  // without an emitter it waits for reuse
    EXPECT_EQ(AudioVoices[1]->instanceId, plain);
    EXPECT_NE(onEmitter, plain);
}

TEST_F(AudioTest, SoundLengthComesFromTheBuffer)
{
    LoadWavSounds({0.5});
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.5, 1e-4);
    Audio_SetTrackPos(0, 0.75f);  // beyond the length: nothing
    EXPECT_EQ(Audio_GetTrackPos(0), 0.0);
    Audio_SetTrackPos(0, 0.25f);
    EXPECT_EQ(Audio_GetTrackPos(0), 0.25);
    const int32_t id = Audio_PlaySoundSimple(0, 1, 0);
    EXPECT_NEAR(Audio_GetTrackPos(id), 0.25, 1e-3);
}

TEST_F(AudioTest, AReusedVoiceStartsAtPitchOneAndARestartKeepsThePool)
{
    LoadWavSounds({0.05});
    const int32_t first = Audio_PlaySoundSimple(0, 1, 0);
    Audio_SetPitch(first, 2.0f);
    EXPECT_EQ(Audio_GetPitch(first), 2.0f);
    Render(kRate / 5);  // finished: the next playback takes the same voice
    const int32_t second = Audio_PlaySoundSimple(0, 1, 0);
    ASSERT_EQ(AudioVoices.size(), 1u);
    EXPECT_EQ(Audio_GetPitch(second), 1.0f);
    // The game's preparation runs again after a restart: the same 128 sources.
    Audio_Quit();
    Audio_Init();
    EXPECT_EQ(AudioSources.size(), 128u);
    EXPECT_EQ(AudioSourceCount, 128);
}
