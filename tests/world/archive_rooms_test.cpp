// Rooms written by the archive writer load with their lists; the room tables,
// the room order and room copies behave as the run-time code expects.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/layers.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/views.h"
#include "engine/runner/run_loop.h"
#include "engine/services/game_clock.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/support/test_game.h"
#include "engine/world/game_step.h"

namespace {

class ArchiveRoomsTest : public testing::Test {
protected:
    void TearDown() override
    {
        TestArchive_Unload();
        MainGameClock = savedClock;  // a game with layers sets the clock's speed
    }
    GameClock savedClock = MainGameClock;

    // Rooms: 0 "room0" with every list filled, 1 empty slot, 2 "rm_plain".
    static ArchiveDescription Rooms()
    {
        ArchiveDescription d = TestArchive_Basic();
        RoomDescription& r = *d.rooms[0];
        r.caption = "The lawn";
        r.width = 1920;
        r.height = 1080;
        r.speed = 60;
        r.persistent = true;
        r.colour = 0x123456;
        r.showColour = false;
        r.creationCode = TEST_CODE_ROOM_CC;
        r.flags = 1 | 4;
        r.backgrounds[1] = {1, 1, 4, 10, 20, 0, 1, 2, -3, 0};
        r.views[0] = {1, 8, 16, 800, 600, 1, 2, 1024, 768, 100, 64, 5, 6, 3};
        r.instances = {{10, 20, 0, 100001, TEST_CODE_ROOM_CC, 2.0f, 0.5f, 0x80FF8040u, 45.0f},
                       {30, 40, 0, 100002, -1}};
        r.tiles = {{5, 6, 2, 16, 32, 16, 16, 1000, 10000001, 1.0f, -1.0f, 0x7F0000FFu}};
        r.physicsWorld = true;
        r.gravityX = 9.8f;
        r.gravityY = -2.5f;
        r.pixelsToMetres = 0.05f;
        d.rooms.push_back(std::nullopt);
        RoomDescription plain;
        plain.name = "rm_plain";
        plain.backgrounds.clear();
        plain.views.clear();
        d.rooms.push_back(plain);
        d.header.roomOrder = {2, 0};
        return d;
    }
};

TEST_F(ArchiveRoomsTest, FieldsAndListsRoundTrip)
{
    ASSERT_TRUE(TestArchive_Load(Rooms()).walk) << Archive_LastFault();
    ASSERT_EQ(Room_Count(), 3);
    EXPECT_FALSE(Room_Exists(1));
    EXPECT_STREQ(Room_GetName(1), "<undefined>");
    CRoomData* r = Room_Get(0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "room0");
    EXPECT_STREQ(Room_GetName(0), "room0");
    EXPECT_STREQ(r->caption, "The lawn");
    EXPECT_EQ(r->width, 1920);
    EXPECT_EQ(r->height, 1080);
    EXPECT_EQ(r->speed, 60);
    EXPECT_TRUE(r->persistent);
    EXPECT_EQ(r->colour, 0x123456u);
    EXPECT_FALSE(r->showColour);
    ASSERT_NE(r->creationCode, nullptr);
    EXPECT_STREQ(r->creationCode->name, "kwl_RoomCC_room0_5_Create");
    EXPECT_STREQ(r->creationCodeText, "");
    EXPECT_TRUE(r->viewsEnabled);
    EXPECT_FALSE(r->clearWindow);
    EXPECT_FALSE(r->clearDisplay);  // flags bit 2: do not clear the display
    EXPECT_TRUE(r->physicsWorldEnabled);
    EXPECT_EQ(r->gravityX, 9);      // truncated toward zero
    EXPECT_EQ(r->gravityY, -2);
    EXPECT_FLOAT_EQ(r->pixelsToMetres, 0.05f);

    const RoomBackground* b = r->backgrounds[1];
    EXPECT_TRUE(b->visible && b->foreground && b->tileV);
    EXPECT_FALSE(b->tileH);
    EXPECT_EQ(b->index, 4);
    EXPECT_FLOAT_EQ(b->x, 10);
    EXPECT_FLOAT_EQ(b->speedV, -3);
    EXPECT_EQ(b->blend, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(b->xScale, 1);
    EXPECT_EQ(r->backgrounds[0]->index, -1);

    const RoomView* v = r->views[0];
    EXPECT_TRUE(v->visible);
    EXPECT_FLOAT_EQ(v->viewW, 800);
    EXPECT_EQ(v->portW, 1024);
    EXPECT_EQ(v->borderH, 100);
    EXPECT_EQ(v->speedV, 6);
    EXPECT_EQ(v->follow, 3);
    EXPECT_EQ(v->surfaceId, -1);
    EXPECT_EQ(v->cameraId, -1);  // cameras only with layers

    ASSERT_NE(r->placedInstances, nullptr);
    ASSERT_EQ(r->placedInstances->count, 2);
    const PlacedInstanceRecord* p = r->placedInstances->records[0];
    EXPECT_TRUE(Archive_ContainsPointer(p));  // used in place
    EXPECT_EQ(p->x, 10);
    EXPECT_EQ(p->id, 100001);
    EXPECT_FLOAT_EQ(p->yScale, 0.5f);
    EXPECT_FLOAT_EQ(p->rotation, 45.0f);
    // The creation code word now holds a code-table index.
    CCode* code = CodeTable_Get(p->creationCode);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->index, TEST_CODE_ROOM_CC);
    EXPECT_EQ(CodeTable_Get(r->placedInstances->records[1]->creationCode), nullptr);

    ASSERT_EQ(r->placedTiles->count, 1);
    EXPECT_EQ(r->placedTiles->records[0]->depth, 1000);
    EXPECT_EQ(r->tileCount, 0);  // live tiles exist only in played copies

    CRoomData* plain = Room_Get(2);
    EXPECT_EQ(plain->placedInstances, nullptr);
    EXPECT_EQ(plain->resource->instances, 0u);  // the entry's list word is cleared
    EXPECT_EQ(plain->placedTiles->count, 0);
    EXPECT_TRUE(plain->clearDisplay);
    EXPECT_EQ(Room_FindByName("rm_plain"), 2);
    EXPECT_EQ(Room_FindByName("RM_PLAIN"), -1);
}

TEST_F(ArchiveRoomsTest, RoomOrderNeighbours)
{
    ArchiveDescription d = Rooms();
    d.header.roomOrder = {2, 0, 5};
    ASSERT_TRUE(TestArchive_Load(d).walk);
    EXPECT_EQ(Room_First(), 2);
    EXPECT_EQ(Room_Last(), 5);
    struct Case {
        int room, previous, next;
    } cases[] = {{2, -1, 0}, {0, 2, 5}, {5, 0, -1}, {7, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Room_Previous(c.room), c.previous) << c.room;
        EXPECT_EQ(Room_Next(c.room), c.next) << c.room;
    }
}

TEST_F(ArchiveRoomsTest, PlayedCopyBuildsTilesFromThePlacedList)
{
    ASSERT_TRUE(TestArchive_Load(Rooms()).walk);
    CRoomData played;
    played.AssignFrom(Room_Get(0), true);
    EXPECT_STREQ(played.caption, "The lawn");
    EXPECT_EQ(played.creationCode, Room_Get(0)->creationCode);  // shared
    EXPECT_EQ(played.views[0]->portW, 1024);
    EXPECT_EQ(played.placedInstances, Room_Get(0)->placedInstances);
    ASSERT_EQ(played.tileCount, 1);
    const RoomTile& t = played.tiles[0];
    EXPECT_FLOAT_EQ(t.x, 5);
    EXPECT_FLOAT_EQ(t.depth, 1000);
    EXPECT_EQ(t.id, 10000001);
    EXPECT_FLOAT_EQ(t.yScale, -1);
    EXPECT_EQ(t.blend, 0x0000FFu);
    EXPECT_FLOAT_EQ(t.alpha, 127.0f / 255.0f);
    EXPECT_TRUE(t.visible);
}

TEST_F(ArchiveRoomsTest, EnteringARoomCreatesItsPlacedInstances)
{
    ArchiveDescription d = Rooms();
    d.rooms[0]->instances.push_back({50, 60, -1, 100003});  // no object: nothing is made
    ASSERT_TRUE(TestArchive_Load(d).walk);
    auto* played = new CRoomData();
    played->AssignFrom(Room_Get(0), true);
    EXPECT_EQ(played->activeCount, 2);
    ASSERT_EQ(played->placedInstanceIdCount, 2);
    EXPECT_EQ(played->placedInstanceIds[1], 100002);
    CInstance* a = InstanceIdMap_Get().Find(100001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object_index, 0);
    EXPECT_FLOAT_EQ(a->x, 10);
    EXPECT_FLOAT_EQ(a->y, 20);
    EXPECT_FLOAT_EQ(a->image_xscale, 2.0f);
    EXPECT_FLOAT_EQ(a->image_yscale, 0.5f);
    EXPECT_FLOAT_EQ(a->image_angle, 45.0f);
    EXPECT_EQ(a->image_blend, 0xFF8040u);
    EXPECT_FLOAT_EQ(a->image_alpha, 128.0f / 255.0f);
    ASSERT_NE(a->creationCode, nullptr);
    EXPECT_EQ(a->creationCode->index, TEST_CODE_ROOM_CC);
    EXPECT_EQ(InstanceIdMap_Get().Find(100002)->creationCode, nullptr);
    EXPECT_EQ(Object_FamilyCount(Object_Get(0)), 2);
    EXPECT_TRUE(TestGame_Calls().empty());  // no event runs while the room is built

    // A copy of a played room copies its instances.
    auto* copy = new CRoomData();
    copy->AssignFrom(played, false);
    EXPECT_EQ(copy->activeCount, 2);
    EXPECT_EQ(copy->tileCount, 1);
    EXPECT_EQ(Object_FamilyCount(Object_Get(0)), 4);
    delete played;
    EXPECT_EQ(Object_FamilyCount(Object_Get(0)), 2);
    delete copy;
    EXPECT_EQ(Object_FamilyCount(Object_Get(0)), 0);
    EXPECT_EQ(InstanceIdMap_Get().Find(100001), nullptr);
}

TEST_F(ArchiveRoomsTest, AddDuplicateAndAssign)
{
    ArchiveDescription d = Rooms();
    d.header.lastInstanceId = 100500;
    ASSERT_TRUE(TestArchive_Load(d).walk);
    EXPECT_EQ(Room_Add(), 3);
    EXPECT_STREQ(Room_GetName(3), "__newroom3");
    EXPECT_EQ(RoomOrderCount, 2);  // the order is unchanged
    CRoomData* added = Room_Get(3);
    EXPECT_EQ(added->resource->speed, 30);
    EXPECT_EQ(added->placedInstances->count, 0);

    EXPECT_EQ(Room_Duplicate(1), -1);
    int copy = Room_Duplicate(0);
    ASSERT_EQ(copy, 4);
    CRoomData* duplicate = Room_Get(copy);
    EXPECT_STREQ(Room_GetName(copy), "__newroom4");
    EXPECT_EQ(duplicate->tileCount, 0);  // tiles and instances appear only when it is entered
    ASSERT_EQ(duplicate->placedInstances->count, 2);
    EXPECT_NE(duplicate->placedInstances->records[0], Room_Get(0)->placedInstances->records[0]);  // private copies
    EXPECT_EQ(duplicate->placedInstances->records[0]->id, 100001);

    int id = duplicate->AddPlacedInstance(10.7f, 3.2f, 2);
    EXPECT_EQ(id, 100501);
    EXPECT_EQ(NextInstanceId, 100501);
    ASSERT_EQ(duplicate->placedInstances->count, 3);
    const PlacedInstanceRecord* added3 = duplicate->placedInstances->records[2];
    EXPECT_EQ(added3->x, 10);
    EXPECT_EQ(added3->y, 3);
    EXPECT_EQ(added3->colour, 0xFFFFFFFFu);
    EXPECT_EQ(Room_Get(0)->placedInstances->count, 2);  // the source keeps its list

    EXPECT_FALSE(Room_Assign(1, 0));
    EXPECT_TRUE(Room_Assign(2, 0));
    EXPECT_STREQ(Room_Get(2)->caption, "The lawn");
    EXPECT_STREQ(Room_GetName(2), "rm_plain");
    // The assigned room holds the source's placed lists; its tiles and
    // instances are made from them when it is entered, as for every room of
    // the table (it made them at once, instances living in no played room).
    EXPECT_EQ(Room_Get(2)->placedTiles, Room_Get(0)->placedTiles);
    EXPECT_EQ(Room_Get(2)->placedInstances, Room_Get(0)->placedInstances);
    EXPECT_EQ(Room_Get(2)->tileCount, 0);
    EXPECT_EQ(Room_Get(2)->activeCount, 0);
}

TEST_F(ArchiveRoomsTest, WithLayersEveryRoomAndCopyHasCamerasOfItsOwn)
{
    ArchiveDescription d = Rooms();
    d.header.major = 2;
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    ASSERT_TRUE(LayersMode);
    CRoomData* r = Room_Get(0);
    int32_t id = r->views[0]->cameraId;
    ASSERT_NE(id, -1);
    ViewCamera* camera = CameraRegistry_Find(id);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->viewWidth, 800);
    EXPECT_FLOAT_EQ(camera->borderX, 100);
    EXPECT_EQ(camera->target, 3);
    EXPECT_EQ(Room_Get(2)->views[0]->cameraId, -1);  // a room without views has none

