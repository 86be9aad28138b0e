// Bytecode in a writer-built archive: the VARI and FUNC chains are patched
// with the runtime ids at load, and the CODE record then runs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <unistd.h>

#include "engine/base/console.h"
#include "engine/base/exit.h"
#include "engine/base/launch_switches.h"
#include "engine/graphics/messages.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/debug_info.h"
#include "engine/world/error_dialog.h"
#include "engine/world/error_display.h"
#include "engine/world/interpreter_services.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/run_state.h"
#include "engine/world/runtime_services.h"
#include "engine/world/script.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_game.h"

namespace {

void F_Twice(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = Value_Real(2.0 * args[0].real); }

void F_TwiceFailing(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Error_ReportRuntime("boom", false);
    result = Value_Real(0.0);
}

int IgnoreDialog(ErrorFormRecord*) { return 0; }

void PutWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(word >> (8 * i)));
}

// A debug-information file for code 0: its source and a line table of pairs.
std::vector<uint8_t> DebugFileFor(const std::string& source, const std::vector<uint32_t>& pairs)
{
    std::vector<uint8_t> b = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    const uint32_t table = 8 + 16 + 16 + 8;  // after DBGI, SCPT and the DATA chunk's head
    const uint32_t word = table + 4 + 4 * uint32_t(pairs.size());
    const char* dbgi = "DBGI";
    b.insert(b.end(), dbgi, dbgi + 4);
    PutWord(b, 8);
    PutWord(b, 1);
    PutWord(b, table);
    const char* scpt = "SCPT";
    b.insert(b.end(), scpt, scpt + 4);
    PutWord(b, 8);
    PutWord(b, 1);
    PutWord(b, word);
    const char* data = "DATA";
    b.insert(b.end(), data, data + 4);
    PutWord(b, uint32_t(4 + 4 * pairs.size() + 4 + source.size() + 1));
    PutWord(b, uint32_t(pairs.size()));
    for (uint32_t w : pairs) PutWord(b, w);
    PutWord(b, word + 4);
    b.insert(b.end(), source.begin(), source.end());
    b.push_back(0);
    const uint32_t form = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &form, 4);
    return b;
}

uint32_t Word(uint32_t opcode, int32_t t1, int32_t t2, int32_t low16)
{
    return opcode << 24 | uint32_t(t2) << 20 | uint32_t(t1) << 16 | (uint32_t(low16) & 0xFFFF);
}

// Archive offsets of the three references, recorded while CODE is written.
struct Positions {
    uint32_t storeScore = 0, readScore = 0, callTwice = 0;
};

ArchiveDescription BytecodeArchive(Positions* at, bool misspelledFunction = false,
                                   std::string codeName = "kwl_Script_test")
{
    ArchiveDescription d = TestArchive_Basic();
    d.header.format = 14;  // the older bytecode layout
    d.chunkWriters["CODE"] = [at, codeName](ArchiveBuilder& b) {
        b.U32(1);
        uint32_t slot = b.Placeholder();
        b.Patch(slot, b.Here());
        b.StringRef(codeName);
        b.U32(40);
        const uint32_t start = b.Here();
        const uint32_t flags = VM_REF_INSTANCE_IN_EXTRA | VM_REF_NO_INDEX;
        double five = 5.0;
        uint32_t half[2];
        std::memcpy(half, &five, 8);
        b.U32(Word(VM_OP_PUSH, VM_TYPE_DOUBLE, 0, 0));  // 0: push.d 5
        b.U32(half[0]);
        b.U32(half[1]);
        at->storeScore = b.Here();
        // The older layout's numbering: pop is 0x41, call 0xDA, ret 0x9D.
        b.U32(Word(0x41, VM_TYPE_VARIABLE, VM_TYPE_DOUBLE, -5));  // 12: pop.v.d global.score
        b.U32(flags | 8);                                             // next reference 8 bytes on
        at->readScore = b.Here();
        b.U32(Word(VM_OP_PUSH, VM_TYPE_VARIABLE, 0, -5));  // 20: push.v global.score
        b.U32(flags);
        at->callTwice = b.Here();
        b.U32(Word(0xDA, VM_TYPE_INT, 0, 1));  // 28: call.i twice(1)
        b.U32(0);
        b.U32(Word(0x9D, VM_TYPE_VARIABLE, 0, 0));  // 36: ret.v
        EXPECT_EQ(b.Here() - start, 40u);
    };
    d.chunkWriters["VARI"] = [at](ArchiveBuilder& b) {
        b.StringRef("score");
        b.U32(2);
        b.U32(at->storeScore);
    };
    d.chunkWriters["FUNC"] = [at, misspelledFunction](ArchiveBuilder& b) {
        b.StringRef(misspelledFunction ? "twise" : "twice");
        b.U32(1);
        b.U32(at->callTwice);
    };
    return d;
}

class InterpreterArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        World_InstallInterpreterHooks();
        Code_Function_FreeTable();
        Code_Function_Register("twice", F_Twice, 1, 0);
    }
    void TearDown() override
    {
        Error_SetCodePositionSource(nullptr);
        DebugInfo_Free();
        Interpreter_FreeCode();
        TestArchive_Unload();
        Code_Function_FreeTable();
    }
};

TEST_F(InterpreterArchiveTest, ChainsArePatchedAndTheCodeRuns)
{
    Positions at;
    ASSERT_TRUE(TestArchive_Load(BytecodeArchive(&at)).walk) << Archive_LastFault();
    const int32_t score = Code_Variable_Resolve("score");
    uint32_t operand;
    std::memcpy(&operand, TestArchive_Bytes().data() + at.readScore + 4, 4);
    EXPECT_EQ(int32_t(operand & VM_REF_ID_MASK), score);
    EXPECT_EQ(operand & ~VM_REF_ID_MASK & ~(1u << 28), VM_REF_INSTANCE_IN_EXTRA | VM_REF_NO_INDEX);
    std::memcpy(&operand, TestArchive_Bytes().data() + at.callTwice + 4, 4);
    EXPECT_EQ(int32_t(operand), Code_Function_Find("twice"));
    // The older opcodes were renumbered in place.
    EXPECT_EQ(TestArchive_Bytes()[at.storeScore + 3], VM_OP_POP);
    EXPECT_EQ(TestArchive_Bytes()[at.callTwice + 3], VM_OP_CALL);

    const VMBuffer* code = Interpreter_CodeBuffer(0);
    ASSERT_NE(code, nullptr);
    ErrorCapture errors;
    RValue result = Value_Undefined();
    VM_ExecuteCode(code, "kwl_Script_test", nullptr, nullptr, &result, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(result.real, 10.0);
    RValue stored = Value_Undefined();
    ASSERT_TRUE(Variable_GetGlobal(score, ARRAY_INDEX_NONE, &stored));
    EXPECT_EQ(stored.real, 5.0);
}

// The newer bytecode layout (format 15) without code: VARI's three counts and
// its entries, an empty FUNC list; a CODE chunk listing no code unless asked
// to leave it out.
ArchiveDescription NewLayoutArchive(uint32_t instanceCount, const char* builtinVariable = nullptr,
                                    bool withCodeChunk = true)
{
    ArchiveDescription d = TestArchive_Basic();
    d.header.format = 15;
    if (withCodeChunk) d.chunkWriters["CODE"] = [](ArchiveBuilder& b) { b.U32(0); };
    d.chunkWriters["VARI"] = [instanceCount, builtinVariable](ArchiveBuilder& b) {
        b.U32(1);  // globals
        b.U32(instanceCount);
        b.U32(0);  // locals
        if (!builtinVariable) return;
        b.StringRef(builtinVariable);
        b.U32(uint32_t(-1));  // scope: instance
        b.U32(uint32_t(-6));  // a built-in variable
        b.U32(0);             // no references
        b.U32(0);
    };
    d.chunkWriters["FUNC"] = [](ArchiveBuilder& b) { b.U32(0); };
    return d;
}

TEST_F(InterpreterArchiveTest, AnUnknownNameIsAFatalErrorThatEndsTheProcess)
{
    struct Case {
        const char* what;
        std::function<ArchiveDescription()> archive;
        const char* message;
    };
    Positions at;  // written while the archive is built
    const Case cases[] = {
        {"function", [&at] { return BytecodeArchive(&at, true); }, "Unable to find function twise"},
        {"variable", [] { return NewLayoutArchive(4, "no_such_builtin"); }, "Unable to find variable no_such_builtin"},
        // Without a CODE chunk the names are defined and looked up all the
        // same; only the references go unpatched.
        {"variable without a code chunk", [] { return NewLayoutArchive(4, "no_such_builtin", false); },
         "Unable to find variable no_such_builtin"},
        {"function without a code chunk",
         [] {
             ArchiveDescription d = NewLayoutArchive(4, nullptr, false);
             d.chunkWriters["FUNC"] = [](ArchiveBuilder& b) {
                 b.U32(1);
                 b.StringRef("no_such_function");
                 b.U32(0);  // no references
                 b.U32(0);
             };
             return d;
         },
         "Unable to find function no_such_function"},
        // Mend: a slot whose id passes the largest integer wraps to a
        // negative id, as 32-bit arithmetic gives it (the sum overflowed).
        {"variable of a slot past the ids",
         [] {
             ArchiveDescription d = NewLayoutArchive(4, nullptr, false);
             d.chunkWriters["VARI"] = [](ArchiveBuilder& b) {
                 b.U32(1);
                 b.U32(4);
                 b.U32(0);
                 b.StringRef("far_slot");
                 b.U32(uint32_t(-5));  // scope: global
                 b.U32(0x7FFFFFFF);    // the slot
                 b.U32(0);             // no references
                 b.U32(0);
             };
             return d;
         },
         "Unable to find variable far_slot"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                // -noerrors: no dialog; the game console's line shows the
                // report, on standard error where the test reads.
                HeadlessMode = false;
                ErrorDialogsDisabled = true;
                dup2(STDERR_FILENO, STDOUT_FILENO);
                Runner_SetExitHook([](int code) {
                    std::fflush(nullptr);
                    _exit(code);
                });
                TestArchive_Load(c.archive());
                _exit(0);
            },
            testing::ExitedWithCode(1), std::string("Error on load\n") + c.message)
            << c.what;
    }
}

