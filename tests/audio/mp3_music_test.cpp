// MP3 music of the legacy sound system through the media-command
// interpreter: the commands the music functions send, the alias numbers
// they open, the samples the loopback output mixes, and the failure lines
// for files that cannot play. The MP3 files are encoded here from generated
// tones (libmp3lame).
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>

#include "engine/audio/legacy_sound.h"
#include "engine/audio/mci_audio.h"
#include "engine/audio/mp3_decoder.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/audio/audio_builtins.h"
#include "engine/world/game_data.h"
#include "tests/audio/audio_fixture.h"

namespace {

RValue Call(const char* name, std::vector<RValue> args = {})
{
    return CallNamedBuiltin(name, std::move(args), Sound_RegisterBuiltins);
}

std::vector<uint8_t> Mp3Tone(double seconds, double frequency = 441.0, int32_t channels = 1)
{
    return ArchiveAudio_EncodeMp3(ArchiveAudio_Tone(frequency, seconds, kRate, channels), kRate, channels);
}

std::string Answer(const char* command, uint32_t* error = nullptr)
{
    char answer[256];
    const uint32_t e = Mci_SendString(command, answer, sizeof answer);
    if (error) *error = e;
    return answer;
}

// The commands sent since the last Mci_ClearSent, oldest first.
std::vector<std::string> SentSinceClear()
{
    std::vector<std::string> sent;
    for (int32_t back = 63; back >= 0; --back)
        if (const char* c = Mci_SentCommand(back)) sent.emplace_back(c);
    return sent;
}

class Mp3MusicTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        GameOptions.flags &= ~4u;
        AudioNewSystem = false;
    }

    void TearDown() override
    {
        LegacySound_StopAll();
        Sound_FreeAll();
        AudioTest::TearDown();
    }

    // Legacy music sounds 0.. named by their files.
    void LoadMusic(const std::vector<std::string>& files, int32_t kind = 1)
    {
        AudioDescription audio;
        for (const std::string& file : files) {
            SoundDescription sound;
            sound.name = "snd_" + file;
            sound.kind = kind;
            sound.extension = ".mp3";
            sound.fileName = file;
            sound.audoIndex = -1;
            audio.sounds.push_back(sound);
        }
        LoadSounds(audio);
        Sound_PrepareAll();
    }

    // Mixes the seconds as the game's frames would: the music's queue is
    // refilled once a frame.
    static std::vector<int16_t> Play(double seconds)
    {
        std::vector<int16_t> all;
        const int32_t frame = kRate / 60;
        for (int32_t done = 0; done < int32_t(seconds * kRate); done += frame) {
            std::vector<int16_t> part = Render(frame);
            all.insert(all.end(), part.begin(), part.end());
            Mci_Tick();
        }
        return all;
    }
};

}  // namespace