    auto* played = new CRoomData();
    played->AssignFrom(r, false);
    int32_t copyId = played->views[0]->cameraId;
    ASSERT_NE(copyId, -1);
    EXPECT_NE(copyId, id);
    EXPECT_FLOAT_EQ(CameraRegistry_Find(copyId)->viewWidth, 800);
    delete played;  // its cameras go with it, the source's stay
    EXPECT_EQ(CameraRegistry_Find(copyId), nullptr);
    EXPECT_NE(CameraRegistry_Find(id), nullptr);
}

TEST_F(ArchiveRoomsTest, WithLayersPlacedInstancesTakeTheirLayersDepth)
{
    ArchiveDescription d = Rooms();
    d.header.major = 2;
    RoomLayerDescription back, front;
    back.name = "Back";
    back.id = 5;
    back.depth = 100;
    back.instanceIds = {100001};
    front.name = "Front";
    front.id = 6;
    front.depth = -10;
    front.instanceIds = {100002};
    d.rooms[0]->flags |= 2u << 16;  // the layer format
    d.rooms[0]->layers = {back, front};
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    ASSERT_EQ(Object_Get(0)->depth, 0);  // the object's own depth
    auto* played = new CRoomData();
    played->AssignFrom(Room_Get(0), true);
    CInstance* a = InstanceIdMap_Get().Find(100001);
    CInstance* b = InstanceIdMap_Get().Find(100002);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->depth, 100.0f);
    EXPECT_EQ(b->depth, -10.0f);
    EXPECT_EQ(a->layerId, 5);
    EXPECT_EQ(b->layerId, 6);
    EXPECT_TRUE(a->onLayer && b->onLayer);
    // The room list follows the layer depths, smallest first.
    ASSERT_EQ(played->activeHead, b);
    EXPECT_EQ(b->roomNext, a);
    delete played;
}

