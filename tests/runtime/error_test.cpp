#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/runtime/callstack.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value.h"
#include "engine/world/error_display.h"
#include "engine/world/run_state.h"
#include "tests/support/error_capture.h"
#include "tests/support/kept_values.h"

namespace {

const std::string Hashes(92, '#');
const std::string Dashes(92, '-');

// Resets the error state and gives each test an empty call stack.
class RuntimeErrorTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ErrorsSuppressed = false;
        ErrorOccurred = false;
        ChainedGame = false;
        ErrorQuitting = false;
        ErrorReported = false;
        PendingRoomCode = -1;
        *CallStackHead = nullptr;
        HeadlessMode = true;  // keep the game console's copy off standard output
    }

    // The report as kept for error_last: a headless run shows it nowhere.
    static std::string Kept() { return LastErrorText && LastErrorText->text ? LastErrorText->text : ""; }

    // In a death test's child: -noerrors instead of -headless, so the game
    // console's line shows the report, on standard error where the test reads.
    static void ShowReportsOnStandardError()
    {
        HeadlessMode = false;
        ErrorDialogsDisabled = true;
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }

    // A script called from an event: the event at statement 4, the script at 0.
    void PushScriptFromEvent()
    {
        event = {*CallStackHead, "kwl_Object_obj_a_Step_0", 4};
        *CallStackHead = &event;
        script = {*CallStackHead, "kwl_Script_scr_b", 0};
        *CallStackHead = &script;
    }

    CallStackRecord event{};
    CallStackRecord script{};
    // Each test runs headless: the setting the test found is given back.
    KeptValues<bool> headless{HeadlessMode};
};

TEST_F(RuntimeErrorTest, SuppressedErrorOnlyLeavesTheFlag)
{
    ErrorCapture capture;
    ErrorsSuppressed = true;
    Error_Runtime("not shown %d", 1);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_FALSE(ErrorReported);
    EXPECT_EQ(PendingRoomCode, -1);
}

TEST_F(RuntimeErrorTest, FatalErrorPrintsTheReportAndExitsWithOne)
{
    EXPECT_EXIT(
        {
            ShowReportsOnStandardError();
            PushScriptFromEvent();
            Error_Runtime("index %d out of range", 7);
        },
        testing::ExitedWithCode(1),
        // Outside any event the context is the start value: Create, no object.
        "FATAL ERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\nindex 7 out of range\n#+\n-+\n"
        "called from - kwl_Script_scr_b \\(line 0\\)\n"
        "called from - kwl_Object_obj_a_Step_0 \\(line 4\\)\n");
}

TEST_F(RuntimeErrorTest, LongMessagesAreCutTo1023Characters)
{
    ErrorCapture capture;
    std::string longText(2000, 'x');
    Error_Runtime("%s", longText.c_str());
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Last(), std::string(1023, 'x'));
    EXPECT_TRUE(capture.LastFatal());
}

TEST_F(RuntimeErrorTest, ChainedGameEndsTheGameAndCarriesOn)
{
    ChainedGame = true;
    Error_Runtime("first");
    EXPECT_EQ(PendingRoomCode, -100);
    EXPECT_TRUE(ErrorReported);
    // Only the first fatal report is shown while the game stops.
    Error_Runtime("second");
    const std::string kept = Kept();
    EXPECT_NE(kept.find("first"), std::string::npos);
    EXPECT_EQ(kept.find("second"), std::string::npos);
    EXPECT_EQ(PendingRoomCode, -100);
}

TEST_F(RuntimeErrorTest, NonFatalReportLayout)
{
    PushScriptFromEvent();
    CallStackRecord builtin{*CallStackHead, "instance_create", -1};
    *CallStackHead = &builtin;

    testing::internal::CaptureStderr();
    Error_ReportRuntime("Creating instance for non-existing object: 12", false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // -headless shows nothing
    const std::string printed = Kept();

    std::string expected = Hashes +
                           "\nERROR in\naction number 1\nof Create Event\nfor object <undefined>:\n\n\n"
                           "Creating instance for non-existing object: 12\n" +
                           Hashes + "\n" + Dashes + "\n" +
                           "called from - instance_create\n"
                           "called from - kwl_Script_scr_b (line 0)\n"
                           "called from - kwl_Object_obj_a_Step_0 (line 4)\n";
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(ErrorReported);
    EXPECT_FALSE(ErrorQuitting);
    EXPECT_EQ(PendingRoomCode, -1);
}

TEST_F(RuntimeErrorTest, GameConsoleReceivesTheErrorLine)
{
    HeadlessMode = false;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Error_ReportRuntime("boom", false);
    testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("ERROR!!! :: " + Hashes + "\nERROR in", 0), 0u) << out;
}

