#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/console.h"
#include "engine/base/out_of_memory.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two fresh log files; the output settings are put back afterwards.
class ConsoleTest : public testing::Test {
protected:
    void SetUp() override
    {
        outputPath = MakeTempFile();
        debugOutputPath = MakeTempFile();
        HeadlessMode = false;
        ConsoleLayersMode = false;
    }
    void TearDown() override
    {
        Console_SetOutputFile(nullptr);
        Console_SetDebugOutputFile(nullptr);
        HeadlessMode = false;
        ConsoleLayersMode = false;
        std::remove(outputPath.c_str());
        std::remove(debugOutputPath.c_str());
    }

    static std::string MakeTempFile()
    {
        char name[] = "/tmp/console_test_XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return name;
    }

    std::string outputPath;
    std::string debugOutputPath;
};

TEST_F(ConsoleTest, OutputFileTakesOnlyTheGameConsole)
{
    Console_SetOutputFile(outputPath.c_str());
    testing::internal::CaptureStdout();
    GameConsole->Print("game %d\n", 1);
    RunnerConsole->Print("engine warning\n");
    TraceConsole->Print("Get Resolution\n");
    GameConsole->Print("game %d\n", 2);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(ReadFile(outputPath), "game 1\ngame 2\n");
    EXPECT_EQ(ReadFile(debugOutputPath), "");
    EXPECT_EQ(out, "game 1\nengine warning\ngame 2\n");  // the trace is discarded
}

TEST_F(ConsoleTest, DebugOutputTakesTheRunnerAndSwitchesTheTraceOn)
{
    Console_SetDebugOutputFile(debugOutputPath.c_str());
    testing::internal::CaptureStdout();
    TraceConsole->Print("Process Chunk: %s   %d\n", "GEN8", 120);
    RunnerConsole->Print("engine warning\n");
    GameConsole->Print("game text\n");
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(ReadFile(debugOutputPath), "Process Chunk: GEN8   120\nengine warning\n");
    EXPECT_EQ(out, "Process Chunk: GEN8   120\nengine warning\ngame text\n");

    Console_SetDebugOutputFile(nullptr);
    testing::internal::CaptureStdout();
    TraceConsole->Print("discarded again\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ConsoleTest, HeadlessWritesOnlyTheLogFiles)
{
    Console_SetOutputFile(outputPath.c_str());
    Console_SetDebugOutputFile(debugOutputPath.c_str());
    HeadlessMode = true;
    testing::internal::CaptureStdout();
    GameConsole->Print("to the output file\n");
    RunnerConsole->Print("to the debug file\n");
    TraceConsole->Print("trace line\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ReadFile(outputPath), "to the output file\n");
    EXPECT_EQ(ReadFile(debugOutputPath), "to the debug file\ntrace line\n");
}

TEST_F(ConsoleTest, LogFilesCutLongMessagesStandardOutputDoesNot)
{
    Console_SetOutputFile(outputPath.c_str());
    std::string longText(5000, 'z');
    testing::internal::CaptureStdout();
    GameConsole->Print("%s", longText.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), longText);
    EXPECT_EQ(ReadFile(outputPath), std::string(4095, 'z'));
}

TEST_F(ConsoleTest, PercentSignsReachTheLogUnchanged)
{
    Console_SetOutputFile(outputPath.c_str());
    testing::internal::CaptureStdout();
    GameConsole->Print("%s", "100% done %d %s\n");
    GameConsole->Print("50%% left\n");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadFile(outputPath), "100% done %d %s\n50% left\n");
}

TEST_F(ConsoleTest, LayersModePrintsWholeLines)
{
    ConsoleLayersMode = true;
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"a\r\nb\n\rc", "a\nb\nc\n"},
        {"ends with a line end\n", "ends with a line end\n"},
        {"lone\rcarriage return", "lone\rcarriage return\n"},
        {"", "\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        RunnerConsole->Print("%s", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.text;
    }
}

