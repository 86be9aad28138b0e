// The sound group's built-ins: their guards between the two sound systems
// and -noaudio, and the answers of the deprecated music functions.
#include <iterator>

#include "engine/audio/audio_builtins.h"
#include "engine/audio/legacy_sound.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/async_requests.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_builtins.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/error_capture.h"

namespace {

RValue Call(const char* name, std::vector<RValue> args = {})
{
    return CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
}

// Rows of the group's kinds table, the group registered first.
void ExpectKinds(std::vector<ResultKindRow> rows, const char* path)
{
    if (Code_Function_Find("sound_play") < 0) Sound_RegisterBuiltins();
    SCOPED_TRACE(path);
    ExpectResultKindsInOrder(nullptr, std::move(rows));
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

// Every built-in of the group answers the kind its row names, read as an
// author reads it with typeof: a true or false answer is the real 1 or 0, a
// name is a string, a built-in without an answer leaves the result undefined,
// on a missing sound, emitter, group or id as on a good one; the legacy
// functions answer nothing while the new system plays, and -noaudio leaves
// every audio_* result undefined but audio_stop_recording's.
TEST_F(AudioTest, EveryBuiltinGivesTheKindItsRowStates)
{
    LoadWavSounds({0.5});
    ErrorCapture errors;
    ConsoleCapture console;
    const auto R = [](double d) { return Value_Real(d); };
    const RValue playing = Call("audio_play_sound", {R(0), R(1), R(0)});
    const double instance = playing.real, missing = 99;
    const double emitter = Call("audio_emitter_create").real;
    const int32_t buffer = Buffer_Create(400, BUFFER_FIXED, 1);
    const double queue = Call("audio_create_play_queue", {R(4), R(kRate), R(0)}).real;
    const double bufferSound =
        Call("audio_create_buffer_sound", {R(buffer), R(4), R(kRate), R(0), R(0), R(0)}).real;
    const double syncGroup = Call("audio_create_sync_group", {R(0)}).real;

    std::vector<ResultKindRow> rows = {
        {"audio_system", {}, "number"},
        {"audio_play_sound", {R(0), R(1), R(0)}, "number"},
        {"audio_play_sound", {R(missing), R(1), R(0)}, "number"},
        {"audio_play_sound_on", {R(emitter), R(0), R(0), R(1)}, "number"},
        {"audio_play_sound_on", {R(missing), R(0), R(0), R(1)}, "number"},
        {"audio_play_sound_at", {R(0), R(0), R(0), R(0), R(100), R(1000), R(1), R(0), R(1)}, "number"},
        {"audio_play_sound_at", {R(missing), R(0), R(0), R(0), R(100), R(1000), R(1), R(0), R(1)}, "number"},
        {"audio_is_playing", {R(instance)}, "number"},
        {"audio_is_playing", {R(missing)}, "number"},
        {"audio_is_paused", {R(instance)}, "number"},
        {"audio_is_paused", {R(missing)}, "number"},
        {"audio_exists", {R(0)}, "number"},
        {"audio_exists", {R(missing)}, "number"},
        {"audio_get_type", {R(0)}, "number"},
        {"audio_get_type", {R(missing)}, "number"},
        {"audio_get_name", {R(0)}, "string"},
        {"audio_get_name", {R(instance)}, "string"},
        {"audio_get_name", {R(missing)}, "string"},
        {"audio_sound_gain", {R(0), R(0.5), R(0)}, "undefined"},
        {"audio_sound_get_gain", {R(0)}, "number"},
        {"audio_sound_get_gain", {R(missing)}, "number"},
        {"audio_sound_pitch", {R(0), R(1)}, "undefined"},
        {"audio_sound_get_pitch", {R(0)}, "number"},
        {"audio_sound_get_pitch", {R(missing)}, "number"},
        {"audio_sound_length", {R(0)}, "number"},
        {"audio_sound_length", {R(missing)}, "number"},
        {"audio_sound_set_track_position", {R(instance), R(0.1)}, "undefined"},
        {"audio_sound_get_track_position", {R(instance)}, "number"},
        {"audio_sound_get_track_position", {R(missing)}, "number"},
        {"audio_sound_set_listener_mask", {R(instance), R(1)}, "undefined"},
        {"audio_sound_get_listener_mask", {R(instance)}, "number"},
        {"audio_sound_get_listener_mask", {R(missing)}, "number"},
        {"audio_channel_num", {R(128)}, "undefined"},
        {"audio_falloff_set_model", {R(1)}, "undefined"},
        {"audio_master_gain", {R(1)}, "undefined"},
        {"audio_set_master_gain", {R(0), R(1)}, "undefined"},
        {"audio_get_master_gain", {R(0)}, "number"},
        {"audio_get_master_gain", {R(1)}, "number"},
        {"audio_listener_position", {R(0), R(0), R(0)}, "undefined"},
        {"audio_listener_velocity", {R(0), R(0), R(0)}, "undefined"},
        {"audio_listener_orientation", {R(0), R(0), R(1), R(0), R(1), R(0)}, "undefined"},
        {"audio_listener_set_position", {R(0), R(0), R(0), R(0)}, "undefined"},
        {"audio_listener_set_velocity", {R(0), R(0), R(0), R(0)}, "undefined"},
        {"audio_listener_set_orientation", {R(0), R(0), R(0), R(1), R(0), R(1), R(0)}, "undefined"},
        {"audio_listener_get_data", {R(0)}, "number"},
        {"audio_listener_get_data", {R(1)}, "number"},
        {"audio_get_listener_mask", {}, "number"},
        {"audio_set_listener_mask", {R(1)}, "undefined"},
        {"audio_get_listener_info", {R(0)}, "number"},
        {"audio_get_listener_info", {R(1)}, "number"},
        {"audio_get_listener_count", {}, "number"},
        {"audio_emitter_exists", {R(emitter)}, "number"},
        {"audio_emitter_exists", {R(missing)}, "number"},
        {"audio_emitter_position", {R(emitter), R(1), R(2), R(3)}, "undefined"},
        {"audio_emitter_velocity", {R(emitter), R(1), R(2), R(3)}, "undefined"},
        {"audio_emitter_falloff", {R(emitter), R(100), R(1000), R(1)}, "undefined"},
        {"audio_emitter_gain", {R(emitter), R(1)}, "undefined"},
        {"audio_emitter_pitch", {R(emitter), R(1)}, "undefined"},
        {"audio_emitter_set_listener_mask", {R(emitter), R(1)}, "undefined"},
    };
    for (const char* getter : {"audio_emitter_get_gain", "audio_emitter_get_pitch", "audio_emitter_get_x",
                               "audio_emitter_get_y", "audio_emitter_get_z", "audio_emitter_get_vx",
                               "audio_emitter_get_vy", "audio_emitter_get_vz", "audio_emitter_get_listener_mask"}) {
        rows.push_back({getter, {R(emitter)}, "number"});
        rows.push_back({getter, {R(missing)}, "number"});
    }
    for (const double group : {0.0, missing}) {
        rows.push_back({"audio_group_load", {R(group)}, "number"});
        rows.push_back({"audio_group_unload", {R(group)}, "number"});
        rows.push_back({"audio_group_is_loaded", {R(group)}, "number"});
        rows.push_back({"audio_group_load_progress", {R(group)}, "number"});
        rows.push_back({"audio_group_name", {R(group)}, "string"});
        rows.push_back({"audio_group_stop_all", {R(group)}, "undefined"});
        rows.push_back({"audio_group_set_gain", {R(group), R(1), R(0)}, "undefined"});
    }
    const std::vector<ResultKindRow> more = {
        {"audio_create_buffer_sound", {R(buffer), R(4), R(kRate), R(0), R(0), R(0)}, "number"},
        {"audio_create_buffer_sound", {R(missing), R(4), R(kRate), R(0), R(0), R(0)}, "number"},
        {"audio_free_buffer_sound", {R(bufferSound)}, "number"},
        {"audio_free_buffer_sound", {R(missing)}, "number"},
        {"audio_queue_sound", {R(queue), R(buffer), R(0), R(0)}, "number"},
        {"audio_queue_sound", {R(missing), R(buffer), R(0), R(0)}, "number"},
        {"audio_free_play_queue", {R(queue)}, "number"},
        {"audio_free_play_queue", {R(missing)}, "number"},
        {"audio_create_play_queue", {R(4), R(kRate), R(7)}, "number"},
        {"audio_create_stream", {Text("no_such_file.ogg")}, "number"},
        {"audio_destroy_stream", {R(missing)}, "number"},
        {"audio_get_recorder_count", {}, "number"},
        {"audio_get_recorder_info", {R(missing)}, "number"},
        {"audio_start_recording", {R(missing)}, "number"},
        {"audio_stop_recording", {R(missing)}, "number"},
        {"audio_play_in_sync_group", {R(syncGroup), R(0), R(0), R(0)}, "number"},
        {"audio_play_in_sync_group", {R(missing), R(missing), R(0), R(0)}, "number"},
        {"audio_sync_group_get_track_pos", {R(syncGroup)}, "number"},
        {"audio_sync_group_get_track_pos", {R(missing)}, "number"},
        {"audio_sync_group_is_playing", {R(syncGroup)}, "number"},
        {"audio_sync_group_is_playing", {R(missing)}, "number"},
        {"audio_debug", {R(0)}, "number"},
        {"audio_sync_group_debug", {R(-1)}, "number"},
        {"audio_music_is_playing", {}, "number"},
        {"audio_play_music", {R(0), R(0)}, "undefined"},
        {"audio_stop_music", {}, "undefined"},
        {"audio_pause_music", {}, "undefined"},
        {"audio_resume_music", {}, "undefined"},
        {"audio_music_gain", {R(0), R(0)}, "undefined"},
        {"audio_stop_sound", {R(instance)}, "undefined"},
        {"audio_pause_sound", {R(instance)}, "undefined"},
        {"audio_resume_sound", {R(instance)}, "undefined"},
        {"audio_pause_all", {}, "undefined"},
        {"audio_resume_all", {}, "undefined"},
        {"audio_stop_all", {}, "undefined"},
        {"audio_emitter_free", {R(emitter)}, "undefined"},
        {"audio_emitter_create", {}, "number"},
    };
    for (const ResultKindRow& row : more) rows.push_back(row);
    for (const char* control : {"audio_start_sync_group", "audio_stop_sync_group", "audio_pause_sync_group",
                                "audio_resume_sync_group", "audio_destroy_sync_group"}) {
        rows.push_back({control, {R(missing)}, "number"});
        rows.push_back({control, {R(syncGroup)}, "number"});
    }
    // The legacy functions under the new system, and the CD and MCI functions.
    for (const char* legacy : {"sound_play", "sound_loop", "sound_stop", "sound_isplaying", "sound_pan",
                               "sound_background_tempo"})
        rows.push_back({legacy, {R(0)}, "undefined"});
    rows.push_back({"sound_stop_all", {}, "undefined"});
    rows.push_back({"sound_volume", {R(0), R(0.5)}, "undefined"});
    rows.push_back({"sound_fade", {R(0), R(0.5), R(100)}, "undefined"});
    rows.push_back({"sound_global_volume", {R(0.5)}, "undefined"});
    rows.push_back({"sound_set_search_directory", {Text("sounds")}, "undefined"});
    rows.push_back({"sound_effect_set", {R(0), R(1)}, "undefined"});
    for (const auto& [effect, values] : std::vector<std::pair<const char*, int>>{
             {"sound_effect_chorus", 7}, {"sound_effect_compressor", 6}, {"sound_effect_echo", 5},
             {"sound_effect_flanger", 7}, {"sound_effect_gargle", 2}, {"sound_effect_equalizer", 3},
             {"sound_effect_reverb", 4}, {"sound_3d_set_sound_position", 3}, {"sound_3d_set_sound_velocity", 3},
             {"sound_3d_set_sound_distance", 2}, {"sound_3d_set_sound_cone", 6}}) {
        std::vector<RValue> args = {R(0)};
        for (int k = 0; k < values; ++k) args.push_back(R(1));
        rows.push_back({effect, std::move(args), "undefined"});
    }
    rows.push_back({"cd_set_position", {R(1000)}, "undefined"});
    rows.push_back({"cd_set_track_position", {R(1000)}, "undefined"});
    for (const char* query : {"cd_present", "cd_number", "cd_playing", "cd_paused", "cd_track", "cd_length",
                              "cd_position", "cd_track_position"})
        rows.push_back({query, {}, "number"});
    rows.push_back({"cd_track_length", {R(1)}, "number"});
    for (const char* command : {"cd_init", "cd_stop", "cd_pause", "cd_resume", "cd_open_door", "cd_close_door"})
        rows.push_back({command, {}, "undefined"});
    rows.push_back({"cd_play", {R(1), R(2)}, "undefined"});
    rows.push_back({"MCI_command", {Text("status cdaudio mode")}, "string"});
    ExpectKinds(std::move(rows), "with the new system");

    // The old system: its functions answer, the new system's with their defaults.
    AudioNewSystem = false;
    ExpectKinds({{"sound_isplaying", {R(missing)}, "number"},
                 {"sound_play", {R(missing)}, "undefined"},
                 {"audio_get_name", {R(0)}, "string"},
                 {"audio_is_playing", {R(instance)}, "number"},
                 {"audio_play_sound", {R(0), R(1), R(0)}, "number"},
                 {"audio_emitter_create", {}, "number"}},
                "with the old system");
    AudioNewSystem = true;

    // -noaudio: audio_* answers nothing but audio_stop_recording; CD and MCI have no guard.
    AudioDisabled = true;
    ExpectKinds({{"audio_play_sound", {R(0), R(1), R(0)}, "undefined"},
                 {"audio_is_playing", {R(instance)}, "undefined"},
                 {"audio_get_name", {R(0)}, "undefined"},
                 {"audio_group_name", {R(0)}, "undefined"},
                 {"audio_music_is_playing", {}, "undefined"},
                 {"audio_debug", {R(0)}, "undefined"},
                 {"audio_stop_recording", {R(missing)}, "number"},
                 {"sound_isplaying", {R(0)}, "undefined"},
                 {"cd_present", {}, "number"},
                 {"MCI_command", {Text("status cdaudio mode")}, "string"}},
                "under -noaudio");
    AudioDisabled = false;
    AsyncRequest_ForgetAll();
    Buffer_FreeAll();
}

// A game author may pass a number as a text: every real argument of the
// group is read as the real getter reads it, so "0.25" is the number 0.25
// (the float getter refused it with a fatal report), and a setter whose
// value can be read back gives back 0.25. sound_global_volume acts (and
// reads its argument) only while the old system plays.
TEST_F(AudioTest, EveryRealArgumentTakesANumericText)
{
    LoadWavSounds({0.5});
    ErrorCapture errors;
    ConsoleCapture console;
    const auto R = [](double d) { return Value_Real(d); };
    const auto Q = [] { return Text("0.25"); };
    const RValue emitter = Call("audio_emitter_create");
    const RValue instance = Call("audio_play_sound", {R(0), Q(), R(0)});
    ASSERT_GT(instance.real, double(AUDIO_INSTANCE_BASE));
    struct ReadBack {
        const char* name;
        std::vector<RValue> args;
        const char* key;  // audio_listener_get_data's map: the key read; null: the answer itself
    };
    struct Row {
        const char* name;
        std::vector<RValue> args;
        std::vector<ReadBack> readBacks;
        bool oldSystem = false;
    };
    const auto listener = [](std::initializer_list<const char*> keys) {
        std::vector<ReadBack> out;
        for (const char* key : keys) out.push_back({"audio_listener_get_data", {Value_Real(0)}, key});
        return out;
    };
    const auto emitterReads = [&](std::initializer_list<const char*> names) {
        std::vector<ReadBack> out;
        for (const char* name : names) out.push_back({name, {emitter}, nullptr});
        return out;
    };
    const std::vector<Row> rows = {
        {"sound_global_volume", {Q()}, {}, true},
        {"audio_play_sound", {R(0), Q(), R(0)}, {}},
        {"audio_play_sound_on", {emitter, R(0), R(0), Q()}, {}},
        {"audio_play_sound_at", {R(0), Q(), Q(), Q(), Q(), Q(), Q(), R(0), Q()}, {}},
        {"audio_sound_gain", {R(0), Q(), R(0)}, {{"audio_sound_get_gain", {R(0)}, nullptr}}},
        {"audio_sound_gain", {instance, Q(), R(0)}, {{"audio_sound_get_gain", {instance}, nullptr}}},
        {"audio_sound_pitch", {R(0), Q()}, {{"audio_sound_get_pitch", {R(0)}, nullptr}}},
        {"audio_sound_set_track_position", {R(0), Q()}, {{"audio_sound_get_track_position", {R(0)}, nullptr}}},
        {"audio_master_gain", {Q()}, {{"audio_get_master_gain", {R(0)}, nullptr}}},
        {"audio_set_master_gain", {R(0), Q()}, {{"audio_get_master_gain", {R(0)}, nullptr}}},
        {"audio_listener_position", {Q(), Q(), Q()}, listener({"x", "y", "z"})},
        {"audio_listener_velocity", {Q(), Q(), Q()}, listener({"vx", "vy", "vz"})},
        {"audio_listener_orientation", {Q(), Q(), Q(), Q(), Q(), Q()},
         listener({"lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"})},
        {"audio_listener_set_position", {R(0), Q(), Q(), Q()}, listener({"x", "y", "z"})},
        {"audio_listener_set_velocity", {R(0), Q(), Q(), Q()}, listener({"vx", "vy", "vz"})},
        {"audio_listener_set_orientation", {R(0), Q(), Q(), Q(), Q(), Q(), Q()},
         listener({"lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"})},
        {"audio_emitter_position", {emitter, Q(), Q(), Q()},
         emitterReads({"audio_emitter_get_x", "audio_emitter_get_y", "audio_emitter_get_z"})},
        {"audio_emitter_velocity", {emitter, Q(), Q(), Q()},
         emitterReads({"audio_emitter_get_vx", "audio_emitter_get_vy", "audio_emitter_get_vz"})},
        {"audio_emitter_falloff", {emitter, Q(), Q(), Q()}, {}},
        {"audio_emitter_gain", {emitter, Q()}, emitterReads({"audio_emitter_get_gain"})},
        {"audio_emitter_pitch", {emitter, Q()}, emitterReads({"audio_emitter_get_pitch"})},
        {"audio_group_set_gain", {R(0), Q(), R(0)}, {{"audio_sound_get_gain", {R(0)}, nullptr}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each value set back first, so that a setter that read nothing is seen.
        Call("audio_sound_gain", {R(0), R(1), R(0)});
        Call("audio_sound_gain", {instance, R(1), R(0)});
        Call("audio_sound_pitch", {R(0), R(1)});
        Call("audio_sound_set_track_position", {R(0), R(0)});
        Call("audio_master_gain", {R(1)});
        Call("audio_listener_set_position", {R(0), R(1), R(1), R(1)});
        Call("audio_listener_set_velocity", {R(0), R(1), R(1), R(1)});
        Call("audio_listener_set_orientation", {R(0), R(1), R(1), R(1), R(1), R(1), R(1)});
        Call("audio_emitter_position", {emitter, R(1), R(1), R(1)});
        Call("audio_emitter_velocity", {emitter, R(1), R(1), R(1)});
        Call("audio_emitter_gain", {emitter, R(1)});
        Call("audio_emitter_pitch", {emitter, R(1)});
        AudioNewSystem = false;
        Call("sound_global_volume", {R(1)});
        AudioNewSystem = true;
        const size_t before = errors.Count();
        AudioNewSystem = !row.oldSystem;
        Call(row.name, row.args);
        AudioNewSystem = true;
        EXPECT_EQ(errors.Count(), before) << errors.Last();
        for (const ReadBack& read : row.readBacks) {
            SCOPED_TRACE(read.key ? read.key : read.name);
            RValue value = Call(read.name, read.args);
            if (read.key) {
                const RValue map = value;
                value = CallNamedBuiltin("ds_map_find_value", {map, Text(read.key)}, Function_Data_Structures_Register);
                CallNamedBuiltin("ds_map_destroy", {map}, Function_Data_Structures_Register);
            }
            ASSERT_EQ(Value_Kind(&value), uint32_t(VALUE_REAL));
            EXPECT_EQ(value.real, 0.25);
        }
    }
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    AudioNewSystem = false;
    Call("sound_global_volume", {R(1)});
    AudioNewSystem = true;
    Call("audio_stop_all");
}

TEST_F(AudioTest, RegistrationTakesEachNamesArgumentCountAndFlag)
{
    if (Code_Function_Find("sound_play") < 0) Sound_RegisterBuiltins();
    struct Case {
        const char* name;
        int arguments, flag;
    };
    // Every name of the sound group, in the order of its tables: legacy, CD and
    // MCI, playback and listener, emitters, groups to debugging, old music.
    const Case cases[] = {
        {"sound_play", 1, 0}, {"sound_loop", 1, 0}, {"sound_stop", 1, 0},
        {"sound_stop_all", 0, 0}, {"sound_isplaying", 1, 0}, {"sound_volume", 2, 0},
        {"sound_fade", 3, 0}, {"sound_global_volume", 1, 0}, {"sound_pan", 2, 0},
        {"sound_effect_set", 2, 1}, {"sound_effect_chorus", 8, 1}, {"sound_effect_compressor", 7, 1},
        {"sound_effect_echo", 6, 1}, {"sound_effect_flanger", 8, 1}, {"sound_effect_gargle", 3, 1},
        {"sound_effect_equalizer", 4, 1}, {"sound_effect_reverb", 5, 1}, {"sound_3d_set_sound_position", 4, 1},
        {"sound_3d_set_sound_velocity", 4, 1}, {"sound_3d_set_sound_distance", 3, 1}, {"sound_3d_set_sound_cone", 7, 1},
        {"sound_background_tempo", 1, 0}, {"sound_set_search_directory", 1, 0}, {"cd_init", 0, 1},
        {"cd_present", 0, 1}, {"cd_number", 0, 1}, {"cd_playing", 0, 1},
        {"cd_paused", 0, 1}, {"cd_track", 0, 1}, {"cd_length", 0, 1},
        {"cd_track_length", 1, 1}, {"cd_position", 0, 1}, {"cd_track_position", 0, 1},
        {"cd_play", 2, 1}, {"cd_stop", 0, 1}, {"cd_pause", 0, 1},
        {"cd_resume", 0, 1}, {"cd_set_position", 1, 1}, {"cd_set_track_position", 1, 1},
        {"cd_open_door", 0, 1}, {"cd_close_door", 0, 1}, {"MCI_command", 1, 1},
        {"audio_system", 0, 1}, {"audio_play_sound", 3, 1}, {"audio_play_sound_on", 4, 1},
        {"audio_play_sound_at", 9, 1}, {"audio_stop_sound", 1, 1}, {"audio_stop_all", 0, 1},
        {"audio_pause_sound", 1, 1}, {"audio_resume_sound", 1, 1}, {"audio_pause_all", 0, 1},
        {"audio_resume_all", 0, 1}, {"audio_is_playing", 1, 1}, {"audio_is_paused", 1, 1},
        {"audio_exists", 1, 1}, {"audio_get_type", 1, 1}, {"audio_get_name", 1, 1},
        {"audio_sound_gain", 3, 1}, {"audio_sound_get_gain", 1, 1}, {"audio_sound_pitch", 2, 1},
        {"audio_sound_get_pitch", 1, 1}, {"audio_sound_length", 1, 1}, {"audio_sound_set_track_position", 2, 1},
        {"audio_sound_get_track_position", 1, 1}, {"audio_sound_get_listener_mask", 1, 1}, {"audio_sound_set_listener_mask", 2, 1},
        {"audio_channel_num", 1, 1}, {"audio_falloff_set_model", 1, 1}, {"audio_master_gain", 1, 1},
        {"audio_set_master_gain", 2, 1}, {"audio_get_master_gain", 1, 1}, {"audio_listener_position", 3, 1},
        {"audio_listener_velocity", 3, 1}, {"audio_listener_orientation", 6, 1}, {"audio_listener_set_position", 4, 1},
        {"audio_listener_set_velocity", 4, 1}, {"audio_listener_set_orientation", 7, 1}, {"audio_listener_get_data", 1, 1},
        {"audio_get_listener_mask", 0, 1}, {"audio_set_listener_mask", 1, 1}, {"audio_get_listener_info", 1, 1},
        {"audio_get_listener_count", 0, 1}, {"audio_emitter_create", 0, 1}, {"audio_emitter_free", 1, 1},
        {"audio_emitter_exists", 1, 1}, {"audio_emitter_position", 4, 1}, {"audio_emitter_velocity", 4, 1},
        {"audio_emitter_falloff", 4, 1}, {"audio_emitter_gain", 2, 1}, {"audio_emitter_pitch", 2, 1},
        {"audio_emitter_get_gain", 1, 1}, {"audio_emitter_get_pitch", 1, 1}, {"audio_emitter_get_x", 1, 1},
        {"audio_emitter_get_y", 1, 1}, {"audio_emitter_get_z", 1, 1}, {"audio_emitter_get_vx", 1, 1},
        {"audio_emitter_get_vy", 1, 1}, {"audio_emitter_get_vz", 1, 1}, {"audio_emitter_get_listener_mask", 1, 1},
        {"audio_emitter_set_listener_mask", 2, 1}, {"audio_group_load", 1, 0}, {"audio_group_unload", 1, 0},
        {"audio_group_is_loaded", 1, 0}, {"audio_group_load_progress", 1, 0}, {"audio_group_name", 1, 0},
        {"audio_group_stop_all", 1, 0}, {"audio_group_set_gain", 3, 0}, {"audio_create_buffer_sound", 6, 0},
        {"audio_free_buffer_sound", 1, 0}, {"audio_create_play_queue", 3, 0}, {"audio_queue_sound", 4, 0},
        {"audio_free_play_queue", 1, 0}, {"audio_create_stream", 1, 0}, {"audio_destroy_stream", 1, 0},
        {"audio_get_recorder_count", 0, 0}, {"audio_get_recorder_info", 1, 0}, {"audio_start_recording", 1, 0},
        {"audio_stop_recording", 1, 0}, {"audio_create_sync_group", 1, 0}, {"audio_play_in_sync_group", 4, 0},
        {"audio_start_sync_group", 1, 0}, {"audio_stop_sync_group", 1, 0}, {"audio_pause_sync_group", 1, 0},
        {"audio_resume_sync_group", 1, 0}, {"audio_destroy_sync_group", 1, 0}, {"audio_sync_group_get_track_pos", 1, 0},
        {"audio_sync_group_is_playing", 1, 0}, {"audio_sync_group_debug", 1, 0}, {"audio_debug", 1, 0},
        {"audio_play_music", 2, 0}, {"audio_stop_music", 0, 1}, {"audio_pause_music", 0, 1},
        {"audio_resume_music", 0, 1}, {"audio_music_gain", 2, 1}, {"audio_music_is_playing", 0, 1},
    };
    EXPECT_EQ(std::size(cases), 135u);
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
