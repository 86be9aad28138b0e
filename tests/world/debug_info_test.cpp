// The debug-information file (".vtdebug"): its chunk walk over a file from
// outside, the line tables and source texts per code, and the lookups from a
// bytecode offset to a source line and line number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/world/debug_info.h"
#include "tests/support/test_game.h"

namespace {

void Put(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(word >> (8 * i)));
}

void PutAt(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(word >> (8 * i));
}

// A file with one code (line table and source) and one instance creation code.
struct DebugFile {
    std::vector<uint8_t> bytes;
    size_t tableWordsAt = 0;  // the line table's word count
};

DebugFile MakeFile(const std::string& source, const std::vector<uint32_t>& pairs)
{
    DebugFile f;
    std::vector<uint8_t>& b = f.bytes;
    b = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    const size_t chunks = b.size();
    // DBGI, SCPT, INST: a count of 1 and one offset each, patched below.
    for (const char* tag : {"DBGI", "SCPT", "INST"}) {
        b.insert(b.end(), tag, tag + 4);
        Put(b, 8);
        Put(b, 1);
        Put(b, 0);
    }
    const char data[] = "DATA";
    b.insert(b.end(), data, data + 4);
    const size_t dataSize = b.size();
    Put(b, 0);
    const size_t table = b.size();
    f.tableWordsAt = table;
    Put(b, uint32_t(pairs.size()));
    for (uint32_t w : pairs) Put(b, w);
    const size_t word = b.size();
    Put(b, uint32_t(word + 4));
    b.insert(b.end(), source.begin(), source.end());
    b.push_back(0);
    const size_t instanceWord = b.size();
    Put(b, uint32_t(instanceWord + 4));
    const char instance[] = "speed = 4;";
    b.insert(b.end(), instance, instance + sizeof instance);
    PutAt(b, dataSize, uint32_t(b.size() - dataSize - 4));
    PutAt(b, chunks + 12, uint32_t(table));
    PutAt(b, chunks + 28, uint32_t(word));
    PutAt(b, chunks + 44, uint32_t(instanceWord));
    PutAt(b, 4, uint32_t(b.size() - 8));
    return f;
}

const std::string kSource = "a = 1;\nb = 2;\n#line scr_enemy 10\nc = 3;\nd = 4;";
// Bytecode offsets 0, 8, 16, 24 mapped to the characters of the four statements.
const std::vector<uint32_t> kPairs = {0, 0, 8, 7, 16, 33, 24, 40};

class DebugInfoTest : public testing::Test {
protected:
    void TearDown() override { DebugInfo_Free(); }
};

}  // namespace

TEST_F(DebugInfoTest, CodeLinesAndSourcesAreReadAndLookedUp)
{
    const DebugFile file = MakeFile(kSource, kPairs);
    ConsoleCapture console;
    ASSERT_TRUE(Archive_ReadDebugInfo(file.bytes.data(), uint32_t(file.bytes.size())));
    EXPECT_NE(console.Trace().find("Process Chunk: DBGI   8\nProcess Chunk: SCPT   8\nProcess Chunk: INST   8\n"),
              std::string::npos);
    DebugLineTable table;
    ASSERT_TRUE(DebugInfo_CodeLines(0, &table));
    EXPECT_EQ(table.count, 4u);
    EXPECT_FALSE(DebugInfo_CodeLines(1, &table) || DebugInfo_CodeLines(-1, &table));
    ASSERT_TRUE(DebugInfo_CodeLines(0, &table));
    EXPECT_EQ(std::string(DebugInfo_CodeSource(0)), kSource);
    EXPECT_EQ(DebugInfo_CodeSource(1), nullptr);
    EXPECT_EQ(DebugInfo_InstanceCount(), 1);
    EXPECT_STREQ(DebugInfo_InstanceSource(0), "speed = 4;");

    struct Case {
        uint32_t offset;
        const char* line;
        int32_t number;
        const char* name;  // null: no directive before it
    };
    const Case cases[] = {
        {0, "a = 1;", 1, nullptr},
        {4, "a = 1;", 1, nullptr},   // inside the first statement's code
        {12, "b = 2;", 2, nullptr},
        {16, "c = 3;", 10, "scr_enemy"},  // the line right after "#line scr_enemy 10"
        {100, "d = 4;", 11, "scr_enemy"},
    };
    for (const Case& c : cases) {
        const DebugLinePair* pair = DebugInfo_FindEntry(&table, c.offset);
        ASSERT_NE(pair, nullptr) << c.offset;
        EXPECT_STREQ(DebugInfo_GetSourceLine(pair, DebugInfo_CodeSource(0)), c.line) << c.offset;
        char* name = nullptr;
        EXPECT_EQ(DebugInfo_GetLineNumber(pair, DebugInfo_CodeSource(0), &name), c.number) << c.offset;
        EXPECT_STREQ(name ? name : "", c.name ? c.name : "") << c.offset;
        KW_FREE(name);
    }
}