TEST_F(Mp3MusicTest, SoundPlayOfAnMp3PlaysItUntilSoundStopClosesIt)
{
    WriteFile("theme.mp3", Mp3Tone(2.0));
    LoadMusic({"theme.mp3"});
    ConsoleCapture console;
    Mci_ClearSent();
    Call("sound_play", {Value_Real(0)});
    EXPECT_EQ(Answer("status MediaFile1 mode"), "playing");
    EXPECT_EQ(Call("sound_isplaying", {Value_Real(0)}).real, 1.0);
    const std::vector<int16_t> heard = Play(0.5);
    EXPECT_GT(Peak(heard, heard.size() / 2), 4000);
    EXPECT_NEAR(Frequency(std::vector<int16_t>(heard.begin() + heard.size() / 2, heard.end())), 441.0, 10.0);
    const int32_t position = std::atoi(Answer("status MediaFile1 position").c_str());
    EXPECT_NEAR(position, 500, 60);
    EXPECT_NEAR(std::atoi(Answer("status MediaFile1 length").c_str()), 2000, 80);

    Call("sound_stop", {Value_Real(0)});
    EXPECT_EQ(Mci_OpenCount(), 0);
    EXPECT_EQ(Mp3_AliasNumber(), 0);
    EXPECT_EQ(Call("sound_isplaying", {Value_Real(0)}).real, 0.0);
    // The mixer lets a stopped source fade out over a few milliseconds; then
    // only its dither (one step) is left.
    EXPECT_LE(Peak(Render(4096), 2 * 1024), 1);
    EXPECT_EQ(console.Runner(), "");
    const std::string path = std::string(Runner_ProgramDirectory()) + "/theme.mp3";
    const std::vector<std::string> expected = {
        "open \"" + path + "\" type mpegvideo alias MediaFile1",
        "set MediaFile1 time format milliseconds",
        "set MediaFile1 seek exactly on",
        "play MediaFile1",
        "setaudio MediaFile1 volume to 1000",
    };
    const std::vector<std::string> sent = SentSinceClear();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 5), expected);
    // Stopping: asked whether it plays, then back to the start, stopped and closed.
    const std::vector<std::string> stop(sent.end() - 4, sent.end());
    EXPECT_EQ(stop, (std::vector<std::string>{"status MediaFile1 mode", "seek MediaFile1 to start",
                                              "stop MediaFile1", "close MediaFile1"}));
}

// Music named by a path past 1024 bytes opens and plays: the open command is
// as long as its path.
TEST_F(Mp3MusicTest, MusicInAFolderOfAnyDepthPlays)
{
    std::string folder = std::filesystem::current_path().string() + "/";
    while (folder.size() < 1500) folder += std::string(200, 'd') + "/";
    std::filesystem::create_directories(folder);
    WriteFile(folder + "theme.mp3", Mp3Tone(0.5));
    LoadMusic({folder + "theme.mp3"});
    ConsoleCapture console;
    Call("sound_play", {Value_Real(0)});
    EXPECT_EQ(Answer("status MediaFile1 mode"), "playing");
    EXPECT_GT(Peak(Play(0.2)), 4000);
    Call("sound_stop", {Value_Real(0)});
    EXPECT_EQ(console.Runner(), "");
}

// Both music kinds take volume changes: kind 3, played by file name only,
// has a music slot like kind 1.
TEST_F(Mp3MusicTest, SoundVolumeReachesTheMusicOfEitherMusicKind)
{
    WriteFile("theme.mp3", Mp3Tone(2.0));
    for (const int32_t kind : {1, 3}) {
        SCOPED_TRACE(kind);
        LoadMusic({"theme.mp3"}, kind);
        Call("sound_play", {Value_Real(0)});
        Mci_ClearSent();
        Call("sound_volume", {Value_Real(0), Value_Real(0.5)});
        LegacySound_Tick();
        EXPECT_EQ(SentSinceClear(), (std::vector<std::string>{"setaudio MediaFile1 volume to 500"}));
        Call("sound_volume", {Value_Real(0), Value_Real(1)});
        LegacySound_Tick();
        Call("sound_stop", {Value_Real(0)});
        Sound_FreeAll();
    }
}

