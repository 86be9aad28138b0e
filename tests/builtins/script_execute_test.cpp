// script_execute and action_execute_script: an error the runtime recorded
// while the script ran (an error raised while errors are only collected) is
// reported once the script has ended, as an error the game goes on after.
#include <gtest/gtest.h>

#include <string>

#include "engine/builtins/action_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/scriptobj/script_object.h"
#include "engine/world/archive.h"
#include "engine/world/vt_object.h"
#include "tests/support/error_capture.h"
#include "tests/support/run_game_fixture.h"

namespace {

// Runs script 0 through the built-in, by name; the action takes five
// arguments after the script.
RValue Execute(const char* builtin)
{
    const int32_t index = Code_Function_Find(builtin);
    EXPECT_GE(index, 0) << builtin;
    RValue result = Value_Undefined();
    RValue args[6] = {Value_Real(0), Value_Real(1), Value_Real(2), Value_Real(3), Value_Real(4), Value_Real(5)};
    const int count = std::string(builtin) == "script_execute" ? 1 : 6;
    Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, count, args);
    return result;
}

class ScriptExecute : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture<>::SetUp();
        if (Code_Function_Find("script_execute") < 0) Resource_RegisterBuiltins();
        if (Code_Function_Find("action_execute_script") < 0) Action_RegisterBuiltins();
        ASSERT_TRUE(RunGame::Load(RunGame::Game({}, {RunGame::Room("room0")}, {"scr_collects"})));
    }
    void TearDown() override
    {
        ErrorsSuppressed = false;
        ErrorOccurred = false;
        RunGameFixture<>::TearDown();
    }
};

TEST_F(ScriptExecute, AnErrorRecordedDuringTheRunIsReportedAfterIt)
{
    const struct {
        const char* what;
        bool raises;
        bool flaggedBefore;
        size_t reports;
    } cases[] = {
        {"an error while the script ran", true, false, 1},
        {"a clean run", false, false, 0},
        {"a clean run after an earlier error", false, true, 0},  // the earlier one is not this run's
    };
    for (const char* builtin : {"script_execute", "action_execute_script"})
        for (const auto& c : cases) {
            RunGame::Handlers()[RunGame::SCRIPT_FIRST] = [&c](CInstance*, CInstance*) {
                if (!c.raises) return;
                ErrorsSuppressed = true;
                Error_Runtime("collected %d", 7);
                ErrorsSuppressed = false;
            };
            ErrorOccurred = c.flaggedBefore;
            ErrorCapture errors;
            RValue result = Execute(builtin);
            ASSERT_EQ(errors.Count(), c.reports) << builtin << ": " << c.what;
            if (c.reports) {
                EXPECT_EQ(errors.Last(), "collected 7") << builtin << ": " << c.what;
                EXPECT_FALSE(errors.LastFatal()) << builtin << ": " << c.what;
            }
            // the script's own result all the same
            EXPECT_EQ(Value_Kind(&result), VALUE_REAL) << builtin << ": " << c.what;
            EXPECT_EQ(ErrorOccurred, c.raises || c.flaggedBefore) << builtin << ": " << c.what;
            Value_Clear(&result);
        }
}

TEST_F(ScriptExecute, WithScriptObjectsAnObjectIsCalledAndNeverReadAsAScriptIndex)
{
    bool ran = false;
    RunGame::Handlers()[RunGame::SCRIPT_FIRST] = [&ran](CInstance*, CInstance*) { ran = true; };
    VTObjectBase* object = VTObjectBase_Acquire(0, VALUE_UNSET, false);
    RValue args[2] = {Value_Undefined(), Value_Real(7)};
    args[0].obj = object;
    args[0].kind = VALUE_OBJECT;
    const int32_t index = Code_Function_Find("script_execute");
    ASSERT_GE(index, 0);
    ScriptObjectMode = true;
    ErrorCapture errors;
    RValue result = Value_Real(3);
    Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, 2, args);
    ScriptObjectMode = false;
    EXPECT_FALSE(ran);  // script 0 stays where it is
    // Nothing is callable here: the call raises its error for a value that cannot be called.
    ASSERT_TRUE(PendingScriptException.pending);
    EXPECT_STREQ(Value_StringText(&PendingScriptException.thrown), "TypeError: object is not a function");
    EXPECT_EQ(Value_Kind(&result), VALUE_UNDEFINED);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    JS_ClearPendingException();
    VTObjectBase_Release(object);
}

}  // namespace
