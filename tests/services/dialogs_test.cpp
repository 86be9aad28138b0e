// Asynchronous dialogs: one shown at a time in order, answers delivered as the
// Dialog event (63) with their map; modal dialogs; the offscreen provider.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/os/dialog_provider.h"
#include "engine/services/async_requests.h"
#include "engine/services/dialogs.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_table.h"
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
        *answer = r.answer;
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
    EXPECT_TRUE(Dialog_ShowQuestion("G", "Modal question?"));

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

}  // namespace
