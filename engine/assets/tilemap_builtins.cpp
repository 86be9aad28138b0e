// Tilemap, tile word and single tile built-ins: tilemaps built and read cell
// by cell or by pixel, their masks and the global mask, tile words taken apart
// and put together, immediate tilemap and tile drawing, and tile elements.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/assets/background.h"
#include "engine/assets/layer_builtins.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/transforms.h"
#include "engine/runtime/argument.h"
#include "engine/world/instance.h"
#include "engine/world/layer_drawing.h"

using namespace LayerBuiltin;

namespace {

#define LAYER_BUILTIN(fn) \
    void fn([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, CInstance*, [[maybe_unused]] int argc, \
            [[maybe_unused]] RValue* a)

void SetFalse(RValue& result) { result = Value_Bool(false); }

// ---- Tile words --------------------------------------------------------------------------

uint32_t Word(const RValue* a, int i) { return uint32_t(VTGI32(a, i)); }
void SetWord(RValue& result, uint32_t word) { SetReal(result, int32_t(word)); }

uint32_t WithBit(const RValue* a, uint32_t bit)
{
    uint32_t w = Word(a, 0);
    return VTGF(a, 1) > 0.5f ? w | bit : w & ~bit;
}

LAYER_BUILTIN(F_TileSetEmpty)
{
    SetReal(result, -1);
    if (ArgCount(argc, 1, "tile_set_empty")) SetWord(result, Word(a, 0) & ~TILE_INDEX_MASK);
}

LAYER_BUILTIN(F_TileSetIndex)
{
    SetReal(result, -1);
    // The index is not masked: a larger one reaches the bits above it.
    if (ArgCount(argc, 2, "tile_set_index")) SetWord(result, Word(a, 1) | (Word(a, 0) & ~TILE_INDEX_MASK));
}

LAYER_BUILTIN(F_TileSetFlip)
{
    SetReal(result, -1);
    if (ArgCount(argc, 2, "tile_set_flip")) SetWord(result, WithBit(a, TILE_FLIP));
}

LAYER_BUILTIN(F_TileSetMirror)
{
    SetReal(result, -1);
    if (ArgCount(argc, 2, "tile_set_mirror")) SetWord(result, WithBit(a, TILE_MIRROR));
}

LAYER_BUILTIN(F_TileSetRotate)
{
    SetReal(result, -1);
    if (ArgCount(argc, 2, "tile_set_rotate")) SetWord(result, WithBit(a, TILE_ROTATE));
}

// The getters' argument messages name them tilemap_tile_get_*.
LAYER_BUILTIN(F_TileGetEmpty)
{
    SetReal(result, -1);
    if (ArgCount(argc, 1, "tilemap_tile_get_empty")) SetReal(result, (Word(a, 0) & TILE_INDEX_MASK) == 0 ? 1 : 0);
}

LAYER_BUILTIN(F_TileGetIndex)
{
    SetReal(result, -1);
    if (ArgCount(argc, 1, "tilemap_tile_get_index")) SetReal(result, Word(a, 0) & TILE_INDEX_MASK);
}

LAYER_BUILTIN(F_TileGetFlip)
{
    SetReal(result, -1);
    if (ArgCount(argc, 1, "tilemap_tile_get_flip")) SetReal(result, (Word(a, 0) & TILE_FLIP) ? 1 : 0);
}

LAYER_BUILTIN(F_TileGetMirror)
{
    SetReal(result, -1);
    if (ArgCount(argc, 1, "tilemap_tile_get_mirror")) SetReal(result, (Word(a, 0) & TILE_MIRROR) ? 1 : 0);
}

LAYER_BUILTIN(F_TileGetRotate)
{
    SetReal(result, -1);
    if (ArgCount(argc, 1, "tilemap_tile_get_rotate")) SetReal(result, (Word(a, 0) & TILE_ROTATE) ? 1 : 0);
}

LAYER_BUILTIN(F_TilemapSetGlobalMask)
{
    SetReal(result, -1);
    if (ArgCount(argc, 1, "tilemap_set_global_mask")) GlobalTileMask = VTGU32(a, 0);
}

LAYER_BUILTIN(F_TilemapGetGlobalMask) { SetReal(result, GlobalTileMask); }

// ---- Tilemaps ----------------------------------------------------------------------------

CTilemapElement* MapOf(const RValue* a, CRoomLayer** layer = nullptr)
{
    return static_cast<CTilemapElement*>(FindElement(Layer_GetTargetRoom(), VTGI32(a, 0), LAYER_ELEMENT_TILEMAP, layer));
}

LAYER_BUILTIN(F_LayerTilemapGetId)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "layer_tilemap_get_id")) return;
    CRoomLayer* layer = ResolveLayer(Layer_GetTargetRoom(), &a[0]);
    if (!layer) {
        Say("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    CLayerElement* e = Layer_FindElementByName(layer, layer->name);
    if (e && e->kind == LAYER_ELEMENT_TILEMAP) SetReal(result, e->id);
}

LAYER_BUILTIN(F_LayerTilemapExists)
{
    SetReal(result, 0);
    if (!ArgCount(argc, 2, "layer_tilemap_exists")) return;
    CRoomLayer* layer = ResolveLayer(Layer_GetTargetRoom(), &a[0]);
    if (!layer) {
        Say("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    CLayerElement* e = Layer_FindElementInLayer(layer, VTGI32(a, 1));
    SetReal(result, e && e->kind == LAYER_ELEMENT_TILEMAP ? 1 : 0);
}

LAYER_BUILTIN(F_LayerTilemapCreate)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 6, "layer_tilemap_create")) return;
    CRoomData* room = Layer_GetTargetRoom();
    CRoomLayer* layer = ResolveLayer(room, &a[0]);
    if (!layer) {
        Say("layer_tilemap_create() - could not find specified layer in current room\n");
        return;
    }
    auto* map = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
    map->x = VTGF(a, 1);
    map->y = VTGF(a, 2);
    map->tileSet = VTGI32(a, 3);
    // A negative size makes an empty map, not a huge allocation.
    map->width = VTGI32(a, 4) > 0 ? VTGI32(a, 4) : 0;
    map->height = VTGI32(a, 5) > 0 ? VTGI32(a, 5) : 0;
    size_t cells = size_t(map->width) * size_t(map->height);
    if (cells) {
        map->cells = static_cast<TileWord*>(KW_ALLOC(cells * sizeof(TileWord)));
        std::memset(map->cells, 0, cells * sizeof(TileWord));
    }
    SetReal(result, InsertNew(room, layer, map));
}

