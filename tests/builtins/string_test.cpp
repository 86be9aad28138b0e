#include <gtest/gtest.h>

#include <sys/mman.h>
#include <cmath>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/builtins/string_builtins.h"
#include "engine/builtins/utf8.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/runtime/value_helpers.h"
#include "tests/support/error_capture.h"

namespace {

const char* const kE9 = "\xC3\xA9";          // U+00E9, two bytes
const char* const kEuro = "\xE2\x82\xAC";    // U+20AC, three bytes

struct TextCase {
    const char* name;
    std::vector<Val> args;
    std::string expected;
};

Val CallVals(const char* name, const std::vector<Val>& a)
{
    switch (a.size()) {
    case 1: return Call(name, {a[0]});
    case 2: return Call(name, {a[0], a[1]});
    default: return Call(name, {a[0], a[1], a[2]});
    }
}

void CheckTexts(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        Val r = CallVals(c.name, c.args);
        EXPECT_EQ(r.Kind(), VALUE_STRING) << c.name;
        EXPECT_EQ(r.Text(), c.expected) << c.name << " case " << (&c - cases.data());
    }
}

struct NumberCase {
    const char* name;
    std::vector<Val> args;
    double expected;
};

void CheckNumbers(const std::vector<NumberCase>& cases)
{
    for (const NumberCase& c : cases) {
        Val r = CallVals(c.name, c.args);
        EXPECT_EQ(r.Kind(), VALUE_REAL) << c.name;
        EXPECT_EQ(r.Real(), c.expected) << c.name << " case " << (&c - cases.data());
    }
}

TEST(StringBuiltins, PositionsAndLengthsCountCharacters)
{
    std::string word = std::string("a") + kE9 + "bcd";  // five characters, six bytes
    std::string euroWord = std::string("x") + kEuro + "y" + kE9 + "z";
    CheckNumbers({
        {"string_length", {word}, 5}, {"string_byte_length", {word}, 6},
        {"string_pos", {"c", "abc"}, 3}, {"string_pos", {"", "abc"}, 0}, {"string_pos", {"a", ""}, 0},
        {"string_pos", {"y", euroWord}, 3}, {"string_pos", {kE9, euroWord}, 4}, {"string_pos", {"q", "abc"}, 0},
        {"ord", {kEuro}, 0x20AC}, {"ord", {""}, 0},
        {"string_ord_at", {euroWord, 2}, 0x20AC}, {"string_ord_at", {euroWord, 0}, 'x'},
        {"string_ord_at", {euroWord, 6}, -1},
        {"string_byte_at", {kE9, 1}, -61}, {"string_byte_at", {"abc", 0}, 'a'}, {"string_byte_at", {"abc", 99}, 'c'},
        {"string_byte_at", {"", 1}, 0},
        {"string_count", {"aa", "aaaa"}, 3}, {"string_count", {"b", "abcb"}, 2}, {"string_count", {"", "abc"}, 3},
        {"string_count", {"x", ""}, 0}, {"string_count", {kE9, word + kE9}, 2},
    });
}

TEST(StringBuiltins, CopyDeleteInsertAndAccess)
{
    std::string euroWord = std::string("x") + kEuro + "y" + kE9 + "z";
    CheckTexts({
        {"string_copy", {"hello", 0, 2}, "he"}, {"string_copy", {"hello", 10, 2}, ""},
        {"string_copy", {"hello", 2, -1}, ""}, {"string_copy", {"hello", 4, 50}, "lo"},
        {"string_copy", {euroWord, 2, 3}, std::string(kEuro) + "y" + kE9},
        {"string_char_at", {euroWord, 2}, kEuro}, {"string_char_at", {euroWord, -5}, "x"},
        {"string_char_at", {euroWord, 6}, ""},
        {"string_delete", {"abcdef", 3, 2}, "abef"}, {"string_delete", {"abcdef", 3, 0}, "abcdef"},
        {"string_delete", {"abcdef", 0, 2}, "abcdef"}, {"string_delete", {"abcdef", 5, 99}, "abcd"},
        {"string_delete", {euroWord, 2, 2}, std::string("x") + kE9 + "z"},
        {"string_insert", {"XY", "abc", 100}, "abcXY"}, {"string_insert", {"XY", "abc", 0}, "XYabc"},
        {"string_insert", {"XY", "abc", 2}, "aXYbc"}, {"string_insert", {"-", euroWord, 3}, std::string("x") + kEuro + "-y" + kE9 + "z"},
        {"string_set_byte_at", {"abc", 2, 0x41}, "aAc"},
        {"string_repeat", {"ab", 3}, "ababab"}, {"string_repeat", {"ab", 0}, ""}, {"string_repeat", {"ab", -2}, ""},
        {"string_letters", {std::string("a1-B") + kE9 + "c2"}, "aBc"},
        {"string_digits", {std::string("a1-B") + kE9 + "c2"}, "12"},
        {"string_lettersdigits", {std::string("a1-B") + kE9 + "c2"}, "a1Bc2"},
    });
}

