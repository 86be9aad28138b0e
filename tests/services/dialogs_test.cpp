// Asynchronous dialogs: one shown at a time in order, answers delivered as the
// Dialog event (63) with their map; modal dialogs; the offscreen provider.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "engine/builtins/dialog_builtins.h"
#include "engine/graphics/window.h"
#include "engine/input/file_dialogs.h"
#include "engine/os/dialog_provider.h"
#include "engine/os/message_box.h"
#include "engine/os/window.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/async_requests.h"
#include "engine/services/dialogs.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_table.h"
#include "engine/services/file_io.h"
#include "engine/services/platform_step.h"
#include "tests/services/ds_test_support.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/text_console.h"

namespace {

// Shows nothing: records what was opened and answers what the test queued,
// or stays open while nothing is queued.
class ScriptedDialogs final : public OsDialogProvider {
public:
    struct Reply {
        OsDialogState state;
        OsDialogAnswer answer;
    };
    void Open(const OsDialogRequest& request) override
    {
        opened.push_back(request);
        open = true;
    }
    OsDialogState Poll(OsDialogAnswer* answer) override
    {
        if (!open || replies.empty()) return OsDialogState::Open;
        const Reply r = replies.front();
        replies.pop_front();
        open = false;
        if (answer) *answer = r.answer;
        return r.state;
    }
    void Answer(OsDialogState state, const std::string& text = "", const std::string& user = "",
                const std::string& password = "")
    {
        replies.push_back({state, {text, user, password}});
    }

    std::vector<OsDialogRequest> opened;
    std::deque<Reply> replies;
    bool open = false;
};

struct Delivered {
    double id = -1, status = -1, value = -1;
    std::string result, username, password;
    bool hasResult = false;
};
std::vector<Delivered> delivered;

std::string MapText(CDS_HashMap* map, const char* key, bool* found = nullptr)
{
    Held k(Str(key));
    CDS_MapElement* e = map ? map->Find(k.get()) : nullptr;
    if (found) *found = e != nullptr;
    const char* text = e ? Value_StringText(&e->value) : nullptr;
    return text ? text : "";
}

double MapReal(CDS_HashMap* map, const char* key)
{
    Held k(Str(key));
    CDS_MapElement* e = map ? map->Find(k.get()) : nullptr;
    return e && Value_Kind(&e->value) == VALUE_REAL ? e->value.real : -999;
}

class DialogTest : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture<>::SetUp();
        OS_SetDialogProvider(&provider);
        delivered.clear();
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{7, 63, 1}})},
                                                {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
        ASSERT_TRUE(RunGame::Load(game));
        RunGame::Handlers()[1] = [](CInstance*, CInstance*) {
            CDS_HashMap* map = DsMap_Get(AsyncLoadMap);
            Delivered d;
            d.id = MapReal(map, "id");
            d.status = MapReal(map, "status");
            d.value = MapReal(map, "value");
            d.result = MapText(map, "result", &d.hasResult);
            d.username = MapText(map, "username");
            d.password = MapText(map, "password");
            delivered.push_back(d);
        };
        Run_Start();
    }
    void TearDown() override
    {
        AsyncRequest_ForgetAll();
        OS_SetDialogProvider(nullptr);
        // A file a chooser answered may be written from then on, by any later test.
        Path_ClearWhitelists();
        RunGameFixture<>::TearDown();
    }

    ScriptedDialogs provider;
};

TEST_F(DialogTest, OneDialogAtATimeInOrder)
{
    const int32_t first = Dialog_MessageAsync("Game", "one");
    const int32_t second = Dialog_MessageAsync("Game", "two");
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(provider.opened.size(), 1u);
    EXPECT_EQ(provider.opened[0].prompt, "one");

    Run_FrameTick();  // nobody has answered yet
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(provider.opened.size(), 1u);

    provider.Answer(OsDialogState::Answered);
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, first);
    EXPECT_EQ(delivered[0].status, 1);
    EXPECT_FALSE(delivered[0].hasResult);  // a message's map is {"id", "status"}
    // The next box opens in the step that delivered the first answer.
    ASSERT_EQ(provider.opened.size(), 2u);
    EXPECT_EQ(provider.opened[1].prompt, "two");

    provider.Answer(OsDialogState::Answered);
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].id, second);
    EXPECT_EQ(Dialog_QueuedCount(), 0);
}

