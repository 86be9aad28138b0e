// Buffer save and load groups and posted events, delivered by the game step's
// asynchronous stage to an object's Save-Load (72) and System (75) events.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/services/async_save_load.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/world/game_data.h"
#include "engine/world/step_dispatch.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/run_game_fixture.h"

namespace {

struct Delivered {
    int32_t subtype;
    double id, status, error;
    std::string eventType;
};
std::vector<Delivered> delivered;

double MapReal(CDS_HashMap* map, const char* key)
{
    Held k(Str(key));
    CDS_MapElement* e = map ? map->Find(k.get()) : nullptr;
    return e && Value_Kind(&e->value) == VALUE_REAL ? e->value.real : -999;
}

std::string MapText(CDS_HashMap* map, const char* key)
{
    Held k(Str(key));
    CDS_MapElement* e = map ? map->Find(k.get()) : nullptr;
    const char* text = e ? Value_StringText(&e->value) : nullptr;
    return text ? text : "";
}

Held Call(const char* name, std::initializer_list<RValue> args)
{
    return CallInGroup(Buffer_Manager_Register, name, args);
}

int32_t TextBuffer(const std::string& text, int32_t kind = BUFFER_GROW)
{
    const int32_t id = Buffer_Create(int32_t(text.size()), kind, 1);
    std::memcpy(Buffer_Get(id)->data, text.data(), text.size());
    return id;
}

class AsyncSaveLoadTest : public RunGameFixture<SaveAreaTest> {
protected:
    void SetUp() override
    {
        RunGameFixture<SaveAreaTest>::SetUp();
        SaveAreaTest::SetUp();
        Buffer_FreeAll();
        AsyncSaveLoad_Reset();
        delivered.clear();
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{7, 72, 1}, {7, 75, 1}})},
                                                {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
        ASSERT_TRUE(RunGame::Load(game));
        RunGame::Handlers()[1] = [](CInstance*, CInstance*) {
            CDS_HashMap* map = DsMap_Get(AsyncLoadMap);
            delivered.push_back({map && MapText(map, "event_type").empty() ? 72 : 75, MapReal(map, "id"),
                                 MapReal(map, "status"), MapReal(map, "error"), MapText(map, "event_type")});
        };
        Run_Start();
    }
    void TearDown() override
    {
        Buffer_FreeAll();
        AsyncSaveLoad_Reset();
        SaveAreaTest::TearDown();
        RunGameFixture<SaveAreaTest>::TearDown();
    }
};

TEST_F(AsyncSaveLoadTest, TheGameSavePathRoundTripsThroughARealFile)
{
    // The game's way: INI text in a buffer, saved in the group "saveforls".
    const std::string ini = "[Progress]\r\nTickets=\"120\"\r\n";
    const int32_t out = TextBuffer(ini);
    Call("buffer_async_group_begin", {Str("saveforls")});
    EXPECT_EQ(Call("buffer_save_async", {R(out), Str("lssavefile.sav"), R(0), R(double(ini.size()))}).Real(), -1);
    const double saveId = Call("buffer_async_group_end", {}).Real();
    EXPECT_GE(saveId, 0);
    // The bytes are taken at the call, not when the group runs.
    Buffer_Get(out)->data[1] = 'X';
    EXPECT_EQ(Read(save + "saveforls/lssavefile.sav"), "<missing>");
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, saveId);
    EXPECT_EQ(delivered[0].status, 1);
    EXPECT_EQ(delivered[0].error, 0);
    EXPECT_EQ(Read(save + "saveforls/lssavefile.sav"), ini);
    EXPECT_EQ(AsyncLoadMap, -1);

    const int32_t in = Buffer_Create(1, BUFFER_GROW, 1);
    Call("buffer_async_group_begin", {Str("saveforls")});
    Call("buffer_load_async", {R(in), Str("lssavefile.sav"), R(0), R(-1)});
    const double loadId = Call("buffer_async_group_end", {}).Real();
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].id, loadId);
    EXPECT_EQ(delivered[1].status, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(in)->data), ini.size()), ini);

    // A missing file reports status 0.
    Call("buffer_load_async", {R(in), Str("never-saved.sav"), R(0), R(-1)});
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[2].status, 0);
}

