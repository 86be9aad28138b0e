#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/options.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/graphics/messages.h"
#include "engine/runner/command_line.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/event_context.h"
#include "engine/runtime/value.h"
#include "engine/os/message_box.h"
#include "engine/world/error_dialog.h"
#include "engine/world/event_names.h"
#include "engine/world/run_state.h"
#include "tests/support/test_game.h"
#include "engine/world/error_display.h"

namespace {

const std::string Hashes(92, '#');
const std::string Dashes(92, '-');

// The dialog's stand-in: records what it was shown and answers as told.
struct DialogRecord {
    int shown = 0;
    std::string text;
    bool ignoreAllowed = false;
    int answer = 0;  // 1 Abort, 0 Ignore
};
DialogRecord dialog;

int RecordDialog(ErrorFormRecord* form)
{
    ++dialog.shown;
    dialog.text = form->text ? form->text : "";
    dialog.ignoreAllowed = form->ignoreAllowed;
    return dialog.answer;
}

std::string LastError()
{
    return LastErrorText && LastErrorText->text ? LastErrorText->text : "";
}

// obj_a is object 0 of the test archive; every test starts outside any event,
// with dialogs answered by the stand-in and an empty call stack.
class ErrorReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestArchive_Load(TestArchive_Basic());
        Reset();
        dialog = DialogRecord();
        previousPresenter = ErrorDialog_SetPresenter(RecordDialog);
    }
    void TearDown() override
    {
        ErrorDialog_SetPresenter(previousPresenter);
        Reset();
        TestArchive_Unload();
    }
    static void Reset()
    {
        ErrorQuitting = ErrorReported = ErrorsSuppressed = false;
        LastErrorText = RValueString_Drop(LastErrorText);
        PendingRoomCode = -1;
        *CallStackHead = nullptr;
        EventType = EventNumber = EventAction = 0;
        EventObject = -1;
        ShaderCompileFragment = false;
        ShaderCompileName = nullptr;
        HeadlessMode = false;
        ErrorDialogsDisabled = false;
        GameOptions.flags = 0;
        Error_SetCodePositionSource(nullptr);
        Message_ClearQuit();
    }

    // The report as the game console logs it, without its "ERROR!!! :: " head.
    std::string Report(const char* message, bool fatal)
    {
        ConsoleCapture console;
        Error_ReportRuntime(message, fatal);
        return LastError();
    }

    ErrorDialogPresenter previousPresenter = nullptr;
};

TEST_F(ErrorReportTest, StepEventErrorFromAScriptHasTheExactLayout)
{
    EventType = 3;
    EventNumber = 0;
    EventObject = 0;
    CallStackRecord event{*CallStackHead, "kwl_Object_obj_a_Step_0", 3};
    *CallStackHead = &event;
    CallStackRecord script{*CallStackHead, "kwl_Script_scr_b", 12};
    *CallStackHead = &script;
    CallStackRecord builtin{*CallStackHead, "instance_create", -1};
    *CallStackHead = &builtin;

    const std::string report = Report("Creating instance for non-existing object: 12", false);
    EXPECT_EQ(report, Hashes + "\n"
                               "ERROR in\n"
                               "action number 1\n"
                               "of  Step Event0\n"
                               "for object obj_a:\n"
                               "\n\n"
                               "Creating instance for non-existing object: 12\n" +
                          Hashes + "\n" + Dashes + "\n" +
                          "called from - instance_create\n"
                          "called from - kwl_Script_scr_b (line 12)\n"
                          "called from - kwl_Object_obj_a_Step_0 (line 3)\n");
    // Not fatal: shown with Ignore, kept, and the game goes on.
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(dialog.ignoreAllowed);
    EXPECT_TRUE(ErrorReported);
    EXPECT_FALSE(ErrorQuitting);
    EXPECT_EQ(PendingRoomCode, -1);
    *CallStackHead = nullptr;
}