// A dialog request is made like every request: it holds an empty header map
// while it waits, so a script's next map takes the id after it; the map goes
// with the request once the answer is delivered.
TEST_F(DialogTest, AWaitingDialogHoldsAHeaderMapLikeEveryRequest)
{
    auto liveMaps = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < DS_Maps.count; ++i) n += DS_Maps.slots[i] != nullptr;
        return n;
    };
    const int32_t before = liveMaps();
    Dialog_MessageAsync("Game", "one");
    EXPECT_EQ(liveMaps(), before + 1);
    provider.Answer(OsDialogState::Answered);
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(liveMaps(), before);
}

TEST_F(DialogTest, AnswerMapsOfEachKind)
{
    struct Case {
        const char* what;
        int32_t (*ask)();
        ScriptedDialogs::Reply reply;
        Delivered expected;
    };
    const Case cases[] = {
        {"input 12abc", [] { return Dialog_InputAsync("G", "Count?", "3"); },
         {OsDialogState::Answered, {"12abc", "", ""}}, {0, 1, 12, "12abc", "", "", true}},
        {"input letters", [] { return Dialog_InputAsync("G", "Count?", ""); },
         {OsDialogState::Answered, {"abc", "", ""}}, {0, 1, 0, "abc", "", "", true}},
        {"input cancelled", [] { return Dialog_InputAsync("G", "Count?", "5"); },
         {OsDialogState::Cancelled, {"ignored", "", ""}}, {0, 0, 0, "", "", "", true}},
        {"question yes", [] { return Dialog_QuestionAsync("G", "Sure?"); },
         {OsDialogState::Answered, {}}, {0, 1, 1, "1", "", "", true}},
        {"question no", [] { return Dialog_QuestionAsync("G", "Sure?"); },
         {OsDialogState::Cancelled, {}}, {0, 0, 0, "", "", "", true}},
        {"login", [] { return Dialog_LoginAsync("me", "pw"); },
         {OsDialogState::Answered, {"", "ann", "secret"}}, {0, 1, -999, "", "ann", "secret", false}},
        {"login without a user name", [] { return Dialog_LoginAsync("", ""); },
         {OsDialogState::Answered, {"", "", "secret"}}, {0, 1, -999, "", "", "secret", false}},
        {"login cancelled", [] { return Dialog_LoginAsync("me", "pw"); },
         {OsDialogState::Cancelled, {"", "x", "y"}}, {0, 0, -999, "", "", "", false}},
    };
    for (const Case& c : cases) {
        delivered.clear();
        const int32_t id = c.ask();
        provider.replies.push_back(c.reply);
        Run_FrameTick();
        ASSERT_EQ(delivered.size(), 1u) << c.what;
        const Delivered& d = delivered[0];
        EXPECT_EQ(d.id, id) << c.what;
        EXPECT_EQ(d.status, c.expected.status) << c.what;
        EXPECT_EQ(d.value, c.expected.value) << c.what;
        EXPECT_EQ(d.result, c.expected.result) << c.what;
        EXPECT_EQ(d.hasResult, c.expected.hasResult) << c.what;
        EXPECT_EQ(d.username, c.expected.username) << c.what;
        EXPECT_EQ(d.password, c.expected.password) << c.what;
    }
    // The login box is given its defaults.
    EXPECT_EQ(provider.opened[5].kind, OsDialogKind::Login);
    EXPECT_EQ(provider.opened[5].defaultUser, "me");
    EXPECT_EQ(provider.opened[5].defaultPassword, "pw");
}

