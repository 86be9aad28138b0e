// The start-up path the runner takes: the sound libraries on the default
// output (OpenAL Soft's null back end under CTest), both systems started,
// frames ticked, and everything quit again; and -noaudio.
#include <AL/al.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/options.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/exit.h"
#include "engine/base/launch_switches.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/net/profiler.h"
#include "engine/services/file_builtins.h"
#include "engine/services/platform_builtins.h"
#include "engine/services/runner_paths.h"
#include "engine/world/run_services.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/fresh_death_test_child.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_audio.h"

// The start-up path leaves what a started game leaves: each test frees the
// emitters and the listener it made.
class AudioStart : public testing::Test {
protected:
    void TearDown() override { Audio_FreeEmittersAndListener(); }
};

TEST_F(AudioStart, StartTickAndQuitOnTheDefaultOutput)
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
    // Each frame's sound work is the profiler's section "SoundTick" (group 6, tag 17).
    static std::vector<std::pair<int32_t, int32_t>> sections;
    static int32_t ends = 0;
    sections.clear();
    ends = 0;
    const RunServices saved = Run_Services;
    Run_Services.profilerSectionBegin = [](int32_t group, int32_t tag) { sections.emplace_back(group, tag); };
    Run_Services.profilerSectionEnd = [] { ++ends; };
    for (int i = 0; i < 3; ++i) Sound_UpdateFrame();
    Run_Services = saved;
    EXPECT_EQ(sections, (std::vector<std::pair<int32_t, int32_t>>(3, {6, 17})));
    EXPECT_EQ(ends, 3);
    char name[32];
    EXPECT_STREQ(Profiler_SectionName(6, 17, name, sizeof name), "SoundTick");
    // MP3 music still open at quit is stopped and closed.
    Mp3_Open("theme.mp3", true, 1.0f);
    Mci_ClearSent();
    Sound_QuitHardware();
    ASSERT_NE(Mci_SentCommand(0), nullptr);
    EXPECT_EQ(std::string(Mci_SentCommand(0)).rfind("status MediaFile", 0), 0u) << Mci_SentCommand(0);
    EXPECT_FALSE(AudioDevice_IsOpen());
    EXPECT_TRUE(AudioSources.empty());
    GameOptions.flags &= ~4u;
    AudioNewSystem = false;
}

TEST_F(AudioStart, NoAudioOpensNothingAndStillFreesTheArchiveSounds)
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

// The sound libraries' logging is chosen as the program starts, while no
// other thread runs: the level goes into the environment for OpenAL Soft to
// read, and setenv is no safe call once the graphics library's threads run
// (they did by the look for the device, where it was set). A user's own
// level stays. Each row in a fresh process, as the choice is made once.
TEST_F(AudioStart, TheLibrariesLoggingIsChosenAtTheStartBeforeAnyDeviceIsLookedFor)
{
    const struct {
        const char* users;  // the user's ALSOFT_LOGLEVEL, null: unset
        const char* level;  // what OpenAL Soft will read
    } rows[] = {{nullptr, "0"}, {"3", "3"}};
    const FreshDeathTestChild fresh;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.users ? row.users : "unset");
        EXPECT_EXIT(
            {
                if (row.users) setenv("ALSOFT_LOGLEVEL", row.users, 1);
                else unsetenv("ALSOFT_LOGLEVEL");
                Audio_InstallServices();
                const char* level = std::getenv("ALSOFT_LOGLEVEL");
                std::_Exit(level && std::string(level) == row.level && !AudioDevice_IsOpen() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

namespace {

// In a fresh process: the user's ALSOFT_LOGLEVEL (null: unset), the audio
// start, and each built-in that starts a program; 0 when every program had
// the user's environment.
int StartProgramsAndReadTheirEnvironments(const char* users)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kwchildenv-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Each stand-in writes its environment whole, then names it for the test.
    const auto write = [&](const char* name, const std::string& after) {
        std::ofstream(dir / name) << "#!/bin/sh\nd=$(dirname \"$0\")\nenv > \"$d/env.$$\"\n" << after;
        fs::permissions(dir / name, fs::perms::owner_all);
    };
    write("printenv.sh", "mv \"$d/env.$$\" \"$d/env-$1\"\n");
    write("xdg-open", "mv \"$d/env.$$\" \"$d/env-url\"\n");
    write("zenity", "case \"$1\" in\n"
                    "--file-selection) mv \"$d/env.$$\" \"$d/env-chooser\"; echo \"$d/printenv.sh\" ;;\n"
                    "*) mv \"$d/env.$$\" \"$d/env-entry\"; echo typed ;;\n"
                    "esac\n");
    const char* path = std::getenv("PATH");
    setenv("PATH", (dir.string() + ":" + (path ? path : "")).c_str(), 1);
    setenv("DISPLAY", ":99", 1);  // the desktop's choosers, here the stand-in
    setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    setenv("LAWNSIEGE_USER_MARK", "kept", 1);
    if (users) setenv("ALSOFT_LOGLEVEL", users, 1);
    else unsetenv("ALSOFT_LOGLEVEL");
    Runner_SetSaveAreaPrefix((dir.string() + "/").c_str());  // the platform group's own files go here
    Audio_InstallServices();
    const std::string script = (dir / "printenv.sh").string();
    const struct {
        const char* builtin;
        std::vector<RValue> args;
        void (*group)();
        const char* file;
    } starts[] = {
        {"execute_shell", {Text(script.c_str()), Text("shell")}, File_RegisterBuiltins, "env-shell"},
        {"execute_program", {Text(script.c_str()), Text("program"), Value_Real(1)}, File_RegisterBuiltins,
         "env-program"},
        {"url_open", {Text("https://example.invalid/page")}, Vantoo_Functions_Register, "env-url"},
        {"get_open_filename", {Text("Scripts|*.sh"), Text("")}, Interaction_RegisterBuiltins,
         "env-chooser"},
        {"get_string", {Text("Name?"), Text("")}, Interaction_RegisterBuiltins, "env-entry"},
    };
    const std::string expected = users ? std::string("ALSOFT_LOGLEVEL=") + users + "\n" : "";
    bool all = true;
    for (const auto& start : starts) {
        CallNamedBuiltin(start.builtin, start.args, start.group);
        std::string text;
        for (int i = 0; i < 1000 && text.empty(); ++i) {
            std::ifstream in(dir / start.file);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (text.empty()) usleep(10000);
        }
        std::string level, mark;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("ALSOFT_LOGLEVEL=", 0) == 0) level = line + "\n";
            if (line.rfind("LAWNSIEGE_USER_MARK=", 0) == 0) mark = line;
        }
        const bool ok = mark == "LAWNSIEGE_USER_MARK=kept" && level == expected;
        if (!ok) std::fprintf(stderr, "%s: started with \"%s\" (%zu bytes)\n", start.builtin, level.c_str(),
                              text.size());
        all = all && ok;
    }
    fs::remove_all(dir);
    return all ? 0 : 1;
}

}  // namespace

