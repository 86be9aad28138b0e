// Time lines: moment order and lookups, adding, attaching and deleting
// moments, the table's removal and names, the TMLN chunk as the writer lays
// it out, moments firing in order at their steps in a running game, a moment
// that changes its own time line while it runs, and a moment whose code
// names a script, which binds to no code.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/timeline.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/world/code.h"
#include "engine/world/object.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_resources.h"

namespace {

struct TableTimeLines : testing::Test {
    void SetUp() override { TimeLine_ReleaseAll(); }
    void TearDown() override { TimeLine_ReleaseAll(); }

    static std::vector<int32_t> Times(const CTimeLine* t)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < t->GetMomentCount(); ++i) out.push_back(t->GetMomentTime(i));
        return out;
    }
};

TEST_F(TableTimeLines, MomentsStayInOrderAndOnePerTime)
{
    CTimeLine* t = TimeLine_FromIndex(TimeLine_CreateBlank());
    t->InsertMoment(20, 1);
    t->InsertMoment(5, 2);
    t->InsertMoment(10, 3);
    EXPECT_EQ(Times(t), (std::vector<int32_t>{5, 10, 20}));
    t->InsertMoment(10, 4);  // a moment at 10 exists: nothing changes
    EXPECT_EQ(t->GetEvent(1), TimeLineMoment(3 * 2 + 1));
    t->AttachScript(10, 4);
    EXPECT_EQ(t->GetEvent(1), TimeLineMoment(4 * 2 + 1));
    EXPECT_EQ(t->FindMoment(20), 2);
    EXPECT_EQ(t->FindMoment(7), -1);
    EXPECT_EQ(t->GetEvent(3), 0u);
    EXPECT_EQ(t->GetMomentTime(-1), 0);

    t->DeleteMoment(7);
    EXPECT_EQ(Times(t), (std::vector<int32_t>{5, 10, 20}));
    t->DeleteMoment(10);
    EXPECT_EQ(Times(t), (std::vector<int32_t>{5, 20}));
    EXPECT_EQ(t->GetEvent(1), TimeLineMoment(1 * 2 + 1));
    t->Clear();
    EXPECT_EQ(t->GetMomentCount(), 0);
}

TEST_F(TableTimeLines, LookupsByPosition)
{
    CTimeLine* t = TimeLine_FromIndex(TimeLine_CreateBlank());
    EXPECT_EQ(t->FirstMomentAtOrAfter(3), 0);
    EXPECT_EQ(t->LastMomentAtOrBefore(3), -1);
    t->InsertMoment(5, 0);
    t->InsertMoment(20, 0);
    struct Case {
        double position;
        int32_t first, last;
    } cases[] = {{4.9, 0, -1}, {5, 0, 0}, {5.5, 1, 0}, {20, 1, 1}, {20.5, 2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(t->FirstMomentAtOrAfter(c.position), c.first) << c.position;
        EXPECT_EQ(t->LastMomentAtOrBefore(c.position), c.last) << c.position;
    }
}

TEST_F(TableTimeLines, RemovingMovesLaterTimeLinesDown)
{
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TimeLine_CreateBlank(), i);
    TimeLine_FromIndex(2)->InsertMoment(42, 0);
    EXPECT_TRUE(TimeLine_Remove(1));
    EXPECT_EQ(TimeLine_GetCount(), 3);
    EXPECT_EQ(TimeLine_FromIndex(1)->GetMomentTime(0), 42);
    EXPECT_STREQ(TimeLine_GetName(1), "__newtimeline2");
    EXPECT_FALSE(TimeLine_IsValid(2));
    EXPECT_STREQ(TimeLine_GetName(2), "<undefined>");
    EXPECT_EQ(TimeLine_CreateBlank(), 3);
    EXPECT_STREQ(TimeLine_GetName(3), "__newtimeline3");
    for (int32_t bad : {-1, 2, 4, 1 << 30}) {
        EXPECT_FALSE(TimeLine_Remove(bad));
        EXPECT_EQ(TimeLine_FromIndex(bad), nullptr);
        EXPECT_EQ(TimeLine_IndexOfName("__newtimeline1"), -1);
    }
}

