// The least of networking, the store, extensions and the profiler: what the
// game and the engine's callers see of them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/console.h"
#include "engine/net/debugger.h"
#include "engine/net/extension.h"
#include "engine/net/net_services.h"
#include "engine/net/network.h"
#include "engine/net/profiler.h"
#include "engine/net/store.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/run_services.h"
#include "tests/support/text_console.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TempDir {
    std::string path;
    TempDir()
    {
        char pattern[] = "/tmp/lawnsiege-net-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Calls a registered built-in by name with up to two arguments.
RValue CallBuiltin(const char* name, std::initializer_list<RValue> arguments = {})
{
    int index = Code_Function_Find(name);
    EXPECT_GE(index, 0) << name;
    RValue args[4];
    int n = 0;
    for (const RValue& a : arguments) args[n++] = a;
    RValue result = Value_Undefined();
    if (index >= 0) Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, n, args);
    return result;
}

struct ConsoleCapture {
    tagIConsole* saved = RunnerConsole;
    TextConsole console;
    ConsoleCapture() { RunnerConsole = &console; }
    ~ConsoleCapture() { RunnerConsole = saved; }
};

TEST(Store, NotInitialisedSoTheGameNamesThePlayerYou)
{
    Code_Function_FreeTable();
    Steam_RegisterBuiltins();
    ConsoleCapture capture;
    EXPECT_FALSE(Steam_IsInitialised());
    RValue initialised = CallBuiltin("steam_initialised");
    RValue ready = CallBuiltin("steam_stats_ready");
    EXPECT_EQ(initialised.real, 0.0);
    EXPECT_EQ(ready.real, 0.0);
    // scr_init_steam_api: both must be true for the store to be used.
    const bool storeUsed = initialised.real != 0.0 && ready.real != 0.0;
    EXPECT_FALSE(storeUsed);

    RValue name = Value_Undefined();
    Value_MakeString(&name, "ach_3");
    RValue set = CallBuiltin("steam_set_achievement", {name});
    RValue got = CallBuiltin("steam_get_achievement", {name});
    EXPECT_EQ(set.real, 0.0);
    EXPECT_EQ(got.real, 0.0);  // never above 0.5: the game sets it each time, harmlessly
    EXPECT_NE(capture.console.text.find("ach_3"), std::string::npos);
    Value_Clear(&name);
    Code_Function_FreeTable();
}

TEST(Store, AppIdFileWrittenOnlyForAPositiveId)
{
    ConsoleCapture capture;
    for (int id : {0, -5}) {
        TempDir dir;
        Steam_Init(id, dir.path.c_str());
        EXPECT_FALSE(std::ifstream(dir.path + "/steam_appid.txt").good()) << id;
    }
    TempDir dir;
    Steam_Init(480123, dir.path.c_str());
    EXPECT_EQ(ReadFile(dir.path + "/steam_appid.txt"), "480123");
    EXPECT_NE(capture.console.text.find("not initialised"), std::string::npos);
}

TEST(Network, BuiltinsAnswerAsWithoutAConnectionAndTheTableStaysEmpty)
{
    Code_Function_FreeTable();
    Network_RegisterBuiltins();
    EXPECT_EQ(CallBuiltin("network_create_socket", {Value_Real(0)}).real, -1.0);
    EXPECT_EQ(CallBuiltin("network_create_server", {Value_Real(0), Value_Real(6510)}).real, -1.0);
    RValue url = Value_Undefined();
    Value_MakeString(&url, "127.0.0.1");
    EXPECT_EQ(CallBuiltin("network_connect", {Value_Real(0), url}).real, -1.0);
    EXPECT_EQ(CallBuiltin("network_send_packet", {Value_Real(0), Value_Real(0)}).real, -1.0);
    Value_Clear(&url);
    Network_PollAll();
    Network_DestroyAll();
    EXPECT_EQ(Network_SocketCount(), 0);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_FALSE(Debug_WantsWait());
    Code_Function_FreeTable();
}

TEST(Extensions, EmptyChunkPreparesAndEveryLookupFails)
{
    const uint8_t empty[4] = {0, 0, 0, 0};
    EXPECT_TRUE(Extension_Load(empty, sizeof empty, nullptr));
    EXPECT_EQ(Extension_PackageCount(), 0);
    const uint8_t lying[4] = {0xff, 0xff, 0xff, 0x7f};  // claims more packages than fit
    EXPECT_FALSE(Extension_Load(lying, sizeof lying, nullptr));
    EXPECT_EQ(Extension_PackageCount(), 0);

    EXPECT_EQ(Extension_Prepare(), 1);
    EXPECT_TRUE(Extension_RunInitFunctions());
    EXPECT_TRUE(Extension_RunFinalFunctions());
    EXPECT_EQ(Extension_FindFunction("my_dll_function"), -1);
    RValue result = Value_Undefined();
    EXPECT_FALSE(Extension_CallFunction(0, 0, nullptr, &result));
    EXPECT_EQ(Value_Kind(&result), VALUE_REAL);
}