TEST_F(Mp3MusicTest, ARepeatLoopsAndAPlainPlayEndsLeavingItsAliasOpen)
{
    WriteFile("short.mp3", Mp3Tone(0.25));
    WriteFile("next.mp3", Mp3Tone(0.25, 882.0));
    LoadMusic({"short.mp3", "next.mp3"});
    ConsoleCapture console;

    Call("sound_loop", {Value_Real(0)});
    const std::vector<int16_t> looped = Play(1.2);
    EXPECT_EQ(Answer("status MediaFile1 mode"), "playing");
    // Still heard well past the file's own length.
    EXPECT_GT(Peak(std::vector<int16_t>(looped.end() - kRate / 5 * 2, looped.end())), 4000);
    EXPECT_LT(std::atoi(Answer("status MediaFile1 position").c_str()), 300);
    Call("sound_stop", {Value_Real(0)});
    EXPECT_EQ(Mci_OpenCount(), 0);

    // Without repeat the music ends by itself: the alias stays open, and the
    // next music opens under the next number.
    Call("sound_play", {Value_Real(0)});
    Play(0.6);
    EXPECT_EQ(Answer("status MediaFile1 mode"), "stopped");
    EXPECT_EQ(Call("sound_isplaying", {Value_Real(0)}).real, 0.0);
    EXPECT_LE(Peak(Play(0.1)), 1);  // silent but for the mixer's dither
    Mci_ClearSent();
    Call("sound_play", {Value_Real(1)});
    const std::vector<std::string> sent = SentSinceClear();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "status MediaFile1 mode");
    EXPECT_NE(sent[1].find("alias MediaFile2"), std::string::npos) << sent[1];
    EXPECT_EQ(Mci_OpenCount(), 2);
    // Past the encoder's delay at the file's start, the second tone.
    const std::vector<int16_t> next = Play(0.2);
    EXPECT_NEAR(Frequency(std::vector<int16_t>(next.begin() + kRate / 20 * 2, next.end())), 882.0, 20.0);
    EXPECT_EQ(console.Runner(), "");
}

// The alias numbers of the music functions, command by command.
TEST_F(Mp3MusicTest, AliasNumbersFollowTheMusicFunctions)
{
    WriteFile("a.mp3", Mp3Tone(0.25));
    WriteFile("b.mp3", Mp3Tone(0.25));
    WriteFile("c.mp3", Mp3Tone(0.5));
    struct Step {
        const char* what;
        void (*act)();
        int32_t alias;       // the number after the step
        int32_t open;        // devices open after it
        int32_t length = 0;  // milliseconds of the file under that alias (0: not asked)
    };
    const Step steps[] = {
        {"play a", [] { Mp3_Open("a.mp3", true, 1.0f); }, 1, 1},
        {"stop", [] { Mp3_StopAndClose(); }, 0, 0},
        {"play a again", [] { Mp3_Open("a.mp3", true, 1.0f); }, 1, 1},
        {"play a a third time", [] { Mp3_StopAndClose(); Mp3_Open("a.mp3", false, 1.0f); }, 1, 1},
        {"a ends by itself", [] { Play(0.6); }, 1, 1},
        {"stop after the end closes nothing", [] { Mp3_StopAndClose(); }, 1, 1},
        {"play b", [] { Mp3_StopAndClose(); Mp3_Open("b.mp3", false, 1.0f); }, 2, 2},
        {"pause b", [] { Mci_SendString("pause MediaFile2", nullptr, 0); }, 2, 2},
        {"stop while paused closes it", [] { Mp3_StopAndClose(); }, 0, 1},
        // The ended a still holds MediaFile1 (mend: c opened nothing there, and
        // its play played a): c passes over it.
        {"play c", [] { Mp3_StopAndClose(); Mp3_Open("c.mp3", false, 1.0f); }, 2, 2, 500},
        {"stop c", [] { Mp3_StopAndClose(); }, 0, 1},
        {"a script closes every device", [] { Mci_SendString("close all", nullptr, 0); }, 0, 0},
    };
    ConsoleCapture console;
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Mp3_AliasNumber(), step.alias) << step.what;
        EXPECT_EQ(Mci_OpenCount(), step.open) << step.what;
        if (step.length) {
            const std::string alias = "MediaFile" + std::to_string(step.alias);
            EXPECT_EQ(Answer(("status " + alias + " mode").c_str()), "playing") << step.what;
            EXPECT_NEAR(std::atoi(Answer(("status " + alias + " length").c_str()).c_str()), step.length, 80)
                << step.what;
        }
    }
    EXPECT_EQ(console.Runner(), "");

    // A music volume of one half is sent as 500.
    Mp3_Open("a.mp3", true, 1.0f);
    Mci_ClearSent();
    Mp3_SetVolume(0.5f);
    EXPECT_STREQ(Mci_SentCommand(0), "setaudio MediaFile1 volume to 500");
    EXPECT_EQ(Answer("status MediaFile1 volume"), "500");
}