// ---- From the archive, in a running game ----

class ArchiveTimeLines : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture::SetUp();
        Assets_Install();
    }
    void TearDown() override
    {
        RunGameFixture::TearDown();
        TimeLine_ReleaseAll();
    }
};

TEST_F(ArchiveTimeLines, MomentsFireInOrderAtTheirSteps)
{
    // Time line 1 "tl_wave": moments at 0, 2 and 5 run codes 2, 3 and 4. The
    // instance's Create (code 1) starts it; a script moment added at 3 runs
    // script 0 (code 56).
    ArchiveDescription game = RunGame::Game({RunGame::Object("obj_t", {{0, 0, 1}})},
                                            {RunGame::Room("room0", {RunGame::Placed(0, 100001)})}, {"scr_m"});
    ResourceDescription r;
    TimeLineDescription t;
    t.name = "tl_wave";
    t.moments = {{0, 2}, {2, 3}, {5, 4}};
    r.timeLines = {std::nullopt, t};
    ArchiveResources_Add(game, r);

    RunGame::Handlers()[1] = [](CInstance* self, CInstance*) {
        self->timeline_index = 1;
        self->timeline_running = 1;
    };
    std::vector<std::pair<int64_t, int32_t>> fired;  // step, code
    for (int32_t code : {2, 3, 4, RunGame::SCRIPT_FIRST})
        RunGame::Handlers()[size_t(code)] = [&fired, code](CInstance*, CInstance*) {
            fired.emplace_back(StepCounter + 1, code);
        };
    ASSERT_TRUE(RunGame::Load(game));
    EXPECT_EQ(TimeLine_GetCount(), 2);
    EXPECT_EQ(TimeLine_IndexOfName("tl_wave"), 1);
    ASSERT_NE(TimeLine_FromIndex(1), nullptr);
    TimeLine_FromIndex(1)->InsertMoment(3, 0);
    TimeLine_InstallServices();
    Run_Start();
    for (int i = 0; i < 8; ++i) Run_FrameTick();
    const std::vector<std::pair<int64_t, int32_t>> expected = {
        {1, 2}, {3, 3}, {4, RunGame::SCRIPT_FIRST}, {6, 4}};
    EXPECT_EQ(fired, expected);
}

