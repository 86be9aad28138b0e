// Input recording and playback: the frame size and layout, a recording played
// back with the same edges, and files that are short or not recordings.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/window.h"
#include "engine/input/input_record.h"
#include "engine/input/io_state.h"
#include "engine/runtime/value.h"
#include "engine/services/runner_paths.h"
#include "tests/support/test_game.h"

namespace {

struct RecordFile {
    std::string path = "/tmp/lawnsiege_input_" + std::to_string(getpid()) + ".rec";
    ~RecordFile()
    {
        std::remove(path.c_str());
        InputRecording = InputPlayback = false;
    }
    void Use(bool record)
    {
        InputRecording = record;
        InputPlayback = !record;
        char* copy = static_cast<char*>(KW_ALLOC(path.size() + 1));
        std::snprintf(copy, path.size() + 1, "%s", path.c_str());
        KW_FREE(record ? InputRecordPath : InputPlaybackPath);
        (record ? InputRecordPath : InputPlaybackPath) = copy;
    }
    std::vector<uint8_t> Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

// The keys pressed in each step of a run of the script (key downs per step, then all released).
std::vector<std::vector<int>> RunSteps(const std::vector<std::vector<int>>& script)
{
    std::vector<std::vector<int>> pressed;
    for (const auto& keys : script) {
        for (int k : keys) IO_OnKeyDown(k, 0, false);
        IO_Update();
        std::vector<int> seen;
        for (int k = 0; k < 256; ++k)
            if (IO_KeyPressed(k)) seen.push_back(k);
        pressed.push_back(seen);
        for (int k : keys) IO_OnKeyUp(k, 0);
    }
    return pressed;
}

TEST(InputRecord, FrameLayoutOffsets)
{
    KeyMouseState state{};
    state.lastChar = 0x1234;
    state.keyboardString[0] = 'h';
    state.lastKey = 65;
    state.keyDown[65] = 1;
    state.keyPressed[66] = 1;
    state.mouseDown[1][2] = 1;
    state.wheelDown[9] = 1;
    state.mouseX = -2;
    state.mouseY = 0x01020304;
    uint8_t frame[INPUT_FRAME_SIZE];
    InputFrame_Encode(state, frame);
    EXPECT_EQ(frame[0], 0x34);
    EXPECT_EQ(frame[1], 0x12);
    EXPECT_EQ(frame[2], 'h');
    EXPECT_EQ(frame[2052], 65);
    EXPECT_EQ(frame[2060 + 65], 1);
    EXPECT_EQ(frame[2572 + 66], 1);
    EXPECT_EQ(frame[2908 + 1 * 3 + 3 - 1], 1);
    EXPECT_EQ(frame[3008 + 9], 1);
    EXPECT_EQ(frame[3026], 0xFE);
    EXPECT_EQ(frame[3033], 0x01);
    KeyMouseState back{};
    InputFrame_Decode(frame, back);
    uint8_t again[INPUT_FRAME_SIZE];
    InputFrame_Encode(back, again);
    EXPECT_EQ(std::memcmp(frame, again, INPUT_FRAME_SIZE), 0);
}

TEST(InputRecord, RecordingPlaysBackTheSamePressedEdges)
{
    RecordFile file;
    const std::vector<std::vector<int>> script = {{65}, {}, {66, 67}, {65}, {}, {13}, {}};
    file.Use(true);
    IO_Init();
    const auto recorded = RunSteps(script);
    IO_End();
    EXPECT_EQ(file.Bytes().size(), script.size() * INPUT_FRAME_SIZE);

    file.Use(false);
    IO_Init();
    // The real keyboard is not read while playing back.
    const auto played = RunSteps(std::vector<std::vector<int>>(script.size(), std::vector<int>{90}));
    IO_End();
    EXPECT_EQ(played, recorded);
}

// A replay aims where the recorded run aimed: the window mouse the game
// reads comes from the recording, not from the real pointer.
TEST(InputRecord, PlaybackReadsTheRecordedWindowMouse)
{
    RecordFile file;
    const int32_t path[][2] = {{100, 50}, {240, 80}, {-5, 700}};
    auto run = [&](bool record) {
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (const auto& p : path) {
            LiveMouseX = record ? p[0] : 999;
            LiveMouseY = record ? p[1] : 999;
            IO_Update();
            int32_t x = 0, y = 0;
            EXPECT_TRUE(IO_GetWindowMouse(0, &x, &y));
            seen.emplace_back(x, y);
        }
        return seen;
    };
    file.Use(true);
    IO_Init();
    const auto recorded = run(true);
    IO_End();
    ASSERT_EQ(recorded.back(), std::make_pair(-5, 700));
    file.Use(false);
    IO_Init();
    EXPECT_EQ(run(false), recorded);
    IO_End();
    LiveMouseX = LiveMouseY = 0;
}

TEST(InputRecord, ShortOrForeignFilesNeverCrash)
{
    RecordFile file;
    // A frame and a half: the held key of the last frame stays down, edges clear.
    file.Use(true);
    IO_Init();
    RunSteps({{}, {}});
    IO_OnKeyDown(70, 0, false);
    IO_Update();
    IO_End();
    std::vector<uint8_t> bytes = file.Bytes();
    bytes.resize(2 * INPUT_FRAME_SIZE + 2500);  // past keyDown, short of keyReleased
    { std::ofstream(file.path, std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())); }
    file.Use(false);
    IO_Init();
    RunSteps({{}, {}, {}, {}, {}});
    EXPECT_TRUE(IO_KeyDown(70));
    EXPECT_FALSE(IO_KeyPressed(70));
    IO_End();

