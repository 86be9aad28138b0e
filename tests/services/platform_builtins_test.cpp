// The platform group: os_* constants and variables, system queries, digests
// and base64, the stubs' checks; and the Interaction group's dialog and
// high-score built-ins over a scripted dialog provider.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/builtins/dialog_builtins.h"
#include "engine/builtins/misc_builtins.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window.h"
#include "engine/input/io_state.h"
#include "engine/os/dialog_provider.h"
#include "engine/os/os_info.h"
#include "engine/runtime/builtin_call.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/variable_table.h"
#include "engine/services/async_requests.h"
#include "engine/services/high_score.h"
#include "engine/services/os_queries.h"
#include "engine/services/platform_builtins.h"
#include "engine/world/builtin_variables.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/error_capture.h"
#include "tests/support/text_console.h"
#include "tests/support/kept_values.h"

namespace {

struct Arg {
    RValue v;
    Arg(double d) : v(Value_Real(d)) {}
    Arg(const char* text) : v(Value_Undefined()) { Value_SetString(&v, text); }
    Arg(const Arg& o) : v(Value_Undefined()) { Value_CopyReference(&v, &o.v); }
    ~Arg() { Value_Clear(&v); }
};

struct Result {
    RValue v = Value_Undefined();
    ~Result() { Value_Clear(&v); }
    uint32_t Kind() const { return Value_Kind(&v); }
    double Real() const { return Kind() == VALUE_REAL ? v.real : -999; }
    std::string Text() const
    {
        const char* t = Value_StringText(&v);
        return t ? t : "<no text>";
    }
};

void RegisterOnce()
{
    static bool done = [] {
        Vantoo_Functions_Register();
        Interaction_RegisterBuiltins();
        return true;
    }();
    (void)done;
}

int IndexOf(const char* name)
{
    for (int i = 0; i < Code_Function_Count(); ++i)
        if (std::strcmp(Code_Function_Entry(i)->name, name) == 0) return i;
    return -1;
}

void Call(Result& result, const char* name, std::initializer_list<Arg> args = {})
{
    RegisterOnce();
    const int index = IndexOf(name);
    ASSERT_GE(index, 0) << name;
    std::vector<RValue*> pointers;
    for (const Arg& a : args) pointers.push_back(const_cast<RValue*>(&a.v));
    Builtin_CallByIndex(nullptr, nullptr, &result.v, int(pointers.size()), index, pointers.data());
}

TEST(PlatformConstantsTest, OsDeviceBrowserAndTypeConstants)
{
    Code_Constant_FreeAll();
    Vantoo_Functions_RegisterConstants(false);
    struct Case {
        const char* name;
        double value;
    };
    const Case cases[] = {
        {"os_unknown", -1}, {"os_windows", 0}, {"os_win32", 0}, {"os_psp", 2}, {"os_ios", 3}, {"os_linux", 6},
        {"os_amazon", 19}, {"os_llvm_win32", 65536}, {"os_llvm_winphone", 65543}, {"device_emulator", 256},
        {"device_tablet", 2}, {"browser_not_a_browser", -1}, {"browser_ie_mobile", 10},
        {"leaderboard_type_time_mins_secs", 1}, {"achievement_challenge_launched", 1011},
        {"achievement_type_achievement_score", 1}, {"asset_timeline", 8}, {"ds_type_priority", 6},
        {"fb_login_forcing_safari", 5},
    };
    for (const Case& c : cases) {
        RValue* v = Code_Constant_ValueOf(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->real, c.value) << c.name;
    }
    const int32_t withPsp = Constants.count;
    Code_Constant_FreeAll();
    Vantoo_Functions_RegisterConstants(true);
    EXPECT_EQ(Code_Constant_ValueOf("os_psp"), nullptr);
    EXPECT_EQ(Constants.count, withPsp - 1);
    EXPECT_EQ(Code_Constant_ValueOf("os_ios")->real, 3);
    Code_Constant_FreeAll();
}

TEST(PlatformVariablesTest, OsTypeStaysWindows)
{
    Vantoo_Functions_RegisterVariables();
    struct Case {
        const char* name;
        double value;  // -2: any value
    };
    for (const Case& c : {Case{"os_type", 0}, Case{"os_device", -1}, Case{"os_browser", -1}}) {
        const int index = BuiltinVariable_Find(c.name);
        ASSERT_GE(index, 0) << c.name;
        RValue v = Value_Undefined();
        ASSERT_TRUE(BuiltinVariableTable.entries[index].getter(nullptr, 0, &v)) << c.name;
        EXPECT_EQ(v.real, c.value) << c.name;
        EXPECT_EQ(BuiltinVariableTable.entries[index].setter, nullptr) << c.name;
    }
    const int version = BuiltinVariable_Find("os_version");
    RValue v = Value_Undefined();
    BuiltinVariableTable.entries[version].getter(nullptr, 0, &v);
    EXPECT_GE(v.real, 65536);  // the kernel's major version 1 or later
}

// Runs the priority levels in a child process as an ordinary user (nobody,
// when the test runs as root) whose RLIMIT_NICE is niceLimit, starting from
// nice 0; answers "level:nice" per level, with "b" for the batch policy, or
// "" when the child cannot be set up so.
std::string PrioritiesAsOrdinaryUser(rlim_t niceLimit, const std::vector<int32_t>& levels)
{
    int ends[2];
    if (pipe(ends) != 0) return "";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const rlimit limit{niceLimit, niceLimit};
        if (getuid() == 0) {
            if (setpriority(PRIO_PROCESS, 0, 0) != 0 || setrlimit(RLIMIT_NICE, &limit) != 0 ||
                setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
                _exit(2);
        } else if (getpriority(PRIO_PROCESS, 0) != 0 || setrlimit(RLIMIT_NICE, &limit) != 0) {
            _exit(2);
        }
        char text[512] = {0};
        size_t used = 0;
        for (int32_t level : levels) {
            OS_SetProcessPriority(level);
            used += size_t(std::snprintf(text + used, sizeof text - used, "%s%d:%d%s", used ? " " : "", int(level),
                                         int(OS_ProcessNice()), sched_getscheduler(0) == SCHED_BATCH ? "b" : ""));
        }
        _exit(write(ends[1], text, used) == ssize_t(used) ? 0 : 3);
    }
    close(ends[1]);
    std::string out;
    char piece[256];
    for (ssize_t n; (n = read(ends[0], piece, sizeof piece)) > 0;) out.append(piece, size_t(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

// Every level can be left for normal again (0, 4, -4) by an ordinary user;
// the higher levels go as far as RLIMIT_NICE allows.
TEST(OsPriorityTest, EveryLevelCanBeLeftAgain)
{
    struct Row {
        rlim_t niceLimit;
        std::vector<int32_t> levels;
        const char* expected;
    };
    const Row rows[] = {
        // The usual limit: nice cannot come down again, so the lower levels
        // take the batch policy, and there is nothing higher to take.
        {0, {-1, 0, -2, 4, -3, -4}, "-1:0b 0:0 -2:0b 4:0 -3:0b -4:0"},
        {0, {1, 2, 3, 0}, "1:0 2:0 3:0 0:0"},
        // Room down to nice -10: the levels as nice values, within it.
        {30, {-1, 0, -2, 4, -3, -4}, "-1:5 0:0 -2:10 4:0 -3:19 -4:0"},
        {30, {1, 2, 3, 0}, "1:-5 2:-10 3:-10 0:0"},
    };
    int32_t run = 0;
    for (const Row& row : rows) {
        // A limit above the hard one needs a privilege the machine may not give.
        const std::string got = PrioritiesAsOrdinaryUser(row.niceLimit, row.levels);
        if (got.empty()) continue;
        EXPECT_EQ(got, row.expected);
        ++run;
    }
    if (run == 0) GTEST_SKIP() << "cannot run a child as an ordinary user from nice 0 here";
}

// Pixels per logical inch, whatever the monitor's physical density.
TEST(OsQueriesTest, DpiIsPixelsPerLogicalInch)
{
    EXPECT_EQ(Display_GetDpiX(), 96.0);
    EXPECT_EQ(Display_GetDpiY(), 96.0);
}

TEST(OsQueriesTest, LanguageAndRegionFromTheLocale)
{
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    };
    const Case cases[] = {
        {"da_DK.UTF-8", "da", "DK"}, {"cs_CZ", "cs", "CZ"},     {"hsb_DE.UTF-8", "dsb", "DE"},
        {"nb_NO.UTF-8", "no", "NO"}, {"tlh_XX", "--", "XX"},     {"C.UTF-8", "--", ""},
        {"en_US@euro", "en", "US"},
        // Languages this system names by a code of their own, Windows by the
        // table's code for their primary language.
        {"nn_NO.UTF-8", "no", "NO"}, {"sr_RS.UTF-8", "hr", "RS"}, {"sr_RS@latin", "hr", "RS"},
        {"bs_BA", "hr", "BA"},       {"km_KH.UTF-8", "kh", "KH"}, {"se_NO", "smn", "NO"},
        {"ckb_IQ", "ku", "IQ"},      {"ber_DZ", "tzm", "DZ"},     {"ber_MA", "tzm", "MA"},
        {"cmn_TW", "zh", "TW"},      {"tl_PH", "fil", "PH"},      {"dz_BT", "bo", "BT"},
        // Primary languages the table does not hold: Persian (41), Scottish
        // Gaelic, Yiddish, Cantonese.
        {"fa_IR", "--", "IR"},       {"gd_GB", "--", "GB"},       {"yi_US", "--", "US"},
        {"yue_HK", "--", "HK"},
    };
    const char* savedAll = getenv("LC_ALL");
    const std::string keep = savedAll ? savedAll : "";
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_STREQ(OS_GetLanguage(), c.language) << c.locale;
        Result language;
        Call(language, "os_get_language");
        EXPECT_EQ(language.Text(), c.language) << c.locale;
        char* region = OS_GetRegion();
        EXPECT_STREQ(region, c.region) << c.locale;
        KW_FREE(region);
    }
    if (savedAll)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(OsQueriesTest, UrlSlashesCollapseExceptAfterTheScheme)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"file:////home/x", "file://home/x"},
        {"C:\\games\\\\save\\a.txt", "C:/games/save/a.txt"},
        {"http://a.b//c///d", "http://a.b/c/d"},
        {"//server", "/server"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        Shell_CollapseSlashes(text.data());
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    char* id = nullptr;
    OS_GetMachineId(&id);
    ASSERT_NE(id, nullptr);
    EXPECT_GT(std::strlen(id), 0u);
    KW_FREE(id);
    int32_t cores = 0, logical = 0;
    OS_GetProcessorCounts(&cores, &logical);
    EXPECT_GE(cores, 1);
    EXPECT_GE(logical, cores);
}

TEST(PlatformBuiltinsTest, DigestsAndBase64)
{
    struct Case {
        const char* name;
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},  // 61 00 62 00 63 00
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1_string_unicode", "\xC3\xA9\xE2\x82\xAC", "3ba5ad8ee581a1c1f1d71988ffaf1a4affb55c22"},
        // A four-byte sequence reads as a three-byte character, then its last byte alone: D8 07 00 00.
        {"md5_string_unicode", "\xF0\x9F\x98\x80", "6c1ddbae128ca6fd81eedbdf7a2949f8"},
        {"md5_file", "no such file here", ""},
        {"base64_encode", "hello", "aGVsbG8="},
        {"base64_decode", "YQBi", "a"},  // stops at the zero byte
    };
    for (const Case& c : cases) {
        Result r;
        Call(r, c.name, {c.argument});
        EXPECT_EQ(r.Text(), c.expected) << c.name;
    }
}

// The mouse in GUI pixels is floored: a point half a pixel left of or above
// the GUI's origin is pixel -1 (a cut towards zero would give 0).
TEST(PlatformBuiltinsTest, DeviceMouseToGuiFloors)
{
    KeptValues kept(BackBufferWidth, BackBufferHeight, ClientWidth, ClientHeight, GuiWidth, GuiHeight,
                    StepInput.deviceMouseX[0], StepInput.deviceMouseY[0], GuiMaximise);
    BackBufferWidth = ClientWidth = 400;
    BackBufferHeight = ClientHeight = 200;
    GuiMaximise = true;
    GuiWidth = GuiHeight = -1;
    GuiScaleX = GuiScaleY = 2;
    GuiOffsetX = GuiOffsetY = 40;
    struct Case {
        int32_t x, y;
        double gx, gy;  // (window - 40) / 2, floored
    } cases[] = {
        {41, 43, 0, 1},
        {39, 37, -1, -2},
        {0, 40, -20, 0},
        {150, 50, 55, 5},
    };
    for (const Case& c : cases) {
        StepInput.deviceMouseX[0] = c.x;  // where this step took the mouse
        StepInput.deviceMouseY[0] = c.y;
        Result x, y;
        Call(x, "device_mouse_x_to_gui", {0.0});
        Call(y, "device_mouse_y_to_gui", {0.0});
        EXPECT_EQ(x.Real(), c.gx) << c.x;
        EXPECT_EQ(y.Real(), c.gy) << c.y;
    }
    Result other;
    Call(other, "device_mouse_x_to_gui", {10.0});
    EXPECT_EQ(other.Kind(), uint32_t(VALUE_UNDEFINED));
    GuiScaleX = GuiScaleY = 1;
    GuiOffsetX = GuiOffsetY = GUI_OFFSET_NOT_SET;
}

RValue Text(const char* text)
{
    RValue v = Value_Undefined();
    Value_SetString(&v, text);
    return v;
}

// The platform, window and clipboard built-ins answer the kinds their rows
// name, as an author reads them: typeof of the answer, both called by name
// through the table. Facts and flags are numbers, names and digests strings
// (empty for a file that is not there), the handles pointers, the position an
// array; the stubs answer undefined, 0, -1 or a text as their lists say, and
// a call refused for its arguments leaves the answer undefined.
TEST(PlatformBuiltinsTest, AnswersAreOfTheKindsTheirRowsName)
{
    RegisterOnce();
    if (Code_Function_Find("clipboard_has_text") < 0) Misc_RegisterBuiltins();
    ErrorCapture errors;
    TextConsole console;
    tagIConsole *game = GameConsole, *runner = RunnerConsole;
    GameConsole = RunnerConsole = &console;
    struct Row {
        const char* name;
        std::vector<RValue> args;
        const char* kind;
    } rows[] = {
        {"url_get_domain", {Value_Real(0)}, "string"},
        {"get_timer", {}, "number"},
        {"os_get_config", {}, "string"},
        {"os_get_language", {}, "string"},
        {"os_get_region", {}, "string"},
        {"code_is_compiled", {}, "number"},
        {"display_get_dpi_x", {}, "number"},
        {"display_get_gui_height", {}, "number"},
        {"device_mouse_raw_y", {Value_Real(10)}, "number"},
        {"device_mouse_x_to_gui", {Value_Real(10)}, "undefined"},
        {"device_mouse_check_button_pressed", {Value_Real(0), Value_Real(1)}, "number"},
        {"os_is_paused", {}, "number"},
        {"window_has_focus", {}, "number"},
        {"os_is_network_connected", {}, "number"},
        {"base64_encode", {Text("abc")}, "string"},
        {"base64_decode", {Text("YWJj")}, "string"},
        {"md5_string_utf8", {Text("abc")}, "string"},
        {"sha1_string_unicode", {Text("abc")}, "string"},
        {"md5_file", {Text("no such file.bin")}, "string"},
        {"sha1_file", {Text("no such file.bin")}, "string"},
        {"application_surface_is_enabled", {}, "number"},
        {"application_get_position", {}, "array"},
        {"vtg_player_launch_args", {}, "string"},
        {"vtg_player_restarted", {}, "number"},
        {"achievement_available", {}, "number"},
        {"achievement_post", {Text("a"), Value_Real(1)}, "number"},
        {"achievement_login", {}, "undefined"},
        {"achievement_get_info", {Value_Real(0)}, "number"},
        {"cloud_string_save", {Value_Real(1), Value_Real(2)}, "undefined"},  // no string: refused
        {"cloud_string_save", {Text("a"), Text("b")}, "number"},
        {"cloud_synchronise", {}, "number"},
        {"virtual_key_delete", {Value_Real(0)}, "undefined"},
        {"ads_get_display_width", {Value_Real(9)}, "number"},
        {"clickable_exists", {Value_Real(0)}, "undefined"},
        {"os_lock_orientation", {Value_Real(0)}, "number"},
        {"analytics_event_ext", {Text("e")}, "undefined"},
        {"facebook_status", {}, "string"},
        {"facebook_user_id", {}, "string"},
        {"openfeint_accept_challenge", {}, "string"},
        {"Vantoo_GetDevice", {}, "number"},
        {"winphone_tile_title", {Text("t")}, "number"},
        {"winphone_tile_count", {Value_Real(1)}, "undefined"},
        {"xboxone_get_user_count", {}, "number"},
        {"video_open", {Text("v")}, "number"},
        {"extension_stubfunc_real", {}, "number"},
        {"extension_stubfunc_string", {}, "string"},
        {"window_handle", {}, "ptr"},
        {"window_device", {}, "ptr"},
        {"clipboard_has_text", {}, "number"},
        {"clipboard_get_text", {}, "string"},
        {"clipboard_set_text", {Value_Real(1)}, "number"},  // no text: 0, the clipboard untouched
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Builtin_ResultKind(row.name, std::move(row.args)), row.kind);
    }
    GameConsole = game;
    RunnerConsole = runner;
}

