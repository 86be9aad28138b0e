// Finding the game data: a file named with -game, options.ini beside it, an
// archive carried in the program (made writable), and the failures that end
// the program with exit code 1.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/runner/command_line.h"
#include "engine/services/runner_paths.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/code.h"
#include "engine/world/debug_info.h"
#include "engine/world/game_data.h"
#include "engine/world/room.h"
#include "tests/support/test_game.h"

namespace {

std::string MakeTempDir()
{
    char pattern[] = "/tmp/kwgamedataXXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void SetGamePath(const std::string& path)
{
    KW_FREE(GamePath);
    GamePath = static_cast<char*>(KW_ALLOC(path.size() + 1));
    std::memcpy(GamePath, path.c_str(), path.size() + 1);
}

uint8_t* embeddedArchive = nullptr;
uint32_t embeddedLength = 0;

void FillEmbedded(CompiledGameDescriptor* d)
{
    TestGame_Fill(d);
    d->archive = embeddedArchive;
    d->archiveLength = embeddedLength;
}

class GameDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        directory = MakeTempDir();
        // The first load of a process settles working_directory: start afresh.
        KW_FREE(GameValues.workingDirectory);
        GameValues.workingDirectory = nullptr;
    }
    void TearDown() override
    {
        SleepMargin = 10;
        SleepMarginFromCommandLine = false;
        CompiledGame_SetFill(nullptr);
        TestArchive_Unload();
        KW_FREE(GamePath);
        GamePath = nullptr;
        OrientLandscape = OrientPortrait = 0;
        OptionsDebugRequested = OptionsTraceRequested = false;
        std::string command = "rm -rf " + directory;
        (void)std::system(command.c_str());
    }
    std::string directory;
};

TEST_F(GameDataTest, GameFileWithOptionsIni)
{
    std::vector<uint8_t> bytes = ArchiveWriter_Build(TestArchive_Basic());
    std::string path = directory + "/game.win";
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    WriteFile(directory + "/options.ini",
              "[Windows]\r\nSleepMargin=4\r\n[DEFAULT]\r\nOrientLandscape=True\r\nOrientPortrait=true\r\n"
              "OrientPortraitFlipped = 2\r\nDebug=1\r\n");
    WriteFile(directory + "/game.vtdebug", std::string("FORM\0\0\0\0", 8));
    SetGamePath(path);
    CompiledGame_SetFill(&TestGame_Fill);
    ConsoleCapture console;
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_STREQ(GamePath, path.c_str());
    EXPECT_STREQ(Runner_ProgramDirectory(), directory.c_str());
    EXPECT_EQ((directory + "/options.ini"), OptionsIniPath);
    EXPECT_EQ((directory + "/game.vtdebug"), DebugInfoPath);
    EXPECT_TRUE(DebugInfo_Present());
    EXPECT_EQ(OrientLandscape, 1);
    EXPECT_EQ(OrientPortrait, 0);  // "true" is neither "True" nor "False": its integer value 0
    EXPECT_EQ(OrientPortraitFlipped, 1);
    EXPECT_TRUE(OptionsDebugRequested);
    EXPECT_FALSE(OptionsTraceRequested);
    EXPECT_EQ(SleepMargin, 4);
    EXPECT_EQ(ArchiveLength, bytes.size());
    EXPECT_EQ(std::memcmp(ArchiveBase, bytes.data(), bytes.size()), 0);
    const std::string& trace = console.Trace();
    EXPECT_NE(trace.find("RunnerLoadGame() - " + path + "\n"), std::string::npos);
    EXPECT_NE(trace.find("Checking if INIFile " + directory + "/options.ini Exists\n"), std::string::npos);
    EXPECT_NE(trace.find("Loaded File " + path + "(" + std::to_string(bytes.size()) + ")\n"), std::string::npos);
    // working_directory is the game's folder, announced once.
    const std::string rule(73, '#');
    EXPECT_EQ(console.Runner(), rule + "\n####!!!!$$$$$$ pwd - " + directory + "/\n" + rule + "\n");
    EXPECT_EQ(GameValues.workingDirectory, directory + "/");

    ASSERT_TRUE(Archive_ReadHeader(ArchiveBase, ArchiveLength));
    EXPECT_TRUE(LoadGameData());
    EXPECT_STREQ(Room_GetName(0), "room0");
}