LAYER_BUILTIN(F_LayerTilemapDestroy) { DestroyElement(result, argc, a, "layer_tilemap_destroy"); }

#define TILEMAP_SETTER(fn, name, statement) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, -1); \
        if (!ArgCount(argc, 2, name)) return; \
        if (CTilemapElement* m = MapOf(a)) statement; \
    }
#define TILEMAP_GETTER(fn, name, value) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, -1); \
        if (!ArgCount(argc, 1, name)) return; \
        if (CTilemapElement* m = MapOf(a)) SetReal(result, value); \
    }
TILEMAP_SETTER(F_TilemapTileset, "tilemap_tileset", m->tileSet = VTGI32(a, 1))
TILEMAP_SETTER(F_TilemapX, "tilemap_x", m->x = VTGF(a, 1))
TILEMAP_SETTER(F_TilemapY, "tilemap_y", m->y = VTGF(a, 1))
TILEMAP_GETTER(F_TilemapGetTileset, "tilemap_get_tileset", m->tileSet)
TILEMAP_GETTER(F_TilemapGetWidth, "tilemap_get_width", m->width)
TILEMAP_GETTER(F_TilemapGetHeight, "tilemap_get_height", m->height)
TILEMAP_GETTER(F_TilemapGetX, "tilemap_get_x", m->x)
TILEMAP_GETTER(F_TilemapGetY, "tilemap_get_y", m->y)
#undef TILEMAP_SETTER
#undef TILEMAP_GETTER

void TileSize(RValue& result, int argc, RValue* a, const char* name, bool width)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, name)) return;
    CTilemapElement* m = MapOf(a);
    if (!m) return;
    CBackgroundImage* set = Background_FromIndex(m->tileSet);
    if (!set) {
        char text[128];
        std::snprintf(text, sizeof text, "%s() - could not find tileset for this map", name);
        Show(text);
        return;
    }
    SetReal(result, width ? set->tiles.tileWidth : set->tiles.tileHeight);
}

LAYER_BUILTIN(F_TilemapGetTileWidth) { TileSize(result, argc, a, "tilemap_get_tile_width", true); }
LAYER_BUILTIN(F_TilemapGetTileHeight) { TileSize(result, argc, a, "tilemap_get_tile_height", false); }

