#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/services/memory_stream.h"
#include "engine/services/text_file.h"
#include "engine/world/script.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"
#include "tests/support/address_space.h"

namespace {

std::string Hex(const CMemoryStream& s)
{
    char* text = nullptr;
    s.ToHexString(&text);
    std::string out = text ? text : "";
    if (text) KW_FREE(text);
    return out;
}

TEST(MemoryStream, GrowthHexAndTruncatedReads)
{
    CMemoryStream s(0);
    EXPECT_EQ(s.Write("0123456789", 10), 10);
    EXPECT_EQ(s.GetCapacity(), 10);
    s.Write("x", 1);
    EXPECT_EQ(s.GetCapacity(), 20);

    CMemoryStream ints(0);
    ints.WriteInt(1);
    EXPECT_EQ(Hex(ints), "01000000");
    ints.FromHexString("0aFFzz");
    EXPECT_EQ(ints.GetCapacity(), 2);
    EXPECT_EQ(ints.GetPosition(), 0);
    EXPECT_EQ(ints.GetBuffer()[0], 10);
    EXPECT_EQ(ints.GetBuffer()[1], 255);
    // Values that run past the end read as 0; a text length past the end
    // takes only what is there.
    EXPECT_EQ(ints.ReadInt(), 0);
    CMemoryStream texts(0);
    texts.WriteString("hello");
    texts.SetPosition(0);
    char* text = nullptr;
    texts.ReadString(&text);
    EXPECT_STREQ(text, "hello");
    KW_FREE(text);
    texts.FromHexString("FFFFFF7F6869");
    texts.ReadString(&text);
    EXPECT_STREQ(text, "hi");
    KW_FREE(text);

    CMemoryStream source(0), all(0);
    source.Write("abc", 3);
    source.SetPosition(1);
    EXPECT_EQ(all.CopyFrom(&source, 0, false), 3);
    EXPECT_EQ(source.GetPosition(), 3);
    EXPECT_EQ(Hex(all), "616263");
}

// A stream has no size limit of its own: a write past 2 GiB grows it (its
// new bytes are zeroed blocks whose pages are not touched, and nothing old
// is copied), as does a large capacity asked for at its making.
TEST(MemoryStream, GrowsPastTwoGigabytes)
{
#ifdef KW_TEST_UNDER_ASAN
    GTEST_SKIP() << "maps gigabytes";
#endif
    CMemoryStream s(0);
    s.SetPosition(INT64_C(0x80000000));
    ASSERT_EQ(s.Write("z", 1), 1);
    ASSERT_EQ(s.GetCapacity(), INT64_C(0x80000001));
    EXPECT_EQ(s.GetBuffer()[0x80000000u], 'z');
    CMemoryStream made(INT64_C(0x80000000));
    EXPECT_EQ(made.GetCapacity(), INT64_C(0x80000000));
    ASSERT_NE(made.GetBuffer(), nullptr);
}

TEST(MemoryStream, EachKeysTablesAreInversePermutations)
{
    const int32_t keys[] = {0, 1, -1, 2, 68, 0x7FFFFFFF, INT32_MIN, SCRIPT_TEXT_KEY};
    std::vector<std::vector<uint8_t>> seen;
    for (int32_t key : keys) {
        SCOPED_TRACE(key);
        uint8_t scramble[256], unscramble[256];
        Stream_BuildScrambleTable(key, scramble);
        Stream_BuildUnscrambleTable(key, unscramble);
        bool hit[256] = {};
        int fixed = 0;
        for (int b = 0; b < 256; ++b) {
            EXPECT_FALSE(hit[scramble[b]]) << "byte " << b << " shares its image";
            hit[scramble[b]] = true;
            EXPECT_EQ(unscramble[scramble[b]], b);
            fixed += scramble[b] == b;
        }
        EXPECT_LT(fixed, 16);  // a shuffle, not the identity
        seen.emplace_back(scramble, scramble + 256);
    }
    // Neighbouring keys give different permutations.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << i;
}

TEST(MemoryStream, UnscrambleUndoesScrambleOverEachRange)
{
    std::vector<uint8_t> original(300);
    for (size_t i = 0; i < original.size(); ++i) original[i] = uint8_t(i * 7 + 3);
    struct Range {
        int64_t start, length;
        int64_t changedFrom, changedTo;  // the bytes that change, [from, to)
    };
    const Range ranges[] = {
        {0, 0, 0, 300},     {0, -5, 0, 300},    {10, 20, 10, 30},  {250, 0, 250, 300},
        {250, 100, 250, 300}, {299, 1, 299, 300}, {300, 4, 0, 0},   {-1, 10, 0, 0},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.start << "," << r.length);
        CMemoryStream s(0);
        s.Write(original.data(), int64_t(original.size()));
        ASSERT_EQ(s.GetCapacity(), 300);
        s.Scramble(SCRIPT_TEXT_KEY, r.start, r.length);
        int64_t changed = 0;
        for (int64_t i = 0; i < 300; ++i) {
            const bool inside = i >= r.changedFrom && i < r.changedTo;
            if (!inside) {
                EXPECT_EQ(s.GetBuffer()[i], original[size_t(i)]) << i;
            }
            changed += s.GetBuffer()[i] != original[size_t(i)];
        }
        if (r.changedTo > r.changedFrom) {
            EXPECT_GT(changed, 0);
        }
        s.Unscramble(SCRIPT_TEXT_KEY, r.start, r.length);
        EXPECT_EQ(std::vector<uint8_t>(s.GetBuffer(), s.GetBuffer() + 300), original);
    }
    CMemoryStream empty(0);
    empty.Unscramble(1, 0, 0);  // no data: nothing to do
    EXPECT_EQ(empty.GetBuffer(), nullptr);
}

