#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/base/timing.h"
#include "engine/physics/physics_world.h"
#include "engine/runner/command_line.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/game_data.h"
#include "tests/support/test_game.h"

namespace {

// Every switch back to its start value, so each case sees only its own line.
void ResetSwitches()
{
    Runner_ParseCommandLine("");
    ScriptTraceEnabled = ErrorDialogsDisabled = SoftwareVertexProcessing = false;
    ManualClearMode = BatchManualClearMode = NetworkDebug = VanillaGraphics = false;
    SleepMarginFromCommandLine = VertexBufferSystemMemory = VertexBufferMethodFromCommandLine = false;
    VertexBufferDynamic = VertexBufferDynamicAtStart = true;
    VertexBufferSystemMemoryAtStart = false;
    CompressTextures = AlternateSyncMethod = DirectInputDisabled = false;
    ExternalCallsDisabled = CommandLineDisablesExternalCalls = false;
    HeadlessMode = false;
    Memory_SuppressOutOfMemoryBox(false);
    Console_SetOutputFile(nullptr);
    Console_SetDebugOutputFile(nullptr);
    SleepMargin = 10;
    ProfileDumpFrames = 0;
    CommandLine_FreeAll();
    KW_FREE(GamePath);
    GamePath = nullptr;
    PhysicsAssertHook = Physics_DefaultAssertHandler;
}

std::string Text(const char* text)
{
    return text ? text : "<null>";
}

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override { ResetSwitches(); }
    void TearDown() override { ResetSwitches(); }

    std::vector<std::string> Parameters()
    {
        std::vector<std::string> list;
        for (int i = 0; i < CommandLine_ParameterCount(); ++i) list.push_back(CommandLine_ParameterAt(i));
        return list;
    }
};

struct OptionCase {
    const char* line;
    std::function<bool()> applied;
};

TEST_F(CommandLineTest, EveryOptionHasItsEffect)
{
    const OptionCase cases[] = {
        {"-debug",
         [] { return DebugMode && DebugOverlayFlags == 2 && PhysicsAssertHook == Physics_AssertHandler; }},
        {"-trace", [] { return ScriptTraceEnabled; }},
        {"-ext", [] { return ExternalLibraryCallsStubbed; }},
        {"-noerrors", [] { return ErrorDialogsDisabled; }},
        {"-oldexec", [] { return CodeExecEnabled == 0; }},
        {"-noaudio", [] { return AudioDisabled; }},
        {"-inawindow", [] { return ArchiveForceWindow; }},
        {"-game /games/a.win", [] { return Text(GamePath) == "/games/a.win"; }},
        {"-exit /games/menu.win", [] { return Text(ReturnGamePath) == "/games/menu.win"; }},
        // Mend: an -exit without its path named a game to return to all the
        // same (an empty one, or the next option).
        {"-exit", [] { return ReturnGamePath == nullptr; }},
        {"-exit -noaudio", [] { return ReturnGamePath == nullptr && !AudioDisabled; }},
        // The memory manager's switch is no option here: the token after it
        // acts as any other does.
        {"-memlog -noaudio", [] { return AudioDisabled; }},
        {"-dir somewhere", [] { return Text(CommandLineDirectory) == "somewhere"; }},
        {"-record input.rec", [] { return InputRecording && Text(InputRecordPath) == "input.rec"; }},
        {"-steam", [] { return ExternalCallsDisabled; }},
        {"-software", [] { return SoftwareVertexProcessing; }},
        {"-intel", [] { return ManualClearMode && BatchManualClearMode; }},
        {"-audiodebug", [] { return DebugOverlayFlags == 0x10; }},
        {"-networkdebug", [] { return NetworkDebug; }},
        {"-vanillaGFX", [] { return VanillaGraphics; }},
        {"-playback input.rec", [] { return InputPlayback && Text(InputPlaybackPath) == "input.rec"; }},
        {"-output game.log", [] { return Text(Console_OutputFile()) == "game.log"; }},
        {"-debugoutput runner.log", [] { return Text(Console_DebugOutputFile()) == "runner.log"; }},
        {"-headless", [] { return HeadlessMode; }},
        {"-profiledump prof.txt 120", [] { return Text(ProfileDumpPath) == "prof.txt" && ProfileDumpFrames == 120; }},
        {"rorazadi://abc/", [] { return Text(LaunchArguments) == "abc"; }},
        {"rorazadi:xyz", [] { return Text(LaunchArguments) == "xyz"; }},
        {"-sleepmargin 15", [] { return SleepMargin == 15 && SleepMarginFromCommandLine; }},
        {"-sleepmargin x", [] { return SleepMargin == 0 && SleepMarginFromCommandLine; }},
        {"-sleepmargin -3ms", [] { return SleepMargin == -3; }},
        {"-multivb", [] { return !VertexBufferDynamic && !VertexBufferSystemMemory && VertexBufferMethodFromCommandLine; }},
        {"-novb", [] { return VertexBufferSystemMemory && VertexBufferMethodFromCommandLine; }},
        {"-compresstextures", [] { return CompressTextures; }},
        {"-manualvsync", [] { return AlternateSyncMethod; }},
        {"-nodirectinput", [] { return DirectInputDisabled; }},
    };
    for (const OptionCase& c : cases) {
        ResetSwitches();
        Runner_ParseCommandLine(c.line);
        EXPECT_TRUE(c.applied()) << c.line;
    }
}