// The next music passes over an alias only while the device under it is the
// one the music opened there (the mend above: a file that ended by itself).
// A script's device under that name takes the open as any script's device
// does, also after the script closed the music's own file: the open fails
// there and the music's commands go to the script's file.
TEST_F(Mp3MusicTest, TheNextMusicPassesOverOnlyItsOwnEndedFile)
{
    WriteFile("a.mp3", Mp3Tone(0.25));
    WriteFile("b.mp3", Mp3Tone(0.25));
    WriteFile("c.mp3", Mp3Tone(0.5));
    WriteFile("x.mp3", Mp3Tone(1.5));
    const std::string inUse = "error opening mp3 file " + std::string(Runner_ProgramDirectory()) +
                              "/c.mp3 - The alias is already in use by another open device.\n";
    const struct {
        const char* what;
        const char* closes;  // what the script closes before it opens x under MediaFile1; null: nothing
        int32_t alias;       // the number c plays under
        int32_t length;      // milliseconds of the file under it
        bool failed;
    } rows[] = {
        {"the music's own ended file", nullptr, 2, 500, false},
        {"a script closed every device", "close all", 1, 1500, true},
        {"a script closed the ended file", "close MediaFile1", 1, 1500, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Mci_CloseAll();
        Mp3_ResetAliasNumber();
        Mp3_Open("a.mp3", false, 1.0f);
        Play(0.6);  // a ends and keeps MediaFile1
        Mp3_Open("b.mp3", false, 1.0f);
        Mp3_StopAndClose();
        ASSERT_EQ(Mp3_AliasNumber(), 0);
        if (row.closes) {
            Answer(row.closes);
            Answer("open x.mp3 alias MediaFile1");
        }
        ConsoleCapture console;
        Mp3_Open("c.mp3", false, 1.0f);
        EXPECT_EQ(Mp3_AliasNumber(), row.alias);
        const std::string alias = "MediaFile" + std::to_string(row.alias);
        EXPECT_EQ(Answer(("status " + alias + " mode").c_str()), "playing");
        EXPECT_NEAR(std::atoi(Answer(("status " + alias + " length").c_str()).c_str()), row.length, 80);
        EXPECT_EQ(console.Runner(), row.failed ? inUse : "");
    }
}

// Whether the music plays is asked of its alias number, whatever it is, for
// as long as the sound that started the music was not stopped itself. Every
// sound stopped, the music was stopped and closed and the number is 0: the
// question goes to MediaFile0, which answers with its failure line, or with
// the mode of a file a script opened under that name. A script that closed
// every device leaves the number as it was: the question goes to that alias,
// and the next music first asks it whether it plays and then opens the one
// after.
TEST_F(Mp3MusicTest, WhetherTheMusicPlaysIsAskedOfItsAliasNumber)
{
    WriteFile("theme.mp3", Mp3Tone(2.0));
    LoadMusic({"theme.mp3"});
    const std::string path = std::string(Runner_ProgramDirectory()) + "/theme.mp3";
    const std::string noDevice = "error getting mp3 status - No device is open under that name.\n";
    const struct {
        const char* what;
        const char* stop;         // what the script stops the music with
        const char* scriptOpens;  // under MediaFile0, then played; null: nothing
        double playing;
    } rows[] = {
        {"every sound stopped, no file under the alias", "sound_stop_all", nullptr, 0},
        {"every sound stopped, a script's file under the alias", "sound_stop_all",
         "open theme.mp3 alias MediaFile0", 1},
        {"every device closed by a script", "close all", nullptr, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Call("sound_play", {Value_Real(0)});
        const bool closedAll = std::strcmp(row.stop, "close all") == 0;
        const int32_t opened = Mp3_AliasNumber();
        if (closedAll)
            Call("MCI_command", {Text(row.stop)});
        else
            Call(row.stop);
        const int32_t asked = closedAll ? opened : 0;
        ASSERT_EQ(Mp3_AliasNumber(), asked);
        if (row.scriptOpens) {
            Call("MCI_command", {Text(row.scriptOpens)});
            Call("MCI_command", {Text("play MediaFile0")});
        }
        const std::string status = "status MediaFile" + std::to_string(asked) + " mode";
        {
            ConsoleCapture console;
            Mci_ClearSent();
            EXPECT_EQ(Call("sound_isplaying", {Value_Real(0)}).real, row.playing);
            EXPECT_EQ(SentSinceClear(), (std::vector<std::string>{status}));
            EXPECT_EQ(console.Runner(), row.playing ? "" : noDevice);
        }
        {
            // The next music: a number other than 0 is asked first.
            ConsoleCapture console;
            Mci_ClearSent();
            Call("sound_play", {Value_Real(0)});
            const std::vector<std::string> sent = SentSinceClear();
            std::vector<std::string> expected = {"open \"" + path + "\" type mpegvideo alias MediaFile" +
                                                 std::to_string(asked + 1)};
            if (asked) expected.insert(expected.begin(), status);
            ASSERT_GE(sent.size(), expected.size());
            EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + expected.size()), expected);
            EXPECT_EQ(console.Runner(), asked ? noDevice : "");
            EXPECT_EQ(Call("sound_isplaying", {Value_Real(0)}).real, 1.0);
        }
        Call("sound_stop", {Value_Real(0)});
        if (row.scriptOpens) Call("MCI_command", {Text("close MediaFile0")});
        ASSERT_EQ(Mci_OpenCount(), 0);
    }
}

