// Binding the compiled game to a loaded archive: variable and built-in name
// records, scripts and code objects by index, and the variable name tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/messages.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/services/memory_stream.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/descriptor.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/run_state.h"
#include "engine/world/script.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tests/support/test_game.h"

namespace {

class ArchiveBindingTest : public testing::Test {
protected:
    void TearDown() override { TestArchive_Unload(); }

    static ArchiveDescription WithScripts()
    {
        ArchiveDescription d = TestArchive_Basic();
        d.scripts = {ScriptDescription{"scr_a", TEST_CODE_SCRIPT_A}, ScriptDescription{"scr_b", TEST_CODE_SCRIPT_B},
                     std::nullopt, ScriptDescription{"scr_a", TEST_CODE_SCRIPT_B}};
        d.globalInitCodes = {TEST_CODE_GLOBAL_INIT_2, TEST_CODE_GLOBAL_INIT_1};
        return d;
    }
};

TEST_F(ArchiveBindingTest, VariableRecordsGetIdsAndFillTheSlotTables)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk) << Archive_LastFault();
    const char* users[] = {"score", "lives", "hp", "speed2", "target"};
    for (int i = 0; i < TEST_GAME_USER_VARIABLES; ++i) {
        SCOPED_TRACE(users[i]);
        EXPECT_EQ(TestGame_VariableRecord(users[i])->id, VARIABLE_ID_USER_BASE + i);
        // Both tables come from the same records: slot n is record n in each.
        EXPECT_STREQ(GlobalNameTable.GetAt(i), users[i]);
        EXPECT_STREQ(InstanceNameTable.GetAt(i), users[i]);
    }
    EXPECT_EQ(TestGame_VariableRecord("x")->id, BuiltinVariable_Find("x"));
    EXPECT_EQ(TestGame_VariableRecord("room_speed")->id, BuiltinVariable_Find("room_speed"));
    EXPECT_GE(BuiltinVariable_Find("room_speed"), 0);
    ASSERT_NE(GlobalObject, nullptr);
    EXPECT_EQ(GlobalObject->slotCount, TEST_GAME_USER_VARIABLES);
    // Records beyond the two counts take no slot.
    EXPECT_EQ(GlobalNameTable.used, TEST_GAME_USER_VARIABLES);
    EXPECT_EQ(Code_Variable_FindInstanceSlot("room_speed"), -1);
    EXPECT_EQ(Code_Variable_NameCount(), TEST_GAME_USER_VARIABLES);  // built-ins are not added
}

TEST_F(ArchiveBindingTest, WithoutADescriptorTheTablesKeepTheirStartCapacity)
{
    ASSERT_TRUE(TestArchive_Load(TestArchive_Basic(), false).walk) << Archive_LastFault();
    EXPECT_EQ(GlobalNameTable.capacity, 8);
    EXPECT_EQ(InstanceNameTable.capacity, 8);
    ASSERT_NE(GlobalObject, nullptr);
    EXPECT_EQ(GlobalObject->slotCount, 8);
    EXPECT_EQ(GlobalNameTable.GetAt(0), nullptr);
}

TEST_F(ArchiveBindingTest, BuiltinRecordsResolveScriptsFirst)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk);
    int abs = -1;
    ASSERT_TRUE(Code_Function_Lookup("test_abs", &abs));
    EXPECT_LT(abs, CALLABLE_SCRIPT_BASE);
    EXPECT_EQ(TestGame_BuiltinRecord("test_abs")->id, abs);
    EXPECT_EQ(TestGame_BuiltinRecord("scr_b")->id, CALLABLE_SCRIPT_BASE + 1);
    EXPECT_EQ(TestGame_BuiltinRecord("no_such_function")->id, -1);

    // A script named like a built-in shadows it.
    ArchiveDescription d = WithScripts();
    d.scripts.push_back(ScriptDescription{"test_abs", TEST_CODE_SCRIPT_A});
    ASSERT_TRUE(TestArchive_Load(d).walk);
    EXPECT_EQ(TestGame_BuiltinRecord("test_abs")->id, CALLABLE_SCRIPT_BASE + 4);
}

TEST_F(ArchiveBindingTest, ScriptTable)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk);
    EXPECT_EQ(Script_Count(), 4);
    EXPECT_FALSE(Script_Exists(2));
    EXPECT_STREQ(Script_GetName(2), "<undefined>");
    EXPECT_STREQ(Script_GetName(1), "scr_b");
    EXPECT_EQ(Script_FindByName("scr_a"), 3);  // the highest index of that name
    EXPECT_EQ(Script_FindByName("SCR_A"), -1);
    EXPECT_EQ(Script_Get(0)->codeIndex, TEST_CODE_SCRIPT_A);
    char* text = Script_Get(0)->GetText();
    EXPECT_STREQ(text, "");
    KW_FREE(text);
}

