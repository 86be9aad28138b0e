#include <gtest/gtest.h>

#include <AL/al.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/options.h"
#include "engine/assets/texture.h"
#include "engine/audio/mci_audio.h"
#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/base/launch_switches.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/base/timing.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/device/null/null_device.h"
#include "engine/graphics/display.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/vertex_format.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/input/virtual_buttons.h"
#include "engine/os/process.h"
#include "engine/os/window.h"
#include "engine/runner/command_line.h"
#include "engine/runner/global_tables.h"
#include "engine/runner/run_loop.h"
#include "engine/runner/runner.h"
#include "engine/runner/runner_graphics.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/runtime/value.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/ds_value.h"
#include "engine/services/runner_paths.h"
#include "engine/services/save_area_guard.h"
#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/debug_info.h"
#include "engine/world/descriptor.h"
#include "engine/world/game_data.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "engine/world/run_state.h"
#include "engine/world/variable_access.h"
#include "tests/support/address_space.h"
#include "tests/support/child_environment.h"
#include "tests/support/error_capture.h"
#include "tests/support/fresh_death_test_child.h"
#include "tests/support/own_display.h"
#include "tests/support/test_game.h"
#include "engine/world/game_step.h"
#include "game/kwl/function_table.h"
#include "tools/lib/archive_audio.h"
#include "tools/lib/archive_resources.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// What the test game's Create event does in a run of the program entry.
void (*createAction)() = nullptr;

void ActingCreate(CInstance*, CInstance*)
{
    if (createAction) createAction();
}

// What its Step event does, when set.
void (*stepAction)() = nullptr;
// The instance whose Step event runs it.
CInstance* actingSelf = nullptr;

void ActingStep(CInstance* self, CInstance*)
{
    actingSelf = self;
    if (stepAction) stepAction();
}

// Whether the room creation code's entry has no function, so that the code
// runs the archive's bytecode for it.
bool roomCodeFromBytecode = false;

// The test game with its Create event doing createAction (and its Step event
// stepAction, when set).
// What the game's fill does first, when set (before the game's file is known).
void (*fillAction)() = nullptr;

void FillActingGame(CompiledGameDescriptor* descriptor)
{
    static CompiledFunctionEntry table[TEST_CODE_COUNT];
    if (fillAction) fillAction();
    TestGame_Fill(descriptor);
    for (int i = 0; i < TEST_CODE_COUNT; ++i) table[i] = descriptor->scriptTable[i];
    table[TEST_CODE_CREATE].function = reinterpret_cast<void*>(&ActingCreate);
    if (stepAction) table[TEST_CODE_STEP].function = reinterpret_cast<void*>(&ActingStep);
    if (roomCodeFromBytecode) table[TEST_CODE_ROOM_CC].function = nullptr;
    descriptor->scriptTable = table;
}

// A run's save area (its lock, its high scores) in the test's folder, the
// working folder of the tests below: a death test's child shares the test
// program's data folder otherwise, and leaves them there.
void DataFolderInTheWorkingFolder()
{
    setenv("XDG_DATA_HOME", (std::filesystem::current_path() / "data").c_str(), 1);
}

// A scratch folder that is also the working folder while the test runs (the
// start-up moves at-sign files of the working folder).
class StartUpTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/startup_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        previousFolder = previous;
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(previousFolder.c_str()), 0);
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The test game with a small window: the recording device keeps a back
    // buffer of the window's size.
    static ArchiveDescription SmallGame()
    {
        ArchiveDescription description = TestArchive_Basic();
        description.header.windowWidth = 64;
        description.header.windowHeight = 48;
        description.header.optionFlags &= ~0x1u;  // windowed: full screen takes the desktop's size
        // One obj_a in the room: its Create event runs at the first room's entry.
        PlacedInstanceDescription placed;
        placed.x = 8;
        placed.y = 8;
        placed.objectIndex = 0;
        placed.id = 100001;
        description.rooms[0]->instances.push_back(placed);
        return description;
    }

    // The built program as "lawnsiege" in the folder `program`, as a user
    // keeps it (a link where the file system allows one, else a copy).
    static void PlaceProgram(const std::string& program)
    {
        if (link(KW_PROGRAM, (program + "/lawnsiege").c_str()) == 0) return;
        std::filesystem::copy_file(KW_PROGRAM, program + "/lawnsiege");
        ASSERT_EQ(chmod((program + "/lawnsiege").c_str(), 0755), 0);
    }

    std::string WriteArchive(const ArchiveDescription& description, const char* name = "game.win")
    {
        std::string path = folder + "/" + name;
        EXPECT_TRUE(ArchiveWriter_WriteFile(description, path.c_str()));
        return path;
    }

    // Runs the program entry as the executable would, with the test game's
    // compiled functions, and leaves through the runner's exit. Runs in the
    // death test's child, so the process state of this test stays clean.
    [[noreturn]] static void RunProgram(std::vector<std::string> arguments, int (*check)() = nullptr)
    {
        // Start-up makes a window and a device: the recording device will do.
        Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
        RunGame(std::move(arguments), check);
    }
    // As RunProgram, with the graphics platform the test installed. The
    // first instance's Create event does createAction; without one it ends
    // the game, so the main loop ends after its first frame.
    [[noreturn]] static void RunGame(std::vector<std::string> arguments, int (*check)() = nullptr)
    {
        DataFolderInTheWorkingFolder();
        if (!createAction) createAction = Game_End;
        // The icons are the start-up's to install, as in a fresh process.
        OS_SetIconLoader(nullptr);
        CompiledGame_SetFill(FillActingGame);
        for (const char* name : {"x", "y", "room_speed", "argument0"})
            if (BuiltinVariable_Find(name) < 0) BuiltinVariable_Register(name, nullptr, nullptr);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        // The test game never ends by itself: its first step ends it.
        Run_Services.platformStep = [] { RunCmd_EndGame(); };
        int code = Runner_Main(int(argv.size()), argv.data());
        if (code == 0 && check) code = check();
        Runner_Exit(code);
    }

    std::string folder;
    std::string previousFolder;
};

TEST_F(StartUpTest, AGoodArchiveStartsRunsAndShutsDownInOrder)
{
    const std::string archive = WriteArchive(SmallGame());
    const std::string trace = folder + "/trace.log";
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", archive, "-output", folder + "/game.log", "-debugoutput", trace},
                           [] {
                               // Everything of the run is released again.
                               if (Code_Function_Count() != 0 || Room_Count() != 0 || ArchiveBase != nullptr ||
                                   Constants.count != 0 || CaptionLives != nullptr || GlobalTables_Ready())
                                   return 99;
                               return 0;
                           }),
                testing::ExitedWithCode(0), "");

    const std::string text = ReadFile(trace);
    const char* const steps[] = {
        "***************************************\nLawnsiege Runner v1.0(999)[r32908]\n"
        "***************************************\n",
        "RunnerLoadGame: ",
        "Get Resolution\n",
        // Loading the high scores names the save area on the trace.
        "InitKWLFunctions\nHighScore..",
        "Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle.."
        "Misc..DS..Sound..Physics..Gamepad..Buffers..Networking..Shaders..Vantoo..Fini\n",
        // The window is made with the program's own icon: no line says it has none.
        "Create Window\nAdjustWindowRectEx\nRegisterClassEx\nCreateWindowEx\n",
        "Init Graphics\n",
        "GR_D3D_Init()\n",
        "Background_InitTextures()\n",
        "Sprite_InitTextures()\n",
        "Font_InitTextures()\n",
        "IO Init\n",
        "Process Messages\n",
        "Splash!\n",
        "Start Frame\n",
        "Part Create Textures\n",
        "Debug Init Remote Interface\n",
        "VM Init\n",
        "Create Score Form\n",
        "Create Load Form\n",
        "Create Error Form\n",
        "Do The Work\n",
        "LoadGameData()\n",
        "PrepareGame()\n",
        "Extension_Prepare() \n",
        "Finished PrepareGame() \n",
        "Run_Start\n",
    };
    size_t at = 0;
    for (const char* step : steps) {
        size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << text;
        at = found + std::strlen(step);
    }
}

// The container is known by its length word: an archive whose first four
// bytes are not the tag FORM starts and runs as it would with them.
TEST_F(StartUpTest, AnArchiveStartsWhateverItsFirstFourBytes)
{
    std::vector<uint8_t> bytes = ArchiveWriter_Build(SmallGame());
    std::memcpy(bytes.data(), "RIFF", 4);
    const std::string archive = folder + "/riff.win", trace = folder + "/trace.log";
    {
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", archive, "-headless", "-debugoutput", trace}),
                testing::ExitedWithCode(0), "");
    const std::string text = ReadFile(trace);
    EXPECT_NE(text.find("Process Chunk: GEN8"), std::string::npos) << text;
    EXPECT_NE(text.find("Run_Start\n"), std::string::npos) << text;
}

// A close asked for (SIGTERM; SIGHUP, its terminal closed) while the game is
// starting ends the run there, through its normal shutdown and with code 0,
// as a close from the window would: while the game is being read (before any
// window), and between the preparation steps. The later stages never run.
int closingSignal = SIGTERM;

void FillClosingGame(CompiledGameDescriptor* descriptor)
{
    raise(closingSignal);
    FillActingGame(descriptor);
}

int CloseWhilePreparing()
{
    raise(closingSignal);
    return 1;
}

// The program entry on the archive, with the close asked for while the game
// is read (or else between the preparation steps).
[[noreturn]] void RunClosing(const std::string& archive, const std::string& trace, bool whileReading, int signal)
{
    createAction = Game_End;
    closingSignal = signal;
    // As a terminal starts it, whatever this test program was started with,
    // from a process that caught the close signals before (an earlier run of
    // the program entry): they are caught again, SIGHUP put back to its
    // default since among them.
    OS_CatchCloseSignals();
    ::signal(SIGHUP, SIG_DFL);
    DataFolderInTheWorkingFolder();
    if (!whileReading) Runner_SetPrepareStep(PREPARE_ROOMS, CloseWhilePreparing);
    Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
    for (const char* name : {"x", "y", "room_speed", "argument0"})
        if (BuiltinVariable_Find(name) < 0) BuiltinVariable_Register(name, nullptr, nullptr);
    CompiledGame_SetFill(whileReading ? FillClosingGame : FillActingGame);
    std::vector<std::string> arguments = {"lawnsiege", "-game", archive, "-debugoutput", trace};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    Runner_Exit(Runner_Main(int(argv.size()), argv.data()));
}

TEST_F(StartUpTest, ACloseWhileStartingEndsTheRunCleanlyThere)
{
    const std::string archive = WriteArchive(SmallGame());
    const std::string trace = folder + "/trace.log";
    const struct {
        const char* when;
        bool whileReading;
        const char* seen;
        const char* notSeen;
        int signal = SIGTERM;
    } rows[] = {
        {"while the game is read", true, "RunnerLoadGame: ", "Get Resolution\n"},
        {"between preparation steps", false, "Room_Prepare() \n", "Sound_Prepare() \n"},
        // The mend: SIGHUP was not caught, and ended the process on the spot.
        {"while the game is read, its terminal closed", true, "RunnerLoadGame: ", "Get Resolution\n", SIGHUP},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        EXPECT_EXIT(RunClosing(archive, trace, row.whileReading, row.signal), testing::ExitedWithCode(0), "");
        const std::string text = ReadFile(trace);
        std::remove(trace.c_str());
        EXPECT_NE(text.find(row.seen), std::string::npos) << text;
        EXPECT_EQ(text.find(row.notSeen), std::string::npos) << text;
        EXPECT_EQ(text.find("Run_Start\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Closed during start-up\n"), std::string::npos) << text;
    }
}

// A huge file is judged by its first bytes before it is read: 2 GiB (sparse)
// whose length word (after a FORM tag or any other four bytes) is not the
// file's ends the start with the archive's message in a run whose address
// space could not even hold the file (outside AddressSanitizer, which
// reserves its own).
TEST_F(StartUpTest, AHugeFileThatIsNoArchiveIsRefusedBeforeItIsRead)
{
    const struct {
        const char* start;
        std::string said;
    } rows[] = {
        {"JUNKJUNK", "FORM length 1263424842 does not match the file size 2147483648 \\(expected 2147483640\\)"},
        {"FORM\x10\0\0\0", "FORM length 16 does not match the file size 2147483648 \\(expected 2147483640\\)"},
    };
    const std::string huge = folder + "/huge.win";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        {
            std::ofstream out(huge, std::ios::binary | std::ios::trunc);
            out.write(row.start, 8);
        }
        ASSERT_EQ(truncate(huge.c_str(), off_t(2) << 30), 0);
        EXPECT_EXIT(
            {
#ifndef KW_TEST_UNDER_ASAN
                LimitAddressSpaceToOneGiBMore();
#endif
                RunProgram({"lawnsiege", "-game", huge, "-headless"});
            },
            testing::ExitedWithCode(1), row.said);
    }
    std::remove(huge.c_str());
}

// options.ini is read to its length, as the INI service reads any file: a
// zero byte in a comment is text like any other, and the Windows switches
// and the virtual buttons after it count; a file that gives fewer bytes than
// its size (a kernel file: its size a page, its text a few bytes) is read for
// what it gives, not reported missing.
bool optionsAsWanted = false;

void CheckOptions()
{
    optionsAsWanted = SleepMargin == 4 && VirtualButtons && (VirtualButtons[0].flags & VB_IN_USE) &&
                      VirtualButtons[0].x == 7 && VirtualButtons[0].w == 3;
    Game_End();
}