TEST_F(DialogTest, ModalDialogsAnswerDirectlyAndLeaveTheQueueAlone)
{
    const int32_t id = Dialog_InputAsync("G", "Async?", std::string(9000, 'd').c_str());
    ASSERT_EQ(provider.opened.size(), 1u);
    EXPECT_EQ(provider.opened[0].defaultText.size(), 8193u);  // cut as the box's buffer holds it

    char* text = nullptr;
    provider.Answer(OsDialogState::Answered, "typed");
    EXPECT_TRUE(Dialog_GetString("G", "Modal?", "x", &text));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "typed");
    provider.Answer(OsDialogState::Cancelled);
    EXPECT_FALSE(Dialog_GetString("G", "Modal?", "x", &text));
    EXPECT_STREQ(text, "typed");  // untouched after Cancel
    KW_FREE(text);
    provider.Answer(OsDialogState::Answered);
    {
        // The modal question says how it ended, as the asynchronous one does.
        TextConsole console;
        tagIConsole* saved = RunnerConsole;
        RunnerConsole = &console;
        EXPECT_TRUE(Dialog_ShowQuestion("G", "Modal question?"));
        RunnerConsole = saved;
        EXPECT_EQ(console.text, "Finished dialog - IDOK\n");
    }

    // The asynchronous box was shown again after the modal ones and is
    // still waiting: no modal answer completed it.
    ASSERT_EQ(provider.opened.size(), 7u);
    EXPECT_EQ(provider.opened.back().prompt, "Async?");
    Run_FrameTick();
    EXPECT_TRUE(delivered.empty());
    provider.Answer(OsDialogState::Answered, "late");
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].result, "late");
}

// Only the proposed answers go through the box's text buffer and are cut to
// it; a long caption or message is shown whole.
TEST_F(DialogTest, OnlyTheProposedAnswersAreCutToTheBoxBuffer)
{
    const std::string longText(9000, 'x');
    Dialog_MessageAsync(longText.c_str(), longText.c_str());
    ASSERT_EQ(provider.opened.size(), 1u);
    EXPECT_EQ(provider.opened[0].caption.size(), 9000u);
    EXPECT_EQ(provider.opened[0].prompt.size(), 9000u);
    provider.Answer(OsDialogState::Answered);
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 1u);
    Dialog_LoginAsync(longText.c_str(), longText.c_str());
    ASSERT_EQ(provider.opened.size(), 2u);
    EXPECT_EQ(provider.opened[1].defaultUser.size(), 8193u);
    EXPECT_EQ(provider.opened[1].defaultPassword.size(), 8193u);
}

// zenity as a stand-in on PATH, with a display named: the save chooser
// answers "save" in its folder (where save.txt exists), the question answers
// Yes, and an entry box holds its proposed text until the player "types" (the
// file typed, taken while the box is up) and prints its field once ok exists.
class FakeZenity {
public:
    FakeZenity()
        : folder(std::filesystem::temp_directory_path() / ("kwfakezenity-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "save.txt") << "kept";
        std::ofstream(folder / "zenity") << R"(#!/bin/sh
dir=$(dirname "$0")
case "$1" in
--file-selection) echo "$dir/save" ;;
--entry)
    field=
    for a in "$@"; do case "$a" in --entry-text=*) field=${a#--entry-text=} ;; esac; done
    while [ ! -e "$dir/ok" ]; do
        if [ -e "$dir/typed" ]; then field=$(cat "$dir/typed"); rm "$dir/typed"; fi
        sleep 0.01
    done
    printf '%s\n' "$field" ;;
esac
)";
        std::filesystem::permissions(folder / "zenity", std::filesystem::perms::owner_all);
        for (Saved& s : saved)
            if (const char* v = std::getenv(s.name)) s.value = v, s.set = true;
        setenv("PATH", (folder.string() + ":" + saved[0].value).c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    }
    ~FakeZenity()
    {
        for (const Saved& s : saved) {
            if (s.set) setenv(s.name, s.value.c_str(), 1);
            else unsetenv(s.name);
        }
        std::filesystem::remove_all(folder);
    }

    const std::filesystem::path folder;

