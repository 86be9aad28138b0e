#include "engine/world/layer_drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/layers.h"
#include "engine/assets/shader.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/colour_alpha.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window_settings.h"
#include "engine/physics/particle_systems.h"
#include "engine/runtime/event_context.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/script.h"

namespace {

constexpr int32_t EVENT_TYPE_DRAW = 8;

// Layer scripts run while the room is drawn, outside any instance's event:
// self and other are the placeholder instance the room makes for them when it
// starts (id 0, no object), the same for every layer and every draw pass, and
// nothing runs without it.
void RunLayerScript(int32_t layerId, int32_t script, int32_t type = EVENT_TYPE_DRAW, int32_t subtype = 0)
{
    if (script == -1 || !LayerScriptInstance) return;
    const int32_t savedType = EventType, savedNumber = EventNumber, savedObject = EventObject;
    EventObject = layerId;
    EventType = type;
    EventNumber = subtype;
    RValue result = Value_Undefined();
    Script_Run(script, LayerScriptInstance, LayerScriptInstance, 0, &result, nullptr);
    Value_Clear(&result);
    EventType = savedType;
    EventNumber = savedNumber;
    EventObject = savedObject;
}

constexpr int32_t RENDER_CULL_MODE = 8;

// A background without a sprite: its colour over the whole viewport at the
// far depth, whatever view transform is set.
void FillViewport(uint32_t blend, float alpha)
{
    Matrix44 saved[3], identity;
    for (int slot = 0; slot < 3; ++slot) Matrix_Get(slot, &saved[slot]);
    Matrix_Identity(&identity);
    for (int slot = 0; slot < 3; ++slot) Matrix_Set(slot, &identity);
    GpuState_Push();
    GpuState_SetRender(RENDER_CULL_MODE, 0);
    const uint32_t colour = Colour_SetAlpha(blend, alpha);
    const float xs[4] = {-1, -1, 1, 1}, ys[4] = {-1, 1, -1, 1};
    BackendTexture* white = CurrentShader && WhiteTexture >= 0 ? Texture_GetHandle(WhiteTexture) : nullptr;
    if (white) {
        // A shader samples a texture: give it white.
        const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
        if (auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLESTRIP, white, FORMAT_PCT, 4)))
            for (int i = 0; i < 4; ++i) v[i] = VertexPCT{xs[i], ys[i], 1, colour, us[i], vs[i]};
    } else if (auto* v = static_cast<VertexPC*>(Batch_Reserve(DEVPRIM_TRIANGLESTRIP, nullptr, FORMAT_PC, 4))) {
        for (int i = 0; i < 4; ++i) v[i] = VertexPC{xs[i], ys[i], 1, colour};
    }
    // The saved projection already carries its half-pixel shift.
    const bool halfPixel = HalfPixelOffset;
    HalfPixelOffset = false;
    for (int slot = 0; slot < 3; ++slot) Matrix_Set(slot, &saved[slot]);
    HalfPixelOffset = halfPixel;
    GpuState_Pop();
}

// An element's image index rounded down to its frame, truncated as script
// reals are: not a number or one too large for an integer is the most negative.
int32_t ElementFrame(float imageIndex) { return Real_TruncateToInt32(std::floor(double(imageIndex))); }

void DrawBackground(const CullRectangle& cull, const CRoomLayer* layer, const CBackgroundElement* e)
{
    const CLayerBackground* s = e->settings;
    if (!s || !s->visible) return;
    CSprite* sprite = Sprite_FromIndex(s->spriteIndex);
    if (!sprite) {
        FillViewport(s->blend, s->alpha);
        return;
    }
    sprite->DrawRepeated(ElementFrame(s->imageIndex), layer->xOffset, layer->yOffset, s->xScale, s->yScale,
                         s->tileH, s->tileV, float(cull.left), float(cull.top), float(cull.right - cull.left + 1),
                         float(cull.bottom - cull.top + 1), s->blend, s->alpha);
}

void DrawInstance(CInstance* instance)
{
    if (!instance || instance->destroyed || instance->deactivated || !instance->visible || !instance->object) return;
    if (instance->object->HasEventInherited(EVENT_TYPE_DRAW, 0)) {
        Instance_PerformEvent(instance, instance, EVENT_TYPE_DRAW, 0);
        return;
    }
    Frame_World()->DrawDefault(instance);
}