// Open devices live for the process, past the audio output a game closes as
// it ends: in the next game a finished music file's alias still answers (the
// next music opens under the number after it), a script's paused file is
// still paused, and its playing file plays on from where it was.
TEST_F(Mp3MusicTest, OpenDevicesOutliveTheAudioOutputOfAGame)
{
    WriteFile("short.mp3", Mp3Tone(0.25));
    WriteFile("theme.mp3", Mp3Tone(2.0));
    ConsoleCapture console;
    Mp3_Open("short.mp3", false, 1.0f);
    Play(0.6);
    ASSERT_EQ(Answer("status MediaFile1 mode"), "stopped");
    Answer("open theme.mp3 alias kept");
    Answer("play kept repeat");
    Answer("setaudio kept volume to 500");
    Answer("open theme.mp3 alias held");
    Answer("play held");
    Answer("pause held");
    const std::vector<int16_t> first = Play(0.3);
    const double loud = Peak(first, first.size() / 2);  // at the volume it was given
    ASSERT_GT(loud, 2000);
    const int32_t before = std::atoi(Answer("status kept position").c_str());
    ASSERT_GT(before, 200);

    // The game ends and the next one starts.
    Mp3_StopAndClose();
    Audio_Quit();
    AudioDevice_Close();
    ASSERT_TRUE(AudioDevice_OpenLoopback(kRate));
    Audio_Init();

    EXPECT_EQ(Mp3_AliasNumber(), 1);
    EXPECT_EQ(Mci_OpenCount(), 3);
    EXPECT_EQ(Answer("status MediaFile1 mode"), "stopped");
    EXPECT_EQ(Answer("status held mode"), "paused");
    EXPECT_EQ(Answer("status kept mode"), "playing");
    EXPECT_NEAR(std::atoi(Answer("status kept position").c_str()), before, 40);
    const std::vector<int16_t> heard = Play(0.3);
    EXPECT_NEAR(Peak(heard, heard.size() / 2), loud, loud / 10);
    EXPECT_NEAR(std::atoi(Answer("status kept position").c_str()), before + 300, 60);
    Answer("resume held");
    EXPECT_EQ(Answer("status held mode"), "playing");
    Mci_ClearSent();
    Mp3_StopAndClose();
    Mp3_Open("short.mp3", false, 1.0f);
    const std::vector<std::string> sent = SentSinceClear();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "status MediaFile1 mode");
    EXPECT_NE(sent[1].find("alias MediaFile2"), std::string::npos) << sent[1];
    EXPECT_EQ(console.Runner(), "");
}

