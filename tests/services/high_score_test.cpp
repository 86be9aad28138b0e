// The ten-entry high-score table and its file hiscore.dat.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/high_score.h"
#include "tests/services/io_test_support.h"

namespace {

std::string Word(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    return out;
}

std::string Entry(const std::string& name, int32_t score)
{
    std::string out = Word(uint32_t(name.size())) + name;
    out.append((4 - name.size() % 4) % 4, char(0xF0));
    return out + Word(uint32_t(score));
}

std::string File(const std::string& entries, int32_t sizeDelta = 0)
{
    return "HISC" + Word(uint32_t(8 + entries.size() + size_t(sizeDelta))) + entries;
}

class HighScoreTest : public SaveAreaTest {
protected:
    void SetUp() override
    {
        SaveAreaTest::SetUp();
        HighScore_SetDefaultName("<nobody>");
        HighScore_Init();
    }
    void TearDown() override
    {
        HighScore_Init();
        SaveAreaTest::TearDown();
    }
    std::string Saved() { return Read(save + "hiscore.dat"); }
    // Entries 1..10 as "name:score" (null names as "-").
    static std::string Table()
    {
        std::string out;
        for (int32_t i = 1; i <= HIGHSCORE_ENTRIES; ++i) {
            const char* name = HighScore_GetName(i);
            out += (name ? name : "-") + (":" + std::to_string(HighScore_GetValue(i))) + " ";
        }
        return out;
    }
};

TEST_F(HighScoreTest, DefaultTableIsA168ByteFile)
{
    HighScore_WriteFile((save + "hiscore.dat").c_str());
    std::string entries;
    for (int i = 0; i < 10; ++i) entries += Entry("<nobody>", 0);
    EXPECT_EQ(Saved().size(), 168u);
    EXPECT_EQ(Saved(), File(entries));
    EXPECT_FALSE(HighScore_IsModified());
}

TEST_F(HighScoreTest, EqualScoresGoBelowAndTheTenthDropsOut)
{
    for (int32_t i = 1; i <= 10; ++i) HighScore_Set(i, ("p" + std::to_string(i)).c_str(), 110 - 10 * i);
    EXPECT_FALSE(HighScore_IsModified());
    HighScore_Add("eq3", 80);  // entry 3 holds 80
    EXPECT_EQ(Table(), "p1:100 p2:90 p3:80 eq3:80 p4:70 p5:60 p6:50 p7:40 p8:30 p9:20 ");
    EXPECT_TRUE(HighScore_IsModified());

    // Not better than any entry: nothing changes.
    HighScore_Init();
    for (int32_t i = 1; i <= 10; ++i) HighScore_Set(i, "x", 5);
    HighScore_Add("low", 5);
    EXPECT_EQ(HighScore_GetName(10), std::string("x"));
    EXPECT_FALSE(HighScore_IsModified());

    // Places outside 1..10 are ignored.
    HighScore_Set(0, "no", 1);
    HighScore_Set(11, "no", 1);
    EXPECT_EQ(HighScore_GetValue(0), 0);
    EXPECT_EQ(HighScore_GetName(11), nullptr);
}

TEST_F(HighScoreTest, SavedAtExitOnlyWhenChangedAndReadBackEqual)
{
    HighScore_Clear();
    HighScore_SaveAtExit();
    EXPECT_EQ(Saved(), "<missing>");

    HighScore_Add("Ann", 300);      // a 3-byte name: one padding byte
    HighScore_Add("Bobby", 200);    // 5 bytes: three
    HighScore_Add("Carolina", 100); // 8 bytes: none
    HighScore_SaveAtExit();
    std::string entries = Entry("Ann", 300) + Entry("Bobby", 200) + Entry("Carolina", 100);
    for (int i = 0; i < 7; ++i) entries += Entry("<nobody>", 0);
    EXPECT_EQ(Saved(), File(entries));
    EXPECT_FALSE(HighScore_IsModified());

    const std::string before = Table();
    HighScore_Init();
    HighScore_Load();
    EXPECT_EQ(Table(), before);
}

TEST_F(HighScoreTest, DamagedFilesKeepTheDefaultsOrTheWholeEntriesBeforeTheDamage)
{
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += Entry("n" + std::to_string(i), 100 - i);
    std::string bigName = Entry("a", 9) + Entry("b", 8) + Entry("c", 7) + Word(300) + std::string(300, 'x') + Word(6);
    const std::string defaults = Table();
    struct Case {
        const char* what;
        std::string bytes;
        std::string table;
    };
    const Case cases[] = {
        {"size field beyond the file", File(ten, 1), defaults},
        {"foreign tag", "HISZ" + File(ten).substr(4), defaults},
        {"shorter than the header", "HIS", defaults},
        {"empty", "", defaults},
        {"name length above 256", File(bigName),
         "a:9 b:8 c:7 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 "},
        {"cut inside entry 2", File(Entry("a", 9) + Entry("bbbbbb", 8).substr(0, 7)),
         "a:9 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 <nobody>:0 "},
        {"size field smaller than the file", File(ten, -4),
         "n1:99 n2:98 n3:97 n4:96 n5:95 n6:94 n7:93 n8:92 n9:91 n10:90 "},
    };
    for (const Case& c : cases) {
        HighScore_Init();
        Write(save + "hiscore.dat", c.bytes);
        HighScore_Load();
        EXPECT_EQ(Table(), c.table) << c.what;
        EXPECT_FALSE(HighScore_IsModified()) << c.what;
    }
}

TEST_F(HighScoreTest, AnEntryWithoutANameLoadsNullAndSavesScoreZero)
{
    std::string entries = Entry("", 55);
    for (int i = 0; i < 9; ++i) entries += Entry("z", 1);
    Write(save + "hiscore.dat", File(entries));
    HighScore_Load();
    EXPECT_EQ(HighScore_GetName(1), nullptr);
    EXPECT_EQ(HighScore_GetValue(1), 55);
    HighScore_WriteFile((save + "hiscore.dat").c_str());
    EXPECT_EQ(Saved().substr(8, 8), Word(0) + Word(0));
}

}  // namespace