TEST(PlatformBuiltinsTest, ChecksOfUrlsHandlesAndStubs)
{
    ErrorCapture errors;
    struct Case {
        const char* name;
        std::vector<const char*> texts;
        std::vector<double> reals;
        const char* error;  // null: none
        double result;      // -999: not a real
    };
    const Case cases[] = {
        {"url_open", {"www.example.com"}, {},
         "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
         "file.",
         0},
        {"url_open", {"FILE:///etc/passwd"}, {}, "file URI protocol not support.", 0},
        {"url_open", {}, {5}, "Illegal argument type", 0},
        {"virtual_key_delete", {}, {0}, "Illegal virtual key handle", -999},
        {"virtual_key_show", {}, {1000}, "Illegal virtual key handle", -999},
        {"achievement_post", {"a"}, {}, "Illegal argument count", 0},
        {"achievement_post_score", {}, {1, 2}, "Illegal argument type", 0},
        {"ads_disable", {}, {7}, "Illegal advertising slot number", -999},
        {"device_mouse_raw_x", {}, {10}, nullptr, 0},
        {"device_mouse_raw_y", {}, {-1}, nullptr, 0},
        {"xboxone_get_user_count", {}, {}, nullptr, -1},
        {"achievement_available", {}, {}, nullptr, 0},
        {"code_is_compiled", {}, {}, nullptr, 1},
    };
    for (const Case& c : cases) {
        const size_t before = errors.Count();
        RegisterOnce();
        const int index = IndexOf(c.name);
        ASSERT_GE(index, 0) << c.name;
        std::vector<RValue> args;
        for (const char* t : c.texts) {
            RValue v = Value_Undefined();
            Value_SetString(&v, t);
            args.push_back(v);
        }
        for (double d : c.reals) args.push_back(Value_Real(d));
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        Result r;
        Builtin_CallByIndex(nullptr, nullptr, &r.v, int(pointers.size()), index, pointers.data());
        for (RValue& a : args) Value_Clear(&a);
        if (c.error) {
            ASSERT_EQ(errors.Count(), before + 1) << c.name;
            EXPECT_EQ(errors.Last(), c.error) << c.name;
            EXPECT_FALSE(errors.LastFatal()) << c.name;
        } else {
            EXPECT_EQ(errors.Count(), before) << c.name;
        }
        EXPECT_EQ(r.Real(), c.result) << c.name;
    }

    // No request is made, so the id does not advance.
    Result first, second;
    Call(first, "cloud_string_save", {"a", "b"});
    Call(second, "cloud_string_save", {"a", "b"});
    EXPECT_EQ(first.Real(), second.Real());

    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    Result tile, tileOk;
    Call(tile, "winphone_tile_title", {3.0});
    Call(tileOk, "winphone_tile_title", {"x"});
    RunnerConsole = saved;
    EXPECT_EQ(console.text,
              "incorrect arguments to winphone_tile_title( title )\n"
              "Windows Phone functionality not supported on this platform\n");
}