TEST_F(AsyncSaveLoadTest, DefaultGroupsBareNamesAndGrowth)
{
    const int32_t b = TextBuffer("abc");
    const double id = Call("buffer_save_async", {R(b), Str("one.bin"), R(0), R(3)}).Real();
    // A range past the buffer's end takes only what is there.
    const double id2 = Call("buffer_save_async", {R(b), Str("two.bin"), R(1), R(1000)}).Real();
    EXPECT_EQ(id2, id + 1);
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 2u);
    // Requests pushed at the head: the newer one first.
    EXPECT_EQ(delivered[0].id, id2);
    EXPECT_EQ(Read(save + "default/one.bin"), "abc");
    EXPECT_EQ(Read(save + "default/two.bin"), "bc");

    // A file missing from the group folder is found under its bare name; a
    // 100-byte file loaded at 50 grows a 64-byte fixed buffer to 150.
    Write(save + "hundred.bin", std::string(100, 'h'));
    const int32_t fixed = Buffer_Create(64, BUFFER_FIXED, 1);
    Call("buffer_load_async", {R(fixed), Str("hundred.bin"), R(50), R(-1)});
    Run_FrameTick();
    EXPECT_EQ(delivered.back().status, 1);
    EXPECT_EQ(Buffer_Get(fixed)->size, 150);
    EXPECT_EQ(Buffer_Get(fixed)->data[149], 'h');
    EXPECT_EQ(Buffer_Get(fixed)->data[49], 0);
    // None of it, at 30, into an emptied buffer: it grows to 30, used up to there.
    const int32_t empty = Buffer_Create(8, BUFFER_GROW, 1);
    Call("buffer_resize", {R(empty), R(0)});
    Call("buffer_load_async", {R(empty), Str("hundred.bin"), R(30), R(0)});
    Run_FrameTick();
    EXPECT_EQ(delivered.back().status, 1);
    EXPECT_EQ(Buffer_Get(empty)->size, 30);
    EXPECT_EQ(Buffer_Get(empty)->usedSize, 30);
}

TEST_F(AsyncSaveLoadTest, MisuseOfGroupsIsReported)
{
    ErrorCapture errors;
    const int32_t b = TextBuffer("x");
    struct Step {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    };
    std::vector<Step> steps = {
        {"buffer_async_group_end", {}, "no matching buffer_group_begin"},
        {"buffer_async_group_begin", {Str("bad name")}, "Group name should not contain whitespace or slash characters."},
        {"buffer_async_group_begin", {Str("a/b")}, "Group name should not contain whitespace or slash characters."},
        {"buffer_async_group_begin", {Str("ok")}, nullptr},
        {"buffer_async_group_begin", {Str("again")}, "only one buffer group at a time"},
        {"buffer_async_group_end", {}, "no content in group to save"},
        {"buffer_async_group_begin", {Str("mixed")}, nullptr},
        {"buffer_save_async", {R(b), Str("f"), R(0), R(1)}, nullptr},
        {"buffer_load_async", {R(b), Str("f"), R(0), R(1)}, "mixing async save and loads in the same group"},
        {"buffer_save_async", {R(99), Str("f"), R(0), R(1)}, "Illegal Buffer Index"},
    };
    for (Step& s : steps) {
        const size_t before = errors.Count();
        Held r = CallInGroup(Buffer_Manager_Register, s.name, std::move(s.args));
        if (s.message) {
            ASSERT_EQ(errors.Count(), before + 1) << s.name;
            EXPECT_EQ(errors.Last(), s.message);
        } else {
            EXPECT_EQ(errors.Count(), before) << s.name;
        }
    }
    EXPECT_TRUE(errors.All()[0].fatal);
    ConsoleCapture console;
    EXPECT_EQ(Call("buffer_async_group_option", {Str("subtitle"), Str("Saving")}).Real(), 1);
    EXPECT_EQ(Call("buffer_async_group_option", {Str("colour"), R(1)}).Real(), 0);
    EXPECT_EQ(console.text, "unknown option colour passed to F_BUFFER_Async_Group_Option\n");
}

TEST_F(AsyncSaveLoadTest, NamedGroupsSaveTheBytesOfEachCallAndBundlesDoNotMixWithSaves)
{
    const int32_t b = TextBuffer("one");
    Call("buffer_async_group_begin", {Str("saves")});
    EXPECT_EQ(Call("buffer_save_async", {R(b), Str("a.txt"), R(0), R(3)}).Real(), -1);  // inside a group
    std::memcpy(Buffer_Get(b)->data, "two", 3);
    Call("buffer_save_async", {R(b), Str("b.txt"), R(0), R(3)});
    std::memcpy(Buffer_Get(b)->data, "xxx", 3);  // after the calls: not what is saved
    const double id = Call("buffer_async_group_end", {}).Real();
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].status, 1);
    EXPECT_EQ(Read(save + "saves/a.txt"), "one");
    EXPECT_EQ(Read(save + "saves/b.txt"), "two");

    // One file beside the program and one that is not: the group is refused.
    const std::string bundled = "async_bundle_test.bin";
    const std::string beside = std::string(Runner_ProgramDirectory()) + "/" + bundled;
    Write(beside, "b");
    ErrorCapture errors;
    ConsoleCapture console;
    Call("buffer_async_group_begin", {Str("mixed")});
    Call("buffer_load_async", {R(b), Str(bundled.c_str()), R(0), R(-1)});
    Call("buffer_load_async", {R(b), Str("nowhere.bin"), R(0), R(-1)});
    const double refused = Call("buffer_async_group_end", {}).Real();
    std::remove(beside.c_str());
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(errors.Last(), "Do not mix buffer loads from bundle and savedata in one group.");
    EXPECT_EQ(console.text, "LOAD: checking file nowhere.bin\nLOAD: checking file " + bundled +
                                "\nLOAD: numFiles 2, numBundleFiles 1\n");
}

