// The life of a room's layers: read once from the room's archive entry into
// the room resource, copied into a played room when it is entered, built at
// room start (instances bound), unbuilt at room end and returned to the pools
// when the room is reset or destroyed.
#include <cmath>
#include <cstring>

#include "engine/assets/background.h"
#include "engine/assets/layers.h"
#include "engine/assets/sprite.h"
#include "engine/base/memory_manager.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"

namespace {

const char* ArchiveName(uint32_t offset)
{
    if (!offset) return nullptr;
    bool ok = true;
    const char* text = Archive_String(offset, &ok);
    return ok ? text : nullptr;
}

void SplitColour(uint32_t colour, uint32_t* blend, float* alpha)
{
    *blend = colour & 0xFFFFFF;
    *alpha = float(colour >> 24) / 255.0f;
}

bool ReadBackground(CRoomData* room, CRoomLayer* layer, ArchiveCursor& c)
{
    auto* element = static_cast<CBackgroundElement*>(Layer_TakeElement(LAYER_ELEMENT_BACKGROUND));
    auto* s = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
    std::memset(s, 0, sizeof *s);
    s->xScale = s->yScale = 1;
    s->visible = c.Word() != 0;
    s->foreground = c.Word() != 0;
    s->spriteIndex = c.Int();
    s->tileH = c.Word() != 0;
    s->tileV = c.Word() != 0;
    bool stretch = c.Word() != 0;
    SplitColour(c.Word(), &s->blend, &s->alpha);
    s->imageIndex = c.Float();
    s->imageSpeed = c.Float();
    s->speedType = c.Int();
    element->settings = s;
    element->name = layer->name;
    if (stretch) {
        if (CSprite* sprite = Sprite_FromIndex(s->spriteIndex)) {
            if (sprite->width > 0) s->xScale = float(room->width) / float(sprite->width);
            if (sprite->height > 0) s->yScale = float(room->height) / float(sprite->height);
        }
    }
    Layer_InsertElement(room, layer, element, false);
    return c.ok;
}

bool ReadInstances(CRoomData* room, CRoomLayer* layer, ArchiveCursor& c)
{
    int32_t count = c.Int();
    for (int32_t i = 0; c.ok && i < count; ++i) {
        int32_t instanceId = c.Int();
        if (!c.ok) break;
        auto* element = static_cast<CInstanceElement*>(Layer_TakeElement(LAYER_ELEMENT_INSTANCE));
        element->instanceId = instanceId;
        element->id = NextLayerElementId++;
        Layer_LinkElement(room, layer, element, false);
    }
    return c.ok;
}

bool ReadAssets(CRoomData* room, CRoomLayer* layer, ArchiveCursor& c)
{
    uint32_t tilesAt = c.Word();
    uint32_t spritesAt = c.Word();
    if (!c.ok) return false;
    ArchiveList list{0, nullptr};
    if (tilesAt) {
        if (!Archive_ReadList(tilesAt, &list)) return false;
        for (uint32_t i = 0; i < list.count; ++i) {
            uint32_t at = ArchiveList_At(list, i);
            if (!at) continue;
            if (!Archive_CheckCopiedRecord(at, sizeof(LegacyTileRecord), "layer tile record")) return false;
            LegacyTileRecord r;
            std::memcpy(&r, ArchiveBase + at, sizeof r);
            auto* tile = static_cast<CTileElement*>(Layer_TakeElement(LAYER_ELEMENT_TILE));
            tile->spriteIndex = r.spriteIndex;
            tile->sourceLeft = r.sourceLeft;
            tile->sourceTop = r.sourceTop;
            tile->width = r.width;
            tile->height = r.height;
            tile->xScale = r.xScale;
            tile->yScale = r.yScale;
            tile->x = float(r.x);
            tile->y = float(r.y);
            SplitColour(r.colour, &tile->blend, &tile->alpha);
            tile->reserved = 0;
            tile->visible = true;
            Layer_InsertElement(room, layer, tile, false);
        }
    }
    if (spritesAt) {
        if (!Archive_ReadList(spritesAt, &list)) return false;
        for (uint32_t i = 0; i < list.count; ++i) {
            uint32_t at = ArchiveList_At(list, i);
            if (!at) continue;
            if (!Archive_CheckCopiedRecord(at, 44, "layer sprite record")) return false;
            ArchiveCursor r(at);
            auto* sprite = static_cast<CSpriteElement*>(Layer_TakeElement(LAYER_ELEMENT_SPRITE));
            sprite->name = ArchiveName(r.Word());
            sprite->spriteIndex = r.Int();
            sprite->x = float(r.Int());
            sprite->y = float(r.Int());
            sprite->xScale = r.Float();
            sprite->yScale = r.Float();
            SplitColour(r.Word(), &sprite->blend, &sprite->alpha);
            sprite->imageSpeed = r.Float();
            sprite->speedType = r.Int();
            sprite->imageIndex = r.Float();
            sprite->angle = r.Float();
            sprite->id = NextLayerElementId++;
            Layer_LinkElement(room, layer, sprite, false);
        }
    }
    return true;
}

bool ReadTilemap(CRoomData* room, CRoomLayer* layer, ArchiveCursor& c)
{
    int32_t tileSet = c.Int();
    int32_t width = c.Int();
    int32_t height = c.Int();
    if (!c.ok) return false;
    if (width < 0 || height < 0 || (height > 0 && width > 0x3FFFFFFF / height))
        return Archive_Fault("layer %d has a tilemap of %d x %d cells", layer->id, width, height);
    uint32_t cellsAt = c.at;
    if (width * height > 0 && !Archive_CheckRecord(cellsAt, uint32_t(width * height) * 4, "tilemap cells"))
        return false;
    auto* map = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
    map->tileSet = tileSet;
    map->width = width;
    map->height = height;
    map->cells = reinterpret_cast<TileWord*>(ArchiveBase + cellsAt);
    map->name = layer->name;
    Layer_InsertElement(room, layer, map, false);
    return true;
}

}  // namespace

