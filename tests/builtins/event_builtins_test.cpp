// Events performed on the caller (user events, the inherited handler,
// another object's handler), alarms, variables by name, the debug output of
// scripts and the Misc group's registration order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/builtins/event_builtins.h"
#include "engine/builtins/resource_builtins.h"
#include "engine/runner/command_line.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_access.h"
#include "engine/world/vt_object.h"
#include "tests/builtins/game_fixture.h"
#include "tests/support/test_game.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/text_console.h"

namespace {

enum Code : int32_t { PARENT_STEP, CHILD_STEP, USER_3, OTHER_STEP, PARENT_DRAW };
enum Object : int32_t { PARENT, CHILD, OTHER };

// Collects what the game console prints while in scope.
class GameConsoleCapture : public TextConsole {
public:
    GameConsoleCapture() : saved(GameConsole) { GameConsole = this; }
    ~GameConsoleCapture() override { GameConsole = saved; }

private:
    tagIConsole* saved;
};

class EventBuiltinsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Load({ScriptedObject("obj_parent", -1, -1, {{3, 0, PARENT_STEP}, {8, 0, PARENT_DRAW}}),
              ScriptedObject("obj_child", PARENT, -1, {{3, 0, CHILD_STEP}, {7, 13, USER_3}}),
              ScriptedObject("obj_other", -1, -1, {{3, 0, OTHER_STEP}})});
        for (int32_t code : {PARENT_STEP, CHILD_STEP, USER_3, OTHER_STEP, PARENT_DRAW})
            ScriptedGame_SetHandler(code, [this, code](CInstance* self, CInstance* other) {
                calls.push_back({code, self->id, other ? other->id : -1});
            });
    }

    struct Call {
        int32_t code, self, other;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

TEST_F(EventBuiltinsTest, UserEventsAndPerformedEventsRunOnTheCaller)
{
    CInstance* child = Place(CHILD);
    CInstance* other = Place(OTHER);
    CallOn(child, other, "event_user", {3});
    CallOn(child, other, "event_perform", {int(EVENT_DRAW), 0});  // the parent's Draw, inherited
    CallOn(child, other, "event_user", {4});                      // no handler
    CallOn(other, child, "event_perform_object", {int(PARENT), int(EVENT_STEP), 0});
    EXPECT_EQ(calls, (std::vector<Call>{{USER_3, child->id, other->id},
                                        {PARENT_DRAW, child->id, other->id},
                                        {PARENT_STEP, other->id, child->id}}));
}

// An event type outside the 14 rows, a negative one too, is the fatal
// "Invalid event argument" through every built-in that names an event, and
// nothing runs. The negative rows pin the mend of the lookups: a negative type
// would read the row before the object's first (the type is an index).
TEST_F(EventBuiltinsTest, AnEventTypeOutsideTheRowsIsAFatalInvalidArgument)
{
    if (Builtins_IndexOf("object_event_clear") < 0) Resource_RegisterBuiltins();
    CInstance* child = Place(CHILD);
    const int parent = PARENT;
    const struct {
        const char* name;
        std::vector<Val> args;  // the type is the last but one
    } rows[] = {
        {"event_perform", {14, 0}},
        {"event_perform", {-1, 0}},                     // negative type: mend
        {"event_perform", {INT32_MIN, 0}},              // negative type: mend
        {"event_perform_object", {parent, -1, 0}},      // negative type: mend
        {"event_perform_object", {parent, -20000, 0}},  // negative type: mend
        {"object_event_clear", {parent, -1, 0}},        // negative type: mend
        {"object_event_clear", {parent, 14, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + (" " + std::to_string(row.args[row.args.size() - 2].Real())));
        ErrorCapture errors;
        Builtins_CallNamed(child, child, row.name, row.args.data(), row.args.size());
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.Last(), "Invalid event argument");
        EXPECT_TRUE(errors.LastFatal());
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventBuiltinsTest, InheritedRunsTheParentsHandlerOfTheSameEvent)
{
    CInstance* child = Place(CHILD);
    CInstance* other = Place(OTHER);
    ScriptedGame_SetHandler(CHILD_STEP, [&](CInstance* self, CInstance* o) {
        calls.push_back({CHILD_STEP, self->id, -1});
        CallOn(self, o, "event_inherited");
    });
    ScriptedGame_SetHandler(OTHER_STEP, [&](CInstance* self, CInstance* o) {
        calls.push_back({OTHER_STEP, self->id, -1});
        CallOn(self, o, "event_inherited");  // no parent: nothing
    });
    Instance_PerformEvent(child, child, EVENT_STEP, 0);
    Instance_PerformEvent(other, other, EVENT_STEP, 0);
    EXPECT_EQ(calls, (std::vector<Call>{{CHILD_STEP, child->id, -1},
                                        {PARENT_STEP, child->id, child->id},
                                        {OTHER_STEP, other->id, -1}}));
    CallOn(child, "event_inherited");  // outside any event: nothing
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(EventBuiltinsTest, AlarmsZeroToEleven)
{
    CInstance* me = Place(OTHER);
    CallOn(me, "alarm_set", {0, 5});
    CallOn(me, "alarm_set", {11, 7});
    CallOn(me, "alarm_set", {12, 5});
    EXPECT_EQ(CallOn(me, "alarm_get", {0}).Real(), 5);
    EXPECT_EQ(CallOn(me, "alarm_get", {11}).Real(), 7);
    EXPECT_EQ(CallOn(me, "alarm_get", {12}).Real(), -1);
    EXPECT_EQ(CallOn(me, "alarm_get", {-1}).Real(), -1);
    EXPECT_EQ(CallOn(me, "alarm_get", {3}).Real(), -1);  // never set
    // Mend: with no caller there is no alarm to set or read.
    CallOn(nullptr, "alarm_set", {0, 9});
    EXPECT_EQ(CallOn(nullptr, "alarm_get", {0}).Real(), -1);
    EXPECT_EQ(CallOn(me, "alarm_get", {0}).Real(), 5);
}

TEST_F(EventBuiltinsTest, GlobalsByName)
{
    EXPECT_EQ(CallOn(nullptr, "variable_global_get", {"x"}).Kind(), VALUE_UNDEFINED);
    CallOn(nullptr, "variable_global_set", {"x", 1});
    EXPECT_EQ(CallOn(nullptr, "variable_global_exists", {"x"}).Real(), 0);

    Val exists = CallOn(nullptr, "variable_global_exists", {"coins"});
    EXPECT_EQ(exists.Kind(), VALUE_BOOL);
    EXPECT_EQ(exists.Real(), 0);
    CallOn(nullptr, "variable_global_set", {"coins", 250});
    EXPECT_EQ(CallOn(nullptr, "variable_global_exists", {"coins"}).Real(), 1);
    EXPECT_EQ(CallOn(nullptr, "variable_global_get", {"coins"}).Real(), 250);
    RValue read = Value_Unset();
    ASSERT_TRUE(Variable_GetGlobal(VARIABLE_ID_FIRST_USER + 1, ARRAY_INDEX_NONE, &read));
    EXPECT_EQ(read.real, 250);

    // A name the compiled game does not know gets a slot and keeps its value.
    // Past the global object's slots it is a named member: outside
    // script-object mode the list of them is made for it (mend: the list is
    // made on demand; the global has none in this mode).
    EXPECT_EQ(CallOn(nullptr, "variable_global_get", {"brand_new"}).Kind(), VALUE_UNDEFINED);
    CallOn(nullptr, "variable_global_set", {"brand_new", "text"});
    EXPECT_EQ(CallOn(nullptr, "variable_global_get", {"brand_new"}).Text(), "text");
    EXPECT_EQ(CallOn(nullptr, "variable_global_exists", {"brand_new"}).Real(), 1);
    EXPECT_EQ(CallOn(nullptr, "variable_global_exists", {"never_set"}).Real(), 0);

    // A named member without slot exists once the list holds it, whatever it holds.
    RValue unset = Value_Unset();
    GlobalObject->SetMemberValue("held_only", &unset, 0);
    EXPECT_EQ(CallOn(nullptr, "variable_global_exists", {"held_only"}).Real(), 1);
}

TEST_F(EventBuiltinsTest, InstanceVariablesByName)
{
    CInstance* a = Place(PARENT, 4, 0);
    CInstance* b = Place(CHILD, 9, 0);
    EXPECT_EQ(CallOn(a, "variable_instance_get", {-1, "x"}).Kind(), VALUE_UNDEFINED);  // ids only
    EXPECT_EQ(CallOn(nullptr, "variable_instance_get", {a->id, "x"}).Real(), 4);
    EXPECT_EQ(CallOn(nullptr, "variable_instance_get", {a->id, "hp"}).Kind(), VALUE_UNDEFINED);

    CallOn(nullptr, "variable_instance_set", {b->id, "hp", 30});
    CallOn(nullptr, "variable_instance_set", {b->id, "x", 12});
    CallOn(nullptr, "variable_instance_set", {b->id, "armour", 2});
    EXPECT_EQ(b->x, 12);
    EXPECT_EQ(CallOn(nullptr, "variable_instance_get", {b->id, "hp"}).Real(), 30);
    EXPECT_EQ(CallOn(nullptr, "variable_instance_get", {b->id, "armour"}).Real(), 2);

    EXPECT_EQ(CallOn(nullptr, "variable_instance_exists", {int(PARENT), "hp"}).Real(), 1);  // through the child
    EXPECT_EQ(CallOn(nullptr, "variable_instance_exists", {a->id, "hp"}).Real(), 0);
    EXPECT_EQ(CallOn(a, "variable_instance_exists", {-1, "x"}).Real(), 1);
    EXPECT_EQ(CallOn(nullptr, "variable_instance_exists", {int(OTHER), "x"}).Real(), 0);
    RValue unset = Value_Unset();
    a->SetMemberValue("member_only", &unset, 0);
    EXPECT_EQ(CallOn(nullptr, "variable_instance_exists", {a->id, "member_only"}).Real(), 1);

    Val names = CallOn(nullptr, "variable_instance_get_names", {b->id});
    ASSERT_EQ(names.Kind(), VALUE_ARRAY);
    std::vector<std::string> listed;
    for (int32_t i = 0; i < names.v.arr->rows[0].length; ++i) listed.push_back(Value_StringText(&names.v.arr->rows[0].items[i]));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"armour", "hp"}));

    Val none = CallOn(nullptr, "variable_instance_get_names", {424242});
    ASSERT_EQ(none.Kind(), VALUE_ARRAY);
    EXPECT_EQ(none.v.arr->rowCount, 0);
}