TEST_F(CommandLineTest, OptionsMatchExactlyAndCaseSensitively)
{
    ConsoleCapture console;
    Runner_ParseCommandLine("-Headless -noaudiox -vanillagfx -game");
    EXPECT_FALSE(HeadlessMode);
    EXPECT_FALSE(AudioDisabled);
    EXPECT_FALSE(VanillaGraphics);
    // Unknown options are recorded, nothing more; an argument missing at the
    // end of the line is empty. Neither is said.
    EXPECT_EQ(Text(GamePath), "");
    EXPECT_EQ(console.Runner(), "");
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"-Headless", "-noaudiox", "-vanillagfx", "-game", ""}));
}

TEST_F(CommandLineTest, QuotesGroupBlanksAndAreDropped)
{
    Runner_ParseCommandLine("/opt/game/lawnsiege  -game \"/home/me/My Games/a.win\"\t-debug");
    EXPECT_EQ(Text(GamePath), "/home/me/My Games/a.win");
    // A game path known by then: -debug is ignored.
    EXPECT_FALSE(DebugMode);
    EXPECT_EQ(Parameters(),
              (std::vector<std::string>{"/opt/game/lawnsiege", "-game", "/home/me/My Games/a.win", "-debug"}));

    ResetSwitches();
    Runner_ParseCommandLine("-debug -game a.win");
    EXPECT_TRUE(DebugMode);
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"-debug", "-game", "a.win"}));
}

TEST_F(CommandLineTest, DataFileBesideTheProgramTurnsDebugOff)
{
    GamePath = static_cast<char*>(KW_ALLOC(32));
    std::snprintf(GamePath, 32, "/opt/game/data.win");
    Runner_ParseCommandLine("-debug");
    EXPECT_FALSE(DebugMode);
    EXPECT_EQ(DebugOverlayFlags, 0u);
    EXPECT_EQ(PhysicsAssertHook, Physics_DefaultAssertHandler);
}

TEST_F(CommandLineTest, EveryParseResetsTheResettableSwitchesOnly)
{
    Runner_ParseCommandLine("-debug -oldexec -noaudio -inawindow -record r -playback p -ext -headless -noerrors");
    ASSERT_TRUE(DebugMode && CodeExecEnabled == 0 && AudioDisabled && HeadlessMode);
    Runner_ParseCommandLine("-game other.win");
    EXPECT_FALSE(DebugMode);
    EXPECT_EQ(DebugOverlayFlags, 0u);
    EXPECT_EQ(CodeExecEnabled, 1);
    EXPECT_FALSE(AudioDisabled);
    EXPECT_FALSE(ArchiveForceWindow);
    EXPECT_FALSE(InputRecording);
    EXPECT_FALSE(InputPlayback);
    EXPECT_FALSE(ExternalLibraryCallsStubbed);
    // Switches that are only ever set stay set.
    EXPECT_TRUE(HeadlessMode);
    EXPECT_TRUE(ErrorDialogsDisabled);
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"-game", "other.win"}));
}

TEST_F(CommandLineTest, LaunchArgumentAndMemoryLogTokens)
{
    const struct {
        const char* line;
        const char* launch;
    } cases[] = {
        {"rorazadi://abc/", "abc"},
        {"rorazadi://a/b/", "a/b"},
        {"rorazadi:plain", "plain"},
        {"rorazadi://", ""},
        {"rorazadi://x rorazadi://y", "y"},  // a later one replaces the earlier
    };
    for (const auto& c : cases) {
        ResetSwitches();
        Runner_ParseCommandLine(c.line);
        EXPECT_EQ(Text(LaunchArguments), c.launch) << c.line;
    }
    // The memory log's switch and its path are parameters, and say nothing.
    ConsoleCapture console;
    Runner_ParseCommandLine("-memlog trace.bin -headless");
    EXPECT_TRUE(HeadlessMode);
    EXPECT_EQ(console.Runner(), "");
}

