// The legacy sound system, for archives whose options leave the new-audio
// flag clear: the archive's sounds in the legacy table, four sources a sound.
#include <algorithm>
#include <functional>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_builtins.h"
#include "engine/audio/legacy_sound.h"
#include "engine/builtins/action_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/file_builtins.h"
#include "engine/services/game_clock.h"
#include "engine/services/runner_paths.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/error_capture.h"

namespace {

// The legacy sound system, with one sound in the archive, "snd_old": a tone
// this many seconds long.
AudioDescription OneLegacySound(double seconds)
{
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
    AudioDescription audio;
    SoundDescription sound;
    sound.name = "snd_old";
    sound.kind = 0;
    sound.audoIndex = 0;
    audio.sounds = {sound};
    audio.entries = {ArchiveAudio_Wav(ArchiveAudio_Tone(441, seconds, kRate, 1), kRate, 1)};
    return audio;
}

}  // namespace

TEST_F(AudioTest, LegacySoundsPlayOnFourSourcesInTurn)
{
    AudioDescription audio = OneLegacySound(0.5);
    audio.sounds.push_back(std::nullopt);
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

// ---- Sounds added, replaced and deleted by scripts ------------------------------------

namespace {

void RegisterResourceAndActionBuiltins()
{
    Resource_RegisterBuiltins();
    Action_RegisterBuiltins();
}

RValue CallResource(const char* name, std::vector<RValue> args)
{
    return CallNamedBuiltin(name, std::move(args), RegisterResourceAndActionBuiltins);
}

}  // namespace

TEST_F(AudioTest, ScriptsAddReplaceAndDeleteLegacySounds)
{
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
    LoadSounds(AudioDescription{});
    WriteFile("tone.wav", ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.5, kRate, 1), kRate, 1));
    WriteFile("other.wav", ArchiveAudio_Wav(ArchiveAudio_Tone(882, 0.5, kRate, 2), kRate, 2));
    ErrorCapture errors;

    const RValue added = CallResource("sound_add", {Text("tone.wav"), Value_Real(0), Value_Real(1)});
    ASSERT_EQ(added.kind, VALUE_REAL);
    const int32_t id = int32_t(added.real);
    EXPECT_TRUE(Sound_Exists(id));
    EXPECT_STREQ(Sound_GetName(id), "tone.wav");
    EXPECT_EQ(CallResource("sound_get_kind", {Value_Real(id)}).real, 0.0);
    EXPECT_EQ(CallResource("sound_get_preload", {Value_Real(id)}).real, 1.0);
    EXPECT_TRUE(LegacySound_Play(id, true));
    EXPECT_TRUE(LegacySound_IsPlaying(id));

    // Discarding forgets the hardware sound; the next use prepares another.
    // A discarded sound that plays plays on, and its slot is given back once
    // it is silent.
    EXPECT_EQ(LegacySound_HardwareSlotsInUse(), 1);
    CallResource("sound_discard", {Value_Real(id)});
    EXPECT_EQ(LegacySound_HardwareSlotsInUse(), 1);
    std::vector<int16_t> out(1024 * 2);
    AudioDevice_Render(out.data(), 1024);
    EXPECT_NE(*std::max_element(out.begin(), out.end()), 0);  // still heard
    LegacySound_StopAll();
    LegacySound_Tick();
    EXPECT_EQ(LegacySound_HardwareSlotsInUse(), 0);
    CallResource("sound_restore", {Value_Real(id)});
    EXPECT_EQ(LegacySound_HardwareSlotsInUse(), 1);
    EXPECT_TRUE(LegacySound_Play(id, false));
    EXPECT_TRUE(LegacySound_IsPlaying(id));
    for (int i = 0; i < 3; ++i) {
        CallResource("sound_discard", {Value_Real(id)});
        CallResource("sound_restore", {Value_Real(id)});
    }
    EXPECT_LE(LegacySound_HardwareSlotsInUse(), 2);  // the playing one and the prepared one

    // Replacing keeps the name and takes the new kind and preload flag.
    EXPECT_EQ(CallResource("sound_replace", {Value_Real(id), Text("other.wav"), Value_Real(2), Value_Real(0)}).real,
              1.0);
    EXPECT_STREQ(Sound_GetName(id), "tone.wav");
    EXPECT_EQ(CallResource("sound_get_kind", {Value_Real(id)}).real, 2.0);
    EXPECT_EQ(CallResource("sound_get_preload", {Value_Real(id)}).real, 0.0);
    EXPECT_FALSE(LegacySound_IsPlaying(id));  // the old sound went with its record
    EXPECT_TRUE(LegacySound_Play(id, false));
    EXPECT_TRUE(LegacySound_IsPlaying(id));
    // The action keeps the sound's own kind and preload flag.
    CallResource("action_replace_sound", {Value_Real(id), Text("tone.wav")});
    EXPECT_EQ(LegacySound_GetKind(id), 2);
    EXPECT_FALSE(LegacySound_GetPreload(id));
    EXPECT_EQ(errors.Count(), 0u);

    EXPECT_EQ(CallResource("sound_delete", {Value_Real(id)}).real, 1.0);
    EXPECT_FALSE(Sound_Exists(id));
    EXPECT_EQ(errors.Count(), 0u);

    // Ids that name nothing.
    struct Missing {
        const char* name;
        std::vector<RValue> args;
        double result;
        const char* report;
    };
    const Missing missing[] = {
        {"sound_delete", {Value_Real(id)}, 0.0, "Trying to delete non-existing sound."},
        {"audio_delete", {Value_Real(-1)}, 0.0, "Trying to delete non-existing sound."},
        {"sound_replace", {Value_Real(id), Text("tone.wav"), Value_Real(0), Value_Real(1)}, 0.0, nullptr},
        {"sound_replace", {Value_Real(99), Text("tone.wav"), Value_Real(0), Value_Real(1)}, 0.0, nullptr},
        {"sound_get_kind", {Value_Real(99)}, -1.0, nullptr},
        {"sound_get_preload", {Value_Real(-5)}, 0.0, nullptr},
    };
    for (const Missing& m : missing) {
        const size_t before = errors.Count();
        EXPECT_EQ(CallResource(m.name, m.args).real, m.result) << m.name;
        EXPECT_EQ(errors.Count(), before + (m.report ? 1 : 0)) << m.name;
        if (m.report) {
            EXPECT_EQ(errors.Last(), m.report);
        }
    }
    CallResource("sound_discard", {Value_Real(99)});
    CallResource("sound_restore", {Value_Real(99)});
    CallResource("action_replace_sound", {Value_Real(id), Text("tone.wav")});
    EXPECT_EQ(errors.Last(), "Trying to replace non-existing resource.");
    Sound_FreeAll();
}