TEST_F(InterpreterArchiveTest, AnUnknownNameEndsAChainedGameAndTheLoadGoesOn)
{
    const ErrorDialogPresenter previous = ErrorDialog_SetPresenter(IgnoreDialog);
    const bool savedChained = ChainedGame;
    ChainedGame = true;
    Positions at;
    PendingRoomCode = 0;
    ConsoleCapture console;
    const TestArchiveResult r = TestArchive_Load(BytecodeArchive(&at, true));
    ChainedGame = savedChained;
    ErrorDialog_SetPresenter(previous);
    const std::string last = LastErrorText && LastErrorText->text ? LastErrorText->text : "";
    const int32_t pending = PendingRoomCode;
    ErrorQuitting = false;
    ErrorReported = false;
    PendingRoomCode = -1;
    Message_ClearQuit();  // the fatal report's quit, which would end the next game's loop
    LastErrorText = RValueString_Drop(LastErrorText);
    EXPECT_TRUE(r.header && r.walk) << Archive_LastFault();
    EXPECT_EQ(last, "Error on load\nUnable to find function twise\n");
    EXPECT_EQ(pending, -100);  // the game ends
    uint32_t operand;
    std::memcpy(&operand, TestArchive_Bytes().data() + at.callTwice + 4, 4);
    EXPECT_EQ(int32_t(operand), -1);  // patched all the same, with the failed id
}

