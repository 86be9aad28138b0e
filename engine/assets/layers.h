// Room layers: layers of a room sorted by depth, the elements they hold
// (backgrounds, instances, tile batches, sprites, tilemaps, particle systems,
// tiles), the pools both come from, the id maps that find them, and their
// life in a room (loading, copying, building at room start, teardown).
#pragma once

#include <cstdint>

#include "engine/services/game_clock.h"

struct CInstance;
class CRoomData;
struct ArchiveList;

// The largest id an id map holds: the largest int hashes to 0, an empty
// slot. Layer and instance ids are issued up to it.
constexpr int32_t ID_MAP_LARGEST_ID = INT32_MAX - 1;

// Id -> pointer, open addressing with robin-hood displacement.
struct CIdMap {
    struct Slot {
        int32_t key;
        void* value;
        uint32_t hash;   // 0: empty
    };
    int32_t capacity = 0;
    int32_t count = 0;
    uint32_t mask = 0;
    int32_t growThreshold = 0;
    Slot* slots = nullptr;

    CIdMap() = default;
    CIdMap(const CIdMap&) = delete;
    CIdMap& operator=(const CIdMap&) = delete;
    ~CIdMap() { Release(); }

    void Allocate(int32_t newCapacity);
    void Release();
    int32_t Find(int32_t id) const;   // slot index, -1 absent
    void* Get(int32_t id) const;      // null when absent
    void Insert(int32_t id, void* value);
    void Remove(int32_t id);
    void Grow();
};

enum LayerElementKind : int32_t {
    LAYER_ELEMENT_BACKGROUND = 1,
    LAYER_ELEMENT_INSTANCE = 2,
    LAYER_ELEMENT_TILE_BATCH = 3,
    LAYER_ELEMENT_SPRITE = 4,
    LAYER_ELEMENT_TILEMAP = 5,
    LAYER_ELEMENT_PARTICLES = 6,
    LAYER_ELEMENT_TILE = 7,
};

struct CRoomLayer;

struct CLayerElement {
    int32_t kind;
    int32_t id = -1;
    bool built = false;
    const char* name = nullptr;   // not owned
    CRoomLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* previous = nullptr;
    // The pass of the last layer draw walk that drew it (0: none).
    uint64_t walkMark = 0;

    explicit CLayerElement(int32_t k) : kind(k) {}
    virtual ~CLayerElement() = default;
    // Back to the defaults a pool hands out.
    virtual void Reset();
};

struct CLayerBackground {
    bool visible;
    bool foreground;
    int32_t spriteIndex;
    bool tileH;
    bool tileV;
    float xScale;
    float yScale;
    uint32_t blend;
    float alpha;
    float imageIndex;
    float imageSpeed;
    int32_t speedType;
};

struct CBackgroundElement : CLayerElement {
    CLayerBackground* settings = nullptr;   // owned
    CBackgroundElement() : CLayerElement(LAYER_ELEMENT_BACKGROUND) {}
    void Reset() override;
};

struct CInstanceElement : CLayerElement {
    int32_t instanceId = -1;
    CInstance* instance = nullptr;
    CInstanceElement() : CLayerElement(LAYER_ELEMENT_INSTANCE) {}
    void Reset() override;
};

// A legacy tile record as the archive stores it (48 bytes).
struct LegacyTileRecord {
    int32_t x, y, spriteIndex, sourceLeft, sourceTop, width, height, depth, tileId;
    float xScale, yScale;
    uint32_t colour;
};
static_assert(sizeof(LegacyTileRecord) == 48);

struct LegacyTileList {
    int32_t count;
    LegacyTileRecord** tiles;
};

struct TileBlockSlot {
    float x, y;
    int32_t spriteIndex;
    int32_t sourceLeft, sourceTop, width, height;
    float depth;
    int32_t tileId;
    float xScale, yScale;
    uint32_t blend;   // 24 bits
    float alpha;
    uint8_t visible;
};

// Storage of a built tile batch: fixed blocks of 32 slots from a pool.
struct TileBlock {
    TileBlockSlot slots[32];
    int32_t used = 0;
    TileBlock* next = nullptr;
    TileBlock* previous = nullptr;
};

struct CTileBatchElement : CLayerElement {
    LegacyTileList* tiles = nullptr;   // owned (one allocation: header, pointers, records)
    int32_t tileCount = 0;
    TileBlock* blocksHead = nullptr;
    TileBlock* blocksTail = nullptr;
    int32_t blockCount = 0;
    CTileBatchElement() : CLayerElement(LAYER_ELEMENT_TILE_BATCH) {}
    void Reset() override;
};

struct CSpriteElement : CLayerElement {
    int32_t spriteIndex = -1;
    float imageIndex = 0;
    float imageSpeed = 1;
    int32_t speedType = 0;   // 0 frames per second, 1 frames per step
    float xScale = 1, yScale = 1;
    float angle = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    float x = 0, y = 0;
    CSpriteElement() : CLayerElement(LAYER_ELEMENT_SPRITE) {}
    void Reset() override;
};