private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[3] = {{"PATH", "", false}, {"DISPLAY", "", false}, {"LAWNSIEGE_OFFSCREEN", "", false}};
};

Held CallDialogBuiltin(const char* name, std::initializer_list<RValue> args)
{
    if (Code_Function_Find(name) < 0) Interaction_RegisterBuiltins();
    std::vector<RValue> values(args);
    Held result;
    Code_Function_Entry(Code_Function_Find(name))->entryPoint(result.v, nullptr, nullptr, int(values.size()),
                                                               values.data());
    for (RValue& v : values) Value_Clear(&v);
    return result;
}

// A proposed answer is cut to the box's 8193 bytes at a whole character: a
// character the cut would split is left out (half of it is no UTF-8, and the
// box refuses such a text and is never shown). Through the built-ins by name,
// in every box that proposes answers.
TEST_F(DialogTest, ProposedAnswersAreCutAtAWholeCharacter)
{
    const std::string d8191(8191, 'd'), d8192(8192, 'd'), d8190(8190, 'd');
    const std::string e = "\xC3\xA9", sun = "\xE2\x98\x80", smile = "\xF0\x9F\x98\x80";
    struct Row {
        const char* what;
        std::string proposed;
        size_t kept;
    };
    const Row rows[] = {
        {"9000 letters", std::string(9000, 'x'), 8193},
        {"a two-byte letter ending at 8193", d8191 + e + "tail", 8193},
        {"a two-byte letter across 8193", d8192 + e + "tail", 8192},
        {"a three-byte letter across 8193", d8191 + sun + "tail", 8191},
        {"a four-byte letter across 8193", d8190 + smile + "tail", 8190},
        {"a four-byte letter ending at 8193", std::string(8189, 'd') + smile + "tail", 8193},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string expected = row.proposed.substr(0, row.kept);
        CallDialogBuiltin("get_string_async", {Str("Name?"), Str(row.proposed.c_str())});
        EXPECT_TRUE(provider.opened.back().defaultText == expected) << provider.opened.back().defaultText.size();
        provider.Answer(OsDialogState::Cancelled);
        Run_FrameTick();
        CallDialogBuiltin("get_login_async", {Str(row.proposed.c_str()), Str(row.proposed.c_str())});
        EXPECT_TRUE(provider.opened.back().defaultUser == expected) << provider.opened.back().defaultUser.size();
        EXPECT_TRUE(provider.opened.back().defaultPassword == expected);
        provider.Answer(OsDialogState::Cancelled);
        Run_FrameTick();
        provider.Answer(OsDialogState::Cancelled);
        CallDialogBuiltin("get_string", {Str("Name?"), Str(row.proposed.c_str())});
        EXPECT_TRUE(provider.opened.back().defaultText == expected) << provider.opened.back().defaultText.size();
    }
}

