// The game header (GEN8) as the header pass and the walk read it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/error.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "tests/support/test_game.h"

namespace {

class ArchiveHeaderTest : public testing::Test {
protected:
    void TearDown() override
    {
        TestArchive_Unload();
        MainGameClock = savedClock;  // a game with layers sets the clock's speed
    }
    GameClock savedClock = MainGameClock;
};

TEST_F(ArchiveHeaderTest, FieldsOfTheCurrentFormat)
{
    ArchiveDescription d = TestArchive_Basic();
    HeaderDescription& h = d.header;
    h.debugByte = 1;
    h.configName = "Release";
    h.gameName = "Lawnsiege";
    h.displayName = "Lawnsiege!";
    h.gameId = 4242;
    h.lastInstanceId = 100731;
    h.lastTileId = 10000000;
    for (int i = 0; i < 16; ++i) h.guid[i] = uint8_t(i + 1);
    h.windowWidth = 1920;
    h.windowHeight = 1080;
    h.optionFlags = 0x8F3;
    h.activeTargets = 0x1122334455667788ull;
    h.functionClassifications = 0x4;
    h.steamAppId = 555;
    h.debuggerPort = 6502;
    h.roomOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    EXPECT_EQ(HeaderFormat, 15);
    EXPECT_TRUE(NewBytecodeLayout);
    EXPECT_EQ(ArchiveApiLevel, 800);
    EXPECT_FALSE(LayersMode);
    EXPECT_FALSE(ScriptObjectMode);
    EXPECT_FALSE(ExternalCallsDisabled);
    EXPECT_STREQ(ConfigName, "Release");
    EXPECT_STREQ(GameName, "Lawnsiege");
    EXPECT_STREQ(DisplayName, "Lawnsiege!");
    EXPECT_FALSE(Archive_ContainsPointer(GameName));  // copies
    EXPECT_EQ(GameHeader[0], 1);
    EXPECT_EQ(GameId, 4242);
    EXPECT_EQ(NextInstanceId, 100731);
    EXPECT_EQ(TileIdCounter, 10000000);
    uint8_t guid[16];
    std::memcpy(guid, GameGuid, 16);
    EXPECT_EQ(guid[0], 1);
    EXPECT_EQ(guid[15], 16);
    EXPECT_EQ(WindowWidth, 1920);
    EXPECT_EQ(WindowHeight, 1080);
    EXPECT_EQ(GameOptionFlags, 0x8F3u);
    EXPECT_EQ(ActiveTargets, 0x1122334455667788ull);
    EXPECT_EQ(FunctionClassifications, 0x4ull);
    EXPECT_EQ(SteamAppId, 555);
    EXPECT_EQ(DebuggerPort, 6502);
    ASSERT_EQ(RoomOrderCount, 8);
    EXPECT_EQ(RoomOrder[7], 7);
}

TEST_F(ArchiveHeaderTest, AnOlderHeaderKeepsApiLevel700ThroughRegistration)
{
    // The built-ins are registered inside the header pass: what level they see
    // picks their argument lists.
    static int32_t seenLevel;
    Archive_SetBuiltinInit([] { seenLevel = ArchiveApiLevel; });
    struct Case {
        const char* tag;
        int32_t level;
    } cases[] = {{"GEN7", 700}, {"GENL", 700}, {"GEN8", 800}};
    for (const Case& c : cases) {
        seenLevel = 0;
        ArchiveDescription d = TestArchive_Basic();
        d.header.tag = c.tag;
        EXPECT_TRUE(TestArchive_Load(d).walk) << c.tag << ": " << Archive_LastFault();
        EXPECT_EQ(seenLevel, c.level) << c.tag;
        EXPECT_EQ(ArchiveApiLevel, c.level) << c.tag;
    }
    Archive_SetBuiltinInit(nullptr);
}

TEST_F(ArchiveHeaderTest, RoomOrderPositionAndOptionalFieldsFollowTheFormat)
{
    struct Case {
        int format;
        uint32_t orderAt;
        bool display;
        uint64_t classifications;
        int32_t steam;
    } cases[] = {
        {7, 36, false, ~0ull, 0}, {8, 100, false, ~0ull, 0}, {9, 100, false, ~0ull, 0}, {10, 104, true, ~0ull, 0},
        {11, 112, true, ~0ull, 0}, {12, 120, true, 4, 0}, {13, 124, true, 4, 77}, {14, 128, true, 4, 77},
        {15, 128, true, 4, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ArchiveDescription d = TestArchive_Basic();
        d.header.format = uint8_t(c.format);
        d.header.roomOrder = {0};
        d.header.functionClassifications = 4;
        d.header.steamAppId = 77;
        ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
        EXPECT_EQ(Archive_U32(GameHeader + c.orderAt), 1u);
        ASSERT_EQ(RoomOrderCount, 1);
        EXPECT_EQ(RoomOrder[0], 0);
        EXPECT_EQ(DisplayName != nullptr, c.display);
        EXPECT_EQ(FunctionClassifications, c.classifications);
        EXPECT_EQ(SteamAppId, c.steam);
        EXPECT_EQ(NewBytecodeLayout, c.format > 14);
    }
}

TEST_F(ArchiveHeaderTest, OptionFlagsAndWindowSwitch)
{
    struct Case {
        uint32_t flags;
        bool forceWindow;
        uint32_t loaded;
        bool noExternal;
        bool scriptObjects;
    } cases[] = {
        {0x8F3, false, 0x8F3, false, false},
        {0x8F3, true, 0x8F2, false, false},
        {0x1001, false, 0x1001, true, false},
        {0x8000, false, 0x8000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ArchiveDescription d = TestArchive_Basic();
        d.header.optionFlags = c.flags;
        TestArchive_Unload();
        ArchiveForceWindow = c.forceWindow;
        std::vector<uint8_t> bytes = ArchiveWriter_Build(d);
        GameDescriptor = nullptr;
        ArchiveFileName = "test.win";
        ASSERT_TRUE(Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())));
        EXPECT_EQ(GameOptionFlags, c.loaded);
        EXPECT_EQ(ExternalCallsDisabled, c.noExternal);
        EXPECT_EQ(ScriptObjectMode, c.scriptObjects);
        GameOptionFlags = 0;
        ASSERT_TRUE(Archive_LoadChunks(bytes.data(), uint32_t(bytes.size())));
        EXPECT_EQ(GameOptionFlags, c.loaded);  // the walk clears bit 0 again
        Archive_Free();
    }
}

// The games of one process in turn, each ended as the shutdown ends it: the
// flag is each game's own, from the command line, the header and whether it
// was chained; between two games it is the command line's.
TEST_F(ArchiveHeaderTest, ExternalCallsAreDisabledAfreshForEachGame)
{
    struct Game {
        uint32_t flags;
        bool chained;
        bool commandLine;  // "-steam"
        bool noExternal;
    } games[] = {
        {0x8F3, false, false, false}, {0x8F3, true, false, true},  {0x8F3, false, false, false},
        {0x1000, false, false, true}, {0x8F3, false, false, false}, {0x8F3, false, true, true},
        {0x8F3, false, true, true},
    };
    const bool savedChained = ChainedGame;
    for (const Game& g : games) {
        SCOPED_TRACE(testing::Message() << std::hex << g.flags << (g.chained ? " chained" : "")
                                        << (g.commandLine ? " -steam" : ""));
        ArchiveDescription d = TestArchive_Basic();
        d.header.optionFlags = g.flags;
        std::vector<uint8_t> bytes = ArchiveWriter_Build(d);
        ChainedGame = g.chained;
        CommandLineDisablesExternalCalls = g.commandLine;
        GameDescriptor = nullptr;
        ASSERT_TRUE(Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())));
        EXPECT_EQ(ExternalCallsDisabled, g.noExternal);
        Archive_Free();
        EXPECT_EQ(ExternalCallsDisabled, g.commandLine);
    }
    ChainedGame = savedChained;
    CommandLineDisablesExternalCalls = false;
    ExternalCallsDisabled = false;
}