// The level set for the sound libraries stays the program's own: every
// program the game starts has the user's environment: without a level of
// the user's it has none (its own sound libraries log as they would for the
// user), and a user's own level reaches it as it was. Through each built-in that starts a
// program, each stand-in writing its environment into a folder of the
// child's; each row in a fresh process, as the choice is made once.
TEST_F(AudioStart, ProgramsTheGameStartsHaveTheUsersEnvironment)
{
    const FreshDeathTestChild fresh;
    for (const char* users : {static_cast<const char*>(nullptr), "3"}) {
        SCOPED_TRACE(users ? users : "unset");
        EXPECT_EXIT(std::_Exit(StartProgramsAndReadTheirEnvironments(users)), testing::ExitedWithCode(0), "");
    }
}

// Without a sound device the frames themselves move the sources on: each
// advance mixes one frame's worth of samples, so sounds play out in game time.
TEST_F(AudioStart, TheSilentOutputAdvancesSourcesByTheFrame)
{
    ASSERT_TRUE(AudioDevice_OpenSilent());
    ASSERT_TRUE(AudioDevice_IsLoopback());
    std::vector<int16_t> pcm(22050);  // half a second at 44100
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t((i % 100) * 300 - 15000);
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), 44100);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcePlay(source);
    auto state = [&] {
        ALint s = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    };
    auto offset = [&] {
        ALint o = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &o);
        return o;
    };
    for (int i = 0; i < 10; ++i) AudioDevice_AdvanceFrame(60);
    EXPECT_EQ(offset(), 7350);  // 735 samples a frame at 60 frames a second
    for (int i = 0; i < 4; ++i) AudioDevice_AdvanceFrame(45);  // 980 a frame
    EXPECT_EQ(offset(), 7350 + 3920);
    for (int i = 0; i < 14; ++i) AudioDevice_AdvanceFrame(60);
    EXPECT_EQ(offset(), 21560);
    EXPECT_EQ(state(), AL_PLAYING);
    AudioDevice_AdvanceFrame(60);
    EXPECT_EQ(state(), AL_STOPPED);  // 22295 samples mixed: the half second is over
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    AudioDevice_Close();
    EXPECT_FALSE(AudioDevice_IsOpen());
}

// A run that ends by exiting at once (a fatal error, -headless after the
// room's creation code) leaves no device open for the library to complain of.
TEST_F(AudioStart, AnExitWithoutShutdownClosesTheDevice)
{
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent output" : "the default device");
        EXPECT_EXIT(
            {
                if (!(silent ? AudioDevice_OpenSilent() : AudioDevice_Open())) std::_Exit(3);
                Runner_Exit(0);
            },
            testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("not closed")));
    }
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