// A typed answer is read from the box's field in 4096 UTF-16 units: it is
// cut there, by units and not bytes, in every box that takes typed text, and
// a character of two units that would be split is left out whole. Through
// the built-ins by name.
TEST_F(DialogTest, TypedAnswersKeepTheirFirst4096Units)
{
    const std::string a = "a", e = "\xC3\xA9", smile = "\xF0\x9F\x98\x80";  // 1, 1 and 2 units
    auto times = [](const std::string& piece, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += piece;
        return out;
    };
    struct Answer {
        const char* what;
        std::string typed, kept;
    };
    const Answer answers[] = {
        {"5000 letters", times(a, 5000), times(a, 4096)},
        {"4096 letters", times(a, 4096), times(a, 4096)},
        {"5000 two-byte letters", times(e, 5000), times(e, 4096)},
        {"a pair ending at 4096", times(a, 4094) + smile, times(a, 4094) + smile},
        {"a pair across 4096", times(a, 4095) + smile + "b", times(a, 4095)},
    };
    struct Kind {
        const char* builtin;
        // Answers the box with the typed text and gives what the script gets.
        std::string (*ask)(ScriptedDialogs& box, const std::string& typed);
    };
    static auto deliveredOne = [] {
        Run_FrameTick();
        return delivered.size() == 1u ? delivered[0] : Delivered{};
    };
    const Kind kinds[] = {
        {"get_string_async",
         [](ScriptedDialogs& box, const std::string& typed) {
             CallDialogBuiltin("get_string_async", {Str("Name?"), Str("")});
             box.Answer(OsDialogState::Answered, typed);
             return deliveredOne().result;
         }},
        {"get_integer_async",
         [](ScriptedDialogs& box, const std::string& typed) {
             CallDialogBuiltin("get_integer_async", {Str("Count?"), R(0)});
             box.Answer(OsDialogState::Answered, typed);
             return deliveredOne().result;
         }},
        {"get_login_async (user name)",
         [](ScriptedDialogs& box, const std::string& typed) {
             CallDialogBuiltin("get_login_async", {Str(""), Str("")});
             box.Answer(OsDialogState::Answered, "", typed, "pw");
             return deliveredOne().username;
         }},
        {"get_login_async (password)",
         [](ScriptedDialogs& box, const std::string& typed) {
             CallDialogBuiltin("get_login_async", {Str(""), Str("")});
             box.Answer(OsDialogState::Answered, "", "me", typed);
             return deliveredOne().password;
         }},
        {"get_string",
         [](ScriptedDialogs& box, const std::string& typed) {
             box.Answer(OsDialogState::Answered, typed);
             return CallDialogBuiltin("get_string", {Str("Name?"), Str("")}).Text();
         }},
    };
    for (const Kind& kind : kinds) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(kind.builtin) + ", " + answer.what);
            delivered.clear();
            const std::string got = kind.ask(provider, answer.typed);
            EXPECT_EQ(got.size(), answer.kept.size());
            EXPECT_TRUE(got == answer.kept);
        }
    }
    // The numbers read from answers cut so: blanks, then 7 at unit 4096 and 8 past it.
    const std::string blanks = times(" ", 4095) + "78";
    delivered.clear();
    CallDialogBuiltin("get_integer_async", {Str("Count?"), R(0)});
    provider.Answer(OsDialogState::Answered, blanks);
    EXPECT_EQ(deliveredOne().value, 7);
    provider.Answer(OsDialogState::Answered, blanks);
    EXPECT_EQ(CallDialogBuiltin("get_integer", {Str("Count?"), R(0)}).Real(), 7);
}

// The save chooser's question before it replaces a file is a box of its own
// while the game waits: an asynchronous box that was up is shown again after
// it and keeps waiting for its own answer.
TEST_F(DialogTest, TheSaveChoosersReplaceQuestionLeavesAnAsynchronousBoxWaiting)
{
    std::string picked;
    const int32_t id = Dialog_QuestionAsync("G", "Async?");
    {
        FakeZenity zenity;
        provider.Answer(OsDialogState::Answered);  // Yes, replace it
        const char* chosen = Dialog_GetSaveFileName("Text|*.txt", "", nullptr, nullptr);
        picked = chosen ? chosen : "<none>";
        EXPECT_EQ(picked, (zenity.folder / "save.txt").string());
    }
    ASSERT_EQ(provider.opened.size(), 3u);
    EXPECT_EQ(provider.opened[1].kind, OsDialogKind::Question);
    EXPECT_EQ(provider.opened[1].prompt.rfind("save.txt already exists.", 0), 0u);
    EXPECT_EQ(provider.opened[2].prompt, "Async?");
    Run_FrameTick();
    EXPECT_TRUE(delivered.empty());
    provider.Answer(OsDialogState::Answered);
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].result, "1");
}

