// Tilemap cell addressing and tile batches: a batch packs its legacy tile
// records into fixed 32-slot blocks from a pool, so building and releasing
// one during play allocates nothing.
#include <cmath>
#include <vector>

#include "engine/assets/layers.h"

namespace {

struct BlockPool {
    TileBlock* head = nullptr;
    int32_t growth = 32;
    int32_t made = 0;
    std::vector<TileBlock*> batches;

    void Push(TileBlock* block)
    {
        block->used = 0;
        block->previous = nullptr;
        block->next = head;
        head = block;
    }
    // The first fill keeps the growth count; each refill doubles it after.
    void Fill(bool doubles = true)
    {
        TileBlock* batch = new TileBlock[size_t(growth)];
        batches.push_back(batch);
        for (int32_t i = 0; i < growth; ++i) Push(&batch[i]);
        made += growth;
        if (doubles) growth *= 2;
    }
    TileBlock* Take()
    {
        if (!head) Fill();
        TileBlock* block = head;
        head = block->next;
        block->next = nullptr;
        return block;
    }
    ~BlockPool()
    {
        for (TileBlock* batch : batches) delete[] batch;
    }
};

BlockPool& Blocks()
{
    static BlockPool pool;
    return pool;
}

}  // namespace

int32_t TileBlock_PoolSize() { return Blocks().made; }
int32_t TileBlock_PoolGrowth() { return Blocks().growth; }
void TileBlock_InitPool() { Blocks().Fill(false); }

bool Tilemap_PixelToCell(const CTilemapElement* map, const CRoomLayer* layer, int32_t tileWidth, int32_t tileHeight,
                         float x, float y, int32_t* cellX, int32_t* cellY, bool clamp)
{
    if (!map || !layer || tileWidth <= 0 || tileHeight <= 0) return false;
    float originX = map->x + layer->xOffset;
    float originY = map->y + layer->yOffset;
    float mapWidth = float(map->width * tileWidth);
    float mapHeight = float(map->height * tileHeight);
    float px = x - originX;
    float py = y - originY;
    if (!(px >= 0 && px < mapWidth && py >= 0 && py < mapHeight)) return false;
    float rx = float(1.0 / tileWidth);
    float ry = float(1.0 / tileHeight);
    int32_t cx = int32_t(std::floor(float(px * rx)));
    int32_t cy = int32_t(std::floor(float(py * ry)));
    if (!clamp) {
        *cellX = cx;
        *cellY = cy;
        return true;
    }
    *cellX = cx < 0 ? 0 : (cx >= map->width ? map->width - 1 : cx);
    *cellY = cy < 0 ? 0 : (cy >= map->height ? map->height - 1 : cy);
    return true;
}

void Layer_BuildTileBatch(CRoomData*, CRoomLayer*, CTileBatchElement* element)
{
    if (!element) return;
    int32_t n = element->tiles ? element->tiles->count : 0;
    element->tileCount = n;
    for (int32_t b = 0; b < (n + 31) / 32; ++b) {
        TileBlock* block = Blocks().Take();
        block->previous = element->blocksTail;
        if (element->blocksTail) element->blocksTail->next = block;
        else element->blocksHead = block;
        element->blocksTail = block;
        ++element->blockCount;
    }
    TileBlock* current = element->blocksHead;
    for (int32_t i = 0; i < n && current; ++i) {
        const LegacyTileRecord& r = *element->tiles->tiles[i];
        TileBlockSlot& s = current->slots[i % 32];
        s.x = float(r.x);
        s.y = float(r.y);
        s.spriteIndex = r.spriteIndex;
        s.sourceLeft = r.sourceLeft;
        s.sourceTop = r.sourceTop;
        s.width = r.width;
        s.height = r.height;
        s.depth = float(r.depth);
        s.tileId = r.tileId;
        s.xScale = r.xScale;
        s.yScale = r.yScale;
        s.blend = r.colour & 0xFFFFFF;
        s.alpha = float(double(r.colour >> 24) / 255.0);
        s.visible = 1;
        ++current->used;
        if (i % 32 == 31) current = current->next;
    }
    element->built = true;
}

void TileBlock_ReleaseAll(CTileBatchElement* element)
{
    if (!element) return;
    while (TileBlock* block = element->blocksHead) {
        element->blocksHead = block->next;
        Blocks().Push(block);
    }
    element->blocksTail = nullptr;
    element->blockCount = 0;
}

void TileBlock_CopyAll(CTileBatchElement* to, const CTileBatchElement* from)
{
    if (!to || !from) return;
    for (const TileBlock* source = from->blocksHead; source; source = source->next) {
        TileBlock* block = Blocks().Take();
        for (int32_t i = 0; i < 32; ++i) block->slots[i] = source->slots[i];
        block->used = source->used;
        block->previous = to->blocksTail;
        if (to->blocksTail) to->blocksTail->next = block;
        else to->blocksHead = block;
        to->blocksTail = block;
        ++to->blockCount;
    }
}