// Answers queued replies at once; records what was asked.
class QueuedDialogs final : public OsDialogProvider {
public:
    void Open(const OsDialogRequest& request) override { asked.push_back(request); }
    OsDialogState Poll(OsDialogAnswer* answer) override
    {
        if (replies.empty()) return OsDialogState::Cancelled;
        const auto r = replies.front();
        replies.pop_front();
        answer->text = r.second;
        return r.first;
    }
    std::vector<OsDialogRequest> asked;
    std::deque<std::pair<OsDialogState, std::string>> replies;
};

class InteractionBuiltinsTest : public testing::Test {
protected:
    void SetUp() override { OS_SetDialogProvider(&dialogs); }
    void TearDown() override
    {
        OS_SetDialogProvider(nullptr);
        AsyncRequest_ForgetAll();
        HighScore_Init();
    }
    QueuedDialogs dialogs;
};

// No box of the desktop opens while the rows run: every dialog the provider
// does not answer is cancelled, as with no display.
class NoDisplay {
public:
    NoDisplay()
    {
        if (const char* v = std::getenv("LAWNSIEGE_OFFSCREEN")) saved = v, wasSet = true;
        setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
    }
    ~NoDisplay()
    {
        if (wasSet) setenv("LAWNSIEGE_OFFSCREEN", saved.c_str(), 1);
        else unsetenv("LAWNSIEGE_OFFSCREEN");
    }

private:
    std::string saved;
    bool wasSet = false;
};