using TileWord = uint32_t;

struct CTilemapElement : CLayerElement {
    int32_t tileSet = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float animationFrame = 0;
    TileWord* cells = nullptr;   // owned unless it lies in the archive
    uint32_t mask = 0x7FFFFFFF;
    CTilemapElement() : CLayerElement(LAYER_ELEMENT_TILEMAP) {}
    void Reset() override;
};

struct CParticleElement : CLayerElement {
    int32_t systemId = -1;
    CParticleElement() : CLayerElement(LAYER_ELEMENT_PARTICLES) {}
    void Reset() override;
};

struct CTileElement : CLayerElement {
    bool visible = true;   // every creator sets it
    int32_t spriteIndex = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float xScale = 1, yScale = 1;
    float reserved = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    int32_t sourceLeft = 0, sourceTop = 0;
    CTileElement() : CLayerElement(LAYER_ELEMENT_TILE) {}
    void Reset() override;
};

struct CRoomLayer {
    int32_t id = -1;
    int32_t depth = 0;
    float xOffset = 0, yOffset = 0;
    float hSpeed = 0, vSpeed = 0;
    bool visible = true;
    bool dynamic = false;
    char* name = nullptr;   // owned unless it lies in the archive
    int32_t beginScript = -1;
    int32_t endScript = -1;
    int32_t shader = -1;
    GameClock clock{};
    CLayerElement* elementsHead = nullptr;
    CLayerElement* elementsTail = nullptr;
    int32_t elementCount = 0;
    // Grows at every link or unlink of one of its elements: a walk that runs
    // events between them sees by it whether the list moved under it.
    uint64_t elementChanges = 0;
    // The pass of the last layer draw walk that began it (0: none).
    uint64_t walkMark = 0;
    CRoomLayer* next = nullptr;
    CRoomLayer* previous = nullptr;
};

// A room's layers in ascending depth, with the room's three id maps and the
// one-entry cache of the last element found.
struct CRoomLayerList {
    CRoomLayer* head = nullptr;
    CRoomLayer* tail = nullptr;
    int32_t count = 0;
    // Grows at every link or unlink of one of its layers (see elementChanges).
    uint64_t layerChanges = 0;
    CIdMap layerMap;
    CIdMap elementMap;
    CIdMap instanceElementMap;
    CLayerElement* lastElementFound = nullptr;
    CRoomLayerList();
};

extern int32_t LayerTargetRoomIndex;
extern uint32_t GlobalTileMask;
extern bool ForceLayerDrawDepth;
extern int32_t ForcedLayerDrawDepth;
extern int32_t NextLayerElementId;
extern int32_t MaxArchiveLayerId;
extern int32_t LastNewLayerId;
extern bool LayerPoolsReady;
extern CInstance* LayerScriptInstance;

// ---- Pools -----------------------------------------------------------------------
void Layer_InitPools();
CRoomLayer* Layer_TakeLayer();
void Layer_ReturnLayer(CRoomLayer* layer);
// A fresh element of a kind (1..7), null for another kind.
CLayerElement* Layer_TakeElement(int32_t kind);
CParticleElement* Layer_NewParticleElement();
// Resets an element that lies on no layer and puts it back in its pool.
void Layer_ReturnElement(CLayerElement* element);
// Objects a pool has made so far (free or handed out), and its next growth count.
int32_t Layer_PoolSize(int32_t kind);   // kind 0: the layer pool
// Objects a pool holds free (all it has made once every room is freed).
int32_t Layer_PoolFree(int32_t kind);
int32_t Layer_PoolGrowth(int32_t kind);

// ---- Room state ------------------------------------------------------------------
// The room's layer list, made on first use (null room: null).
CRoomLayerList* Layer_RoomList(CRoomData* room);
// Frees the room's layers and the list itself (the room is going away).
void Layer_ReleaseRoom(CRoomData* room);

// ---- Look-up ------------------------------------------------------------------------
CRoomLayer* Layer_FindById(CRoomData* room, int32_t id);
CRoomLayer* Layer_FindByName(CRoomData* room, const char* name);
CRoomLayer* Layer_FindAtDepth(CRoomData* room, int32_t depth, bool dynamicOnly);
bool Layer_IsDynamic(const CRoomLayer* layer);

// ---- Layers --------------------------------------------------------------------------
CRoomLayer* Layer_CreateNamed(CRoomData* room, int32_t depth, const char* name);
CRoomLayer* Layer_CreateDynamic(CRoomData* room, int32_t depth);
void Layer_InsertByDepth(CRoomData* room, CRoomLayer* layer);
// Puts the layer last in the list and in its id map, whatever its depth (a
// copied room keeps its source's order).
void Layer_AppendToList(CRoomLayerList* list, CRoomLayer* layer);
void Layer_SetDepth(CRoomData* room, CRoomLayer* layer, int32_t depth, bool merge);
void Layer_Destroy(CRoomData* room, int32_t layerId);
// Destroys the instances of the layer's instance elements as they are when
// called, with their Destroy and Clean Up events, and removes their elements.
void Layer_DestroyInstancesOn(CRoomData* room, CRoomLayer* layer);