TEST_F(RuntimeErrorTest, FatalReportStopsTheGame)
{
    Error_ReportRuntime("fatal", true);
    EXPECT_TRUE(ErrorQuitting);
    EXPECT_EQ(PendingRoomCode, -400);
}

// ---- the bytecode interpreter's twin ------------------------------------------

struct FakeVMState {
    bool stopped = false;
};

TEST_F(RuntimeErrorTest, VMErrorWhileSuppressedStopsTheInterpreter)
{
    VM_SetStopFunction([](VMState* state) { reinterpret_cast<FakeVMState*>(state)->stopped = true; });
    FakeVMState state;
    ErrorsSuppressed = true;
    VM_RuntimeError(reinterpret_cast<VMState*>(&state), "bad opcode %d", 3);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_TRUE(state.stopped);
    VM_SetStopFunction(nullptr);
}

TEST_F(RuntimeErrorTest, VMErrorSetsTheFlagAndExitsWithMinusOne)
{
    {
        ErrorCapture capture;
        VM_RuntimeError(nullptr, "stack %s", "overflow");
        EXPECT_TRUE(ErrorOccurred);
        EXPECT_EQ(capture.Last(), "stack overflow");
    }
    EXPECT_EXIT(
        {
            ShowReportsOnStandardError();
            VM_RuntimeError(nullptr, "bad");
        },
        testing::ExitedWithCode(255), "FATAL ERROR in");
}

// ---- debug_get_callstack ---------------------------------------------------------

std::string ElementText(RValue& array, int column)
{
    RValue* element = Value_ArrayElementOrNull(&array, ArrayIndex_Make(0, column));
    if (!element || Value_Kind(element) != VALUE_STRING) return "<not a string>";
    return Value_StringText(element);
}

TEST_F(RuntimeErrorTest, CallstackListsNewestFirstWithLinesPlusOne)
{
    PushScriptFromEvent();
    CallStackRecord builtin{*CallStackHead, "ds_map_find_value", -1};
    *CallStackHead = &builtin;

    RValue result = Value_Undefined();
    F_DebugGetCallstack(result, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&result), VALUE_ARRAY);
    ASSERT_EQ(result.arr->rowCount, 1);
    ASSERT_EQ(result.arr->rows[0].length, 4);
    EXPECT_EQ(ElementText(result, 0), "ds_map_find_value");
    EXPECT_EQ(ElementText(result, 1), "kwl_Script_scr_b:1");
    EXPECT_EQ(ElementText(result, 2), "kwl_Object_obj_a_Step_0:5");
    RValue* last = Value_ArrayElementOrNull(&result, ArrayIndex_Make(0, 3));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Value_Kind(last), VALUE_REAL);
    EXPECT_EQ(last->real, 0.0);
    Value_Free(&result);
}

TEST_F(RuntimeErrorTest, CallstackWithNothingRunningIsOneZero)
{
    RValue result = Value_Undefined();
    Value_SetString(&result, "old result");
    F_DebugGetCallstack(result, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&result), VALUE_ARRAY);
    ASSERT_EQ(result.arr->rows[0].length, 1);
    EXPECT_EQ(Value_Kind(&result.arr->rows[0].items[0]), VALUE_REAL);
    EXPECT_EQ(result.arr->rows[0].items[0].real, 0.0);
    Value_Free(&result);
}

// ---- the error-stream console ------------------------------------------------------

