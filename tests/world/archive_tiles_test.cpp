// Live tiles of a played room: ids, depth layers, boxes and sorting.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/world/archive.h"
#include "engine/world/room.h"

namespace {

RoomTile Tile(float x, float y, float depth, int width = 16, int height = 16, float xScale = 1, float yScale = 1)
{
    RoomTile t{};
    t.x = x;
    t.y = y;
    t.depth = depth;
    t.width = width;
    t.height = height;
    t.xScale = xScale;
    t.yScale = yScale;
    t.alpha = 1;
    t.visible = 1;
    return t;
}

class RoomTilesTest : public testing::Test {
protected:
    void SetUp() override { TileIdCounter = 500; }
    void TearDown() override { TileIdCounter = 0; }
    CRoomData room;
};

TEST_F(RoomTilesTest, AddGivesFreshIdsAndFindUsesTheCache)
{
    RoomTile t = Tile(0, 0, 10);
    t.id = 42;  // ignored: ids come from the counter
    EXPECT_EQ(room.AddTile(t), 0);
    EXPECT_EQ(room.AddTile(Tile(0, 0, 10)), 1);
    EXPECT_EQ(room.tileCapacity, 10);
    EXPECT_EQ(room.tiles[0].id, 501);
    EXPECT_EQ(room.tiles[1].id, 502);
    EXPECT_EQ(TileIdCounter, 502);
    EXPECT_EQ(room.FindTileIndex(501), 0);
    EXPECT_EQ(room.lastTileIndex, 0);
    EXPECT_EQ(room.FindTileIndex(42), -1);
    // The largest int is a tile id like the others (no id map holds tile
    // ids); after it none is left and no tile is added.
    TileIdCounter = INT32_MAX - 1;
    EXPECT_EQ(room.AddTile(Tile(0, 0, 10)), 2);
    EXPECT_EQ(room.tiles[2].id, INT32_MAX);
    EXPECT_EQ(room.AddTile(Tile(0, 0, 10)), -1);
    EXPECT_EQ(room.tileCount, 3);
    // A counter below 0 (a loaded one) issues -1 as an id like the others.
    TileIdCounter = -2;
    EXPECT_EQ(room.AddTile(Tile(0, 0, 10)), 3);
    EXPECT_EQ(room.tiles[3].id, -1);
    EXPECT_EQ(room.FindTileIndex(-1), 3);
}

TEST_F(RoomTilesTest, DeletingTheLastTileFreesTheArray)
{
    room.AddTile(Tile(0, 0, 1));
    room.AddTile(Tile(1, 0, 1));
    room.AddTile(Tile(2, 0, 1));
    room.DeleteTile(0);
    ASSERT_EQ(room.tileCount, 2);
    EXPECT_FLOAT_EQ(room.tiles[0].x, 1);  // order kept
    room.DeleteTile(5);
    room.DeleteTile(-1);
    EXPECT_EQ(room.tileCount, 2);
    room.DeleteTile(0);
    room.DeleteTile(0);
    EXPECT_EQ(room.tiles, nullptr);
    EXPECT_EQ(room.tileCapacity, 0);
    room.AddTile(Tile(0, 0, 1));
    EXPECT_EQ(room.tileCapacity, 10);
}

TEST_F(RoomTilesTest, SortPutsDeeperTilesFirstAndKeepsEqualOrder)
{
    room.AddTile(Tile(1, 0, 100));
    room.AddTile(Tile(2, 0, 1000));
    room.AddTile(Tile(3, 0, 100));
    room.SortTilesByDepth();
    EXPECT_FLOAT_EQ(room.tiles[0].depth, 1000);
    EXPECT_FLOAT_EQ(room.tiles[1].x, 1);
    EXPECT_FLOAT_EQ(room.tiles[2].x, 3);
}

TEST_F(RoomTilesTest, LayerOperationsTouchOnlyTheirDepth)
{
    room.AddTile(Tile(0, 0, 5));
    room.AddTile(Tile(0, 0, 6));
    room.HideTileLayer(5);
    EXPECT_FALSE(room.tiles[0].visible);
    EXPECT_TRUE(room.tiles[1].visible);
    room.ShowTileLayer(5);
    EXPECT_TRUE(room.tiles[0].visible);
    room.ShiftTileLayer(6, 3, -4);
    EXPECT_FLOAT_EQ(room.tiles[1].x, 3);
    EXPECT_FLOAT_EQ(room.tiles[1].y, -4);
    EXPECT_FLOAT_EQ(room.tiles[0].x, 0);
    room.SetTileLayerDepth(6, 5);
    room.DeleteTileLayer(5);
    EXPECT_EQ(room.tileCount, 0);
    EXPECT_EQ(room.tiles, nullptr);
}

TEST_F(RoomTilesTest, BoxesIncludeTheLowerEndOnlyAndMirrorWithNegativeScales)
{
    room.AddTile(Tile(0, 0, 1, 16, 16, -1, 1));  // covers x in [-16, 0)
    struct Case {
        float x, y;
        int found;
    } cases[] = {{-16, 0, 0}, {-0.5f, 15.9f, 0}, {0, 0, -1}, {-16.1f, 0, -1}, {-8, 16, -1}};
    for (const Case& c : cases) EXPECT_EQ(room.FindTileAt(1, c.x, c.y), c.found) << c.x << "," << c.y;
    EXPECT_EQ(room.FindTileAt(2, -8, 8), -1);  // another depth
}

TEST_F(RoomTilesTest, FindAtPicksTheNearestCentreThenTheEarlierTile)
{
    room.AddTile(Tile(0, 0, 1, 32, 32));    // centre (16, 16)
    room.AddTile(Tile(8, 8, 1, 16, 16));    // centre (16, 16): equal distance
    room.AddTile(Tile(10, 10, 1, 8, 8));    // centre (14, 14)
    EXPECT_EQ(room.FindTileAt(1, 16, 16), 0);
    EXPECT_EQ(room.FindTileAt(1, 13, 13), 2);
    room.DeleteTilesAt(1, 13, 13);
    EXPECT_EQ(room.tileCount, 0);
}

}  // namespace
