// A room's layers in a saved game: one flat record per layer (the layer's
// values, then its backgrounds, tilemaps, sprites and tiles), every value a
// 4-byte typed buffer item. Instances, tile batches and particle systems are
// not stored: instances are placed again when the saved instances are read.
#include <cmath>

#include "engine/assets/layer_saving.h"

#include "engine/assets/layers.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/ibuffer.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

struct Writer {
    IBuffer* buffer;
    void S32(int32_t v)
    {
        RValue r = Value_Real(v);
        buffer->Write(BUFFER_S32, &r);
    }
    void U32(uint32_t v)
    {
        RValue r = Value_Real(v);
        buffer->Write(BUFFER_U32, &r);
    }
    void F32(float v)
    {
        RValue r = Value_Real(v);
        buffer->Write(BUFFER_F32, &r);
    }
};

struct Reader {
    IBuffer* buffer;
    bool ok = true;
    double Next(Buffer_DataType type)
    {
        RValue r = Value_Real(0);
        if (ok && buffer->Read(type, &r) != 0) ok = false;
        return ok ? r.real : 0.0;
    }
    int32_t S32() { return int32_t(Next(BUFFER_S32)); }
    uint32_t U32() { return uint32_t(int64_t(Next(BUFFER_U32))); }
    float F32() { return float(Next(BUFFER_F32)); }
    bool Bool() { return S32() != 0; }
};

template <typename Fn>
int32_t CountKind(const CRoomLayer* layer, int32_t kind, Fn&& each)
{
    int32_t n = 0;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next)
        if (e->kind == kind && (kind != LAYER_ELEMENT_BACKGROUND || static_cast<CBackgroundElement*>(e)->settings)) {
            ++n;
            each(e);
        }
    return n;
}

// Gives a read element its id and place when there is a room.
void Place(CRoomData* room, CRoomLayer* layer, CLayerElement* element)
{
    if (!room) {
        Layer_ReturnElement(element);
        return;
    }
    Layer_InsertElement(room, layer, element, room == ActiveRoom);
}

}  // namespace

void Layer_SaveToBuffer(const CRoomLayer* layer, IBuffer* buffer)
{
    if (!layer || !buffer) return;
    Writer w{buffer};
    w.S32(layer->id);
    w.S32(layer->depth);
    w.F32(layer->xOffset);
    w.F32(layer->yOffset);
    w.F32(layer->hSpeed);
    w.F32(layer->vSpeed);
    w.S32(layer->visible);
    w.S32(layer->dynamic);
    w.S32(layer->beginScript);
    w.S32(layer->endScript);
    w.S32(layer->shader);

    w.S32(CountKind(layer, LAYER_ELEMENT_BACKGROUND, [](CLayerElement*) {}));
    CountKind(layer, LAYER_ELEMENT_BACKGROUND, [&](CLayerElement* e) {
        const CLayerBackground* s = static_cast<CBackgroundElement*>(e)->settings;
        w.S32(s->visible);
        w.S32(s->foreground);
        w.S32(s->spriteIndex);
        w.S32(s->tileH);
        w.S32(s->tileV);
        w.F32(s->xScale);
        w.F32(s->yScale);
        w.S32(int32_t(s->blend));
        w.F32(s->alpha);
        w.F32(s->imageIndex);
        w.F32(s->imageSpeed);
        w.S32(s->speedType);
    });
    w.S32(CountKind(layer, LAYER_ELEMENT_TILEMAP, [](CLayerElement*) {}));
    CountKind(layer, LAYER_ELEMENT_TILEMAP, [&](CLayerElement* e) {
        auto* m = static_cast<CTilemapElement*>(e);
        w.S32(m->tileSet);
        w.F32(m->x);
        w.F32(m->y);
        w.S32(m->width);
        w.S32(m->height);
        w.F32(m->animationFrame);
        for (int64_t i = 0; i < int64_t(m->width) * m->height; ++i) w.U32(m->cells ? m->cells[i] : 0);
        w.U32(m->mask);
    });
    w.S32(CountKind(layer, LAYER_ELEMENT_SPRITE, [](CLayerElement*) {}));
    CountKind(layer, LAYER_ELEMENT_SPRITE, [&](CLayerElement* e) {
        auto* s = static_cast<CSpriteElement*>(e);
        w.S32(s->spriteIndex);
        w.F32(s->imageSpeed);
        w.S32(s->speedType);
        w.F32(s->xScale);
        w.F32(s->yScale);
        w.F32(s->angle);
        w.U32(s->blend);
        w.F32(s->alpha);
        w.F32(s->x);
        w.F32(s->y);
    });
    w.S32(CountKind(layer, LAYER_ELEMENT_TILE, [](CLayerElement*) {}));
    CountKind(layer, LAYER_ELEMENT_TILE, [&](CLayerElement* e) {
        auto* t = static_cast<CTileElement*>(e);
        w.S32(t->visible);
        w.S32(t->spriteIndex);
        w.F32(t->x);
        w.F32(t->y);
        w.S32(t->width);
        w.S32(t->height);
        w.F32(t->xScale);
        w.F32(t->yScale);
        w.F32(t->reserved);
        w.U32(t->blend);
        w.F32(t->alpha);
        w.S32(t->sourceLeft);
        w.S32(t->sourceTop);
    });
}