bool Overlaps(const CullRectangle& cull, float x, float y, float w, float h)
{
    float x1 = std::min(x, x + w), x2 = std::max(x, x + w);
    float y1 = std::min(y, y + h), y2 = std::max(y, y + h);
    return x2 >= float(cull.left) && y2 >= float(cull.top) && x1 <= float(cull.right) && y1 <= float(cull.bottom);
}

void DrawTileRect(const CullRectangle& cull, const CRoomLayer* layer, int32_t spriteIndex, int32_t left, int32_t top,
                  int32_t w, int32_t h, float x, float y, float xs, float ys, uint32_t blend, float alpha)
{
    CSprite* sprite = Sprite_FromIndex(spriteIndex);
    if (!sprite || !Overlaps(cull, x, y, float(w) * xs, float(h) * ys)) return;
    sprite->DrawRegion(0, float(left), float(top), float(w), float(h), x + layer->xOffset, y + layer->yOffset, xs, ys,
                       blend, alpha);
}

}  // namespace

namespace {

// Where a tile set's tiles lie on its texture, in texture units; uvMode off
// when the set's page entry was cropped or scaled, so tiles go through the
// region draw instead.
struct TileUVs {
    BackendTexture* texture = nullptr;
    bool uvMode = false;
    float tileU = 0, tileV = 0;       // tile size
    float borderU = 0, borderV = 0;
    float strideU = 0, strideV = 0;   // tile size + 2 x border
    float originU = 0, originV = 0;   // the set's position on its page
};

// False when the set has no texture: nothing is drawn.
bool Tile_GetUVs(const CBackgroundImage* set, TileUVs* out)
{
    const BackgroundTileSet& t = set->tiles;
    const TextureRecord* r = nullptr;
    if (set->entry) {
        const TPageEntry* e = set->entry;
        r = Texture_Get(e->textureId);
        if (!r || !r->texture) return false;
        out->uvMode = e->sourceWidth == e->targetWidth && e->sourceHeight == e->targetHeight && e->targetX == 0 &&
                      e->targetY == 0 && e->targetWidth == e->fullWidth && e->targetHeight == e->fullHeight;
        out->originU = float(e->sourceX) * r->texelWidth;
        out->originV = float(e->sourceY) * r->texelHeight;
    } else {
        r = Texture_Get(set->textureId);
        if (!r || !r->texture) return false;
        out->uvMode = true;
    }
    out->texture = r->texture;
    out->tileU = float(t.tileWidth) * r->texelWidth;
    out->tileV = float(t.tileHeight) * r->texelHeight;
    out->borderU = float(t.borderX) * r->texelWidth;
    out->borderV = float(t.borderY) * r->texelHeight;
    out->strideU = float(t.tileWidth + 2 * t.borderX) * r->texelWidth;
    out->strideV = float(t.tileHeight + 2 * t.borderY) * r->texelHeight;
    return true;
}

// The page tile a word shows at an animation frame; 0 draws nothing. An index
// past the set's table shows nothing rather than reading beyond it, and a set
// without a table (none of its own, or no entries) has every index past it.
uint32_t ShownTile(const BackgroundTileSet& t, TileWord word, int32_t frame)
{
    uint32_t index = word & TILE_INDEX_MASK;
    if (index == 0) return 0;
    if (!t.frames || index >= uint32_t(t.tileCount)) return 0;
    return t.frames[size_t(index) * size_t(t.framesPerTile) + size_t(frame)];
}

// A set of no frames per tile would divide by zero here: its frame is 0.
int32_t WrapFrame(const BackgroundTileSet& t, int32_t frame)
{
    int32_t frames = t.framesPerTile > 0 ? t.framesPerTile : 1;
    frame %= frames;
    return frame < 0 ? frame + frames : frame;
}

// Six vertices of one tile over (x0, y0)-(x1, y1) with the word's mirror, flip and turn.
void WriteTile(VertexPCT* v, const TileUVs& uv, uint32_t shown, uint32_t columns, TileWord word, float x0, float y0,
               float x1, float y1, float z)
{
    float ua = float(shown % columns) * uv.strideU + uv.borderU + uv.originU;
    float va = float(shown / columns) * uv.strideV + uv.borderV + uv.originV;
    float ub = ua + uv.tileU, vb = va + uv.tileV;
    if (word & TILE_MIRROR) std::swap(ua, ub);
    if (word & TILE_FLIP) std::swap(va, vb);
    // Corners: top-left, top-right, bottom-left, bottom-right.
    float u[4] = {ua, ub, ua, ub}, w[4] = {va, va, vb, vb};
    if (word & TILE_ROTATE) {
        const float ru[4] = {ua, ua, ub, ub}, rv[4] = {vb, va, vb, va};
        std::copy(ru, ru + 4, u);
        std::copy(rv, rv + 4, w);
    }
    const float px[4] = {x0, x1, x0, x1}, py[4] = {y0, y0, y1, y1};
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
        int k = order[i];
        v[i] = VertexPCT{px[k], py[k], z, 0xFFFFFFFFu, u[k], w[k]};
    }
}