TEST_F(Mp3MusicTest, TheMusicVolumeScalesTheSamples)
{
    WriteFile("theme.mp3", Mp3Tone(2.0));
    LoadMusic({"theme.mp3"});
    Call("sound_loop", {Value_Real(0)});
    const std::vector<int16_t> full = Play(0.3);
    const double loud = Peak(full, full.size() / 2);
    ASSERT_GT(loud, 4000);
    Mci_ClearSent();
    Call("sound_volume", {Value_Real(0), Value_Real(0.5)});
    LegacySound_Tick();  // the music's fade takes one frame
    EXPECT_STREQ(Mci_SentCommand(0), "setaudio MediaFile1 volume to 500");
    Play(0.05);
    EXPECT_NEAR(Peak(Play(0.3)) / loud, 0.5, 0.05);
    Call("sound_volume", {Value_Real(0), Value_Real(1)});
    LegacySound_Tick();
}

// What the interpreter answers, command by command, in a table.
TEST_F(Mp3MusicTest, TheInterpreterAnswersATableOfCommands)
{
    WriteFile("song.mp3", Mp3Tone(1.0));
    WriteFile("Mixed Case.MP3", Mp3Tone(0.5));
    struct Case {
        const char* command;
        uint32_t error;
        const char* answer;
    };
    const Case cases[] = {
        {"open song.mp3 type mpegvideo alias m", 0, ""},
        {"open song.mp3 type mpegvideo alias M", MCI_ERROR_ALIAS_IN_USE, ""},
        {"open song.mp3 type waveaudio alias w", MCI_ERROR_UNKNOWN_TYPE, ""},
        {"open \"mixed case.mp3\"", 0, ""},  // the file's case on disk is found; the alias is the name
        {"status \"mixed case.mp3\" length", 0, nullptr},
        {"close \"mixed case.mp3\"", 0, ""},
        {"set m time format ms", 0, ""},
        {"set m time format frames", MCI_ERROR_BAD_PARAMETER, ""},
        {"status m mode", 0, "stopped"},
        {"status m position", 0, "0"},
        {"play m", 0, ""},
        {"status m mode", 0, "playing"},
        {"play m wait", MCI_ERROR_BAD_PARAMETER, ""},
        {"pause m", 0, ""},
        {"status m mode", 0, "paused"},
        {"resume m", 0, ""},
        {"status m mode wait", 0, "playing"},
        {"seek m to 400", 0, ""},
        {"status m mode", 0, "stopped"},
        {"status m position", 0, "400"},
        {"seek m to 99999", MCI_ERROR_OUT_OF_RANGE, ""},
        {"seek m to end", 0, ""},
        {"setaudio m volume to 1001", MCI_ERROR_OUT_OF_RANGE, ""},
        {"setaudio m volume to 250", 0, ""},
        {"status m volume", 0, "250"},
        {"status m colour", MCI_ERROR_BAD_PARAMETER, ""},
        {"stop m", 0, ""},
        {"close m", 0, ""},
        {"status m mode", MCI_ERROR_NOT_OPEN, ""},
        {"rewind m", MCI_ERROR_UNKNOWN_COMMAND, ""},
        {"", MCI_ERROR_UNKNOWN_COMMAND, ""},
        {"open cdaudio", MCI_ERROR_NO_DEVICE, ""},
        {"status cdaudio media present", MCI_ERROR_NO_DEVICE, ""},
        {"open song.mp3 alias c type cdaudio", MCI_ERROR_NO_DEVICE, ""},
    };
    for (const Case& c : cases) {
        uint32_t error = 0;
        const std::string answer = Answer(c.command, &error);
        EXPECT_EQ(error, c.error) << c.command;
        if (c.answer) {
            EXPECT_EQ(answer, c.answer) << c.command;
        }
    }
    EXPECT_EQ(Mci_OpenCount(), 0);
    // MCI_command answers through the same interpreter, cut to 255 characters.
    Call("MCI_command", {Text("open song.mp3 alias tune")});
    const RValue mode = Call("MCI_command", {Text("status tune mode")});
    ASSERT_EQ(mode.kind, VALUE_STRING);
    EXPECT_STREQ(Value_StringText(&mode), "stopped");
    const RValue missing = Call("MCI_command", {Text("status nothing mode")});
    EXPECT_STREQ(Value_StringText(&missing), "");
    char small[4];
    EXPECT_EQ(Mci_SendString("status tune length", small, sizeof small), 0u);
    EXPECT_EQ(std::strlen(small), 3u);
    Call("MCI_command", {Text("close all")});
    EXPECT_EQ(Mci_OpenCount(), 0);
}