// The profiler as the runner's services start it, reporting to a file of its
// own; the services and the profiler are given back at the end.
class ProfilerReport : public ::testing::Test {
protected:
    void SetUp() override { Net_InstallServices(); }
    void TearDown() override
    {
        Profiler::Free();
        Run_Services = saved;
    }
    TempDir dir;
    const std::string report = dir.path + "/profile.txt";
    RunServices saved = Run_Services;
    const RunServices& s = Run_Services;
};

TEST_F(ProfilerReport, DumpsTheSectionsOfThreeFrames)
{
    s.profilerStart(report.c_str(), 3);
    for (int frame = 0; frame < 4; ++frame) {
        s.profilerFrameBegin();
        s.profilerSectionBegin(6, 4);  // the Step stage
        s.profilerSectionBegin(1, 12);  // a code run inside it
        s.profilerSectionEnd();
        s.profilerSectionEnd();
        s.profilerSectionBegin(6, 0);  // left open: the frame closes it
        s.profilerFrameEnd();
        if (frame == 2) {
            EXPECT_FALSE(Profiler::IsActive()) << "the report ends profiling";
        }
    }
    const std::string text = ReadFile(report);
    EXPECT_EQ(text.rfind("Profile of 3 frames", 0), 0u) << text;
    EXPECT_NE(text.find("\nStep\t6\t4\t3\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncode 12\t1\t12\t3\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCollision\t6\t0\t3\t"), std::string::npos) << text;

    // The exit dump does not write the report a second time.
    std::remove(report.c_str());
    Profiler::Dump();
    EXPECT_FALSE(std::ifstream(report).good());
}

// A report whose file is a FIFO (made so after the start's guard answered
// for it) is not written, and the frame that writes it goes on (the mend:
// its opening waited for a reader, and the game stood still). Nor is one
// with a reader holding it open, which the opening takes and the opened
// file's own kind refuses. Either is said to be no regular file, as the
// start says it (the mend: "Invalid argument"). In a child, whose alarm ends
// a wait that would not end.
TEST_F(ProfilerReport, AReportIntoAFifoIsNeverWaitedFor)
{
    ASSERT_EQ(mkfifo(report.c_str(), 0644), 0);
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader holds it open" : "nobody reads it");
        EXPECT_EXIT(
            {
                alarm(60);
                const int held = reader ? open(report.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
                if (reader && held < 0) std::_Exit(2);
                RunnerConsoleCaught said;
                s.profilerStart(report.c_str(), 1);
                s.profilerFrameBegin();
                s.profilerFrameEnd();
                char got;
                if (held >= 0 && read(held, &got, 1) > 0) std::_Exit(4);
                if (said.text != "Profiler: cannot write the report to " + report + ": not a regular file\n")
                    std::_Exit(5);
                std::_Exit(Profiler::IsActive() ? 3 : 0);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Sections nest as deep as the runs that open them: a recursion of 300 code
// runs times each of them once, the innermost as well as the outermost.
TEST_F(ProfilerReport, SectionsNestAtAnyDepth)
{
    s.profilerStart(report.c_str(), 1);
    s.profilerFrameBegin();
    for (int depth = 0; depth < 300; ++depth) s.profilerSectionBegin(1, depth);
    for (int depth = 0; depth < 300; ++depth) s.profilerSectionEnd();
    s.profilerFrameEnd();
    const std::string text = ReadFile(report);
    for (int depth : {0, 255, 256, 299}) {
        const std::string line = "\ncode " + std::to_string(depth) + "\t1\t" + std::to_string(depth) + "\t1\t";
        EXPECT_NE(text.find(line), std::string::npos) << "code " << depth << " in\n" << text;
    }
}

TEST(Profiler, WithoutAFileItTimesButWritesNothing)
{
    Profiler::Init(nullptr, 0);
    Profiler::FrameBegin();
    Profiler::BeginSection(6, 4);
    Profiler::EndSection();
    Profiler::EndSection();  // one too many: ignored
    Profiler::FrameEnd();
    EXPECT_TRUE(Profiler::IsActive());
    EXPECT_EQ(Profiler::FramesCounted(), 1);
    Profiler::Dump();
    Profiler::Free();
    EXPECT_FALSE(Profiler::IsActive());
}

}  // namespace
