// Write, load, compare: a generated game goes through the writer and the
// loader and comes back as it was described.
#include <gtest/gtest.h>

#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/script.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_samples.h"

namespace {

class ArchiveRoundTripTest : public testing::Test {
protected:
    void TearDown() override { TestArchive_Unload(); }
};

void ExpectObject(const ObjectDescription& want, const CObjectDef* got)
{
    SCOPED_TRACE(want.name);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got->name, want.name.c_str());
    EXPECT_EQ(got->sprite, int32_t(want.spriteWord));
    EXPECT_EQ(got->depth, want.depth);
    EXPECT_EQ(got->parentIndex, want.parent);
    EXPECT_EQ(got->mask, want.mask);
    EXPECT_EQ((got->flags & OBJECT_SOLID) != 0, want.solid);
    EXPECT_EQ((got->flags & OBJECT_VISIBLE) != 0, want.visible);
    EXPECT_EQ((got->flags & OBJECT_PERSISTENT) != 0, want.persistent);
    EXPECT_EQ(got->physicsEnabled != 0, want.physicsEnabled);
    EXPECT_EQ(got->shapePointCount, int32_t(want.shapePoints.size()));
    int present = 0;
    for (const CEventRow& row : got->events)
        for (int s = 0; s < row.count; ++s) present += row.events[s] && row.events[s]->IsPresent();
    EXPECT_EQ(present, int(want.events.size()));
    for (const EventDescription& e : want.events) {
        const CEventRow& row = got->events[e.type];
        ASSERT_LT(e.subtype, row.count);
        ASSERT_NE(row.events[e.subtype], nullptr);
        EXPECT_EQ(row.events[e.subtype]->code->index, e.codeIndex) << e.type << ":" << e.subtype;
    }
}

void ExpectRoom(const RoomDescription& want, CRoomData* got)
{
    SCOPED_TRACE(want.name);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got->name, want.name.c_str());
    EXPECT_STREQ(got->caption, want.caption.c_str());
    EXPECT_EQ(got->width, want.width);
    EXPECT_EQ(got->height, want.height);
    EXPECT_EQ(got->speed, want.speed);
    EXPECT_EQ(got->viewsEnabled != 0, (want.flags & 1) != 0);
    EXPECT_EQ(got->physicsWorldEnabled != 0, want.physicsWorld);
    EXPECT_EQ(got->creationCode ? got->creationCode->index : -1, want.creationCode);
    for (size_t i = 0; i < want.backgrounds.size(); ++i) {
        EXPECT_EQ(got->backgrounds[i]->index, want.backgrounds[i].index);
        EXPECT_EQ(got->backgrounds[i]->visible != 0, want.backgrounds[i].visible != 0);
    }
    for (size_t i = 0; i < want.views.size(); ++i) {
        EXPECT_FLOAT_EQ(got->views[i]->viewW, float(want.views[i].viewW));
        EXPECT_EQ(got->views[i]->follow, want.views[i].follow);
    }
    ASSERT_EQ(got->placedInstances ? got->placedInstances->count : 0, int32_t(want.instances.size()));
    for (size_t i = 0; i < want.instances.size(); ++i) {
        const PlacedInstanceRecord* p = got->placedInstances->records[i];
        const PlacedInstanceDescription& w = want.instances[i];
        EXPECT_EQ(p->x, w.x);
        EXPECT_EQ(p->y, w.y);
        EXPECT_EQ(p->objectIndex, w.objectIndex);
        EXPECT_EQ(p->id, w.id);
        EXPECT_FLOAT_EQ(p->rotation, w.rotation);
        CCode* code = CodeTable_Get(p->creationCode);
        EXPECT_EQ(code ? code->index : -1, w.creationCode);
    }
    ASSERT_EQ(got->placedTiles->count, int32_t(want.tiles.size()));
    for (size_t i = 0; i < want.tiles.size(); ++i) {
        EXPECT_EQ(got->placedTiles->records[i]->depth, want.tiles[i].depth);
        EXPECT_EQ(got->placedTiles->records[i]->id, want.tiles[i].id);
    }
}

TEST_F(ArchiveRoundTripTest, GeneratedGameComesBackAsDescribed)
{
    ArchiveDescription d = ArchiveSamples_Game(40, 4, TEST_CODE_COUNT);
    d.objects[7] = std::nullopt;
    d.rooms.insert(d.rooms.begin() + 2, std::nullopt);
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();

    ASSERT_EQ(ObjectCount, int32_t(d.objects.size()));
    for (size_t i = 0; i < d.objects.size(); ++i) {
        if (!d.objects[i]) {
            EXPECT_FALSE(Object_Exists(int(i)));
            continue;
        }
        ExpectObject(*d.objects[i], Object_Get(int(i)));
        CObjectDef* parent = Object_Get(d.objects[i]->parent);
        EXPECT_EQ(Object_Get(int(i))->parent, parent);
    }
    ASSERT_EQ(Room_Count(), int(d.rooms.size()));
    for (size_t i = 0; i < d.rooms.size(); ++i) {
        if (!d.rooms[i]) {
            EXPECT_FALSE(Room_Exists(int(i)));
            continue;
        }
        ExpectRoom(*d.rooms[i], Room_Get(int(i)));
    }
    ASSERT_EQ(Script_Count(), int(d.scripts.size()));
    for (size_t i = 0; i < d.scripts.size(); ++i) {
        EXPECT_STREQ(Script_GetName(int(i)), d.scripts[i]->name.c_str());
        EXPECT_EQ(Script_Get(int(i))->codeIndex, d.scripts[i]->codeIndex);
    }
    ASSERT_EQ(RoomOrderCount, int32_t(d.header.roomOrder.size()));
    for (int i = 0; i < RoomOrderCount; ++i) EXPECT_EQ(RoomOrder[i], d.header.roomOrder[size_t(i)]);
    ASSERT_EQ(GlobalInitCodes.count, d.globalInitCodes.size());
}

TEST_F(ArchiveRoundTripTest, WriterIsDeterministicAndAligned)
{
    ArchiveDescription d = ArchiveSamples_Game(10, 2, TEST_CODE_COUNT);
    std::vector<uint8_t> a = ArchiveWriter_Build(d), b = ArchiveWriter_Build(d);
    EXPECT_EQ(a, b);
    // Every chunk starts on a 4-byte boundary, so records used in place are aligned.
    for (uint32_t at = 8; at < a.size();) {
        EXPECT_EQ(at % 4, 0u);
        at += Archive_U32(&a[at + 4]) + 8;
    }
    for (auto& [name, sample] : ArchiveSamples_All()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(TestArchive_Load(sample).walk) << Archive_LastFault();
    }
}

}  // namespace
