#include "engine/world/layer_drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/background.h"
#include "engine/assets/layers.h"
#include "engine/assets/sprite.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window_settings.h"
#include "engine/physics/particle_systems.h"
#include "engine/runtime/event_context.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/script.h"

namespace {

constexpr int32_t EVENT_TYPE_DRAW = 8;

void RunLayerScript(int32_t layerId, int32_t script)
{
    if (script == -1 || !LayerScriptInstance) return;
    const int32_t savedType = EventType, savedNumber = EventNumber, savedObject = EventObject;
    EventObject = layerId;
    EventType = EVENT_TYPE_DRAW;
    EventNumber = 0;
    RValue result = Value_Undefined();
    Script_Run(script, LayerScriptInstance, LayerScriptInstance, 0, &result, nullptr);
    Value_Clear(&result);
    EventType = savedType;
    EventNumber = savedNumber;
    EventObject = savedObject;
}

void DrawBackground(const CullRectangle& cull, const CRoomLayer* layer, const CBackgroundElement* e)
{
    const CLayerBackground* s = e->settings;
    if (!s || !s->visible) return;
    CSprite* sprite = Sprite_FromIndex(s->spriteIndex);
    if (!sprite) return;
    sprite->DrawRepeated(int32_t(std::floor(s->imageIndex)), layer->xOffset, layer->yOffset, s->xScale, s->yScale,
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

void Tilemap_Draw(const CullRectangle& cull, const CRoomLayer* layer, const CTilemapElement* map, float x, float y)
{
    if (!map || !map->cells) return;
    CBackgroundImage* set = Background_FromIndex(map->tileSet);
    if (!set) return;
    const BackgroundTileSet& t = set->tiles;
    if (t.tileWidth <= 0 || t.tileHeight <= 0 || t.columns <= 0) return;
    if (layer) {
        x = map->x + layer->xOffset;
        y = map->y + layer->yOffset;
    }
    const int32_t tw = t.tileWidth, th = t.tileHeight;
    int32_t firstColumn = std::max(0, int32_t((float(cull.left) - x) / float(tw)));
    int32_t endColumn = std::min(map->width, int32_t((float(cull.right) + float(tw) - x) / float(tw)) + 1);
    int32_t firstRow = std::max(0, int32_t((float(cull.top) - y) / float(th)));
    int32_t endRow = std::min(map->height, int32_t((float(cull.bottom) + float(th) - y) / float(th)) + 1);
    int32_t frames = t.framesPerTile > 0 ? t.framesPerTile : 1;
    int32_t frame = int32_t(map->animationFrame) % frames;
    if (frame < 0) frame += frames;
    const float strideX = float(tw + 2 * t.borderX), strideY = float(th + 2 * t.borderY);
    for (int32_t row = firstRow; row < endRow; ++row) {
        const TileWord* cells = map->cells + size_t(row) * size_t(map->width);
        for (int32_t column = firstColumn; column < endColumn; ++column) {
            TileWord word = cells[column] & map->mask & GlobalTileMask;
            uint32_t index = word & TILE_INDEX_MASK;
            if (index == 0) continue;
            uint32_t shown = index;
            if (t.frames) {
                if (index >= uint32_t(t.tileCount)) continue;
                shown = t.frames[size_t(index) * size_t(frames) + size_t(frame)];
            }
            if (shown == 0) continue;
            float left = float(shown % uint32_t(t.columns)) * strideX + float(t.borderX);
            float top = float(shown / uint32_t(t.columns)) * strideY + float(t.borderY);
            float cellX = x + float(column * tw), cellY = y + float(row * th);
            if (!(word & (TILE_MIRROR | TILE_FLIP | TILE_ROTATE))) {
                set->DrawRegion(left, top, float(tw), float(th), cellX, cellY, 1, 1, 0xFFFFFF, 1);
                continue;
            }
            // Mirrored, flipped or turned: the drawn rectangle is moved back over its cell.
            float sx = (word & TILE_MIRROR) ? -1.0f : 1.0f;
            float sy = (word & TILE_FLIP) ? -1.0f : 1.0f;
            bool rotate = (word & TILE_ROTATE) != 0;
            float minX = 0, minY = 0;
            const float cx[4] = {0, float(tw) * sx, 0, float(tw) * sx};
            const float cy[4] = {0, 0, float(th) * sy, float(th) * sy};
            for (int i = 0; i < 4; ++i) {
                float px = rotate ? -cy[i] : cx[i];
                float py = rotate ? cx[i] : cy[i];
                minX = std::min(minX, px);
                minY = std::min(minY, py);
            }
            set->DrawRegionTransformed(left, top, float(tw), float(th), cellX - minX, cellY - minY, sx, sy,
                                       rotate ? -90.0f : 0.0f, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
        }
    }
}

void Render_DrawLayers(const CullRectangle& cull)
{
    CRoomData* room = ActiveRoom;
    if (!room || !room->layers) return;
    for (CRoomLayer* layer = room->layers->head; layer; layer = layer->next) {
        if (!layer->visible) continue;
        Depth_SetDrawZ(float(ForceLayerDrawDepth ? ForcedLayerDrawDepth : layer->depth));
        RunLayerScript(layer->id, layer->beginScript);
        for (CLayerElement* e = layer->elementsHead; e; e = e->next) {
            switch (e->kind) {
            case LAYER_ELEMENT_BACKGROUND: DrawBackground(cull, layer, static_cast<CBackgroundElement*>(e)); break;
            case LAYER_ELEMENT_INSTANCE: {
                CInstance* instance = static_cast<CInstanceElement*>(e)->instance;
                if (instance && instance->deactivated) goto layerDone;   // the rest are deactivated too
                DrawInstance(instance);
                break;
            }
            case LAYER_ELEMENT_TILE_BATCH:
                for (const TileBlock* b = static_cast<CTileBatchElement*>(e)->blocksHead; b; b = b->next)
                    for (int32_t i = 0; i < b->used; ++i) {
                        const TileBlockSlot& s = b->slots[i];
                        if (s.visible)
                            DrawTileRect(cull, layer, s.spriteIndex, s.sourceLeft, s.sourceTop, s.width, s.height,
                                         s.x, s.y, s.xScale, s.yScale, s.blend, s.alpha);
                    }
                break;
            case LAYER_ELEMENT_SPRITE: {
                auto* s = static_cast<CSpriteElement*>(e);
                if (CSprite* sprite = Sprite_FromIndex(s->spriteIndex))
                    sprite->DrawTransformed(int32_t(std::floor(s->imageIndex)), s->x + layer->xOffset,
                                            s->y + layer->yOffset, s->xScale, s->yScale, s->angle, s->blend, s->alpha);
                break;
            }
            case LAYER_ELEMENT_TILEMAP: Tilemap_Draw(cull, layer, static_cast<CTilemapElement*>(e), 0, 0); break;
            case LAYER_ELEMENT_PARTICLES: ParticleSystem_DrawIfAuto(static_cast<CParticleElement*>(e)->systemId); break;
            case LAYER_ELEMENT_TILE: {
                auto* t = static_cast<CTileElement*>(e);
                if (t->visible)
                    DrawTileRect(cull, layer, t->spriteIndex, t->sourceLeft, t->sourceTop, t->width, t->height, t->x,
                                 t->y, t->xScale, t->yScale, t->blend, t->alpha);
                break;
            }
            default: break;
            }
        }
    layerDone:
        RunLayerScript(layer->id, layer->endScript);
    }
    Batch_Submit();
}

bool Render_DrawEventLayers(const CullRectangle&, int32_t type, int32_t subtype, bool clear)
{
    CRoomData* room = ActiveRoom;
    if (!room || !room->layers) return false;
    bool cleared = false;
    for (CRoomLayer* layer = room->layers->head; layer; layer = layer->next) {
        for (CLayerElement* e = layer->elementsHead; e; e = e->next) {
            if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
            CInstance* instance = static_cast<CInstanceElement*>(e)->instance;
            if (!instance) continue;
            if (instance->deactivated) break;
            if (instance->destroyed || !instance->visible || !instance->object ||
                !instance->object->HasEventInherited(type, subtype))
                continue;
            if (clear && !cleared) {
                Draw_Clear(WindowColour);
                cleared = true;
            }
            Instance_PerformEvent(instance, instance, type, subtype);
        }
    }
    return cleared;
}
