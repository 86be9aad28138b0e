// The names compiled functions give themselves in error reports are the names
// of the function table: a runtime error's "called from" lines name the entry
// a game author finds in the table, and nothing else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/exit.h"
#include "engine/physics/motion_grid.h"
#include "engine/runtime/error.h"
#include "engine/world/run_state.h"
#include "tests/support/game_harness_suite.h"
#include "tests/support/fresh_death_test_child.h"

using namespace kwl;

namespace {

// The names on the call stack at each report, newest first, with their statement.
struct StackCapture {
    struct Frame {
        std::string name;
        int32_t statement;
    };
    static std::vector<std::vector<Frame>>& Stacks()
    {
        static std::vector<std::vector<Frame>> stacks;
        return stacks;
    }
    static void Record(const char*, bool)
    {
        std::vector<Frame> stack;
        for (const CallStackRecord* r = *CallStackHead; r; r = r->previous)
            stack.push_back({r->functionName ? r->functionName : "", r->statement});
        Stacks().push_back(std::move(stack));
    }
};

// The object an event's table name belongs to: kwl_Object_<object>_<event>_<n>.
int32_t ObjectOfEvent(const std::string& name)
{
    static const std::regex event(
        "kwl_Object_(.+)_(Create|Destroy|Alarm|Step|Collision|Keyboard|Mouse|Other|Draw|KeyPress|KeyRelease|"
        "Trigger|CleanUp|Gesture|PreCreate)_[0-9]+");
    std::smatch m;
    if (!std::regex_match(name, m, event)) return -1;
    return Object_FindByName(m[1].str().c_str());
}

// Runs the function of table entry i on self (scripts without arguments).
void RunEntry(int32_t i, CInstance* self)
{
    const CompiledFunctionEntry* entry = &KwlFunctionTable[i];
    if (std::string(entry->name).rfind("kwl_Script_", 0) == 0) {
        Val result;
        CompiledEntry_Script(entry)(self, self, *result.raw(), 0, nullptr);
    } else {
        CompiledEntry_Event(entry)(self, self);
    }
    // Motion grids belong to the game's controller, which frees them in a
    // later event that a bare run never reaches.
    MPGrid_DestroyAll();
}

// A bare run may ask for a room change (room_goto and the like), and while
// one is pending only persistent instances run their events: the tests after
// these would find the Create events of their instances skipped.
class FunctionNamesTest : public GameHarnessSuite {
protected:
    void SetUp() override
    {
        pendingRoom = PendingRoomCode;
        GameHarnessSuite::SetUp();
    }
    void TearDown() override
    {
        PendingRoomCode = pendingRoom;
        GameHarnessSuite::TearDown();
    }

    int32_t pendingRoom = -1;
};

std::set<std::string> TableNames()
{
    std::set<std::string> names;
    for (int32_t i = 0; i < KwlFunctionCount; ++i)
        if (KwlFunctionTable[i].name[0]) names.insert(KwlFunctionTable[i].name);
    return names;
}

}  // namespace

// Every built function runs once on a bare instance of its object; whatever
// errors the bare state makes it raise, each report's stack may hold only
// table names (compiled code, with a statement) and built-ins (no statement),
// and the frame of the function run is the outermost, under its table name.
// Every compiled frame names the statement it was running: none is left at
// the 0 a record starts with, which a report would show as line 0.
TEST_F(FunctionNamesTest, EveryRecordACompiledFunctionPushesIsANameOfTheTable)
{
    const std::set<std::string> table = TableNames();
    const int32_t fallbackObject = Obj::obj_ctrlp;
    std::set<std::string> raised;
    std::set<std::string> seen;
    std::set<std::string> unnumbered;
    {
        const ErrorReportHook previous = Error_SetReportHook(&StackCapture::Record);
        for (int32_t i = 0; i < KwlFunctionCount; ++i) {
            const CompiledFunctionEntry* entry = &KwlFunctionTable[i];
            if (!entry->function) continue;
            const std::string name = entry->name;
            const int32_t object = ObjectOfEvent(name);
            CInstance* self = harness->Create(object >= 0 ? object : fallbackObject);
            StackCapture::Stacks().clear();
            RunEntry(i, self);
            ASSERT_EQ(*CallStackHead, nullptr) << name << " left its record on the call stack";
            for (const auto& stack : StackCapture::Stacks()) {
                ASSERT_FALSE(stack.empty()) << name;
                // Creating the instance ran its Create event; the run's own
                // reports have the function as their outermost frame.
                if (stack.back().name == name) raised.insert(name);
                for (const auto& frame : stack) {
                    if (frame.statement < 0) continue;  // a built-in
                    seen.insert(frame.name);
                    if (frame.statement == 0) unnumbered.insert(frame.name);
                    EXPECT_TRUE(table.count(frame.name)) << "\"" << frame.name << "\" (running " << name << ")";
                }
            }
        }
        Error_SetReportHook(previous);
    }
    // The bare state makes most functions raise, so the check reaches them.
    EXPECT_GT(raised.size(), 500u);
    EXPECT_GT(seen.size(), 500u);
    std::string list;
    for (const std::string& name : unnumbered) list += "\n  " + name;
    EXPECT_TRUE(unnumbered.empty()) << "raised at statement 0:" << list;
}

namespace {

// Runs entry i on a fresh instance of its object, the instance's own Create
// event quieted; answers the reports the run itself raised.
std::vector<std::vector<StackCapture::Frame>> RunQuietly(GameHarness* harness, int32_t i)
{
    const ErrorReportHook previous = Error_SetReportHook(&StackCapture::Record);
    const int32_t object = ObjectOfEvent(KwlFunctionTable[i].name);
    CInstance* self = harness->Create(object >= 0 ? object : Obj::obj_ctrlp);
    StackCapture::Stacks().clear();
    RunEntry(i, self);
    Error_SetReportHook(previous);
    return StackCapture::Stacks();
}

}  // namespace

// The report a player sees: for a script and an object event that raise an
// error themselves on bare state (creation codes only set their instance's
// variables and raise nothing there), the real fatal report ends with the
// "called from" line of exactly the table's name.
TEST_F(FunctionNamesTest, TheReportsCalledFromLineCarriesTheTableName)
{
    for (const char* prefix : {"kwl_Script_", "kwl_Object_"}) {
        int32_t chosen = -1;
        for (int32_t i = 0; i < KwlFunctionCount && chosen < 0; ++i) {
            if (!KwlFunctionTable[i].function || std::string(KwlFunctionTable[i].name).rfind(prefix, 0) != 0) continue;
            const auto stacks = RunQuietly(harness, i);
            if (!stacks.empty() && stacks.front().size() == 1 && stacks.front().front().name == KwlFunctionTable[i].name)
                chosen = i;
        }
        ASSERT_GE(chosen, 0) << "no " << prefix << " function raises on bare state";
        const std::string name = KwlFunctionTable[chosen].name;
        FreshDeathTestChild fresh;
        EXPECT_EXIT(
            {
                const ErrorReportHook previous = Error_SetReportHook(&StackCapture::Record);
                const int32_t object = ObjectOfEvent(name);
                CInstance* self = harness->Create(object >= 0 ? object : Obj::obj_ctrlp);
                Error_SetReportHook(previous);
                // Straight out once the report is printed: the loaded game is
                // not torn down, so no leak check at exit may count it.
                Runner_SetExitHook([](int code) {
                    std::fflush(nullptr);
                    _exit(code);
                });
                RunEntry(chosen, self);
            },
            testing::ExitedWithCode(1), "\ncalled from - " + name + " \\(line [1-9][0-9]*\\)\n+$")
            << name;
    }
}