// The tile set's count against the index a word stands for under the masks.
bool IndexFits(const CBackgroundImage* set, const CTilemapElement* m, TileWord word)
{
    return Tile_MaskedIndex(word, m->mask) < uint32_t(set->tiles.tileCount > 0 ? set->tiles.tileCount : 0);
}

LAYER_BUILTIN(F_TilemapSet)
{
    SetFalse(result);
    if (!CountIs(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
    CTilemapElement* m = MapOf(a);
    if (!m) {
        Say("tilemap_set() - couldn't find specified tilemap\n");
        return;
    }
    if (!m->cells) {
        Say("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    TileWord word = Word(a, 1);
    int32_t cx = VTGI32(a, 2), cy = VTGI32(a, 3);
    if (cx < 0 || cx >= m->width || cy < 0 || cy >= m->height) return;
    CBackgroundImage* set = Background_FromIndex(m->tileSet);
    if (set && !IndexFits(set, m, word)) {
        Say("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    m->cells[size_t(cy) * size_t(m->width) + size_t(cx)] = word;
    result = Value_Bool(true);
}

// The checks of the pixel built-ins; the tilemap, its layer and tile set, or null after the report.
struct PixelTarget {
    CTilemapElement* map;
    CRoomLayer* layer;
    CBackgroundImage* set;
};

bool FindPixelTarget(const RValue* a, const char* name, PixelTarget* t, const char* lineEnd)
{
    char text[160];
    t->layer = nullptr;
    t->map = MapOf(a, &t->layer);
    if (!t->map || !t->layer) {
        std::snprintf(text, sizeof text, "%s() - couldn't find specified tilemap\n", name);
        Say(text);
        return false;
    }
    if (!t->map->cells) {
        std::snprintf(text, sizeof text, "%s() - tilemap element corrupted%s", name, lineEnd);
        Show(text);
        return false;
    }
    t->set = Background_FromIndex(t->map->tileSet);
    if (!t->set) {
        std::snprintf(text, sizeof text, "%s() - could not find tileset for this map%s", name, lineEnd);
        Show(text);
        return false;
    }
    return true;
}

bool PixelCell(const PixelTarget& t, const RValue* a, int first, int32_t* cx, int32_t* cy, bool clamp = true)
{
    return Tilemap_PixelToCell(t.map, t.layer, t.set->tiles.tileWidth, t.set->tiles.tileHeight, VTGF(a, first),
                               VTGF(a, first + 1), cx, cy, clamp);
}

LAYER_BUILTIN(F_TilemapSetAtPixel)
{
    SetFalse(result);
    if (!ArgCount(argc, 4, "tilemap_set_at_pixel")) return;
    PixelTarget t;
    if (!FindPixelTarget(a, "tilemap_set_at_pixel", &t, "\n")) return;
    int32_t cx, cy;
    if (!PixelCell(t, a, 2, &cx, &cy)) return;
    TileWord word = Word(a, 1);
    if (!IndexFits(t.set, t.map, word)) {
        Say("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    t.map->cells[size_t(cy) * size_t(t.map->width) + size_t(cx)] = word;
    result = Value_Bool(true);
}

LAYER_BUILTIN(F_TilemapGet)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 3, "tilemap_get")) return;
    CTilemapElement* m = MapOf(a);
    if (!m) {
        Say("tilemap_get() - couldn't find specified tilemap\n");
        return;
    }
    if (!m->cells) {
        Show("tilemap_get() - tilemap element corrupted");
        return;
    }
    int32_t cx = VTGI32(a, 1), cy = VTGI32(a, 2);
    if (cx < 0 || cx >= m->width || cy < 0 || cy >= m->height) return;
    SetReal(result, m->cells[size_t(cy) * size_t(m->width) + size_t(cx)]);
}

LAYER_BUILTIN(F_TilemapGetAtPixel)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 3, "tilemap_get_at_pixel")) return;
    PixelTarget t;
    if (!FindPixelTarget(a, "tilemap_get_at_pixel", &t, "")) return;
    int32_t cx, cy;
    if (PixelCell(t, a, 1, &cx, &cy)) SetReal(result, t.map->cells[size_t(cy) * size_t(t.map->width) + size_t(cx)]);
}

void CellAtPixel(RValue& result, int argc, RValue* a, const char* name, bool x)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 3, name)) return;
    PixelTarget t;
    if (!FindPixelTarget(a, name, &t, "")) return;
    int32_t cx, cy;
    if (PixelCell(t, a, 1, &cx, &cy, false)) SetReal(result, x ? cx : cy);
}