// The kinds an author reads with typeof, each row through the table by name
// as compiled code calls it, on every path where the kind differs (answered,
// cancelled; a place on the table and one off it).

TEST_F(InteractionBuiltinsTest, MessageQuestionInputAndFileDialogRowsAnswerTheirKinds)
{
    NoDisplay noDisplay;
    ErrorCapture errors;
    TextConsole console;
    tagIConsole* savedConsole = RunnerConsole;
    RunnerConsole = &console;
    dialogs.replies = {{OsDialogState::Answered, "25 apples"}, {OsDialogState::Answered, "Zoë"}};
    RegisterOnce();
    ExpectResultKinds(nullptr, {
        {"get_integer", {"Prompt", 7.0}, "number"},
        {"get_string", {"Prompt", 7.0}, "string"},
        // Nothing queued from here on: every modal box is cancelled.
        {"get_integer", {"Prompt", 7.0}, "undefined"},
        {"get_string", {"Prompt", 7.0}, "string"},
        {"show_message", {"Hello#there"}, "undefined"},
        {"show_question", {"Sure?"}, "number"},
        {"show_message_async", {"Hello"}, "number"},
        {"show_question_async", {"Sure?"}, "number"},
        {"show_error", {"Oops", 0.0}, "undefined"},
        {"show_info", {}, "undefined"},
        {"load_info", {"info.txt"}, "number"},
        {"show_message_ext", {"m", "a", "b", "c"}, "number"},
        {"message_background", {0.0}, "undefined"},
        {"message_button", {0.0}, "undefined"},
        {"message_alpha", {1.0}, "undefined"},
        {"message_text_font", {"Arial", 12.0, 0.0, 0.0}, "undefined"},
        {"message_button_font", {"Arial", 12.0, 0.0, 0.0}, "undefined"},
        {"message_input_font", {"Arial", 12.0, 0.0, 0.0}, "undefined"},
        {"message_mouse_color", {0.0}, "undefined"},
        {"message_input_color", {0.0}, "undefined"},
        {"message_position", {0.0, 0.0}, "undefined"},
        {"message_size", {10.0, 10.0}, "undefined"},
        {"message_caption", {1.0, "c"}, "undefined"},
        {"show_menu", {"a|b", 0.0}, "number"},
        {"show_menu_pos", {0.0, 0.0, "a|b", 0.0}, "number"},
        {"get_integer_async", {"Prompt", 7.0}, "number"},
        {"get_string_async", {"Prompt", "x"}, "number"},
        {"get_login_async", {"user", "secret"}, "number"},
        {"get_color", {0.0}, "number"},
        {"get_open_filename", {"All|*.*", ""}, "string"},
        {"get_save_filename", {"All|*.*", ""}, "string"},
        {"get_open_filename_ext", {"All|*.*", "", "", "Open"}, "string"},
        {"get_save_filename_ext", {"All|*.*", "", "", "Save"}, "string"},
        {"get_directory", {""}, "string"},
        {"get_directory_alt", {"Pick", ""}, "string"},
    });
    RunnerConsole = savedConsole;
}