TEST_F(ArchiveBindingTest, AScrambledTextStreamReadsBackThroughTheDescrambler)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk) << Archive_LastFault();
    const std::string text = "// doubles its argument\nreturn argument0 * 2; \xC3\xBC";
    auto* stream = new CMemoryStream(0);
    stream->WriteString(text.c_str());
    const std::vector<uint8_t> plain(stream->GetBuffer(), stream->GetBuffer() + stream->GetPosition());
    stream->Scramble(SCRIPT_TEXT_KEY, 0, 0);
    const std::vector<uint8_t> scrambled(stream->GetBuffer(), stream->GetBuffer() + stream->GetPosition());
    EXPECT_NE(scrambled, plain);
    Script_Get(1)->textStream = stream;  // the script owns it from here
    struct Want {
        int script;
        std::string text;
    };
    // Read twice: the held stream stays scrambled.
    for (const Want& w : {Want{1, text}, Want{1, text}, Want{0, ""}}) {
        char* got = Script_Get(w.script)->GetText();
        EXPECT_EQ(std::string(got), w.text) << w.script;
        KW_FREE(got);
    }
    EXPECT_EQ(std::vector<uint8_t>(stream->GetBuffer(), stream->GetBuffer() + scrambled.size()), scrambled);
    EXPECT_EQ(Script_Get(0)->textStream, nullptr);  // scripts loaded from the archive hold none
}

TEST_F(ArchiveBindingTest, WithScriptObjectsTheResourceNamesAreMembersOfTheGlobalObject)
{
    ArchiveDescription d = WithScripts();
    ObjectDescription named;
    named.name = "scr_b";  // an object and a script of one name: the object's index, as asset_get_index gives
    d.objects.push_back(named);
    d.header.optionFlags |= 0x8000;
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    ASSERT_TRUE(ScriptObjectMode);
    ASSERT_NE(GlobalObject->members, nullptr);
    const struct {
        const char* name;
        double index;
    } cases[] = {{"obj_a", 0}, {"scr_b", 1}, {"scr_a", 3}, {"room0", 0}};
    for (const auto& c : cases) {
        const VariableNode* node = GlobalObject->members->FindByName(c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(Value_Kind(&node->value), VALUE_REAL) << c.name;
        EXPECT_EQ(node->value.real, c.index) << c.name;
    }
    EXPECT_EQ(GlobalObject->members->FindByName("<undefined>"), nullptr);

    // Without script objects no name is put there.
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk) << Archive_LastFault();
    EXPECT_TRUE(!GlobalObject->members || !GlobalObject->members->FindByName("obj_a"));
}

TEST_F(ArchiveBindingTest, PrepareRunsGlobalInitCodesInOrder)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk);
    ASSERT_TRUE(Script_Prepare());
    ASSERT_EQ(TestGame_Calls().size(), 2u);
    EXPECT_EQ(TestGame_Calls()[0].code, TEST_CODE_GLOBAL_INIT_2);
    EXPECT_EQ(TestGame_Calls()[1].code, TEST_CODE_GLOBAL_INIT_1);
    EXPECT_EQ(Script_Get(1)->compiledEntry->name, std::string("kwl_Script_scr_b"));
}

TEST_F(ArchiveBindingTest, ScriptWithoutCompiledFunctionFailsPreparation)
{
    // A compiled game whose table lacks the function: a compilation error.
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk);
    GameDescriptor->scriptTable = nullptr;
    ConsoleCapture console;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Script_Prepare());
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("COMPILATION ERROR in Script: scr_a\n"), std::string::npos);
    // The fatal report ended the run; the tests after this one run again.
    ErrorQuitting = false;
    ErrorReported = false;
    PendingRoomCode = -1;
    Message_ClearQuit();
}