TEST_F(AudioTest, UnderNoAudioLegacySoundsAreNeverPrepared)
{
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
    LoadSounds(AudioDescription{});
    WriteFile("tone.wav", ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.5, kRate, 1), kRate, 1));
    AudioDisabled = true;
    const int32_t id = int32_t(CallResource("sound_add", {Text("tone.wav"), Value_Real(0), Value_Real(0)}).real);
    ASSERT_TRUE(Sound_Exists(id));
    for (auto use : {+[](int32_t i) { LegacySound_Play(i, false); }, +[](int32_t i) { LegacySound_Stop(i); },
                     +[](int32_t i) { LegacySound_IsPlaying(i); },
                     +[](int32_t i) { LegacySound_SetVolume(i, 0.5, 0, true); }, +[](int32_t i) { LegacySound_Restore(i); }})
        use(id);
    Sound_PrepareAll();
    EXPECT_EQ(LegacySound_HardwareSlotsInUse(), 0);
    AudioDisabled = false;
    Sound_FreeAll();
}

TEST_F(AudioTest, LegacySoundFilesThatCannotBeUsed)
{
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
    LoadSounds(AudioDescription{});
    WriteFile("noise.wav", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'});
    ErrorCapture errors;
    ConsoleCapture console;

    // A missing file: -1, but the slot stays with an empty record.
    EXPECT_EQ(CallResource("sound_add", {Text("absent.wav"), Value_Real(0), Value_Real(1)}).real, -1.0);
    EXPECT_TRUE(Sound_Exists(0));
    EXPECT_EQ(LegacySound_GetKind(0), -1);

    // A file that does not decode is added, says why, and plays nothing.
    const int32_t id = int32_t(CallResource("sound_add", {Text("noise.wav"), Value_Real(0), Value_Real(1)}).real);
    EXPECT_EQ(id, 1);
    EXPECT_NE(console.Runner().find("ALUT error on load"), std::string::npos);
    EXPECT_TRUE(LegacySound_Play(id, false));
    EXPECT_FALSE(LegacySound_IsPlaying(id));

    // A file must exist as it is named (here, in the working folder): one only
    // in the save area is missing. One that exists as named but outside the
    // save area and the program folder, where it is read, is missing too (it
    // would be added with no data).
    const std::string saveArea = (folder / "save").string() + "/";
    Runner_SetSaveAreaPrefix(saveArea.c_str());
    std::filesystem::create_directories(folder / "save");
    const std::vector<uint8_t> wav = ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.1, kRate, 1), kRate, 1);
    WriteFile(saveArea + "saved.wav", wav);
    EXPECT_EQ(CallResource("sound_add", {Text("saved.wav"), Value_Real(0), Value_Real(1)}).real, -1.0);
    const std::filesystem::path outside = folder.parent_path() / (folder.filename().string() + "-outside.wav");
    WriteFile(outside.string(), wav);
    EXPECT_EQ(CallResource("sound_add", {Text(outside.c_str()), Value_Real(0), Value_Real(1)}).real, -1.0);
    std::filesystem::remove(outside);
    // Named as it exists, the save area's copy is read first.
    WriteFile("saved.wav", {'n', 'o', 'n', 'e'});
    const int32_t saved = int32_t(CallResource("sound_add", {Text("saved.wav"), Value_Real(0), Value_Real(1)}).real);
    EXPECT_GE(saved, 0);
    EXPECT_TRUE(LegacySound_Play(saved, false));
    EXPECT_TRUE(LegacySound_IsPlaying(saved));
    LegacySound_StopAll();
    // Mend: the name is taken as every script file name is, "\" as "/" and
    // each part in the case it has on disk; asked raw, these existed nowhere.
    // It is found where file_exists finds it, also among folders whose names
    // differ only in case (looked up a second way, by the first folder of
    // the name's case alone, these were missing).
    std::filesystem::create_directories("sub");
    WriteFile("sub/tone.wav", wav);
    std::filesystem::create_directories("Sub2");
    std::filesystem::create_directories("sub2");
    WriteFile("Sub2/a.wav", wav);
    WriteFile("sub2/b.wav", wav);
    for (const char* name : {"sub\\tone.wav", "SUB/TONE.WAV", "Sub2\\b.wav", "SUB2\\A.WAV", "sub2\\A.wav"}) {
        EXPECT_EQ(CallNamedBuiltin("file_exists", {Text(name)}, File_RegisterBuiltins).real, 1.0) << name;
        const int32_t found = int32_t(CallResource("sound_add", {Text(name), Value_Real(0), Value_Real(1)}).real);
        EXPECT_GE(found, 0) << name;
        EXPECT_TRUE(LegacySound_Play(found, false)) << name;
        EXPECT_TRUE(LegacySound_IsPlaying(found)) << name;
        LegacySound_StopAll();
    }
    Runner_SetSaveAreaPrefix(nullptr);

    // A replacement from a missing file fails; the action refuses it first.
    EXPECT_EQ(CallResource("sound_replace", {Value_Real(id), Text("absent.wav"), Value_Real(0), Value_Real(1)}).real,
              0.0);
    CallResource("action_replace_sound", {Value_Real(id), Text("absent.wav")});
    EXPECT_EQ(errors.Last(), "File does not exist.");
    EXPECT_TRUE(Sound_Exists(id));
    Sound_FreeAll();
}