TEST_F(InteractionBuiltinsTest, SplashShowAndHighScoreRowsAnswerTheirKinds)
{
    NoDisplay noDisplay;
    SplashSettings splash = Splash;
    const std::string caption = Splash.caption ? Splash.caption : "";
    const bool hadCaption = Splash.caption != nullptr;
    const int32_t score = GameValues.score;
    RegisterOnce();
    ExpectResultKinds(nullptr, {
        {"splash_set_caption", {"Splash"}, "undefined"},
        {"splash_set_fullscreen", {1.0}, "undefined"},
        {"splash_set_border", {1.0}, "undefined"},
        {"splash_set_size", {320.0, 200.0}, "undefined"},
        {"splash_set_adapt", {1.0}, "undefined"},
        {"splash_set_top", {1.0}, "undefined"},
        {"splash_set_color", {255.0}, "undefined"},
        {"splash_set_main", {1.0}, "undefined"},
        {"splash_set_scale", {2.0}, "undefined"},
        {"splash_set_cursor", {1.0}, "undefined"},
        {"splash_set_interrupt", {1.0}, "undefined"},
        {"splash_set_stop_key", {1.0}, "undefined"},
        {"splash_set_stop_mouse", {1.0}, "undefined"},
        {"splash_show_video", {"v.avi", 0.0}, "undefined"},
        {"splash_show_image", {"i.png", 0.0}, "undefined"},
        {"splash_show_text", {"t.txt", 0.0}, "undefined"},
        {"show_image", {"i.png", 1.0, 0.0}, "undefined"},
        {"show_video", {"v.avi", 1.0, 0.0}, "undefined"},
        {"show_text", {"t.txt", 1.0, 255.0, 0.0}, "undefined"},
        {"highscore_show", {1.0}, "undefined"},
        {"highscore_set_background", {0.0}, "undefined"},
        {"highscore_set_border", {1.0}, "undefined"},
        {"highscore_set_font", {"Arial", 12.0, 0.0}, "undefined"},
        {"highscore_set_strings", {"Best", "(empty)", "Esc"}, "undefined"},
        {"highscore_set_colors", {1.0, 2.0, 3.0}, "undefined"},
        {"highscore_show_ext", {1.0, 0.0, 1.0, 2.0, 3.0, "Arial", 12.0}, "undefined"},
        {"highscore_clear", {}, "undefined"},
        {"highscore_add", {"Ann", 130.0}, "undefined"},
        {"highscore_add_current", {}, "undefined"},
        {"highscore_value", {1.0}, "number"},
        {"highscore_value", {10.0}, "number"},
        {"highscore_name", {1.0}, "string"},
        {"highscore_name", {10.0}, "string"},
        {"highscore_name", {11.0}, "string"},
        {"highscore_name", {0.0}, "string"},
    });
    if (Splash.caption) KW_FREE(Splash.caption);
    Splash = splash;
    Splash.caption = hadCaption ? KW_COPY_TEXT(caption.c_str()) : nullptr;
    HighScore_SetDefaultName("<nobody>");
    GameValues.score = score;
}