// On the desktop the boxes are separate programs: the replace question is
// shown beside an input box the game has up, which stays up with what the
// player has typed into it, and answers that.
TEST_F(DialogTest, AnInputBoxKeepsWhatWasTypedThroughTheSaveChoosersQuestion)
{
    FakeZenity zenity;
    OS_SetDialogProvider(OS_DesktopDialogProvider());
    const double id = CallDialogBuiltin("get_string_async", {Str("Name?"), Str("proposed")}).Real();
    // Whole before the box can see it: the stand-in takes the file as soon as
    // it exists, and could read it between its making and its writing.
    std::ofstream(zenity.folder / "typed.part") << "half typed";
    std::filesystem::rename(zenity.folder / "typed.part", zenity.folder / "typed");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::exists(zenity.folder / "typed") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(std::filesystem::exists(zenity.folder / "typed")) << "the input box never took the typing";

    EXPECT_EQ(CallDialogBuiltin("get_save_filename", {Str("Text|*.txt"), Str("")}).Text(),
              (zenity.folder / "save.txt").string());
    std::ofstream(zenity.folder / "ok") << "";
    while (delivered.empty() && std::chrono::steady_clock::now() < deadline) {
        Run_FrameTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].result, "half typed");
}

// The mend of a box nobody can see: cancelled at once rather than answered
// OK or Yes for the player, and an asynchronous one delivered with status 0
// rather than left queued for good, holding every request behind it.
TEST_F(DialogTest, OffscreenEveryDialogIsCancelledWithAConsoleLine)
{
    OS_SetDialogProvider(nullptr);  // the automatic choice: no display in tests
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    char* text = nullptr;
    EXPECT_FALSE(Dialog_GetString("G", "Name?", "", &text));
    EXPECT_FALSE(Dialog_ShowQuestion("G", "Sure?"));
    const int32_t id = Dialog_QuestionAsync("G", "Async?");
    Run_FrameTick();
    RunnerConsole = saved;
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].status, 0);
    EXPECT_NE(console.text.find("No display for the input dialog \"Name?\": answered as cancelled\n"),
              std::string::npos);
    EXPECT_NE(console.text.find("\"Async?\""), std::string::npos);
}