// A save area so deep that its folder `group` is `length` bytes long: folders
// of 200 characters under the test's own folder.
std::string DeepSaveArea(const std::string& root, size_t length, const std::string& group)
{
    std::string prefix = root + "/";
    while (prefix.size() + 201 + group.size() + 32 < length) prefix += std::string(200, 'd') + "/";
    prefix += std::string(length - prefix.size() - group.size() - 1, 'e') + "/";
    Runner_SetSaveAreaPrefix(prefix.c_str());
    return prefix;
}

// A group's save folder is formed in 1024 bytes: one that does not fit is
// refused (with the console's line), never cut, while buffer_save and a
// load group take the whole-file functions' 2048. Through the built-ins, in
// a named group and in the default one.
TEST_F(AsyncSaveLoadTest, TheSaveFolderOfAGroupTakes1023Bytes)
{
    struct Row {
        const char* group;  // null: a save outside a group ("default")
        size_t folderLength;
        bool saved;
    };
    const Row rows[] = {
        {"g", 1023, true},        {"g", 1024, false},       {"g", 1500, false},
        {nullptr, 1023, true},    {nullptr, 1024, false},   {nullptr, 2000, false},
    };
    for (const Row& row : rows) {
        const std::string group = row.group ? row.group : "default";
        SCOPED_TRACE(group + ", a folder of " + std::to_string(row.folderLength) + " bytes");
        const std::string area = DeepSaveArea(root, row.folderLength, group);
        ASSERT_EQ((area + group).size(), row.folderLength);
        delivered.clear();
        ConsoleCapture console;
        const int32_t b = TextBuffer("kept");
        double id;
        if (row.group) {
            Call("buffer_async_group_begin", {Str(row.group)});
            Call("buffer_save_async", {R(b), Str("a.sav"), R(0), R(4)});
            id = Call("buffer_async_group_end", {}).Real();
        } else {
            id = Call("buffer_save_async", {R(b), Str("a.sav"), R(0), R(4)}).Real();
        }
        Run_FrameTick();
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0].id, id);
        EXPECT_EQ(delivered[0].status, row.saved ? 1 : 0);
        EXPECT_EQ(Read(area + group + "/a.sav"), row.saved ? "kept" : "<missing>");
        EXPECT_EQ(console.text.find("Error! not allowing save with filename") != std::string::npos, !row.saved)
            << console.text;

        // buffer_save writes the same path whatever the row.
        const std::string name = group + "/b.sav";
        Call("buffer_save", {R(b), Str(name.c_str())});
        EXPECT_EQ(Read(area + name), "kept");
        // And a load group reads it back from the folder.
        const int32_t in = Buffer_Create(1, BUFFER_GROW, 1);
        delivered.clear();
        Call("buffer_async_group_begin", {Str(group.c_str())});
        Call("buffer_load_async", {R(in), Str("b.sav"), R(0), R(-1)});
        Call("buffer_async_group_end", {});
        Run_FrameTick();
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0].status, 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer_Get(in)->data), 4), "kept");
        Directory_DeleteTree((root + "/" + std::string(200, 'd')).c_str());
        Directory_DeleteTree(area.c_str());
    }
}

TEST_F(AsyncSaveLoadTest, PostedEventsComeInOrderAndFreeTheirBuffer)
{
    const int32_t first = AsyncRequestNextId;
    AsyncEvent_Post(DsMap_CreateFromPairs(2, "event_type", 0.0, "gamepad discovered", "pad_index", 0.0,
                                          static_cast<const char*>(nullptr)),
                    ASYNC_EVENT_SYSTEM);
    const int32_t buffer = Buffer_Create(4, BUFFER_FIXED, 1);
    AsyncEvent_PostWithBuffer(DsMap_CreateFromPairs(1, "event_type", 0.0, "gamepad lost"), buffer,
                              ASYNC_EVENT_SYSTEM);
    // A posted event takes an id like any request.
    EXPECT_EQ(AsyncRequestNextId, first + 2);
    Run_FrameTick();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].eventType, "gamepad discovered");
    EXPECT_EQ(delivered[1].eventType, "gamepad lost");
    EXPECT_EQ(Buffer_Get(buffer), nullptr);
    EXPECT_EQ(AsyncRequestList, nullptr);
}

}  // namespace