TEST_F(StartUpTest, OptionsIniIsReadToItsLength)
{
    const std::string archive = WriteArchive(SmallGame());
    const std::string options = folder + "/options.ini";
    {
        const char text[] = "; written by a tool\0 and a zero byte\r\n[Windows]\r\nSleepMargin=4\r\n"
                            "[IO_VIRTUAL_BUTTONS]\r\nNUM_BUTTONS=1\r\n[IO_BUTTON_0]\r\nX=7\r\nY=2\r\nW=3\r\nH=4\r\n";
        std::ofstream(options, std::ios::binary).write(text, sizeof text - 1);
    }
    EXPECT_EXIT(
        {
            createAction = CheckOptions;
            RunProgram({"lawnsiege", "-game", archive, "-output", folder + "/game.log"},
                       [] { return optionsAsWanted ? 0 : 99; });
        },
        testing::ExitedWithCode(0), "");

    const char* kernelFile = "/sys/devices/system/cpu/online";
    struct stat st;
    const std::string given = ReadFile(kernelFile);
    if (stat(kernelFile, &st) != 0 || given.empty() || st.st_size <= off_t(given.size()))
        GTEST_SKIP() << kernelFile << " is not a file that reads shorter than its size here";
    std::remove(options.c_str());
    ASSERT_EQ(symlink(kernelFile, options.c_str()), 0);
    const std::string trace = folder + "/trace.log";
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", archive, "-debugoutput", trace}), testing::ExitedWithCode(0), "");
    const std::string said = ReadFile(trace);
    EXPECT_NE(said.find("Checking if INIFile " + options + " Exists\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("!!!!No INI File"), std::string::npos) << said;
}

// The debug-information file beside the game is read whole when its length
// is its FORM length + 8, also past 2 GiB (here one code's line table, then a
// chunk that is a hole up to the file's length); any other file is kept
// without being read, so a huge one costs nothing: 2.5 GiB whose FORM length
// is not the file's, and 4 GiB and more, whose low 32 bits alone would match,
// are started with in a run whose address space could not hold them.
bool debugLinesWanted = false;
bool debugInfoAsWanted = false;

void CheckDebugInfo()
{
    DebugLineTable table = {};
    const bool lines = DebugInfo_CodeLines(0, &table) && table.count == 1 && table.pairs[0].sourcePosition == 5;
    debugInfoAsWanted = DebugInfo_Present() && lines == debugLinesWanted;
    Game_End();
}

TEST_F(StartUpTest, TheDebugInformationFileIsReadWhenItsLengthIsItsFormLength)
{
    const struct {
        const char* what;
        uint64_t length;
        uint32_t formLength;  // 0: the length's own, less 8
        bool lines;
        bool limited;  // started in an address space that cannot hold the file
    } rows[] = {
        {"past 2 GiB", (uint64_t(1) << 31) + 4096, 0, true, false},
        {"another FORM length", uint64_t(5) << 29, 16, false, true},
        {"past 4 GiB", (uint64_t(1) << 32) + 4096, 4096 - 8, false, true},
    };
    const std::string archive = WriteArchive(SmallGame());
    const std::string debugFile = folder + "/game.vtdebug";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
#ifdef KW_TEST_UNDER_ASAN
        if (!row.limited) continue;  // a block of 2 GiB is read only outside AddressSanitizer
#endif
        std::vector<uint8_t> bytes;
        auto put = [&bytes](uint32_t word) {
            for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(word >> (8 * i)));
        };
        auto tag = [&bytes](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
        tag("FORM");
        put(row.formLength ? row.formLength : uint32_t(row.length - 8));
        tag("DBGI");
        put(8);
        put(1);
        put(32);  // the line table, in DATA
        tag("DATA");
        put(12);
        put(2);  // one pair: bytecode offset 0 at source position 5
        put(0);
        put(5);
        tag("PADD");
        put(uint32_t(row.length - bytes.size() - 4));
        {
            std::ofstream out(debugFile, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        ASSERT_EQ(truncate(debugFile.c_str(), off_t(row.length)), 0);
        debugLinesWanted = row.lines;
        [[maybe_unused]] const bool limited = row.limited;
        EXPECT_EXIT(
            {
#ifndef KW_TEST_UNDER_ASAN
                if (limited) LimitAddressSpaceToOneGiBMore();
#endif
                createAction = CheckDebugInfo;
                RunProgram({"lawnsiege", "-game", archive, "-output", folder + "/game.log"},
                           [] { return debugInfoAsWanted ? 0 : 99; });
            },
            testing::ExitedWithCode(0), "");
        std::remove(debugFile.c_str());
    }
}

// The window's title is the archive header's display name (none leaves it
// empty), already while the game runs.
std::string captionSeen;
std::string captionWanted;

TEST_F(StartUpTest, TheWindowTitleIsTheGamesDisplayName)
{
    for (const char* name : {"Lawnsiege", "Le jeu \xC3\xA9t\xC3\xA9", ""}) {
        SCOPED_TRACE(name);
        ArchiveDescription description = SmallGame();
        description.header.displayName = name;
        const std::string archive = WriteArchive(description);
        captionWanted = name;
        EXPECT_EXIT(
            {
                createAction = [] {
                    captionSeen = Window_GetCaption();
                    Game_End();
                };
                RunProgram({"lawnsiege", "-game", archive, "-output", folder + "/game.log"},
                           [] { return captionSeen == captionWanted ? 0 : 99; });
            },
            testing::ExitedWithCode(0), "");
    }
}

// The program on a screen of its own, 1366 x 768 (a laptop's), without a
// window manager and under one (openbox), with the game's own header
// (1920 x 1080, full screen asked, the aspect kept): the game starts full
// screen (without a window manager the program puts the window over the
// screen itself, as nobody answers its request) and stays so through a
// display_reset, and through an error dialog's leaving it (the window as
// made) and its asking again, and window_set_fullscreen(false) (Alt+Enter's switch)
// brings it back in the window its making holds to 1309 x 736, 16:9, its
// frame and title bar on the screen. A match's display_reset and a restart's
// keep that window as it was made, and the window then moved by another
// program (as a user's tool moves it) is where window_get_x and window_get_y
// say, also at a first move to exactly (0, 0), and stays there as a script's
// window_set_size is taken. The user then sizes the window, and a
// display_reset after that gives it back the size the game's picture
// (1920 x 1080) saved, held as made, and centres it; a picture the game makes
// at another size is not held so. Each step a row: what the step does once
// the window has stood still, and what holds afterwards.
namespace placed {

constexpr int32_t ScreenW = 1366, ScreenH = 768;
int32_t steps = 0, still = 0, row = 0;
bool fullScreenGiven = false;  // full screen asked
OwnDisplayPlace last, before;
std::string failures;

double Builtin(const char* name, std::vector<double> arguments = {})
{
    std::vector<RValue> args;
    for (const double a : arguments) args.push_back(Value_Real(a));
    RValue result = Value_Undefined();
    Code_Function_Entry(Code_Function_Find(name))->entryPoint(result, nullptr, nullptr, int(args.size()), args.data());
    const double value = result.kind == VALUE_REAL ? result.real : 0;  // display_reset gives nothing
    Value_Clear(&result);
    return value;
}

OwnDisplayPlace Place()
{
    OwnDisplayPlace place;
    OwnDisplay_WindowPlace(OS_WindowNativeHandle(MainWindow), &place);
    return place;
}

std::string Text(const OwnDisplayPlace& p)
{
    return std::to_string(p.width) + " x " + std::to_string(p.height) + " at (" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + "), frame " + std::to_string(p.frameLeft) + " " + std::to_string(p.frameTop) + " " +
           std::to_string(p.frameRight) + " " + std::to_string(p.frameBottom);
}

void Expect(bool holds, const std::string& what)
{
    if (!holds) failures += what + "\n";
}

// The window's client area and the built-ins by name agree with the server.
void ExpectSeenWhereItIs(const char* when)
{
    const OwnDisplayPlace p = Place();
    Expect(Builtin("window_get_x") == p.x && Builtin("window_get_y") == p.y,
           std::string(when) + ": window_get_x, window_get_y say " + std::to_string(int32_t(Builtin("window_get_x"))) +
               ", " + std::to_string(int32_t(Builtin("window_get_y"))) + ", the window is " + Text(p));
}

// The window made or reset: 1309 x 736, the frame on the screen.
void ExpectAsMade(const char* when)
{
    const OwnDisplayPlace p = Place();
    Expect(p.width == 1309 && p.height == 736 && Builtin("window_get_width") == 1309 &&
               Builtin("window_get_height") == 736,
           std::string(when) + ": the window is " + Text(p));
    Expect(p.x - p.frameLeft >= 0 && p.y - p.frameTop >= 0 && p.x + p.width + p.frameRight <= ScreenW &&
               p.y + p.height + p.frameBottom <= ScreenH,
           std::string(when) + ": the window reaches past the screen: " + Text(p));
    ExpectSeenWhereItIs(when);
}

// The window width x height, centred as a reset centres it: the frame's
// corner at the point centred by the client size, as far as the frame lies
// on the screen.
void ExpectCentred(const char* when, int32_t width, int32_t height)
{
    const OwnDisplayPlace p = Place();
    const int32_t outerW = p.width + p.frameLeft + p.frameRight, outerH = p.height + p.frameTop + p.frameBottom;
    Expect(p.width == width && p.height == height &&
               p.x - p.frameLeft == std::min((ScreenW - p.width) / 2, ScreenW - outerW) &&
               p.y - p.frameTop == std::min((ScreenH - p.height) / 2, ScreenH - outerH),
           std::string(when) + ": the window is " + Text(p));
}

void ExpectCentredAsMade(const char* when)
{
    ExpectAsMade(when);
    ExpectCentred(when, 1309, 736);
}

// The window as the game starts: full screen where it is asked, else as made.
void ExpectStarted(const char* when)
{
    const OwnDisplayPlace p = Place();
    if (!fullScreenGiven) {
        Expect(Builtin("window_get_fullscreen") == 0, std::string(when) + ": full screen in a window asked");
        ExpectAsMade(when);
        return;
    }
    Expect(Builtin("window_get_fullscreen") == 1 && p.x == 0 && p.y == 0 && p.width == ScreenW &&
               p.height == ScreenH,
           std::string(when) + ": not full screen, the window is " + Text(p));
}

void MoveTo(int32_t x, int32_t y) { OwnDisplay_MoveWindow(OS_WindowNativeHandle(MainWindow), x, y); }

struct Row {
    const char* what;
    void (*act)();
    void (*check)(const char* what);
};
const Row rows[] = {
    {"the window as the game starts", [] {}, ExpectStarted},
    // A room's start resets the device in full screen: the window stays over the screen.
    {"a display_reset as the game starts", [] { Builtin("display_reset", {0, 1}); }, ExpectStarted},
    // An error dialog takes the window out of full screen, as made; the game
    // asks full screen again, where it asked it.
    {"leaving full screen for a dialog", [] { Display_ExitFullscreenForDialog(); }, ExpectAsMade},
    {"window_set_fullscreen as the header asks",
     [] { Builtin("window_set_fullscreen", {fullScreenGiven ? 1.0 : 0.0}); }, ExpectStarted},
    {"window_set_fullscreen(false)", [] { Builtin("window_set_fullscreen", {0}); }, ExpectAsMade},
    {"a match's display_reset", [] { Builtin("display_reset", {0, 1}); }, ExpectAsMade},
    {"a restart's display_reset", [] { Builtin("display_reset", {0, 1}); }, ExpectAsMade},
    {"a first move to (0, 0)", [] { MoveTo(0, 0); }, ExpectSeenWhereItIs},
    {"window_set_size(1280, 720) there",
     [] {
         before = Place();
         Builtin("window_set_size", {1280, 720});
     },
     [](const char* what) {
         const OwnDisplayPlace p = Place();
         Expect(p.width == 1280 && p.height == 720 && p.x == before.x && p.y == before.y,
                std::string(what) + ": the window is " + Text(p) + ", it was " + Text(before));
         ExpectSeenWhereItIs(what);
     }},
    {"a move to (100, 50)", [] { MoveTo(100, 50); }, ExpectSeenWhereItIs},
    {"a move back to (0, 0)", [] { MoveTo(0, 0); }, ExpectSeenWhereItIs},
    // The player sizes the window; the game's picture keeps its size.
    {"the window sized to 1000 x 600 by the user",
     [] { OwnDisplay_ResizeWindow(OS_WindowNativeHandle(MainWindow), 1000, 600); },
     [](const char* what) {
         const OwnDisplayPlace p = Place();
         Expect(p.width == 1000 && p.height == 600, std::string(what) + ": the window is " + Text(p));
     }},
    // A reset that asks no size gives the window the saved size, the
    // picture's, held as made, and centres it.
    {"a display_reset after it", [] { Builtin("display_reset", {0, 1}); }, ExpectCentredAsMade},
    // The game makes its picture 1321 x 743: a reset makes it again at that
    // size, which a later reset gives the window as it is, the header's size
    // alone held as made (a mend: held so, it became 1308 x 736).
    {"the picture sized to 1321 x 743",
     [] { Builtin("surface_resize", {double(ApplicationSurfaceId), 1321, 743}); }, ExpectSeenWhereItIs},
    {"a display_reset, the picture made again at its size", [] { Builtin("display_reset", {0, 1}); },
     ExpectCentredAsMade},
    {"another display_reset", [] { Builtin("display_reset", {0, 1}); },
     [](const char* what) { ExpectCentred(what, 1321, 743); }},
};

// Once a step: a row's act once the window has stood still five steps (full
// screen as asked, no reset to come), and its check once it stands still again.
void Step()
{
    const OwnDisplayPlace now = Place();
    const bool same = now.x == last.x && now.y == last.y && now.width == last.width && now.height == last.height &&
                      now.frameTop == last.frameTop;
    const bool settled = DisplayFullscreen == OS_WindowIsFullscreen(MainWindow) && DisplayResetCountdown == 0;
    still = same && settled ? still + 1 : 0;
    last = now;
    if (++steps > 3000) {
        Expect(false, std::string("the window never stood still after ") + rows[row / 2].what);
        RunCmd_EndGame();
        return;
    }
    if (still < 5) return;
    still = 0;
    const Row& r = rows[row / 2];
    if (row % 2 == 0) r.act();
    else r.check(r.what);
    if (++row == int32_t(2 * std::size(rows))) RunCmd_EndGame();
}

}  // namespace placed

TEST_F(StartUpTest, TheWindowKeepsTheSizeItIsMadeWithAndIsSeenWhereItIs)
{
    if (!OwnDisplay_Available()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    ArchiveDescription game = SmallGame();
    game.header.windowWidth = 1920;
    game.header.windowHeight = 1080;
    // The game's options (full screen asked, the aspect kept), without the
    // wait for the display's refresh: the rows' steps in less time.
    game.header.optionFlags = HeaderDescription().optionFlags & ~0x02u;
    game.rooms[0]->speed = 240;  // the rows' steps in less time
    const std::string fullScreenArchive = WriteArchive(game);
    // The same game asking for a window: made in one before the window
    // manager gives it a frame.
    game.header.optionFlags &= ~0x01u;
    const std::string windowedArchive = WriteArchive(game, "windowed.win");
    const struct Run {
        const char* what;
        bool windowManager, fullScreenAsked;
    } runs[] = {
        {"without a window manager", false, true},
        {"under a window manager", true, true},
        {"under a window manager, a window asked", true, false},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        const bool windowManager = run.windowManager;
        const std::string& archive = run.fullScreenAsked ? fullScreenArchive : windowedArchive;
        if (windowManager && !OwnDisplay_WindowManagerAvailable()) GTEST_SKIP() << "no openbox";
        const FreshDeathTestChild fresh;
        EXPECT_EXIT(
            {
                OwnDisplay display;  // the server and its window manager end with the process
                if (!display.Start(placed::ScreenW, placed::ScreenH) ||
                    (windowManager && !display.StartWindowManager())) {
                    std::fprintf(stderr, "no display of our own: %s\n", display.Error().c_str());
                    std::_Exit(2);
                }
                display.MakeCurrent();
                setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
                Display_PlatformFactory = GLPlatform_Create;
                placed::fullScreenGiven = run.fullScreenAsked;
                createAction = [] { Run_Services.platformStep = placed::Step; };
                // The run ends at once, as the other runs on a display of the
                // test's own do: the window system's and the GL driver's
                // libraries keep what they made until the process ends.
                RunGame({"lawnsiege", "-game", archive, "-noaudio"}, []() -> int {
                    std::fputs(placed::failures.c_str(), stderr);
                    std::fflush(stderr);
                    std::_Exit(placed::failures.empty() && placed::row == int32_t(2 * std::size(placed::rows)) ? 0 : 1);
                });
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(RunnerGlobals, EveryRunStartsWithTheCaptionsAndDefaults)
{
    Score = 70;
    Health = 3;
    ShowLives = 1;
    GameId = 5;
    StepCounter = 9;
    LiveTouchPoints[0].state = TOUCH_DOWN;
    LiveTouchPoints[127].x = 12;
    ASSERT_TRUE(Runner_InitGlobals());
    EXPECT_EQ(LiveTouchPoints[0].state, 0u);
    EXPECT_EQ(LiveTouchPoints[127].x, 0);
    EXPECT_EQ(GameId, 0);
    EXPECT_EQ(StepCounter, 0);
    EXPECT_STREQ(CaptionLives->text, "Lives: ");
    EXPECT_STREQ(CaptionScore->text, "Score: '");
    EXPECT_STREQ(CaptionHealth->text, "Health: ");
    EXPECT_EQ(CaptionScore->length, 8);
    EXPECT_EQ(CaptionLives->length, 7);
    EXPECT_EQ(CaptionLives->refCount, 1);
    EXPECT_EQ(Health, 100.0);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lives, -1);
    EXPECT_EQ(ShowScore, 1);
    EXPECT_EQ(ShowLives, 0);
    EXPECT_EQ(CursorSprite, -1);
    EXPECT_GT(Constants.count, 0);  // the built-in constants are back
    Runner_FreeGlobals();
    EXPECT_EQ(CaptionLives, nullptr);
    Code_Constant_FreeAll();
}

TEST_F(StartUpTest, FailuresEndWithTheirMessageAndANonZeroCode)
{
    // The run's temporary folder goes with it, however it ends (the mend: a
    // start that failed left it, empty, in TMPDIR), TMPDIR a folder of the
    // test's own, also a relative one (the working folder's).
    const std::string temporary = folder + "/tmp";
    ASSERT_EQ(mkdir(temporary.c_str(), 0755), 0);
    const bool hadTemporary = std::getenv("TMPDIR") != nullptr;
    const std::string keptTemporary = hadTemporary ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    // What a run left there, taken away so that the next run is judged alone.
    const auto leftInTemporary = [&] {
        std::string left;
        for (const auto& entry : std::filesystem::directory_iterator(temporary)) left += entry.path().string() + " ";
        for (const auto& entry : std::filesystem::directory_iterator(temporary)) std::filesystem::remove_all(entry);
        return left;
    };
    const std::string missing = folder + "/nothing_here.win";
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", missing}), testing::ExitedWithCode(1),
                "Unable to find game!!: " + missing);
    EXPECT_EQ(leftInTemporary(), "");
    setenv("TMPDIR", "tmp", 1);
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", missing, "-headless"}), testing::ExitedWithCode(1),
                "Unable to find game!!: " + missing);
    EXPECT_EQ(leftInTemporary(), "");
    setenv("TMPDIR", temporary.c_str(), 1);

    // Something there that is no regular file is refused without reading it
    // (a named pipe would block for ever); a file that cannot be opened is
    // not called missing.
    const std::string pipe = folder + "/pipe.win";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", pipe, "-headless"}), testing::ExitedWithCode(1),
                "Cannot read game!!: " + pipe + " is not a regular file");
    EXPECT_EQ(leftInTemporary(), "");
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", folder, "-headless"}), testing::ExitedWithCode(1),
                "Cannot read game!!: " + folder + " is not a regular file");
    EXPECT_EQ(leftInTemporary(), "");
    // A socket, which no open reads, is none either (the mend: said
    // unreadable, with no reason).
    const std::string socketPath = folder + "/socket.win";
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", socketPath, "-headless"}), testing::ExitedWithCode(1),
                "Cannot read game!!: " + socketPath + " is not a regular file");
    close(listening);
    EXPECT_EQ(leftInTemporary(), "");
    const std::string locked = WriteArchive(SmallGame(), "locked.win");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EXIT(
        {
            // Permissions do not hold for root: the run goes on as nobody.
            if (geteuid() == 0 && setuid(65534) != 0) std::abort();
            RunProgram({"lawnsiege", "-game", locked, "-headless"});
        },
        testing::ExitedWithCode(1), "Cannot read game!!: " + locked);
    EXPECT_EQ(leftInTemporary(), "");

    const std::string garbage = folder + "/garbage.win";
    std::ofstream(garbage) << "this is no archive";
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", garbage, "-headless"}), testing::ExitedWithCode(1), "garbage.win");
    EXPECT_EQ(leftInTemporary(), "");
    // Bytes whose length word is their own are walked whatever their first
    // four: chunks of no known kind end the load.
    const std::string unknown = folder + "/unknown.win";
    {
        const uint8_t bytes[] = {'J', 'U', 'N', 'K', 12, 0, 0, 0, 'Z', 'Z', 'Z', 'Z', 4, 0, 0, 0, 1, 2, 3, 4};
        std::ofstream out(unknown, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", unknown, "-headless"}), testing::ExitedWithCode(1),
                "Failed to load the game");
    EXPECT_EQ(leftInTemporary(), "");

    // A header the pass cannot read: the container is sound, GEN8 is not.
    // GEN8 of 8 bytes inside a well-formed container.
    std::vector<uint8_t> broken = {'F', 'O', 'R', 'M', 16, 0, 0, 0, 'G', 'E', 'N', '8', 8, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0};
    const std::string brokenPath = folder + "/broken.win";
    {
        std::ofstream out(brokenPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(broken.data()), std::streamsize(broken.size()));
    }
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", brokenPath, "-headless"}), testing::ExitedWithCode(1), "GEN8");
    EXPECT_EQ(leftInTemporary(), "");

    // No graphics device: the start-up stops and the process leaves with -1.
    const std::string good = WriteArchive(SmallGame(), "good.win");
    // The game to return to is missing: the game runs, and its return fails.
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", good, "-exit", missing}), testing::ExitedWithCode(1),
                "Unable to find game!!: " + missing);
    EXPECT_EQ(leftInTemporary(), "");
    EXPECT_EXIT(
        {
            Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return nullptr; };
            RunGame({"lawnsiege", "-game", good});
        },
        testing::ExitedWithCode(255), "Failed to create Direct3D 9 device");
    EXPECT_EQ(leftInTemporary(), "");

    // A failing preparation step shows its message and the game never starts.
    const std::string archive = WriteArchive(SmallGame());
    EXPECT_EXIT(
        {
            Runner_SetPrepareStep(PREPARE_EXTENSIONS, [] { return 0; });
            RunProgram({"lawnsiege", "-game", archive, "-headless"});
        },
        testing::ExitedWithCode(1), "Failed to prepare extension packages.");
    EXPECT_EQ(leftInTemporary(), "");
    if (hadTemporary) setenv("TMPDIR", keptTemporary.c_str(), 1);
    else unsetenv("TMPDIR");
}

#ifdef KW_PROGRAM
// Starts `program` in `workingFolder` with `arguments`, its output into `log`
// (its standard error too, unless an `errorLog` is given for it), with a data
// folder and the offscreen and silent devices of its own (or the `settings`
// given in their place: "NAME=value" each, or a bare "NAME" for one left
// unset). Once `trace` says its main loop runs (or the trace or the log says
// one of `closeWhenSaid`) it is asked to close (SIGTERM), as a user closes its
// window; a minute on, it is asked all the same. One deaf to the close (held
// for good) is killed a minute after it. Its exit code, -1 when it did not
// exit.
int StartTheProgram(const std::string& program, const std::string& workingFolder,
                    std::vector<std::string> arguments, const std::string& dataFolder, const std::string& log,
                    const std::string& trace, const std::vector<std::string>& settings = {},
                    const std::string& errorLog = "",
                    const std::vector<std::string>& closeWhenSaid = {"Entering main loop"})
{
    // Everything the child needs is made before the fork.
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(
        settings, {"XDG_DATA_HOME=" + dataFolder, "LAWNSIEGE_OFFSCREEN=1", "ALSOFT_DRIVERS=null",
                   // Off the user's session bus: a program given a display
                   // would otherwise talk to the desktop the tests run in.
                   "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dataFolder + "/no-session-bus"});
    std::vector<char*> envp = ChildEnvironmentPointers(environment);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = errorLog.empty() ? out : open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(workingFolder.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    bool closing = false;
    const auto said = [&] {
        const std::string text = ReadFile(trace) + ReadFile(log);
        for (const std::string& line : closeWhenSaid)
            if (text.find(line) != std::string::npos) return true;
        return false;
    };
    int closedAt = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) != pid; ++waited) {
        if (!closing && (said() || waited == 3000)) {
            kill(pid, SIGTERM);
            closing = true;
            closedAt = waited;
        }
        if (closing && waited == closedAt + 3000) kill(pid, SIGKILL);
        usleep(20000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts `program` in `workingFolder` as StartTheProgram does, its standard
// output and error read here as they come (through a pipe), and sends it
// `signal` the moment it has said `line` (given up after a minute with no
// word: SIGKILL). What it said goes into `said`. With `readerLeaves`, the
// pipe's reading end is closed first, as a reader that has gone leaves it
// (`lawnsiege | head -1`). Its exit code, -1 when a signal ended it.
int SignalTheProgramWhenItSays(const std::string& program, const std::string& workingFolder,
                               std::vector<std::string> arguments, const std::string& dataFolder,
                               const std::string& line, int signal, std::string* said, bool readerLeaves = false)
{
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(
        {}, {"XDG_DATA_HOME=" + dataFolder, "LAWNSIEGE_OFFSCREEN=1", "ALSOFT_DRIVERS=null",
             "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dataFolder + "/no-session-bus"});
    std::vector<char*> envp = ChildEnvironmentPointers(environment);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -2;
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(ends[1], 1) < 0 || dup2(ends[1], 2) < 0 || chdir(workingFolder.c_str()) != 0) _exit(127);
        // As a terminal starts it, whatever this test program was started with.
        ::signal(SIGHUP, SIG_DFL);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return -2;
    }
    bool sent = false;
    for (;;) {
        pollfd readable = {ends[0], POLLIN, 0};
        const int ready = poll(&readable, 1, 60000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char chunk[4096];
        const ssize_t n = read(ends[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said->append(chunk, size_t(n));
        if (!sent && said->find(line) != std::string::npos) {
            if (readerLeaves) {
                close(ends[0]);
                ends[0] = -1;
            }
            kill(pid, signal);
            sent = true;
            if (readerLeaves) break;
        }
    }
    if (ends[0] >= 0) close(ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program itself, started as a user starts it, ended by the system. Its
// -debugoutput and -memlog in an ordinary folder keep what they were given
// up to the end: killed (SIGKILL) once its window is being made, they hold
// the lines and records printed until then (the mend: held until the save
// folder was claimed, they were never made). Its terminal closed (SIGHUP)
// once its main loop runs, the game ends through its close, as a close of
// its window ends it, with code 0 (the mend: SIGHUP ended it on the spot,
// and what the game does as it ends was lost). Closed once its main loop
// runs with its standard output on a pipe whose reader has gone, the close
// runs all the same, to its last report in the debug output, with code 0
// (the mend: the first line of the close ended it, SIGPIPE).
TEST_F(StartUpTest, TheProgramEndedByTheSystemKeepsItsLogsAndItsClose)
{
    const std::string logs = folder + "/logs", data = folder + "/data";
    for (const std::string& made : {logs, data}) ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    const std::string debugOutput = logs + "/k.txt", memoryLog = logs + "/m.log";
    const struct {
        const char* what;
        int signal;
        const char* when;   // said by the program as the signal is sent
        int code;           // -1: the signal ended it
        const char* ended;  // said by the program at its end (in the debug output when its reader has gone)
        bool readerLeaves = false;
    } rows[] = {
        {"killed once its window is being made", SIGKILL, "Create Window\n", -1, "Create Window\n"},
        {"its terminal closed once its main loop runs", SIGHUP, "Entering main loop", 0, "game ending\n"},
        {"closed once its main loop runs, its output's reader gone", SIGTERM, "Entering main loop", 0,
         "minFPS, maxFPS, avgFPS\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string said;
        const int code = SignalTheProgramWhenItSays(KW_PROGRAM, folder,
                                                    {"-noaudio", "-debugoutput", debugOutput, "-memlog", memoryLog},
                                                    data, row.when, row.signal, &said, row.readerLeaves);
        const std::string text = ReadFile(debugOutput), records = ReadFile(memoryLog);
        EXPECT_EQ(code, row.code) << said;
        EXPECT_NE((row.readerLeaves ? text : said).find(row.ended), std::string::npos) << said;
        EXPECT_NE(text.find("Create Window\n"), std::string::npos) << text;
        // The trace from its first record.
        ASSERT_GE(records.size(), 8u);
        EXPECT_TRUE(records.rfind("ALLC", 0) == 0 || records.rfind("NAME", 0) == 0) << records.substr(0, 4);
        std::remove(debugOutput.c_str());
        std::remove(memoryLog.c_str());
    }
}

// The program itself, started as a user starts it from another folder, with
// the game named on its command line: a name relative to that folder is the
// file beside the program when there is one (before one in the working
// folder); a path elsewhere is read where it points; a name found nowhere is
// said missing where it was looked for. The program lies in a folder of its
// own (a link to the built one: it knows its folder from its own path).
TEST_F(StartUpTest, TheProgramFindsTheGameNamedOnItsCommandLine)
{
    const std::string program = folder + "/program", elsewhere = folder + "/elsewhere", other = folder + "/other";
    for (const std::string& made : {program, elsewhere, other, folder + "/data", folder + "/PROGRAM"})
        ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    ASSERT_NO_FATAL_FAILURE(PlaceProgram(program));
    WriteArchive(SmallGame(), "program/beside.win");
    WriteArchive(SmallGame(), "program/both.win");
    WriteArchive(SmallGame(), "other/there.win");
    WriteArchive(SmallGame(), "elsewhere/cwdonly.win");
    // Beside the program's folder, in a folder whose name differs from it only in case.
    WriteArchive(SmallGame(), "PROGRAM/sibling.win");
    // The namesakes are no game: read, they end the run with 1.
    std::ofstream(elsewhere + "/both.win") << "this is no archive";
    std::ofstream(program + "/there.win") << "this is no archive";
    std::string climbing;
    for (int i = 0; i < 1700; ++i) climbing += "x/../";
    struct Row {
        std::string name;
        int code;
        std::string said;  // in the program's output
    };
    const Row rows[] = {
        {"beside.win", 0, "RunnerLoadGame() - " + program + "/beside.win\n"},
        {"both.win", 0, "RunnerLoadGame() - " + program + "/both.win\n"},
        {"../other/there.win", 0, "RunnerLoadGame() - " + other + "/there.win\n"},
        // A name in another letter case is found as it is on disk, wherever it is read.
        {"BESIDE.WIN", 0, "RunnerLoadGame() - " + program + "/beside.win\n"},
        {"CWDONLY.WIN", 0, "RunnerLoadGame() - " + elsewhere + "/cwdonly.win\n"},
        {"../OTHER/There.win", 0, "RunnerLoadGame() - " + other + "/there.win\n"},
        {"missing.win", 1, "Unable to find game!!: " + elsewhere + "/missing.win"},
        // Mend: the name's case was matched from the top of the disk, and a
        // name missing beside the program was found in the folder beside it.
        {"sibling.win", 1, "Unable to find game!!: " + elsewhere + "/sibling.win"},
        // A name that climbs back, longer than the system's paths, is resolved whole.
        {"../other/" + climbing + "there.win", 0, "RunnerLoadGame() - " + other + "/there.win\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.size() > 80 ? row.name.substr(0, 80) + "..." : row.name);
        const std::string log = folder + "/program.log", trace = folder + "/program.trace";
        const int code = StartTheProgram(program + "/lawnsiege", elsewhere,
                                         {"-game", row.name, "-headless", "-noaudio", "-debugoutput", trace}, folder + "/data",
                                         log, trace);
        const std::string said = ReadFile(log) + ReadFile(trace);
        EXPECT_EQ(code, row.code) << said;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        std::remove(log.c_str());
        std::remove(trace.c_str());
    }
}

// -record naming the running game's own data file, by any of its names, is
// refused as a file that takes no recording, and the game plays on with its
// live input (the mend: the recording emptied the file, and the game never
// started again). Each run starts the game from that file again: it is left
// byte for byte. The program runs from its own folder, data.win beside it.
// Nor does a recording go into the save folder, where the game's saves live,
// by any name (the mend, of lost data: it emptied the save before the game
// read it, and a second copy's replaced the first copy's save). The same
// guard keeps the debug output, the output, the profile and the memory log
// out of the save folder and off the data file (and off every game's: the
// one to return to and one the game may run, the mend: they were written
// over while the first game ran, and their start failed), for the copy that holds the
// folder and for one started while another copy holds it (this test
// program, claiming it as a start does): each is refused, and the file keeps
// its bytes, or, not made yet, is not made. They are held until the guard
// has answered, so a line the options' reading prints does not reach such a
// file first, nor does a start that ends before the save folder is known
// write into the data folder, where it may lie. A name reached through a
// bind mount of the save folder is in it all the same (the mend: a name not
// made yet was judged by its path, and written into the save folder; rows
// run where the test may mount, as root). None of them goes into a FIFO
// (the mend: the memory log's opening waited for a reader for good, deaf to
// the close, and the profile's froze the game), and where two options name
// one file, the one named first keeps it (the mend: both wrote it, each over
// the other); one played back from is written by none.
TEST_F(StartUpTest, ARecordingOntoTheRunningGamesOwnFileIsRefused)
{
    const std::string program = folder + "/program", area = folder + "/data/TestGame";
    const std::string save = area + "/asyncsavegroup/lssavefile.sav";
    for (const std::string& made : {program, folder + "/data", area, area + "/asyncsavegroup", folder + "/linkdata"})
        ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    ASSERT_NO_FATAL_FAILURE(PlaceProgram(program));
    ArchiveDescription game = SmallGame();
    game.rooms[0]->instances.clear();  // the program's own compiled game is not the test game's
    const std::string archive = WriteArchive(game, "program/data.win");
    // The game to return to, and one the game may run.
    const std::string back = WriteArchive(game, "program/back.win"), other = WriteArchive(game, "program/other.win");
    ASSERT_EQ(symlink("data.win", (program + "/linked.win").c_str()), 0);
    ASSERT_EQ(link(archive.c_str(), (program + "/hard.win").c_str()), 0);
    ASSERT_EQ(symlink("data", (folder + "/linked-data").c_str()), 0);
    // A data folder whose save folder is a link to the other's.
    ASSERT_EQ(symlink(area.c_str(), (folder + "/linkdata/TestGame").c_str()), 0);
    std::ofstream(save, std::ios::binary) << "the first copy's";
    ASSERT_EQ(link(save.c_str(), (program + "/hard.sav").c_str()), 0);
    // Links to files not made yet in the save folder.
    for (const char* name : {"new.rec", "new.txt"})
        ASSERT_EQ(symlink((area + "/" + name).c_str(), (program + "/" + name + ".lnk").c_str()), 0);
    // A link to a folder of the save folder, climbed back out of by "..".
    ASSERT_EQ(symlink((area + "/asyncsavegroup").c_str(), (program + "/group").c_str()), 0);
    // A FIFO nobody reads.
    ASSERT_EQ(mkfifo((program + "/pipe").c_str(), 0644), 0);
    // A socket, which no open takes.
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (program + "/socket").c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The save folder mounted again elsewhere, where the test may mount.
    struct BindMount {
        std::string at;
        bool mounted = false;
        ~BindMount()
        {
            if (mounted) umount2(at.c_str(), MNT_DETACH);
        }
    } bound{folder + "/bound"};
    ASSERT_EQ(mkdir(bound.at.c_str(), 0755), 0);
    bound.mounted = mount(area.c_str(), bound.at.c_str(), nullptr, MS_BIND, nullptr) == 0;
    const auto recording = [](const std::string& name, const char* reason) {
        return "Cannot record input to " + name + ": " + reason + "; live input stays on\n";
    };
    const auto writing = [](const char* what, const std::string& name, const char* reason) {
        return std::string("Cannot write ") + what + " to " + name + ": " + reason + "; the game goes on without it\n";
    };
    const char* inTheSaveFolder = "a file in the game's save folder";
    const char* theDataFile = "the running game's data file";
    const char* noPlainFile = "not a regular file";
    const char* aGame = "a game's data file";
    const struct {
        std::vector<std::string> options;  // with -debugoutput of its own, the run is not headless
        std::string target;                // the file that keeps its bytes
        std::string said;
        bool held = false;  // another copy holds the save folder
        bool made = true;   // the target is there before the run
        int code = 0;       // the run's exit code; 0: it reached its main loop
        std::string dataFolder = "data";
    } rows[] = {
        {{"-record", "data.win"}, archive, recording("data.win", theDataFile)},
        {{"-game", "data.win", "-record", "./data.win"}, archive, recording("./data.win", theDataFile)},
        {{"-game", archive, "-record", program + "/linked.win"}, archive, recording(program + "/linked.win", theDataFile)},
        {{"-game", "linked.win", "-record", "hard.win"}, archive, recording("hard.win", theDataFile)},
        // The game's own save, by a relative name.
        {{"-record", "../data/TestGame/asyncsavegroup/lssavefile.sav"}, save,
         recording("../data/TestGame/asyncsavegroup/lssavefile.sav", inTheSaveFolder)},
        // A file of the first copy's, through a link to the data folder.
        {{"-record", folder + "/linked-data/TestGame/g.sav"}, area + "/g.sav",
         recording(folder + "/linked-data/TestGame/g.sav", inTheSaveFolder), true},
        {{"-debugoutput", area + "/t.txt"}, area + "/t.txt", writing("the debug output", area + "/t.txt", inTheSaveFolder),
         true},
        {{"-output", "../data/TestGame/o.txt"}, area + "/o.txt",
         writing("the output", "../data/TestGame/o.txt", inTheSaveFolder), true},
        // A token the reading does not know, while the debug output is held.
        {{"-debugoutput", save, "-bogus"}, save, writing("the debug output", save, inTheSaveFolder), true},
        // The start ends before the save folder is known: no such game (the
        // start leaves the process) and no game named (it returns).
        {{"-debugoutput", save, "-game", "nosuch.win"}, save,
         "Cannot write the debug output to " + save + ": a file in the data folder, where the save folders lie\n", true,
         true, 1},
        {{"-debugoutput", save, "-game"}, save,
         "Cannot write the debug output to " + save + ": a file in the data folder, where the save folders lie\n", true,
         true, 1},
        // Links to files not made yet, which opening the links would make.
        {{"-record", "new.rec.lnk"}, area + "/new.rec", recording("new.rec.lnk", inTheSaveFolder), false, false},
        {{"-record", "new.rec.lnk"}, area + "/new.rec", recording("new.rec.lnk", inTheSaveFolder), true, false},
        {{"-debugoutput", "new.txt.lnk"}, area + "/new.txt", writing("the debug output", "new.txt.lnk", inTheSaveFolder),
         true, false},
        // A ".." behind a link is taken from the folder the link leads to, as
        // the system takes it (the mend: it was taken out of the spelling,
        // which left the file beside the link, outside the save folder).
        {{"-record", "group/../new.rec"}, area + "/new.rec", recording("group/../new.rec", inTheSaveFolder), true, false},
        {{"-debugoutput", program + "/group/../new.txt"}, area + "/new.txt",
         writing("the debug output", program + "/group/../new.txt", inTheSaveFolder), true, false},
        // The save folder itself a link, the file's link leading to it by the
        // folder it links to.
        {{"-record", "new.rec.lnk"}, area + "/new.rec", recording("new.rec.lnk", inTheSaveFolder), false, false, 0,
         "linkdata"},
        // The logs, written from the moment the game's file is known, into a
        // save folder that is a link, by the folder it links to (the mend:
        // taken for a folder outside the data folder, the output went into
        // the save and the debug output beside it).
        {{"-output", save}, save, writing("the output", save, inTheSaveFolder), false, true, 0, "linkdata"},
        {{"-debugoutput", area + "/l.txt"}, area + "/l.txt", writing("the debug output", area + "/l.txt", inTheSaveFolder),
         false, false, 0, "linkdata"},
        {{"-memlog", save}, save, writing("the memory log", save, inTheSaveFolder), false, true, 0, "linkdata"},
        // Another name of the save, by the copy that holds the folder and by another.
        {{"-record", "hard.sav"}, save, recording("hard.sav", inTheSaveFolder)},
        {{"-record", "hard.sav"}, save, recording("hard.sav", inTheSaveFolder), true},
        // The profile and the memory log (made at the very start) onto the save.
        {{"-profiledump", save, "2"}, save, writing("the profile", save, inTheSaveFolder)},
        {{"-profiledump", "hard.sav", "2"}, save, writing("the profile", "hard.sav", inTheSaveFolder), true},
        {{"-memlog", save}, save, writing("the memory log", save, inTheSaveFolder)},
        {{"-memlog", "hard.sav"}, save, writing("the memory log", "hard.sav", inTheSaveFolder), true},
        // Each log onto the running game's data file, by its names.
        {{"-debugoutput", "data.win"}, archive, writing("the debug output", "data.win", theDataFile)},
        {{"-debugoutput", "linked.win"}, archive, writing("the debug output", "linked.win", theDataFile), true},
        {{"-output", "hard.win"}, archive, writing("the output", "hard.win", theDataFile)},
        {{"-output", "data.win"}, archive, writing("the output", "data.win", theDataFile), true},
        {{"-profiledump", "./data.win", "2"}, archive, writing("the profile", "./data.win", theDataFile)},
        {{"-profiledump", "hard.win", "2"}, archive, writing("the profile", "hard.win", theDataFile), true},
        {{"-memlog", "linked.win"}, archive, writing("the memory log", "linked.win", theDataFile)},
        {{"-memlog", "data.win"}, archive, writing("the memory log", "data.win", theDataFile), true},
        // Each onto the game to return to, and onto another game (one the
        // game may run, which it names only then).
        {{"-exit", "back.win", "-record", "back.win"}, back, recording("back.win", aGame)},
        {{"-exit", back, "-debugoutput", "./back.win"}, back, writing("the debug output", "./back.win", aGame)},
        {{"-exit", "back.win", "-output", back}, back, writing("the output", back, aGame)},
        {{"-exit", "back.win", "-profiledump", "back.win", "2"}, back, writing("the profile", "back.win", aGame)},
        {{"-exit", "back.win", "-memlog", "back.win"}, back, writing("the memory log", "back.win", aGame)},
        {{"-record", "other.win"}, other, recording("other.win", aGame)},
        // Through a bind mount of the save folder, names not made yet, in it
        // and in a folder of it.
        {{"-debugoutput", bound.at + "/b.txt"}, area + "/b.txt",
         writing("the debug output", bound.at + "/b.txt", inTheSaveFolder), false, false},
        {{"-record", bound.at + "/b.rec"}, area + "/b.rec", recording(bound.at + "/b.rec", inTheSaveFolder), false,
         false},
        {{"-output", bound.at + "/asyncsavegroup/o.txt"}, area + "/asyncsavegroup/o.txt",
         writing("the output", bound.at + "/asyncsavegroup/o.txt", inTheSaveFolder), false, false},
        // Into a FIFO (no file to keep: "").
        {{"-memlog", "pipe"}, "", writing("the memory log", "pipe", noPlainFile)},
        {{"-profiledump", "pipe", "5"}, "", writing("the profile", "pipe", noPlainFile)},
        {{"-debugoutput", "pipe"}, "", writing("the debug output", "pipe", noPlainFile)},
        {{"-output", "pipe"}, "", writing("the output", "pipe", noPlainFile)},
        // One file for two options: the first keeps it; the played back one
        // keeps its bytes.
        {{"-record", "both", "-debugoutput", "both"}, "",
         writing("the debug output", "both", "the file input is recorded to")},
        {{"-debugoutput", "both", "-record", "./both"}, "",
         recording("./both", "the file the debug output is written to")},
        {{"-output", "both", "-memlog", "both"}, "", writing("the memory log", "both", "the file the output is written to")},
        // The memory log is the first -memlog's, named before the output.
        {{"-memlog", "both", "-output", "both", "-memlog", "other"}, "",
         writing("the output", "both", "the file the memory log is written to")},
        {{"-debugoutput", "kept.rec", "-playback", "kept.rec"}, program + "/kept.rec",
         writing("the debug output", "kept.rec", "the file input is played back from")},
        // Each with its true reason (the mends: a socket to play back from
        // was "No such device or address"; a memory log that could not be
        // opened went unsaid, before the save folder was known and after,
        // and so did why a profile could not be written).
        {{"-playback", "socket"}, "", "Cannot play back input from socket: not a readable file; live input stays on\n"},
        {{"-memlog", "no/such/m.log"}, "", writing("the memory log", "no/such/m.log", "No such file or directory")},
        {{"-memlog", "../data/none/m.log"}, "",
         writing("the memory log", "../data/none/m.log", "No such file or directory")},
        {{"-profiledump", "no/such/p.txt", "2"}, "",
         "Profiler: cannot write the report to no/such/p.txt: No such file or directory\n"},
    };
    const std::string archiveBytes = ReadFile(archive);
    for (const auto& row : rows) {
        SCOPED_TRACE("row " + std::to_string(&row - rows) + ": " + row.said);
        if (!bound.mounted && row.options[1].rfind(bound.at, 0) == 0) continue;
        // A row that failed leaves the next one a game to start (its other names kept).
        for (const std::string& game : {archive, back, other})
            if (ReadFile(game) != archiveBytes) std::ofstream(game, std::ios::binary) << archiveBytes;
        if (row.made && !row.target.empty() && row.target != archive && row.target != back && row.target != other)
            std::ofstream(row.target, std::ios::binary) << "the first copy's";
        const std::string bytes = ReadFile(row.target);
        if (row.held) {
            Runner_SetSaveAreaPrefix((area + "/").c_str());
            ASSERT_TRUE(SaveArea_Claim());
        }
        const std::string log = folder + "/program.log", trace = folder + "/program.trace";
        std::vector<std::string> arguments = row.options;
        arguments.push_back("-noaudio");
        if (std::find(arguments.begin(), arguments.end(), "-debugoutput") == arguments.end())
            arguments.insert(arguments.end(), {"-headless", "-debugoutput", trace});
        const int code = StartTheProgram(program + "/lawnsiege", program, arguments, folder + "/" + row.dataFolder,
                                         log, trace);
        SaveArea_Release();
        Runner_SetSaveAreaPrefix(nullptr);
        const std::string said = ReadFile(log) + ReadFile(trace);
        EXPECT_EQ(code, row.code) << said;
        EXPECT_EQ(said.find("Entering main loop") != std::string::npos, row.code == 0) << said;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        if (!row.target.empty()) {
            EXPECT_TRUE(ReadFile(row.target) == bytes);
            EXPECT_EQ(Exists(row.target), row.made);
            if (!row.made) std::remove(row.target.c_str());
        }
        std::remove((program + "/both").c_str());
        std::remove(log.c_str());
        std::remove(trace.c_str());
    }
    close(listening);
    if (!bound.mounted) GTEST_SKIP() << "the save folder could not be mounted elsewhere: its rows were not run";
}

// A write option onto a file the loader takes for no game writes it, however
// its first 8 bytes hold its length as an archive's container does: a game's
// data file is one the loader walks, its chunks' tags its own (the fault: a
// RIFF sound, a memory log of one record, a container of a chunk no game
// holds were refused as a game's data file). One the loader runs as a game
// (a container of one empty chunk, whatever its tag) keeps its bytes.
TEST_F(StartUpTest, AWriteOptionOntoAFileTheLoaderTakesForNoGameWritesIt)
{
    const std::string program = folder + "/program";
    for (const std::string& made : {program, folder + "/data"}) ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    ASSERT_NO_FATAL_FAILURE(PlaceProgram(program));
    ArchiveDescription game = SmallGame();
    game.rooms[0]->instances.clear();  // the program's own compiled game is not the test game's
    WriteArchive(game, "program/data.win");
    const auto word = [](uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    const std::string riff = "RIFF" + word(28) + "WAVEfmt " + word(16) + std::string(16, '\1');
    const std::string record = "ALLC" + word(24) + word(0) + word(0x5000) + word(300) + word(0) + word(~0u) + word(0);
    const std::string unknown = "FORM" + word(12) + "WXYZ" + word(4) + "abcd";
    const std::string emptyChunk = "FORM" + word(4) + "WXYZ";
    const struct {
        const char* option;
        const char* file;
        std::string bytes;
        bool written;
    } rows[] = {
        {"-record", "sound.wav", riff, true},
        {"-debugoutput", "records.mem", record, true},
        {"-memlog", "chunks.bin", unknown, true},
        {"-record", "empty.win", emptyChunk, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string path = program + "/" + row.file;
        std::ofstream(path, std::ios::binary) << row.bytes;
        const std::string log = folder + "/program.log";
        const bool ownTrace = std::string(row.option) == "-debugoutput";
        const std::string trace = ownTrace ? path : folder + "/program.trace";
        std::vector<std::string> arguments = {row.option, row.file, "-noaudio"};
        if (!ownTrace) arguments.insert(arguments.end(), {"-headless", "-debugoutput", trace});
        const int code = StartTheProgram(program + "/lawnsiege", program, arguments, folder + "/data", log, trace);
        const std::string said = ReadFile(log) + (ownTrace ? "" : ReadFile(trace));
        EXPECT_EQ(code, 0) << said;
        EXPECT_EQ(said.find("a game's data file") == std::string::npos, row.written) << said;
        EXPECT_EQ(ReadFile(path) != row.bytes, row.written);
        std::remove(log.c_str());
        std::remove(trace.c_str());
    }
}

// The game itself (the data.win beside the program), started twice as a user
// starts it: the first start saves a new game into the save folder under the
// data folder, and the next start finds that save and loads it. A relative
// XDG_DATA_HOME is no data folder and is ignored, as an empty one is: the
// folder under HOME holds the save. (Taken as it was, the relative folder
// made the save land nowhere the next start looked, and every start began a
// new game.) Without HOME (unset, empty or relative) the folder is under the account's
// home in the password database (the mend: there was no save folder at all,
// every write was refused and every start began a new game); the database
// answers with a home of the test's own there (support/account_home.c,
// preloaded), so the account's real home is never written. An account
// without a home anywhere is told at the start that this copy will not save,
// and why, as is one whose HOME names a file (the mend: the reason told was
// not the true one, "no HOME is set" of a relative HOME, "File exists" where
// the save then says "Not a directory").
// A start while another copy holds the save folder (this test program,
// claiming it as a start does) is told so, loads, and writes nothing.
TEST_F(StartUpTest, TheGameFindsItsSaveAgainAtTheNextStartWhateverTheDataFolderSetting)
{
    const std::string work = folder + "/work", home = folder + "/home", account = folder + "/account";
    const std::string spelt = folder + "/spelt";
    for (const std::string& made : {work, home, account, spelt}) ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    // A stand-in the program would not load would leave it the real database.
    void* standIn = dlopen(KW_ACCOUNT_HOME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(standIn, nullptr) << dlerror();
    dlclose(standIn);
    const std::string save = "/Lawnsiege/asyncsavegroup/lssavefile.sav";
    const std::string byTheAccount = std::string("LD_PRELOAD=") + KW_ACCOUNT_HOME_LIBRARY;
    const std::string homeless = "Cannot find the save folder: no HOME is set and the account has no home folder; "
                                 "this copy will not save.";
    const std::string relativeHomeless = "Cannot find the save folder: HOME (home) is not an absolute path and the "
                                         "account has no home folder; this copy will not save.";
    const std::string homeFile = folder + "/home-file";
    std::ofstream(homeFile) << "a file";
    const std::string noFolder = "Cannot make the save folder " + homeFile + "/.local/share/Lawnsiege: Not a directory";
    const std::string dangling = folder + "/dangling";
    ASSERT_EQ(symlink((folder + "/nowhere").c_str(), dangling.c_str()), 0);
    const std::string homeNowhere =
        "Cannot make the save folder " + dangling + "/.local/share/Lawnsiege: No such file or directory";
    const std::string dataNowhere = "Cannot make the save folder " + dangling + "/Lawnsiege: No such file or directory";
    struct Start {
        const char* said;
        bool held = false;  // another copy holds the save folder
    };
    const struct {
        const char* what;
        std::vector<std::string> settings;  // "NAME" alone: unset
        std::string saved;                  // where the save is, "" for nowhere
        std::vector<Start> starts;
    } rows[] = {
        {"absolute", {"XDG_DATA_HOME=" + folder + "/data", "HOME=" + home}, folder + "/data" + save,
         {{"save complete."}, {"load complete.", true}}},
        {"relative", {"XDG_DATA_HOME=data", "HOME=" + home}, home + "/.local/share" + save,
         {{"save complete."}, {"load complete."}}},
        // The same folder as the relative setting's.
        {"empty", {"XDG_DATA_HOME=", "HOME=" + home}, home + "/.local/share" + save, {{"load complete."}}},
        // Folders spelt with a trailing slash, a "." or a ".." (the mend:
        // every save was refused).
        {"HOME ending in a slash", {"XDG_DATA_HOME", "HOME=" + spelt + "/"}, spelt + "/.local/share" + save,
         {{"save complete."}, {"load complete."}}},
        {"XDG_DATA_HOME with . and .. parts", {"XDG_DATA_HOME=" + work + "/../spelt/./data/", "HOME=" + home},
         spelt + "/data" + save, {{"save complete."}, {"load complete."}}},
        {"HOME unset, no XDG_DATA_HOME", {"XDG_DATA_HOME", "HOME", byTheAccount, "KW_ACCOUNT_HOME=" + account},
         account + "/.local/share" + save, {{"save complete."}, {"load complete."}}},
        // The same folder again, HOME empty.
        {"HOME empty, a relative XDG_DATA_HOME", {"XDG_DATA_HOME=data", "HOME=", byTheAccount,
                                                  "KW_ACCOUNT_HOME=" + account},
         account + "/.local/share" + save, {{"load complete."}}},
        // A relative HOME is ignored as a relative XDG_DATA_HOME is (the mend:
        // the save folder could not be made, and the game never saved).
        {"HOME relative", {"XDG_DATA_HOME", "HOME=home", byTheAccount, "KW_ACCOUNT_HOME=" + account},
         account + "/.local/share" + save, {{"load complete."}}},
        {"no home at all", {"XDG_DATA_HOME", "HOME", byTheAccount, "KW_ACCOUNT_HOME="}, "", {{homeless.c_str()}}},
        {"HOME relative, no home at all", {"XDG_DATA_HOME", "HOME=home", byTheAccount, "KW_ACCOUNT_HOME="}, "",
         {{relativeHomeless.c_str()}}},
        {"HOME a file", {"XDG_DATA_HOME", "HOME=" + homeFile}, "", {{noFolder.c_str()}}},
        // A link that leads nowhere is said so (the mend: "Not a directory").
        {"HOME a dangling link", {"XDG_DATA_HOME", "HOME=" + dangling}, "", {{homeNowhere.c_str()}}},
        {"XDG_DATA_HOME a dangling link", {"XDG_DATA_HOME=" + dangling, "HOME=" + home}, "", {{dataNowhere.c_str()}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const Start& start : row.starts) {
            const std::string area =
                row.saved.empty() ? "" : row.saved.substr(0, row.saved.size() - save.size()) + "/Lawnsiege";
            const std::string before = ReadFile(row.saved);
            if (start.held) {
                Runner_SetSaveAreaPrefix((area + "/").c_str());
                ASSERT_TRUE(SaveArea_Claim());
            }
            const std::string log = folder + "/program.log", trace = folder + "/program.trace";
            const int code = StartTheProgram(KW_PROGRAM, work, {"-noaudio", "-debugoutput", trace}, folder + "/data",
                                             log, trace, row.settings, "",
                                             {"save complete.", "load complete.", "save failed", start.said});
            SaveArea_Release();
            Runner_SetSaveAreaPrefix(nullptr);
            const std::string output = ReadFile(log);
            EXPECT_EQ(code, 0) << output;
            EXPECT_NE(output.find(std::string(start.said) + "\n"), std::string::npos) << start.said << "\n" << output;
            if (!row.saved.empty()) {
                EXPECT_TRUE(std::filesystem::is_regular_file(row.saved)) << row.saved;
            }
            EXPECT_EQ(output.find("Cannot find the save folder: ") != std::string::npos,
                      row.saved.empty() && std::string(start.said).rfind("Cannot make the save folder", 0) != 0)
                << output;
            const std::string told = "Another copy of the game is using the save folder " + area +
                                     ": this copy will not save.\n";
            EXPECT_EQ(output.find(told) != std::string::npos, start.held) << output;
            if (start.held) {
                EXPECT_EQ(ReadFile(row.saved), before);  // nothing written
            }
            std::remove(log.c_str());
            std::remove(trace.c_str());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(work + "/data"));
    EXPECT_FALSE(std::filesystem::exists(work + "/home"));
}

// Starts the program in `programFolder` with no game named, the stand-in
// chooser of `chooserFolder` first on PATH and a display named (SDL's
// windowless driver, so that no desktop the tests run in gets a window; the
// window draws offscreen).
int StartWithTheChooser(const std::string& programFolder, const std::string& chooserFolder, const std::string& folder,
                        const std::string& log, const std::string& trace)
{
    const char* path = std::getenv("PATH");
    return StartTheProgram(programFolder + "/lawnsiege", folder, {"-noaudio", "-noerrors", "-debugoutput", trace},
                           folder + "/data", log, trace,
                           {"PATH=" + chooserFolder + ":" + (path ? path : ""), "DISPLAY=:kwnone",
                            "LAWNSIEGE_OFFSCREEN=0", "SDL_VIDEODRIVER=dummy"});
}

// The program started with no game named and none beside it shows the
// open-file chooser (a stand-in zenity on PATH, a display named), showing
// every file, and runs the game chosen at a
// path outside ASCII, the path as the chooser gave it.
TEST_F(StartUpTest, TheGameChosenInTheOpenFileChooserRunsWhateverItsPath)
{
    const std::string program = folder + "/program", chooser = folder + "/chooser";
    const std::string games = folder + "/Spi\xC3\xABle \xE6\x97\xA5\xE6\x9C\xAC";
    for (const std::string& made : {program, chooser, games, folder + "/data"})
        ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    ASSERT_NO_FATAL_FAILURE(PlaceProgram(program));
    // No instance in its room: the program's own compiled game is not the
    // test game's, and none of its code is run.
    ArchiveDescription game = SmallGame();
    game.rooms[0]->instances.clear();
    const std::string chosen = WriteArchive(game, "Spi\xC3\xABle \xE6\x97\xA5\xE6\x9C\xAC/\xC3\xBC\xF0\x9F\x8E\xAE.win");
    // It answers only a file chooser that shows every file ("*.*" of the
    // filter, a glob to the chooser, would hide names without a dot).
    std::ofstream(chooser + "/zenity") << "#!/bin/sh\n"
                                          "[ \"$1\" = --file-selection ] || exit 1\n"
                                          "for a in \"$@\"; do [ \"$a\" = '--file-filter=All Files (*.*) | *' ] && "
                                          "{ printf '%s\\n' '"
                                       << chosen << "'; exit 0; }; done\nexit 1\n";
    ASSERT_EQ(chmod((chooser + "/zenity").c_str(), 0755), 0);
    const std::string log = folder + "/program.log", trace = folder + "/program.trace";
    const int code = StartWithTheChooser(program, chooser, folder, log, trace);
    const std::string said = ReadFile(log) + ReadFile(trace);
    EXPECT_EQ(code, 0) << said;
    EXPECT_NE(said.find("RunnerLoadGame() - " + chosen + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find("Entering main loop"), std::string::npos) << said;
}

// The chooser's answer is held in 2048 UTF-16 units, its terminator among
// them: a path of 2047 units is the game run, one of 2048 is no choice, and
// the run ends with 1 as when the chooser is cancelled. The paths mix
// characters of one, two and four UTF-8 bytes (the last two UTF-16 units
// each), so neither their bytes nor their characters number their units.
TEST_F(StartUpTest, AChosenPathTheChoosersBufferCannotHoldPicksNoGame)
{
    const std::string program = folder + "/program", chooser = folder + "/chooser";
    for (const std::string& made : {program, chooser, folder + "/data"})
        ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    ASSERT_NO_FATAL_FAILURE(PlaceProgram(program));
    // 30 of each character a folder: 211 bytes, 121 units, 91 characters.
    std::string part;
    for (int i = 0; i < 30; ++i) part += i % 2 ? "\xC3\xA9\xF0\x9F\x8E\xAE" "a" : "a\xC3\xA9\xF0\x9F\x8E\xAE";
    std::string games;
    for (int i = 0; i < 16; ++i) games += (i ? "/" : "") + part + std::to_string(i % 10);
    ASSERT_TRUE(std::filesystem::create_directories(folder + "/" + games));
    const auto units = [](const std::string& path) {
        size_t n = 0;
        for (const unsigned char c : path) n += (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1;
        return n;
    };
    ArchiveDescription game = SmallGame();
    game.rooms[0]->instances.clear();
    const struct {
        size_t units;
        int code;
    } rows[] = {{2047, 0}, {2048, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.units);
        std::string name = games + "/";
        while (units(folder + "/" + name + ".win") < row.units) name += 'g';
        name += ".win";
        const std::string chosen = WriteArchive(game, name.c_str());
        ASSERT_EQ(units(chosen), row.units);
        ASSERT_GT(chosen.size(), 2048u);
        std::ofstream(chooser + "/zenity") << "#!/bin/sh\nprintf '%s\\n' '" << chosen << "'\n";
        ASSERT_EQ(chmod((chooser + "/zenity").c_str(), 0755), 0);
        const std::string log = folder + "/program.log", trace = folder + "/program.trace";
        const int code = StartWithTheChooser(program, chooser, folder, log, trace);
        const std::string said = ReadFile(log) + ReadFile(trace);
        EXPECT_EQ(code, row.code) << said;
        EXPECT_EQ(said.find("RunnerLoadGame() - " + chosen + "\n") != std::string::npos, row.code == 0) << said;
        std::remove(log.c_str());
        std::remove(trace.c_str());
    }
}

// The program plays a data.win beside it with its own compiled functions (no
// game named on its command line), also when that file is another game, made
// with kwarchive: the test game's Create and Step events point at codes 2 and
// 3, two of this game's scripts. A script called as an event read its result
// and arguments from whatever the registers held, and the program crashed in
// its first step (or ended on a fatal error with a garbage argument). Such an
// event runs no code, the program says so in one line each, and the game
// plays until it is closed.
TEST_F(StartUpTest, AnotherGamesEventsNamingThisGamesScriptsRunNoCode)
{
    const std::string program = folder + "/program";
    for (const std::string& made : {program, folder + "/data"}) ASSERT_EQ(mkdir(made.c_str(), 0755), 0) << made;
    ASSERT_NO_FATAL_FAILURE(PlaceProgram(program));
    WriteArchive(SmallGame(), "program/data.win");
    const std::string log = folder + "/program.log", trace = folder + "/program.trace";
    const int code = StartTheProgram(program + "/lawnsiege", folder, {"-headless", "-noaudio", "-debugoutput", trace},
                                     folder + "/data", log, trace);
    const std::string said = ReadFile(log) + ReadFile(trace);
    EXPECT_EQ(code, 0) << said;
    EXPECT_NE(said.find("RunnerLoadGame() - " + program + "/data.win\n"), std::string::npos) << said;
    EXPECT_NE(said.find("Entering main loop"), std::string::npos) << said;
    const struct {
        int32_t code;
        const char* event;
    } events[] = {{TEST_CODE_CREATE, "0,0"}, {TEST_CODE_STEP, "3,0"}};
    for (const auto& e : events) {
        const std::string entry = KwlFunctionTable[e.code].name;
        ASSERT_EQ(entry.rfind("kwl_Script_", 0), 0u) << entry;
        const std::string line = "object obj_a: event " + std::string(e.event) + " names code " +
                                 std::to_string(e.code) + ", but that is the compiled script " + entry +
                                 ": it runs no code\n";
        EXPECT_NE(said.find(line), std::string::npos) << line << said;
    }
}

// The program started where no window can be shown plays on offscreen. A
// user who asked for a window (no LAWNSIEGE_OFFSCREEN=1) is told why there
// is none, in one line on standard error, and the runner console says the
// main window was not made; the offscreen mode asked for says nothing. A
// start as a new user makes it, with sound and none of the tests' settings
// of the sound library, where no sound card is found (this machine, CI's)
// says that once, on the runner console, and the sound libraries say nothing
// (the mend: ALSA's eight lines and OpenAL Soft's "(EE) ..." were on
// standard error); where a card is found the console says nothing of it.
TEST_F(StartUpTest, WithoutAWindowTheProgramSaysWhyOnStandardError)
{
    ArchiveDescription game = SmallGame();
    game.rooms[0]->instances.clear();  // the program's own compiled game is not the test game's
    const std::string archive = WriteArchive(game);
    ASSERT_EQ(mkdir((folder + "/data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/runtime").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/home").c_str(), 0700), 0);
    // A display is looked for where the environment names none, too: the
    // user's own session stays out of reach.
    const std::string runtime = "XDG_RUNTIME_DIR=" + folder + "/runtime";
    // The sound server's client keeps its settings in the home folder: a
    // home of the test's own.
    const std::string home = "HOME=" + folder + "/home", config = "XDG_CONFIG_HOME=" + folder + "/home/.config";
    struct Row {
        const char* name;
        std::vector<std::string> settings;  // a bare name: left unset
        std::string error;                  // all of standard error, or its start when `starts` is set
        bool starts;
        bool failedWindow;  // the runner console says "Failed to create mainwindow"
        bool sound = false;  // run without -noaudio
    };
    const Row rows[] = {
        {"no display, the sound device looked for",
         {"DISPLAY", "WAYLAND_DISPLAY", "LAWNSIEGE_OFFSCREEN", runtime, "ALSOFT_DRIVERS", "ALSOFT_LOGLEVEL", home,
          config},
         "No display found (DISPLAY and WAYLAND_DISPLAY are not set); drawing offscreen, with no window\n",
         false,
         true,
         true},
        {"offscreen asked, no display", {"DISPLAY", "WAYLAND_DISPLAY", "LAWNSIEGE_OFFSCREEN=1", runtime}, "", false,
         false},
        {"offscreen asked, a display named",
         {"DISPLAY=:kwnone", "WAYLAND_DISPLAY", "LAWNSIEGE_OFFSCREEN=1", runtime},
         "",
         false,
         false},
        // SDL falls back on a driver that shows nothing: no window is made
        // that a user sees, as where no display is named. (In the sanitizer
        // build the leak check is off for the runs of SDL's offscreen driver
        // with a display named: a library it loads for that display, and
        // unloads, keeps 128 bytes of its own that the check can name no
        // module of, so no suppression reaches them.)
        {"a display named that cannot be opened",
         {"DISPLAY=:kwnone", "WAYLAND_DISPLAY", "LAWNSIEGE_OFFSCREEN", "SDL_VIDEODRIVER", "ASAN_OPTIONS=detect_leaks=0",
          runtime},
         "No display could be opened (DISPLAY is :kwnone, WAYLAND_DISPLAY not set); drawing offscreen (SDL's "
         "offscreen driver), with no window\n",
         false,
         true},
        // SDL's driver that shows nothing, asked for by name, with a display
        // named or none: no window was asked for, and nothing is said.
        {"SDL's offscreen driver asked, a display named",
         {"DISPLAY=:kwnone", "WAYLAND_DISPLAY", "LAWNSIEGE_OFFSCREEN", "SDL_VIDEODRIVER=offscreen",
          "ASAN_OPTIONS=detect_leaks=0", runtime},
         "",
         false,
         false},
        {"SDL's offscreen driver asked, no display",
         {"DISPLAY", "WAYLAND_DISPLAY", "LAWNSIEGE_OFFSCREEN", "SDL_VIDEODRIVER=offscreen", runtime},
         "",
         false,
         false},
        // SDL's windowless driver makes no GL window.
        {"SDL refuses the window",
         {"DISPLAY=:kwnone", "WAYLAND_DISPLAY", "LAWNSIEGE_OFFSCREEN", "SDL_VIDEODRIVER=dummy", runtime},
         "SDL could not create the window (",
         true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string log = folder + "/program.log", errors = folder + "/program.err",
                          trace = folder + "/program.trace";
        std::vector<std::string> arguments = {"-game", archive, "-noaudio", "-debugoutput", trace};
        if (row.sound) arguments.erase(arguments.begin() + 2);
        const int code = StartTheProgram(KW_PROGRAM, folder, arguments, folder + "/data", log, trace, row.settings, errors);
        const std::string error = ReadFile(errors), said = ReadFile(trace);
        EXPECT_EQ(code, 0) << error << said;
        EXPECT_NE(said.find("Entering main loop"), std::string::npos) << said;
        if (row.starts)
            EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
        else
            EXPECT_EQ(error, row.error);
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), row.error.empty() ? 0 : 1) << error;
        EXPECT_EQ(said.find("CreateWindowEx\nFailed to create mainwindow\n") != std::string::npos, row.failedWindow)
            << said;
        const std::string noCard = "No sound device: audio runs silent on the null output\n";
        size_t told = 0;
        for (size_t at = said.find(noCard); at != std::string::npos; at = said.find(noCard, at + 1)) ++told;
        // Where nothing can play (no sound card, and no sound server but one
        // in the program's own folders, which hold none) the line is said
        // once; a machine that has a card or a server may say nothing.
        const bool nothingPlays = access("/dev/snd", F_OK) != 0 && access("/dev/dsp", F_OK) != 0 &&
                                  access("/run/pulse/native", F_OK) != 0 && !std::getenv("PULSE_SERVER");
        if (row.sound && nothingPlays)
            EXPECT_EQ(told, 1u) << said;
        else
            EXPECT_LE(told, row.sound ? 1u : 0u) << said;
        for (const std::string& made : {log, errors, trace}) std::remove(made.c_str());
    }
}
#endif

// -output and -debugoutput naming a file past the system's 4095 bytes write
// nothing, as the system opens nothing there; cut to fit, the path named a
// file in one of its folders, which the logs were written to.
TEST_F(StartUpTest, LogFilesPastTheSystemsPathLengthAreNotCutIntoAnotherName)
{
    std::string deep = folder;
    while (deep.size() + 201 < 3900) deep += "/" + std::string(200, 'd');
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    const std::string output = deep + "/" + std::string(300, 'o') + "/game.log";
    const std::string debugOutput = deep + "/" + std::string(300, 'r') + "/runner.log";
    const std::string archive = WriteArchive(SmallGame());
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", archive, "-headless", "-output", output, "-debugoutput", debugOutput}),
                testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::is_empty(deep));
}

TEST_F(StartUpTest, EveryRefusalSaysWhyOnStandardError)
{
    // "-game" naming no game is an error, not a run of whatever lies beside the program.
    for (std::vector<std::string> line : {std::vector<std::string>{"lawnsiege", "-headless", "-game"},
                                          std::vector<std::string>{"lawnsiege", "-game", "-headless"},
                                          std::vector<std::string>{"lawnsiege", "-game", "", "-headless"}})
        EXPECT_EXIT(RunProgram(line), testing::ExitedWithCode(1),
                    "Command-line option -game needs the path of a game file");
}

TEST_F(StartUpTest, AFatalErrorInTheGameEndsItWithOne)
{
    const std::string archive = WriteArchive(SmallGame());
    EXPECT_EXIT(
        {
            createAction = [] { Error_ReportRuntime("broken on purpose", true); };
            RunProgram({"lawnsiege", "-game", archive, "-noerrors"});
        },
        testing::ExitedWithCode(1), "");
}

// Calls a built-in by name with one text argument, as the game's code does.
void CallWithText(const char* name, const char* text)
{
    RValue argument = Value_Undefined(), result = Value_Undefined();
    Value_SetString(&argument, text);
    Code_Function_Entry(Code_Function_Find(name))->entryPoint(result, nullptr, nullptr, 1, &argument);
    Value_Free(&argument);
    Value_Free(&result);
}

// A game saved in its third room, loaded by a version of it with two rooms,
// each started as a user starts it: the load is refused with the warning and
// the game plays on, its next room command taking it to its next room. (A
// mend: loaded as a success, it played on in no room of the game, and that
// room command was the fatal "Unexisting room number" that ended it.)
TEST_F(StartUpTest, ASaveOfAnotherVersionsRoomIsRefusedAndTheGamePlaysOn)
{
    RoomDescription room1;
    room1.name = "room1";
    ArchiveDescription loading = SmallGame();
    loading.rooms.push_back(room1);
    loading.header.roomOrder = {0, 1};
    const std::string second = WriteArchive(loading, "second.win");
    // The saving version plays a third room first, with the same instance.
    ArchiveDescription saving = loading;
    saving.rooms.push_back(*saving.rooms[0]);
    saving.rooms.back()->name = "room2";
    saving.header.roomOrder = {2, 0, 1};
    const std::string first = WriteArchive(saving, "first.win");
    EXPECT_EXIT(
        {
            createAction = [] {
                CallWithText("game_save", "state.sav");
                Game_End();
            };
            RunProgram({"lawnsiege", "-game", first, "-noerrors"});
        },
        testing::ExitedWithCode(0), "");
    const std::string trace = folder + "/trace.log";
    EXPECT_EXIT(
        {
            createAction = [] {
                CallWithText("game_load", "state.sav");
                // The step that loads goes to the next room; the one after ends the game.
                Run_Services.platformStep = [] {
                    static bool moved = false;
                    if (moved) RunCmd_EndGame();
                    else RunCmd_GotoNextRoom();
                    moved = true;
                };
            };
            RunProgram({"lawnsiege", "-game", second, "-noerrors", "-debugoutput", trace},
                       [] { return ActiveRoomIndex == 1 ? 0 : 90; });
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(ReadFile(trace).find("WARNING: Game load failed, the saved state's room is not one of this game's\n"),
              std::string::npos)
        << ReadFile(trace);
}

// The first game asks for another and to come back; the process then plays
// the first, the second and the first again, and ends normally. The first
// game's options.ini asks for debug mode: the second, in a folder without
// one, plays without it, and the first has it again.
std::string restartFirst, restartSecond;
int restartDebugModes = 0;

TEST_F(StartUpTest, TheRestartLoopRunsAnotherGameAndComesBack)
{
    restartFirst = WriteArchive(SmallGame(), "first.win");
    ASSERT_EQ(mkdir((folder + "/other").c_str(), 0700), 0);
    restartSecond = WriteArchive(SmallGame(), "other/second.win");
    std::ofstream(folder + "/options.ini", std::ios::binary) << "[DEFAULT]\r\nDebug=1\r\n";
    const std::string trace = folder + "/trace.log";
    EXPECT_EXIT(
        {
            createAction = [] {
                static int runs = 0;
                // One bit per run, set when it plays in debug mode.
                if (DebugMode) restartDebugModes |= 1 << runs;
                if (++runs == 1)
                    Runner_RequestAnotherGame(restartSecond.c_str(), "", restartFirst.c_str());
                else
                    Game_End();
            };
            RunProgram({"lawnsiege", "-game", restartFirst, "-debugoutput", trace},
                       [] { return restartDebugModes != 0b101 ? 80 + restartDebugModes : FirstRun || ChainedGame ? 97 : 0; });
        },
        testing::ExitedWithCode(0), "");
    const std::string text = ReadFile(trace);
    std::vector<std::string> loaded;
    for (size_t at = text.find("RunnerLoadGame() - "); at != std::string::npos;
         at = text.find("RunnerLoadGame() - ", at + 1))
        loaded.push_back(text.substr(at + 19, text.find('\n', at) - at - 19));
    EXPECT_EQ(loaded, (std::vector<std::string>{restartFirst, restartSecond, restartFirst}));
}

// A game whose room creation code is bytecode: show_debug_message(shown). Its FUNC chunk also names the extra functions,
// with no call to them.
ArchiveDescription ShowingGame(ArchiveDescription description, int16_t shown, std::vector<std::string> extra = {})
{
    constexpr int32_t code = TEST_CODE_ROOM_CC;
    description.rooms[0]->creationCode = code;
    auto call = std::make_shared<uint32_t>(0);
    description.chunkWriters["CODE"] = [call, shown](ArchiveBuilder& b) {
        auto word = [](uint32_t opcode, int32_t t1, int32_t t2, int32_t low16) {
            return opcode << 24 | uint32_t(t2) << 20 | uint32_t(t1) << 16 | (uint32_t(low16) & 0xFFFF);
        };
        b.U32(uint32_t(code) + 1);
        for (int32_t i = 0; i < code; ++i) b.U32(0);  // compiled
        const uint32_t record = b.Placeholder();
        b.Patch(record, b.Here());
        b.StringRef("room0_creation");
        b.U32(24);
        b.U32(0);  // no locals, no arguments
        b.U32(8);  // the bytecode follows the next word
        b.U32(0);
        b.U32(word(VM_OP_PUSHI, VM_TYPE_INT, 0, shown));
        b.U32(word(VM_OP_CONV, VM_TYPE_INT, VM_TYPE_VARIABLE, 0));
        *call = b.Here();
        b.U32(word(VM_OP_CALL, VM_TYPE_INT, 0, 1));
        b.U32(0);  // the last reference of its chain
        b.U32(word(VM_OP_POPZ, VM_TYPE_VARIABLE, 0, 0));
        b.U32(word(VM_OP_EXIT, VM_TYPE_INT, 0, 0));
    };
    description.chunkWriters["FUNC"] = [call, extra](ArchiveBuilder& b) {
        b.U32(uint32_t(1 + extra.size()));
        b.StringRef("show_debug_message");
        b.U32(1);
        b.U32(*call);
        for (const std::string& name : extra) {
            b.StringRef(name);
            b.U32(0);
            b.U32(0);
        }
    };
    return description;
}

// What a chained game is started with: the first game asks for it by name
// (vtg_player_run, with a save folder of its own) and to come back; each
// game shows its number from bytecode at the same code index; the process
// plays the first, the second and the first again, and ends normally.
std::string chainedName;
// Per run: 'E' when the external_* built-ins are there; for the first game's
// runs also 'D' when their constants are.
std::string externalsSeen;

// A built-in called by name, as game code calls it; the arguments are freed.
RValue CallBuiltin(const char* name, std::vector<RValue> args = {}, CInstance* self = nullptr)
{
    RValue result = Value_Undefined();
    const int index = Code_Function_Find(name);
    if (index < 0) {
        std::fprintf(stderr, "no built-in %s\n", name);
        return result;
    }
    Code_Function_Entry(index)->entryPoint(result, self, nullptr, int(args.size()), args.data());
    for (RValue& arg : args) Value_Free(&arg);
    return result;
}

RValue StringValue(const char* text)
{
    RValue value = Value_Undefined();
    Value_SetString(&value, text);
    return value;
}

void RequestTheChainedGame()
{
    CallBuiltin("vtg_player_run",
                {StringValue(chainedName.c_str()), StringValue("childsave"), Value_Real(0), Value_Real(0)});
}

void RunTheChainedGameOnce()
{
    static int runs = 0;
    externalsSeen += Code_Function_Find("external_free") >= 0 ? 'E' : '-';
    if (runs != 1) externalsSeen += Code_Constant_ValueOf("dll_cdecl") ? 'D' : '-';
    if (++runs == 1) RequestTheChainedGame();
    Game_End();
}

TEST_F(StartUpTest, AChainedGameAndTheFirstEachRunTheirOwnGame)
{
    struct Row {
        const char* what;
        std::vector<std::string> firstNames;  // what the first game's FUNC names besides
        bool fromItsFolder;                   // started in the games' folder, by a relative name
        const char* chained = "second.win";   // the name the first game chains
    } rows[] = {
        {"each its own code at a shared code index", {}, false},
        // A chained game has no external_* built-ins; the first game has
        // them again when it comes back.
        {"the first game's external built-ins on its return", {"external_free", "external_call"}, false},
        {"the chained game beside the first started from its folder", {}, true},
        // The program's folder stays the first game's: the return finds the
        // first game there, not the one of the same name beside the chained
        // game (which would show 3).
        {"a chained game in a folder below the first's", {}, true, "sub/second.win"},
    };
    ASSERT_EQ(mkdir((folder + "/games").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/games/sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/elsewhere").c_str(), 0700), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string first = WriteArchive(ShowingGame(SmallGame(), 1, row.firstNames), "games/first.win");
        WriteArchive(ShowingGame(SmallGame(), 2), "games/second.win");
        WriteArchive(ShowingGame(SmallGame(), 2), "games/sub/second.win");
        WriteArchive(ShowingGame(SmallGame(), 3), "games/sub/first.win");
        const std::string start = folder + (row.fromItsFolder ? "/games" : "/elsewhere");
        const std::string output = folder + "/shown.log";
        ASSERT_EQ(chdir(start.c_str()), 0);
        chainedName = row.chained;
        EXPECT_EXIT(
            {
                createAction = RunTheChainedGameOnce;
                roomCodeFromBytecode = true;
                RunProgram({"lawnsiege", "-game", row.fromItsFolder ? "first.win" : first, "-noerrors", "-output",
                            output},
                           [] {
                               std::fprintf(stderr, "external built-ins and constants by run: %s\n",
                                            externalsSeen.c_str());
                               return externalsSeen == "ED-ED" ? 0 : 90;
                           });
            },
            testing::ExitedWithCode(0), "");
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // The game console's lines of show_debug_message, among the others.
        const std::string said = ReadFile(output);
        std::string shown;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);)
            if (line == "1" || line == "2" || line == "3") shown += line + "\n";
        EXPECT_EQ(shown, "1\n2\n1\n") << said;
        EXPECT_EQ(said.find("ERROR"), std::string::npos) << said;
        std::remove(output.c_str());
        std::filesystem::remove_all(start + "/data");
    }
}

// A stand-in program's lines that write down, into `file`, the signals it
// ignores (shell only: no other program needed).
std::string WriteIgnoredSignals(const std::string& file)
{
    return "while read -r key value; do\n  [ \"$key\" = SigIgn: ] && echo \"$value\" > '" + file +
           "'\ndone < /proc/$$/status\n";
}

// 0 when the stand-in wrote into `file` that it has the broken-pipe signal
// by default, 3 when it ignores it, 4 when it wrote nothing in ten seconds.
int BrokenPipeAtItsDefault(const std::string& file)
{
    std::string ignored;
    for (int waited = 0; (ignored = ReadFile(file)).empty(); ++waited) {
        if (waited == 1000) return 4;
        usleep(10000);
    }
    return (std::stoull(ignored, nullptr, 16) & (1ull << (SIGPIPE - 1))) == 0 ? 0 : 3;
}

// A box the game waits on while the player has not answered, on a display of
// the test's own: a script error's (not fatal), a message, a question (SDL's
// box without zenity; zenity's), a file chooser (zenity's). A close asked
// for by SIGTERM (or SIGHUP, its terminal closed) while it is up ends the
// box, and the game goes on to its normal end with code 0 (the mend: the wait
// heard no signal, and the game could only be killed, losing what it saves as
// it ends; SIGHUP ended it on the spot). The stand-in zenity never answers;
// without the mend the run is given up after a while with code 3. So does a
// program the game waits for (execute_program): a close (SIGINT, Ctrl+C)
// ends the wait; the program, which waits for a file the test makes once the
// game has ended, runs on. The stand-in zenity has the broken-pipe signal
// as the game was started with it, by default (the mend: it inherited it
// ignored, as the game ignores it for its own close).
namespace boxes {

int closeSignal = SIGTERM;
const char* builtin = nullptr;
std::vector<RValue> (*arguments)() = nullptr;
bool returned = false;
// The file the waited program ends at.
std::string programsEnd;
// Where the stand-in zenity writes the signals it ignores, when it is the one found.
std::string zenitySignals;

void ShowTheBox()
{
    // The box is up once the game's thread has a process running that it did
    // not have before (the display's server is one it had).
    const std::string children = "/proc/self/task/" + std::to_string(gettid()) + "/children";
    std::thread([children, before = ReadFile(children)] {
        std::string now;
        for (int waited = 0; (now = ReadFile(children)) == before; ++waited) {
            if (waited == 3000) std::_Exit(4);
            usleep(10000);
        }
        usleep(200000);
        kill(getpid(), closeSignal);
        sleep(20);
        // Given up: the box's process goes too, so that it holds nothing of
        // the test's.
        std::istringstream listed(now), had(before);
        const std::vector<long> old{std::istream_iterator<long>(had), std::istream_iterator<long>()};
        for (long child = 0; listed >> child;)
            if (std::find(old.begin(), old.end(), child) == old.end()) kill(pid_t(child), SIGKILL);
        std::_Exit(3);
    }).detach();
    CallBuiltin(builtin, arguments());
    returned = true;
}

}  // namespace boxes

TEST_F(StartUpTest, ACloseEndsTheRunWhileABoxWaitsForThePlayer)
{
    if (!OwnDisplay_Available()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    const std::string archive = WriteArchive(SmallGame());
    const std::string standIn = folder + "/stand-in", none = folder + "/no-programs";
    for (const std::string& made : {standIn, none}) ASSERT_EQ(mkdir(made.c_str(), 0755), 0);
    // A zenity nobody answers.
    boxes::zenitySignals = folder + "/zenity-signals";
    std::ofstream(standIn + "/zenity") << "#!/bin/sh\n" << WriteIgnoredSignals(boxes::zenitySignals)
                                       << "exec /bin/sleep 60\n";
    ASSERT_EQ(chmod((standIn + "/zenity").c_str(), 0755), 0);
    static std::string waited;
    waited = standIn + "/waited";
    std::ofstream(waited) << "#!/bin/sh\nwhile [ ! -e \"$1\" ]; do /bin/sleep 0.05; done\n";
    ASSERT_EQ(chmod(waited.c_str(), 0755), 0);
    boxes::programsEnd = folder + "/ended";
    const struct {
        const char* what;
        const char* builtin;
        std::vector<RValue> (*arguments)();
        const std::string& path;  // the programs the game finds
        const char* said = "";    // the text, not lost with its box
        int signal = SIGTERM;
    } rows[] = {
        {"a script error's box", "show_error",
         [] { return std::vector<RValue>{StringValue("the script's error"), Value_Real(0)}; }, none,
         "Code Error: .*the script's error"},
        {"a message", "show_message", [] { return std::vector<RValue>{StringValue("the message")}; }, none,
         "the message"},
        {"a message, its terminal closed", "show_message",
         [] { return std::vector<RValue>{StringValue("the message")}; }, none, "the message", SIGHUP},
        {"a question without zenity", "show_question", [] { return std::vector<RValue>{StringValue("sure?")}; }, none},
        {"a question through zenity", "show_question", [] { return std::vector<RValue>{StringValue("sure?")}; },
         standIn},
        {"a file chooser", "get_open_filename",
         [] { return std::vector<RValue>{StringValue("any|*.*"), StringValue("")}; }, standIn},
        {"a program the game waits for", "execute_program",
         [] {
             return std::vector<RValue>{StringValue(waited.c_str()), StringValue(boxes::programsEnd.c_str()),
                                        Value_Real(1)};
         },
         none, "", SIGINT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const FreshDeathTestChild fresh;
        std::remove(boxes::programsEnd.c_str());
        EXPECT_EXIT(
            {
                OwnDisplay display;  // the server ends with the process
                if (!display.Start(640, 480)) {
                    std::fprintf(stderr, "no display of our own: %s\n", display.Error().c_str());
                    std::_Exit(2);
                }
                display.MakeCurrent();
                setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
                setenv("PATH", row.path.c_str(), 1);
                // As a terminal starts it, whatever this test program was started with.
                ::signal(SIGHUP, SIG_DFL);
                boxes::closeSignal = row.signal;
                boxes::builtin = row.builtin;
                boxes::arguments = row.arguments;
                createAction = boxes::ShowTheBox;
                if (&row.path != &standIn) boxes::zenitySignals.clear();
                RunProgram({"lawnsiege", "-game", archive, "-noaudio"}, [] {
                    std::ofstream(boxes::programsEnd) << "the game has ended";
                    if (!boxes::returned) return 5;
                    return boxes::zenitySignals.empty() ? 0 : BrokenPipeAtItsDefault(boxes::zenitySignals);
                });
            },
            testing::ExitedWithCode(0), row.said);
    }
}

// A program the game starts (execute_program, execute_shell, the opener of
// url_open) gets the broken-pipe signal as the game was started with it, by
// default: the game ignores it for its own close only (the mend: the program
// inherited it ignored, and one writing into a pipe whose reader had gone
// ran on). The stand-in program writes down the signals it ignores.
namespace started {

std::string program, signals;
const char* builtin = nullptr;
std::vector<RValue> (*arguments)() = nullptr;

void StartIt()
{
    CallBuiltin(builtin, arguments());
    Game_End();
}

}  // namespace started

TEST_F(StartUpTest, AProgramTheGameStartsHasTheSignalsTheGameWasStartedWith)
{
    const std::string archive = WriteArchive(SmallGame());
    const std::string standIn = folder + "/stand-in";
    ASSERT_EQ(mkdir(standIn.c_str(), 0755), 0);
    started::program = standIn + "/xdg-open";
    started::signals = folder + "/signals";
    std::ofstream(started::program) << "#!/bin/sh\n" << WriteIgnoredSignals(started::signals);
    ASSERT_EQ(chmod(started::program.c_str(), 0755), 0);
    const struct {
        const char* builtin;
        std::vector<RValue> (*arguments)();
    } rows[] = {
        {"execute_program",
         [] { return std::vector<RValue>{StringValue(started::program.c_str()), StringValue(""), Value_Real(1)}; }},
        {"execute_shell", [] { return std::vector<RValue>{StringValue(started::program.c_str()), StringValue("")}; }},
        {"url_open", [] { return std::vector<RValue>{StringValue("http://example.invalid/")}; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.builtin);
        const FreshDeathTestChild fresh;
        EXPECT_EXIT(
            {
                std::remove(started::signals.c_str());
                setenv("PATH", (standIn + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str(), 1);
                // As a terminal starts it, whatever this test program was started with.
                ::signal(SIGPIPE, SIG_DFL);
                started::builtin = row.builtin;
                started::arguments = row.arguments;
                createAction = started::StartIt;
                RunProgram({"lawnsiege", "-game", archive, "-noaudio"},
                           [] { return BrokenPipeAtItsDefault(started::signals); });
            },
            testing::ExitedWithCode(0), "");
    }
}

// ---- What a game leaves to the next game of the process ---------------------------

// A built-in variable read by name.
RValue ReadVariable(const char* name)
{
    RValue value = Value_Undefined();
    const int index = BuiltinVariable_Find(name);
    if (index >= 0) BuiltinVariableTable.entries[index].getter(nullptr, ARRAY_INDEX_NONE, &value);
    return value;
}

std::string NumberText(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", number);
    return text;
}

// A value as text (numbers as %.10g); the value is freed.
std::string ValueText(RValue value)
{
    std::string text;
    const uint32_t kind = Value_Kind(&value);
    if (kind == VALUE_STRING) {
        const char* chars = Value_StringText(&value);
        text = chars ? chars : "";
    } else if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL) {
        text = NumberText(Convert_Real(&value));
    } else {
        text = "kind " + std::to_string(kind);
    }
    Value_Free(&value);
    return text;
}

// The values under the keys of the map audio_listener_get_data gives.
std::string ListenerData(std::initializer_list<const char*> keys)
{
    const RValue map = CallBuiltin("audio_listener_get_data", {Value_Real(0)});
    std::string text;
    for (const char* key : keys)
        text += (text.empty() ? "" : " ") + ValueText(CallBuiltin("ds_map_find_value", {map, StringValue(key)}));
    CallBuiltin("ds_map_destroy", {map});
    return text;
}

// Whether the application surface is on and exists.
std::string ApplicationSurface()
{
    const RValue surface = ReadVariable("application_surface");
    const std::string exists = ValueText(CallBuiltin("surface_exists", {surface}));
    std::string text = "enabled " + ValueText(CallBuiltin("application_surface_is_enabled")) + ", exists " + exists;
    if (exists == "1") text += ", width " + ValueText(CallBuiltin("surface_get_width", {surface}));
    return text;
}

std::string LightZero()
{
    RValue light = CallBuiltin("draw_light_get", {Value_Real(0)});
    std::string text;
    for (int i = 0; i < 7; ++i) {
        RValue item = Value_Undefined();
        Value_ArrayGet(&item, &light, i);
        text += (i ? " " : "") + ValueText(item);
    }
    Value_Free(&light);
    return text;
}

// Whether ds_grid_get_max warns of a grid holding a number and a string (the
// grid checks do it).
std::string MixedGridWarning()
{
    const RValue grid = CallBuiltin("ds_grid_create", {Value_Real(2), Value_Real(1)});
    CallBuiltin("ds_grid_set", {grid, Value_Real(0), Value_Real(0), Value_Real(1)});
    CallBuiltin("ds_grid_set", {grid, Value_Real(1), Value_Real(0), StringValue("a")});
    ConsoleCapture console;
    CallBuiltin("ds_grid_get_max", {grid, Value_Real(0), Value_Real(0), Value_Real(1), Value_Real(0)});
    const bool warned = console.Game().find("mix of strings and numerical values") != std::string::npos;
    CallBuiltin("ds_grid_destroy", {grid});
    return warned ? "warned" : "no warning";
}

// The message of the error the built-in reports, "" when none.
std::string ErrorOf(const char* name, std::vector<RValue> args = {})
{
    ErrorCapture errors;
    CallBuiltin(name, std::move(args));
    return errors.Count() ? errors.Last() : "";
}

// A buffer of one triangle in a format of positions, made by the first game.
int32_t keptVertexBuffer = -1;
int32_t keptVertexFormat = -1;

void MakeVertexBuffer()
{
    CallBuiltin("vertex_format_begin");
    CallBuiltin("vertex_format_add_position");
    const RValue format = CallBuiltin("vertex_format_end");
    keptVertexFormat = int32_t(format.real);
    const RValue buffer = CallBuiltin("vertex_create_buffer");
    keptVertexBuffer = int32_t(buffer.real);
    CallBuiltin("vertex_begin", {buffer, format});
    for (int i = 0; i < 3; ++i) CallBuiltin("vertex_position", {buffer, Value_Real(i), Value_Real(i % 2)});
    CallBuiltin("vertex_end", {buffer});
}

// What vertex_submit of the kept buffer reports, else the triangles drawn.
std::string SubmitKeptBuffer()
{
    Batch_Submit();
    const int32_t before = BatchTriangles;
    const std::string error =
        ErrorOf("vertex_submit", {Value_Real(keptVertexBuffer), Value_Real(4), Value_Real(-1)});
    Batch_Submit();
    return error.empty() ? "triangles drawn " + std::to_string(BatchTriangles - before) : error;
}

// The gain the legacy sound 0 plays at (its source's), played by name.
std::string LegacySoundGain()
{
    CallBuiltin("sound_play", {Value_Real(0)});
    std::string gain = "not playing";
    for (ALuint source = 1; source < 4096; ++source) {
        ALint state = 0;
        if (!alIsSource(source)) continue;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        ALfloat value = 0;
        alGetSourcef(source, AL_GAIN, &value);
        gain = NumberText(value);
    }
    CallBuiltin("sound_stop", {Value_Real(0)});
    return gain;
}

// The volume the legacy music (sound 1) is opened at, played by name.
std::string MusicOpeningVolume()
{
    CallBuiltin("sound_play", {Value_Real(1)});
    std::string volume = "none sent";
    for (int32_t back = 0; const char* command = Mci_SentCommand(back); ++back)
        if (const char* to = std::strstr(command, "volume to ")) {
            volume = to + 10;
            break;
        }
    CallBuiltin("sound_stop", {Value_Real(1)});
    return volume;
}

// The media commands sent since the log was cleared, oldest first, up to the
// first that opens a file.
std::string MediaCommandsBeforeAnOpen()
{
    std::string sent;
    for (int32_t back = 63; back >= 0; --back) {
        const char* command = Mci_SentCommand(back);
        if (!command) continue;
        if (std::strncmp(command, "open ", 5) == 0) break;
        sent += (sent.empty() ? "" : ", ") + std::string(command);
    }
    return sent;
}

// The media commands sound_isplaying of the legacy music (sound 1) sends.
std::string MusicStatusAsked()
{
    Mci_ClearSent();
    CallBuiltin("sound_isplaying", {Value_Real(1)});
    return MediaCommandsBeforeAnOpen();
}

// What sound_play of the legacy music sends before it opens its file; the
// music is stopped after.
std::string MusicStartAsks()
{
    Mci_ClearSent();
    CallBuiltin("sound_play", {Value_Real(1)});
    const std::string asked = MediaCommandsBeforeAnOpen();
    CallBuiltin("sound_stop", {Value_Real(1)});
    return asked;
}

// An MP3 file a script opens and plays, under an alias of its own.
std::string scriptMusicFile;

void PlayTheScriptsMusic()
{
    const std::string open = "open \"" + scriptMusicFile + "\" alias kept";
    CallBuiltin("MCI_command", {StringValue(open.c_str())});
    CallBuiltin("MCI_command", {StringValue("play kept repeat")});
}

// The id the next fixture definition gets (the one made to see it is deleted).
std::string NextFixtureId()
{
    const RValue fixture = CallBuiltin("physics_fixture_create");
    const std::string id = ValueText(fixture);
    CallBuiltin("physics_fixture_delete", {fixture});
    return id;
}

// Whether vertex_position is the fast writer kwl_release_mode bound in the
// first game (which notes it), or the checked one.
BuiltinFunction fastVertexWriter = nullptr;

std::string VertexWriters()
{
    return Code_Function_Entry(Code_Function_Find("vertex_position"))->entryPoint == fastVertexWriter ? "fast"
                                                                                                       : "checked";
}

// The files the first game leaves open: the legacy file and a text handle,
// both open for writing. Each later game finds both tables cleared (the
// file built-ins are registered again) and appends a line of its own to the
// legacy file, opened anew.
double keptTextHandle = -1;

void OpenTheLegacyFile()
{
    CallBuiltin("file_open_write", {StringValue("legacy.txt")});
    CallBuiltin("file_write_string", {StringValue("first")});
    CallBuiltin("file_writeln");
}

void OpenATextHandle()
{
    keptTextHandle = CallBuiltin("file_text_open_write", {StringValue("notes.txt")}).real;
    CallBuiltin("file_text_write_string", {Value_Real(keptTextHandle), StringValue("first")});
    CallBuiltin("file_text_writeln", {Value_Real(keptTextHandle)});
}

std::string WriteToTheLegacyFile()
{
    const std::string error = ErrorOf("file_write_string", {StringValue("+")});
    if (!error.empty()) {
        CallBuiltin("file_open_append", {StringValue("legacy.txt")});
        CallBuiltin("file_write_string", {StringValue("again")});
        CallBuiltin("file_writeln");
        CallBuiltin("file_close");
    }
    return error;
}

std::string WriteToTheTextHandle()
{
    return ErrorOf("file_text_write_string", {Value_Real(keptTextHandle), StringValue("+")});
}

// The game being played: 0 the first, 1 the chained one, 2 the first back.
int chainedRun = 0;

// The last character of game_save_id, and the text of a file that game
// writes by game_save_id and a name of its own, read back by the plain name
// (as the game's other files are found in its save area).
std::string FileByTheSaveId()
{
    const std::string prefix = ValueText(ReadVariable("game_save_id"));
    const std::string name = "own" + std::to_string(chainedRun) + ".txt";
    const std::string written = "game " + std::to_string(chainedRun);
    const RValue out = CallBuiltin("file_text_open_write", {StringValue((prefix + name).c_str())});
    CallBuiltin("file_text_write_string", {out, StringValue(written.c_str())});
    CallBuiltin("file_text_close", {out});
    std::string text = "not found";
    if (ValueText(CallBuiltin("file_exists", {StringValue(name.c_str())})) == "1") {
        const RValue in = CallBuiltin("file_text_open_read", {StringValue(name.c_str())});
        text = ValueText(CallBuiltin("file_text_read_string", {in}));
        CallBuiltin("file_text_close", {in});
    }
    return (prefix.empty() ? std::string("(empty)") : prefix.substr(prefix.size() - 1)) + " " + text;
}

// The first game pushes a set of blend, cull, depth and sampler states, and
// its read pops it again; a later game's read is an unbalanced pop.
void PushGpuStates()
{
    CallBuiltin("gpu_set_blendenable", {Value_Real(0)});
    CallBuiltin("gpu_set_cullmode", {Value_Real(2)});
    CallBuiltin("gpu_set_ztestenable", {Value_Real(1)});
    CallBuiltin("gpu_set_zfunc", {Value_Real(7)});
    CallBuiltin("gpu_set_texfilter", {Value_Real(1)});
    CallBuiltin("gpu_push_state");
}

std::string PoppedGpuStates()
{
    CallBuiltin("gpu_pop_state");
    std::string text;
    for (const char* getter :
         {"gpu_get_blendenable", "gpu_get_cullmode", "gpu_get_ztestenable", "gpu_get_zfunc", "gpu_get_texfilter"})
        text += (text.empty() ? "" : " ") + ValueText(CallBuiltin(getter));
    return text;
}

// The first game's read is a fatal error in the frame that asks for the
// chained game; a later game's read is an error of its own, not fatal.
// Whether the error's report was shown (error_last holds it).
std::string ShownError()
{
    const std::string text = "the error of game " + std::to_string(chainedRun);
    CallBuiltin("show_error", {StringValue(text.c_str()), Value_Real(chainedRun == 0 ? 1 : 0)});
    const std::string last = ValueText(ReadVariable("error_last"));
    return last.find(text) != std::string::npos ? "shown" : "not shown";
}

// Frozen buffers of one triangle in a format of positions, made by the
// first game; the second one's format is deleted after the freeze.
int32_t keptFrozenBuffer = -1;
int32_t frozenBufferOfADeletedFormat = -1;

int32_t MakeFrozenTriangle(bool deleteFormat)
{
    CallBuiltin("vertex_format_begin");
    CallBuiltin("vertex_format_add_position");
    const RValue format = CallBuiltin("vertex_format_end");
    const RValue buffer = CallBuiltin("vertex_create_buffer");
    CallBuiltin("vertex_begin", {buffer, format});
    for (int i = 0; i < 3; ++i) CallBuiltin("vertex_position", {buffer, Value_Real(i), Value_Real(i % 2)});
    CallBuiltin("vertex_end", {buffer});
    CallBuiltin("vertex_freeze", {buffer});
    if (deleteFormat) CallBuiltin("vertex_format_delete", {format});
    return int32_t(buffer.real);
}

void MakeFrozenVertexBuffer()
{
    keptFrozenBuffer = MakeFrozenTriangle(false);
}

// What vertex_submit of a frozen buffer reports, else the positions of
// each draw it made on the recording device.
std::string SubmitFrozen(int32_t id)
{
    auto* device = dynamic_cast<NullDevice*>(GfxDevice);
    if (!device) return "no recording device";
    Batch_Submit();
    const size_t before = device->calls.size();
    const std::string error = ErrorOf("vertex_submit", {Value_Real(id), Value_Real(4), Value_Real(-1)});
    if (!error.empty()) return error;
    std::string text = "drawn";
    for (size_t i = before; i < device->calls.size(); ++i) {
        const NullCall& call = device->calls[i];
        if (call.kind != NULLCALL_DRAW) continue;
        std::vector<float> positions(call.data.size() / sizeof(float));
        std::memcpy(positions.data(), call.data.data(), positions.size() * sizeof(float));
        text += " [";
        for (size_t p = 0; p < positions.size(); ++p) text += (p ? " " : "") + NumberText(positions[p]);
        text += "]";
    }
    return text;
}

std::string SubmitFrozenBuffer()
{
    return SubmitFrozen(keptFrozenBuffer);
}

// A state one game of the process can leave to the next: the first game sets
// it by name in its second step, reads it in its third and asks for the
// chained game; the chained game, and then the first one back, read it in
// their second step (or in their Create event).
struct ChainedStateRow {
    const char* state;
    void (*set)();
    std::string (*get)();
    const char* afterSet;  // null: not read in the first game (the read would undo the setting)
    const char* chained;
    const char* back;
    bool atCreate = false;
    // A file (below the test's folder) and its text once the process has
    // ended; the only file of that name there.
    const char* file = nullptr;
    const char* fileText = nullptr;
};

// The stepping instance's direction after one mp_potential_step from facing
// right towards a goal straight above it.
std::string PotentialStepDirection()
{
    CInstance* self = actingSelf;
    if (!self) return "no instance";
    self->SetDirection(0);
    CallBuiltin("mp_potential_step", {Value_Real(self->x), Value_Real(self->y - 100), Value_Real(1), Value_Real(0)},
                self);
    return NumberText(self->direction);
}

// Games with layers and the new audio system.
const ChainedStateRow layersRows[] = {
    {"the listener's position",
     [] {
         CallBuiltin("audio_listener_set_position", {Value_Real(0), Value_Real(100), Value_Real(200), Value_Real(300)});
     },
     [] { return ListenerData({"x", "y", "z"}); }, "100 200 300", "0 0 0", "0 0 0"},
    {"the listener's orientation",
     [] {
         CallBuiltin("audio_listener_set_orientation", {Value_Real(0), Value_Real(1), Value_Real(0), Value_Real(0),
                                                        Value_Real(0), Value_Real(0), Value_Real(1)});
     },
     [] { return ListenerData({"lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"}); }, "1 0 0 0 0 1",
     "0 0 1 0 1 0", "0 0 1 0 1 0"},
    {"the master gain", [] { CallBuiltin("audio_master_gain", {Value_Real(0.25)}); },
     [] { return ValueText(CallBuiltin("audio_get_master_gain", {Value_Real(0)})); }, "0.25", "1", "1"},
    {"the listener mask", [] { CallBuiltin("audio_set_listener_mask", {Value_Real(2)}); },
     [] { return ValueText(CallBuiltin("audio_get_listener_mask")); }, "2", "1", "1"},
    {"the application surface", [] { CallBuiltin("application_surface_enable", {Value_Real(0)}); },
     ApplicationSurface, "enabled 0, exists 0", "enabled 1, exists 1, width 64", "enabled 1, exists 1, width 64"},
    {"the comparison epsilon", [] { CallBuiltin("math_set_epsilon", {Value_Real(0.01)}); },
     [] { return ValueText(CallBuiltin("math_get_epsilon")); }, "0.01", "1e-10", "1e-10"},
    {"the date time zone", [] { CallBuiltin("date_set_timezone", {Value_Real(1)}); },
     [] { return ValueText(CallBuiltin("date_get_timezone")); }, "1", "0", "0"},
    {"the lighting switch", [] { CallBuiltin("draw_set_lighting", {Value_Real(1)}); },
     [] { return ValueText(CallBuiltin("draw_get_lighting")); }, "1", "0", "0"},
    {"the ambient light", [] { CallBuiltin("draw_light_define_ambient", {Value_Real(0x123456)}); },
     [] { return ValueText(CallBuiltin("draw_light_get_ambient")); }, "1193046", "4294967295", "4294967295"},
    {"light 0",
     [] {
         CallBuiltin("draw_light_define_direction", {Value_Real(0), Value_Real(0), Value_Real(0), Value_Real(2),
                                                     Value_Real(0xFFFFFF)});
         CallBuiltin("draw_light_enable", {Value_Real(0), Value_Real(1)});
     },
     LightZero, "1 0 -0 -0 -1 1 4294967295", "0 0 0 0 0 0 0", "0 0 0 0 0 0 0"},
    {"the SWF antialias level", [] { CallBuiltin("draw_set_swf_aa_level", {Value_Real(0.25)}); },
     [] { return ValueText(CallBuiltin("draw_get_swf_aa_level")); }, "0.25", "1", "1"},
    // Read by vector sprites and textured quads only.
    {"the SWF antialias switch", [] { CallBuiltin("draw_enable_swf_aa", {Value_Real(1)}); },
     [] { return NumberText(VectorSpriteAntialias); }, "1", "0", "0"},
    {"the corner-id switch", [] { CallBuiltin("shader_enable_corner_id", {Value_Real(1)}); },
     [] { return NumberText(ShaderCornerIds); }, "1", "0", "0"},
    {"the font texture page size", [] { CallBuiltin("font_set_dynamic_texture_size", {Value_Real(256)}); },
     [] { return ValueText(ReadVariable("font_texture_page_size")); }, "256", "1024", "1024"},
    {"the vertex-buffer method", [] { CallBuiltin("display_set_windows_vertex_buffer_method", {Value_Real(2)}); },
     [] { return ValueText(CallBuiltin("display_get_windows_vertex_buffer_method")); }, "2", "0", "0"},
    {"the grid checks", [] { CallBuiltin("kwl_release_mode", {Value_Real(1)}); }, MixedGridWarning, "no warning",
     "warned", "warned"},
    // The vertex writers kwl_release_mode binds with the grid accessors.
    {"the vertex writers",
     [] {
         CallBuiltin("kwl_release_mode", {Value_Real(1)});
         fastVertexWriter = Code_Function_Entry(Code_Function_Find("vertex_position"))->entryPoint;
     },
     VertexWriters, "fast", "checked", "checked"},
    // Read before the game's first step: 0, as in a fresh process.
    {"delta_time before the first step", [] {}, [] { return ValueText(ReadVariable("delta_time")); }, nullptr, "0",
     "0", true},
    {"a buffer group left open", [] { CallBuiltin("buffer_async_group_begin", {StringValue("kept")}); },
     [] { return ErrorOf("buffer_async_group_begin", {StringValue("read")}); }, "only one buffer group at a time",
     "", ""},
    {"error_last", [] { CallBuiltin("show_error", {StringValue("the first game's error"), Value_Real(0)}); },
     [] {
         const std::string text = ValueText(ReadVariable("error_last"));
         return text.find("the first game's error") != std::string::npos ? std::string("the first game's error") : text;
     },
     "the first game's error", "the first game's error", "the first game's error"},
    {"a kept vertex buffer", MakeVertexBuffer, SubmitKeptBuffer, "triangles drawn 1", "triangles drawn 1",
     "triangles drawn 1"},
    // Drawn from a device buffer, which goes with each game's device.
    {"a kept frozen vertex buffer", MakeFrozenVertexBuffer, SubmitFrozenBuffer, "drawn [0 0 1 1 2 0]",
     "drawn [0 0 1 1 2 0]", "drawn [0 0 1 1 2 0]"},
    // In no format it draws nothing, and says nothing, in every game.
    {"a kept frozen vertex buffer whose format was deleted",
     [] { frozenBufferOfADeletedFormat = MakeFrozenTriangle(true); },
     [] { return SubmitFrozen(frozenBufferOfADeletedFormat); }, "drawn", "drawn", "drawn"},
    // The format being made is the process's, not reset as a game ends: a
    // later game's begin finds it still there.
    {"a vertex format left unfinished", [] { CallBuiltin("vertex_format_begin"); },
     [] { return ErrorOf("vertex_format_begin"); },
     "vertex_format_begin(): Can't start a new format, still creating another one.",
     "vertex_format_begin(): Can't start a new format, still creating another one.",
     "vertex_format_begin(): Can't start a new format, still creating another one."},
    {"the forced layer depth", [] { CallBuiltin("layer_force_draw_depth", {Value_Real(1), Value_Real(5)}); },
     [] {
         return ValueText(CallBuiltin("layer_is_draw_depth_forced")) + " " +
                ValueText(CallBuiltin("layer_get_forced_depth"));
     },
     "1 5", "0 0", "0 0"},
    {"the layers' target room", [] { CallBuiltin("layer_set_target_room", {Value_Real(0)}); },
     [] { return ValueText(CallBuiltin("layer_get_target_room")); }, "0", "-1", "-1"},
    {"the tile mask", [] { CallBuiltin("tilemap_set_global_mask", {Value_Real(255)}); },
     [] { return ValueText(CallBuiltin("tilemap_get_global_mask")); }, "255", "2147483647", "2147483647"},
    // The first game's pop is balanced; a later game's unbalanced pop loads
    // the empty bottom entry, as in a fresh process: every state 0.
    {"the GPU state stack", PushGpuStates, PoppedGpuStates, "0 2 1 7 1", "0 0 0 0 0", "0 0 0 0 0"},
    // game_save_id ends with its separator, so the file is the one of that
    // name in the save area (the chained game's is its own folder).
    {"the save area by game_save_id", [] {}, FileByTheSaveId, "/ game 0", "/ game 1", "/ game 2", false,
     "data/TestGame/childsave/own1.txt", "game 1"},
    // The window the game makes: shown by its first frame; the limits the
    // window procedure applies.
    {"the game window", [] { CallBuiltin("window_set_min_width", {Value_Real(10)}); },
     [] { return "not shown " + NumberText(WindowNotShown) + ", min width " + NumberText(WindowMinWidth); },
     "not shown 0, min width 10", "not shown 1, min width 0", "not shown 1, min width 0", true},
};

// Games without layers, on the legacy sound system.
const ChainedStateRow classicRows[] = {
    {"the game clock's target", [] { CallBuiltin("game_set_speed", {Value_Real(45), Value_Real(0)}); },
     [] { return ValueText(CallBuiltin("game_get_speed", {Value_Real(0)})); }, "45", "0", "0"},
    {"the legacy master volume", [] { CallBuiltin("sound_global_volume", {Value_Real(0.25)}); }, LegacySoundGain,
     "0.25", "1", "1"},
    // Before the first frame, which keeps the mode the step set.
    {"3D mode", [] { CallBuiltin("d3d_start"); }, [] { return NumberText(Mode3D); }, "1", "0", "0", true},
    // Images decoded later are reduced by it.
    {"the texture scale", [] { CallBuiltin("texture_global_scale", {Value_Real(2)}); },
     [] { return NumberText(TextureScale); }, "2", "1", "1"},
    // Each game's cameras are numbered from the first, as in a fresh process.
    {"the cameras", [] { CallBuiltin("camera_create"); }, [] { return ValueText(CallBuiltin("camera_create")); },
     "1", "0", "0"},
    // Every sound stopped, the sound that started the music is still asked
    // whether it plays (of the music's alias); a later game's sound of that
    // file started no music.
    {"the sound that started the music",
     [] {
         CallBuiltin("sound_play", {Value_Real(1)});
         CallBuiltin("sound_stop_all");
     },
     MusicStatusAsked, "status MediaFile2 mode", "", ""},
    // Kept for the process: the music's file never opens, so no stop closes
    // it, and each music play of these rows takes the next number (two in
    // the first game, two in the chained one).
    {"the MP3 alias number", [] {}, [] { return NumberText(Mp3_AliasNumber()); }, "2", "2", "4"},
    // Kept for the process, playing on through each game change.
    {"a media device a script opened", PlayTheScriptsMusic,
     [] { return ValueText(CallBuiltin("MCI_command", {StringValue("status kept mode")})); }, "playing", "playing",
     "playing"},
    // The music the first game leaves playing is not the next game's to stop
    // before it plays its own.
    {"the music a game leaves playing", [] { CallBuiltin("sound_play", {Value_Real(1)}); }, MusicStartAsks, nullptr,
     "", ""},
    // The music fades out as the first game chains (a frame a millisecond).
    {"the legacy music volume", [] { CallBuiltin("sound_fade", {Value_Real(1), Value_Real(0), Value_Real(1000)}); },
     MusicOpeningVolume, nullptr, "1000", "1000"},
    // Kept for the process: fixture definitions are freed at its end and
    // their ids are never used again (each read makes and deletes one).
    {"the fixture numbering", [] { CallBuiltin("physics_fixture_create"); }, NextFixtureId, "2", "3", "4"},
    // Facing right with the goal straight above, one step turns as far as
    // the most the planner may turn in a step.
    {"the potential-field settings",
     [] { CallBuiltin("mp_potential_settings", {Value_Real(1), Value_Real(1), Value_Real(1), Value_Real(0)}); },
     PotentialStepDirection, "1", "30", "30"},
    // Kept for the process: the generator is seeded once, at its start.
    {"the random seed", [] { CallBuiltin("random_set_seed", {Value_Real(1234)}); },
     [] { return ValueText(CallBuiltin("random_get_seed")); }, "1234", "1234", "1234"},
    {"the container precision", [] { CallBuiltin("ds_set_precision", {Value_Real(0.001)}); },
     [] { return NumberText(DS_Precision); }, "0.001", "0.001", "0.001"},
    // Each game's registration of the file built-ins clears the file tables:
    // a later game cannot write where the first one left off. What the first
    // game wrote reaches its files as that game ends (closed there, in its
    // own save area), before a later game writes the same file.
    {"the legacy file open for writing", OpenTheLegacyFile, WriteToTheLegacyFile, "",
     "File not opened for writing.", "File not opened for writing.", false, "legacy.txt",
     "first\r\n+again\r\nagain\r\n"},
    {"a text handle open for writing", OpenATextHandle, WriteToTheTextHandle, "", "File not opened for writing.",
     "File not opened for writing.", false, "data/TestGame/notes.txt", "first\r\n+"},
    // Last: the rest of the first game's frame runs after its fatal error.
    {"the error reports after a fatal error in the chaining frame", [] {}, ShownError, "shown", "shown", "shown"},
};

// A game with layers and the new audio system chaining one without layers on
// the legacy sound system, where the mask is still read and set.
const ChainedStateRow mixedRows[] = {
    {"the listener mask", [] { CallBuiltin("audio_set_listener_mask", {Value_Real(2)}); },
     [] { return ValueText(CallBuiltin("audio_get_listener_mask")); }, "2", "1", "1"},
};

// The rows of the run (in the death test's child) and what each game read.
const ChainedStateRow* chainedRows = nullptr;
size_t chainedRowCount = 0;
std::vector<std::string> chainedReads[3];
std::string chainedReadsFile;
int chainedStep = 0;

void ReadChainedRows(bool atCreate)
{
    std::vector<std::string>& reads = chainedReads[chainedRun];
    reads.resize(chainedRowCount, "(not read)");
    for (size_t i = 0; i < chainedRowCount; ++i)
        if (chainedRows[i].atCreate == atCreate) reads[i] = chainedRows[i].get();
}

void ChainedStateCreate()
{
    chainedStep = 0;
    if (chainedRun > 0) ReadChainedRows(true);
}

void ChainedStateStep()
{
    ++chainedStep;
    if (chainedRun == 0) {
        if (chainedStep == 2)
            for (size_t i = 0; i < chainedRowCount; ++i) chainedRows[i].set();
        if (chainedStep < 3) return;
        chainedReads[0].resize(chainedRowCount);
        for (size_t i = 0; i < chainedRowCount; ++i)
            chainedReads[0][i] = chainedRows[i].afterSet ? chainedRows[i].get() : "";
        RequestTheChainedGame();
        ++chainedRun;
        return;
    }
    if (chainedStep < 2) return;
    ReadChainedRows(false);
    ++chainedRun;
    Game_End();
}

int WriteChainedReads()
{
    std::ofstream out(chainedReadsFile);
    for (size_t i = 0; i < chainedRowCount; ++i)
        out << chainedReads[0][i] << '\t' << chainedReads[1][i] << '\t' << chainedReads[2][i] << '\n';
    // The program entry has returned: what a kept buffer kept is freed.
    out << (keptVertexFormat >= 0 && VertexLayout_Find(keptVertexFormat) ? "kept" : "freed") << '\n';
    return 0;
}

TEST_F(StartUpTest, AChainedGameAndTheFirstBackStartWithTheValuesEachGameStartsWith)
{
    // Each game steps a thousand times a second.
    ArchiveDescription layers = SmallGame();
    layers.header.major = 2;
    layers.header.gameSpeed = 1000;
    // Full screen: the back buffer has the desktop's size, not the window's,
    // which the application surface starts with.
    layers.header.optionFlags |= 0x1u;
    ResourceDescription resources;
    resources.options = OptionsDescription{};
    resources.options->flags = GAME_OPTION_NEW_AUDIO;
    ArchiveResources_Add(layers, resources);
    ArchiveDescription classic = SmallGame();
    classic.rooms[0]->speed = 1000;
    AudioDescription sounds;
    SoundDescription tone;
    tone.name = "snd_tone";
    tone.kind = 0;
    tone.audoIndex = 0;
    SoundDescription music;
    music.name = "snd_music";
    music.kind = 1;
    music.extension = ".mp3";
    music.fileName = "music.mp3";
    music.audoIndex = -1;
    sounds.sounds = {tone, music};
    sounds.entries = {ArchiveAudio_Wav(ArchiveAudio_Tone(441, 0.5, 22050, 1), 22050, 1)};
    ArchiveAudio_Add(classic, sounds);
    scriptMusicFile = folder + "/kept.mp3";
    {
        const std::vector<uint8_t> mp3 = ArchiveAudio_EncodeMp3(ArchiveAudio_Tone(441, 0.5, 22050, 1), 22050, 1);
        std::ofstream(scriptMusicFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
    }
    ArchiveDescription legacy = classic;
    ResourceDescription legacyOptions;
    legacyOptions.options = OptionsDescription{};
    legacyOptions.options->flags = 0;
    ArchiveResources_Add(legacy, legacyOptions);

    const struct {
        const char* games;
        ArchiveDescription archive;
        const ChainedStateRow* rows;
        size_t count;
        const ArchiveDescription* chained = nullptr;  // the chained game's, when not the first's
    } pairs[] = {
        {"games with layers", layers, layersRows, std::size(layersRows)},
        {"games without layers", classic, classicRows, std::size(classicRows)},
        {"a game with layers and one without", layers, mixedRows, std::size(mixedRows), &legacy},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.games);
        const std::string first = WriteArchive(pair.archive, "first.win");
        WriteArchive(pair.chained ? *pair.chained : pair.archive, "second.win");
        chainedName = "second.win";
        chainedReadsFile = folder + "/reads.txt";
        EXPECT_EXIT(
            {
                chainedRows = pair.rows;
                chainedRowCount = pair.count;
                createAction = ChainedStateCreate;
                stepAction = ChainedStateStep;
                RunProgram({"lawnsiege", "-game", first, "-noerrors", "-output", folder + "/game.log"},
                           WriteChainedReads);
            },
            testing::ExitedWithCode(0), "");
        std::ifstream in(chainedReadsFile);
        for (size_t i = 0; i < pair.count; ++i) {
            const ChainedStateRow& row = pair.rows[i];
            SCOPED_TRACE(row.state);
            std::string line;
            ASSERT_TRUE(std::getline(in, line));
            std::vector<std::string> reads;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '\t');) reads.push_back(field);
            reads.resize(3);
            if (row.afterSet) {
                EXPECT_EQ(reads[0], row.afterSet) << "set by the first game";
            }
            EXPECT_EQ(reads[1], row.chained) << "in the chained game";
            EXPECT_EQ(reads[2], row.back) << "in the first game back";
            if (row.file) {
                const std::filesystem::path name = std::filesystem::path(row.file).filename();
                std::string found;
                for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                    if (entry.path().filename() == name)
                        found += std::filesystem::relative(entry.path(), folder).string() + ": " +
                                 ReadFile(entry.path().string()) + "\n";
                EXPECT_EQ(found, std::string(row.file) + ": " + row.fileText + "\n") << "after the process";
            }
        }
        std::string atEnd;
        EXPECT_TRUE(std::getline(in, atEnd));
        EXPECT_EQ(atEnd, "freed") << "the kept vertex buffer's format at the process's end";
        std::remove(chainedReadsFile.c_str());
        std::filesystem::remove_all(folder + "/data");
    }
}

// A fatal error ends the process, and what the game wrote to a text handle
// it never closed is in its file, as at a game's normal end.
TEST_F(StartUpTest, AFatalErrorLeavesWhatTheGameWroteInItsFiles)
{
    const std::string archive = WriteArchive(SmallGame());
    EXPECT_EXIT(
        {
            createAction = [] {
                const RValue file = CallBuiltin("file_text_open_write", {StringValue("notes.txt")});
                CallBuiltin("file_text_write_string", {file, StringValue("written before the error")});
                // A built-in's fatal error, which ends the process at once.
                Error_Runtime("broken on purpose");
            };
            RunProgram({"lawnsiege", "-game", archive, "-noerrors"});
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFile(folder + "/data/TestGame/notes.txt"), "written before the error");
}

// An unknown option is a parameter and nothing more, and an option whose
// argument is missing takes an empty one: nothing is said of either. An
// -exit without its path names no game to return to (the mend: the game
// that ended came back as a start naming no game, with its message and
// code 1).
TEST_F(StartUpTest, UnknownOptionsAndMissingArgumentsAreNotSaid)
{
    const std::string archive = WriteArchive(SmallGame());
    const std::string log = folder + "/runner.log";
    for (const char* last : {"-frobnicate", "-exit", "-sleepmargin"}) {
        SCOPED_TRACE(last);
        EXPECT_EXIT(RunProgram({"lawnsiege", "-game", archive, "-debugoutput", log, last}), testing::ExitedWithCode(0),
                    "");
        const std::string said = ReadFile(log);
        EXPECT_EQ(said.find(last), std::string::npos) << said;
        std::remove(log.c_str());
    }
}

TEST_F(StartUpTest, HeadlessFaultsAndLibraryErrorsExitWithOne)
{
    const std::string archive = WriteArchive(SmallGame());
    // The handlers print on standard output: the child sends it to standard
    // error, where the death test looks.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            createAction = [] { raise(SIGSEGV); };
            RunProgram({"lawnsiege", "-game", archive, "-headless"});
        },
        testing::ExitedWithCode(1), "Exception detected during the unit tests!");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            createAction = [] { std::terminate(); };
            RunProgram({"lawnsiege", "-game", archive, "-headless"});
        },
        testing::ExitedWithCode(1), "Error type 2 at  line 0 in unknown");
}

// A fault or a lack of memory leaves at once and cannot ask the guard: a log
// file keeps the text the guard lets it have as things stand (the mend: all
// the text held until the save folder was claimed was dropped). Before the
// game's file is known, what was held is written where the guard would let
// it be; a file outside the data folder is written as its lines are printed
// once the game's file is known; one in the data folder, held until the save
// folder is claimed, is never made.
void (*endingAction)() = nullptr;

TEST_F(StartUpTest, AFaultOrALackOfMemoryLeavesTheLogsWhatTheGuardLetsThemHave)
{
    const std::string archive = WriteArchive(SmallGame());
    ASSERT_EQ(mkdir((folder + "/data").c_str(), 0755), 0);
    const std::string ordinary = folder + "/debug.log", inTheDataFolder = folder + "/data/debug.log";
    void (*const fault)() = [] { raise(SIGSEGV); };
    void (*const noMemory)() = [] { Memory_OutOfMemory(64); };
    const struct {
        const char* what;
        void (*end)();
        bool beforeTheGameFile;  // else as the graphics start, before the save folder is claimed
        const std::string& file;
        int code;
        const char* said;  // in the file; null: the file is not made
    } rows[] = {
        {"a fault before the game's file is known", fault, true, ordinary, 1, "RunnerLoadGame: "},
        {"a lack of memory before the game's file is known", noMemory, true, ordinary, 255, "RunnerLoadGame: "},
        {"a fault as the graphics start, the file in the data folder", fault, false, inTheDataFolder, 1, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EXIT(
            {
                endingAction = row.end;
                if (row.beforeTheGameFile) {
                    fillAction = [] { endingAction(); };
                    Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return new NullPlatform(); };
                } else {
                    Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* {
                        endingAction();
                        return nullptr;
                    };
                }
                RunGame({"lawnsiege", "-game", archive, "-headless", "-debugoutput", row.file});
            },
            testing::ExitedWithCode(row.code), "");
        const std::string text = ReadFile(row.file);
        EXPECT_EQ(Exists(row.file), row.said != nullptr);
        if (row.said) {
            EXPECT_NE(text.find(row.said), std::string::npos) << text;
        }
        std::remove(row.file.c_str());
    }
}

// The program's start moves them, before it reads the game, when it starts
// in the folder of the game's archive: started elsewhere, it leaves the
// working folder's files as they are (the mend: every start moved the user's
// own files whose names hold an at sign, wherever it was started).
TEST_F(StartUpTest, AtSignFilesMoveIntoTheirFolders)
{
    for (const char* name : {"Models@Enemy@slime.d3d", "plain.txt", "..@escape.txt", "@rooted.txt", "clash@a.txt",
                             "Saves@.@slot.txt", "Saves@@deep.txt", "Saves@...@dots.txt", "up@..@out.txt",
                             "a@b@..@..@back.txt", "up@..@..@climbs.txt", "link@..@linked.txt", "Saves@..@",
                             "locked@held.txt"})
        std::ofstream(name) << name;
    // Read-only, whoever runs the program.
    ASSERT_EQ(chmod("locked@held.txt", 0444), 0);
    ASSERT_EQ(mkdir("clash", 0777), 0);
    std::ofstream("clash/a.txt") << "kept";
    // A folder that links elsewhere: its ".." is read from the name, not
    // from where the link leads.
    ASSERT_EQ(mkdir("far", 0777), 0);
    ASSERT_EQ(mkdir("far/inner", 0777), 0);
    ASSERT_EQ(symlink("far/inner", "link"), 0);
    ASSERT_EQ(mkdir("elsewhere", 0777), 0);
    const std::string elsewhere = WriteArchive(SmallGame(), "elsewhere/game.win");
    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", elsewhere}), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(Exists("Models@Enemy@slime.d3d"));
    EXPECT_FALSE(Exists("Models"));
    // The game's folder by another spelling ("./", a relative name).
    const std::string archive = WriteArchive(SmallGame());

    EXPECT_EXIT(RunProgram({"lawnsiege", "-game", "./game.win"}), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile("Models/Enemy/slime.d3d"), "Models@Enemy@slime.d3d");
    EXPECT_FALSE(Exists("Models@Enemy@slime.d3d"));
    EXPECT_TRUE(Exists("plain.txt"));
    // "." and an empty part after the first stay in the folder before them;
    // "..." is a plain name here.
    EXPECT_EQ(ReadFile("Saves/slot.txt"), "Saves@.@slot.txt");
    EXPECT_EQ(ReadFile("Saves/deep.txt"), "Saves@@deep.txt");
    EXPECT_EQ(ReadFile("Saves/.../dots.txt"), "Saves@...@dots.txt");
    // ".." parts that stay inside the folder take back the folder before
    // them; the folders the name spells are made on the way.
    EXPECT_EQ(ReadFile("out.txt"), "up@..@out.txt");
    EXPECT_FALSE(Exists("up@..@out.txt"));
    EXPECT_TRUE(Exists("up"));
    EXPECT_EQ(ReadFile("back.txt"), "a@b@..@..@back.txt");
    EXPECT_TRUE(Exists("a/b"));
    EXPECT_EQ(ReadFile("linked.txt"), "link@..@linked.txt");
    EXPECT_FALSE(Exists("far/linked.txt"));
    // Names that would leave the folder stay where they are.
    EXPECT_TRUE(Exists("..@escape.txt"));
    EXPECT_FALSE(Exists("../escape.txt"));
    EXPECT_TRUE(Exists("@rooted.txt"));
    EXPECT_TRUE(Exists("up@..@..@climbs.txt"));
    EXPECT_FALSE(Exists("../climbs.txt"));
    // A name that ends on a folder names no file to move to.
    EXPECT_TRUE(Exists("Saves@..@"));
    // A read-only file is not moved, and its folders are not made.
    EXPECT_TRUE(Exists("locked@held.txt"));
    EXPECT_FALSE(Exists("locked"));
    // An existing file is not replaced.
    EXPECT_EQ(ReadFile("clash/a.txt"), "kept");
    EXPECT_TRUE(Exists("clash@a.txt"));
}

// The game's folder is the folder its path names, where the game reads its
// files (its options, its program directory): for a link to the archive, the
// link's own folder, where the moved files are found, not the folder the link
// leads to.
TEST_F(StartUpTest, AtSignFilesMoveInTheFolderTheGamesPathNames)
{
    for (const char* made : {"named", "lies"}) ASSERT_EQ(mkdir(made, 0755), 0);
    WriteArchive(SmallGame(), "lies/game.win");
    ASSERT_EQ(symlink("../lies/game.win", "named/game.win"), 0);
    const struct {
        const char* startedIn;
        std::string game;
        const char* moves;  // the folder whose file moves, or none
    } rows[] = {
        {"named", "game.win", "named"},
        {"lies", folder + "/named/game.win", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.startedIn);
        for (const char* in : {"named", "lies"}) {
            std::filesystem::remove_all(std::string(in) + "/Pack");
            std::ofstream(std::string(in) + "/Pack@a.txt") << in;
        }
        EXPECT_EXIT(
            {
                if (chdir(row.startedIn) != 0) _exit(3);
                RunProgram({"lawnsiege", "-game", row.game});
            },
            testing::ExitedWithCode(0), "");
        for (const char* in : {"named", "lies"}) {
            const bool moves = row.moves && std::strcmp(row.moves, in) == 0;
            EXPECT_EQ(Exists(std::string(in) + "/Pack/a.txt"), moves) << in;
            EXPECT_EQ(Exists(std::string(in) + "/Pack@a.txt"), !moves) << in;
        }
    }
}

// The program's own files of the game's folder are not moved, however their
// names hold at signs (the mend: the archive was moved before it was read,
// and every start failed to find the game; a log or a memory log was cut in
// two, its first lines moved, the rest written under its name): the archive
// and the debug information beside it, the program, and each file the
// command line names. The program runs from the game's folder as a user
// starts it there; the package's file beside them moves.
TEST_F(StartUpTest, AtSignFilesOfTheRunStayWhereTheyAre)
{
    const std::string games = folder + "/games";
    ASSERT_EQ(mkdir(games.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/data").c_str(), 0755), 0);
    if (link(KW_PROGRAM, (games + "/run@lawnsiege").c_str()) != 0) {
        std::filesystem::copy_file(KW_PROGRAM, games + "/run@lawnsiege");
        ASSERT_EQ(chmod((games + "/run@lawnsiege").c_str(), 0755), 0);
    }
    ArchiveDescription game = SmallGame();
    game.rooms[0]->instances.clear();  // the program's own compiled game is not the test game's
    WriteArchive(game, "games/game@v2.win");
    WriteArchive(game, "games/back@v1.win");
    for (const char* name : {"game@v2.vtdebug", "notes@1.txt", "Models@a.d3d"})
        std::ofstream(games + "/" + name) << name;
    const struct {
        std::vector<std::string> option;  // the option that names the file, or the file's own token
        const char* file;
        bool whole;  // a log: every line of the run in it, the banner's first
    } rows[] = {
        {{"-game", "game@v2.win"}, "game@v2.win", false},
        {{}, "game@v2.vtdebug", false},
        {{}, "run@lawnsiege", false},
        {{"-exit", "back@v1.win"}, "back@v1.win", false},
        {{"-debugoutput", "log@1.txt"}, "log@1.txt", true},
        {{"-output", "out@1.txt"}, "out@1.txt", false},
        {{"-memlog", "mem@1.txt"}, "mem@1.txt", false},
        {{"-record", "rec@1.rec"}, "rec@1.rec", false},
        {{"-profiledump", "prof@1.txt", "100000"}, "prof@1.txt", false},
        {{"notes@1.txt"}, "notes@1.txt", false},
    };
    // One start names them all; each row is one file of it.
    std::vector<std::string> arguments = {"-noaudio"};
    for (const auto& row : rows) arguments.insert(arguments.end(), row.option.begin(), row.option.end());
    const std::string log = folder + "/program.log", trace = games + "/log@1.txt";
    for (const auto& row : rows)
        if (row.option.size() > 1 && row.option[0] != "-game" && row.option[0] != "-exit")
            std::ofstream(games + "/" + row.option[1]) << "";
    const int code = StartTheProgram(games + "/run@lawnsiege", games, arguments, folder + "/data", log, trace);
    const std::string said = ReadFile(log) + ReadFile(trace);
    EXPECT_EQ(code, 0) << said;
    EXPECT_EQ(ReadFile(games + "/Models/a.d3d"), "Models@a.d3d");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_TRUE(Exists(games + "/" + row.file));
        std::string moved = row.file;
        moved[moved.find('@')] = '/';
        EXPECT_FALSE(Exists(games + "/" + moved));
        if (row.whole) {
            EXPECT_EQ(ReadFile(games + "/" + row.file).rfind("****", 0), 0u) << said;
        }
    }
}

// The at-sign files move before any file of the command line is written or
// judged, as they move before the options are read: a log named where a move
// brings a file (the package's "Logs@run.txt" made "Logs/run.txt") gets every
// line of the run, from its first, after the package's text, and a game
// brought there (the game to return to) is known by the guard as a game's
// data file and kept whole (the fault: the logs were released first, the
// first lines went nowhere, the folder not made yet, and the log was then
// written into the game to return to, whose start failed).
TEST_F(StartUpTest, AtSignFilesMoveBeforeTheLogsAreWritten)
{
    ASSERT_EQ(mkdir((folder + "/data").c_str(), 0755), 0);
    ArchiveDescription game = SmallGame();
    game.rooms[0]->instances.clear();  // the program's own compiled game is not the test game's
    const std::string archiveBytes = ReadFile(WriteArchive(game, "shipped.win"));
    const struct {
        const char* games;
        std::vector<std::string> options;
        const char* shipped;  // the package's file, its name with an at sign
        std::string bytes;
        std::string keeps;  // what the moved file begins with after the run
    } rows[] = {
        {"logs", {"-debugoutput", "Logs/run.txt"}, "Logs@run.txt", "the package's\n", "the package's\n****"},
        {"back", {"-exit", "Games/back.win", "-debugoutput", "Games/back.win"}, "Games@back.win", archiveBytes,
         archiveBytes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shipped);
        const std::string games = folder + "/" + row.games;
        ASSERT_EQ(mkdir(games.c_str(), 0755), 0);
        WriteArchive(game, (std::string(row.games) + "/game.win").c_str());
        std::ofstream(games + "/" + row.shipped, std::ios::binary) << row.bytes;
        std::vector<std::string> arguments = {"-game", "game.win", "-noaudio"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const std::string log = folder + "/program.log";
        const int code = StartTheProgram(KW_PROGRAM, games, arguments, folder + "/data", log, log);
        std::string moved = row.shipped;
        moved[moved.find('@')] = '/';
        const std::string kept = ReadFile(games + "/" + moved);
        EXPECT_EQ(code, 0) << ReadFile(log);
        EXPECT_EQ(kept.substr(0, row.keeps.size()), row.keeps) << kept.substr(0, 200);
        EXPECT_EQ(kept.size() == row.bytes.size(), row.keeps == row.bytes);
        std::remove(log.c_str());
    }
}

// Read-only is the file's own mark, as file_attributes reads it: its owner
// may not write it. So the same files move whoever runs the program: root,
// who may write anything, and (when the tests run as root) another user, who
// may not write what the owner may, and may write what only others may.
TEST_F(StartUpTest, AtSignFilesReadOnlyIsTheFilesOwnMark)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool moves;
    } cases[] = {
        {"all@read.txt", 0444, false},     {"all@run.txt", 0555, false},     {"owner@writes.txt", 0200, true},
        {"group@writes.txt", 0464, false}, {"others@write.txt", 0002, false}, {"owner@shares.txt", 0644, true},
    };
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);  // the other user reads the game
    std::vector<std::pair<uid_t, gid_t>> runners = {{geteuid(), getegid()}};
    if (geteuid() == 0) runners.push_back({65534, 65534});  // nobody
    for (const auto& [user, group] : runners) {
        const std::string where = folder + "/as" + std::to_string(user);
        ASSERT_EQ(mkdir(where.c_str(), 0755), 0);
        ASSERT_EQ(chown(where.c_str(), user, group), 0);
        // The game's folder, where the files move.
        const std::string archive = WriteArchive(SmallGame(), ("as" + std::to_string(user) + "/game.win").c_str());
        ASSERT_EQ(chdir(where.c_str()), 0);
        // The files are the test's, whoever runs the program.
        for (const Case& c : cases) {
            std::ofstream(c.name) << c.name;
            ASSERT_EQ(chmod(c.name, c.mode), 0);
        }
        EXPECT_EXIT(
            {
                if (user != geteuid() && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
                    _exit(3);
                RunProgram({"lawnsiege", "-game", archive});
            },
            testing::ExitedWithCode(0), "");
        for (const Case& c : cases) {
            std::string target = c.name;
            target[target.find('@')] = '/';
            EXPECT_EQ(Exists(target), c.moves) << c.name << " run by " << user;
            EXPECT_EQ(Exists(c.name), !c.moves) << c.name << " run by " << user;
        }
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
}

TEST(RunnerGraphics, TheOptionsDisplayModeChoices)
{
    // Each choice: colour depth, resolution and frequency; -1 keeps the setting.
    struct Case {
        int32_t choice;
        int32_t bits, width, height, frequency;
    } cases[] = {
        {1, 16, 320, 240, 60},   {2, 32, 640, 480, 70},   {3, -1, 800, 600, 85},  {4, -1, 1024, 768, 100},
        {5, -1, 1280, 1024, 120}, {6, -1, 1600, 1200, -1}, {0, -1, -1, -1, -1},   {7, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        DisplayModeChoice m = Runner_DisplayModeOf(c.choice, c.choice, c.choice);
        EXPECT_EQ(m.bits, c.bits) << c.choice;
        EXPECT_EQ(m.width, c.width) << c.choice;
        EXPECT_EQ(m.height, c.height) << c.choice;
        EXPECT_EQ(m.frequency, c.frequency) << c.choice;
    }
    DisplayModeChoice mixed = Runner_DisplayModeOf(2, 4, 1);
    EXPECT_EQ(mixed.bits, 32);
    EXPECT_EQ(mixed.width, 1024);
    EXPECT_EQ(mixed.frequency, 60);
}

TEST(RunnerPaths, AbsolutePaths)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;
    std::string climbing = "/a/";
    for (int i = 0; i < 3000; ++i) climbing += "x/../";
    climbing += "b.win";
    const struct {
        const char* path;
        std::string absolute;
    } cases[] = {
        {"/a/b/../c/./d.win", "/a/c/d.win"},
        {"/../x", "/x"},
        {"//a//b/", "/a/b"},
        {"game.win", here + "/game.win"},
        {"./sub/../game.win", here + "/game.win"},
        // Resolved whole however long its text.
        {climbing.c_str(), "/a/b.win"},
    };
    for (const auto& c : cases) {
        char* absolute = Runner_AbsolutePath(c.path);
        EXPECT_EQ(std::string(absolute), c.absolute) << c.path;
        KW_FREE(absolute);
    }
}

TEST(RunnerPaths, SaveAreaUnderTheUserDataFolder)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    std::string restoreXdg = savedXdg ? savedXdg : "";
    char* savedName = GameName;
    setenv("XDG_DATA_HOME", "/home/me/.data", 1);
    Runner_SetSaveAreaPrefix(nullptr);

    // No game name yet: the cached (empty) text, and no trace line.
    GameName = nullptr;
    ConsoleCapture console;
    EXPECT_STREQ(Runner_SaveAreaPrefix(), "");
    EXPECT_EQ(console.Trace(), "");

    char name[] = "Lawn/siege";
    GameName = name;
    EXPECT_STREQ(Runner_SaveAreaPrefix(), "/home/me/.data/Lawn/siege/");
    EXPECT_EQ(console.Trace(), "SavePrePend = /home/me/.data/Lawn/siege/\n");
    // Cached once made.
    setenv("XDG_DATA_HOME", "/elsewhere", 1);
    EXPECT_STREQ(Runner_SaveAreaPrefix(), "/home/me/.data/Lawn/siege/");

    // Without XDG_DATA_HOME: ~/.local/share.
    Runner_SetSaveAreaPrefix(nullptr);
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(std::string(Runner_SaveAreaPrefix()), std::string(home) + "/.local/share/Lawn/siege/");
    }

    Runner_SetSaveAreaPrefix(nullptr);
    GameName = savedName;
    if (savedXdg) setenv("XDG_DATA_HOME", restoreXdg.c_str(), 1);
}

TEST(RestartCommand, AnotherGameAndTheWayBack)
{
    // A game asks for another one and to come back: the next pass plays it
    // as a chained game with the way back on its command line.
    ConsoleCapture console;
    testing::internal::CaptureStdout();
    Runner_RequestAnotherGame("/games/b.win", "/saves/b/", "/games/a.win");
    Runner_BuildRestartCommand();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-game \"/games/b.win\" -exit \"/games/a.win\"");
    EXPECT_STREQ(CommandLineText, "-game \"/games/b.win\" -exit \"/games/a.win\"");
    EXPECT_TRUE(RestartRequested);
    EXPECT_TRUE(ChainedGame);
    EXPECT_TRUE(ChainedGamePrepared);  // Alt+F4 ends that game
    EXPECT_STREQ(Runner_SaveAreaPrefix(), "/saves/b/");
    EXPECT_EQ(RunAnotherGameRequest.gamePath, nullptr);

    // That game ends without a new request: back to the first one.
    RestartRequested = false;
    ErrorQuitting = true;
    Runner_ParseCommandLine(CommandLineText);
    Runner_BuildRestartCommand();
    EXPECT_STREQ(CommandLineText, "-game \"/games/a.win\"");
    EXPECT_TRUE(RestartRequested);
    EXPECT_FALSE(ChainedGame);
    EXPECT_FALSE(ChainedGamePrepared);
    EXPECT_FALSE(ErrorQuitting);
    EXPECT_EQ(ReturnGamePath, nullptr);

    // And then nothing more: the process ends.
    RestartRequested = false;
    Runner_ParseCommandLine(CommandLineText);
    Runner_BuildRestartCommand();
    EXPECT_FALSE(RestartRequested);

    // Without a way back the command names only the new game.
    Runner_RequestAnotherGame("/games/c.win", "", nullptr);
    Runner_BuildRestartCommand();
    EXPECT_STREQ(CommandLineText, "-game \"/games/c.win\"");
    EXPECT_FALSE(ChainedGame);
    ChainedGamePrepared = false;

    RestartRequested = false;
    Runner_SetSaveAreaPrefix(nullptr);
    KW_FREE(CommandLineText);
    CommandLineText = nullptr;
    CommandLine_FreeAll();
    KW_FREE(GamePath);
    GamePath = nullptr;
}

TEST(RestartCommand, GamePathsComeBackWhole)
{
    // The restart line is parsed again: a quote or backslash in a path, or a
    // path longer than any fixed line, must not open another file.
    ConsoleCapture console;
    const std::vector<std::string> paths = {
        "/games/a\"b.win", "/games/x\\\" -noaudio", "/games/with blank/c.win", "C:\\games\\", std::string(5000, 'p'),
    };
    for (const std::string& path : paths) {
        testing::internal::CaptureStdout();
        Runner_RequestAnotherGame(path.c_str(), nullptr, "/games/back \"here\".win");
        Runner_BuildRestartCommand();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), CommandLineText);
        AudioDisabled = false;
        Runner_ParseCommandLine(CommandLineText);
        ASSERT_NE(GamePath, nullptr);
        EXPECT_EQ(std::string(GamePath), path) << CommandLineText;
        ASSERT_NE(ReturnGamePath, nullptr);
        EXPECT_STREQ(ReturnGamePath, "/games/back \"here\".win");
        EXPECT_FALSE(AudioDisabled) << CommandLineText;
        // The way back comes back whole too.
        Runner_BuildRestartCommand();
        Runner_ParseCommandLine(CommandLineText);
        EXPECT_STREQ(GamePath, "/games/back \"here\".win");
    }
    RestartRequested = false;
    ChainedGame = false;
    Runner_SetSaveAreaPrefix(nullptr);
}

}  // namespace