TEST_F(AudioTest, SoundFileBuiltinsDoNothingUnderTheNewSystem)
{
    LoadWavSounds({0.1});
    WriteFile("tone.wav", ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.5, kRate, 1), kRate, 1));
    ErrorCapture errors;
    EXPECT_EQ(CallResource("sound_add", {Text("tone.wav"), Value_Real(0), Value_Real(1)}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(CallResource("sound_delete", {Value_Real(0)}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Sound_Count(), 0);
    EXPECT_TRUE(Audio_SoundExists(0));
    EXPECT_EQ(errors.Count(), 0u);
}

// A fade takes its time over the frames the game runs at: the room's speed,
// or the game clock's whole frames per second in layers mode. A room of
// speed 0 (an archive may hold one; the frame tick runs it at 1) and a clock
// of under one frame a second (a frame longer than a second) have no whole
// frame rate: the fade counts a millisecond a frame, as a rate of over 1000
// frames a second does. Mend: a rate of 0 would divide the second by zero,
// and end the program.
TEST_F(AudioTest, AFadeAtNoWholeFrameRateCountsAMillisecondAFrame)
{
    const AudioDescription audio = OneLegacySound(2.0);
    LoadSounds(audio);
    Sound_PrepareAll();
    FadeRates rates;
    for (const FadeRates::Rate& row : FadeRates::Rows) {
        SCOPED_TRACE(row.what);
        rates.Use(row);
        ASSERT_TRUE(LegacySound_Play(0, true));
        auto peak = [] {
            std::vector<int16_t> out(4096 * 2);
            AudioDevice_Render(out.data(), 4096);
            int32_t p = 0;
            for (size_t i = out.size() / 2; i < out.size(); ++i) p = std::max(p, std::abs(int32_t(out[i])));
            return p;
        };
        const int32_t full = peak();
        ASSERT_GT(full, 1000);
        CallNamedBuiltin("sound_fade", {Value_Real(0), Value_Real(0), Value_Real(50)}, Sound_RegisterBuiltins);
        for (int i = 0; i < 40; ++i) LegacySound_Tick();
        const int32_t fading = peak();  // at a fifth of the volume
        EXPECT_GT(fading, full / 10) << "50 frames of fade, 40 run";
        EXPECT_LT(fading, full / 2) << "50 frames of fade, 40 run";
        for (int i = 0; i < 10; ++i) LegacySound_Tick();
        EXPECT_LT(peak(), full / 100) << "50 frames run";
        LegacySound_Stop(0);
        LegacySound_SetVolume(0, 1.0, 0, false);
        LegacySound_Tick();
    }
    Sound_FreeAll();
}

// The legacy functions that take a sound prepare it before they act, as
// every use of a sound does: the effects, the 3D settings and the pan as
// much as play and stop. A sound added without preloading has no hardware
// slot until its first use; a sound that does not exist only reports.
TEST_F(AudioTest, EveryLegacyFunctionOfASoundPreparesIt)
{
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
    LoadSounds(AudioDescription{});
    WriteFile("tone.wav", ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.5, kRate, 1), kRate, 1));
    ErrorCapture errors;
    const struct {
        const char* name;
        int values;  // the arguments after the sound
    } rows[] = {
        {"sound_play", 0},
        {"sound_stop", 0},
        {"sound_isplaying", 0},
        {"sound_volume", 1},
        {"sound_fade", 2},
        {"sound_pan", 1},
        {"sound_effect_set", 1},
        {"sound_effect_chorus", 7},
        {"sound_effect_compressor", 6},
        {"sound_effect_echo", 5},
        {"sound_effect_flanger", 7},
        {"sound_effect_gargle", 2},
        {"sound_effect_equalizer", 3},
        {"sound_effect_reverb", 4},
        {"sound_3d_set_sound_position", 3},
        {"sound_3d_set_sound_velocity", 3},
        {"sound_3d_set_sound_distance", 2},
        {"sound_3d_set_sound_cone", 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RValue id = CallResource("sound_add", {Text("tone.wav"), Value_Real(0), Value_Real(0)});
        ASSERT_TRUE(Sound_Exists(int32_t(id.real)));
        ASSERT_EQ(LegacySound_HardwareSlotsInUse(), 0);
        std::vector<RValue> args = {id};
        for (int k = 0; k < row.values; ++k) args.push_back(Value_Real(0));
        const size_t before = errors.Count();
        CallNamedBuiltin(row.name, args, Sound_RegisterBuiltins);
        EXPECT_EQ(LegacySound_HardwareSlotsInUse(), 1);
        EXPECT_EQ(errors.Count(), before) << errors.Last();
        args[0] = Value_Real(99);
        CallNamedBuiltin(row.name, args, Sound_RegisterBuiltins);
        EXPECT_EQ(errors.Count(), before + (std::string(row.name) == "sound_isplaying" ? 0u : 1u));
        if (errors.Count() > before) {
            EXPECT_EQ(errors.Last(), "Sound does not exist.");
        }
        LegacySound_StopAll();
        CallResource("sound_delete", {id});
        LegacySound_Tick();
        EXPECT_EQ(LegacySound_HardwareSlotsInUse(), 0);
    }
    Sound_FreeAll();
}

// The legacy volumes, given as numeric texts, are the numbers they spell, as
// heard: a tone at the volume "0.25", or at the master volume "0.25", plays
// at a quarter of its full loudness, with no report.
TEST_F(AudioTest, LegacyVolumesTakeNumericTexts)
{
    const AudioDescription audio = OneLegacySound(2.0);
    LoadSounds(audio);
    Sound_PrepareAll();
    ErrorCapture errors;
    const auto peak = [] {
        std::vector<int16_t> out(4096 * 2);
        AudioDevice_Render(out.data(), 4096);
        return Peak(out, out.size() / 2);
    };
    const auto call = [](const char* name, std::vector<RValue> args) {
        CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
    };
    call("sound_loop", {Value_Real(0)});
    LegacySound_Tick();
    const int32_t full = peak();
    ASSERT_GT(full, 1000);
    call("sound_stop", {Value_Real(0)});
    // A sound's volume acts on what plays; the master volume on the next play.
    const struct {
        const char* name;
        std::vector<RValue> args;
        bool playFirst;
    } rows[] = {
        {"sound_volume", {Value_Real(0), Text("0.25")}, true},
        {"sound_fade", {Value_Real(0), Text("0.25"), Value_Real(0)}, true},
        {"sound_global_volume", {Text("0.25")}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.playFirst) call("sound_loop", {Value_Real(0)});
        call(row.name, row.args);
        if (!row.playFirst) call("sound_loop", {Value_Real(0)});
        LegacySound_Tick();
        EXPECT_NEAR(double(peak()) / full, 0.25, 0.02);
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        call("sound_stop", {Value_Real(0)});
        call("sound_global_volume", {Value_Real(1)});
        call("sound_volume", {Value_Real(0), Value_Real(1)});
        LegacySound_Tick();
    }
    Sound_FreeAll();
}

// An OpenAL error of the legacy hardware is printed after the call that made
// it, as "AL Error : %08x(%d)", and the call goes on: none is left for the
// frame's tick to find. A master volume below 0 makes each gain it sets one.
// Mend: an error another call left pending when a sound is loaded is printed
// so too, and the sound loads (it was dropped unprinted; read as the load's
// own, it would leave the sound without a hardware sound).
TEST_F(AudioTest, TheHardwarePrintsItsErrorsAfterEachCall)
{
    const AudioDescription audio = OneLegacySound(2.0);
    LoadSounds(audio);
    Sound_PrepareAll();
    const auto call = [](const char* name, std::vector<RValue> args) {
        CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
    };
    const struct {
        const char* what;
        std::function<void()> before, act;
        const char* printed;
    } rows[] = {
        {"a play", [&] { call("sound_global_volume", {Value_Real(-1)}); },
         [&] { call("sound_play", {Value_Real(0)}); }, "AL Error : 0000a003(40963)\n"},
        {"a fade step",
         [&] {
             call("sound_loop", {Value_Real(0)});
             call("sound_global_volume", {Value_Real(-1)});
             call("sound_fade", {Value_Real(0), Value_Real(0.5), Value_Real(0)});
         },
         [] { LegacySound_Tick(); }, "AL Error : 0000a003(40963)\n"},
        {"a load after another call's error",
         [&] {
             LegacySound_Discard(0);
             alSourcef(0, AL_GAIN, 1.0f);  // no source 0: an invalid name, left pending
         },
         [&] { call("sound_play", {Value_Real(0)}); }, "AL Error : 0000a001(40961)\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ConsoleCapture console;
        row.before();
        const size_t start = console.Runner().size();
        row.act();
        EXPECT_EQ(console.Runner().substr(start), row.printed);
        EXPECT_TRUE(LegacySound_IsPlaying(0));
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        call("sound_stop", {Value_Real(0)});
        call("sound_global_volume", {Value_Real(1)});
        call("sound_volume", {Value_Real(0), Value_Real(1)});
        LegacySound_Tick();
    }
    Sound_FreeAll();
}