TEST_F(ArchiveBindingTest, WithoutACompiledGameScriptsBindToNothing)
{
    // The program carries no game at all: scripts, like events and creation
    // codes, prepare and then run nothing.
    ASSERT_TRUE(TestArchive_Load(WithScripts(), false).walk);
    ConsoleCapture console;
    EXPECT_TRUE(Script_Prepare());
    EXPECT_EQ(Script_Get(0)->compiledEntry, nullptr);
    RValue result = Value_Undefined();
    EXPECT_FALSE(Script_Run(0, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_TRUE(TestGame_Calls().empty());
    EXPECT_FALSE(ErrorReported);
}

TEST_F(ArchiveBindingTest, ScriptRunPassesAndReleasesArguments)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk);
    ASSERT_TRUE(Script_Prepare());
    TestGame_Calls().clear();
    RValue args[3] = {Value_Real(2), Value_Real(5), Value_Undefined()};
    Value_SetString(&args[2], "kept by the caller");
    ScriptArgumentBlock block{3, args};
    RValue result = Value_Undefined();
    int self = 0;
    VMArguments = nullptr;
    VMArgumentCount = 9;
    EXPECT_TRUE(Script_Run(0, reinterpret_cast<CInstance*>(&self), nullptr, 3, &result, &block));
    EXPECT_DOUBLE_EQ(result.real, 7.0);
    ASSERT_EQ(TestGame_Calls().size(), 1u);
    EXPECT_EQ(TestGame_Calls()[0].arguments, (std::vector<double>{2, 5, 0}));
    for (const RValue& a : args) EXPECT_EQ(Value_Kind(&a), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(VMArgumentCount, 9);  // restored
    EXPECT_FALSE(Script_Run(2, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_FALSE(Script_Run(4, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_FALSE(Script_Run(-1, nullptr, nullptr, 0, &result, nullptr));
}

TEST_F(ArchiveBindingTest, ScriptCodeOutsideTheCompiledTableIsAFault)
{
    ArchiveDescription d = WithScripts();
    d.scripts[1]->codeIndex = TEST_CODE_COUNT;
    ConsoleCapture console;
    EXPECT_FALSE(TestArchive_Load(d).walk);
    EXPECT_NE(std::string(Archive_LastFault()).find("script scr_b names code 8, but the compiled game has 8 functions"),
              std::string::npos);
}

// An archive that is not this game's points its code indices anywhere in the
// program's table. An entry is called through the form its caller uses:
// scripts take (self, other, result, count, arguments), code objects (events,
// creation codes, global initialisation) take (self, other). Where an index
// names an entry whose name says it takes the other form, calling it read the
// result and arguments from whatever the registers held (the program crashed
// so): it is bound to no code, runs nothing, and one line names the item and
// the entry. An entry of the same form, whatever its kind, binds as before.
TEST_F(ArchiveBindingTest, AnIndexNamingAnEntryOfTheOtherCallingFormBindsToNoCode)
{
    // The code object a placed instance of room0 got, and room0's own.
    const auto placedCode = [] {
        const CRoomData* room = Room_Get(0);
        return room && room->placedInstances ? CodeTable_Get(room->placedInstances->records[0]->creationCode) : nullptr;
    };
    const auto roomCode = [] { return Room_Get(0) ? Room_Get(0)->creationCode : nullptr; };
    const auto stepCode = [] {
        CEvent* step = Object_Get(0)->GetEvent(EVENT_STEP, 0);
        return step ? step->code : nullptr;
    };
    const auto runCode = [](CCode* code) { return CodeObject_Run(nullptr, nullptr, code, nullptr, 0); };
    struct Row {
        const char* item;
        std::function<void(ArchiveDescription&)> change;
        int32_t code;
        // The entry bound to the item, and a run of it after the preparation.
        std::function<const CompiledFunctionEntry*()> bound;
        std::function<void()> run;
        const char* line;  // on the runner console; null: none, and the entry binds
    };
    const auto script4 = [] {
        CScript* script = Script_Get(4);
        return script && script->Compile() ? script->compiledEntry : nullptr;
    };
    const auto runScript4 = [] {
        RValue result = Value_Undefined();
        Script_Run(4, nullptr, nullptr, 0, &result, nullptr);
        Value_Clear(&result);
    };
    const auto addScript = [](int32_t code) {
        return [code](ArchiveDescription& d) { d.scripts.push_back(ScriptDescription{"scr_x", code}); };
    };
    const auto placeOne = [](int32_t code) {
        return [code](ArchiveDescription& d) {
            PlacedInstanceDescription placed;
            placed.objectIndex = 0;
            placed.id = 100001;
            placed.creationCode = code;
            d.rooms[0]->instances.push_back(placed);
        };
    };
    const Row rows[] = {
        {"script naming an event", addScript(TEST_CODE_CREATE), TEST_CODE_CREATE, script4, runScript4,
         "script scr_x names code 2, but that is the compiled event kwl_Object_obj_a_Create_0: it runs no code\n"},
        {"script naming a creation code", addScript(TEST_CODE_ROOM_CC), TEST_CODE_ROOM_CC, script4, runScript4,
         "script scr_x names code 5, but that is the compiled creation code kwl_RoomCC_room0_5_Create: it runs no "
         "code\n"},
        {"event naming a script", [](ArchiveDescription& d) { d.objects[0]->events[1].codeIndex = TEST_CODE_SCRIPT_A; },
         TEST_CODE_SCRIPT_A, [&] { return stepCode() ? stepCode()->compiledEntry : nullptr; },
         [&] { runCode(stepCode()); },
         "object obj_a: event 3,0 names code 0, but that is the compiled script kwl_Script_scr_a: it runs no code\n"},
        {"placed instance's creation code naming a script", placeOne(TEST_CODE_SCRIPT_B), TEST_CODE_SCRIPT_B,
         [&] { return placedCode() ? placedCode()->compiledEntry : nullptr; }, [&] { runCode(placedCode()); },
         "room room0: a placed instance names code 1, but that is the compiled script kwl_Script_scr_b: it runs no "
         "code\n"},
        {"room's creation code naming a script",
         [](ArchiveDescription& d) { d.rooms[0]->creationCode = TEST_CODE_SCRIPT_A; }, TEST_CODE_SCRIPT_A,
         [&] { return roomCode() ? roomCode()->compiledEntry : nullptr; }, [&] { runCode(roomCode()); },
         "room room0: its creation code names code 0, but that is the compiled script kwl_Script_scr_a: it runs no "
         "code\n"},
        // Made, run and deleted by the preparation; made here as it makes it.
        {"global initialisation naming a script",
         [](ArchiveDescription& d) { d.globalInitCodes = {TEST_CODE_SCRIPT_B}; }, TEST_CODE_SCRIPT_B,
         [] {
             CCode code(TEST_CODE_SCRIPT_B, 0);
             return code.compiledEntry;
         },
         [] {},
         "global initialisation 0 names code 1, but that is the compiled script kwl_Script_scr_b: it runs no code\n"},
        // The same form binds, whatever kind of item the entry was made for.
        {"event naming a creation code",
         [](ArchiveDescription& d) { d.objects[0]->events[1].codeIndex = TEST_CODE_ROOM_CC; }, TEST_CODE_ROOM_CC,
         [&] { return stepCode() ? stepCode()->compiledEntry : nullptr; }, [&] { runCode(stepCode()); }, nullptr},
        {"placed instance's creation code naming an event", placeOne(TEST_CODE_CREATE), TEST_CODE_CREATE,
         [&] { return placedCode() ? placedCode()->compiledEntry : nullptr; }, [&] { runCode(placedCode()); }, nullptr},
        {"script naming a script", addScript(TEST_CODE_SCRIPT_B), TEST_CODE_SCRIPT_B, script4, runScript4, nullptr},
    };
    // A row stops at its first failed assertion; the next one still runs.
    const auto check = [](const Row& row) {
        ArchiveDescription d = WithScripts();
        d.globalInitCodes.clear();
        row.change(d);
        ConsoleCapture console;
        ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
        // Checked before any run: a wrong-form call is undefined.
        const CompiledFunctionEntry* entry = row.bound();
        if (row.line) {
            ASSERT_EQ(entry, nullptr) << entry->name;
        } else {
            ASSERT_EQ(entry, CompiledGame_Entry(row.code));
        }
        // The preparation goes on past such a script, and runs the global initialisation.
        TestGame_Calls().clear();
        ASSERT_TRUE(Script_Prepare());
        row.run();
        ASSERT_EQ(TestGame_Calls().size(), row.line ? 0u : 1u);
        if (row.line) {
            EXPECT_NE(console.Runner().find(row.line), std::string::npos) << console.Runner();
            // One line, said at load, not at each run.
            EXPECT_EQ(console.Runner().find(row.line), console.Runner().rfind(row.line)) << console.Runner();
        } else {
            EXPECT_EQ(TestGame_Calls()[0].code, row.code);
            EXPECT_EQ(console.Runner().find("it runs no code"), std::string::npos) << console.Runner();
        }
        EXPECT_FALSE(ErrorReported);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        check(row);
        TestArchive_Unload();
    }
}

TEST_F(ArchiveBindingTest, CodeObjectsAndTheCodeTable)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk);
    int before = CodeTable_Count();
    int slot = CodeTable_Add(-1, 0);
    EXPECT_EQ(slot, before);
    EXPECT_EQ(CodeTable_Get(slot), nullptr);
    EXPECT_EQ(CodeTable_Get(-1), nullptr);
    EXPECT_EQ(CodeTable_Get(CodeTable_Count()), nullptr);
    int create = CodeTable_Add(TEST_CODE_CREATE, 1);
    CCode* code = CodeTable_Get(create);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->kind, CODE_KIND_FLAGGED);
    EXPECT_EQ(CodeObjectChain.head, code);  // newest first

    // "-oldexec": nothing runs, and the run still succeeds.
    CodeExecEnabled = 0;
    EXPECT_TRUE(CodeObject_Run(nullptr, nullptr, code, nullptr, 0));
    CodeExecEnabled = 1;
    EXPECT_TRUE(TestGame_Calls().empty());
    EXPECT_TRUE(CodeObject_Run(nullptr, nullptr, code, nullptr, 0));
    EXPECT_EQ(TestGame_Calls().size(), 1u);

    // A constant code object replaces whatever the result held.
    CCode constant(-1, 0);
    constant.kind = CODE_KIND_CONSTANT;
    constant.constantValue = Value_Real(12.5);
    RValue result = Value_Undefined();
    Value_SetString(&result, "old");
    EXPECT_TRUE(CodeObject_Run(nullptr, nullptr, &constant, &result, 0));
    EXPECT_EQ(Value_Kind(&result), uint32_t(VALUE_REAL));
    EXPECT_DOUBLE_EQ(result.real, 12.5);
}

TEST_F(ArchiveBindingTest, VariableNameTables)
{
    ASSERT_TRUE(TestArchive_Load(WithScripts()).walk);
    int k = Code_Variable_NameCount();
    EXPECT_EQ(Code_Variable_Resolve("x"), BuiltinVariable_Find("x"));
    EXPECT_EQ(Code_Variable_NameCount(), k);
    EXPECT_EQ(Code_Variable_Resolve("newname"), VARIABLE_ID_USER_BASE + k);
    EXPECT_EQ(Code_Variable_Resolve("other2"), VARIABLE_ID_USER_BASE + k + 1);
    EXPECT_EQ(Code_Variable_AddName("newname"), VARIABLE_ID_USER_BASE + k);
    EXPECT_EQ(Code_Variable_FindName("missing"), -1);

    EXPECT_EQ(Code_Variable_Find("x"), BuiltinVariable_Find("x"));
    EXPECT_EQ(Code_Variable_Find("hp"), 2);  // an instance slot, bare
    EXPECT_EQ(Code_Variable_Find("nothing"), -1);
    int g = GlobalNameTable.Append("only_global");
    EXPECT_EQ(Code_Variable_Find("only_global"), VARIABLE_ID_USER_BASE + g);

    // Append reuses a freed slot below the used count.
    InstanceNameTable.SetAt(3, nullptr);
    EXPECT_EQ(InstanceNameTable.Append("reused"), 3);
    int grown = InstanceNameTable.Append("grown");
    EXPECT_EQ(grown, TEST_GAME_USER_VARIABLES);
    EXPECT_GE(InstanceNameTable.capacity, grown + 1);
    // A table cut below its used count grows until the appended slot fits.
    while (InstanceNameTable.used < 12) InstanceNameTable.Append("filler");
    int used = InstanceNameTable.used;
    Code_Variable_SetCounts(GlobalNameTable.capacity, 2);  // one growth step is not enough
    EXPECT_EQ(InstanceNameTable.Append("after_cut"), used);
    EXPECT_GT(InstanceNameTable.capacity, used);
    EXPECT_STREQ(InstanceNameTable.GetAt(used), "after_cut");

    NewBytecodeLayout = true;
    EXPECT_STREQ(Code_Variable_GetScopedName("", VARIABLE_SCOPE_GLOBAL, VARIABLE_ID_USER_BASE + 1), "lives");
    EXPECT_STREQ(Code_Variable_GetScopedName("", VARIABLE_SCOPE_GLOBAL, VARIABLE_ID_USER_BASE + GlobalNameTable.used),
                 "<unknown variable>");
    // Mend: a freed slot below the used count gives the unknown text, where it gave null.
    InstanceNameTable.SetAt(4, nullptr);
    EXPECT_STREQ(Code_Variable_GetScopedName("", VARIABLE_SCOPE_SELF, VARIABLE_ID_USER_BASE + 4), "<unknown variable>");
    EXPECT_STREQ(Code_Variable_GetName("", VARIABLE_SCOPE_SELF, BuiltinVariable_Find("y")), "y");
    NewBytecodeLayout = false;
    EXPECT_STREQ(Code_Variable_GetScopedName("", VARIABLE_SCOPE_SELF, VARIABLE_ID_USER_BASE + 2), "hp");
}

}  // namespace