LAYER_BUILTIN(F_TilemapGetCellXAtPixel) { CellAtPixel(result, argc, a, "tilemap_get_cell_x_at_pixel", true); }
LAYER_BUILTIN(F_TilemapGetCellYAtPixel) { CellAtPixel(result, argc, a, "tilemap_get_cell_y_at_pixel", false); }

LAYER_BUILTIN(F_TilemapClear)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 2, "tilemap_clear")) return;
    CRoomLayer* layer = nullptr;
    CTilemapElement* m = MapOf(a, &layer);
    if (!m || !layer) return;
    if (!m->cells) {
        Show("tilemap_clear() - tilemap element corrupted");
        return;
    }
    TileWord word = Word(a, 1);
    size_t n = size_t(m->width) * size_t(m->height);
    for (size_t i = 0; i < n; ++i) m->cells[i] = word;
}

float CallerDepth(const CInstance* self) { return self ? self->depth : 0.0f; }

LAYER_BUILTIN(F_DrawTilemap)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 3, "draw_tilemap")) return;
    CTilemapElement* m = MapOf(a);
    if (!m) {
        Say("draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    if (!m->cells) {
        Show("draw_tilemap() - tilemap element corrupted");
        return;
    }
    Tilemap_Draw(CullRect, nullptr, m, VTGF(a, 1), VTGF(a, 2), CallerDepth(self));
}

LAYER_BUILTIN(F_DrawTile)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 5, "draw_tile")) return;
    CBackgroundImage* set = Background_FromIndex(VTGI32(a, 0));
    if (!set) {
        Say("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    TileWord word = Word(a, 1);
    if ((word & TILE_INDEX_MASK) >= uint32_t(set->tiles.tileCount > 0 ? set->tiles.tileCount : 0)) {
        Say("draw_tile() - tile index outside tile set count\n");
        return;
    }
    Tile_Draw(CullRect, set, word, VTGI32(a, 2), VTGF(a, 3), VTGF(a, 4), CallerDepth(self));
}

// tilemap_get_mask reports with the setter's name, as the system does.
CTilemapElement* MaskTarget(const RValue* a, const char* notFound)
{
    CTilemapElement* m = MapOf(a);
    if (!m) Say(notFound);
    return m;
}

LAYER_BUILTIN(F_TilemapSetMask)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 2, "tilemap_set_mask")) return;
    if (CTilemapElement* m = MaskTarget(a, "tilemap_set_mask() - couldn't find specified tilemap\n"))
        m->mask = VTGU32(a, 1);
}

LAYER_BUILTIN(F_TilemapGetMask)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "tilemap_get_mask")) return;
    if (CTilemapElement* m = MaskTarget(a, "tilemap_set_mask() - couldn't find specified tilemap\n"))
        SetReal(result, m->mask);
}

LAYER_BUILTIN(F_TilemapGetFrame)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "tilemap_get_frame")) return;
    if (CTilemapElement* m = MaskTarget(a, "tilemap_get_frame() - couldn't find specified tilemap\n"))
        SetReal(result, m->animationFrame);
}

// ---- Single tiles ------------------------------------------------------------------------

CTileElement* TileOf(const RValue* a)
{
    return static_cast<CTileElement*>(FindElement(Layer_GetTargetRoom(), VTGI32(a, 0), LAYER_ELEMENT_TILE));
}

// The tile setters' and getters' messages quote their names.
bool QuotedCount(int argc, int want, const char* name)
{
    if (argc == want) return true;
    char text[128];
    std::snprintf(text, sizeof text, "\"%s\"() - wrong number of arguments", name);
    Show(text);
    return false;
}

// A real truncated towards zero, its low 32 bits. Not a number and the
// infinities, which no integer holds (converting them is undefined), give 0
// as the processor's conversion does.
uint32_t LowWord(double d)
{
    if (!std::isfinite(d)) return 0;
    d = std::trunc(std::fmod(d, 4294967296.0));
    return uint32_t(int64_t(d));
}