// A tile through the set's region draw, moved back over its cell when
// mirrored, flipped or turned.
void DrawTileRegion(CBackgroundImage* set, uint32_t shown, TileWord word, float cellX, float cellY)
{
    const BackgroundTileSet& t = set->tiles;
    const int32_t tw = t.tileWidth, th = t.tileHeight;
    float left = float(shown % uint32_t(t.columns)) * float(tw + 2 * t.borderX) + float(t.borderX);
    float top = float(shown / uint32_t(t.columns)) * float(th + 2 * t.borderY) + float(t.borderY);
    if (!(word & (TILE_MIRROR | TILE_FLIP | TILE_ROTATE))) {
        set->DrawRegion(left, top, float(tw), float(th), cellX, cellY, 1, 1, 0xFFFFFF, 1);
        return;
    }
    float sx = (word & TILE_MIRROR) ? -1.0f : 1.0f;
    float sy = (word & TILE_FLIP) ? -1.0f : 1.0f;
    bool rotate = (word & TILE_ROTATE) != 0;
    float minX = 0, minY = 0;
    const float cx[4] = {0, float(tw) * sx, 0, float(tw) * sx};
    const float cy[4] = {0, 0, float(th) * sy, float(th) * sy};
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, rotate ? -cy[i] : cx[i]);
        minY = std::min(minY, rotate ? cx[i] : cy[i]);
    }
    set->DrawRegionTransformed(left, top, float(tw), float(th), cellX - minX, cellY - minY, sx, sy,
                               rotate ? -90.0f : 0.0f, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
}

bool UsableTileSet(const CBackgroundImage* set)
{
    const BackgroundTileSet& t = set->tiles;
    return t.tileWidth > 0 && t.tileHeight > 0 && t.columns > 0;
}

}  // namespace