// The report takes the call-stack text in one print, which keeps its first
// 16383 bytes: a deep call stack is listed from the innermost function on,
// as far as that goes (the headline names the event that started it).
TEST_F(ErrorReportTest, ADeepCallStackIsReportedAsFarAsOnePrintHoldsIt)
{
    EventType = 3;
    EventObject = 0;
    std::vector<CallStackRecord> frames(20000);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i] = {*CallStackHead, i == 0 ? "kwl_Object_obj_a_Step_0" : "kwl_Script_scr_deep", int32_t(i)};
        *CallStackHead = &frames[i];
    }
    std::string stack = std::string(92, '-') + "\n";
    for (size_t i = frames.size(); i-- > 0;)
        stack += std::string("called from - ") + frames[i].functionName + " (line " + std::to_string(i) + ")\n";
    const std::string report = Report("too deep", false);
    *CallStackHead = nullptr;
    const std::string kept = stack.substr(0, 16383);
    ASSERT_GE(report.size(), kept.size());
    EXPECT_EQ(report.substr(report.size() - kept.size()), kept);
    EXPECT_NE(report.find("for object obj_a:"), std::string::npos);
    EXPECT_EQ(report.find("kwl_Object_obj_a_Step_0"), std::string::npos);
    EXPECT_NE(dialog.text.find("called from - kwl_Script_scr_deep (line 19999)"), std::string::npos);
}

// show_error's message goes into the report with its headline in one print,
// which keeps 16383 bytes of it; a character across the cut is left out whole.
TEST_F(ErrorReportTest, AShowErrorMessageIsReportedAsFarAsOnePrintHoldsIt)
{
    if (Code_Function_Find("show_error") < 0) Interaction_RegisterBuiltins();
    EventType = 3;
    EventObject = 0;
    const std::string headline = "ERROR in\naction number 1\nof  Step Event0\nfor object obj_a:\n\n\n";
    const std::string before = std::string(16382 - headline.size(), 'm');
    const std::string message = before + "\xC3\xA9" + std::string(5000, 'n');
    RValue args[2] = {Value_Undefined(), Value_Real(0)};
    Value_SetString(&args[0], message.c_str());
    RValue result = Value_Undefined();
    {
        ConsoleCapture console;
        Code_Function_Entry(Code_Function_Find("show_error"))->entryPoint(result, nullptr, nullptr, 2, args);
    }
    Value_Clear(&args[0]);
    Value_Clear(&result);
    EXPECT_EQ(LastError(), Hashes + "\n" + headline + before + Hashes + "\n" + Dashes + "\n");
}