TEST_F(EventBuiltinsTest, DebugMessagesPrintTheValuesText)
{
    GameConsoleCapture console;
    Val three(3);
    Misc_ShowDebugMessage(&three.v);
    CallOn(nullptr, "show_debug_message", {0.5});
    CallOn(nullptr, "show_debug_message", {"hello"});
    CallOn(nullptr, "show_debug_message", {Val()});
    EXPECT_EQ(console.text, "3\n0.50\nhello\nundefined\n");

    // Nested as deep as a container text read back nests them (the test
    // console keeps the first 4095 characters of a message).
    console.text.clear();
    Val deep;
    MakeNestedArray(&deep.v, 100000, 1);
    CallOn(nullptr, "show_debug_message", {deep});
    EXPECT_EQ(console.text, (NestedArrayText(100000, "1") + "\n").substr(0, 4095));
}

TEST_F(EventBuiltinsTest, DebugSwitches)
{
    const uint32_t saved = DebugOverlayFlags;
    DebugOverlayFlags = 0x10;
    CallOn(nullptr, "show_debug_overlay", {1});
    EXPECT_EQ(DebugOverlayFlags, 0x12u);
    CallOn(nullptr, "show_debug_overlay", {0});
    EXPECT_EQ(DebugOverlayFlags, 0x10u);
    DebugOverlayFlags = saved;

    ConsoleCapture console;
    CallOn(nullptr, "debug_event", {"Dump"});
    EXPECT_EQ(console.Runner().find("Total memory used"), std::string::npos);
    CallOn(nullptr, "debug_event", {"DumpMem"});
    EXPECT_NE(console.Runner().find("Total memory used = "), std::string::npos);
    // A string without text is the empty text: no event, and nothing printed.
    ConsoleCapture quiet;
    RValue noText = Value_Undefined();
    noText.kind = VALUE_STRING;
    CallOn(nullptr, "debug_event", {Val::Raw(noText)});
    EXPECT_EQ(quiet.Runner().find("Total memory used"), std::string::npos);
}

