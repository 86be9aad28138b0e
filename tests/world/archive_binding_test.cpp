// Binding the compiled game to a loaded archive: variable and built-in name
// records, scripts and code objects by index, and the variable name tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/messages.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/services/memory_stream.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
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
    EXPECT_STREQ(Code_Variable_GetName("", VARIABLE_SCOPE_SELF, BuiltinVariable_Find("y")), "y");
    NewBytecodeLayout = false;
    EXPECT_STREQ(Code_Variable_GetScopedName("", VARIABLE_SCOPE_SELF, VARIABLE_ID_USER_BASE + 2), "hp");
}

}  // namespace