TEST(StringBuiltins, ReplaceAndCase)
{
    CheckTexts({
        {"string_replace_all", {"a.b.c", ".", ""}, "abc"}, {"string_replace", {"aaa", "a", "b"}, "baa"},
        {"string_replace_all", {"aaa", "a", "b"}, "bbb"}, {"string_replace_all", {"aaaa", "aa", "a"}, "aa"},
        {"string_replace_all", {"abc", "", "x"}, "abc"}, {"string_replace_all", {"abc", "q", "x"}, "abc"},
        {"string_replace_all", {"a", "a", ""}, ""},
        {"string_replace_all", {std::string(kE9) + "-" + kE9, kE9, kEuro}, std::string(kEuro) + "-" + kEuro},
        {"string_upper", {"Hello, World 1"}, "HELLO, WORLD 1"}, {"string_lower", {"Hello, World 1"}, "hello, world 1"},
    });
}

TEST(StringBuiltins, ConversionsAndCharacters)
{
    Val arr = Val::Array();
    Call("array_set", {arr, 0, 1});
    Call("array_set", {arr, 1, 2});
    Val deep;  // nested as deep as a container text read back nests them
    MakeNestedArray(&deep.v, 100000, 1);
    CheckTexts({
        {"string", {deep}, NestedArrayText(100000, "1")},
        {"string", {3.0}, "3"}, {"string", {3.5}, "3.50"}, {"string", {-0.001}, "-0.00"},
        {"string", {1e20}, "100000000000000000000.00"}, {"string", {-42.0}, "-42"}, {"string", {"text"}, "text"},
        {"string", {Val()}, "undefined"}, {"string", {arr}, "{ { 1,2 },  }"},
        {"string_format", {3.14159, 5, 2}, "   3.14"}, {"string_format", {"kept", 5, 2}, "kept"},
        {"string_format", {-2.5, 2, 0}, "-2"},
        {"string_format", {1, -10, 2}, "1.00    "},  {"string_format", {1, -3, 2}, "1.00"},
        {"string_format", {1, 5, -2}, "  1"},
        {"chr", {0x20AC}, kEuro}, {"chr", {65}, "A"}, {"chr", {0xE9}, kE9}, {"chr", {-191}, "A"},
        {"ansi_char", {200}, "\xC8"},
        {"string_hash_to_newline", {"a#b\\#c"}, "a\r\nb\\#c"}, {"string_hash_to_newline", {12.0}, "12"},
        {"string_hash_to_newline", {""}, ""},
    });
    EXPECT_EQ(Call("string", {std::nan("")}).Text(), "NaN");
    Val nanValue = Val::Raw(Value_Real(std::nan("")));
    char* text = Math_ValueToText(&nanValue.v);
    EXPECT_STREQ(text, "NaN");
    Mem_Free(text);
}

TEST(StringBuiltins, NumberTextMatchesTheRuntimeTextForm)
{
    for (double d : {0.0, -0.0, 1.0, -7.0, 0.125, 2.675, 123456789.5, -1e15, 9.2e18, 1e300, -1e-300, 4.005}) {
        Val v(d);
        char* expected = Math_ValueToText(&v.v);
        EXPECT_EQ(Call("string", {d}).Text(), expected) << d;
        Mem_Free(expected);
    }
}

