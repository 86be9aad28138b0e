// The sound group's built-ins: their guards between the two sound systems
// and -noaudio, and the answers of the deprecated music functions.
#include "engine/audio/audio_builtins.h"
#include "engine/audio/legacy_sound.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/async_requests.h"
#include "engine/services/buffer_table.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/error_capture.h"

namespace {

RValue Call(const char* name, std::vector<RValue> args = {})
{
    return CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
}

}  // namespace

TEST_F(AudioTest, LegacyFunctionsDoNothingUnderTheNewSystem)
{
    LoadWavSounds({0.1});
    ErrorCapture errors;
    ConsoleCapture console;
    EXPECT_EQ(Call("audio_system").real, 1.0);
    Call("sound_play", {Value_Real(42)});
    Call("sound_3d_set_sound_velocity", {Value_Real(42), Value_Real(0), Value_Real(0), Value_Real(0)});
    EXPECT_EQ(errors.Count(), 0u);
    const RValue id = Call("audio_play_sound", {Value_Real(0), Value_Real(1), Value_Real(0)});
    EXPECT_EQ(id.real, double(AudioNextInstanceId - 1));
    EXPECT_EQ(Call("audio_is_playing", {id}).real, 1.0);
    EXPECT_EQ(console.Runner(), "");
}

TEST_F(AudioTest, LegacyFunctionsReportAMissingSoundUnderTheOldSystem)
{
    AudioNewSystem = false;
    ErrorCapture errors;
    Call("sound_play", {Value_Real(3)});
    EXPECT_EQ(errors.Last(), "Sound does not exist.");
    EXPECT_FALSE(errors.LastFatal());
    const size_t reports = errors.Count();
    EXPECT_EQ(Call("sound_isplaying", {Value_Real(3)}).real, 0.0);
    EXPECT_EQ(errors.Count(), reports);
    EXPECT_EQ(Call("audio_system").real, 0.0);
}

TEST_F(AudioTest, NoAudioLeavesResultsUntouchedAndDeprecatedMusicSaysSo)
{
    LoadWavSounds({0.1});
    AudioDisabled = true;
    const RValue untouched = Call("audio_play_sound", {Value_Real(0), Value_Real(1), Value_Real(0)});
    EXPECT_EQ(Value_Kind(&untouched), uint32_t(VALUE_UNDEFINED));
    AudioDisabled = false;
    ConsoleCapture console;
    EXPECT_EQ(Call("audio_music_is_playing").real, 0.0);
    EXPECT_EQ(Call("audio_music_is_playing").real, 0.0);
    EXPECT_EQ(console.Runner(), "audio_music_is_playing :: deprecated function\n"
                                "audio_music_is_playing :: deprecated function\n");
}

TEST_F(AudioTest, BufferSoundsAndPlayQueuesAnswerThroughTheirBuiltIns)
{
    const int32_t buffer = Buffer_Create(400, BUFFER_FIXED, 1);
    ConsoleCapture console;
    const RValue sound = Call("audio_create_buffer_sound", {Value_Real(buffer), Value_Real(4), Value_Real(kRate),
                                                            Value_Real(0), Value_Real(0), Value_Real(0)});
    EXPECT_EQ(sound.real, double(AUDIO_BUFFER_SOUND_BASE));
    EXPECT_EQ(Call("audio_free_buffer_sound", {sound}).real, 1.0);
    const RValue queue = Call("audio_create_play_queue", {Value_Real(4), Value_Real(kRate), Value_Real(0)});
    EXPECT_EQ(queue.real, double(AUDIO_PLAY_QUEUE_BASE));
    EXPECT_GT(Call("audio_queue_sound", {queue, Value_Real(buffer), Value_Real(0), Value_Real(0)}).real,
              double(AUDIO_INSTANCE_BASE));
    EXPECT_EQ(Call("audio_free_play_queue", {queue}).real, 1.0);
    AsyncRequest_ForgetAll();
    Buffer_FreeAll();
}

TEST_F(AudioTest, RegistrationTakesEachNamesArgumentCountAndFlag)
{
    if (Code_Function_Find("sound_play") < 0) Sound_RegisterBuiltins();
    struct Case {
        const char* name;
        int arguments, flag;
    };
    const Case cases[] = {
        {"sound_play", 1, 0},          {"sound_fade", 3, 0},          {"sound_pan", 2, 0},
        {"sound_global_volume", 1, 0}, {"sound_effect_set", 2, 1},    {"sound_3d_set_sound_cone", 7, 1},
        {"cd_init", 0, 1},             {"MCI_command", 1, 1},         {"audio_play_sound_at", 9, 1},
        {"audio_play_music", 2, 0},    {"audio_stop_music", 0, 1},    {"audio_music_gain", 2, 1},
        {"audio_group_load", 1, 0},    {"audio_play_in_sync_group", 4, 0}, {"audio_debug", 1, 0},
    };
    for (const Case& c : cases) {
        const int index = Code_Function_Find(c.name);
        ASSERT_GE(index, 0) << c.name;
        const char* name = nullptr;
        BuiltinFunction entry = nullptr;
        int arguments = -2, flag = -1;
        Code_Function_GetInfo(index, &name, &entry, &arguments, &flag);
        EXPECT_EQ(arguments, c.arguments) << c.name;
        EXPECT_EQ(flag, c.flag) << c.name;
    }
}