TEST_F(InteractionBuiltinsTest, ModalInputAnswers)
{
    struct Case {
        const char* builtin;
        OsDialogState state;
        const char* typed;
        uint32_t kind;
        double real;
        const char* text;
    };
    const Case cases[] = {
        {"get_integer", OsDialogState::Answered, "25 apples", VALUE_REAL, 25, nullptr},
        {"get_integer", OsDialogState::Answered, "apples", VALUE_REAL, 0, nullptr},
        {"get_integer", OsDialogState::Cancelled, "", VALUE_UNDEFINED, 0, nullptr},
        {"get_string", OsDialogState::Answered, "Zoë", VALUE_STRING, 0, "Zoë"},
        {"get_string", OsDialogState::Cancelled, "", VALUE_STRING, 0, ""},
    };
    for (const Case& c : cases) {
        dialogs.replies.push_back({c.state, c.typed});
        Result r;
        Call(r, c.builtin, {"Prompt", 7.0});
        EXPECT_EQ(r.Kind(), c.kind) << c.builtin << " " << c.typed;
        if (c.kind == VALUE_REAL) {
            EXPECT_EQ(r.Real(), c.real) << c.typed;
        }
        if (c.text) {
            EXPECT_EQ(r.Text(), c.text);
        }
    }
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked[0].prompt, "Prompt");
    EXPECT_EQ(dialogs.asked[0].defaultText, "7");
}

