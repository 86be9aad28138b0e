#include <gtest/gtest.h>

#include <string>

#include "engine/base/memory_manager.h"
#include "engine/services/ini_file.h"
#include "tests/services/io_test_support.h"

namespace {

std::string Serialised(IniFile& ini)
{
    char* text = ini.Serialise();
    std::string s = text;
    KW_FREE(text);
    return s;
}

TEST(IniFile, ParsingRules)
{
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;  // null: no such key
    } cases[] = {
        {"\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        {"[s]\nk = \"  in  ner  \"\n", "s", "k", "  in  ner"},  // trailing blanks go, inside quotes too
        {"[s]\nk='quoted' ; comment\n", "s", "k", "quoted"},
        {"[s]\nk=bare value   ; comment\n", "s", "k", "bare value"},
        {"[s]\nk=\n", "s", "k", nullptr},
        {"[s]\nk= ; only a comment\n", "s", "k", nullptr},
        {"k=before\n[s]\n", "s", "k", nullptr},
        {"[s]\nname\nk=v\n", "s", "name\nk", "v"},
        {"[s]\r\nk=v\r\nj=w\r\n", "s", "j", "w"},
        {"[s]\n; comment\nk=v\n", "s", "k", "v"},
        {"[s]\n# comment\nk=v", "s", "k", "v"},
        {"[s]\nk=\"open quote\n", "s", "k", "open quote"},
        {"[s]\nk=a\n[s]\nj=b\n", "s", "k", nullptr},
        {"[s]\nk=a\n[s]\nj=b\n", "s", "j", "b"},
        {"[s]\nk=first\nk=second\n", "s", "k", "second"},
        {"[s]\nk  ;=v\n", "s", "k", "v"},
        {"[s]\n=v\n", "s", "", "v"},
        {"[s]\nk=", "s", "k", ""},
        {"[a b]\nk=v\n", "a b", "k", "v"},
        {"[s]\nk=v\n[broken\nj=w\n", "s", "k", "v"},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.OpenFromString(c.text);
        IniKey* key = ini.FindKey(c.section, c.key);
        if (c.expected) {
            ASSERT_NE(key, nullptr) << c.text;
            EXPECT_STREQ(key->value, c.expected) << c.text;
        } else {
            EXPECT_EQ(key, nullptr) << c.text;
        }
    }
    IniFile ini;
    ini.OpenFromString("[s]\nn=42abc\nx=none\n");
    EXPECT_EQ(ini.ReadInt("s", "n", 7), 42);
    EXPECT_EQ(ini.ReadInt("s", "x", 7), 0);
    EXPECT_EQ(ini.ReadInt("s", "missing", 7), 7);
    EXPECT_STREQ(ini.ReadString("t", "n", "dflt"), "dflt");
}

TEST(IniFile, SerialisingReversesAndQuotes)
{
    IniFile ini;
    ini.OpenFromString("[A]\r\na1=1\r\na2=2\r\n[B]\r\nb=x\r\n");
    EXPECT_EQ(Serialised(ini), "[B]\r\nb=\"x\"\r\n[A]\r\na2=\"2\"\r\na1=\"1\"\r\n");
    EXPECT_EQ(ini.TextSize(), int32_t(Serialised(ini).size()));
    // A value holding a double quote ends there when read back.
    EXPECT_TRUE(ini.WriteString("C", "q", "say \"hi\""));
    EXPECT_FALSE(ini.WriteString("C", nullptr, "x"));
    IniFile back;
    back.OpenFromString(Serialised(ini).c_str());
    EXPECT_STREQ(back.ReadString("C", "q", nullptr), "say");
    // Deleting what is not there leaves the document unchanged.
    EXPECT_FALSE(back.DeleteKey("A", "missing"));
    EXPECT_FALSE(back.DeleteKey("missing", "a1"));
    EXPECT_FALSE(back.DeleteSection("missing"));
    EXPECT_FALSE(back.Modified());
    EXPECT_TRUE(back.DeleteKey("A", "a1"));
    EXPECT_TRUE(back.Modified());
    EXPECT_FALSE(back.DeleteKey("A", "a1"));
    EXPECT_TRUE(back.DeleteSection("B"));
    EXPECT_EQ(back.FindSection("B"), nullptr);
}

TEST(IniFile, JunkAndLongLinesNeverFail)
{
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += char((i * 7919) & 0xFF);
    IniFile a;
    a.OpenFromString(junk.data(), int64_t(junk.size()));
    KW_FREE(a.Serialise());

    std::string longLine = "[s]\nk=" + std::string(1 << 20, 'v') + "\n" + std::string(1 << 20, 'n');
    IniFile b;
    b.OpenFromString(longLine.c_str());
    EXPECT_EQ(std::strlen(b.ReadString("s", "k", "")), size_t(1) << 20);
}

class IniFileDiskTest : public SaveAreaTest {};

TEST_F(IniFileDiskTest, WrittenOnlyWhenChangedAndNamed)
{
    {
        IniFile fromString;
        fromString.OpenFromString("[s]\nk=v\n");
        fromString.WriteString("s", "k", "w");
        KW_FREE(fromString.Serialise());
    }
    EXPECT_EQ(Read(save + "settings.ini"), "<missing>");
    int entries = 0;
    File_FindFirst([](void* n, const char*) { ++*static_cast<int*>(n); }, &entries, (save + "*").c_str(), nullptr,
                   16);
    EXPECT_EQ(entries, 0);

    IniFile file;
    file.Open("settings.ini", true);  // missing: empty, keeps its name
    EXPECT_EQ(file.Sections(), nullptr);
    file.WriteString("Video", "Fullscreen", "1");
    EXPECT_EQ(Read(save + "settings.ini"), "<missing>");
    // The flush command writes at once and leaves the document unchanged.
    EXPECT_TRUE(file.WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_FALSE(file.Modified());
    EXPECT_EQ(Read(save + "settings.ini"), "[Video]\r\nFullscreen=\"1\"\r\n");

    IniFile again;
    again.Open("settings.ini", true);
    EXPECT_STREQ(again.ReadString("Video", "Fullscreen", ""), "1");
}

}  // namespace