TEST_F(InterpreterArchiveTest, ScriptObjectsGetASlotPerInstanceVariableOfTheVariChunk)
{
    struct Case {
        uint32_t instances;
        bool codeChunk;
        int32_t slots;
    } cases[] = {
        {5, true, 5},
        {0, true, 2},  // 0 stands for 2
        {7, false, 7},  // the counts are read without a CODE chunk too
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(TestArchive_Load(NewLayoutArchive(c.instances, nullptr, c.codeChunk)).walk) << Archive_LastFault();
        EXPECT_EQ(ScriptObjectSlotCount, c.slots) << c.instances;
        RValue value = Value_Undefined();
        VTObjectBase* object = Value_MakeObject(&value);
        EXPECT_EQ(object->slotCount, c.slots) << c.instances;
        VTObjectBase_Release(object);
        TestArchive_Unload();
        EXPECT_EQ(ScriptObjectSlotCount, 0) << c.instances;  // not carried over to the next archive
    }
}

TEST_F(InterpreterArchiveTest, ABadRecordInTheCodeChunkRefusesTheArchive)
{
    const struct {
        bool nameOutside;
        uint32_t instruction;
        const char* fault;
    } cases[] = {
        // b (0xB7 in the older numbering) +16 words: far past the end.
        {false, 0xB7000010u, "jumps outside the code"},
        // The code objects are named by the record: its name is checked too.
        {true, 0x9D000000u, "points outside the archive"},
    };
    for (const auto& c : cases) {
        Positions at;
        ArchiveDescription d = BytecodeArchive(&at);
        d.chunkWriters.erase("VARI");
        d.chunkWriters.erase("FUNC");
        d.chunkWriters["CODE"] = [c](ArchiveBuilder& b) {
            b.U32(1);
            uint32_t slot = b.Placeholder();
            b.Patch(slot, b.Here());
            if (c.nameOutside)
                b.U32(0x7FFFFFF0u);
            else
                b.StringRef("kwl_Script_bad");
            b.U32(4);
            b.U32(c.instruction);
        };
        EXPECT_FALSE(TestArchive_Load(d).walk) << c.fault;
        EXPECT_NE(std::string(Archive_LastFault()).find(c.fault), std::string::npos) << Archive_LastFault();
    }
}

}  // namespace

namespace {

// Code 0 ("caller") calls the script scr_fail, whose code 1 (named as given)
// calls the built-in twice, which fails.
void CallOfAFailingScript(ArchiveDescription& d, std::string calleeCode)
{
    static uint32_t callScript = 0, callTwice = 0;
    d.scripts = {ScriptDescription{"scr_fail", 1}};
    d.chunkWriters["CODE"] = [calleeCode](ArchiveBuilder& b) {
        b.U32(2);
        const uint32_t slots[2] = {b.Placeholder(), b.Placeholder()};
        for (int k = 0; k < 2; ++k) {
            b.Patch(slots[k], b.Here());
            b.StringRef(k == 0 ? std::string("caller") : calleeCode);
            b.U32(12);
            (k == 0 ? callScript : callTwice) = b.Here();
            b.U32(Word(0xDA, VM_TYPE_INT, 0, 0));  // call.i with no arguments
            b.U32(0);
            b.U32(Word(0x9D, VM_TYPE_VARIABLE, 0, 0));  // ret.v
        }
    };
    d.chunkWriters["VARI"] = [](ArchiveBuilder&) {};
    d.chunkWriters["FUNC"] = [](ArchiveBuilder& b) {
        b.StringRef("scr_fail");
        b.U32(1);
        b.U32(callScript);
        b.StringRef("twice");
        b.U32(1);
        b.U32(callTwice);
    };
}

}  // namespace