// The music is read as it plays, as a media device reads it: a file past
// 2 GiB (here an MP3 followed by a hole) opens and plays, and so does one
// past 4 GiB.
TEST_F(Mp3MusicTest, AFileOfAnySizePlays)
{
    const std::vector<uint8_t> tone = Mp3Tone(0.5);
    for (const off_t size : {off_t(5) << 29, off_t(9) << 29}) {
        SCOPED_TRACE(size);
        WriteFile("huge.mp3", tone);
        ASSERT_EQ(truncate("huge.mp3", size), 0);
        ConsoleCapture console;
        Mp3_Open("huge.mp3", false, 1.0f);
        EXPECT_EQ(Answer("status MediaFile1 mode"), "playing");
        EXPECT_NEAR(std::atoi(Answer("status MediaFile1 length").c_str()), 500, 80);
        EXPECT_GT(Peak(Play(0.2)), 4000);
        Mp3_StopAndClose();
        EXPECT_EQ(console.Runner(), "");
        std::remove("huge.mp3");
    }
}

// Files that cannot play: the music functions print their failure lines with
// the reason and go on.
TEST_F(Mp3MusicTest, FilesThatCannotPlayGiveTheFailureLinesWithAReason)
{
    WriteFile("notes.mp3", {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c', '\n'});
    WriteFile("tone.mp3", ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.5, kRate, 1), kRate, 1));
    WriteFile("empty.mp3", {});
    WriteFile("taken.mp3", Mp3Tone(0.25));
    std::filesystem::create_directory("folder.mp3");
    // A file that gives fewer bytes than its size (a kernel file: its size a
    // page, its text a few bytes) is read for what it gives, as any file.
    const char* kernelFile = "/sys/devices/system/cpu/online";
    struct stat st;
    std::ifstream kernel(kernelFile, std::ios::binary);
    const std::string given((std::istreambuf_iterator<char>(kernel)), std::istreambuf_iterator<char>());
    const bool shortFile = stat(kernelFile, &st) == 0 && !given.empty() && st.st_size > off_t(given.size()) &&
                           symlink(kernelFile, "short.mp3") == 0;
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.mp3", "The file was not found."},
        {"notes.mp3", "The file is not an MP3 file: it holds no MPEG audio stream."},
        {"short.mp3", "The file is not an MP3 file: it holds no MPEG audio stream."},
        {"tone.mp3", "The file is not an MP3 file: it holds no MPEG audio stream."},
        {"empty.mp3", "The file is empty."},
        {"folder.mp3", "The path does not name a readable file."},
        {"taken.mp3", "The alias is already in use by another open device."},
    };
    for (const Case& c : cases) {
        if (std::strcmp(c.file, "short.mp3") == 0 && !shortFile) continue;
        // Each open takes the next alias; for the last case a script holds it.
        if (std::strcmp(c.file, "taken.mp3") == 0)
            Answer(("open taken.mp3 alias MediaFile" + std::to_string(Mp3_AliasNumber() + 1)).c_str());
        ConsoleCapture console;
        Mp3_Open(c.file, false, 1.0f);
        const std::string path = std::string(Runner_ProgramDirectory()) + "/" + c.file;
        const std::string expectedOpen = "error opening mp3 file " + path + " - " + c.reason + "\n";
        const std::string& lines = console.Runner();
        EXPECT_EQ(lines.rfind(expectedOpen, 0), 0u) << lines;
        if (std::strcmp(c.file, "taken.mp3") != 0) {
            EXPECT_NE(lines.find("error playing file for " + path + " - No device is open under that name.\n"),
                      std::string::npos)
                << lines;
            EXPECT_NE(lines.find("error setting mp3 volume to 1(1000) - No device is open under that name.\n"),
                      std::string::npos)
                << lines;
        }
        // A file that did not open plays nothing; the alias a script holds
        // plays the script's file.
        EXPECT_EQ(Mp3_IsPlaying(), std::strcmp(c.file, "taken.mp3") == 0) << c.file;
        Mci_CloseAll();
    }
    // The failed opens took numbers no open device has: the fixture's stop
    // would ask the last one and print its failure line.
    Mp3_ResetAliasNumber();
}