void Tilemap_Draw(const CullRectangle& cull, const CRoomLayer* layer, const CTilemapElement* map, float x, float y,
                  float depth)
{
    if (!map || !map->cells) return;
    CBackgroundImage* set = Background_FromIndex(map->tileSet);
    if (!set || !UsableTileSet(set)) return;
    TileUVs uv;
    if (!Tile_GetUVs(set, &uv)) return;
    const BackgroundTileSet& t = set->tiles;
    if (layer) {
        x = map->x + layer->xOffset;
        y = map->y + layer->yOffset;
        depth = Draw_Depth;
    }
    const int32_t tw = t.tileWidth, th = t.tileHeight;
    const int32_t frame = WrapFrame(t, int32_t(map->animationFrame));

    // A cropped or scaled set's tiles go one by one through the region draw,
    // for every cell of the map: the view does not cull them.
    if (!uv.uvMode) {
        const float savedDepth = Draw_Depth;
        Draw_Depth = depth;
        for (int32_t row = 0; row < map->height; ++row)
            for (int32_t column = 0; column < map->width; ++column) {
                TileWord word = map->cells[size_t(row) * size_t(map->width) + size_t(column)] & map->mask & GlobalTileMask;
                uint32_t shown = ShownTile(t, word, frame);
                if (shown) DrawTileRegion(set, shown, word, x + float(column * tw), y + float(row * th));
            }
        Draw_Depth = savedDepth;
        return;
    }

    int32_t firstColumn = std::max(0, int32_t((float(cull.left) - x) / float(tw)));
    int32_t endColumn = std::min(map->width, int32_t((float(cull.right) + float(tw) - x) / float(tw)));
    int32_t firstRow = std::max(0, int32_t((float(cull.top) - y) / float(th)));
    int32_t endRow = std::min(map->height, int32_t((float(cull.bottom) + float(th) - y) / float(th)));
    if (endColumn <= firstColumn || endRow <= firstRow) return;

    // One reservation holds as many tiles as a pooled vertex buffer takes (a
    // larger one would make the pool grow buffers of its own each frame);
    // what is not written (empty cells) is given back at the end.
    int64_t cellsLeft = int64_t(endRow - firstRow) * int64_t(endColumn - firstColumn);
    const int32_t perReservation = std::max(1, std::min(Batch_MaxVertices(), BatchMinPoolVertices) / 6);
    VertexPCT* v = nullptr;
    int32_t roomLeft = 0;
    const uint32_t columns = uint32_t(t.columns);
    for (int32_t row = firstRow; row < endRow; ++row) {
        const TileWord* cells = map->cells + size_t(row) * size_t(map->width);
        const float y0 = float(row * th) + y, y1 = y0 + float(th);
        for (int32_t column = firstColumn; column < endColumn; ++column, --cellsLeft) {
            TileWord word = cells[column] & map->mask & GlobalTileMask;
            uint32_t shown = ShownTile(t, word, frame);
            if (!shown) continue;
            if (roomLeft == 0) {
                roomLeft = int32_t(std::min<int64_t>(cellsLeft, perReservation));
                v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, uv.texture, FORMAT_PCT, roomLeft * 6));
                if (!v) return;
            }
            const float x0 = float(column * tw) + x;
            WriteTile(v, uv, shown, columns, word, x0, y0, x0 + float(tw), y1, depth);
            v += 6;
            --roomLeft;
        }
    }
    if (roomLeft > 0) Batch_Unreserve(roomLeft * 6);
}

void Tile_Draw(const CullRectangle&, CBackgroundImage* set, TileWord word, int32_t frame, float x, float y, float depth)
{
    if (!set || !UsableTileSet(set)) return;
    TileUVs uv;
    if (!Tile_GetUVs(set, &uv)) return;
    const BackgroundTileSet& t = set->tiles;
    word &= GlobalTileMask & 0x7FFFFFFF;
    uint32_t shown = ShownTile(t, word, WrapFrame(t, frame));
    if (!shown) return;
    if (!uv.uvMode) {
        const float savedDepth = Draw_Depth;
        Draw_Depth = depth;
        DrawTileRegion(set, shown, word, x, y);
        Draw_Depth = savedDepth;
        return;
    }
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, uv.texture, FORMAT_PCT, 6));
    if (v) WriteTile(v, uv, shown, uint32_t(t.columns), word, x, y, x + float(t.tileWidth), y + float(t.tileHeight), depth);
}

namespace {

CInstance* InstanceOf(const CLayerElement* e)
{
    return e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<const CInstanceElement*>(e)->instance : nullptr;
}

// Walks running now: one run from inside another's event or layer script
// (the frame action_sleep draws) is nested in it.
int32_t runningWalks = 0;

// What one walk has drawn and which layers it has begun. A walk marks them
// with its own value; a nested one lists them by id instead: its marks would
// write over those of the walk it runs in, which would draw them again.
class WalkRecord {
public:
    WalkRecord() : mark(EventPass_Begin() + 1), firstNewElement(NextLayerElementId), listed(runningWalks > 0)
    {
        ++runningWalks;
    }
    ~WalkRecord() { --runningWalks; }
    WalkRecord(const WalkRecord&) = delete;
    WalkRecord& operator=(const WalkRecord&) = delete;