TEST_F(CommandLineTest, JoinedArgumentsParseBackToTheSameTokens)
{
    const char* argv[] = {"/usr/games/lawnsiege", "-game", "/tmp/with blank/a.win", "", "-output", "log\tfile"};
    char* line = CommandLine_Join(6, argv);
    Runner_ParseCommandLine(line);
    KW_FREE(line);
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"/usr/games/lawnsiege", "-game", "/tmp/with blank/a.win", "",
                                                      "-output", "log\tfile"}));
    EXPECT_EQ(Text(GamePath), "/tmp/with blank/a.win");

    // Quotes and backslashes, alone, together, at the ends, with and without
    // blanks: every argument comes back as it was.
    const std::vector<std::string> awkward = {
        "a\"b", "\"", "\"\"", "a b\"", "\\", "a\\", "a b\\", "C:\\dir\\", "\\\"", "a\\\\\"b c",
        "\\\\server\\share", "\" \"", "end\\ ", "-\"",
    };
    for (const std::string& argument : awkward) {
        ResetSwitches();
        const char* pair[] = {"-game", argument.c_str()};
        char* joined = CommandLine_Join(2, pair);
        Runner_ParseCommandLine(joined);
        EXPECT_EQ(Text(GamePath), argument) << "joined: " << joined;
        EXPECT_EQ(Parameters(), (std::vector<std::string>{"-game", argument})) << "joined: " << joined;
        KW_FREE(joined);
    }

    // A quote in the game's name does not swallow the options after it.
    ResetSwitches();
    const char* quoted[] = {"lawnsiege", "-game", "a\"b", "-noaudio", "-headless"};
    line = CommandLine_Join(5, quoted);
    Runner_ParseCommandLine(line);
    KW_FREE(line);
    EXPECT_EQ(Text(GamePath), "a\"b");
    EXPECT_TRUE(AudioDisabled);
    EXPECT_TRUE(HeadlessMode);
}

// Backslashes are plain characters except before a quote.
TEST_F(CommandLineTest, BackslashesEscapeOnlyQuotes)
{
    Runner_ParseCommandLine(R"(-game C:\games\a.win x\"y "p\\" \\\"q "r s\\\\")");
    EXPECT_EQ(Parameters(), (std::vector<std::string>{"-game", R"(C:\games\a.win)", R"(x"y)", R"(p\)", R"(\"q)",
                                                      R"(r s\\)"}));
}

TEST_F(CommandLineTest, LongTokensAreKeptWhole)
{
    std::string path(6000, 'p');
    Runner_ParseCommandLine(("-game " + path).c_str());
    EXPECT_EQ(Text(GamePath), path);
}

// Out of memory as the command line leaves it: -headless takes the box away,
// never the line on standard output (routed to the pipe the test reads).
TEST(CommandLineDeathTest, OutOfMemoryPrintsItsLineWithOrWithoutHeadless)
{
    using testing::AllOf;
    using testing::HasSubstr;
    using testing::Not;
    const struct {
        const char* line;
        testing::Matcher<const std::string&> output;
    } cases[] = {
        {"-noerrors", AllOf(HasSubstr("Out of Memory!"), HasSubstr("Out of Memory allocating 123 bytes\n"))},
        {"-headless", AllOf(Not(HasSubstr("Out of Memory!")), HasSubstr("Out of Memory allocating 123 bytes\n"))},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                setenv("LAWNSIEGE_OFFSCREEN", "1", 1);  // the box's text on standard error
                Runner_ParseCommandLine(c.line);
                dup2(STDERR_FILENO, STDOUT_FILENO);
                Memory_OutOfMemory(123);
            },
            testing::ExitedWithCode(255), c.output)
            << c.line;
    }
}

TEST_F(CommandLineTest, NullLineOnlyResets)
{
    Runner_ParseCommandLine("-oldexec one two");
    Runner_ParseCommandLine(nullptr);
    EXPECT_EQ(CodeExecEnabled, 1);
    EXPECT_EQ(CommandLine_ParameterCount(), 3);
}

}  // namespace