    // Random bytes as a recording.
    std::vector<uint8_t> noise(INPUT_FRAME_SIZE * 2 + 17);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + 7);
    { std::ofstream(file.path, std::ios::binary).write(reinterpret_cast<char*>(noise.data()), std::streamsize(noise.size())); }
    IO_Init();
    for (int i = 0; i < 4; ++i) {
        IO_Update();
        EXPECT_LE(std::string(IO_GetKeyboardString()).size(), 1024u * 3);
        (void)IO_GetMouseButton(0);
    }
    IO_End();

    // A missing playback file: it is said, and the game keeps its live input.
    std::remove(file.path.c_str());
    IO_Init();
    IO_OnKeyDown(71, 0, false);
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(71));
    IO_End();
}

// The record name comes from the user's command line, not from a script: it
// is opened where the user's shell would find it, even with a save area set
// up, and a name that cannot be opened leaves a run without input, not a crash.
TEST(InputRecord, CommandLineNameIsOpenedRelativeToTheWorkingFolder)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("lawnsiege_record_paths_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    fs::create_directories(root / "data" / "game");
    const fs::path previousFolder = fs::current_path();
    const char* previousXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = previousXdg ? previousXdg : "";
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    Runner_SetSaveAreaPrefix(((root / "data" / "game").string() + "/").c_str());
    fs::current_path(root / "work");

    RecordFile file;
    file.path = "relative.rec";
    file.Use(true);
    IO_Init();
    RunSteps({{65}, {}});
    IO_End();
    EXPECT_EQ(fs::file_size(root / "work" / "relative.rec"), 2 * INPUT_FRAME_SIZE);
    EXPECT_FALSE(fs::exists(root / "data" / "game" / "relative.rec"));

    // Names that cannot be opened: a missing folder (not created) and a folder.
    for (const char* name : {"missing/folder/x.rec", "."}) {
        SCOPED_TRACE(name);
        file.path = name;
        file.Use(true);
        IO_Init();
        RunSteps({{66}});
        IO_End();
        file.Use(false);
        IO_Init();
        IO_OnKeyDown(71, 0, false);
        IO_Update();
        EXPECT_TRUE(IO_KeyDown(71));  // live input stays on
        IO_OnKeyUp(71, 0);
        IO_End();
    }
    EXPECT_FALSE(fs::exists(root / "work" / "missing"));
    file.path = (root / "unused.rec").string();

    fs::current_path(previousFolder);
    Runner_SetSaveAreaPrefix(nullptr);
    if (previousXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    fs::remove_all(root);
}

}  // namespace

TEST(InputRecord, AFileThatCannotBeOpenedIsSaidAndLeavesLiveInputOn)
{
    const std::string folder = "/tmp/lawnsiege_input_dir_" + std::to_string(getpid());
    const std::string fifo = folder + "/fifo";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        bool record;
        std::string path;
        std::string said;
    } cases[] = {
        {false, folder + "/missing.rec", "Cannot play back input from " + folder + "/missing.rec: No such file"},
        {false, folder, "Cannot play back input from " + folder + ": not a readable file"},
        {false, fifo, "Cannot play back input from " + fifo + ": not a readable file"},
        {true, folder, "Cannot record input to " + folder + ": Is a directory"},
        {true, folder + "/no/such/folder.rec", "Cannot record input to " + folder + "/no/such/folder.rec: No such file"},
        // A FIFO nobody reads would block the game once the pipe is full; a
        // device takes nothing.
        {true, fifo, "Cannot record input to " + fifo + ": not a regular file"},
        {true, "/dev/full", "Cannot record input to /dev/full: not a regular file"},
        {true, "", "Cannot record input: no file named"},
        {false, "", "Cannot play back input: no file named"},
    };
    // The process's first snapshot takes over the step state: spend it first.
    IO_Init();
    RunSteps({{}});
    IO_End();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RecordFile file;
        file.path = c.path;
        file.Use(c.record);
        ConsoleCapture console;
        IO_Init();
        EXPECT_FALSE(InputPlaybackActive());
        EXPECT_NE(console.Runner().find(c.said), std::string::npos) << console.Runner();
        EXPECT_NE(console.Runner().find("; live input stays on\n"), std::string::npos);
        // The real keyboard still counts, for more steps than a pipe holds frames.
        for (int step = 0; step < 40; ++step) ASSERT_EQ(RunSteps({{65}}), std::vector<std::vector<int>>{{65}});
        IO_End();
        file.path = folder + "/unused";
    }
    std::filesystem::remove_all(folder);
}

// A file that opens but takes no frame (a file of the system's) ends the
// recording at the first failed write, said once; the game goes on.
TEST(InputRecord, AFailedWriteStopsTheRecordingSaidOnce)
{
    // Only root may open it to write; others are refused at the open (a row above).
    if (geteuid() != 0) GTEST_SKIP() << "/proc/version opens to write only for root";
    IO_Init();
    RunSteps({{}});
    IO_End();
    RecordFile file;
    file.path = "/proc/version";
    file.Use(true);
    ConsoleCapture console;
    IO_Init();
    for (int step = 0; step < 5; ++step) ASSERT_EQ(RunSteps({{65}}), std::vector<std::vector<int>>{{65}});
    IO_End();
    const std::string said = console.Runner();
    const std::string line = "Cannot record input to /proc/version: Input/output error; recording stopped\n";
    const size_t first = said.find(line);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
    file.path = "/tmp/lawnsiege_input_unused_" + std::to_string(getpid());
}