LAYER_BUILTIN(F_LayerTileExists)
{
    SetReal(result, 0);
    if (argc != 1 && argc != 2) {
        Show("layer_tile_exists() - takes one or two parameters");
        return;
    }
    CRoomData* room = Layer_GetTargetRoom();
    if (argc == 1) {
        SetReal(result, FindElement(room, VTGI32(a, 0), 0) ? 1 : 0);
        return;
    }
    CRoomLayer* layer = ResolveLayer(room, &a[0]);
    CLayerElement* e = layer ? Layer_FindElementInLayer(layer, VTGI32(a, 1)) : nullptr;
    SetReal(result, e && e->kind == LAYER_ELEMENT_TILE ? 1 : 0);
}

LAYER_BUILTIN(F_LayerTileCreate)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 8, "layer_tile_create")) return;
    CRoomData* room = Layer_GetTargetRoom();
    CRoomLayer* layer = ResolveLayer(room, &a[0]);
    if (!layer) {
        Say("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    auto* t = static_cast<CTileElement*>(Layer_TakeElement(LAYER_ELEMENT_TILE));
    t->visible = true;
    t->spriteIndex = VTGI32(a, 3);
    t->x = VTGF(a, 1);
    t->y = VTGF(a, 2);
    t->sourceLeft = VTGI32(a, 4);
    t->sourceTop = VTGI32(a, 5);
    t->width = VTGI32(a, 6);
    t->height = VTGI32(a, 7);
    SetReal(result, InsertNew(room, layer, t));
}

LAYER_BUILTIN(F_LayerTileDestroy) { DestroyElement(result, argc, a, "layer_tile_destroy"); }

#define TILE_SETTER(fn, name, statement) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, -1); \
        if (!QuotedCount(argc, 2, name)) return; \
        if (CTileElement* t = TileOf(a)) statement; \
    }
#define TILE_GETTER(fn, name, fallback, value) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, -1); \
        if (!QuotedCount(argc, 1, name)) return; \
        SetReal(result, fallback); \
        if (CTileElement* t = TileOf(a)) SetReal(result, value); \
    }
TILE_SETTER(F_LayerTileChange, "layer_tile_change", t->spriteIndex = VTGI32(a, 1))
TILE_SETTER(F_LayerTileXScale, "layer_tile_xscale", t->xScale = VTGF(a, 1))
TILE_SETTER(F_LayerTileYScale, "layer_tile_yscale", t->yScale = VTGF(a, 1))
TILE_SETTER(F_LayerTileBlend, "layer_tile_blend", t->blend = LowWord(VTGF(a, 1)))
TILE_SETTER(F_LayerTileAlpha, "layer_tile_alpha", t->alpha = VTGF(a, 1))
TILE_SETTER(F_LayerTileX, "layer_tile_x", t->x = VTGF(a, 1))
TILE_SETTER(F_LayerTileY, "layer_tile_y", t->y = VTGF(a, 1))
TILE_SETTER(F_LayerTileVisible, "layer_tile_visible", t->visible = VTGF(a, 1) != 0.0f)
TILE_GETTER(F_LayerTileGetSprite, "layer_tile_get_sprite", -1, t->spriteIndex)
TILE_GETTER(F_LayerTileGetXScale, "layer_tile_get_xscale", 1, t->xScale)
TILE_GETTER(F_LayerTileGetYScale, "layer_tile_get_yscale", 1, t->yScale)
TILE_GETTER(F_LayerTileGetBlend, "layer_tile_get_blend", 0, t->blend)
TILE_GETTER(F_LayerTileGetAlpha, "layer_tile_get_alpha", 0, t->alpha)
TILE_GETTER(F_LayerTileGetX, "layer_tile_get_x", 0, t->x)
TILE_GETTER(F_LayerTileGetY, "layer_tile_get_y", 0, t->y)
TILE_GETTER(F_LayerTileGetVisible, "layer_tile_get_visible", 0, t->visible ? 1 : 0)
#undef TILE_SETTER
#undef TILE_GETTER

LAYER_BUILTIN(F_LayerTileRegion)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 5, "layer_tile_region")) return;
    if (CTileElement* t = TileOf(a)) {
        t->sourceLeft = VTGI32(a, 1);
        t->sourceTop = VTGI32(a, 2);
        t->width = VTGI32(a, 3);
        t->height = VTGI32(a, 4);
    }
}

LAYER_BUILTIN(F_LayerTileGetRegion)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "layer_tile_get_region")) return;
    if (CTileElement* t = TileOf(a)) {
        const double region[4] = {double(t->sourceLeft), double(t->sourceTop), double(t->width), double(t->height)};
        ResultRealArray(result, region, 4);
    }
}