// A moment's code changing its own time line while it runs, through the
// built-ins by name: a moment that gives itself a new script runs that
// script at its next pass, and the event it replaced is kept (its code still
// a live code object) until the time line is cleared; a moment that deletes
// itself, or clears its line, deletes its event as it does so. Time line 0:
// moments at 1 (code 2, which makes the change once) and 3 (code 3); it loops.
TEST_F(ArchiveTimeLines, AMomentChangingItsOwnTimeLineWhileItRuns)
{
    if (Code_Function_Find("timeline_moment_add_script") < 0) Resource_RegisterBuiltins();
    const struct {
        const char* what;
        const char* builtin;
        std::vector<double> arguments;
        bool eventKept;  // while the moment still runs
        std::vector<std::pair<int64_t, int32_t>> fired;  // step, code
    } rows[] = {
        {"replaces its script", "timeline_moment_add_script", {0, 1, 0}, true,
         {{2, 2}, {4, 3}, {6, RunGame::SCRIPT_FIRST}, {8, 3}}},
        {"deletes itself", "timeline_moment_clear", {0, 1}, false, {{2, 2}, {4, 3}, {8, 3}}},
        {"clears its line", "timeline_clear", {0}, false, {{2, 2}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_t", {{0, 0, 1}})},
                                                {RunGame::Room("room0", {RunGame::Placed(0, 100001)})}, {"scr_m"});
        ResourceDescription r;
        TimeLineDescription t;
        t.name = "tl_self";
        t.moments = {{1, 2}, {3, 3}};
        r.timeLines = {t};
        ArchiveResources_Add(game, r);
        RunGame::Handlers()[1] = [](CInstance* self, CInstance*) {
            self->timeline_index = 0;
            self->timeline_running = 1;
            self->timeline_loop = 1;
        };
        std::vector<std::pair<int64_t, int32_t>> fired;
        for (int32_t code : {3, RunGame::SCRIPT_FIRST})
            RunGame::Handlers()[size_t(code)] = [&fired, code](CInstance*, CInstance*) {
                fired.emplace_back(StepCounter + 1, code);
            };
        const CCode* momentCode = nullptr;
        auto live = [&momentCode] {
            for (const CCode* c = CodeObjectChain.head; c; c = c->next)
                if (c == momentCode) return true;
            return false;
        };
        bool changed = false, keptWhileRunning = false;
        RunGame::Handlers()[2] = [&](CInstance*, CInstance*) {
            fired.emplace_back(StepCounter + 1, 2);
            if (changed) return;
            changed = true;
            const int index = Code_Function_Find(row.builtin);
            ASSERT_GE(index, 0);
            std::vector<RValue> args;
            for (double a : row.arguments) args.push_back(Value_Real(a));
            RValue result = Value_Undefined();
            Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, int(args.size()), args.data());
            Value_Clear(&result);
            keptWhileRunning = live();
        };
        ASSERT_TRUE(RunGame::Load(game));
        const auto* event = reinterpret_cast<const CEvent*>(TimeLine_FromIndex(0)->GetEvent(0));
        ASSERT_TRUE(event && event->code);
        momentCode = event->code;
        TimeLine_InstallServices();
        Run_Start();
        for (int i = 0; i < 8; ++i) Run_FrameTick();
        EXPECT_EQ(fired, row.fired);
        EXPECT_EQ(keptWhileRunning, row.eventKept);
        // A kept event goes with the line's moments.
        TimeLine_FromIndex(0)->Clear();
        EXPECT_FALSE(live());
        RunGame::Unload();
        TimeLine_ReleaseAll();
    }
}

// A moment is a code object, called (self, other): one whose code index names
// a compiled script binds to no code and runs nothing (called so, the script
// read its result and arguments from whatever the registers held), and one
// line names the time line, the moment and the entry, as for an object's
// event. An event's entry binds.
TEST(TimeLineBinding, AMomentNamingAScriptRunsNoCodeAndSaysSo)
{
    Assets_Install();
    const struct {
        int32_t code;
        const char* line;  // null: none, and the entry binds
    } rows[] = {
        {TEST_CODE_SCRIPT_A,
         "time line tl_x: moment 4 names code 0, but that is the compiled script kwl_Script_scr_a: it runs no code\n"},
        {TEST_CODE_STEP, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ArchiveDescription game = TestArchive_Basic();
        ResourceDescription r;
        TimeLineDescription t;
        t.name = "tl_x";
        t.moments = {{4, row.code}};
        r.timeLines = {t};
        ArchiveResources_Add(game, r);
        ConsoleCapture console;
        ASSERT_TRUE(TestArchive_Load(game).walk) << Archive_LastFault();
        const CTimeLine* line = TimeLine_FromIndex(0);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetMomentCount(), 1);
        const auto* event = reinterpret_cast<const CEvent*>(line->GetEvent(0));
        ASSERT_TRUE(event && event->code);
        if (row.line) {
            EXPECT_EQ(event->code->compiledEntry, nullptr);
            EXPECT_NE(console.Runner().find(row.line), std::string::npos) << console.Runner();
        } else {
            EXPECT_EQ(event->code->compiledEntry, CompiledGame_Entry(row.code));
            EXPECT_EQ(console.Runner().find("it runs no code"), std::string::npos) << console.Runner();
        }
        TestArchive_Unload();
    }
    TimeLine_ReleaseAll();
}

}  // namespace