bool Layer_LoadRoomLayers(CRoomData* room, const ArchiveList* list)
{
    if (!room || !list) return true;
    Layer_InitPools();
    Layer_RoomList(room);
    for (uint32_t i = 0; i < list->count; ++i) {
        uint32_t at = ArchiveList_At(*list, i);
        if (!at) continue;
        if (!Archive_CheckCopiedRecord(at, 0x24, "layer record")) return false;
        ArchiveCursor c(at);
        CRoomLayer* layer = Layer_TakeLayer();
        layer->name = const_cast<char*>(ArchiveName(c.Word()));
        layer->id = c.Int();
        uint32_t type = c.Word();
        layer->depth = c.Int();
        layer->xOffset = c.Float();
        layer->yOffset = c.Float();
        layer->hSpeed = c.Float();
        layer->vSpeed = c.Float();
        layer->visible = c.Word() != 0;
        bool ok = true;
        switch (type) {
        case 1: ok = ReadBackground(room, layer, c); break;
        case 2: ok = ReadInstances(room, layer, c); break;
        case 3: ok = ReadAssets(room, layer, c); break;
        case 4: ok = ReadTilemap(room, layer, c); break;
        default: break;
        }
        // Its elements are mapped already: the layer joins the room even on a fault.
        Layer_InsertByDepth(room, layer);
        if (layer->id > MaxArchiveLayerId) MaxArchiveLayerId = layer->id;
        if (!ok) return false;
    }
    return true;
}

void Layer_BuildElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element)
{
    if (!room || !layer || !element || element->built) return;
    if (element->kind < 1 || element->kind > 7) return;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        Layer_BuildInstanceElement(room, layer, static_cast<CInstanceElement*>(element));
        return;
    }
    if (element->kind == LAYER_ELEMENT_TILE_BATCH) {
        Layer_BuildTileBatch(room, layer, static_cast<CTileBatchElement*>(element));
        return;
    }
    element->built = true;
}

