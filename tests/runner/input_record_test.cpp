// The program run offscreen with -record for a number of steps writes one
// 3034-byte frame per step, and a run with -playback on that file sees the
// same pressed keys in the same steps, whatever the keyboard does meanwhile.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/exit.h"
#include "engine/input/io_state.h"
#include "engine/os/window.h"
#include "engine/runner/runner.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value.h"
#include "engine/world/descriptor.h"
#include "engine/world/run_commands.h"
#include "tests/support/run_game.h"
#include "tools/lib/archive_writer.h"

namespace {

constexpr int32_t CODE_STEP = 1;
constexpr int32_t STEPS = 12;
// The steps a run makes: more than a pipe's worth of frames for the targets
// that take no recording.
int32_t runSteps = STEPS;

std::string tracePath;
int32_t stepNumber = 0;
// The keys each run types, by step: typed after that step, seen in the next.
int32_t typedKey = 0;

class InputRecordRun : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/input_record_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        tracePath = folder + "/pressed.log";
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string WriteGame()
    {
        ObjectDescription controller = RunGame::Object("obj_controller", {{3, 0, CODE_STEP}});
        RoomDescription room = RunGame::Room("rm_only", {RunGame::Placed(0, 100001, 8, 8)});
        room.width = 64;
        room.height = 48;
        room.speed = 60;
        ArchiveDescription game = RunGame::Game({controller}, {room});
        game.header.windowWidth = 64;
        game.header.windowHeight = 48;
        game.header.optionFlags &= ~0x1u;
        const std::string path = folder + "/game.win";
        EXPECT_TRUE(ArchiveWriter_WriteFile(game, path.c_str()));
        return path;
    }

    // Each step writes the keys pressed in it and types a key of its own
    // (through the window's event queue, as a real key would arrive).
    [[noreturn]] static void Play(const std::string& game, const char* option, const std::string& file, int32_t key,
                                  const char* log = nullptr)
    {
        setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
        // The run's save area (its lock) in the test's folder, beside the game:
        // the child shares the test program's data folder otherwise.
        setenv("XDG_DATA_HOME", std::filesystem::path(game).parent_path().c_str(), 1);
        typedKey = key;
        RunGame::Handlers()[CODE_STEP] = [](CInstance* self, CInstance*) {
            if (std::FILE* out = std::fopen(tracePath.c_str(), "a")) {
                // The seed the game's randomize takes, as a game's first step might.
                if (stepNumber == 0) {
                    RValue seed = Value_Undefined();
                    Code_Function_Entry(Code_Function_Find("randomize"))->entryPoint(seed, self, nullptr, 0, nullptr);
                    std::fprintf(out, "randomize %.0f\n", seed.real);
                }
                std::fprintf(out, "%d:", stepNumber);
                for (int32_t k = 0; k < 256; ++k)
                    if (IO_KeyPressed(k)) std::fprintf(out, " %d", k);
                std::fprintf(out, "\n");
                std::fclose(out);
            }
            if (++stepNumber == runSteps) {
                RunCmd_EndGame();
                return;
            }
            OsEvent event{};
            event.kind = stepNumber % 2 ? OSEV_KEYDOWN : OSEV_KEYUP;
            event.key = typedKey + stepNumber / 4;
            OS_PushEvent(event);
        };
        CompiledGame_SetFill(&RunGame::Fill);
        std::vector<std::string> arguments = {"lawnsiege", "-game", game, "-noerrors", option, file};
        if (log) arguments.insert(arguments.end(), {"-debugoutput", log});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        Runner_Exit(Runner_Main(int(argv.size()), argv.data()));
    }

    static std::string ReadTrace()
    {
        std::ifstream in(tracePath);
        std::stringstream text;
        text << in.rdbuf();
        std::remove(tracePath.c_str());
        return text.str();
    }

    std::string folder;
};

TEST_F(InputRecordRun, RecordThenPlayBack)
{
    const std::string game = WriteGame();
    const std::string recording = folder + "/input.rec";
    EXPECT_EXIT(Play(game, "-record", recording, 65), testing::ExitedWithCode(0), "");
    struct stat info {};
    ASSERT_EQ(stat(recording.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, STEPS * 3034);
    const std::string recorded = ReadTrace();
    EXPECT_NE(recorded.find(" 65"), std::string::npos) << recorded;
    // The program-start seed, not the clock's, so the playback draws the same.
    EXPECT_EQ(recorded.rfind("randomize 0\n", 0), 0u) << recorded;

    // Played back with other keys typed: the recorded keys come out.
    EXPECT_EXIT(Play(game, "-playback", recording, 80), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadTrace(), recorded);
}

// Targets that take no recording, or no name at all: each run says why once
// and plays on with its live input to its end, within a bound (an alarm ends
// a run that blocks), and as a run without the option: randomize seeds from
// the clock.
TEST_F(InputRecordRun, TargetsThatTakeNoRecordingAreSaidAndTheRunGoesOn)
{
    const std::string game = WriteGame();
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = folder + "/no/such/input.rec";
    const struct {
        const char* option;
        std::string target;
        std::string said;
        int32_t steps = 40;  // past a pipe's worth of frames
    } rows[] = {
        {"-record", fifo, "Cannot record input to " + fifo + ": not a regular file"},
        {"-record", "/dev/full", "Cannot record input to /dev/full: not a regular file"},
        {"-record", folder, "Cannot record input to " + folder + ": Is a directory"},
        {"-record", missing, "Cannot record input to " + missing + ": No such file or directory"},
        {"-record", game, "Cannot record input to " + game + ": the running game's data file", 2},
        {"-record", "", "Cannot record input: no file named"},
        {"-playback", "", "Cannot play back input: no file named"},
    };
    const std::string log = folder + "/run.log";
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.option) + " '" + row.target + "'");
        EXPECT_EXIT(
            {
                alarm(120);
                runSteps = row.steps;
                Play(game, row.option, row.target, 65, log.c_str());
            },
            testing::ExitedWithCode(0), "");
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        std::remove(log.c_str());
        const std::string said = text.str();
        const size_t at = said.find(row.said);
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(row.said, at + 1), std::string::npos) << said;
        // Every step ran.
        const std::string steps = ReadTrace();
        EXPECT_NE(steps.find("\n" + std::to_string(row.steps - 1) + ":"), std::string::npos) << steps;
        EXPECT_EQ(steps.rfind("randomize ", 0), 0u) << steps;
        EXPECT_NE(steps.rfind("randomize 0\n", 0), 0u) << steps;
    }
}

}  // namespace