// The archive loads handlers of any subtype, a collision with an object index
// beyond the objects too, and they run when performed. An entry whose subtype
// word has the top bit set, or whose row would ask for gigabytes (subtype
// 2^24 and above), is passed over and the rest loads.
class EventSubtypesTest : public GameFixture {};

TEST_F(EventSubtypesTest, HandlersOfAnySubtypeLoadAndRun)
{
    Load({ScriptedObject("obj_far", -1, -1,
                              {{int32_t(EVENT_OTHER), 300, 0},
                               {int32_t(EVENT_KEYPRESS), 70000, 1},
                               {int32_t(EVENT_COLLISION), 300, 2},
                               {int32_t(EVENT_STEP), INT32_MIN, 3},
                               {int32_t(EVENT_STEP), INT32_MAX, 3},
                               {int32_t(EVENT_STEP), 1 << 29, 3},
                               {int32_t(EVENT_STEP), 1 << 24, 3},
                               {int32_t(EVENT_STEP), 2, 3}})});
    std::vector<int32_t> ran;
    for (int32_t code = 0; code < 4; ++code)
        ScriptedGame_SetHandler(code, [&ran, code](CInstance*, CInstance*) { ran.push_back(code); });
    CInstance* far = Place(0);
    ErrorCapture errors;
    for (int32_t subtype : {300, 0, 299, 301})
        CallOn(far, "event_perform", {int(EVENT_OTHER), subtype});
    CallOn(far, "event_perform", {int(EVENT_KEYPRESS), 70000});
    CallOn(far, "event_perform", {int(EVENT_COLLISION), 300});
    for (int32_t subtype : {INT32_MAX, 1 << 29, 1 << 24, 2}) CallOn(far, "event_perform", {int(EVENT_STEP), subtype});
    EXPECT_EQ(ran, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(Object_Get(0)->events[EVENT_STEP].count, 3);
}

TEST(MiscGroupRegistration, ExternalNamesOnlyOutsideSecureMode)
{
    GameBuiltins_RegisterOnce();
    for (bool secure : {false, true}) {
        const bool saved = ExternalCallsDisabled;
        ExternalCallsDisabled = secure;
        const int before = Code_Function_Count();
        Misc_RegisterBuiltins();
        ExternalCallsDisabled = saved;
        const int count = Code_Function_Count() - before;
        EXPECT_EQ(count, secure ? 75 : 96);
        auto nameAt = [&](int k) { return std::string(Code_Function_Entry(before + k)->name); };
        EXPECT_EQ(nameAt(0), "event_inherited");
        EXPECT_EQ(nameAt(4), secure ? "window_handle" : "external_define");
        EXPECT_EQ(nameAt(secure ? 6 : 27), "show_debug_message");
        EXPECT_EQ(nameAt(count - 2), "game_set_speed");
        EXPECT_EQ(Code_Function_Entry(before + count - 1)->flag, 1);
        if (!secure) {
            EXPECT_EQ(nameAt(24), "external_call8");
            EXPECT_EQ(Code_Function_Entry(before + 24)->argumentCount, 9);
        }
    }
}

// The results of the group as an author reads them through typeof: the event,
// alarm setting, variable setting and debug built-ins leave the result
// undefined; alarm_get is a number; the existence tests are bools either way;
// the getters give the variable's own kind, or undefined for a name that
// reads as nothing; the names are an array also for a missing instance.
TEST_F(EventBuiltinsTest, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    GameConsoleCapture console;
    ConsoleCapture runner;
    CInstance* child = Place(CHILD);
    const int parent = PARENT;
    const std::vector<KindRow> rows = {
        {"event_perform", {3, 0}, "undefined"},
        {"event_user", {3}, "undefined"},
        {"event_perform_object", {parent, 3, 0}, "undefined"},
        {"event_inherited", {}, "undefined"},
        {"alarm_set", {0, 5}, "undefined"},
        {"alarm_get", {0}, "number"},
        {"alarm_get", {12}, "number"},
        {"variable_global_set", {"kind_probe", "text"}, "undefined"},
        {"variable_global_exists", {"kind_probe"}, "bool"},
        {"variable_global_exists", {"never_set"}, "bool"},
        {"variable_global_get", {"kind_probe"}, "string"},
        {"variable_global_get", {"never_set"}, "undefined"},
        {"variable_global_get", {"x"}, "undefined"},
        {"variable_global_get", {"room"}, "number"},
        {"variable_instance_set", {child->id, "kind_probe", Val::Array()}, "undefined"},
        {"variable_instance_set", {-1, "kind_probe", 1}, "undefined"},
        {"variable_instance_exists", {child->id, "kind_probe"}, "bool"},
        {"variable_instance_exists", {child->id, "never_set"}, "bool"},
        {"variable_instance_get", {child->id, "kind_probe"}, "array"},
        {"variable_instance_get", {child->id, "x"}, "number"},
        {"variable_instance_get", {child->id, "never_set"}, "undefined"},
        {"variable_instance_get", {-1, "x"}, "undefined"},
        {"variable_instance_get_names", {child->id}, "array"},
        {"variable_instance_get_names", {5}, "array"},
        {"show_debug_message", {"hello"}, "undefined"},
        {"show_debug_overlay", {0}, "undefined"},
        {"debug_event", {"Dump"}, "undefined"},
    };
    ExpectResultKinds(child, rows);
    // Mend: with no caller the events and alarms do nothing, in the same kinds.
    ExpectResultKinds(nullptr, rows);
}

}  // namespace