void Layer_UnbuildElement(CLayerElement* element)
{
    if (!element) return;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        // Only a bound element speaks for its instance: an unbound copy in
        // another room may carry the id of a live instance of this one.
        CInstance* instance = element->built ? InstanceIdMap_Get().Find(ie->instanceId) : nullptr;
        if (instance) {
            instance->onLayer = 0;
            instance->layerId = -1;
        }
        ie->instance = nullptr;
    }
    if (element->kind == LAYER_ELEMENT_TILE_BATCH) TileBlock_ReleaseAll(static_cast<CTileBatchElement*>(element));
    element->built = false;
}

void Layer_BuildRoomStart(CRoomData* room)
{
    if (!LayersMode || !room) return;
    CRoomLayerList* list = Layer_RoomList(room);
    for (CRoomLayer* layer = list->head; layer; layer = layer->next) {
        layer->clock.Reset();
        for (CLayerElement* e = layer->elementsHead; e;) {
            CLayerElement* next = e->next;   // building may drop a stale copy elsewhere
            if (!e->built) Layer_BuildElement(room, layer, e);
            e = next;
        }
    }
    // Every instance of the instance table, bucket by bucket: the order in
    // which dynamic layers are made, and so their ids, follows the table.
    Hash<CInstance>& instances = InstanceIdMap_Get();
    for (int32_t bucket = 0; bucket <= instances.Mask(); ++bucket)
        for (HashNode<CInstance>* node = instances.Bucket(bucket).first; node;) {
            HashNode<CInstance>* next = node->next;
            if (node->value) Layer_AttachInstance(room, node->value);
            node = next;
        }
    if (!LayerScriptInstance) LayerScriptInstance = new CInstance(0, 0, 0, -1, false);
    for (CRoomLayer* layer = list->head; layer; layer = layer->next) Layer_GatherDeactivated(layer);
}

void Layer_UnbuildRoom(CRoomData* room)
{
    if (room && room->layers)
        for (CRoomLayer* layer = room->layers->head; layer; layer = layer->next)
            for (CLayerElement* e = layer->elementsHead; e; e = e->next) Layer_UnbuildElement(e);
    delete LayerScriptInstance;
    LayerScriptInstance = nullptr;
}

void Layer_FreeRoomLayers(CRoomData* room)
{
    if (!room || !room->layers) return;
    CRoomLayerList* list = room->layers;
    while (CRoomLayer* layer = list->head) {
        while (layer->elementsHead) Layer_RemoveElement(room, layer, layer->elementsHead, false);
        list->head = layer->next;
        if (list->head) list->head->previous = nullptr;
        else list->tail = nullptr;
        --list->count;
        layer->next = layer->previous = nullptr;
        Layer_ReturnLayer(layer);
    }
    list->lastElementFound = nullptr;
    list->layerMap.Allocate(list->layerMap.capacity ? list->layerMap.capacity : 128);
}