TEST(StringBuiltins, WrongKindsReportAndReadAsEmpty)
{
    ErrorCapture errors;
    EXPECT_EQ(Call("string_length", {12.0}).Real(), 0.0);
    EXPECT_EQ(errors.Last(), "string_length argument 1 incorrect type (number) expecting a String (VTGS)");
    EXPECT_EQ(Call("string_upper", {Val::Array()}).Text(), "");
    EXPECT_EQ(errors.Last(), "string_upper argument 1 incorrect type (array) expecting a String (VTGS)");
    EXPECT_EQ(Call("ord", {5.0}).Real(), 0.0);
    EXPECT_EQ(Call("string_replace", {Val(), "a", "b"}).Text(), "");
    EXPECT_EQ(errors.Last(), "string_replace argument 1 incorrect type (undefined) expecting a String (VTGS)");
    EXPECT_EQ(errors.Count(), 4u);
    // Numbers may come as text: "x" is not a number and reads as 0.
    EXPECT_EQ(Call("string_copy", {"abc", "x", 2}).Text(), "ab");
}

TEST(StringBuiltins, SetByteOutOfRangeReportsAndCopies)
{
    ErrorCapture errors;
    EXPECT_EQ(Call("string_set_byte_at", {"abc", 4, 65}).Text(), "abc");
    EXPECT_EQ(errors.Last(), "string_set_byte_at : index beyond end of string");
    EXPECT_FALSE(errors.LastFatal());
    EXPECT_EQ(Call("string_set_byte_at", {"abc", 0, 65}).Text(), "abc");
    EXPECT_EQ(errors.Count(), 2u);
}

// Text placed so that its terminator is the last byte before an unreadable
// page: any read past the terminator faults.
class GuardedText {
public:
    explicit GuardedText(const std::string& bytes)
    {
        long page = sysconf(_SC_PAGESIZE);
        size = static_cast<size_t>(page) * 2;
        base = static_cast<char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base + page, static_cast<size_t>(page), PROT_NONE);
        text = base + page - (bytes.size() + 1);
        std::memcpy(text, bytes.c_str(), bytes.size() + 1);
        record = {text, 1000, static_cast<int32_t>(bytes.size())};
        value.v.kind = VALUE_STRING;
        value.v.str = &record;
    }
    ~GuardedText()
    {
        value.v = Value_Undefined();  // the record is not the memory manager's
        munmap(base, size);
    }
    const char* Text() const { return text; }
    const Val& Value() const { return value; }

private:
    char* base;
    size_t size;
    char* text;
    RValueString record;
    Val value;
};

TEST(StringBuiltins, TruncatedSequencesNeverReadPastTheEnd)
{
    const std::string samples[] = {"\xE2", "\xE2\x82", "ab\xC3", "ab\xE2\x82", "\xF0\x9F\x98", "\xC3\xE2"};
    for (const std::string& s : samples) {
        GuardedText g(s);
        // Each lead byte starts a character, cut short by the terminator.
        int length = Utf8_Length(g.Text());
        EXPECT_GE(length, 1);
        EXPECT_LE(length, static_cast<int>(s.size()));
        const char* p = g.Text();
        while (*p != 0) Utf8_ReadChar(&p);
        EXPECT_EQ(p, g.Text() + s.size());
        EXPECT_EQ(Utf8_Find(g.Text(), "zz"), nullptr);
        EXPECT_EQ(Utf8_Pos("\xE2\x82\xAC", g.Text()), -1);
        EXPECT_NE(Utf8_CompareNoCase(g.Text(), "a"), 0);

        Call("string_length", {g.Value()});
        Call("string_copy", {g.Value(), 1, 10});
        Call("string_char_at", {g.Value(), length});
        Call("string_ord_at", {g.Value(), length});
        Call("string_upper", {g.Value()});
        Call("string_delete", {g.Value(), 1, 1});
        Call("string_insert", {"x", g.Value(), 2});
        Call("string_replace_all", {g.Value(), "b", "c"});
        Call("string_count", {"\xE2\x82\xAC", g.Value()});
        Call("string_pos", {g.Value(), "ab"});
        Call("ord", {g.Value()});
    }
}

TEST(Utf8, EncodeDecodeRoundTripAndSizes)
{
    struct Case {
        uint32_t codePoint;
        int size;
    } cases[] = {{0x41, 1}, {0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0x20AC, 3}, {0xFFFF, 3}};
    for (const Case& c : cases) {
        char buffer[4] = {};
        char* cursor = buffer;
        Utf8_WriteChar(&cursor, c.codePoint);
        EXPECT_EQ(cursor - buffer, c.size);
        EXPECT_EQ(Utf8_CharSize(c.codePoint), c.size);
        EXPECT_EQ(Utf8_Decode(buffer), c.codePoint);
    }
    // Only the low 16 bits are encoded.
    char buffer[4] = {};
    char* cursor = buffer;
    Utf8_WriteChar(&cursor, 0x1F600);
    EXPECT_EQ(Utf8_Decode(buffer), 0xF600u);
}

