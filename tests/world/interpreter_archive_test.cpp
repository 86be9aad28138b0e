// Bytecode in a writer-built archive: the VARI and FUNC chains are patched
// with the runtime ids at load, and the CODE record then runs.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/interpreter/vm.h"
#include "engine/world/archive.h"
#include "engine/world/interpreter_services.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_game.h"

namespace {

void F_Twice(RValue& result, CInstance*, CInstance*, int, RValue* args) { result = Value_Real(2.0 * args[0].real); }

uint32_t Word(uint32_t opcode, int32_t t1, int32_t t2, int32_t low16)
{
    return opcode << 24 | uint32_t(t2) << 20 | uint32_t(t1) << 16 | (uint32_t(low16) & 0xFFFF);
}

// Archive offsets of the three references, recorded while CODE is written.
struct Positions {
    uint32_t storeScore = 0, readScore = 0, callTwice = 0;
};

ArchiveDescription BytecodeArchive(Positions* at, bool misspelledFunction = false)
{
    ArchiveDescription d = TestArchive_Basic();
    d.header.format = 14;  // the older bytecode layout
    d.chunkWriters["CODE"] = [at](ArchiveBuilder& b) {
        b.U32(1);
        uint32_t slot = b.Placeholder();
        b.Patch(slot, b.Here());
        b.StringRef("gml_Script_test");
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
    VM_ExecuteCode(code, "gml_Script_test", nullptr, nullptr, &result, 0, nullptr);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(result.real, 10.0);
    RValue stored = Value_Undefined();
    ASSERT_TRUE(Variable_GetGlobal(score, ARRAY_INDEX_NONE, &stored));
    EXPECT_EQ(stored.real, 5.0);
}

TEST_F(InterpreterArchiveTest, AnUnknownFunctionRefusesTheArchive)
{
    Positions at;
    EXPECT_FALSE(TestArchive_Load(BytecodeArchive(&at, true)).walk);
    EXPECT_NE(std::string(Archive_LastFault()).find("Unable to find function twise"), std::string::npos)
        << Archive_LastFault();
}

TEST_F(InterpreterArchiveTest, ABadInstructionInTheCodeChunkRefusesTheArchive)
{
    Positions at;
    ArchiveDescription d = BytecodeArchive(&at);
    d.chunkWriters.erase("VARI");
    d.chunkWriters.erase("FUNC");
    d.chunkWriters["CODE"] = [](ArchiveBuilder& b) {
        b.U32(1);
        uint32_t slot = b.Placeholder();
        b.Patch(slot, b.Here());
        b.StringRef("gml_Script_bad");
        b.U32(4);
        b.U32(0xB7000010u);  // b (0xB7 in the older numbering) +16 words: far past the end
    };
    EXPECT_FALSE(TestArchive_Load(d).walk);
    EXPECT_NE(std::string(Archive_LastFault()).find("jumps outside the code"), std::string::npos)
        << Archive_LastFault();
}

}  // namespace