namespace {

CLayerElement* CopyElement(const CLayerElement* from)
{
    CLayerElement* to = nullptr;
    switch (from->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
        auto* s = static_cast<const CBackgroundElement*>(from);
        if (!s->settings) return nullptr;
        auto* e = static_cast<CBackgroundElement*>(Layer_TakeElement(from->kind));
        e->settings = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
        *e->settings = *s->settings;
        to = e;
        break;
    }
    case LAYER_ELEMENT_INSTANCE: {
        auto* e = static_cast<CInstanceElement*>(Layer_TakeElement(from->kind));
        e->instanceId = static_cast<const CInstanceElement*>(from)->instanceId;
        to = e;
        break;
    }
    case LAYER_ELEMENT_TILE_BATCH: {
        auto* s = static_cast<const CTileBatchElement*>(from);
        if (!s->tiles && !s->blocksHead) return nullptr;
        auto* e = static_cast<CTileBatchElement*>(Layer_TakeElement(from->kind));
        if (s->tiles) {
            int32_t n = s->tiles->count;
            size_t head = sizeof(LegacyTileList) + sizeof(LegacyTileRecord*) * size_t(n);
            auto* block = static_cast<uint8_t*>(KW_ALLOC(head + sizeof(LegacyTileRecord) * size_t(n)));
            auto* list = reinterpret_cast<LegacyTileList*>(block);
            list->count = n;
            list->tiles = reinterpret_cast<LegacyTileRecord**>(block + sizeof(LegacyTileList));
            auto* records = reinterpret_cast<LegacyTileRecord*>(block + head);
            for (int32_t i = 0; i < n; ++i) {
                records[i] = *s->tiles->tiles[i];
                list->tiles[i] = &records[i];
            }
            e->tiles = list;
        }
        if (s->blocksHead) {
            TileBlock_CopyAll(e, s);
            e->built = true;
        }
        // A batch copy keeps its id but neither its name nor its tile count.
        e->id = from->id;
        return e;
    }
    case LAYER_ELEMENT_SPRITE: {
        auto* e = static_cast<CSpriteElement*>(Layer_TakeElement(from->kind));
        auto* s = static_cast<const CSpriteElement*>(from);
        e->spriteIndex = s->spriteIndex;
        e->imageIndex = s->imageIndex;
        e->imageSpeed = s->imageSpeed;
        e->speedType = s->speedType;
        e->xScale = s->xScale;
        e->yScale = s->yScale;
        e->angle = s->angle;
        e->blend = s->blend;
        e->alpha = s->alpha;
        e->x = s->x;
        e->y = s->y;
        to = e;
        break;
    }
    case LAYER_ELEMENT_TILEMAP: {
        auto* e = static_cast<CTilemapElement*>(Layer_TakeElement(from->kind));
        auto* s = static_cast<const CTilemapElement*>(from);
        e->tileSet = s->tileSet;
        e->x = s->x;
        e->y = s->y;
        e->width = s->width;
        e->height = s->height;
        e->animationFrame = s->animationFrame;
        size_t cells = size_t(s->width) * size_t(s->height);
        if (s->cells && cells) {
            e->cells = static_cast<TileWord*>(KW_ALLOC(cells * sizeof(TileWord)));
            std::memcpy(e->cells, s->cells, cells * sizeof(TileWord));
        } else if (s->cells && Archive_ContainsPointer(s->cells)) {
            // An archive map of no cells has none to copy: its copy points at
            // the same (empty) cell words, never written or freed, so that the
            // played room's map is one of no cells as its record is, not one
            // without cells (the built-ins reported it corrupted).
            e->cells = s->cells;
        }
        to = e;
        break;
    }
    case LAYER_ELEMENT_PARTICLES: {
        auto* e = static_cast<CParticleElement*>(Layer_TakeElement(from->kind));
        e->systemId = static_cast<const CParticleElement*>(from)->systemId;
        to = e;
        break;
    }
    case LAYER_ELEMENT_TILE: {
        auto* e = static_cast<CTileElement*>(Layer_TakeElement(from->kind));
        auto* s = static_cast<const CTileElement*>(from);
        e->visible = s->visible;
        e->spriteIndex = s->spriteIndex;
        e->x = s->x;
        e->y = s->y;
        e->width = s->width;
        e->height = s->height;
        e->xScale = s->xScale;
        e->yScale = s->yScale;
        e->reserved = s->reserved;
        e->blend = s->blend;
        e->alpha = s->alpha;
        e->sourceLeft = s->sourceLeft;
        e->sourceTop = s->sourceTop;
        to = e;
        break;
    }
    default: return nullptr;
    }
    to->id = from->id;
    to->name = from->name;
    return to;
}

}  // namespace

