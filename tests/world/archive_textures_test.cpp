// Texture pages: TXTR creates one texture per page and rewrites the page
// number of every TPAG entry with that page's texture id.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "tests/support/test_game.h"

namespace {

struct PageCall {
    std::string image;
    uint32_t maxLength;
    bool flag;
    int mipLevels;
};
std::vector<PageCall> pageCalls;

int CreatePage(const uint8_t* data, uint32_t maxLength, bool flag, int mipLevels)
{
    pageCalls.push_back({data ? std::string(reinterpret_cast<const char*>(data), 4) : "<none>", maxLength, flag,
                         mipLevels});
    return 0x10000 + 40 + int(pageCalls.size());  // the low 16 bits are 41, 42, ...
}

int16_t PageField(uint32_t entryIndex)
{
    uint32_t entry = ArchiveList_At(ArchiveList{Archive_U32(TexturePageList), TexturePageList + 4}, entryIndex);
    int16_t v;
    std::memcpy(&v, ArchiveBase + entry + 20, 2);
    return v;
}

// Writes `offset` as the image offset of the first page record in the TXTR
// chunk of a built archive.
void SetFirstPageImageOffset(std::vector<uint8_t>& bytes, uint32_t offset)
{
    for (uint32_t at = 8; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "TXTR", 4) == 0) {
            uint32_t record;
            std::memcpy(&record, &bytes[at + 12], 4);
            std::memcpy(&bytes[record + 4], &offset, 4);
        }
        at += size + 8;
    }
}

class ArchiveTexturesTest : public testing::Test {
protected:
    void SetUp() override
    {
        pageCalls.clear();
        Archive_SetPageTextureCreator(&CreatePage);
    }
    void TearDown() override
    {
        Archive_SetPageTextureCreator(nullptr);
        TestArchive_Unload();
        MainGameClock = savedClock;  // a game with layers sets the clock's speed
    }
    GameClock savedClock = MainGameClock;
};

TEST_F(ArchiveTexturesTest, PagesBecomeTexturesAndEntriesTheirIds)
{
    ArchiveDescription d = TestArchive_Basic();
    d.texturePages = {{1, 0, {'P', 'N', 'G', '1', 9, 9}}, {0, 0, {'P', 'N', 'G', '2'}}};
    TexturePageEntryDescription e0, e1, bad;
    e0.fields[10] = 1;
    e1.fields[10] = 0;
    bad.fields[10] = 2;
    e0.fields[0] = 17;
    d.texturePageEntries = {e0, e1, bad};
    ConsoleCapture console;
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    ASSERT_EQ(pageCalls.size(), 2u);
    EXPECT_EQ(pageCalls[0].image, "PNG1");
    EXPECT_TRUE(pageCalls[0].flag);
    EXPECT_FALSE(pageCalls[1].flag);
    EXPECT_GT(pageCalls[0].maxLength, 5u);
    ASSERT_EQ(PageTextureCount, 2);
    EXPECT_EQ(PageTextureIds[1], 0x10000 + 42);
    EXPECT_EQ(PageField(0), 42);
    EXPECT_EQ(PageField(1), 41);
    EXPECT_EQ(PageField(2), 2);  // out of range: left alone
    EXPECT_EQ(console.Runner(), "what!!!!\n");
}

TEST_F(ArchiveTexturesTest, WithLayersRecordsCarryTheMipmapCountInEveryFormat)
{
    for (int format : {13, 15}) {
        SCOPED_TRACE(format);
        pageCalls.clear();
        ArchiveDescription d = TestArchive_Basic();
        d.header.major = 2;
        d.header.format = uint8_t(format);
        d.texturePages = {{1, 3, {'P', 'N', 'G', '1'}}};
        ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
        ASSERT_EQ(pageCalls.size(), 1u);
        EXPECT_EQ(pageCalls[0].image, "PNG1");
        EXPECT_EQ(pageCalls[0].mipLevels, 3);
        TestArchive_Unload();
    }
}

TEST_F(ArchiveTexturesTest, APageRecordWithoutAnImageOffsetHandsOverNoImage)
{
    ArchiveDescription d = TestArchive_Basic();
    d.texturePages = {{0, 0, {'P', 'N', 'G', '1'}}};
    std::vector<uint8_t> bytes = ArchiveWriter_Build(d);
    SetFirstPageImageOffset(bytes, 0);
    ASSERT_TRUE(TestArchive_LoadBytes(bytes).walk) << Archive_LastFault();
    ASSERT_EQ(pageCalls.size(), 1u);
    EXPECT_EQ(pageCalls[0].image, "<none>");  // not the archive's first bytes
}

TEST_F(ArchiveTexturesTest, PageImageOutsideTheArchiveIsAFault)
{
    ArchiveDescription d = TestArchive_Basic();
    d.texturePages = {{0, 0, {'P', 'N', 'G', '1'}}};
    std::vector<uint8_t> bytes = ArchiveWriter_Build(d);
    // Point the page record's data offset past the end.
    SetFirstPageImageOffset(bytes, uint32_t(bytes.size()) + 16);
    ConsoleCapture console;
    EXPECT_FALSE(TestArchive_LoadBytes(bytes).walk);
    EXPECT_NE(std::string(Archive_LastFault()).find("image offset"), std::string::npos);
    EXPECT_TRUE(pageCalls.empty());
}

}  // namespace