TEST(MemoryStream, InflatesALengthPrefixedBlock)
{
    const std::string plain(40000, 'z');
    uLongf packedLength = compressBound(uLong(plain.size()));
    std::string packed(packedLength, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
                       reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size())),
              Z_OK);
    packed.resize(packedLength);
    ConsoleCapture console;
    for (bool cut : {false, true}) {
        CMemoryStream s(0);
        const std::string block = cut ? packed.substr(0, packed.size() - 6) : packed;
        s.WriteInt(int32_t(block.size()));
        s.Write(block.data(), int64_t(block.size()));
        s.SetPosition(0);
        CMemoryStream* out = ZDecompressStream(&s);
        if (cut) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->GetPosition(), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out->GetBuffer()), size_t(out->GetCapacity())).substr(0, plain.size()), plain);
        MemoryBlock_Delete(out);
    }
    CMemoryStream empty(0);
    EXPECT_EQ(ZDecompressStream(&empty), nullptr);
}

class TextFileTest : public SaveAreaTest {};

TEST_F(TextFileTest, HandlesWorkInMemoryAndWriteBackOnClose)
{
    Write(save + "notes.txt", "\xEF\xBB\xBFline one\n2.5e1 rest");
    TextFileHandle* raw = TextFile_Open("notes.txt", "r");
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(TextFile_ReadByte(raw), 0xEF);
    TextFile_Close(raw);

    TextFileHandle* t = TextFile_Open("notes.txt", "rt");
    EXPECT_EQ(TextFile_ReadByte(t), 'l');
    TextFile_Seek(t, 7, 1);
    EXPECT_TRUE(TextFile_AtLineEnd(t));
    double value = 0;
    EXPECT_EQ(TextFile_ReadReal(t, &value), 6);
    EXPECT_EQ(value, 25.0);
    TextFile_Close(t);

    EXPECT_EQ(TextFile_Open("missing.txt", "r"), nullptr);
    EXPECT_EQ(TextFile_Open("notes.txt", "q"), nullptr);

    // "a" keeps the file and writes after it; lone line feeds become CR LF.
    TextFileHandle* a = TextFile_Open("log.txt", "a");
    ASSERT_NE(a, nullptr);
    TextFile_WriteText(a, "a\nb\r\n");
    EXPECT_EQ(Read(save + "log.txt"), "<missing>");  // nothing before the close
    EXPECT_TRUE(TextFile_Close(a));
    EXPECT_EQ(Read(save + "log.txt"), "a\r\nb\r\n");
    a = TextFile_Open("log.txt", "a");
    TextFile_WriteText(a, "c");
    TextFile_Close(a);
    EXPECT_EQ(Read(save + "log.txt"), "a\r\nb\r\nc");

    // Reading at the end: 255, and no bytes.
    Write(save + "two", "xy");
    TextFileHandle* two = TextFile_Open("two", "rb");
    char bytes[4];
    EXPECT_EQ(TextFile_Read(bytes, 1, 4, two), 2);
    EXPECT_EQ(TextFile_ReadByte(two), 255);
    EXPECT_TRUE(TextFile_AtEnd(two));
    EXPECT_EQ(TextFile_ReadReal(two, &value), 0);
    TextFile_Close(two);

    // Handles left open are written when the game ends.
    TextFileHandle* w = TextFile_Open("unclosed.txt", "w");
    TextFile_WriteText(w, "kept");
    TextFile_CloseAll();
    EXPECT_EQ(Read(save + "unclosed.txt"), "kept");
}

}  // namespace