// Held (while the save folder the files may lie in is not yet claimed), the
// log files' text waits in memory: released, each file gets all of it in its
// order and goes on; refused, a file gets none of it and nothing more, while
// the trace still prints. Both options naming one file, it gets their text in
// the order it was printed (the mend: the held debug output came first, the
// output's held lines after all of it). A file answered for alone (one
// outside the data folder, as soon as the game's file is known) is written
// from then on while the other stays held.
TEST_F(ConsoleTest, HeldLogFilesAreWrittenWhenReleasedAndNotWhenRefused)
{
    const struct {
        const char* what;
        bool refused;
        bool oneFile;
        const char* debugOutput;  // what the -debugoutput file holds at the end
        const char* output;
        bool alone = false;  // the debug output answered for alone
    } rows[] = {
        {"released", false, false, "kept\nGet Resolution\nengine 1\nInit Graphics\n", "kept\ngame 1\ngame 2\n"},
        {"refused", true, false, "kept\n", "kept\ngame 1\ngame 2\n"},
        {"one file for both", false, true, "kept\nGet Resolution\ngame 1\nengine 1\nInit Graphics\ngame 2\n",
         "kept\nGet Resolution\ngame 1\nengine 1\nInit Graphics\ngame 2\n"},
        {"the debug output alone", false, false, "kept\nGet Resolution\nengine 1\nInit Graphics\n", "kept\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string output = row.oneFile ? debugOutputPath : outputPath;
        std::ofstream(debugOutputPath, std::ios::trunc) << "kept\n";
        std::ofstream(outputPath, std::ios::trunc) << "kept\n";
        Console_SetDebugOutputFile(debugOutputPath.c_str());
        Console_SetOutputFile(output.c_str());
        Console_HoldLogFiles();
        testing::internal::CaptureStdout();
        TraceConsole->Print("Get Resolution\n");
        GameConsole->Print("game %d\n", 1);
        RunnerConsole->Print("engine %d\n", 1);
        EXPECT_EQ(ReadFile(debugOutputPath), "kept\n");
        EXPECT_EQ(ReadFile(output), "kept\n");
        if (row.alone)
            Console_ReleaseLogFile(CONSOLE_DEBUG_OUTPUT, true);
        else
            Console_ReleaseLogFiles(!row.refused, true);
        TraceConsole->Print("Init Graphics\n");
        GameConsole->Print("game %d\n", 2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Get Resolution\ngame 1\nengine 1\nInit Graphics\ngame 2\n");
        EXPECT_EQ(ReadFile(debugOutputPath), row.debugOutput);
        EXPECT_EQ(ReadFile(output), row.output);
        EXPECT_EQ(Console_LogFileHeld(CONSOLE_OUTPUT), row.alone);
        Console_ReleaseLogFiles(false, false);
    }
}

// A lack of memory leaves at once, and cannot ask the guard: it writes the
// held text of the files the guard lets be written as things stand, and
// nothing of the others (the mend: it dropped all of it).
TEST_F(ConsoleTest, ALackOfMemoryWritesTheHeldTextWhereTheGuardLetsIt)
{
    const struct {
        const char* what;
        bool writable;
        const char* debugOutput;
    } rows[] = {
        {"writable", true, "kept\nGet Resolution\nengine 1\n"},
        {"not writable", false, "kept\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::ofstream(debugOutputPath, std::ios::trunc) << "kept\n";
        EXPECT_EXIT(
            {
                Console_SetDebugOutputFile(debugOutputPath.c_str());
                Console_HoldLogFiles();
                TraceConsole->Print("Get Resolution\n");
                RunnerConsole->Print("engine %d\n", 1);
                Console_SetWritableAtOnce(CONSOLE_DEBUG_OUTPUT, row.writable);
                Memory_SuppressOutOfMemoryBox(true);
                Memory_OutOfMemory(64);
            },
            testing::ExitedWithCode(255), "");
        EXPECT_EQ(ReadFile(debugOutputPath), row.debugOutput);
    }
}

TEST_F(ConsoleTest, NullFormatAndUnopenableLogPrintWhatTheyCan)
{
    Console_SetOutputFile("/nonexistent-folder/log.txt");
    testing::internal::CaptureStdout();
    GameConsole->Print(nullptr);
    GameConsole->Print("still printed\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still printed\n");
}

TEST(ConsoleObjects, InterfaceQueryAnswersTrueAndDummyIsSilent)
{
    DummyConsole dummy;
    TConsole console(0);
    EXPECT_TRUE(dummy.Query(0, 0));
    EXPECT_TRUE(console.Query(1, 2));
    testing::internal::CaptureStdout();
    dummy.Print("nothing %d\n", 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