    bool Begun(const CRoomLayer* layer) const { return listed ? Holds(layers, layer->id) : layer->walkMark == mark; }
    void Begin(CRoomLayer* layer)
    {
        if (listed) layers.push_back(layer->id);
        else layer->walkMark = mark;
    }
    // A layer the walk came to hidden (few are: listed by id in every walk).
    bool PassedHidden(const CRoomLayer* layer) const { return Holds(hidden, layer->id); }
    void PassHidden(const CRoomLayer* layer)
    {
        if (!PassedHidden(layer)) hidden.push_back(layer->id);
    }
    // An instance it has drawn, or one made while it runs where the layer is
    // taken again from its head (again): there it stands at the head, which
    // the walk had passed, and one that makes another there when drawn would
    // never end the walk; it is left for the next walk, as a dispatch pass
    // leaves those its handlers make. (On a layer the walk comes to as it
    // would have, one made there is drawn.) Another element it has drawn, or
    // one made while it runs (its id is new) on a layer taken again: made
    // at the head the walk had passed, it was drawn after the instance that
    // made it, over it, where the walk going on from its place leaves it.
    bool Passes(const CLayerElement* e, bool again) const
    {
        if (const CInstance* instance = InstanceOf(e)) {
            if (again && instance->creationStamp >= mark) return true;
            return listed ? Holds(instances, instance->id) : instance->layerWalkMark == mark;
        }
        if (again && e->id >= firstNewElement) return true;
        return listed ? Holds(elements, e->id) : e->walkMark == mark;
    }
    void Take(CLayerElement* e)
    {
        CInstance* instance = InstanceOf(e);
        if (!listed) {
            if (instance) instance->layerWalkMark = mark;
            else e->walkMark = mark;
        } else if (instance) {
            instances.push_back(instance->id);
        } else {
            elements.push_back(e->id);
        }
    }

private:
    static bool Holds(const std::vector<int32_t>& ids, int32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // Above every creation stamp of the instances made before the walk.
    const uint64_t mark;
    // The id the first element made while it runs takes: ids only grow.
    const int32_t firstNewElement;
    const bool listed;
    std::vector<int32_t> layers, instances, elements, hidden;
};

// One walk of the current room's visible layers in list order for a draw
// event (type, subtype): each layer (at its depth when atLayerDepth) under its
// shader, between its begin and end scripts, visit(layer, element) for each
// element up to the first deactivated instance. False without layers.
// Mend: the walk followed the links of the layer and the element it had just
// drawn, which the element's event or the layer's scripts may have changed: a
// depth set there gave the element back to its pool (the walk ran down the
// free list), moved the whole dynamic layer (layers drawn again), a
// layer_destroy gave the layer back to its pool, and a deactivation moved
// the element to the layer's tail (the rest of the layer was not drawn).
// When a layer's elements moved under an event the layer is walked again
// from its head, and when the layers moved the list is taken again from its
// head, passing over what this walk has drawn and begun, and a layer it came
// to hidden when that stands behind its place (the layer it walked last) or
// its place is gone; a layer is followed only while the room still holds it
// (its end script runs then only). Where nothing moved, the walk, its calls
// and its batches are as they were.
template <typename Visit>
bool WalkLayers(int32_t type, int32_t subtype, bool atLayerDepth, Visit&& visit)
{
    CRoomData* room = ActiveRoom;
    if (!room || !room->layers) return false;
    CRoomLayerList* list = room->layers;
    WalkRecord record;
    // Taking the list again from its head: the layer walked last, while the
    // room holds it (null: gone), and whether the walk is still behind it.
    const CRoomLayer* place = nullptr;
    bool behind = false;
    for (CRoomLayer* layer = list->head; layer;) {
        if (layer == place) behind = false;
        // A layer hidden as the walk came to it and shown behind the walk
        // waits for the next walk, as where the walk goes on from its place;
        // taken again from the list's head the walk drew it, out of its place
        // behind the layer drawn. Moved ahead of the walk, it is come to again.
        if (record.Begun(layer) || (behind && record.PassedHidden(layer))) {
            layer = layer->next;
            continue;
        }
        if (!layer->visible) {
            record.PassHidden(layer);
            layer = layer->next;
            continue;
        }
        record.Begin(layer);
        const int32_t layerId = layer->id;
        const uint64_t layersBefore = list->layerChanges;
        const auto held = [&] { return list->layerChanges == layersBefore || Layer_FindById(room, layerId) == layer; };
        if (atLayerDepth) Depth_SetDrawZ(float(ForceLayerDrawDepth ? ForcedLayerDrawDepth : layer->depth));
        // The layer's shader is current for its scripts and elements, as shader_set makes it.
        ShaderRecord* shader = layer->shader >= 0 ? Shader_FromIndex(layer->shader) : nullptr;
        if (shader) {
            Shader_SetPending(shader);
            if (ShaderChanged) Shader_ApplyCurrent();
        }
        RunLayerScript(layerId, layer->beginScript, type, subtype);
        bool again = false;
        for (CLayerElement* e = held() ? layer->elementsHead : nullptr; e;) {
            const CInstance* instance = InstanceOf(e);
            if (instance && instance->deactivated) break;   // the rest are deactivated too
            if (record.Passes(e, again)) {
                e = e->next;
                continue;
            }
            record.Take(e);
            const uint64_t elementsBefore = layer->elementChanges;
            visit(layer, e);
            if (!held()) break;
            if (layer->elementChanges == elementsBefore) {
                e = e->next;
            } else {
                e = layer->elementsHead;
                again = true;
            }
        }
        if (held()) RunLayerScript(layerId, layer->endScript, type, subtype);
        if (shader) {
            Batch_Submit();
            Shader_SetPending(nullptr);
            if (ShaderChanged) Shader_ApplyCurrent();
        }
        if (list->layerChanges == layersBefore) {
            layer = layer->next;
        } else {
            place = held() ? layer : nullptr;
            behind = true;
            layer = list->head;
        }
    }
    return true;
}

}  // namespace

void Render_DrawLayers(const CullRectangle& cull)
{
    const bool walked = WalkLayers(EVENT_TYPE_DRAW, 0, true, [&](const CRoomLayer* layer, CLayerElement* e) {
        switch (e->kind) {
        case LAYER_ELEMENT_BACKGROUND: DrawBackground(cull, layer, static_cast<CBackgroundElement*>(e)); break;
        case LAYER_ELEMENT_INSTANCE: DrawInstance(static_cast<CInstanceElement*>(e)->instance); break;
        case LAYER_ELEMENT_TILE_BATCH:
            for (const TileBlock* b = static_cast<CTileBatchElement*>(e)->blocksHead; b; b = b->next)
                for (int32_t i = 0; i < b->used; ++i) {
                    const TileBlockSlot& s = b->slots[i];
                    if (s.visible)
                        DrawTileRect(cull, layer, s.spriteIndex, s.sourceLeft, s.sourceTop, s.width, s.height, s.x,
                                     s.y, s.xScale, s.yScale, s.blend, s.alpha);
                }
            break;
        case LAYER_ELEMENT_SPRITE: {
            auto* s = static_cast<CSpriteElement*>(e);
            if (CSprite* sprite = Sprite_FromIndex(s->spriteIndex))
                sprite->DrawTransformed(ElementFrame(s->imageIndex), s->x + layer->xOffset, s->y + layer->yOffset,
                                        s->xScale, s->yScale, s->angle, s->blend, s->alpha);
            break;
        }
        case LAYER_ELEMENT_TILEMAP: Tilemap_Draw(cull, layer, static_cast<CTilemapElement*>(e), 0, 0, 0); break;
        case LAYER_ELEMENT_PARTICLES: ParticleSystem_DrawIfAuto(static_cast<CParticleElement*>(e)->systemId); break;
        case LAYER_ELEMENT_TILE: {
            auto* t = static_cast<CTileElement*>(e);
            if (t->visible)
                DrawTileRect(cull, layer, t->spriteIndex, t->sourceLeft, t->sourceTop, t->width, t->height, t->x, t->y,
                             t->xScale, t->yScale, t->blend, t->alpha);
            break;
        }
        default: break;
        }
    });
    if (walked) Batch_Submit();
}

bool Render_DrawEventLayers(const CullRectangle&, int32_t type, int32_t subtype, bool clear)
{
    bool cleared = false;
    WalkLayers(type, subtype, false, [&](const CRoomLayer*, CLayerElement* e) {
        CInstance* instance = InstanceOf(e);
        if (!instance || instance->destroyed || !instance->visible || !instance->object ||
            !instance->object->HasEventInherited(type, subtype))
            return;
        if (clear && !cleared) {
            Draw_Clear(WindowColour);
            cleared = true;
        }
        Instance_PerformEvent(instance, instance, type, subtype);
    });
    return cleared;
}
