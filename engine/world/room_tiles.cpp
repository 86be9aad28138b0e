// The live tiles of a played room (rooms without layers): one array, tiles
// found by id, and tile layers addressed by depth.
#include <cstdint>
#include <cstring>

#include "engine/world/archive.h"
#include "engine/world/room.h"

namespace {

// The tile's box along one axis: lower end inclusive, upper end exclusive;
// a negative scale mirrors the span.
bool SpanContains(float origin, float length, float coordinate)
{
    float a = origin, b = origin + length;
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return lo <= coordinate && coordinate < hi;
}

bool BoxContains(const RoomTile& t, float x, float y)
{
    return SpanContains(t.x, float(t.width) * t.xScale, x) && SpanContains(t.y, float(t.height) * t.yScale, y);
}

}  // namespace

// Mend: a loaded state holds the last tile id issued, and an edited one may
// hold the largest int (so may an archive's header): the id after it
// overflowed, and the next tiles took negative ids. When no id is left above
// the last, no tile is made. The answer is apart from the id: a counter
// loaded below 0 issues -1 like any other id.
bool NewTileId(int32_t* id)
{
    if (TileIdCounter == INT32_MAX) return false;
    *id = ++TileIdCounter;
    return true;
}

int CRoomData::AddTile(const RoomTile& tile)
{
    int32_t id = 0;
    if (!NewTileId(&id)) return -1;
    const int index = AddLoadedTile(tile);
    tiles[index].id = id;
    return index;
}

int CRoomData::AddLoadedTile(const RoomTile& tile)
{
    if (tileCount >= tileCapacity) {
        int32_t capacity = tileCount + 10;
        auto* grown = static_cast<RoomTile*>(KW_ALLOC(sizeof(RoomTile) * size_t(capacity)));
        if (tileCount) std::memcpy(grown, tiles, sizeof(RoomTile) * size_t(tileCount));
        KW_FREE(tiles);
        tiles = grown;
        tileCapacity = capacity;
    }
    tiles[tileCount] = tile;
    lastTileIndex = tileCount;
    return tileCount++;
}

int CRoomData::FindTileIndex(int id)
{
    if (lastTileIndex >= 0 && lastTileIndex < tileCount && tiles[lastTileIndex].id == id) return lastTileIndex;
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].id == id) {
            lastTileIndex = i;
            return i;
        }
    return -1;
}

void CRoomData::DeleteTile(int index)
{
    if (index < 0 || index >= tileCount) return;
    std::memmove(&tiles[index], &tiles[index + 1], sizeof(RoomTile) * size_t(tileCount - index - 1));
    if (--tileCount == 0) {
        KW_FREE(tiles);
        tiles = nullptr;
        tileCapacity = 0;
    }
}

void CRoomData::SortTilesByDepth()
{
    if (tileCount < 2) return;
    bool sorted = true;
    for (int32_t i = 1; i < tileCount && sorted; ++i)
        if (tiles[i].depth > tiles[i - 1].depth) sorted = false;
    if (sorted) return;
    // Insertion sort, deeper tiles first; equal depths keep their order.
    for (int32_t i = 1; i < tileCount; ++i) {
        RoomTile moving = tiles[i];
        int32_t j = i;
        while (j > 0 && tiles[j - 1].depth < moving.depth) {
            tiles[j] = tiles[j - 1];
            --j;
        }
        tiles[j] = moving;
    }
}

void CRoomData::HideTileLayer(float depth)
{
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 0;
}

void CRoomData::ShowTileLayer(float depth)
{
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 1;
}

void CRoomData::ShiftTileLayer(float depth, float dx, float dy)
{
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) {
            tiles[i].x += dx;
            tiles[i].y += dy;
        }
}

void CRoomData::SetTileLayerDepth(float depth, float newDepth)
{
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].depth = newDepth;
}

int CRoomData::FindTileAt(float depth, float x, float y)
{
    int best = -1;
    double bestDistance = 0;
    for (int32_t i = 0; i < tileCount; ++i) {
        const RoomTile& t = tiles[i];
        if (t.depth != depth || !BoxContains(t, x, y)) continue;
        double cx = double(t.x) + double(t.width) * t.xScale / 2.0 - x;
        double cy = double(t.y) + double(t.height) * t.yScale / 2.0 - y;
        double distance = cx * cx + cy * cy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {
template <typename Keep>
void KeepTiles(CRoomData* room, Keep keep)
{
    int32_t n = 0;
    for (int32_t i = 0; i < room->tileCount; ++i)
        if (keep(room->tiles[i])) room->tiles[n++] = room->tiles[i];
    room->tileCount = n;
    if (n == 0) {
        KW_FREE(room->tiles);
        room->tiles = nullptr;
        room->tileCapacity = 0;
    }
}
}  // namespace

void CRoomData::DeleteTileLayer(float depth)
{
    KeepTiles(this, [depth](const RoomTile& t) { return t.depth != depth; });
}

void CRoomData::DeleteTilesAt(float depth, float x, float y)
{
    KeepTiles(this, [=](const RoomTile& t) { return t.depth != depth || !BoxContains(t, x, y); });
}