// The buffer grows when the text would not fit with two bytes to spare
// (length + new + 2 >= capacity), by the new text and 1024 bytes; one byte
// short of that it stays. A print cut to 16383 bytes counts as 16383.
TEST(ErrStreamConsole, TheBufferGrowsWhenTheTextWouldNotFitWithTwoSpareBytes)
{
    const struct {
        const char* what;
        std::vector<int> prints;  // lengths, after six prints of 16000 bytes
        std::vector<int32_t> capacities;
    } rows[] = {
        {"one byte short of the threshold", {6397}, {102400}},
        {"at the threshold", {6398}, {102400 + 6398 + 1024}},
        {"at it, then past the grown buffer", {6398, 16000}, {109822, 109822 + 16000 + 1024}},
        {"at it, then one short of the grown buffer's threshold", {6398, 7421}, {109822, 109822}},
        {"at it, then at the grown buffer's threshold", {6398, 7422}, {109822, 109822 + 7422 + 1024}},
        {"a cut print", {6000, 20000}, {102400, 102400 + 16383 + 1024}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TErrStreamConsole console;
        std::string expected;
        for (int i = 0; i < 6; ++i) {
            const std::string print(16000, char('a' + i));
            console.Print("%s", print.c_str());
            expected += print;
        }
        ASSERT_EQ(console.capacity, 102400);
        for (size_t i = 0; i < row.prints.size(); ++i) {
            const std::string print(size_t(row.prints[i]), char('p' + i));
            console.Print("%s", print.c_str());
            expected += print.substr(0, 16383);
            EXPECT_EQ(console.capacity, row.capacities[i]) << "after print " << i;
        }
        EXPECT_EQ(console.Length(), int32_t(expected.size()));
        EXPECT_EQ(std::string(console.Text()), expected);
    }
}

// Short lines in pieces, 150000 bytes in all: the buffer grows each time the
// text would not fit with two spare bytes, and the text stays whole.
TEST(ErrStreamConsole, ShortPrintsInPiecesAreAllKept)
{
    TErrStreamConsole console;
    std::string expected;
    int32_t capacity = console.capacity;
    while (expected.size() < 150000) {
        const int i = int(expected.size());
        const std::string line = "called from - kwl_Script_scr_" + std::to_string(i % 97) + " (line " +
                                 std::to_string(i) + ")\n";
        const bool grows = int64_t(expected.size()) + int64_t(line.size()) + 2 >= capacity;
        console.Print("called from - kwl_Script_scr_%d (line %d)\n", i % 97, i);
        expected += line;
        if (grows) capacity += int32_t(line.size()) + 1024;
        ASSERT_EQ(console.capacity, capacity) << "at " << i;
    }
    EXPECT_EQ(console.Length(), int32_t(expected.size()));
    EXPECT_EQ(std::string(console.Text()), expected);
}

// One print is cut to 16383 bytes, as formatted into a 16384-byte scratch
// text; the prints around it are kept. A cut that would fall inside a UTF-8
// character leaves that character out whole.
TEST(ErrStreamConsole, OnePrintIsCutTo16383Bytes)
{
    const std::string e = "\xC3\xA9";    // two bytes
    const std::string euro = "\xE2\x82\xAC";  // three
    const struct {
        const char* what;
        std::string print, kept;
    } rows[] = {
        {"300000 bytes", std::string(300000, 'b'), std::string(16383, 'b')},
        {"16383 bytes", std::string(16383, 'b'), std::string(16383, 'b')},
        {"16384 bytes", std::string(16384, 'b'), std::string(16383, 'b')},
        {"a character across the cut", std::string(16382, 'b') + e + "tail", std::string(16382, 'b')},
        {"a character ending at the cut", std::string(16381, 'b') + e + "tail", std::string(16381, 'b') + e},
        {"a three-byte character across the cut", std::string(16381, 'b') + euro + "tail",
         std::string(16381, 'b')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TErrStreamConsole console;
        console.Print("%s", "head|");
        console.Print("%s", row.print.c_str());
        console.Print("%s", "|end");
        EXPECT_EQ(std::string(console.Text()), "head|" + row.kept + "|end");
        EXPECT_EQ(console.Length(), int32_t(5 + row.kept.size() + 4));
    }
}

// The text as a whole has no bound of its own: prints that together pass
// 4 MiB are all kept.
TEST(ErrStreamConsole, ManyLongPrintsAreAllKept)
{
    TErrStreamConsole console;
    std::string expected;
    for (int i = 0; i < 400; ++i) {
        const std::string print = std::to_string(i) + std::string(16000, char('a' + i % 26));
        console.Print("%s", print.c_str());
        expected += print;
    }
    ASSERT_GT(expected.size(), size_t(4) << 20);
    EXPECT_EQ(console.Length(), int32_t(expected.size()));
    EXPECT_EQ(std::string(console.Text()), expected);
}

}  // namespace