TEST_F(DebugInfoTest, LookupsWithoutATableOrPastTheText)
{
    EXPECT_EQ(DebugInfo_FindEntry(nullptr, 0), nullptr);
    const DebugLinePair later[] = {{8, 0}};
    const DebugLineTable table = {later, 1};
    EXPECT_EQ(DebugInfo_FindEntry(&table, 4), nullptr);  // the first pair already lies beyond
    EXPECT_STREQ(DebugInfo_GetSourceLine(nullptr, "x"), "<unknown source line>");
    EXPECT_EQ(DebugInfo_GetLineNumber(nullptr, "x", nullptr), -1);

    // A position beyond the text counts from its last character; an empty text has no line.
    const DebugLinePair beyond = {0, 500};
    EXPECT_STREQ(DebugInfo_GetSourceLine(&beyond, "one\ntwo"), "two");
    EXPECT_EQ(DebugInfo_GetLineNumber(&beyond, "one\ntwo", nullptr), 2);
    EXPECT_EQ(DebugInfo_GetLineNumber(&beyond, "", nullptr), -1);
    // Positions count characters, not bytes.
    const DebugLinePair second = {0, 3};
    EXPECT_STREQ(DebugInfo_GetSourceLine(&second, "\xC3\xA9\xC3\xA9\nzz"), "zz");
    // A line longer than the shared buffer is cut, never overrun.
    const std::string longLine(5000, 'q');
    const DebugLinePair start = {0, 0};
    EXPECT_LT(std::strlen(DebugInfo_GetSourceLine(&start, longLine.c_str())), longLine.size());
}

TEST_F(DebugInfoTest, DamagedFilesAreReadAsFarAsTheyHold)
{
    // A length that is not the FORM length + 8: nothing is read.
    DebugFile file = MakeFile(kSource, kPairs);
    file.bytes.push_back(0);
    ASSERT_TRUE(Archive_ReadDebugInfo(file.bytes.data(), uint32_t(file.bytes.size())));
    DebugLineTable table;
    EXPECT_FALSE(DebugInfo_CodeLines(0, &table));
    EXPECT_EQ(DebugInfo_CodeSource(0), nullptr);

    // A line table whose word count runs past the file is absent; the rest stays.
    file = MakeFile(kSource, kPairs);
    PutAt(file.bytes, file.tableWordsAt, 0x40000000u);
    ASSERT_TRUE(Archive_ReadDebugInfo(file.bytes.data(), uint32_t(file.bytes.size())));
    EXPECT_FALSE(DebugInfo_CodeLines(0, &table));
    EXPECT_EQ(std::string(DebugInfo_CodeSource(0)), kSource);

    // A source text without its terminator is absent.
    file = MakeFile(kSource, kPairs);
    file.bytes.pop_back();  // the instance text's terminator, the file's last byte
    PutAt(file.bytes, 4, uint32_t(file.bytes.size() - 8));
    ASSERT_TRUE(Archive_ReadDebugInfo(file.bytes.data(), uint32_t(file.bytes.size())));
    EXPECT_EQ(DebugInfo_InstanceSource(0), nullptr);

    // Too short for a header at all.
    const uint8_t tiny[] = {'F', 'O'};
    EXPECT_TRUE(Archive_ReadDebugInfo(tiny, sizeof tiny));
    EXPECT_EQ(DebugInfo_InstanceCount(), 0);
}