TEST_F(ErrorReportTest, HeadlinesOfTimeLinesShadersAndFatalErrors)
{
    const struct {
        int32_t type, subtype, object;
        bool fragment;
        bool fatal;
        const char* headline;
    } cases[] = {
        {2, 3, 0, false, true, "FATAL ERROR in\naction number 1\nof Alarm Event for alarm 3\nfor object obj_a:\n\n\nboom\n"},
        {100000, 30, 4, false, false, "ERROR in\naction number 1\nat time step30\nof time line <undefined>:\n\n\nboom\n"},
        {-1, 0, 0, true, false, "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n\n"},
        {-1, 0, 0, false, true, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nboom\n\n"},
        {7, 10, 5, false, false, "ERROR in\naction number 1\nof Other Event: User Defined 0\nfor object <undefined>:\n\n\nboom\n"},
    };
    for (const auto& c : cases) {
        Reset();
        EventType = c.type;
        EventNumber = c.subtype;
        EventObject = c.object;
        ShaderCompileFragment = c.fragment;
        ShaderCompileName = "sh_glow";
        const std::string report = Report("boom", c.fatal);
        EXPECT_EQ(report, Hashes + "\n" + c.headline + Hashes + "\n" + Dashes + "\n") << c.headline;
    }
}

TEST_F(ErrorReportTest, CodePositionLine)
{
    static ErrorCodePosition position;
    Error_SetCodePositionSource([](ErrorCodePosition* out) {
        *out = position;
        return true;
    });
    // With debug information: the function, line and source; an object event's
    // action number comes from the end of its name.
    position = {"kwl_Object_obj_a_Step_0", true, "kwl_Object_obj_a_Step_4", 17, "x = y / 0;"};
    std::string report = Report("boom", false);
    EXPECT_NE(report.find("action number 4\n"), std::string::npos) << report;
    EXPECT_NE(report.find("boom\n at kwl_Object_obj_a_Step_4 (line 17) - x = y / 0;\n" + Hashes), std::string::npos)
        << report;

    Reset();
    position = {"kwl_Script_scr_b", false, nullptr, 0, nullptr};
    Error_SetCodePositionSource([](ErrorCodePosition* out) {
        *out = position;
        return true;
    });
    report = Report("boom", false);
    EXPECT_NE(report.find("action number 1\n"), std::string::npos);
    EXPECT_NE(report.find("boom\nat kwl_Script_scr_b\n" + Hashes), std::string::npos) << report;
}

TEST_F(ErrorReportTest, AfterAFatalErrorLaterReportsAreDropped)
{
    ConsoleCapture console;
    Error_ReportRuntime("first", true);
    EXPECT_TRUE(ErrorQuitting);
    EXPECT_EQ(PendingRoomCode, -400);
    EXPECT_TRUE(Message_QuitPending());
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_FALSE(dialog.ignoreAllowed);

    // Room End, Game End and Clean Up may still fail while the game stops.
    PendingRoomCode = -1;
    Error_ReportRuntime("second", false);
    Error_Display("third", true);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_NE(LastError().find("first"), std::string::npos);
    EXPECT_EQ(PendingRoomCode, -1);
    EXPECT_EQ(console.Runner().find("second"), std::string::npos);
}

TEST_F(ErrorReportTest, AbortTurnsAnErrorFatalAndTheQuitEndsTheLoop)
{
    dialog.answer = 1;
    ConsoleCapture console;
    Error_ReportRuntime("boom", false);
    EXPECT_TRUE(dialog.ignoreAllowed);
    EXPECT_TRUE(ErrorQuitting);
    EXPECT_EQ(PendingRoomCode, -400);
    GameRunning = true;
    Messages_Pump();
    EXPECT_FALSE(GameRunning);
}

TEST_F(ErrorReportTest, WhatShowsTheReport)
{
    // -noerrors: no dialog; the game console still logs the report.
    ErrorDialogsDisabled = true;
    {
        ConsoleCapture console;
        Error_Display("quiet", false);
    }
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(LastError(), "quiet");
    EXPECT_TRUE(ErrorReported);

    // -headless, as the command line gives it: nothing is shown, neither a
    // dialog nor a line on standard output or standard error; the -output log
    // still has the game console's line, and a fatal error still stops.
    Reset();
    const std::string log = testing::TempDir() + "headless_errors.log";
    std::remove(log.c_str());
    Runner_ParseCommandLine(("-headless -output " + log).c_str());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Error_Display("headless report\n", false);
    Error_Display("headless fatal", true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Console_SetOutputFile(nullptr);
    Memory_SuppressOutOfMemoryBox(false);
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(LastError(), "headless fatal");
    EXPECT_TRUE(ErrorQuitting);
    EXPECT_EQ(PendingRoomCode, -400);
    std::ifstream written(log);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
              "ERROR!!! :: headless report\n\nERROR!!! :: headless fatal\n");

    // The options' every-error-is-fatal flag: shown without Ignore, then stops.
    Reset();
    GameOptions.flags = 0x200000;
    {
        ConsoleCapture console;
        Error_Display("now fatal", false);
    }
    EXPECT_FALSE(dialog.ignoreAllowed);
    EXPECT_TRUE(ErrorQuitting);

    // While the debugger evaluates, the report is kept but not logged.
    Reset();
    ErrorsSuppressed = true;
    testing::internal::CaptureStdout();
    Error_Display("evaluating", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("ERROR!!!"), std::string::npos);
    EXPECT_EQ(LastError(), "evaluating");
}

TEST_F(ErrorReportTest, GameConsoleLogsTheErrorLine)
{
    testing::internal::CaptureStdout();
    Error_Display("boom", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR!!! :: boom\n");
}

TEST(ErrorDialogText, LineBreaksAndTabsAsTheDialogShowsThem)
{
    const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\n\nb", "a\r\nb"},          // the empty line is lost
        {"a\r\n\r\nb", "a\r\n\r\nb"},  // ...but kept with CR LF pairs
        {"a\rb\n", "a\r\nb\r\n"},
        {"\tx", "       x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char* shown = ErrorDialog_FormatText(c.text);
        EXPECT_EQ(std::string(shown), rule + c.shown) << c.text;
        KW_FREE(shown);
    }
    // A text of tabs grows sevenfold without overrunning its buffer.
    const std::string tabs(3000, '\t');
    char* shown = ErrorDialog_FormatText(tabs.c_str());
    EXPECT_EQ(std::string(shown), rule + std::string(21000, ' '));
    KW_FREE(shown);
}

TEST(ErrorDialogText, WithoutADisplayTheDialogPrintsAndIgnores)
{
    // Tests run offscreen: the dialog becomes a report on standard error.
    ErrorFormRecord form = {nullptr, true};
    form.text = ErrorDialog_FormatText("line one\nline two");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ErrorDialog_Show(&form), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Code Error: \n" + std::string(43, '_') + "\nline one\nline two\n");
    form.ignoreAllowed = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ErrorDialog_Show(&form), 1);
    testing::internal::GetCapturedStderr();
    KW_FREE(form.text);
}

namespace {

// A scripted player of the error dialog: the buttons pressed in turn.
std::vector<int> Presses;
size_t Pressed = 0;
std::vector<std::string> Shown, Copied;
bool ScriptedBox(const char*, const char* text, bool, int* pressed)
{
    Shown.push_back(text);
    *pressed = Pressed < Presses.size() ? Presses[Pressed++] : 3;
    return true;
}
bool ScriptedCopy(const char* text)
{
    Copied.push_back(text);
    return true;
}

}  // namespace

TEST(ErrorDialogText, EscapeKeepsTheDialogAndCopyAfterClearCopiesNothing)
{
    constexpr int ESCAPE = -1, ABORT = 3, IGNORE = 4, COPY = 1063, CLEAR = 1064;
    struct Case {
        std::vector<int> presses;
        bool ignoreAllowed;
        OsErrorDialogResult result;
        std::vector<std::string> copied;
        std::string lastShown;
    } cases[] = {
        {{ESCAPE, ESCAPE, ABORT}, false, OS_ERROR_DIALOG_ABORT, {}, "oops\nhere"},
        {{ESCAPE, IGNORE}, true, OS_ERROR_DIALOG_IGNORE, {}, "oops\nhere"},
        {{IGNORE, ABORT}, false, OS_ERROR_DIALOG_ABORT, {}, "oops\nhere"},  // no Ignore for a fatal error
        {{COPY, CLEAR, COPY, ABORT}, false, OS_ERROR_DIALOG_ABORT, {"oops\r\nhere"}, " "},
    };
    for (const Case& c : cases) {
        Presses = c.presses;
        Pressed = 0;
        Shown.clear();
        Copied.clear();
        EXPECT_EQ(OS_RunErrorDialog("Code Error", "oops\r\nhere", c.ignoreAllowed, ScriptedBox, ScriptedCopy), c.result);
        EXPECT_EQ(Pressed, c.presses.size());
        EXPECT_EQ(Copied, c.copied);
        EXPECT_EQ(Shown.back(), c.lastShown);
    }
}

TEST(EventNames, NamesOfEveryEventKind)
{
    TestArchive_Load(TestArchive_Basic());
    const struct {
        int32_t type, subtype;
        const char* name;
    } cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 2, " Step Event2"},
        {4, 0, " Step Eventobj_a"},
        {5, 13, "Keyboard Event for <Enter> Key"},
        {5, 65, "Keyboard Event for A-key Key"},
        {9, 100, "Key Press Event for Keypad-4 Key"},
        {10, 123, "Key Release Event for F12 Key"},
        {10, 107, "Key Release Event for Keypad + Key"},
        {5, 200, "Keyboard Event for <unknown> Key"},
        {6, 0, "Mouse Event for Left Button"},
        {6, 12, "Mouse Event for <unknown>"},
        {6, 19, "Mouse Event for Joystick 1 Down"},
        {6, 28, "Mouse Event for Joystick 1 Button 8"},
        {6, 31, "Mouse Event for Joystick 2 Left"},
        {6, 36, "Mouse Event for Joystick 2 Button 1"},
        {6, 35, "Mouse Event for <unknown>"},
        {6, 58, "Mouse Event for Glob Middle Released"},
        {6, 61, "Mouse Event for Mouse Wheel Down"},
        {7, 7, "Other Event: Animation End"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 30, "Other Event: Close Button"},
        {7, 47, "Other Event: Outside View 7"},
        {7, 50, "Other Event: Boundary View 0"},
        {7, 58, "Other Event: Animation Update"},
        {7, 59, "Other Event: <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 72, "Async Event: Save-Load"},
        {7, 64, "Async Event: <unknown>"},
        {8, 64, "Draw Event"},
        {12, 0, "<Unknown Event>"},
        {13, 0, "<Unknown Event>"},
    };
    for (const auto& c : cases) EXPECT_STREQ(Event_DisplayName(c.type, c.subtype), c.name) << c.type << "/" << c.subtype;
    TestArchive_Unload();
}

}  // namespace