// The desktop's boxes through a stand-in zenity on PATH that records its
// arguments, waits for the test's word and answers as zenity would.
class DesktopDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("kwdialogs-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path program = folder / "zenity";
        std::ofstream(program) << "#!/bin/sh\n"
                                  "here=$(dirname \"$0\")\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/calls\"; done\n"
                                  "echo -- >> \"$here/calls\"\n"
                                  // Whole or not at all: the test reads it as soon as it is there.
                                  "echo $$ > \"$here/pid.part\" && mv \"$here/pid.part\" \"$here/pid\"\n"
                                  "n=0; while [ ! -e \"$here/go\" ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                  "case \"$*\" in *--hide-text*) echo secret;; *--entry*) echo ann;; esac\n"
                                  "[ -e \"$here/status\" ] && exit $(cat \"$here/status\")\n"
                                  "exit 0\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
        OS_SetDialogProvider(OS_DesktopDialogProvider());
    }
    void TearDown() override
    {
        Go();  // no stand-in is left waiting
        AsyncRequest_ForgetAll();
        setenv("PATH", savedPath.c_str(), 1);
        DialogTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    void Go() { std::ofstream(folder / "go") << ""; }
    // Steps the game until an answer is delivered (bounded).
    void StepUntilDelivered()
    {
        for (int i = 0; i < 2000 && delivered.empty(); ++i) {
            Run_FrameTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(delivered.size(), 1u);
    }
    // The arguments of each run of the stand-in, one text per run.
    std::vector<std::string> Calls()
    {
        std::ifstream in(folder / "calls");
        std::vector<std::string> calls(1);
        for (std::string line; std::getline(in, line);) {
            if (line == "--") calls.emplace_back();
            else calls.back() += (calls.back().empty() ? "" : " ") + line;
        }
        calls.pop_back();
        return calls;
    }

    std::filesystem::path folder;
    std::string savedPath;
};

TEST_F(DesktopDialogTest, AsynchronousBoxesLetTheGameRunOnAndLoginGetsItsDefaults)
{
    // A message and a question: shown by a separate program while the game
    // steps on; the game window's loss of focus to them is no pause.
    const int32_t message = Dialog_MessageAsync("G", "Hello <b>&");
    const int32_t question = Dialog_QuestionAsync("G", "Sure?");
    OS_ResetPauseEvent();
    for (int i = 0; i < 5; ++i) Run_FrameTick();
    EXPECT_TRUE(delivered.empty());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    OS_TranslateSdlEvent(focus);
    OsEvent event{};
    ASSERT_TRUE(OS_PollEvent(&event));
    EXPECT_EQ(event.kind, OSEV_FOCUS_LOST);
    EXPECT_TRUE(event.toOwnWindow);
    Go();
    StepUntilDelivered();
    EXPECT_EQ(delivered[0].id, message);
    EXPECT_EQ(delivered[0].status, 1);
    delivered.clear();
    StepUntilDelivered();
    EXPECT_EQ(delivered[0].id, question);
    EXPECT_EQ(delivered[0].result, "1");
    delivered.clear();

    const int32_t login = Dialog_LoginAsync("me", "pw");
    StepUntilDelivered();
    EXPECT_EQ(delivered[0].id, login);
    EXPECT_EQ(delivered[0].username, "ann");
    EXPECT_EQ(delivered[0].password, "secret");
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "--info --no-markup --title=G --text=Hello <b>&",
                           "--question --no-markup --title=G --text=Sure? --ok-label=Yes --cancel-label=No",
                           "--entry --title=Login --text=Username --entry-text=me",
                           // The proposed password is never put where other users can read it.
                           "--entry --title=Login --text=Password --hide-text",
                       }));
    // No box is up any more: a loss of focus now goes to another program.
    OS_TranslateSdlEvent(focus);
    ASSERT_TRUE(OS_PollEvent(&event));
    EXPECT_FALSE(event.toOwnWindow);
}

// zenity reads the entry box's prompt through C escapes and takes "_" as a
// shortcut mark: the prompt is sent so that it shows as given. The title,
// the proposed answer and the other boxes' texts are shown as they are.
TEST_F(DesktopDialogTest, TheInputBoxShowsItsPromptAsGiven)
{
    Go();
    const int32_t id = Dialog_InputAsync("My_game \\", "Save to C:\\temp\\new as player_name", "C:\\x_y");
    StepUntilDelivered();
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].result, "ann");
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "--entry --title=My_game \\ --text=Save to C:\\\\temp\\\\new as player__name "
                           "--entry-text=C:\\x_y",
                       }));
}