TEST_F(GameDataTest, AssetFilesBesideTheProgramAreFoundFromAnyWorkingFolder)
{
    std::vector<uint8_t> bytes = ArchiveWriter_Build(TestArchive_Basic());
    WriteFile(directory + "/data.win", std::string(bytes.begin(), bytes.end()));
    WriteFile(directory + "/beside.png", "12345");
    WriteFile(directory + "/both.png", "program");
    SetGamePath(directory + "/data.win");
    ASSERT_TRUE(RunnerLoadGame());
    const std::string save = directory + "/save/";
    Runner_SetSaveAreaPrefix(save.c_str());
    // A working folder outside the program's folder.
    char elsewhere[] = "/tmp/kwelsewhereXXXXXX";
    ASSERT_NE(mkdtemp(elsewhere), nullptr);
    ASSERT_EQ(mkdir(save.c_str(), 0755), 0);
    WriteFile(save + "both.png", "save area");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(elsewhere), 0);
    struct Case {
        std::string name;
        const char* expected;  // null: not found
    } cases[] = {
        {"beside.png", "12345"},                      // relative to another working folder
        {directory + "/beside.png", "12345"},         // the program folder's own path
        {"both.png", "save area"},                    // the save area first
        {"missing.png", nullptr},
        {"/no/such/folder/x.png", nullptr},  // outside every folder: refused silently
    };
    ConsoleCapture console;
    for (const Case& c : cases) {
        int32_t size = 0;
        uint8_t* data = Asset_ReadFile(c.name.c_str(), &size);
        if (!c.expected) {
            EXPECT_EQ(data, nullptr) << c.name;
            continue;
        }
        if (!data) {
            ADD_FAILURE() << "not found: " << c.name;
            continue;
        }
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), c.expected) << c.name;
        KW_FREE(data);
    }
    EXPECT_EQ(console.Runner().find("not allowing save"), std::string::npos) << console.Runner();
    ASSERT_EQ(chdir(previous), 0);
    rmdir(elsewhere);
    Runner_SetSaveAreaPrefix(nullptr);
}

TEST_F(GameDataTest, MissingOptionsIniIsOnlyReported)
{
    std::vector<uint8_t> bytes = ArchiveWriter_Build(TestArchive_Basic());
    WriteFile(directory + "/data.win", std::string(bytes.begin(), bytes.end()));
    SetGamePath(directory + "/data.win");
    ConsoleCapture console;
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_NE(console.Runner().find("!!!!No INI File " + directory + "/options.ini\n"), std::string::npos);
    EXPECT_EQ(GameDescriptor, nullptr);  // no compiled game installed
}

TEST_F(GameDataTest, EmbeddedArchiveInReadOnlyMemoryIsMadeWritable)
{
    ArchiveDescription d = TestArchive_Basic();
    d.rooms[0]->instances = {{1, 2, 0, 100001, TEST_CODE_ROOM_CC}};
    std::vector<uint8_t> bytes = ArchiveWriter_Build(d);
    size_t pages = (bytes.size() + 4095) / 4096 * 4096;
    void* memory = mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    std::memcpy(memory, bytes.data(), bytes.size());
    ASSERT_EQ(mprotect(memory, pages, PROT_READ), 0);
    embeddedArchive = static_cast<uint8_t*>(memory);
    embeddedLength = uint32_t(bytes.size());
    CompiledGame_SetFill(&FillEmbedded);
    ConsoleCapture console;
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_EQ(console.Trace().find("RunnerLoadGame() - "), std::string::npos);
    EXPECT_EQ(console.Trace().find("Loaded File"), std::string::npos);
    ASSERT_TRUE(Archive_ReadHeader(ArchiveBase, ArchiveLength));
    // The walk rewrites the placed instance's creation code in place.
    ASSERT_TRUE(LoadGameData());
    const PlacedInstanceRecord* record = Room_Get(0)->placedInstances->records[0];
    EXPECT_TRUE(Archive_ContainsPointer(record));
    EXPECT_EQ(CodeTable_Get(record->creationCode)->index, TEST_CODE_ROOM_CC);
    TestArchive_Unload();
    munmap(memory, pages);
}

TEST_F(GameDataTest, UnusableGameDataEndsTheProgram)
{
    std::string junk = directory + "/junk.win";
    WriteFile(junk, "this is not an archive");
    std::string empty = directory + "/empty.win";
    WriteFile(empty, "");
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {directory + "/missing.win", "Unable to find game!!: " + directory + "/missing.win"},
        {junk, junk + ": FORM length 544434464 does not match the file size 22"},
        {empty, empty + ": the file is empty"},
    };
    for (const Case& c : cases) {
        SetGamePath(c.path);
        EXPECT_EXIT(RunnerLoadGame(), testing::ExitedWithCode(1), c.message) << c.path;
    }
}