void Layer_CopyRoomLayers(CRoomData* target, CRoomData* source)
{
    if (!target || !source) return;
    Layer_FreeRoomLayers(target);
    if (!source->layers) return;
    CRoomLayerList* list = Layer_RoomList(target);
    list->layerMap.Allocate(list->layerMap.capacity);
    list->elementMap.Allocate(list->elementMap.capacity);
    list->instanceElementMap.Allocate(list->instanceElementMap.capacity);
    list->lastElementFound = nullptr;
    for (CRoomLayer* s = source->layers->head; s; s = s->next) {
        CRoomLayer* layer = Layer_TakeLayer();
        layer->id = s->id;
        layer->depth = s->depth;
        layer->xOffset = s->xOffset;
        layer->yOffset = s->yOffset;
        layer->hSpeed = s->hSpeed;
        layer->vSpeed = s->vSpeed;
        layer->visible = s->visible;
        layer->beginScript = s->beginScript;
        layer->endScript = s->endScript;
        layer->shader = s->shader;
        layer->name = !s->name || Archive_ContainsPointer(s->name) ? s->name : KW_COPY_TEXT(s->name);
        for (CLayerElement* e = s->elementsHead; e; e = e->next) {
            CLayerElement* copy = CopyElement(e);
            if (!copy) continue;
            // Names that pointed at the source layer's own name follow the copy's.
            if (copy->name && copy->name == s->name) copy->name = layer->name;
            Layer_LinkElement(target, layer, copy, false);
        }
        Layer_AppendToList(list, layer);
    }
}

namespace {

// The frame advances by the tile set's frames per second over the game's,
// wrapped by its frame count. A set without timing or frames, or a clock
// without a rate, leaves it: the quotient or the remainder would make the
// frame not a number from then on.
void AdvanceTilemapFrame(CTilemapElement* map, double fps)
{
    CBackgroundImage* set = Background_FromIndex(map->tileSet);
    if (!set || fps == 0) return;
    const int64_t frameTime = set->tiles.FrameTime();
    const int32_t frames = set->tiles.framesPerTile;
    if (frameTime == 0 || frames == 0) return;
    double frame = double(map->animationFrame) + (1000000.0 / double(frameTime)) / fps;
    map->animationFrame = float(std::fmod(frame, double(frames)));
}

}  // namespace

void Layer_AnimateRoom(CRoomData* room, double fps)
{
    if (!room || !room->layers) return;
    for (CRoomLayer* layer = room->layers->head; layer; layer = layer->next) {
        layer->xOffset += layer->hSpeed;
        layer->yOffset += layer->vSpeed;
        for (CLayerElement* e = layer->elementsHead; e; e = e->next) {
            float* index = nullptr;
            float speed = 0;
            int32_t type = 0, sprite = -1;
            if (e->kind == LAYER_ELEMENT_SPRITE) {
                auto* s = static_cast<CSpriteElement*>(e);
                index = &s->imageIndex;
                speed = s->imageSpeed;
                type = s->speedType;
                sprite = s->spriteIndex;
            } else if (e->kind == LAYER_ELEMENT_TILEMAP) {
                AdvanceTilemapFrame(static_cast<CTilemapElement*>(e), fps);
                continue;
            } else if (e->kind == LAYER_ELEMENT_INSTANCE) {
                // Deactivated instances trail the list: nothing after them animates.
                CInstance* instance = static_cast<CInstanceElement*>(e)->instance;
                if (instance && instance->deactivated) break;
                continue;
            } else if (e->kind == LAYER_ELEMENT_BACKGROUND && static_cast<CBackgroundElement*>(e)->settings) {
                CLayerBackground* s = static_cast<CBackgroundElement*>(e)->settings;
                index = &s->imageIndex;
                speed = s->imageSpeed;
                type = s->speedType;
                sprite = s->spriteIndex;
            }
            if (!index) continue;
            if (type == 1) *index += speed;
            else if (fps != 0) *index += float(speed / fps);
            // One wrap per step: a speed above the frame count catches up over
            // later steps. A missing sprite has no frames, so nothing wraps.
            CSprite* image = Sprite_FromIndex(sprite);
            float frames = !image ? 0.0f : image->kind == 2 ? 1.0f : float(image->frameCount);
            if (frames <= *index) *index -= frames;
            else if (*index < 0) *index += frames;
        }
    }
}
