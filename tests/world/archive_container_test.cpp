// The archive container and malformed input: every fault is reported with the
// file's name and loading fails, never reading outside the archive.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/world/archive.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/script.h"
#include "tests/support/test_game.h"

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
uint32_t Get32(const std::vector<uint8_t>& b, uint32_t at)
{
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// Offset of a chunk's data in archive bytes.
uint32_t ChunkData(const std::vector<uint8_t>& b, const char* tag)
{
    for (uint32_t at = 8; at + 8 <= b.size(); at += Get32(b, at + 4) + 8)
        if (std::memcmp(&b[at], tag, 4) == 0) return at + 8;
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
}

std::vector<uint8_t> Form(std::initializer_list<uint8_t> body, int32_t lengthDelta = 0)
{
    std::vector<uint8_t> b(8 + body.size());
    std::memcpy(b.data(), "FORM", 4);
    std::copy(body.begin(), body.end(), b.begin() + 8);
    Put32(b, 4, uint32_t(int32_t(body.size()) + lengthDelta));
    return b;
}

class ArchiveContainerTest : public testing::Test {
protected:
    void TearDown() override { TestArchive_Unload(); }
};

TEST_F(ArchiveContainerTest, MalformedContainersAreRejectedWithTheirFault)
{
    std::vector<uint8_t> valid = ArchiveWriter_Build(TestArchive_Basic());
    std::vector<uint8_t> truncated(valid.begin(), valid.begin() + long(valid.size() / 2));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fault;
    } cases[] = {
        {"empty file", {}, "the file is empty"},
        {"shorter than a header", {'F', 'O', 'R'}, "too short"},
        {"not a FORM, its length not its own", {'R', 'I', 'F', 'F', 4, 0, 0, 0}, "does not match the file size"},
        {"FORM length too large", Form({'G', 'E', 'N', '8', 0, 0, 0, 0}, 4), "does not match the file size"},
        {"FORM length too small", Form({'G', 'E', 'N', '8', 0, 0, 0, 0}, -4), "does not match the file size"},
        {"truncated file", truncated, "does not match the file size"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        TestArchiveResult r = TestArchive_LoadBytes(c.bytes);
        EXPECT_FALSE(r.header);
        EXPECT_NE(std::string(Archive_LastFault()).find("test.win: "), std::string::npos) << Archive_LastFault();
        EXPECT_NE(std::string(Archive_LastFault()).find(c.fault), std::string::npos) << Archive_LastFault();
        EXPECT_NE(console.Runner().find(c.fault), std::string::npos);
    }
}

TEST_F(ArchiveContainerTest, AChunkCutByTheArchivesEndHoldsWhatTheArchiveHolds)
{
    // {name, bytes after the archive's last chunk, the chunk's trace line}.
    // The FORM length counts them, so only the chunk's own size runs past the end.
    const struct {
        const char* name;
        std::vector<uint8_t> tail;
        const char* trace;
    } cases[] = {
        {"a chunk claiming more than the archive holds",
         {'G', 'L', 'O', 'B', 0x00, 0x10, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0}, "Process Chunk: GLOB   4096\n"},
        {"a chunk claiming 4 GiB", {'G', 'L', 'O', 'B', 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 7, 0, 0, 0},
         "Process Chunk: GLOB   -1\n"},
        {"a header cut after its tag", {'G', 'L', 'O', 'B'}, "Process Chunk: GLOB   0\n"},
        {"a header cut inside its tag", {'Z', 'Z'}, "Process Chunk: ZZ??   0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = ArchiveWriter_Build(TestArchive_Basic());
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        Put32(bytes, 4, uint32_t(bytes.size() - 8));
        ConsoleCapture console;
        TestArchiveResult r = TestArchive_LoadBytes(bytes);
        EXPECT_TRUE(r.header && r.walk) << Archive_LastFault();
        EXPECT_NE(console.Trace().find(c.trace), std::string::npos) << console.Trace();
        // The chunks before it loaded; a cut chunk's loader read what the archive holds.
        EXPECT_EQ(Object_FindByName("obj_a"), 0);
        if (c.tail.size() > 8) {
            ASSERT_EQ(GlobalInitCodes.count, 1u);
            EXPECT_EQ(Archive_U32(GlobalInitCodes.offsets), 7u);
        }
        TestArchive_Unload();
    }
}

TEST_F(ArchiveContainerTest, FaultsInsideChunksFailTheWalk)
{
    ArchiveDescription d = TestArchive_Basic();
    d.extraChunks.push_back({"DAFL", {'a', 'b', 'c', 'd'}});  // a file that ends in text
    d.texturePages = {{0, 0, {'P', 'N', 'G', '1'}}};
    d.texturePageEntries = {TexturePageEntryDescription{}};
    std::vector<uint8_t> base = ArchiveWriter_Build(d);
    uint32_t objt = ChunkData(base, "OBJT");
    uint32_t room = ChunkData(base, "ROOM");
    uint32_t txtr = ChunkData(base, "TXTR");
    uint32_t tpag = ChunkData(base, "TPAG");
    uint32_t objectEntry = Get32(base, objt + 4);
    uint32_t roomEntry = Get32(base, room + 4);
    uint32_t outside = uint32_t(base.size()) + 100;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> patch;
        const char* fault;
    } cases[] = {
        {"object count beyond the chunk", [&](auto& b) { Put32(b, objt, 0x10000000); }, "OBJT chunk lists 268435456"},
        {"object entry outside", [&](auto& b) { Put32(b, objt + 4, outside); }, "outside the archive"},
        {"object name outside", [&](auto& b) { Put32(b, objectEntry, outside); }, "string offset"},
        {"object name without an end",
         [&](auto& b) { Put32(b, objectEntry, uint32_t(b.size() - 3)); },
         "runs past the end"},
        {"event list outside", [&](auto& b) { Put32(b, objectEntry + 4 * 21, outside); }, "outside the archive"},
        {"too many event-type lists", [&](auto& b) { Put32(b, objectEntry + 4 * 20, 15); }, "15 event-type lists"},
        {"shape points beyond the archive", [&](auto& b) { Put32(b, objectEntry + 4 * 16, 0x20000000); }, "shape points"},
        {"room entry misaligned", [&](auto& b) { Put32(b, room + 4, roomEntry + 2); }, "not aligned"},
        {"room entry outside", [&](auto& b) { Put32(b, room + 4, outside & ~3u); }, "outside the archive"},
        {"nine backgrounds",
         [&](auto& b) { Put32(b, Get32(b, roomEntry + 40), 9); },
         "9 backgrounds"},
        {"view list count beyond the archive", [&](auto& b) { Put32(b, Get32(b, roomEntry + 44), 0x40000000); },
         "more than the archive holds"},
        {"nine views", [&](auto& b) { Put32(b, Get32(b, roomEntry + 44), 9); }, "9 views"},
        {"texture list too short for its count", [&](auto& b) { Put32(b, txtr - 4, 2); },
         "TXTR chunk is too short for its count"},
        {"texture count beyond the chunk", [&](auto& b) { Put32(b, txtr, 0x1000); }, "TXTR chunk lists 4096 entries"},
        {"texture page record outside", [&](auto& b) { Put32(b, txtr + 4, outside); }, "texture page 0: record"},
        {"texture page entry outside", [&](auto& b) { Put32(b, tpag + 4, outside); }, "texture page entry 0"},
        {"room creation code outside the compiled table", [&](auto& b) { Put32(b, roomEntry + 32, 99); },
         "names code 99"},
        {"event code outside the compiled table",
         [&](auto& b) {
             uint32_t createList = Get32(b, objectEntry + 4 * 21);
             uint32_t event = Get32(b, createList + 4);
             uint32_t action = Get32(b, event + 8);
             Put32(b, action + 32, 1000);
         },
         "names code 1000"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = base;
        c.patch(bytes);
        ConsoleCapture console;
        TestArchiveResult r = TestArchive_LoadBytes(bytes);
        EXPECT_TRUE(r.header);
        EXPECT_FALSE(r.walk);
        EXPECT_NE(std::string(Archive_LastFault()).find("test.win: "), std::string::npos) << Archive_LastFault();
        EXPECT_NE(std::string(Archive_LastFault()).find(c.fault), std::string::npos) << Archive_LastFault();
    }
}

TEST_F(ArchiveContainerTest, ParentChainLoopIsAFault)
{
    ArchiveDescription d = TestArchive_Basic();
    ObjectDescription a, b;
    a.name = "loop_a";
    a.parent = 2;
    b.name = "loop_b";
    b.parent = 1;
    d.objects.push_back(a);
    d.objects.push_back(b);
    ConsoleCapture console;
    EXPECT_FALSE(TestArchive_Load(d).walk);
    EXPECT_NE(std::string(Archive_LastFault()).find("parent chain loops"), std::string::npos);
}

TEST_F(ArchiveContainerTest, ShortHeaderAndRoomOrderAreFaults)
{
    ArchiveDescription shortHeader = TestArchive_Basic();
    shortHeader.chunkWriters["GEN8"] = [](ArchiveBuilder& b) { b.Zeros(20); };
    ArchiveDescription longOrder = TestArchive_Basic();
    longOrder.chunkWriters["GEN8"] = [](ArchiveBuilder& b) {
        b.U8(0);
        b.U8(15);
        b.Zeros(126);
        b.U32(1000);  // room order count with nothing behind it
    };
    // Format 15 reads words up to offset 128.
    ArchiveDescription shortForFormat = TestArchive_Basic();
    shortForFormat.chunkWriters["GEN8"] = [](ArchiveBuilder& b) {
        b.U8(0);
        b.U8(15);
        b.Zeros(98);
    };
    // With layers the game speed follows the room order and 40 more bytes.
    ArchiveDescription noSpeed = TestArchive_Basic();
    noSpeed.chunkWriters["GEN8"] = [](ArchiveBuilder& b) {
        b.U8(0);
        b.U8(15);
        b.Zeros(42);
        b.U32(2);  // major version 2: layers
        b.Zeros(80);
        b.U32(0);  // an empty room order, and nothing after it
    };
    ConsoleCapture console;
    EXPECT_FALSE(TestArchive_Load(shortHeader).header);
    EXPECT_NE(std::string(Archive_LastFault()).find("GEN8 chunk is too short"), std::string::npos);
    EXPECT_FALSE(TestArchive_Load(shortForFormat).header);
    EXPECT_NE(std::string(Archive_LastFault()).find("GEN8 chunk is too short for format 15"), std::string::npos)
        << Archive_LastFault();
    const TestArchiveResult speed = TestArchive_Load(noSpeed);
    EXPECT_TRUE(speed.header);
    EXPECT_FALSE(speed.walk);
    EXPECT_NE(std::string(Archive_LastFault()).find("ends before the game speed"), std::string::npos)
        << Archive_LastFault();
    TestArchiveResult r = TestArchive_Load(longOrder);
    EXPECT_TRUE(r.header);
    EXPECT_FALSE(r.walk);
    EXPECT_NE(std::string(Archive_LastFault()).find("room order lists 1000"), std::string::npos);
}

TEST_F(ArchiveContainerTest, UnknownChunkIsReportedAndTheWalkGoesOn)
{
    // {tag, the tag word as the report prints it}; a stored-script-text chunk is no chunk of the walk either.
    const struct {
        const char* tag;
        const char* word;
    } cases[] = {{"ZZZZ", "1515870810"}, {"SCTX", "1481917267"}};
    for (const auto& c : cases) {
        ArchiveDescription d = TestArchive_Basic();
        d.extraChunks.push_back({c.tag, {1, 0, 0, 0, 0, 0, 0, 0}});
        d.extraChunks.push_back({"GLOB", {1, 0, 0, 0, 7, 0, 0, 0}});
        ConsoleCapture console;
        TestArchiveResult r = TestArchive_Load(d);
        EXPECT_TRUE(r.header) << c.tag;
        EXPECT_FALSE(r.walk) << c.tag;
        EXPECT_NE(console.Runner().find(std::string("unknown Chunk ") + c.tag + ":" + c.word + "\n"), std::string::npos)
            << c.tag << ": " << console.Runner();
        EXPECT_NE(console.Trace().find(std::string("Process Chunk: ") + c.tag + "   8\n"), std::string::npos) << c.tag;
        // The chunk after the unknown one was still loaded.
        ASSERT_EQ(GlobalInitCodes.count, 1u) << c.tag;
        EXPECT_EQ(Archive_U32(GlobalInitCodes.offsets), 7u) << c.tag;
        EXPECT_STREQ(Archive_LastFault(), "") << c.tag;
        TestArchive_Unload();
    }
}

TEST_F(ArchiveContainerTest, EmptyUnknownChunkIsTracedButNotActedOn)
{
    ArchiveDescription d = TestArchive_Basic();
    d.extraChunks.push_back({"ZZZZ", {}});
    ConsoleCapture console;
    TestArchiveResult r = TestArchive_Load(d);
    EXPECT_TRUE(r.header && r.walk);
    EXPECT_NE(console.Trace().find("Process Chunk: ZZZZ   0\n"), std::string::npos);
    EXPECT_EQ(console.Runner().find("unknown Chunk"), std::string::npos);
}

TEST_F(ArchiveContainerTest, WalkTracesEveryChunkAndSkipsEmptyOnes)
{
    ConsoleCapture console;
    TestArchiveResult r = TestArchive_Load(TestArchive_Basic());
    EXPECT_TRUE(r.header && r.walk);
    const std::string& trace = console.Trace();
    EXPECT_NE(trace.find("Get Header Information\n"), std::string::npos);
    EXPECT_NE(trace.find("InitKWLFunctions\n"), std::string::npos);
    EXPECT_NE(trace.find("LoadGameData()\ninitialise everything!\n"), std::string::npos);
    size_t last = 0;
    for (const char* tag : ArchiveChunkOrder) {
        size_t at = trace.find(std::string("Process Chunk: ") + tag);
        ASSERT_NE(at, std::string::npos) << tag;
        EXPECT_GT(at, last) << tag;
        last = at;
    }
    EXPECT_NE(trace.find("Process Chunk: CODE   0\n"), std::string::npos);
    EXPECT_FALSE(CodeChunkPresent);  // an empty CODE chunk is never loaded
}

TEST_F(ArchiveContainerTest, RegisteredLoadersGetTheirChunksAndResetsRunBeforeTheWalk)
{
    static std::vector<std::string> events;
    events.clear();
    ArchiveDescription d = TestArchive_Basic();
    d.chunkWriters["SPRT"] = [](ArchiveBuilder& b) { b.U32(0xABCD); };
    d.chunkWriters["FONT"] = [](ArchiveBuilder& b) { b.U32(0x1234); };
    ASSERT_TRUE(Archive_RegisterChunkLoader(
        Archive_Tag("SPRT"),
        [](const uint8_t* data, uint32_t size, uint8_t*) {
            events.push_back("load " + std::to_string(Archive_U32(data)) + " " + std::to_string(size));
            return true;
        },
        [] { events.push_back("reset sprites"); }));
    EXPECT_FALSE(Archive_RegisterChunkLoader(Archive_Tag("OBJT"), nullptr, nullptr));
    EXPECT_FALSE(Archive_RegisterChunkLoader(Archive_Tag("ZZZZ"), nullptr, nullptr));
    EXPECT_TRUE(TestArchive_Load(d).walk);
    Archive_RegisterChunkLoader(Archive_Tag("SPRT"), nullptr, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"reset sprites", "load 43981 4"}));
    // A chunk with no loader is kept for its subsystem.
    uint32_t size = 0;
    const uint8_t* font = Archive_FindChunk(Archive_Tag("FONT"), &size);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(Archive_U32(font), 0x1234u);
    EXPECT_TRUE(Archive_ContainsPointer(font));
    EXPECT_EQ(Archive_FindChunk(Archive_Tag("ZZZZ"), &size), nullptr);
}

TEST_F(ArchiveContainerTest, FailingLoaderStopsTheWalkNamingTheChunk)
{
    ArchiveDescription d = TestArchive_Basic();
    d.chunkWriters["PATH"] = [](ArchiveBuilder& b) { b.U32(1); };
    Archive_RegisterChunkLoader(Archive_Tag("PATH"), [](const uint8_t*, uint32_t, uint8_t*) { return false; }, nullptr);
    ConsoleCapture console;
    EXPECT_FALSE(TestArchive_Load(d).walk);
    Archive_RegisterChunkLoader(Archive_Tag("PATH"), nullptr, nullptr);
    EXPECT_NE(std::string(Archive_LastFault()).find("chunk PATH could not be loaded"), std::string::npos);
    EXPECT_EQ(Script_Count(), 0);  // SCPT comes after PATH and was not reached
}

}  // namespace