// ---- Elements ------------------------------------------------------------------------
void Layer_LinkElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element, bool atTail);
int32_t Layer_InsertElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element, bool build);
int32_t Layer_InsertElementAtDepth(CRoomData* room, int32_t depth, CLayerElement* element, bool build,
                                   bool dynamicLayer);
CLayerElement* Layer_FindElement(CRoomData* room, int32_t id, CRoomLayer** outLayer);
CLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int32_t id);
CLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name);
void Layer_RemoveElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element, bool destroyInstance);
void Layer_DetachElementById(CRoomData* room, int32_t id, bool removeEmptyDynamicLayer, bool destroyInstance);
void Layer_MoveElement(CRoomData* room, CLayerElement* element, CRoomLayer* target);

// ---- Room lifecycle ------------------------------------------------------------------
// list: the room entry's layer list (count and record offsets into the archive).
// False when a record runs outside the archive (the fault is recorded).
bool Layer_LoadRoomLayers(CRoomData* room, const ArchiveList* list);
void Layer_BuildElement(CRoomData* room, CRoomLayer* layer, CLayerElement* element);
void Layer_UnbuildElement(CLayerElement* element);
void Layer_BuildRoomStart(CRoomData* room);
void Layer_UnbuildRoom(CRoomData* room);
void Layer_FreeRoomLayers(CRoomData* room);
void Layer_CopyRoomLayers(CRoomData* target, CRoomData* source);
// Once per step: layer scrolling and sprite and background element animation.
void Layer_AnimateRoom(CRoomData* room, double fps);

// ---- Tile words, tilemaps and tile batches -------------------------------------------
constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
constexpr uint32_t TILE_MIRROR = 1u << 28;
constexpr uint32_t TILE_FLIP = 1u << 29;
constexpr uint32_t TILE_ROTATE = 1u << 30;
// The index a word stands for under a tilemap's mask and the global mask.
inline uint32_t Tile_MaskedIndex(TileWord word, uint32_t mapMask)
{
    return word & mapMask & GlobalTileMask & TILE_INDEX_MASK;
}
// A pixel of the room to a cell of a tilemap on a layer with tiles of the given
// size: false when the point is off the map (cell left untouched). clamp keeps
// the cell inside the grid where single-precision rounding reaches its edge.
bool Tilemap_PixelToCell(const CTilemapElement* map, const CRoomLayer* layer, int32_t tileWidth, int32_t tileHeight,
                         float x, float y, int32_t* cellX, int32_t* cellY, bool clamp = true);
void Layer_BuildTileBatch(CRoomData* room, CRoomLayer* layer, CTileBatchElement* element);
void TileBlock_ReleaseAll(CTileBatchElement* element);
// New blocks holding the slots and used counts of another batch's blocks, in order.
void TileBlock_CopyAll(CTileBatchElement* to, const CTileBatchElement* from);
// Blocks the block pool has made so far, and how many its next refill makes.
int32_t TileBlock_PoolSize();
int32_t TileBlock_PoolGrowth();
// Fills the block pool with its first growth count (Layer_InitPools).
void TileBlock_InitPool();

// ---- Instances on layers -------------------------------------------------------------
void Layer_AttachInstance(CRoomData* room, CInstance* instance);
// The same for one a layer operation left on no layer (its element taken, its
// layer destroyed under it, its layer set to one the room lacks): it keeps
// its depth, which the placing would set to its new layer's (30.5 read 30).
void Layer_ReattachInstance(CRoomData* room, CInstance* instance);
void Layer_PlaceInstance(CRoomData* room, CRoomLayer* layer, CInstance* instance);
void Layer_BuildInstanceElement(CRoomData* room, CRoomLayer* layer, CInstanceElement* element);
void Layer_DetachInstance(CRoomData* room, CInstance* instance);
void Layer_DetachInstanceFromLayer(CRoomData* room, CRoomLayer* layer, CInstance* instance);
void Layer_DropInstanceElement(CRoomData* room, CRoomLayer* layer, int32_t instanceId);
// Destroys the room's dynamic layers that hold no element.
void Layer_DropEmptyDynamicLayers(CRoomData* room);
int32_t Layer_GetInstanceLayerId(const CRoomData* room, int32_t instanceId);
void Layer_UpdateInstanceOrder(CRoomData* room, CInstance* instance);
void Layer_GatherDeactivated(CRoomLayer* layer);
void Layer_OnDepthChanged(CRoomData* room, CInstance* instance);