LAYER_BUILTIN(F_LayerInstanceGetInstance)
{
    SetReal(result, -4);
    if (!ArgCount(argc, 1, "layer_instance_get_instance")) return;
    auto* e = static_cast<CInstanceElement*>(
        FindElement(Layer_GetTargetRoom(), VTGI32(a, 0), LAYER_ELEMENT_INSTANCE));
    if (e) SetReal(result, e->instanceId);
}

#undef LAYER_BUILTIN

constexpr BuiltinRow kRows[] = {
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1, 1},
    {"layer_tilemap_exists", F_LayerTilemapExists, 2, 1},
    {"layer_tilemap_create", F_LayerTilemapCreate, 6, 1},
    {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1, 1},
    {"tilemap_tileset", F_TilemapTileset, 2, 1},
    {"tilemap_x", F_TilemapX, 2, 1},
    {"tilemap_y", F_TilemapY, 2, 1},
    {"tilemap_set", F_TilemapSet, 4, 1},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4, 1},
    {"tilemap_get_tileset", F_TilemapGetTileset, 1, 1},
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1, 1},
    {"tilemap_get_width", F_TilemapGetWidth, 1, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1, 1},
    {"tilemap_get_x", F_TilemapGetX, 1, 1},
    {"tilemap_get_y", F_TilemapGetY, 1, 1},
    {"tilemap_get", F_TilemapGet, 3, 1},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3, 1},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3, 1},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3, 1},
    {"tilemap_clear", F_TilemapClear, 2, 1},
    {"draw_tilemap", F_DrawTilemap, 3, 1},
    {"draw_tile", F_DrawTile, 5, 1},
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0, 1},
    {"tilemap_set_mask", F_TilemapSetMask, 2, 1},
    {"tilemap_get_mask", F_TilemapGetMask, 1, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1, 1},
    {"tile_set_empty", F_TileSetEmpty, 1, 1},
    {"tile_set_index", F_TileSetIndex, 2, 1},
    {"tile_set_flip", F_TileSetFlip, 2, 1},
    {"tile_set_mirror", F_TileSetMirror, 2, 1},
    {"tile_set_rotate", F_TileSetRotate, 2, 1},
    {"tile_get_empty", F_TileGetEmpty, 1, 1},
    {"tile_get_index", F_TileGetIndex, 1, 1},
    {"tile_get_flip", F_TileGetFlip, 1, 1},
    {"tile_get_mirror", F_TileGetMirror, 1, 1},
    {"tile_get_rotate", F_TileGetRotate, 1, 1},
    {"layer_tile_exists", F_LayerTileExists, 2, 1},
    {"layer_tile_create", F_LayerTileCreate, 8, 1},
    {"layer_tile_destroy", F_LayerTileDestroy, 1, 1},
    {"layer_tile_change", F_LayerTileChange, 2, 1},
    {"layer_tile_xscale", F_LayerTileXScale, 2, 1},
    {"layer_tile_yscale", F_LayerTileYScale, 2, 1},
    {"layer_tile_blend", F_LayerTileBlend, 2, 1},
    {"layer_tile_alpha", F_LayerTileAlpha, 2, 1},
    {"layer_tile_x", F_LayerTileX, 2, 1},
    {"layer_tile_y", F_LayerTileY, 2, 1},
    {"layer_tile_region", F_LayerTileRegion, 5, 1},
    {"layer_tile_visible", F_LayerTileVisible, 2, 1},
    {"layer_tile_get_sprite", F_LayerTileGetSprite, 1, 1},
    {"layer_tile_get_xscale", F_LayerTileGetXScale, 1, 1},
    {"layer_tile_get_yscale", F_LayerTileGetYScale, 1, 1},
    {"layer_tile_get_blend", F_LayerTileGetBlend, 1, 1},
    {"layer_tile_get_alpha", F_LayerTileGetAlpha, 1, 1},
    {"layer_tile_get_x", F_LayerTileGetX, 1, 1},
    {"layer_tile_get_y", F_LayerTileGetY, 1, 1},
    {"layer_tile_get_region", F_LayerTileGetRegion, 1, 1},
    {"layer_tile_get_visible", F_LayerTileGetVisible, 1, 1},
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1, 1},
};

}  // namespace

BuiltinRowSet TilemapBuiltins_Rows() { return BuiltinRows_Of(kRows); }