TEST_F(InteractionBuiltinsTest, MessagesTurnHashesIntoLineBreaksAndAnswerAnId)
{
    Result first, second;
    Call(first, "show_message_async", {"one#two"});
    Call(second, "show_question_async", {42.0});
    EXPECT_EQ(second.Real(), first.Real() + 1);
    ASSERT_EQ(dialogs.asked.size(), 1u);  // the second waits for the first
    EXPECT_EQ(dialogs.asked[0].prompt, "one\rtwo");  // the older text format's line break
    EXPECT_EQ(dialogs.asked[0].kind, OsDialogKind::Message);
}

TEST_F(InteractionBuiltinsTest, HighScoreBuiltins)
{
    GameValues.score = 120;
    Result r;
    Call(r, "highscore_clear");
    Call(r, "highscore_set_strings", {"Best", "(empty)", "Esc"});
    Call(r, "highscore_clear");
    Call(r, "highscore_add_current");
    Call(r, "highscore_add", {"Ann", 130.0});
    Result name1, value2, name3;
    Call(name1, "highscore_name", {1.0});
    Call(value2, "highscore_value", {2.0});
    Call(name3, "highscore_name", {3.0});
    EXPECT_EQ(name1.Text(), "Ann");
    EXPECT_EQ(value2.Real(), 120);
    EXPECT_EQ(name3.Text(), "(empty)");
    Result name2;
    Call(name2, "highscore_name", {2.0});
    EXPECT_EQ(name2.Text(), "DEFAULT");
    // A place outside 1 to 10 names no entry: no score and no name.
    for (double place : {0.0, -1.0, 11.0, 1000.0}) {
        Result value, name;
        Call(value, "highscore_value", {place});
        Call(name, "highscore_name", {place});
        EXPECT_EQ(value.Real(), 0) << place;
        EXPECT_EQ(name.Text(), "") << place;
    }
    HighScore_SetDefaultName("<nobody>");
    GameValues.score = 0;
}

}  // namespace