// Closed with Escape or by its window frame (zenity exits 1): a message was
// still seen and is delivered as acknowledged; a question is answered No, an
// input or login box is cancelled.
TEST_F(DesktopDialogTest, ABoxClosedWithoutItsButtonsIsAnsweredAsItsKindAllows)
{
    std::ofstream(folder / "status") << "1";
    Go();
    struct Row {
        const char* what;
        int32_t (*open)();
        double status;
        const char* result;
    };
    const Row rows[] = {
        {"message", [] { return Dialog_MessageAsync("G", "Hello"); }, 1, nullptr},
        {"question", [] { return Dialog_QuestionAsync("G", "Sure?"); }, 0, ""},
        {"input", [] { return Dialog_InputAsync("G", "Name?", "Ann"); }, 0, ""},
        {"login", [] { return Dialog_LoginAsync("me", "pw"); }, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        delivered.clear();
        const int32_t id = row.open();
        StepUntilDelivered();
        EXPECT_EQ(delivered[0].id, id);
        EXPECT_EQ(delivered[0].status, row.status);
        if (row.result) {
            EXPECT_EQ(delivered[0].result, row.result);
        }
        EXPECT_EQ(delivered[0].username, "");
        EXPECT_EQ(delivered[0].password, "");
    }
}

// While an asynchronous box is up the player may go back to the game and on
// to another program: a loss of focus is no pause only when the box's
// program (or this one) has the focus, or the window system cannot say.
int32_t focusOwner = 0;
TEST_F(DesktopDialogTest, AFocusLossWhileAnAsynchronousBoxIsUpPausesUnlessTheBoxHasTheFocus)
{
    // A box that stops the game takes in its events after it closes, when
    // the focus may be anywhere: its focus loss is never a pause.
    class ModalBox final : public OsDialogProvider {
    public:
        void Open(const OsDialogRequest&) override
        {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            OS_TranslateSdlEvent(e);
        }
        OsDialogState Poll(OsDialogAnswer*) override { return OsDialogState::Answered; }
    } modal;
    OS_SetDialogProvider(&modal);
    OS_SetFocusOwnerQuery([] { return focusOwner; });
    focusOwner = 1;
    OS_ResetPauseEvent();
    EXPECT_TRUE(Dialog_ShowQuestion("G", "Sure?"));
    OsEvent event{};
    while (OS_PollEvent(&event)) Window_Proc(event);
    OS_UpdatePauseEvent();
    EXPECT_FALSE(OS_IsPaused());
    OS_ResetPauseEvent();
    OS_SetDialogProvider(OS_DesktopDialogProvider());

    Dialog_MessageAsync("G", "Hello");
    for (int i = 0; i < 400 && !std::filesystem::exists(folder / "pid"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int32_t box = 0;
    std::ifstream(folder / "pid") >> box;
    ASSERT_GT(box, 0);
    OS_SetFocusOwnerQuery([] { return focusOwner; });
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    struct Row {
        const char* what;
        int32_t owner;
        bool paused;
    };
    const Row rows[] = {
        {"the box", box, false},
        {"this program", int32_t(getpid()), false},
        {"nobody can say", 0, false},
        {"another program", 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        focusOwner = row.owner;
        OS_ResetPauseEvent();
        OS_TranslateSdlEvent(focus);
        OsEvent polled{};
        while (OS_PollEvent(&polled)) Window_Proc(polled);
        OS_UpdatePauseEvent();
        EXPECT_EQ(OS_IsPaused(), row.paused);
    }
    OS_ResetPauseEvent();
    OS_SetFocusOwnerQuery(nullptr);
    Go();
    StepUntilDelivered();
}

// The pause event comes when another program takes the focus, not when the
// program's own error dialog does.
TEST(OwnBoxFocusTest, TheErrorDialogTakingTheFocusRaisesNoPause)
{
    static SDL_Event focus;
    focus = SDL_Event{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    const auto pausedAfter = [](auto loseFocus) {
        OS_ResetPauseEvent();
        loseFocus();
        OsEvent event{};
        while (OS_PollEvent(&event)) Window_Proc(event);
        OS_UpdatePauseEvent();
        const bool paused = OS_IsPaused();
        OS_ResetPauseEvent();
        return paused;
    };
    EXPECT_TRUE(pausedAfter([] { OS_TranslateSdlEvent(focus); }));
    // The box takes the focus while it is up; the event is taken in after it.
    EXPECT_FALSE(pausedAfter([] {
        OS_RunErrorDialog(
            "G", "text", true,
            [](const char*, const char*, bool, int* pressed) {
                OS_TranslateSdlEvent(focus);
                *pressed = 3;  // Abort
                return true;
            },
            [](const char*) { return true; });
    }));
}

}  // namespace