bool Layer_ReadFromBuffer(CRoomData* room, IBuffer* buffer)
{
    if (!buffer) return false;
    Reader r{buffer};
    CRoomLayer* layer = Layer_TakeLayer();
    layer->id = r.S32();
    layer->depth = r.S32();
    layer->xOffset = r.F32();
    layer->yOffset = r.F32();
    layer->hSpeed = r.F32();
    layer->vSpeed = r.F32();
    layer->visible = r.Bool();
    layer->dynamic = r.Bool();
    layer->beginScript = r.S32();
    layer->endScript = r.S32();
    layer->shader = r.S32();
    if (room) Layer_InsertByDepth(room, layer);

    int32_t count = r.S32();
    for (int32_t i = 0; r.ok && i < count; ++i) {
        auto* e = static_cast<CBackgroundElement*>(Layer_TakeElement(LAYER_ELEMENT_BACKGROUND));
        auto* s = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
        *s = CLayerBackground{};
        s->visible = r.Bool();
        s->foreground = r.Bool();
        s->spriteIndex = r.S32();
        s->tileH = r.Bool();
        s->tileV = r.Bool();
        s->xScale = r.F32();
        s->yScale = r.F32();
        s->blend = uint32_t(r.S32());
        s->alpha = r.F32();
        s->imageIndex = r.F32();
        s->imageSpeed = r.F32();
        s->speedType = r.S32();
        e->settings = s;
        if (r.ok) Place(room, layer, e);
        else Layer_ReturnElement(e);
    }
    count = r.S32();
    for (int32_t i = 0; r.ok && i < count; ++i) {
        auto* m = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
        m->tileSet = r.S32();
        m->x = r.F32();
        m->y = r.F32();
        int32_t width = r.S32(), height = r.S32();
        m->animationFrame = r.F32();
        // A size the saved words cannot hold ends the read rather than the allocation.
        int64_t cells = int64_t(width) * height;
        if (width < 0 || height < 0 || cells * 4 > buffer->ReadLimit()) r.ok = false;
        if (r.ok) {
            m->width = width;
            m->height = height;
        }
        if (r.ok && cells > 0) {
            m->cells = static_cast<TileWord*>(KW_ALLOC(size_t(cells) * sizeof(TileWord)));
            for (int64_t c = 0; c < cells; ++c) m->cells[c] = r.U32();
        }
        m->mask = r.U32();
        if (!r.ok) {
            Layer_ReturnElement(m);
            break;
        }
        Place(room, layer, m);
    }
    count = r.S32();
    for (int32_t i = 0; r.ok && i < count; ++i) {
        auto* s = static_cast<CSpriteElement*>(Layer_TakeElement(LAYER_ELEMENT_SPRITE));
        s->spriteIndex = r.S32();
        s->imageSpeed = r.F32();
        s->speedType = r.S32();
        s->xScale = r.F32();
        s->yScale = r.F32();
        s->angle = r.F32();
        s->blend = uint32_t(r.S32());
        s->alpha = r.F32();
        s->x = r.F32();
        s->y = r.F32();
        if (r.ok) Place(room, layer, s);
        else Layer_ReturnElement(s);
    }
    count = r.S32();
    for (int32_t i = 0; r.ok && i < count; ++i) {
        auto* t = static_cast<CTileElement*>(Layer_TakeElement(LAYER_ELEMENT_TILE));
        t->visible = r.Bool();
        t->spriteIndex = r.S32();
        t->x = r.F32();
        t->y = r.F32();
        t->width = r.S32();
        t->height = r.S32();
        t->xScale = r.F32();
        t->yScale = r.F32();
        t->reserved = r.F32();
        t->blend = r.U32();
        t->alpha = r.F32();
        t->sourceLeft = r.S32();
        t->sourceTop = r.S32();
        if (r.ok) Place(room, layer, t);
        else Layer_ReturnElement(t);
    }
    if (!room) Layer_ReturnLayer(layer);
    return r.ok;
}