TEST(Utf8, ComparisonsAndSearches)
{
    EXPECT_EQ(Utf8_CompareNoCase("Hello", "hELLO"), 0);
    EXPECT_EQ(Utf8_CompareNoCase("abc", "abd"), 'c' - 'd');
    EXPECT_EQ(Utf8_CompareNoCase("ab", "abc"), -'c');
    EXPECT_EQ(Utf8_CompareNoCase("B", "a"), 'B' - 'a');  // raw code points at the difference
    EXPECT_EQ(Utf8_CompareN("abcx", "abcy", 3), 0);
    EXPECT_EQ(Utf8_CompareN("abcx", "abcy", 4), 'x' - 'y');
    std::string text = std::string("a") + kEuro + "b";
    EXPECT_EQ(Utf8_Find(text.c_str(), "b"), text.c_str() + 4);
    EXPECT_EQ(Utf8_Find(text.c_str(), ""), text.c_str());
    EXPECT_EQ(Utf8_Pos("b", text.c_str()), 2);
    EXPECT_EQ(Utf8_Pos("", text.c_str()), -1);
    EXPECT_EQ(Utf8_Pos("a", nullptr), -1);
    const char* path = "dir\\sub/file.txt";
    EXPECT_EQ(Utf8_FindLastOf(path, '\\', '/'), path + 7);
    EXPECT_EQ(Utf8_FindLastOf("none", '\\', '/'), nullptr);
}

// The results of the string group as an author reads them through typeof:
// every text result is a string, also when it is empty (an index past the
// end, a count of 0, a missing text, a byte index out of range), and the
// counts, positions and codes are numbers on every path.
TEST(StringBuiltins, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    ExpectResultKinds(nullptr, {
        {"string", {1.5}, "string"},
        {"string", {Val()}, "string"},
        {"string", {"a"}, "string"},
        {"string_format", {1.5, 3, 1}, "string"},
        {"string_format", {"ab", 3, 1}, "string"},
        {"chr", {65}, "string"},
        {"chr", {0}, "string"},
        {"ansi_char", {200}, "string"},
        {"ord", {"a"}, "number"},
        {"ord", {""}, "number"},
        {"string_length", {"ab"}, "number"},
        {"string_length", {5}, "number"},
        {"string_byte_length", {"ab"}, "number"},
        {"string_pos", {"b", "abc"}, "number"},
        {"string_pos", {"", "abc"}, "number"},
        {"string_copy", {"abc", 1, 2}, "string"},
        {"string_copy", {"abc", 9, 2}, "string"},
        {"string_char_at", {"abc", 2}, "string"},
        {"string_char_at", {"abc", 9}, "string"},
        {"string_ord_at", {"abc", 2}, "number"},
        {"string_ord_at", {"abc", 9}, "number"},
        {"string_byte_at", {"abc", 1}, "number"},
        {"string_byte_at", {"", 1}, "number"},
        {"string_set_byte_at", {"abc", 1, 65}, "string"},
        {"string_set_byte_at", {"abc", 9, 65}, "string"},
        {"string_delete", {"abc", 1, 1}, "string"},
        {"string_delete", {"abc", 9, 1}, "string"},
        {"string_insert", {"x", "abc", 2}, "string"},
        {"string_lower", {"AB"}, "string"},
        {"string_upper", {Val()}, "string"},
        {"string_repeat", {"ab", 2}, "string"},
        {"string_repeat", {"ab", 0}, "string"},
        {"string_letters", {"a1"}, "string"},
        {"string_digits", {"ab"}, "string"},
        {"string_lettersdigits", {"a-1"}, "string"},
        {"string_replace", {"abc", "b", "x"}, "string"},
        {"string_replace", {"abc", "q", "x"}, "string"},
        {"string_replace_all", {"aaa", "a", ""}, "string"},
        {"string_count", {"a", "aa"}, "number"},
        {"string_count", {"q", ""}, "number"},
        {"string_hash_to_newline", {"a#b"}, "string"},
        {"string_hash_to_newline", {3}, "string"},
    });
}

}  // namespace
