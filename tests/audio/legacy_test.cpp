// The legacy sound system, for archives whose options leave the new-audio
// flag clear: the archive's sounds in the legacy table, four sources a sound.
#include "engine/audio/legacy_sound.h"
#include "tests/audio/audio_fixture.h"

TEST_F(AudioTest, LegacySoundsPlayOnFourSourcesInTurn)
{
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
    AudioDescription audio;
    SoundDescription sound;
    sound.name = "snd_old";
    sound.kind = 0;
    sound.audoIndex = 0;
    audio.sounds = {sound, std::nullopt};
    audio.entries = {ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.5, kRate, 1), kRate, 1)};
    ConsoleCapture console;
    LoadSounds(audio);
    Sound_PrepareAll();
    EXPECT_EQ(Sound_Count(), 2);
    EXPECT_TRUE(Sound_Exists(0));
    EXPECT_FALSE(Sound_Exists(1));
    EXPECT_EQ(Sound_FindByName("snd_old"), 0);
    EXPECT_STREQ(Sound_GetName(1), "<undefined>");
    EXPECT_TRUE(AudioSounds.empty());  // the new system's table stays empty
    EXPECT_FALSE(LegacySound_IsPlaying(0));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(LegacySound_Play(0, false));
    EXPECT_TRUE(LegacySound_IsPlaying(0));
    LegacySound_Stop(0);
    EXPECT_FALSE(LegacySound_IsPlaying(0));
    EXPECT_FALSE(LegacySound_Play(1, false));
    EXPECT_NE(console.Runner().find("Sound_Init()\nWave_Init()\n"), std::string::npos);
    Sound_FreeAll();
}
