// The start-up path the runner takes: the sound libraries on the default
// output (OpenAL Soft's null back end under CTest), both systems started,
// frames ticked, and everything quit again; and -noaudio.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/options.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/base/launch_switches.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_audio.h"

TEST(AudioStart, StartTickAndQuitOnTheDefaultOutput)
{
    AudioDisabled = false;
    GameOptions.flags |= 4;
    ConsoleCapture console;
    Audio_Start();
    EXPECT_TRUE(AudioDevice_IsOpen());
    EXPECT_TRUE(Audio_SystemIsNew());
    EXPECT_EQ(AudioSources.size(), size_t(AudioSourceCount));
    const int32_t emitter = Audio_EmitterCreate();
    EXPECT_GE(emitter, 0);
    for (int i = 0; i < 3; ++i) Sound_UpdateFrame();
    Sound_QuitHardware();
    EXPECT_FALSE(AudioDevice_IsOpen());
    EXPECT_TRUE(AudioSources.empty());
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
}

TEST(AudioStart, NoAudioOpensNothingAndStillFreesTheArchiveSounds)
{
    AudioDisabled = true;
    GameOptions.flags |= 4;
    Audio_InstallServices();
    AudioDescription audio;
    audio.entries = {ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, 44100, 1), 44100, 1)};
    SoundDescription sound;
    sound.name = "snd_a";
    sound.kind = 101;
    audio.sounds = {sound, sound};
    ArchiveDescription archive = TestArchive_Basic();
    ArchiveAudio_Add(archive, audio);
    ASSERT_TRUE(TestArchive_Load(archive).walk);
    Audio_Start();
    EXPECT_FALSE(AudioDevice_IsOpen());
    EXPECT_FALSE(Audio_SystemIsNew());
    EXPECT_EQ(Audio_PlaySoundSimple(0, 1, 0), -1);
    Sound_UpdateFrame();
    EXPECT_EQ(AudioSounds.size(), 2u);
    Sound_QuitHardware();
    EXPECT_TRUE(AudioSounds.empty());
    TestArchive_Unload();
    GameOptions.flags &= ~4u;
    AudioDisabled = false;
}

TEST(AudioRecording, DeviceIndicesOutsideTheListAreRefused)
{
    ConsoleCapture console;
    const int32_t count = Audio_GetRecorderCount();
    EXPECT_GE(count, 0);
    EXPECT_EQ(Audio_GetRecorderInfo(count), -1);
    EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
    EXPECT_EQ(Audio_StartRecording(count), -1);
    EXPECT_EQ(Audio_StopRecording(3), -1);
    const std::string n = std::to_string(count);
    EXPECT_EQ(console.Runner(), "audio_get_recorder_info: device " + n + " no longer attached\n" +
                                    "audio_get_recorder_info: device -1 not available\n" +
                                    "audio_start_recording: device " + n + " not available\n" +
                                    "audio_stop_recording : recorder 3 is not currently recording\n");
}