// The container leaves chunks unaligned, so a layer record and the tile and
// sprite records of an assets layer, read by copy, load at any offset (here
// odd ones, in a chunk after the room's).
TEST_F(ArchiveRoomsTest, WithLayersRecordsReadByCopyLoadAtAnyOffset)
{
    ArchiveDescription d = Rooms();
    d.header.major = 2;
    RoomLayerDescription assets;
    assets.name = "Assets";
    assets.id = 7;
    assets.type = 3;
    assets.depth = 50;
    RoomLayerTileDescription tile;
    tile.x = 48;
    tile.y = 64;
    assets.tiles = {tile};
    RoomLayerSpriteDescription sprite;
    sprite.x = 300;
    sprite.y = 200;
    assets.sprites = {sprite};
    d.rooms[0]->flags |= 2u << 16;  // the layer format
    d.rooms[0]->layers = {assets};
    d.extraChunks.push_back({"DAFL", std::vector<uint8_t>(160, 0)});
    std::vector<uint8_t> b = ArchiveWriter_Build(d);
    auto get = [&](uint32_t at) {
        uint32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    auto put = [&](uint32_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto chunk = [&](const char* tag) {
        for (uint32_t at = 8; at + 8 <= b.size(); at += get(at + 4) + 8)
            if (std::memcmp(&b[at], tag, 4) == 0 && get(at + 4) > 0) return at + 8;
        ADD_FAILURE() << "no chunk " << tag;
        return 0u;
    };
    const uint32_t entry = get(chunk("ROOM") + 4);
    const uint32_t layers = get(entry + 22 * 4), layer = get(layers + 4);
    const uint32_t tiles = get(layer + 36), sprites = get(layer + 40);
    // Each record copied to an odd offset of the spare chunk (the second
    // DAFL, the game's own is empty) and listed there.
    const uint32_t spare = chunk("DAFL");
    const struct {
        uint32_t list, size, to;
    } moves[] = {{layers, 44, spare + 1}, {tiles, 48, spare + 47}, {sprites, 44, spare + 97}};
    for (const auto& m : moves) {
        std::memcpy(&b[m.to], &b[get(m.list + 4)], m.size);
        put(m.list + 4, m.to);
    }
    ConsoleCapture console;
    ASSERT_TRUE(TestArchive_LoadBytes(b).walk) << Archive_LastFault();
    CRoomLayer* loaded = Layer_RoomList(Room_Get(0))->head;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->id, 7);
    EXPECT_EQ(loaded->depth, 50);
    const CTileElement* t = nullptr;
    const CSpriteElement* s = nullptr;
    for (CLayerElement* e = loaded->elementsHead; e; e = e->next) {
        if (e->kind == LAYER_ELEMENT_TILE) t = static_cast<CTileElement*>(e);
        if (e->kind == LAYER_ELEMENT_SPRITE) s = static_cast<CSpriteElement*>(e);
    }
    ASSERT_TRUE(t && s);
    EXPECT_EQ(t->x, 48);
    EXPECT_EQ(t->y, 64);
    EXPECT_EQ(s->x, 300);
    EXPECT_EQ(s->y, 200);
}

TEST_F(ArchiveRoomsTest, WithLayersDeletingARoomCleansUpItsNonPersistentInstances)
{
    ArchiveDescription d = Rooms();
    d.header.major = 2;
    d.objects[0]->events.push_back({EVENT_CLEAN_UP, 0, TEST_CODE_COLLISION});
    ASSERT_TRUE(TestArchive_Load(d).walk) << Archive_LastFault();
    auto* played = new CRoomData();
    played->AssignFrom(Room_Get(0), true);
    CInstance* cleaned = InstanceIdMap_Get().Find(100001);
    InstanceIdMap_Get().Find(100002)->persistent = 1;
    TestGame_Calls().clear();
    delete played;
    ASSERT_EQ(TestGame_Calls().size(), 1u);
    EXPECT_EQ(TestGame_Calls()[0].code, TEST_CODE_COLLISION);
    EXPECT_EQ(TestGame_Calls()[0].self, static_cast<void*>(cleaned));
    EXPECT_EQ(ActiveRoom, nullptr);
}

TEST_F(ArchiveRoomsTest, TablesStartOverAtLoadAndFreeAllForgetsTheRun)
{
    GuiWidth = GuiHeight = 800;
    GuiMaximise = true;
    GuiScaleX = GuiScaleY = 2.0f;
    GuiOffsetX = GuiOffsetY = 5.0;
    ASSERT_TRUE(TestArchive_Load(Rooms()).walk);
    EXPECT_EQ(GuiWidth, -1);
    EXPECT_EQ(GuiHeight, -1);
    EXPECT_FALSE(GuiMaximise);
    EXPECT_FLOAT_EQ(GuiScaleX, 1.0f);
    EXPECT_EQ(GuiOffsetY, GUI_OFFSET_NOT_SET);
    EXPECT_EQ(RoomOrderCount, 2);  // read by the header after the reset

    ActiveRoom = Room_Get(0);
    StepCounter = 7;
    Room_FreeAll();
    EXPECT_EQ(ActiveRoom, nullptr);
    EXPECT_EQ(StepCounter, 0);
    EXPECT_EQ(Room_Count(), 0);
    EXPECT_EQ(RoomOrderCount, 0);
}

TEST_F(ArchiveRoomsTest, PlacedTilesGrowAndClear)
{
    ArchiveDescription d = Rooms();
    d.header.lastTileId = 10000000;
    ASSERT_TRUE(TestArchive_Load(d).walk);
    CRoomData* r = Room_Get(2);
    EXPECT_EQ(r->AddPlacedTile(1, 2, 3, 4, 5, 6.9f, 7.0f, 100, 2, 3, 0x80FFFFFFu), 10000001);
    EXPECT_EQ(r->AddPlacedTile(1, 0, 0, 8, 8, 0, 0, 50, 1, 1, 0xFFFFFFFFu), 10000002);
    ASSERT_EQ(r->placedTiles->count, 2);
    EXPECT_EQ(r->placedTiles->records[0]->x, 6);
    EXPECT_EQ(r->placedTiles->records[0]->height, 5);
    EXPECT_EQ(r->placedTiles->records[1]->depth, 50);
    r->ClearPlacedTiles();
    EXPECT_EQ(r->placedTiles->count, 0);
}

TEST_F(ArchiveRoomsTest, StretchedBackgroundsScaleToTheRoom)
{
    ArchiveDescription d = Rooms();
    d.rooms[0]->backgrounds[0] = {1, 0, 3, 0, 0, 1, 1, 0, 0, 1};
    d.rooms[0]->backgrounds[2] = {1, 0, 9, 0, 0, 1, 1, 0, 0, 1};  // no such background: scale stays 1
    Room_SetBackgroundSizeQuery([](int background, int* w, int* h) {
        if (background != 3) return false;
        *w = 480;
        *h = 540;
        return true;
    });
    bool loaded = TestArchive_Load(d).walk;
    Room_SetBackgroundSizeQuery(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(Room_Get(0)->backgrounds[0]->xScale, 4.0f);
    EXPECT_FLOAT_EQ(Room_Get(0)->backgrounds[0]->yScale, 2.0f);
    EXPECT_FLOAT_EQ(Room_Get(0)->backgrounds[2]->xScale, 1.0f);
}

}  // namespace