// Damaged MP3 images: each decode ends by itself, and the interpreter plays
// what there is and stops.
TEST_F(Mp3MusicTest, DamagedFilesEndTheirDecodeCleanly)
{
    const std::vector<uint8_t> whole = Mp3Tone(1.0, 441.0, 2);
    ASSERT_GT(whole.size(), 4000u);
    std::vector<int16_t> pcm;
    int32_t channels = 0, rate = 0;
    ASSERT_TRUE(Mp3_DecodeMemory(whole.data(), whole.size(), &pcm, &channels, &rate));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, kRate);
    const size_t wholeFrames = pcm.size() / 2;

    std::mt19937 random(68);
    std::vector<uint8_t> garbage(5000);
    for (uint8_t& b : garbage) b = uint8_t(random());
    std::vector<uint8_t> holed = whole;  // a stretch in the middle overwritten
    for (size_t i = holed.size() / 3; i < holed.size() / 2; ++i) holed[i] = uint8_t(random());
    std::vector<uint8_t> headers = whole;  // every frame sync damaged after the first
    for (size_t i = 1; i + 1 < headers.size(); ++i)
        if (headers[i] == 0xFF && (headers[i + 1] & 0xE0) == 0xE0 && i > 600) headers[i] = 0;

    enum Opens { Yes, No, Either };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Opens opens;
        size_t maxFrames;  // what a decode may give at most
    };
    const Case cases[] = {
        {"zero length", {}, No, 0},
        {"garbage", garbage, Either, wholeFrames},
        {"cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), Yes,
         wholeFrames * 2 / 3},
        {"cut inside the first frames", std::vector<uint8_t>(whole.begin(), whole.begin() + 700), Either,
         wholeFrames / 4},
        {"a hole in the middle", holed, Yes, wholeFrames + 1152},
        {"frame headers broken", headers, Either, wholeFrames + 1152},
        {"four header bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + 4), Either, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool decoded = Mp3_DecodeMemory(c.bytes.data(), c.bytes.size(), &pcm, &channels, &rate);
        if (c.opens != Either) {
            EXPECT_EQ(decoded, c.opens == Yes);
        }
        EXPECT_LE(pcm.size() / 2, c.maxFrames);
        // Played: it ends by itself, or never opens.
        WriteFile("damaged.mp3", c.bytes);
        const bool opened = Mci_SendString("open damaged.mp3 alias d", nullptr, 0) == 0;
        if (opened) {
            EXPECT_EQ(Mci_SendString("play d", nullptr, 0), 0u);
            Play(1.3);
            EXPECT_EQ(Answer("status d mode"), "stopped");
        }
        Mci_CloseAll();
    }
}