TEST_F(ArchiveHeaderTest, LayersModeReadsTheGameSpeedAfterTheRoomOrder)
{
    ArchiveDescription d = TestArchive_Basic();
    d.header.major = 2;
    d.header.roomOrder = {0, 0, 0};
    d.header.gameSpeed = 75.5f;
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    EXPECT_TRUE(LayersMode);
    EXPECT_FLOAT_EQ(GameSpeed, 75.5f);
    EXPECT_DOUBLE_EQ(MainGameClock.targetFps, 75.5);  // the game clock runs at it
    EXPECT_EQ(RoomOrderCount, 3);
}

TEST_F(ArchiveHeaderTest, HeaderPassNotesCodeStringsAndVariables)
{
    ArchiveDescription d = TestArchive_Basic();
    d.strings = {"alpha", "beta"};
    d.chunkWriters["CODE"] = [](ArchiveBuilder& b) {
        b.U32(2);
        b.U32(0);
        b.U32(0);
    };
    d.chunkWriters["VARI"] = [](ArchiveBuilder& b) { b.Zeros(12); };
    static int variLoads = 0;
    variLoads = 0;
    Archive_RegisterChunkLoader(Archive_Tag("VARI"), [](const uint8_t*, uint32_t size, uint8_t*) {
        variLoads += int(size);
        return true;
    }, nullptr);
    ConsoleCapture console;
    TestArchiveResult r = TestArchive_Load(d);
    Archive_RegisterChunkLoader(Archive_Tag("VARI"), nullptr, nullptr);
    ASSERT_TRUE(r.header && r.walk) << Archive_LastFault();
    EXPECT_TRUE(CodeChunkPresent);
    EXPECT_EQ(CodeEntries.count, 2u);
    EXPECT_EQ(VariWordCount, 3u);
    EXPECT_EQ(variLoads, 12);  // once, by the header pass
    ASSERT_GE(ArchiveStrings.count, 2u);
    // STRG entries point at {length, text}.
    uint32_t first = ArchiveList_At(ArchiveStrings, 0);
    EXPECT_EQ(Archive_U32(ArchiveBase + first), 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(ArchiveBase + first + 4), "alpha");
    EXPECT_NE(console.Trace().find("Code_Load()\n"), std::string::npos);
    EXPECT_NE(console.Trace().find("ID_STRG\n"), std::string::npos);
    EXPECT_NE(console.Trace().find("VARI_Load()\n"), std::string::npos);
}

}  // namespace