// In a game of bytecode (no compiled game) each code object takes the name of
// the code record it runs, and an error in the code names it: a room's
// creation code, an event, a placed instance's creation code, a global
// initialisation, each made where its own loader makes it, and a script's.
TEST_F(InterpreterArchiveTest, AnErrorInInterpretedCodeNamesTheCodeFromItsRecord)
{
    Code_Function_FreeTable();
    Code_Function_Register("twice", F_TwiceFailing, 1, 0);
    const auto run = [](CCode* code) {
        ASSERT_NE(code, nullptr);
        RValue result = Value_Undefined();
        CodeObject_RunReportingError(nullptr, nullptr, code, &result, 0);
        Value_Clear(&result);
    };
    struct Case {
        const char* name;  // of code record 0
        std::function<void(ArchiveDescription&)> bind;
        std::function<void()> runIt;
    };
    const Case cases[] = {
        {"room0_creation", [](ArchiveDescription& d) { d.rooms[0]->creationCode = 0; },
         [&] { run(Room_Get(0)->creationCode); }},
        {"obj_a_step", [](ArchiveDescription& d) { d.objects[0]->events = {{3, 0, 0}}; },
         [&] { run(Object_Get(0)->GetEvent(3, 0)->code); }},
        {"placed_creation",
         [](ArchiveDescription& d) {
             PlacedInstanceDescription placed;
             placed.id = 100001;
             placed.creationCode = 0;
             d.rooms[0]->instances = {placed};
         },
         [&] { run(CodeTable_Get(0)); }},
        {"global_init", [](ArchiveDescription& d) { d.globalInitCodes = {0}; }, [] { Script_Prepare(); }},
        // A script that bytecode calls runs under its code's name, not the
        // script's (it said "at scr_fail"): code 0 calls scr_fail, whose code 1
        // fails.
        {"kwl_Script_scr_fail", [](ArchiveDescription& d) { CallOfAFailingScript(d, "kwl_Script_scr_fail"); },
         [&] {
             CCode caller(0, 0);
             run(&caller);
         }},
    };
    const ErrorDialogPresenter previous = ErrorDialog_SetPresenter(IgnoreDialog);
    for (const Case& c : cases) {
        Positions at;
        ArchiveDescription d = BytecodeArchive(&at, false, c.name);
        c.bind(d);
        ASSERT_TRUE(TestArchive_Load(d, false).walk) << Archive_LastFault();
        {
            ConsoleCapture console;
            c.runIt();
        }
        const std::string report = LastErrorText && LastErrorText->text ? LastErrorText->text : "";
        EXPECT_NE(report.find(std::string("boom\nat ") + c.name + "\n"), std::string::npos) << report;
        ErrorReported = false;
        LastErrorText = RValueString_Drop(LastErrorText);
    }
    ErrorDialog_SetPresenter(previous);
}

TEST_F(InterpreterArchiveTest, ErrorsInBytecodeNameTheSourceLineFromTheDebugFile)
{
    Code_Function_FreeTable();
    Code_Function_Register("twice", F_TwiceFailing, 1, 0);
    Positions at;
    ASSERT_TRUE(TestArchive_Load(BytecodeArchive(&at)).walk) << Archive_LastFault();
    const std::string source = "score = 5;\n#line scr_test 10\nreturn twice(score);";
    const uint32_t call = uint32_t(source.find("return"));
    const std::vector<uint8_t> file = DebugFileFor(source, {0, 0, 28, call});
    ASSERT_TRUE(Archive_ReadDebugInfo(file.data(), uint32_t(file.size())));
    const ErrorDialogPresenter previous = ErrorDialog_SetPresenter(IgnoreDialog);
    const auto report = [](const VMBuffer* code) {
        ConsoleCapture console;
        RValue result = Value_Undefined();
        VM_ExecuteCode(code, "kwl_Script_test", nullptr, nullptr, &result, 0, nullptr);
        Value_Clear(&result);
        return std::string(LastErrorText && LastErrorText->text ? LastErrorText->text : "");
    };
    const std::string withLines = report(Interpreter_CodeBuffer(0));
    EXPECT_NE(withLines.find("boom\n at scr_test (line 10) - return twice(score);\n"), std::string::npos) << withLines;
    DebugInfo_Free();
    const std::string without = report(Interpreter_CodeBuffer(0));
    EXPECT_NE(without.find("boom\nat kwl_Script_test\n"), std::string::npos) << without;
    ErrorDialog_SetPresenter(previous);
    ErrorReported = false;
    LastErrorText = RValueString_Drop(LastErrorText);
}