// A relative game name not beside the program is mapped into the save area
// when one is known before the data is read (a game started by another names
// it): the file is read there, and one only in the working folder is missing.
// Without a known save area the mapping leaves the name in the working folder.
TEST_F(GameDataTest, ARelativeGameNameIsReadFromTheSaveArea)
{
    std::vector<uint8_t> bytes = ArchiveWriter_Build(TestArchive_Basic());
    const std::string save = directory + "/save/";
    ASSERT_EQ(mkdir(save.c_str(), 0755), 0);
    WriteFile(save + "saved.win", std::string(bytes.begin(), bytes.end()));
    WriteFile(directory + "/working.win", std::string(bytes.begin(), bytes.end()));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    struct Row {
        const char* name;
        bool saveAreaKnown;
        std::string read;  // empty: missing
    };
    const Row rows[] = {
        {"saved.win", true, save + "saved.win"},
        {"working.win", true, ""},
        {"working.win", false, "working.win"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.saveAreaKnown ? " with a save area" : " without one"));
        Runner_SetSaveAreaPrefix(row.saveAreaKnown ? save.c_str() : nullptr);
        KW_FREE(GameValues.workingDirectory);
        GameValues.workingDirectory = nullptr;
        SetGamePath(row.name);
        if (row.read.empty()) {
            EXPECT_EXIT(RunnerLoadGame(), testing::ExitedWithCode(1),
                        "Unable to find game!!: " + save + row.name);
            continue;
        }
        ConsoleCapture console;
        ASSERT_TRUE(RunnerLoadGame());
        EXPECT_EQ(std::string(GamePath), row.read);
        EXPECT_EQ(ArchiveLength, bytes.size());
    }
    Runner_SetSaveAreaPrefix(nullptr);
    ASSERT_EQ(chdir(previous), 0);
}

// No game named, none beside the program and none picked (the chooser is
// cancelled; here no display can show it): the run ends with 1 and no box,
// since nothing named is missing.
TEST_F(GameDataTest, NoGameChosenEndsTheRunWithoutABox)
{
    EXPECT_EXIT(
        {
            // Standard error, where a box's text goes without a display, into
            // a file the exit looks at: a box gives code 2.
            static char logPath[64];
            std::snprintf(logPath, sizeof logPath, "/tmp/kwnogame%d", int(getpid()));
            std::FILE* log = std::fopen(logPath, "w+");
            dup2(fileno(log), 2);
            Runner_SetExitHook([](int) {
                std::fflush(stderr);
                std::FILE* in = std::fopen(logPath, "r");
                char text[4096] = {};
                const size_t n = in ? std::fread(text, 1, sizeof text - 1, in) : 0;
                text[n] = 0;
                std::remove(logPath);
                if (std::strstr(text, "Unable to find game")) _exit(2);
            });
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            HeadlessMode = false;
            KW_FREE(GamePath);
            GamePath = nullptr;
            RunnerLoadGame();
        },
        testing::ExitedWithCode(1), "");
}

TEST_F(GameDataTest, PrepareStepsStopAtTheFirstFailure)
{
    static std::vector<int> ran;
    ran.clear();
    Runner_SetPrepareStep(PREPARE_EXTENSIONS, [] { ran.push_back(0); return 1; });
    Runner_SetPrepareStep(PREPARE_CONSTANTS, [] { ran.push_back(1); return 0; });
    Runner_SetPrepareStep(PREPARE_SOUNDS, [] { ran.push_back(6); return 1; });
    ConsoleCapture console;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Runner_PrepareSteps());
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Failed to define the constants."), std::string::npos);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_EQ(console.Trace(), "Extension_Prepare() \nCode_Constant_Prepare() \n");

    Runner_SetPrepareStep(PREPARE_CONSTANTS, [] { ran.push_back(1); return 1; });
    ran.clear();
    ASSERT_TRUE(TestArchive_Load(TestArchive_Basic()).walk);
    EXPECT_TRUE(Runner_PrepareSteps());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 6}));
    EXPECT_NE(console.Trace().find("Object_Prepare() \nPreparing 1 objects:\n"), std::string::npos);
    EXPECT_NE(console.Trace().find("Sound_Prepare() \nInitGraphics() \nFinished PrepareGame() \n"), std::string::npos);
    for (int step = 0; step < PREPARE_STEP_COUNT; ++step) Runner_SetPrepareStep(PrepareStep(step), nullptr);
}

}  // namespace
